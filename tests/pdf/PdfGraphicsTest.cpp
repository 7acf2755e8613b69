// Line art: the operators each call writes, the refused calls, and the
// drawing as poppler renders it.
#include <filesystem>

#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

// Calls the drawing methods and checks them at two levels: the exact operators in the page stream,
// and pixels of the page as poppler renders it. Coordinates are converted to points and written
// with at most three decimals. Colours, widths and dashes hold until changed, so the order of
// calls matters within a page. A call with an argument that cannot be drawn throws PdfError before
// anything is written, while some out-of-range style values are passed over without an error.
class PdfGraphics : public PdfTest
{
};

using Lines = std::vector<std::string>;

TEST_F(PdfGraphics, OperatorsAsWritten)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> draw;
        Lines lines;
    };
    // Curved corners and circles place their control points at 0.55 of the radius: with radius 10,
    // a corner starting at x = 100 has its first control point at 105.5. A radius of 40 on a side
    // of 50 is cut to 25, half the side.
    const Case cases[] = {
        {"greys and colours",
         [](clsPDFCreator &p) {
             p.SetColorStroke(0);
             // Zero and negative values down to -255 are grey, written with one component: -51
             // gives 51 / 255 = 0.2. Positive values are red + 256 * green + 65536 * blue and keep
             // three components even when these are equal.
             p.SetColorStroke(-255);
             p.SetColorStroke(255);
             p.SetColorFill(128 + 256 * 128 + 65536 * 128);
             p.SetColorFill(-51);
             p.SetColorStroke(0x7F000000 + 65536 * 255); // bits above the third byte ignored
             p.SetColorFill(-16777216);                  // every component 0
         },
         {"0 G", "1 G", "1 0 0 RG", "0.502 0.502 0.502 rg", "0.2 g", "0 0 1 RG", "0 0 0 rg"}},
        {"dash",
         [](clsPDFCreator &p) {
             // Two zeros give an empty array, a solid line; a gap left out counts as 0.
             p.SetDash(0, 0);
             p.SetDash(3, 0);
             p.SetDash(3);
             p.SetDash(2.5f, 1);
         },
         {"[ ] 0 d", "[3 0] 0 d", "[3 0] 0 d", "[2.5 1] 0 d"}},
        {"line style",
         [](clsPDFCreator &p) {
             // Caps and joins run from 0 to 2 and the miter limit starts at 1. The 3, the -1 and
             // the 0.99 write nothing and do not throw, so seven calls leave four lines.
             p.SetLineWidth(0.5f);
             p.SetLineCap(3);
             p.SetLineCap(2);
             p.SetLineJoin(-1);
             p.SetLineJoin(1);
             p.SetMiterLimit(0.99f);
             p.SetMiterLimit(1);
         },
         {"0.5 w", "2 J", "1 j", "1 M"}},
        {"line painting",
         [](clsPDFCreator &p) {
             // The paint mode is read as bits: 1 strokes, 2 closes the path, 4 fills. So 3 gives h
             // and S, 5 gives B and 7 gives b. In 8 the three bits are all clear and the path
             // stays open; 6 needs no h, since filling closes the path by itself.
             p.MoveTo(72, 144);
             p.LineTo(10, 20);
             p.LineTo(10, 20, 3);
             p.LineTo(10, 20, 8);
             p.LineTo(1, 2, 0);
             p.LineTo(1, 2, 2);
             p.LineTo(1, 2, 4);
             p.LineTo(1, 2, 5);
             p.LineTo(1, 2, 6);
             p.LineTo(1, 2, 7);
         },
         {"72 144 m", "10 20 l", "S", "10 20 l", "h", "S", "10 20 l", "1 2 l", "1 2 l", "h", "1 2 l", "f",
          "1 2 l", "B", "1 2 l", "f", "1 2 l", "b"}},
        {"curve", [](clsPDFCreator &p) { p.Curve(1, 2, 3, 4, 5, 6, 0); }, {"1 2 3 4 5 6 c"}},
        {"rectangle", [](clsPDFCreator &p) { p.Rectangle(10, 20, 100, 50); }, {"n", "10 20 100 50 re", "S"}},
        {"rounded rectangle",
         [](clsPDFCreator &p) { p.Rectangle(10, 20, 100, 50, 1, 10); },
         {"n", "20 20 m", "100 20 l", "105.5 20 110 24.5 110 30 c", "110 60 l", "110 65.5 105.5 70 100 70 c",
          "20 70 l", "14.5 70 10 65.5 10 60 c", "10 30 l", "10 24.5 14.5 20 20 20 c", "S"}},
        {"corner radius held to half the side",
         [](clsPDFCreator &p) { p.Rectangle(0, 0, 100, 50, 4, 40); },
         {"n", "25 0 m", "75 0 l", "88.75 0 100 11.25 100 25 c", "100 25 l", "100 38.75 88.75 50 75 50 c",
          "25 50 l", "11.25 50 0 38.75 0 25 c", "0 25 l", "0 11.25 11.25 0 25 0 c", "f"}},
        {"circle",
         [](clsPDFCreator &p) { p.DrawCircle(0, 0, 10); },
         {"0 -10 m", "5.5 -10 10 -5.5 10 0 c", "10 5.5 5.5 10 0 10 c", "-5.5 10 -10 5.5 -10 0 c",
          "-10 -5.5 -5.5 -10 0 -10 c", "S"}},
        {"open arc",
         [](clsPDFCreator &p) { p.Arc(0, 0, 10, 0, 90, 1, false, 0, 45); },
         {"n", "0 0 m", "10 0 m", "10 0 l", "7.071 7.071 l", "0 10 l", "S"}},
        {"filled arc is a pie",
         [](clsPDFCreator &p) { p.Arc(0, 0, 10, 0, 90, 1, false, 0, 45, 4); },
         {"n", "0 0 m", "10 0 l", "7.071 7.071 l", "0 10 l", "0 0 l", "f"}},
        {"start past the end",
         [](clsPDFCreator &p) { p.Arc(0, 0, 10, 90, 0, 1, true, 0, 45); },
         {"n", "0 0 m", "0 0 l", "S"}},
        {"clockwise",
         [](clsPDFCreator &p) { p.Arc(0, 0, 10, 90, 0, 1, false, 0, -45); },
         {"n", "0 0 m", "0 10 m", "0 10 l", "7.071 7.071 l", "10 0 l", "S"}},
        {"ellipse turned",
         [](clsPDFCreator &p) { p.Arc(100, 100, 10, 0, 90, 0.5f, false, 90, 90); },
         {"n", "100 100 m", "100 110 m", "100 110 l", "95 100 l", "S"}},
        {"millimetres",
         [](clsPDFCreator &p) {
             // 25.4 mm are 72 points, and the line width of 0.2 mm becomes 0.567. The miter limit
             // is a ratio, so it is written unconverted.
             p.ScaleMode(2);
             p.Rectangle(0, 0, 25.4f, 10);
             p.SetLineWidth(0.2f);
             p.SetMiterLimit(2);
         },
         {"n", "0 0 72 28.346 re", "S", "0.567 w", "2 M"}},
    };
    // The whole list of lines is compared, so an operator too many fails as well as one that is
    // missing.
    for (const Case &c : cases)
        EXPECT_EQ(pageLines(onePage(c.draw)), c.lines) << c.what;
}

