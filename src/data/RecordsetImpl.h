#pragma once
// The inside of a recordset, shared by the files that implement it (private
// to src/data). One object, in parts each kept in a file of its own.
//
// Which list goes which way (the mode is chosen once per source, in
// buildShape; the way an order is read, once per order, in isWalkable and
// chooseOrder: RecordsetOrderChoice.cpp):
//   a table in its own order (the whole list as it opens, a register)
//       Natural: positions by rowid, a stretch at a time, never counted
//       row by row                                  RecordsetNaturalOrder.cpp
//   a search typed in a list (LIKE on an indexed text, an equality)
//       (a wide search in table order goes the same way, natScan)
//       Keyset: every key of the index range at once (buildKeys,
//       RecordsetOrder.cpp), its ASCII half and its accented texts read by
//       their own index (splitRowids, the halves SqlTranslate writes); a
//       range past a sixteenth of the table in one pass instead
//       (wideRangeByIndex)                                RecordsetCount.cpp
//   an order an index serves (a heading clicked, a filtered list)
//       walked: the ends and the stretches around a jump read from the
//       key next to them; every key never            RecordsetOrder.cpp
//   an order of texts (Marca, IntCognome, a supplier): walked like any
//       other, the column's index being on the program's collation
//       (IndiciItaliani.cpp), so SQLite itself keeps the Italian order
//   an order no index serves
//       the first and last rows in one pass (scanEnds) or by LIMIT, every
//       key sorted by SQLite once a row in the middle is asked
//                                                      RecordsetOrder.cpp
//   any other statement (a join, a grouping, a view)
//       Material: every row read into memory at the open (materialise);
//       a DISTINCT of one table a stretch at a time as its rows are asked
//       for (materialRow), counted only when asked      RecordsetOpen.cpp
// Shared by every way:
//   RecordsetOpen.cpp       the shape of a source (buildShape), the open
//                           and its setup
//   RecordsetCount.cpp      the condition as the reads write it, the count
//                           kept across orders (keptCount)
//   RecordsetWrites.cpp     a write while a list is open: beforeWrite fixes
//                           a keyset's rows, unless the write moves none
//                           (writeMayMoveRows)
//   RecordsetMove.cpp       positions and moves in every mode
//   RecordsetRowCache.cpp   the rows read so far and the columns they hold
//   RecordsetFind.cpp       FindFirst/Last/Next/Previous in each mode
//   RecordsetPass.cpp       one pass over every row from the first (a printout)
//   RecordsetRecycle.cpp    what an open makes and a close frees
//   Recordset.cpp           the public calls
// and the headers: RecordsetRows.h (where the rows read are kept),
// RecordsetShape.h (what every recordset on one source shares).
#include <QString>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "DataInternal.h"
#include "Recordset.h"
#include "RecordsetRows.h"
#include "RecordsetShape.h"

namespace rsimpl {

constexpr Rowid kMinRowid = std::numeric_limits<Rowid>::min();
constexpr Rowid kMaxRowid = std::numeric_limits<Rowid>::max();
constexpr int kFirstChunk = 16;
constexpr int kFirstChunkBack = 1; // MoveLast mostly wants just the last row
constexpr int kMaxChunk = 1024;
// Rows read at once going forward in table order at most: a scroll that
// stops reads fewer rows past its last, and one going on pays little for
// a read more, which SQLite starts from the rowid.
constexpr int kMostForward = 256;
constexpr int kEnds = 64; // rows of an order read from either end before sorting every key
// How far past a stretch of an order an index serves the walk goes on from
// its last key; further away a stretch of its own starts there.
constexpr int kReach = 4096;

// The values of an order's terms in one row, kept to read on from it.
struct KeyValues {
    std::vector<sqlite3_value *> v; // one per term, the rowid last
    // The first `borrowed` values are the lender's, kept alive with it.
    std::shared_ptr<const KeyValues> lender;
    size_t borrowed = 0;
    KeyValues() = default;
    KeyValues(const KeyValues &) = delete;
    KeyValues &operator=(const KeyValues &) = delete;
    ~KeyValues()
    {
        for (size_t i = borrowed; i < v.size(); ++i)
            sqlite3_value_free(v[i]);
    }
};
using KeyPtr = std::shared_ptr<const KeyValues>;
// The key of the row `s` stands on: the terms from column `first` on, the rowid in 0.
KeyPtr keyOf(sqlite3_stmt *s, int first, int nTerms);
// The same with each term's value in its own column (the rowid in 0).
KeyPtr keyOfColumns(sqlite3_stmt *s, const std::vector<int> &columns);

// The same values of the same types (QVariant alone finds 1 and 1.0 equal,
// which a text field converts differently).
inline bool sameValues(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QMetaType type = a[i].metaType();
        if (type != b[i].metaType())
            return false;
        // (a text, the most given, compared as one without the generic call)
        if (type.id() == QMetaType::QString) {
            // (most often the very text given last time)
            const QString &x = *static_cast<const QString *>(a[i].constData());
            const QString &y = *static_cast<const QString *>(b[i].constData());
            if ((x.constData() != y.constData() || x.size() != y.size()) && x != y)
                return false;
        } else if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

struct Pos {
    Rowid rowid;
    int pos; // -1 when not known yet
};

} // namespace rsimpl

struct Recordset::Impl : public dataimpl::WriteListener {
    using Rowid = rsimpl::Rowid;
    using Field = rsimpl::Field;
    using Layout = rsimpl::Layout;
    using CachedRow = rsimpl::CachedRow;
    using Pos = rsimpl::Pos;
    using Mode = RecordsetShape::Mode;
    enum class St { Record, Bof, Eof, Deleted };

