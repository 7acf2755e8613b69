// Fonts: the font objects written, the width of texts against the metric
// tables, and the names under which fonts are found.
#include <filesystem>

#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

// Loads fonts through LoadFont and LoadFontStandard and checks what follows from it: the width
// Length returns, the objects written, and the names under which DrawText finds a font. LoadFont
// takes two objects, the font and its descriptor, and has widths; LoadFontStandard takes one and
// has none. Object numbers follow the order of the calls, from 5 for the first font, with the
// resources in object 4, so a load moved or added shifts the numbers checked. Files are read back
// after ClosePDFFile, but widths need no closed file.
class PdfFont : public PdfTest
{
};

// Expected widths are the sum of the glyph widths, in thousandths of the size, times size / 1000.
// "AMWa" in plain Times at 12 is (722 + 889 + 944 + 444) * 12 / 1000 = 35.988 points. At size 10
// the factor is 1 / 100.
TEST_F(PdfFont, TextWidthsFollowTheMetricTables)
{
    struct Case {
        const char *family;
        std::int32_t style;
        const char *text;
        float size;
        float width; // points
    };
    // Characters count, not bytes: "Totale € 1.000" is 14 characters of 600 although the euro sign
    // takes three bytes in UTF-8. The family "times newroman" still selects Times New Roman, so
    // case and spaces do not matter in it.
    const Case cases[] = {
        {"Courier New", 0, "a b", 10, 18},
        {"Courier New", 3, "Totale € 1.000", 12, 14 * 600 * 12 / 1000.0f},
        {"Times New Roman", 0, "AMWa", 12, (722 + 889 + 944 + 444) * 12 / 1000.0f},
        {"Times New Roman", 1, "AMWa", 12, (722 + 944 + 1000 + 500) * 12 / 1000.0f},
        {"Times New Roman", 2, "AMWa", 10, (611 + 833 + 833 + 500) * 10 / 1000.0f},
        {"times newroman", 3, "AMWaÿ", 10, (667 + 889 + 889 + 500 + 444) * 10 / 1000.0f},
        {"Arial", 0, "Mila, 10.", 10, (833 + 222 + 222 + 556 + 278 + 278 + 556 + 556 + 278) / 100.0f},
        {"Arial", 2, "m€é", 10, (833 + 556 + 556) / 100.0f},
        {"Arial", 1, "mil ÿ", 10, (889 + 278 + 278 + 278 + 556) / 100.0f},
        {"Times", 3, "Wim", 10, (944 + 278 + 889) / 100.0f}, // any other family is Arial
        {"Symbol", 0, "aAmWl", 10, (631 + 722 + 576 + 768 + 549) / 100.0f},
        {"Symbol", 2, "\x1E\x1F", 10, 12}, // codes 30 and 31: 600
        {"Symbol", 1, "\x1D", 10, 3.32f},  // below 30: the missing width
        {"Symbol", 0, "\u00A0é\x7F", 10, (600 + 384 + 600) / 100.0f},
        {"Times New Roman", 0, "\x7F\u00A0", 10, (778 + 250) / 100.0f},
        {"Arial", 0, "", 10, 0},
    };
    // A new creator for each case lets the name "F" be used again, since a second load under one
    // name is refused. No page is begun: Length works from the loaded font alone.
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("width.pdf"));
        pdf.LoadFont("F", c.family, c.style);
        EXPECT_FLOAT_EQ(pdf.Length(c.text, "F", c.size), c.width)
            << c.family << " " << c.style << " " << c.text;
    }
}

