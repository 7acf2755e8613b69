/*
 * Gives a SQLite connection its collation and the functions its statements call, and gives C++
 * callers the same comparisons. registerAll() installs them all; each callback reads its
 * arguments, works on folded text or stored dates, and sets a result, where returning without one
 * means SQL NULL. Patterns for LIKE are compiled once and matched against text as it is decoded,
 * while likeAccess() has a syntax and matcher of its own. The range functions turn a pattern or
 * value into two bounds that narrow a search before the exact comparison.
 */
#include "SqlFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Collazione.h"
#include "Convert.h"

namespace sqlfn {

namespace {

// Both lie above U+10FFFF, the last Unicode code point, so no character of a text can be taken for
// a wildcard.
constexpr char32_t kAnyRun = 0xFFFFFFFF;
constexpr char32_t kAnyOne = 0xFFFFFFFE;

using collazione::decodifica;
using collazione::prossimoPiegato;

inline bool isCombining(char32_t c)
{
    return collazione::combinante(c);
}

inline char32_t decode(const unsigned char *&p, const unsigned char *end)
{
    return decodifica(p, end);
}

inline bool nextFolded(const unsigned char *&p, const unsigned char *end, char32_t &out)
{
    return prossimoPiegato(p, end, out);
}

int collate(void *, int na, const void *va, int nb, const void *vb)
{
    return compareText(static_cast<const char *>(va), na, static_cast<const char *>(vb), nb);
}

// `source`, `escape` and `hasEscape` are the input, and likeFunc() compares them to know whether a
// compiled pattern still serves. The rest is filled by compile(): for 12% the items are 1, 2 and
// kAnyRun, literalPrefix is 2 and prefixOnly is true.
struct Pattern {
    QByteArray source;
    char32_t escape = 0;
    bool hasEscape = false;
    std::vector<char32_t> items;
    size_t literalPrefix = 0; // literal items before the first wildcard
    bool prefixOnly = false;  // literals then only kAnyRun
    bool literalOnly = false; // no wildcard: the whole text, folded
};

void compile(Pattern &pt)
{
    const auto *p = reinterpret_cast<const unsigned char *>(pt.source.constData());
    const auto *end = p + pt.source.size();
    pt.items.clear();
    while (p < end) {
        char32_t c = decode(p, end);
        // The character after the escape is a literal even when it is a wildcard: 10!% with escape
        // ! means the text 10%. An escape that ends the pattern adds nothing.
        if (pt.hasEscape && c == pt.escape) {
            if (p < end) {
                c = decode(p, end);
                pt.items.push_back(dataconv::fold(c));
            }
            continue;
        }
        // A mark takes no place of its own in the pattern, so an accent written as a separate mark
        // does not count.
        if (isCombining(c))
            continue;
        // The signs * and ? are wildcards only when there is no ESCAPE; with one they are plain
        // characters.
        if (c == '%' || (!pt.hasEscape && c == '*')) {
            // Neighbouring runs become one, which also lets 12%% count as prefixOnly.
            if (pt.items.empty() || pt.items.back() != kAnyRun)
                pt.items.push_back(kAnyRun);
        } else if (c == '_' || (!pt.hasEscape && c == '?')) {
            pt.items.push_back(kAnyOne);
        } else {
            pt.items.push_back(dataconv::fold(c));
        }
    }
    size_t i = 0;
    while (i < pt.items.size() && pt.items[i] != kAnyRun && pt.items[i] != kAnyOne)
        ++i;
    pt.literalPrefix = i;
    // True when the only wildcard is a run in last place. A lone % qualifies with a literalPrefix
    // of 0 and so matches every text.
    pt.prefixOnly = i + 1 == pt.items.size() && pt.items[i] == kAnyRun;
    pt.literalOnly = i == pt.items.size();
}

// The pattern's literal prefix against the start of the text, read as it
// is compared; `s` moves past what matched.
bool prefixMatches(const Pattern &pt, const unsigned char *&s, const unsigned char *end)
{
    const char32_t *pat = pt.items.data();
    // Bounded by both lengths, so s[i] stays inside the text. For prefix 123 and text 12 the loop
    // stops after two bytes, and the decoding loop below then finds no third character and
    // refuses.
    const size_t ascii = std::min(pt.literalPrefix, size_t(end - s));
    size_t i = 0;
    // ASCII a byte at a time: nothing to decode and no accent to skip.
    for (; i < ascii && s[i] < 0x80; ++i)
        if (dataconv::fold(s[i]) != pat[i])
            return false;
    s += i;
    char32_t c;
    for (; i < pt.literalPrefix; ++i)
        if (!nextFolded(s, end, c) || c != pat[i])
            return false;
    return true;
}

// Picks the cheapest way the pattern allows: prefix only, whole literal, or the general walk over
// a folded copy. The first two stop reading at the first difference.
bool match(const Pattern &pt, const unsigned char *s, const unsigned char *end)
{
    const auto &pat = pt.items;
    if (pt.prefixOnly)
        return prefixMatches(pt, s, end);
    // A name picked from a list: compared as it is read, with no copy of the text.
    if (pt.literalOnly) {
        char32_t c;
        // The text must end where the pattern does, or 12 would match 123.
        return prefixMatches(pt, s, end) && !nextFolded(s, end, c);
    }
    // One buffer per thread, emptied at each call, so its memory is reused from row to row.
    thread_local std::vector<char32_t> str;
    str.clear();
    char32_t c;
    while (nextFolded(s, end, c))
        str.push_back(c);
    const size_t n = str.size(), m = pat.size();
    // starP is the last run met and starS where the text it covers ends. On a mismatch the run
    // takes one more character and the match resumes after it. With 1%23 on 12923, the first 2
    // fits but 9 is not 3; the run grows over 2 and 9, and the final 23 matches. Only the latest
    // run needs retrying.
    size_t pi = 0, si = 0, starP = size_t(-1), starS = 0;
    while (si < n) {
        if (pi < m && pat[pi] != kAnyRun && (pat[pi] == kAnyOne || pat[pi] == str[si])) {
            ++pi;
            ++si;
        } else if (pi < m && pat[pi] == kAnyRun) {
            starP = pi++;
            starS = si;
        } else if (starP != size_t(-1)) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Runs left at the end match an empty remainder; any other item left means the text was too
    // short.
    while (pi < m && pat[pi] == kAnyRun)
        ++pi;
    return pi == m;
}

void deletePattern(void *p)
{
    delete static_cast<Pattern *>(p);
}

// SQLite passes the pattern first and the text second for "text LIKE pattern".
void likeFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // (a Null has no text: the comparison is Null)
    const auto *pat = sqlite3_value_text(argv[0]);
    const auto *s = sqlite3_value_text(argv[1]);
    if (!pat || !s)
        return;
    char32_t escape = 0;
    const bool hasEscape = argc == 3;
    if (hasEscape) {
        const auto *e = sqlite3_value_text(argv[2]);
        if (!e)
            return;
        const int en = sqlite3_value_bytes(argv[2]);
        const unsigned char *ep = e, *eend = e + en;
        // One character is decoded and must use up all the bytes: !! leaves one over and is
        // refused. The length is tested first, so an empty escape is never decoded.
        if (en == 0 || (escape = decode(ep, eend), ep != eend)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const int patLen = sqlite3_value_bytes(argv[0]);
    // The kept pattern is used only if its bytes and escape equal this call's, so a pattern that
    // changes from row to row is compiled again.
    auto *pt = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pt || pt->hasEscape != hasEscape || pt->escape != escape || pt->source.size() != patLen ||
        std::memcmp(pt->source.constData(), pat, size_t(patLen)) != 0) {
        auto *fresh = new Pattern;
        fresh->source = QByteArray(reinterpret_cast<const char *>(pat), patLen);
        fresh->hasEscape = hasEscape;
        fresh->escape = escape;
        compile(*fresh);
        // Matched before the pattern is handed over: sqlite3_set_auxdata() may destroy it at once
        // when SQLite has no way to keep it, so `fresh` must not be touched afterwards.
        sqlite3_result_int(ctx, match(*fresh, s, s + sqlite3_value_bytes(argv[1])) ? 1 : 0);
        // Kept while the pattern stays the same (a literal or a bound value).
        sqlite3_set_auxdata(ctx, 0, fresh, deletePattern);
        return;
    }
    sqlite3_result_int(ctx, match(*pt, s, s + sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

// A Null argument gives an empty string; callers that must tell the two apart test the type first.
QString argText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // SQLite must take its own copy, since the array is gone when this returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context *ctx, const QByteArray &b)
{
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// DATEVALUE('dd/mm/yyyy') → the stored form of that day.
void dateValueFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // No result set means Null, both for a Null argument and for a text parseDate() cannot read.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto d = dataconv::parseDate(argText(argv[0]));
    if (d)
        resultText(ctx, dataconv::dateToStorage(*d));
}

void nowFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, dataconv::dateTimeToStorage(QDateTime::currentDateTime()));
}

void todayFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, dataconv::dateToStorage(QDate::currentDate()));
}

// One callback serves year, month and day: the number given at registration arrives as user data.
// For a stored 15 March 2024, 0 gives 2024, 1 gives 3 and 2 gives 15. A value that is not text, or
// not a date, gives Null.
void datePartFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return;
    const QVariant v = dataconv::dateFromStorage(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                                 sqlite3_value_bytes(argv[0]));
    if (!v.isValid())
        return;
    // The stored form may hold a day alone or a day with its time; only the day is used.
    const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    const int which = int(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    sqlite3_result_int(ctx, which == 0 ? d.year() : which == 1 ? d.month() : d.day());
}

// A text of ASCII alone has no letter whose case another script decides:
// its letters are changed in place, without a round trip through UTF-16
// (a look-up compares UCase(Trim(plate)) on every candidate row).
bool asciiCase(sqlite3_context *ctx, sqlite3_value *v, bool upper)
{
    const auto *text = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (!text)
        return false;
    // One byte outside ASCII and the caller has to convert the text through QString; nothing has
    // been set as result yet.
    for (int i = 0; i < n; ++i)
        if (text[i] >= 0x80)
            return false;
    auto *out = static_cast<char *>(sqlite3_malloc(n + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        // True although it failed: the error is already the result, and the caller must not go on
        // to set another.
        return true;
    }
    for (int i = 0; i < n; ++i) {
        const char c = char(text[i]);
        // The two cases lie 32 apart in ASCII: a is 97 and A is 65. Digits and signs pass
        // unchanged.
        out[i] =
            upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
    }
    out[n] = '\0';
    // The buffer now belongs to SQLite, which releases it with sqlite3_free; that is why it came
    // from sqlite3_malloc.
    sqlite3_result_text(ctx, out, n, sqlite3_free);
    return true;
}

void upperFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || asciiCase(ctx, argv[0], true))
        return;
    resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || asciiCase(ctx, argv[0], false))
        return;
    resultText(ctx, argText(argv[0]).toLower());
}

void chiaveIdentificativoFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    resultText(ctx, chiaveIdentificativo(argText(argv[0])));
}

// formaidentificativo(valore, forma, nazione, conNazione, casella, casellaNazione, tollera)
void formaIdentificativoFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const identificativi::Forma f = identificativi::formaPerSql(
        sqlite3_value_int(argv[1]), argText(argv[0]), argText(argv[2]), sqlite3_value_int(argv[3]) != 0,
        argText(argv[4]), argText(argv[5]), sqlite3_value_int(argv[6]) != 0);
    // A refused value becomes an SQL error carrying its reason, so the statement fails instead of
    // storing or comparing it.
    if (!f.rifiuto.isEmpty()) {
        const QByteArray m = f.rifiuto.toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
        return;
    }
    resultText(ctx, f.valore);
}

void likeAccessFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    // A malformed pattern has no answer, and the result stays Null rather than false.
    const std::optional<bool> esito = likeAccess(argText(argv[0]), argText(argv[1]));
    if (esito)
        sqlite3_result_int(ctx, *esito ? 1 : 0);
}

void lenFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // Counts UTF-16 units, as left, right and mid do: a character beyond U+FFFF counts as two.
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

void leftFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // A negative count is raised to 0, because QString::left() returns the whole text for one;
    // rightFunc() does the same.
    resultText(ctx, argText(argv[0]).left(qMax<qint64>(0, sqlite3_value_int64(argv[1]))));
}

void rightFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    resultText(ctx, argText(argv[0]).right(qMax<qint64>(0, sqlite3_value_int64(argv[1]))));
}

void midFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // Positions start at 1 in SQL and at 0 in Qt: mid('abcdef', 3, 2) asks for mid(2, 2) and gives
    // cd. A start below 1 is taken as 1. Without a length, -1 tells Qt to go to the end.
    const qint64 start = qMax<qint64>(1, sqlite3_value_int64(argv[1]));
    const qint64 len = argc == 3 ? qMax<qint64>(0, sqlite3_value_int64(argv[2])) : -1;
    resultText(ctx, argText(argv[0]).mid(start - 1, len));
}

void nzFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A value that is not Null passes through with its type. Null gives the second argument, or an
    // empty text when there is none.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc == 2)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

} // namespace

int compareText(const char *va, int na, const char *vb, int nb)
{
    return collazione::confronta(va, na, vb, nb);
}

// Reads the text folded, as the comparisons do, and writes each character back as UTF-8 in one to
// four bytes. U+03B1, for instance, goes out as CE B1. `bytes` is only a first reservation; the
// result grows if folding needs more.
QByteArray foldedText(const char *text, int bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *end = p + bytes;
    QByteArray out;
    out.reserve(bytes);
    char32_t c = 0;
    while (nextFolded(p, end, c)) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// A pattern as the connection's LIKE compiles it.
Pattern compiledPattern(const QString &pattern, QChar escape)
{
    Pattern pt;
    pt.source = pattern.toUtf8();
    // A null QChar stands for a LIKE without ESCAPE, which also makes * and ? wildcards.
    pt.hasEscape = !escape.isNull();
    pt.escape = escape.unicode();
    compile(pt);
    return pt;
}

} // namespace

