// An order read as a keyset: every key sorted by SQLite, or the rows at
// its ends and around a jump walked from the key next to them (an index
// serves it), or both ends found in one pass (none does).
#include "RecordsetImpl.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <utility>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::quoteIdent;
using dataimpl::Stmt;

namespace {

// An order no index serves costs a pass over every row at each read,
// however few rows it keeps: the first read of either end keeps three
// screenfuls (the first one and the next two PageDowns), each later one
// three times what the end holds.
constexpr int kFirstWindow = 3 * kEnds;
constexpr int kWindowGrowth = 3;
// Rows a walk read as asked reads at once when a scroll goes on (what the
// row cache holds of them leaves room for the screenful shown).
constexpr int kScrollAhead = 4 * kEnds;

} // namespace

void Recordset::Impl::resolveFirst()
{
    if (!firstPending)
        return;
    firstPending = false;
    if (const auto f = first())
        setCurrent(*f);
    else
        setBof();
}

namespace {

// Rowids in ascending order. A search's keys come from its index as one run
// for each value found, which a comparison sort gains nothing from: many
// keys are sorted by their distance from the least, 11 bits at a time.
void sortRowids(std::vector<Rowid> &keys)
{
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    constexpr int kBits = 11;
    constexpr quint64 kMask = (quint64(1) << kBits) - 1;
    if (keys.size() < (size_t(1) << kBits)) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    const auto [least, most] = std::minmax_element(keys.begin(), keys.end());
    const quint64 base = quint64(*least), width = quint64(*most) - base;
    std::vector<Rowid> buffer(keys.size());
    std::vector<size_t> start(kMask + 1);
    for (int shift = 0; shift < 64 && (width >> shift) != 0; shift += kBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const Rowid k : keys)
            ++start[((quint64(k) - base) >> shift) & kMask];
        size_t at = 0;
        for (size_t &s : start)
            at += std::exchange(s, at);
        for (const Rowid k : keys)
            buffer[start[((quint64(k) - base) >> shift) & kMask]++] = k;
        keys.swap(buffer);
    }
}

} // namespace

void Recordset::Impl::buildKeys()
{
    keys.clear();
    if (mode == Mode::Material) {
        keysValid = true;
        return;
    }
    // Without an order the rows of an index range come in table order:
    // sorted here, or SQLite would walk the table to give that order.
    // (a wide range without an order: one pass gives the table order itself)
    // (narrower than a search's pass: narrower than a count's too)
    const bool pass = order.isEmpty() && searchWide() && wideRangeByIndex();
    if (!pass && readFewRows()) {
        // a look-up's few rows, read with their keys
    } else {
        // (a prefix search: its two halves, each from its own index, sorted here)
        const QString split = order.isEmpty() ? splitRowids(pass) : QString();
        const QString sql =
            !split.isEmpty()
                ? split
                : QStringLiteral("SELECT rowid FROM %1%2%3%4")
                      .arg(from, pass ? QStringLiteral(" NOT INDEXED") : QString(),
                           pass ? scanWhereClause() : whereClause(),
                           order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + withTies(order));
        Stmt s(dd, sql);
        bindSource(s);
        while (s.step())
            keys.push_back(s.int64(0));
    }
    if (order.isEmpty())
        sortRowids(keys);
    // the rows saved since at their places before
    dropMoved(keys);
    placeMoved(keys, 0, true);
    moved.clear();
    keys.insert(keys.end(), added.begin(), added.end());
    keysValid = true;
    clearEnds();
}

void Recordset::Impl::ensureKeys()
{
    if (!keysValid)
        buildKeys();
}

void Recordset::Impl::clearEnds()
{
    head.clear();
    tail.clear();
    headRead = tailRead = false;
    keyCount.reset();
    headKey.reset();
    tailKey.reset();
    kmid.clear();
    kmidStart = 0;
    kmidFirst.reset();
    kmidLast.reset();
    std::fill(std::begin(walkChunk), std::end(walkChunk), kEnds);
}

namespace {

// The same order backwards: Null comes first going up, so last going down.
QString reversedOrder(const QString &order)
{
    QStringList out;
    for (QString t : orderTerms(order)) {
        const QString upper = t.toUpper();
        if (upper.endsWith(QLatin1String(" DESC")))
            t.chop(5);
        else if (upper.endsWith(QLatin1String(" ASC")))
            t = t.chopped(4) + QStringLiteral(" DESC");
        else
            t += QStringLiteral(" DESC");
        out.append(t.trimmed());
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

KeyPtr rsimpl::keyOf(sqlite3_stmt *s, int first, int nTerms)
{
    auto k = std::make_shared<KeyValues>();
    for (int i = first; i < first + nTerms; ++i)
        k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
    k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, 0)));
    return k;
}