TEST_F(PdfGraphics, ArcCountsItsSteps)
{
    // Counts the lines ending in the operator l, one for each point of the arc.
    auto lineCount = [](const Lines &lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string &l) { return l.back() == 'l'; });
    };
    const Lines whole = pageLines(onePage([](clsPDFCreator &p) { p.Arc(300, 400, 100); }));
    // The defaults run from 0 to 360 in steps of 1 with both ends drawn, hence 361 points and not
    // 360.
    EXPECT_EQ(lineCount(whole), 361);
    const Lines sevens =
        pageLines(onePage([](clsPDFCreator &p) { p.Arc(0, 0, 100, 0, 360, 1, false, 0, 7); }));
    // 0, 7, ... 357: the gap to 360 stays open.
    EXPECT_EQ(lineCount(sevens), 52);
    // The last line is S, so the last point is one before it: 357 degrees at radius 100 is 99.863,
    // -5.234.
    EXPECT_EQ(sevens[sevens.size() - 2], "99.863 -5.234 l");
}

TEST_F(PdfGraphics, RefusedCallsWriteNothing)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> call;
    };
    // The values sit just past a limit or would stop the arc from ending. At 1e8 neighbouring
    // floats are 8 apart, so adding a step of 1 leaves the angle where it was.
    const Case cases[] = {
        {"colour components out of range", [](clsPDFCreator &p) { p.SetColorStroke(-256); }},
        {"fill colour out of range", [](clsPDFCreator &p) { p.SetColorFill(-300); }},
        {"arc with a step of 0", [](clsPDFCreator &p) { p.Arc(0, 0, 10, 0, 90, 1, false, 0, 0); }},
        {"arc whose count cannot move", [](clsPDFCreator &p) { p.Arc(0, 0, 10, 1e8f, 2e8f); }},
        {"a number that is not one", [](clsPDFCreator &p) { p.MoveTo(std::nanf(""), 1); }},
        {"a negative line width", [](clsPDFCreator &p) { p.SetLineWidth(-0.5f); }},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("refused.pdf"));
        pdf.BeginPage();
        // Taken after BeginPage, so that a later difference can come from the refused call alone.
        const auto size = std::filesystem::file_size(path("refused.pdf"));
        EXPECT_THROW(c.call(pdf), PdfError) << c.what;
        EXPECT_EQ(std::filesystem::file_size(path("refused.pdf")), size) << c.what;
        // The document goes on.
        pdf.EndPage();
        pdf.ClosePDFFile();
        EXPECT_EQ(qpdfProblems(path("refused.pdf")), "") << c.what;
    }
    // An arc of ordinary size with a step of 0 and its start past its end
    // is refused all the same.
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("zero.pdf"));
    pdf.BeginPage();
    EXPECT_THROW(pdf.Arc(0, 0, 10, 90, 0, 1, false, 0, 0), PdfError);
}

