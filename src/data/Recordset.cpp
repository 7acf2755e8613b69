#include "Recordset.h"

#include <QDir>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "DataInternal.h"
#include "SqlFunctions.h"

using dataimpl::quoteIdent;
using dataimpl::Stmt;
using dataimpl::TableInfo;

namespace {

using Rowid = qint64;
constexpr Rowid kMinRowid = std::numeric_limits<Rowid>::min();
constexpr Rowid kMaxRowid = std::numeric_limits<Rowid>::max();
constexpr int kFirstChunk = 16;
constexpr int kFirstChunkBack = 4; // MoveLast mostly wants just the last row
constexpr int kMaxChunk = 1024;
constexpr size_t kCacheCap = 4096;
constexpr size_t kCellCap = 200000; // values kept at most (a few MB)
constexpr size_t kBlock = 2048;     // values allocated at once (64 KB)
constexpr int kPage = 64;

struct Field {
    QString name; // as the recordset shows it
    FieldDef def; // def.name is the stored column when updatable
    dataconv::Kind kind = dataconv::Kind::Auto;
    QString expr; // what selects it
    bool updatable = false;
    bool counter = false;
};

// Which fields a read row holds, shared by the rows of one read.
struct Layout {
    std::vector<int> slot; // per field: its place among the values, -1 when not read
    bool full = false;
};

struct CachedRow {
    const Layout *layout = nullptr; // kept by the recordset while rows use it
    QVariant *v = nullptr;          // in the recordset's blocks of values
    const QVariant *get(int fi) const
    {
        const int k = layout->slot[size_t(fi)];
        return k < 0 ? nullptr : &v[size_t(k)];
    }
};

struct Pos {
    Rowid rowid;
    int pos; // -1 when not known yet
};

} // namespace

// What every recordset on one source shares: its fields, how it is read,
// and what the last one learnt (the columns it read, its write statements).
struct RecordsetShape {
    enum class Mode { Natural, Keyset, Material };
    SqlText text; // the translated source, for its parameters
    std::shared_ptr<const TableInfo> info;
    QString table, from, where, order, materialSql;
    Mode mode = Mode::Natural;
    bool simple = false; // a table of the file: updatable unless a snapshot
    std::vector<Field> fields;
    QHash<QString, int> exactIdx, foldedIdx;
    std::vector<QVariant> defaults; // as AddNew sets them
    std::vector<char> hasDefault;
    std::vector<int> usedHint;           // columns the last recordset read
    QHash<QByteArray, QString> writeSql; // INSERT/UPDATE by changed columns

    void addField(Field f)
    {
        const int i = int(fields.size());
        if (!exactIdx.contains(f.name))
            exactIdx.insert(f.name, i);
        const QString folded = f.name.toCaseFolded();
        if (!foldedIdx.contains(folded))
            foldedIdx.insert(folded, i);
        fields.push_back(std::move(f));
    }
};

namespace {

DbError noCurrent()
{
    return DbError(QStringLiteral("Nessun record corrente."), 3021);
}

DbError readOnly()
{
    return DbError(QStringLiteral("Impossibile aggiornare: il recordset è di sola lettura."), 3027);
}

QByteArray rowidBytes(Rowid r)
{
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(r, b.data());
    return b;
}

// IN lists are padded to these sizes so their statements are reused.
int bucket(int n)
{
    for (int b : {1, 8, 32, kPage, 256})
        if (n <= b)
            return b;
    return n;
}

// A column as the program compares and orders it.
QString collated(const dataimpl::ColumnInfo &c)
{
    if (c.kind != dataconv::Kind::Text)
        return quoteIdent(c.name);
    return quoteIdent(c.name) + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kCollation);
}

} // namespace

struct Recordset::Impl : public dataimpl::WriteListener {
    using Mode = RecordsetShape::Mode;
    enum class St { Record, Bof, Eof, Deleted };

    DatabasePtr db;
    Database::Impl *dd = nullptr;
    QString source;
    RecordsetType type = RecordsetType::Dynaset;
    bool updatable = false;
    bool live = false; // table type: sees every stored change
    bool closed = false;
    Mode mode = Mode::Natural;

    // the source
    std::shared_ptr<RecordsetShape> shape;
    std::shared_ptr<const TableInfo> info;
    QString table, from, where, order, materialSql;
    int nParams = 0;
    QVariantList params;
    QString indexName;
    quint64 openVersion = 0;
    QString natSql[2]; // rows after / before a rowid, with the used columns
    size_t natSqlUsed[2] = {size_t(-1), size_t(-1)};

    const std::vector<Field> &fields() const { return shape->fields; }

    ~Impl()
    {
        keepHint();
        stopListening();
    }

    void stopListening()
    {
        if (listening && dd)
            dd->unlisten(this);
        listening = false;
    }

    void beforeWrite() override
    {
        stopListening();
        settleHwm();
        if (mode == Mode::Keyset)
            ensureKeys();
        resolveFirst();
    }

    void settleHwm()
    {
        if (!hwmPending)
            return;
        hwmPending = false;
        Stmt s(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(from));
        s.step();
        hwm = sqlite3_column_type(s, 0) == SQLITE_NULL ? 0 : s.int64(0);
    }

    // The first record, when the open left it for later.
    void resolveFirst()
    {
        if (!firstPending)
            return;
        firstPending = false;
        if (const auto f = first())
            setCurrent(*f);
        else
            setBof();
    }
    void keepHint()
    {
        if (shape && !usedList.empty())
            shape->usedHint = usedList;
    }

    // natural order (rowid): the first and last rows met so far
    Rowid hwm = kMaxRowid;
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
    std::optional<int> countN;
    std::vector<Rowid> added; // rows added here, after the others
    std::vector<Rowid> run;   // rows met around a found record, position unknown
    // The row before a deleted current record: a new row may take a number
    // below the deleted one's, yet it comes after it.
    Rowid delPrev = kMinRowid;
    int chunk = kFirstChunk;         // rows read at once going forward
    int chunkBack = kFirstChunkBack; // and going back

    // any other order: every key, read at open
    std::vector<Rowid> keys;
    bool keysValid = false;

    // complex queries: every row in memory
    std::vector<std::vector<QVariant>> rows;

    // row cache
    quint64 version = 0;
    std::unordered_map<Rowid, CachedRow> cache;
    // the row read last: a grid reads several fields of one row in turn
    Rowid lastRowid = 0;
    const CachedRow *lastRow = nullptr;
    std::vector<char> used;
    std::vector<int> usedList;
    std::shared_ptr<const Layout> usedLayout, fullLayout;
    std::vector<std::shared_ptr<const Layout>> layouts; // every one the cached rows use
    std::vector<std::unique_ptr<QVariant[]>> blocks;    // the cached rows' values
    QVariant *blockNext = nullptr;
    size_t blockLeft = 0, cells = 0;