    DatabasePtr db;
    Database::Impl *dd = nullptr;
    QString source;
    RecordsetType type = RecordsetType::Dynaset;
    bool updatable = false;
    bool live = false; // table type: sees every stored change
    // A list shown in a grid: after any write its order is read again, a
    // row changed in its place (see followWrites).
    bool followsWrites = false;
    bool closed = false;
    Mode mode = Mode::Natural;

    // the source
    std::shared_ptr<RecordsetShape> shape;
    std::shared_ptr<const dataimpl::TableInfo> info;
    QString table, from, where, order, materialSql;
    // The order as the source or the index asks for it; `order` is the same
    // order written so that an index can serve it, when that can be told.
    QString orderAsked;
    int nParams = 0;
    QVariantList params;
    QString indexName;
    quint64 openVersion = 0;
    // rows after / before a rowid, with the used columns; then the same, keys only
    QString natSql[4];
    size_t natSqlUsed[4] = {size_t(-1), size_t(-1), size_t(-1), size_t(-1)};
    // the same without the bound above, while no last row is fixed
    QString natSqlUnbounded[4];
    size_t natSqlUnboundedUsed[4] = {size_t(-1), size_t(-1), size_t(-1), size_t(-1)};
    // A search in table order whose range is a wide share of the table: its
    // rows read a stretch at a time in one pass from the rowid, as the
    // table's own order (natScan), never every key of the range first.
    bool natScan = false;
    void searchInTableOrder();
    // Whether the first page of a search in table order comes sooner from a
    // pass over the table than from every key of its index range (which is
    // then wider than that pass reads), as found at the open while nothing
    // was written since.
    bool searchWide();
    std::optional<bool> searchWideKnown;
    quint64 searchWideVersion = 0;

    const std::vector<Field> &fields() const { return shape->fields; }

    ~Impl();
    void stopListening();
    void beforeWrite(const dataimpl::WriteScope &scope) override;
    // Whether the write may add, remove or move a row of the source in its
    // order: it stores rows of a table the condition or the order reads, or
    // sets a column they read (not told: it may).
    bool writeMayMoveRows(const dataimpl::WriteScope &scope);
    void settleHwm();

    // The first record, when the open left it for later.
    void resolveFirst();
    void keepHint();

    // natural order (rowid): the first and last rows met so far
    Rowid hwm = rsimpl::kMaxRowid;
    // Until something is stored the table holds just the rows of the open:
    // which rows belong here (the last one, or every key) and the first
    // record are fixed only then, or when first asked for.
    bool hwmPending = false;
    bool listening = false;
    // Opened "on the first record" without reading it yet.
    bool firstPending = false;
    std::vector<Rowid> front; // positions 0..
    bool frontDone = false;
    std::vector<Rowid> back; // last rows, last first
    // A stretch far from both ends (a scroll bar dragged to the middle), at
    // positions midStart..; found by skipping rows, not by reading them.
    std::vector<Rowid> mid;
    int midStart = 0;
    std::optional<int> countN;
    // The whole table's count kept from before, found still true in the read
    // of its last rows (MoveLast on an open), with the writes it had seen:
    // the count while nothing is written since (see nCount).
    std::optional<qint64> countAtRead;
    quint64 countAtReadVersion = 0;
    qint64 countAtReadChanges = -1;
    std::vector<Rowid> added; // rows added here, after the others
    std::vector<Rowid> run;   // rows met around a found record, position unknown
    // The row before a deleted current record: a new row may take a number
    // below the deleted one's, yet it comes after it.
    Rowid delPrev = rsimpl::kMinRowid;
    int chunk = rsimpl::kFirstChunk;         // rows read at once going forward
    int chunkBack = rsimpl::kFirstChunkBack; // and going back

