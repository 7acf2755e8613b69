/*
 * Converts variants to text, numbers, amounts and dates, with a decimal comma and day/month/year
 * in the text it writes. Numbers pass through the decimal type of Decimal.h, and dates meet
 * numbers as serials, a count of days from a base day with the time as a fraction. The throwing
 * conversions raise std::invalid_argument on null or on a value that does not convert; the Is
 * functions answer false instead, so a caller can ask first. Date text is built by one writer that
 * fills a string in place.
 */
#include "Conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Decimal.h"

namespace {

// Day zero of the serials: 1 January 1900 is 2.
const QDate kSerialBase(1899, 12, 30);

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The `g` format drops trailing zeros and turns to an exponent for large or tiny values: with 15
// digits, 0.1 + 0.2 gives "0,3" and 1e20 gives "1E+20".
QString doubleText(double v, int significant)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // Caught here so that a negative zero does not come out as "-0".
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    QString s = QString::fromLatin1(buf);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString shortDate(const QDate &d)
{
    int y = 0, m = 0, g = 0;
    d.getDate(&y, &m, &g);
    // dayMonthYear gives an empty text for these years, so they are written here, padded to four
    // places: 987 becomes "0987".
    if (y < 1000 || y > 9999)
        return two(g) + QLatin1Char('/') + two(m) + QLatin1Char('/') +
               QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
    return dayMonthYear(y, m, g);
}

QString longTime(const QTime &t)
{
    return two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') + two(t.second());
}

// Midnight counts as no time, so the date stands alone; a time on the base day is taken as a time
// without a date. The base day at midnight therefore shows as "30/12/1899".
QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const QTime t = dt.time();
    const bool hasTime = t.isValid() && t.msecsSinceStartOfDay() != 0;
    if (dt.date() == kSerialBase && hasTime)
        return longTime(t);
    if (!hasTime)
        return shortDate(dt.date());
    return shortDate(dt.date()) + QLatin1Char(' ') + longTime(t);
}

} // namespace

QString CStr(const QVariant &value)
{
    if (isNull(value))
        return {};
    // Currency is a registered type whose id is not one of the built-in constants, so it is tested
    // before the switch.
    if (value.userType() == qMetaTypeId<Currency>())
        return decText(decFromCurrency(value.value<Currency>()));
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return doubleText(value.toDouble(), 15);
    case QMetaType::Float:
        // Fewer digits than for a double, because widening exposes the float's error: 0.1f would
        // show as 0,100000001490116 with 15 digits, and shows as "0,1" with 7.
        return doubleText(double(value.toFloat()), 7);
    case QMetaType::QDate:
        return value.toDate().isValid() ? shortDate(value.toDate()) : QString();
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().isValid() ? longTime(value.toTime()) : QString();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool IsNumeric(const QVariant &v)
{
    if (isNull(v))
        return false;
    // Dates and times are refused here, before the decimal conversion is asked about them.
    switch (v.userType()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return false;
    default:
        return decFromVariant(v).has_value();
    }
}

double CDbl(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    const auto d = decFromVariant(v);
    if (!d)
        throw std::invalid_argument("Tipo non corrispondente");
    return decToDouble(*d);
}

Currency CCur(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    // An amount is returned as it is, with no trip through the decimal type.
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    const auto d = decFromVariant(v);
    if (!d)
        throw std::invalid_argument("Tipo non corrispondente");
    const auto c = decToCurrency(*d);
    if (!c)
        throw std::invalid_argument("Overflow");
    return *c;
}

qint64 CLng(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    auto d = decFromVariant(v);
    if (!d)
        throw std::invalid_argument("Tipo non corrispondente");
    roundDec(*d, 0);
    // Counted after rounding. Any number of 18 digits fits in 64 bits, while some of 19 do not, so
    // stoll below cannot overflow.
    if (d->intDigits > 18)
        throw std::invalid_argument("Overflow");
    const std::string ip = intPart(*d);
    // An empty whole part stands for zero; the sign is kept apart and applied last.
    const qint64 m = ip.empty() ? 0 : std::stoll(ip);
    return d->neg ? -m : m;
}

// Reads the number a text starts with and ignores what follows, giving 0 when there is none.
// Blanks between digits are skipped, so "1 234abc" gives 1234. Only a point separates decimals:
// "12,5" gives 12, so text from CStr does not always read back to the same value.
double Val(const QString &text)
{
    std::string buf;
    int i = 0;
    const int n = int(text.size());
    auto blank = [&](int k) {
        const QChar c = text.at(k);
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    };
    auto skip = [&] {
        while (i < n && blank(i))
            ++i;
    };
    skip();
    // "&HFF" gives 255 and "&O17" gives 15. Reading stops at the first character that is no digit
    // of the base, blanks included.
    if (i + 1 < n && text.at(i) == QLatin1Char('&')) {
        const QChar base = text.at(i + 1).toUpper();
        if (base == QLatin1Char('H') || base == QLatin1Char('O')) {
            i += 2;
            const int radix = base == QLatin1Char('H') ? 16 : 8;
            long long acc = 0;
            for (; i < n; ++i) {
                bool ok = false;
                const int digit = QString(text.at(i)).toInt(&ok, radix);
                if (!ok)
                    break;
                acc = acc * radix + digit;
            }
            return double(acc);
        }
    }
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        buf += char(text.at(i).toLatin1());
        ++i;
    }
    bool anyDigit = false;
    // Used on both sides of the point with one shared flag, so ".5" is a number and "." alone is
    // not.
    auto digits = [&] {
        for (;;) {
            skip();
            if (i < n && isDigit(text.at(i))) {
                buf += char(text.at(i).toLatin1());
                anyDigit = true;
                ++i;
            } else {
                break;
            }
        }
    };
    digits();
    skip();
    if (i < n && text.at(i) == QLatin1Char('.')) {
        buf += '.';
        ++i;
        digits();
    }
    skip();
    // The exponent is read ahead with its own index and joined only if it has a digit: "5e+" gives
    // 5. A D is rewritten as e for strtod, so "1D3" gives 1000.
    if (anyDigit && i < n && QStringLiteral("eEdD").contains(text.at(i))) {
        int j = i + 1;
        std::string exp = "e";
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exp += char(text.at(j++).toLatin1());
        bool expDigit = false;
        while (j < n && isDigit(text.at(j))) {
            exp += char(text.at(j++).toLatin1());
            expDigit = true;
        }
        if (expDigit)
            buf += exp;
    }
    if (!anyDigit)
        return 0.0;
    return std::strtod(buf.c_str(), nullptr);
}

