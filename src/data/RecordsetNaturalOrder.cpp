// Table order: positions by rowid, read a stretch at a time from either end,
// counted only when asked.
#include "RecordsetImpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using namespace rsimpl;
using dataimpl::Stmt;

void Recordset::Impl::settleHwm()
{
    if (!hwmPending)
        return;
    hwmPending = false;
    Stmt s(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(from));
    s.step();
    hwm = sqlite3_column_type(s, 0) == SQLITE_NULL ? 0 : s.int64(0);
}

// The text of a read in table order of `kind` with these columns, kept on
// the source's shape for every recordset on it; made by `make` the first time.
template <typename Make>
static QString keptNatural(RecordsetShape *shape, int kind, int nParams, const std::vector<int> &columns,
                           const Make &make)
{
    if (shape)
        for (const RecordsetShape::NaturalSql &e : shape->naturalSqls)
            if (e.kind == kind && e.nParams == nParams && e.used == columns)
                return e.sql;
    QString sql = make();
    if (shape) {
        if (shape->naturalSqls.size() >= 32)
            shape->naturalSqls.clear();
        shape->naturalSqls.push_back({kind, nParams, columns, sql});
    }
    return sql;
}

bool Recordset::Impl::searchWide()
{
    if (searchWideKnown && searchWideVersion == dd->dataVersion())
        return *searchWideKnown;
    const RangePlan plan =
        where.isEmpty() || !info || from != dataimpl::quoteIdent(info->name) ? NoRange : countPlan();
    bool wide = false;
    if (plan != NoRange) {
        // Every key of a range of W entries costs W reads of the index (and
        // a look-up of the table each where the index lacks a term); a pass
        // finds a page of 64 among about 64 N / W rows. The two meet near
        // the root of 64 N times the ratio of a row's cost in the pass to an
        // entry's: about 16 sqrt(N) entries of an index that holds every
        // term, 4 sqrt(N) where each needs its row.
        Stmt last(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(from));
        last.step();
        const double tableRows = double(std::max<qint64>(0, last.int64(0)));
        const double k = plan == CoveringRange ? 16 : 4;
        wide = rangeReaches(std::max<qint64>(kSearchProbe, qint64(k * std::sqrt(tableRows))));
    }
    searchWideKnown = wide;
    searchWideVersion = dd->dataVersion();
    return wide;
}

void Recordset::Impl::searchInTableOrder()
{
    // A wide range read from its index would be every key of it before the
    // first row shows: the table's first rows hold its first page.
    searchWideKnown.reset();
    const bool scan = mode == Mode::Keyset && orderAsked.isEmpty() && searchWide();
    if (scan)
        mode = Mode::Natural;
    if (scan == natScan)
        return;
    natScan = scan;
    std::fill(std::begin(natSqlUsed), std::end(natSqlUsed), size_t(-1));
    std::fill(std::begin(natSqlUnboundedUsed), std::end(natSqlUnboundedUsed), size_t(-1));
    endSqlUsed = size_t(-1);
}