    // any other order: every key, read when a row past either end is asked
    // for; until then the first and last rows of the order, and the count
    std::vector<Rowid> keys;
    bool keysValid = false;
    std::vector<Rowid> head; // positions 0..
    std::vector<Rowid> tail; // last rows, last first
    bool headRead = false, tailRead = false;
    std::optional<int> keyCount;
    // An order an index serves (walked): the rows at and after the head,
    // before the tail, and around a stretch in the middle are read from the
    // key next to them, a stretch at a time; every key is never needed.
    std::optional<bool> walkable;
    std::vector<rsimpl::OrderTerm> walkTerms; // the order's terms
    rsimpl::KeyPtr headKey, tailKey;          // of the last row of head, of tail
    std::vector<Rowid> kmid;                  // positions kmidStart..
    int kmidStart = 0;
    rsimpl::KeyPtr kmidFirst, kmidLast;
    // The rows the index walk reads.
    const QString &walkWhere() const { return where; }
    QString walkWhereClause() const
    {
        return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    }
    // One read of the rows after a key for each level of the key's terms
    // from `firstTerm` on, through `query`, until `enough`.
    using AfterKeyRead = std::function<void(const QStringList &, const std::vector<sqlite3_value *> &)>;
    void readAfterKey(const rsimpl::KeyValues &k, int firstTerm, int shift, bool forward, bool later,
                      bool withKeyRow, const AfterKeyRead &query, const std::function<bool()> &enough) const;
    std::vector<Rowid> walkIndex(const rsimpl::KeyValues &k, bool forward, int limit,
                                 rsimpl::KeyPtr &lastKey);

    enum Walk { WalkHead, WalkTail, WalkMid };
    int walkChunk[3] = {rsimpl::kEnds, rsimpl::kEnds, rsimpl::kEnds}; // rows read ahead
    bool walkExact = false; // a range asked at once: read no further than it

    // complex queries: every row in memory
    std::vector<std::vector<QVariant>> rows;
    // A DISTINCT list of one table (materialLazy): read a stretch at a time
    // as its rows are asked for, a row not read yet empty; counted by SQLite
    // only when its count is asked for (materialCount, -1 before). A stretch
    // read later holds the rows as stored then, as a list in table order does.
    bool materialLazy = false;
    qint64 materialCount = -1;
    int materialChunk = rsimpl::kEnds;
    bool materialRow(int want); // that row read; false past the end
    int materialTotal();

    // row cache
    quint64 version = 0;
    rsimpl::RowMap cache;
    // the row read last: a grid reads several fields of one row in turn
    Rowid lastRowid = 0;
    const CachedRow *lastRow = nullptr;
    std::vector<char> used;
    std::vector<int> usedList;
    std::shared_ptr<const Layout> usedLayout, fullLayout;
    std::vector<std::shared_ptr<const Layout>> layouts; // every one the cached rows use
    // The cached rows' values, in blocks kept when the cache is cleared: a
    // grid scrolling a long list fills the cache again at once. Their texts'
    // bytes are copied into blocks of their own, kept alike.
    rsimpl::Blocks<dataconv::Stored> cellValues{64, 2048}; // 1 KB at first, 32 KB at most
    rsimpl::Blocks<char> textBytes{1024, 64 * 1024};

