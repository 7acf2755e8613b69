/*
 * Amounts are 64-bit counts of ten-thousandths, and the arithmetic here widens to 128 bits so that
 * intermediate results fit. Doubles and typed text both go through parseDecimal, which scales the
 * digits by a power of ten and leaves the rounding to divRound. Results too large for 64 bits are
 * clamped by saturate, except in fromString, which refuses them. registerCurrencyType has to run
 * before a QVariant can convert amounts.
 */
#include "Currency.h"

#include <QDebug>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t saturate(__int128 v)
{
    if (v > kMax)
        return kMax;
    if (v < kMin)
        return kMin;
    // Narrowed only after both limits are checked; an earlier cast would wrap a large amount to a
    // wrong one.
    return std::int64_t(v);
}

// q = round(n / d) half away from zero; d > 0.
__int128 divRound(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 q = n / d;
    const __int128 r = n % d;
    if (r == 0)
        return q;
    // The division truncates toward zero and the remainder takes the sign of n, so its size is
    // compared: -25 / 10 gives q = -2, r = -5, and 10 >= 10 moves the result to -3.
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= d)
        return n < 0 ? q - 1 : q + 1;
    return q;
}

// Digits with an optional point, exact to four decimals (rounded half away
// from zero past them); optional exponent for the shortest-double form.
std::optional<__int128> parseDecimal(const char *p, const char *end)
{
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) {
        neg = *p == '-';
        ++p;
    }
    __int128 digits = 0;
    int scale = 0; // digits after the point
    int count = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            // Below this limit another digit still fits in 128 bits. Past it, decimals are dropped
            // without raising the scale, while a further integer digit refuses the number.
            if (digits < (__int128(1) << 100)) {
                digits = digits * 10 + (*p - '0');
                if (point)
                    ++scale;
            } else if (!point) {
                return std::nullopt; // far beyond any amount
            }
            ++count;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point is refused, but "5." and ".5" pass.
    if (count == 0)
        return std::nullopt;
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool eneg = false;
        if (p < end && (*p == '+' || *p == '-')) {
            eneg = *p == '-';
            ++p;
        }
        if (p == end)
            return std::nullopt;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            exponent = exponent * 10 + (*p - '0');
            // Checked at each digit, so a long exponent cannot overflow the int.
            if (exponent > 400)
                return std::nullopt;
        }
        if (eneg)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;
    // "1234.56" gives digits 123456 and scale 2, so shift is 2 and the result 12345600; "1.00005"
    // has shift -1, and 100005 / 10 rounds to 10001.
    int shift = 4 - scale + exponent; // power of ten to reach ten-thousandths
    __int128 v = digits;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) {
            if (v > (__int128(1) << 110))
                return std::nullopt;
            v *= 10;
        }
    } else {
        // The digits kept stay far below 10^36, so the quotient would round to zero anyway, and a
        // larger divisor would soon overflow.
        if (-shift > 36)
            v = 0;
        else {
            __int128 d = 1;
            for (int i = 0; i < -shift; ++i)
                d *= 10;
            v = divRound(v, d);
        }
    }
    return neg ? -v : v;
}

} // namespace

Currency Currency::fromDouble(double v)
{
    if (std::isnan(v))
        return {};
    if (std::isinf(v))
        return fromRaw(v > 0 ? kMax : kMin);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v); // shortest round-trip form
    if (res.ec != std::errc())
        return fromRaw(saturate(__int128(std::llround(v * 10000.0))));
    const auto parsed = parseDecimal(buf, res.ptr);
    // Shortest-form text is well formed, so a refusal here means a magnitude too large to scale.
    if (!parsed)
        return fromRaw(v > 0 ? kMax : kMin);
    return fromRaw(saturate(*parsed));
}

std::optional<Currency> Currency::fromString(const QString &text)
{
    // Characters outside Latin-1 become '?', which parseDecimal refuses.
    const QByteArray b = text.trimmed().toLatin1();
    if (b.isEmpty())
        return std::nullopt;
    // No exponent here: only plain decimals are amounts.
    if (b.contains('e') || b.contains('E'))
        return std::nullopt;
    const auto parsed = parseDecimal(b.constData(), b.constData() + b.size());
    if (!parsed || *parsed > kMax || *parsed < kMin)
        return std::nullopt;
    return fromRaw(std::int64_t(*parsed));
}

QString Currency::toString() const
{
    const bool neg = m_raw < 0;
    // Widened before negating, since the lowest 64-bit value has no positive counterpart. The sign
    // is added at the end, or -0.5000 would lose it with units at 0.
    const unsigned __int128 a = neg ? -(__int128)m_raw : (__int128)m_raw;
    const auto units = std::uint64_t(a / 10000);
    const auto frac = unsigned(a % 10000);
    QString s =
        QString::number(units) + QLatin1Char('.') + QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    return neg ? QLatin1Char('-') + s : s;
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    std::int64_t d = 1;
    for (int i = decimals; i < 4; ++i)
        d *= 10;
    // For 2 decimals d is 100: 12350 becomes 124 * 100, that is 1.2400. Rounding up near the limit
    // can pass 64 bits, hence the clamp.
    return fromRaw(saturate(divRound(m_raw, d) * d));
}

Currency Currency::mul(Currency o) const
{
    // The raw product carries eight decimals, so one factor of 10000 is divided out: 15000 * 3333
    // gives 5000 (1.5 * 0.3333 = 0.5000).
    return fromRaw(saturate(divRound(__int128(m_raw) * o.m_raw, 10000)));
}

void registerCurrencyType()
{
    static const bool done = [] {
        qRegisterMetaType<Currency>("Currency");
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
        QMetaType::registerConverter<Currency, QString>(&Currency::toString);
        // Integers stand for whole units both ways, not raw values: 2.5000 converts to 3, and 3 to
        // 3.0000.
        QMetaType::registerConverter<Currency, qlonglong>(
            [](const Currency &c) { return qlonglong(c.rounded(0).raw() / 10000); });
        QMetaType::registerConverter<double, Currency>(&Currency::fromDouble);
        QMetaType::registerConverter<int, Currency>([](int v) { return Currency::fromUnits(v); });
        QMetaType::registerConverter<qlonglong, Currency>([](qlonglong v) { return Currency::fromUnits(v); });
        return true;
    }();
    (void)done;
}

QDataStream &operator<<(QDataStream &out, const Currency &c)
{
    // The fixed 64-bit width is part of the stream format; changing it would make earlier data
    // unreadable.
    return out << qint64(c.raw());
}

QDataStream &operator>>(QDataStream &in, Currency &c)
{
    qint64 raw = 0;
    in >> raw;
    c = Currency::fromRaw(raw);
    return in;
}

QDebug operator<<(QDebug dbg, const Currency &c)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace() << "Currency(" << c.toString() << ')';
    return dbg;
}
