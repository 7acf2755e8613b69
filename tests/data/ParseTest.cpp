// Every reading of typed text, on the one table of cases.
#include <gtest/gtest.h>

#include "Convert.h"
#include "Parse.h"
#include "TypedTextCases.h"

namespace {

using typedtext::Case;

// Holds no state of its own: it only gives the suite its parameter type, so each row of the table
// runs as a separate test.
class ReadTypedText : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReadTypedText, AsTheTableSays)
{
    registerCurrencyType();
    const Case &c = GetParam();
    const QString text = QString::fromUtf8(c.text);

    const auto dt = dataconv::parseDateTime(text);
    // A null stored marks a text that must be refused as a date. The check is an ASSERT because
    // the code below builds a std::string from c.stored whenever dt has a value, and a null
    // pointer there would be undefined behaviour.
    ASSERT_EQ(dt.has_value(), c.stored != nullptr) << "date " << c.text;
    const auto day = dataconv::parseDate(text);
    // A time typed alone is a date-time but not a day: for such a row parseDateTime and parseTime
    // give a value while parseDate gives none. For the other rows parseTime must refuse the text,
    // even where it holds a date.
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
    // Stops the test on a mismatch for the same reason as the date check: c.number is null for a
    // text that is no number, and is read below once n has a value.
    ASSERT_EQ(n.has_value(), c.number != nullptr)
        << "number " << c.text << " → " << n.value_or("").constData();
    // Both readers must accept the same texts, and the double from parseNumber must equal the
    // normalised text converted, with no tolerance.
    EXPECT_EQ(dataconv::parseNumber(text).has_value(), n.has_value()) << c.text;
    if (n) {
        EXPECT_EQ(n->toStdString(), std::string(c.number)) << c.text;
        EXPECT_EQ(dataconv::parseNumber(text).value(), n->toDouble()) << c.text;
    }
    const auto a = dataconv::parseAmount(text);
    // Amounts have their own column in the table, so a text may be a number and yet be refused as
    // an amount. The ASSERT also guards the dereference of c.amount.
    ASSERT_EQ(a.has_value(), c.amount.has_value()) << "amount " << c.text;
    if (a) {
        EXPECT_EQ(a->raw(), *c.amount) << c.text;
    }

    // Checked without a condition, so rows written for dates or numbers also state what they give
    // as yes/no.
    EXPECT_EQ(dataconv::parseYesNo(text), c.yesNo) << "yes/no " << c.text;
}

// The tests are numbered by position in the table, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, ReadTypedText, ::testing::ValuesIn(typedtext::cases()));

// A stored field read as a day, a day written, and the refusal of a text
// that is no day.
TEST(StoredDate, ReadsEveryFormTheBoxesTakeAndWritesOne)
{
    const struct {
        QVariant valore;
        // An invalid QDate() here means that no day is expected.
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
    // value_or turns a refusal into an invalid QDate, which compares equal to the one in the
    // table; an optional holding an invalid date would therefore pass as a refusal too.
    for (const auto &c : casi)
        EXPECT_EQ(dataconv::dateOf(c.valore).value_or(QDate()), c.atteso)
            << c.valore.toString().toStdString();

    EXPECT_EQ(dataconv::formatDate(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    // An invalid date is written as an empty text; QString equality does not tell a null string
    // from an empty one.
    EXPECT_EQ(dataconv::formatDate(QDate()), QString());
    // What is written reads back as the same day.
    EXPECT_EQ(dataconv::parseDate(dataconv::formatDate(QDate(1999, 12, 31))), QDate(1999, 12, 31));

    // The message quotes the typed text without the blanks around it.
    EXPECT_EQ(dataconv::notADate(QStringLiteral("DATA CONSEGNA"), QStringLiteral(" 31/02/2026 ")),
              QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DATA CONSEGNA\": 31/02/2026 !!!"));
}

} // namespace

// A two-digit year by what the date is: most dates as always, an expiry in
// the hundred years from twenty ago, a birth date never after this year.
TEST(TwoDigitYear, ReadAsTheDateKindSays)
{
    using dataconv::TwoDigitYear;
    const struct {
        const char *text;
        TwoDigitYear kind;
        // Passed in rather than taken from the clock, so the expected days hold in whatever year
        // the test runs. With 2026 an expiry falls in 2006 to 2105, so 06 gives 2006 and 05 gives
        // 2105; with 2090 the span is 2070 to 2169. A birth year falls in 1927 to 2026, and 31
        // December 2026 is accepted because only the year counts.
        int thisYear;
        QDate day;
    } cases[] = {
        {"311230", TwoDigitYear::Usual, 2026, QDate(1930, 12, 31)},
        {"31/12/29", TwoDigitYear::Usual, 2026, QDate(2029, 12, 31)},
        {"311230", TwoDigitYear::Expiry, 2026, QDate(2030, 12, 31)},
        {"31.12.99", TwoDigitYear::Expiry, 2026, QDate(2099, 12, 31)},
        {"1/1/06", TwoDigitYear::Expiry, 2026, QDate(2006, 1, 1)},
        {"1/1/05", TwoDigitYear::Expiry, 2026, QDate(2105, 1, 1)},
        {"010100", TwoDigitYear::Expiry, 2090, QDate(2100, 1, 1)},
        {"010170", TwoDigitYear::Expiry, 2090, QDate(2070, 1, 1)},
        {"010169", TwoDigitYear::Expiry, 2090, QDate(2169, 1, 1)},
        {"311226", TwoDigitYear::Birth, 2026, QDate(2026, 12, 31)},
        {"010127", TwoDigitYear::Birth, 2026, QDate(1927, 1, 1)},
        {"3/4/70", TwoDigitYear::Birth, 2026, QDate(1970, 4, 3)},
        {"1/1/00", TwoDigitYear::Birth, 2026, QDate(2000, 1, 1)},
        // Four digits are the year typed, whatever the kind.
        {"31/12/1930", TwoDigitYear::Expiry, 2026, QDate(1930, 12, 31)},
        {"1/1/2030", TwoDigitYear::Birth, 2026, QDate(2030, 1, 1)},
        {"2030-01-02", TwoDigitYear::Birth, 2026, QDate(2030, 1, 2)},
        {"31/12/30 10:00", TwoDigitYear::Expiry, 2026, QDate(2030, 12, 31)},
        {"31/02/30", TwoDigitYear::Expiry, 2026, QDate()},
        {"10:00", TwoDigitYear::Expiry, 2026, QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto day = dataconv::parseDate(QString::fromUtf8(c.text), c.kind, c.thisYear);
        EXPECT_EQ(day.value_or(QDate()), c.day);
        // The usual kind must agree with the call that names neither kind nor year, refusals
        // included, since the optionals themselves are compared.
        if (c.kind == TwoDigitYear::Usual) {
            EXPECT_EQ(day, dataconv::parseDate(QString::fromUtf8(c.text)));
        }
    }
}
