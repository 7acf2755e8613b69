#include "StampaProva.h"

#include "Stampa.h"

namespace vendite {

QList<VoceContratto> vociProva()
{
    // 230 characters: it runs past the right edge on purpose, to show where
    // the paper ends.
    QList<VoceContratto> voci{{1, 9, QStringLiteral("1234567890").repeated(23)}};
    for (int n = 1; n <= 95; ++n)
        voci.append({30, float(n - 1) * 3, QString::number(n)});
    return voci;
}

bool StampaProva(Stampa &s)
{
    // The sheet checks the contract's places, so it takes the contract's page.
    s.Orientation(1);
    s.PaperSize(9);
    s.Titolo(QStringLiteral("Foglio di prova del contratto di noleggio"));
    s.Fontsize(9);
    for (const VoceContratto &v : vociProva())
        s.PrintLeft(v.x, v.y, v.testo);
    return s.EndDoc();
}

} // namespace vendite
