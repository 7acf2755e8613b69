#include "Recordset.h"

#include <QDataStream>
#include <QDir>
#include <QRegularExpression>
#include <QtAlgorithms>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "RecordsetImpl.h"
#include "SqlFunctions.h"

using dataimpl::quoteIdent;
using dataimpl::Stmt;
using dataimpl::TableInfo;
using namespace rsimpl;

namespace {

DbError noCurrent()
{
    return DbError(QStringLiteral("Nessun record corrente."), 3021);
}

// A field asked for by a name or a position the recordset does not have.
DbError noField(const QString &which)
{
    return DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(which), 3265);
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

// A column as the program compares and orders it.
QString collated(const dataimpl::ColumnInfo &c)
{
    if (c.kind != dataconv::Kind::Text)
        return quoteIdent(c.name);
    return quoteIdent(c.name) + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kCollation);
}

} // namespace

Recordset::Impl::~Impl()
{
    keepHint();
    stopListening();
    keepParts();
}

namespace {

// The block of the last recordset freed, for the next one made.
struct SpareBlock {
    void *p = nullptr;
    ~SpareBlock() { ::operator delete(p); }
};
thread_local SpareBlock spareBlock, spareShell;

// A vector small enough to keep for the next open.
template <typename V> bool small(const V &v, size_t most)
{
    return v.capacity() <= most;
}

} // namespace

void *Recordset::Impl::operator new(size_t size)
{
    if (size == sizeof(Impl) && spareBlock.p)
        return std::exchange(spareBlock.p, nullptr);
    return ::operator new(size);
}

void Recordset::Impl::operator delete(void *p, size_t size)
{
    if (size == sizeof(Impl) && !spareBlock.p) {
        spareBlock.p = p;
        return;
    }
    ::operator delete(p);
}

void *Recordset::operator new(size_t size)
{
    if (size == sizeof(Recordset) && spareShell.p)
        return std::exchange(spareShell.p, nullptr);
    return ::operator new(size);
}

void Recordset::operator delete(void *p, size_t size)
{
    if (size == sizeof(Recordset) && !spareShell.p) {
        spareShell.p = p;
        return;
    }
    ::operator delete(p);
}

void Recordset::Impl::keepParts()
{
    if (!dd)
        return;
    if (!dd->recordsetSpare)
        dd->recordsetSpare = std::make_shared<Spare>();
    Spare &s = *static_cast<Spare *>(dd->recordsetSpare.get());
    if (s.full)
        return;
    s.full = true;
    used.clear();
    s.used = small(used, 1024) ? std::move(used) : decltype(used)();
    usedList.clear();
    s.usedList = small(usedList, 1024) ? std::move(usedList) : decltype(usedList)();
    front.clear();
    // A list scrolled through a screenful after another leaves its table
    // order's rowids, its row cache and their values' blocks to the next
    // open, up to a few hundred KB: a list opened again fills them without
    // growing each anew.
    s.front = small(front, 16384) ? std::move(front) : decltype(front)();
    back.clear();
    s.back = small(back, 1024) ? std::move(back) : decltype(back)();
    keys.clear();
    s.keys = small(keys, 1024) ? std::move(keys) : decltype(keys)();
    paramsUtf8.clear();
    s.paramsUtf8 = small(paramsUtf8, 64) ? std::move(paramsUtf8) : decltype(paramsUtf8)();
    layouts.clear();
    s.layouts = small(layouts, 64) ? std::move(layouts) : decltype(layouts)();
    lastRow = nullptr;
    cache.clear();
    if (cache.bucket_count() <= 4096)
        s.cache = std::move(cache);
    cellValues.empty(false);
    if (cellValues.capacity() <= 16384)
        s.cellValues.emplace(std::move(cellValues));
    textBytes.empty(false);
    if (textBytes.capacity() <= 256 * 1024)
        s.textBytes.emplace(std::move(textBytes));
    if (shownValues.size() <= 64) {
        for (auto &v : shownValues)
            if (v)
                *v = QVariant();
        s.shownValues = std::move(shownValues);
    }
    s.poolsKept = 0;
    if (textPools.size() <= 256) {
        s.poolsKept = trimPools();
        s.textPools = std::move(textPools);
    }
    poolsTouched = 0;
}

quint64 Recordset::Impl::trimPools()
{
    // A few pools keep their texts: a text is the same whatever column it
    // comes from, and the next open (a list opened again) finds its makes
    // and suppliers at once. The others, emptied, are small whatever the
    // fields (a table of a hundred columns read up to its last text); only
    // those looked at, or kept before, are visited: a look-up reads a few.
    using Pool = std::decay_t<decltype(textPools[0])>;
    quint64 keptMask = 0;
    int kept = 0;
    auto empty = [&](size_t fi) {
        Pool &pool = textPools[fi];
        if (!pool.off && (pool.tags.empty() || kept < 4)) {
            // (one never made stays looked at: the next open counts its
            // first texts again without a call)
            kept += pool.tags.empty() ? 0 : 1;
            pool.tries = pool.hits = 0;
            if (fi < 64)
                keptMask |= quint64(1) << fi;
        } else if (pool.tries || pool.hits || pool.off || !pool.tags.empty()) {
            pool = Pool();
        }
    };
    for (quint64 m = poolsTouched; m; m &= m - 1) {
        const size_t fi = size_t(qCountTrailingZeroBits(m));
        if (fi < textPools.size())
            empty(fi);
    }
    for (size_t fi = 64; fi < textPools.size(); ++fi)
        empty(fi);
    return keptMask;
}

