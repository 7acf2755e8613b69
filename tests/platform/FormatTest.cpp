// Italian formatting and reading of numbers and dates, whatever the locale.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <limits>
#include <optional>

#include "Decimal.h"
#include "Format.h"
#include "Importo.h"
#include "TypedTextCases.h"

namespace {

// The value is a QVariant so that one table can mix ints, doubles, amounts, dates, text and Null.
// Pattern and expected text are unowned pointers to string literals, read as UTF-8 because some
// hold accents or the euro sign.
struct FormatCase {
    QVariant value;
    const char *pattern;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FormatCase; without it a failing case would not print as value and pattern.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.value.toString().toStdString() << " with \"" << c.pattern << "\"";
}

// An empty fixture that only carries the parameter type, so the number, text and date tables below
// all run through the one test body.
class FormatTable : public ::testing::TestWithParam<FormatCase>
{
};

// Each case goes three ways, through Format, through a CompiledFormat called directly and through
// its display, all held to one expected text, so a change to one way cannot drift from the others
// unnoticed.
TEST_P(FormatTable, FormatsTheItalianWay)
{
    const FormatCase &c = GetParam();
    // Both sides become std::string so that a failure prints readable text. A null QString and an
    // empty one both turn into "", so the tables do not tell them apart.
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)).toStdString(), std::string(c.expected));
    // a grid column reads its pattern once and gives the same text
    EXPECT_EQ(CompiledFormat(QString::fromUtf8(c.pattern))(c.value).toStdString(), std::string(c.expected));
    // and hands it to a grid's cell as a text
    const QVariant cell = CompiledFormat(QString::fromUtf8(c.pattern)).display(c.value);
    // The type is checked apart from the text because toString would also convert a number or a
    // date, and the next check alone could pass on a cell that does not hold a string.
    EXPECT_EQ(cell.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(cell.toString().toStdString(), std::string(c.expected));
}

// Day and month are single digits and differ, so a missing zero or a swapped day and month shows
// in the text.
const QDate kDate(2024, 3, 5); // a Tuesday
// The hour is past noon, so 24-hour and AM/PM readings differ (14 against 2), and minutes and
// seconds both need a leading zero.
const QDateTime kDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// Raw amounts count ten-thousandths: 15005000 is 1500,50 and -50 is -0,005, which rounds to -0,01.
// The double nearest 1.005 lies slightly below it, so rounding the binary value would give 1,00
// instead of 1,01. Percent multiplies before rounding: 0.125 becomes 12,5 and then 13%. Sections
// go by sign, and a negative section writes its own mark, hence "(5)" without a minus. A # writes
// nothing for a missing digit, so zero under "Lire ###,###,###" leaves only the literal and its
// space.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatTable,
    ::testing::Values(FormatCase{1500, "#,##0.00", "1.500,00"}, FormatCase{1500.5, "#,##0.00", "1.500,50"},
                      FormatCase{1234567.891, "#,##0.00", "1.234.567,89"},
                      FormatCase{-1234567.891, "#,##0.00", "-1.234.567,89"},
                      FormatCase{0, "#,##0.00", "0,00"}, FormatCase{0.5, "#,##0.00", "0,50"},
                      // half away from zero, on the 15 digits the value shows
                      FormatCase{-0.005, "#,##0.00", "-0,01"}, FormatCase{0.005, "#,##0.00", "0,01"},
                      FormatCase{1.005, "0.00", "1,01"}, FormatCase{2.675, "0.00", "2,68"},
                      FormatCase{2.5, "0", "3"}, FormatCase{-2.5, "0", "-3"}, FormatCase{0.5, "#,##0", "1"},
                      FormatCase{999.995, "#,##0.00", "1.000,00"},
                      // a negative that rounds to zero shows no sign
                      FormatCase{-0.004, "#,##0.00", "0,00"}, FormatCase{42, "000000", "000042"},
                      FormatCase{1234567, "000000", "1234567"}, FormatCase{5, "00", "05"},
                      FormatCase{123.456, "0.00", "123,46"}, FormatCase{1500, "#,##0", "1.500"},
                      FormatCase{999, "#,##0", "999"}, FormatCase{0, "#", ""}, FormatCase{0.5, "#.00", ",50"},
                      FormatCase{1234.5, "0.##", "1234,5"}, FormatCase{0.2, "0.00%", "20,00%"},
                      FormatCase{0.125, "0%", "13%"}, FormatCase{1500, "\u20AC #,##0.00", "\u20AC 1.500,00"},
                      FormatCase{-1500, "\u20AC #,##0.00", "-\u20AC 1.500,00"},
                      FormatCase{-5, "0;(0)", "(5)"}, FormatCase{0, "0;(0);\"zero\"", "zero"},
                      FormatCase{1500, "##,#0.00", "1.500,00"}, FormatCase{0, "##,#0.00", "0,00"},
                      FormatCase{-1234.5, "##,#0.00", "-1.234,50"}, FormatCase{5, "###000", "005"},
                      FormatCase{0, "####", ""}, FormatCase{1936270, "Lire ###,###,###", "Lire 1.936.270"},
                      FormatCase{0, "Lire ###,###,###", "Lire "},
                      FormatCase{QVariant::fromValue(Currency::fromRaw(15005000)), "#,##0.00", "1.500,50"},
                      FormatCase{QVariant::fromValue(Currency::fromRaw(-50)), "#,##0.00", "-0,01"},
                      FormatCase{1500, "Standard", "1.500,00"},
                      FormatCase{1500, "Currency", "\u20AC 1.500,00"}, FormatCase{1500.5, "Fixed", "1500,50"},
                      FormatCase{0.25, "Percent", "25,00%"}, FormatCase{1500.5, "General Number", "1500,5"},
                      FormatCase{1500.5, "", "1500,5"}, FormatCase{true, "Yes/No", "S\u00EC"},
                      FormatCase{0, "True/False", "Falso"}));