    QVariant *allocValues(size_t n)
    {
        if (blockLeft < n) {
            // small at first: a window reads a few rows, a grid many
            const size_t size =
                std::max(n, std::min(kBlock, size_t(64) << std::min<size_t>(blocks.size() * 2, 10)));
            blocks.push_back(std::make_unique<QVariant[]>(size));
            blockNext = blocks.back().get();
            blockLeft = size;
        }
        QVariant *out = blockNext;
        blockNext += n;
        blockLeft -= n;
        cells += n;
        return out;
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
    struct Saved {
        St st;
        Rowid cur;
        int pos;
        bool bof, eof;
    } saved{St::Bof, 0, -1, true, true};
    QByteArray lastMod;
    bool noMatch = false;

    // ------------------------------------------------------------ basics

    void fresh()
    {
        if (closed)
            throw DbError(QStringLiteral("Il recordset è chiuso."), 3420);
        if (mode == Mode::Material)
            return;
        const quint64 v = dd->dataVersion();
        if (v == version)
            return;
        version = v;
        clearCache();
        if (live)
            resetNav(st == St::Deleted);
    }

    int param(int k) const { return nParams + k; } // control parameter numbers
    QString p(int k) const { return QLatin1Char('?') + QString::number(param(k)); }
    QString andWhere() const
    {
        return where.isEmpty() ? QString() : QStringLiteral(" AND (") + where + QLatin1Char(')');
    }

    void bindSource(Stmt &s) const
    {
        for (int i = 0; i < params.size(); ++i)
            s.bind(i + 1, params[i]);
    }

    // Names the windows pass are mostly literals: the same text each time.
    struct NameHit {
        QString name;
        int index = -1;
    };
    mutable NameHit nameHits[64];

    int fieldIndexOf(const QString &name) const
    {
        const quintptr a = quintptr(name.constData());
        const size_t h = size_t((a >> 4) ^ (a >> 10) ^ (a >> 16));
        for (size_t k = 0; k < 4; ++k) {
            const NameHit &hit = nameHits[(h + k) & 63];
            if (hit.name.constData() == name.constData() && hit.name.size() == name.size() && hit.index >= 0)
                return hit.index;
        }
        const int i = lookupField(name);
        if (i >= 0) {
            NameHit *slot = &nameHits[h & 63];
            for (size_t k = 0; k < 4; ++k)
                if (nameHits[(h + k) & 63].index < 0) {
                    slot = &nameHits[(h + k) & 63];
                    break;
                }
            slot->name = name; // kept alive here, so the same address is the same text
            slot->index = i;
        }
        return i;
    }

    int lookupField(const QString &name) const
    {
        auto it = shape->exactIdx.constFind(name);
        if (it != shape->exactIdx.constEnd())
            return *it;
        it = shape->foldedIdx.constFind(name.toCaseFolded());
        return it == shape->foldedIdx.constEnd() ? -1 : *it;
    }

    int requireField(const QString &name) const
    {
        const int i = fieldIndexOf(name);
        if (i < 0)
            throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(name),
                          3265);
        return i;
    }

    void markUsed(int fi)
    {
        if (!used[size_t(fi)]) {
            used[size_t(fi)] = 1;
            usedList.push_back(fi);
            usedLayout.reset();
        }
    }

    std::shared_ptr<const Layout> layoutOf(const std::vector<int> &list, bool full)
    {
        auto l = std::make_shared<Layout>();
        l->slot.assign(fields().size(), -1);
        for (size_t k = 0; k < list.size(); ++k)
            l->slot[size_t(list[k])] = int(k);
        l->full = full;
        layouts.push_back(l);
        return l;
    }

    const std::shared_ptr<const Layout> &layoutFor(bool full)
    {
        if (full) {
            if (!fullLayout) {
                std::vector<int> all(fields().size());
                for (size_t i = 0; i < all.size(); ++i)
                    all[i] = int(i);
                fullLayout = layoutOf(all, true);
            }
            return fullLayout;
        }
        if (!usedLayout)
            usedLayout = layoutOf(usedList, false);
        return usedLayout;
    }

    // Stores a row read as (rowid, the columns of `list`), keeping one already read whole.
    void storeRow(sqlite3_stmt *s, Rowid r, const std::vector<int> &list, const Layout *layout)
    {
        CachedRow &row = cache[r];
        if (row.layout && row.layout->full && !layout->full)
            return;
        if (lastRow == &row)
            lastRow = nullptr;
        row.layout = layout;
        row.v = allocValues(list.size());
        for (size_t k = 0; k < list.size(); ++k)
            row.v[k] = dataconv::read(s, int(k) + 1, fields()[size_t(list[k])].kind);
    }

    QString usedColumns() const
    {
        QString s;
        for (int fi : usedList)
            s += QStringLiteral(", ") + fields()[size_t(fi)].expr;
        return s;
    }

    void makeRoom(size_t incoming)
    {
        if (cache.size() + incoming > kCacheCap || cells > kCellCap)
            clearCache();
    }

    void clearCache()
    {
        cache.clear();
        lastRow = nullptr;
        blocks.clear();
        blockNext = nullptr;
        blockLeft = cells = 0;
        layouts.clear();
        if (usedLayout)
            layouts.push_back(usedLayout);
        if (fullLayout)
            layouts.push_back(fullLayout);
        if (cache.bucket_count() < kCacheCap)
            cache.reserve(kCacheCap);
    }

    void forget(Rowid r)
    {
        cache.erase(r);
        lastRow = nullptr;
    }

    // ------------------------------------------------ natural order (rowid)

    // Rows after (forward) or before `from`, up to `limit`, read with the used columns.
    std::vector<Rowid> natQuery(Rowid fromRowid, bool forward, int limit)
    {
        const bool withData = !usedList.empty();
        QString &sql = natSql[forward ? 0 : 1];
        if (natSqlUsed[forward ? 0 : 1] != usedList.size()) {
            sql = QStringLiteral(
                      "SELECT rowid%1 FROM %2 WHERE rowid <= %3 AND rowid %4 %5%6 ORDER BY rowid%7 LIMIT %8")
                      .arg(withData ? usedColumns() : QString(), from, p(1),
                           forward ? QStringLiteral(">") : QStringLiteral("<"), p(2), andWhere(),
                           forward ? QString() : QStringLiteral(" DESC"), p(3));
            natSqlUsed[forward ? 0 : 1] = usedList.size();
        }
        Stmt s(dd, sql);
        bindSource(s);
        s.bindInt(param(1), hwm);
        s.bindInt(param(2), fromRowid);
        s.bindInt(param(3), limit);
        std::vector<Rowid> out;
        out.reserve(size_t(limit));
        if (withData)
            makeRoom(size_t(limit));
        const Layout *layout = layoutFor(false).get();
        while (s.step()) {
            const Rowid r = s.int64(0);
            out.push_back(r);
            if (withData)
                storeRow(s, r, usedList, layout);
        }
        return out;
    }

    void growChunk() { chunk = std::min(chunk * 4, kMaxChunk); }
    void growChunkBack() { chunkBack = std::min(chunkBack * 4, kMaxChunk); }

    void extendFront(int need)
    {
        if (frontDone)
            return;
        const int limit = std::max(need, chunk);
        growChunk();
        const Rowid after = front.empty() ? kMinRowid : front.back();
        const std::vector<Rowid> got = natQuery(after, true, limit);
        for (Rowid r : got) {
            if (!back.empty() && r >= back.back()) {
                front.insert(front.end(), back.rbegin(), back.rend());
                back.clear();
                finishFront();
                return;
            }
            front.push_back(r);
        }
        if (int(got.size()) < limit)
            finishFront();
    }

    void finishFront()
    {
        frontDone = true;
        back.clear();
        countN = int(front.size());
    }

    void extendBack(int need)
    {
        if (frontDone)
            return;
        const int limit = std::max(need, chunkBack);
        growChunkBack();
        const Rowid before = back.empty() ? kMaxRowid : back.back();
        const std::vector<Rowid> got = natQuery(before, false, limit);
        for (Rowid r : got) {
            if (!front.empty() && r <= front.back()) {
                front.insert(front.end(), back.rbegin(), back.rend());
                back.clear();
                finishFront();
                return;
            }
            back.push_back(r);
        }
        if (int(got.size()) < limit) { // reached the first row
            front.insert(front.end(), back.rbegin(), back.rend());
            back.clear();
            finishFront();
        }
    }

