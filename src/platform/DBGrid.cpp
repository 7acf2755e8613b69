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

#include "CifreImporto.h"
#include "Conversions.h"
#include "DataControl.h"
#include "Database.h"
#include "DisegniTenuti.h"
#include "Form.h"
#include "Format.h"
#include "Parse.h"

#include "DBGridDisegno.h"
#include "DBGridModello.h"

using namespace griglia;

struct DBGrid::Impl {
    GridModel *model = nullptr;
    QList<QMetaObject::Connection> connections;
    bool syncing = false;
    // A row chosen and refused: the view's own handling of the key or click
    // selects it after the grid went back, so the grid goes back again.
    bool riallinea = false;
    bool scambiate = false; // the kept row selectors taken at the last new set of rows
};

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), d(std::make_unique<Impl>())
{
    d->model = new GridModel;
    d->model->setParent(this);
    d->model->writer = [this](int row, int col, const QString &text) {
        DataControl *dc = d->model->dc;
        if (!dc || !d->model->editable(col))
            return false;
        Recordset *rs = d->model->rs();
        if (!rs)
            return false;
        if (rs->absolutePosition() != row) {
            if (!dc->setAbsolutePosition(row) || rs->absolutePosition() != row)
                return false;
        }
        return dc->writeField(d->model->cols[col].field, text);
    };
    setHorizontalHeader(new Intestazioni(this));
    setVerticalHeader(new Selettori(this));
    setModel(d->model);
    // Before the view hears of a new set of rows: the kept row selectors
    // take the place of the grid's own when they come nearer its count.
    d->model->primaDiMostrare = [this] {
        auto *proprie = dynamic_cast<Selettori *>(verticalHeader());
        if (!proprie || d->model->rows < SelettoriTenuti::kDaTenere)
            return;
        Selettori *tenute = SelettoriTenuti::loro().prendi(d->model->rows, proprie->righe().quante(),
                                                           proprie->defaultSectionSize());
        if (!tenute)
            return;
        const bool nascoste = proprie->isHidden();
        const int larghezza = proprie->minimumWidth();
        tenute->perGriglia(this);
        tenute->righe().segui(d->model, true);
        setVerticalHeader(tenute); // the grid's own are deleted
        tenute->setMinimumWidth(larghezza);
        tenute->setVisible(!nascoste);
        d->scambiate = true;
    };
    setItemDelegate(new CellaTesto(this));
    auto *barre = new BarreCopiate(this);
    verticalScrollBar()->installEventFilter(barre);
    horizontalScrollBar()->installEventFilter(barre);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    // Tab and Shift+Tab leave the grid as they leave any box; the arrows
    // move between its cells.
    setTabKeyNavigation(false);
    // A heading in sight in part is drawn in that part: drawn anew as the columns scroll.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, horizontalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(tw(255));
    verticalHeader()->setMinimumWidth(tw(270));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT headClick(section); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT dblClick(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { verticalHeader()->viewport()->update(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (current.row() != previous.row() && current.isValid())
                    rowChosen(current.row());
                Q_EMIT rowColChange();
            });
}

DBGrid::~DBGrid()
{
    for (const auto &c : d->connections)
        disconnect(c);
    // Nothing of the grid reaches its header once its destructor has begun.
    if (auto *s = dynamic_cast<Selettori *>(verticalHeader()))
        SelettoriTenuti::loro().tieni(s);
}

// After a new set of rows, the kept row selectors taken meanwhile laid out
// and scrolled where the grid is.
void DBGrid::dopoNuoveRighe()
{
    if (!std::exchange(d->scambiate, false))
        return;
    updateGeometries();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        verticalHeader()->setOffsetToSectionPosition(verticalScrollBar()->value());
    else
        verticalHeader()->setOffset(verticalScrollBar()->value());
}

void DBGrid::setDataSource(DataControl *dc)
{
    for (const auto &c : d->connections)
        disconnect(c);
    d->connections.clear();
    d->model->dc = dc;
    if (dc) {
        d->connections << connect(dc, &DataControl::refreshed, this, &DBGrid::rebind);
        d->connections << connect(dc, &DataControl::repositioned, this, &DBGrid::syncFromData);
        d->connections << connect(dc, &DataControl::recordWritten, this, &DBGrid::syncFromData);
        d->connections << connect(dc, &QObject::destroyed, this, [this] {
            d->model->dc = nullptr;
            d->model->reload();
            dopoNuoveRighe();
        });
    }
    rebind();
}

DataControl *DBGrid::dataSource() const
{
    return d->model->dc;
}

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    d->model->explicitColumns = columns;
    rebind();
}