std::vector<Rowid> Recordset::Impl::natQuery(Rowid fromRowid, bool forward, int limit, bool withRows)
{
    const bool withData = withRows && !usedList.empty();
    // Without a last row fixed (nothing stored since the open) the rows are
    // read with no bound above: SQLite tests no bound on each row then.
    const bool unbounded = hwm == kMaxRowid;
    const int k = (forward ? 0 : 1) + (withData ? 0 : 2);
    // (a wide search passes over the table, never through its index)
    const QString read = natScan ? from + QStringLiteral(" NOT INDEXED") : from;
    const QString cond = natScan ? scanWhereClause().mid(7) : where;
    const int scanKind = natScan ? 20 : 0;
    QString &sql = unbounded ? natSqlUnbounded[k] : natSql[k];
    size_t &sqlUsed = unbounded ? natSqlUnboundedUsed[k] : natSqlUsed[k];
    const size_t shapeOf = withData ? usedList.size() : 0;
    // (the same text for every recordset on the source reading these columns)
    static const std::vector<int> keysOnly;
    const std::vector<int> &columns = withData ? usedList : keysOnly;
    // The last rows of the table (MoveLast on an open): read from its end,
    // which SQLite finds at once, rather than from below a bound it seeks.
    const bool fromEnd = !forward && hwm == kMaxRowid && fromRowid == kMaxRowid;
    if (!fromEnd && sqlUsed != shapeOf) {
        sql = keptNatural(shape.get(), (unbounded ? k + 6 : k) + scanKind, nParams, columns, [&] {
            return QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3rowid %4 %5%6 ORDER BY rowid%7 LIMIT %8")
                .arg(withData ? usedColumns() : QString(), read,
                     unbounded ? QString() : QStringLiteral("rowid <= ") + p(1) + QStringLiteral(" AND "),
                     forward ? QStringLiteral(">") : QStringLiteral("<"), p(2),
                     cond.isEmpty() ? QString() : QStringLiteral(" AND (") + cond + QLatin1Char(')'),
                     forward ? QString() : QStringLiteral(" DESC"), p(3));
        });
        sqlUsed = shapeOf;
    }
    if (fromEnd && endSqlUsed != shapeOf) {
        endSql = keptNatural(shape.get(), (withData ? 4 : 5) + scanKind, nParams, columns, [&] {
            return QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY rowid DESC LIMIT %4")
                .arg(withData ? usedColumns() : QString(), read,
                     cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond, p(3));
        });
        endSqlUsed = shapeOf;
    }
    Stmt s(dd, fromEnd ? endSql : sql);
    bindSource(s);
    // (only the bounds the text has: the others are numbered all the same)
    if (!unbounded)
        s.bindInt(param(1), hwm);
    if (!fromEnd)
        s.bindInt(param(2), fromRowid);
    s.bindInt(param(3), limit);
    std::vector<Rowid> out;
    out.reserve(size_t(limit));
    if (withData) {
        makeRoom(size_t(limit));
        const Layout *layout = layoutFor(false).get();
        // no step past the limit: the statement is reset unread anyway
        while (int(out.size()) < limit && s.step()) {
            const Rowid r = s.int64(0);
            out.push_back(r);
            storeRow(s, r, usedList, layout);
        }
    } else {
        while (int(out.size()) < limit && s.step())
            out.push_back(s.int64(0));
    }
    // The last rows of a whole table: its count kept from before is checked
    // now, by the file's version in this same read (nothing committed since
    // the count's read), rather than by a read of its own when the count is
    // asked for.
    if (fromEnd && !countN && wholeTable()) {
        countAtRead.reset();
        countAtReadVersion = dd->dataVersion();
        countAtReadChanges = sqlite3_total_changes64(dd->db);
        const auto known = dd->tableCounts.constFind(from);
        if (known != dd->tableCounts.constEnd() && known->pagerVersion >= 0 &&
            known->version == countAtReadVersion && known->changes == countAtReadChanges &&
            known->pagerVersion == dd->pagerVersion())
            countAtRead = known->rows;
    }
    return out;
}

std::vector<Rowid> Recordset::Impl::natSkip(Rowid fromRowid, bool forward, int skip, int limit)
{
    // One bound where one will do: SQLite walks a range faster than it tests each row against a second.
    const bool capped = forward && hwm != kMaxRowid;
    if (!forward && hwm != kMaxRowid)
        fromRowid = std::min(fromRowid, hwm + 1);
    Stmt s(dd,
           QStringLiteral("SELECT rowid FROM %1 WHERE rowid %2 %3%4%5 ORDER BY rowid%6 LIMIT %7 OFFSET %8")
               .arg(from, forward ? QStringLiteral(">") : QStringLiteral("<"), p(2),
                    capped ? QStringLiteral(" AND rowid <= ") + p(1) : QString(), andWhere(),
                    forward ? QString() : QStringLiteral(" DESC"), p(3), p(4)));
    bindSource(s);
    s.bindInt(param(1), hwm);
    s.bindInt(param(2), fromRowid);
    s.bindInt(param(3), limit);
    s.bindInt(param(4), skip);
    std::vector<Rowid> out;
    out.reserve(size_t(limit));
    while (s.step())
        out.push_back(s.int64(0));
    if (!forward)
        std::reverse(out.begin(), out.end());
    return out;
}

