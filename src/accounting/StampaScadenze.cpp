#include "StampaScadenze.h"

#include "Stampa.h"

namespace scadenze {

namespace {

// Positions of the layout page are kept in twips, as it was drawn.
constexpr float mm(int twips)
{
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

bool stampaScadenze(Stampa &s, const QList<RigaScadenza> &righe)
{
    s.Titolo(QStringLiteral("Elenco Scadenze"));
    s.Orientation(1);
    intestazione(s);
    int n = 0;
    for (const RigaScadenza &r : righe) {
        if (n == righePerPaginaScadenze) {
            s.NewPage();
            intestazione(s);
            n = 0;
        }
        const float y = mm(2250 + 300 * n);
        using A = Stampa::BoxAlign;
        s.PrintBox(mm(720), y, mm(1230), r.scadenza);
        s.PrintBox(mm(2010), y, mm(4005), r.nominativo);
        s.PrintBox(mm(6450), y, mm(1485), r.fattura, A::Right);
        s.PrintBox(mm(7980), y, mm(1485), r.dataFattura, A::Right);
        s.PrintBox(mm(9510), y, mm(1485), r.importo, A::Right, 1, Stampa::BoxFit::Shrink);
        ++n;
    }
    return s.EndDoc();
}

} // namespace scadenze
