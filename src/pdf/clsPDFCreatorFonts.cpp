// Fonts: standard Type 1 fonts by name, TrueType fonts with their widths
// and descriptors (never embedded), and the width of a text.
#include "clsPDFCreator.h"

#include <algorithm>

#include "FontMetricsData.h"
#include "PdfEncoding.h"

using ruk::pdf::pdfName;
namespace metrics = ruk::pdf::metrics;

namespace {

// Writes font objects into the document and answers how wide a text would be set in one of them.
// The loaders check their arguments, write the PDF objects, add a reference to m_fontResources and
// record the font in m_fonts. LoadFont also stores its metrics in m_fontMetricsList, and the
// m_fonts entry keeps their index there, or -1 for a standard font. Length goes from name to entry
// to metrics, so a font has to be loaded before it can be measured.
constexpr char CR = '\r';
// The index is the style number: bit 0 is bold and bit 1 italic, so 3 is both. Callers check the
// range before indexing.
const char *const kStyleSuffix[4] = {"", ",Bold", ",Italic", ",BoldItalic"};

// The tables below fill this struct by position, so a field moved or inserted here shifts their
// values without a compile error.
struct Descriptor {
    // Within a family, italic rows add 64 and bold rows 16384 to the regular value: 34, 98, 16418
    // and 16482 for Courier New.
    int flags;
    int bbox[4];
    int missingWidth, stemV, stemH, italicAngle, capHeight, xHeight, ascent, descent, leading, maxWidth,
        avgWidth;
};

// By style: regular, bold, italic, bold italic.
constexpr Descriptor kCourierNew[4] = {
    {34, {-250, -300, 720, 1000}, 600, 109, 109, 0, 833, 417, 833, -300, 133, 600, 600},
    {16418, {-250, -300, 720, 1000}, 600, 191, 191, 0, 833, 417, 833, -300, 133, 600, 600},
    {98, {-250, -300, 720, 1000}, 600, 109, 109, -11, 833, 417, 833, -300, 133, 600, 600},
    {16482, {-250, -300, 720, 1000}, 600, 191, 191, -11, 833, 417, 833, -300, 133, 600, 600},
};
constexpr Descriptor kTimesNewRoman[4] = {
    {34, {-250, -216, 1200, 1000}, 333, 73, 73, 0, 891, 446, 891, -216, 149, 1000, 401},
    {16418, {-250, -216, 1201, 1000}, 333, 136, 136, 0, 891, 446, 891, -216, 149, 1001, 401},
    {98, {-250, -216, 1200, 1000}, 333, 73, 73, -11, 891, 446, 891, -216, 149, 1000, 402},
    {16482, {-250, -216, 1200, 1000}, 333, 131, 131, -11, 891, 446, 891, -216, 149, 1000, 412},
};
constexpr Descriptor kSymbol[4] = {
    {6, {-250, -220, 1246, 1005}, 332, 109, 109, 0, 1005, 503, 1005, -220, 225, 1038, 601},
    {16390, {-250, -220, 1246, 1005}, 332, 191, 191, 0, 1005, 503, 1005, -220, 225, 1038, 600},
    {70, {-250, -220, 1246, 1005}, 332, 109, 109, -11, 1005, 503, 1005, -220, 225, 1038, 600},
    {16454, {-250, -220, 1246, 1005}, 332, 191, 191, -11, 1005, 503, 1005, -220, 225, 1038, 600},
};
// Besides Arial itself, this table serves each family that LoadFont does not recognise.
constexpr Descriptor kArial[4] = {
    {32, {-250, -221, 1190, 1000}, 272, 80, 80, 0, 905, 453, 905, -212, 150, 992, 441},
    {16416, {-250, -212, 1120, 1000}, 311, 153, 153, 0, 905, 453, 905, -212, 150, 933, 479},
    {96, {-250, -212, 1134, 1000}, 259, 80, 80, -11, 905, 453, 905, -212, 150, 945, 441},
    {16480, {-250, -212, 1120, 1000}, 311, 153, 153, -11, 905, 453, 905, -212, 150, 933, 479},
};

// Yields dictionary entries without the enclosing brackets; LoadFont puts /Type and /FontName in
// front and closes the dictionary.
std::string descriptorText(const Descriptor &d)
{
    auto n = [](int v) { return std::to_string(v); };
    return "/Flags " + n(d.flags) + " /FontBBox [" + n(d.bbox[0]) + " " + n(d.bbox[1]) + " " + n(d.bbox[2]) +
           " " + n(d.bbox[3]) + "] /MissingWidth " + n(d.missingWidth) + " /StemV " + n(d.stemV) +
           " /StemH " + n(d.stemH) + " /ItalicAngle " + n(d.italicAngle) + " /CapHeight " + n(d.capHeight) +
           " /XHeight " + n(d.xHeight) + " /Ascent " + n(d.ascent) + " /Descent " + n(d.descent) +
           " /Leading " + n(d.leading) + " /MaxWidth " + n(d.maxWidth) + " /AvgWidth " + n(d.avgWidth);
}

// N is deduced from the width table, which must hold 256 - first entries, as the loop reads up to
// index 255 - first. A null table gives each code the fixed width instead.
template <std::size_t N>
FontMetrics makeMetrics(const char *family, int first, std::int32_t style, const Descriptor (&descriptors)[4],
                        const std::array<int, N> *widths, int fixedWidth = 0)
{
    // Has to come before the style indexes the suffixes and descriptors, which have four entries
    // each.
    if (style < 0 || style > 3)
        throw PdfError("Stile del carattere non valido: " + std::to_string(style));
    FontMetrics m;
    m.BaseFontName = std::string(family) + kStyleSuffix[style];
    m.FirstChar = static_cast<std::uint8_t>(first);
    m.LastChar = 255;
    m.MissingWidth = descriptors[style].missingWidth;
    m.DescriptorText = descriptorText(descriptors[style]);
    // The table starts at the first character: with first 32, code 65 takes entry 33. The counter
    // is an int because an 8-bit one could never pass 255 and end the loop.
    for (int code = first; code <= 255; ++code)
        m.Widths[code] = widths ? (*widths)[code - first] : fixedWidth;
    return m;
}

// Removes spaces alone, not tabs: "Times New Roman" becomes "TimesNewRoman".
std::string withoutBlanks(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Ignores case for A to Z and compares other bytes exactly, whatever the locale. Passing both end
// iterators makes names of different length unequal instead of reading past the shorter one.
bool sameName(const std::string &a, const std::string &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Symbolic fonts: their own built-in encoding, which /Encoding would replace.
bool symbolic(const std::string &baseFont)
{
    return sameName(baseFont, "Symbol") || sameName(baseFont, "ZapfDingbats");
}

} // namespace

FontMetrics clsPDFCreator::MetricsCourierNew(std::int32_t style)
{
    // The size 224 is spelled out because it cannot be deduced from a null pointer.
    return makeMetrics<224>("CourierNew", 32, style, kCourierNew, nullptr, 600);
}

FontMetrics clsPDFCreator::MetricsTimesNewRoman(std::int32_t style)
{
    const std::array<int, 224> *lists[4] = {&metrics::kTimesRegular, &metrics::kTimesBold,
                                            &metrics::kTimesItalic, &metrics::kTimesBoldItalic};
    // The argument is evaluated before makeMetrics can refuse the style, so the range is tested
    // here too, to keep lists from being read out of bounds.
    return makeMetrics("TimesNewRoman", 32, style, kTimesNewRoman,
                       style >= 0 && style <= 3 ? lists[style] : nullptr);
}

FontMetrics clsPDFCreator::MetricsSymbol(std::int32_t style)
{
    // Starts at code 30, not 32, so the width table needs 226 entries.
    return makeMetrics("Symbol", 30, style, kSymbol, &metrics::kSymbol);
}

FontMetrics clsPDFCreator::MetricsArial(std::int32_t style)
{
    // Italic changes the descriptor but not the widths: style 2 uses the regular list and style 3
    // the bold one.
    const bool bold = style == 1 || style == 3;
    return makeMetrics("Arial", 32, style, kArial, bold ? &metrics::kArialBold : &metrics::kArialRegular);
}

// The result points into m_fonts, so use it before another font is added. Null means no font has
// that name.
const clsPDFCreator::LoadedFont *clsPDFCreator::findFont(const std::string &FontName) const
{
    for (const LoadedFont &font : m_fonts)
        if (sameName(font.Name, FontName))
            return &font;
    return nullptr;
}

// Since findFont ignores case, "f1" is refused once "F1" is loaded.
void clsPDFCreator::checkNewFontName(const std::string &Name) const
{
    if (Name.empty())
        throw PdfError("Nome del carattere mancante");
    if (const LoadedFont *font = findFont(Name))
        throw PdfError("Carattere già caricato con il nome \"" + font->Name + "\"");
}

void clsPDFCreator::LoadFontStandard(const std::string &Name, const std::string &BaseFont,
                                     std::int32_t Options)
{
    // The non-const copy selects the overload below, which alters its argument; passing BaseFont
    // itself would call this method again without end.
    std::string family = BaseFont;
    LoadFontStandard(Name, family, Options);
}

void clsPDFCreator::LoadFontStandard(const std::string &Name, std::string &BaseFont, std::int32_t Options)
{
    requireBetweenPages();
    checkNewFontName(Name);
    // The caller's string loses its blanks too, but does not receive the style suffix.
    BaseFont = withoutBlanks(BaseFont);
    // Unlike LoadFont, a style outside 0 to 3 is not an error here and gives the regular face.
    const char *suffix = Options >= 1 && Options <= 3 ? kStyleSuffix[Options] : "";
    const int n = BeginObject(0);
    WriteLine("<< /Type /Font /Subtype /Type1 /Name " + pdfName(Name) + " /BaseFont " +
              pdfName(BaseFont + suffix) + (symbolic(BaseFont) ? " >>" : " /Encoding /WinAnsiEncoding >>"));
    WriteEndObj();
    m_fontResources += pdfName(Name) + " " + std::to_string(n) + " 0 R " + CR;
    // -1 stands for no metrics, which makes Length return 0 for this font.
    m_fonts.push_back({Name, -1});
}

void clsPDFCreator::LoadFont(const std::string &Name, const std::string &BaseFont, std::int32_t Options)
{
    std::string family = BaseFont;
    LoadFont(Name, family, Options);
}

void clsPDFCreator::LoadFont(const std::string &Name, std::string &BaseFont, std::int32_t Options)
{
    requireBetweenPages();
    checkNewFontName(Name);
    if (Options < 0 || Options > 3)
        throw PdfError("Stile del carattere non valido: " + std::to_string(Options) +
                       " (0 normale, 1 grassetto, 2 corsivo, 3 grassetto corsivo)");
    // Font and descriptor are two objects, so room for both is checked before the first is
    // written. With 32765 objects the pair still fits; with 32766 it is refused.
    if (m_lastObject + 2 > 32767)
        throw PdfError("Troppi oggetti nel documento PDF (al massimo 32767)");

    std::string family = withoutBlanks(BaseFont);
    std::transform(family.begin(), family.end(), family.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    // The caller gets the name back in capitals and without blanks, even where Arial takes its
    // place.
    BaseFont = family;
    FontMetrics m = family == "TIMESNEWROMAN" ? MetricsTimesNewRoman(Options)
                    : family == "COURIERNEW"  ? MetricsCourierNew(Options)
                    : family == "SYMBOL"      ? MetricsSymbol(Options)
                                              : MetricsArial(Options);

    // The font refers to its descriptor as n + 1, so no other object may be begun before the
    // descriptor below.
    const int n = BeginObject(0);
    WriteLine(std::string("<< /Type /Font ") + CR + "/Subtype /TrueType" + CR + "/Name " + pdfName(Name) +
              CR + "/BaseFont " + pdfName(m.BaseFontName) + CR + "/FirstChar " + std::to_string(m.FirstChar) +
              CR + "/LastChar " + std::to_string(m.LastChar) + CR + "/FontDescriptor " +
              std::to_string(n + 1) + " 0 R" + CR +
              (symbolic(family) ? std::string() : std::string("/Encoding /WinAnsiEncoding") + CR) +
              "/Widths [");
    std::string line;
    for (int code = m.FirstChar, position = 1; code <= m.LastChar; ++code, ++position) {
        line += NumToStr(m.Widths[code]) + " ";
        // Breaks the line after 16 widths; the second test flushes a shorter last line. Symbol's
        // 226 widths make 14 full lines and one of 2.
        if (position % 16 == 0 || code == m.LastChar) {
            WriteLine(line);
            line.clear();
        }
    }
    WriteLine("] >>");
    WriteEndObj();
    m_fontResources += pdfName(Name) + " " + std::to_string(n) + " 0 R " + CR;
    m_fontMetricsList.push_back(m);
    m_fonts.push_back({Name, static_cast<int>(m_fontMetricsList.size()) - 1});

    BeginObject(0);
    WriteLine(std::string("<<") + CR + "/Type /FontDescriptor" + CR + "/FontName " + pdfName(m.BaseFontName) +
              CR + m.DescriptorText + CR + ">>");
    WriteEndObj();
}

// Returns the width in the caller's unit, or 0 when the font is unknown or was loaded without
// metrics.
float clsPDFCreator::Length(const std::string &Phrase, const std::string &FontName, float Fontsize) const
{
    const LoadedFont *font = findFont(FontName);
    if (!font || font->metrics < 0)
        return 0;
    const FontMetrics &m = m_fontMetricsList[font->metrics];
    float sum = 0;
    long long characters = 0, blanks = 0;
    // Widths are stored by single-byte code, so the text is converted before it is measured.
    for (char ch : ruk::pdf::toCp1252(Phrase)) {
        const auto code = static_cast<unsigned char>(ch);
        sum +=
            static_cast<float>(code >= m.FirstChar && code <= m.LastChar ? m.Widths[code] : m.MissingWidth);
        ++characters;
        if (code == ' ')
            ++blanks;
    }
    // Widths are thousandths of the font size. Ten Courier New characters at size 12 give 6000 *
    // 12 / 1000 = 72 points, or 82 with a character spacing of 1. Horizontal scaling applies to
    // the spacings as well as the glyphs.
    const double points =
        (static_cast<double>(sum) * Fontsize / 1000 + blanks * static_cast<double>(m_wordSpacing) +
         characters * static_cast<double>(m_charSpacing)) *
        (static_cast<double>(m_horizontalScaling) / 100);
    return FromPoints(static_cast<float>(points));
}