// Position p of n, far from the rows known at both ends: the stretch around
// it, or the stretch met before grown towards it. False when the rows are
// not where the count puts them (stored elsewhere meanwhile).
bool Recordset::Impl::natJump(int p, int n)
{
    constexpr int kNear = 256; // rows found around a position, and read at once growing the stretch
    const int lo = int(front.size()), hi = n - int(back.size()); // the unknown positions lo..hi-1
    if (!mid.empty() && p >= midStart - rsimpl::kMaxChunk &&
        p < midStart + int(mid.size()) + rsimpl::kMaxChunk) {
        const int midEnd = midStart + int(mid.size());
        // A stretch next to the one shown is read with the columns shown,
        // in one pass: the rows are wanted for them.
        if (p < midStart) {
            const int limit = std::min(std::max(midStart - p, kNear), midStart - lo);
            std::vector<Rowid> got = natQuery(mid.front(), false, limit, limit <= kNear);
            if (int(got.size()) != limit)
                return false;
            mid.insert(mid.begin(), got.rbegin(), got.rend());
            midStart -= limit;
        } else {
            const int limit = std::min(std::max(p - midEnd + 1, kNear), hi - midEnd);
            std::vector<Rowid> got = natQuery(mid.back(), true, limit, limit <= kNear);
            if (int(got.size()) != limit)
                return false;
            mid.insert(mid.end(), got.begin(), got.end());
        }
    } else {
        const int start = std::max(lo, p - kNear), end = std::min(hi, p + kNear);
        std::vector<Rowid> got;
        // From the nearest row whose position is known, counting rows
        // walked back four times: SQLite walks a large file faster forwards
        // and from its start, which it keeps mapped. A stretch met before
        // counts too: a list scrolled on from the middle skips from there,
        // not again from the first row.
        const int midEnd = midStart + int(mid.size());
        const int fromFront = start - lo, fromBack = 4 * (hi - end);
        const int fromMidEnd = !mid.empty() && start >= midEnd ? start - midEnd : INT_MAX;
        const int fromMidStart = !mid.empty() && end <= midStart ? 4 * (midStart - end) : INT_MAX;
        const int best = std::min({fromFront, fromBack, fromMidEnd, fromMidStart});
        if (best == fromMidEnd && best < fromFront)
            got = natSkip(mid.back(), true, start - midEnd, end - start);
        else if (best == fromMidStart && best < fromFront)
            got = natSkip(mid.front(), false, midStart - end, end - start);
        else if (fromFront <= fromBack)
            got = natSkip(front.empty() ? kMinRowid : front.back(), true, start - lo, end - start);
        else
            got = natSkip(back.empty() ? kMaxRowid : back.back(), false, hi - end, end - start);
        if (int(got.size()) != end - start)
            return false;
        mid = std::move(got);
        midStart = start;
    }
    // met an end: one with it
    if (midStart == lo) {
        front.insert(front.end(), mid.begin(), mid.end());
        mid.clear();
    } else if (midStart + int(mid.size()) == hi) {
        back.insert(back.end(), mid.rbegin(), mid.rend());
        mid.clear();
    }
    return true;
}

