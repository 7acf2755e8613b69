// An order of the program's texts on indexed columns that hold texts beyond
// ASCII. The stored (NOCASE) order and the program's agree on ASCII texts,
// so the index walks those rows; the rows with an accented text are read
// through the index on their texts beyond ASCII, sorted here and merged in
// (where the accented column leads the order, only as far as the walk has
// reached). Every stretch of the order is then read without sorting every
// key, and the stored schema keeps only built-in collations.
#include "RecordsetImpl.h"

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
// Rows of one accented text read with the others of a range; past this
// many the text is a group read a window at a time.
constexpr int kBigGroup = 256;
// Accented texts a jump counts one by one; past this many it counts them
// by their ASCII starts.
constexpr size_t kJumpGroups = 64;
// Groups a merge reads at once; past this many, the nearest alone.
constexpr size_t kReadTogether = 8;
// Rows a jump walks from the first rows read; past this many it counts.
constexpr int kWalkedJump = 8 * rsimpl::kEnds;
// Rows of one text a read of the accented rows keys before it counts the
// text's rows to tell a group.
constexpr int kRowsBeforeCount = 16;
// ASCII starts of accented texts a walk from the start of the texts looks
// for ahead of the first ASCII text.
constexpr int kStartsStepped = 8;

// The same text in the stored order (ASCII letters of either case alike).
bool sameStored(const QByteArray &a, const char *b, int nb)
{
    return a.size() == nb && sqlite3_strnicmp(a.constData(), b, nb) == 0;
}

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

// Two values of one term as SQLite orders them; texts of the program's
// order by its comparison, other texts byte by byte.
int compareValue(sqlite3_value *x, sqlite3_value *y, bool programsText)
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

// The texts of an index kept as big, while this connection has written
// nothing since (another's commits are looked for as a list reads its
// accented texts).
const QSet<QByteArray> *keptBig(Database::Impl *dd, const QString &index)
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

bool isKeptBig(Database::Impl *dd, const QString &index, const char *t, int nb)
{
    const QSet<QByteArray> *kept = keptBig(dd, index);
    return kept && kept->contains(QByteArray(t, nb).toLower());
}

// (`stamps` gives what the texts are kept at, when they were not kept yet)
template <class Stamps>
void keepBig(Database::Impl *dd, const QString &index, const QByteArray &text, Stamps stamps)
{
    if (!keptBig(dd, index))
        dd->bigAccented.insert(index, {stamps(), {}});
    dd->bigAccented[index].texts.insert(text.toLower());
}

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

bool Recordset::Impl::sortEveryKeyInPass()
{
    const size_t nt = walkTerms.size();
    if (nt == 0 || folded.size() != nt)
        return false;
    for (size_t i = 0; i < nt; ++i)
        if (!folded[i] || walkTerms[i].desc != walkTerms[0].desc)
            return false;
    // Each row's terms as stored, as one run of bytes: per term a Null (1)
    // or a text (2) and its bytes, ended by a 0. A list holds few distinct
    // runs (a make and a model each), so each is folded and placed in the
    // order once, and the rows, which the pass reads in table order, are
    // put in their run's place in that same order: ties go by rowid.
    std::unordered_map<std::string, quint32> ids;
    std::vector<std::string> runs; // by id
    std::vector<std::pair<quint32, Rowid>> rowRuns;
    if (const auto kept = keptCount())
        rowRuns.reserve(size_t(*kept));
    bool ascending = true;
    const Database::Impl::TableCount before = tableStamps();
    {
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3").arg(walkColumns(false), from, where));
        bindSource(s);
        std::string bytes;
        Rowid last = kMinRowid;
        while (s.step()) {
            bytes.clear();
            for (size_t i = 0; i < nt; ++i) {
                const int c = int(i) + 1;
                const int kind = sqlite3_column_type(s, c);
                if (kind == SQLITE_NULL) {
                    bytes += '\x01';
                } else if (kind == SQLITE_TEXT) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
                    const int nb = sqlite3_column_bytes(s, c);
                    if (std::memchr(t, 0, size_t(nb)))
                        return false; // (a 0 inside would end the term early)
                    bytes += '\x02';
                    bytes.append(t, size_t(nb));
                } else {
                    return false; // (a number or a blob: the walk compares those)
                }
                bytes += '\0';
            }
            const auto [at, isNew] = ids.try_emplace(bytes, quint32(runs.size()));
            if (isNew)
                runs.push_back(bytes);
            const Rowid r = s.int64(0);
            ascending = ascending && r > last;
            last = r;
            rowRuns.emplace_back(at->second, r);
        }
    }
    // Each run folded as the program's comparison folds its texts (ASCII,
    // most texts: its letters in lower case, as the fold makes them). Byte
    // order of UTF-8 is the order of its characters; the shorter of two
    // runs alike so far comes first.
    std::vector<std::string> foldedRuns(runs.size());
    for (size_t id = 0; id < runs.size(); ++id) {
        const std::string &raw = runs[id];
        std::string &out = foldedRuns[id];
        for (size_t k = 0; k < raw.size();) {
            const char tag = raw[k++];
            out += tag;
            if (tag == '\x02') {
                const size_t e = raw.find('\0', k);
                const char *t = raw.data() + k;
                const int nb = int(e - k);
                int a = 0;
                while (a < nb && static_cast<unsigned char>(t[a]) < 0x80)
                    ++a;
                if (a == nb) {
                    for (int j = 0; j < nb; ++j)
                        out += (t[j] >= 'A' && t[j] <= 'Z') ? char(t[j] + 32) : t[j];
                } else {
                    const QByteArray f = sqlfn::foldedText(t, nb);
                    if (f.contains('\0'))
                        return false;
                    out.append(f.constData(), size_t(f.size()));
                }
                k = e;
            }
            out += raw[k++]; // the 0 that ends the term
        }
    }
    std::vector<quint32> byOrder(runs.size());
    for (quint32 id = 0; id < byOrder.size(); ++id)
        byOrder[id] = id;
    std::sort(byOrder.begin(), byOrder.end(),
              [&foldedRuns](quint32 a, quint32 b) { return foldedRuns[a] < foldedRuns[b]; });
    // Runs that fold alike share a place.
    std::vector<quint32> place(runs.size());
    quint32 places = 0;
    for (size_t k = 0; k < byOrder.size(); ++k) {
        if (k > 0 && foldedRuns[byOrder[k]] != foldedRuns[byOrder[k - 1]])
            ++places;
        place[byOrder[k]] = places;
    }
    // The rows by place, each place's in the order read (a counting sort).
    std::vector<size_t> start(size_t(places) + 2, 0);
    for (const auto &[id, r] : rowRuns)
        ++start[size_t(place[id]) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    const std::vector<size_t> bounds = start;
    std::vector<Rowid> sorted(rowRuns.size());
    for (const auto &[id, r] : rowRuns)
        sorted[start[place[id]]++] = r;
    if (!ascending) // (a pass not in table order: each place's rows by rowid)
        for (size_t p = 0; p + 1 < bounds.size(); ++p)
            std::sort(sorted.begin() + std::ptrdiff_t(bounds[p]),
                      sorted.begin() + std::ptrdiff_t(bounds[p + 1]));
    keepCount(before, qint64(rowRuns.size()));
    keys.clear();
    keys.reserve(sorted.size() + added.size());
    // (every term going down: the whole order turned round, ties by rowid too)
    if (walkTerms[0].desc)
        keys.assign(sorted.rbegin(), sorted.rend());
    else
        keys.swap(sorted);
    return true;
}

