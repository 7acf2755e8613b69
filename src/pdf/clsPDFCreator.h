#pragma once
// A PDF writer that makes one document in a single pass straight into a
// file: every object goes to the file as soon as it is made, and
// ClosePDFFile adds the shared resources, the page tree, the cross-reference
// table and the trailer. Pages hold text (fonts named, never embedded),
// line art, BMP pictures and form objects that can be painted on any page.
//
// Use, in this order:
//  1. set ScaleMode first (lengths are converted when they are given), then
//     paper, margin, Title and EncodeASCII85;
//  2. InitPDFFile;
//  3. while no page is open: LoadFont/LoadFontStandard, the picture loaders,
//     and form objects (StartObject, drawing, EndObject);
//  4. per page: BeginPage, drawing, EndPage;
//  5. ClosePDFFile. Paper, margin and orientation then in force apply to
//     every page.
// Positions are in the ScaleMode unit from the page's lower-left corner, y
// upwards; font sizes and text spacings are in points, angles in degrees
// counter-clockwise. Numbers are written with at most 3 decimals and a point.
//
// Texts are UTF-8. They reach the page in code page 1252, which every font
// declares (WinAnsiEncoding) except the symbolic ones (Symbol, ZapfDingbats),
// which keep their built-in encoding: there a byte selects the font's own
// glyph, as "a" gives alpha in Symbol. A character outside the code page is
// written as "?".
// Document information (title, dates) is written so that readers show it as
// typed. Resource names are written as PDF names with any unsafe character
// escaped; font names are compared without regard to letter case.
//
// Failures throw PdfError (an Italian message) to the caller and leave what
// was already written in place: the file cannot be created or written, no
// document is open, a call out of the order above, a number beyond the
// format's limits, or an argument that cannot be written (see each
// operation). Checks come before anything is written or registered.
// Destroying the writer closes its file without finishing it.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "FontMetrics.h"

class PdfError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class clsPDFCreator
{
public:
    clsPDFCreator();
    ~clsPDFCreator();
    clsPDFCreator(const clsPDFCreator &) = delete;
    clsPDFCreator &operator=(const clsPDFCreator &) = delete;

    // Document properties.
    // Picture and palette streams are ASCII85 text (set before loading pictures).
    void EncodeASCII85(bool value);
    // Lengths in the ScaleMode unit in force now, kept in points. A paper
    // side outside 3..14400 points is refused, as is a margin that is
    // negative or leaves no page inside it (also when ClosePDFFile or
    // StartObject finds it so with the paper then in force).
    void Margin(float value);
    void PaperWidth(float value);  // sets PaperSize 255
    void PaperHeight(float value); // sets PaperSize 255
    // Pages begun in the current document.
    std::int16_t Pages() const;
    // 0 point, 1 inch, 2 millimetre, 3 centimetre; any other code is refused.
    void ScaleMode(std::int32_t value);
    // 0 A4, 1 A3, 2 Letter, 3 8.5 x 12 inches; any other code is stored and
    // leaves the size as it is.
    void PaperSize(std::int32_t value);
    // 1: every page is shown turned by 90 degrees.
    void Orientation(std::int32_t value);
    // Read by InitPDFFile alone.
    void Title(const std::string &value);

    // Document. With an empty name the file is made in the program's folder
    // as "~" + hexadecimal digits + ".pdf", a name no existing file has (an
    // existing file is never replaced), and strFileName receives its path.
    // A name given is created, or emptied if it exists. A second call
    // abandons the first document unfinished and starts afresh, keeping the
    // properties.
    void InitPDFFile(std::string &strFileName);
    void InitPDFFile(const std::string &strFileName = std::string());
    // Refused while a page or a form object is open. A document without
    // pages is refused too, since no reader opens one: its unfinished file
    // is removed and the writer is left with no document open.
    void ClosePDFFile();
    // Returns the new page's number (1 for the first). Paints the form
    // objects selected for it first, then resets the text state.
    std::int16_t BeginPage();
    void EndPage();

