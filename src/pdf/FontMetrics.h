#pragma once
// The metrics of one TrueType font in one style, as the PDF writer declares
// it (the font itself is never embedded) and measures text with it.
#include <array>
#include <cstdint>
#include <string>

struct FontMetrics {
    std::string BaseFontName;      // family without blanks, then ",Bold" etc.
    std::uint8_t FirstChar = 0;    // first code with a width
    std::uint8_t LastChar = 0;     // last code with a width
    std::string DescriptorText;    // the font descriptor's entries
    std::array<int, 256> Widths{}; // by code 1..255, thousandths of an em
    int MissingWidth = 0;          // for a code outside FirstChar..LastChar
};
