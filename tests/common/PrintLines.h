#pragma once
// A recorded printout as text lines, one per item in drawing order, that
// read like the layout tables and compare as golden files:
//   P|x|y                 picture (top-left)
//   R|x|y|w|h             rectangle (a rule when w or h is 0)
//   L|x1|y1|x2|y2         line
//   A|x|y|r               arc (centre, radius)
//   T|L|x|y|pt|BI|text    text left-aligned at x (R: ending at x, C: centred
//                         on x); B bold, I italic, - neither
// Texts that print nothing are left out. Millimetres, to the hundredth.
#include <QStringList>
#include <cmath>
#include <string>

#include "PrintRecorder.h"

namespace testsupport {

inline QString mm(double v)
{
    return QString::number(std::round(v * 100) / 100);
}

// The items of page `page`, or of every page when 0.
inline QStringList printLines(const QList<PrintItem> &items, int page = 0)
{
    QStringList out;
    for (const PrintItem &i : items) {
        if (page != 0 && i.page != page)
            continue;
        switch (i.kind) {
        case PrintItem::Picture:
            out << QStringLiteral("P|%1|%2").arg(mm(i.xMm), mm(i.yMm));
            break;
        case PrintItem::Rect:
            out << QStringLiteral("R|%1|%2|%3|%4").arg(mm(i.xMm), mm(i.yMm), mm(i.wMm), mm(i.hMm));
            break;
        case PrintItem::Line:
            out << QStringLiteral("L|%1|%2|%3|%4").arg(mm(i.xMm), mm(i.yMm), mm(i.x2Mm), mm(i.y2Mm));
            break;
        case PrintItem::Arc:
            out << QStringLiteral("A|%1|%2|%3").arg(mm(i.xMm), mm(i.yMm), mm(i.radiusMm));
            break;
        case PrintItem::Text: {
            if (i.text.isEmpty())
                break;
            QString a = QStringLiteral("L");
            double x = i.xMm;
            if (i.align == PrintAlign::Right) {
                a = QStringLiteral("R");
                x = i.xMm + i.wMm;
            } else if (i.align == PrintAlign::Centre) {
                a = QStringLiteral("C");
                x = i.xMm + i.wMm / 2;
            }
            QString stile = QString(i.bold ? QStringLiteral("B") : QString()) +
                            (i.italic ? QStringLiteral("I") : QString());
            if (stile.isEmpty())
                stile = QStringLiteral("-");
            out << QStringLiteral("T|%1|%2|%3|%4|%5|%6")
                       .arg(a, mm(x), mm(i.yMm), mm(i.fontSize), stile, i.text);
            break;
        }
        }
    }
    return out;
}

inline QStringList printLines(const PrintRecorder &rec, int page = 0)
{
    return printLines(rec.items(), page);
}

// Lines for a failure message, one item a line.
inline std::string asText(const QStringList &lines)
{
    return QString("\n" + lines.join(QLatin1Char('\n'))).toStdString();
}

} // namespace testsupport
