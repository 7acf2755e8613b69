#pragma once
// The grid's rows: read from the data control's recordset by position as the
// view asks for them, the cells of a screenful kept and dropped as a block.
// Private to DBGrid.cpp.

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
#include "ElencoDanneggiato.h"
#include "Form.h"
#include "Format.h"
#include "Parse.h"

namespace griglia {

// Rows come from the recordset by position as the view asks for them.
class GridModel : public QAbstractTableModel
{
public:
    QPointer<DataControl> dc;
    QList<GridColumn> explicitColumns;
    QList<GridColumn> cols;
    QList<int> fieldIndex;
    QList<CompiledFormat> formats; // each column's pattern, read once
    QList<int> shownFields;        // read together, a screenful at a time
    const Database *db = nullptr;  // the recordset's, for the count of its changes
    int rows = 0;
    int generation = -1;
    bool allowUpdate = false;
    std::function<bool(int, int, const QString &)> writer;
    // Called with the new rows counted, before the view hears of them.
    std::function<void()> primaDiMostrare;
    // The columns shown, whose cells are made a row at a time: the row
    // looked up once for all of them, not once for each cell.
    QList<int> rowColumns;
    QList<int> rowFields;  // their fields (-1: none)
    QList<bool> inRow;     // by column
    QList<bool> keepsText; // by column: a text shown as stored
    mutable std::vector<Recordset::RowValue> rowValues;

    Recordset *rs() const
    {
        const DataControl *c = dc.data(); // looked up once: asked for every cell
        if (!c)
            return nullptr;
        Recordset *r = c->openedRecordset();
        return r && c->generation() == generation ? r : nullptr;
    }

    // Another program's commit since this was last asked moves the stamp
    // every kept cell is compared with: once per paint, not per cell.
    void noticeOtherWrites() const
    {
        if (rs() && db)
            db->dataVersion();
    }

    int liveCount() const
    {
        Recordset *r = rs();
        if (!r)
            return 0;
        try {
            return std::max(0, r->recordCount());
        } catch (const DbError &) {
            return 0;
        }
    }

    // `counted`: every row counted now, rather than the first block shown
    // before counting (see firstCount).
    void reload(bool counted = false)
    {
        beginResetModel();
        generation = dc ? dc->generation() : -1;
        Recordset *r = rs();
        cols = explicitColumns;
        if (cols.isEmpty() && r) {
            for (const QString &name : r->fieldNames()) {
                GridColumn c;
                c.caption = name;
                c.field = name;
                cols << c;
            }
        }
        fieldIndex.clear();
        formats.clear();
        shownFields.clear();
        rowColumns.clear();
        rowFields.clear();
        inRow.clear();
        keepsText.clear();
        db = r ? r->database().get() : nullptr;
        for (const GridColumn &c : cols) {
            formats << CompiledFormat(c.format);
            fieldIndex << (r ? r->fieldIndex(c.field) : -1);
            if (c.visible && fieldIndex.last() >= 0)
                shownFields << fieldIndex.last();
            inRow << c.visible;
            keepsText << formats.last().keepsText();
            if (c.visible) {
                rowColumns << int(inRow.size()) - 1;
                rowFields << fieldIndex.last();
            }
        }
        countPending = false;
        // An archive found damaged shows no part of itself as the whole list.
        const bool damaged = r && dc && rifiutaElencoDanneggiato(*dc);
        rows = counted && !damaged ? liveCount() : 0;
        if (rows == 0 && !damaged) // not asked to count, or the count failed
            rows = firstCount();
        forgetBlocks();
        if (primaDiMostrare)
            primaDiMostrare();
        endResetModel();
    }

