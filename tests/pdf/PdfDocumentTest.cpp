// The document frame: objects and their numbers, pages, the cross-reference
// table, paper and units, the information dictionary and the file name.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <locale>
#include <regex>
#include <set>

#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

class PdfDocument : public PdfTest
{
};

// Every cross-reference entry points at the header of its own object.
void expectXrefMatches(const std::string &pdf)
{
    // The line break in front keeps the search on the table's own keyword, and adding 2 steps over
    // it to the offset of the letter x. Being a void function, this helper may use ASSERT, which
    // leaves only the helper and not the test that called it.
    const auto xref = pdf.rfind("\r\nxref\r\n") + 2;
    const auto startxref = pdf.find("startxref\r");
    ASSERT_NE(startxref, std::string::npos);
    // Ten characters are the nine of startxref and its CR. stoll skips a line feed that may follow
    // and stops after the digits.
    EXPECT_EQ(std::stoll(pdf.substr(startxref + 10)), static_cast<long long>(xref));
    const std::vector<std::string> lines = splitLines(pdf.substr(xref));
    // The second line reads like "0 8": first object number, then the number of entries. That
    // number includes entry 0, so the objects run from 1 to 7.
    const int size = std::stoi(lines[1].substr(2));
    EXPECT_EQ(lines[2], "0000000000 65535 f");
    for (int n = 1; n < size; ++n) {
        const std::string &entry = lines[2 + n];
        // Ten digits of offset, a space, five of generation, a space and one letter make 18. With
        // the two characters of line end this is the fixed 20 bytes that PDF asks of each entry.
        ASSERT_EQ(entry.size(), 18u) << entry;
        const auto offset = std::stoll(entry.substr(0, 10));
        // The 7 is the length of " 0 obj" with its CR. Comparing at the exact offset means that an
        // entry for object 2 pointing at the 2 inside "12 0 obj" would pass, but one that is a
        // byte off would not.
        EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\r"), 0)
            << "object " << n;
    }
}

// No reader opens a document without pages: closing one is refused and
// leaves no file; one page makes the smallest document that opens.
TEST_F(PdfDocument, ADocumentWithoutPagesIsRefusedAndLeavesNoFile)
{
    for (const bool generated : {false, true}) {
        clsPDFCreator pdf;
        // In the generated case the variable starts without a name, and the checks below work only
        // because InitPDFFile writes the name it chose back into it. That is why a variable is
        // passed and not a temporary.
        std::string name = generated ? std::string() : path("empty.pdf");
        pdf.InitPDFFile(name);
        pdf.LoadFontStandard("F1", "Helvetica");
        ASSERT_TRUE(std::filesystem::exists(name));
        EXPECT_THROW(pdf.ClosePDFFile(), PdfError);
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
        // Nothing left open to draw on or close.
        EXPECT_THROW(pdf.BeginPage(), PdfError);
        EXPECT_THROW(pdf.ClosePDFFile(), PdfError);
    }

    clsPDFCreator pdf;
    pdf.InitPDFFile(path("one.pdf"));
    pdf.BeginPage();
    pdf.EndPage();
    pdf.ClosePDFFile();
    const std::string bytes = readBytes(path("one.pdf"));
    // A search from the end limited to position 0 can match only at the start, so this is a test
    // of the first bytes. Object 1 must follow the header directly.
    EXPECT_EQ(bytes.rfind("%PDF-1.4\r\n1 0 obj\r\n", 0), 0u);
    EXPECT_NE(object(bytes, 3).find("/Count 1\r"), std::string::npos);
    // Eight entries are the free entry 0, four objects that belong to the document and three for
    // the page.
    EXPECT_NE(bytes.find("\r\nxref\r\n0 8\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "%%EOF\r\r\n");
    expectXrefMatches(bytes);
    EXPECT_EQ(qpdfProblems(path("one.pdf")), "");
}

// Without fonts the first page is object 5, its content 6 and the content's length 7; the second
// page starts at 8. Two pages give 1 + 4 + 6 = 11 entries, the figure expected in both the table
// and /Size.
TEST_F(PdfDocument, PagesTakeThreeObjectsEachAfterWhatCameBefore)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("two.pdf"));
    EXPECT_EQ(pdf.BeginPage(), 1);
    pdf.EndPage();
    EXPECT_EQ(pdf.BeginPage(), 2);
    pdf.EndPage();
    EXPECT_EQ(pdf.Pages(), 2);
    pdf.ClosePDFFile();
    const std::string two = readBytes(path("two.pdf"));
    EXPECT_NE(object(two, 5).find("/Contents 6 0 R"), std::string::npos);
    // The length is a reference to the next object, so it can be written after the stream it
    // measures.
    EXPECT_NE(object(two, 6).find("<< /Length 7 0 R >>\rstream\r\nendstream"), std::string::npos);
    EXPECT_EQ(object(two, 7), "7 0 obj\r\n0");
    EXPECT_NE(object(two, 8).find("/Contents 9 0 R"), std::string::npos);
    EXPECT_NE(object(two, 3).find("/Kids [5 0 R 8 0 R  ]\r"), std::string::npos);
    EXPECT_NE(two.find("\r\nxref\r\n0 11\r\n"), std::string::npos);
    EXPECT_NE(two.find("/Size 11\r"), std::string::npos);
    expectXrefMatches(two);

    clsPDFCreator withFont;
    withFont.InitPDFFile(path("font.pdf"));
    // The font takes number 5 and pushes the page to 6, its content to 7 and the length to 8.
    withFont.LoadFontStandard("F1", "Helvetica");
    withFont.BeginPage();
    // Writes the single content line "1 J", three characters and a line end, hence the length of 5
    // checked below.
    withFont.SetLineCap(1);
    withFont.EndPage();
    withFont.ClosePDFFile();
    const std::string font = readBytes(path("font.pdf"));
    EXPECT_NE(object(font, 5).find("/Type /Font"), std::string::npos);
    EXPECT_NE(object(font, 6).find("/Type /Page\r"), std::string::npos);
    // The length counts the content line and its CR LF.
    EXPECT_EQ(object(font, 8), "8 0 obj\r\n5");
    expectXrefMatches(font);
}