// Three Courier characters of 600 at size 10 give the base width of 18 points, and each setting is
// put back before the next so that its effect shows alone.
TEST_F(PdfFont, WidthTakesTheTextStateAndTheUnit)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("state.pdf"));
    pdf.LoadFont("Mono", "Courier New");
    pdf.LoadFont("Nul", "Arial");
    pdf.LoadFontStandard("Std", "Courier");
    pdf.BeginPage();
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 18);
    // Added once, for the single space: 18 + 2 = 20.
    pdf.SetWordSpacing(2);
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 20);
    pdf.SetWordSpacing(0);
    // Added after each of the three characters, the last included: 18 + 3 = 21.
    pdf.SetCharSpacing(1);
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 21);
    pdf.SetCharSpacing(0);
    pdf.SetTextHorizontalScaling(50);
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 9);
    pdf.SetTextHorizontalScaling(100);
    // The width comes back in the current unit: 18 points are 18 / 72 * 25.4 = 6.35 mm.
    pdf.ScaleMode(2);
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 6.35f);
    // Inches from here to the end, which is why the long text below is divided by 72: 40000
    // characters at size 1 are 24000 points, or 333.33 inches.
    pdf.ScaleMode(1);
    EXPECT_FLOAT_EQ(pdf.Length("a b", "Mono", 10), 0.25f);
    // No widths for a standard font or a name never loaded.
    EXPECT_EQ(pdf.Length("a b", "Std", 10), 0);
    EXPECT_EQ(pdf.Length("a b", "Altro", 10), 0);
    // A long text is measured whole.
    EXPECT_FLOAT_EQ(pdf.Length(std::string(40000, 'x'), "Mono", 1), 40000 * 600 / 1000.0f / 72);
}

TEST_F(PdfFont, FontObjectsAsWritten)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("fonts.pdf"));
    // A named string, not a literal, because the load changes the caller's variable:
    // LoadFontStandard strips the spaces and keeps the case, while LoadFont below also turns it to
    // capitals.
    std::string family = "Courier New";
    pdf.LoadFontStandard("S1", family, 2);
    EXPECT_EQ(family, "CourierNew");
    std::string mono = "courier new";
    pdf.LoadFont("F1", mono, 1);
    EXPECT_EQ(mono, "COURIERNEW");
    pdf.LoadFont("Sym", "Symbol");
    // Style 7 is accepted here and adds no suffix to the base font name, whereas LoadFont throws
    // for a style outside 0 to 3.
    pdf.LoadFontStandard("S2", "Times Roman", 7);
    // One empty page makes the document complete for qpdf; it becomes object 11, after the ten
    // objects before it.
    pdf.BeginPage();
    pdf.EndPage();
    pdf.ClosePDFFile();
    const std::string bytes = readBytes(path("fonts.pdf"));

    EXPECT_EQ(object(bytes, 5),
              "5 0 obj\r\n<< /Type /Font /Subtype /Type1 /Name /S1 /BaseFont /CourierNew,Italic "
              "/Encoding /WinAnsiEncoding >>");
    const std::string courier = object(bytes, 6);
    // The 11 covers the nine characters of "/Widths [" and the line end after them, so the
    // comparison stops just before the first width.
    EXPECT_EQ(courier.substr(0, courier.find("/Widths [") + 11),
              "6 0 obj\r\n<< /Type /Font \r/Subtype /TrueType\r/Name /F1\r/BaseFont "
              "/CourierNew,Bold\r/FirstChar 32\r"
              "/LastChar 255\r/FontDescriptor 7 0 R\r/Encoding /WinAnsiEncoding\r/Widths [\r\n");
    std::string row;
    // Widths are written sixteen to a line, each followed by a space. Characters 32 to 255 are 224
    // widths, so fourteen full lines and then the closing one.
    for (int i = 0; i < 16; ++i)
        row += "600 ";
    const auto widthLines = splitLines(courier.substr(courier.find("/Widths [") + 11));
    ASSERT_EQ(widthLines.size(), 15u);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(widthLines[i], row);
    EXPECT_EQ(widthLines[14], "] >>");
    // Flags 16418 is the 34 of plain Courier New plus the 16384 that bold adds.
    EXPECT_EQ(object(bytes, 7),
              "7 0 obj\r\n<<\r/Type /FontDescriptor\r/FontName /CourierNew,Bold\r/Flags 16418 "
              "/FontBBox [-250 -300 720 1000] /MissingWidth 600 /StemV 191 /StemH 191 "
              "/ItalicAngle 0 /CapHeight 833 /XHeight 417 /Ascent 833 /Descent -300 /Leading 133 "
              "/MaxWidth 600 /AvgWidth 600\r>>");

    // Symbol starts at 30, two codes earlier than the text fonts: 226 widths, which leave two over
    // after fourteen lines of sixteen.
    const auto symbolLines = splitLines(object(bytes, 8));
    ASSERT_EQ(symbolLines.size(), 18u); // header, dictionary, 14 lines of 16, a line of 2, end
    EXPECT_NE(symbolLines[1].find("/FirstChar 30\r"), std::string::npos);
    // 600 for codes 30 and 31, then 250 for the space at 32.
    EXPECT_EQ(symbolLines[2].substr(0, 12), "600 600 250 ");
    EXPECT_EQ(symbolLines[16], "494 600 ");
    EXPECT_NE(object(bytes, 9).find(
                  "/FontName /Symbol\r/Flags 6 /FontBBox [-250 -220 1246 1005] /MissingWidth 332 "),
              std::string::npos);
    EXPECT_NE(object(bytes, 10).find("/BaseFont /TimesRoman /Encoding"), std::string::npos);
    // The resources list the fonts in the order they were loaded, and the descriptors, 7 and 9, do
    // not appear among them.
    EXPECT_NE(object(bytes, 4).find("/Font <<\r/S1 5 0 R \r/F1 6 0 R \r/Sym 8 0 R \r/S2 10 0 R \r>>\r"),
              std::string::npos);
    EXPECT_NE(object(bytes, 11).find("/Type /Page\r"), std::string::npos);
    EXPECT_EQ(qpdfProblems(path("fonts.pdf")), "");
}

