// The source's condition as the reads write it, and its count: taken by
// SQLite, kept across the list's orders until something is written, and
// whether counting it reads the whole table or a range of an index.
#include "RecordsetImpl.h"

#include <QDataStream>
#include <QIODevice>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>

#include "SqlFunctions.h"

using dataimpl::quoteIdent;
using dataimpl::Stmt;
using namespace rsimpl;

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

Database::Impl::TableCount Database::Impl::stamps()
{
    // A whole table's rows change only by a write, which moves one of the
    // three stamps (this program's writes and rollbacks, this connection's
    // changed rows, another connection's commits).
    Stmt v(this, QStringLiteral("PRAGMA data_version"));
    v.step();
    return {0, dataVersion(), sqlite3_total_changes64(db), v.int64(0)};
}

Database::Impl::TableCount Recordset::Impl::tableStamps() const
{
    return dd->stamps();
}

namespace {

// Whether a count whose condition reads `reads` may change when `w` is
// written: a column it reads, a row of a table it reads added or removed,
// or a table's rowid moved (read under its alias or not).
bool writeReachesCondition(const dataimpl::WriteFootprint &w, const QSet<QString> &reads)
{
    if (w.any)
        return true;
    for (const QString &t : w.rowsOf)
        if (reads.contains(t))
            return true;
    for (const QString &col : w.columns) {
        if (reads.contains(col))
            return true;
        const qsizetype dot = col.lastIndexOf(QLatin1Char('.'));
        if (col.mid(dot + 1) == QLatin1String("rowid") && reads.contains(col.left(dot)))
            return true;
    }
    return false;
}

// Rows a count is moved by, row by row; past them it is taken again.
constexpr size_t kRowsMoved = 32;

void takeRow(void *impl, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64 was,
             sqlite3_int64 now)
{
    Database::Impl::RowsBefore &r = static_cast<Database::Impl *>(impl)->rowsBefore;
    if (!r.taking || r.lost)
        return;
    const QString name = QString::fromUtf8(table).toCaseFolded();
    if (op != SQLITE_UPDATE || was != now || std::strcmp(schema, "main") != 0 ||
        r.rows.size() >= kRowsMoved || std::any_of(r.rows.begin(), r.rows.end(), [&](const auto &row) {
            return row.rowid == was && row.table == name;
        })) {
        r.lost = true;
        return;
    }
    Database::Impl::RowsBefore::Row row;
    row.table = name;
    row.rowid = was;
    const int n = sqlite3_preupdate_count(db);
    for (int i = 0; i < n; ++i) {
        sqlite3_value *v = nullptr;
        sqlite3_value *kept = sqlite3_preupdate_old(db, i, &v) == SQLITE_OK ? sqlite3_value_dup(v) : nullptr;
        if (!kept) {
            for (sqlite3_value *k : row.values)
                sqlite3_value_free(k);
            r.lost = true;
            return;
        }
        row.values.push_back(kept);
    }
    r.rows.push_back(std::move(row));
}

} // namespace

void Database::Impl::RowsBefore::clear()
{
    for (Row &row : rows)
        for (sqlite3_value *v : row.values)
            sqlite3_value_free(v);
    rows.clear();
    lost = false;
}

void Database::Impl::takeRowsBefore(bool on)
{
    if (!on && !rowsBefore.taking)
        return;
    rowsBefore.taking = on;
    if (db)
        sqlite3_preupdate_hook(db, on ? &takeRow : nullptr, on ? this : nullptr);
}

Database::Impl::Twin::~Twin()
{
    if (db)
        sqlite3_close_v2(db);
}

Database::Impl::CountsAcross Database::Impl::countsBefore(const QString &sql)
{
    takeRowsBefore(false);
    rowsBefore.clear();
    CountsAcross c;
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0);
    if (head.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) != 0 ||
        sql.contains(QLatin1String("REPLACE"), Qt::CaseInsensitive))
        return c;
    {
        // (a table whose constraint replaces on conflict loses rows to an
        // UPDATE, and SQLite does not count them; an UPDATE of a view is
        // what its trigger makes of it)
        Stmt v(this, QStringLiteral("PRAGMA schema_version"));
        v.step();
        if (v.int64(0) != replaceSchema) {
            Stmt r(this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE (type = 'table' AND "
                                        "instr(upper(sql), 'REPLACE') > 0) OR (type = 'trigger' AND "
                                        "instr(upper(sql), 'INSTEAD') > 0) LIMIT 1"));
            schemaReplaces = r.step();
            replaceSchema = v.int64(0);
        }
    }
    if (schemaReplaces)
        return c;
    c.update = true;
    c.before = stamps();
    c.names = namesGeneration;
    c.writes = dataimpl::WriteScope(this, &sql).kept();
    // A count under a condition the write reaches (a sale, with the unsold
    // counted): the rows it changes are taken as they were.
    if (c.writes)
        for (auto it = tableCounts.cbegin(); it != tableCounts.cend(); ++it) {
            if (!it.key().contains(QChar(0)) || !it->sameStamps(c.before))
                continue;
            const auto reads = readsOfCount(it.key());
            if (reads && writeReachesCondition(*c.writes, reads->reads)) {
                takeRowsBefore(true);
                break;
            }
        }
    return c;
}

