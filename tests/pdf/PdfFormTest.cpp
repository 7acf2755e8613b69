// Form objects: their two objects, the pages that paint them by
// themselves, and how they look once painted.
#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

// Records form objects between StartObject and EndObject and checks where they are painted, by
// their option bits or by DrawObject. A form takes two objects, the stream and then its length,
// and is listed in the resources in object 4. Forms chosen by their bits are painted at the start
// of a page, in the order they were defined, so page content lies over them. A form has to be
// ended before the page that shows it begins.
class PdfForm : public PdfTest
{
};

TEST_F(PdfForm, PageSelectionBits)
{
    struct Case {
        std::vector<std::int32_t> options;
        const char *pages; // x drawn, . not drawn, pages 1 to 5
    };
    // Bit 2 selects even pages and 4 odd ones. With 12, 13 and 14, bit 8 leaves out page 1, but 15
    // paints all five. Bits 1 and 8 alone select nothing.
    const Case cases[] = {
        {{0, 1, 8, 9}, "....."},     {{2, 3, 10, 11}, ".x.x."}, {{4, 5}, "x.x.x"},
        {{6, 7, 15}, "xxxxx"},       {{12, 13}, "..x.x"},       {{14}, ".xxxx"},
        {{16 + 4, 32 + 2}, "xxxxx"}, // higher bits are ignored
    };
    for (const Case &c : cases) {
        for (std::int32_t options : c.options) {
            clsPDFCreator pdf;
            pdf.InitPDFFile(path("auto.pdf"));
            pdf.StartObject("Fondo", options);
            pdf.Rectangle(10, 10, 50, 50);
            pdf.EndObject();
            // 20 acts as 4 and 34 as 2. The second form takes the other half of the pages, so
            // "xxxxx" comes out if the higher bits had no effect and the second form is painted as
            // well.
            if (options >= 16) { // a second object completes the pattern
                pdf.StartObject("Altro", options == 20 ? 2 : 4);
                pdf.EndObject();
            }
            for (int page = 0; page < 5; ++page) {
                pdf.BeginPage();
                pdf.EndPage();
            }
            pdf.ClosePDFFile();
            const std::string bytes = readBytes(path("auto.pdf"));
            std::string drawn;
            for (int page = 1; page <= 5; ++page) {
                // A form painted by the page selection is the first operator, so the first line is
                // enough; a page without one has no lines at all.
                const auto lines = pageLines(bytes, page);
                drawn += (!lines.empty() && (lines[0] == "/Fondo Do" || lines[0] == "/Altro Do")) ? 'x' : '.';
            }
            EXPECT_EQ(drawn, c.pages) << "Options " << options;
            EXPECT_EQ(qpdfProblems(path("auto.pdf")), "") << "Options " << options;
        }
    }
}