// Symbolic fonts keep their built-in encoding: no /Encoding, so a reader
// shows their own glyphs ("a" is alpha in Symbol, "4" a check mark in
// ZapfDingbats); text fonts keep WinAnsiEncoding.
TEST_F(PdfFont, SymbolicFontsKeepTheirOwnEncodingAndShow)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("symbols.pdf"));
    pdf.LoadFontStandard("Sy", "Symbol");
    pdf.LoadFontStandard("Zd", "Zapf Dingbats");
    // Loaded but not drawn with. It takes objects 7 and 8, so Helvetica is object 9.
    pdf.LoadFont("St", "symbol");
    pdf.LoadFontStandard("He", "Helvetica");
    pdf.BeginPage();
    pdf.DrawText(100, 700, "abg", "Sy", 24);
    pdf.DrawText(100, 600, "4", "Zd", 24);
    pdf.DrawText(100, 500, "Testo", "He", 24);
    pdf.EndPage();
    pdf.ClosePDFFile();
    const std::string bytes = readBytes(path("symbols.pdf"));

    EXPECT_EQ(object(bytes, 5), "5 0 obj\r\n<< /Type /Font /Subtype /Type1 /Name /Sy /BaseFont /Symbol >>");
    EXPECT_EQ(object(bytes, 6),
              "6 0 obj\r\n<< /Type /Font /Subtype /Type1 /Name /Zd /BaseFont /ZapfDingbats >>");
    // The font written by LoadFont must leave the entry out too, not just the standard ones.
    EXPECT_EQ(object(bytes, 7).find("/Encoding"), std::string::npos) << object(bytes, 7);
    EXPECT_NE(object(bytes, 9).find("/Encoding /WinAnsiEncoding"), std::string::npos);
    EXPECT_EQ(qpdfProblems(path("symbols.pdf")), "");

    // Reading Greek letters back from "abg" shows that poppler used the font's own encoding; with
    // WinAnsiEncoding the codes would stand for Latin letters.
    const std::string text = textOf(path("symbols.pdf"));
    EXPECT_NE(text.find("\u03B1\u03B2\u03B3"), std::string::npos) << text; // alpha beta gamma
    EXPECT_NE(text.find("\u2714"), std::string::npos) << text;             // heavy check mark
    EXPECT_NE(text.find("Testo"), std::string::npos) << text;
    // The glyphs are drawn: ink where each symbol stands.
    const QImage page = render(path("symbols.pdf"));
    // The baselines of the two symbol texts. A box of 50 by 16 points above each is sampled at 800
    // places, and a dark sample adds 1; more than 20 are needed, so stray dark pixels do not pass
    // for a glyph.
    for (const double y : {700.0, 600.0}) {
        int ink = 0;
        for (double x = 100; x < 150; x += 1)
            for (double dy = 0; dy < 16; dy += 1)
                ink += pixelAt(page, x, y + dy).lightness() < 128;
        EXPECT_GT(ink, 20) << y;
    }
}