// A number answers false here, although CDate accepts one as a serial.
bool IsDate(const QVariant &v)
{
    if (isNull(v))
        return false;
    switch (v.userType()) {
    case QMetaType::QDate:
        return v.toDate().isValid();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid();
    case QMetaType::QTime:
        return v.toTime().isValid();
    case QMetaType::QString:
        return parseDateTime(v.toString()).has_value();
    default:
        return false;
    }
}

QDate CDate(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    switch (v.userType()) {
    case QMetaType::QDate:
        if (v.toDate().isValid())
            return v.toDate();
        break;
    case QMetaType::QDateTime:
        if (v.toDateTime().isValid())
            return v.toDateTime().date();
        break;
    case QMetaType::QString:
        if (const auto dt = parseDateTime(v.toString()))
            return dt->date();
        break;
    default:
        // A number is read as a serial and loses its time: 2.75 gives 1 January 1900.
        if (const auto d = decFromVariant(v))
            return fromSerial(decToDouble(*d)).date();
        break;
    }
    throw std::invalid_argument("Tipo non corrispondente");
}

// Noon of 1 January 1900 gives 2.5; an invalid time counts as midnight.
double toSerial(const QDateTime &dt)
{
    const double days = double(kSerialBase.daysTo(dt.date()));
    const QTime t = dt.time().isValid() ? dt.time() : QTime(0, 0);
    return days + t.msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSerial(double serial)
{
    const double whole = std::trunc(serial);
    // The fraction loses its sign, so the time runs forward from midnight even before the base
    // day: -1.25 is 29 December 1899 at 06:00.
    const double frac = std::fabs(serial - whole);
    const int msecs = int(std::llround(frac * 86400000.0));
    QDate date = kSerialBase.addDays(qint64(whole));
    // Rounding can reach a full day, which a QTime cannot hold: 1.999999999 rounds to 86400000
    // milliseconds and becomes midnight of 1 January 1900.
    if (msecs >= 86400000)
        return QDateTime(date.addDays(1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

// Rounds the decimal form, so no scaling by a power of ten adds an error of its own.
double roundHalfAway(double v, int decimals)
{
    Dec d = decFromDouble(v);
    roundDec(d, decimals);
    return decToDouble(d);
}

QString dayMonthYear(int y, int m, int d)
{
    QString out;
    dayMonthYear(y, m, d, &out);
    return out;
}

// Gives room for exactly `n` characters whose content is unspecified: the caller must write all of
// them, and use the pointer before the string changes again.
char16_t *rewritten(QString *out, qsizetype n)
{
    // Most texts written over have the length of the one before (a day, an
    // amount of the same figures): their room is taken as it is.
    if (out->size() == n && out->isDetached())
        return reinterpret_cast<char16_t *>(out->data());
    // A shared string gets a new buffer instead, which leaves the other holders' text alone and
    // avoids copying characters about to be overwritten.
    if (out->isDetached())
        out->resize(n); // no allocation when it has the room
    else
        *out = QString(n, Qt::Uninitialized);
    return reinterpret_cast<char16_t *>(out->data());
}

// The caller must pass a real day and month, as only the year is checked. A year without exactly
// four digits empties the text.
void dayMonthYear(int y, int m, int d, QString *out)
{
    if (y < 1000 || y > 9999) {
        out->clear();
        return;
    }
    // Written in place: a grid turns every date of a long list into text.
    char16_t *c = rewritten(out, 10);
    c[0] = char16_t(u'0' + d / 10);
    c[1] = char16_t(u'0' + d % 10);
    c[2] = u'/';
    c[3] = char16_t(u'0' + m / 10);
    c[4] = char16_t(u'0' + m % 10);
    c[5] = u'/';
    // For 2024 the four divisions give 2, 0, 2 and 4.
    c[6] = char16_t(u'0' + y / 1000);
    c[7] = char16_t(u'0' + y / 100 % 10);
    c[8] = char16_t(u'0' + y / 10 % 10);
    c[9] = char16_t(u'0' + y % 10);
}