KeyPtr rsimpl::keyOfColumns(sqlite3_stmt *s, const std::vector<int> &columns)
{
    auto k = std::make_shared<KeyValues>();
    k->v.reserve(columns.size() + 1);
    for (const int c : columns)
        k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
    k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, 0)));
    return k;
}

std::vector<Rowid> Recordset::Impl::orderQuery(bool reversed, int limit, KeyPtr *lastKey)
{
    // Keys only when the order is sorted whole: a sorter would carry every
    // row's columns. (A walk reads the order the index serves.)
    const QString &o = order;
    const bool walked = lastKey != nullptr;
    static const std::vector<int> none;
    const std::vector<int> &columns = walked ? usedList : none;
    std::vector<RecordsetShape::EndSql> *known = shape ? &shape->endSqls : nullptr;
    const QString *sql = nullptr;
    if (known)
        for (const RecordsetShape::EndSql &e : *known)
            if (e.limit == limit && e.reversed == reversed && e.walked == walked && e.used == columns &&
                e.order == o && e.asked == order) {
                sql = &e.sql;
                break;
            }
    QString made;
    if (!sql) {
        made = QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4 LIMIT %5")
                   .arg(walked ? walkColumns() : QString(), from, walked ? walkWhereClause() : whereClause(),
                        reversed ? reversedOrder(withTies(o)) : withTies(o), QString::number(limit));
        if (known) {
            if (known->size() >= 32)
                known->clear();
            known->push_back({o, order, columns, limit, reversed, walked, made});
        }
        sql = &made;
    }
    Stmt s(dd, *sql);
    bindSource(s);
    std::vector<Rowid> out;
    if (!lastKey) {
        while (s.step())
            out.push_back(s.int64(0));
        return out;
    }
    if (!readWalk(s, limit, out, *lastKey))
        *lastKey = keyOfRow(out.back());
    return out;
}

std::vector<Rowid> Recordset::Impl::orderAt(int p, int limit, KeyPtr &firstKey, KeyPtr &lastKey)
{
    // With rows saved since the list was read: the place in the order now of
    // the list's row at p, past the rows saved (see moved).
    qint64 offset = p;
    if (!moved.empty()) {
        for (const Moved &m : moved)
            if (m.was >= 0 && m.was < p)
                --offset;
        for (const qint64 q : movedNow())
            if (q <= offset)
                ++offset;
    }
    const auto read = [&](int n) {
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
                       .arg(walkColumns(), from, whereClause(), withTies(order), QString::number(n),
                            QString::number(offset)));
        bindSource(s);
        std::vector<Rowid> out;
        if (!readWalk(s, n, out, lastKey, &firstKey))
            lastKey = keyOfRow(out.back());
        return out;
    };
    std::vector<Rowid> out = withoutMoved(limit, lastKey, read);
    placeMoved(out, p, true);
    return out;
}