    int nCount()
    {
        if (frontDone)
            return int(front.size());
        if (countN)
            return *countN;
        // All rows, less those stored after the open: a plain count(*) is
        // what SQLite answers fastest (from the smallest index).
        qint64 all = 0, newer = 0;
        {
            Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1%2")
                           .arg(from, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
            bindSource(s);
            s.step();
            all = s.int64(0);
        }
        // nothing stored since the open: nothing newer to leave out
        if (hwm != kMaxRowid && dd->dataVersion() != openVersion) {
            Stmt s(dd,
                   QStringLiteral("SELECT count(*) FROM %1 WHERE rowid > %2%3").arg(from, p(1), andWhere()));
            bindSource(s);
            s.bindInt(param(1), hwm);
            s.step();
            newer = s.int64(0);
        }
        countN = int(all - newer);
        return *countN;
    }

    std::optional<Rowid> natPeek(int p)
    {
        if (p < 0)
            return std::nullopt;
        if (p < int(front.size()))
            return front[size_t(p)];
        if (frontDone || countN) {
            const int n = frontDone ? int(front.size()) : *countN;
            if (p >= n) {
                if (p - n < int(added.size()))
                    return added[size_t(p - n)];
                return std::nullopt;
            }
            if (p >= n - int(back.size()))
                return back[size_t(n - 1 - p)];
        }
        return std::nullopt;
    }

    std::optional<Rowid> natAt(int p)
    {
        if (p >= 0 && p < int(front.size()))
            return front[size_t(p)];
        if (p < 0)
            return std::nullopt;
        for (;;) {
            if (const auto r = natPeek(p))
                return r;
            if (frontDone)
                return std::nullopt;
            if (back.empty()) {
                if (!countN) {
                    extendFront(p - int(front.size()) + 1);
                    continue;
                }
            }
            const int n = nCount();
            if (p >= n)
                return natPeek(p);
            const int distFront = p - int(front.size());
            const int distBack = (n - int(back.size())) - 1 - p;
            if (!back.empty() && distBack < distFront)
                extendBack(distBack + 1);
            else
                extendFront(distFront + 1);
        }
    }

    int natKnownPos(Rowid r) const
    {
        auto it = std::lower_bound(front.begin(), front.end(), r);
        if (it != front.end() && *it == r)
            return int(it - front.begin());
        const bool nKnown = frontDone || countN;
        const int n = frontDone ? int(front.size()) : countN.value_or(0);
        if (r > hwm) {
            auto a = std::lower_bound(added.begin(), added.end(), r);
            if (a != added.end() && *a == r && nKnown)
                return n + int(a - added.begin());
            return -1;
        }
        auto b = std::lower_bound(back.begin(), back.end(), r, std::greater<Rowid>());
        if (b != back.end() && *b == r && nKnown)
            return n - 1 - int(b - back.begin());
        return -1;
    }

    int natPosOf(Rowid r)
    {
        const int known = natKnownPos(r);
        if (known >= 0)
            return known;
        if (r > hwm) {
            auto a = std::lower_bound(added.begin(), added.end(), r);
            if (a != added.end() && *a == r)
                return nCount() + int(a - added.begin());
            return -1;
        }
        // A row met from the end: placed by the count of every row, which
        // SQLite reads from its smallest index, not from the table.
        if (!countN && std::binary_search(back.begin(), back.end(), r, std::greater<Rowid>())) {
            nCount();
            const int k = natKnownPos(r);
            if (k >= 0)
                return k;
        }
        if (!natIsMember(r))
            return -1;
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE rowid <= %2 AND rowid < %3%4")
                       .arg(from, p(1), p(2), andWhere()));
        bindSource(s);
        s.bindInt(param(1), hwm);
        s.bindInt(param(2), r);
        s.step();
        return int(s.int64(0));
    }

    bool natIsMember(Rowid r)
    {
        if (std::binary_search(front.begin(), front.end(), r) ||
            std::binary_search(back.begin(), back.end(), r, std::greater<Rowid>()) ||
            std::binary_search(run.begin(), run.end(), r))
            return true;
        if (r > hwm)
            return std::binary_search(added.begin(), added.end(), r);
        Stmt s(dd, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = %2 AND rowid <= %3%4")
                       .arg(from, p(2), p(1), andWhere()));
        bindSource(s);
        s.bindInt(param(1), hwm);
        s.bindInt(param(2), r);
        return s.step();
    }

    // The member before r in rowid order (kMinRowid when none), before r goes.
    Rowid natPredecessor(Rowid r)
    {
        if (r > hwm) {
            auto a = std::lower_bound(added.begin(), added.end(), r);
            if (a != added.begin())
                return *(a - 1);
            r = hwm == kMaxRowid ? r : hwm + 1;
        }
        auto f = std::lower_bound(front.begin(), front.end(), r);
        if (f != front.end() && *f == r && f != front.begin())
            return *(f - 1);
        auto b = std::lower_bound(back.begin(), back.end(), r, std::greater<Rowid>());
        if (b != back.end() && *b == r && b + 1 != back.end())
            return *(b + 1);
        Stmt s(dd, QStringLiteral("SELECT max(rowid) FROM %1 WHERE rowid <= %2 AND rowid < %3%4")
                       .arg(from, p(1), p(2), andWhere()));
        bindSource(s);
        s.bindInt(param(1), hwm);
        s.bindInt(param(2), r);
        if (!s.step() || sqlite3_column_type(s, 0) == SQLITE_NULL)
            return kMinRowid;
        return s.int64(0);
    }

    std::optional<Pos> natStep(Rowid r, int at, bool deleted, bool forward)
    {
        if (at < 0 && !deleted)
            at = natKnownPos(r);
        if (at >= 0) {
            const int np = forward ? (deleted ? at : at + 1) : at - 1;
            const auto x = natAt(np);
            if (!x)
                return std::nullopt;
            return Pos{*x, np};
        }
        // position unknown: walk by rowid
        if (forward) {
            auto it = std::upper_bound(run.begin(), run.end(), r);
            if (!deleted && it != run.end() && it != run.begin() && *(it - 1) == r)
                return Pos{*it, natKnownPos(*it)};
            const Rowid after = deleted ? delPrev : r;
            if (after < hwm) {
                std::vector<Rowid> got = natQuery(after, true, chunk);
                growChunk();
                if (!got.empty()) {
                    run.clear();
                    if (!deleted)
                        run.push_back(r);
                    run.insert(run.end(), got.begin(), got.end());
                    return Pos{got.front(), natKnownPos(got.front())};
                }
            }
            auto a = std::upper_bound(added.begin(), added.end(), after);
            if (a != added.end())
                return Pos{*a, natKnownPos(*a)};
            return std::nullopt;
        }
        if (deleted) {
            if (delPrev == kMinRowid)
                return std::nullopt;
            r = delPrev + 1; // the row before the deleted one
        }
        auto it = std::lower_bound(run.begin(), run.end(), r);
        if (!deleted && it != run.end() && *it == r && it != run.begin())
            return Pos{*(it - 1), natKnownPos(*(it - 1))};
        auto a = std::lower_bound(added.begin(), added.end(), r);
        if (a != added.begin() && r > hwm)
            return Pos{*(a - 1), natKnownPos(*(a - 1))};
        std::vector<Rowid> got = natQuery(std::min(r, hwm == kMaxRowid ? r : hwm + 1), false, chunkBack);
        growChunkBack();
        if (got.empty())
            return std::nullopt;
        run.assign(got.rbegin(), got.rend());
        if (!deleted && r <= hwm)
            run.push_back(r);
        return Pos{got.front(), natKnownPos(got.front())};
    }

    std::optional<Pos> natLast()
    {
        if (!added.empty()) {
            const bool nKnown = frontDone || countN;
            const int n = frontDone ? int(front.size()) : countN.value_or(0);
            return Pos{added.back(), nKnown ? n + int(added.size()) - 1 : -1};
        }
        if (frontDone) {
            if (front.empty())
                return std::nullopt;
            return Pos{front.back(), int(front.size()) - 1};
        }
        if (back.empty())
            extendBack(1);
        if (frontDone)
            return front.empty() ? std::nullopt
                                 : std::optional<Pos>(Pos{front.back(), int(front.size()) - 1});
        if (back.empty())
            return std::nullopt;
        return Pos{back.front(), countN ? *countN - 1 : -1};
    }

    void natRemoved(Rowid r)
    {
        bool member = false;
        auto f = std::lower_bound(front.begin(), front.end(), r);
        if (f != front.end() && *f == r) {
            front.erase(f);
            member = true;
        }
        auto b = std::lower_bound(back.begin(), back.end(), r, std::greater<Rowid>());
        if (b != back.end() && *b == r) {
            back.erase(b);
            member = true;
        }
        auto u = std::lower_bound(run.begin(), run.end(), r);
        if (u != run.end() && *u == r)
            run.erase(u);
        auto a = std::lower_bound(added.begin(), added.end(), r);
        if (a != added.end() && *a == r) {
            added.erase(a);
            return;
        }
        if ((member || r <= hwm) && countN && !frontDone)
            countN = *countN - 1;
        if (frontDone)
            countN = int(front.size());
        // The number of a deleted last row goes to the next new row, which
        // must not count among the rows this recordset was opened with.
        if (r == hwm && !live)
            hwm = r - 1;
    }

