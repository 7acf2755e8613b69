// Line art: colours, line style, paths and the shapes built from them.
// Derived points are computed in the caller's unit in single precision and
// converted where they are written.
#include "clsPDFCreator.h"

#include <cmath>

namespace {

// Turns drawing calls into PDF content operators. Rectangle, DrawCircle and Arc build their
// outlines from MoveTo, LineTo and Curve with Options 0, which leaves the path open for the next
// segment, and then end with one PaintPath call. Options is a bit mask: 1 strokes, 2 closes, 4
// fills. Colours and line settings belong before a path is begun, since PDF does not allow those
// operators between building a path and painting it.
constexpr float kDegree = static_cast<float>(3.141592 / 180);
// Bezier control points of a quarter circle lie this far along the tangents.
constexpr double kKappa = 0.55;

} // namespace

// Takes two forms of colour: 0 down to -255 is a grey from black to white, while positive values
// carry red in the low byte, then green, then blue. So 255 is pure red and 65280 pure green.
void clsPDFCreator::writeColor(std::int32_t rgb, const char *greyOp, const char *rgbOp)
{
    requireContent();
    if (rgb >= -255 && rgb <= 0) {
        WriteLine(NumToStr(-static_cast<double>(rgb) / 255) + " " + greyOp);
        return;
    }
    const std::int32_t red = rgb % 256;
    const std::int32_t green = (rgb / 256) % 256;
    const std::int32_t blue = (rgb / 65536) % 256;
    // The remainder of a negative number is negative in C++, so -300 yields a red of -44 and is
    // refused here.
    for (std::int32_t c : {red, green, blue})
        if (c < 0 || c > 255)
            throw PdfError("Colore non valido: " + std::to_string(rgb));
    WriteLine(NumToStr(red / 255.0) + " " + NumToStr(green / 255.0) + " " + NumToStr(blue / 255.0) + " " +
              rgbOp);
}

void clsPDFCreator::SetColorStroke(std::int32_t rgb)
{
    writeColor(rgb, "G", "RG");
}

void clsPDFCreator::SetColorFill(std::int32_t rgb)
{
    writeColor(rgb, "g", "rg");
}

void clsPDFCreator::SetDash(float dash_on, float dash_off)
{
    requireContent();
    // An empty array is PDF's solid line; a pattern of two zeros is not valid there.
    if (dash_on == 0 && dash_off == 0)
        WriteLine("[ ] 0 d");
    else
        WriteLine("[" + NumToStr(ToPoints(dash_on)) + " " + NumToStr(ToPoints(dash_off)) + "] 0 d");
}

void clsPDFCreator::SetLineWidth(float W)
{
    requireContent();
    // Written as a negated test so that NaN is refused too. Zero passes and means the thinnest
    // line the device can draw.
    if (!(W >= 0))
        throw PdfError("Spessore della linea non valido: " + NumToStr(W) + " (non può essere negativo)");
    WriteLine(NumToStr(ToPoints(W)) + " w");
}

void clsPDFCreator::SetLineCap(std::int16_t W)
{
    requireContent();
    // Values other than 0 butt, 1 round and 2 square are ignored, leaving the current cap in
    // force.
    if (W >= 0 && W <= 2)
        WriteLine(std::to_string(W) + " J");
}

void clsPDFCreator::SetLineJoin(std::int16_t W)
{
    requireContent();
    if (W >= 0 && W <= 2)
        WriteLine(std::to_string(W) + " j");
}

void clsPDFCreator::SetMiterLimit(float W)
{
    requireContent();
    // The limit is a ratio, not a length, so it is not converted to points. Values below 1 are
    // ignored.
    if (W >= 1)
        WriteLine(NumToStr(W) + " M");
}

void clsPDFCreator::MoveTo(float x, float y)
{
    requireContent();
    WriteLine(NumToStr(ToPoints(x)) + " " + NumToStr(ToPoints(y)) + " m");
}

void clsPDFCreator::LineTo(float x, float y, std::int32_t Options)
{
    requireContent();
    WriteLine(NumToStr(ToPoints(x)) + " " + NumToStr(ToPoints(y)) + " l");
    PaintPath(Options);
}

// The curve starts at the current point, is pulled by the first two points and ends at the third.
void clsPDFCreator::Curve(float x1, float y1, float X2, float Y2, float X3, float Y3, std::int32_t Options)
{
    requireContent();
    WriteLine(NumToStr(ToPoints(x1)) + " " + NumToStr(ToPoints(y1)) + " " + NumToStr(ToPoints(X2)) + " " +
              NumToStr(ToPoints(Y2)) + " " + NumToStr(ToPoints(X3)) + " " + NumToStr(ToPoints(Y3)) + " c");
    PaintPath(Options);
}

