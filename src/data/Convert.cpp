/*
 * Converts values between the program's QVariants and what SQLite stores. On the way in, toField()
 * brings a typed or computed value to the type of its field or throws a DbError, and bind() then
 * writes it to a statement. On the way out, stored() takes the raw parts of a column and
 * fromStored() builds the value its Kind asks for. The two directions must agree: money is an
 * integer count of ten-thousandths, a date is ISO text without a time at midnight, and a yes/no is
 * never Null.
 */
#include "Convert.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Database.h"
#include "Importo.h"

namespace dataconv {

Kind kindOf(FieldType t)
{
    switch (t) {
    case FieldType::Text:
    case FieldType::Memo:
        return Kind::Text;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        return Kind::Int;
    case FieldType::Single:
    case FieldType::Double:
        return Kind::Real;
    case FieldType::Currency:
        return Kind::Money;
    case FieldType::DateTime:
        return Kind::Date;
    case FieldType::YesNo:
        return Kind::Bool;
    }
    return Kind::Auto;
}

// Works from a column's declared type, so the order of the tests decides: the exact program types
// come first, then looser searches for a part of the name. "VARCHAR(50)" contains CHAR and is
// Text, "TINYINT" contains INT and is Int.
Kind kindOfDecl(const char *decl)
{
    if (!decl)
        return Kind::Auto;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.startsWith("CURRENCY") || d.startsWith("MONEY"))
        return Kind::Money;
    if (d.startsWith("DATETIME") || d == "DATE" || d.startsWith("TIMESTAMP"))
        return Kind::Date;
    if (d.startsWith("BOOLEAN") || d.startsWith("YESNO") || d == "BIT")
        return Kind::Bool;
    // COUNTER needs its own test, as its letters do not contain INT.
    if (d.contains("INT") || d.startsWith("COUNTER"))
        return Kind::Int;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB") || d.startsWith("MEMO"))
        return Kind::Text;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d == "SINGLE")
        return Kind::Real;
    if (d.contains("BLOB"))
        return Kind::Blob;
    return Kind::Auto;
}

bool isNull(const QVariant &v)
{
    // An empty QString is not Null here: it is a valid variant, and what an empty text means is
    // left to each field type in toField().
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

// ------------------------------------------------------------ stored dates

QByteArray dateToStorage(const QDate &d)
{
    // Zero padding keeps the parts at the fixed places storedParts() reads, and makes the order of
    // the texts the order of the days.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QByteArray(buf);
}

// Midnight is written as the day alone, so a date and the same date at 0:00 are one stored text;
// parts of a second are dropped. 3 May 2024 at 14:05 gives "2024-05-03 14:05:00".
QByteArray dateTimeToStorage(const QDateTime &dt)
{
    const QTime t = dt.time();
    if (!t.isValid() || (t.hour() == 0 && t.minute() == 0 && t.second() == 0))
        return dateToStorage(dt.date());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.date().year(), dt.date().month(),
                  dt.date().day(), t.hour(), t.minute(), t.second());
    return QByteArray(buf);
}

namespace {

// The date of a year (1 to 9999), month and day read from storage, null when
// there is no such day: the day number worked out here, with no calendar
// object for each date of a list.
QDate storedDate(int y, int m, int d)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is tested before it indexes kDays, so a month of 0 or 13 never reads outside the
    // table.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return {};
    // days since 1 March of year 0, the year taken from March
    const qint64 ym = y - (m <= 2 ? 1 : 0);
    // The calendar repeats every 400 years, which are 146097 days; yoe is the year's place, 0 to
    // 399, within its era.
    const qint64 era = ym / 400, yoe = ym % 400;
    // With March as month 0 the leap day falls at the end of the year, and (153 * month + 2) / 5
    // gives the days before each month: 0 for March, 31 for April, 337 for February.
    const qint64 doy = (153 * ((m + 9) % 12) + 2) / 5 + d - 1;
    // For 1 March 2000: era 5, yoe 0 and doy 0 give 730485 + 1721120 = 2451605. The day before
    // counts as year 1999, era 4, yoe 399, doy 365, and gives 2451604.
    return QDate::fromJulianDay(era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy + 1721120);
}

} // namespace