    // The value a cached cell holds, as dataconv::read makes it: valid until
    // the same field is asked for again.
    const QVariant *shown(const dataconv::Stored &s, int fi);
    // By field, up to the highest asked for, each made when first asked
    // for: an open that reads one cell of a wide table makes one value, and
    // one handed out stays where it is.
    std::vector<std::unique_ptr<QVariant>> shownValues;
    // The same value made for the caller to keep, without a copy kept here.
    // Made in place for the caller, not made empty and then assigned; each
    // way ends in a call, so a caller's way to it saves no registers.
    QVariant made(const dataconv::Stored &s, int fi)
    {
        const dataconv::Kind kind = fields()[size_t(fi)].kind;
        if (kind == dataconv::Kind::Text && s.type == SQLITE_TEXT)
            return madeText(s, fi);
        return dataconv::fromStored(s, kind);
    }
    // The same for a stored text of a text field: shared, or made anew.
    QVariant madeText(const dataconv::Stored &s, int fi);
    // As a grid takes it: a stored text as a text, without a value around it.
    void rowValueInto(Recordset::RowValue &out, const dataconv::Stored &s, int fi);
    // The value of field fi of the row at position at_ where the rows read
    // hold it and nothing need be read to know the row: the row read last
    // becomes that row (a grid going on to the next row). Null otherwise.
    const dataconv::Stored *storedAt(int at_, int fi);
    // Recordset::valueAt and value(name) past their first test: every check and read.
    QVariant valueAtRead(const Recordset &rs, int at_, int fi);
    QVariant valueByName(const Recordset &rs, const QString &name, int known);
    // The value of field fi at position at_ where the row read last holds
    // it (a grid reading the columns of one row in turn); null otherwise.
    // The same where nothing need be checked or read first (nothing written
    // since, the row's position known without a call): a grid reading a
    // row's columns in turn makes each value with no call but the making.
    // Null where the reads must look (valueAt then goes the whole way).
    const dataconv::Stored *hotStored(int at_, int fi) const
    {
        if (!lastRow || closed || size_t(fi) >= used.size() || !used[size_t(fi)] ||
            dd->dataVersion() != version)
            return nullptr;
        bool known = false;
        const Rowid r = knownAt(at_, known);
        return known && r == lastRowid ? lastRow->get(fi) : nullptr;
    }
    const dataconv::Stored *lastRowAt(int at_, int fi)
    {
        // (used has a place for each field)
        if (lastRow && fi >= 0 && size_t(fi) < used.size() && used[size_t(fi)] && mode != Mode::Material &&
            holds(at_, lastRowid))
            return lastRow->get(fi);
        return nullptr;
    }

    // current record
    St st = St::Bof;
    Rowid cur = 0;
    int pos = -1;
    bool bofFlag = true, eofFlag = true;

    // edit
    EditMode edit = EditMode::None;
    std::vector<QVariant> buf;
    std::vector<char> dirty;

    // The current record's field fi as read last, where nothing was
    // written since and no edit is under way (its fields read in turn, a
    // loop reading row after row); null otherwise.
    const dataconv::Stored *currentStored(int fi) const
    {
        if (lastRow && lastRowid == cur && st == St::Record && !firstPending && edit == EditMode::None &&
            fi >= 0 && size_t(fi) < used.size() && used[size_t(fi)] && !closed && mode != Mode::Material &&
            dd->dataVersion() == version)
            return lastRow->get(fi);
        return nullptr;
    }
    // The same where the current record is another row read (the first
    // field asked for after a move): that row becomes the row read last.
    const dataconv::Stored *currentCached(int fi);
    struct Saved {
        St st;
        Rowid cur;
        int pos;
        bool bof, eof;
    } saved{St::Bof, 0, -1, true, true};
    QByteArray lastMod;
    bool noMatch = false;

    // ------------------------------------------------------------ basics

    // Checked before every read: a grid reads each cell through it.
    void fresh()
    {
        if (closed || (mode != Mode::Material && dd->dataVersion() != version))
            refresh();
    }
    void refresh();
    // The order read again after a write, the current row found in it.
    void placeAgain();

    int param(int k) const { return nParams + k; } // control parameter numbers
    QString p(int k) const { return QLatin1Char('?') + QString::number(param(k)); }
    QString andWhere() const;
    QString whereClause() const;     // " WHERE ..." or nothing
    QString scanWhereClause() const; // the same for a pass over the table (SqlText::whereScan)
    qint64 countAll();               // the rows of the source now, as SQLite counts them
    // The source's rowids as the two halves of its prefix search, each read
    // from its own index (the ASCII range from the index alone; `scan`: in
    // one pass over the table); empty where the condition has no such halves.
    QString splitRowids(bool scan = false) const;
    bool wholeTable() const; // the source is a whole table, without a condition
    Database::Impl::TableCount tableStamps() const;
    // The source's count kept from before, while nothing was written since
    // (a whole table's, or a condition's with the same values, in any order).
    std::optional<qint64> keptCount() const;
    QString countKey() const; // what tableCounts keeps it by
    // Keeps `n` rows counted by a read after the stamps `before` were taken.
    void keepCount(const Database::Impl::TableCount &before, qint64 n);
    // How a count of the source reads it: not by a range of an index, by one
    // whose entries hold every term it tests, or by one with a look-up of
    // the table for each entry.
    enum RangePlan { NoRange = 0, CoveringRange = 1, RangeWithTable = 2 };
    RangePlan countPlan();
    bool countReadsTheTableByIndex() { return countPlan() == RangeWithTable; }
    // True when the source is a wide range of an index that does not hold
    // its other terms: read in one pass over the table.
    bool wideRangeByIndex();
    // Whether the range of the index holds at least `bound` entries, read
    // from the index alone (the other terms never tested).
    bool rangeReaches(qint64 bound);
    static constexpr qint64 kCountProbe = 4096; // index entries a range is wide past at least
    static constexpr qint64 kSearchProbe = 512; // the same for a search's first page
    void bindSource(dataimpl::Stmt &s) const;
    mutable std::vector<QByteArray> paramsUtf8; // the texts of `params`, made once
    // natQuery's read of the table's last rows, for the used columns there were then
    QString endSql;
    size_t endSqlUsed = size_t(-1);

