// Amounts typed in the sales windows: read the Italian way, formatted once.
#include <gtest/gtest.h>

#include "Importo.h"
#include "Preventivo.h"

// Whatever is typed, rewriting must be repeatable: a result such as "1.500,50" has to read back as
// the same amount, or an amount would change each time it was formatted.
TEST(Importi, TypedAmountsAreReadTheItalianWay)
{
    // A lone point is read by the digits after it: two in "1500.50" make it decimal, three in
    // "1.500" make it a thousands mark. Text that is no amount, blanks included, comes back as
    // typed.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"1500.50", "1.500,50"}, // a decimal point, not thousands
        {"1500", "1.500,00"},
        {"1.500", "1.500,00"},
        {"1.500,00", "1.500,00"},
        {"0,50", "0,50"},
        {"1234,5", "1.234,50"},
        {"45", "45,00"},
        {"abc", "abc"},
        {"", ""},
        {"  ", "  "},
        {"12 mesi", "12 mesi"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importo::riscrivi(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
    // Formatting twice changes nothing.
    EXPECT_EQ(importo::riscrivi(importo::riscrivi(QStringLiteral("1500.50"))), QStringLiteral("1.500,50"));
}

TEST(Importi, QuoteTotalAddsThePricesOrNamesTheBadOne)
{
    EXPECT_EQ(
        vendite::totalePreventivo({QStringLiteral("1000"), QStringLiteral("250,5"), QString(), QString()}),
        QStringLiteral("1.250,50"));
    // Empty prices add nothing, so a quote without prices still has a total.
    EXPECT_EQ(vendite::totalePreventivo({QString(), QString()}), QStringLiteral("0,00"));
    EXPECT_EQ(vendite::totalePreventivo({QStringLiteral("1.000,00"), QStringLiteral("0.5")}),
              QStringLiteral("1.000,50"));
    // Starting from -1 proves the call wrote the position, which counts from zero: "abc" is the
    // second price, so 1.
    int errato = -1;
    EXPECT_FALSE(vendite::totalePreventivo({QStringLiteral("10"), QStringLiteral("abc")}, &errato));
    EXPECT_EQ(errato, 1);
}