bool Recordset::Impl::countScansTheTable()
{
    Stmt plan(dd, QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1%2").arg(from, whereClause()));
    bool scan = false;
    while (plan.step()) {
        const QString step = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
        if (!step.startsWith(QLatin1String("SCAN ")) || step.contains(QLatin1String("INDEX")))
            return false;
        scan = true;
    }
    return scan;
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

int Recordset::Impl::firstTermWay(sqlite3_value *x, sqlite3_value *y, bool forward) const
{
    const int c = compareValue(x, y, !folded.empty() && folded[0]);
    return walkTerms[0].desc == forward ? -c : c;
}

QString Recordset::Impl::nextAccentedSql(const QString &cols, const char *op, bool up, bool underSource) const
{
    const QString c = foldColumns[0];
    const QString stored = c + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kStoredCollation);
    QString w = sqlfn::accentedCond(c) + QStringLiteral(" AND %1 %2 %3").arg(stored, QLatin1String(op), p(1));
    if (underSource && !where.isEmpty())
        w = QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
    return QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3 WHERE %4 ORDER BY %5 LIMIT 1")
        .arg(cols, from, dataimpl::quoteIdent(accentedIndex), w,
             stored + (up ? QString() : QStringLiteral(" DESC")));
}

Recordset::Impl::Ahead Recordset::Impl::accentedAhead(const KeyValues &after, bool forward)
{
    // The nearest first term of each kind of row ahead: the accented rows
    // read, the groups still to read, the texts not read yet.
    Ahead ahead;
    auto nearest = [&](const KeyPtr &k) {
        if (!ahead.any || (ahead.from && firstTermWay(k->v[0], ahead.from->v[0], forward) < 0))
            ahead.from = k;
        ahead.any = true;
    };
    auto textKey = [this](const QByteArray &t) {
        Stmt s(dd, QStringLiteral("SELECT 0, ?1"));
        sqlite3_bind_text(s, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        s.step();
        KeyPtr k = keyOf(s, 1, 1);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return k;
    };
    // Rows not read yet lie past what the reads covered the way the walk
    // goes (see coverAccented): any there but a group's text may come ahead.
    // (first: a big text found there is a group from then on)
    const bool up = forward != walkTerms[0].desc;
    if (!accentedAll && !accentedMany) {
        const std::optional<QByteArray> &covered = up ? accentedLow : accentedHigh;
        // (what is not read only shrinks: kept until the reads reach the text it was found from)
        auto storedCompare = [](const QByteArray &x, const QByteArray &y) {
            const int c = sqlite3_strnicmp(x.constData(), y.constData(), int(std::min(x.size(), y.size())));
            return c != 0 ? c : int(x.size() - y.size());
        };
        const Unread &u = unread;
        if (!u.kept || u.version != dd->dataVersion() || u.up != up ||
            (u.text && covered &&
             (up ? storedCompare(*covered, *u.text) >= 0 : storedCompare(*covered, *u.text) <= 0)))
            unread = unreadFrom(up, covered, textKey);
    }
    const auto before = std::partition_point(accented.begin(), accented.end(), [&](const KeyPtr &x) {
        const int c = compareKeys(x->v.data(), after.v.data());
        return forward ? c <= 0 : c < 0;
    });
    if (forward ? before != accented.end() : before != accented.begin())
        nearest(forward ? *before : *(before - 1));
    // (the nearest group by its text; among many texts, each a group, any
    // one ahead: every row is keyed)
    const AccentedGroup *nearestGroup = nullptr;
    for (const AccentedGroup &g : accentedGroups) {
        if (!groupReaches(g, &after, nullptr, forward))
            continue;
        if (accentedMany) {
            ahead = {true, nullptr};
            return ahead;
        }
        const int c = nearestGroup
                          ? sqlfn::compareText(g.text.constData(), int(g.text.size()),
                                               nearestGroup->text.constData(), int(nearestGroup->text.size()))
                          : 0;
        if (!nearestGroup || (up ? c < 0 : c > 0))
            nearestGroup = &g;
    }
    if (nearestGroup)
        nearest(nearestGroup->first ? nearestGroup->first : textKey(nearestGroup->text));
    if (accentedAll)
        return ahead;
    if (accentedMany || (unread.any && !unread.from)) {
        ahead = {true, nullptr};
        return ahead;
    }
    if (unread.any)
        nearest(unread.from);
    return ahead;
}

Recordset::Impl::Unread Recordset::Impl::unreadFrom(bool up, const std::optional<QByteArray> &covered,
                                                    const std::function<KeyPtr(const QByteArray &)> &textKey)
{
    Unread u;
    u.kept = true;
    u.version = dd->dataVersion();
    u.up = up;
    const QString c = foldColumns[0];
    // (from every text when none was covered: past the least, before the most)
    QByteArray text = covered.value_or(up ? QByteArray() : QByteArray(1, '\xFF'));
    // The texts of the index, whatever the source's condition keeps: a
    // bound before every text the source has ahead, found without reading
    // the table for each (a condition that keeps none of them would read
    // every one).
    Stmt atText(dd, nextAccentedSql(c, up ? ">=" : "<", up, false)),
        pastText(dd, nextAccentedSql(c, up ? ">" : "<", up, false));
    // (its index alone: a group's reads leave out the rows the condition does)
    Stmt bigText(dd, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 AND %4 "
                                    "COLLATE %5 = ?1 LIMIT %6)")
                         .arg(dataimpl::quoteIdent(info->name), dataimpl::quoteIdent(accentedIndex),
                              sqlfn::accentedCond(c), c, QLatin1String(sqlfn::kStoredCollation),
                              QString::number(kBigGroup + 1)));
    for (Stmt *s = &atText;; s = &pastText) {
        bindSource(*s);
        sqlite3_bind_text(*s, param(1), text.constData(), int(text.size()), SQLITE_TRANSIENT);
        if (!s->step())
            return u;
        text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(*s, 0)),
                          sqlite3_column_bytes(*s, 0));
        sqlite3_reset(*s);
        const char *t = text.constData();
        const int nb = int(text.size());
        // (an ASCII start of the covered bound, then an accent: read with it)
        int plain = 0;
        while (plain < nb && uchar(t[plain]) < 0x80)
            ++plain;
        const bool read = up && covered && plain <= covered->size() &&
                          sqlite3_strnicmp(t, covered->constData(), plain) == 0;
        if (read || std::any_of(accentedGroups.begin(), accentedGroups.end(),
                                [&](const AccentedGroup &g) { return sameStored(g.text, t, nb); }))
            continue;
        // More rows than a screen holds: a group, which the walk steps
        // over rather than reading past its rows in the index.
        if (!isKeptBig(dd, accentedIndex, t, nb)) {
            sqlite3_reset(bigText);
            sqlite3_bind_text(bigText, 1, t, nb, SQLITE_TRANSIENT);
            if (!bigText.step() || bigText.int64(0) <= kBigGroup)
                break;
            keepBig(dd, accentedIndex, text, [this] { return tableStamps(); });
        }
        AccentedGroup g;
        g.text = text;
        accentedGroups.push_back(std::move(g));
    }
    u.any = true;
    u.text = text;
    // In the program's order that text comes after its ASCII start, and
    // those stored past it after that start or one of its own shorter
    // starts (those of the covered bound were read with it); going down,
    // those stored before it come before the start with its last letter
    // one higher.
    qsizetype ascii = 0;
    while (ascii < text.size() && uchar(text[ascii]) < 0x80)
        ++ascii;
    QByteArray start = text.left(ascii).toLower();
    if (!up) {
        while (!start.isEmpty() && uchar(start.back()) == 0x7F)
            start.chop(1);
        if (start.isEmpty())
            return u; // (anywhere)
        start.back() = char(start.back() + 1);
        u.from = textKey(start);
        return u;
    }
    qsizetype shared = -1; // (none covered: the texts with no ASCII start too)
    if (covered) {
        shared = 0;
        while (shared < start.size() && shared < covered->size() &&
               start[shared] == char(QChar::toLower(uint(uchar(covered->at(shared))))))
            ++shared;
    }
    const QString stored = c + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kStoredCollation);
    Stmt any(dd, QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 AND %4 >= ?1 AND %4 < ?2 LIMIT 1")
                     .arg(dataimpl::quoteIdent(info->name), dataimpl::quoteIdent(accentedIndex),
                          sqlfn::accentedCond(c), stored));
    for (qsizetype j = shared + 1; j < start.size(); ++j) {
        const QByteArray lo = start.left(j) + '\x80', hi = start.left(j) + '\xFF';
        sqlite3_bind_text(any, 1, lo.constData(), int(lo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(any, 2, hi.constData(), int(hi.size()), SQLITE_TRANSIENT);
        const bool found = any.step();
        sqlite3_reset(any);
        if (found) {
            start.truncate(j);
            break;
        }
    }
    u.from = textKey(start);
    return u;
}

bool Recordset::Impl::accentedRunAt(const KeyValues &after, bool forward) const
{
    sqlite3_value *v = after.v[0];
    if (folded.empty() || !folded[0] || sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int nb = sqlite3_value_bytes(v);
    if (std::all_of(t, t + nb, [](char x) { return uchar(x) < 0x80; }))
        return false;
    for (const AccentedGroup &g : accentedGroups)
        if (sameStored(g.text, t, nb))
            return groupReaches(g, &after, nullptr, forward);
    const auto before = std::partition_point(accented.begin(), accented.end(), [&](const KeyPtr &x) {
        const int c = compareKeys(x->v.data(), after.v.data());
        return forward ? c <= 0 : c < 0;
    });
    if (forward ? before == accented.end() : before == accented.begin())
        return false;
    const KeyPtr &next = forward ? *before : *(before - 1);
    return compareValue(next->v[0], v, true) == 0;
}

KeyPtr &Recordset::Impl::rowKeyAt(std::vector<Rowid> &indexRows, std::vector<KeyPtr> &rowKeys, size_t r)
{
    // (an accented row the merge found ahead after all: the row's key read again)
    KeyPtr &k = rowKeys[r];
    if (!k)
        k = keyOfRow(indexRows[r]);
    return k;
}

std::vector<std::pair<QByteArray, QByteArray>> Recordset::Impl::stopsAhead(const KeyValues &bound,
                                                                           bool forward)
{
    // What lies ahead of the bound in the stored order, nearest first.
    const bool up = forward != walkTerms[0].desc;
    auto stored = [](const QByteArray &a, const char *b, int nb) {
        const int c = sqlite3_strnicmp(a.constData(), b, int(std::min<qsizetype>(a.size(), nb)));
        return c != 0 ? c : int(a.size()) - nb;
    };
    // Each is where the walk stops and the text it goes on past: a group's
    // text, or every text of an ASCII start followed by a character beyond
    // ASCII (all accented, so none of them the walk's).
    std::vector<std::pair<QByteArray, QByteArray>> ahead;
    sqlite3_value *b = bound.v[0];
    auto consider = [&](const QByteArray &stop, const QByteArray &on) {
        bool is = false;
        switch (sqlite3_value_type(b)) {
        case SQLITE_TEXT: {
            const int c =
                stored(on, reinterpret_cast<const char *>(sqlite3_value_text(b)), sqlite3_value_bytes(b));
            is = up ? c > 0 : c < 0;
            break;
        }
        case SQLITE_BLOB:
            is = !up;
            break;
        default:
            is = up;
            break;
        }
        if (is)
            ahead.emplace_back(stop, on);
    };
    if (accentedMany) {
        for (const QByteArray &s : accentedStarts) {
            const QByteArray low = s + '\x80', high = s + '\xFF';
            consider(up ? low : high, up ? high : low);
        }
    } else {
        for (const AccentedGroup &g : accentedGroups)
            if (g.rows < 0 || g.rows > kBigGroup) // (a few rows are stepped through)
                consider(g.text, g.text);
    }
    // From the start of the texts going up, the index's first texts when
    // accented: an ASCII start then a character beyond ASCII, every text
    // stored from there up to that start's last such text accented too. The
    // walk steps over them (a heading whose first texts are all accented
    // reads none of their rows from the index).
    if (up && sqlite3_value_type(b) == SQLITE_NULL) {
        Stmt next(dd, QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= %3 ORDER BY %1 LIMIT 1")
                          .arg(walkTerms[0].expr, from, p(1)));
        QByteArray least;
        for (int k = 0; k < kStartsStepped; ++k) {
            bindSource(next);
            sqlite3_bind_text(next, param(1), least.constData(), int(least.size()), SQLITE_TRANSIENT);
            if (!next.step() || sqlite3_column_type(next, 0) != SQLITE_TEXT)
                break;
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(next, 0));
            const int nb = sqlite3_column_bytes(next, 0);
            int ascii = 0;
            while (ascii < nb && uchar(t[ascii]) < 0x80)
                ++ascii;
            if (ascii == nb)
                break;
            const QByteArray start(t, ascii);
            sqlite3_reset(next);
            ahead.emplace_back(start + '\x80', start + '\xFF');
            least = start + '\xFF';
        }
    }
    // From past every text going down, the texts whose first character is
    // beyond ASCII: stored after every ASCII text, all accented.
    if (!up && sqlite3_value_type(b) == SQLITE_BLOB)
        ahead.emplace_back(QByteArray(1, '\xFF'), QByteArray(1, '\x80'));
    std::sort(ahead.begin(), ahead.end(), [&](const auto &x, const auto &y) {
        const int c = stored(x.first, y.first.constData(), int(y.first.size()));
        return up ? c < 0 : c > 0;
    });
    // (a stop inside a stretch already stepped over: none)
    for (size_t i = 1; i < ahead.size();) {
        const int c =
            stored(ahead[i].first, ahead[i - 1].second.constData(), int(ahead[i - 1].second.size()));
        if (up ? c < 0 : c > 0)
            ahead.erase(ahead.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    return ahead;
}

std::vector<Rowid> Recordset::Impl::walkPastGroups(const KeyValues &bound, bool forward, int limit,
                                                   std::vector<KeyPtr> &rowKeys)
{
    // The index read from the bound, a walk to each stop ahead, then on
    // from past the text it steps over.
    const bool up = forward != walkTerms[0].desc;
    sqlite3_value *b = bound.v[0];
    const std::vector<std::pair<QByteArray, QByteArray>> ahead = stopsAhead(bound, forward);
    // Past a group: a key of its text after every row it can hold going this way.
    const int nt = int(walkTerms.size());
    bool allDown = true;
    for (const OrderTerm &t : walkTerms)
        allDown = allDown && t.desc;
    const bool later = forward != allDown;
    // (no text: past the Nulls, before every number and text going up)
    auto past = [&](const QByteArray *text) {
        QString sql = QStringLiteral("SELECT ?1");
        for (int i = 0; i < nt; ++i)
            sql += QStringLiteral(", ?%1").arg(i + 2);
        Stmt s(dd, sql);
        sqlite3_bind_int64(s, 1,
                           later ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
        if (text)
            sqlite3_bind_text(s, 2, text->constData(), int(text->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(s, 2, -std::numeric_limits<double>::infinity());
        static const char most[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
        for (int j = 1; j < nt; ++j)
            if (walkTerms[size_t(j)].desc != forward) // (going down a term its Nulls come last)
                sqlite3_bind_blob(s, j + 2, most, sizeof most, SQLITE_STATIC);
        s.step();
        KeyPtr k = keyOf(s, 1, nt);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return k;
    };
    std::vector<Rowid> out;
    KeyPtr on, indexLast;
    if (ahead.empty())
        return walkIndex(bound, forward, limit, indexLast, &rowKeys);
    // Going up from a Null the Nulls come first: a stop on the texts would
    // leave them out.
    if (up && sqlite3_value_type(b) == SQLITE_NULL) {
        walkNullsOnly = true;
        const auto done = qScopeGuard([this] { walkNullsOnly = false; });
        out = walkIndex(bound, forward, limit, indexLast, &rowKeys);
        if (int(out.size()) >= limit)
            return out;
        on = past(nullptr);
    }
    for (size_t i = 0;; ++i) {
        if (i < ahead.size()) {
            walkStop = ahead[i].first;
            walkStopUp = up;
        }
        const auto done = qScopeGuard([this] { walkStop.reset(); });
        const std::vector<Rowid> got =
            walkIndex(on ? *on : bound, forward, limit - int(out.size()), indexLast, &rowKeys);
        out.insert(out.end(), got.begin(), got.end());
        if (int(out.size()) >= limit || i >= ahead.size())
            return out;
        on = past(&ahead[i].second);
    }
}

std::vector<Rowid> Recordset::Impl::endPastAccented(bool forward, int limit, KeyPtr &lastKey)
{
    // Before the Nulls going up the texts; past every text, as a blob,
    // going down them. Ties of the key's value go by rowid: from its far side.
    const bool up = forward != walkTerms[0].desc;
    const bool later = up; // (one term: the ties after a key have greater rowids going up)
    KeyPtr start;
    {
        static const char most[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
        Stmt before(dd, QStringLiteral("SELECT ?1, ?2"));
        sqlite3_bind_int64(before, 1,
                           later ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
        if (!up)
            sqlite3_bind_blob(before, 2, most, sizeof most, SQLITE_STATIC);
        before.step();
        start = keyOf(before, 1, 1);
    }
    std::vector<KeyPtr> rowKeys;
    std::vector<Rowid> out = walkPastGroups(*start, forward, limit, rowKeys);
    if (!rowKeys.empty())
        rowKeyAt(out, rowKeys, rowKeys.size() - 1);
    return mergeAccented(out, rowKeys, nullptr, forward, limit, limit, lastKey);
}

KeyPtr Recordset::Impl::mergedKeyAt(int t)
{
    if (accentedIndex.isEmpty() || walkTerms[0].desc)
        return nullptr;
    if (!accentedCounted) {
        if (!countAccentedTexts())
            return nullptr;
    } else if (!accentedAll) {
        return nullptr;
    }
    if (walkTerms.size() == 1)
        return keyAmongFirstAccents(t);
    return keyAcrossTextPlaces(t);
}

bool Recordset::Impl::countAccentedTexts()
{
    // Each accented text, found by one step of its index from the last
    // (past a few, all of them and their rows in one pass of that index):
    // every accented row is then a group's, read as the merge reaches it.
    accentedCounted = true;
    const int nt = int(walkTerms.size());
    bool many = false;
    std::vector<AccentedGroup> texts = firstAccentedTexts(many);
    const std::vector<std::pair<QByteArray, qint64>> *sortedCounts =
        nullptr; // (kept, in the program's order)
    std::shared_ptr<const Database::Impl::AccentedTexts> kept;
    if (many) {
        // (further terms: every row read once)
        if (nt != 1)
            return false;
        kept = everyAccentedText();
        texts.clear();
        texts.reserve(kept->stored.size());
        for (const auto &[text, itsRows] : kept->stored) {
            AccentedGroup g;
            g.text = text;
            g.rows = itsRows;
            texts.push_back(std::move(g));
        }
        accentedStarts = kept->starts;
        accentedMany = true;
        sortedCounts = &kept->sorted;
    }
    const auto had = std::ptrdiff_t(accentedGroups.size()); // (each text once among these)
    accentedGroups.reserve(accentedGroups.size() + texts.size());
    accentedCounts.reserve(texts.size());
    for (AccentedGroup &g : texts) {
        if (!sortedCounts)
            accentedCounts.push_back({g.text, g.rows});
        if (had == 0 ||
            std::none_of(accentedGroups.begin(), accentedGroups.begin() + had, [&](const AccentedGroup &x) {
                return sameStored(x.text, g.text.constData(), int(g.text.size()));
            }))
            accentedGroups.push_back(std::move(g));
    }
    accentedAll = true;
    if (sortedCounts)
        accentedCounts = *sortedCounts;
    else
        std::stable_sort(accentedCounts.begin(), accentedCounts.end(), [](const auto &x, const auto &y) {
            return sqlfn::compareText(x.first.constData(), int(x.first.size()), y.first.constData(),
                                      int(y.first.size())) < 0;
        });
    return true;
}

std::vector<Recordset::Impl::AccentedGroup> Recordset::Impl::firstAccentedTexts(bool &many)
{
    const int nt = int(walkTerms.size());
    const QString cols = QStringLiteral("rowid") + walkColumns(false);
    Stmt fromText(dd, nextAccentedSql(cols, ">=", true)), pastText(dd, nextAccentedSql(cols, ">", true));
    std::vector<AccentedGroup> texts;
    QByteArray last;
    many = false;
    for (bool any = false;; any = true) {
        Stmt &s = any ? pastText : fromText;
        sqlite3_reset(s);
        bindSource(s);
        sqlite3_bind_text(s, param(1), last.constData(), int(last.size()), SQLITE_TRANSIENT);
        if (!s.step())
            break;
        if (texts.size() >= kJumpGroups) {
            many = true;
            break;
        }
        AccentedGroup g;
        g.text = last =
            QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1));
        g.first = keyOf(s, 1, nt);
        texts.push_back(std::move(g));
    }
    sqlite3_reset(fromText);
    sqlite3_reset(pastText);
    return texts;
}

std::shared_ptr<const Database::Impl::AccentedTexts> Recordset::Impl::everyAccentedText()
{
    // Each text and its rows, in one pass of their index (under a
    // condition, as many or more than it takes: the counts only tell the
    // texts and how far a read may go), kept for the next order on the
    // column while no row changes.
    const QString c = foldColumns[0];
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    const QString name = accentedIndex + QLatin1Char('|') + first;
    const Database::Impl::TableCount now = tableStamps();
    std::shared_ptr<const Database::Impl::AccentedTexts> kept = dd->accentedTexts.value(name);
    if (kept && kept->stamps.sameStamps(now))
        return kept;
    auto read = std::make_shared<Database::Impl::AccentedTexts>();
    read->stamps = now;
    Stmt all(dd, QStringLiteral("SELECT %1, count(*) FROM %2 INDEXED BY %3 WHERE %4 GROUP BY %1")
                     .arg(first, from, dataimpl::quoteIdent(accentedIndex), sqlfn::accentedCond(c)));
    while (all.step()) {
        QByteArray text(reinterpret_cast<const char *>(sqlite3_column_text(all, 0)),
                        sqlite3_column_bytes(all, 0));
        qsizetype n = 0;
        while (n < text.size() && uchar(text[n]) < 0x80)
            ++n;
        const QByteArray start = text.left(n).toLower();
        if (read->starts.empty() || read->starts.back() != start)
            read->starts.push_back(start);
        read->stored.emplace_back(std::move(text), all.int64(1));
    }
    std::sort(read->starts.begin(), read->starts.end());
    read->starts.erase(std::unique(read->starts.begin(), read->starts.end()), read->starts.end());
    read->sorted = read->stored;
    std::stable_sort(read->sorted.begin(), read->sorted.end(), [](const auto &x, const auto &y) {
        return sqlfn::compareText(x.first.constData(), int(x.first.size()), y.first.constData(),
                                  int(y.first.size())) < 0;
    });
    dd->accentedTexts.insert(name, read);
    return read;
}

KeyPtr Recordset::Impl::keyAcrossTextPlaces(int t)
{
    const int nt = int(walkTerms.size());
    const QString c = foldColumns[0];
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    // The order from the first row: Nulls, then stretches of ASCII texts
    // between the accented ones' places; each accented text's place holds
    // the ASCII texts equal to it and its own rows. The row at t is read
    // from the start of the stretch holding it; a stretch passed is counted
    // by its index.
    const QString walked = walkWhere();
    const QString byOrder = withTies(walkOrder());
    qint64 at = 0;
    auto cond = [](const QString &taken, const QString &w) {
        return taken.isEmpty() ? w : QLatin1Char('(') + taken + QStringLiteral(") AND ") + w;
    };
    // The rows counted or read: the walk's (ASCII texts), the source's, or
    // every row of the range (a range holding no accented text, no condition).
    enum class Rows { Ascii, Source, Range };
    auto taken = [&](Rows r) { return r == Rows::Ascii ? walked : r == Rows::Source ? where : QString(); };
    auto count = [&](const QString &w, const std::vector<QByteArray> &values, Rows r) {
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, cond(taken(r), w)));
        bindTexts(s, values);
        return s.step() ? s.int64(0) : 0;
    };
    auto keyAt = [&](const QString &w, const std::vector<QByteArray> &values, qint64 offset,
                     Rows r) -> KeyPtr {
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1 OFFSET %5")
                       .arg(walkColumns(false), from, cond(taken(r), w), byOrder, p(int(values.size()) + 1)));
        bindTexts(s, values);
        sqlite3_bind_int64(s, param(int(values.size()) + 1), offset);
        return s.step() ? keyOf(s, 1, nt) : nullptr;
    };
    // A stretch of ASCII texts: the row when it is there, else past it.
    // Without a condition and with no accented text stored in its range,
    // its index is read without testing each text for accents.
    auto rowsOf = [&](const QString &w, const std::vector<QByteArray> &values) {
        if (!where.isEmpty())
            return Rows::Ascii;
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2 WHERE %3 AND %4")
                       .arg(from, dataimpl::quoteIdent(accentedIndex), sqlfn::accentedCond(c), w));
        bindTexts(s, values);
        return s.step() && s.int64(0) == 0 ? Rows::Range : Rows::Ascii;
    };
    auto stretch = [&](const QString &w, const std::vector<QByteArray> &values) -> KeyPtr {
        const Rows r = rowsOf(w, values);
        if (KeyPtr k = keyAt(w, values, t - at, r))
            return k;
        at += count(w, values, r);
        return nullptr;
    };
    if (KeyPtr k = stretch(first + QStringLiteral(" IS NULL"), {}))
        return k;
    std::optional<QByteArray> after; // the folded text of the last place passed
    for (size_t i = 0; i < accentedCounts.size();) {
        const QByteArray &text = accentedCounts[i].first;
        const QByteArray key = sqlfn::foldedText(text.constData(), int(text.size()));
        // the ASCII texts before its place
        std::vector<QByteArray> bounds;
        if (after)
            bounds.push_back(*after);
        bounds.push_back(key);
        const QString before =
            (after ? first + QStringLiteral(" > ") + p(1) + QStringLiteral(" AND ") : QString()) + first +
            QStringLiteral(" < ") + p(after ? 2 : 1);
        if (KeyPtr k = stretch(before, bounds))
            return k;
        // its place: the ASCII texts equal to it and every accented text equal to it
        const QString equal = first + QStringLiteral(" = ") + p(1);
        // (an ASCII text stands for no accented one)
        const bool asciiKey = std::all_of(key.begin(), key.end(), [](char x) { return uchar(x) < 0x80; });
        const qint64 plain = count(equal, {key}, asciiKey && where.isEmpty() ? Rows::Range : Rows::Ascii);
        qint64 n = plain;
        size_t texts = 0;
        for (; i < accentedCounts.size() &&
               sqlfn::compareText(accentedCounts[i].first.constData(), int(accentedCounts[i].first.size()),
                                  text.constData(), int(text.size())) == 0;
             ++i, ++texts) {
            if (accentedCounts[i].second < 0)
                accentedCounts[i].second = count(equal, {accentedCounts[i].first}, Rows::Source);
            n += accentedCounts[i].second;
        }
        if (t < at + n) {
            // one stretch alone at its place is read by its index; rows of
            // several, mixed, are not told apart here
            if (texts == 1 && plain == 0)
                return keyAt(equal, {accentedCounts[i - 1].first}, t - at, Rows::Source);
            if (n != plain)
                return nullptr;
            return keyAt(equal, {key}, t - at, Rows::Ascii);
        }
        at += n;
        after = key;
    }
    const QString rest = after ? first + QStringLiteral(" > ") + p(1) : QStringLiteral("1");
    const std::vector<QByteArray> bound = after ? std::vector<QByteArray>{*after} : std::vector<QByteArray>{};
    return keyAt(rest, bound, t - at, rowsOf(rest, bound));
}

QString Recordset::Impl::underSource(const QString &w) const
{
    return where.isEmpty() ? w : QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
}

void Recordset::Impl::bindTexts(Stmt &s, const std::vector<QByteArray> &values) const
{
    bindSource(s);
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(s, param(int(i) + 1), values[i].constData(), int(values[i].size()),
                          SQLITE_TRANSIENT);
}

KeyPtr Recordset::Impl::sourceKeyAt(const QString &w, const std::vector<QByteArray> &values,
                                    const QString &by, qint64 offset)
{
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1 OFFSET %5")
                   .arg(walkColumns(false), from, underSource(w), by, p(int(values.size()) + 1)));
    bindTexts(s, values);
    sqlite3_bind_int64(s, param(int(values.size()) + 1), offset);
    return s.step() ? keyOf(s, 1, int(walkTerms.size())) : nullptr;
}

KeyPtr Recordset::Impl::keyAtByStarts(int t, KeyPtr stored, KeyPtr *storedOut)
{
    // An accented text R is its ASCII start A, then a character beyond
    // ASCII. The stored order keeps R after every text that begins with A
    // and an ASCII character; the program's order puts it among them. Off
    // those texts the two orders agree, so the row at t of the stored order
    // is the row at t of the program's, unless the ASCII start of an
    // accented text begins its text. Then the texts that begin with the
    // shortest such start are a stretch of both orders with the same rows,
    // counted from that row and sorted here by their texts. Under a
    // condition every read and count takes its rows alone.
    if (!stored)
        stored = sourceKeyAt(QStringLiteral("1"), {}, withTies(walkOrder()), t);
    if (storedOut)
        *storedOut = stored;
    if (!stored || sqlite3_value_type(stored->v[0]) != SQLITE_TEXT)
        return stored; // (Nulls and numbers come before every text, blobs after)
    const QByteArray text(reinterpret_cast<const char *>(sqlite3_value_text(stored->v[0])),
                          sqlite3_value_bytes(stored->v[0]));
    const qsizetype shortest = sharedAccentedStart(text);
    if (shortest < 0)
        return stored;
    // The stretch [lo, hi) of the stored order: every text that begins with
    // the start, whatever the case of its letters.
    const QByteArray lo = text.left(shortest).toLower();
    QByteArray hi = lo;
    while (!hi.isEmpty() && uchar(hi.back()) == 0x7F)
        hi.chop(1);
    // (no start: every text; '@' + 1 is a capital, compared as a small letter)
    if (hi.isEmpty() || hi.back() == '@')
        return nullptr;
    hi.back() = char(hi.back() + 1);
    const std::optional<std::vector<std::pair<QByteArray, qint64>>> texts = textsOfStretch(lo, hi);
    if (!texts)
        return stored;
    return keyAmongStretchTexts(*texts, rowsBeforeInStretch(lo, text, *stored));
}

qsizetype Recordset::Impl::sharedAccentedStart(const QByteArray &text) const
{
    auto asciiStart = [](const QByteArray &a) {
        qsizetype n = 0;
        while (n < a.size() && uchar(a[n]) < 0x80)
            ++n;
        return n;
    };
    const qsizetype ascii = asciiStart(text);
    qsizetype shortest = -1;
    // (a text with no ASCII start is stored after every other: keyAmongFirstAccents places it)
    for (const auto &counted : accentedCounts) {
        const qsizetype m = asciiStart(counted.first);
        if (m > 0 && m <= ascii && (shortest < 0 || m < shortest) &&
            sqlite3_strnicmp(counted.first.constData(), text.constData(), int(m)) == 0)
            shortest = m;
    }
    return shortest;
}

namespace {

int compareTexts(const QByteArray &x, const QByteArray &y)
{
    return sqlfn::compareText(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

} // namespace

bool Recordset::Impl::stretchAllAccentedInOrder(const QByteArray &lo, const QByteArray &hi)
{
    // Many, each counted: when no ASCII text begins with the start (the
    // stretch's rows are all theirs) and the stored order sets them as the
    // program's does, none equal, the stretch is in the program's order
    // already, with or without a condition; one count of the index tells.
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    qint64 theirs = 0;
    bool same = true;
    const QByteArray *previous = nullptr;
    for (const auto &[x, n] : accentedCounts) {
        if (sqlite3_strnicmp(x.constData(), lo.constData(), int(lo.size())) != 0)
            continue;
        theirs += n;
        if (previous) {
            const int c = sqlite3_strnicmp(previous->constData(), x.constData(),
                                           int(std::min(previous->size(), x.size())));
            same = same && (c != 0 ? c < 0 : previous->size() < x.size()) && compareTexts(*previous, x) < 0;
        }
        previous = &x;
    }
    if (!same || theirs <= 0)
        return false;
    Stmt s(dd,
           QStringLiteral("SELECT count(*) FROM %1 WHERE %2 >= %3 AND %2 < %4").arg(from, first, p(1), p(2)));
    bindSource(s);
    sqlite3_bind_text(s, param(1), lo.constData(), int(lo.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, param(2), hi.constData(), int(hi.size()), SQLITE_TRANSIENT);
    return s.step() && s.int64(0) == theirs;
}

std::optional<std::vector<std::pair<QByteArray, qint64>>>
Recordset::Impl::textsOfStretch(const QByteArray &lo, const QByteArray &hi)
{
    // Its texts (those equal in the stored order together): found one
    // after another by the index while few, else counted in one pass.
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    std::vector<std::pair<QByteArray, qint64>> texts;
    size_t accentedThere = 0;
    for (const auto &counted : accentedCounts)
        accentedThere += sqlite3_strnicmp(counted.first.constData(), lo.constData(), int(lo.size())) == 0;
    if (accentedThere >= kJumpGroups && accentedMany && stretchAllAccentedInOrder(lo, hi))
        return std::nullopt;
    if (accentedThere < kJumpGroups) {
        Stmt s(dd, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT 1")
                       .arg(first, from,
                            underSource(first + QStringLiteral(" > ") + p(1) + QStringLiteral(" AND ") +
                                        first + QStringLiteral(" < ") + p(2))));
        QByteArray last = lo;
        for (;;) {
            sqlite3_reset(s);
            bindTexts(s, {last, hi});
            if (!s.step())
                break;
            last = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                              sqlite3_column_bytes(s, 0));
            if (texts.size() >= kJumpGroups) {
                texts.clear();
                break;
            }
            texts.emplace_back(last, -1);
        }
    }
    {
        // lo itself, which `>` left out
        Stmt s(dd, QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                       .arg(first, from, underSource(first + QStringLiteral(" = ") + p(1))));
        bindTexts(s, {lo});
        if (!texts.empty() && s.step())
            texts.insert(texts.begin(), {QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                                    sqlite3_column_bytes(s, 0)),
                                         -1});
    }
    // In the same order both ways, none equal to the next: the stretch's
    // rows are in the program's order already.
    if (!texts.empty()) {
        bool same = true;
        for (size_t i = 1; i < texts.size() && same; ++i)
            same = compareTexts(texts[i - 1].first, texts[i].first) < 0;
        if (same)
            return std::nullopt;
        for (auto &[x, n] : texts) {
            Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                           .arg(from, underSource(first + QStringLiteral(" = ") + p(1))));
            bindTexts(s, {x});
            n = s.step() ? s.int64(0) : 0;
        }
    } else {
        Stmt s(dd, QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %3 GROUP BY %1")
                       .arg(first, from,
                            underSource(first + QStringLiteral(" >= ") + p(1) + QStringLiteral(" AND ") +
                                        first + QStringLiteral(" < ") + p(2))));
        bindTexts(s, {lo, hi});
        while (s.step())
            texts.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                          sqlite3_column_bytes(s, 0)),
                               s.int64(1));
    }
    return texts;
}