void Recordset::Impl::recycle()
{
    // A member added here is set back below (or by every open, in start()),
    // or an open on a kept object would find another's state in it; then
    // the size follows.
#if defined(__x86_64__) && defined(__GLIBCXX__)
    static_assert(sizeof(Impl) == 2776, "a member of Recordset::Impl not yet set back by recycle()");
#endif
    if (mode == Mode::Keyset) {
        // a look-up's keys, read anew by the next open
        if (keys.capacity() > 1024)
            decltype(keys)().swap(keys);
        else
            keys.clear();
        keysValid = false;
        clearEnds();
        walkable.reset();
        merged = false;
        accented.clear();
    }
    Q_ASSERT(untouchedElsewhere());
    keepHint();
    stopListening();
    ordinary = false;
    closed = false;
    // (the source's shape stays: an open of the same source sets none of it again)
    db.reset();
    params = QVariantList();
    used.clear();
    usedList.clear();
    // as keepParts keeps them: small ones only, emptied
    const auto trim = [](auto &v, size_t most) {
        if (v.capacity() > most)
            std::decay_t<decltype(v)>().swap(v);
        else
            v.clear();
    };
    trim(front, 16384);
    trim(back, 1024);
    trim(mid, 1024);
    trim(run, 1024);
    trim(added, 1024);
    trim(paramsUtf8, 64);
    trim(buf, 64);
    trim(dirty, 64);
    midStart = 0;
    frontDone = false;
    countN.reset();
    countAtRead.reset();
    countAtReadVersion = 0;
    countAtReadChanges = -1;
    delPrev = kMinRowid;
    fetchBucket = fetchFirstParam = -1;
    cur = 0;
    saved = Saved{St::Bof, 0, -1, true, true};
    lastMod.clear();
    noMatch = false;
    // the rows read and their values
    lastRow = nullptr;
    lastRowid = 0;
    trim(layouts, 64);
    cache.clear();
    if (cache.bucket_count() > 4096)
        cache = RowMap();
    cellValues.empty(cellValues.capacity() > 16384);
    textBytes.empty(textBytes.capacity() > 256 * 1024);
    if (shownValues.size() <= 64) {
        for (auto &v : shownValues)
            if (v && v->isValid())
                *v = QVariant();
    } else {
        shownValues.clear();
    }
    if (textPools.size() <= 256) {
        poolsTouched = trimPools();
    } else {
        textPools.clear();
        poolsTouched = 0;
    }
    dd = nullptr; // (a kept object freed with its connection keeps nothing)
}

bool Recordset::Impl::untouchedElsewhere() const
{
    return keys.empty() && !keysValid && head.empty() && tail.empty() && !headRead && !tailRead &&
           !keyCount && !walkable && walkTerms.empty() && !headKey && !tailKey && kmid.empty() &&
           kmidStart == 0 && !kmidFirst && !kmidLast && foldOrder.isEmpty() && folded.empty() &&
           foldColumns.isEmpty() && !merged && accented.empty() && accentedAll && accentedIndex.isEmpty() &&
           !accentedLow && !accentedHigh && accentedIds.empty() && accentedGroups.empty() && !walkStop &&
           walkStopUp && !walkNullsOnly && !walkKeysAtEnds && !walkKeysFrom && walkKeysForward &&
           !runNext.from && !runNext.next && !unread.kept && !accentedCounted && accentedCounts.empty() &&
           !accentedMany && accentedStarts.empty() &&
           std::count(std::begin(walkChunk), std::end(walkChunk), kEnds) == 3 && !walkExact && rows.empty() &&
           indexName.isEmpty() && lastCriteria.text.isEmpty() && lastCriteria.generation == ~quint64(0) &&
           findSql.sql.isEmpty() && findSql.shape == -1 && edit == EditMode::None;
}

void Recordset::Impl::takeParts()
{
    Spare *s = static_cast<Spare *>(dd->recordsetSpare.get());
    if (!s || !s->full)
        return;
    s->full = false;
    used = std::move(s->used);
    usedList = std::move(s->usedList);
    front = std::move(s->front);
    back = std::move(s->back);
    keys = std::move(s->keys);
    paramsUtf8 = std::move(s->paramsUtf8);
    layouts = std::move(s->layouts);
    cache = std::move(s->cache);
    if (s->cellValues) {
        cellValues = std::move(*s->cellValues);
        s->cellValues.reset();
    }
    if (s->textBytes) {
        textBytes = std::move(*s->textBytes);
        s->textBytes.reset();
    }
    shownValues = std::move(s->shownValues);
    textPools = std::move(s->textPools);
    poolsTouched = s->poolsKept; // visited at the next close, so no more stay kept
}

void Recordset::Impl::stopListening()
{
    if (listening && dd)
        dd->unlisten(this);
    listening = false;
}