std::vector<int> Recordset::Impl::termColumns() const
{
    std::vector<int> out;
    out.reserve(walkTerms.size());
    int next = 1 + int(usedList.size());
    // (a term that names a used column and a collation has that column's values)
    static const QRegularExpression collated(QStringLiteral("^(.+?)\\s+COLLATE\\s+\\w+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const OrderTerm &t : walkTerms) {
        const auto m = collated.match(t.expr);
        const QString bare = m.hasMatch() ? m.captured(1) : t.expr;
        int at = -1;
        for (size_t k = 0; k < usedList.size() && at < 0; ++k) {
            const QString &e = fields()[size_t(usedList[k])].expr;
            if (e == t.expr || e == bare)
                at = 1 + int(k);
        }
        out.push_back(at >= 0 ? at : next++);
    }
    return out;
}

QString Recordset::Impl::walkColumns(bool withUsed) const
{
    if (!withUsed) {
        QString cols;
        for (const OrderTerm &t : walkTerms)
            cols += QStringLiteral(", ") + t.expr;
        return cols;
    }
    // the terms not already read as a used column (see termColumns)
    QString cols = usedColumns();
    const std::vector<int> at = termColumns();
    const int firstTerm = 1 + int(usedList.size());
    for (size_t i = 0; i < walkTerms.size(); ++i)
        if (at[i] >= firstTerm)
            cols += QStringLiteral(", ") + walkTerms[i].expr;
    return cols;
}

const Recordset::Impl::WalkText &Recordset::Impl::walkTextNow()
{
    WalkText &w = walkText;
    if (w.made && w.used == usedList && w.order == order)
        return w;
    w.order = order;
    w.used = usedList;
    const RecordsetShape::WalkSql *kept = nullptr;
    if (shape)
        for (const RecordsetShape::WalkSql &e : shape->walkSqls)
            if (e.used == usedList && e.order == order) {
                kept = &e;
                break;
            }
    if (kept) {
        w.cols = kept->cols;
        w.forward = kept->forward;
        w.back = kept->back;
    } else {
        w.cols = walkColumns();
        w.forward = withTies(w.order);
        w.back = reversedOrder(w.forward);
        if (shape) {
            if (shape->walkSqls.size() >= 16)
                shape->walkSqls.clear();
            shape->walkSqls.push_back({order, usedList, w.cols, w.forward, w.back});
        }
    }
    w.tiesDown = tiesGoDown(order);
    w.column = termColumns();
    w.made = true;
    return w;
}

bool Recordset::Impl::readWalk(Stmt &s, int limit, std::vector<Rowid> &out, KeyPtr &lastKey, KeyPtr *firstKey)
{
    // The rows' used columns go to the cache in the same pass (a grid asks
    // for them next), not read again by rowid.
    const std::vector<int> &columns = walkTextNow().column;
    const Layout *layout = usedList.empty() ? nullptr : layoutFor(false).get();
    if (layout)
        makeRoom(size_t(limit));
    // A key is taken of the last row only (its values go with the next step).
    int left = limit;
    while (left > 0 && s.step()) {
        const Rowid r = s.int64(0);
        out.push_back(r);
        if (layout)
            storeRow(s, r, usedList, layout);
        if (firstKey && left == limit)
            *firstKey = keyOfColumns(s, columns);
        if (--left == 0)
            lastKey = keyOfColumns(s, columns);
    }
    return left == 0 || left == limit;
}

KeyPtr Recordset::Impl::keyOfRow(Rowid r)
{
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid = %3").arg(walkColumns(false), from, p(1)));
    bindSource(s);
    s.bindInt(param(1), r);
    if (!s.step())
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    return keyOf(s, 1, int(walkTerms.size()));
}

std::vector<Rowid> Recordset::Impl::walk(KeyPtr start, bool forward, int limit, KeyPtr &lastKey)
{
    return withoutMoved(limit, lastKey, [&](int n) { return walkIndex(*start, forward, n, lastKey); });
}

void Recordset::Impl::readAfterKey(const KeyValues &k, int firstTerm, int shift, bool forward, bool later,
                                   bool withKeyRow, const AfterKeyRead &query,
                                   const std::function<bool()> &enough) const
{
    // The rows after a key are, in order: those equal to it in every term
    // with a later rowid, then those equal in the terms before the last
    // and later in the last, and so on up to those later in term `firstTerm`
    // (the terms before it are the caller's to hold). Each is one read of
    // the index from an equality and a bound; the values' parameters come
    // after the caller's first `shift` ones.
    const int nt = int(walkTerms.size());
    auto at = [&](const std::vector<sqlite3_value *> &values) { return p(int(values.size()) + shift); };
    for (int level = nt; level >= firstTerm && !enough(); --level) {
        QStringList eq;
        std::vector<sqlite3_value *> values;
        for (int j = firstTerm; j < level; ++j) {
            const QString e = QLatin1Char('(') + walkTerms[size_t(j)].expr + QLatin1Char(')');
            sqlite3_value *v = k.v[size_t(j)];
            if (sqlite3_value_type(v) == SQLITE_NULL) {
                eq << e + QStringLiteral(" IS NULL");
            } else {
                values.push_back(v);
                eq << e + QStringLiteral(" = ") + at(values);
            }
        }
        sqlite3_value *v = k.v[size_t(level)];
        if (level == nt) {
            values.push_back(v);
            const QString op =
                QLatin1String(later ? ">" : "<") + (withKeyRow ? QStringLiteral("=") : QString());
            query(eq + QStringList{QStringLiteral("rowid %1 %2").arg(op, at(values))}, values);
            continue;
        }
        const QString e = QLatin1Char('(') + walkTerms[size_t(level)].expr + QLatin1Char(')');
        // Null comes first going up, last going down.
        const bool down = walkTerms[size_t(level)].desc == forward;
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            if (!down)
                query(eq + QStringList{e + QStringLiteral(" IS NOT NULL")}, values);
            continue;
        }
        values.push_back(v);
        query(eq + QStringList{e + (down ? QStringLiteral(" < ") : QStringLiteral(" > ")) + at(values)},
              values);
        if (down && !enough()) {
            values.pop_back();
            query(eq + QStringList{e + QStringLiteral(" IS NULL")}, values);
        }
    }
}

