// Whole small documents, one per group of features, as a reader sees
// them: qpdf finds them clean, poppler counts their pages and reads their
// text.
#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

// Builds a table of small PDFs through clsPDFCreator and checks the finished files with outside
// tools. An entry supplies two callbacks, the page count and strings to look for. The single test
// runs the first callback, InitPDFFile, the second and ClosePDFFile in that order, then reads the
// closed file back. Entries share no creator, so state set in one does not reach the next. The
// files stay under names made from the entries, and the closing checks on the A3 document rely on
// that.
class PdfDocuments : public PdfTest
{
};

struct Document {
    const char *name;
    // Settings such as unit, paper, margin and title go here, because the test calls this on a
    // fresh creator before the file is opened.
    std::function<void(clsPDFCreator &)> properties; // before InitPDFFile
    std::function<void(clsPDFCreator &)> build;      // between InitPDFFile and ClosePDFFile
    int pages;
    // Looked for anywhere in the text of the whole file, not on a given page; an empty list leaves
    // just the structure, page count and rendering checks.
    std::vector<const char *> text;
};

// Fills the properties slot of entries that keep the creator's defaults; the test calls the slot
// without testing for an empty function.
void none(clsPDFCreator &) {}

// Brackets the drawing with BeginPage and EndPage, so a callback cannot leave its page open; an
// empty lambda gives a page with no content of its own.
void page(clsPDFCreator &pdf, const std::function<void()> &draw)
{
    pdf.BeginPage();
    draw();
    pdf.EndPage();
}