void Recordset::Impl::beforeWrite(const dataimpl::WriteScope &scope)
{
    ordinary = false;
    // An order walked a stretch at a time goes on being walked after a
    // write that adds, removes and moves none of its rows (a dossier saved
    // with its list open in make order): every key is fixed, a whole index
    // read, only before one that may.
    if (lazyKeys() && !writeMayMoveRows(scope))
        return;
    stopListening();
    settleHwm();
    if (mode == Mode::Keyset)
        ensureKeys();
    resolveFirst();
}

namespace {

// Collects what a statement compiled reads or writes (an authorizer).
struct Collected {
    dataimpl::WriteFootprint foot;
    QSet<QString> *reads = nullptr;
};

int collect(void *p, int action, const char *a1, const char *a2, const char *, const char *)
{
    auto *c = static_cast<Collected *>(p);
    const QString table = QString::fromUtf8(a1 ? a1 : "").toCaseFolded();
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        c->foot.rowsOf.insert(table);
        break;
    case SQLITE_UPDATE:
        c->foot.columns.insert(table + QLatin1Char('.') + QString::fromUtf8(a2 ? a2 : "").toCaseFolded());
        break;
    case SQLITE_READ:
        if (c->reads) {
            c->reads->insert(table);
            c->reads->insert(table + QLatin1Char('.') + QString::fromUtf8(a2 ? a2 : "").toCaseFolded());
        }
        break;
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        break;
    default: // anything else (the schema, a pragma, a transaction): not told apart
        c->foot.any = true;
        break;
    }
    return SQLITE_OK;
}

// `sql` compiled with the authorizer: false when it does not compile.
bool compileCollecting(sqlite3 *db, const QString &sql, Collected &c)
{
    sqlite3_set_authorizer(db, collect, &c);
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

} // namespace

const dataimpl::WriteFootprint &dataimpl::WriteScope::footprint() const
{
    static const WriteFootprint any;
    if (made_)
        return *made_;
    if (!d_ || !sql_ || sql_->isEmpty())
        return any;
    std::shared_ptr<const WriteFootprint> kept = d_->writeFootprints.value(*sql_);
    if (!kept || kept->generation != d_->namesGeneration) {
        Collected c;
        c.foot.any = false;
        if (!compileCollecting(d_->db, *sql_, c))
            c.foot.any = true;
        c.foot.generation = d_->namesGeneration;
        if (d_->writeFootprints.size() > 256)
            d_->writeFootprints.clear(); // (statements made with their values in the text)
        kept = std::make_shared<const WriteFootprint>(std::move(c.foot));
        d_->writeFootprints.insert(*sql_, kept);
    }
    made_ = std::move(kept);
    return *made_;
}

bool Recordset::Impl::writeMayMoveRows(const dataimpl::WriteScope &scope)
{
    if (!shape || !info)
        return true;
    const dataimpl::WriteFootprint &w = scope.footprint();
    if (w.any)
        return true;
    QString sql = QStringLiteral("SELECT rowid FROM ") + from + whereClause();
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    auto known = shape->orderReads.find(sql);
    if (known == shape->orderReads.end()) {
        // The tables and columns the condition and the order read (the
        // rowid as the table's own key column too).
        QSet<QString> reads;
        Collected c;
        c.reads = &reads;
        if (!compileCollecting(dd->db, sql, c))
            return true;
        const QString own = info->name.toCaseFolded();
        reads.insert(own);
        for (const dataimpl::ColumnInfo &col : info->cols)
            if (col.rowidAlias)
                reads.insert(own + QLatin1Char('.') + col.name.toCaseFolded());
        if (shape->orderReads.size() > 64)
            shape->orderReads.clear();
        known = shape->orderReads.insert(sql, std::move(reads));
    }
    const QSet<QString> &orderReads = *known;
    for (const QString &t : w.rowsOf)
        if (orderReads.contains(t))
            return true;
    for (const QString &c : w.columns)
        if (orderReads.contains(c))
            return true;
    return false;
}

void Recordset::Impl::keepHint()
{
    if (shape && !usedList.empty() && shape->usedHint != usedList)
        shape->usedHint = usedList;
}

void Recordset::Impl::refresh()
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

QString Recordset::Impl::andWhere() const
{
    return where.isEmpty() ? QString() : QStringLiteral(" AND (") + where + QLatin1Char(')');
}

QString Recordset::Impl::whereClause() const
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
}

QString Recordset::Impl::scanWhereClause() const
{
    if (shape && where == shape->where && !shape->text.whereScan.isEmpty())
        return QStringLiteral(" WHERE ") + shape->text.whereScan;
    return whereClause();
}

QString Recordset::Impl::splitRowids(bool scan) const
{
    if (!shape || shape->text.whereAscii.isEmpty() || where != shape->where)
        return QString();
    const SqlText &t = shape->text;
    // A prefix alone: its range holds its matches, read from the index
    // without the comparison for each.
    bool range = false;
    if (t.splitPattern >= 0 && t.splitPattern < t.derived.size() && !t.whereAsciiRange.isEmpty()) {
        const SqlText::Derived &d = t.derived[t.splitPattern];
        const QVariant pattern = d.source < 0 ? QVariant(d.literal) : params.value(d.source);
        range = d.like && !dataconv::isNull(pattern) && sqlfn::prefixOnly(pattern.toString(), d.escape);
    }
    return QStringLiteral("SELECT rowid FROM %1%4 WHERE %2 UNION ALL SELECT rowid FROM %1 WHERE %3")
        .arg(from, range ? t.whereAsciiRange : t.whereAscii, t.whereNonAscii,
             scan ? QStringLiteral(" NOT INDEXED") : QString());
}

