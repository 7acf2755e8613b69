#include "StampaPreventivo.h"

#include <algorithm>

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
    // The page picture names no seller: the issuer goes right of the
    // number, between the heading's rule and the table.
    StampaEmittente(s, 105, 37, 90, 28, d.ditta, d.marchio);
    s.FontName(QStringLiteral("Cambria"));
    s.FontBold(false);
    s.Fontsize(14);
    s.PrintLeft(42, 68, d.numero + QStringLiteral(" del ") + d.data);
    s.Fontsize(7);
    // The description keeps left of the price, wrapped onto a second line,
    // both inside the table, below its top rule.
    constexpr float yTabella = 94, yRiga = yTabella + 1.5f;
    const QString prezzo = importo::riscrivi(d.prezzo);
    constexpr float finePrezzo = 191, largoPrezzo = 50;
    const float inizioPrezzo =
        prezzo.isEmpty() ? finePrezzo : finePrezzo - std::min(largoPrezzo, s.TextWidth(prezzo));
    if (!d.descrizione.isEmpty())
        s.PrintBox(40, yRiga, inizioPrezzo - 3 - 40, d.descrizione, Stampa::BoxAlign::Left, 2,
                   Stampa::BoxFit::Mark);
    if (!prezzo.isEmpty())
        s.PrintBox(finePrezzo - largoPrezzo, yRiga, largoPrezzo, prezzo, Stampa::BoxAlign::Right, 1,
                   Stampa::BoxFit::Shrink);
    s.DrawWidth(1);
    s.PrintShape(d.margineSinistro, yTabella, d.larghezzaUtile, 40);
    return s.EndDoc();
}

} // namespace vendite
