// An order of the program's texts on indexed columns that hold texts beyond
// ASCII. The stored (NOCASE) order and the program's agree on ASCII texts,
// so the index walks those rows; the rows with an accented text are read
// through the index on their texts beyond ASCII, sorted here and merged in
// (where the accented column leads the order, only as far as the walk has
// reached). Every stretch of the order is then read without sorting every
// key, and the stored schema keeps only built-in collations.
#include "RecordsetAccented.h"

#include <algorithm>
#include <QScopeGuard>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::Stmt;

namespace {

// One accented row in this many rows of the table or fewer: read through
// their own index.
constexpr qint64 kAccentedShare = 64;
// Groups a merge reads at once; past this many, the nearest alone.
constexpr size_t kReadTogether = 8;
// Rows of one text a read of the accented rows keys before it counts the
// text's rows to tell a group.
constexpr int kRowsBeforeCount = 16;

int typeClass(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

} // namespace

int rsimpl::compareValue(sqlite3_value *x, sqlite3_value *y, bool programsText)
{
    if (x == y)
        return 0; // (a term one key lends another)
    const int tx = sqlite3_value_type(x), ty = sqlite3_value_type(y);
    const int cx = typeClass(tx), cy = typeClass(ty);
    if (cx != cy)
        return cx < cy ? -1 : 1;
    switch (cx) {
    case 0:
        return 0;
    case 1:
        if (tx == SQLITE_INTEGER && ty == SQLITE_INTEGER) {
            const qint64 a = sqlite3_value_int64(x), b = sqlite3_value_int64(y);
            return a < b ? -1 : a > b ? 1 : 0;
        } else {
            const double a = sqlite3_value_double(x), b = sqlite3_value_double(y);
            return a < b ? -1 : a > b ? 1 : 0;
        }
    case 2:
        if (programsText) {
            // (the same bytes: a group's rows, read one after another)
            const auto *a = reinterpret_cast<const char *>(sqlite3_value_text(x));
            const auto *b = reinterpret_cast<const char *>(sqlite3_value_text(y));
            const int na = sqlite3_value_bytes(x), nb = sqlite3_value_bytes(y);
            if (na == nb && std::memcmp(a, b, size_t(na)) == 0)
                return 0;
            return sqlfn::compareText(a, na, b, nb);
        }
        break;
    default:
        break;
    }
    const void *a = cx == 2 ? static_cast<const void *>(sqlite3_value_text(x)) : sqlite3_value_blob(x);
    const void *b = cx == 2 ? static_cast<const void *>(sqlite3_value_text(y)) : sqlite3_value_blob(y);
    const int na = sqlite3_value_bytes(x), nb = sqlite3_value_bytes(y);
    const int c = na && nb ? std::memcmp(a, b, size_t(std::min(na, nb))) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

namespace {

KeyPtr keyCopy(const KeyValues &k)
{
    auto out = std::make_shared<KeyValues>();
    for (sqlite3_value *v : k.v)
        out->v.push_back(sqlite3_value_dup(v));
    return out;
}

// Texts (or blobs) of the same bytes, or one value itself (a term one key
// lends another).
bool sameBytes(sqlite3_value *x, sqlite3_value *y)
{
    if (x == y)
        return true;
    const int t = sqlite3_value_type(x);
    if (t != sqlite3_value_type(y) || (t != SQLITE_TEXT && t != SQLITE_BLOB))
        return false;
    const void *a =
        t == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(x)) : sqlite3_value_blob(x);
    const void *b =
        t == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(y)) : sqlite3_value_blob(y);
    const int n = sqlite3_value_bytes(x);
    return n == sqlite3_value_bytes(y) && (n == 0 || std::memcmp(a, b, size_t(n)) == 0);
}

// The same value of a term, of the same type and bytes.
bool sameValue(sqlite3_value *x, sqlite3_value *y)
{
    const int t = sqlite3_value_type(x);
    switch (t) {
    case SQLITE_NULL:
        return sqlite3_value_type(y) == SQLITE_NULL;
    case SQLITE_INTEGER:
        return sqlite3_value_type(y) == t && sqlite3_value_int64(x) == sqlite3_value_int64(y);
    case SQLITE_FLOAT: {
        if (sqlite3_value_type(y) != t)
            return false;
        const double a = sqlite3_value_double(x), b = sqlite3_value_double(y);
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    default:
        return sameBytes(x, y);
    }
}

// The key of the row `s` stands on (as keyOfColumns), its terms lent by
// `like` when they are all its values: a group's rows share one text and
// runs of the further terms, and only the rowid is copied for each.
KeyPtr keyLike(sqlite3_stmt *s, const std::vector<int> &columns, const KeyPtr &like)
{
    if (!like || like->borrowed != 0 || like->v.size() != columns.size() + 1)
        return keyOfColumns(s, columns);
    for (size_t i = 0; i < columns.size(); ++i)
        if (!sameValue(sqlite3_column_value(s, columns[i]), like->v[i]))
            return keyOfColumns(s, columns);
    auto k = std::make_shared<KeyValues>();
    k->v.reserve(columns.size() + 1);
    k->v.assign(like->v.begin(), like->v.end() - 1);
    k->lender = like;
    k->borrowed = columns.size();
    k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, 0)));
    return k;
}

} // namespace