TEST_F(PdfForm, ObjectsLengthBoxAndOrder)
{
    clsPDFCreator pdf;
    // Set before the forms start, since it fixes their box: 20 in from each edge of a 595.2 x 842
    // page gives [20 20 575.2 822].
    pdf.Margin(20);
    pdf.InitPDFFile(path("form.pdf"));
    pdf.StartObject("Form1", 7);
    pdf.SetColorFill(-128);
    pdf.Rectangle(0, 0, 100, 100, 4);
    pdf.EndObject();
    // Neither content nor options: it must give a stream of length 0 and stay off the pages until
    // DrawObject names it.
    pdf.StartObject("Vuoto");
    pdf.EndObject();
    pdf.StartObject("Logo", 7);
    pdf.MoveTo(1, 2);
    pdf.EndObject();
    pdf.BeginPage();
    pdf.DrawText(100, 100, "sopra", "F1", 10);
    pdf.EndPage();
    pdf.BeginPage();
    pdf.DrawObject("Vuoto");
    pdf.EndPage();
    // Started after page 2: painted from page 3 on.
    pdf.StartObject("Dopo", 7);
    pdf.EndObject();
    pdf.BeginPage();
    pdf.EndPage();
    pdf.ClosePDFFile();
    const std::string bytes = readBytes(path("form.pdf"));

    const std::string first = object(bytes, 5);
    EXPECT_EQ(first,
              "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /Form1\r/BBox [20 20 575.2 "
              "822]\r/Matrix [1 0 0 1 0 0]\r/Length 6 0 R >>\rstream\r\n0.502 g\r\nn\r\n0 0 100 100 re\r\n"
              "f\r\nendstream");
    // The length counts the line ends of the content, up to the one before "endstream".
    EXPECT_EQ(object(bytes, 6),
              "6 0 obj\r\n" + std::to_string(std::string("0.502 g\r\nn\r\n0 0 100 100 re\r\nf\r\n").size()));
    EXPECT_NE(object(bytes, 7).find("/Length 8 0 R >>\rstream\r\nendstream"), std::string::npos);
    EXPECT_EQ(object(bytes, 8), "8 0 obj\r\n0");
    EXPECT_NE(
        object(bytes, 4).find("/XObject <<\r\r/Form1 5 0 R \r/Vuoto 7 0 R \r/Logo 9 0 R \r/Dopo 17 0 R \r>>"),
        std::string::npos)
        << object(bytes, 4);

    EXPECT_EQ(pageLines(bytes, 1), (std::vector<std::string>{"/Form1 Do", "/Logo Do", "BT", "/F1 10 Tf",
                                                             "100 100 Td", "(sopra) Tj", "ET"}));
    // "Vuoto" was defined before "Logo" but follows it here, because DrawObject writes at the
    // point of the call, after the forms painted at the start.
    EXPECT_EQ(pageLines(bytes, 2), (std::vector<std::string>{"/Form1 Do", "/Logo Do", "/Vuoto Do"}));
    EXPECT_EQ(pageLines(bytes, 3), (std::vector<std::string>{"/Form1 Do", "/Logo Do", "/Dopo Do"}));
    EXPECT_EQ(qpdfProblems(path("form.pdf")), "");
}

TEST_F(PdfForm, PaintedBeneathThePageAndClippedToTheMargins)
{
    clsPDFCreator pdf;
    // The margin in force when the form starts becomes its clipping box; setting it to 0 later
    // changes the pages and leaves this box alone.
    pdf.Margin(36);
    pdf.InitPDFFile(path("look.pdf"));
    pdf.LoadFont("F1", "Arial");
    pdf.StartObject("Carta", 7);
    pdf.SetColorFill(255 + 256 * 200);   // orange
    pdf.Rectangle(0, 0, 595.2f, 842, 4); // the whole page, cut at the margins
    pdf.DrawText(100, 500, "Intestazione Ditta", "F1", 20);
    pdf.EndObject();
    pdf.Margin(0); // the pages show the whole paper
    pdf.BeginPage();
    // The page sets its own colour; the square lies wholly inside the orange area, so blue at 250,
    // 250 proves that the page is painted over the form.
    pdf.SetColorFill(65536 * 255); // blue over the form
    pdf.Rectangle(200, 200, 100, 100, 4);
    pdf.EndPage();
    pdf.ClosePDFFile();

    EXPECT_EQ(qpdfProblems(path("look.pdf")), "");
    EXPECT_NE(textOf(path("look.pdf")).find("Intestazione Ditta"), std::string::npos);
    const QImage page = render(path("look.pdf"));
    ASSERT_FALSE(page.isNull());
    // Inside the box, which starts at 36, and clear of both the square and the text.
    EXPECT_TRUE(near(pixelAt(page, 100, 100), 255, 200, 0)) << pixelAt(page, 100, 100).name().toStdString();
    EXPECT_TRUE(near(pixelAt(page, 250, 250), 0, 0, 255)) << pixelAt(page, 250, 250).name().toStdString();
    // Within the page but outside the margins: clipped by the bounding box.
    EXPECT_TRUE(near(pixelAt(page, 10, 10), 255, 255, 255)) << pixelAt(page, 10, 10).name().toStdString();
}

} // namespace
