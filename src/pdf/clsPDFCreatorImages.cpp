// Pictures: the BMP reader, the image objects and their drawing.
#include "clsPDFCreator.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PdfEncoding.h"

using ruk::pdf::pdfName;

namespace {

// Reads uncompressed BMP files and writes pictures as PDF image objects. LoadImgFromBMPFile hands
// the result of ReadBMP to LoadImgFromArray, which can also be called directly with pixels in the
// same layout. Each picture becomes an image object, an object with its stream length and, up to 8
// bits per pixel, a palette object. Its name goes into m_imageXObjects, and DrawImg later draws it
// by that name. ColorSpace 0 means RGB and other values grey; reading and writing must use the
// same one.
constexpr char CR = '\r';
// Pixel data beyond this is no picture this writer is meant for.
constexpr long long kMaxPixelBytes = 1LL << 28;

// Grey level with the weights 0.33, 0.59 and 0.11 (halves to even), capped.
std::uint8_t grey(int red, int green, int blue)
{
    // The weights add up to 1.03, so white comes to 263 and needs the cap before it is narrowed to
    // a byte.
    const double level = std::nearbyint(0.33 * red + 0.59 * green + 0.11 * blue);
    return static_cast<std::uint8_t>(level > 255 ? 255 : level);
}

class Bytes
{
public:
    explicit Bytes(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}
    std::size_t size() const { return m_data.size(); }
    // Bytes beyond the end of a short file count as zero.
    std::uint8_t at(long long pos) const
    {
        return pos >= 0 && static_cast<std::size_t>(pos) < m_data.size() ? m_data[pos] : 0;
    }
    std::uint32_t u32(long long pos) const
    {
        // BMP numbers are little-endian: 28 00 00 00 in hex reads as 40. The top byte is made
        // unsigned before the shift, as a promoted int would run into its sign bit.
        return at(pos) | at(pos + 1) << 8 | at(pos + 2) << 16 | static_cast<std::uint32_t>(at(pos + 3)) << 24;
    }
    std::uint16_t u16(long long pos) const { return static_cast<std::uint16_t>(at(pos) | at(pos + 1) << 8); }

private:
    std::vector<std::uint8_t> m_data;
};

} // namespace