// Shapes are set apart, and probes lie just inside and just outside their edges, so a wrong size,
// place or paint mode changes at least one pixel.
TEST_F(PdfGraphics, DrawingRendersAsDrawn)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("draw.pdf"));
    pdf.BeginPage();
    pdf.SetColorFill(255);                            // red
    pdf.Rectangle(100, 600, 200, 100, 4);             // 100..300 x 600..700
    pdf.SetColorFill(256 * 255);                      // green
    pdf.DrawCircle(400, 650, 50, 4);                  // centre 400, 650
    pdf.SetColorFill(65536 * 255);                    // blue
    pdf.Arc(150, 300, 100, 0, 90, 1, false, 0, 1, 4); // quarter pie up and right
    pdf.SetColorStroke(-0);
    // Four points wide, two on either side of the path: the probe at y = 101 falls on the line at
    // 100, and the one at 110 clear of it.
    pdf.SetLineWidth(4);
    pdf.MoveTo(350, 100);
    pdf.LineTo(550, 100);
    pdf.SetColorFill(-128);
    pdf.Rectangle(350, 300, 150, 100, 5, 20); // grey rounded, black outline
    pdf.EndPage();
    pdf.ClosePDFFile();
    EXPECT_EQ(qpdfProblems(path("draw.pdf")), "");

    const QImage page = render(path("draw.pdf"));
    ASSERT_FALSE(page.isNull());
    // The height equals the page height in points, so one pixel is one point.
    ASSERT_EQ(page.height(), 842);
    struct Probe {
        double x, y;
        int r, g, b;
    };
    // White is expected close to the curves: 440, 690 is 56.6 from the circle's centre, beyond its
    // radius of 50; 230, 380 is 113 from the tip of the pie, beyond 100; and 352, 302 lies in the
    // corner that the rounding cuts away.
    const Probe probes[] = {
        {105, 605, 255, 0, 0},     {295, 695, 255, 0, 0},     {95, 595, 255, 255, 255},
        {305, 705, 255, 255, 255}, {400, 650, 0, 255, 0},     {440, 650, 0, 255, 0},
        {440, 690, 255, 255, 255}, {180, 330, 0, 0, 255},     {120, 290, 255, 255, 255},
        {230, 380, 255, 255, 255}, {450, 101, 0, 0, 0},       {450, 110, 255, 255, 255},
        {425, 350, 128, 128, 128}, {352, 302, 255, 255, 255}, {425, 400, 0, 0, 0},
    };
    for (const Probe &p : probes)
        EXPECT_TRUE(near(pixelAt(page, p.x, p.y), p.r, p.g, p.b))
            << p.x << "," << p.y << " is " << pixelAt(page, p.x, p.y).name().toStdString();
}

} // namespace
