#pragma once
// Checks of a recorded printout's layout, for tests that link the print
// layer: text lines that run over one another or off the paper, too small,
// too near its edge, crossed by a rule, values cut, a document for a third
// party that does not name its issuer.
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <algorithm>

#include "PrintRecorder.h"
#include "Stampa.h"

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

// The room a printer may leave unprinted at every edge, mm.
constexpr double kBordoMm = 4;

inline QString descriviTesto(const PrintItem &i)
{
    return QStringLiteral("\"%1\" (pag. %2, x %3-%4, y %5, %6 pt)")
        .arg(i.text)
        .arg(i.page)
        .arg(i.xMm, 0, 'f', 1)
        .arg(i.xMm + i.wMm, 0, 'f', 1)
        .arg(i.yMm, 0, 'f', 1)
        .arg(i.fontSize, 0, 'f', 1);
}

inline QList<PrintItem> testiDi(const QList<PrintItem> &items)
{
    QList<PrintItem> testi;
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && !i.text.trimmed().isEmpty())
            testi << i;
    return testi;
}

// Texts smaller than can be read.
inline QStringList testiIllegibili(const QList<PrintItem> &items)
{
    QStringList errori;
    for (const PrintItem &i : testiDi(items))
        if (i.fontSize < kPuntiMinimi - 1e-6)
            errori << QStringLiteral("troppo piccolo: ") + descriviTesto(i);
    return errori;
}

// Texts within kBordoMm of the paper's edge, where a printer may not print.
inline QStringList testiSulBordo(const QList<PrintItem> &items, QSizeF carta)
{
    QStringList errori;
    for (const PrintItem &i : testiDi(items))
        if (i.xMm < kBordoMm || i.xMm + i.wMm > carta.width() - kBordoMm || i.yMm < kBordoMm ||
            i.yMm + i.hMm > carta.height() - kBordoMm)
            errori << QStringLiteral("sul bordo della carta: ") + descriviTesto(i);
    return errori;
}

// Texts a rule or a frame's side runs through: the line crosses the middle
// of the glyphs (a rule above or below a line of text, in its spacing, is
// fine).
inline QStringList testiBarrati(const QList<PrintItem> &items)
{
    struct Tratto {
        int page;
        double x1, y1, x2, y2, mezzo;
    };
    QList<Tratto> tratti;
    for (const PrintItem &i : items) {
        const double mezzo = i.lineWidthMm / 2;
        if (i.kind == PrintItem::Line)
            tratti << Tratto{i.page, i.xMm, i.yMm, i.x2Mm, i.y2Mm, mezzo};
        else if (i.kind == PrintItem::Rect) {
            const double x2 = i.xMm + i.wMm, y2 = i.yMm + i.hMm;
            tratti << Tratto{i.page, i.xMm, i.yMm, x2, i.yMm, mezzo}
                   << Tratto{i.page, i.xMm, y2, x2, y2, mezzo}
                   << Tratto{i.page, i.xMm, i.yMm, i.xMm, y2, mezzo}
                   << Tratto{i.page, x2, i.yMm, x2, y2, mezzo};
        }
    }
    QStringList errori;
    for (const PrintItem &t : testiDi(items)) {
        // The glyphs' body: below the accents, above the descenders.
        const double alto = t.yMm + 0.3 * t.hMm, basso = t.yMm + 0.7 * t.hMm;
        const double sinistra = t.xMm + 0.3, destra = t.xMm + t.wMm - 0.3;
        for (const Tratto &l : tratti) {
            if (l.page != t.page)
                continue;
            const double xa = std::min(l.x1, l.x2), xb = std::max(l.x1, l.x2);
            const double ya = std::min(l.y1, l.y2), yb = std::max(l.y1, l.y2);
            bool barrato = false;
            if (yb - ya < 0.01) // across
                barrato = ya + l.mezzo > alto && ya - l.mezzo < basso && xa < destra && xb > sinistra;
            else if (xb - xa < 0.01) // down
                barrato = xa + l.mezzo > sinistra && xa - l.mezzo < destra && ya < basso && yb > alto;
            if (barrato) {
                errori << QStringLiteral("attraversato da una linea (%1,%2)-(%3,%4): ")
                                  .arg(l.x1, 0, 'f', 1)
                                  .arg(l.y1, 0, 'f', 1)
                                  .arg(l.x2, 0, 'f', 1)
                                  .arg(l.y2, 0, 'f', 1) +
                              descriviTesto(t);
                break;
            }
        }
    }
    return errori;
}

// A text as compared: without blanks or line breaks (a wrapped value is the
// same value), in one case (a printout may print it in capitals).
inline QString confrontabile(const QString &s)
{
    QString out;
    for (const QChar c : s)
        if (!c.isSpace())
            out += c;
    return out.toCaseFolded();
}

// The texts of each page in the order they were drawn, as one text, each
// ending in a line break.
inline QMap<int, QString> flussoPerPagina(const QList<PrintItem> &items)
{
    QMap<int, QString> pagine;
    for (const PrintItem &i : testiDi(items))
        pagine[i.page] += i.text.toCaseFolded() + QLatin1Char('\n');
    return pagine;
}