    // Text (into the open page or form object).
    void SetCharSpacing(float W);
    void SetWordSpacing(float W);
    void SetTextHorizontalScaling(float W);
    // 0 fill, 1 stroke, 2 both; any other value writes nothing.
    void SetTextRenderingMode(float W);
    // Align 1: the text ends at x; 2: centred on x; otherwise starts at x.
    // Only fonts of LoadFont have widths: in other fonts it starts at x.
    void DrawText(float x, float y, const std::string &strTemp, const std::string &FontName, float Fontsize,
                  std::int32_t Align = 0, float Rotate = 0);

    // Vector graphics. Colours: -255..0 a grey (0 black), otherwise
    // red + 256 * green + 65536 * blue; a component out of 0..255 is refused.
    // Options: 1 stroke, 2 close, 4 fill.
    void SetColorStroke(std::int32_t rgb);
    void SetColorFill(std::int32_t rgb);
    void SetDash(float dash_on, float dash_off = 0);
    void SetLineWidth(float W);       // a negative width is refused
    void SetLineCap(std::int16_t W);  // 0..2, otherwise nothing
    void SetLineJoin(std::int16_t W); // 0..2, otherwise nothing
    void SetMiterLimit(float W);      // at least 1, otherwise nothing
    void MoveTo(float x, float y);
    void LineTo(float x, float y, std::int32_t Options = 1);
    void Rectangle(float x, float y, float xdim, float ydim, std::int32_t Options = 1, float Ray = 0);
    void Curve(float x1, float y1, float X2, float Y2, float X3, float Y3, std::int32_t Options = 1);
    void DrawCircle(float x, float y, float Ray, std::int32_t Options = 1);
    // Ellipse arc in straight segments, one every Quality degrees (negative:
    // clockwise). Quality 0, or angles so large that the count makes no
    // progress, are refused.
    void Arc(float x, float y, float Ray, float StartAngle = 0, float EndAngle = 360, float Ratio = 1,
             bool Pie = false, float Rotate = 0, std::int16_t Quality = 1, std::int32_t Options = 1);

    // Pictures, loaded while no page is open and drawn on any page.
    // False, writing nothing, when the file is missing or empty or is no BMP
    // this reader takes: uncompressed, 1, 4, 8 or 24 bits, rows bottom first,
    // an information header of 40 bytes or more (V4 and V5 included). A
    // path that cannot be opened otherwise throws. ColorSpace 0 colour,
    // otherwise grey.
    bool LoadImgFromBMPFile(const std::string &Name, const std::string &Filename,
                            std::int32_t ColorSpace = 0);
    // Rows bottom first, no padding; 24 bits: RGB (grey: one byte a pixel);
    // 1, 4, 8 bits: indices, each row starting on a byte, and ImgColor the
    // 2^bits palette entries (RGB, or one grey byte each). Refused: another
    // bit depth, a negative width or height, an empty name, and a picture
    // array shorter than its rows.
    void LoadImgFromArray(const std::string &Name, const std::vector<std::uint8_t> &ImgBuf,
                          const std::vector<std::uint8_t> &ImgColor, std::int32_t ImgWidth,
                          std::int32_t ImgHeight, std::uint8_t ImgBPP, std::int32_t ColorSpace = 0);
    // Top-left corner at (DestX, DestY), reaching ImgHeight down the page; a
    // negative height is refused.
    void DrawImg(const std::string &Name, float DestX, float DestY, float ImgWidth, float ImgHeight);

