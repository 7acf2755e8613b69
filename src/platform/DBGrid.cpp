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
#include "ElencoDanneggiato.h"
#include "Form.h"
#include "Format.h"
#include "Parse.h"

namespace {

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

} // namespace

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

namespace {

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
        copiaSezione(this, opt, painter, rect);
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

} // namespace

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

// The width a column of whole numbers takes: the largest number its field
// holds, written in the column's format, fits the cell, so that no number
// stored shows as "#####". 0 for another column.
int DBGrid::larghezzaNumeri(const GridColumn &c) const
{
    const DataControl *dc = d->model->dc;
    const std::optional<FieldType> tipo = dc && !c.field.isEmpty() ? dc->fieldType(c.field) : std::nullopt;
    if (!tipo)
        return 0;
    qint64 massimo = c.massimo;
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
    default:
        return 0;
    }
    const QString testo = c.format.isEmpty() ? QString::number(massimo) : Format(QVariant(massimo), c.format);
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