const QSet<QByteArray> *rsimpl::keptBig(Database::Impl *dd, const QString &index)
{
    const auto it = dd->bigAccented.find(index);
    if (it == dd->bigAccented.end())
        return nullptr;
    if (it->stamps.version != dd->dataVersion() || it->stamps.changes != sqlite3_total_changes64(dd->db)) {
        dd->bigAccented.erase(it);
        return nullptr;
    }
    return &it->texts;
}

bool rsimpl::isKeptBig(Database::Impl *dd, const QString &index, const char *t, int nb)
{
    const QSet<QByteArray> *kept = keptBig(dd, index);
    return kept && kept->contains(QByteArray(t, nb).toLower());
}

namespace {

// Sorted rows put among the accented ones, in order (after them all, as
// a read going on gives them, without a merge).
template <class Before> void mergeInto(std::vector<KeyPtr> &accented, std::vector<KeyPtr> &got, Before before)
{
    const auto had = std::ptrdiff_t(accented.size());
    const bool after = had == 0 || !before(got.front(), accented.back());
    accented.insert(accented.end(), got.begin(), got.end());
    if (!after)
        std::inplace_merge(accented.begin(), accented.begin() + had, accented.end(), before);
}

} // namespace

QString Recordset::Impl::walkWhere(bool firstTested) const
{
    if (!merged)
        return where;
    QStringList conds;
    if (!where.isEmpty())
        conds << QLatin1Char('(') + where + QLatin1Char(')');
    // (not the expression of the index on the texts beyond ASCII: the
    // order's own index serves the walk)
    for (qsizetype i = firstTested ? 0 : 1; i < foldColumns.size(); ++i)
        conds << QStringLiteral("(%1 IS NULL OR length(CAST(%1 AS BLOB)) = length(%1))").arg(foldColumns[i]);
    if (walkNullsOnly)
        conds << QStringLiteral("(%1) IS NULL").arg(walkTerms[0].expr);
    return conds.join(QStringLiteral(" AND "));
}

bool Recordset::Impl::accentFree(const KeyValues &k, bool forward)
{
    // (an accented text of the range in the column's index, whatever the
    // source keeps: its rows are tested each)
    if (!merged || accentedIndex.isEmpty() || foldColumns.size() != 1)
        return false;
    if (walkNullsOnly)
        return true;
    const bool up = forward != walkTerms[0].desc;
    sqlite3_value *v = k.v[0];
    const int kind = sqlite3_value_type(v);
    // Nulls and numbers come before every text, blobs after
    const bool before = kind == SQLITE_NULL || kind == SQLITE_INTEGER || kind == SQLITE_FLOAT;
    if ((before && !up) || (kind == SQLITE_BLOB && up))
        return true;
    const bool lower = kind == SQLITE_TEXT, upper = walkStop.has_value();
    const QString stored =
        foldColumns[0] + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kStoredCollation);
    QString w = sqlfn::accentedCond(foldColumns[0]);
    if (lower)
        w += QStringLiteral(" AND %1 %2 ?1").arg(stored, up ? QStringLiteral(">=") : QStringLiteral("<="));
    if (upper)
        w += QStringLiteral(" AND %1 %2 ?2")
                 .arg(stored, walkStopUp ? QStringLiteral("<") : QStringLiteral(">"));
    Stmt any(dd, QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 LIMIT 1")
                     .arg(dataimpl::quoteIdent(info->name), dataimpl::quoteIdent(accentedIndex), w));
    if (lower)
        sqlite3_bind_value(any, 1, v);
    if (upper)
        sqlite3_bind_text(any, 2, walkStop->constData(), int(walkStop->size()), SQLITE_TRANSIENT);
    return !any.step();
}