bool like(const QString &pattern, const QString &text, QChar escape)
{
    const Pattern pt = compiledPattern(pattern, escape);
    const QByteArray s = text.toUtf8();
    const auto *p = reinterpret_cast<const unsigned char *>(s.constData());
    return match(pt, p, p + s.size());
}

bool prefixOnly(const QString &pattern, QChar escape)
{
    return compiledPattern(pattern, escape).prefixOnly;
}

// False unless the pattern is literals followed by one final run. compile() drops unescaped
// combining marks, so the search below is for one that came in after the escape character.
bool collatedRangeExact(const QString &pattern, QChar escape)
{
    const Pattern pt = compiledPattern(pattern, escape);
    if (!pt.prefixOnly)
        return false;
    return std::none_of(pt.items.begin(), pt.items.begin() + std::ptrdiff_t(pt.literalPrefix),
                        [](char32_t c) { return isCombining(c); });
}

QString nonAsciiExpr(const QString &c)
{
    // Bytes less characters: 0 for pure ASCII, 1 for a text whose only other character takes two
    // bytes.
    return QStringLiteral("(length(CAST(%1 AS BLOB)) - length(%1))").arg(c);
}

QString accentedCond(const QString &c)
{
    return QStringLiteral("length(CAST(%1 AS BLOB)) > length(%1)").arg(c);
}

QString trimmedExpr(const QString &c)
{
    // Query and index must both use this expression: SQLite reads an index on an expression only
    // when the query writes the same one.
    return QStringLiteral("trim(%1) COLLATE %2").arg(c, QLatin1String(kStoredCollation));
}

