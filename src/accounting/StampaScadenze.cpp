/*
 * Prints the deadline list on a Stampa, measuring each row before placing it. stampaScadenze opens
 * the job and the first page, then takes the rows in order, keeping in y where the next one
 * starts. When a row does not fit above the closing rule a new page begins, and intestazione draws
 * the title, headings and rules again before the row goes in. EndDoc closes the job after the last
 * row and gives the result for the whole list.
 */
#include "StampaScadenze.h"

#include <algorithm>

#include "Stampa.h"

namespace scadenze {

namespace {

// Positions of the layout page are kept in twips, as it was drawn.
constexpr float mm(int twips)
{
    // A millimetre is 56.6929 twips, so 720 twips become about 12.7 mm.
    return float(twips) / 56.6929f;
}

void intestazione(Stampa &s)
{
    s.FontName(QStringLiteral("Arial"));
    s.Fontsize(14);
    s.FontBold(true);
    s.FontItalic(false);
    s.PrintCentre(mm(360 + 10605 / 2), mm(660), QStringLiteral("Elenco Scadenze"));
    s.FontName(QStringLiteral("Times New Roman"));
    s.Fontsize(8);
    s.FontItalic(true);
    s.PrintLeft(mm(750), mm(1800), QStringLiteral("Scadenza"));
    s.PrintLeft(mm(2010), mm(1800), QStringLiteral("Nominativo"));
    // The right edge is the row box's left plus its width, 6450 + 1485, so the heading ends where
    // the values drawn by stampaScadenze end.
    s.PrintRight(mm(6450 + 1485), mm(1800), QStringLiteral("Fattura"));
    s.PrintRight(mm(7980 + 1485), mm(1800), QStringLiteral("Data Fattura"));
    s.PrintRight(mm(9510 + 1485), mm(1800), QStringLiteral("Importo"));
    s.FontBold(false);
    s.FontItalic(false);
    s.DrawWidth(1);
    s.PrintShape(mm(600), mm(2070), mm(11040 - 600), 0);
    s.DrawWidth(2);
    s.PrintShape(mm(600), mm(2130), mm(11040 - 600), 0);
    s.DrawWidth(1);
    s.PrintShape(mm(600), mm(14040), mm(11040 - 600), 0);
}

} // namespace

namespace {
// The lines a debtor's name may take.
constexpr int kRigheNominativo = 8;
} // namespace

bool stampaScadenze(Stampa &s, const QList<RigaScadenza> &righe)
{
    s.Titolo(QStringLiteral("Elenco Scadenze"));
    s.Orientation(1);
    intestazione(s);
    // Rows stand one under the other down to the closing rule; a name takes
    // the lines it needs, and its row is as much taller.
    static_assert(2250 + righePerPaginaScadenze * 300 <= 14040 &&
                  2250 + (righePerPaginaScadenze + 1) * 300 > 14040);
    const float primaRiga = mm(2250), passo = mm(300), fondo = mm(14040);
    float y = primaRiga;
    for (const RigaScadenza &r : righe) {
        using A = Stampa::BoxAlign;
        // The widths and line limits here must agree with the drawing calls below, or the height
        // reserved would differ from the height drawn.
        const int n = std::max({s.RigheBox(mm(4005), r.nominativo, kRigheNominativo, Stampa::BoxFit::Shrink),
                                s.RigheBox(mm(1485), r.fattura, 2, Stampa::BoxFit::Identificativo), 1});
        const float altezza = passo + float(n - 1) * s.PassoRiga();
        // The test on primaRiga keeps a row taller than a whole page from leaving a page of bare
        // headings before it.
        if (y > primaRiga && y + altezza > fondo) {
            s.NewPage();
            intestazione(s);
            y = primaRiga;
        }
        s.PrintBox(mm(720), y, mm(1230), r.scadenza);
        s.PrintBox(mm(2010), y, mm(4005), r.nominativo, A::Left, kRigheNominativo, Stampa::BoxFit::Shrink);
        s.PrintIntero(mm(6450), y, mm(1485), r.fattura, A::Right, 2);
        s.PrintBox(mm(7980), y, mm(1485), r.dataFattura, A::Right);
        s.PrintBox(mm(9510), y, mm(1485), r.importo, A::Right, 1, Stampa::BoxFit::Shrink);
        y += altezza;
    }
    return s.EndDoc();
}

} // namespace scadenze