void DBGrid::widenToCaptions()
{
    QList<GridColumn> cols = d->model->explicitColumns;
    const QHeaderView *header = horizontalHeader();
    bool widened = false;
    for (int i = 0; i < cols.size() && i < header->count(); ++i) {
        const int needed = header->sectionSizeHint(i);
        if (tw(cols[i].widthTwips) < needed) {
            cols[i].widthTwips = toTwips(needed);
            widened = true;
        }
    }
    if (widened)
        setColumns(cols);
}

QList<GridColumn> DBGrid::columns() const
{
    return d->model->cols;
}

GridColumn &DBGrid::column(int index)
{
    if (d->model->explicitColumns.isEmpty())
        d->model->explicitColumns = d->model->cols;
    return d->model->explicitColumns[index];
}

int DBGrid::columnCount() const
{
    return int(d->model->cols.size());
}

void DBGrid::setAllowUpdate(bool allow)
{
    d->model->allowUpdate = allow;
    setEditTriggers(allow ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked
                          : QAbstractItemView::NoEditTriggers);
}

bool DBGrid::allowUpdate() const
{
    return d->model->allowUpdate;
}

void DBGrid::rebind()
{
    d->syncing = true;
    d->model->reload();
    dopoNuoveRighe();
    applyColumns();
    d->syncing = false;
    syncFromData();
}

// The width a column of numbers takes: the largest number its field holds,
// written in the column's format, fits the cell, so that no number stored
// shows as "#####". A column of whole numbers up to GridColumn::massimo (else
// what its field's type holds); a column of amounts (a Currency field, or a
// text or number shown with two decimals) up to the largest amount a box
// takes, with its sign. 0 for another column.
int DBGrid::larghezzaNumeri(const GridColumn &c) const
{
    const DataControl *dc = d->model->dc;
    const std::optional<FieldType> tipo = dc && !c.field.isEmpty() ? dc->fieldType(c.field) : std::nullopt;
    if (!tipo)
        return 0;
    qint64 massimo = c.massimo;
    QVariant valore;
    switch (*tipo) {
    case FieldType::Byte:
        massimo = massimo > 0 ? massimo : 255;
        break;
    case FieldType::Integer:
        massimo = massimo > 0 ? massimo : std::numeric_limits<qint16>::max();
        break;
    case FieldType::Long:
    case FieldType::Counter:
        massimo = massimo > 0 ? massimo : std::numeric_limits<qint32>::max();
        break;
    case FieldType::Text:
    case FieldType::Single:
    case FieldType::Double:
        if (!c.format.endsWith(QLatin1String(".00")))
            return 0;
        valore = QVariant::fromValue(-verificacaselle::importoMassimo());
        break;
    case FieldType::Currency:
        valore = QVariant::fromValue(-verificacaselle::importoMassimo());
        break;
    default:
        return 0;
    }
    if (!valore.isValid())
        valore = QVariant(massimo);
    const QString testo = c.format.isEmpty() ? CStr(valore) : Format(valore, c.format);
    const int margine = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(testo) + 2 * margine + 2;
}

// Only what differs is set: every change makes the header lay out again.
void DBGrid::applyColumns()
{
    const QList<GridColumn> &cols = d->model->cols;
    for (int i = 0; i < cols.size(); ++i) {
        const int w = std::max(tw(cols[i].widthTwips), larghezzaNumeri(cols[i]));
        if (columnWidth(i) != w)
            setColumnWidth(i, w);
        if (isColumnHidden(i) == cols[i].visible)
            setColumnHidden(i, !cols[i].visible);
    }
}