// Text is read first with the Italian marks, dot for thousands and comma for decimals, and what
// cannot be read comes back unchanged. Null gives empty text unless the pattern has a fourth
// section, as with "vuoto". A text date is read day first, so "05/03/2024" becomes 2024-03-05 and
// not the third of May.
INSTANTIATE_TEST_SUITE_P(
    Text, FormatTable,
    ::testing::Values(
        // text that reads as a number is formatted as one, other text is kept
        FormatCase{QStringLiteral("1500,5"), "#,##0.00", "1.500,50"},
        FormatCase{QStringLiteral("1.500,5"), "#,##0.00", "1.500,50"},
        FormatCase{QStringLiteral("42"), "000000", "000042"},
        FormatCase{QStringLiteral("abc"), "#,##0.00", "abc"}, FormatCase{QStringLiteral(""), "#,##0.00", ""},
        FormatCase{QVariant(), "#,##0.00", ""}, FormatCase{QVariant(), "0;-0;0;\"vuoto\"", "vuoto"},
        FormatCase{QStringLiteral("05/03/2024"), "yyyy-mm-dd", "2024-03-05"},
        FormatCase{QStringLiteral("non una data"), "dd/mm/yyyy", "non una data"},
        FormatCase{QStringLiteral("abc"), ">", "ABC"}, FormatCase{QStringLiteral("ABC"), "<", "abc"},
        // no pattern: text as it is, anything else as CStr gives it
        FormatCase{QStringLiteral("abc"), "", "abc"}, FormatCase{QVariant(), "", ""},
        FormatCase{QVariant::fromValue(nullptr), "", ""}, FormatCase{kDate, "", "05/03/2024"},
        FormatCase{true, "", "Vero"}));

// The letters mm depend on their place: month in "dd/mm/yyyy", minutes after the hour in "hh:mm",
// while nn is minutes. AM/PM switches the hour to twelve, so 14:07 reads 2:07 PM. A backslash
// keeps the next character as it is, and quoted text is copied, so the d after "il" is still the
// day.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormatTable,
    ::testing::Values(FormatCase{kDate, "dd/mm/yyyy", "05/03/2024"}, FormatCase{kDate, "d/m/yy", "5/3/24"},
                      FormatCase{kDate, "yyyy-mm-dd", "2024-03-05"}, FormatCase{kDate, "mmm", "mar"},
                      FormatCase{kDate, "dddd d mmmm yyyy", "marted\u00EC 5 marzo 2024"},
                      FormatCase{kDate, "Short Date", "05/03/2024"},
                      FormatCase{kDate, "Long Date", "marted\u00EC 5 marzo 2024"},
                      FormatCase{kDateTime, "hh:mm", "14:07"}, FormatCase{kDateTime, "hh:mm:ss", "14:07:09"},
                      FormatCase{kDateTime, "dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
                      FormatCase{kDateTime, "h:mm AM/PM", "2:07 PM"},
                      FormatCase{kDateTime, "General Date", "05/03/2024 14:07:09"},
                      FormatCase{QTime(9, 5), "hh:mm", "09:05"}, FormatCase{kDate, "dd\\/mm", "05/03"},
                      FormatCase{kDate, "\"il\" d", "il 5"}));