TEST_F(PdfDocument, TitleIsEscapedAndReadAsTyped)
{
    struct Case {
        const char *title; // nullptr: not set
        // With nullptr the bytes are not compared here and only the title read back counts.
        const char *written;
        const char *shown;
    };
    // In the UTF-16 case FEFF is the byte order mark and each letter takes four hex digits: 03A9
    // is the omega, 0141 the Polish capital L with stroke.
    const Case cases[] = {
        {nullptr, "/Title (\\(senza titolo\\))\r", "(senza titolo)"},
        {"a(b)\\c", "/Title (a\\(b\\)\\\\c)\r", "a(b)\\c"},
        // Euro, en dash and guillemets have codes in PDFDocEncoding.
        {"Fattura n° 12 – € 1.000,50 «Città»", nullptr, "Fattura n° 12 – € 1.000,50 «Città»"},
        // Greek and Polish letters do not: the whole string goes as UTF-16.
        {"Ωmega Łódź", "/Title <FEFF03A9006D0065006700610020014100F30064017A>\r", "Ωmega Łódź"},
    };
    // Files are numbered from 0, so title2.pdf, read again after the loop, is the third case, the
    // one with the euro sign. The literal searched there is split after \xAB because the C that
    // follows would be taken as one more hex digit.
    int i = 0;
    for (const Case &c : cases) {
        const std::string file = path("title" + std::to_string(i++) + ".pdf");
        clsPDFCreator pdf;
        if (c.title)
            pdf.Title(c.title);
        pdf.InitPDFFile(file);
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        const std::string bytes = readBytes(file);
        if (c.written) {
            EXPECT_NE(object(bytes, 1).find(c.written), std::string::npos) << object(bytes, 1);
        }
        EXPECT_EQ(infoOf(file, "Title"), c.shown);
        EXPECT_EQ(qpdfProblems(file), "");
    }
    // The euro sign is the single byte A0 of PDFDocEncoding, not 1252's 80.
    EXPECT_NE(readBytes(path("title2.pdf"))
                  .find("\x85 \xA0 1.000,50 \xAB"
                        "Citt\xE0\xBB)"),
              std::string::npos);

    // A title given after InitPDFFile comes too late: the document keeps the default, so callers
    // must set it before opening the file.
    clsPDFCreator late;
    late.InitPDFFile(path("late.pdf"));
    late.Title("Tardi");
    late.BeginPage();
    late.EndPage();
    late.ClosePDFFile();
    EXPECT_EQ(infoOf(path("late.pdf"), "Title"), "(senza titolo)");
}