namespace {

AsciiRange noAsciiText()
{
    // The lower bound lies above the upper one, so the range holds nothing.
    return {QString::fromUcs4(U"\U0010FFFF", 1), QString()};
}

// The folded text's ASCII range: lo itself (exact) or everything it begins.
AsciiRange asciiRangeOf(const std::u32string &folded, bool prefix)
{
    // A folded 12 gives 12 to 12 when exact, and 12 to 12 followed by U+10FFFF as a prefix. An
    // empty prefix starts at the empty text and so excludes nothing.
    QString lo;
    lo.reserve(qsizetype(folded.size()));
    for (const char32_t c : folded) {
        if (c >= 0x80)
            return noAsciiText(); // only a text with that character can match
        lo += QChar(char16_t(c));
    }
    // Past every text that begins with lo: no stored text holds U+10FFFF.
    return {lo, prefix ? lo + QString::fromUcs4(U"\U0010FFFF", 1) : lo};
}

} // namespace

// Reads the pattern by the same rules as compile(), but stops at the first wildcard: 12%4 gives
// the range of everything beginning with 12. The range is wider than the pattern, so LIKE must
// still be applied. It speaks for ASCII texts only; accentedCond() picks out the others.
AsciiRange likeRange(const QString &pattern, QChar escape)
{
    const bool hasEscape = !escape.isNull();
    const QList<uint> ucs = pattern.toUcs4();
    std::u32string folded;
    for (qsizetype i = 0; i < ucs.size(); ++i) {
        char32_t c = ucs[i];
        if (hasEscape && c == escape.unicode()) {
            if (++i >= ucs.size())
                break;
            folded += dataconv::fold(ucs[i]);
            continue;
        }
        if (isCombining(c))
            continue;
        if (c == '%' || c == '_' || (!hasEscape && (c == '*' || c == '?')))
            return asciiRangeOf(folded, true);
        folded += dataconv::fold(c);
    }
    return asciiRangeOf(folded, false); // no wildcard: the whole text
}

// Unlike likeRange(), this keeps characters as written, marks included, and folds nothing. 12%4
// gives 12 and 12 followed by collazione::kOltre. A pattern with no wildcard gets a prefix range
// too, so the exact comparison is still needed.
AsciiRange collatedRange(const QString &pattern, QChar escape)
{
    const bool hasEscape = !escape.isNull();
    const QList<uint> ucs = pattern.toUcs4();
    QList<uint> start;
    for (qsizetype i = 0; i < ucs.size(); ++i) {
        const char32_t c = ucs[i];
        if (hasEscape && c == escape.unicode()) {
            if (++i >= ucs.size())
                break;
            start.append(ucs[i]);
            continue;
        }
        if (c == '%' || c == '_' || (!hasEscape && (c == '*' || c == '?')))
            break;
        start.append(c);
    }
    const QString lo = QString::fromUcs4(reinterpret_cast<const char32_t *>(start.constData()), start.size());
    const char32_t past = collazione::kOltre;
    return {lo, lo + QString::fromUcs4(&past, 1)};
}

AsciiRange equalRange(const QString &value)
{
    // An ASCII value (a plate, a number, most names) folds letter by letter.
    if (!value.isEmpty()) {
        // Left unfilled because the loop writes every place. If it stops at a character outside
        // ASCII, the half-written string is dropped and the general way below starts afresh.
        QString lo(value.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(lo.data());
        bool ascii = true;
        for (const QChar c : value) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
            *out++ = char16_t(dataconv::fold(c.unicode()));
        }
        if (ascii)
            return {lo, lo};
    }
    // Reached by an empty value or one with a character outside ASCII. A digit followed by a
    // combining mark loses the mark and still gets a range; an empty value gets two empty bounds.
    std::u32string folded;
    for (const uint c : value.toUcs4())
        if (!isCombining(c))
            folded += dataconv::fold(c);
    return asciiRangeOf(folded, false);
}

