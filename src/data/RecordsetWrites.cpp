// A write on the connection while a list is open: what the write may
// change of the list's rows (as SQLite's authorizer tells the tables and
// columns it stores), and the list's rows fixed before it when it may.
#include "RecordsetImpl.h"

using namespace rsimpl;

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
    // A list that follows writes reads its order again after them instead.
    if (followsWrites && mode == Mode::Keyset && !order.isEmpty())
        return;
    if (keepAcross(scope)) {
        resolveFirst();
        return;
    }
    stopListening();
    settleHwm();
    if (mode == Mode::Keyset)
        ensureKeys();
    resolveFirst();
}

bool Recordset::Impl::keepAcross(const dataimpl::WriteScope &scope)
{
    if (!lazyKeys() || !info || !isWalkable())
        return false;
    const std::optional<qint64> row = scope.oneRow(info->name);
    if (!row)
        return false;
    for (const Moved &m : moved)
        if (m.rowid == *row)
            return true; // its place is noted already
    // Its place among the rows read; one not read yet is found only by
    // counting, and the rows read around it would move: every key then.
    int was = -1;
    if (const auto h = std::find(head.begin(), head.end(), *row); h != head.end())
        was = int(h - head.begin());
    else if (const auto m = std::find(kmid.begin(), kmid.end(), *row); m != kmid.end())
        was = kmidStart + int(m - kmid.begin());
    else if (const auto t = std::find(tail.begin(), tail.end(), *row); t != tail.end() && keyCount)
        was = *keyCount - 1 - int(t - tail.begin());
    else if (memberKey(*row))
        return false;
    keyTotal(); // the count of the rows as the list holds them
    moved.push_back({*row, was});
    return true;
}

std::vector<Rowid> Recordset::Impl::withoutMoved(int limit, KeyPtr &lastKey,
                                                 const std::function<std::vector<Rowid>(int)> &read)
{
    if (moved.empty())
        return read(limit);
    const int asked = limit + int(moved.size());
    std::vector<Rowid> got = read(asked);
    const bool more = int(got.size()) == asked;
    dropMoved(got);
    if (more && int(got.size()) > limit) {
        got.resize(size_t(limit));
        lastKey = keyOfRow(got.back());
    }
    return got;
}

void Recordset::Impl::dropMoved(std::vector<Rowid> &read) const
{
    read.erase(std::remove_if(read.begin(), read.end(),
                              [this](Rowid r) {
                                  return std::any_of(moved.begin(), moved.end(),
                                                     [r](const Moved &m) { return m.rowid == r; });
                              }),
               read.end());
}

void Recordset::Impl::placeMoved(std::vector<Rowid> &read, int firstPos, bool forward) const
{
    if (moved.empty())
        return;
    const auto savedAt = [this](int q) -> const Moved * {
        for (const Moved &m : moved)
            if (m.was == q && q >= 0)
                return &m;
        return nullptr;
    };
    std::vector<Rowid> out;
    out.reserve(read.size() + moved.size());
    const int step = forward ? 1 : -1;
    int at = firstPos;
    for (size_t i = 0; i < read.size(); at += step) {
        if (const Moved *m = savedAt(at))
            out.push_back(m->rowid);
        else
            out.push_back(read[i++]);
    }
    // (a row saved right after the last one read is there too)
    for (const Moved *m = savedAt(at); m; m = savedAt(at += step))
        out.push_back(m->rowid);
    read.swap(out);
}

std::vector<qint64> Recordset::Impl::movedNow()
{
    std::vector<qint64> out;
    for (const Moved &m : moved)
        if (const KeyPtr k = memberKey(m.rowid))
            out.push_back(rowsBefore(*k));
    std::sort(out.begin(), out.end());
    return out;
}

int Recordset::Impl::placeInList(qint64 now)
{
    qint64 b = now;
    for (const qint64 q : movedNow())
        if (q < now)
            --b;
    std::vector<int> was;
    for (const Moved &m : moved)
        if (m.was >= 0)
            was.push_back(m.was);
    std::sort(was.begin(), was.end());
    for (const int w : was)
        if (w <= b)
            ++b;
    return int(b);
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

std::shared_ptr<const Database::Impl::ConditionReads> Database::Impl::readsOfCount(const QString &countKey)
{
    const QString from = countKey.section(QChar(0), 0, 0);
    const QString where = countKey.section(QChar(0), 1, 1);
    const QString sql = QStringLiteral("SELECT count(*) FROM ") + from + QStringLiteral(" WHERE ") + where;
    std::shared_ptr<const ConditionReads> kept = conditionReads.value(sql);
    if (kept && kept->generation == namesGeneration)
        return kept;
    auto made = std::make_shared<ConditionReads>();
    Collected c;
    c.foot.any = false;
    c.reads = &made->reads;
    // (anything but reads, a function or a table not told apart: not kept)
    if (!compileCollecting(db, sql, c) || c.foot.any)
        return nullptr;
    made->generation = namesGeneration;
    if (conditionReads.size() > 256)
        conditionReads.clear(); // (searches typed again and again)
    conditionReads.insert(sql, made);
    return made;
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