// For example, 7 gives "b", 5 gives "B", 3 gives "h" and "S", and 2 gives "h" alone. Both 4 and 6
// give "f", because filling closes open subpaths by itself. With 0 nothing is written and the path
// can go on.
void clsPDFCreator::PaintPath(std::int32_t Options)
{
    const bool stroke = (Options & 1) != 0, close = (Options & 2) != 0, fill = (Options & 4) != 0;
    if (stroke && close && fill) {
        WriteLine("b");
    } else if (stroke && fill) {
        WriteLine("B");
    } else if (fill) {
        WriteLine("f");
    } else {
        if (close)
            WriteLine("h");
        if (stroke)
            WriteLine("S");
    }
}

void clsPDFCreator::Rectangle(float x, float y, float xdim, float ydim, std::int32_t Options, float Ray)
{
    requireContent();
    // Drops a path still pending, so that its segments are not painted with the rectangle.
    WriteLine("n");
    if (!(Ray > 0)) {
        WriteLine(NumToStr(ToPoints(x)) + " " + NumToStr(ToPoints(y)) + " " + NumToStr(ToPoints(xdim)) + " " +
                  NumToStr(ToPoints(ydim)) + " re");
    } else {
        const float w = xdim, h = ydim;
        float r = Ray;
        // Limits the radius to half the shorter side, so that opposite corners cannot overlap: a
        // 10 x 4 rectangle with Ray 3 gets a radius of 2.
        if (xdim / 2 < r)
            r = xdim / 2;
        if (ydim / 2 < r)
            r = ydim / 2;
        const auto k = static_cast<float>(kKappa * r);
        MoveTo(x + r, y);
        LineTo(x + w - r, y, 0);
        Curve(x + w - r + k, y, x + w, y + r - k, x + w, y + r, 0);
        LineTo(x + w, y + h - r, 0);
        Curve(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h, 0);
        LineTo(x + r, y + h, 0);
        Curve(x + r - k, y + h, x, y + h - r + k, x, y + h - r, 0);
        LineTo(x, y + r, 0);
        // The last corner ends on the point where the outline began.
        Curve(x, y + r - k, x + r - k, y, x + r, y, 0);
    }
    PaintPath(Options);
}

void clsPDFCreator::DrawCircle(float x, float y, float Ray, std::int32_t Options)
{
    requireContent();
    const float r = Ray;
    const auto k = static_cast<float>(kKappa * r);
    // Four quarter curves, each starting where the last one ended. With a radius of 100 the
    // control points lie 55 along the tangents.
    MoveTo(x, y - r);
    Curve(x + k, y - r, x + r, y - k, x + r, y, 0);
    Curve(x + r, y + k, x + k, y + r, x, y + r, 0);
    Curve(x - k, y + r, x - r, y + k, x - r, y, 0);
    Curve(x - r, y - k, x - k, y - r, x, y - r, 0);
    PaintPath(Options);
}

// Draws the arc as straight chords, Quality degrees apart. The end angle is reached only if the
// steps fit: 0 to 90 by 20 stops at 80.
void clsPDFCreator::Arc(float x, float y, float Ray, float StartAngle, float EndAngle, float Ratio, bool Pie,
                        float Rotate, std::int16_t Quality, std::int32_t Options)
{
    requireContent();
    if (Quality == 0)
        throw PdfError("Arco con passo di 0 gradi: indicare un passo diverso da 0");
    const auto step = static_cast<float>(Quality);
    // A negative step runs downwards, from a larger start angle to a smaller end angle.
    auto inRange = [&](float a) { return step >= 0 ? a <= EndAngle : a >= EndAngle; };
    // Angles so large that adding the step no longer moves the counter
    // would never reach the end: refused before anything is written.
    for (float a = StartAngle; inRange(a); a += step)
        if (a + step == a)
            throw PdfError("Arco con angoli troppo grandi per il passo indicato");

    WriteLine("n");
    // For a pie the first chord starts at this centre; otherwise the MoveTo in the loop replaces
    // it.
    MoveTo(x, y);
    const bool pie = Pie || (Options & 4) != 0;
    // The minus sign here and the signs in dx and dy together turn by +Rotate: at 90 degrees, the
    // point (1, 0) goes to (0, 1).
    const float turn = -kDegree * Rotate;
    const auto s = static_cast<float>(std::sin(turn));
    const auto co = static_cast<float>(std::cos(turn));
    for (float a = StartAngle; inRange(a); a += step) {
        const float t = kDegree * a;
        const auto X = static_cast<float>(Ray * std::cos(static_cast<double>(t)));
        // Ratio scales the second axis before the rotation, so the ellipse turns as a whole.
        const auto Y = static_cast<float>(Ratio * Ray * std::sin(static_cast<double>(t)));
        const float dx = co * X + s * Y;
        const float dy = -s * X + co * Y;
        if (!pie && a == StartAngle)
            MoveTo(x + dx, y + dy);
        LineTo(x + dx, y + dy, 0);
    }
    if (pie)
        LineTo(x, y, 0);
    PaintPath(Options);
}
