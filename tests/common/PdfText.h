#pragma once
// Reading printed PDFs back with poppler: words with their boxes in mm
// (pdftotext -bbox), and on a rendered page (pdftoppm) the thickness of rules
// and the ink of an area, which holds also where a print queue's conversion
// left the text unreadable.
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace pdftext {

constexpr double mmPerPt = 25.4 / 72;

struct Word {
    int page;
    QString text;
    double xMin, yMin, xMax, yMax; // mm
};

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Words of every page with their boxes, from pdftotext -bbox.
inline QList<Word> words(const QString &pdf)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> result;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        result.append({page, m.captured(5), m.captured(1).toDouble() * mmPerPt,
                       m.captured(2).toDouble() * mmPerPt, m.captured(3).toDouble() * mmPerPt,
                       m.captured(4).toDouble() * mmPerPt});
    }
    return result;
}

// Each page's size in mm, from pdftotext -bbox.
inline QList<QSizeF> pageSizes(const QString &pdf)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    QList<QSizeF> result;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        result.append(QSizeF(m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt));
    }
    return result;
}

inline const Word *find(const QList<Word> &list, const QString &text)
{
    for (const Word &w : list)
        if (w.text == text)
            return &w;
    return nullptr;
}

// One page rendered in grey at dpi dots per inch: width, height and pixels.
struct Raster {
    int width = 0, height = 0, dpi = 0;
    QByteArray pixels;
    bool dark(int x, int y) const { return uchar(pixels.at(qsizetype(y) * width + x)) < 128; }
};

inline Raster render(const QString &pdf, int page, int dpi)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
    Raster r;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return r;
    const QByteArray pgm = p.readAllStandardOutput();
    // "P5 <width> <height> 255" then the bytes
    int fields = 0, at = 0, values[3] = {0, 0, 0};
    if (!pgm.startsWith("P5"))
        return r;
    at = 2;
    while (fields < 3 && at < pgm.size()) {
        while (at < pgm.size() && QChar(pgm.at(at)).isSpace())
            ++at;
        int v = 0;
        while (at < pgm.size() && QChar(pgm.at(at)).isDigit())
            v = v * 10 + (pgm.at(at++) - '0');
        values[fields++] = v;
    }
    ++at; // the one blank after the maximum value
    r.width = values[0];
    r.height = values[1];
    r.dpi = dpi;
    r.pixels = pgm.mid(at);
    if (r.pixels.size() < qsizetype(r.width) * r.height)
        return Raster();
    return r;
}

// Thickness in mm of the dark run crossing the column at xMm nearest to yMm
// (within 2 mm); nullopt when there is none.
inline std::optional<double> ruleThickness(const Raster &r, double xMm, double yMm)
{
    const double pxPerMm = r.dpi / 25.4;
    const int x = int(xMm * pxPerMm);
    const int from = std::max(0, int((yMm - 2) * pxPerMm)),
              to = std::min(r.height - 1, int((yMm + 2) * pxPerMm));
    int best = -1, bestDistance = 1 << 30;
    for (int y = from; y <= to; ++y) {
        if (!r.dark(x, y) || (y > from && r.dark(x, y - 1)))
            continue;
        int end = y;
        while (end + 1 <= to && r.dark(x, end + 1))
            ++end;
        const int distance = std::abs((y + end) / 2 - int(yMm * pxPerMm));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = end - y + 1;
        }
    }
    if (best < 0)
        return std::nullopt;
    return best / pxPerMm;
}

// The box of the ink inside an area of the page (mm); nullopt when blank.
inline std::optional<QRectF> inkBox(const Raster &r, const QRectF &areaMm)
{
    const double pxPerMm = r.dpi / 25.4;
    const int x0 = std::max(0, int(areaMm.left() * pxPerMm)),
              x1 = std::min(r.width - 1, int(areaMm.right() * pxPerMm));
    const int y0 = std::max(0, int(areaMm.top() * pxPerMm)),
              y1 = std::min(r.height - 1, int(areaMm.bottom() * pxPerMm));
    int left = x1 + 1, right = -1, top = y1 + 1, bottom = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (r.dark(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    return QRectF(QPointF(left / pxPerMm, top / pxPerMm),
                  QPointF((right + 1) / pxPerMm, (bottom + 1) / pxPerMm));
}

} // namespace pdftext