void Recordset::Impl::extendFront(int need)
{
    if (frontDone)
        return;
    // A jump past the next stretch reads keys only: the rows shown there
    // are read when asked for.
    const bool jump = need > chunk;
    const int limit = std::max(need, chunk);
    growChunk();
    const Rowid after = front.empty() ? kMinRowid : front.back();
    const std::vector<Rowid> got = natQuery(after, true, limit, !jump);
    for (Rowid r : got) {
        if (!mid.empty() && r >= mid.front()) {
            if (int(front.size()) == midStart) {
                front.insert(front.end(), mid.begin(), mid.end());
                mid.clear();
                return;
            }
            mid.clear(); // not where it was counted to be
        }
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

void Recordset::Impl::finishFront()
{
    frontDone = true;
    back.clear();
    mid.clear();
    countN = int(front.size());
}

void Recordset::Impl::extendBack(int need)
{
    if (frontDone)
        return;
    const bool jump = need > chunkBack;
    const int limit = std::max(need, chunkBack);
    growChunkBack();
    const Rowid before = back.empty() ? kMaxRowid : back.back();
    const std::vector<Rowid> got = natQuery(before, false, limit, !jump);
    for (Rowid r : got) {
        if (!mid.empty() && r <= mid.back()) {
            if (countN && *countN - int(back.size()) == midStart + int(mid.size())) {
                back.insert(back.end(), mid.rbegin(), mid.rend());
                mid.clear();
                return;
            }
            mid.clear();
        }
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

int Recordset::Impl::nCount()
{
    if (frontDone)
        return int(front.size());
    if (countN)
        return *countN;
    // All rows, less those stored after the open: a plain count(*) is
    // what SQLite answers fastest (from the smallest index).
    const bool readNow = countAtRead && countAtReadVersion == dd->dataVersion() &&
                         countAtReadChanges == sqlite3_total_changes64(dd->db);
    const qint64 all = readNow ? *countAtRead : countAll();
    qint64 newer = 0;
    // nothing stored since the open: nothing newer to leave out
    if (hwm != kMaxRowid && dd->dataVersion() != openVersion) {
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE rowid > %2%3").arg(from, p(1), andWhere()));
        bindSource(s);
        s.bindInt(param(1), hwm);
        s.step();
        newer = s.int64(0);
    }
    countN = int(all - newer);
    return *countN;
}

std::optional<Rowid> Recordset::Impl::natPeek(int p)
{
    if (p < 0)
        return std::nullopt;
    if (p < int(front.size()))
        return front[size_t(p)];
    if (!mid.empty() && p >= midStart && p < midStart + int(mid.size()))
        return mid[size_t(p - midStart)];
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

std::optional<Rowid> Recordset::Impl::natAt(int p)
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
        if (back.empty() && !countN && p - int(front.size()) <= rsimpl::kMaxChunk) {
            extendFront(p - int(front.size()) + 1);
            continue;
        }
        const int n = nCount();
        if (p >= n)
            return natPeek(p);
        const int distFront = p - int(front.size());
        const int distBack = (n - int(back.size())) - 1 - p;
        if (std::min(distFront, distBack) > rsimpl::kMaxChunk && natJump(p, n))
            continue;
        // Nearer the end, read from there even before anything of it is
        // known: a list moved to its last row reads no key of the rest.
        if (distBack < distFront)
            extendBack(distBack + 1);
        else
            extendFront(distFront + 1);
    }
}

int Recordset::Impl::natKnownPos(Rowid r) const
{
    auto it = std::lower_bound(front.begin(), front.end(), r);
    if (it != front.end() && *it == r)
        return int(it - front.begin());
    auto m = std::lower_bound(mid.begin(), mid.end(), r);
    if (m != mid.end() && *m == r)
        return midStart + int(m - mid.begin());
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

int Recordset::Impl::natPosOf(Rowid r)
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

bool Recordset::Impl::natIsMember(Rowid r)
{
    if (std::binary_search(front.begin(), front.end(), r) || std::binary_search(mid.begin(), mid.end(), r) ||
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

Rowid Recordset::Impl::natPredecessor(Rowid r)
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

std::optional<Pos> Recordset::Impl::natStep(Rowid r, int at, bool deleted, bool forward)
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

std::optional<Pos> Recordset::Impl::natLast()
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
        return front.empty() ? std::nullopt : std::optional<Pos>(Pos{front.back(), int(front.size()) - 1});
    if (back.empty())
        return std::nullopt;
    return Pos{back.front(), countN ? *countN - 1 : -1};
}

void Recordset::Impl::natRemoved(Rowid r)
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
    auto m = std::lower_bound(mid.begin(), mid.end(), r);
    if (m != mid.end() && *m == r) {
        mid.erase(m);
        member = true;
    } else if (!mid.empty() && r < mid.front() && r <= hwm) {
        --midStart; // a row before the stretch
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

void Recordset::Impl::natAdded(Rowid r)
{
    if (live)
        return; // seen by the next read
    if (r <= hwm)
        hwm = r - 1; // every row after r-1 is gone
    added.insert(std::upper_bound(added.begin(), added.end(), r), r);
}
