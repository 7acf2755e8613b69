/*
 * Checks a money amount held as a 64-bit count of ten-thousandths, so that 1.5 is 15000. Two
 * tables of cases drive the conversions from doubles and from text; plain tests cover formatting,
 * sums, rounding, products and the passage through QVariant and QDataStream. Expected amounts are
 * mostly given as raw integers, so an error of a single ten-thousandth shows. The tests that put
 * amounts in a QVariant register the type first.
 */
#include <QDataStream>
#include <QIODevice>
#include <QVariant>
#include <gtest/gtest.h>
#include <limits>

#include "Currency.h"
#include "Importo.h"

namespace {

struct DoubleCase {
    double in;
    std::int64_t raw;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DoubleCase; without it a failing case is printed as bytes.
void PrintTo(const DoubleCase &c, std::ostream *os)
{
    *os << c.in;
}

class CurrencyFromDouble : public ::testing::TestWithParam<DoubleCase>
{
};

TEST_P(CurrencyFromDouble, RoundsHalfAwayFromZeroOnTheDecimalItWasWrittenAs)
{
    EXPECT_EQ(Currency::fromDouble(GetParam().in).raw(), GetParam().raw) << GetParam().in;
}

// Ties are judged on the decimal as written: 123456789.12345 has a fifth decimal of 5 and goes up
// to 1234567891235, while 2.00004 drops to 20000. NaN gives zero.
INSTANTIATE_TEST_SUITE_P(Cases, CurrencyFromDouble,
                         ::testing::Values(DoubleCase{0.0, 0}, DoubleCase{1.5, 15000}, DoubleCase{0.1, 1000},
                                           DoubleCase{1.00005, 10001},   // binary 1.0000499999…
                                           DoubleCase{-1.00005, -10001}, // away from zero
                                           DoubleCase{2.00004, 20000}, DoubleCase{1234.56789, 12345679},
                                           DoubleCase{0.00005, 1}, DoubleCase{-0.00004, 0},
                                           DoubleCase{1e-10, 0}, DoubleCase{123456789.12345, 1234567891235},
                                           DoubleCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// An empty raw means that the text must be refused, which differs from a text that parses to zero.
struct TextCase {
    const char *in;
    std::optional<std::int64_t> raw;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << '"' << c.in << '"';
}

class CurrencyFromString : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CurrencyFromString, ParsesCLocaleExactly)
{
    const auto c = Currency::fromString(QString::fromUtf8(GetParam().in));
    // Fatal on a mismatch, so the dereferences below are reached only when both sides hold a
    // value.
    ASSERT_EQ(c.has_value(), GetParam().raw.has_value()) << GetParam().in;
    if (c) {
        EXPECT_EQ(c->raw(), *GetParam().raw) << GetParam().in;
    }
}

// The largest raw value is accepted and one ten-thousandth more is refused, not wrapped or
// clamped. Outer spaces and a leading plus pass; a decimal comma, an exponent, a lone sign and
// empty text do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyFromString,
    ::testing::Values(TextCase{"1234.56", 12345600}, TextCase{" -0.5 ", -5000}, TextCase{"+7", 70000},
                      TextCase{".25", 2500}, TextCase{"0.00005", 1}, TextCase{"0.00004", 0},
                      TextCase{"-2.50005", -25001},
                      TextCase{"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
                      TextCase{"922337203685477.5808", std::nullopt}, TextCase{"", std::nullopt},
                      TextCase{"1,5", std::nullopt}, TextCase{"1.2.3", std::nullopt},
                      TextCase{"abc", std::nullopt}, TextCase{"1e3", std::nullopt},
                      TextCase{"-", std::nullopt}));

TEST(Currency, ToStringAlwaysFourDecimals)
{
    EXPECT_EQ(Currency::fromRaw(12345600).toString(), QStringLiteral("1234.5600"));
    EXPECT_EQ(Currency::fromRaw(-5).toString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Currency().toString(), QStringLiteral("0.0000"));
    // The lowest raw value has no positive counterpart in 64 bits, so formatting cannot simply
    // negate it and print the digits.
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()).toString(),
              QStringLiteral("-922337203685477.5808"));
}

TEST(Currency, TenTimesTenCentsIsExactlyOne)
{
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum = *importo::somma(sum, Currency::fromDouble(0.1));
    EXPECT_EQ(sum, Currency::fromUnits(1));
    double d = 0;
    for (int i = 0; i < 10; ++i)
        d += 0.1;
    // Ten additions of the binary 0.1 end just below 1, whereas ten times raw 1000 is exactly
    // 10000.
    EXPECT_NE(d, 1.0); // what the stored amounts must never do
}

TEST(Currency, RoundedToFewerDecimals)
{
    // The result keeps the four-decimal scale: 12345 (1.2345) at 3 decimals becomes 1.235, raw
    // 12350. A negative count of decimals acts here as 0, giving 10000.
    struct C {
        std::int64_t raw;
        int decimals;
        std::int64_t expected;
    } cases[] = {{12345, 2, 12300}, {12350, 2, 12400},   {-12350, 2, -12400}, {12349, 2, 12300},
                 {15000, 0, 20000}, {-15000, 0, -20000}, {14999, 0, 10000},   {12345, 4, 12345},
                 {12345, 3, 12350}, {12345, -1, 10000}};
    for (const C &c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).rounded(c.decimals).raw(), c.expected)
            << c.raw << " " << c.decimals;
}

