#include "DBGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QStyle>
#include <QTextLayout>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DataControl.h"
#include "Database.h"
#include "DisegniTenuti.h"
#include "Form.h"
#include "Format.h"
#include "Parse.h"

QString testoMostratoInCella(const QString &testo, const QFont &font, int larghezza)
{
    // Whether it is a number is asked first: measuring lays the text out,
    // and most cells hold names, towns and dates.
    if (testo.isEmpty() || !dataconv::normaliseNumber(testo))
        return testo;
    const QFontMetrics fm(font);
    // The widest character's advance for each one bounds the text from
    // above: most figures fit by it without being laid out.
    if (qsizetype(fm.maxWidth()) * testo.size() <= larghezza || fm.horizontalAdvance(testo) <= larghezza)
        return testo;
    return QString(std::max(1, larghezza / std::max(1, fm.horizontalAdvance(QLatin1Char('#')))),
                   QLatin1Char('#'));
}

namespace {

// A cell's text laid out once, as QPainter::drawText lays out one line: a
// grid paints the same texts (a make, a date, a supplier, "Sì") in many rows
// and again at every repaint, and laying a text out (its script runs, its
// shaping, its line) was half of what drawing it cost. Kept for the whole
// program, so that a list opened again finds its screenful laid out; each
// font has its own texts, dropped all together when there are too many.
class TestiDisposti
{
public:
    struct Testo {
        QTextLayout disposto;
        qreal larghezza = 0; // the line's natural width
        qreal altezza = 0;
        bool numero = false; // a figure: shown as "#" when too wide for its cell
        qint64 limite = 0;   // a figure's widest possible width, then its own, in the cell's font
        int avanzamento = 0;
    };

    static TestiDisposti &perTutti()
    {
        static TestiDisposti t;
        // dropped while the application still is: a layout holds its font's engine
        static const bool lasciati = [] {
            qAddPostRoutine([] { perTutti().m_caratteri.clear(); });
            return true;
        }();
        Q_UNUSED(lasciati);
        return t;
    }

    // `testo` as the painter `p` lays it out in `font` (the cell's, set on
    // `p`); null when drawText must lay it out itself: characters it turns
    // into others (tabs, line breaks), blanks at either end, a font with
    // lines of its own, a right-to-left painter.
    const Testo *di(QPainter *p, const QFont &font, const QString &testo)
    {
        const Qt::LayoutDirection verso = p->layoutDirection();
        if (testo.isEmpty() || verso == Qt::RightToLeft || font.underline() || font.strikeOut() ||
            font.overline() || testo.front().isSpace() || testo.back().isSpace())
            return nullptr;
        for (QChar c : testo)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                c.unicode() == 0x9c || c.category() == QChar::Separator_Line ||
                c.category() == QChar::Separator_Paragraph)
                return nullptr;
        Carattere *car = carattere(font, p->font(), verso);
        if (!car)
            return nullptr;
        auto it = car->testi.find(testo);
        if (it != car->testi.end())
            return it->second.get();
        if (car->testi.size() >= kMassimo)
            car->testi.clear();
        auto t = std::make_unique<Testo>();
        t->disposto.setText(testo);
        t->disposto.setFont(car->delPittore);
        QTextOption o;
        o.setTextDirection(verso);
        o.setAlignment(Qt::AlignLeft);
        t->disposto.setTextOption(o);
        t->disposto.setCacheEnabled(true);
        t->disposto.beginLayout();
        QTextLine riga = t->disposto.createLine();
        if (!riga.isValid()) {
            t->disposto.endLayout();
            return nullptr;
        }
        riga.setLineWidth(0x01000000);
        riga.setPosition(QPointF(0, 0));
        t->disposto.endLayout();
        t->larghezza = std::max<qreal>(0, riga.naturalTextWidth());
        t->altezza = riga.height();
        t->numero = dataconv::normaliseNumber(testo).has_value();
        if (t->numero) {
            t->limite = qint64(car->metriche.maxWidth()) * testo.size();
            t->avanzamento = car->metriche.horizontalAdvance(testo);
        }
        return car->testi.emplace(testo, std::move(t)).first->second.get();
    }