TEST_F(PdfDocument, CreationDateCarriesTheLocalZoneOffset)
{
    const char *saved = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text that getenv returned. Afterwards the
    // pointer only tells whether the variable was set.
    const std::string restore = saved ? saved : "";
    struct Case {
        const char *tz;
        const char *zone;
    };
    // POSIX zone strings count hours west of Greenwich as positive, so the signs are turned round:
    // -05:30 in TZ is +05'30' in the file.
    for (const Case c : {Case{"RUK-05:30", "+05'30'"}, Case{"RUK+03", "-03'00'"}, Case{"UTC0", "+00'00'"}}) {
        setenv("TZ", c.tz, 1);
        // localtime_r need not look at TZ by itself, so each change of the variable is followed by
        // tzset.
        tzset();
        const std::time_t before = std::time(nullptr);
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("date.pdf"));
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        // Kept in a variable because the match results point into this string and are read further
        // down.
        const std::string info = object(readBytes(path("date.pdf")), 1);
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(info, m, std::regex(R"(/CreationDate \(D:(\d{14})([-+]\d\d'\d\d')\)\r)")))
            << info;
        EXPECT_EQ(m[2].str(), c.zone) << c.tz;
        // The local time in that zone, to the second, while the file was made.
        const std::time_t after = std::time(nullptr);
        auto stamp = [](std::time_t t) {
            std::tm local{};
            localtime_r(&t, &local);
            char text[16];
            std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
            return std::string(text);
        };
        // The clock may move to the next second while the file is written, so the time before and
        // the time after are both accepted.
        EXPECT_TRUE(m[1].str() == stamp(before) || m[1].str() == stamp(after)) << c.tz << " " << m[1].str();
    }
    // The zone belongs to the whole process and later tests would see it. A variable that was not
    // set is removed again, which differs from setting it to nothing.
    if (saved)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(PdfDocument, PaperMarginUnitsAndOrientation)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> set;
        const char *media;
        const char *crop;
        bool rotated;
    };
    const Case cases[] = {
        {"defaults", [](clsPDFCreator &) {}, "[0 0 595.2 842]", "[0 0 595.2 842]", false},
        {"margin in points", [](clsPDFCreator &p) { p.Margin(10); }, "[0 0 595.2 842]", "[10 10 585.2 832]",
         false},
        {"width in millimetres",
         [](clsPDFCreator &p) {
             // 210 mm / 25.4 * 72 = 595.276, slightly more than the 595.2 of the default paper, so
             // the result shows that the width was really converted. The height stays as it was.
             p.ScaleMode(2);
             p.PaperWidth(210);
         },
         "[0 0 595.276 842]", "[0 0 595.276 842]", false},
        {"paper code after a width",
         [](clsPDFCreator &p) {
             p.ScaleMode(2);
             p.PaperWidth(210);
             // A paper code replaces both measures, so the width set just before is lost and 595.2
             // returns.
             p.PaperSize(0);
         },
         "[0 0 595.2 842]", "[0 0 595.2 842]", false},
        {"margin kept in points across a unit change",
         [](clsPDFCreator &p) {
             // The margin is converted when it is set. Read again as millimetres it would be about
             // 28 points and the crop box would not start at 10.
             p.Margin(10);
             p.ScaleMode(2);
         },
         "[0 0 595.2 842]", "[10 10 585.2 832]", false},
        {"inches and centimetres",
         [](clsPDFCreator &p) {
             // Each measure uses the unit in force at its call: 8.5 inches are 612 points, and
             // 2.54 cm are one inch, 72 points.
             p.ScaleMode(1);
             p.PaperWidth(8.5f);
             p.ScaleMode(3);
             p.PaperHeight(2.54f);
         },
         "[0 0 612 72]", "[0 0 612 72]", false},
        {"A3", [](clsPDFCreator &p) { p.PaperSize(1); }, "[0 0 842 1190.5]", "[0 0 842 1190.5]", false},
        {"Letter", [](clsPDFCreator &p) { p.PaperSize(2); }, "[0 0 612 792]", "[0 0 612 792]", false},
        {"8.5 x 12", [](clsPDFCreator &p) { p.PaperSize(3); }, "[0 0 612 864]", "[0 0 612 864]", false},
        {"unknown paper",
         [](clsPDFCreator &p) {
             p.PaperSize(2);
             // An unknown code is ignored without an error, and the Letter size chosen before it
             // stays.
             p.PaperSize(9);
         },
         "[0 0 612 792]", "[0 0 612 792]", false},
        {"turned", [](clsPDFCreator &p) { p.Orientation(1); }, "[0 0 595.2 842]", "[0 0 595.2 842]", true},
        {"not turned", [](clsPDFCreator &p) { p.Orientation(2); }, "[0 0 595.2 842]", "[0 0 595.2 842]",
         false},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        c.set(pdf);
        pdf.InitPDFFile(path("paper.pdf"));
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        // Object 3 is the page tree, and the boxes and the rotation set there are inherited by the
        // pages.
        const std::string tree = object(readBytes(path("paper.pdf")), 3);
        EXPECT_NE(tree.find(std::string("/MediaBox ") + c.media + "\r"), std::string::npos) << c.what << tree;
        EXPECT_NE(tree.find(std::string("/CropBox ") + c.crop + "\r"), std::string::npos) << c.what << tree;
        EXPECT_EQ(tree.find("/Rotate 90\r") != std::string::npos, c.rotated) << c.what;
        EXPECT_EQ(qpdfProblems(path("paper.pdf")), "") << c.what;
    }
}