namespace {

// The parts of a stored date: false when the text is not one (or names no
// such day); the time is 0:00:00 when it has none.
bool storedParts(const char *s, int len, int *y, int *m, int *d, int *hh, int *mm, int *ss)
{
    // Reads n digits at pos, or gives -1 at the first character that is no digit. It does not know
    // the length, so each call must come after a test that the text reaches that far.
    auto num = [s](int pos, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) {
            const char c = s[pos + i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    // The length goes first: it guards the reads of s[4] and s[7], and stops an empty text before
    // its pointer is used.
    if (len < 10 || s[4] != '-' || s[7] != '-')
        return false;
    *y = num(0, 4), *m = num(5, 2), *d = num(8, 2);
    if (*y < 0 || *m < 0 || *d < 0)
        return false;
    *hh = *mm = *ss = 0;
    // Hours and minutes need 16 characters, seconds 19; whatever follows them is ignored.
    if (len >= 16 && (s[10] == ' ' || s[10] == 'T') && s[13] == ':') {
        const int h = num(11, 2), n = num(14, 2);
        const int c = len >= 19 && s[16] == ':' ? num(17, 2) : 0;
        // The time is taken whole or not at all: "2024-05-03 1x:30" still counts as that day, at
        // 0:00:00.
        if (h >= 0 && n >= 0 && c >= 0)
            *hh = h, *mm = n, *ss = c;
    }
    // Up to here only digits and separators were checked; whether the month has such a day is
    // settled by the callers, with storedDate() or QDate::isValid().
    return true;
}

} // namespace

namespace {

// dateFromStorage of any other text than a day alone.
[[gnu::noinline]] QVariant dateTimeFromStorage(const char *s, int len)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (!storedParts(s, len, &y, &m, &d, &hh, &mm, &ss))
        return {};
    const QDate date = storedDate(y, m, d);
    if (!date.isValid())
        return {};
    // A QDate comes back for midnight and a QDateTime otherwise, the same split toField() makes,
    // so the type of the variant tells whether there is a time.
    if (hh == 0 && mm == 0 && ss == 0)
        return date;
    return QDateTime(date, QTime(hh, mm, ss));
}

} // namespace

QVariant dateFromStorage(const char *s, int len)
{
    // A day alone, as a date is stored: a list reads many, by a short way.
    if (Q_LIKELY(len == 10)) {
        // Ten characters leave no room for a time, so the last three parts stay 0 and need no
        // look.
        int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
        const QDate date = storedParts(s, 10, &y, &m, &d, &hh, &mm, &ss) ? storedDate(y, m, d) : QDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    return dateTimeFromStorage(s, len);
}

// Gives the day as one number that sorts and compares as the date does, or 0 when the text is no
// valid day or carries a time other than midnight.
int dayFromStorage(const char *s, int len)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (!storedParts(s, len, &y, &m, &d, &hh, &mm, &ss) || hh != 0 || mm != 0 || ss != 0 || y < 1 || m < 1 ||
        m > 12 || d < 1 || d > 31 || !QDate::isValid(y, m, d))
        return 0;
    // "2024-05-03" gives 20240000 + 500 + 3 = 20240503.
    return y * 10000 + m * 100 + d;
}

// ------------------------------------------------------------ field values

namespace {

// Never returns, which lets the branches of toField() end in it without a value of their own.
[[noreturn]] void badValue(const FieldDef &f, const QString &what, const QVariant &v)
{
    // Both arguments go in with one call of arg(), so a "%1" typed by the operator is shown as
    // typed and not replaced by the field's name.
    throw DbError(what.arg(f.name, v.toString()), 3421);
}

QString italianNumber(double d)
{
    // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 is written
    // "0,3".
    QString s = QString::number(d, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The text a value takes when it is put into a text field, in Italian form: day before month, a
// decimal comma, Vero and Falso.
QString textOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return formatDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return formatDate(dt.date());
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float:
        return italianNumber(v.toDouble());
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        QString s = v.value<Currency>().toString();
        // Zeros go first and then a point left bare: "12.5000" becomes "12,5" and "12.0000"
        // becomes "12".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return v.toString();
}

// Bool is left out on purpose of the callers' order: toField() handles it apart, since True is -1
// in a number field while toLongLong() would give 1.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

QString trimmedText(const QVariant &v)
{
    return v.toString().trimmed();
}

} // namespace

// Each branch returns a value of the field's own type or throws through badValue(), so what comes
// out can go straight to bind(). Blank text is Null for number, amount and date fields, but stays
// an empty text in a text field. With checkSize false an overlong text passes.
QVariant toField(const FieldDef &f, const QVariant &v, bool checkSize)
{
    const bool isCurrency = v.metaType() == QMetaType::fromType<Currency>();
    // A yes/no field has no Null: a missing value is No, and fromStored() reads a stored NULL the
    // same way.
    if (isNull(v))
        return f.type == FieldType::YesNo ? QVariant(false) : QVariant();
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = textOf(v);
        // The size counts UTF-16 units, as QString does; Memo fields and Text fields of size 0
        // have no limit.
        if (checkSize && f.type == FieldType::Text && f.size > 0 && s.size() > f.size)
            throw DbError(QStringLiteral("Il testo è troppo lungo per il campo %1: al massimo %2 %3.")
                              .arg(f.name)
                              .arg(f.size)
                              .arg(f.size == 1 ? QStringLiteral("carattere") : QStringLiteral("caratteri")),
                          3163);
        return s;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        qint64 n = 0;
        if (v.metaType().id() == QMetaType::Bool) {
            n = v.toBool() ? -1 : 0;
        } else if (isIntegral(v)) {
            n = v.toLongLong();
        } else if (isFloating(v)) {
            const double d = v.toDouble();
            // llround() has no defined result outside 64 bits, so the value is bounded just below
            // 2^63 first; the field's own range is checked further down.
            if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
                badValue(f, QStringLiteral("Il valore %2 è fuori dall'intervallo ammesso per il campo %1."),
                         v);
            // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
            n = std::llround(d);
        } else if (isCurrency) {
            // raw() counts ten-thousandths: 12.7000 is 127000, rounded to 130000, and the division
            // gives 13.
            n = v.value<Currency>().rounded(0).raw() / 10000;
        } else if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
            const QString s = trimmedText(v);
            if (s.isEmpty())
                return {};
            const auto d = parseNumber(s);
            if (!d)
                badValue(f, QStringLiteral("Il valore \"%2\" non è un numero valido per il campo %1."), v);
            if (std::fabs(*d) > 9.0e18)
                badValue(f, QStringLiteral("Il valore %2 è fuori dall'intervallo ammesso per il campo %1."),
                         v);
            n = std::llround(*d);
        } else {
            badValue(f, QStringLiteral("Il valore \"%2\" non è un numero valido per il campo %1."), v);
        }
        // Long and Counter keep this 32-bit range; Byte and Integer narrow it.
        qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (f.type == FieldType::Byte) {
            lo = 0;
            hi = 255;
        } else if (f.type == FieldType::Integer) {
            lo = -32768;
            hi = 32767;
        }
        // Checked while n still has 64 bits, so 40000 for an Integer field is refused rather than
        // cut to another number.
        if (n < lo || n > hi)
            badValue(f, QStringLiteral("Il valore %2 è fuori dall'intervallo ammesso per il campo %1."), v);
        return int(n);
    }
    case FieldType::Single:
    case FieldType::Double: {
        // True is -1 here too, as in the whole number fields. A Single is handed on as a double,
        // not narrowed.
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool() ? -1.0 : 0.0;
        if (isIntegral(v) || isFloating(v))
            return v.toDouble();
        if (isCurrency)
            return v.value<Currency>().toDouble();
        if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
            const QString s = trimmedText(v);
            if (s.isEmpty())
                return {};
            const auto d = parseNumber(s);
            if (!d)
                badValue(f, QStringLiteral("Il valore \"%2\" non è un numero valido per il campo %1."), v);
            return *d;
        }
        badValue(f, QStringLiteral("Il valore \"%2\" non è un numero valido per il campo %1."), v);
    }
    case FieldType::Currency: {
        if (isCurrency)
            return v;
        Currency c;
        if (v.metaType().id() == QMetaType::Bool) {
            c = Currency::fromUnits(v.toBool() ? -1 : 0);
        } else if (isIntegral(v)) {
            const qint64 n = v.toLongLong();
            // The largest whole amount whose ten-thousandths fit in 64 bits: 922337203685477 *
            // 10000 is still below 2^63.
            if (n > 922337203685477LL || n < -922337203685477LL)
                badValue(f, QStringLiteral("Il valore %2 è fuori dall'intervallo ammesso per il campo %1."),
                         v);
            c = Currency::fromUnits(n);
        } else if (isFloating(v)) {
            const double d = v.toDouble();
            // The same limit for a double, a little lower: 9.22e14 * 10000 is 9.22e18, and 2^63 is
            // about 9.223e18.
            if (!std::isfinite(d) || std::fabs(d) > 9.22e14)
                badValue(f, QStringLiteral("Il valore %2 è fuori dall'intervallo ammesso per il campo %1."),
                         v);
            c = Currency::fromDouble(d);
        } else if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
            const QString s = trimmedText(v);
            if (s.isEmpty())
                return {};
            // A typed amount is whole cents, as every amount box reads it.
            const auto a = importo::leggi(s);
            if (!a)
                badValue(f, QStringLiteral("Il valore \"%2\" non è un importo valido per il campo %1."), v);
            c = *a;
        } else {
            badValue(f, QStringLiteral("Il valore \"%2\" non è un importo valido per il campo %1."), v);
        }
        return QVariant::fromValue(c);
    }
    case FieldType::DateTime: {
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return {};
            if (dt.time() == QTime(0, 0))
                return dt.date();
            // Rebuilt from hours, minutes and seconds, so that the value in memory equals the one
            // read back after storage, which keeps no milliseconds.
            return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        }
        if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
            const QString s = trimmedText(v);
            if (s.isEmpty())
                return {};
            const auto dt = parseDateTime(s);
            if (!dt)
                badValue(f, QStringLiteral("\"%2\" non è una data valida per il campo %1 (gg/mm/aaaa)."), v);
            if (dt->time() == QTime(0, 0))
                return dt->date();
            return *dt;
        }
        badValue(f, QStringLiteral("\"%2\" non è una data valida per il campo %1 (gg/mm/aaaa)."), v);
    }
    case FieldType::YesNo: {
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool();
        // Anything but zero is Yes, so both -1 and 1 are taken as True.
        if (isIntegral(v) || isFloating(v))
            return v.toDouble() != 0.0;
        if (isCurrency)
            return v.value<Currency>().raw() != 0;
        if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
            if (const auto b = parseYesNo(v.toString()))
                return *b;
        }
        badValue(f, QStringLiteral("\"%2\" non è un valore Sì/No valido per il campo %1."), v);
    }
    }
    // Reached only by a field type the switch does not name; its value passes unchanged.
    return v;
}

