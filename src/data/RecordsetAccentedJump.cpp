// The row at a position far from both ends of a merged order (a scroll
// bar dragged, a jump), counted by ranges of the indexes rather than walked
// to; and every key of the order, when a list needs them all.
#include "RecordsetAccented.h"

#include <algorithm>
#include <cstring>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::Stmt;

namespace {

// Accented texts a jump counts one by one; past this many it counts them
// by their ASCII starts.
constexpr size_t kJumpGroups = 64;
// Rows a jump walks from the first rows read; past this many it counts.
constexpr int kWalkedJump = 8 * rsimpl::kEnds;

} // namespace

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