namespace {

void rangeProbeFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQLite returns the pointer only if it was bound under the same type name; a number or text
    // passed by a statement gives null here.
    auto *probe = static_cast<RangeProbe *>(sqlite3_value_pointer(argv[0], kRangeProbe));
    if (!probe) {
        sqlite3_result_error(ctx, "rangeprobe: no probe bound", -1);
        return;
    }
    // Counts calls and ends the statement with an error once the bound is reached. From 0 steps
    // with a bound of 3, two calls return 0 and the third fails.
    if (++probe->steps >= probe->bound) {
        sqlite3_result_error(ctx, "rangeprobe: bound reached", -1);
        return;
    }
    sqlite3_result_int(ctx, 0);
}

} // namespace

namespace {

// One place of a typed filter's pattern.
struct PostoAccess {
    enum Genere { Serie, Uno, Cifra, Insieme, Carattere } genere = Carattere;
    char32_t c = 0;
    bool escluso = false;
    QList<std::pair<char32_t, char32_t>> intervalli;

    bool prende(char32_t t) const
    {
        switch (genere) {
        case Uno:
            return true;
        case Cifra:
            return t >= '0' && t <= '9';
        case Insieme: {
            bool dentro = false;
            for (const auto &[da, a] : intervalli)
                dentro = dentro || (t >= da && t <= a);
            // An excluded set turns the answer round: for [!0-5] the digit 3 is inside and
            // refused, while 8 is outside and taken.
            return dentro != escluso;
        }
        case Carattere:
            return t == c;
        // A run is not asked about single characters: likeAccess() handles it itself.
        case Serie:
            break;
        }
        return false;
    }
};

// Folds a whole string and leaves out combining marks. Pattern and text both go through it, so
// their characters compare directly.
std::u32string piegato(const QString &s)
{
    std::u32string out;
    for (const uint c : s.toUcs4())
        if (!isCombining(c))
            out += dataconv::fold(c);
    return out;
}

} // namespace

// Turns the pattern into a list of places, then follows all the ways the text can fill them at
// once, with no going back. The result is empty when a bracket is not closed, holds nothing, or
// has a range written backwards such as [9-0].
std::optional<bool> likeAccess(const QString &pattern, const QString &text)
{
    const std::u32string p = piegato(pattern);
    QList<PostoAccess> posti;
    for (size_t i = 0; i < p.size(); ++i) {
        PostoAccess posto;
        const char32_t c = p[i];
        if (c == '*') {
            posto.genere = PostoAccess::Serie;
        } else if (c == '?') {
            posto.genere = PostoAccess::Uno;
        } else if (c == '#') {
            posto.genere = PostoAccess::Cifra;
        } else if (c == '[') {
            const size_t chiusa = p.find(U']', i + 1);
            if (chiusa == std::u32string::npos || chiusa == i + 1)
                return std::nullopt;
            std::u32string dentro = p.substr(i + 1, chiusa - i - 1);
            posto.genere = PostoAccess::Insieme;
            // A ! excludes only when something follows it: [!] is the set holding that one sign.
            if (dentro.size() > 1 && dentro[0] == '!') {
                posto.escluso = true;
                dentro.erase(0, 1);
            }
            for (size_t k = 0; k < dentro.size(); ++k) {
                // A hyphen makes a range only between two characters; in [0-] it is a member like
                // the 0.
                if (k + 2 < dentro.size() && dentro[k + 1] == '-') {
                    if (dentro[k + 2] < dentro[k])
                        return std::nullopt;
                    posto.intervalli.append({dentro[k], dentro[k + 2]});
                    // Two steps here and one from the loop pass over both ends and the hyphen.
                    k += 2;
                } else {
                    posto.intervalli.append({dentro[k], dentro[k]});
                }
            }
            i = chiusa;
        } else {
            posto.c = c;
        }
        posti.append(posto);
    }
    // Which places of the pattern the text read so far can have reached.
    const std::u32string t = piegato(text);
    // Entry k says that the first k places can account for the text read so far, hence one entry
    // more than there are places. Entry 0 is true before anything is read.
    QList<bool> raggiunti(posti.size() + 1, false);
    raggiunti[0] = true;
    // A run may match nothing, so reaching it also reaches the place after it. Going upwards
    // carries this through several runs in a row in one pass.
    const auto chiudiSerie = [&posti](QList<bool> &r) {
        for (qsizetype k = 0; k < posti.size(); ++k)
            if (r[k] && posti[k].genere == PostoAccess::Serie)
                r[k + 1] = true;
    };
    chiudiSerie(raggiunti);
    for (const char32_t ch : t) {
        // A new list for each character, so that none is used by two places in turn. With 1*# on
        // 127, entries 1 and 2 hold after 1; entries 1, 2 and 3 after 2 and again after 7, so it
        // matches.
        QList<bool> dopo(posti.size() + 1, false);
        for (qsizetype k = 0; k < posti.size(); ++k) {
            if (!raggiunti[k])
                continue;
            if (posti[k].genere == PostoAccess::Serie)
                dopo[k] = true;
            else if (posti[k].prende(ch))
                dopo[k + 1] = true;
        }
        chiudiSerie(dopo);
        raggiunti = dopo;
    }
    // The last entry stands for the whole pattern, so the text must have filled every place.
    return raggiunti.last();
}

