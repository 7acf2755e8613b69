/*
 * Draws the suspension list on the print object it is given, as one job from the title to the
 * closing call. Fixed blocks come first, at set heights on page one; the rows then follow down a
 * running height that decides when a page is full. One column table places both the headings and
 * the cells, so the two line up. The rows are only read, and their values become text just before
 * they are printed.
 */
#include "StampaElencoEsenzione.h"

#include "Conversions.h"
#include "Format.h"
#include "Generale.h"
#include "Stampa.h"

namespace esenzione {

namespace {

struct Colonna {
    float x; // 0: the left margin
    const char *titolo;
};

// The order is that of the cells built for each row, matched by index: a column added or moved
// here needs the same change there. Positions other than 0 do not shift with the margin.
const Colonna kColonne[] = {{0, "Num."},
                            {23, "Op."},
                            {30, "Targa"},
                            {50, "Cat."},
                            {60, "Data Operaz."},
                            {80, "Carico/Scarico"},
                            {102, "C.F./P.Iva Intest."},
                            {135, "Prov."},
                            {144, "C.F. Redattore atto"},
                            {179, "Repertorio"}};

QString data(const QVariant &v)
{
    return dataconv::formatDate(v);
}

} // namespace

void stampaElencoEsenzione(Stampa &s, float margine, float larghezza, const DatiStampaEsenzione &d,
                           const QList<RigaEsenzione> &righe)
{
    s.Titolo(QStringLiteral("Comunicazione Sospensioni Bollo Auto"));
    s.FontName(QStringLiteral("Arial"));
    s.Fontsize(9);
    s.FontBold(true);
    s.PrintLeft(margine, 11, QStringLiteral("Comunicazione Sospensioni Bollo Auto"));
    s.FontBold(false);
    s.DrawWidth(2);
    s.PrintShape(margine, 15, larghezza, 0, 0);
    for (const Colonna &c : kColonne)
        s.PrintLeft(c.x == 0 ? margine : c.x, 70, QString::fromUtf8(c.titolo));
    s.DrawWidth(2);
    s.PrintShape(margine, 280, larghezza, 0, 0);

    s.PrintLeft(margine, 16, QStringLiteral("Data: ") + dataconv::formatDate(d.oggi));
    s.PrintLeft(margine, 24, QStringLiteral("DATI DEL CONCESSIONARIO:"));
    s.PrintLeft(17, 28, QStringLiteral("Denominazione: ") + d.denominazione);
    s.PrintLeft(17, 32,
                QStringLiteral("Provincia: ") + d.provincia + QStringLiteral("     Codice Fiscale: ") +
                    d.partitaIva);
    s.PrintLeft(17, 36, QStringLiteral("Comune: ") + d.comune);
    s.PrintLeft(margine, 42, QStringLiteral("DATI DEL PAGAMENTO:"));
    s.PrintLeft(17, 46, QStringLiteral("Importo: ") + Format(d.importo, QStringLiteral("0000000")));
    s.PrintLeft(17, 50, QStringLiteral("Numero Quietanza: ") + d.quietanza);
    s.PrintLeft(17, 54, QStringLiteral("Data Versamento: ") + dataconv::formatDate(d.dataVersamento));

    // Rows start under the headings, drawn at 70, and step by 4. The 48th prints at 268 and moves
    // the height to 272, past the limit of 270 and short of the rule at 280.
    float y = 80;
    bool primaRiga = true; // of a page: its number goes with it, once
    for (int i = 0; i < righe.size(); ++i) {
        const RigaEsenzione &r = righe[i];
        // dataCarico lands under "Data Operaz." and dataScarico under "Carico/Scarico".
        const QStringList celle = {QString::number(i + 1),    StrNonNull(r.operazione),
                                   StrNonNull(r.targa),       StrNonNull(r.categoria),
                                   data(r.dataCarico),        data(r.dataScarico),
                                   StrNonNull(r.cfFornitore), StrNonNull(r.provincia),
                                   StrNonNull(r.cfNotaio),    StrNonNull(r.repertorio)};
        for (int c = 0; c < celle.size(); ++c)
            s.PrintLeft(kColonne[c].x == 0 ? margine : kColonne[c].x, y, celle[c]);
        y += 4;
        if (primaRiga)
            s.PrintRight(190, 11, QStringLiteral("Pag. ") + QString::number(s.Page()));
        primaRiga = false;
        // A new page only when rows remain: the job never ends on a blank page.
        if (y >= 270 && i + 1 < righe.size()) {
            s.NewPage();
            // The headings are not repeated, so rows start higher: from 32 to 268 in steps of 4
            // gives 60 lines.
            y = 32;
            primaRiga = true;
        }
    }
    s.EndDoc();
}

} // namespace esenzione
