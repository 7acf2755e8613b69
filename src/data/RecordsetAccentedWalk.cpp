// How far the index walk of a merged order goes before an accented row may
// lie ahead of it, and the stored texts it steps over on its way (a big
// accented text's, those after every plain text at either end).
#include "RecordsetAccented.h"

#include <algorithm>
#include <cstring>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::Stmt;

namespace {

// ASCII starts of accented texts a walk from the start of the texts looks
// for ahead of the first ASCII text.
constexpr int kStartsStepped = 8;

} // namespace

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
