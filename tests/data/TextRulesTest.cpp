// How texts compare, match and convert: without regard to case and accents;
// dates as stored; values converted to the field's kind.
#include <cstring>
#include <gtest/gtest.h>

#include "Convert.h"
#include "Database.h"
#include "SqlFunctions.h"

namespace {

// A pattern, a text and whether they match. The strings are UTF-8 and some hold combining accents,
// so their bytes outnumber their letters.
struct LikeCase {
    const char *pattern;
    const char *text;
    // Zero means no ESCAPE clause, and that changes more than escaping: * and ? are then wildcards
    // too. With a backslash they are plain characters, so "AB*%" matches "AB*CD" but not "ABCD".
    char escape;
    bool matches;
};

// Shows a failing case as pattern and text; GoogleTest picks the overload by the type of the case.
void PrintTo(const LikeCase &c, std::ostream *os)
{
    *os << c.pattern << " ~ " << c.text;
}

// Shared by two sets of cases, told apart by their prefixes Cases and AsciiStart.
class Like : public ::testing::TestWithParam<LikeCase>
{
};

TEST_P(Like, FoldsCaseAndAccents)
{
    const LikeCase &c = GetParam();
    // A zero escape is passed on as a null QChar, which like takes as no escape at all.
    EXPECT_EQ(sqlfn::like(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text),
                          c.escape ? QChar(QLatin1Char(c.escape)) : QChar()),
              c.matches)
        << c.pattern << " ~ " << c.text;
}

// A pattern has to cover the whole text: "%a%b" fails on "xaxxbx" because of the x after the last
// b, and "%a%b%" succeeds. _ takes exactly one character, so it fails on an empty text, while %
// accepts none. An accent typed as a separate combining mark folds like a ready-made letter, as
// "cafe" followed by U+0301 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Like,
    ::testing::Values(LikeCase{"CITTÀ", "citta", 0, true}, LikeCase{"citta", "CITTÀ", 0, true},
                      LikeCase{"citt%", "Città di Castello", 0, true},
                      LikeCase{"ROSSI%", "rossi mario", 0, true}, LikeCase{"rossi%", "Bianchi", 0, false},
                      LikeCase{"%ERI%", "Perino", 0, true}, LikeCase{"a_c", "abc", 0, true},
                      LikeCase{"a_c", "abbc", 0, false},
                      LikeCase{"AB*", "abcd", 0, true}, // Access wildcards without ESCAPE
                      LikeCase{"A?C", "abc", 0, true}, LikeCase{"10\\%%", "10% sconto", '\\', true},
                      LikeCase{"10\\%%", "100 sconto", '\\', false}, LikeCase{"a\\_b", "a_b", '\\', true},
                      LikeCase{"a\\_b", "axb", '\\', false},
                      LikeCase{"AB*%", "AB*CD", '\\', true}, // with ESCAPE '*' is a plain character
                      LikeCase{"AB*%", "ABCD", '\\', false}, LikeCase{"%", "", 0, true},
                      LikeCase{"_", "", 0, false}, LikeCase{"%a%b%", "xaxxbx", 0, true},
                      LikeCase{"%a%b", "xaxxbx", 0, false}, LikeCase{"perché", "PERCHE", 0, true},
                      LikeCase{"Ñandù%", "nandu blu", 0, true}, LikeCase{"%ÉTÉ", "l'ete", 0, true},
                      // no wildcard: the whole text, neither longer nor shorter
                      LikeCase{"CANALE 1", "canale 1", '\\', true},
                      LikeCase{"CANALE 1", "CANALE 10", '\\', false},
                      LikeCase{"CANALE 10", "CANALE 1", '\\', false}, LikeCase{"", "", '\\', true},
                      LikeCase{"", "a", '\\', false}, LikeCase{"10\\%", "10%", '\\', true},
                      LikeCase{"10\\%", "10", '\\', false}, LikeCase{"CAFE", "cafe\u0301", '\\', true}));

// A text's ASCII start is read a byte at a time, the rest from its first
// byte beyond ASCII on.
INSTANTIATE_TEST_SUITE_P(AsciiStart, Like,
                         ::testing::Values(LikeCase{"CANALE 1", "canalè 1", '\\', true},
                                           LikeCase{"CANALE 1", "CANALÈ 2", '\\', false},
                                           LikeCase{"CANALE 1", "CANA\u0301LE 1", '\\', true},
                                           LikeCase{"CANALE 1", "CANALE", '\\', false},
                                           LikeCase{"CANALE 1", "CANALE 1\u0301", '\\', true},
                                           LikeCase{"CANALE 1", "CANALE 1 ", '\\', false},
                                           LikeCase{"AGENZIA 1%", "agenzìa 12", '\\', true},
                                           LikeCase{"AGENZIA 1%", "AGENZIA", '\\', false},
                                           LikeCase{"AGENZIA 1%", "AGENZIA 2", '\\', false},
                                           LikeCase{"AGENZÌA 1%", "Agenzia 1 Roma", '\\', true}));

