/*
 * Turns text typed the Italian way into numbers, amounts, dates, times and yes/no, and days back
 * into text. Numbers go through normaliseNumber(), whose C-locale decimal parseNumber() and
 * parseAmount() then convert. Days go through dayPart(), which splits the text, and validDate(),
 * which asks QDate whether the day exists; fullYear() widens two-digit years in between.
 * parseDateTime() and parseDate() both try the text as a time first, so a lone time is not taken
 * for a day. No state is kept between calls.
 */
#include "Parse.h"

#include <QRegularExpression>
#include <QStringList>

namespace dataconv {

namespace {

const QChar kEuro(0x20AC);

// ASCII digits only: QChar::isDigit() would also take the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True for an empty string too, so callers check the length themselves.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// The value of a run of one to `maxDigits` ASCII digits, -1 otherwise.
int smallNumber(const QString &s, int maxDigits)
{
    // The callers allow at most four digits, so toInt() cannot overflow; leading zeros pass, "07"
    // giving 7.
    if (s.isEmpty() || s.size() > maxDigits || !allDigits(s))
        return -1;
    return s.toInt();
}

// Thousands grouping "1.500.000": a first group of one to three digits that
// does not start with 0, then groups of three.
bool validGrouping(const QString &s)
{
    // split() keeps empty parts, so "1..000" has an empty middle group and fails the size check
    // below.
    const QStringList parts = s.split(QLatin1Char('.'));
    const QString &first = parts.first();
    if (first.isEmpty() || first.size() > 3 || first.at(0) == QLatin1Char('0') || !allDigits(first))
        return false;
    for (int i = 1; i < parts.size(); ++i)
        if (parts.at(i).size() != 3 || !allDigits(parts.at(i)))
            return false;
    return true;
}

struct Years {
    TwoDigitYear kind = TwoDigitYear::Usual;
    int thisYear = 0;
};

// `digits` is how many were typed, not the size of the value: "05" is widened, "0005" stays 5 and
// validDate() refuses it.
int yearOf(int y, int digits, const Years &years)
{
    if (digits == 2)
        return dataconv::fullYear(y, years.kind, years.thisYear);
    return y;
}

std::optional<QDate> validDate(int y, int m, int d)
{
    // QDate itself accepts the year 5, hence the separate bound; 31/02 falls to isValid().
    const QDate date(y, m, d);
    if (y < 100 || !date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> dayPart(const QString &s, const Years &years = {})
{
    // ddmmyyyy, ddmmyy
    if ((s.size() == 8 || s.size() == 6) && allDigits(s)) {
        // Eight digits leave four for the year, six leave two: "150326" is day 15, month 03, year
        // 26, so 2026 by the usual rule.
        const int yd = int(s.size()) - 4;
        return validDate(yearOf(s.mid(4).toInt(), yd, years), s.mid(2, 2).toInt(), s.left(2).toInt());
    }
    static const QRegularExpression separator(QStringLiteral("[/.-]"));
    const QStringList p = s.split(separator);
    if (p.size() != 3)
        return std::nullopt;
    // yyyy-mm-dd, yyyy/mm/dd
    if (p[0].size() == 4) {
        // Year first wants the same separator twice, and not a point: "2026/03-15" and
        // "2026.03.15" are refused. The second one stands right after the month, at index 6 in
        // "2026-3-5".
        const QChar sep = s.at(4);
        if (sep == QLatin1Char('.') || s.at(4 + 1 + p[1].size()) != sep)
            return std::nullopt;
        const int y = smallNumber(p[0], 4), m = smallNumber(p[1], 2), d = smallNumber(p[2], 2);
        if (y < 0 || m < 0 || d < 0)
            return std::nullopt;
        return validDate(y, m, d);
    }
    // d/m/yy[yy], the separators possibly mixed
    if (p[2].size() != 2 && p[2].size() != 4)
        return std::nullopt;
    const int d = smallNumber(p[0], 2), m = smallNumber(p[1], 2), y = smallNumber(p[2], 4);
    if (d < 0 || m < 0 || y < 0)
        return std::nullopt;
    return validDate(yearOf(y, int(p[2].size()), years), m, d);
}

} // namespace

std::optional<QByteArray> normaliseNumber(const QString &text)
{
    QString s = text.trimmed();
    bool euro = false;
    if (s.startsWith(kEuro)) {
        euro = true;
        s = s.mid(1).trimmed();
    }
    bool neg = false;
    if (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) {
        neg = s.at(0) == QLatin1Char('-');
        s = s.mid(1).trimmed();
    }
    // `euro` lets only one leading sign through: in "€-€5" the second stays and the character
    // check below refuses it.
    if (!euro && s.startsWith(kEuro))
        s = s.mid(1).trimmed();
    if (s.endsWith(kEuro))
        s = s.chopped(1).trimmed();
    for (QChar c : s)
        if (!isDigit(c) && c != QLatin1Char('.') && c != QLatin1Char(','))
            return std::nullopt;

    QString ip, fp;
    bool hasDecimal = false;
    const int commas = int(s.count(QLatin1Char(',')));
    if (commas > 1)
        return std::nullopt;
    // With a comma present, a point before it can only group thousands: "1.500,50" splits into
    // "1500" and "50", while "1.5,2" is refused.
    if (commas == 1) {
        const int at = int(s.indexOf(QLatin1Char(',')));
        ip = s.left(at);
        fp = s.mid(at + 1);
        hasDecimal = true;
        if (fp.contains(QLatin1Char('.')))
            return std::nullopt;
        if (ip.contains(QLatin1Char('.'))) {
            if (!validGrouping(ip))
                return std::nullopt;
            ip.remove(QLatin1Char('.'));
        }
    } else {
        const int points = int(s.count(QLatin1Char('.')));
        ip = s;
        // A single point that is no valid grouping is the decimal point: "1234.567" has a first
        // group of four digits, so it gives "1234" and "567".
        if (points == 1 && !validGrouping(s)) {
            const int at = int(s.indexOf(QLatin1Char('.')));
            ip = s.left(at);
            fp = s.mid(at + 1);
            hasDecimal = true;
        } else if (points >= 1) {
            if (!validGrouping(s))
                return std::nullopt;
            ip.remove(QLatin1Char('.'));
        }
    }
    // Refuses blank text, a lone sign and a lone "," or "."; with digits on one side only, ",5"
    // gives "0.5" and "5," gives "5".
    if (ip.isEmpty() && fp.isEmpty())
        return std::nullopt;
    QByteArray out = neg ? QByteArray("-") : QByteArray();
    out += ip.isEmpty() ? QByteArray("0") : ip.toLatin1();
    if (hasDecimal && !fp.isEmpty())
        out += '.' + fp.toLatin1();
    return out;
}

std::optional<double> parseNumber(const QString &text)
{
    const auto n = normaliseNumber(text);
    if (!n)
        return std::nullopt;
    bool ok = false;
    const double v = n->toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<Currency> parseAmount(const QString &text)
{
    const auto n = normaliseNumber(text);
    if (!n)
        return std::nullopt;
    // The digits go on as text, so no binary rounding of a double comes before Currency's own.
    return Currency::fromString(QString::fromLatin1(*n));
}

std::optional<QTime> parseTime(const QString &text)
{
    const QStringList p = text.trimmed().split(QLatin1Char(':'));
    if (p.size() < 2 || p.size() > 3)
        return std::nullopt;
    // Seconds stay 0 when only hours and minutes are typed.
    int v[3] = {0, 0, 0};
    for (int i = 0; i < p.size(); ++i) {
        v[i] = smallNumber(p[i], 2);
        if (v[i] < 0)
            return std::nullopt;
    }
    const QTime t(v[0], v[1], v[2]);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (const auto t = parseTime(s))
        return QDateTime(QDate(1899, 12, 30), *t);
    const int blank = int(s.indexOf(QLatin1Char(' ')));
    // Cuts at the first blank; further blanks before the time are trimmed by parseTime().
    const auto d = dayPart(blank < 0 ? s : s.left(blank));
    if (!d)
        return std::nullopt;
    if (blank < 0)
        return QDateTime(*d, QTime(0, 0));
    const auto t = parseTime(s.mid(blank + 1));
    if (!t)
        return std::nullopt;
    return QDateTime(*d, *t);
}

int fullYear(int twoDigits, TwoDigitYear kind, int thisYear)
{
    switch (kind) {
    case TwoDigitYear::Usual:
        break;
    case TwoDigitYear::Expiry: {
        // The one year of the hundred from twenty years ago that ends so.
        const int first = thisYear - 20;
        // With thisYear 2026 `first` is 2006: 06 gives 2006, and 05 gives (5 - 6) % 100 = -1, then
        // 99, so 2105. Adding 100 is needed because a C++ remainder keeps the minus sign.
        return first + ((twoDigits - first % 100) % 100 + 100) % 100;
    }
    case TwoDigitYear::Birth: {
        // With thisYear 2026, 26 gives 2026 and 27 gives 2027, which is still to come, so 1927.
        const int year = thisYear - thisYear % 100 + twoDigits;
        return year > thisYear ? year - 100 : year;
    }
    }
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

std::optional<QDate> parseDate(const QString &text, TwoDigitYear years, int thisYear)
{
    const QString s = text.trimmed();
    if (parseTime(s))
        return std::nullopt; // a time is not a day
    // A day may be followed by its time.
    const int blank = int(s.indexOf(QLatin1Char(' ')));
    // The time is checked and then dropped: a day followed by anything else is refused whole.
    if (blank >= 0 && !parseTime(s.mid(blank + 1)))
        return std::nullopt;
    return dayPart(blank < 0 ? s : s.left(blank), Years{years, thisYear});
}

std::optional<QDate> dateOf(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? std::optional<QDate>(v.toDate()) : std::nullopt;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? std::optional<QDate>(v.toDateTime().date()) : std::nullopt;
    case QMetaType::QString:
        return parseDate(v.toString());
    default:
        return std::nullopt;
    }
}

QString formatDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatDate(const QVariant &v)
{
    // Text that reads as a day is rewritten too: "5/3/24" comes out as "05/03/2024".
    if (const auto d = dateOf(v))
        return formatDate(*d);
    return isNull(v) ? QString() : v.toString();
}

QString notADate(const QString &box, const QString &text)
{
    // Both texts go into one arg() call, so a "%1" typed by the operator is not replaced in its
    // turn.
    return QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"%1\": %2 !!!")
        .arg(box, text.trimmed());
}

std::optional<bool> parseYesNo(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == QLatin1String("no") || t == QLatin1String("falso") ||
        t == QLatin1String("false") || t == QLatin1String("off") || t == QLatin1String("0"))
        return false;
    if (t == QStringLiteral("sì") || t == QLatin1String("si") || t == QLatin1String("vero") ||
        t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on") ||
        t == QLatin1String("1") || t == QLatin1String("-1"))
        return true;
    return std::nullopt;
}

} // namespace dataconv