    void natAdded(Rowid r)
    {
        if (live)
            return; // seen by the next read
        if (r <= hwm)
            hwm = r - 1; // every row after r-1 is gone
        added.insert(std::upper_bound(added.begin(), added.end(), r), r);
    }

    // ------------------------------------------------------- keyset order

    void buildKeys()
    {
        keys.clear();
        if (mode == Mode::Material) {
            keysValid = true;
            return;
        }
        // Without an order the rows of an index range come in table order:
        // sorted here, or SQLite would walk the table to give that order.
        const QString sql =
            QStringLiteral("SELECT rowid FROM %1%2%3")
                .arg(from, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where,
                     order.isEmpty() ? QString()
                                     : QStringLiteral(" ORDER BY ") + order + QStringLiteral(", rowid"));
        Stmt s(dd, sql);
        bindSource(s);
        while (s.step())
            keys.push_back(s.int64(0));
        if (order.isEmpty())
            std::sort(keys.begin(), keys.end());
        keys.insert(keys.end(), added.begin(), added.end());
        keysValid = true;
    }

    void ensureKeys()
    {
        if (!keysValid)
            buildKeys();
    }

    // ------------------------------------------------------- every mode

    void resetNav(bool keepPos)
    {
        front.clear();
        back.clear();
        run.clear();
        frontDone = false;
        countN.reset();
        chunk = kFirstChunk;
        chunkBack = kFirstChunkBack;
        if (mode == Mode::Keyset)
            keysValid = false;
        if (!keepPos)
            pos = -1;
    }

    int total()
    {
        switch (mode) {
        case Mode::Natural:
            return nCount() + int(added.size());
        case Mode::Keyset:
            ensureKeys();
            return int(keys.size());
        case Mode::Material:
            return int(rows.size());
        }
        return 0;
    }