// Paper, margin and unit that would make a page no reader shows are refused
// when set, or when the document is closed with the paper then in force;
// the writer keeps what it had and the document still closes clean.
TEST_F(PdfDocument, ImpossiblePaperMarginAndUnitAreRefused)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> call;
    };
    // A margin counts on both sides. 400 would still fit the height, 842 - 800 = 42, but not the
    // width of 595.2; 297.6 is exactly half the width and would leave a crop box with no width at
    // all.
    const Case cases[] = {
        {"paper width 0", [](clsPDFCreator &p) { p.PaperWidth(0); }},
        {"negative paper height", [](clsPDFCreator &p) { p.PaperHeight(-10); }},
        {"paper width not a number", [](clsPDFCreator &p) { p.PaperWidth(std::nanf("")); }},
        {"paper taller than a PDF page can be", [](clsPDFCreator &p) { p.PaperHeight(20000); }},
        {"unit 7", [](clsPDFCreator &p) { p.ScaleMode(7); }},
        {"negative unit", [](clsPDFCreator &p) { p.ScaleMode(-1); }},
        {"negative margin", [](clsPDFCreator &p) { p.Margin(-1); }},
        {"margin larger than the page", [](clsPDFCreator &p) { p.Margin(400); }},
        {"margin of half the width", [](clsPDFCreator &p) { p.Margin(297.6f); }},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        // The same writer goes on to make a page, and the default boxes found below show that the
        // refused value left no trace.
        EXPECT_THROW(c.call(pdf), PdfError) << c.what;
        pdf.InitPDFFile(path("odd.pdf"));
        pdf.BeginPage();
        pdf.DrawCircle(100, 100, 10);
        pdf.EndPage();
        pdf.ClosePDFFile();
        const std::string tree = object(readBytes(path("odd.pdf")), 3);
        EXPECT_NE(tree.find("/MediaBox [0 0 595.2 842]\r"), std::string::npos) << c.what << tree;
        EXPECT_NE(tree.find("/CropBox [0 0 595.2 842]\r"), std::string::npos) << c.what << tree;
        EXPECT_EQ(qpdfProblems(path("odd.pdf")), "") << c.what;
    }

    // A margin that fitted the paper it was set on, and the smaller paper
    // chosen after it: the close is refused before anything is written.
    clsPDFCreator pdf;
    pdf.Margin(100);
    pdf.ScaleMode(2);
    // 50 mm are about 141.7 points, less than the 200 that two margins of 100 need.
    pdf.PaperWidth(50);
    pdf.InitPDFFile(path("shrunk.pdf"));
    pdf.BeginPage();
    pdf.EndPage();
    const auto size = std::filesystem::file_size(path("shrunk.pdf"));
    EXPECT_THROW(pdf.ClosePDFFile(), PdfError);
    EXPECT_EQ(std::filesystem::file_size(path("shrunk.pdf")), size);
    // After the refused close no new object may be started, but unit and margin can still be
    // corrected and the close repeated on the same file, without another InitPDFFile.
    EXPECT_THROW(pdf.StartObject("Fondo"), PdfError);
    pdf.ScaleMode(0);
    pdf.Margin(10);
    pdf.ClosePDFFile();
    EXPECT_EQ(qpdfProblems(path("shrunk.pdf")), "");
}