    int fieldIndexOf(const QString &name) const;
    // The slot of nameHits a name's text at this address is kept in first.
    static size_t nameSlot(const QString &name)
    {
        const quintptr a = quintptr(name.constData());
        return size_t((a >> 4) ^ (a >> 10) ^ (a >> 16));
    }
    // The field of a name found before by the same text, in the slots
    // fieldIndexOf keeps it in and without a call (a loop reading a row's
    // fields by name, row after row); -1 when not so found.
    int knownField(const QString &name) const
    {
        const size_t h = nameSlot(name);
        for (size_t k = 0; k < 4; ++k) {
            const RecordsetShape::NameHit &hit = shape->nameHits[(h + k) & (RecordsetShape::kNameHits - 1)];
            if (hit.name.constData() == name.constData() && hit.name.size() == name.size())
                return hit.index;
            if (hit.index < 0) // the slots are taken in turn
                return -1;
        }
        return -1;
    }
    int lookupField(const QString &name) const;
    int requireField(const QString &name) const;
    void markUsed(int fi);
    std::shared_ptr<const Layout> layoutOf(const std::vector<int> &list, bool full);
    const std::shared_ptr<const Layout> &layoutFor(bool full);

    // Stores a row read as (rowid, the columns of `list`), keeping one already read whole.
    void storeRow(sqlite3_stmt *s, Rowid r, const std::vector<int> &list, const Layout *layout);
    // --- texts shared among the cells asked for (shown)
    std::vector<rsimpl::TextPool> textPools; // by field, up to the highest asked for
    quint64 poolsTouched = 0;                // the pools of the first 64 fields sharedText looked at
    // The stored text `p` (n bytes) as field `fi` reads it, shared with the
    // cells that held it before; null when it is no text to share.
    const QVariant *sharedText(const char *p, int n, int fi);
    const QVariant *poolText(const char *p, int n, int fi); // the same the whole way
    // ---
    QString usedColumns() const;
    // the statement of fetchRange for the used columns there were then
    QString rangeSql;
    size_t rangeSqlUsed = size_t(-1);
    void makeRoom(size_t incoming);
    // Forgets every row read; `release` frees the blocks too.
    void clearCache(bool release = false);
    void forget(Rowid r);

    // ------------------------------------------------ natural order (rowid)

    // Rows after (forward) or before `from`, up to `limit`; read with the
    // used columns when `withRows`, else their keys only.
    std::vector<Rowid> natQuery(Rowid fromRowid, bool forward, int limit, bool withRows = true);

    void growChunk() { chunk = std::min(chunk * 4, rsimpl::kMostForward); }
    void growChunkBack() { chunkBack = std::min(chunkBack * 4, rsimpl::kMaxChunk); }

    // Keys at the position `skip` rows past `from` (or before it), `limit` of them.
    std::vector<Rowid> natSkip(Rowid fromRowid, bool forward, int skip, int limit);
    bool natJump(int p, int n);
    void extendFront(int need);
    void finishFront();
    void extendBack(int need);
    int nCount();
    std::optional<Rowid> natPeek(int p);
    std::optional<Rowid> natAt(int p);
    int natKnownPos(Rowid r) const;
    int natPosOf(Rowid r);
    bool natIsMember(Rowid r);

    // The member before r in rowid order (rsimpl::kMinRowid when none), before r goes.
    Rowid natPredecessor(Rowid r);
    std::optional<Pos> natStep(Rowid r, int at, bool deleted, bool forward);
    std::optional<Pos> natLast();
    void natRemoved(Rowid r);
    void natAdded(Rowid r);

    // ------------------------------------------------------- keyset order

