#pragma once
// How the grid paints: its cells as one line each, its headings and row
// selectors from kept pictures, its scroll bars. Private to DBGrid.cpp.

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

namespace griglia {

// Cells drawn as one line of text each, cut at the cell's edge as the grid
// always showed them: the style's own item painting lays every text out
// two or three times (its size, its elision, then the drawing), which was
// most of the time a screenful took to repaint.
//
// A number cut at the edge reads as another figure: one too wide for its
// cell fills it with "#" instead, and its tooltip shows it whole.
class CellaTesto : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static int margine(const QStyleOptionViewItem &opt)
    {
        const QWidget *w = opt.widget;
        QStyle *st = w ? w->style() : QApplication::style();
        return st->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, w) + 1;
    }

    static QString mostrato(const QStyleOptionViewItem &opt, int margine)
    {
        return testoMostratoInCella(opt.text, opt.font, opt.rect.width() - 2 * margine);
    }

    // What the style's initStyleOption gives for the grid's cells, asking
    // only the two roles its model answers: the full one asks every role of
    // every cell painted and resolves a font and palette for each.
    void initCella(QStyleOptionViewItem *opt, const QModelIndex &index) const
    {
        const QVariant allineamento = index.data(Qt::TextAlignmentRole);
        if (allineamento.isValid())
            opt->displayAlignment = allineamento.value<Qt::Alignment>();
        const QVariant testo = index.data(Qt::DisplayRole);
        if (testo.isValid() && !testo.isNull()) {
            opt->features |= QStyleOptionViewItem::HasDisplay;
            opt->text = displayText(testo, opt->locale);
        }
        opt->backgroundBrush = QBrush();
        opt->styleObject = nullptr;
        opt->index = index;
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event && event->type() == QEvent::ToolTip) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            if (mostrato(opt, margine(opt)) != opt.text) {
                QToolTip::showText(event->globalPos(), opt.text, view);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initCella(&opt, index);
        const QPalette::ColorGroup g = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
        const bool scelta = opt.state & QStyle::State_Selected;
        if (scelta)
            p->fillRect(opt.rect, opt.palette.brush(g, QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            p->fillRect(opt.rect, opt.backgroundBrush);
        if (!opt.text.isEmpty()) {
            const int m = margine(opt);
            p->save();
            p->setPen(opt.palette.color(g, scelta ? QPalette::HighlightedText : QPalette::Text));
            disegnaTestoInCella(p, opt.font, opt.rect.adjusted(m, 0, -m, 0), opt.displayAlignment, opt.text);
            p->restore();
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect f;
            f.QStyleOption::operator=(opt);
            f.rect = opt.rect;
            f.state |= QStyle::State_KeyboardFocusChange;
            f.backgroundColor = opt.palette.color(g, scelta ? QPalette::Highlight : QPalette::Window);
            const QWidget *w = opt.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, w);
        }
    }
};

bool stessaIntestazione(const QStyleOptionHeaderV2 &a, const QStyleOptionHeaderV2 &b)
{
    return a.rect.size() == b.rect.size() && a.state == b.state && a.direction == b.direction &&
           a.section == b.section && a.text == b.text && a.textAlignment == b.textAlignment &&
           a.icon.cacheKey() == b.icon.cacheKey() && a.iconAlignment == b.iconAlignment &&
           a.position == b.position && a.selectedPosition == b.selectedPosition &&
           a.sortIndicator == b.sortIndicator && a.orientation == b.orientation &&
           a.textElideMode == b.textElideMode && a.isSectionDragTarget == b.isSectionDragTarget &&
           a.fontMetrics.fontDpi() == b.fontMetrics.fontDpi() && a.palette == b.palette &&
           a.fontMetrics == b.fontMetrics;
}