TEST_F(PdfDocument, NumbersKeepTheirPointUnderACommaLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale object owns the facet and deletes it. A locale built this way has no name, so the
    // C library's locale stays untouched and only C++ streams and facets see the comma.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string bytes = onePage([](clsPDFCreator &p) {
        p.SetWordSpacing(1.5f);
        p.MoveTo(0.25f, 1234.5f);
    });
    // Put back before the check, so that neither a failure message nor a later test runs under the
    // comma.
    std::locale::global(saved);
    EXPECT_EQ(pageLines(bytes), (std::vector<std::string>{"1.5 Tw", "0.25 1234.5 m"}));
}

TEST_F(PdfDocument, GeneratedNamesAreNewFilesInTheProgramFolder)
{
    namespace fs = std::filesystem;
    // On Linux this link points at the running program, here the test binary, whose folder is
    // where generated files must appear.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    std::set<std::string> made;
    for (int i = 0; i < 20; ++i) {
        std::string name;
        clsPDFCreator pdf;
        pdf.InitPDFFile(name);
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        EXPECT_EQ(fs::path(name).parent_path(), folder);
        EXPECT_TRUE(std::regex_match(fs::path(name).filename().string(), std::regex(R"(~[0-9A-F]+\.pdf)")))
            << name;
        // Twenty documents are made in quick succession, so many are likely to share a second and
        // the time alone would not keep their names apart.
        EXPECT_TRUE(made.insert(name).second) << "name repeated: " << name;
        EXPECT_EQ(qpdfProblems(name), "");
    }

    // Every name of this second and the next two taken: the writer still
    // finds a new one and leaves the others as they were.
    std::set<std::string> taken;
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 3; ++s) {
        const std::time_t t = now + s;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
        for (int r = 0; r < 1000; ++r) {
            char file[40];
            // The name is the 14-digit local time followed by three decimal digits, the whole
            // written in hex. The number has 17 digits and fits 64 bits.
            std::snprintf(file, sizeof file, "~%llX.pdf", std::stoull(stamp) * 1000 + r);
            const std::string p = (folder / file).string();
            // Files that already exist are neither overwritten nor recorded, so taken holds only
            // what this loop created and the clean-up below removes nothing else.
            if (!fs::exists(p) && taken.insert(p).second)
                writeBytes(p, "keep");
        }
    }
    std::string name;
    clsPDFCreator pdf;
    pdf.InitPDFFile(name);
    pdf.BeginPage();
    pdf.EndPage();
    pdf.ClosePDFFile();
    EXPECT_EQ(taken.count(name), 0u) << name;
    EXPECT_EQ(qpdfProblems(name), "");
    made.insert(name);
    int kept = 0;
    for (const std::string &p : taken) {
        // Each file that still holds its original text adds one, so a single overwritten file
        // makes the total fall short of the set's size.
        kept += readBytes(p) == "keep";
        fs::remove(p);
    }
    EXPECT_EQ(kept, static_cast<int>(taken.size()));
    for (const std::string &p : made)
        fs::remove(p);
}