qint64 Recordset::Impl::rowsBeforeInStretch(const QByteArray &lo, const QByteArray &text,
                                            const KeyValues &stored)
{
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    qint64 at = 0;
    {
        Stmt s(dd,
               QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                   .arg(from, underSource(first + QStringLiteral(" >= ") + p(1) + QStringLiteral(" AND ") +
                                          first + QStringLiteral(" < ") + p(2))));
        bindTexts(s, {lo, text});
        at += s.step() ? s.int64(0) : 0;
    }
    {
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                       .arg(from, underSource(first + QStringLiteral(" = ") + p(1) +
                                              QStringLiteral(" AND rowid < ") + p(2))));
        bindTexts(s, {text});
        sqlite3_bind_value(s, param(2), stored.v[walkTerms.size()]);
        at += s.step() ? s.int64(0) : 0;
    }
    return at;
}

KeyPtr Recordset::Impl::keyAmongStretchTexts(std::vector<std::pair<QByteArray, qint64>> texts, qint64 at)
{
    // In the program's order.
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const auto &x, const auto &y) { return compareTexts(x.first, y.first) < 0; });
    qint64 before = 0;
    for (size_t i = 0; i < texts.size();) {
        size_t j = i;
        qint64 n = 0;
        for (; j < texts.size() && compareTexts(texts[j].first, texts[i].first) == 0; ++j)
            n += texts[j].second;
        if (at < before + n) {
            if (j - i == 1)
                return sourceKeyAt(first + QStringLiteral(" = ") + p(1), {texts[i].first},
                                   withTies(walkOrder()), at - before);
            // several spellings at one place: their rows one after another by rowid
            QStringList in;
            std::vector<QByteArray> values;
            for (size_t k = i; k < j; ++k) {
                values.push_back(texts[k].first);
                in << p(int(values.size()));
            }
            return sourceKeyAt(first + QStringLiteral(" IN (") + in.join(QStringLiteral(", ")) +
                                   QLatin1Char(')'),
                               values, QStringLiteral("rowid"), at - before);
        }
        before += n;
        i = j;
    }
    return nullptr; // (changed since it was counted)
}