bool Recordset::Impl::wholeTable() const
{
    return shape && shape->wholeTable;
}

void Database::Impl::noticeOthers()
{
    qint64 now = -1;
    try {
        Stmt v(this, QStringLiteral("PRAGMA data_version"));
        if (v.step())
            now = v.int64(0);
    } catch (const DbError &) {
        // not known: what was read before is taken as stale
    }
    // (the first answer is where the counting starts)
    if (othersAt >= 0 && now == othersAt)
        return;
    if (othersAt >= 0 || now < 0)
        ++othersSeen;
    othersAt = now;
}

Database::Impl::TableCount Recordset::Impl::tableStamps() const
{
    // A whole table's rows change only by a write, which moves one of the
    // three stamps (this program's writes and rollbacks, this connection's
    // changed rows, another connection's commits).
    Stmt v(dd, QStringLiteral("PRAGMA data_version"));
    v.step();
    return {0, dd->dataVersion(), sqlite3_total_changes64(dd->db), v.int64(0)};
}

QString Recordset::Impl::countKey() const
{
    if (wholeTable())
        return from;
    // The rows a condition keeps are its text's and its bound values'
    // alone: the same whatever the order.
    QByteArray values;
    {
        QDataStream out(&values, QIODevice::WriteOnly);
        out << params;
    }
    return from + QChar(0) + where + QChar(0) + QString::fromLatin1(values.toBase64());
}

std::optional<qint64> Recordset::Impl::keptCount() const
{
    if (!wholeTable() && where.isEmpty())
        return std::nullopt;
    const auto known = dd->tableCounts.constFind(countKey());
    if (known == dd->tableCounts.constEnd())
        return std::nullopt;
    if (known->sameStamps(tableStamps()))
        return known->rows;
    return std::nullopt;
}

void Recordset::Impl::keepCount(const Database::Impl::TableCount &before, qint64 n)
{
    if (!wholeTable() && where.isEmpty())
        return;
    if (dd->tableCounts.size() > 256) // (a search typed again and again)
        dd->tableCounts.clear();
    Database::Impl::TableCount counted = before;
    counted.rows = n;
    dd->tableCounts.insert(countKey(), counted);
}

qint64 Recordset::Impl::countAll()
{
    if (const auto kept = keptCount())
        return *kept;
    if (wholeTable()) {
        Database::Impl::TableCount counted = tableStamps();
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1").arg(from));
        s.step();
        counted.rows = s.int64(0);
        counted.pagerVersion = dd->pagerVersion(); // (the count's read is still under way)
        dd->tableCounts.insert(from, counted);
        return counted.rows;
    }
    const Database::Impl::TableCount before = tableStamps();
    // (a wide range: the search's ASCII half in that pass, so that the
    // texts beyond ASCII are tested only where their own index has them)
    const bool pass = wideRangeByIndex();
    const QString split = splitRowids(pass);
    Stmt s(dd, split.isEmpty() ? QStringLiteral("SELECT count(*) FROM %1%2%3")
                                     .arg(from, pass ? QStringLiteral(" NOT INDEXED") : QString(),
                                          pass ? scanWhereClause() : whereClause())
                               : QStringLiteral("SELECT count(*) FROM (%1)").arg(split));
    bindSource(s);
    s.step();
    keepCount(before, s.int64(0));
    return s.int64(0);
}

bool Recordset::Impl::wideRangeByIndex()
{
    // A range read from an index that does not hold the other terms costs a
    // look-up of the table for each row: past a sixteenth of the table, one
    // pass over the table costs less. The width is the index's alone: the
    // probe is false before any other term is tested, so it never reads the
    // table (a probe that counted the matches read a row for each entry).
    // (the plan, kept for the shape, before the name quoted anew)
    if (where.isEmpty() || !info || !countReadsTheTableByIndex() || from != quoteIdent(info->name))
        return false;
    Stmt last(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(from));
    last.step();
    sqlfn::RangeProbe width;
    width.bound = std::max<qint64>(kCountProbe, last.int64(0) / 16);
    Stmt probe(dd, QStringLiteral("SELECT 1 FROM %1 WHERE %2(%3)%4")
                       .arg(from, QLatin1String(sqlfn::kRangeProbe), p(1), andWhere()));
    bindSource(probe);
    sqlite3_bind_pointer(probe, param(1), &width, sqlfn::kRangeProbe, nullptr);
    const int rc = sqlite3_step(probe);
    sqlite3_reset(probe);
    if (width.steps >= width.bound)
        return true;
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        dd->fail(rc, QStringLiteral("rangeprobe"));
    return false;
}