TEST_F(PdfDocument, CallsOutOfOrderAreRefused)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> before; // after InitPDFFile
        std::function<void(clsPDFCreator &)> call;
    };
    auto none = [](clsPDFCreator &) {};
    auto page = [](clsPDFCreator &p) { p.BeginPage(); };
    auto form = [](clsPDFCreator &p) { p.StartObject("Fondo"); };
    auto closed = [](clsPDFCreator &p) {
        p.BeginPage();
        p.EndPage();
        p.ClosePDFFile();
    };
    const Case cases[] = {
        {"drawing with no page", none, [](clsPDFCreator &p) { p.MoveTo(1, 1); }},
        {"text with no page", none, [](clsPDFCreator &p) { p.DrawText(1, 1, "x", "F1", 10); }},
        {"page ended twice", none, [](clsPDFCreator &p) { p.EndPage(); }},
        {"object ended with none open", none, [](clsPDFCreator &p) { p.EndObject(); }},
        {"second page inside the first", page, [](clsPDFCreator &p) { p.BeginPage(); }},
        {"closing with a page open", page, [](clsPDFCreator &p) { p.ClosePDFFile(); }},
        {"font on a page", page, [](clsPDFCreator &p) { p.LoadFont("F1", "Arial"); }},
        {"picture on a page", page,
         [](clsPDFCreator &p) {
             // One pixel at 24 bits needs three bytes, so the picture itself is valid and only the
             // open page can be the reason for the refusal.
             p.LoadImgFromArray("I", {0, 0, 0}, {}, 1, 1, 24);
         }},
        {"form object on a page", page, [](clsPDFCreator &p) { p.StartObject("Logo"); }},
        {"page inside a form object", form, [](clsPDFCreator &p) { p.BeginPage(); }},
        {"font inside a form object", form, [](clsPDFCreator &p) { p.LoadFontStandard("F1", "Helvetica"); }},
        {"drawing after closing", closed, [](clsPDFCreator &p) { p.MoveTo(1, 1); }},
        {"page after closing", closed, [](clsPDFCreator &p) { p.BeginPage(); }},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("order.pdf"));
        c.before(pdf);
        // Measured after the preparing calls, so the comparison shows that the refused call itself
        // added nothing to the file.
        const auto size = std::filesystem::file_size(path("order.pdf"));
        EXPECT_THROW(c.call(pdf), PdfError) << c.what;
        EXPECT_EQ(std::filesystem::file_size(path("order.pdf")), size) << c.what;
    }

    clsPDFCreator unopened;
    EXPECT_THROW(unopened.BeginPage(), PdfError);
    EXPECT_THROW(unopened.ClosePDFFile(), PdfError);
    EXPECT_THROW(unopened.InitPDFFile(path("no/such/folder/x.pdf")), PdfError);
}

TEST_F(PdfDocument, ASecondDocumentStartsAfresh)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("first.pdf"));
    pdf.LoadFont("F1", "Arial");
    pdf.BeginPage();
    pdf.EndPage();
    // Opening another file without closing the first abandons the first, which is why it has no
    // end marker below. Pages, object numbers and fonts start again, so F1 can name a different
    // typeface.
    pdf.InitPDFFile(path("second.pdf"));
    pdf.LoadFont("F1", "Times New Roman");
    EXPECT_EQ(pdf.BeginPage(), 1);
    pdf.DrawText(50, 700, "Seconda", "F1", 12);
    pdf.EndPage();
    pdf.ClosePDFFile();
    EXPECT_EQ(readBytes(path("first.pdf")).find("%%EOF"), std::string::npos);
    EXPECT_EQ(qpdfProblems(path("second.pdf")), "");
    EXPECT_NE(textOf(path("second.pdf")).find("Seconda"), std::string::npos);
    const std::string second = readBytes(path("second.pdf"));
    EXPECT_NE(object(second, 3).find("/Count 1\r"), std::string::npos);
    // Offsets must count from the start of the new file; a position carried over from the first
    // one would put every entry out.
    expectXrefMatches(second);
}

} // namespace