std::vector<Rowid> Recordset::Impl::walkIndex(const KeyValues &k, bool forward, int limit, KeyPtr &lastKey)
{
    // (copies: a read below may make the texts again)
    const WalkText &text = walkTextNow();
    const QString cols = text.cols;
    const QString orderSql = forward ? text.forward : text.back;
    const QString rowsWalked = walkWhere();
    const bool later = forward != text.tiesDown; // the ties after the key have greater rowids
    int stretch = kFirstChunk;
    while (stretch < limit)
        stretch *= 2;
    std::vector<Rowid> out;
    out.reserve(size_t(limit));
    bool keyed = true; // lastKey is the key of the last row read
    auto query = [&](const QStringList &conds, const std::vector<sqlite3_value *> &values) {
        QString w = conds.join(QStringLiteral(" AND "));
        if (!rowsWalked.isEmpty())
            w = QLatin1Char('(') + rowsWalked + QStringLiteral(") AND ") + w;
        // LIMIT is the walk's whole stretch rounded up, the rows read stop
        // at what is left: the statement is prepared once for every walk
        // about as long.
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                       .arg(cols, from, w, orderSql, QString::number(stretch)));
        bindSource(s);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_value(s, param(int(i) + 1), values[i]);
        const size_t before = out.size();
        const bool whole = readWalk(s, limit - int(before), out, lastKey);
        if (out.size() > before)
            keyed = whole;
    };
    readAfterKey(k, 0, 0, forward, later, false, query, [&] { return int(out.size()) >= limit; });
    if (!keyed)
        lastKey = keyOfRow(out.back());
    return out;
}

void Recordset::Impl::reach(int first, int last)
{
    // A range read going back (before the last rows read, or before a
    // stretch in the middle) is reached from its first row: asked for its
    // last, the walk would stop there and read the rest row by row.
    bool goBack = false;
    if (lazyKeys() && !keyPeek(first) && isWalkable()) {
        const bool fromHead = last < int(head.size()) + kReach && !(keyCount && last >= *keyCount);
        const bool afterMid = !kmid.empty() && first >= kmidStart;
        goBack = !fromHead && !afterMid;
    }
    walkExact = true;
    const auto done = qScopeGuard([this] { walkExact = false; });
    if (goBack)
        at(first);
    at(last);
}