const Document kDocuments[] = {
    {"pages, paper and units",
     [](clsPDFCreator &p) {
         p.ScaleMode(2);
         p.PaperSize(1);
         // The unit is millimetres since ScaleMode(2), so this is 42.52 points a side, the figure
         // used in the page size check at the end.
         p.Margin(15);
         p.Orientation(1);
         p.Title("Registro – prova «A3»");
     },
     [](clsPDFCreator &p) {
         p.LoadFontStandard("F1", "Helvetica", 1);
         for (int i = 1; i <= 3; ++i)
             page(p, [&] { p.DrawText(20, 20, "Pagina " + std::to_string(i), "F1", 12); });
     },
     3,
     {"Pagina 1", "Pagina 2", "Pagina 3"}},
    {"text",
     none,
     [](clsPDFCreator &p) {
         p.LoadFont("T", "Times New Roman");
         p.LoadFont("A", "Arial", 1);
         page(p, [&] {
             p.SetCharSpacing(1);
             p.SetWordSpacing(3);
             p.SetTextHorizontalScaling(90);
             p.DrawText(72, 760, "Spett.le Ditta Rossi & C. (Forlì)", "T", 12);
             // Mode 2 fills and strokes the glyphs. It is text state that lasts beyond one
             // DrawText, hence the return to 0 before the next text.
             p.SetTextRenderingMode(2);
             // The last argument 1 ends the text at x = 523; 2, used below, centres it on x, here
             // 297.6, half of the 595.2 page width.
             p.DrawText(523, 700, "Totale € 1.234,56", "A", 14, 1);
             p.SetTextRenderingMode(0);
             // The font was loaded as "A"; the lower case "a" also exercises the lookup that
             // ignores case.
             p.DrawText(297.6f, 650, "centrato", "a", 10, 2);
             // Turned by 30 degrees. This string is left out of the expected texts, so it is
             // covered by the qpdf and rendering checks alone.
             p.DrawText(100, 400, "ruotato", "T", 12, 0, 30);
         });
     },
     1,
     {"Spett.le Ditta Rossi & C. (Forlì)", "Totale € 1.234,56", "centrato"}},
    {"form objects",
     none,
     [](clsPDFCreator &p) {
         p.LoadFont("F1", "Courier New");
         // Option 7 paints the form on every page and 2 on even pages, while "Timbro", with no
         // option, appears just where DrawObject names it. Page 2 draws nothing itself, yet shows
         // both texts.
         p.StartObject("Intestazione", 7);
         p.DrawText(72, 800, "Autosalone di prova", "F1", 10);
         p.SetLineWidth(0.5f);
         p.MoveTo(72, 790);
         p.LineTo(523, 790);
         p.EndObject();
         p.StartObject("Pari", 2);
         p.DrawText(72, 40, "pagina pari", "F1", 8);
         p.EndObject();
         p.StartObject("Timbro");
         p.DrawCircle(450, 100, 30);
         p.EndObject();
         page(p, [&] { p.DrawObject("Timbro"); });
         page(p, [&] {});
     },
     2,
     {"Autosalone di prova", "pagina pari"}},
    {"vector graphics",
     none,
     [](clsPDFCreator &p) {
         page(p, [&] {
             // Red 255 and green 128 packed as red + 256 * green + 65536 * blue. The negative fill
             // below is a grey level, 200 of 255.
             p.SetColorStroke(255 + 256 * 128);
             p.SetColorFill(-200);
             p.SetDash(3, 2);
             p.SetLineWidth(2);
             p.SetLineCap(1);
             p.SetLineJoin(2);
             p.SetMiterLimit(4);
             p.MoveTo(50, 50);
             // Paint mode 0 adds the segment and leaves the path open, so the curve and the last
             // line extend the same path; mode 7 then closes, fills and strokes it.
             p.LineTo(200, 50, 0);
             p.Curve(250, 50, 250, 150, 200, 150, 0);
             p.LineTo(50, 150, 7);
             // Puts back a solid line, or the dash would carry over to the shapes below.
             p.SetDash(0, 0);
             p.Rectangle(300, 50, 100, 80, 5, 15);
             p.DrawCircle(100, 400, 40, 3);
             // After the radius come start and end angle, the ratio of the axes, the pie flag, the
             // rotation, the step in degrees and the paint mode.
             p.Arc(300, 400, 80, 30, 300, 0.5f, true, 15, 5, 5);
             p.Arc(450, 400, 50, 0, 180, 1, false, 0, 10);
         });
     },
     1,
     {}},
    {"pictures raw",
     none,
     [](clsPDFCreator &p) {
         p.LoadImgFromArray("Rgb", {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}, {}, 2, 2, 24);
         p.LoadImgFromArray("Grigio", {0, 128, 255, 64}, {}, 2, 2, 24, 1);
         // Four bits a pixel: each byte is one row of two, so 0x10 holds indices 1 and 0, and 0x20
         // holds 2 and 0, into a palette of three colours.
         p.LoadImgFromArray("Indici", {0x10, 0x20}, {255, 0, 0, 0, 0, 255, 0, 255, 0}, 2, 2, 4);
         p.LoadImgFromArray("Bit", {0x80, 0x40}, {0, 255}, 2, 2, 1, 1);
         // 768 bytes are 256 palette entries of three, all alike, so both indices give the same
         // grey.
         p.LoadImgFromArray("Otto", {0, 1, 1, 0}, std::vector<std::uint8_t>(768, 200), 2, 2, 8);
         page(p, [&] {
             p.DrawImg("Rgb", 50, 800, 100, 100);
             p.DrawImg("Grigio", 200, 800, 100, 100);
             p.DrawImg("Indici", 350, 800, 100, 100);
             p.DrawImg("Bit", 50, 600, 100, 100);
             p.DrawImg("Otto", 200, 600, 100, 100);
         });
     },
     1,
     {}},
    {"pictures ASCII85",
     [](clsPDFCreator &p) { p.EncodeASCII85(true); },
     [](clsPDFCreator &p) {
         p.LoadImgFromArray("Rgb", {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}, {}, 2, 2, 24);
         p.LoadImgFromArray("Bit", {0x80, 0x40}, {0, 255}, 2, 2, 1, 1);
         // 4 x 4 pixels of three bytes give 48 zeros, twelve groups of four; ASCII85 has the short
         // form "z" for such a group.
         p.LoadImgFromArray("Zeri", std::vector<std::uint8_t>(48, 0), {}, 4, 4, 24);
         page(p, [&] {
             p.DrawImg("Rgb", 50, 800, 100, 100);
             p.DrawImg("Bit", 200, 800, 100, 100);
             p.DrawImg("Zeri", 350, 800, 100, 100);
         });
     },
     1,
     {}},
    {"fonts",
     none,
     [](clsPDFCreator &p) {
         const char *families[] = {"Arial", "Times New Roman", "Courier New", "Symbol"};
         const char *standard[] = {"Helvetica", "Times-Roman", "Courier"};
         // Runs on through both loops: four families in four styles become F0 to F15, and the
         // standard fonts S16 to S18.
         int n = 0;
         for (const char *family : families)
             for (int style = 0; style < 4; ++style)
                 p.LoadFont("F" + std::to_string(n++), family, style);
         for (const char *base : standard)
             p.LoadFontStandard("S" + std::to_string(n++), base);
         page(p, [&] {
             // Stops before F12, the first Symbol font, whose letters would read back as Greek and
             // not as "Carattere".
             for (int i = 0; i < 12; ++i)
                 p.DrawText(72, 800 - 20.0f * i, "Carattere " + std::to_string(i), "F" + std::to_string(i),
                            12);
             p.DrawText(72, 500, "abgd", "F12", 12);
             for (int i = 16; i < 19; ++i)
                 p.DrawText(72, 800 - 20.0f * i, "Standard " + std::to_string(i), "S" + std::to_string(i),
                            12);
         });
     },
     1,
     {"Carattere 0", "Carattere 5", "Carattere 11", "Standard 16", "Standard 18"}},
};

TEST_F(PdfDocuments, EachDocumentIsCleanAndReadsBack)
{
    for (const Document &d : kDocuments) {
        // The entry's name becomes the file name, so names must differ and suit the file system.
        const std::string file = path(std::string(d.name) + ".pdf");
        clsPDFCreator pdf;
        d.properties(pdf);
        pdf.InitPDFFile(file);
        d.build(pdf);
        pdf.ClosePDFFile();

        EXPECT_EQ(qpdfProblems(file), "") << d.name;
        EXPECT_EQ(infoOf(file, "Pages"), std::to_string(d.pages)) << d.name;
        const std::string text = textOf(file);
        for (const char *expected : d.text)
            EXPECT_NE(text.find(expected), std::string::npos) << d.name << ": " << expected << "\n" << text;
        // Pages count from 1 here; a null image means that poppler could not render the page.
        for (int k = 1; k <= d.pages; ++k)
            EXPECT_FALSE(render(file, k).isNull()) << d.name << " page " << k;
    }
    const std::string a3 = path("pages, paper and units.pdf");
    EXPECT_EQ(infoOf(a3, "Title"), "Registro – prova «A3»");
    EXPECT_EQ(infoOf(a3, "Page rot"), "90");
    // A3 less a margin of 15 mm (42.52 points) on each side.
    EXPECT_EQ(infoOf(a3, "Page size").substr(0, 16), "756.96 x 1105.46");
}

} // namespace
