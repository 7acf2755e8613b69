#pragma once
// Checks of a recorded printout's layout, for tests that link the print
// layer: text lines that run over one another or off the paper.
#include <QList>
#include <QSizeF>
#include <QStringList>

#include "PrintRecorder.h"

namespace testsupport {

// Every fault found, as a readable line: two texts of one page whose boxes
// (left edge, width, the glyphs' part of the line height) overlap, or a text
// outside the paper.
// Empty when the page is clean.
inline QStringList testiSovrapposti(const QList<PrintItem> &items, QSizeF carta)
{
    constexpr double tolleranza = 0.01; // mm
    QList<PrintItem> testi;
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && !i.text.trimmed().isEmpty())
            testi << i;
    QStringList errori;
    const auto descrivi = [](const PrintItem &i) {
        return QStringLiteral("\"%1\" (pag. %2, x %3-%4, y %5)")
            .arg(i.text)
            .arg(i.page)
            .arg(i.xMm, 0, 'f', 1)
            .arg(i.xMm + i.wMm, 0, 'f', 1)
            .arg(i.yMm, 0, 'f', 1);
    };
    for (qsizetype a = 0; a < testi.size(); ++a) {
        const PrintItem &i = testi[a];
        if (i.xMm < -tolleranza || i.xMm + i.wMm > carta.width() + tolleranza || i.yMm < -tolleranza ||
            i.yMm + i.hMm > carta.height() + tolleranza)
            errori << QStringLiteral("fuori dalla carta: ") + descrivi(i);
        for (qsizetype b = a + 1; b < testi.size(); ++b) {
            const PrintItem &j = testi[b];
            if (i.page != j.page)
                continue;
            const bool x = i.xMm < j.xMm + j.wMm - tolleranza && j.xMm < i.xMm + i.wMm - tolleranza;
            // The glyphs fill about 90% of a line's height; the rest is spacing.
            const bool y = i.yMm < j.yMm + 0.9 * j.hMm && j.yMm < i.yMm + 0.9 * i.hMm;
            if (x && y)
                errori << descrivi(i) + QStringLiteral(" sopra ") + descrivi(j);
        }
    }
    return errori;
}

} // namespace testsupport
