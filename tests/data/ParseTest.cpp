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

} // namespace