bool Recordset::Impl::jumpCounts(int passed) const
{
    // Walking reads every accented row it passes, and each ASCII row as
    // far as it goes; the count reads the stored order's rows up to the
    // place once, as the ordering of one accented column going up can.
    return merged && passed > kWalkedJump && walkTerms.size() == 1 && !walkTerms[0].desc &&
           !accentedIndex.isEmpty();
}

std::vector<Rowid> Recordset::Impl::mergedAt(int p, int limit, KeyPtr &firstKey, KeyPtr &lastKey)
{
    // The row before p found by counting, the stretch read on from it as
    // the walk reads: only the accented rows near p are read.
    if (p > 0)
        if (const KeyPtr before = mergedKeyAt(p - 1)) {
            std::vector<Rowid> out = walk(before, true, limit, lastKey);
            if (!out.empty())
                firstKey = out.size() == 1 ? lastKey : keyOfRow(out.front());
            return out;
        }
    // At most every accented row comes before p: the index's indexRows from p
    // less their number hold the stretch's.
    coverEveryAccented();
    const int na = int(accented.size());
    const int skip = std::max(0, p - na);
    const int nt = int(walkTerms.size());
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
                   .arg(walkColumns(false), from, walkWhereClause(), withTies(walkOrder()),
                        QString::number(p + limit - skip), QString::number(skip)));
    bindSource(s);
    std::vector<Rowid> indexRows;
    std::vector<KeyPtr> rowKeys;
    while (s.step()) {
        indexRows.push_back(s.int64(0));
        rowKeys.push_back(keyOf(s, 1, nt));
    }
    int at = 0;
    std::ptrdiff_t a = 0;
    if (skip > 0) {
        if (indexRows.empty())
            return {}; // past the last row
        a = std::partition_point(
                accented.begin(), accented.end(),
                [&](const KeyPtr &x) { return compareKeys(x->v.data(), rowKeys[0]->v.data()) < 0; }) -
            accented.begin();
        at = skip + int(a);
    }
    std::vector<Rowid> out;
    size_t r = 0;
    while (int(out.size()) < limit) {
        const bool haveRow = r < indexRows.size();
        const bool haveAccented = a < na;
        if (!haveRow && !haveAccented)
            break;
        const bool takeAccented = haveAccented && (!haveRow || compareKeys(accented[size_t(a)]->v.data(),
                                                                           rowKeys[r]->v.data()) < 0);
        const KeyPtr &key = takeAccented ? accented[size_t(a)] : rowKeys[r];
        const Rowid id = takeAccented ? sqlite3_value_int64(key->v.back()) : indexRows[r];
        if (at >= p) {
            if (out.empty())
                firstKey = key;
            lastKey = key;
            out.push_back(id);
        }
        ++at;
        if (takeAccented)
            ++a;
        else
            ++r;
    }
    return out;
}

