#pragma once
// Conversions between the values the windows hand over (typed the Italian
// way), the typed values they get back, and what SQLite stores.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "Currency.h"
#include "Schema.h"

struct sqlite3_stmt;

namespace dataconv {

// How a column is read back.
enum class Kind { Auto, Text, Int, Real, Money, Date, Bool, Blob };
Kind kindOf(FieldType t);
// From a declared SQLite type ("VARCHAR(50)", "CURRENCY", "DATETIME" ...).
Kind kindOfDecl(const char *decltype_);

// Italian number text: comma decimal, points grouping thousands; a single
// point followed by exactly three digits after 1-3 leading digits groups,
// otherwise it is the decimal point. Blanks, sign and "€" allowed.
// Returns the C-locale decimal ("-1500.50"), nullopt when not a number.
std::optional<QByteArray> normaliseNumber(const QString &text);
std::optional<double> parseNumber(const QString &text);
std::optional<Currency> parseAmount(const QString &text);

// "dd/mm/yyyy", "d/m/yy", "dd-mm-yyyy", "dd.mm.yyyy", "ddmmyyyy", "ddmmyy",
// "yyyy-mm-dd", optionally followed by "hh:mm[:ss]". 00-29 are 2000s.
std::optional<QDateTime> parseDateTime(const QString &text);
std::optional<QDate> parseDate(const QString &text);

// Stored form of dates: "yyyy-MM-dd", or "yyyy-MM-dd HH:mm:ss" with a time.
QByteArray dateToStorage(const QDate &d);
QByteArray dateTimeToStorage(const QDateTime &dt);
// QDate when the stored text has no time (or midnight), QDateTime otherwise;
// Null when it is not a stored date.
QVariant dateFromStorage(const char *s, int len);

// A value for a field of the given type, converted as setValue does.
// Throws DbError (Italian, naming the field) when it does not fit.
QVariant toField(const FieldDef &field, const QVariant &v, bool checkSize = true);

// Binds a value as stored: dates as text, Currency as ten-thousandths,
// booleans 1/0.
int bind(sqlite3_stmt *st, int index, const QVariant &v);
// Reads column `col` of the current row as `kind` (Null = invalid QVariant).
QVariant read(sqlite3_stmt *st, int col, Kind kind);

// Folding for comparisons without regard to case and accents.
char32_t fold(char32_t c);
QString foldText(const QString &s);

// Null also when the variant holds nullptr.
bool isNull(const QVariant &v);

} // namespace dataconv
