#pragma once
// What every connection gets before it is used: the comparison of texts
// without regard to case and accents (as the stored data has always been
// compared), LIKE with the same folding, and the Access functions the
// record sources use (DATEVALUE, UCASE, LEFT, NZ ...).
#include <QString>
#include <optional>

#include "ChiaveIdentificativo.h"
#include "Collazione.h"
#include "Identificativi.h"

struct sqlite3;

namespace sqlfn {

// The program's comparison of texts (Collazione.h), registered on every
// connection under its versioned name. The program's own statements ask
// for it (see SqlTranslate.h), and the indexes that serve a list's order
// or search on a text are on it, so SQLite walks them; the sqlite3 shell
// reads those files after loading the extension of the same name.
inline constexpr const char *kCollation = collazione::kNome;
// The unversioned name that files of earlier programs declared on their
// columns (StoredCollation.cpp converts them).
inline constexpr const char *kOldCollation = "ITALIAN";
// What the stored schema declares on every text column and so its indexes
// are ordered by: built into SQLite, it ignores the case of ASCII letters.
inline constexpr const char *kStoredCollation = "NOCASE";

// Texts with any character beyond ASCII: the expression a second index of
// each searched column is on (built-in functions only, so the shell can
// read and write the table).
QString nonAsciiExpr(const QString &quotedColumn);
// The same rows as the condition of a partial index: written otherwise, so
// that only a statement that names it (INDEXED BY) reads that index.
QString accentedCond(const QString &quotedColumn);
// The trimmed text in the stored order: what the index of a field looked up
// without its blanks is on (IndexDef::trimmed), and the bounds it is read by.
QString trimmedExpr(const QString &quotedColumn);

// The stored texts made of ASCII alone that can match, as a range of the
// stored order [lo, hi]; lo > hi when none can. Every other text that can
// match has a character beyond ASCII (see nonAsciiExpr), so the two
// together hold every match and the comparison itself stays the final check.
struct AsciiRange {
    QString lo, hi;
};
// For `LIKE pattern` (escape as in like()).
AsciiRange likeRange(const QString &pattern, QChar escape = QChar());
// For `= value` in the program's comparison.
AsciiRange equalRange(const QString &value);
// For `LIKE pattern` as a range of the collation's own order [lo, hi):
// the pattern's literal start, and the same followed by the collation's
// bound past every text that begins with it (collazione::kOltre).
AsciiRange collatedRange(const QString &pattern, QChar escape = QChar());
// The texts collatedRange holds are exactly those the pattern matches: a
// prefix alone (prefixOnly) whose every character the collation reads as
// LIKE does (an escaped combining accent is one LIKE never finds).
bool collatedRangeExact(const QString &pattern, QChar escape = QChar());

// How far a probe walks an index range without reading the table:
// `rangeprobe(?)`, the pointer bound to a RangeProbe under kRangeProbe, is
// false for every row it is asked about, so the statement never reads a
// row of the table; once `steps` reaches `bound` it fails, which ends the
// statement there.
struct RangeProbe {
    long long steps = 0;
    long long bound = 0;
};
inline constexpr const char *kRangeProbe = "rangeprobe";

// chiaveIdentificativo: Identificativi.h. A look-up by `kFunzioneChiave(col) = ?`
// reads the index of that form (a field declared IndexDef::identificativo;
// the versioned SQL function of ChiaveIdentificativo.h).
inline constexpr const char *kFunzioneChiave = chiaveid::kFunzione;

// The LIKE of a typed filter as the operator reads it: '*' any run of
// characters, '?' any one, '#' one digit, "[abc]" one of a list, "[a-c]"
// one of a range, "[!a-c]" one not among them, "[*]" the character itself;
// letters compared without regard to case and accents, the whole text
// matched. nullopt when the pattern is none (an unclosed '[', an empty
// "[]"). The SQL function likeaccess(pattern, text) gives the same (Null
// for no pattern).
std::optional<bool> likeAccess(const QString &pattern, const QString &text);

// Registers collation and functions on `db`. Returns an SQLite code.
int registerAll(sqlite3 *db);

// The collation itself, on UTF-8 texts (<0, 0, >0).
int compareText(const char *a, int na, const char *b, int nb);

// The text as the collation compares it: each character folded, combining
// accents left out. An ASCII text compares with it in the stored order as
// it compares with the text itself in the program's.
QByteArray foldedText(const char *text, int bytes);

// LIKE as the connection evaluates it. Without an escape character '%'
// and '*' match any run and '_' and '?' one character; with one, only
// '%' and '_' are wildcards and the escape makes the next one literal.
bool like(const QString &pattern, const QString &text, QChar escape = QChar());
// The pattern is literal characters then one run of anything ("ROSSI%"):
// it matches exactly the texts its likeRange holds.
bool prefixOnly(const QString &pattern, QChar escape = QChar());

} // namespace sqlfn