// The stored values a printout shows cut: each value whose start (its first
// ten characters, at the start of a word) is printed must follow whole, on
// the same line or the next ones; one that stops where its line ends is cut. `interi` are never cut (names,
// addresses, towns, e-mail addresses, identifiers); `descrizioni` may be, with "…" where they stop.
inline QStringList testiTagliati(const QList<PrintItem> &items, const QStringList &interi,
                                 const QStringList &descrizioni)
{
    const QChar segno(0x2026);
    QStringList errori;
    const QMap<int, QString> pagine = flussoPerPagina(items);
    const auto controlla = [&](const QString &valore, bool descrizione) {
        const QString v = confrontabile(valore);
        if (v.size() < 5)
            return; // too short to tell from another text
        for (auto it = pagine.cbegin(); it != pagine.cend(); ++it) {
            const QString &f = it.value();
            for (qsizetype p = f.indexOf(v.at(0)); p >= 0; p = f.indexOf(v.at(0), p + 1)) {
                if (p > 0 && f.at(p - 1).isLetterOrNumber())
                    continue;
                // The value's characters, the blanks of the printed text aside.
                qsizetype n = 0, q = p;
                bool fineRiga = false;
                while (n < v.size() && q < f.size()) {
                    if (f.at(q).isSpace()) {
                        fineRiga = f.at(q) == u'\n';
                        ++q;
                    } else if (f.at(q) == v.at(n)) {
                        fineRiga = false;
                        ++n, ++q;
                    } else
                        break;
                }
                if (n == v.size() || n < std::min<qsizetype>(v.size(), 10))
                    continue; // whole, or not this value
                const bool segnato = q < f.size() && f.at(q) == segno;
                if (!segnato && !fineRiga && q < f.size())
                    continue; // another text that starts alike
                if (descrizione && segnato)
                    continue;
                errori << QStringLiteral("tagliato%1 (pag. %2): \"%3\" stampato come \"%4\"")
                              .arg(descrizione ? QStringLiteral(" senza \"…\"") : QString())
                              .arg(it.key())
                              .arg(valore, f.mid(p, q - p + 3));
            }
        }
    };
    for (const QString &v : interi)
        controlla(v, false);
    for (const QString &v : descrizioni)
        for (const QString &riga : v.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            controlla(riga, true);
    errori.removeDuplicates();
    return errori;
}

// Identifiers (a plate, a chassis number, a fiscal code, a VAT number)
// printed over two lines: each one printed is whole on one line.
inline QStringList identificativiSpezzati(const QList<PrintItem> &items, const QStringList &identificativi)
{
    QStringList errori;
    QString tutto;
    QStringList righe;
    for (const PrintItem &i : testiDi(items)) {
        righe << confrontabile(i.text);
        tutto += righe.last();
    }
    for (const QString &valore : identificativi) {
        const QString v = confrontabile(valore);
        if (v.size() < 5 || !tutto.contains(v))
            continue;
        if (std::none_of(righe.cbegin(), righe.cend(), [&](const QString &r) { return r.contains(v); }))
            errori << QStringLiteral("identificativo su due righe: \"%1\"").arg(valore);
    }
    return errori;
}

// Whether a document for a third party names its issuer: each of the values
// (name, address, town, VAT number, fiscal code) is printed whole in the job.
inline QStringList senzaEmittente(const QList<PrintItem> &items, const QStringList &emittente)
{
    QString tutto;
    for (const QString &pagina : flussoPerPagina(items))
        tutto += confrontabile(pagina);
    QStringList errori;
    for (const QString &v : emittente)
        if (!v.trimmed().isEmpty() && !tutto.contains(confrontabile(v)))
            errori << QStringLiteral("emittente non indicato: manca \"%1\"").arg(v);
    return errori;
}

// The labels of a window printed as shown (its picture) whose caption the
// picture shows cut: a word wider than its label, more lines than the label
// is high, or the label past the window's edge.
inline QStringList etichetteTagliate(const QWidget *finestra)
{
    QStringList errori;
    const QRect tutta(QPoint(0, 0), finestra->size());
    for (const QLabel *l : finestra->findChildren<QLabel *>()) {
        if (l->text().isEmpty() || !l->isVisibleTo(finestra))
            continue;
        const QRect dentro = l->contentsRect();
        const int modo = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect serve = QFontMetrics(l->font()).boundingRect(dentro, modo, l->text());
        const QRect posto(l->mapTo(finestra, QPoint(0, 0)), l->size());
        if (!dentro.contains(serve) || !tutta.contains(posto))
            errori << QStringLiteral("%1 tagliata: \"%2\" in %3 x %4 px, ne servono %5 x %6%7")
                          .arg(l->objectName(), l->text())
                          .arg(dentro.width())
                          .arg(dentro.height())
                          .arg(serve.width())
                          .arg(serve.height())
                          .arg(tutta.contains(posto) ? QString() : QStringLiteral(", fuori dalla finestra"));
    }
    return errori;
}

} // namespace testsupport