std::optional<Rowid> Recordset::Impl::walkAt(int p)
{
    // Each stretch reads ahead for itself, a screenful first, then as far
    // again as it holds: rows asked one at a time read ever longer
    // stretches, and a stretch read from an end holds 64, 128, 256... rows,
    // whole screenfuls, not half a screenful more than shown. A range asked
    // at once (a grid's screenful) is read as asked: a PageUp at the end of
    // the list reads its screenful, not twice that. Once a stretch holds its
    // first screenfuls, a range asked at once is a scroll going on: it reads
    // a few screenfuls ahead, each read a seek and a statement fewer.
    auto grow = [this](Walk w, int need, int have) {
        if (walkExact)
            return have < kFirstWindow ? need : std::max(need, std::min(have, kScrollAhead));
        int &ahead = walkChunk[w];
        const int n = std::max(need, ahead);
        ahead = std::min(have + n, kMaxChunk);
        return n;
    };
    // A row near a stretch found by its key (a saved row placed again) is
    // read from that stretch when an end is further away.
    const int midEnd = kmidStart + int(kmid.size());
    const bool nearMid = !kmid.empty() && p >= kmidStart - kReach && p < midEnd + kReach;
    const int fromMid = !nearMid        ? std::numeric_limits<int>::max()
                        : p < kmidStart ? kmidStart - p
                                        : p - midEnd + 1;
    // from the first row on
    if (p < int(head.size()) + kReach && !(keyCount && p >= *keyCount) &&
        fromMid >= p - int(head.size()) + 1) {
        const int want = grow(WalkHead, p - int(head.size()) + 1, int(head.size()));
        std::vector<Rowid> got =
            headKey ? walk(headKey, true, want, headKey)
                    : withoutMoved(want, headKey, [&](int n) { return orderQuery(false, n, &headKey); });
        const bool every = int(got.size()) < want;
        placeMoved(got, int(head.size()), true);
        head.insert(head.end(), got.begin(), got.end());
        headRead = true;
        if (every) { // that is every row
            keys = head;
            keysValid = true;
            clearEnds();
        }
        return keyPeek(p);
    }
    const int n = nearMid && fromMid <= kEnds ? -1 : keyTotal(); // (not needed next to the stretch)
    if (n >= 0 && p >= n)
        return std::nullopt;
    const int q = n - 1 - p; // from the last row back
    if (n >= 0 && q < int(tail.size()) + kReach && fromMid >= q - int(tail.size()) + 1) {
        const int want = grow(WalkTail, q - int(tail.size()) + 1, int(tail.size()));
        std::vector<Rowid> got =
            tailKey ? walk(tailKey, false, want, tailKey)
                    : withoutMoved(want, tailKey, [&](int k) { return orderQuery(true, k, &tailKey); });
        placeMoved(got, n - 1 - int(tail.size()), false);
        tail.insert(tail.end(), got.begin(), got.end());
        tailRead = true;
        if (int(tail.size()) > n) { // the count is already out of date
            buildKeys();
            return keyPeek(p);
        }
        return keyPeek(p);
    }
    if (nearMid) {
        if (p < kmidStart) {
            const int want = std::min(grow(WalkMid, kmidStart - p, int(kmid.size())), kmidStart);
            std::vector<Rowid> got = walk(kmidFirst, false, want, kmidFirst);
            placeMoved(got, kmidStart - 1, false);
            kmid.insert(kmid.begin(), got.rbegin(), got.rend());
            kmidStart -= int(got.size());
        } else {
            std::vector<Rowid> got =
                walk(kmidLast, true, grow(WalkMid, p - midEnd + 1, int(kmid.size())), kmidLast);
            placeMoved(got, midEnd, true);
            kmid.insert(kmid.end(), got.begin(), got.end());
        }
        return keyPeek(p);
    }
    // far from what was read: a stretch of its own around p
    const int start = std::max(0, p - kEnds / 2);
    walkChunk[WalkMid] = kEnds;
    const std::vector<Rowid> got = orderAt(start, kEnds * 2, kmidFirst, kmidLast);
    kmid.assign(got.begin(), got.end());
    kmidStart = start;
    return keyPeek(p);
}