// A heading or a row selector painted as QHeaderView::paintSection paints
// it, from its kept picture when there is one.
void copiaSezione(const QHeaderView *h, QStyleOptionHeaderV2 opt, QPainter *p, const QRect &rect)
{
    QStyleOptionHeaderV2 base;
    base.initFrom(h);
    // a brush origin of its own (brushes not the header's) or a section
    // dragged: drawn by the header
    const bool propri = opt.palette.brush(QPalette::Button) != base.palette.brush(QPalette::Button) ||
                        opt.palette.brush(QPalette::Window) != base.palette.brush(QPalette::Window);
    opt.rect = QRect(QPoint(0, 0), rect.size());
    QStyle *stile = h->style();
    const QImage *fatta = propri
                              ? nullptr
                              : disegni::Copie<QStyleOptionHeaderV2, stessaIntestazione, 96>::di(
                                    stile, p->device() ? p->device()->devicePixelRatio() : 1.0, opt,
                                    [&](QPainter *q) { stile->drawControl(QStyle::CE_Header, &opt, q, h); });
    if (fatta) {
        p->drawImage(rect.topLeft(), *fatta);
        return;
    }
    const QPointF origine = p->brushOrigin();
    if (propri)
        p->setBrushOrigin(rect.topLeft());
    opt.rect = rect;
    stile->drawControl(QStyle::CE_Header, &opt, p, h);
    p->setBrushOrigin(origine);
}

// A header whose sections are painted from their kept pictures (copiaSezione).
class SezioniCopiate : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        // A heading wider than the part of it in sight is drawn in that
        // part: its caption, centred on the column, would be out of sight.
        QRect dove = rect;
        if (orientation() == Qt::Horizontal)
            if (const QRect visto =
                    rect.intersected(QRect(0, rect.top(), viewport()->width(), rect.height()));
                !visto.isEmpty())
                dove = visto;
        copiaSezione(this, opt, painter, dove);
    }
};

// The headings, each measured once for its caption in a font and style
// (for every grid: a list opened again has the same captions). The header
// measured them anew for every new set of rows, every resize and every
// new column, laying each caption out each time.
class Intestazioni : public SezioniCopiate
{
public:
    explicit Intestazioni(QWidget *grid) : SezioniCopiate(Qt::Horizontal, grid)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QAbstractItemModel *m = model();
        // a size, font or picture of its own from the model: measured as the header measures it
        if (!m || m->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid() ||
            m->headerData(logicalIndex, orientation(), Qt::FontRole).isValid() ||
            m->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        Misure &misure = tutteLeMisure();
        if (misure.font != font() || misure.stile != style() || misure.ordine != isSortIndicatorShown()) {
            misure.testi.clear();
            misure.font = font();
            misure.stile = style();
            misure.ordine = isSortIndicatorShown();
        }
        const QString testo = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        auto it = misure.testi.constFind(testo);
        if (it == misure.testi.constEnd())
            it = misure.testi.insert(testo, QHeaderView::sectionSizeFromContents(logicalIndex));
        return *it;
    }

private:
    struct Misure {
        QFont font;
        QPointer<QStyle> stile;
        bool ordine = false;
        QHash<QString, QSize> testi;
    };
    static Misure &tutteLeMisure()
    {
        static Misure m;
        // its font dropped while the application still is
        static const bool lasciate = [] {
            qAddPostRoutine([] { tutteLeMisure() = Misure(); });
            return true;
        }();
        Q_UNUSED(lasciate);
        return m;
    }
};

