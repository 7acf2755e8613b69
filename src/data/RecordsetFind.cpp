// FindFirst/Last/Next/Previous: in SQL by rowid in table order, else over
// the set of matching rows in recordset order.
#include "RecordsetImpl.h"

#include <algorithm>

using namespace rsimpl;
using dataimpl::Stmt;

namespace {

// The bounds of SqlText::whereAsciiPoint as bound are one text.
bool rangeIsOneValue(const SqlText &t, const QVariantList &values)
{
    if (t.pointLow < 0 || t.pointLow + 1 >= t.derived.size())
        return false;
    const int l = t.derived[t.pointLow].param, h = t.derived[t.pointLow + 1].param;
    if (l < 0 || h < 0 || l >= values.size() || h >= values.size())
        return false;
    const QVariant &lo = values.at(l), &hi = values.at(h);
    return lo.metaType().id() == QMetaType::QString && hi.metaType().id() == QMetaType::QString &&
           *static_cast<const QString *>(lo.constData()) == *static_cast<const QString *>(hi.constData());
}

// Which of the criteria's values (bound from `first`) the statement names:
// bit i for the value i, kBoundAll when they are more than a mask tells.
quint8 boundMask(sqlite3_stmt *st, int first, qsizetype n)
{
    if (n >= 7)
        return kBoundAll;
    const int count = sqlite3_bind_parameter_count(st);
    quint8 mask = 0;
    // (a number the statement skips has no name: nothing to bind)
    for (int i = 0; i < int(n); ++i)
        if (first + i <= count && sqlite3_bind_parameter_name(st, first + i))
            mask |= quint8(1u << i);
    return mask;
}

// A bound on the rowid, which the find's text always names.
void bindRowid(Database::Impl *d, sqlite3_stmt *st, int index, Rowid r)
{
    const int rc = sqlite3_bind_int64(st, index, r);
    if (Q_UNLIKELY(rc != SQLITE_OK))
        d->fail(rc);
}

// Binds the values the statement names (`mask`, learnt by boundMask at the
// first use of its text), each text's UTF-8 kept in `utf8` and bound
// without a copy, as Stmt::bindKept binds them.
void bindNamed(Database::Impl *d, Stmt &s, const QVariantList &values, std::vector<QByteArray> &utf8,
               int first, quint8 &mask)
{
    if (Q_UNLIKELY(mask == kBoundUnknown))
        mask = boundMask(s, first, values.size());
    if (Q_UNLIKELY(mask == kBoundAll)) {
        s.bindKept(values, utf8, first);
        return;
    }
    if (Q_UNLIKELY(utf8.size() != size_t(values.size())))
        Stmt::keptUtf8(values, utf8);
    for (unsigned m = mask; m; m &= m - 1) {
        const int i = qCountTrailingZeroBits(m);
        const QByteArray &b = utf8[size_t(i)];
        if (b.isEmpty()) {
            s.bind(first + i, values[i]);
            continue;
        }
        const int rc = sqlite3_bind_text(s, first + i, b.constData(), int(b.size()), SQLITE_STATIC);
        if (Q_UNLIKELY(rc != SQLITE_OK))
            d->fail(rc);
    }
}

// The same text, most often the very one given last time.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

const Recordset::Impl::Criteria &Recordset::Impl::criteria(const QString &text, const QVariantList &values)
{
    const LastCriteria &last = lastCriteria;
    if (Q_LIKELY(last.generation == dd->namesGeneration && sameText(last.text, text) &&
                 sameValues(last.values, values)))
        return last.made;
    return makeCriteria(text, values);
}

const Recordset::Impl::Criteria &Recordset::Impl::makeCriteria(const QString &text,
                                                               const QVariantList &values)
{
    LastCriteria &last = lastCriteria;
    const SqlText &t = dd->translateCriteria(text, table, nParams + 1);
    Criteria c;
    c.sql = t.sql;
    c.values = dd->convertParams(t, values);
    c.lookUp = t.equalitySearch;
    c.ascii = t.whereAscii;
    c.nonAscii = t.whereNonAscii;
    if (c.lookUp && !c.ascii.isEmpty()) {
        c.asciiColumn = dd->asciiColumn(t.asciiProbe);
        // Bounds alike: the value's own entries of the index.
        c.asciiPoint = t.whereAsciiPoint;
        c.point = !c.asciiPoint.isEmpty() && rangeIsOneValue(t, c.values);
    }
    c.utf8 = std::make_shared<std::vector<QByteArray>>();
    last.text = text;
    last.values = values;
    last.generation = dd->namesGeneration;
    last.made = std::move(c);
    return last.made;
}

std::optional<Rowid> Recordset::Impl::natFind(const Criteria &c, bool forward, std::optional<Rowid> fromRowid)
{
    const int base = nParams + int(c.values.size());
    // Without a last row fixed (a table-type recordset, or nothing stored
    // since the open) no bound above is tested on each row.
    const bool unbounded = hwm == kMaxRowid;
    // The first rowid the statement gives that `takes` (any, without it);
    // `mask` (boundMask) is kept with the text.
    auto rowid = [&](const QString &sql, quint8 &mask, std::optional<Rowid> bound,
                     bool (*takes)(const Impl &, Rowid) = nullptr) -> std::optional<Rowid> {
        Stmt s(dd, sql);
        if (nParams > 0)
            bindSource(s);
        bindNamed(dd, s, c.values, *c.utf8, nParams + 1, mask);
        if (!unbounded)
            bindRowid(dd, s, base + 1, hwm);
        if (bound)
            bindRowid(dd, s, base + 2, *bound);
        while (s.step()) {
            // (min() or max() of no row is Null, read as 0)
            const Rowid r = s.int64(0);
            if ((r != 0 || sqlite3_column_type(s, 0) != SQLITE_NULL) && (!takes || takes(*this, r)))
                return r;
        }
        return std::nullopt;
    };
    auto inN = [&]() -> std::optional<Rowid> {
        // (base numbers the bounds in the texts)
        const int kind = (forward ? 1 : 0) | (fromRowid ? 2 : 0) | (unbounded ? 4 : 0) | base << 3;
        if (Q_UNLIKELY(findSql.shape != kind || !sameText(findSql.criteria, c.sql) ||
                       !sameText(findSql.where, where)))
            makeFindSql(c, kind);
        // A column known to hold no text beyond ASCII: its index range alone,
        // while the read finds nothing stored since it was known.
        dataimpl::AsciiColumn *ascii = c.asciiColumn.get();
        if (ascii && ascii->none && !findSql.asciiSql.isEmpty()) {
            const auto got = c.point ? rowid(findSql.pointSql, findSql.pointBound, fromRowid)
                                     : rowid(findSql.asciiSql, findSql.asciiBound, fromRowid);
            if (dd->stillAscii(*ascii))
                return got;
        }
        const auto got = rowid(findSql.sql, findSql.sqlBound, fromRowid);
        if (ascii)
            dd->learnAscii(*ascii);
        return got;
    };
    auto inAdded = [&]() -> std::optional<Rowid> {
        if (added.empty() || unbounded) // (nothing is added past the last rowid there can be)
            return std::nullopt;
        quint8 mask = kBoundUnknown;
        const QString cmp = forward ? QStringLiteral(">") : QStringLiteral("<");
        const QString bound =
            fromRowid ? QStringLiteral(" AND rowid %1 ?%2").arg(cmp, QString::number(base + 2)) : QString();
        return rowid(QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ?%2%3 AND (%4) ORDER BY rowid%5")
                         .arg(from, QString::number(base + 1), bound, c.sql,
                              forward ? QString() : QStringLiteral(" DESC")),
                     mask, fromRowid, [](const Impl &rs, Rowid r) {
                         return std::binary_search(rs.added.begin(), rs.added.end(), r);
                     });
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

void Recordset::Impl::makeFindSql(const Criteria &c, int kind)
{
    const bool forward = kind & 1, after = kind & 2, unbounded = kind & 4;
    const int base = kind >> 3;
    auto ctl = [&](int k) -> QString { return QLatin1Char('?') + QString::number(base + k); };
    const QString dir = forward ? QString() : QStringLiteral(" DESC");
    const QString top = forward ? QStringLiteral("min") : QStringLiteral("max");
    // The terms on rowid: the recordset's last row, and where the search starts.
    auto onRowid = [&](const QString &rowid) {
        QString terms = unbounded ? QString() : QStringLiteral(" AND %1 <= %2").arg(rowid, ctl(1));
        if (after)
            terms += QStringLiteral(" AND %1 %2 %3")
                         .arg(rowid, forward ? QStringLiteral(">") : QStringLiteral("<"), ctl(2));
        return terms;
    };
    // (`+rowid`: a look-up's terms on the rowid are tested on its index's
    // entries, not read through the table's rowid)
    const QString rowidTerms = onRowid(c.lookUp ? QStringLiteral("+rowid") : QStringLiteral("rowid"));
    // A look-up reads its index, the first or last of its few rows taken as
    // they come (the subquery's LIMIT keeps it from being merged into min(),
    // which would walk the table in rowid order instead, and min() needs no
    // sort of them): in table order SQLite would walk the table until the
    // first of them.
    // An equality split in two reads its ASCII range from the column's index
    // alone (the index holds the text compared) and the few texts beyond
    // ASCII through their own index; as one condition SQLite reads the
    // table's row of each.
    const QString of = QStringLiteral("SELECT rowid AS r FROM %1 WHERE (%4)%2%3");
    const bool split = c.lookUp && !c.ascii.isEmpty();
    findSql.sql = split ? QStringLiteral("SELECT %1(r) FROM (%2 UNION ALL %3)")
                              .arg(top, of.arg(from, rowidTerms, andWhere(), c.ascii),
                                   of.arg(from, rowidTerms, andWhere(), c.nonAscii))
                  : c.lookUp ? QStringLiteral("SELECT %1(r) FROM (%2 LIMIT -1)")
                                   .arg(top, of.arg(from, rowidTerms, andWhere(), c.sql))
                             : QStringLiteral("SELECT rowid FROM %1 WHERE (%4)%2%3 ORDER BY rowid%5 LIMIT 1")
                                   .arg(from, rowidTerms, andWhere(), c.sql, dir);
    findSql.asciiSql = split ? QStringLiteral("SELECT %1(r) FROM (%2 LIMIT -1)")
                                   .arg(top, of.arg(from, rowidTerms, andWhere(), c.ascii))
                             : QString();
    findSql.pointSql = c.asciiPoint.isEmpty()
                           ? QString()
                           : QStringLiteral("SELECT rowid FROM %1 WHERE (%4)%2%3 ORDER BY rowid%5 LIMIT 1")
                                 .arg(from, rowidTerms, andWhere(), c.asciiPoint, dir);
    findSql.criteria = c.sql;
    findSql.shape = kind;
    findSql.where = where;
    findSql.sqlBound = findSql.asciiBound = findSql.pointBound = kBoundUnknown;
}

std::unordered_set<Rowid> Recordset::Impl::matchSet(const Criteria &c)
{
    QString sql;
    if (mode == Mode::Material)
        sql =
            QStringLiteral("SELECT __pos FROM (SELECT row_number() OVER () AS __pos, * FROM (%1)) WHERE (%2)")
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

bool Recordset::Impl::find(Find how, const QString &text, const QVariantList &values)
{
    fresh();
    if (how == Find::Next || how == Find::Previous)
        resolveFirst();
    const Criteria &c = criteria(text, values);
    const bool forward = how == Find::First || how == Find::Next;
    // where the search starts
    bool fromStart = how == Find::First || how == Find::Last;
    if (how == Find::Next && st == St::Bof)
        fromStart = true;
    if (how == Find::Previous && st == St::Eof)
        fromStart = true;
    if (!fromStart && ((how == Find::Next && st == St::Eof) || (how == Find::Previous && st == St::Bof))) {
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
        if (mode == Mode::Keyset)
            ensureKeys(); // walked in order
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

void Recordset::Impl::makeFewRowsSql(int few)
{
    const QString sql = QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 LIMIT %4");
    shape->fewRowsSql = sql.arg(usedColumns(), from, where, QString::number(few + 1));
    const SqlText &t = shape->text;
    shape->fewRowsAsciiSql = t.whereAsciiOnly.isEmpty() || where != t.where
                                 ? QString()
                                 : sql.arg(usedColumns(), from, t.whereAsciiOnly, QString::number(few + 1));
    shape->fewRowsPointSql = shape->fewRowsAsciiSql.isEmpty() || t.whereAsciiPoint.isEmpty()
                                 ? QString()
                                 : sql.arg(usedColumns(), from, t.whereAsciiPoint, QString::number(few + 1));
    if (!shape->fewRowsAsciiSql.isEmpty() && !shape->asciiColumn)
        shape->asciiColumn = dd->asciiColumn(t.asciiProbe);
    shape->fewRowsList = usedList;
    shape->fewRowsBoundFor = -1;
}

bool Recordset::Impl::readFewRows()
{
    constexpr int kFew = 64; // a screenful: more are read a screenful at a time
    if (mode != Mode::Keyset || !order.isEmpty() || !shape || !shape->text.equalitySearch ||
        where != shape->where || where.isEmpty() || usedList.empty())
        return false;
    if (Q_UNLIKELY(shape->fewRowsList != usedList))
        makeFewRowsSql(kFew);
    if (Q_UNLIKELY(shape->fewRowsBoundFor != params.size())) {
        std::fill(std::begin(shape->fewRowsBound), std::end(shape->fewRowsBound), kBoundUnknown);
        shape->fewRowsBoundFor = params.size();
    }
    // The rows read stay in the cache even when there are more: they are
    // the source's rows as stored now, whichever way their keys come.
    const Layout *layout = layoutFor(false).get();
    // An empty cache grows as the rows come (a look-up finds one or two);
    // one that holds rows makes room for all of them, or is emptied, first.
    const bool growing = cache.size() == 0;
    makeRoom(growing ? 1 : size_t(kFew) + 1);
    // A column known to hold no text beyond ASCII: its index range alone,
    // unless the read finds something stored since it was known.
    dataimpl::AsciiColumn *ascii = shape->fewRowsAsciiSql.isEmpty() ? nullptr : shape->asciiColumn.get();
    bool asciiOnly = ascii && ascii->none;
    bool point = asciiOnly && !shape->fewRowsPointSql.isEmpty();
    if (point) {
        // (the parameters of the last open, most often those bound again)
        if (shape->fewRowsPointFor.constData() != params.constData() ||
            shape->fewRowsPointFor.size() != params.size()) {
            shape->fewRowsPoint = rangeIsOneValue(shape->text, params);
            shape->fewRowsPointFor = params;
        }
        point = shape->fewRowsPoint;
    }
    // Straight into the keys, whose room an earlier recordset left (a
    // look-up allocates nothing of its own for them).
    keys.clear();
    for (;;) {
        const int k = !asciiOnly ? 0 : point ? 2 : 1;
        Stmt s(dd, k == 0 ? shape->fewRowsSql : k == 2 ? shape->fewRowsPointSql : shape->fewRowsAsciiSql);
        bindNamed(dd, s, params, paramsUtf8, 1, shape->fewRowsBound[k]);
        bool row = s.step();
        if (asciiOnly && !dd->stillAscii(*ascii)) {
            asciiOnly = false;
            continue;
        }
        for (; row; row = s.step()) {
            if (keys.size() == size_t(kFew)) {
                keys.clear();
                return false;
            }
            if (growing && !keys.empty())
                makeRoom(1);
            keys.push_back(s.int64(0));
            storeRow(s, keys.back(), usedList, layout);
        }
        break;
    }
    if (ascii && !asciiOnly)
        dd->learnAscii(*ascii);
    return true;
}