void Database::Impl::countsAfter(const CountsAcross &c)
{
    const bool taken = rowsBefore.taking;
    takeRowsBefore(false);
    const auto forget = qScopeGuard([this] { rowsBefore.clear(); });
    if (!c.update || namesGeneration != c.names)
        return;
    const TableCount now = stamps();
    // Only this write moved the stamps, and it changed its own rows alone.
    if (now.version != c.before.version + 1 || now.fileVersion != c.before.fileVersion ||
        now.changes - c.before.changes != sqlite3_changes64(db))
        return;
    for (auto it = tableCounts.begin(); it != tableCounts.end(); ++it) {
        if (!it->sameStamps(c.before))
            continue;
        // (a count under a condition loses or gains the updated rows when
        // the write reaches a column the condition reads)
        if (it.key().contains(QChar(0))) {
            if (!c.writes)
                continue;
            const auto reads = readsOfCount(it.key());
            if (!reads)
                continue;
            if (writeReachesCondition(*c.writes, reads->reads)) {
                const std::optional<qint64> moved = taken ? countMovedBy(it.key(), *reads) : std::nullopt;
                if (!moved)
                    continue;
                it->rows += *moved;
            }
        }
        it->version = now.version;
        it->changes = now.changes;
        it->fileVersion = now.fileVersion;
        it->pagerVersion = -1; // (the file's version moves at the commit)
    }
}