TEST(Collation, EqualWithoutCaseOrAccentsAndOrderedAlphabetically)
{
    // The lengths passed are in bytes, not letters: "CITTÀ" is six bytes long in UTF-8. Only the
    // sign of the result means anything.
    auto cmp = [](const char *a, const char *b) {
        const QByteArray x(a), y(b);
        return sqlfn::compareText(x.constData(), int(x.size()), y.constData(), int(y.size()));
    };
    EXPECT_EQ(cmp("citta", "CITTÀ"), 0);
    EXPECT_EQ(cmp("Forlì", "FORLI"), 0);
    EXPECT_EQ(cmp("ROSSI", "rossi"), 0);
    // By raw bytes à would come after every ASCII letter; folded, it sorts as a, before b.
    EXPECT_LT(cmp("àbaco", "Bari"), 0);
    // When one text is the start of the other, the shorter comes first.
    EXPECT_LT(cmp("Roma", "romano"), 0);
    // Fails in two ways if the folding is lost, since by bytes Z comes before both the small
    // letters and é.
    EXPECT_GT(cmp("Zeta", "éta"), 0);
    EXPECT_LT(cmp("", "a"), 0);
    EXPECT_LT(cmp("e", "f"), 0);
    EXPECT_LT(cmp("é", "f"), 0);
}

// Greek and Cyrillic fold as Latin does: case and every accent, to the
// letter Unicode's collation puts them with at primary strength; the base
// letters keep their order, Latin before Greek before Cyrillic.
TEST(Collation, EveryScriptFoldsAsLatin)
{
    // Two texts and the sign their comparison must give: 0 when they fold to the same letters, -1
    // when the first sorts earlier, 1 when it sorts later.
    struct Caso {
        const char *a, *b;
        int segno;
    };
    // The zeros cover letters with one accent, with several, and with an accent kept as a separate
    // mark, besides letters such as Ø, Ł and Đ that Unicode doesn't decompose. "D'Amico" before
    // "Da Ros" shows that the apostrophe counts: were it skipped, m would be compared with a space
    // and the order would turn round.
    const Caso casi[] = {
        {"Èrcole", "ercole", 0},
        {"Λάμδα Motori", "ΛΑΜΔΑ MOTORI", 0},
        {"ά", "α", 0},
        {"ΐ", "ι", 0}, // two accents
        {"ᾷ", "α", 0}, // Greek Extended, with its iota below
        {"Ώ", "ω", 0},
        {"ς", "σ", 0}, // final sigma
        {"й", "и", 0},
        {"Ё", "е", 0},
        {"ї", "і", 0},
        {"Ørsted", "orsted", 0},
        {"Łódź", "lodz", 0},
        {"Đurić", "DURIC", 0},
        {"ħ", "h", 0},
        {"ǖ", "u", 0},       // an accent on an accented letter
        {"и\u0306", "й", 0}, // the accent typed apart
        {"D'Amico", "Da Ros", -1},
        {"α", "β", -1},
        {"ά", "β", -1},
        {"и", "к", -1},
        {"й", "к", -1},
        {"zeta", "ἄλφα", -1},
        {"ωμέγα", "азбука", -1},
        {"ørsted", "p", -1},
        {"가", "\u1100", 1}, // a syllable is no accented jamo
    };
    for (const Caso &c : casi) {
        const QByteArray x = QByteArray(c.a);
        const QByteArray y = QByteArray(c.b);
        const int r = sqlfn::compareText(x.constData(), int(x.size()), y.constData(), int(y.size()));
        // Compared the other way round as well, because SQLite requires a collation to reverse its
        // sign when the operands are swapped; sorting and index lookups depend on it.
        const int back = sqlfn::compareText(y.constData(), int(y.size()), x.constData(), int(x.size()));
        // Reduces any positive or negative number to 1 or -1, so the test doesn't depend on how
        // large the result is.
        EXPECT_EQ((r > 0) - (r < 0), c.segno) << c.a << " / " << c.b;
        EXPECT_EQ((back > 0) - (back < 0), -c.segno) << c.b << " / " << c.a;
    }
    // a search typed with or without accents finds either
    EXPECT_TRUE(sqlfn::like(QString::fromUtf8("Λά%"), QString::fromUtf8("ΛΑΜΔΑ MOTORI")));
    EXPECT_TRUE(sqlfn::like(QString::fromUtf8("ЛЁВИН%"), QString::fromUtf8("Левин и сыновья")));
    // Folding removes the accent but not the letter: ά becomes α, which is still not β.
    EXPECT_FALSE(sqlfn::like(QString::fromUtf8("Λβ%"), QString::fromUtf8("Λάμδα")));
}