// Returns SQLITE_OK or the first error; after a failure the remaining registrations are skipped.
int registerAll(sqlite3 *db)
{
    const int text = SQLITE_UTF8;
    // SQLite accepts a function in an index only if it is declared deterministic: same arguments,
    // same result.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_collation(db, kCollation, text, nullptr, collate);
    // The name files written before the versioned one still name.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, kOldCollation, text, nullptr, collate);
    auto add = [&](const char *name, int nargs, int flags,
                   void (*fn)(sqlite3_context *, int, sqlite3_value **), void *user = nullptr) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, name, nargs, flags, user, fn, nullptr, nullptr);
    };
    // Direct only: it can be called from a statement itself, not from a view, a trigger or other
    // parts of the schema.
    add(kRangeProbe, 1, text | SQLITE_DIRECTONLY, rangeProbeFunc);
    // Functions named like take the place of SQLite's own, so the LIKE operator runs likeFunc(),
    // with three arguments when ESCAPE is written.
    add("like", 2, det, likeFunc);
    add("like", 3, det, likeFunc);
    add("datevalue", 1, det, dateValueFunc);
    add("cdate", 1, det, dateValueFunc);
    // The clock moves between calls, so now and date are not marked deterministic.
    add("now", 0, text, nowFunc);
    add("date", 0, text, todayFunc);
    add("year", 1, det, datePartFunc, reinterpret_cast<void *>(intptr_t(0)));
    add("month", 1, det, datePartFunc, reinterpret_cast<void *>(intptr_t(1)));
    add("day", 1, det, datePartFunc, reinterpret_cast<void *>(intptr_t(2)));
    // ucase and upper share one callback, and upper and lower replace SQLite's own, which change
    // ASCII letters only.
    add("ucase", 1, det, upperFunc);
    add("upper", 1, det, upperFunc);
    add("lcase", 1, det, lowerFunc);
    add("lower", 1, det, lowerFunc);
    add("len", 1, det, lenFunc);
    add("chiaveidentificativo", 1, det, chiaveIdentificativoFunc);
    // (an index is on it: read by a connection that trusts no schema too)
    add(chiaveid::kFunzione, 1, det | SQLITE_INNOCUOUS, chiaveIdentificativoFunc);
    add(identificativi::kFunzioneSql, 7, det, formaIdentificativoFunc);
    add("likeaccess", 2, det, likeAccessFunc);
    add("left", 2, det, leftFunc);
    add("right", 2, det, rightFunc);
    add("mid", 2, det, midFunc);
    add("mid", 3, det, midFunc);
    add("nz", 1, det, nzFunc);
    add("nz", 2, det, nzFunc);
    return rc;
}

} // namespace sqlfn