// Returns false for a file that is missing or not a readable kind of BMP, and throws when the path
// or the reading fails. The output arguments stay untouched until the header has been accepted.
bool clsPDFCreator::ReadBMP(const std::string &Filename, std::vector<std::uint8_t> &ImgBuf,
                            std::vector<std::uint8_t> &ImgColor, std::int32_t &ImgWidth,
                            std::int32_t &ImgHeight, std::uint8_t &ImgBPP, std::int32_t ColorSpace)
{
    namespace fs = std::filesystem;
    const fs::path path(Filename);
    std::error_code ec;
    // A bare file name has no parent path, so the current folder is tested instead.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // A missing file in an existing folder is no BMP; anything else that
    // cannot be opened is an error of the caller's path.
    if (!fs::exists(path, ec) && fs::is_directory(folder, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PdfError("Impossibile aprire l'immagine \"" + Filename + "\": " + std::strerror(errno));
    const Bytes file(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    if (in.bad())
        throw PdfError("Errore di lettura dell'immagine \"" + Filename + "\"");

    // 54 bytes are the 14-byte file header plus the 40-byte information header, which hold all
    // fields read below.
    if (file.size() < 54 || file.at(0) != 'B' || file.at(1) != 'M')
        return false;
    const std::uint32_t dataOffset = file.u32(10);
    const std::uint32_t infoSize = file.u32(14);
    const auto width = static_cast<std::int32_t>(file.u32(18));
    // Read as signed, because a negative height marks top-down rows, which are then refused.
    const auto height = static_cast<std::int32_t>(file.u32(22));
    const std::uint16_t bits = file.u16(28);
    const std::uint32_t compression = file.u32(30);
    // Older core headers, top-down rows and compressed data are not read.
    if (infoSize < 40 || width <= 0 || height <= 0 || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits take 30 bytes and are
    // stored in 32.
    const long long rowBytes = 4 * ((static_cast<long long>(width) * bits + 31) / 32);
    if (rowBytes * height > kMaxPixelBytes)
        return false;

    const bool colour = ColorSpace == 0;
    ImgColor.clear();
    if (bits <= 8) {
        // The palette follows the information header, whatever its size.
        const long long paletteAt = 14LL + infoSize;
        // Reads the full 2^bits entries, matching the highest index that LoadImgFromArray
        // declares. At 4 bits that is 16 entries, or 48 palette bytes in RGB and 16 in grey.
        for (int i = 0; i < (1 << bits); ++i) {
            const long long e = paletteAt + 4LL * i;
            // Entries take 4 bytes, blue first; the fourth is skipped.
            const int blue = file.at(e), green = file.at(e + 1), red = file.at(e + 2);
            if (colour) {
                ImgColor.push_back(static_cast<std::uint8_t>(red));
                ImgColor.push_back(static_cast<std::uint8_t>(green));
                ImgColor.push_back(static_cast<std::uint8_t>(blue));
            } else {
                ImgColor.push_back(grey(red, green, blue));
            }
        }
    }

    ImgBuf.clear();
    // Row length without the padding: 10 pixels at 4 bits keep 5 of the 8 stored bytes. PDF image
    // rows end on a byte, not on a group of four.
    const long long keep = (static_cast<long long>(width) * bits + 7) / 8;
    ImgBuf.reserve(static_cast<std::size_t>(
        bits == 24 ? (colour ? 3 : 1) * static_cast<long long>(width) * height : keep * height));
    // Rows stay in file order, bottom row first; the negative height in DrawImg sets them upright.
    for (std::int32_t row = 0; row < height; ++row) {
        const long long start = dataOffset + row * rowBytes;
        if (bits == 24) {
            for (std::int32_t px = 0; px < width; ++px) {
                const long long p = start + 3LL * px;
                const int blue = file.at(p), green = file.at(p + 1), red = file.at(p + 2);
                if (colour) {
                    ImgBuf.push_back(static_cast<std::uint8_t>(red));
                    ImgBuf.push_back(static_cast<std::uint8_t>(green));
                    ImgBuf.push_back(static_cast<std::uint8_t>(blue));
                } else {
                    ImgBuf.push_back(grey(red, green, blue));
                }
            }
        } else {
            // Packed palette indices are copied as they are, since PDF also puts the leftmost
            // pixel in the high bits.
            for (long long b = 0; b < keep; ++b)
                ImgBuf.push_back(file.at(start + b));
        }
    }
    ImgWidth = width;
    ImgHeight = height;
    // Stays 24 for a grey picture too, although the buffer then holds one byte per pixel;
    // LoadImgFromArray works that out from ColorSpace.
    ImgBPP = static_cast<std::uint8_t>(bits);
    return true;
}

// Writes each 4 bytes as a big-endian number in 5 base-85 digits, counted from '!'. Empty input
// gives just the end mark "~>".
std::string clsPDFCreator::EncodeASCII85Data(const std::vector<std::uint8_t> &data)
{
    std::string out;
    out.reserve(data.size() * 5 / 4 + 8);
    std::size_t i = 0;
    for (; i + 4 <= data.size(); i += 4) {
        const std::uint32_t v =
            static_cast<std::uint32_t>(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3];
        // The short form stands for a full group of four zero bytes, so the tail below does not
        // use it: a single zero byte becomes "!!".
        if (v == 0) {
            out.push_back('z');
            continue;
        }
        char digits[5];
        std::uint32_t rest = v;
        // The remainders come out lowest digit first, so the array is filled from the right.
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<char>('!' + rest % 85);
            rest /= 85;
        }
        out.append(digits, 5);
    }
    const std::size_t tail = data.size() - i;
    if (tail > 0) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = v << 8 | (k < tail ? data[i + k] : 0);
        char digits[5];
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<char>('!' + v % 85);
            v /= 85;
        }
        // A tail of n bytes is padded with zeros and keeps n + 1 digits, from which a reader can
        // tell its length. The single byte 1 gives 16777216, whose first two digits are 0 and 27,
        // written "!<".
        out.append(digits, tail + 1);
    }
    out += "~>";
    return out;
}

// False means that ReadBMP did not accept the file, and nothing has been written to the document.
bool clsPDFCreator::LoadImgFromBMPFile(const std::string &Name, const std::string &Filename,
                                       std::int32_t ColorSpace)
{
    requireBetweenPages();
    if (Name.empty())
        throw PdfError("Nome dell'immagine mancante");
    std::vector<std::uint8_t> pixels, palette;
    std::int32_t width = 0, height = 0;
    std::uint8_t bpp = 0;
    if (!ReadBMP(Filename, pixels, palette, width, height, bpp, ColorSpace))
        return false;
    LoadImgFromArray(Name, pixels, palette, width, height, bpp, ColorSpace);
    return true;
}

void clsPDFCreator::LoadImgFromArray(const std::string &Name, const std::vector<std::uint8_t> &ImgBuf,
                                     const std::vector<std::uint8_t> &ImgColor, std::int32_t ImgWidth,
                                     std::int32_t ImgHeight, std::uint8_t ImgBPP, std::int32_t ColorSpace)
{
    requireBetweenPages();
    if (Name.empty())
        throw PdfError("Nome dell'immagine mancante");
    if (ImgBPP != 1 && ImgBPP != 4 && ImgBPP != 8 && ImgBPP != 24)
        throw PdfError("Profondità di colore dell'immagine non ammessa: " + std::to_string(ImgBPP) +
                       " bit (ammessi 1, 4, 8, 24)");
    if (ImgWidth <= 0 || ImgHeight <= 0)
        throw PdfError("Dimensioni dell'immagine non valide: " + std::to_string(ImgWidth) + " x " +
                       std::to_string(ImgHeight));
    const bool indexed = ImgBPP <= 8;
    const std::uint64_t perPixel = ImgBPP == 24 ? (ColorSpace == 0 ? 3 : 1) : 0;
    // Indexed rows are rounded up to whole bytes, so 10 pixels at 1 bit need 2. The 64-bit
    // arithmetic holds the product even for the largest width and height.
    const std::uint64_t rowBytes =
        indexed ? (static_cast<std::uint64_t>(ImgWidth) * ImgBPP + 7) / 8 : ImgWidth * perPixel;
    const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(ImgHeight);
    // A longer buffer is accepted, and its surplus bytes go into the stream as well.
    if (ImgBuf.size() < needed)
        throw PdfError("Dati dell'immagine incompleti: " + std::to_string(ImgBuf.size()) + " byte per " +
                       std::to_string(needed) + " richiesti da " + std::to_string(ImgWidth) + " x " +
                       std::to_string(ImgHeight) + " pixel a " + std::to_string(ImgBPP) + " bit");
    // Checked before the first object, so that a picture is not left without its length or
    // palette.
    if (m_lastObject + (indexed ? 3 : 2) > 32767)
        throw PdfError("Troppi oggetti nel documento PDF (al massimo 32767)");

    const std::string space = ColorSpace == 0 ? "DeviceRGB" : "DeviceGray";
    const std::string data =
        m_encodeASCII85 ? EncodeASCII85Data(ImgBuf) : std::string(ImgBuf.begin(), ImgBuf.end());

    const int n = BeginObject(0);
    std::string head = std::string("<<") + CR + "/Type /XObject" + CR + "/Subtype /Image" + CR + "/Name " +
                       pdfName(Name) + CR + "/Width " + std::to_string(ImgWidth) + CR + "/Height " +
                       std::to_string(ImgHeight);
    if (m_encodeASCII85)
        head += std::string(1, CR) + "/Filter /ASCII85Decode";
    WriteLine(head);
    // The references assume consecutive numbers: length in n + 1, palette in n + 2. The objects
    // below must keep this order with none between. At 4 bits the highest index is 15.
    if (indexed)
        WriteLine("/BitsPerComponent " + std::to_string(ImgBPP) + CR + "/ColorSpace [/Indexed /" + space +
                  " " + std::to_string((1 << ImgBPP) - 1) + " " + std::to_string(n + 2) + " 0 R]" + CR +
                  "/Length " + std::to_string(n + 1) + " 0 R");
    else
        WriteLine(std::string("/BitsPerComponent 8") + CR + "/ColorSpace /" + space + CR + "/Length " +
                  std::to_string(n + 1) + " 0 R");
    // PDF wants CR LF or LF after "stream", never CR alone. The CR before "endstream" is not part
    // of the data and is not counted in the length.
    WriteLine(std::string(">>") + CR + "stream\r\n" + data + CR + "endstream");
    WriteEndObj();
    m_imageXObjects += pdfName(Name) + " " + std::to_string(n) + " 0 R " + CR;

    // The length counts every byte of the stream, the "~>" end included.
    BeginObject(0);
    WriteLine(std::to_string(data.size()));
    WriteEndObj();

    if (indexed) {
        // The palette is known in full here, so its length stands directly in the dictionary.
        const std::string lookup =
            m_encodeASCII85 ? EncodeASCII85Data(ImgColor) : std::string(ImgColor.begin(), ImgColor.end());
        BeginObject(0);
        WriteLine(std::string("<<") + (m_encodeASCII85 ? std::string("/Filter /ASCII85Decode") + CR : "") +
                  "/Length " + std::to_string(lookup.size()) + " >>" + CR + "stream\r\n" + lookup + CR +
                  "endstream");
        WriteEndObj();
    }
}

void clsPDFCreator::DrawImg(const std::string &Name, float DestX, float DestY, float ImgWidth,
                            float ImgHeight)
{
    requireContent();
    // The matrix puts a minus sign in front of the height as text, so a negative number would give
    // two signs.
    if (ImgHeight < 0)
        throw PdfError("Altezza dell'immagine negativa: " + NumToStr(ImgHeight));
    const std::string W = NumToStr(ToPoints(ImgWidth)), H = NumToStr(ToPoints(ImgHeight));
    const std::string X = NumToStr(ToPoints(DestX)), Y = NumToStr(ToPoints(DestY));
    // The negative height hangs the picture from DestY: the first stored row lies at DestY -
    // ImgHeight and the last at DestY. The "q" and "Q" pair keeps this matrix from affecting later
    // drawing.
    WriteLine(std::string("q") + CR + W + " " + " 0 0 -" + H + " " + X + " " + Y + " cm" + CR +
              pdfName(Name) + " Do" + CR + "Q");
}