void Recordset::Impl::buildMergedKeys()
{
    // The index's rows in order, each accented row put before the first
    // that comes after it.
    coverEveryAccented();
    const int nt = int(walkTerms.size());
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4")
                   .arg(walkColumns(false), from, walkWhereClause(), withTies(walkOrder())));
    bindSource(s);
    std::vector<sqlite3_value *> row(size_t(nt) + 1);
    size_t a = 0;
    while (s.step()) {
        for (int i = 0; i < nt; ++i)
            row[size_t(i)] = sqlite3_column_value(s, i + 1);
        row[size_t(nt)] = sqlite3_column_value(s, 0);
        while (a < accented.size() && compareKeys(accented[a]->v.data(), row.data()) < 0)
            keys.push_back(sqlite3_value_int64(accented[a++]->v.back()));
        keys.push_back(s.int64(0));
    }
    for (; a < accented.size(); ++a)
        keys.push_back(sqlite3_value_int64(accented[a]->v.back()));
}

KeyPtr Recordset::Impl::keyAmongFirstAccents(int t)
{
    // Texts with an accent on their first letter ("ÈRBA") are stored after
    // every other text and before blobs; the program's order puts them
    // among the others. Counted without them, the row at t is x; as many of
    // them as come before x put the row at t that many rows before x.
    auto noStart = [](const char *s, int n) { return n > 0 && uchar(s[0]) >= 0x80; };
    if (std::none_of(accentedCounts.begin(), accentedCounts.end(),
                     [&](const auto &c) { return noStart(c.first.constData(), int(c.first.size())); }))
        return keyAtByStarts(t);
    KeyPtr storedT;
    const KeyPtr x = keyAtByStarts(t, nullptr, &storedT);
    if (!x)
        return nullptr;
    const int kind = sqlite3_value_type(x->v[0]);
    // past every other row: one of those texts itself
    if (kind == SQLITE_TEXT &&
        noStart(reinterpret_cast<const char *>(sqlite3_value_text(x->v[0])), sqlite3_value_bytes(x->v[0])))
        return nullptr;
    if (kind != SQLITE_TEXT && kind != SQLITE_BLOB)
        return x; // (Nulls and numbers come before every text)
    const QString c = foldColumns[0];
    const QString first = QLatin1Char('(') + walkTerms[0].expr + QLatin1Char(')');
    const QString stored = c + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kStoredCollation);
    auto under = [this](const QString &w) {
        return where.isEmpty() ? w : QLatin1Char('(') + where + QStringLiteral(") AND ") + w;
    };
    // Those texts and their rows, once (without a condition, among every
    // text counted already when there are many).
    std::vector<std::pair<QByteArray, qint64>> texts;
    if (where.isEmpty() && accentedMany) {
        for (const auto &counted : accentedCounts)
            if (noStart(counted.first.constData(), int(counted.first.size())))
                texts.push_back(counted);
    } else {
        static const char kPastAscii[] = "\x80";
        Stmt s(dd, QStringLiteral("SELECT %1, count(*) FROM %2 INDEXED BY %3 WHERE %4 GROUP BY %1")
                       .arg(first, from, dataimpl::quoteIdent(accentedIndex),
                            under(sqlfn::accentedCond(c) + QStringLiteral(" AND ") + stored +
                                  QStringLiteral(" >= ") + p(1))));
        bindSource(s);
        sqlite3_bind_text(s, param(1), kPastAscii, 1, SQLITE_STATIC);
        while (s.step())
            texts.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                          sqlite3_column_bytes(s, 0)),
                               s.int64(1));
    }
    // Their rows before the row of key k (a text or a blob).
    auto rowsBefore = [&](const KeyValues &k) {
        sqlite3_value *v = k.v[0];
        const bool blob = sqlite3_value_type(v) == SQLITE_BLOB;
        const auto *kText = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int kBytes = sqlite3_value_bytes(v);
        qint64 n = 0;
        for (const auto &[d, itsRows] : texts) {
            const int cmp = blob ? -1 : sqlfn::compareText(d.constData(), int(d.size()), kText, kBytes);
            if (cmp < 0) {
                n += itsRows;
            } else if (cmp == 0) {
                // at k's place, before it by rowid
                Stmt s(dd, QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                               .arg(from, under(first + QStringLiteral(" = ") + p(1) +
                                                QStringLiteral(" AND rowid < ") + p(2))));
                bindSource(s);
                sqlite3_bind_text(s, param(1), d.constData(), int(d.size()), SQLITE_TRANSIENT);
                sqlite3_bind_value(s, param(2), k.v.back());
                n += s.step() ? s.int64(0) : 0;
            }
        }
        return n;
    };
    const qint64 before = rowsBefore(*x);
    if (before == 0)
        return x;
    if (before > t)
        return nullptr; // (changed since it was counted)
    // Most often none of them lies between the row at t and x: the row at t
    // is then the one `before` rows ahead of the stored row at t, in its
    // place in the program's order, and has as many before it. (The read
    // back along the index stops short of the Nulls, which come first: when
    // it would reach them, the walk below finds the row.)
    {
        const int nt = int(walkTerms.size());
        // (not a row value: with the collation in it SQLite reads the whole index)
        const QString earlier = QStringLiteral("%1 <= %2 AND (%1 < %2 OR rowid < %3)").arg(first, p(1), p(2));
        Stmt s(dd, QStringLiteral(
                       "SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 DESC, rowid DESC LIMIT 1 OFFSET %5")
                       .arg(walkColumns(false), from, under(earlier), walkTerms[0].expr, p(3)));
        bindSource(s);
        sqlite3_bind_value(s, param(1), storedT->v[0]);
        sqlite3_bind_value(s, param(2), storedT->v.back());
        sqlite3_bind_int64(s, param(3), before - 1);
        if (s.step()) {
            const KeyPtr y = keyAtByStarts(int(t - before), keyOf(s, 1, nt));
            if (y && sqlite3_value_type(y->v[0]) == sqlite3_value_type(x->v[0]) && rowsBefore(*y) == before)
                return y;
        }
    }
    // else that many rows before x in the order
    KeyPtr at;
    const std::vector<Rowid> earlier = walk(x, false, int(before), at);
    return qint64(earlier.size()) == before ? at : nullptr;
}