TEST(StoredDates, ReadBackAsDateOrDateTime)
{
    EXPECT_EQ(dataconv::dateFromStorage("2021-03-05", 10), QVariant(QDate(2021, 3, 5)));
    // A time of midnight is dropped and the value comes back as a QDate, so a date stored with or
    // without it reads the same.
    EXPECT_EQ(dataconv::dateFromStorage("2021-03-05 00:00:00", 19), QVariant(QDate(2021, 3, 5)));
    EXPECT_EQ(dataconv::dateFromStorage("2021-03-05 14:30:10", 19),
              QVariant(QDateTime(QDate(2021, 3, 5), QTime(14, 30, 10))));
    // The Italian order used on screen is not a stored form. It gives an invalid variant rather
    // than an exception, as does the impossible 30 February below.
    EXPECT_FALSE(dataconv::dateFromStorage("05/03/2021", 10).isValid());
    EXPECT_FALSE(dataconv::dateFromStorage("2021-02-30", 10).isValid());
}

// A day alone (ten characters) and a longer text naming the same day read
// alike; a text of ten that is no day is none.
TEST(StoredDates, ADayAloneReadsAsTheSameDayWrittenLonger)
{
    // The refused texts differ from a good one in a single place: a letter among the digits, a
    // slash for a hyphen, a day missing from that year. "2024-02-2 " has the right length but a
    // space for its last digit, while "2024-02-29 " is a full day followed by a space and is
    // accepted.
    const struct {
        const char *text;
        QVariant read;
    } cases[] = {
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2024-02-29 ", QDate(2024, 2, 29)},
        {"2024-02-29 00:00", QDate(2024, 2, 29)},
        {"2024-02-29T08:15", QDateTime(QDate(2024, 2, 29), QTime(8, 15))},
        {"2023-02-29", QVariant()},
        {"2024-0a-29", QVariant()},
        {"2o24-02-29", QVariant()},
        {"2024-02-2 ", QVariant()},
        {"2024/02/29", QVariant()},
        {"2024-02-2", QVariant()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dataconv::dateFromStorage(c.text, int(std::strlen(c.text))), c.read) << c.text;
}

// Every day of the years where the calendar's rules meet (centuries, leap
// years, the first and last years stored), and the days that are not.
TEST(StoredDates, EveryDayAsTheCalendarCountsIt)
{
    // 1900 and 2100 are no leap years, 2000 and 2400 are. Months and days run one step beyond both
    // ends of their range, so 00, 13 and 32 are tried too, for 14 x 14 x 33 = 6468 texts in all.
    for (int y : {1, 4, 100, 1582, 1899, 1900, 1970, 1999, 2000, 2023, 2024, 2100, 2400, 9999})
        for (int m = 0; m <= 13; ++m)
            for (int d = 0; d <= 32; ++d) {
                // The padding keeps every text at ten characters, the form of a day alone: year 1
                // is written 0001.
                const QByteArray stored = QString::asprintf("%04d-%02d-%02d", y, m, d).toLatin1();
                // QDate is the reference. It is invalid for a day that doesn't exist, and it
                // applies the Gregorian rules to all years, so October 1582 has no gap.
                const QDate expected(y, m, d);
                const QVariant read = dataconv::dateFromStorage(stored.constData(), int(stored.size()));
                // ASSERT stops at the first wrong day instead of reporting thousands of them.
                ASSERT_EQ(read.isValid(), expected.isValid()) << stored.constData();
                if (expected.isValid()) {
                    ASSERT_EQ(read, QVariant(expected)) << stored.constData();
                }
            }
    // QDate has no year zero, so the stored form has none either.
    EXPECT_FALSE(dataconv::dateFromStorage("0000-01-01", 10).isValid());
}

// The day a stored date names, taken without a date made of it, is the
// date read back whenever that is a day without a time; none otherwise.
TEST(StoredDates, TheDayTakenAsKeptIsTheDateReadBack)
{
    // Odd forms first: midnight written in two ways, one second past it, a time that isn't one,
    // digits missing, no text at all. The loop below adds regular days and the impossible ones
    // around each month's end.
    std::vector<QByteArray> testi = {"2021-03-05",          "2021-03-05 00:00:00",
                                     "2021-03-05T00:00",    "2021-03-05 14:30:10",
                                     "2021-03-05 00:00:01", "2021-03-05 xx:yy:zz",
                                     "05/03/2021",          "2021-02-30",
                                     "0000-01-01",          "2021-3-5",
                                     "2021-03-0",           "",
                                     "non è una data"};
    for (int y : {1, 999, 1000, 1900, 2000, 2024, 2100, 9999})
        for (int m = 0; m <= 13; ++m)
            for (int d : {0, 1, 28, 29, 30, 31, 32})
                testi.push_back(QString::asprintf("%04d-%02d-%02d", y, m, d).toLatin1());
    for (const QByteArray &t : testi) {
        // The full reading is the reference for the shorter one, so the two functions have to
        // agree on every text, including the malformed ones. A change to what one accepts must be
        // made in the other.
        const QVariant letta = dataconv::dateFromStorage(t.constData(), int(t.size()));
        const int giorno = dataconv::dayFromStorage(t.constData(), int(t.size()));
        // Tells a day alone from a QDateTime and from an invalid value; both of these must give 0.
        if (letta.userType() == QMetaType::QDate) {
            const QDate d = letta.toDate();
            // The digits of year, month and day as one number: 2024 * 10000 + 2 * 100 + 29 =
            // 20240229. Such numbers sort in calendar order.
            EXPECT_EQ(giorno, d.year() * 10000 + d.month() * 100 + d.day()) << t.constData();
        } else {
            // Zero can't be mistaken for a day, as the smallest, 0001-01-01, gives 10101.
            EXPECT_EQ(giorno, 0) << t.constData();
        }
    }
    // Fixed values, which would still catch a mistake that both functions had in common.
    EXPECT_EQ(dataconv::dayFromStorage("2024-02-29", 10), 20240229);
    // A time other than midnight gives 0 rather than the day, so the time isn't lost without the
    // caller knowing.
    EXPECT_EQ(dataconv::dayFromStorage("2024-02-29 10:30:00", 19), 0);
}

// A field's type and size, the value given to it and the value it must hold afterwards.
struct FieldCase {
    FieldType type;
    // The longest text allowed, in characters. The Memo case has 0 and still takes a text of ten,
    // so 0 is no limit there.
    int size;
    QVariant in;
    QVariant out; // invalid: Null
};

// Null and empty text both print as nothing after the arrow, so a failure on either has to be told
// apart by the case's index.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << int(c.type) << " <- " << c.in.toString().toStdString();
}