int Recordset::Impl::compareKeys(sqlite3_value *const *a, sqlite3_value *const *b) const
{
    const size_t nt = walkTerms.size();
    bool allDown = nt > 0;
    for (size_t i = 0; i < nt; ++i) {
        const int c = compareValue(a[i], b[i], i < folded.size() && folded[i]);
        if (c != 0)
            return walkTerms[i].desc ? -c : c;
        allDown = allDown && walkTerms[i].desc;
    }
    const qint64 x = sqlite3_value_int64(a[nt]), y = sqlite3_value_int64(b[nt]);
    const int c = x < y ? -1 : x > y ? 1 : 0;
    return allDown ? -c : c; // ties go by rowid as withTies orders them
}

QString Recordset::Impl::accentedIndexOf(const QString &quoted)
{
    const dataimpl::ColumnInfo *c = info->column(quoted.mid(1, quoted.size() - 2));
    if (!c)
        return {};
    // asked of the file: another program may have dropped it since the table was read
    const QString name = dataimpl::accentedIndexName(info->name, c->name);
    Stmt has(dd, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1"));
    has.bind(1, name);
    return has.step() ? name : QString();
}

void Recordset::Impl::readAccented()
{
    accented.clear();
    accentedAll = true;
    accentedIndex.clear();
    accentedLow.reset();
    accentedHigh.reset();
    accentedIds.clear();
    accentedGroups.clear();
    accentedCounted = false;
    accentedMany = false;
    accentedStarts.clear();
    accentedCounts.clear();
    unread = Unread();
    runNext = RunNext();
    QStringList any, none;
    for (const QString &c : foldColumns) {
        any << sqlfn::nonAsciiExpr(c) + QStringLiteral(" > 0");
        none << QStringLiteral("(%1 IS NULL OR length(CAST(%1 AS BLOB)) = length(%1))").arg(c);
    }
    const int nt = int(walkTerms.size());
    auto sorted = [this] {
        std::sort(accented.begin(), accented.end(), [this](const KeyPtr &a, const KeyPtr &b) {
            return compareKeys(a->v.data(), b->v.data()) < 0;
        });
    };
    // The order's first term is the accented column, which has an index of
    // its accented texts: they are read as the walk reaches them, the count
    // is the source's own.
    if (foldColumns.size() == 1 && from == dataimpl::quoteIdent(info->name) && !walkTerms.empty() &&
        !folded.empty() && folded[0] && walkTerms[0].expr.startsWith(foldColumns[0] + QLatin1Char(' '))) {
        const QString name = accentedIndexOf(foldColumns[0]);
        if (!name.isEmpty()) {
            accentedIndex = name;
            accentedAll = false;
            // (big texts kept from before another connection's commit are found again)
            const auto kept = dd->bigAccented.constFind(name);
            if (kept != dd->bigAccented.constEnd()) {
                const Database::Impl::TableCount now = tableStamps();
                if (!kept->stamps.sameStamps(now))
                    dd->bigAccented.remove(name);
            }
            return;
        }
    }
    // A condition the count reads the whole table for (the unsold list's):
    // the same pass counts the rows and sorts them all, or keeps the
    // accented ones for the walk.
    if (!where.isEmpty() && countScansTheTable() && sortEveryKeyInPass()) {
        keys.insert(keys.end(), added.begin(), added.end());
        keysValid = true;
        clearEnds();
        return;
    }
    if (!where.isEmpty() && !keyCount && countScansTheTable()) {
        const Database::Impl::TableCount before = tableStamps();
        Stmt s(dd, QStringLiteral("SELECT rowid%1, NOT (%2) FROM %3 WHERE %4")
                       .arg(walkColumns(false), none.join(QStringLiteral(" AND ")), from, where));
        bindSource(s);
        int n = 0;
        while (s.step()) {
            ++n;
            if (sqlite3_column_int(s, nt + 1) != 0)
                accented.push_back(keyOf(s, 1, nt));
        }
        keyCount = n;
        keepCount(before, n);
        sorted();
        return;
    }
    // One column: the index of its accented texts holds them and their texts.
    if (foldColumns.size() == 1 && from == dataimpl::quoteIdent(info->name)) {
        const QString name = accentedIndexOf(foldColumns[0]);
        if (!name.isEmpty()) {
            QString w = sqlfn::accentedCond(foldColumns[0]);
            if (!where.isEmpty())
                w = QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
            Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 INDEXED BY %3 WHERE %4")
                           .arg(walkColumns(false), from, dataimpl::quoteIdent(name), w));
            bindSource(s);
            while (s.step())
                accented.push_back(keyOf(s, 1, nt));
            sorted();
            return;
        }
    }
    // Their own index finds them, but reads the table for each: past a
    // share of the table, an index that holds the order's columns read
    // whole (the table read only for a condition) costs less.
    qint64 found = 0;
    {
        Stmt count(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                           .arg(dataimpl::quoteIdent(info->name), any.join(QStringLiteral(" OR "))));
        count.step();
        found = count.int64(0);
    }
    qint64 tableRows = 0;
    {
        Stmt last(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(dataimpl::quoteIdent(info->name)));
        last.step();
        tableRows = last.int64(0);
    }
    const bool byOwnIndex = found * kAccentedShare < tableRows;
    QString w =
        byOwnIndex ? QString(QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'))
                   : QString(QStringLiteral("NOT (") + none.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    if (!where.isEmpty())
        w = QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3").arg(walkColumns(false), from, w));
    bindSource(s);
    while (s.step())
        accented.push_back(keyOf(s, 1, nt));
    sorted();
}

KeyPtr Recordset::Impl::foldedKey(const KeyValues &k)
{
    auto out = std::make_shared<KeyValues>();
    Stmt text(dd, QStringLiteral("SELECT ?1"));
    for (size_t i = 0; i < k.v.size(); ++i) {
        sqlite3_value *v = k.v[i];
        if (i >= folded.size() || !folded[i] || sqlite3_value_type(v) != SQLITE_TEXT) {
            out->v.push_back(sqlite3_value_dup(v));
            continue;
        }
        const QByteArray f =
            sqlfn::foldedText(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        sqlite3_reset(text);
        sqlite3_bind_text(text, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
        text.step();
        out->v.push_back(sqlite3_value_dup(sqlite3_column_value(text, 0)));
    }
    sqlite3_reset(text);
    sqlite3_clear_bindings(text);
    return out;
}

int Recordset::Impl::groupPlace(const AccentedGroup &g, const KeyValues &k) const
{
    // (a text: after Nulls and numbers, before blobs)
    sqlite3_value *v = k.v[0];
    const int kind = sqlite3_value_type(v);
    const int c = kind != SQLITE_TEXT
                      ? (typeClass(kind) < 2 ? 1 : -1)
                      : sqlfn::compareText(g.text.constData(), int(g.text.size()),
                                           reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                           sqlite3_value_bytes(v));
    return walkTerms[0].desc ? -c : c;
}

bool Recordset::Impl::groupCovers(const AccentedGroup &g, const KeyValues *after, bool forward) const
{
    if (!g.read)
        return false;
    const KeyPtr &begin = forward ? g.lo : g.hi, &end = forward ? g.hi : g.lo;
    if (!after)
        return !begin;
    const int way = forward ? 1 : -1;
    return (!begin || way * compareKeys(begin->v.data(), after->v.data()) <= 0) &&
           (!end || way * compareKeys(after->v.data(), end->v.data()) <= 0);
}

void Recordset::Impl::readGroup(AccentedGroup &g, const KeyValues *after, bool forward, int n)
{
    // On from what was read when that reaches `after`; else a stretch of
    // its own from `after` (from the group's start or end when `after` is
    // null or before it). The rows after a key are read as the walk reads
    // them (readAfterKey), the text fixed: the order's own index serves each read.
    const bool goOn = groupCovers(g, after, forward);
    KeyPtr k = goOn ? (forward ? g.hi : g.lo) : nullptr;
    if (!goOn && after && groupPlace(g, *after) == 0)
        k = keyCopy(*after);
    if (goOn && !k)
        return; // read to its end already
    QStringList by;
    bool allDown = true;
    for (const OrderTerm &t : walkTerms) {
        by << t.expr + (t.desc == forward ? QStringLiteral(" DESC") : QString());
        allDown = allDown && t.desc;
    }
    const bool later = forward != allDown; // the ties after the key have greater rowids
    by << (later ? QStringLiteral("rowid") : QStringLiteral("rowid DESC"));
    const QString orderSql = by.join(QStringLiteral(", "));
    const QString text = QLatin1Char('(') + walkTerms[0].expr + QStringLiteral(") = ") + p(1);
    std::vector<KeyPtr> got;
    int read = 0;
    KeyPtr lastRead, lender;
    // The rows' used columns go to the cache as the walk's do: the grid
    // asks for them next.
    const WalkText &walked = walkTextNow();
    const QString cols = walked.cols;
    const std::vector<int> columns = walked.column;
    // (not a whole group read at once: a jump's, past what the cache holds)
    const Layout *layout = usedList.empty() || n > kMaxChunk ? nullptr : layoutFor(false).get();
    if (layout)
        makeRoom(size_t(n));
    auto query = [&](const QStringList &conds, const std::vector<sqlite3_value *> &values) {
        QString w = (QStringList{text} + conds).join(QStringLiteral(" AND "));
        if (!where.isEmpty())
            w = QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                       .arg(cols, from, w, orderSql, p(int(values.size()) + 2)));
        bindSource(s);
        sqlite3_bind_text(s, param(1), g.text.constData(), int(g.text.size()), SQLITE_TRANSIENT);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_value(s, param(int(i) + 2), values[i]);
        sqlite3_bind_int(s, param(int(values.size()) + 2), n - read);
        while (read < n && s.step()) {
            ++read;
            const Rowid r = s.int64(0);
            // (terms lent by the last row that holds its own)
            lastRead = keyLike(s, columns, lender);
            if (lastRead->borrowed == 0)
                lender = lastRead;
            if (accentedIds.insert(r).second) {
                got.push_back(lastRead);
                if (layout)
                    storeRow(s, r, usedList, layout);
            }
        }
    };
    if (!k)
        query({}, {});
    // (a stretch of its own takes in the row of `after` too: from there on
    // every row of the group is read)
    if (k)
        readAfterKey(*k, 1, 1, forward, later, !goOn, query, [&] { return read >= n; });
    if (!goOn) {
        g.read = true;
        (forward ? g.lo : g.hi) = k;
    }
    // past its last row read, or every one from there read
    (forward ? g.hi : g.lo) = read < n ? nullptr : lastRead;
    if (got.empty())
        return;
    auto before = [this](const KeyPtr &a, const KeyPtr &b) {
        return compareKeys(a->v.data(), b->v.data()) < 0;
    };
    // read in the order's own index: already in order, the wrong way round going back
    if (!forward)
        std::reverse(got.begin(), got.end());
    if (!std::is_sorted(got.begin(), got.end(), before))
        std::sort(got.begin(), got.end(), before);
    mergeInto(accented, got, before);
}

bool Recordset::Impl::groupReaches(const AccentedGroup &g, const KeyValues *after, const KeyValues *last,
                                   bool forward) const
{
    if (g.whole())
        return false;
    const int way = forward ? 1 : -1;
    if (groupCovers(g, after, forward)) {
        // what is left of it lies past the end read
        const KeyPtr &end = forward ? g.hi : g.lo;
        return end && (!last || way * compareKeys(end->v.data(), last->v.data()) < 0);
    }
    // none read right after `after`: its rows from there on, if it has any
    if (after && way * groupPlace(g, *after) < 0)
        return false;
    return !last || way * groupPlace(g, *last) <= 0;
}

void Recordset::Impl::coverEveryAccented()
{
    coverAccented(nullptr, true);
    for (AccentedGroup &g : accentedGroups)
        while (!g.whole())
            readGroup(g, nullptr, true, std::numeric_limits<int>::max());
}

void Recordset::Impl::coverAccented(const KeyValues *last, bool forward)
{
    if (accentedAll)
        return;
    std::vector<StoredRange> ranges;
    if (!uncoveredRanges(last, forward, ranges))
        return;
    std::vector<KeyPtr> got = readAccentedRanges(ranges);
    if (got.empty())
        return;
    auto before = [this](const KeyPtr &a, const KeyPtr &b) {
        return compareKeys(a->v.data(), b->v.data()) < 0;
    };
    std::sort(got.begin(), got.end(), before);
    mergeInto(accented, got, before);
}

bool Recordset::Impl::uncoveredRanges(const KeyValues *last, bool forward, std::vector<StoredRange> &ranges)
{
    // Texts in the stored order of the column's index: an accented text R
    // is its longest ASCII start P, then a character beyond ASCII. Against
    // an ASCII text K the program's order and the stored one agree where P
    // and K differ; R can come before K or with it only when P is less than
    // K there, which the stored order has below K, or when P begins K. It
    // can come after K or with it only where it is stored from K on.
    const QByteArray least, most(1, '\xFF'); // every stored text lies between
    bool all = last == nullptr;
    const bool low = forward != walkTerms[0].desc; // the walk goes up the texts
    if (last) {
        sqlite3_value *v = last->v[0];
        switch (sqlite3_value_type(v)) {
        case SQLITE_TEXT: {
            const QByteArray k(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
            if (low) {
                if (accentedLow && sqlfn::compareText(k.constData(), int(k.size()), accentedLow->constData(),
                                                      int(accentedLow->size())) <= 0)
                    return false;
                ranges.emplace_back(accentedLow.value_or(least), k);
                // each start of k, followed by a character beyond ASCII (the
                // starts it shares with the last bound were read with it)
                qsizetype shared = 0;
                if (accentedLow)
                    while (shared < k.size() && shared < accentedLow->size() &&
                           QChar::toLower(uint(uchar(k[shared]))) ==
                               QChar::toLower(uint(uchar(accentedLow->at(shared)))))
                        ++shared;
                for (qsizetype j = accentedLow ? shared + 1 : 0; j <= k.size(); ++j)
                    ranges.emplace_back(k.left(j) + '\x80', k.left(j) + '\xFF');
                accentedLow = k;
            } else {
                if (accentedHigh &&
                    sqlfn::compareText(k.constData(), int(k.size()), accentedHigh->constData(),
                                       int(accentedHigh->size())) >= 0)
                    return false;
                ranges.emplace_back(k, accentedHigh.value_or(most));
                accentedHigh = k;
            }
            break;
        }
        case SQLITE_BLOB: // after every text
            all = low;
            if (!all)
                return false;
            break;
        default: // Null or a number: before every text
            all = !low;
            if (!all)
                return false;
            break;
        }
    }
    if (all) {
        ranges.assign(1, StoredRange(least, most));
        accentedAll = true;
    }
    return true;
}

std::vector<KeyPtr> Recordset::Impl::readAccentedRanges(const std::vector<StoredRange> &ranges)
{
    const int nt = int(walkTerms.size());
    const QString c = foldColumns[0];
    const QString stored = c + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kStoredCollation);
    // The range as its index holds it, each text's rows together; from
    // past a text (`>`) once a group's rows are left to their own reads.
    // (Were a text's rows apart, the rows taken before its group was found
    // stay: both they and the group's reads are rows in their place.)
    auto range = [&](const char *op) {
        QString w = sqlfn::accentedCond(c) +
                    QStringLiteral(" AND %1 %2 %3 AND %1 < %4").arg(stored, QLatin1String(op), p(1), p(2));
        if (!where.isEmpty())
            w = QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
        return QStringLiteral("SELECT rowid%1 FROM %2 INDEXED BY %3 WHERE %4")
            .arg(walkColumns(false), from, dataimpl::quoteIdent(accentedIndex), w);
    };
    Stmt fromText(dd, range(">=")), pastText(dd, range(">"));
    // More rows of one text than kBigGroup in its index: what reading it
    // costs, whatever the source's condition keeps (a filtered list's
    // groups are stepped over as the whole table's are, and counted
    // without reading the table).
    std::optional<Stmt> countText;
    auto bigText = [&](const QByteArray &t) {
        if (!countText)
            countText.emplace(dd,
                              QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 INDEXED BY %2 "
                                             "WHERE %3 AND %4 = ?1 LIMIT %5)")
                                  .arg(dataimpl::quoteIdent(info->name), dataimpl::quoteIdent(accentedIndex),
                                       sqlfn::accentedCond(c), stored, QString::number(kBigGroup + 1)));
        Stmt &n = *countText;
        sqlite3_reset(n);
        sqlite3_bind_text(n, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        const bool many = n.step() && n.int64(0) > kBigGroup;
        sqlite3_reset(n);
        return many;
    };
    auto knownGroup = [this](const char *t, int nb) {
        return std::any_of(accentedGroups.begin(), accentedGroups.end(),
                           [&](const AccentedGroup &g) { return sameStored(g.text, t, nb); });
    };
    const int countAt = where.isEmpty() ? kRowsBeforeCount : 1;
    std::vector<KeyPtr> got;
    for (const StoredRange &r : ranges) {
        QByteArray lo = r.first;
        bool past = false;
        for (bool again = true; again;) {
            again = false;
            Stmt &s = past ? pastText : fromText;
            sqlite3_reset(s);
            bindSource(s);
            sqlite3_bind_text(s, param(1), lo.constData(), int(lo.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, param(2), r.second.constData(), int(r.second.size()), SQLITE_TRANSIENT);
            QByteArray text;
            size_t runStart = 0;
            int runRows = 0;
            while (s.step()) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, 1));
                const int nb = sqlite3_column_bytes(s, 1);
                if (runRows == 0 || !sameStored(text, t, nb)) {
                    text = QByteArray(t, nb);
                    runStart = got.size();
                    runRows = 0;
                    if (knownGroup(t, nb)) {
                        again = past = true;
                        lo = text;
                        break;
                    }
                    if (isKeptBig(dd, accentedIndex, t, nb)) {
                        AccentedGroup g;
                        g.text = text;
                        g.first = keyOf(s, 1, nt);
                        accentedGroups.push_back(std::move(g));
                        again = past = true;
                        lo = text;
                        break;
                    }
                }
                ++runRows;
                if (accentedIds.insert(s.int64(0)).second)
                    got.push_back(keyOf(s, 1, nt));
                // (a text of many rows told by counting them in its index,
                // once a few are read, not by keying each up to the bound;
                // at its first row under a condition, which reads the table
                // for each row the index gives)
                const bool big = runRows > kBigGroup || (runRows == countAt && bigText(text));
                if (big && got.size() > runStart) {
                    keepBig(dd, accentedIndex, text, [this] { return tableStamps(); });
                    // its rows so far given back: the merge reads the group as it reaches it
                    AccentedGroup g;
                    g.text = text;
                    g.first = got[runStart];
                    for (size_t i = runStart; i < got.size(); ++i)
                        accentedIds.erase(sqlite3_value_int64(got[i]->v.back()));
                    got.resize(runStart);
                    accentedGroups.push_back(std::move(g));
                    again = past = true;
                    lo = text;
                    break;
                }
            }
        }
        sqlite3_reset(pastText);
        sqlite3_reset(fromText);
    }
    return got;
}

std::vector<Rowid> Recordset::Impl::mergeAccented(std::vector<Rowid> &indexRows, std::vector<KeyPtr> &rowKeys,
                                                  const KeyValues *after, bool forward, int limit, int asked,
                                                  KeyPtr &lastKey)
{
    // Past the index's last row every accented row may follow; short of
    // it, none past the last row read.
    const bool more = int(indexRows.size()) >= asked;
    coverAccented(more ? rowKeys.back().get() : nullptr, forward);
    // A group the stretch reaches is read on as far as it goes, the
    // stretch merged again: a window of it at a time.
    for (;;) {
        std::vector<Rowid> out = mergeOnce(indexRows, rowKeys, after, forward, limit, more, lastKey);
        const KeyValues *last = int(out.size()) < limit && !more ? nullptr : lastKey.get();
        std::vector<AccentedGroup *> reached;
        for (AccentedGroup &g : accentedGroups)
            if (groupReaches(g, after, last, forward))
                reached.push_back(&g);
        if (reached.empty())
            return out;
        // Many texts of a few rows each (the surnames): the nearest read
        // first, as many as hold the stretch's rows; the stretch merged
        // again reaches no further than those.
        if (reached.size() > kReadTogether) {
            // (taken off a heap, the nearest on top: most of them stay unsorted)
            const bool up = forward != walkTerms[0].desc;
            auto farther = [&](const AccentedGroup *x, const AccentedGroup *y) {
                const int c = sqlfn::compareText(x->text.constData(), int(x->text.size()),
                                                 y->text.constData(), int(y->text.size()));
                return up ? c > 0 : c < 0;
            };
            std::make_heap(reached.begin(), reached.end(), farther);
            qint64 held = 0;
            auto taken = reached.end();
            while (taken != reached.begin() && held < limit) {
                std::pop_heap(reached.begin(), taken, farther);
                const AccentedGroup *g = *--taken;
                held = g->rows < 0 || g->read ? limit : held + g->rows;
            }
            reached.erase(reached.begin(), taken);
        }
        for (AccentedGroup *g : reached)
            readGroup(*g, after, forward, std::max(limit, rsimpl::kEnds));
    }
}

std::vector<Rowid> Recordset::Impl::mergeOnce(std::vector<Rowid> &indexRows, std::vector<KeyPtr> &rowKeys,
                                              const KeyValues *after, bool forward, int limit, bool more,
                                              KeyPtr &lastKey)
{
    // the accented indexRows after `from`, going the way asked
    const auto n = std::ptrdiff_t(accented.size());
    std::ptrdiff_t a = forward ? 0 : n - 1;
    if (after) {
        const auto before = std::partition_point(accented.begin(), accented.end(), [&](const KeyPtr &x) {
            const int c = compareKeys(x->v.data(), after->v.data());
            return forward ? c <= 0 : c < 0;
        });
        a = forward ? before - accented.begin() : before - accented.begin() - 1;
    }
    std::vector<Rowid> out;
    size_t r = 0;
    // The last comparison decided by the first terms: the rows of a run,
    // their first term the same bytes, go the same way against one row.
    size_t decidedRow = indexRows.size();
    sqlite3_value *decidedFirst = nullptr;
    bool decidedTake = false;
    while (int(out.size()) < limit) {
        const bool haveRow = r < indexRows.size();
        const bool haveAccented = a >= 0 && a < n;
        if (!haveRow && (!haveAccented || more))
            break;
        bool takeAccented = haveAccented;
        if (haveRow && haveAccented) {
            // (a row read without its key lies before the first term the accented ones ahead can have)
            const KeyPtr &ak = accented[size_t(a)];
            if (!rowKeys[r] && walkKeysFrom && firstTermWay(ak->v[0], walkKeysFrom->v[0], forward) >= 0) {
                takeAccented = false;
            } else if (decidedRow == r && sameBytes(ak->v[0], decidedFirst)) {
                takeAccented = decidedTake;
            } else {
                const KeyPtr &rk = rowKeyAt(indexRows, rowKeys, r);
                const int first = firstTermWay(ak->v[0], rk->v[0], forward);
                if (first != 0) {
                    takeAccented = first < 0;
                    decidedRow = r;
                    decidedFirst = ak->v[0];
                    decidedTake = takeAccented;
                } else {
                    const int c = compareKeys(ak->v.data(), rk->v.data());
                    takeAccented = forward ? c < 0 : c > 0;
                }
            }
        }
        if (takeAccented) {
            lastKey = accented[size_t(a)];
            out.push_back(sqlite3_value_int64(lastKey->v.back()));
            a += forward ? 1 : -1;
        } else {
            lastKey = rowKeys[r];
            out.push_back(indexRows[r++]);
        }
    }
    if (!lastKey && r > 0)
        lastKey = rowKeyAt(indexRows, rowKeys, r - 1);
    return out;
}