bool Recordset::Impl::countReadsTheTableByIndex()
{
    // The plan follows the statement and the indexes alone: asked once
    // for each, not at every search.
    const bool ofShape = shape && where == shape->where && from == shape->from;
    if (ofShape && shape->countPlanGeneration == dd->namesGeneration)
        return shape->countPlanByIndex;
    const QString sql =
        QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1%2").arg(from, whereClause());
    const auto known = dd->countPlans.constFind(sql);
    if (known != dd->countPlans.constEnd())
        return *known;
    auto ask = [&] {
        Stmt plan(dd, sql);
        bool byIndex = false;
        while (plan.step()) {
            const QString step =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
            if (!step.startsWith(QLatin1String("SEARCH ")) ||
                step.contains(QLatin1String("COVERING INDEX")) ||
                !step.contains(QLatin1String(" USING INDEX ")))
                return false;
            byIndex = true;
        }
        return byIndex;
    };
    const bool byIndex = ask();
    if (dd->countPlans.size() > 500)
        dd->countPlans.clear();
    dd->countPlans.insert(sql, byIndex);
    if (ofShape) {
        shape->countPlanGeneration = dd->namesGeneration;
        shape->countPlanByIndex = byIndex;
    }
    return byIndex;
}

void Recordset::Impl::bindSource(Stmt &s) const
{
    s.bindKept(params, paramsUtf8);
}

int Recordset::Impl::fieldIndexOf(const QString &name) const
{
    RecordsetShape::NameHit *nameHits = shape->nameHits;
    constexpr size_t mask = RecordsetShape::kNameHits - 1;
    const size_t h = nameSlot(name);
    for (size_t k = 0; k < 4; ++k) {
        const RecordsetShape::NameHit &hit = nameHits[(h + k) & mask];
        if (hit.name.constData() == name.constData() && hit.name.size() == name.size() && hit.index >= 0)
            return hit.index;
    }
    const int i = lookupField(name);
    if (i >= 0) {
        RecordsetShape::NameHit *slot = &nameHits[(h + shape->nameHitTurn++ % 4) & mask];
        for (size_t k = 0; k < 4; ++k)
            if (nameHits[(h + k) & mask].index < 0) {
                slot = &nameHits[(h + k) & mask];
                break;
            }
        slot->name = name; // kept alive here, so the same address is the same text
        slot->index = i;
    }
    return i;
}

int Recordset::Impl::lookupField(const QString &name) const
{
    auto it = shape->exactIdx.constFind(name);
    if (it != shape->exactIdx.constEnd())
        return *it;
    it = shape->foldedIdx.constFind(name.toCaseFolded());
    return it == shape->foldedIdx.constEnd() ? -1 : *it;
}

int Recordset::Impl::requireField(const QString &name) const
{
    const int i = fieldIndexOf(name);
    if (i < 0)
        throw noField(name);
    return i;
}

QVariant Recordset::Impl::nextCounter()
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