namespace {

// An order term the program writes for a text column: "Col" COLLATE ITALIAN
// [ASC|DESC]. Its column and direction, or nothing for any other term.
struct TextTerm {
    QString column;
    bool desc = false;
};

std::optional<std::vector<TextTerm>> textTerms(const QString &order)
{
    static const QRegularExpression re(QStringLiteral("^(\"[^\"]+\")\\s+COLLATE\\s+%1(?:\\s+(ASC|DESC))?$")
                                           .arg(QLatin1String(sqlfn::kCollation)),
                                       QRegularExpression::CaseInsensitiveOption);
    std::vector<TextTerm> out;
    for (const QString &t : orderTerms(order)) {
        const auto m = re.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        out.push_back(
            {m.captured(1), m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return out;
}

struct EndRow {
    Rowid rowid;
    std::vector<std::optional<QByteArray>> texts;
};

} // namespace

bool Recordset::Impl::scanEnds()
{
    const auto terms = textTerms(order);
    if (!terms)
        return false;
    QString cols;
    for (const TextTerm &t : *terms)
        cols += QStringLiteral(", ") + t.column;
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2%3").arg(cols, from, whereClause()));
    bindSource(s);
    const int nt = int(terms->size());
    const int tie = tiesGoDown(order) ? -1 : 1;
    // <0 when the row of `s` comes before `e` in the order
    auto compareRow = [&](const EndRow &e, Rowid r) {
        for (int i = 0; i < nt; ++i) {
            const bool null = sqlite3_column_type(s, i + 1) == SQLITE_NULL;
            const auto &et = e.texts[size_t(i)];
            int c = 0;
            if (null || !et)
                c = null == !et ? 0 : null ? -1 : 1;
            else
                c = sqlfn::compareText(reinterpret_cast<const char *>(sqlite3_column_text(s, i + 1)),
                                       sqlite3_column_bytes(s, i + 1), et->constData(), int(et->size()));
            if (c != 0)
                return (*terms)[size_t(i)].desc ? -c : c;
        }
        return tie * (r < e.rowid ? -1 : r > e.rowid ? 1 : 0);
    };
    auto compareEnds = [&](const EndRow &a, const EndRow &b) {
        for (int i = 0; i < nt; ++i) {
            const auto &x = a.texts[size_t(i)], &y = b.texts[size_t(i)];
            int c = 0;
            if (!x || !y)
                c = !x == !y ? 0 : !x ? -1 : 1;
            else
                c = sqlfn::compareText(x->constData(), int(x->size()), y->constData(), int(y->size()));
            if (c != 0)
                return ((*terms)[size_t(i)].desc ? -c : c) < 0;
        }
        return tie > 0 ? a.rowid < b.rowid : a.rowid > b.rowid;
    };
    auto current = [&](Rowid r) {
        EndRow e{r, {}};
        for (int i = 0; i < nt; ++i)
            if (sqlite3_column_type(s, i + 1) == SQLITE_NULL)
                e.texts.emplace_back();
            else
                e.texts.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, i + 1)),
                                                sqlite3_column_bytes(s, i + 1)));
        return e;
    };
    // the first rows as a heap with the greatest on top, the last with the least
    std::vector<EndRow> first, last;
    auto later = [&](const EndRow &a, const EndRow &b) { return compareEnds(b, a); };
    int n = 0;
    while (s.step()) {
        for (int i = 0; i < nt; ++i) {
            const int kind = sqlite3_column_type(s, i + 1);
            if (kind != SQLITE_NULL && kind != SQLITE_TEXT)
                return false; // not a text: SQLite orders it
        }
        const Rowid r = s.int64(0);
        ++n;
        if (int(first.size()) < kFirstWindow) {
            first.push_back(current(r));
            std::push_heap(first.begin(), first.end(), compareEnds);
        } else if (compareRow(first.front(), r) < 0) {
            std::pop_heap(first.begin(), first.end(), compareEnds);
            first.back() = current(r);
            std::push_heap(first.begin(), first.end(), compareEnds);
        }
        if (int(last.size()) < kFirstWindow) {
            last.push_back(current(r));
            std::push_heap(last.begin(), last.end(), later);
        } else if (compareRow(last.front(), r) > 0) {
            std::pop_heap(last.begin(), last.end(), later);
            last.back() = current(r);
            std::push_heap(last.begin(), last.end(), later);
        }
    }
    std::sort(first.begin(), first.end(), compareEnds);
    std::sort(last.begin(), last.end(), later);
    head.clear();
    for (const EndRow &e : first)
        head.push_back(e.rowid);
    tail.clear();
    for (const EndRow &e : last)
        tail.push_back(e.rowid);
    headRead = tailRead = true;
    keyCount = n;
    if (n < kFirstWindow) { // that is every row
        keys = head;
        keysValid = true;
        clearEnds();
    }
    return true;
}

int Recordset::Impl::keyTotal()
{
    if (!lazyKeys()) {
        ensureKeys();
        return int(keys.size());
    }
    if (!keyCount)
        keyCount = int(countAll());
    return *keyCount;
}

std::optional<Rowid> Recordset::Impl::keyPeek(int p) const
{
    if (p < 0)
        return std::nullopt;
    if (keysValid)
        return p < int(keys.size()) ? std::optional<Rowid>(keys[size_t(p)]) : std::nullopt;
    if (p < int(head.size()))
        return head[size_t(p)];
    if (keyCount && p < *keyCount && p >= *keyCount - int(tail.size()))
        return tail[size_t(*keyCount - 1 - p)];
    if (p >= kmidStart && p < kmidStart + int(kmid.size()))
        return kmid[size_t(p - kmidStart)];
    return std::nullopt;
}