// The amount and count patterns have a shorter way through; an empty quoted
// literal in front sends the same pattern the long way, which must agree.
TEST(Format, CommonNumberPatternsAgreeWithTheGeneralReading)
{
    // The values sit around the rounding edges: raw -49 is -0,0049 and must lose its sign at two
    // decimals, while raw -50 rounds away to -0,01. Text and a flag are included because they too
    // must read the same both ways.
    const QVariant values[] = {0,
                               7,
                               -7,
                               999,
                               1000,
                               -1234567,
                               1500.5,
                               0.005,
                               -0.004,
                               -0.005,
                               2.675,
                               1e15,
                               123456789.994,
                               QVariant::fromValue(Currency::fromRaw(15005000)),
                               QVariant::fromValue(Currency::fromRaw(-50)),
                               QVariant::fromValue(Currency::fromRaw(-49)),
                               QStringLiteral("1.500,5"),
                               QStringLiteral("-0,5"),
                               true};
    // Only agreement is checked here, so an error shared by both ways would pass; the right texts
    // for these patterns are fixed by the Numbers table.
    for (const char *p : {"#,##0.00", "##,#0.00", "#,##0", "0.00", "0"}) {
        const QString pattern = QString::fromLatin1(p);
        for (const QVariant &v : values)
            EXPECT_EQ(Format(v, pattern), Format(v, QStringLiteral("\"\"") + pattern))
                << p << " " << v.toString().toStdString();
    }
}

// Whole numbers and amounts are written straight from their digits: the
// text must be the one the decimal reading gives, at the ends of each type
// and on the halves of rounding.
TEST(Format, WholeNumbersAndAmountsAgreeWithTheGeneralReading)
{
    // The smallest qint64 has no positive counterpart in its own type, so writing its digits by
    // plain negation would overflow, and the largest quint64 does not fit a qint64 at all. Among
    // the amounts, raw 4999 and 5000 are 0,4999 and 0,5, which part at no decimals into 0 and 1.
    // Raw 9999950 is 999,995 and carries into a new group as 1.000,00.
    const QVariant values[] = {0,
                               1,
                               -1,
                               999,
                               -1000,
                               std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(),
                               std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max(),
                               QVariant::fromValue(std::numeric_limits<quint64>::max()),
                               QVariant::fromValue(quint64(1) << 60),
                               QVariant::fromValue(short(-12)),
                               QVariant::fromValue(uint(4000000000u)),
                               true,
                               false,
                               QVariant::fromValue(Currency::fromRaw(0)),
                               QVariant::fromValue(Currency::fromRaw(49)),
                               QVariant::fromValue(Currency::fromRaw(50)),
                               QVariant::fromValue(Currency::fromRaw(-50)),
                               QVariant::fromValue(Currency::fromRaw(-49)),
                               QVariant::fromValue(Currency::fromRaw(4999)),
                               QVariant::fromValue(Currency::fromRaw(5000)),
                               QVariant::fromValue(Currency::fromRaw(-5000)),
                               QVariant::fromValue(Currency::fromRaw(9999950)),
                               QVariant::fromValue(Currency::fromRaw(15005000)),
                               QVariant::fromValue(Currency::fromRaw(-2500)),
                               QVariant::fromValue(Currency::fromRaw(1)),
                               QVariant::fromValue(Currency::fromRaw(std::numeric_limits<qint64>::max())),
                               QVariant::fromValue(Currency::fromRaw(std::numeric_limits<qint64>::min()))};
    // Each pair holds the pattern under test and its long-way twin. Standard and Fixed are names
    // rather than patterns, so their twins are written out in full instead of being prefixed.
    const char *const patterns[][2] = {{"#,##0.00", "\"\"#,##0.00"},
                                       {"##,#0.00", "\"\"##,#0.00"},
                                       {"#,##0", "\"\"#,##0"},
                                       {"0.00", "\"\"0.00"},
                                       {"0", "\"\"0"},
                                       {"Standard", "\"\"#,##0.00"},
                                       {"Fixed", "\"\"0.00"}};
    for (const QVariant &v : values) {
        // The type name goes into the message because the same number appears under several types,
        // such as a plain 0 and an amount of 0.
        const std::string shown = v.toString().toStdString() + " " + v.typeName();
        for (const auto &p : patterns) {
            const QString general = Format(v, QString::fromLatin1(p[1]));
            EXPECT_EQ(Format(v, QString::fromLatin1(p[0])), general) << p[0] << " " << shown;
            EXPECT_EQ(CompiledFormat(QString::fromLatin1(p[0]))(v), general) << p[0] << " " << shown;
        }
        const std::optional<Dec> d = decFromVariant(v);
        // ASSERT and not EXPECT, since the lines below dereference the optional; a value that
        // cannot be read ends the whole test here.
        ASSERT_TRUE(d) << shown;
        EXPECT_EQ(Format(v, QStringLiteral("General Number")), decText(*d)) << shown;
        EXPECT_EQ(CompiledFormat(QStringLiteral("General Number"))(v), decText(*d)) << shown;
        // The flag depends on the exact value, not on a rounded one: raw 1 is 0,0001, which shows
        // as 0,00 under two decimals but still answers yes.
        const QString flag = d->isZero() ? QStringLiteral("No") : QStringLiteral("S\u00EC");
        EXPECT_EQ(Format(v, QStringLiteral("Yes/No")), flag) << shown;
        // The name is given in lower case with blanks around it, so a compiled pattern must
        // recognise named formats regardless of case and outer spaces.
        EXPECT_EQ(CompiledFormat(QStringLiteral(" yes/no "))(v), flag) << shown;
    }
}