namespace {

// The rows of `table` of the twin as `rows` held them, a count of those
// `where` keeps, and the twin empty again; nothing when not told apart.
std::optional<qint64> countAsThey(sqlite3 *twin, const QString &table, const QString &from,
                                  const QString &where, const QVariantList &params,
                                  const std::vector<const Database::Impl::RowsBefore::Row *> &rows)
{
    const auto run = [twin](const QString &sql, const std::function<bool(sqlite3_stmt *)> &bindAndRead) {
        sqlite3_stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        bool ok = sqlite3_prepare_v2(twin, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK &&
                  bindAndRead(st);
        sqlite3_finalize(st);
        return ok;
    };
    bool ok = true;
    for (const auto *row : rows) {
        QStringList marks;
        for (size_t i = 0; i < row->values.size(); ++i)
            marks << QStringLiteral("?");
        ok = ok && run(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(dataimpl::quoteIdent(table), marks.join(QLatin1Char(','))),
                       [&](sqlite3_stmt *st) {
                           for (size_t i = 0; i < row->values.size(); ++i)
                               if (sqlite3_bind_value(st, int(i) + 1, row->values[i]) != SQLITE_OK)
                                   return false;
                           return sqlite3_step(st) == SQLITE_DONE;
                       });
    }
    qint64 n = -1;
    ok =
        ok && run(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, where), [&](sqlite3_stmt *st) {
            const int count = sqlite3_bind_parameter_count(st);
            for (int i = 0; i < params.size() && i < count; ++i)
                if (dataconv::bind(st, i + 1, params[i]) != SQLITE_OK)
                    return false;
            if (sqlite3_step(st) != SQLITE_ROW)
                return false;
            n = sqlite3_column_int64(st, 0);
            return true;
        });
    const bool emptied = run(QStringLiteral("DELETE FROM %1").arg(dataimpl::quoteIdent(table)),
                             [](sqlite3_stmt *st) { return sqlite3_step(st) == SQLITE_DONE; });
    if (!ok || !emptied || n < 0)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<qint64> Database::Impl::countMovedBy(const QString &countKey, const ConditionReads &reads)
{
    if (rowsBefore.lost)
        return std::nullopt;
    // A condition on the columns of one table, tried on one row at a time:
    // a subquery could read others.
    QString table;
    for (const QString &r : reads.reads) {
        const QString t = r.section(QLatin1Char('.'), 0, 0);
        if (!table.isEmpty() && t != table)
            return std::nullopt;
        table = t;
    }
    const QString from = countKey.section(QChar(0), 0, 0);
    const QString where = countKey.section(QChar(0), 1, 1);
    // (the twin gives its rows rowids of its own)
    if (table.isEmpty() || where.contains(QLatin1String("select"), Qt::CaseInsensitive) ||
        where.contains(QLatin1String("rowid"), Qt::CaseInsensitive))
        return std::nullopt;
    std::vector<const RowsBefore::Row *> rows;
    for (const RowsBefore::Row &row : rowsBefore.rows)
        if (row.table == table)
            rows.push_back(&row);
    if (rows.empty())
        return 0;
    QVariantList params;
    {
        const QByteArray values = QByteArray::fromBase64(countKey.section(QChar(0), 2, 2).toLatin1());
        QDataStream in(values);
        in >> params;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
    }
    // Now: the rows the condition keeps, read where they are.
    qint64 now = 0;
    {
        Stmt s(this, QStringLiteral("SELECT count(*) FROM %1 WHERE (%2) AND rowid = ?").arg(from, where));
        for (int i = 0; i < params.size(); ++i)
            s.bind(i + 1, params[i]);
        for (const RowsBefore::Row *row : rows) {
            sqlite3_reset(s);
            s.bindInt(sqlite3_bind_parameter_count(s), row->rowid);
            if (s.step())
                now += s.int64(0);
        }
    }
    // Before: the same condition on the rows as they were, in the twin.
    if (twin.db && twin.generation != namesGeneration) {
        sqlite3_close_v2(twin.db);
        twin.db = nullptr;
    }
    if (!twin.db) {
        twin.tables.clear();
        twin.generation = namesGeneration;
        if (sqlite3_open(":memory:", &twin.db) != SQLITE_OK || sqlfn::registerAll(twin.db) != SQLITE_OK) {
            sqlite3_close_v2(twin.db);
            twin.db = nullptr;
            return std::nullopt;
        }
        sqlite3_db_config(twin.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(twin.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
    if (!twin.tables.contains(table)) {
        QString declared, create;
        {
            Stmt s(this, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                        "name = ?1 COLLATE NOCASE"));
            s.bind(1, table);
            if (s.step()) {
                declared = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
                create = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
            }
        }
        if (create.isEmpty() ||
            sqlite3_exec(twin.db, create.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::nullopt;
        twin.tables.insert(table, declared);
    }
    const std::optional<qint64> was =
        countAsThey(twin.db, twin.tables.value(table), from, where, params, rows);
    if (!was)
        return std::nullopt;
    return now - *was;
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
    // pass over the table costs less.
    // (the plan, kept for the shape, before the name quoted anew)
    if (where.isEmpty() || !info || !countReadsTheTableByIndex() || from != quoteIdent(info->name))
        return false;
    Stmt last(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(from));
    last.step();
    return rangeReaches(std::max<qint64>(kCountProbe, last.int64(0) / 16));
}

bool Recordset::Impl::rangeReaches(qint64 bound)
{
    // The width is the index's alone: the probe is false before any other
    // term is tested, so it never reads the table (a probe that counted the
    // matches read a row for each entry).
    sqlfn::RangeProbe width;
    width.bound = bound;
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

Recordset::Impl::RangePlan Recordset::Impl::countPlan()
{
    // The plan follows the statement and the indexes alone: asked once
    // for each, not at every search.
    const bool ofShape = shape && where == shape->where && from == shape->from;
    if (ofShape && shape->countPlanGeneration == dd->namesGeneration)
        return RangePlan(shape->countPlanRange);
    const QString sql =
        QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1%2").arg(from, whereClause());
    const auto known = dd->countPlans.constFind(sql);
    if (known != dd->countPlans.constEnd())
        return RangePlan(*known);
    auto ask = [&] {
        Stmt plan(dd, sql);
        int kind = NoRange;
        while (plan.step()) {
            const QString step =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
            // (an OR of searches, a picker's fields: each of its branches a range of its own index)
            if (step == QLatin1String("MULTI-INDEX OR") || step.startsWith(QLatin1String("INDEX ")))
                continue;
            if (!step.startsWith(QLatin1String("SEARCH ")))
                return NoRange;
            const int here = step.contains(QLatin1String(" USING COVERING INDEX ")) ? CoveringRange
                             : step.contains(QLatin1String(" USING INDEX "))        ? RangeWithTable
                                                                                    : NoRange;
            if (here == NoRange || (kind != NoRange && kind != here))
                return NoRange;
            kind = here;
        }
        return RangePlan(kind);
    };
    const RangePlan kind = ask();
    if (dd->countPlans.size() > 500)
        dd->countPlans.clear();
    dd->countPlans.insert(sql, kind);
    if (ofShape) {
        shape->countPlanGeneration = dd->namesGeneration;
        shape->countPlanRange = kind;
    }
    return kind;
}

void Recordset::Impl::bindSource(Stmt &s) const
{
    s.bindKept(params, paramsUtf8);
}
