#include "StampaPreventivo.h"

#include "Importo.h"
#include "Stampa.h"

namespace vendite {

bool StampaPreventivo(Stampa &s, const DatiStampaPreventivo &d)
{
    // The page picture is a portrait sheet.
    s.Orientation(1);
    s.PaperSize(9);
    s.Titolo(QStringLiteral("Preventivo ") + d.numero);
    s.FontName(QStringLiteral("Cambria"));
    s.Fontsize(14);
    if (!d.carta.isNull())
        s.PrintPicture(-1, -1, d.carta, 302, 213);
    s.PrintLeft(42, 68, d.numero + QStringLiteral(" del ") + d.data);
    s.Fontsize(7);
    if (!d.descrizione.isEmpty())
        s.PrintLeft(40, 92, d.descrizione);
    if (const QString prezzo = importo::riscrivi(d.prezzo); !prezzo.isEmpty())
        s.PrintRight(191, 92, prezzo);
    s.DrawWidth(1);
    s.PrintShape(d.margineSinistro, 94, d.larghezzaUtile, 40);
    return s.EndDoc();
}

} // namespace vendite
