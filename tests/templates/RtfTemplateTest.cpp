/*
 * Checks how placeholders such as %Cliente% are filled in RTF text, and how that text is loaded
 * and saved. A test typically wraps a short body with doc(), calls replaceFirst() on an
 * RtfTemplate and reads the result through bodyOf(), so it compares the text a reader would see
 * rather than RTF bytes. Single replacements are table rows run by one parameterised test;
 * separate tests cover repeated calls, misses, headers, escaping and files. Calls on one
 * RtfTemplate build on each other, since each works on the document the last one left.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RtfTemplate.h"
#include "RtfTestReader.h"

namespace {

// The title holds %Cliente% on purpose: it comes before the body, so a search over the whole file
// would fill it first.
QByteArray doc(const QByteArray &body)
{
    // The blank after \fs22 only ends that control word, so the body starts with no extra space.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0 Liberation Sans;}}"
           "{\\info{\\title %Cliente%}}\n\\pard\\f0\\fs22 " +
           body + "\\par\n}";
}

QString bodyOf(const RtfTemplate &t)
{
    QString s = rtftest::toText(t.rtf());
    // The closing \par of doc() reads back as one newline. Just that one is dropped, so any other
    // line break in the body still shows in a comparison.
    if (s.endsWith('\n'))
        s.chop(1);
    return s;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Case {
    const char *name;
    QByteArray body;
    const char *placeholder;
    QString value;
    QString expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; failures
// then show the row's name instead of a dump of its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class RtfReplaceTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(RtfReplaceTest, ReplacesTheFirstOccurrenceInTheBody)
{
    const Case &c = GetParam();
    RtfTemplate t(doc(c.body));
    EXPECT_TRUE(t.replaceFirst(QString::fromUtf8(c.placeholder), c.value));
    EXPECT_EQ(bodyOf(t), c.expected) << t.rtf().toStdString();
    // The document's own tables are never touched.
    EXPECT_TRUE(t.rtf().contains("{\\info{\\title %Cliente%}}"));
}

// A blank that ends a control word is not text: "\b0 fine" reads as "fine", hence "Km:123fine"
// with no space.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReplaceTest,
    ::testing::Values(
        Case{"plain", "Gentile %Cliente%, saluti", "%Cliente%", "Rossi Mario", "Gentile Rossi Mario, saluti"},
        Case{"splitByGroup", "Sig. %Cog{\\rtlch\\fcs1 \\af0 nome}% fine", "%Cognome%", "Bianchi",
             "Sig. Bianchi fine"},
        Case{"splitByBoldGroup", "Nome: {\\b %Nome}% fine", "%Nome%", "Anna", "Nome: Anna fine"},
        // The value lands right after a control word that has no blank: digits
        // must not run into it (\b123 would be another control word).
        Case{"afterBareControlWord", "Km:\\b%km%\\b0 fine", "%km%", "123", "Km:123fine"},
        Case{"lastCharAfterControlWord", "[%Cliente\\i%x\\i0 ]", "%Cliente%", "X", "[Xx]"},
        Case{"accentInTemplateHex", "Citta: %Citt\\'e0% fine", "%Città%", "Torino", "Citta: Torino fine"},
        Case{"accentInTemplateUnicode", "Citta: %Citt\\u224?% fine", "%Città%", "Roma", "Citta: Roma fine"},
        Case{"letterCaseIgnored", "Chilometri: %KM%", "%km%", "15.000", "Chilometri: 15.000"},
        Case{"emptyValueRemovesPlaceholder", "[%Telaio%]", "%Telaio%", "", "[]"},
        Case{"valueInUc0Group", "{\\uc0 Nome: %Nome% fine}", "%Nome%", QString::fromUtf8("Niccolò"),
             QString::fromUtf8("Nome: Niccolò fine")}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(RtfTemplate, OnlyTheFirstOccurrenceIsReplacedAndTheNextCallTakesTheSecond)
{
    RtfTemplate t(doc("%Targa% e %Targa% e %Targa%"));
    ASSERT_TRUE(t.replaceFirst("%Targa%", "AB123CD"));
    EXPECT_EQ(bodyOf(t), "AB123CD e %Targa% e %Targa%");
    ASSERT_TRUE(t.replaceFirst("%Targa%", "ZZ999ZZ"));
    EXPECT_EQ(bodyOf(t), "AB123CD e ZZ999ZZ e %Targa%");
}

TEST(RtfTemplate, MissingPlaceholderChangesNothing)
{
    const QByteArray src = doc("Nessun segnaposto qui");
    RtfTemplate t(src);
    EXPECT_FALSE(t.replaceFirst("%Targa%", "AB123CD"));
    EXPECT_FALSE(t.replaceFirst("", "x"));
    EXPECT_EQ(t.rtf(), src);
}

TEST(RtfTemplate, PlaceholderIsNotFoundAcrossParagraphs)
{
    RtfTemplate t(doc("%Cli\\par ente%"));
    EXPECT_FALSE(t.replaceFirst("%Cliente%", "Rossi"));
}

// The header and footer come first in the file, yet the body's %Targa% is the one filled, and a
// second call finds nothing left.
TEST(RtfTemplate, HeadersAndFootersAreOutsideTheBody)
{
    RtfTemplate t(doc("{\\header\\pard %Targa%\\par}{\\footer\\pard %Targa%\\par}Targa: %Targa%"));
    ASSERT_TRUE(t.replaceFirst("%Targa%", "AB123CD"));
    EXPECT_EQ(bodyOf(t), "Targa: AB123CD");
    EXPECT_EQ(rtftest::toText(t.rtf(), true), "%Targa%\n%Targa%\n");
    EXPECT_FALSE(t.replaceFirst("%Targa%", "again"));
}

TEST(RtfTemplate, ValuesCanNeverBecomeRtfCode)
{
    const QString hostile = "}{\\rtf1 \\b evil}\\par {\\*\\x}\r\nseconda riga\ttab\\'e0 \\u1234?";
    RtfTemplate t(doc("[%Cliente%]"));
    ASSERT_TRUE(t.replaceFirst("%Cliente%", hostile));
    QString expected = hostile;
    // A CR LF pair in a value counts as one line break, so it reads back as a single newline.
    expected.replace("\r\n", "\n");
    EXPECT_EQ(bodyOf(t), "[" + expected + "]");
    // Groups stay balanced: the document still closes where it did.
    int depth = 0;
    const QByteArray &r = t.rtf();
    for (int i = 0; i < r.size(); ++i) {
        if (r[i] == '\\') {
            // Skips the character after a backslash, so an escaped brace such as \{ is not counted
            // as a group.
            ++i;
        } else if (r[i] == '{') {
            ++depth;
        } else if (r[i] == '}') {
            // Compares before decrementing, so a brace that closes more than was opened fails at
            // once, even if the final count returned to 0.
            EXPECT_GT(depth--, 0);
        }
    }
    EXPECT_EQ(depth, 0);
}

TEST(RtfTemplate, AccentsAndOtherScriptsSurviveAsUnicodeWithFallback)
{
    // The emoji takes two UTF-16 units in a QString, and both must survive the round trip.
    const QString value = QString::fromUtf8("Niccolò Çelik – Ελλάδα € 😀");
    const QByteArray escaped = RtfTemplate::escape(value);
    for (const char c : escaped)
        EXPECT_LT(uchar(c), 0x80) << "not 7-bit: " << escaped.toStdString();
    // Readers without Unicode see the Windows-1252 letter.
    EXPECT_TRUE(escaped.contains("\\u242\\'f2"));
    EXPECT_TRUE(escaped.contains("\\u8364\\'80"));

    RtfTemplate t(doc("%Cliente%"));
    ASSERT_TRUE(t.replaceFirst("%Cliente%", value));
    EXPECT_EQ(bodyOf(t), value);
}

// Each search starts again from the top of the body, so the %Targa% brought in by the first value
// is filled and the template's own one stays. The order in which values are filled therefore
// matters.
TEST(RtfTemplate, LaterPlaceholderFindsTheTextAnEarlierValueBroughtIn)
{
    RtfTemplate t(doc("Via: %Via% Targa: %Targa%"));
    t.replaceFirst("%Via%", "%Targa%");
    t.replaceFirst("%Targa%", "AB123CD");
    EXPECT_EQ(bodyOf(t), "Via: AB123CD Targa: %Targa%");
}

TEST(RtfTemplate, LoadRefusesMissingAndNonRtfFilesAndSaveWritesTheDocument)
{
    QTemporaryDir dir;
    RtfTemplate t;
    EXPECT_FALSE(t.load(dir.filePath("manca.rtf")));
    EXPECT_FALSE(t.errorString().isEmpty());

    QFile plain(dir.filePath("testo.rtf"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("solo testo %Cliente%");
    // Closing flushes the buffered text to disk, so load() is refused for the content and not for
    // an empty file.
    plain.close();
    EXPECT_FALSE(t.load(plain.fileName()));

    RtfTemplate filled(doc("Cliente: %Cliente%"));
    filled.replaceFirst("%Cliente%", QString::fromUtf8("Società Sàs"));
    ASSERT_TRUE(filled.save(dir.filePath("out.rtf")));
    RtfTemplate back;
    ASSERT_TRUE(back.load(dir.filePath("out.rtf")));
    EXPECT_EQ(back.rtf(), filled.rtf());
    EXPECT_EQ(bodyOf(back), QString::fromUtf8("Cliente: Società Sàs"));
}

} // namespace