void Recordset::Impl::materialise()
{
    rows.clear();
    Stmt s(dd, indexableSql(materialSql));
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

void Recordset::Impl::start()
{
    added.clear();
    clearCache();
    resetNav(false); // (which chooses the order)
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
    usedList.reserve(shape->usedHint.size());
    // (as markUsed marks each, in one pass)
    const int nFields = int(fields().size());
    for (int fi : shape->usedHint)
        if (fi >= 0 && fi < nFields && !used[size_t(fi)]) {
            used[size_t(fi)] = 1;
            usedList.push_back(fi);
        }
    // An object opened again on its source, to read the same columns, keeps
    // their layout and the texts of its reads (each made for the columns
    // used when it was, the first so many of these).
    if (usedLayout && !usedLayout->full && usedLayout->kinds.size() == usedList.size() &&
        usedLayout->slot.size() == fields().size()) {
        for (size_t k = 0; k < usedList.size(); ++k)
            if (usedLayout->slot[size_t(usedList[k])] != int(k)) {
                usedLayout.reset();
                break;
            }
    } else {
        usedLayout.reset();
    }
    if (!usedLayout) {
        std::fill(std::begin(natSqlUsed), std::end(natSqlUsed), size_t(-1));
        std::fill(std::begin(natSqlUnboundedUsed), std::end(natSqlUnboundedUsed), size_t(-1));
        endSqlUsed = size_t(-1);
        rangeSqlUsed = size_t(-1);
    }
    walkText.made = false;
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

// ------------------------------------------------------------ Database

namespace {

// What the source is as SQL: a table named alone (read whole), or the
// select it translates to.
SqlText sourceText(Database::Impl *d, const QString &source)
{
    const QString trimmed = source.trimmed();
    static const QRegularExpression bare(QStringLiteral("^(\\[[^\\]]+\\]|[^\\s\\[\\]();,'\"]+)$"));
    const bool isTable =
        bare.match(trimmed).hasMatch() && !trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    if (!isTable) {
        SqlText text = d->translate(source);
        if (!text.isSelect)
            throw DbError(QStringLiteral("Il testo non è una query di selezione: %1").arg(source), 3065);
        return text;
    }
    QString name = trimmed;
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    const auto info = d->tableInfo(name);
    if (!info)
        throw DbError(QStringLiteral("La tabella %1 non esiste nel file %2.")
                          .arg(name, QDir::toNativeSeparators(d->path)),
                      3078);
    SqlText text;
    text.isSelect = text.simpleSelect = true;
    text.selectStar = true;
    text.table = info->name;
    text.fromClause = quoteIdent(info->name);
    return text;
}

// A select of one table of the file: its fields are its columns (or the
// items selected, each a column or an expression), read by rowid or by key.
void tableShape(Database::Impl *d, RecordsetShape &sh, const SqlText &text,
                const std::shared_ptr<const dataimpl::TableInfo> &info)
{
    sh.simple = true;
    sh.info = info;
    sh.table = info->name;
    sh.from = text.fromClause;
    sh.where = text.where;
    sh.order = text.orderBy;
    sh.wholeTable = sh.where.isEmpty() && sh.from == quoteIdent(info->name);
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
}

// Any other statement (a join, a grouping, a view): read whole at the
// open; its fields as SQLite names and types them, or as the columns they
// come from.
void materialShape(Database::Impl *d, RecordsetShape &sh, const SqlText &text)
{
    sh.mode = RecordsetShape::Mode::Material;
    sh.materialSql = text.sql;
    if (sh.materialSql.endsWith(QLatin1Char(';')))
        sh.materialSql.chop(1);
    sh.table = text.tables.isEmpty() ? QString() : text.tables.first();
    if (text.tables.size() == 1)
        if (const auto ti = d->tableInfo(sh.table); ti && !ti->isView)
            sh.materialInfo = ti;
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

// What AddNew puts in a new record: each updatable field's default that
// fits it, false for a yes/no field without one.
void newRecordDefaults(RecordsetShape &sh)
{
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
}

std::shared_ptr<RecordsetShape> buildShape(Database::Impl *d, const QString &source)
{
    auto shape = std::make_shared<RecordsetShape>();
    RecordsetShape &sh = *shape;
    sh.text = sourceText(d, source);
    const auto info = sh.text.simpleSelect ? d->tableInfo(sh.text.table) : nullptr;
    if (info && !info->isView)
        tableShape(d, sh, sh.text, info);
    else
        materialShape(d, sh, sh.text);
    newRecordDefaults(sh);
    return shape;
}

} // namespace

std::unique_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type,
                                                   const QVariantList &params)
{
    d->ensureSchema();
    d->loadTables(); // the shapes follow the tables
    Database::Impl::LastShape &last = d->lastShape;
    if (!last.shape || last.generation != d->namesGeneration ||
        last.source.constData() != source.constData() || last.source.size() != source.size()) {
        auto it = d->shapes.find(source);
        if (it == d->shapes.end()) {
            if (d->shapes.size() > 200)
                d->shapes.clear();
            it = d->shapes.insert(source, buildShape(d.get(), source));
        }
        last = {source, *it, d->namesGeneration};
    }
    const std::shared_ptr<RecordsetShape> shape = last.shape;
    // the object a recordset only read in table order left, else one made
    // with the parts the last one closed left (before anything is copied into them)
    auto *spare = static_cast<Recordset::Impl::Spare *>(d->recordsetSpare.get());
    std::unique_ptr<Recordset::Impl> kept = spare ? std::move(spare->whole) : nullptr;
    const bool whole = kept != nullptr;
    std::unique_ptr<Recordset> rs(
        new Recordset(whole ? std::move(kept) : std::make_unique<Recordset::Impl>()));
    Recordset::Impl &r = *rs->d;
    r.db = shared_from_this();
    r.dd = d.get();
    if (!whole)
        r.takeParts();
    // A kept object last open on the same source holds its parts already.
    const bool sameShape = whole && r.shape == shape;
    Q_ASSERT(!sameShape || (r.table == shape->table && r.from == shape->from && r.where == shape->where &&
                            r.order == shape->order && r.orderAsked == shape->order &&
                            r.materialSql == shape->materialSql && r.info == shape->info));
    r.source = source;
    if (!sameShape) {
        r.shape = shape;
        r.usedLayout.reset();
        r.fullLayout.reset();
    }
    const bool bareTable = shape->text.selectStar && shape->text.sql.isEmpty();
    if (type == RecordsetType::Table && !bareTable)
        type = RecordsetType::Dynaset;
    r.type = type;
    if (!shape->paramsKept || !sameValues(shape->paramsGiven, params)) {
        shape->paramsKept = false; // until converted: a value that does not fit throws
        shape->paramsBound = d->convertParams(shape->text, params);
        Stmt::keptUtf8(shape->paramsBound, shape->paramsUtf8);
        shape->paramsGiven = params;
        shape->paramsKept = true;
    }
    r.params = shape->paramsBound;
    r.paramsUtf8 = shape->paramsUtf8;
    const int nParams = std::max<int>(shape->text.paramCount, int(params.size()));
    if (nParams != r.nParams)
        r.usedLayout.reset(); // (its statements' texts number their bounds after the parameters)
    r.nParams = nParams;
    if (!sameShape) {
        r.info = shape->info;
        r.table = shape->table;
        r.from = shape->from;
        r.where = shape->where;
        r.order = r.orderAsked = shape->order;
        r.materialSql = shape->materialSql;
    }
    r.mode = shape->mode;
    r.updatable = shape->simple && type != RecordsetType::Snapshot;
    r.live = shape->simple && type == RecordsetType::Table;
    r.start();
    r.ordinary = true;
    return rs;
}

// ------------------------------------------------------------ Recordset

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Recordset::~Recordset()
{
    if (!d || !d->recyclable())
        return;
    if (!d->dd->recordsetSpare)
        d->dd->recordsetSpare = std::make_shared<Impl::Spare>();
    auto &spare = *static_cast<Impl::Spare *>(d->dd->recordsetSpare.get());
    if (spare.whole)
        return;
    // (the connection goes last: this may be what kept it open)
    const DatabasePtr db = std::move(d->db);
    d->recycle();
    spare.whole = std::move(d);
}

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

int Recordset::fieldIndex(const QString &name) const
{
    // (a name asked before by the same text: found without a call)
    const int known = d->knownField(name);
    return known >= 0 ? known : d->fieldIndexOf(name);
}

QVariant Recordset::value(const QString &field) const
{
    const int known = d->knownField(field);
    if (known >= 0)
        if (const dataconv::Stored *v = d->currentStored(known))
            return d->made(*v, known);
    return d->valueByName(*this, field, known);
}

Q_NEVER_INLINE QVariant Recordset::Impl::valueByName(const Recordset &rs, const QString &name, int known)
{
    if (known >= 0)
        if (const dataconv::Stored *v = currentCached(known))
            return made(*v, known);
    return rs.value(known >= 0 ? known : requireField(name));
}

QVariant Recordset::value(int index) const
{
    if (const dataconv::Stored *v = d->currentStored(index))
        return d->made(*v, index);
    d->fresh();
    // the current record's fields read in turn
    if (d->lastRow && d->lastRowid == d->cur && d->st == Impl::St::Record && !d->firstPending &&
        d->edit == EditMode::None && index >= 0 && index < int(d->fields().size()) && d->used[size_t(index)])
        if (const dataconv::Stored *v = d->lastRow->get(index))
            return d->made(*v, index);
    if (const dataconv::Stored *v = d->currentCached(index))
        return d->made(*v, index);
    d->resolveFirst();
    if (index < 0 || index >= int(d->fields().size()))
        throw noField(QString::number(index));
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
    // (a name set before by the same text: found without a call)
    const int known = d->knownField(field);
    setValue(known >= 0 ? known : d->requireField(field), v);
}

void Recordset::setValue(int i, const QVariant &v)
{
    d->ordinary = false;
    d->fresh();
    if (i < 0 || i >= int(d->fields().size()))
        throw noField(QString::number(i));
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Nessuna modifica in corso: usare Edit o AddNew prima di assegnare il "
                                     "campo %1.")
                          .arg(d->fields()[size_t(i)].name),
                      3020);
    const Field &f = d->fields()[size_t(i)];
    if (!f.updatable)
        throw DbError(QStringLiteral("Il campo %1 non può essere modificato.").arg(f.name), 3164);
    // A value that does not fit names the field as the recordset shows it:
    // the stored column's definition under that name (copied only when the
    // names differ).
    if (f.def.name == f.name) {
        d->buf[size_t(i)] = dataconv::toField(f.def, v);
    } else {
        FieldDef def = f.def;
        def.name = f.name;
        d->buf[size_t(i)] = dataconv::toField(def, v);
    }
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
    if (d->mode == Impl::Mode::Material)
        return d->total();
    // A whole table counted before, with nothing written since, is known.
    if (d->mode == Impl::Mode::Keyset) {
        if (d->keysValid)
            return int(d->keys.size());
        if (d->lazyKeys())
            return d->keyCount || d->keptCount() ? d->keyTotal() : -1;
        return d->total(); // an index range: its keys are its count
    }
    if (d->frontDone)
        return int(d->front.size() + d->added.size());
    if (d->countN || (d->keptCount() && (d->hwm == kMaxRowid || d->dd->dataVersion() == d->openVersion)))
        return d->nCount() + int(d->added.size());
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
    if (d->nextKnown())
        return;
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
    d->ordinary = false;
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
    d->ordinary = false;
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
    d->ordinary = false;
    d->fresh();
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Update senza AddNew o Edit."), 3020);
    Impl &r = *d;
    // the changed columns name the statement, kept for the next time
    const size_t nFields = r.fields().size();
    QByteArray key(qsizetype(nFields) + 1, '0');
    char *flags = key.data();
    flags[0] = r.edit == EditMode::Add ? 'I' : 'U';
    int nValues = 0;
    for (size_t i = 0; i < nFields; ++i)
        if (r.dirty[i] && r.fields()[i].updatable) {
            flags[i + 1] = '1';
            ++nValues;
        }
    // The changed values bound from the edit buffer in the key's order.
    const auto bindValues = [&r, &key](Stmt &st) {
        int at = 0;
        for (size_t i = 0; i < r.fields().size(); ++i)
            if (key[qsizetype(i) + 1] == '1')
                st.bind(++at, r.buf[i]);
    };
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
    // (a list open on the table fixes its rows unless this moves none of them)
    r.dd->beforeWrite(sql.isEmpty() ? nullptr : &sql);
    if (r.edit == EditMode::Add) {
        Rowid id;
        {
            dataimpl::Savepoint sp(r.dd);
            Stmt s(r.dd, sql);
            bindValues(s);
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
    if (nValues > 0) {
        dataimpl::Savepoint sp(r.dd);
        Stmt s(r.dd, sql);
        bindValues(s);
        s.bindInt(nValues + 1, r.cur);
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
    d->ordinary = false;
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
    d->ordinary = false;
    return d->find(Impl::Find::First, criteria, params);
}

bool Recordset::findLast(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::Last, criteria, params);
}

bool Recordset::findNext(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::Next, criteria, params);
}

bool Recordset::findPrevious(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::Previous, criteria, params);
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

void Recordset::setIndex(const QString &indexName)
{
    d->ordinary = false;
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
    d->orderAsked = rowOrder ? QString() : cols.join(QStringLiteral(", "));
    d->mode = rowOrder ? Impl::Mode::Natural : Impl::Mode::Keyset;
    d->order = d->mode == Impl::Mode::Keyset ? d->indexableOrder(d->orderAsked) : d->orderAsked;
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
    d->ordinary = false;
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
    d->ordinary = false;
    d->fresh();
    d->cancelEdit();
    d->start();
}

QVariant Recordset::valueAt(int pos, int fieldIndex) const
{
    // made for the caller alone, not made here and then copied
    if (const dataconv::Stored *v = d->hotStored(pos, fieldIndex))
        return d->made(*v, fieldIndex);
    return d->valueAtRead(*this, pos, fieldIndex);
}

Q_NEVER_INLINE QVariant Recordset::Impl::valueAtRead(const Recordset &rs, int at_, int fi)
{
    fresh();
    if (const dataconv::Stored *v = lastRowAt(at_, fi))
        return made(*v, fi);
    if (const dataconv::Stored *v = storedAt(at_, fi))
        return made(*v, fi);
    return rs.valueRefAt(at_, fi);
}

const QVariant &Recordset::valueRefAt(int pos, int fieldIndex) const
{
    static const QVariant none;
    d->fresh();
    // a grid reading the columns of one row in turn
    if (const dataconv::Stored *v = d->lastRowAt(pos, fieldIndex))
        return *d->shown(*v, fieldIndex);
    if (fieldIndex < 0 || fieldIndex >= int(d->fields().size()))
        throw noField(QString::number(fieldIndex));
    const auto r = d->at(pos);
    if (!r)
        return none;
    const QVariant *v = d->cell(*r, fieldIndex, pos, false);
    return v ? *v : none;
}

void Recordset::valuesAt(int pos, const QList<int> &fields, std::vector<RowValue> &out) const
{
    d->fresh();
    out.resize(size_t(fields.size()));
    for (int fi : fields)
        if (fi >= int(d->fields().size()))
            throw noField(QString::number(fi));
    const auto r = d->at(pos);
    if (!r) {
        for (RowValue &v : out) {
            v.isText = false;
            v.kept = RowValue::Kept::Null;
        }
        return;
    }
    // The row as kept, looked up again after a read that may move the cache's rows.
    const auto keptRow = [this, &r]() -> const rsimpl::CachedRow * {
        if (d->mode == Impl::Mode::Material)
            return nullptr;
        const auto it = d->cache.find(*r);
        return it == d->cache.end() ? nullptr : &it->second;
    };
    const rsimpl::CachedRow *row = keptRow();
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const int fi = fields[k];
        RowValue &v = out[size_t(k)];
        if (fi < 0) {
            v.isText = false;
            v.kept = RowValue::Kept::Null;
            continue;
        }
        if (!d->used[size_t(fi)])
            d->markUsed(fi);
        if (row)
            if (const dataconv::Stored *s = row->get(fi)) {
                d->rowValueInto(v, *s, fi);
                continue;
            }
        // not read yet: read as a single value reads it, which may read
        // other rows too and move the cache's rows
        const QVariant *c = d->cell(*r, fi, pos, false);
        v.isText = false;
        v.kept = RowValue::Kept::None;
        v.value = c ? *c : QVariant();
        row = keptRow();
    }
}

