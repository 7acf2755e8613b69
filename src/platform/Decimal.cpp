/*
 * Holds a number as a sign, a string of decimal digits and the position of its decimal point, so
 * that rounding works on the digits themselves. Doubles, integers, Currency and plain text each
 * become a Dec that passes through normalize(), which gives zero a single form, the empty digit
 * string that isZero() tests. decFromVariant() picks the conversion from the variant's type. On
 * the way out, intPart() and fracPart() cut the digits at the point for decText() and
 * decToCurrency().
 */
#include "Decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Conversions.h"
#include "Parse.h"

void Dec::normalize()
{
    // Dropping a leading zero shifts the point, while dropping a trailing one does not: "00500"
    // with intDigits 3 becomes "5" with intDigits 1, still 5.
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        digits.clear();
        intDigits = 0;
        neg = false;
        return;
    }
    digits.erase(0, lead);
    intDigits -= int(lead);
    digits.resize(digits.find_last_not_of('0') + 1);
}

Dec decFromDouble(double v, int significant)
{
    Dec d;
    // NaN and the infinities come out as zero, just as 0 does.
    if (!std::isfinite(v) || v == 0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);
    const char *p = buf;
    if (*p == '-') {
        d.neg = true;
        ++p;
    }
    while (*p && *p != 'e') {
        // Taking digits alone skips the decimal separator, whichever character the locale prints.
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
        ++p;
    }
    const int exp = (*p == 'e') ? std::atoi(p + 1) : 0;
    // "%e" prints one digit before the point and a Dec has none, hence the 1: 1234.5 prints with
    // exponent 3 and gets intDigits 4.
    d.intDigits = exp + 1;
    d.normalize();
    return d;
}

Dec decFromUnsigned(unsigned long long magnitude, bool neg, int scale)
{
    Dec d;
    d.neg = neg;
    d.digits = std::to_string(magnitude);
    // May go negative: magnitude 5 with scale 4 gives intDigits -3, which is 0.0005.
    d.intDigits = int(d.digits.size()) - scale;
    d.normalize();
    return d;
}

Dec decFromInt(long long v)
{
    const bool neg = v < 0;
    // Negating in unsigned arithmetic keeps the lowest long long valid, as its magnitude does not
    // fit the signed type.
    const unsigned long long m =
        neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    return decFromUnsigned(m, neg, 0);
}

Dec decFromCurrency(const Currency &c)
{
    const long long raw = c.raw();
    const bool neg = raw < 0;
    const unsigned long long m =
        neg ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    return decFromUnsigned(m, neg, 4);
}

void roundDec(Dec &d, int decimals)
{
    if (d.isZero())
        return;
    // The number of stored digits that survive; the digit at this index decides the rounding.
    const int keep = d.intDigits + decimals;
    if (keep >= int(d.digits.size()))
        return;
    // The first dropped place is a zero ahead of the stored digits, so nothing rounds up: 0.05 to
    // 0 decimals is 0.
    if (keep < 0) {
        d = Dec{};
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        // The carry ran past the first digit: 9.99 to one decimal leaves "00", then "100" with
        // intDigits 2, which is 10. With keep 0 the same branch turns 0.05 into 0.1.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.intDigits;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    d.normalize();
}

std::string intPart(const Dec &d)
{
    if (d.intDigits <= 0)
        return {};
    std::string s = d.digits.substr(0, size_t(std::min<int>(int(d.digits.size()), d.intDigits)));
    // Puts back the trailing zeros that normalize() removed: "12" with intDigits 4 gives "1200".
    s.append(size_t(d.intDigits) - s.size(), '0');
    return s;
}

std::string fracPart(const Dec &d, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        const int idx = d.intDigits + i;
        // Places outside the stored digits read as zero, on either side: 0.05 has intDigits -1, so
        // its first decimal is '0' and its second '5'.
        s += (idx >= 0 && idx < int(d.digits.size())) ? d.digits[size_t(idx)] : '0';
    }
    return s;
}

double decToDouble(const Dec &d)
{
    if (d.isZero())
        return 0.0;
    const std::string s = (d.neg ? "-0." : "0.") + d.digits + "e" + std::to_string(d.intDigits);
    return std::strtod(s.c_str(), nullptr);
}

// Plain text of a decimal: "1234,5", "-0,25", "7".
QString decText(const Dec &d)
{
    if (d.isZero())
        return QStringLiteral("0");
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + string.
    std::string out;
    if (d.neg)
        out += '-';
    const std::string ip = intPart(d);
    out += ip.empty() ? std::string("0") : ip;
    // Below 1 the decimals start with the zeros before the first digit: 0,05.
    const int fracCount = std::max(0, int(d.digits.size()) - d.intDigits);
    if (fracCount > 0) {
        out += ',';
        out += fracPart(d, fracCount);
    }
    return QString::fromStdString(out);
}

Dec decFromPlain(const QByteArray &plain)
{
    Dec d;
    QByteArray s = plain;
    if (s.startsWith('-')) {
        d.neg = true;
        s = s.mid(1);
    }
    const qsizetype point = s.indexOf('.');
    const QByteArray ip = point < 0 ? s : s.left(point);
    // Joins the digits around the point, whose place intDigits keeps: "1500.50" gives "150050" and
    // 4.
    d.digits = QByteArray(ip + (point < 0 ? QByteArray() : s.mid(point + 1))).toStdString();
    d.intDigits = int(ip.size());
    d.normalize();
    return d;
}

std::optional<Currency> decToCurrency(Dec d)
{
    // Rounding comes before the range checks because a carry can add an integer digit.
    roundDec(d, 4);
    if (d.isZero())
        return Currency();
    // Fifteen integer digits and four decimals make at most 19 digits, which std::stoull can hold
    // without throwing.
    if (d.intDigits > 15)
        return std::nullopt;
    const std::string ip = intPart(d);
    const unsigned long long m = std::stoull((ip.empty() ? std::string("0") : ip) + fracPart(d, 4));
    constexpr unsigned long long kMaxRaw = 9223372036854775807ULL;
    // The negative side reaches one unit further than the positive one.
    if (m > kMaxRaw + (d.neg ? 1 : 0))
        return std::nullopt;
    return Currency::fromRaw(d.neg ? std::int64_t(0ULL - m) : std::int64_t(m));
}

namespace {

std::optional<Dec> fromText(const QString &text)
{
    const auto plain = dataconv::normaliseNumber(text);
    if (!plain)
        return std::nullopt;
    return decFromPlain(*plain);
}

} // namespace

std::optional<Dec> decFromVariant(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    if (v.userType() == qMetaTypeId<Currency>())
        return decFromCurrency(v.value<Currency>());
    switch (v.userType()) {
    case QMetaType::Bool:
        return decFromInt(v.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return decFromInt(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return decFromUnsigned(v.toULongLong(), false, 0);
    case QMetaType::Float:
        // Seven digits hide the noise of widening: 0.1f stays 0.1 instead of 0.100000001490116.
        return decFromDouble(double(v.toFloat()), 7);
    case QMetaType::Double:
        return decFromDouble(v.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        if (IsDate(v))
            return decFromDouble(toSerial(v.toDateTime()));
        return std::nullopt;
    case QMetaType::QString:
        return fromText(v.toString());
    case QMetaType::QByteArray:
        return fromText(QString::fromUtf8(v.toByteArray()));
    default:
        return std::nullopt;
    }
}