    std::optional<Rowid> at(int p)
    {
        if (p < 0)
            return std::nullopt;
        switch (mode) {
        case Mode::Natural:
            return natAt(p);
        case Mode::Keyset:
            ensureKeys();
            if (p < int(keys.size()))
                return keys[size_t(p)];
            return std::nullopt;
        case Mode::Material:
            if (p < int(rows.size()))
                return Rowid(p) + 1;
            return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<Rowid> peek(int p)
    {
        if (mode == Mode::Natural)
            return natPeek(p);
        return at(p);
    }

    int knownPos(Rowid r)
    {
        switch (mode) {
        case Mode::Natural:
            return natKnownPos(r);
        case Mode::Keyset:
            return posOf(r);
        case Mode::Material:
            return r >= 1 && r <= Rowid(rows.size()) ? int(r - 1) : -1;
        }
        return -1;
    }

    int posOf(Rowid r)
    {
        switch (mode) {
        case Mode::Natural:
            return natPosOf(r);
        case Mode::Keyset: {
            ensureKeys();
            const auto it = std::find(keys.begin(), keys.end(), r);
            return it == keys.end() ? -1 : int(it - keys.begin());
        }
        case Mode::Material:
            return r >= 1 && r <= Rowid(rows.size()) ? int(r - 1) : -1;
        }
        return -1;
    }

    std::optional<Pos> first()
    {
        const auto r = at(0);
        if (!r)
            return std::nullopt;
        return Pos{*r, 0};
    }

    std::optional<Pos> last()
    {
        if (mode == Mode::Natural)
            return natLast();
        const int n = total();
        if (n == 0)
            return std::nullopt;
        return Pos{*at(n - 1), n - 1};
    }

    std::optional<Pos> step(Rowid r, int at_, bool deleted, bool forward)
    {
        if (mode == Mode::Natural)
            return natStep(r, at_, deleted, forward);
        if (at_ < 0)
            at_ = posOf(r);
        if (at_ < 0)
            return std::nullopt;
        const int np = forward ? (deleted ? at_ : at_ + 1) : at_ - 1;
        const auto x = at(np);
        if (!x)
            return std::nullopt;
        return Pos{*x, np};
    }

    bool isEmpty() { return !at(0); }

    void removed(Rowid r, int at_)
    {
        forget(r);
        if (mode == Mode::Natural) {
            natRemoved(r);
            return;
        }
        if (mode == Mode::Keyset && keysValid) {
            if (at_ < 0 || at_ >= int(keys.size()) || keys[size_t(at_)] != r)
                at_ = posOf(r);
            if (at_ >= 0)
                keys.erase(keys.begin() + at_);
        }
        auto a = std::lower_bound(added.begin(), added.end(), r);
        if (a != added.end() && *a == r)
            added.erase(a);
    }

    void onAdded(Rowid r)
    {
        if (mode == Mode::Natural) {
            natAdded(r);
            return;
        }
        if (live)
            return;
        added.push_back(r);
        if (keysValid)
            keys.push_back(r);
    }

    // ------------------------------------------------------------ rows

    // Reads rows by rowid with the used columns (every column when none is used yet).
    void fetchRows(std::vector<Rowid> ids, bool all)
    {
        if (ids.empty())
            return;
        std::vector<int> list = usedList;
        if (all) { // this row in full; the used columns stay as they are
            list.clear();
            for (size_t i = 0; i < fields().size(); ++i)
                list.push_back(int(i));
        }
        const Layout *layout = layoutFor(all).get();
        makeRoom(ids.size());
        size_t done = 0;
        while (done < ids.size()) {
            const int n = int(std::min<size_t>(ids.size() - done, 256));
            const int b = bucket(n);
            QString cols, marks;
            for (int fi : list)
                cols += QStringLiteral(", ") + fields()[size_t(fi)].expr;
            for (int k = 0; k < b; ++k)
                marks += (k ? QStringLiteral(", ") : QString()) + p(k + 1);
            Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid IN (%3)").arg(cols, from, marks));
            bindSource(s);
            for (int k = 0; k < n; ++k)
                s.bindInt(param(k + 1), ids[done + size_t(k)]);
            while (s.step()) {
                storeRow(s, s.int64(0), list, layout);
            }
            done += size_t(n);
        }
    }

    // The value of field fi of row r; nullptr when the row is gone. The
    // current record is read whole (a window shows every field of it); a
    // grid reads its columns for the rows around.
    const QVariant *cell(Rowid r, int fi, int posHint, bool current)
    {
        markUsed(fi);
        if (mode == Mode::Material) {
            if (r < 1 || r > Rowid(rows.size()))
                return nullptr;
            return &rows[size_t(r - 1)][size_t(fi)];
        }
        if (lastRow && lastRowid == r)
            if (const QVariant *v = lastRow->get(fi))
                return v;
        auto it = cache.find(r);
        if (it != cache.end()) {
            lastRowid = r;
            lastRow = &it->second;
            if (const QVariant *v = it->second.get(fi))
                return v;
        }
        if (it != cache.end() && current) {
            fetchRows({r}, true);
        } else {
            std::vector<Rowid> ids{r};
            if (posHint >= 0)
                for (int k = 1; k < kPage; ++k) {
                    const auto x = peek(posHint + k);
                    if (!x)
                        break;
                    const auto c = cache.find(*x);
                    if (c == cache.end() || !c->second.get(fi))
                        ids.push_back(*x);
                }
            fetchRows(ids, false);
        }
        it = cache.find(r);
        if (it == cache.end())
            return nullptr;
        if (!it->second.get(fi)) {
            fetchRows({r}, true);
            it = cache.find(r);
            if (it == cache.end())
                return nullptr;
        }
        return it->second.get(fi);
    }

    std::vector<QVariant> fullRow(Rowid r)
    {
        std::vector<QVariant> out(fields().size());
        for (size_t i = 0; i < fields().size(); ++i) {
            const QVariant *v = cell(r, int(i), pos, true);
            if (!v)
                throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
            out[i] = *v;
        }
        return out;
    }

    // The number the database will give a new row of the table.
    QVariant nextCounter()
    {
        qint64 next = 1;
        {
            Stmt s(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdent(table)));
            if (s.step())
                next = s.int64(0) + 1;
        }
        try {
            Stmt s(dd, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            s.bind(1, table);
            if (s.step())
                next = std::max(next, s.int64(0) + 1);
        } catch (const DbError &) {
            // no AUTOINCREMENT table yet
        }
        return next <= std::numeric_limits<int>::max() ? QVariant(int(next)) : QVariant(next);
    }

    // ---------------------------------------------------------- moving

    void cancelEdit()
    {
        if (edit == EditMode::None && buf.empty())
            return;
        if (edit == EditMode::Add) {
            st = saved.st;
            cur = saved.cur;
            pos = saved.pos;
            bofFlag = saved.bof;
            eofFlag = saved.eof;
        }
        edit = EditMode::None;
        buf.clear();
        dirty.clear();
    }

    void setCurrent(const Pos &x)
    {
        firstPending = false;
        st = St::Record;
        cur = x.rowid;
        pos = x.pos;
        bofFlag = eofFlag = false;
    }

    void setBof()
    {
        firstPending = false;
        st = St::Bof;
        pos = -1;
        bofFlag = true;
        eofFlag = isEmpty();
    }

    void setEof()
    {
        firstPending = false;
        st = St::Eof;
        pos = -1;
        eofFlag = true;
        bofFlag = isEmpty();
    }

    void moveFirst()
    {
        cancelEdit();
        if (const auto f = first())
            setCurrent(*f);
        else
            setBof();
    }

    void moveLast()
    {
        cancelEdit();
        if (const auto l = last())
            setCurrent(*l);
        else
            setEof();
    }

    void moveNext()
    {
        cancelEdit();
        switch (st) {
        case St::Bof:
            if (const auto f = first())
                setCurrent(*f);
            else
                setBof();
            return;
        case St::Eof:
            return;
        case St::Record:
        case St::Deleted:
            if (const auto n = step(cur, pos, st == St::Deleted, true))
                setCurrent(*n);
            else
                setEof();
            return;
        }
    }

    void movePrevious()
    {
        cancelEdit();
        switch (st) {
        case St::Eof:
            if (const auto l = last())
                setCurrent(*l);
            else
                setEof();
            return;
        case St::Bof:
            return;
        case St::Record:
        case St::Deleted:
            if (const auto n = step(cur, pos, st == St::Deleted, false))
                setCurrent(*n);
            else
                setBof();
            return;
        }
    }

    int currentPos()
    {
        if (st != St::Record)
            return -1;
        if (pos < 0)
            pos = posOf(cur);
        return pos;
    }

    // ---------------------------------------------------------- finding

    struct Criteria {
        QString sql;
        QVariantList values;
    };

    Criteria criteria(const QString &text, const QVariantList &values)
    {
        const SqlText t =
            translateCriteria(text, dd, table.isEmpty() ? QStringList() : QStringList{table}, nParams + 1);
        Criteria c;
        c.sql = t.sql;
        c.values = dd->convertParams(t, values);
        return c;
    }

    // First matching rowid past `fromRowid` (exclusive; none = from the end).
    std::optional<Rowid> natFind(const Criteria &c, bool forward, std::optional<Rowid> fromRowid)
    {
        const int base = nParams + int(c.values.size());
        auto ctl = [&](int k) { return QLatin1Char('?') + QString::number(base + k); };
        auto rowids = [&](const QString &sql, std::optional<Rowid> bound) -> std::vector<Rowid> {
            Stmt s(dd, sql);
            bindSource(s);
            for (int i = 0; i < c.values.size(); ++i)
                s.bind(nParams + 1 + i, c.values[i]);
            s.bindInt(base + 1, hwm);
            if (bound)
                s.bindInt(base + 2, *bound);
            std::vector<Rowid> out;
            while (s.step())
                out.push_back(s.int64(0));
            return out;
        };
        const QString cmp = forward ? QStringLiteral(">") : QStringLiteral("<");
        const QString dir = forward ? QString() : QStringLiteral(" DESC");
        const QString bound = fromRowid ? QStringLiteral(" AND rowid %1 %2").arg(cmp, ctl(2)) : QString();
        auto inN = [&]() -> std::optional<Rowid> {
            const auto got = rowids(
                QStringLiteral("SELECT rowid FROM %1 WHERE rowid <= %2%3%4 AND (%5) ORDER BY rowid%6 LIMIT 1")
                    .arg(from, ctl(1), bound, andWhere(), c.sql, dir),
                fromRowid);
            if (got.empty())
                return std::nullopt;
            return got.front();
        };
        auto inAdded = [&]() -> std::optional<Rowid> {
            if (added.empty())
                return std::nullopt;
            const auto got =
                rowids(QStringLiteral("SELECT rowid FROM %1 WHERE rowid > %2%3 AND (%4) ORDER BY rowid%5")
                           .arg(from, ctl(1), bound, c.sql, dir),
                       fromRowid);
            for (Rowid r : got)
                if (std::binary_search(added.begin(), added.end(), r))
                    return r;
            return std::nullopt;
        };
        if (forward) {
            if (!fromRowid || *fromRowid < hwm)
                if (const auto r = inN())
                    return r;
            return inAdded();
        }
        if (const auto r = inAdded())
            return r;
        return inN();
    }

    // Every matching rowid (keyset) or row number (material).
    std::unordered_set<Rowid> matchSet(const Criteria &c)
    {
        QString sql;
        if (mode == Mode::Material)
            sql = QStringLiteral(
                      "SELECT __pos FROM (SELECT row_number() OVER () AS __pos, * FROM (%1)) WHERE (%2)")
                      .arg(materialSql, c.sql);
        else
            sql = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(from, c.sql);
        Stmt s(dd, sql);
        bindSource(s);
        for (int i = 0; i < c.values.size(); ++i)
            s.bind(nParams + 1 + i, c.values[i]);
        std::unordered_set<Rowid> out;
        while (s.step())
            out.insert(s.int64(0));
        return out;
    }

    enum class Find { First, Last, Next, Previous };

    bool find(Find how, const QString &text, const QVariantList &values)
    {
        fresh();
        if (how == Find::Next || how == Find::Previous)
            resolveFirst();
        const Criteria c = criteria(text, values);
        const bool forward = how == Find::First || how == Find::Next;
        // where the search starts
        bool fromStart = how == Find::First || how == Find::Last;
        if (how == Find::Next && st == St::Bof)
            fromStart = true;
        if (how == Find::Previous && st == St::Eof)
            fromStart = true;
        if (!fromStart &&
            ((how == Find::Next && st == St::Eof) || (how == Find::Previous && st == St::Bof))) {
            noMatch = true;
            return false;
        }
        std::optional<Pos> found;
        if (mode == Mode::Natural) {
            std::optional<Rowid> after;
            if (!fromStart)
                after = st != St::Deleted ? cur : forward ? delPrev : delPrev + 1;
            if (after && *after == kMinRowid)
                after.reset(); // nothing before the deleted record
            if (!fromStart && !forward && st == St::Deleted && delPrev == kMinRowid) {
                noMatch = true;
                return false;
            }
            std::optional<Rowid> r = natFind(c, forward, after);
            if (r)
                found = Pos{*r, natKnownPos(*r)};
        } else {
            const auto set = matchSet(c);
            const int n = total();
            int startPos;
            if (fromStart)
                startPos = forward ? 0 : n - 1;
            else {
                int here = pos >= 0 ? pos : posOf(cur);
                if (here < 0 && st != St::Deleted)
                    here = 0;
                startPos = forward ? (st == St::Deleted ? here : here + 1) : here - 1;
            }
            for (int k = startPos; k >= 0 && k < n; k += forward ? 1 : -1) {
                const Rowid r = *at(k);
                if (set.count(r)) {
                    found = Pos{r, k};
                    break;
                }
            }
        }
        noMatch = !found;
        if (found) {
            cancelEdit();
            setCurrent(*found);
        }
        return !noMatch;
    }

    // ------------------------------------------------------------ setup

    void materialise()
    {
        rows.clear();
        Stmt s(dd, materialSql);
        bindSource(s);
        const int n = sqlite3_column_count(s);
        std::vector<dataconv::Kind> kinds(size_t(n), dataconv::Kind::Auto);
        for (int i = 0; i < n && i < int(fields().size()); ++i)
            kinds[size_t(i)] = fields()[size_t(i)].kind;
        while (s.step()) {
            std::vector<QVariant> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                row[size_t(i)] = dataconv::read(s, i, kinds[size_t(i)]);
            rows.push_back(std::move(row));
        }
    }

    void start()
    {
        added.clear();
        clearCache();
        resetNav(false);
        hwm = kMaxRowid;
        stopListening();
        hwmPending = mode == Mode::Natural && !live;
        listening = !live && mode != Mode::Material;
        if (listening)
            dd->listen(this);
        if (mode == Mode::Material)
            materialise();
        keepHint();
        used.assign(fields().size(), 0);
        usedList.clear();
        for (int fi : shape->usedHint)
            if (fi >= 0 && fi < int(fields().size()))
                markUsed(fi);
        natSqlUsed[0] = natSqlUsed[1] = size_t(-1);
        version = openVersion = dd->dataVersion();
        edit = EditMode::None;
        buf.clear();
        dirty.clear();
        // on the first record, read when first asked for
        st = St::Record;
        pos = 0;
        bofFlag = eofFlag = false;
        firstPending = true;
    }
};

// ------------------------------------------------------------ Database

namespace {

std::shared_ptr<RecordsetShape> buildShape(Database::Impl *d, const QString &source)
{
    auto shape = std::make_shared<RecordsetShape>();
    RecordsetShape &sh = *shape;
    const QString trimmed = source.trimmed();
    static const QRegularExpression bare(QStringLiteral("^(\\[[^\\]]+\\]|[^\\s\\[\\]();,'\"]+)$"));
    SqlText &text = sh.text;
    const bool isTable =
        bare.match(trimmed).hasMatch() && !trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    if (isTable) {
        QString name = trimmed;
        if (name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        const auto info = d->tableInfo(name);
        if (!info)
            throw DbError(QStringLiteral("La tabella %1 non esiste nel file %2.")
                              .arg(name, QDir::toNativeSeparators(d->path)),
                          3078);
        text.isSelect = text.simpleSelect = true;
        text.selectStar = true;
        text.table = info->name;
        text.fromClause = quoteIdent(info->name);
    } else {
        text = d->translate(source);
        if (!text.isSelect)
            throw DbError(QStringLiteral("Il testo non è una query di selezione: %1").arg(source), 3065);
    }
    const auto info = text.simpleSelect ? d->tableInfo(text.table) : nullptr;
    if (info && !info->isView) {
        sh.simple = true;
        sh.info = info;
        sh.table = info->name;
        sh.from = text.fromClause;
        sh.where = text.where;
        sh.order = text.orderBy;
        // An index range reads its keys at once (also its count); the
        // table's own order goes by rowid a stretch at a time.
        sh.mode = sh.order.isEmpty() && !text.rangeSearch ? RecordsetShape::Mode::Natural
                                                          : RecordsetShape::Mode::Keyset;
        auto columnField = [&](const dataimpl::ColumnInfo &c, const QString &shown, const QString &expr) {
            Field f;
            f.name = shown;
            f.def = c.def;
            f.def.name = c.name;
            f.kind = c.kind;
            f.expr = expr;
            f.counter = c.rowidAlias || c.def.type == FieldType::Counter;
            f.updatable = !f.counter;
            return f;
        };
        if (text.selectStar) {
            for (const auto &c : info->cols)
                sh.addField(columnField(c, c.name, quoteIdent(c.name)));
        } else {
            for (int i = 0; i < text.items.size(); ++i) {
                const auto *c = text.itemColumns[i].isEmpty() ? nullptr : info->column(text.itemColumns[i]);
                if (c) {
                    sh.addField(columnField(*c, text.itemNames[i], text.items[i]));
                } else {
                    Field f;
                    f.name = text.itemNames[i];
                    f.def.name = f.name;
                    f.def.type = text.itemTypes[i].value_or(FieldType::Memo);
                    f.kind = text.itemTypes[i] ? dataconv::kindOf(*text.itemTypes[i]) : dataconv::Kind::Auto;
                    f.expr = text.items[i];
                    sh.addField(std::move(f));
                }
            }
        }
        // a misspelt name or a broken condition is reported on opening
        QString check = QStringLiteral("SELECT rowid");
        for (const Field &f : sh.fields)
            check += QStringLiteral(", ") + f.expr;
        check += QStringLiteral(" FROM ") + sh.from;
        if (!sh.where.isEmpty())
            check += QStringLiteral(" WHERE ") + sh.where;
        if (!sh.order.isEmpty())
            check += QStringLiteral(" ORDER BY ") + sh.order;
        Stmt validate(d, check);
    } else {
        sh.mode = RecordsetShape::Mode::Material;
        sh.materialSql = text.sql;
        if (sh.materialSql.endsWith(QLatin1Char(';')))
            sh.materialSql.chop(1);
        sh.table = text.tables.isEmpty() ? QString() : text.tables.first();
        Stmt s(d, sh.materialSql);
        const int n = sqlite3_column_count(s);
        const bool named = text.itemNames.size() == n;
        for (int i = 0; i < n; ++i) {
            Field f;
            f.name = named ? text.itemNames[i] : QString::fromUtf8(sqlite3_column_name(s, i));
            f.def.name = f.name;
            f.kind = dataconv::kindOfDecl(sqlite3_column_decltype(s, i));
            if (f.kind == dataconv::Kind::Auto && named && text.itemTypes[i])
                f.kind = dataconv::kindOf(*text.itemTypes[i]);
            if (f.kind == dataconv::Kind::Auto && named && !text.itemColumns[i].isEmpty()) {
                for (const QString &t : text.tables) {
                    const auto ti = d->tableInfo(t);
                    if (const auto *c = ti ? ti->column(text.itemColumns[i]) : nullptr) {
                        f.kind = c->kind;
                        f.def = c->def;
                        f.def.name = f.name;
                        break;
                    }
                }
            }
            sh.addField(std::move(f));
        }
    }
    // what AddNew puts in a new record
    sh.defaults.assign(sh.fields.size(), QVariant());
    sh.hasDefault.assign(sh.fields.size(), 0);
    for (size_t i = 0; i < sh.fields.size(); ++i) {
        const Field &f = sh.fields[i];
        if (!f.updatable)
            continue;
        if (f.def.defaultValue.isValid()) {
            try {
                sh.defaults[i] = dataconv::toField(f.def, f.def.defaultValue, false);
                sh.hasDefault[i] = 1;
            } catch (const DbError &) {
                // a default that does not fit its field is left out
            }
        } else if (f.def.type == FieldType::YesNo) {
            sh.defaults[i] = false;
            sh.hasDefault[i] = 1;
        }
    }
    return shape;
}

} // namespace

std::unique_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type,
                                                   const QVariantList &params)
{
    d->ensureSchema();
    d->loadTables(); // the shapes follow the tables
    auto it = d->shapes.find(source);
    if (it == d->shapes.end()) {
        if (d->shapes.size() > 200)
            d->shapes.clear();
        it = d->shapes.insert(source, buildShape(d.get(), source));
    }
    const std::shared_ptr<RecordsetShape> shape = *it;
    std::unique_ptr<Recordset> rs(new Recordset());
    Recordset::Impl &r = *rs->d;
    r.db = shared_from_this();
    r.dd = d.get();
    r.source = source;
    r.shape = shape;
    const bool bareTable = shape->text.selectStar && shape->text.sql.isEmpty();
    if (type == RecordsetType::Table && !bareTable)
        type = RecordsetType::Dynaset;
    r.type = type;
    r.params = d->convertParams(shape->text, params);
    r.nParams = std::max<int>(shape->text.paramCount, int(params.size()));
    r.info = shape->info;
    r.table = shape->table;
    r.from = shape->from;
    r.where = shape->where;
    r.order = shape->order;
    r.materialSql = shape->materialSql;
    r.mode = shape->mode;
    r.updatable = shape->simple && type != RecordsetType::Snapshot;
    r.live = shape->simple && type == RecordsetType::Table;
    r.start();
    return rs;
}

// ------------------------------------------------------------ Recordset

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

std::shared_ptr<Database> Recordset::database() const
{
    return d->db;
}

QString Recordset::source() const
{
    return d->source;
}

RecordsetType Recordset::type() const
{
    return d->type;
}

bool Recordset::updatable() const
{
    return d->updatable;
}

QStringList Recordset::fieldNames() const
{
    QStringList out;
    for (const Field &f : d->fields())
        out.append(f.name);
    return out;
}

int Recordset::fieldCount() const
{
    return int(d->fields().size());
}

int Recordset::fieldIndex(const QString &name) const
{
    return d->fieldIndexOf(name);
}

FieldDef Recordset::fieldDef(int index) const
{
    if (index < 0 || index >= int(d->fields().size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(index), 3265);
    FieldDef f = d->fields()[size_t(index)].def;
    f.name = d->fields()[size_t(index)].name;
    return f;
}

QVariant Recordset::value(const QString &field) const
{
    return value(d->requireField(field));
}

QVariant Recordset::value(int index) const
{
    d->fresh();
    // the current record's fields read in turn
    if (d->lastRow && d->lastRowid == d->cur && d->st == Impl::St::Record && !d->firstPending &&
        d->edit == EditMode::None && index >= 0 && index < int(d->fields().size()) && d->used[size_t(index)])
        if (const QVariant *v = d->lastRow->get(index))
            return *v;
    d->resolveFirst();
    if (index < 0 || index >= int(d->fields().size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(index), 3265);
    if (d->edit == EditMode::Add && d->fields()[size_t(index)].counter && !d->buf[size_t(index)].isValid())
        d->buf[size_t(index)] = d->nextCounter();
    if (d->edit != EditMode::None)
        return d->buf[size_t(index)];
    if (d->st == Impl::St::Deleted)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    if (d->st != Impl::St::Record)
        throw noCurrent();
    const QVariant *v = d->cell(d->cur, index, d->pos, true);
    if (!v)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    return *v;
}

void Recordset::setValue(const QString &field, const QVariant &v)
{
    setValue(d->requireField(field), v);
}

void Recordset::setValue(int i, const QVariant &v)
{
    d->fresh();
    if (i < 0 || i >= int(d->fields().size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(i), 3265);
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Nessuna modifica in corso: usare Edit o AddNew prima di assegnare il "
                                     "campo %1.")
                          .arg(d->fields()[size_t(i)].name),
                      3020);
    const Field &f = d->fields()[size_t(i)];
    if (!f.updatable)
        throw DbError(QStringLiteral("Il campo %1 non può essere modificato.").arg(f.name), 3164);
    FieldDef def = f.def;
    def.name = f.name;
    d->buf[size_t(i)] = dataconv::toField(def, v);
    d->dirty[size_t(i)] = 1;
}

bool Recordset::bof() const
{
    d->fresh();
    d->resolveFirst();
    return d->st == Impl::St::Record ? false : d->bofFlag;
}

bool Recordset::eof() const
{
    d->fresh();
    d->resolveFirst();
    return d->st == Impl::St::Record ? false : d->eofFlag;
}

int Recordset::recordCount() const
{
    d->fresh();
    return d->total();
}

int Recordset::knownCount() const
{
    d->fresh();
    if (d->mode != Impl::Mode::Natural)
        return d->total(); // read whole at the first look
    if (d->frontDone)
        return int(d->front.size() + d->added.size());
    if (d->countN)
        return *d->countN + int(d->added.size());
    return -1;
}

int Recordset::absolutePosition() const
{
    d->fresh();
    d->resolveFirst();
    return d->currentPos();
}

void Recordset::setAbsolutePosition(int pos)
{
    d->fresh();
    const auto r = d->at(pos);
    if (!r)
        throw DbError(QStringLiteral("Posizione non valida: %1.").arg(pos), 3001);
    d->cancelEdit();
    d->setCurrent(Pos{*r, pos});
}

void Recordset::moveFirst()
{
    d->fresh();
    d->moveFirst();
}

void Recordset::moveLast()
{
    d->fresh();
    d->moveLast();
}

void Recordset::moveNext()
{
    d->fresh();
    d->resolveFirst();
    d->moveNext();
}

void Recordset::movePrevious()
{
    d->fresh();
    d->resolveFirst();
    d->movePrevious();
}

void Recordset::move(int rows)
{
    d->fresh();
    d->resolveFirst();
    if (rows == 0) {
        d->cancelEdit();
        return;
    }
    if (d->st != Impl::St::Record) {
        for (int i = 0; i < std::abs(rows); ++i)
            rows > 0 ? d->moveNext() : d->movePrevious();
        return;
    }
    const int here = d->currentPos();
    const int target = here + rows;
    d->cancelEdit();
    if (target < 0) {
        d->setBof();
        return;
    }
    if (const auto r = d->at(target))
        d->setCurrent(Pos{*r, target});
    else
        d->setEof();
}

QByteArray Recordset::bookmark() const
{
    d->fresh();
    d->resolveFirst();
    if (d->st != Impl::St::Record)
        throw noCurrent();
    return rowidBytes(d->cur);
}

void Recordset::setBookmark(const QByteArray &b)
{
    d->fresh();
    if (b.size() != 8)
        throw DbError(QStringLiteral("Segnalibro non valido."), 3159);
    const Rowid r = qFromLittleEndian<qint64>(b.constData());
    int p = d->knownPos(r);
    bool member = p >= 0;
    if (!member) {
        if (d->mode == Impl::Mode::Natural) {
            member = d->natIsMember(r);
        } else {
            p = d->posOf(r);
            member = p >= 0;
        }
    }
    if (!member)
        throw DbError(QStringLiteral("Segnalibro non valido."), 3159);
    d->cancelEdit();
    d->setCurrent(Pos{r, p});
}

QByteArray Recordset::lastModified() const
{
    return d->lastMod;
}

void Recordset::addNew()
{
    d->fresh();
    d->resolveFirst();
    if (!d->updatable)
        throw readOnly();
    d->cancelEdit();
    d->saved = {d->st, d->cur, d->pos, d->bofFlag, d->eofFlag};
    d->buf = d->shape->defaults;
    d->dirty = d->shape->hasDefault;
    d->edit = EditMode::Add;
}

void Recordset::edit()
{
    d->fresh();
    d->resolveFirst();
    if (!d->updatable)
        throw readOnly();
    if (d->edit == EditMode::Add)
        d->cancelEdit();
    if (d->st == Impl::St::Deleted)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    if (d->st != Impl::St::Record)
        throw noCurrent();
    d->buf = d->fullRow(d->cur);
    d->dirty.assign(d->fields().size(), 0);
    d->edit = EditMode::Edit;
}

void Recordset::update()
{
    d->fresh();
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Update senza AddNew o Edit."), 3020);
    Impl &r = *d;
    r.dd->beforeWrite();
    // the changed columns name the statement, kept for the next time
    QByteArray key(1, r.edit == EditMode::Add ? 'I' : 'U');
    key.reserve(int(r.fields().size()) + 1);
    QVariantList values;
    for (size_t i = 0; i < r.fields().size(); ++i) {
        const bool write = r.dirty[i] && r.fields()[i].updatable;
        key += write ? '1' : '0';
        if (write)
            values.append(r.buf[i]);
    }
    QString &sql = r.shape->writeSql[key];
    if (sql.isEmpty()) {
        QStringList cols;
        for (size_t i = 0; i < r.fields().size(); ++i)
            if (key[int(i) + 1] == '1')
                cols.append(quoteIdent(r.fields()[i].def.name));
        if (r.edit == EditMode::Add && cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(r.table));
        } else if (r.edit == EditMode::Add) {
            QStringList marks;
            for (int k = 1; k <= cols.size(); ++k)
                marks.append(QLatin1Char('?') + QString::number(k));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdent(r.table), cols.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        } else if (!cols.isEmpty()) {
            QStringList sets;
            for (int k = 0; k < cols.size(); ++k)
                sets.append(cols[k] + QStringLiteral(" = ?") + QString::number(k + 1));
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                      .arg(quoteIdent(r.table), sets.join(QStringLiteral(", ")))
                      .arg(cols.size() + 1);
        }
    }
    if (r.edit == EditMode::Add) {
        Rowid id;
        {
            dataimpl::Savepoint sp(r.dd);
            Stmt s(r.dd, sql);
            s.bindAll(values);
            s.step();
            id = sqlite3_last_insert_rowid(r.dd->db);
            sp.commit();
        }
        r.lastMod = rowidBytes(id);
        r.cancelEdit(); // back where it was before AddNew
        if (r.st == Impl::St::Bof)
            r.eofFlag = false;
        else if (r.st == Impl::St::Eof)
            r.bofFlag = false;
        r.onAdded(id);
        r.version = r.dd->dataVersion();
        if (r.live)
            r.resetNav(r.st == Impl::St::Deleted);
        r.clearCache();
        return;
    }
    // Edit
    if (!values.isEmpty()) {
        dataimpl::Savepoint sp(r.dd);
        Stmt s(r.dd, sql);
        s.bindAll(values);
        s.bindInt(int(values.size()) + 1, r.cur);
        s.step();
        if (sqlite3_changes(r.dd->db) == 0)
            throw DbError(QStringLiteral("Impossibile salvare: il record è stato eliminato."), 3167);
        sp.commit();
    }
    r.forget(r.cur);
    r.lastMod = rowidBytes(r.cur);
    r.edit = EditMode::None;
    r.buf.clear();
    r.dirty.clear();
}

void Recordset::cancelUpdate()
{
    d->fresh();
    d->cancelEdit();
}

void Recordset::remove()
{
    d->fresh();
    d->resolveFirst();
    if (!d->updatable)
        throw readOnly();
    if (d->edit == EditMode::Add)
        d->cancelEdit();
    if (d->st != Impl::St::Record)
        throw noCurrent();
    Impl &r = *d;
    if (r.pos < 0 && r.mode != Impl::Mode::Natural)
        r.pos = r.posOf(r.cur); // the next record takes this place
    r.dd->beforeWrite();
    if (r.mode == Impl::Mode::Natural)
        r.delPrev = r.natPredecessor(r.cur);
    {
        dataimpl::Savepoint sp(r.dd);
        Stmt s(r.dd, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdent(r.table)));
        s.bindInt(1, r.cur);
        s.step();
        if (sqlite3_changes(r.dd->db) == 0)
            throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
        sp.commit();
    }
    r.edit = EditMode::None;
    r.buf.clear();
    r.dirty.clear();
    const int at = r.pos;
    r.removed(r.cur, at);
    r.st = Impl::St::Deleted;
    r.pos = at;
    r.version = r.dd->dataVersion();
    if (r.live)
        r.resetNav(true);
    r.clearCache();
}

EditMode Recordset::editMode() const
{
    return d->edit;
}

bool Recordset::findFirst(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::First, criteria, params);
}