    // Fonts, loaded while no page is open. Names are unique regardless of
    // letter case: loading a name already loaded is refused. BaseFont comes
    // back without blanks (LoadFont: also in capitals). Options: 0 regular,
    // 1 bold, 2 italic, 3 bold italic.
    // A Type 1 font by name only, without widths (any Options: no suffix).
    void LoadFontStandard(const std::string &Name, std::string &BaseFont, std::int32_t Options = 0);
    void LoadFontStandard(const std::string &Name, const std::string &BaseFont, std::int32_t Options = 0);
    // A TrueType font with the widths of Times New Roman, Courier New, Symbol
    // or (any other family name) Arial; Options outside 0..3 are refused.
    void LoadFont(const std::string &Name, std::string &BaseFont, std::int32_t Options = 0);
    void LoadFont(const std::string &Name, const std::string &BaseFont, std::int32_t Options = 0);
    // Width of Phrase at Fontsize points in a font of LoadFont, in the
    // ScaleMode unit, with the current text state; 0 for any other name.
    float Length(const std::string &Phrase, const std::string &FontName, float Fontsize) const;

    // Form objects, made while no page is open. Options select the pages
    // that get it painted first by themselves: 2 even pages, 4 odd pages,
    // 4 + 8 odd pages but the first, 7 every page.
    void StartObject(const std::string &Name, std::int32_t Options = 0);
    void EndObject();
    void DrawObject(const std::string &Name);

private:
    enum class Open { Nothing, Page, Form };
    struct FormObject {
        std::string Name;
        std::int32_t Options = 0;
    };
    struct LoadedFont {
        std::string Name;
        int metrics = -1; // index into m_fontMetricsList; -1 for a standard font
    };

    int BeginObject(int n);
    void WriteEndObj();
    void WriteLine(const std::string &text);
    void PaintPath(std::int32_t Options);
    float ToPoints(float value) const;
    float FromPoints(float value) const;
    static std::string NumToStr(double value, int decimals = 3);
    static std::string EncodeASCII85Data(const std::vector<std::uint8_t> &data);
    bool ReadBMP(const std::string &Filename, std::vector<std::uint8_t> &ImgBuf,
                 std::vector<std::uint8_t> &ImgColor, std::int32_t &ImgWidth, std::int32_t &ImgHeight,
                 std::uint8_t &ImgBPP, std::int32_t ColorSpace);
    static std::string EscapeText(const std::string &text);
    static FontMetrics MetricsCourierNew(std::int32_t style);
    static FontMetrics MetricsTimesNewRoman(std::int32_t style);
    static FontMetrics MetricsSymbol(std::int32_t style);
    static FontMetrics MetricsArial(std::int32_t style);
    void DrawAutoObjects();

    void writeRaw(const std::string &bytes);
    void requireFile() const;
    void requireContent() const;
    void requireBetweenPages() const;
    void checkNewFontName(const std::string &Name) const;
    static void checkPaperSide(float points, const char *side);
    static void checkMargin(float margin, float width, float height);
    static constexpr float kMinPaper = 3;
    static constexpr float kMaxPaper = 14400;
    const LoadedFont *findFont(const std::string &FontName) const;
    void writeColor(std::int32_t rgb, const char *greyOp, const char *rgbOp);
    void resetDocument();

    std::FILE *m_outputFile = nullptr;
    std::string m_title = "(senza titolo)";
    std::int32_t m_paperSize = 0;
    float m_paperWidth = 595.2f;
    float m_paperHeight = 842.0f;
    std::int32_t m_scaleMode = 0;
    std::int32_t m_orientation = 0;
    std::int16_t m_pages = 0;
    float m_margin = 0;
    std::string m_filePath;
    bool m_encodeASCII85 = false;
    std::string m_pageKids;
    std::string m_fontResources;
    std::string m_imageXObjects;
    std::string m_formXObjects;
    int m_resourcesObject = 0;
    int m_pagesObject = 0;
    int m_lastObject = 0;
    long long m_streamStart = 0;
    float m_charSpacing = 0;
    float m_wordSpacing = 0;
    float m_horizontalScaling = 100;
    std::vector<std::string> m_xrefEntries;
    std::vector<FormObject> m_formObjects;
    std::vector<FontMetrics> m_fontMetricsList;
    std::vector<LoadedFont> m_fonts;

    long long m_written = 0; // bytes written to the file
    Open m_open = Open::Nothing;
};