class FieldValue : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(FieldValue, ConvertedToTheFieldKind)
{
    // Runs once for every case, so it has to bear being called again; in return each case can be
    // run alone.
    registerCurrencyType();
    const FieldCase &c = GetParam();
    const QVariant v = dataconv::toField(FieldDef{QStringLiteral("F"), c.type, c.size}, c.in);
    // Validity comes first, since an invalid variant is how Null is expressed and there is no type
    // or value to compare after it.
    EXPECT_EQ(v.isValid(), c.out.isValid()) << c.in.toString().toStdString();
    if (c.out.isValid()) {
        // Checked apart from the value because numeric variants of different types can be equal:
        // an int 3 and a double 3.0 would pass the next line.
        EXPECT_EQ(v.metaType(), c.out.metaType()) << c.in.toString().toStdString();
        EXPECT_EQ(v, c.out) << c.in.toString().toStdString();
    }
}

// Text is read the Italian way, with dots for thousands and a comma for decimals, so "1.500" is
// 1500. Empty text stays empty in a Text field, becomes Null in numbers and dates, and false in
// YesNo, which turns Null into false as well. Currency holds ten-thousandths: 1500.50 has the raw
// value 15005000. In a Long, 2.5 is rounded up to 3 and true becomes -1, the value Access uses for
// yes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValue,
    ::testing::Values(
        FieldCase{FieldType::Text, 5, QStringLiteral(""), QStringLiteral("")}, // empty text stays empty
        FieldCase{FieldType::Text, 5, QVariant(), QVariant()},
        FieldCase{FieldType::Text, 5, 12, QStringLiteral("12")},
        FieldCase{FieldType::Memo, 0, QDate(2021, 3, 5), QStringLiteral("05/03/2021")},
        FieldCase{FieldType::Text, 10, 2.5, QStringLiteral("2,5")},
        FieldCase{FieldType::Long, 0, QStringLiteral(""), QVariant()}, // empty → Null
        FieldCase{FieldType::Long, 0, QStringLiteral("1.500"), 1500}, FieldCase{FieldType::Long, 0, 2.5, 3},
        FieldCase{FieldType::Long, 0, true, -1}, FieldCase{FieldType::Integer, 0, QStringLiteral(" 12 "), 12},
        FieldCase{FieldType::Double, 0, QStringLiteral("1.500,50"), 1500.5},
        FieldCase{FieldType::Double, 0, QStringLiteral("  "), QVariant()},
        FieldCase{FieldType::Currency, 0, QStringLiteral("1.500,50"),
                  QVariant::fromValue(Currency::fromRaw(15005000))},
        FieldCase{FieldType::Currency, 0, 0.1, QVariant::fromValue(Currency::fromRaw(1000))},
        FieldCase{FieldType::Currency, 0, 3, QVariant::fromValue(Currency::fromRaw(30000))},
        FieldCase{FieldType::Currency, 0, QStringLiteral(""), QVariant()},
        FieldCase{FieldType::DateTime, 0, QStringLiteral("05/03/2021"), QDate(2021, 3, 5)},
        FieldCase{FieldType::DateTime, 0, QStringLiteral(""), QVariant()},
        FieldCase{FieldType::DateTime, 0, QDateTime(QDate(2021, 3, 5), QTime(0, 0)), QDate(2021, 3, 5)},
        FieldCase{FieldType::DateTime, 0, QStringLiteral("05/03/2021 08:15"),
                  QDateTime(QDate(2021, 3, 5), QTime(8, 15))},
        FieldCase{FieldType::YesNo, 0, QVariant(), false}, FieldCase{FieldType::YesNo, 0, -1, true},
        FieldCase{FieldType::YesNo, 0, QStringLiteral("Vero"), true},
        FieldCase{FieldType::YesNo, 0, QStringLiteral(""), false}));