std::optional<Rowid> Recordset::Impl::keyAt(int p)
{
    if (p < 0)
        return std::nullopt;
    if (lazyKeys()) {
        if (const auto r = keyPeek(p))
            return r;
        if (isWalkable())
            return walkAt(p);
        if (keysValid)
            return keyPeek(p);
        // texts only: both ends and the count at once
        if (p < kFirstWindow && !headRead && !tailRead && !keyCount && scanEnds())
            return keyAt(p);
        if (p < kFirstWindow && !headRead) {
            head = orderQuery(false, kFirstWindow);
            headRead = true;
            if (int(head.size()) < kFirstWindow) { // that is every row
                keys = head;
                keysValid = true;
                clearEnds();
            }
            return keyAt(p);
        }
        const int n = keyTotal();
        if (p >= n)
            return std::nullopt;
        // (an order that places its Nulls itself is not turned round here)
        const bool turns = !order.contains(QLatin1String("NULLS"), Qt::CaseInsensitive);
        if (p >= n - kFirstWindow && !tailRead && turns) {
            tail = orderQuery(true, kFirstWindow);
            tailRead = true;
            if (int(tail.size()) != std::min(n, kFirstWindow)) // the count is already out of date
                buildKeys();
            return keyAt(p);
        }
        // Further in: the first (or last) rows again, as far as p and
        // twice as far again as read so far, each read one pass keeping the
        // best rows: a screenful costs what the first rows up to it cost,
        // and every key is sorted only once the end nearer p is as far as
        // the middle.
        const int fromTail = n - 1 - p;
        const bool fromEnd = turns && fromTail < p;
        const int reach = fromEnd ? fromTail : p;
        std::vector<Rowid> &end = fromEnd ? tail : head;
        const int needed = reach + 1 + kEnds;
        const int half = n / 2 + kEnds;
        if (needed < half) {
            const int want =
                std::min(std::max({needed, int(end.size()) * kWindowGrowth, kFirstWindow}), half);
            std::vector<Rowid> got = orderQuery(fromEnd, want);
            if (int(got.size()) == want) {
                end.swap(got);
                (fromEnd ? tailRead : headRead) = true;
                if (const auto r = keyPeek(p))
                    return r;
            }
        }
        buildKeys();
    }
    ensureKeys();
    if (p < int(keys.size()))
        return keys[size_t(p)];
    return std::nullopt;
}

int Recordset::Impl::keyPosOf(Rowid r)
{
    if (lazyKeys()) {
        const auto h = std::find(head.begin(), head.end(), r);
        if (h != head.end())
            return int(h - head.begin());
        const auto t = std::find(tail.begin(), tail.end(), r);
        if (t != tail.end())
            return keyTotal() - 1 - int(t - tail.begin());
        const auto m = std::find(kmid.begin(), kmid.end(), r);
        if (m != kmid.end())
            return kmidStart + int(m - kmid.begin());
        if (isWalkable())
            return walkedPos(r);
    }
    ensureKeys();
    const auto it = std::find(keys.begin(), keys.end(), r);
    return it == keys.end() ? -1 : int(it - keys.begin());
}

KeyPtr Recordset::Impl::memberKey(Rowid r)
{
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid = %3%4")
                   .arg(walkColumns(false), from, p(1), andWhere()));
    bindSource(s);
    s.bindInt(param(1), r);
    if (!s.step())
        return nullptr;
    return keyOf(s, 1, int(walkTerms.size()));
}

int Recordset::Impl::walkedPos(Rowid r)
{
    for (const Moved &m : moved)
        if (m.rowid == r)
            return m.was; // (read with the rows around its place)
    const KeyPtr k = memberKey(r);
    if (!k)
        return -1;
    // the row a stretch of its own: the rows around it are walked from it
    const int at = placeInList(rowsBefore(*k));
    kmid.assign(1, r);
    kmidStart = at;
    kmidFirst = k;
    kmidLast = k;
    walkChunk[WalkMid] = kEnds;
    return at;
}

qint64 Recordset::Impl::rowsBefore(const KeyValues &k)
{
    // The rows before it, counted range by range from the index: what a
    // walk back from it would read, not every key.
    qint64 before = 0;
    const QString rowsWalked = walkWhere();
    auto count = [&](const QStringList &conds, const std::vector<sqlite3_value *> &values) {
        QString w = conds.join(QStringLiteral(" AND "));
        if (!rowsWalked.isEmpty())
            w = QLatin1Char('(') + rowsWalked + QStringLiteral(") AND ") + w;
        Stmt c(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, w));
        bindSource(c);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_value(c, param(int(i) + 1), values[i]);
        if (c.step())
            before += c.int64(0);
    };
    readAfterKey(k, 0, 0, false, tiesGoDown(order), false, count, [] { return false; });
    return before;
}