    void buildKeys();
    void ensureKeys();
    // Without every key: the rows at either end of the order and their count.
    bool lazyKeys() const { return mode == Mode::Keyset && !keysValid && !order.isEmpty(); }
    void clearEnds();
    // The position of row `r` in an order an index serves, counted from
    // its key; the row becomes a stretch of its own there. -1: not a row
    // of the source.
    int walkedPos(Rowid r);
    std::vector<Rowid> orderQuery(bool reversed, int limit, rsimpl::KeyPtr *lastKey = nullptr);
    // The order's rows after the row of `from` (before it when !forward),
    // up to `limit`; `lastKey` becomes the key of the last one read.
    std::vector<Rowid> walk(rsimpl::KeyPtr from, bool forward, int limit, rsimpl::KeyPtr &lastKey);
    // A record saved while its list is walked keeps its place in the list,
    // and so do the others, until the list is read again: the rows the list
    // holds and their order stay those it opened on, as with every key read
    // before the save, which a save then costs no more than its write and a
    // screenful (RecordsetWrites.cpp). Each row saved, with its place
    // before (-1: not among the list's rows then).
    struct Moved {
        Rowid rowid;
        int was;
    };
    std::vector<Moved> moved;
    // Before a save of one record of the table: the record noted in `moved`;
    // false where every key must be read instead.
    bool keepAcross(const dataimpl::WriteScope &scope);
    // `read(n)` reads up to n rows of the order as stored now: the same
    // without the rows saved, up to `limit` (lastKey from a row kept).
    std::vector<Rowid> withoutMoved(int limit, rsimpl::KeyPtr &lastKey,
                                    const std::function<std::vector<Rowid>(int)> &read);
    // The rows of a stretch read from `firstPos` on (going back: down from
    // it) with each row saved put back in its place.
    void placeMoved(std::vector<Rowid> &read, int firstPos, bool forward) const;
    // The rows of the order now before a row's present key (a count by index ranges).
    qint64 rowsBefore(const rsimpl::KeyValues &k);
    // A place in the order now, of a row not saved, as the list has it.
    int placeInList(qint64 now);
    // The places in the order now of the rows saved that it holds, ascending.
    std::vector<qint64> movedNow();
    void dropMoved(std::vector<Rowid> &read) const;
    // The key of a row as stored now; null when the source holds it no more.
    rsimpl::KeyPtr memberKey(Rowid r);
    // Rows `limit` from position `p` on, read by skipping (a stretch far
    // from the ends); with the keys of its first and last.
    std::vector<Rowid> orderAt(int p, int limit, rsimpl::KeyPtr &firstKey, rsimpl::KeyPtr &lastKey);
    // What a read of the order selects after the rowid: the used columns
    // (unless `withUsed` is false), then the terms.
    QString walkColumns(bool withUsed = true) const;
    // Reads the rows of `s` (selecting rowid and walkColumns(), at most
    // `limit`): their rowids to `out`, their values to the cache, the key of
    // the first to `firstKey`. False when the last row read was not the
    // limit's: its key, not kept, is then for keyOfRow to read.
    bool readWalk(dataimpl::Stmt &s, int limit, std::vector<Rowid> &out, rsimpl::KeyPtr &lastKey,
                  rsimpl::KeyPtr *firstKey = nullptr);
    rsimpl::KeyPtr keyOfRow(Rowid r);
    // The walk's statement text that stays the same from page to page (a
    // grid scrolling an order walks once a block): made once for the order
    // walked and the columns read. A term that is also a column read is
    // not selected twice: its key value comes from that column.
    struct WalkText {
        QString order;
        std::vector<int> used;
        bool made = false;
        QString cols;            // walkColumns()
        QString forward, back;   // the order walked, ties included, either way
        bool tiesDown = false;   // tiesGoDown(order)
        std::vector<int> column; // per term: its column in the statement
    };
    WalkText walkText;
    const WalkText &walkTextNow();
    // Per term of walkTerms, the column of a statement selecting rowid,
    // the used columns then walkColumns()'s terms that holds its value.
    std::vector<int> termColumns() const;
    bool isWalkable();
    std::optional<Rowid> walkAt(int p);
    // The keys of positions first..last read, by one walk where one reaches
    // them all.
    void reach(int first, int last);
    // True when every term of `order` goes down; withTies adds the rowid
    // that orders the ties, in that direction.
    static bool tiesGoDown(const QString &order);
    static QString withTies(const QString &order);
    // True when the column, one an index keeps in order, holds no text
    // beyond ASCII: then the program's order and the stored one agree.
    bool asciiOnly(const dataimpl::TableInfo &t, const dataimpl::ColumnInfo &c);
    // The order of the source as an index serves it: a term of a column
    // without an index on the program's collation in the stored (NOCASE)
    // order where its texts are ASCII alone (the same order).
    QString indexableOrder(const QString &asked);
    // Sets `order` for orderAsked.
    void chooseOrder();
    // A statement read whole with its text columns compared in the stored
    // order where they hold only ASCII (a list chooser's DISTINCT): the
    // same rows in the same order, which the columns' indexes serve.
    QString indexableSql(const QString &sql);
    // Both ends and the count in one pass, for an order of texts only.
    bool scanEnds();
    int keyTotal();
    std::optional<Rowid> keyPeek(int p) const;
    std::optional<Rowid> keyAt(int p);
    int keyPosOf(Rowid r);