void Recordset::prefetch(int firstPos, int count, const QList<int> &fields) const
{
    d->fresh();
    if (d->mode == Impl::Mode::Material || count <= 0)
        return;
    for (int fi : fields)
        if (fi >= 0 && fi < int(d->fields().size()))
            d->markUsed(fi);
    d->reach(firstPos, firstPos + count - 1);
    if (d->usedList.empty())
        return; // nothing read yet: the keys are enough
    std::vector<Rowid> ids;
    ids.reserve(size_t(count));
    for (int k = firstPos; k < firstPos + count; ++k) {
        const auto r = d->peek(k);
        if (!r)
            continue;
        const auto it = d->cache.find(*r);
        bool complete = it != d->cache.end();
        // a row read with the used columns as they are now holds them all
        if (complete && it->second.layout != d->usedLayout.get() && !it->second.layout->full)
            for (int fi : d->usedList)
                complete = complete && it->second.get(fi);
        if (!complete)
            ids.push_back(*r);
    }
    // In table order a stretch of positions is a range of keys: read as one.
    if (d->mode == Impl::Mode::Natural && ids.size() > 8 && std::is_sorted(ids.begin(), ids.end()) &&
        ids.back() <= d->hwm)
        d->fetchRange(ids.front(), ids.back(), ids.size());
    else
        d->fetchRows(ids, false);
}

void Recordset::close()
{
    d->keepHint();
    d->stopListening();
    d->closed = true;
    d->clearCache(true);
    d->front.clear();
    d->back.clear();
    d->mid.clear();
    d->keys.clear();
    d->rows.clear();
    d->edit = EditMode::None;
}
