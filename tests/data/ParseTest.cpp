// Every reading of typed text, on the one table of cases.
#include <gtest/gtest.h>

#include "Convert.h"
#include "Parse.h"
#include "TypedTextCases.h"

namespace {

using typedtext::Case;

class ReadTypedText : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReadTypedText, AsTheTableSays)
{
    registerCurrencyType();
    const Case &c = GetParam();
    const QString text = QString::fromUtf8(c.text);

    const auto dt = dataconv::parseDateTime(text);
    ASSERT_EQ(dt.has_value(), c.stored != nullptr) << "date " << c.text;
    const auto day = dataconv::parseDate(text);
    EXPECT_EQ(day.has_value(), c.stored && !c.timeAlone) << "day " << c.text;
    EXPECT_EQ(dataconv::parseTime(text).has_value(), c.timeAlone) << "time " << c.text;
    if (dt) {
        EXPECT_EQ(dataconv::dateTimeToStorage(*dt).toStdString(), std::string(c.stored)) << c.text;
        if (day) {
            EXPECT_EQ(*day, dt->date()) << c.text;
        }
        if (c.timeAlone) {
            EXPECT_EQ(dataconv::parseTime(text).value(), dt->time()) << c.text;
        }
    }

    const auto n = dataconv::normaliseNumber(text);
    ASSERT_EQ(n.has_value(), c.number != nullptr)
        << "number " << c.text << " → " << n.value_or("").constData();
    EXPECT_EQ(dataconv::parseNumber(text).has_value(), n.has_value()) << c.text;
    if (n) {
        EXPECT_EQ(n->toStdString(), std::string(c.number)) << c.text;
        EXPECT_EQ(dataconv::parseNumber(text).value(), n->toDouble()) << c.text;
    }
    const auto a = dataconv::parseAmount(text);
    ASSERT_EQ(a.has_value(), c.amount.has_value()) << "amount " << c.text;
    if (a) {
        EXPECT_EQ(a->raw(), *c.amount) << c.text;
    }

    EXPECT_EQ(dataconv::parseYesNo(text), c.yesNo) << "yes/no " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadTypedText, ::testing::ValuesIn(typedtext::cases()));

// A stored field read as a day, a day written, and the refusal of a text
// that is no day.
TEST(StoredDate, ReadsEveryFormTheBoxesTakeAndWritesOne)
{
    const struct {
        QVariant valore;
        QDate atteso;
    } casi[] = {
        {QDate(2026, 3, 15), QDate(2026, 3, 15)},
        {QDateTime(QDate(2026, 3, 15), QTime(10, 30)), QDate(2026, 3, 15)},
        {QStringLiteral("15/03/2026"), QDate(2026, 3, 15)},
        {QStringLiteral("5/3/26"), QDate(2026, 3, 5)},
        {QStringLiteral("15.03.2026"), QDate(2026, 3, 15)},
        {QStringLiteral("150326"), QDate(2026, 3, 15)},
        {QStringLiteral("2026-03-15"), QDate(2026, 3, 15)},
        {QStringLiteral("15/03/2026 10:30"), QDate(2026, 3, 15)},
        {QStringLiteral("31/02/2026"), QDate()},
        {QStringLiteral("10:30"), QDate()},
        {QStringLiteral("Sant'Elpidio a Mare"), QDate()},
        {QVariant(), QDate()},
        {QVariant(QDate()), QDate()},
        {QVariant(46096), QDate()}, // a number is no day
    };
    for (const auto &c : casi)
        EXPECT_EQ(dataconv::dateOf(c.valore).value_or(QDate()), c.atteso)
            << c.valore.toString().toStdString();

    EXPECT_EQ(dataconv::formatDate(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(dataconv::formatDate(QDate()), QString());
    // What is written reads back as the same day.
    EXPECT_EQ(dataconv::parseDate(dataconv::formatDate(QDate(1999, 12, 31))), QDate(1999, 12, 31));

    EXPECT_EQ(dataconv::notADate(QStringLiteral("DATA CONSEGNA"), QStringLiteral(" 31/02/2026 ")),
              QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DATA CONSEGNA\": 31/02/2026 !!!"));
}

} // namespace