TEST(Currency, MultiplicationIsExactThenRounded)
{
    // 1234.5678 × 0.22 = 271.604916 → 271.6049
    EXPECT_EQ(Currency::fromRaw(12345678).mul(Currency::fromRaw(2200)).raw(), 2716049);
    // 0.0001 × 0.5 = 0.00005 → 0.0001 (half away from zero)
    EXPECT_EQ(Currency::fromRaw(1).mul(Currency::fromRaw(5000)).raw(), 1);
    // The raw product is -5000, which over the scale of 10000 is -0.5, and the tie goes away from
    // zero to -1.
    EXPECT_EQ(Currency::fromRaw(-1).mul(Currency::fromRaw(5000)).raw(), -1);
}

TEST(Currency, VariantConversions)
{
    registerCurrencyType();
    const QVariant v = QVariant::fromValue(Currency::fromRaw(15005000));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1500.5);
    EXPECT_EQ(v.toString(), QStringLiteral("1500.5000"));
    EXPECT_TRUE(v.canConvert<double>());
    EXPECT_EQ(QVariant(2.5).value<Currency>(), Currency::fromRaw(25000));
    EXPECT_EQ(v, QVariant::fromValue(Currency::fromRaw(15005000)));
    // One ten-thousandth apart must compare unequal, so equality cannot rest on a rounded form.
    EXPECT_NE(v, QVariant::fromValue(Currency::fromRaw(15005001)));
}

// A row's values streamed as one map (a note kept while two archives change)
// come back whole: the amount and every value after it.
TEST(Currency, ARowHoldingAmountsStreamsWhole)
{
    registerCurrencyType();
    // QVariantMap streams in key order, so text and a number follow the first amount: if reading
    // it took too many or too few bytes, they would come back wrong.
    const QVariantMap row{
        {QStringLiteral("Anno"), 2026},
        {QStringLiteral("Imponibile"), QVariant::fromValue(Currency::fromRaw(819672131100LL))},
        {QStringLiteral("Nominativo"), QStringLiteral("D'Annunzio Nicolò")},
        {QStringLiteral("NumFatt"), 15},
        {QStringLiteral("Totale"), QVariant::fromValue(Currency::fromRaw(-999999999900LL))},
    };
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << row;
    }
    QDataStream in(bytes);
    QVariantMap back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(back, row);
    // Read back as the type itself, to show that the sign and all the digits of -99999999.9900
    // survive.
    EXPECT_EQ(back.value(QStringLiteral("Totale")).value<Currency>(), Currency::fromRaw(-999999999900LL));
}

} // namespace
