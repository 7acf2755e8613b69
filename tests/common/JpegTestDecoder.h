/*
 * Decodes a file into a plain result, and separately builds the luminance table libjpeg derives
 * from a quality, so that a test can compare the two. Calls go through wrappers that carry
 * libjpeg's own names. Decoding keeps the library's order: error handler, create, source, header,
 * start, lines, finish, destroy. A libjpeg error jumps out of that sequence and comes back as a
 * false result.
 */
#pragma once
// Reads JPEG files back with libjpeg for the tests: size, components, the
// luminance quantization table and the pixels.
#include <QImage>
#include <QString>
#include <QVector>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "LibreriaDinamica.h"

namespace jpegtest {

// libjpeg loaded when first used, as the program loads it: no test program
// needs it to start, so a test can run one without it.
inline constexpr const char *kLibreria = "libjpeg.so.62";
// jpeglib.h defines jpeg_create_compress and jpeg_create_decompress as macros calling these
// capitalised names, so inside this namespace the macros reach the wrappers too.
inline const libreria::Funzione<decltype(::jpeg_CreateCompress)> jpeg_CreateCompress{kLibreria,
                                                                                     "jpeg_CreateCompress"};
inline const libreria::Funzione<decltype(::jpeg_CreateDecompress)> jpeg_CreateDecompress{
    kLibreria, "jpeg_CreateDecompress"};
inline const libreria::Funzione<decltype(::jpeg_destroy_compress)> jpeg_destroy_compress{
    kLibreria, "jpeg_destroy_compress"};
inline const libreria::Funzione<decltype(::jpeg_destroy_decompress)> jpeg_destroy_decompress{
    kLibreria, "jpeg_destroy_decompress"};
inline const libreria::Funzione<decltype(::jpeg_finish_decompress)> jpeg_finish_decompress{
    kLibreria, "jpeg_finish_decompress"};
inline const libreria::Funzione<decltype(::jpeg_read_header)> jpeg_read_header{kLibreria, "jpeg_read_header"};
inline const libreria::Funzione<decltype(::jpeg_read_scanlines)> jpeg_read_scanlines{kLibreria,
                                                                                     "jpeg_read_scanlines"};
inline const libreria::Funzione<decltype(::jpeg_set_defaults)> jpeg_set_defaults{kLibreria,
                                                                                 "jpeg_set_defaults"};
inline const libreria::Funzione<decltype(::jpeg_set_quality)> jpeg_set_quality{kLibreria, "jpeg_set_quality"};
inline const libreria::Funzione<decltype(::jpeg_start_decompress)> jpeg_start_decompress{
    kLibreria, "jpeg_start_decompress"};
inline const libreria::Funzione<decltype(::jpeg_std_error)> jpeg_std_error{kLibreria, "jpeg_std_error"};
inline const libreria::Funzione<decltype(::jpeg_stdio_src)> jpeg_stdio_src{kLibreria, "jpeg_stdio_src"};

struct Decoded {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    QVector<int> luminanceTable;
    QImage image;
};

// The manager must stay the first member: errorExit gets a pointer to it and casts that back to
// the whole struct.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and error_exit must not return, so this one jumps.
inline void errorExit(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<ErrorJump *>(c->err)->jump, 1);
}

inline bool decodeInto(FILE *f, Decoded *d)
{
    jpeg_decompress_struct cinfo;
    ErrorJump err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = errorExit;
    // Set before the first call that can raise an error, which returns here a second time with 1;
    // what d already holds, such as the size, stays.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    d->width = int(cinfo.image_width);
    d->height = int(cinfo.image_height);
    d->components = cinfo.num_components;
    if (cinfo.quant_tbl_ptrs[0])
        for (int i = 0; i < DCTSIZE2; ++i)
            d->luminanceTable.append(cinfo.quant_tbl_ptrs[0]->quantval[i]);
    // Belongs between header and start: reading the header picks a default colour space, which
    // this replaces. RGB gives the three bytes a pixel of Format_RGB888.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d->image = QImage(d->width, d->height, QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The address is asked for row by row because QImage pads lines to four bytes: 5 pixels
        // take 15 bytes of a 16-byte line.
        JSAMPROW row = d->image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

inline Decoded decode(const QString &path)
{
    Decoded d;
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return d;
    d.ok = decodeInto(f, &d);
    std::fclose(f);
    return d;
}

// The luminance table libjpeg writes for a quality, in the same order the
// decoder reports it.
inline QVector<int> standardLuminanceTable(int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    // This already fills the tables, so no output or image is needed.
    jpeg_set_quality(&cinfo, quality, TRUE);
    QVector<int> t;
    for (int i = 0; i < DCTSIZE2; ++i)
        t.append(cinfo.quant_tbl_ptrs[0]->quantval[i]);
    jpeg_destroy_compress(&cinfo);
    return t;
}

} // namespace jpegtest
