#pragma once
// Conversions between the values the windows hand over (typed text is read
// by Parse.h), the typed values they get back, and what SQLite stores.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "Collazione.h"
#include "Currency.h"
#include "Parse.h"
#include "Schema.h"

struct sqlite3_stmt;
struct sqlite3_value;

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
// The day a stored date names, as yyyymmdd, where dateFromStorage makes a
// QDate of it; 0 for a date with a time of day, or a text that is no date.
int dayFromStorage(const char *s, int len);

// A value for a field of the given type, converted as setValue does.
// Throws DbError (Italian, naming the field) when it does not fit.
QVariant toField(const FieldDef &field, const QVariant &v, bool checkSize = true);

// Binds a value as stored: dates as text, Currency as ten-thousandths,
// booleans 1/0.
int bind(sqlite3_stmt *st, int index, const QVariant &v);
// Reads column `col` of the current row as `kind` (Null = invalid QVariant).
QVariant read(sqlite3_stmt *st, int col, Kind kind);

// A column's value as SQLite gives it, without a QVariant: a row cache keeps
// thousands of these, and makes the value read() would make only when asked.
struct Stored {
    union {
        qint64 i;      // an integer
        double d;      // a real
        const char *p; // a text (UTF-8) or blob, held by whoever keeps this
    };
    int n = 0;    // the bytes of a text or blob
    int type = 5; // SQLite's type of the value (SQLITE_NULL)
    Stored() : i(0) {}
};
// The value as SQLite gives it for `kind` (a blob field's numbers as their
// text's bytes); a text or blob points into SQLite's memory, valid until the
// statement steps on.
Stored stored(sqlite3_value *v, Kind kind);
// The value read() makes of it as `kind`.
QVariant fromStored(const Stored &s, Kind kind);

// Folding for comparisons without regard to case and accents (the
// program's collation's own, Collazione.h).
inline char32_t fold(char32_t c)
{
    return collazione::piega(c);
}

} // namespace dataconv
