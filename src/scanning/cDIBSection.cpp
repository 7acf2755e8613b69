/*
 * Keeps a page bitmap in DIB layout and moves it between BMP, QImage and JPEG. Load() reads the
 * file through Qt, lets Create() allocate the buffer and copies the rows in bottom first with red
 * and blue swapped; toImage() does the reverse. SaveJpeg() passes the same buffer to encodeJpeg(),
 * which calls a libjpeg loaded at run time, and then writes the result to disk. They all depend on
 * the same row length, the one BytesPerScanLine() gives.
 */
#include "cDIBSection.h"

#include <QImageReader>
#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <jpeglib.h>

#include "LibreriaDinamica.h"
#include "MsgBox.h"

namespace {

// The JPEG library, loaded by the first page saved rather than at every
// start; the calls below (and libjpeg's own macros) use these, by the
// library's own names.
constexpr const char *kLibreria = "libjpeg.so.62";
// decltype takes each function's type from jpeglib.h, while the symbol is looked up by name in
// kLibreria. The jpeg_create_compress used below is a macro that expands to this name. Code
// calling these must stay in this namespace: outside it the bare name would also match the global
// declaration.
const libreria::Funzione<decltype(::jpeg_CreateCompress)> jpeg_CreateCompress{kLibreria,
                                                                              "jpeg_CreateCompress"};
const libreria::Funzione<decltype(::jpeg_destroy_compress)> jpeg_destroy_compress{kLibreria,
                                                                                  "jpeg_destroy_compress"};
const libreria::Funzione<decltype(::jpeg_finish_compress)> jpeg_finish_compress{kLibreria,
                                                                                "jpeg_finish_compress"};
const libreria::Funzione<decltype(::jpeg_mem_dest)> jpeg_mem_dest{kLibreria, "jpeg_mem_dest"};
const libreria::Funzione<decltype(::jpeg_set_defaults)> jpeg_set_defaults{kLibreria, "jpeg_set_defaults"};
const libreria::Funzione<decltype(::jpeg_set_quality)> jpeg_set_quality{kLibreria, "jpeg_set_quality"};
const libreria::Funzione<decltype(::jpeg_start_compress)> jpeg_start_compress{kLibreria,
                                                                              "jpeg_start_compress"};
const libreria::Funzione<decltype(::jpeg_std_error)> jpeg_std_error{kLibreria, "jpeg_std_error"};
const libreria::Funzione<decltype(::jpeg_write_scanlines)> jpeg_write_scanlines{kLibreria,
                                                                                "jpeg_write_scanlines"};

constexpr int kJpegQuality = 75;

// mgr must stay the first member: libjpeg knows just the jpeg_error_mgr pointer, and jpegErrorExit
// casts it back to JpegError to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps to the setjmp in encodeJpeg, which
// then yields 1 and takes its failure branch.
void jpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

// Stands in for the default handler, which would print warnings and trace messages to stderr.
void jpegSilent(j_common_ptr, int) {}

// Compresses rows stored bottom first into a memory buffer (freed by the
// caller with free()). Kept free of C++ objects: libjpeg reports errors by
// jumping back here.
bool encodeJpeg(const uchar *bits, int width, int height, int stride, int channels, int ppm,
                unsigned char **out, unsigned long *outSize)
{
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilent;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = channels;
    // The EXT colour spaces of libjpeg-turbo accept blue-first pixels, so no swapped copy of the
    // page is needed. This must be set before jpeg_set_defaults, which derives the JPEG's own
    // colour space from it.
    cinfo.in_color_space = channels == 3 ? JCS_EXT_BGR : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    // Comes after jpeg_set_defaults, which would reset the density. For 11811 pixels per metre,
    // 11811 * 0.0254 + 0.5 is 300.4994, cut to 300 dpi; an unknown resolution keeps the library's
    // default.
    if (ppm > 0) {
        cinfo.density_unit = 1; // dots per inch
        cinfo.X_density = UINT16(ppm * 0.0254 + 0.5);
        cinfo.Y_density = cinfo.X_density;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter. With a height of
    // 100 it reads stored row 99 first and row 0 last.
    while (cinfo.next_scanline < cinfo.image_height) {
        // The JPEG goes top row first.
        JSAMPROW row = const_cast<JSAMPROW>(bits + size_t(stride) * (height - 1 - int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

// Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 with 3 channels is
// 15 bytes, rounded to 16, so the padding is 1. The product is taken in 64 bits so that an
// oversized row is detected instead of wrapping.
int DibPadBytes(int width, int channels)
{
    const qint64 bytes = qint64(width) * channels;
    if (bytes + 3 > std::numeric_limits<qint32>::max() || bytes < std::numeric_limits<qint32>::min())
        throw std::overflow_error("DibPadBytes");
    return int(((bytes + 3) & ~qint64(3)) - bytes);
}

// Must agree with the stride Create() allocates. dib_channels() turns 24 bits into 3 and 32 into
// 4; an empty section gives 0.
int cDIBSection::BytesPerScanLine() const
{
    return int((qint64(dib_channels()) * m_width + 3) & ~qint64(3));
}

void cDIBSection::CleanUp()
{
    m_width = m_height = m_bitCount = m_ppm = 0;
    m_bits.clear();
    m_bits.squeeze();
}

bool cDIBSection::Create(int lWidth, int lHeight, int lChannels)
{
    // The old content goes first, so a refused size leaves the section empty rather than holding
    // the earlier page.
    CleanUp();
    const int bitCount = lChannels == 3 ? 24 : 32;
    const qint64 stride = (qint64(bitCount / 8) * lWidth + 3) & ~qint64(3);
    // The 64-bit stride keeps this test from overflowing; the limit is about 1 GB. A page of 4960
    // × 7016 at 24 bits takes 104,398,080 bytes.
    if (lWidth <= 0 || lHeight <= 0 || stride * lHeight > std::numeric_limits<int>::max() / 2)
        return false;
    m_bits = QByteArray(int(stride * lHeight), '\0');
    m_width = lWidth;
    m_height = lHeight;
    m_bitCount = bitCount;
    return true;
}

bool cDIBSection::Load(const QString &Name)
{
    CleanUp();
    // With the format named and both kinds of detection off, a file that is not a BMP is refused
    // whatever its extension.
    QImageReader reader(Name, "bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(0); // a full page at scanner resolution is large
    QImage img = reader.read();
    if (img.isNull() || !Create(img.width(), img.height(), 3)) {
        CleanUp();
        MsgBox(QStringLiteral("Can't load BMP image"), vb::OKOnly);
        return false;
    }
    // Gives every depth the same three-byte pixel, red first, which the loop below relies on.
    img.convertTo(QImage::Format_RGB888);
    const int stride = BytesPerScanLine();
    uchar *bits = DIBSectionBitsPtr();
    for (int y = 0; y < m_height; ++y) {
        const uchar *src = img.constScanLine(y);
        uchar *dst = bits + qint64(stride) * (m_height - 1 - y);
        for (int x = 0; x < m_width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    // Set after Create(), whose CleanUp() resets the resolution to 0.
    m_ppm = img.dotsPerMeterX();
    return true;
}

QImage cDIBSection::toImage() const
{
    if (m_bits.isEmpty())
        return {};
    QImage img(m_width, m_height, QImage::Format_RGB888);
    const int stride = BytesPerScanLine();
    const int channels = dib_channels();
    for (int y = 0; y < m_height; ++y) {
        // Stepping by channels lets 32-bit sections through too; their fourth byte is skipped.
        const uchar *src = DIBSectionBitsPtr() + qint64(stride) * (m_height - 1 - y);
        uchar *dst = img.scanLine(y);
        for (int x = 0; x < m_width; ++x) {
            dst[3 * x] = src[channels * x + 2];
            dst[3 * x + 1] = src[channels * x + 1];
            dst[3 * x + 2] = src[channels * x];
        }
    }
    return img;
}

cDIBSection &gDib()
{
    // Built at the first call and kept until the program ends, so a loaded page stays in memory
    // until CleanUp() or the next load.
    static cDIBSection dib;
    return dib;
}

bool LoadDib(const QString &fileName)
{
    return gDib().Load(fileName);
}

bool JpegDisponibile(QString *errore)
{
    return libreria::disponibile(kLibreria, errore);
}

bool SaveJpeg(const cDIBSection &dib, const QString &fileName)
{
    // The library check comes last, so an empty section is refused without involving libjpeg.
    if (dib.dib_width() <= 0 || dib.dib_height() <= 0 || !dib.DIBSectionBitsPtr() || !JpegDisponibile())
        return false;
    // jpeg_mem_dest allocates its own buffer when it is given a null pointer and size 0; that
    // buffer is released below with free(), not delete.
    unsigned char *data = nullptr;
    unsigned long size = 0;
    const bool encoded =
        encodeJpeg(dib.DIBSectionBitsPtr(), dib.dib_width(), dib.dib_height(), dib.BytesPerScanLine(),
                   dib.dib_channels(), dib.pixelsPerMeter(), &data, &size);
    bool written = false;
    if (encoded) {
        QSaveFile f(fileName);
        written = f.open(QIODevice::WriteOnly) &&
                  f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size) && f.commit();
    }
    // data may still be null when encoding failed; free() accepts that.
    std::free(data);
    return written;
}