// Descriptor strings are fragments, long enough to pin what a style changes. Flags add up: italic
// adds 64 and bold 16384 to the family's value, so Courier New goes from 34 to 98, and to 16482
// with both.
TEST_F(PdfFont, DescriptorsOfEveryFamilyAndStyle)
{
    struct Case {
        const char *family;
        std::int32_t style;
        const char *baseFont;
        const char *descriptor;
    };
    // Verdana, a family without tables of its own, is written as Arial.
    const Case cases[] = {
        {"Courier New", 0, "CourierNew",
         "/Flags 34 /FontBBox [-250 -300 720 1000] /MissingWidth 600 /StemV 109 /StemH 109 /ItalicAngle 0 "
         "/CapHeight 833 /XHeight 417 /Ascent 833 /Descent -300 /Leading 133 /MaxWidth 600 /AvgWidth 600"},
        {"Courier New", 2, "CourierNew,Italic", "/Flags 98 "},
        {"Courier New", 3, "CourierNew,BoldItalic", "/Flags 16482 "},
        {"Times New Roman", 0, "TimesNewRoman",
         "/Flags 34 /FontBBox [-250 -216 1200 1000] /MissingWidth 333 "},
        {"Times New Roman", 1, "TimesNewRoman,Bold", "/MaxWidth 1001 /AvgWidth 401"},
        {"Times New Roman", 2, "TimesNewRoman,Italic", "/ItalicAngle -11 "},
        {"Times New Roman", 3, "TimesNewRoman,BoldItalic", "/StemV 131 /StemH 131 "},
        {"Symbol", 1, "Symbol,Bold", "/Flags 16390 "},
        {"Symbol", 2, "Symbol,Italic", "/Flags 70 "},
        {"Symbol", 3, "Symbol,BoldItalic", "/Flags 16454 "},
        {"Arial", 0, "Arial", "/Flags 32 /FontBBox [-250 -221 1190 1000] /MissingWidth 272 "},
        {"Arial", 1, "Arial,Bold", "/Flags 16416 /FontBBox [-250 -212 1120 1000] /MissingWidth 311 "},
        {"Arial", 2, "Arial,Italic", "/Flags 96 /FontBBox [-250 -212 1134 1000] /MissingWidth 259 "},
        {"Verdana", 3, "Arial,BoldItalic", "/Flags 16480 "},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("descr.pdf"));
        pdf.LoadFont("F", c.family, c.style);
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        const std::string bytes = readBytes(path("descr.pdf"));
        // The "\r" after the name matters: without it "/CourierNew" would also match
        // "/CourierNew,Bold".
        EXPECT_NE(object(bytes, 5).find(std::string("/BaseFont /") + c.baseFont + "\r"), std::string::npos)
            << c.baseFont;
        EXPECT_NE(object(bytes, 6).find(std::string("/FontName /") + c.baseFont + "\r/Flags "),
                  std::string::npos)
            << c.baseFont;
        EXPECT_NE(object(bytes, 6).find(c.descriptor), std::string::npos) << c.baseFont << "\n"
                                                                          << object(bytes, 6);
    }
}