bool Recordset::findLast(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::Last, criteria, params);
}

bool Recordset::findNext(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::Next, criteria, params);
}

bool Recordset::findPrevious(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::Previous, criteria, params);
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

void Recordset::setIndex(const QString &indexName)
{
    d->fresh();
    if (d->type != RecordsetType::Table || !d->info)
        throw DbError(QStringLiteral("Gli indici si scelgono solo sui recordset di tipo tabella."), 3251);
    const TableDef *def = Schema::table(d->db->name(), d->table);
    const IndexDef *ix = nullptr;
    if (def)
        for (const IndexDef &i : def->indexes)
            if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
                ix = &i;
    if (!ix)
        throw DbError(QStringLiteral("%1 non è un indice della tabella %2.").arg(indexName, d->table), 3800);
    QStringList cols;
    bool rowOrder = ix->fields.size() == 1;
    for (const QString &f : ix->fields) {
        const auto *c = d->info->column(f);
        if (!c)
            throw DbError(QStringLiteral("%1 non è un indice della tabella %2.").arg(indexName, d->table),
                          3800);
        cols.append(collated(*c));
        rowOrder = rowOrder && c->rowidAlias;
    }
    d->indexName = ix->name;
    d->order = rowOrder ? QString() : cols.join(QStringLiteral(", "));
    d->mode = rowOrder ? Impl::Mode::Natural : Impl::Mode::Keyset;
    d->cancelEdit();
    d->resetNav(false);
    d->moveFirst();
}

