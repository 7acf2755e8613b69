#pragma once
// Conversions between the values the windows hand over (typed text is read
// by Parse.h), the typed values they get back, and what SQLite stores.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "Currency.h"
#include "Parse.h"
#include "Schema.h"

struct sqlite3_stmt;

namespace dataconv {

// How a column is read back.
enum class Kind { Auto, Text, Int, Real, Money, Date, Bool, Blob };
Kind kindOf(FieldType t);
// From a declared SQLite type ("VARCHAR(50)", "CURRENCY", "DATETIME" ...).
Kind kindOfDecl(const char *decltype_);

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

} // namespace dataconv