// Returns SQLite's result code, which the caller must look at: nothing is thrown here. The index
// counts from 1, as SQLite's parameters do.
int bind(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (isNull(v))
        return sqlite3_bind_null(st, index);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // A yes/no is stored as 1 or 0; the -1 of a number field has already become an int in
        // toField().
        return sqlite3_bind_int64(st, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QDate: {
        const QByteArray b = dateToStorage(v.toDate());
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because b is gone
        // when this block ends, before the statement runs.
        return sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QByteArray b = dateTimeToStorage(v.toDateTime());
        return sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        // Reads the string inside the variant without a copy; the cast holds only because the type
        // id was just matched.
        const QString &s = *static_cast<const QString *>(v.constData());
        const QByteArray b = s.toUtf8();
        return sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    // Currency is a registered type without a constant id, so it cannot be a case above. It is
    // stored as its raw count, 12.50 as 125000, which Kind::Money turns back.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return sqlite3_bind_int64(st, index, v.value<Currency>().raw());
    const QByteArray b = v.toString().toUtf8();
    return sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The pointer in the result is borrowed from the SQLite value: it must be used before the
// statement steps on or is reset.
Stored stored(sqlite3_value *v, Kind kind)
{
    Stored s;
    // The type is asked before the text or blob calls, as those may convert the value and leave
    // its type undefined.
    s.type = sqlite3_value_type(v);
    // A blob field gives bytes whatever was stored: the integer 12 comes out as the two characters
    // "12".
    if (kind == Kind::Blob && s.type != SQLITE_NULL)
        s.type = SQLITE_BLOB;
    switch (s.type) {
    case SQLITE_INTEGER:
        s.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        s.d = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        // The text is fetched before its length, so that the count is of the UTF-8 bytes just
        // pointed to.
        s.p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        s.n = sqlite3_value_bytes(v);
        break;
    case SQLITE_BLOB:
        s.p = static_cast<const char *>(sqlite3_value_blob(v));
        s.n = sqlite3_value_bytes(v);
        break;
    default:
        break;
    }
    return s;
}

QVariant read(sqlite3_stmt *st, int col, Kind kind)
{
    // The column found once and its parts read from its value: each column
    // call looks the column up again, for every cell of a list. (The
    // connections are opened without mutexes, where a column's value is
    // read as the column calls read it.)
    return fromStored(stored(sqlite3_column_value(st, col), kind), kind);
}

namespace {

// A whole number as an int when it fits, as read() gives it.
QVariant wholeNumber(qint64 n)
{
    // Most callers can then expect an int, and a number beyond 32 bits stays a qint64 instead of
    // being cut.
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return int(n);
    return n;
}

// A value as SQLite gives it, where its field's kind does not take it so:
// out of the way of the kinds a list reads.
[[gnu::noinline]] QVariant asStored(const Stored &s)
{
    switch (s.type) {
    case SQLITE_INTEGER:
        return wholeNumber(s.i);
    case SQLITE_FLOAT:
        return s.d;
    case SQLITE_TEXT:
        return QString::fromUtf8(s.p ? s.p : "", s.n);
    default: // a blob
        return QByteArray(s.p, s.n);
    }
}

} // namespace

// SQLite lets a column hold any type, so the Kind is only what is expected. A case that fits
// returns its value; a mismatch breaks out to asStored(), which shows what is really there. Texts
// and blobs are copied, so the result outlives the row.
QVariant fromStored(const Stored &s, Kind kind)
{
    const int type = s.type;
    if (type == SQLITE_NULL)
        return kind == Kind::Bool ? QVariant(false) : QVariant();
    switch (kind) {
    case Kind::Text:
        // (a blob's bytes as its text; an empty one may come without a pointer)
        if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            return QString::fromUtf8(s.p ? s.p : "", s.n);
        break;
    case Kind::Int:
        if (type == SQLITE_INTEGER)
            return wholeNumber(s.i);
        break;
    case Kind::Real:
        // A whole number in a real field still comes back as a double, so the field has one type
        // in every row.
        if (type == SQLITE_INTEGER)
            return double(s.i);
        if (type == SQLITE_FLOAT)
            return s.d;
        break;
    case Kind::Money:
        if (type == SQLITE_INTEGER)
            return QVariant::fromValue(Currency::fromRaw(s.i));
        // The count of ten-thousandths may have been stored as a float; rounding takes 124999.9999
        // to 125000, where a plain cast would lose a unit.
        if (type == SQLITE_FLOAT)
            return QVariant::fromValue(Currency::fromRaw(std::llround(s.d)));
        break;
    case Kind::Date:
        // A text that is no stored date (another tool wrote "27/05/2012")
        // comes back as the text it is, never as an empty field.
        if (type == SQLITE_TEXT)
            if (QVariant d = dateFromStorage(s.p, s.n); d.isValid())
                return d;
        break;
    case Kind::Bool:
        if (type == SQLITE_INTEGER)
            return s.i != 0;
        if (type == SQLITE_FLOAT)
            return s.d != 0.0;
        break;
    case Kind::Blob:
        // stored() has already marked every non-null value of this kind as bytes, so the pointer
        // and length are the ones to use.
        return QByteArray(s.p, s.n);
    case Kind::Auto:
        break;
    }
    return asStored(s);
}

} // namespace dataconv