void DBGrid::syncFromData()
{
    DataControl *dc = d->model->dc;
    if (!dc)
        return;
    if (dc->generation() != d->model->generation) {
        rebind();
        return;
    }
    Recordset *rs = d->model->rs();
    if (!rs)
        return;
    d->syncing = true;
    int pos = -1;
    try {
        pos = rs->absolutePosition();
    } catch (const DbError &) {
        // No current record: the grid keeps its selection.
    }
    // A record beyond the first rows shown: every row, counted. They come as
    // a new set of rows, which the header lays out in a fraction of the time
    // it takes to insert as many after the first.
    const bool countNow = d->model->countPending && pos >= d->model->rows;
    if (countNow || d->model->currentCount() != d->model->rows) {
        d->model->reload(countNow);
        dopoNuoveRighe();
        applyColumns();
    } else {
        d->model->refreshCells();
    }
    if (pos >= 0 && pos < d->model->rows) {
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        if (col < 0 || isColumnHidden(col)) {
            col = 0;
            while (col < d->model->columnCount() - 1 && isColumnHidden(col))
                ++col;
        }
        const QModelIndex target = d->model->index(pos, col);
        if (target.isValid() && currentIndex() != target)
            setCurrentIndex(target);
        if (target.isValid()) {
            // The highlighted row is the record on screen, and only it.
            bool soloQuella = true;
            for (const QModelIndex &i : selectionModel()->selectedIndexes())
                soloQuella = soloQuella && i.row() == pos;
            if (!soloQuella || !selectionModel()->isRowSelected(pos, QModelIndex()))
                selectionModel()->select(target,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(target);
        }
    }
    // A record being added is on no row yet: the row current before it is
    // not highlighted as the one on screen.
    if (adding())
        selectionModel()->clearSelection();
    d->syncing = false;
}

void DBGrid::keyboardSearch(const QString &) {}

void DBGrid::rowChosen(int row)
{
    if (d->syncing)
        return;
    DataControl *dc = d->model->dc;
    Recordset *rs = d->model->rs();
    if (!dc || !rs)
        return;
    int pos = -1;
    try {
        pos = rs->absolutePosition();
    } catch (const DbError &) {
        // No current record: the chosen row is taken.
    }
    if (pos != row || adding())
        dc->setAbsolutePosition(row);
    // Refused or failed: the grid goes back to the data control's record,
    // now and once the key or click that chose the row is handled.
    syncFromData();
    d->riallinea = true;
}

bool DBGrid::event(QEvent *e)
{
    const bool fatto = QTableView::event(e);
    if (std::exchange(d->riallinea, false) && !d->syncing)
        syncFromData();
    return fatto;
}

bool DBGrid::viewportEvent(QEvent *e)
{
    const bool fatto = QTableView::viewportEvent(e);
    if (std::exchange(d->riallinea, false) && !d->syncing)
        syncFromData();
    return fatto;
}

bool DBGrid::adding() const
{
    const Recordset *rs = d->model->rs();
    return rs && rs->editMode() == EditMode::Add;
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    // The row under the pointer is current already: the view raises no
    // change of row, so the new record would stay.
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool sameRow = at.isValid() && currentIndex().isValid() && at.row() == currentIndex().row();
    const bool leave = sameRow && adding();
    QTableView::mousePressEvent(event);
    if (leave && !d->syncing)
        rowChosen(at.row());
}

int DBGrid::rowCountShown() const
{
    d->model->fetchMore(QModelIndex()); // every row, counted
    return d->model->rows;
}

QString DBGrid::cellText(int row, int col) const
{
    d->model->noticeOtherWrites();
    return d->model->data(d->model->index(row, col), Qt::DisplayRole).toString();
}

void DBGrid::paintEvent(QPaintEvent *event)
{
    d->model->noticeOtherWrites();
    QTableView::paintEvent(event);
}

QString DBGrid::descrizioneRiga(int row) const
{
    if (row < 0 || row >= d->model->rows)
        return {};
    QStringList parti;
    for (int c = 0; c < d->model->cols.size() && parti.size() < 4; ++c) {
        if (isColumnHidden(c))
            continue;
        const QString t = cellText(row, c).simplified();
        if (!t.isEmpty())
            parti << t;
    }
    return parti.join(QStringLiteral(" - "));
}

int DBGrid::row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int DBGrid::col() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void DBGrid::setCol(int col)
{
    const int r = row() >= 0 ? row() : 0;
    const QModelIndex target = d->model->index(r, col);
    if (target.isValid())
        setCurrentIndex(target);
}

QString DBGrid::text() const
{
    return currentIndex().isValid() ? cellText(row(), col()) : QString();
}

bool DBGrid::setText(const QString &text)
{
    if (!currentIndex().isValid())
        return false;
    return d->model->setData(currentIndex(), text, Qt::EditRole);
}
