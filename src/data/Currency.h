#pragma once
// Exact money amounts: fixed point with four decimals, as the stored data
// has always kept them. Never binary floating point.
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Currency
{
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // Rounded half away from zero to 4 decimals, reading the double as the
    // shortest decimal that gives it back (1.00005 is 1.0001, not 1.0000).
    // NaN gives 0; values beyond the range saturate.
    static Currency fromDouble(double v);
    static Currency fromCents(std::int64_t cents) { return fromRaw(cents * 100); }
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * 10000); }
    // Parses "1234.56" (C locale, point) exactly; more than four decimals
    // are rounded half away from zero. Blanks around and a sign are allowed.
    static std::optional<Currency> fromString(const QString &text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / 10000.0; }
    QString toString() const; // "1234.5600" style, C locale

    // Rounded half away from zero to `decimals` (0..4).
    Currency rounded(int decimals) const;

    // Amounts add and subtract only through importo::somma and
    // importo::differenza, which refuse a result beyond what an amount holds.
    Currency operator+(Currency) const = delete;
    Currency operator-(Currency) const = delete;
    Currency &operator+=(Currency) = delete;
    Currency &operator-=(Currency) = delete;
    Currency operator-() const { return fromRaw(-m_raw); }
    // Multiplies exactly, result rounded half away from zero to 4 decimals.
    Currency mul(Currency o) const;
    auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

// Streamed as its raw value. Declared before the type is registered, so that
// a QVariant holding an amount is written and read back whole (a map of a
// row's values streamed into a note would otherwise stop at the first one).
QDataStream &operator<<(QDataStream &out, const Currency &c);
QDataStream &operator>>(QDataStream &in, Currency &c);

Q_DECLARE_METATYPE(Currency)

// Registers Currency with QMetaType and its QVariant conversions to and
// from double, QString ("1234.5600") and qlonglong. Idempotent; opening a
// database calls it.
void registerCurrencyType();

class QDebug;
QDebug operator<<(QDebug dbg, const Currency &c);