// A value the field must refuse, with the complete message expected. The field is named Targa in
// every case, whatever its type, as the messages show.
struct BadCase {
    FieldType type;
    int size;
    QVariant in;
    const char *message;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << int(c.type) << " <- " << c.in.toString().toStdString();
}

class BadFieldValue : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(BadFieldValue, RefusedWithAnItalianMessageNamingTheField)
{
    const BadCase &c = GetParam();
    try {
        dataconv::toField(FieldDef{QStringLiteral("Targa"), c.type, c.size}, c.in);
        // Reached only when the value was accepted, which is the failure this test looks for.
        ADD_FAILURE() << c.in.toString().toStdString();
    } catch (const DbError &e) {
        // The whole message is compared, accents and punctuation included, so any rewording has to
        // be made here too.
        EXPECT_EQ(e.message().toStdString(), std::string(c.message));
    }
}

// The limits are tried just outside or well beyond: six characters for five, 256 for a Byte, 40000
// for an Integer that ends at 32767. Text that can't be read as a number or an amount is quoted in
// the message, while a number out of range is shown bare. "12,3,4" fails for its second decimal
// comma, and 31/02/2021 has the right form but is no day.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFieldValue,
    ::testing::Values(BadCase{FieldType::Text, 5, QStringLiteral("AB1234"),
                              "Il testo è troppo lungo per il campo Targa: al massimo 5 caratteri."},
                      BadCase{FieldType::Long, 0, QStringLiteral("abc"),
                              "Il valore \"abc\" non è un numero valido per il campo Targa."},
                      BadCase{FieldType::Byte, 0, 256,
                              "Il valore 256 è fuori dall'intervallo ammesso per il campo Targa."},
                      BadCase{FieldType::Integer, 0, QStringLiteral("40000"),
                              "Il valore 40000 è fuori dall'intervallo ammesso per il campo Targa."},
                      BadCase{FieldType::Currency, 0, QStringLiteral("12,3,4"),
                              "Il valore \"12,3,4\" non è un importo valido per il campo Targa."},
                      BadCase{FieldType::DateTime, 0, QStringLiteral("31/02/2021"),
                              "\"31/02/2021\" non è una data valida per il campo Targa (gg/mm/aaaa)."},
                      BadCase{FieldType::YesNo, 0, QStringLiteral("forse"),
                              "\"forse\" non è un valore Sì/No valido per il campo Targa."}));

} // namespace