    // ------------------------------------------------------- every mode

    void resetNav(bool keepPos);
    int total();
    std::optional<Rowid> at(int p);
    std::optional<Rowid> peek(int p);
    // Whether position p holds row r: without a call for the positions read
    // in table order from the front or in the stretch (a grid asks for every
    // cell it shows), and with no optional to copy.
    bool holds(int p, Rowid r)
    {
        bool known = false;
        const Rowid k = knownAt(p, known);
        if (known)
            return k == r;
        const std::optional<Rowid> x = peek(p);
        return x && *x == r;
    }
    // The row at p where holds() tells it without a call; `known` false
    // (and no row) elsewhere, or where p is past an order's keys read whole.
    Rowid knownAt(int p, bool &known) const
    {
        known = true;
        if (mode == Mode::Natural && p >= 0) {
            if (p < int(front.size()))
                return front[size_t(p)];
            if (p >= midStart && p - midStart < int(mid.size()))
                return mid[size_t(p - midStart)];
        }
        if (mode == Mode::Keyset && p >= 0) {
            // an order's keys read whole, or its first rows (a list's first screens)
            if (keysValid) {
                if (p < int(keys.size()))
                    return keys[size_t(p)];
                return rsimpl::kMinRowid; // no row there: holds none
            }
            if (p < int(head.size()))
                return head[size_t(p)];
        }
        known = false;
        return rsimpl::kMinRowid;
    }
    int knownPos(Rowid r);
    int posOf(Rowid r);
    std::optional<Pos> first();
    std::optional<Pos> last();
    std::optional<Pos> step(Rowid r, int at_, bool deleted, bool forward);

    bool isEmpty() { return !at(0); }

    void removed(Rowid r, int at_);
    void onAdded(Rowid r);

    // ------------------------------------------------------------ rows

    // Reads rows by rowid with the used columns (every column when none is used yet).
    void fetchRows(std::vector<Rowid> ids, bool all);
    // Reads the members from `first` to `last` (rowids), about `expected` of them, with the used columns.
    void fetchRange(Rowid first, Rowid last, size_t expected);
    // The statement of the last read by rowid, kept: a grid reads the same
    // columns screenful after screenful.
    QString fetchSql;
    std::vector<int> fetchList;
    int fetchBucket = -1;
    int fetchFirstParam = -1;

    // The value of field fi of row r; nullptr when the row is gone. The
    // current record is read whole (a window shows every field of it); a
    // grid reads its columns for the rows around.
    const QVariant *cell(Rowid r, int fi, int posHint, bool current);
    std::vector<QVariant> fullRow(Rowid r);

    // The number the database will give a new row of the table.
    QVariant nextCounter();

    // ---------------------------------------------------------- moving

    void cancelEdit();
    void setCurrent(const Pos &x);
    void setBof();
    void setEof();
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int currentPos();
    // MoveNext onto a row already read in table order (a loop reading row
    // after row): no walk. False where the walk decides.
    bool nextKnown()
    {
        if (mode != Mode::Natural || st != St::Record || pos < 0 || edit != EditMode::None || !buf.empty())
            return false;
        const int np = pos + 1;
        if (np < int(front.size())) {
            setCurrent(Pos{front[size_t(np)], np});
            // its row read already becomes the row read last: its fields
            // asked next are read with no look-up
            if (dd->dataVersion() == version)
                if (const auto it = cache.find(cur); it != cache.end()) {
                    lastRowid = cur;
                    lastRow = &it->second;
                }
            return true;
        }
        return false;
    }

    // ---------------------------------------------------------- finding

    struct Criteria {
        QString sql;
        QVariantList values;
        bool lookUp = false;                           // an indexed equality (SqlText::equalitySearch)
        std::shared_ptr<std::vector<QByteArray>> utf8; // the texts of `values`, made once
        QString ascii, nonAscii;                       // its two halves, when split (SqlText::whereAscii)
        std::shared_ptr<dataimpl::AsciiColumn> asciiColumn; // of the split column
        QString asciiPoint; // the ASCII range as one index value (SqlText::whereAsciiPoint)
        bool point = false; // its range is one value
    };

