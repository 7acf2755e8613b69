#pragma once
// What every connection gets before it is used: the comparison of texts
// without regard to case and accents (as the stored data has always been
// compared), LIKE with the same folding, and the Access functions the
// record sources use (DATEVALUE, UCASE, LEFT, NZ ...).
#include <QString>

struct sqlite3;

namespace sqlfn {

// Collation declared on every text column.
inline constexpr const char *kCollation = "ITALIAN";

// Registers collation and functions on `db`. Returns an SQLite code.
int registerAll(sqlite3 *db);

// The collation itself, on UTF-8 texts (<0, 0, >0).
int compareText(const char *a, int na, const char *b, int nb);

// LIKE as the connection evaluates it. Without an escape character '%'
// and '*' match any run and '_' and '?' one character; with one, only
// '%' and '_' are wildcards and the escape makes the next one literal.
bool like(const QString &pattern, const QString &text, QChar escape = QChar());

} // namespace sqlfn
