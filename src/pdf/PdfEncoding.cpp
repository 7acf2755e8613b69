/*
 * Turns UTF-8 into the byte forms that the PDF writer puts in its file. Text is first decoded to
 * code points, with a marker for each broken byte, and each point is then looked up by direct
 * range or table search. Page text replaces a character without a code, while document information
 * abandons its literal form and encodes the whole string as UTF-16BE. Names skip the decoding and
 * are escaped byte by byte.
 */
#include "PdfEncoding.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ruk::pdf {
namespace {

// Lies above 10FFFF, the last Unicode code point, so no decoded character can be mistaken for it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Code points of UTF-8 text; kInvalid for each byte of a broken sequence.
std::vector<char32_t> decodeUtf8(const std::string &s)
{
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte gives the sequence length and the top bits of the value. C0, C1 and F5
        // upwards are refused here, since they could start only overlong or out-of-range forms.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out.push_back(kInvalid);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // Smallest value each length may carry, indexed by the continuation count. E0 80 AF
        // decodes to 2F, below 800, so it is overlong and refused, as are surrogates.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kInvalid);
            // Skips the lead byte alone, so the bytes after it are tried again: E2 82 followed by
            // "A" gives two markers and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Characters of codes 0x80..0x9F in code page 1252 (0: undefined).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters of PDFDocEncoding codes 0x18..0x1F and 0x80..0xA0 that differ
// from Latin-1 (0: undefined).
constexpr char16_t kPdfDoc18[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kPdfDoc80[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                    0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                    0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                    0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC};

// Code page 1252 equals Latin-1 except in 80..9F, so only that block needs the table: U+0192
// stands at index 3 and gives 83. Returns -1 when there is no code.
int cp1252Code(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp)
            return 0x80 + i;
    return -1;
}

int pdfDocCode(char32_t cp)
{
    if (cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp <= 0x7E))
        return static_cast<int>(cp);
    // A0 is left out because PDFDocEncoding uses it for the euro sign, found below at index 32 of
    // the table. A no-break space therefore has no code and sends infoString to UTF-16.
    if (cp >= 0xA1 && cp <= 0xFF && cp != 0xAD)
        return static_cast<int>(cp);
    for (int i = 0; i < 8; ++i)
        if (kPdfDoc18[i] == cp)
            return 0x18 + i;
    for (int i = 0; i < 33; ++i)
        if (kPdfDoc80[i] != 0 && kPdfDoc80[i] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace

std::string toCp1252(const std::string &utf8)
{
    std::string out;
    for (char32_t cp : decodeUtf8(utf8)) {
        const int code = cp == kInvalid ? -1 : cp1252Code(cp);
        out.push_back(code < 0 ? '?' : static_cast<char>(code));
    }
    return out;
}

std::string infoString(const std::string &utf8)
{
    const std::vector<char32_t> cps = decodeUtf8(utf8);
    std::string literal = "(";
    bool fits = true;
    // One character without a code discards the literal built so far; the hexadecimal form then
    // starts again from the same decoded points.
    for (char32_t cp : cps) {
        const int code = cp == kInvalid ? -1 : pdfDocCode(cp);
        if (code < 0) {
            fits = false;
            break;
        }
        switch (code) {
        case '\\':
            literal += "\\\\";
            break;
        case '(':
            literal += "\\(";
            break;
        case ')':
            literal += "\\)";
            break;
        // A line break inside a literal string would be read back as LF.
        case '\r':
            literal += "\\r";
            break;
        case '\n':
            literal += "\\n";
            break;
        default:
            literal.push_back(static_cast<char>(code));
        }
    }
    if (fits)
        return literal + ")";

    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    auto unit = [&](std::uint16_t u) {
        out.push_back(hex[(u >> 12) & 15]);
        out.push_back(hex[(u >> 8) & 15]);
        out.push_back(hex[(u >> 4) & 15]);
        out.push_back(hex[u & 15]);
    };
    for (char32_t cp : cps) {
        if (cp == kInvalid)
            cp = 0xFFFD;
        // Above FFFF a character needs a surrogate pair: U+1F600 leaves F600, whose top ten bits
        // 3D give D83D and low ten bits 200 give DE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            unit(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            unit(static_cast<std::uint16_t>(cp));
        }
    }
    return out + ">";
}

std::string pdfName(const std::string &name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        // "#" counts as a delimiter so that a real one cannot be read as an escape: "A#1" becomes
        // "/A#231", and a blank becomes "#20".
        const bool delimiter = std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos;
        if (b < 0x21 || b > 0x7E || delimiter) {
            out.push_back('#');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

} // namespace ruk::pdf
