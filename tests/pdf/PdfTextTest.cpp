// Text output: the text objects written, alignment by the measured width,
// the text state, and the text read back from the page.
#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class PdfText : public PdfTest
{
};

using Lines = std::vector<std::string>;

TEST_F(PdfText, TextObjectsAsWritten)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> draw;
        Lines lines;
    };
    // A turned text replaces Td by a matrix of cos, sin, -sin, cos and the position, so 45 degrees
    // gives 0.707. Backslashes must be doubled before parentheses are escaped, or the added
    // backslashes would be doubled as well. Characters of code page 1252 take one byte, such as
    // 0x80 for the euro sign, and others become a question mark.
    const Case cases[] = {
        {"plain",
         [](clsPDFCreator &p) { p.DrawText(100, 700, "Totale (euro)", "F1", 12); },
         {"BT", "/F1 12 Tf", "100 700 Td", "(Totale \\(euro\\)) Tj", "ET"}},
        {"turned 90",
         [](clsPDFCreator &p) { p.DrawText(100, 700, "Totale (euro)", "F1", 12, 0, 90); },
         {"BT", "/F1 12 Tf", "0 1 -1 0 100 700 Tm", "(Totale \\(euro\\)) Tj", "ET"}},
        {"turned 45",
         [](clsPDFCreator &p) { p.DrawText(100, 700, "x", "F1", 12, 0, 45); },
         {"BT", "/F1 12 Tf", "0.707 0.707 -0.707 0.707 100 700 Tm", "(x) Tj", "ET"}},
        {"backslashes before parentheses",
         [](clsPDFCreator &p) { p.DrawText(0, 0, "a\\b(c) \\(", "F1", 9.5f); },
         {"BT", "/F1 9.5 Tf", "0 0 Td", "(a\\\\b\\(c\\) \\\\\\() Tj", "ET"}},
        {"empty text, font never loaded",
         [](clsPDFCreator &p) { p.DrawText(1.25f, 2, "", "Nessuno", 10); },
         {"BT", "/Nessuno 10 Tf", "1.25 2 Td", "() Tj", "ET"}},
        {"millimetres",
         [](clsPDFCreator &p) {
             // Only positions are scaled: 25.4 mm becomes 72 points, while the font size stays 10.
             p.ScaleMode(2);
             p.DrawText(25.4f, 10, "x", "F1", 10);
         },
         {"BT", "/F1 10 Tf", "72 28.346 Td", "(x) Tj", "ET"}},
        {"code page 1252",
         [](clsPDFCreator &p) { p.DrawText(0, 0, "€ è “ok” Ω", "F1", 10); },
         {"BT", "/F1 10 Tf", "0 0 Td", "(\x80 \xE8 \x93ok\x94 ?) Tj", "ET"}},
        {"text state",
         [](clsPDFCreator &p) {
             // Each setter writes its operator at once, even with no text following, and a
             // repeated call writes again.
             p.SetCharSpacing(0.5f);
             p.SetWordSpacing(-1);
             p.SetTextHorizontalScaling(50);
             p.SetCharSpacing(2);
         },
         {"0.5 Tc", "-1 Tw", "50 Tz", "2 Tc"}},
        {"rendering modes",
         [](clsPDFCreator &p) {
             // Values outside 0 to 2 are dropped without an error, and fractions in between are
             // kept.
             for (float mode : {3.0f, -1.0f, 2.5f, 0.0f, 2.0f, 1.5f})
                 p.SetTextRenderingMode(mode);
         },
         {"0 Tr", "2 Tr", "1.5 Tr"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageLines(onePage(c.draw)), c.lines) << c.what;
}

TEST_F(PdfText, AlignmentShiftsByTheMeasuredWidth)
{
    // "abc" in Courier New at 10 points is 18 points wide.
    struct Case {
        std::int32_t align;
        std::string x;
    };
    // Three characters of 6 points make 18. Align 1 ends the text at x, 300 - 18 = 282, and 2
    // centres it, 300 - 9 = 291. Other values behave like 0.
    for (const Case &c : {Case{0, "300"}, Case{1, "282"}, Case{2, "291"}, Case{3, "300"}, Case{-1, "300"}}) {
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("align.pdf"));
        pdf.LoadFont("Mono", "Courier New");
        pdf.LoadFontStandard("Std", "Courier");
        pdf.BeginPage();
        pdf.DrawText(300, 700, "abc", "Mono", 10, c.align);
        pdf.DrawText(300, 700, "abc", "Std", 10, c.align);
        pdf.DrawText(300, 700, "abc", "Mono", 10, c.align, 90);
        pdf.EndPage();
        pdf.ClosePDFFile();
        const Lines lines = pageLines(readBytes(path("align.pdf")));
        // Three texts of five lines each, so the position is at index 2, 7 and 12. The size is
        // asserted first because the indexing below is unchecked.
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[2], c.x + " 700 Td") << c.align;
        // A standard font has no widths: the text starts at x.
        EXPECT_EQ(lines[7], "300 700 Td") << c.align;
        // Rotated text shifts along the page's horizontal axis too.
        EXPECT_EQ(lines[12], "0 1 -1 0 " + c.x + " 700 Tm") << c.align;
    }
}

TEST_F(PdfText, TextStateCountsInTheWidthUntilTheNextPage)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("state.pdf"));
    pdf.LoadFont("Mono", "Courier New");
    // Before any page the scaling is 100.
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 18);
    pdf.BeginPage();
    pdf.SetTextHorizontalScaling(50);
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 9);
    pdf.SetWordSpacing(2);
    // The word spacing counts once for the single space and is scaled with the rest: (18 + 2) x
    // 50% = 10.
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 10);
    pdf.DrawText(300, 700, "a b", "Mono", 10, 1);
    pdf.EndPage();
    pdf.BeginPage();
    // PDF text state does not carry over from one page's content to the next, so the measured
    // width must return to 18 as well.
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 18);
    pdf.EndPage();
    pdf.ClosePDFFile();
    // The scaling and the word spacing come first, then BT and the font, which puts the position
    // at index 4. Right aligned, it starts at 300 - 10.
    EXPECT_EQ(pageLines(readBytes(path("state.pdf")))[4], "290 700 Td");
}

TEST_F(PdfText, TextReadsBackAsTyped)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("read.pdf"));
    pdf.LoadFont("Corpo", "Times New Roman");
    pdf.LoadFont("Titolo", "Arial", 1);
    pdf.LoadFont("Macchina", "Courier New", 2);
    pdf.LoadFontStandard("Std", "Helvetica");
    pdf.BeginPage();
    pdf.DrawText(72, 760, "Città di Forlì: perché € 1.000,50 (IVA)", "Corpo", 12);
    pdf.DrawText(523, 730, "Fattura n° 12", "Titolo", 14, 1);
    // This name and "std" below differ in case from the names loaded, so the text reads back
    // properly only if fonts are found regardless of case.
    pdf.DrawText(297.6f, 700, "Targa AB 123 CD", "MACCHINA", 10, 2);
    pdf.DrawText(72, 670, "Helvetica standard", "std", 10);
    pdf.EndPage();
    pdf.ClosePDFFile();

    EXPECT_EQ(qpdfProblems(path("read.pdf")), "");
    const std::string text = textOf(path("read.pdf"));
    // Searched as substrings, because pdftotext decides the spacing and line breaks around each
    // text.
    for (const char *expected : {"Città di Forlì: perché € 1.000,50 (IVA)", "Fattura n° 12",
                                 "Targa AB 123 CD", "Helvetica standard"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

} // namespace