    // The rows to show at once: every row when their number is known, else
    // the first block, the rest counted when the view scrolls past it
    // (fetchMore) or asks for a row further down.
    bool countPending = false;
    int firstCount()
    {
        countPending = false;
        Recordset *r = rs();
        if (!r)
            return 0;
        try {
            int n = r->knownCount();
            if (n < 0) {
                r->prefetch(0, kBlock, shownFields);
                n = r->knownCount();
            }
            if (n >= 0)
                return n;
        } catch (const DbError &e) {
            // An archive that cannot be read is told, as the data control
            // tells its own failures, once the grid is laid out.
            if (e.unreadable() && dc)
                QTimer::singleShot(0, dc, [c = QPointer<DataControl>(dc), e] {
                    if (c)
                        c->raiseReadError(e);
                });
            return 0;
        }
        countPending = true;
        return kBlock;
    }

    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && countPending; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || !countPending)
            return;
        countPending = false;
        const int n = liveCount();
        if (n > rows) {
            beginInsertRows(QModelIndex(), rows, n - 1);
            rows = n;
            endInsertRows();
        }
    }
    // The rows stored now, as the grid knows them: counted only once asked for.
    int currentCount() const { return countPending ? rows : liveCount(); }

    // Rows are asked for a screenful at a time, so they are read in blocks.
    static constexpr int kBlock = 64;

    static Qt::Alignment alignmentOf(const QVariant &v) { return alignmentOf(v, v.userType()); }
    // `type`: the value's, asked once for its text and its alignment
    static Qt::Alignment alignmentOf(const QVariant &v, int type)
    {
        // the kinds of value a list's cells hold told by their type alone:
        // each cell of a row is aligned as its row is made
        bool number;
        switch (type) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
        case QMetaType::QString:
        case QMetaType::Bool:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime:
            number = false;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            number = true;
            break;
        default:
            number = type == qMetaTypeId<Currency>() || (!isNull(v) && IsNumeric(v));
        }
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

    // What a cell of a block read lately shows, made once: the view asks
    // every cell of a screenful for its text and alignment at each repaint,
    // and they change only when something is stored.
    struct Cell {
        QString text;
        Qt::Alignment alignment;
        // The cells given up of a block are its cells of another round:
        // the round it was made in (times four), and which of its text
        // and alignment are made. Giving a block's cells up is one count
        // moved, not a write to each of a thousand cells.
        quint32 stamp = 0;
    };
    static constexpr quint32 kText = 1;
    static constexpr quint32 kAlignment = 2;
    static constexpr quint32 kRounds = quint32(1) << 30;
    // Two blocks kept: a screenful across the edge of a block asks both at
    // each repaint, and with one kept each would be made again every time.
    struct Block {
        int first = -1;          // its first row; -1 when it holds none
        std::vector<Cell> cells; // its rows, each with every column
        std::vector<bool> made;  // by row: its shown cells made
        quint64 changes = 0;     // the archive's count of changes its cells were made at
        quint32 round = 1;       // its cells' round (Cell::stamp)
        // Whether the cells are those of `first` at `changes`. Cells given
        // up keep their texts' room, written over by the next rows' texts
        // rather than freed and made again for every cell.
        bool kept = false;

        bool has(const Cell &c, quint32 what) const { return (c.stamp >> 2) == round && (c.stamp & what); }
        void mark(Cell &c, quint32 what) const
        {
            c.stamp = (round << 2) | ((c.stamp >> 2) == round ? c.stamp & (kText | kAlignment) : 0) | what;
        }
        void forgetCells()
        {
            if (++round < kRounds)
                return;
            for (Cell &c : cells)
                c.stamp = 0;
            round = 1;
        }
    };
    mutable Block blocks[2];
    mutable int recent = 0; // the block asked for last
    // The row asked for last, its cells found without the block's look-up
    // while the archive's count of changes is the one they were made at;
    // forgotten whenever a block is read, made again or given up.
    mutable int lastRow = -1;
    mutable Cell *lastCells = nullptr;
    mutable quint64 lastChanges = 0;
    mutable quint32 lastMade = 0; // the stamp of its cells with text and alignment made

    void forgetBlocks()
    {
        lastRow = -1;
        for (Block &b : blocks) {
            b.first = -1;
            b.kept = false;
            b.cells.clear();
        }
    }

    // The block of rows holding `row`, read with the recordset `r` when it
    // is not kept; null when the archive cannot be read.
    Block *readBlock(Recordset *r, int row) const
    {
        lastRow = -1;
        const int first = row - row % kBlock;
        Block *b = &blocks[recent];
        if (b->first != first) {
            b = &blocks[1 - recent];
            if (b->first != first) { // the block asked for before the last one gives way
                try {
                    b->first = -1;
                    r->prefetch(first, std::min(kBlock, rows - first), shownFields);
                } catch (const DbError &) {
                    b->kept = false;
                    return nullptr;
                }
                b->first = first;
                b->kept = false;
            }
            recent = int(b - blocks);
        }
        const quint64 changes = db ? db->changeCount() : 0;
        if (!b->kept || changes != b->changes) {
            const size_t n = size_t(kBlock) * size_t(cols.size());
            if (b->cells.size() != n)
                b->cells.assign(n, Cell{});
            b->forgetCells();
            b->made.assign(size_t(kBlock), false);
            b->changes = changes;
            b->kept = true;
        }
        return b;
    }

    // The text and alignment of a number, flag, day or empty cell as the
    // recordset keeps it, as the value made of it would give them; false
    // where the pattern needs the value.
    static bool keptText(const Recordset::RowValue &rv, const CompiledFormat &f, QString *text,
                         Qt::Alignment *alignment)
    {
        using Kept = Recordset::RowValue::Kept;
        bool number = false;
        switch (rv.kept) {
        case Kept::None:
            return false;
        case Kept::Whole:
            if (!f.wholeText(rv.number, text))
                return false;
            number = true;
            break;
        case Kept::Amount:
            if (!f.amountText(rv.number, text))
                return false;
            number = true;
            break;
        case Kept::Flag:
            if (!f.flagText(rv.number != 0, text))
                return false;
            break;
        case Kept::Day:
            if (!f.dayText(int(rv.number), text))
                return false;
            break;
        case Kept::Null: {
            // An empty cell keeps its text's room for the row that takes
            // its place next: given up, that row's text is made anew.
            QString vuoto = f.nullText();
            if (vuoto.isEmpty() && text->isDetached())
                text->resize(0);
            else
                text->swap(vuoto);
            break;
        }
        }
        *alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        return true;
    }
    // The value the recordset makes of what it keeps.
    static QVariant valueOf(const Recordset::RowValue &rv)
    {
        using Kept = Recordset::RowValue::Kept;
        switch (rv.kept) {
        case Kept::Whole:
            if (rv.number >= std::numeric_limits<int>::min() && rv.number <= std::numeric_limits<int>::max())
                return int(rv.number);
            return rv.number;
        case Kept::Amount:
            return QVariant::fromValue(Currency::fromRaw(rv.number));
        case Kept::Flag:
            return rv.number != 0;
        case Kept::Day:
            return QDate(int(rv.number / 10000), int(rv.number / 100 % 100), int(rv.number % 100));
        case Kept::Null:
            return {};
        case Kept::None:
            break;
        }
        return rv.value;
    }

    // The shown cells of `row`, in the block `b`, made together; false
    // when the row cannot be read (its cells are asked for again).
    bool makeRow(Recordset *r, Block &b, int row) const
    {
        try {
            r->valuesAt(row, rowFields, rowValues);
        } catch (const DbError &) {
            return false;
        }
        Cell *cells = &b.cells[size_t(row - b.first) * size_t(cols.size())];
        for (qsizetype k = 0; k < rowColumns.size(); ++k) {
            const int col = rowColumns[k];
            Recordset::RowValue &rv = rowValues[size_t(k)];
            Cell &c = cells[col];
            if (rv.isText) {
                // swapped, not shared again: each share of a text is an atomic
                // count, and the cell's old text lends its room to the next row's
                if (keepsText[col])
                    c.text.swap(rv.text);
                else
                    c.text = formats[col](QVariant(rv.text));
                c.alignment = alignmentOf(rv.value, QMetaType::QString); // by the type alone
            } else if (!keptText(rv, formats[col], &c.text, &c.alignment)) {
                if (rv.kept != Recordset::RowValue::Kept::None)
                    rv.value = valueOf(rv);
                c.text = formats[col](rv.value);
                c.alignment = alignmentOf(rv.value, rv.value.userType());
            }
            c.stamp = (b.round << 2) | kText | kAlignment;
        }
        b.made[size_t(row - b.first)] = true;
        return true;
    }

    // The cell kept for (row, col), its value read into it as asked; null
    // past the rows and columns, or when the archive cannot be read. Asked
    // for every cell painted: a cell of the row asked for last, already
    // made, is found here, the rest in madeCell.
    const Cell *cell(int row, int col, bool text) const
    {
        Recordset *r = rs();
        if (!r || col < 0 || col >= fieldIndex.size() || row < 0 || row >= rows)
            return nullptr;
        if (row == lastRow && lastChanges == (db ? db->changeCount() : 0)) {
            const Cell &c = lastCells[col];
            if (c.stamp == lastMade)
                return &c;
        }
        return madeCell(r, row, col, text);
    }

    Q_NEVER_INLINE const Cell *madeCell(Recordset *r, int row, int col, bool text) const
    {
        // the block asked for last, as it is kept, without a call for each cell
        Block *b = &blocks[recent];
        if (b->first != row - row % kBlock || !b->kept || b->changes != (db ? db->changeCount() : 0)) {
            b = readBlock(r, row);
            if (!b)
                return nullptr;
        }
        Cell *rowCells = &b->cells[size_t(row - b->first) * size_t(cols.size())];
        lastRow = row;
        lastCells = rowCells;
        lastChanges = b->changes;
        lastMade = (b->round << 2) | kText | kAlignment;
        Cell &c = rowCells[col];
        if (b->has(c, text ? kText : kAlignment))
            return &c;
        if (inRow[col] && !b->made[size_t(row - b->first)] && makeRow(r, *b, row))
            return &c;
        static const QVariant none;
        const QVariant *v = &none;
        bool read = true; // a value that could not be read is asked for again
        if (fieldIndex[col] >= 0) {
            try {
                v = &r->valueRefAt(row, fieldIndex[col]);
            } catch (const DbError &) {
                read = false;
            }
        }
        if (text)
            c.text = formats[col](*v);
        else
            c.alignment = alignmentOf(*v);
        if (read)
            b->mark(c, text ? kText : kAlignment);
        return &c;
    }

    // The value as the recordset reads it.
    QVariant raw(int row, int col) const
    {
        Recordset *r = rs();
        if (!r || col < 0 || col >= fieldIndex.size() || fieldIndex[col] < 0 || row < 0 || row >= rows)
            return {};
        if (!readBlock(r, row))
            return {};
        try {
            return r->valueAt(row, fieldIndex[col]);
        } catch (const DbError &) {
            return {};
        }
    }

    bool editable(int col) const
    {
        Recordset *r = rs();
        return allowUpdate && r && r->updatable() && col >= 0 && col < cols.size() && !cols[col].locked &&
               fieldIndex.value(col, -1) >= 0;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(cols.size());
    }

    // Asked for every cell painted: the bounds checked here, not through
    // the row and column counts each time.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() || row < 0 || column < 0 || row >= rows || column >= cols.size())
            return {};
        return createIndex(row, column);
    }

    // A cell of the row asked for last, its text and alignment made: what
    // the view asks for most, found without the rest of data()'s work.
    const Cell *cellOfLastRow(const QModelIndex &index) const
    {
        const int col = index.column();
        if (index.row() != lastRow || col < 0 || col >= cols.size() || lastRow >= rows || !index.isValid() ||
            !rs() || lastChanges != (db ? db->changeCount() : 0))
            return nullptr;
        const Cell &c = lastCells[col];
        return c.stamp == lastMade ? &c : nullptr;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            if (const Cell *c = cellOfLastRow(index))
                return c->text;
        }
        return anyData(index, role);
    }

    Q_NEVER_INLINE QVariant anyData(const QModelIndex &index, int role) const
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            const Cell *c = cell(index.row(), index.column(), true);
            return c ? QVariant(c->text) : formats[index.column()].display(QVariant());
        }
        case Qt::EditRole:
            return CStr(raw(index.row(), index.column()));
        case Qt::TextAlignmentRole: {
            const Cell *c = cell(index.row(), index.column(), false);
            return QVariant::fromValue(c ? c->alignment : alignmentOf(QVariant()));
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= cols.size())
            return {};
        return cols[section].caption;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (editable(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !writer)
            return false;
        return writer(index.row(), index.column(), value.toString());
    }

    void refreshCells()
    {
        forgetBlocks();
        if (rows > 0 && !cols.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(rows - 1, int(cols.size()) - 1));
    }
};

} // namespace griglia