    // (the one kept in lastCriteria: good until the next call)
    const Criteria &criteria(const QString &text, const QVariantList &values);
    // (criteria() when they are not the last ones, out of its way)
    [[gnu::noinline]] const Criteria &makeCriteria(const QString &text, const QVariantList &values);
    // The last criteria and find statement made: a window finds with the
    // same text again and again, often with the same values.
    struct LastCriteria {
        QString text;
        QVariantList values;
        quint64 generation = ~quint64(0);
        Criteria made;
    } lastCriteria;
    struct FindSql {
        QString criteria, where, sql;
        QString asciiSql, pointSql; // sql without the rows beyond ASCII, and as one value
        int shape = -1;
        // Which criteria values each text names, learnt at its first use.
        quint8 sqlBound = rsimpl::kBoundUnknown, asciiBound = rsimpl::kBoundUnknown,
               pointBound = rsimpl::kBoundUnknown;
    } findSql;
    // findSql for the criteria and the search `kind` (forward, from a row,
    // without a last row, the number of the first bound after the values).
    [[gnu::noinline]] void makeFindSql(const Criteria &c, int kind);
    // The keys of a look-up without an order (an indexed equality) and its
    // rows in one statement, when it finds few: false, and nothing kept,
    // when it finds more, whose keys are then read alone.
    bool readFewRows();
    // The shape's texts of those rows for the columns used, at most `few` + 1 of them.
    [[gnu::noinline]] void makeFewRowsSql(int few);

    // First matching rowid past `fromRowid` (exclusive; none = from the end).
    std::optional<Rowid> natFind(const Criteria &c, bool forward, std::optional<Rowid> fromRowid);

    // Every matching rowid (keyset) or row number (material).
    std::unordered_set<Rowid> matchSet(const Criteria &c);

    enum class Find { First, Last, Next, Previous };

    bool find(Find how, const QString &text, const QVariantList &values);

    // ------------------------------------------------------------ setup

    void materialise();
    void start();

    // --- what an open makes and a close frees
    // The containers a closed recordset leaves go, emptied, to the next
    // open on the connection (Spare): an open that reads a row or two
    // makes none of them anew.
    struct Spare;
    void keepParts();
    void takeParts();
    // The pools of texts a close leaves to the next open (see keepParts):
    // those of the first 64 fields still holding their texts.
    quint64 trimPools();
    // Opened and then only read in table order or a look-up's (moved, its
    // fields and count asked): set by the open, cleared by every other call. Such a
    // recordset changed nothing but what recycle() sets back, so its close
    // leaves the whole object to the next open on the connection, and an
    // open that reads a row or two makes and frees none of it.
    bool ordinary = false;
    // (a look-up, its keys read at once with no order, leaves only those to set back)
    bool recyclable() const
    {
        return ordinary && dd && (mode == Mode::Natural || (mode == Mode::Keyset && orderAsked.isEmpty()));
    }
    // As made, but for its containers' room and what the open sets anew.
    void recycle();
    // The parts a read in table order never touches are as made (checked in debug builds).
    bool untouchedElsewhere() const;
    // Opens follow closes: the block of one closed recordset is kept for the next.
    static void *operator new(size_t size);
    static void operator delete(void *p, size_t size);
};

// The emptied containers of a closed recordset, kept by its connection for
// the next open; only small ones, so a long list closed keeps no memory.
struct Recordset::Impl::Spare {
    decltype(Recordset::Impl::used) used;
    decltype(Recordset::Impl::usedList) usedList;
    decltype(Recordset::Impl::front) front;
    decltype(Recordset::Impl::back) back;
    decltype(Recordset::Impl::keys) keys;
    decltype(Recordset::Impl::paramsUtf8) paramsUtf8;
    decltype(Recordset::Impl::cache) cache;
    std::optional<decltype(Recordset::Impl::cellValues)> cellValues;
    std::optional<decltype(Recordset::Impl::textBytes)> textBytes;
    decltype(Recordset::Impl::layouts) layouts;
    decltype(Recordset::Impl::shownValues) shownValues;
    decltype(Recordset::Impl::textPools) textPools;
    quint64 poolsKept = 0; // those of the first 64 fields holding their texts
    bool full = false;
    // Or the whole of a recordset only read in table order (Impl::ordinary).
    std::unique_ptr<Recordset::Impl> whole;
};