// The two load calls share one set of names, compared without case. A refused call must leave both
// the file and the set as they were.
TEST_F(PdfFont, NamesAreFoundRegardlessOfCaseAndLoadedOnce)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("names.pdf"));
    pdf.LoadFont("Body", "Times New Roman");
    pdf.LoadFontStandard("Std", "Helvetica");
    // Taken while the document is open, to compare after the refused loads.
    const auto size = std::filesystem::file_size(path("names.pdf"));
    // Refused before anything is written or registered.
    EXPECT_THROW(pdf.LoadFont("BODY", "Arial"), PdfError);
    EXPECT_THROW(pdf.LoadFontStandard("body", "Courier"), PdfError);
    EXPECT_THROW(pdf.LoadFont("Std", "Arial"), PdfError);
    // Styles run from 0 to 3, so 4 and -1 are the nearest values refused on either side.
    EXPECT_THROW(pdf.LoadFont("Titolo", "Arial", 4), PdfError);
    EXPECT_THROW(pdf.LoadFont("Titolo", "Arial", -1), PdfError);
    EXPECT_THROW(pdf.LoadFont("", "Arial"), PdfError);
    EXPECT_EQ(std::filesystem::file_size(path("names.pdf")), size);
    // The refused name stays free; the widths are those of the first load.
    pdf.LoadFont("Titolo", "Courier New", 3);
    // 29.99, from the Times tables: the refused Arial load under "BODY" did not replace the first
    // font.
    EXPECT_FLOAT_EQ(pdf.Length("AMWa", "BODY", 10), (722 + 889 + 944 + 444) / 100.0f);
    EXPECT_FLOAT_EQ(pdf.Length("ab", "titolo", 10), 12);

    pdf.BeginPage();
    pdf.DrawText(100, 700, "Corpo del testo", "BODY", 12);
    pdf.DrawText(100, 680, "Standard", "STD", 12);
    // Ends at x = 300: "ab" is 2 * 600 * 10 / 1000 = 12 wide, so the text starts at 288.
    pdf.DrawText(300, 650, "ab", "TITOLO", 10, 1);
    pdf.EndPage();
    pdf.ClosePDFFile();

    const std::string bytes = readBytes(path("names.pdf"));
    // Each text writes five lines, BT, Tf, Td, Tj and ET, so the Tf lines stand at 1, 6 and 11.
    // They carry the name as first loaded, not as spelled in DrawText, since it must match the
    // resource key.
    const auto lines = pageLines(bytes);
    EXPECT_EQ(lines[1], "/Body 12 Tf");
    EXPECT_EQ(lines[6], "/Std 12 Tf");
    EXPECT_EQ(lines[11], "/Titolo 10 Tf");
    EXPECT_EQ(lines[12], "288 650 Td");
    EXPECT_EQ(count(object(bytes, 4), "/Body "), 1);
    EXPECT_EQ(qpdfProblems(path("names.pdf")), "");
    const std::string text = textOf(path("names.pdf"));
    EXPECT_NE(text.find("Corpo del testo"), std::string::npos);
    EXPECT_NE(text.find("Standard"), std::string::npos);
}

// A PDF name cannot hold a space, a slash or a parenthesis as such; they are written as # and two
// hex digits, #20, #2F, #28 and #29. Resource key and operator must be escaped alike or the reader
// would not find the object.
TEST_F(PdfFont, UnsafeNamesAreWrittenAsPdfNames)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("unsafe.pdf"));
    pdf.LoadFont("Corpo testo/1", "Arial");
    pdf.StartObject("Logo (ditta)", 7);
    pdf.EndObject();
    pdf.LoadImgFromArray("Foto#1", {0, 0, 0}, {}, 1, 1, 24);
    pdf.BeginPage();
    // The lookup works on the name as given by the caller, before escaping, and still ignores
    // case.
    pdf.DrawText(100, 700, "Nome con spazi", "corpo TESTO/1", 12);
    pdf.DrawImg("Foto#1", 100, 600, 10, 10);
    pdf.EndPage();
    pdf.ClosePDFFile();
    const std::string bytes = readBytes(path("unsafe.pdf"));
    EXPECT_NE(object(bytes, 4).find("/Corpo#20testo#2F1 5 0 R \r"), std::string::npos);
    EXPECT_NE(object(bytes, 4).find("/Logo#20#28ditta#29 7 0 R \r"), std::string::npos);
    const auto lines = pageLines(bytes);
    // Option 7 paints the form ahead of the page's own content, so it comes before the BT of the
    // text.
    EXPECT_EQ(lines[0], "/Logo#20#28ditta#29 Do");
    EXPECT_EQ(lines[2], "/Corpo#20testo#2F1 12 Tf");
    EXPECT_EQ(qpdfProblems(path("unsafe.pdf")), "");
    EXPECT_NE(textOf(path("unsafe.pdf")).find("Nome con spazi"), std::string::npos);
}

} // namespace