    // Whether a figure fills a cell `larghezza` wide with "#" (testoMostratoInCella).
    static bool troppoLargo(const Testo &t, int larghezza)
    {
        return t.numero && t.limite > larghezza && t.avanzamento > larghezza;
    }
    // `t` drawn in `r` as QPainter::drawText(r, allineamento, its text) draws one line.
    static void disegna(QPainter *p, const QRect &r, int allineamento, const Testo &t)
    {
        const QRectF rf(r);
        qreal yoff = 0, xoff = 0;
        if (allineamento & Qt::AlignBottom) {
            yoff = rf.height() - t.altezza;
        } else if (allineamento & Qt::AlignVCenter) {
            yoff = (rf.height() - t.altezza) / 2;
            if (p->transform().type() <= QTransform::TxScale) {
                const qreal scala = p->transform().m22();
                if (scala != 0)
                    yoff = -qRound(-yoff * scala) / scala;
            }
        }
        if (allineamento & Qt::AlignRight) {
            xoff = rf.width() - t.larghezza;
        } else if (allineamento & Qt::AlignHCenter) {
            xoff = (rf.width() - t.larghezza) / 2;
            if (p->transform().type() <= QTransform::TxScale) {
                const qreal scala = p->transform().m11();
                if (scala != 0)
                    xoff = qRound(xoff * scala) / scala;
            }
        }
        const bool taglia = !rf.contains(QRectF(rf.x() + xoff, rf.y() + yoff, t.larghezza, t.altezza));
        if (taglia) {
            p->save();
            p->setClipRect(r, Qt::IntersectClip);
        }
        const QTextLine riga = t.disposto.lineAt(0);
        const qreal avanza = riga.horizontalAdvance();
        xoff = (allineamento & Qt::AlignRight)     ? rf.width() - avanza
               : (allineamento & Qt::AlignHCenter) ? (rf.width() - avanza) / 2
                                                   : 0;
        riga.draw(p, QPointF(rf.x() + xoff, rf.y() + yoff));
        if (taglia)
            p->restore();
    }

private:
    static constexpr size_t kMassimo = 2048;
    struct Carattere {
        QFont cella, delPittore;
        Qt::LayoutDirection verso;
        QFontMetrics metriche{cella};
        std::unordered_map<QString, std::unique_ptr<Testo>> testi;
    };

    Carattere *carattere(const QFont &cella, const QFont &delPittore, Qt::LayoutDirection verso)
    {
        for (auto &c : m_caratteri)
            if (c->cella == cella && c->verso == verso)
                return c->delPittore == delPittore ? c.get() : nullptr;
        if (m_caratteri.size() >= 4)
            m_caratteri.erase(m_caratteri.begin());
        auto c = std::make_unique<Carattere>();
        c->cella = cella;
        c->delPittore = delPittore;
        c->verso = verso;
        c->metriche = QFontMetrics(cella);
        m_caratteri.push_back(std::move(c));
        return m_caratteri.back().get();
    }

    std::vector<std::unique_ptr<Carattere>> m_caratteri;
};

} // namespace

void disegnaTestoInCella(QPainter *p, const QFont &font, const QRect &r, Qt::Alignment allineamento,
                         const QString &testo)
{
    p->setFont(font);
    const int a = int(allineamento) | Qt::TextSingleLine;
    const TestiDisposti::Testo *t = TestiDisposti::perTutti().di(p, font, testo);
    if (!t || TestiDisposti::troppoLargo(*t, r.width()))
        p->drawText(r, a, testoMostratoInCella(testo, font, r.width()));
    else
        TestiDisposti::disegna(p, r, a, *t);
}