// The row selectors, the current record's marked as the grid's selection
// marks it. They keep a selection of their own, always empty: on the grid's,
// the header cleared a bit for every row at each repaint (a quarter of a
// megabyte at a million rows).
class Selettori : public SezioniCopiate
{
public:
    explicit Selettori(QTableView *grid) : SezioniCopiate(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    // The header lays its rows out from a model of its own that follows the
    // grid's: the selectors can pass to another grid without being laid
    // out again (SelettoriTenuti below).
    class Righe : public QAbstractTableModel
    {
    public:
        // Follows `fonte`; `inRipristino`: while it is making a new set of rows.
        void segui(QAbstractItemModel *fonte, bool inRipristino)
        {
            lascia();
            m_fonte = fonte;
            if (!fonte)
                return;
            using M = QAbstractItemModel;
            m_legami << connect(fonte, &M::modelAboutToBeReset, this, [this] { beginResetModel(); });
            m_legami << connect(fonte, &M::modelReset, this, [this] {
                m_quante = contate();
                endResetModel();
            });
            // rows added or removed at the top level, as the grid's model tells them
            const auto righeDi = [this, fonte](auto prima, auto dopo, auto inizia, auto finisce) {
                m_legami << connect(fonte, prima, this, [this, inizia](const QModelIndex &p, int a, int b) {
                    if (!p.isValid())
                        (this->*inizia)({}, a, b);
                });
                m_legami << connect(fonte, dopo, this, [this, finisce](const QModelIndex &p) {
                    if (p.isValid())
                        return;
                    m_quante = contate();
                    (this->*finisce)();
                });
            };
            righeDi(&M::rowsAboutToBeInserted, &M::rowsInserted, &Righe::beginInsertRows,
                    &Righe::endInsertRows);
            righeDi(&M::rowsAboutToBeRemoved, &M::rowsRemoved, &Righe::beginRemoveRows,
                    &Righe::endRemoveRows);
            m_legami << connect(fonte, &M::headerDataChanged, this, &M::headerDataChanged);
            if (inRipristino) {
                beginResetModel(); // ended with the grid's
            } else {
                beginResetModel();
                m_quante = contate();
                endResetModel();
            }
        }
        // Follows nothing, keeping the rows it has.
        void lascia()
        {
            for (const QMetaObject::Connection &c : std::as_const(m_legami))
                disconnect(c);
            m_legami.clear();
            m_fonte = nullptr;
        }
        int quante() const { return m_quante; }

        int rowCount(const QModelIndex &parent = {}) const override
        {
            return parent.isValid() ? 0 : m_quante;
        }
        int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
        QVariant data(const QModelIndex &, int) const override { return {}; }
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override
        {
            return m_fonte ? m_fonte->headerData(section, orientation, role) : QVariant();
        }

    private:
        int contate() const { return m_fonte ? m_fonte->rowCount() : 0; }

        QPointer<QAbstractItemModel> m_fonte;
        QList<QMetaObject::Connection> m_legami;
        int m_quante = 0;
    };

    Righe &righe() { return m_righe; }
    void perGriglia(QTableView *grid) { m_grid = grid; }

    // The grid's model is followed, never taken: see Righe.
    void setModel(QAbstractItemModel *model) override
    {
        m_righe.segui(model, false);
        if (this->model() != &m_righe)
            QHeaderView::setModel(&m_righe);
    }
    // The grid's selection is shown, never taken (see above).
    void setSelectionModel(QItemSelectionModel *selectionModel) override
    {
        if (selectionModel && selectionModel->model() == &m_righe)
            QHeaderView::setSelectionModel(selectionModel);
    }

protected:
    // Every selector is alike (no caption): measured once rather than for
    // the two hundred rows the header measures to size itself after each
    // new set of rows.
    // Measured again in another font or style.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!m_misura.isValid() || m_font != font() || m_stile != style()) {
            m_font = font();
            m_stile = style();
            m_misura = QHeaderView::sectionSizeFromContents(logicalIndex);
        }
        return m_misura;
    }

    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const QItemSelectionModel *scelta = m_grid ? m_grid->selectionModel() : nullptr;
        if (!scelta || !highlightSections())
            return;
        if (scelta->rowIntersectsSelection(logicalIndex, m_grid->rootIndex()))
            option->state |= QStyle::State_On;
        if (scelta->isRowSelected(logicalIndex, m_grid->rootIndex()))
            option->state |= QStyle::State_Sunken;
    }