QString Recordset::index() const
{
    return d->indexName;
}

bool Recordset::seek(const QString &op, const QVariantList &keys)
{
    d->fresh();
    if (d->indexName.isEmpty())
        throw DbError(QStringLiteral("Seek richiede un recordset di tipo tabella con un indice impostato."),
                      3251);
    const QString o = op.trimmed();
    if (o != QLatin1String("=") && o != QLatin1String(">=") && o != QLatin1String(">") &&
        o != QLatin1String("<=") && o != QLatin1String("<"))
        throw DbError(QStringLiteral("Operatore di Seek non valido: %1.").arg(op), 3001);
    const TableDef *def = Schema::table(d->db->name(), d->table);
    const IndexDef *ix = nullptr;
    for (const IndexDef &i : def->indexes)
        if (i.name.compare(d->indexName, Qt::CaseInsensitive) == 0)
            ix = &i;
    if (!ix || keys.isEmpty() || keys.size() > ix->fields.size())
        throw DbError(QStringLiteral("Numero di valori errato per l'indice %1.").arg(d->indexName), 3001);
    QStringList all, lhs, rhs;
    QVariantList values;
    for (int k = 0; k < ix->fields.size(); ++k) {
        const auto *c = d->info->column(ix->fields[k]);
        all.append(collated(*c));
        if (k < keys.size()) {
            lhs.append(collated(*c));
            rhs.append(QLatin1Char('?') + QString::number(k + 1));
            values.append(dataconv::toField(c->def, keys[k], false));
        }
    }
    const bool backward = o.startsWith(QLatin1Char('<'));
    QString cond;
    if (o == QLatin1String("=")) {
        QStringList parts;
        for (int k = 0; k < lhs.size(); ++k)
            parts.append(lhs[k] + QStringLiteral(" = ") + rhs[k]);
        cond = parts.join(QStringLiteral(" AND "));
    } else {
        cond = QStringLiteral("(%1) %2 (%3)")
                   .arg(lhs.join(QStringLiteral(", ")), o, rhs.join(QStringLiteral(", ")));
    }
    const QString dir = backward ? QStringLiteral(" DESC") : QString();
    QStringList orderBy;
    for (const QString &c : all)
        orderBy.append(c + dir);
    orderBy.append(QStringLiteral("rowid") + dir);
    Stmt s(d->dd, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                      .arg(d->from, cond, orderBy.join(QStringLiteral(", "))));
    s.bindAll(values);
    if (!s.step()) {
        d->noMatch = true;
        return false;
    }
    const Rowid r = s.int64(0);
    d->noMatch = false;
    d->cancelEdit();
    d->setCurrent(Pos{r, d->mode == Impl::Mode::Keyset ? d->posOf(r) : d->knownPos(r)});
    return true;
}