// Each plan is built once and then given values of different kinds, so a call must not depend on
// the type seen by the call before it.
TEST(Format, CompiledPatternsKeepWhatTheyHaveNoValueFor)
{
    // Null, text and other types take the general way through the same plan
    const CompiledFormat importo(QStringLiteral("#,##0.00")), vuoto(QStringLiteral("0;-0;0;\"vuoto\"")),
        sino(QStringLiteral("Yes/No")), nessuno;
    EXPECT_EQ(importo(QVariant()), QString());
    // An invalid QVariant and one holding a null pointer both count as Null, and both must reach
    // the fourth section.
    EXPECT_EQ(vuoto(QVariant()), QStringLiteral("vuoto"));
    EXPECT_EQ(vuoto(QVariant::fromValue(nullptr)), QStringLiteral("vuoto"));
    EXPECT_EQ(sino(QVariant()), QString());
    EXPECT_EQ(importo(QStringLiteral("1.500,5")), QStringLiteral("1.500,50"));
    EXPECT_EQ(importo(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(importo(1234.565), Format(1234.565, QStringLiteral("#,##0.00")));
    // Text is read as a number before the flag is chosen, so "0" means no; text that is not a
    // number passes through untouched.
    EXPECT_EQ(sino(QStringLiteral("0")), QStringLiteral("No"));
    EXPECT_EQ(sino(QStringLiteral("abc")), QStringLiteral("abc"));
    // A default-constructed CompiledFormat has no pattern and must answer as CStr does, for Null
    // as well.
    EXPECT_EQ(nessuno(1500.5), QStringLiteral("1500,5"));
    EXPECT_EQ(nessuno(QVariant()), CStr(QVariant()));
    // a stored Null or an empty date in a date column reads as Format reads it
    const CompiledFormat giorno(QStringLiteral("dd/mm/yyyy"));
    // Three ways of having no date: no value at all, a null pointer, and a valid QVariant that
    // holds an invalid QDate. The last has a date type, so checking the type alone would not catch
    // it.
    for (const QVariant &v : {QVariant(), QVariant::fromValue(nullptr), QVariant(QDate())}) {
        EXPECT_EQ(giorno(v), Format(v, QStringLiteral("dd/mm/yyyy"))) << v.typeName();
        // Agreement alone would also pass if both ways gave the same wrong text, so the empty
        // result is fixed as well.
        EXPECT_EQ(giorno(v), QString()) << v.typeName();
    }
}

TEST(Format, AmountsShowAsTheAmountModuleShowsThem)
{
    // Windows format bound boxes with Format and computed figures with the
    // amount module: the same amount reads the same in both.
    const std::int64_t valori[] = {0,
                                   1,
                                   49,
                                   50,
                                   -49,
                                   -50,
                                   5000,
                                   -5000,
                                   12345650,
                                   -12345650,
                                   15005000,
                                   4999,
                                   9999999999,
                                   1000000000,
                                   importo::kMassimo.raw(),
                                   -importo::kMassimo.raw()};
    // The last pattern shows at least one decimal and at most four, so raw 1 appears in full as
    // 0,0001. The euro sign is why these patterns are read as UTF-8 and not as Latin-1.
    const char *formati[] = {"#,##0.00", "###,###,###", "##,#0.00",  "0.00",
                             "#,##0",    "€ #,##0.00",  "#,##0.0###"};
    for (const std::int64_t raw : valori)
        for (const char *formato : formati) {
            const Currency c = Currency::fromRaw(raw);
            EXPECT_EQ(importo::mostra(c, QString::fromUtf8(formato)),
                      Format(QVariant::fromValue(c), QString::fromUtf8(formato)))
                << raw << ' ' << formato;
        }
}

TEST(Format, StoredDatesAgreeWithTheGeneralReading)
{
    // Years of three digits, five digits and before the common era fall outside the four-digit
    // form and must still agree with the general reading. For years below 0 or above 9999 Qt's ISO
    // text is empty, so a failure message there shows only the pattern.
    for (const QDate &d : {QDate(2024, 3, 5), QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(999, 7, 4),
                           QDate(10000, 1, 1), QDate(-44, 3, 15)})
        for (const char *p : {"dd/mm/yyyy", "DD/MM/YYYY"})
            EXPECT_EQ(Format(d, QString::fromLatin1(p)),
                      Format(d, QStringLiteral("\"\"") + QString::fromLatin1(p)))
                << p << " " << d.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(Format(QDate(2024, 3, 5), QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    // every day of some centuries' turns and leap years, and the ends of four-digit years
    const CompiledFormat giorno(QStringLiteral("dd/mm/yyyy"));
    // Each start is followed day by day for 800 days, more than two years. The walk from 1899
    // crosses February 1900, which has no 29th, and those from 1599 and 1999 cross leap
    // Februaries. The year check ends the last walk at 31/12/9999, after 61 days. Expected texts
    // come from Qt, where MM is the month. ASSERT stops at the first wrong day instead of
    // reporting hundreds.
    for (const QDate &from : {QDate(1000, 1, 1), QDate(1599, 12, 1), QDate(1899, 12, 1), QDate(1999, 11, 1),
                              QDate(2096, 1, 1), QDate(9999, 11, 1)})
        for (QDate d = from; d < from.addDays(800) && d.year() <= 9999; d = d.addDays(1))
            ASSERT_EQ(giorno(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.toJulianDay();
}

// What a grid writes from a recordset's kept numbers, flags and days without
// making their values: the text of the value made, for every pattern that
// answers; the common patterns must answer. The texts are written one after
// another into one string, as into a grid's cell, while a copy handed out
// before keeps its own text.
TEST(Format, KeptValuesShowAsTheValuesMadeOfThem)
{
    // Each number is used twice, as an amount in ten-thousandths and as a whole count: 15005000 is
    // 1.500,50 the first way and 15.005.000 the second. The cast before adding 1 keeps the sum
    // from overflowing an int.
    const qint64 numbers[] = {0,
                              1,
                              -1,
                              49,
                              50,
                              -50,
                              4999,
                              5000,
                              -5000,
                              9999950,
                              15005000,
                              99999999990000,
                              123456789012345,
                              std::numeric_limits<int>::max(),
                              qint64(std::numeric_limits<int>::max()) + 1,
                              std::numeric_limits<int>::min(),
                              std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min()};
    // Days are packed as year, month and day digits: 20240229 is 29 February 2024, and 9990704 is
    // 4 July 999, a year with only three digits.
    const int days[] = {20240229, 20240305, 19991231, 10000101, 99991231, 20000101, 9990704};
    // A true flag means the direct call must answer. A false one does not forbid an answer: if one
    // comes, its text is still compared.
    struct Schema {
        const char *pattern;
        bool amounts, wholes, flags, days; // answered without the value
    };
    const Schema schemi[] = {
        {"#,##0.00", true, true, true, false},
        {"##,#0.00", true, true, true, false},
        {"#,##0", true, true, true, false},
        {"0.00", true, true, true, false},
        {"0", true, true, true, false},
        {"Standard", true, true, true, false},
        {"General Number", false, true, true, false}, // amounts below one go the general way
        {"Yes/No", true, true, true, false},
        {"dd/mm/yyyy", false, false, false, true},
        {"DD/MM/YYYY", false, false, false, true},
        {"", true, false, false, true},
        {"Currency", false, false, false, false},
        {"0%", false, false, false, false},
        {"dd-mm-yy", false, false, false, false},
        {"Short Date", false, false, false, false},
    };
    // The starting text is longer than any result, so a writer that fails to shorten the string
    // would leave old characters at the end.
    QString cella = QStringLiteral("un testo lungo di prima, più lungo di ogni cifra");
    for (const Schema &s : schemi) {
        SCOPED_TRACE(s.pattern);
        const CompiledFormat f(QString::fromLatin1(s.pattern));
        // The direct call is an argument, so it has already written into cella when this body
        // runs. If it reports that it wrote nothing, cella is not compared; otherwise its text
        // must equal that of the same plan applied to the real value.
        const auto prova = [&](bool scritto, bool atteso, const QVariant &valore, const std::string &cosa) {
            if (atteso) {
                EXPECT_TRUE(scritto) << cosa;
            }
            if (scritto) {
                EXPECT_EQ(cella, f(valore)) << cosa;
            }
        };
        for (qint64 n : numbers) {
            const std::string cosa = std::to_string(n);
            // Raw 10000 is 1, so these are the nonzero amounts below one in size: 5000 is 0,5 and
            // may go unanswered under General Number, while 0 must be answered.
            const bool sottoUno = n > -10000 && n < 10000 && n != 0;
            const bool generale = std::string(s.pattern) == "General Number";
            prova(f.amountText(n, &cella), s.amounts || (generale && !sottoUno),
                  QVariant::fromValue(Currency::fromRaw(n)), "importo " + cosa);
            // This copy shares its characters with cella until one of them changes, so the next
            // write must detach first or it would alter this text too.
            const QString tenuto = cella; // handed out, as a cell's text to the view
            // Built from pointer and length to force a separate copy of the characters; a plain
            // QString copy would share the same buffer and change with it, and the check below
            // could never fail.
            const QString copia(tenuto.unicode(), tenuto.size());
            // The value is made as an int where the number fits and as a qint64 otherwise, so the
            // direct text is compared with both types.
            const QVariant intero =
                n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                    ? QVariant(int(n))
                    : QVariant(n);
            // past 10^15 a count with decimals no longer fits the quick way
            const bool grande = n > 1000000000000000 || n < -1000000000000000;
            // Standard shows two decimals without having ".00" in its name, so it has to be named
            // here. Of the numbers above only the two qint64 ends pass the limit; 123456789012345
            // must still be answered.
            const bool decimali = QString::fromLatin1(s.pattern).contains(QLatin1String(".00")) ||
                                  std::string(s.pattern) == "Standard";
            prova(f.wholeText(n, &cella), s.wholes && !(grande && decimali), intero, "intero " + cosa);
            EXPECT_EQ(tenuto, copia) << "a copy written over " << cosa;
        }
        for (bool b : {true, false}) {
            prova(f.flagText(b, &cella), s.flags, QVariant(b), b ? "vero" : "falso");
        }
        for (int g : days) {
            // Splits the packed day: for 20240229, dividing by 10000 gives 2024, 202402 modulo 100
            // gives 2, and the last two digits give 29.
            const QDate d(g / 10000, g / 100 % 100, g % 100);
            // An equal length matters because the new text fits the old buffer exactly, which is
            // where writing in place over a shared copy would go unnoticed.
            const QString tenuto = cella; // handed out: the day before, of the same length
            const QString copia(tenuto.unicode(), tenuto.size());
            // Years below 1000 may be left to the general way, so the year 999 is not required to
            // answer, but any text written for it must still be right.
            prova(f.dayText(g, &cella), s.days && d.year() >= 1000, QVariant(d), std::to_string(g));
            EXPECT_EQ(tenuto, copia) << "a copy written over " << g;
        }
        EXPECT_EQ(f.nullText(), f(QVariant()));
    }
}

TEST(Format, DoesNotDependOnTheMachineLocale)
{
    // A default-constructed QLocale copies the current default, kept here to be restored at the
    // end so that later tests are not run under the American one. A failed EXPECT carries on, so
    // it does not skip the restore.
    const QLocale saved;
    // American English swaps the two marks, so code leaning on the default locale would write
    // 1,500.50 and would take the dot in "1.500,5" for a decimal point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Format(1500.5, QStringLiteral("#,##0.00")), QStringLiteral("1.500,50"));
    EXPECT_EQ(CStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(parseNumber(QStringLiteral("1.500,5")).value(), 1500.5);
    QLocale::setDefault(saved);
}

struct CStrCase {
    QVariant value;
    const char *expected;
};

// Cases are named by their expected text, so Null and the empty date both print as a pair of
// quotes.
void PrintTo(const CStrCase &c, std::ostream *os)
{
    *os << "\"" << c.expected << "\"";
}

class CStrTable : public ::testing::TestWithParam<CStrCase>
{
};

TEST_P(CStrTable, ConvertsLikeTheStandardConversion)
{
    EXPECT_EQ(CStr(GetParam().value).toStdString(), std::string(GetParam().expected));
}

// Doubles show 15 significant digits, which turns 0.1 + 0.2 into 0,3, and take an exponent when
// very large or small. Amounts stay plain, as raw 49 gives 0,0049. A date and time at midnight
// shows only the date, an invalid date gives empty text, and years are padded to four digits, as
// in 31/12/0999.
INSTANTIATE_TEST_SUITE_P(
    Values, CStrTable,
    ::testing::Values(CStrCase{1234.5, "1234,5"}, CStrCase{22.0, "22"}, CStrCase{-0.25, "-0,25"},
                      CStrCase{0.1 + 0.2, "0,3"}, CStrCase{1e20, "1E+20"}, CStrCase{0.00001, "1E-05"},
                      CStrCase{qint64(42), "42"},
                      CStrCase{QVariant::fromValue(Currency::fromRaw(15005000)), "1500,5"},
                      CStrCase{QVariant::fromValue(Currency::fromRaw(0)), "0"},
                      CStrCase{QVariant::fromValue(Currency::fromRaw(-2500)), "-0,25"},
                      // Below 1, the zeros after the comma stay.
                      CStrCase{0.05, "0,05"}, CStrCase{-0.05, "-0,05"},
                      CStrCase{QVariant::fromValue(Currency::fromRaw(500)), "0,05"},
                      CStrCase{QVariant::fromValue(Currency::fromRaw(49)), "0,0049"}, CStrCase{true, "Vero"},
                      CStrCase{false, "Falso"}, CStrCase{QDate(2024, 3, 5), "05/03/2024"},
                      CStrCase{QDate(1000, 1, 1), "01/01/1000"}, CStrCase{QDate(9999, 12, 31), "31/12/9999"},
                      CStrCase{QDate(999, 12, 31), "31/12/0999"}, CStrCase{QDate(), ""},
                      CStrCase{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
                      CStrCase{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05/03/2024 14:07:09"},
                      CStrCase{QTime(14, 7, 9), "14:07:09"}, CStrCase{QVariant(), ""},
                      CStrCase{QStringLiteral("testo"), "testo"}));

// The conversions read text with the data layer's readers, so they agree
// with its table of typed texts.
class ConversionsOfTypedText : public ::testing::TestWithParam<typedtext::Case>
{
};

// The pointers in each case say what the text can be read as, and a null one means that reading
// must fail. The Is functions must answer no exactly where the matching conversion throws, so
// callers can test before converting.
TEST_P(ConversionsOfTypedText, AgreeWithTheReaders)
{
    const typedtext::Case &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(IsDate(text), c.stored != nullptr) << c.text;
    if (c.stored) {
        // Only the presence of stored is used here; the expected day comes from the reader itself,
        // with any time of day dropped.
        EXPECT_EQ(CDate(text), parseDateTime(text)->date()) << c.text;
    } else {
        EXPECT_THROW(CDate(text), std::invalid_argument) << c.text;
    }
    EXPECT_EQ(IsNumeric(text), c.number != nullptr) << c.text;
    if (c.number) {
        // QByteArray reads numbers in the C locale, so number must be written with a dot in the
        // table. Equality is exact, with no tolerance.
        EXPECT_EQ(CDbl(text), QByteArray(c.number).toDouble()) << c.text;
    } else {
        EXPECT_THROW(CDbl(text), std::invalid_argument) << c.text;
    }
    // The amount is checked apart from the number, so the table can hold a text that is one and
    // not the other. It points to the raw ten-thousandths.
    if (c.amount) {
        EXPECT_EQ(CCur(text).raw(), *c.amount) << c.text;
    } else {
        EXPECT_THROW(CCur(text), std::invalid_argument) << c.text;
    }
}

// The cases come from the shared table, so a text added there is tested against these conversions
// too.
INSTANTIATE_TEST_SUITE_P(Table, ConversionsOfTypedText, ::testing::ValuesIn(typedtext::cases()));

TEST(Conversions, CDateAndSerialsMeet)
{
    EXPECT_EQ(CDate(QStringLiteral("5/3/2024")), QDate(2024, 3, 5));
    // Serial 0 is midnight on 30 December 1899. The whole part counts days from there and the
    // fraction is the part of the day, so noon adds .5, which a double holds exactly and can be
    // compared without tolerance.
    EXPECT_EQ(toSerial(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(toSerial(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), 45356.5);
    EXPECT_EQ(fromSerial(45356.5), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    // The text has the shape of a date but no such day exists; it must be refused and not rolled
    // over into March.
    EXPECT_THROW(CDate(QStringLiteral("31/02/2024")), std::invalid_argument);
    EXPECT_THROW(CDate(QVariant()), std::invalid_argument);
}

TEST(Conversions, NumbersFromVariants)
{
    EXPECT_TRUE(IsNumeric(QStringLiteral("1.500,50")));
    EXPECT_TRUE(IsNumeric(5));
    EXPECT_TRUE(IsNumeric(QVariant::fromValue(Currency::fromRaw(1))));
    EXPECT_FALSE(IsNumeric(QStringLiteral("abc")));
    // Empty text and Null are not numbers, and neither is a date, even though toSerial can turn
    // one into a number.
    EXPECT_FALSE(IsNumeric(QStringLiteral("")));
    EXPECT_FALSE(IsNumeric(QVariant()));
    EXPECT_FALSE(IsNumeric(QDate(2024, 3, 5)));

    EXPECT_EQ(CDbl(QStringLiteral("1.500,5")), 1500.5);
    // True converts to -1, not 1, so code that adds up flags gets a negative count.
    EXPECT_EQ(CDbl(true), -1.0);
    // Half of the smallest unit rounds away from zero, so 0,00005 becomes one ten-thousandth.
    EXPECT_EQ(CCur(QStringLiteral("0,00005")).raw(), 1);
    EXPECT_EQ(CCur(2.5).raw(), 25000);
    // Halves go away from zero here too, giving 3 and -3; rounding to the even neighbour would
    // give 2 and -2.
    EXPECT_EQ(CLng(QStringLiteral("2,5")), 3);
    EXPECT_EQ(CLng(-2.5), -3);
    EXPECT_THROW(CDbl(QVariant()), std::invalid_argument);
    EXPECT_THROW(CDbl(QStringLiteral("abc")), std::invalid_argument);
    EXPECT_THROW(CCur(QStringLiteral("1,2,3")), std::invalid_argument);
}

struct ValCase {
    const char *text;
    double expected;
};

void PrintTo(const ValCase &c, std::ostream *os)
{
    *os << "\"" << c.text << "\"";
}

class ValTable : public ::testing::TestWithParam<ValCase>
{
};

// Unlike CDbl, Val does not refuse text: it reads as far as a number goes and gives 0 when there
// is none.
TEST_P(ValTable, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Only the dot is a decimal mark here, so "3,5" stops at 3 where CDbl would read the comma. Blanks
// are skipped even between digits, making " 1 2" twelve. &H1F is hexadecimal, 16 + 15 = 31, and
// &O17 is octal, 8 + 7 = 15. An e with no digits after it is ignored.
INSTANTIATE_TEST_SUITE_P(Readings, ValTable,
                         ::testing::Values(ValCase{"12abc", 12}, ValCase{"", 0}, ValCase{"abc", 0},
                                           ValCase{"3,5", 3}, ValCase{" 1 2", 12}, ValCase{"1.5e2", 150},
                                           ValCase{"-4.25", -4.25}, ValCase{"&H1F", 31}, ValCase{"&O17", 15},
                                           ValCase{"7e", 7}, ValCase{".5", 0.5}));

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.value << " to " << c.decimals;
}

class RoundTable : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundTable, RoundsHalfAwayFromZero)
{
    const RoundCase &c = GetParam();
    EXPECT_DOUBLE_EQ(roundHalfAway(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

// The double nearest 1.005 is slightly less than 1.005, so scaling and rounding the exact binary
// value would give 1.00; the decimal the value shows must decide. The negative twins check that
// halves move away from zero and not upwards, and 9.995 carries into a new digit. The comparison's
// tolerance is a few units in the last place, far too small to hide a cent.
INSTANTIATE_TEST_SUITE_P(Values, RoundTable,
                         ::testing::Values(RoundCase{2.5, 0, 3}, RoundCase{-2.5, 0, -3}, RoundCase{3.5, 0, 4},
                                           RoundCase{1.005, 2, 1.01}, RoundCase{1.004, 2, 1.0},
                                           RoundCase{0.285, 2, 0.29}, RoundCase{-0.285, 2, -0.29},
                                           RoundCase{1234.5678, 2, 1234.57}, RoundCase{0.0049, 2, 0.0},
                                           RoundCase{9.995, 2, 10.0}, RoundCase{0, 2, 0}));

} // namespace