private:
    QTableView *m_grid;
    Righe m_righe;
    mutable QSize m_misura;
    mutable QFont m_font;
    mutable const QStyle *m_stile = nullptr;
};

// The row selectors of the grid closed last, kept with their rows: a grid
// that then shows about as many rows takes them rather than laying out a
// selector for each of its rows again, which was most of what opening a
// list of a million dossiers cost. Kept only as they were made (no row
// resized, hidden or moved).
class SelettoriTenuti
{
public:
    static SelettoriTenuti &loro()
    {
        // never deleted: widgets outlive no application, and the program ends with them
        static SelettoriTenuti *t = new SelettoriTenuti;
        return *t;
    }

    // Fewer rows than this are laid out in no time: not worth keeping.
    static constexpr int kDaTenere = 4096;

    void tieni(Selettori *s)
    {
        const int quante = s->righe().quante();
        if (quante < kDaTenere || s->sectionsHidden() || s->sectionsMoved() ||
            s->length() != quante * s->defaultSectionSize())
            return;
        if (m_tenuti && m_tenuti->righe().quante() >= quante)
            return; // the larger kept: the one that spares the most
        delete m_tenuti.data();
        s->righe().lascia();
        s->perGriglia(nullptr);
        s->hide();
        s->setParent(nullptr);
        s->setOffset(0);
        m_tenuti = s;
    }

    // The kept selectors, when laying out `righe` rows with them leaves
    // less to do than with the grid's own, laid out for `proprie` rows.
    Selettori *prendi(int righe, int proprie, int altezza)
    {
        if (!m_tenuti || m_tenuti->defaultSectionSize() != altezza ||
            std::abs(m_tenuti->righe().quante() - righe) >= std::abs(proprie - righe))
            return nullptr;
        Selettori *s = m_tenuti;
        m_tenuti = nullptr;
        return s;
    }

private:
    QPointer<Selettori> m_tenuti;
};

bool stessaBarra(const QStyleOptionSlider &a, const QStyleOptionSlider &b)
{
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction &&
           a.orientation == b.orientation && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.sliderPosition == b.sliderPosition && a.sliderValue == b.sliderValue &&
           a.singleStep == b.singleStep && a.pageStep == b.pageStep && a.upsideDown == b.upsideDown &&
           a.palette == b.palette;
}

// The grid's scroll bars painted from their kept pictures (Copie). A bar
// held by the mouse or under the pointer is drawn by the style as before.
class BarreCopiate : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *barra = event->type() == QEvent::Paint ? qobject_cast<QScrollBar *>(watched) : nullptr;
        if (!barra || barra->underMouse() || barra->isSliderDown() ||
            QApplication::mouseButtons() != Qt::NoButton ||
            barra->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, barra))
            return false;
        // as the bar's own paintEvent sets it out, nothing pressed or under the pointer
        QStyleOptionSlider opt;
        opt.initFrom(barra);
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        opt.orientation = barra->orientation();
        opt.minimum = barra->minimum();
        opt.maximum = barra->maximum();
        opt.sliderPosition = barra->sliderPosition();
        opt.sliderValue = barra->value();
        opt.singleStep = barra->singleStep();
        opt.pageStep = barra->pageStep();
        opt.upsideDown = barra->invertedAppearance();
        if (opt.orientation == Qt::Horizontal)
            opt.state |= QStyle::State_Horizontal;
        QStyle *stile = barra->style();
        const QImage *fatta = disegni::Copie<QStyleOptionSlider, stessaBarra, 8>::di(
            stile, barra->devicePixelRatio(), opt,
            [&](QPainter *q) { stile->drawComplexControl(QStyle::CC_ScrollBar, &opt, q, barra); });
        if (!fatta)
            return false;
        QPainter p(barra);
        p.drawImage(0, 0, *fatta);
        return true;
    }
};

} // namespace griglia