void Recordset::requery()
{
    d->fresh();
    d->cancelEdit();
    d->start();
}

QVariant Recordset::valueAt(int pos, int fieldIndex) const
{
    d->fresh();
    // a grid reading the columns of one row in turn
    if (d->lastRow && pos >= 0 && pos < int(d->front.size()) && d->front[size_t(pos)] == d->lastRowid &&
        fieldIndex >= 0 && fieldIndex < int(d->fields().size()) && d->used[size_t(fieldIndex)])
        if (const QVariant *v = d->lastRow->get(fieldIndex))
            return *v;
    if (fieldIndex < 0 || fieldIndex >= int(d->fields().size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(fieldIndex),
                      3265);
    const auto r = d->at(pos);
    if (!r)
        return {};
    const QVariant *v = d->cell(*r, fieldIndex, pos, false);
    return v ? *v : QVariant();
}

void Recordset::prefetch(int firstPos, int count) const
{
    d->fresh();
    if (d->mode == Impl::Mode::Material || count <= 0)
        return;
    d->at(firstPos + count - 1);
    if (d->usedList.empty())
        return; // nothing read yet: the keys are enough
    std::vector<Rowid> ids;
    for (int k = firstPos; k < firstPos + count; ++k) {
        const auto r = d->peek(k);
        if (!r)
            continue;
        const auto it = d->cache.find(*r);
        bool complete = it != d->cache.end();
        if (complete)
            for (int fi : d->usedList)
                complete = complete && it->second.get(fi);
        if (!complete)
            ids.push_back(*r);
    }
    d->fetchRows(ids, false);
}

void Recordset::close()
{
    d->keepHint();
    d->stopListening();
    d->closed = true;
    d->clearCache();
    d->front.clear();
    d->back.clear();
    d->keys.clear();
    d->rows.clear();
    d->edit = EditMode::None;
}
