#pragma once
// A bitmap held as a Windows DIB section would hold it: rows bottom first,
// each padded to a multiple of 4 bytes, pixels blue-green-red (24 bits) or
// blue-green-red-unused (32 bits). The scanned page passes through one of
// these on its way from BMP to JPEG.
#include <QByteArray>
#include <QImage>
#include <QString>

class cDIBSection
{
public:
    // An empty section of width × height, 24 bits a pixel when channels is 3,
    // 32 otherwise. False (and empty) when it cannot be made.
    bool Create(int lWidth, int lHeight, int lChannels);
    // Loads a BMP file (any depth, palettes included) as 24 bits a pixel.
    // On failure shows "Can't load BMP image" and leaves the section empty.
    bool Load(const QString &Name);
    void CleanUp();

    int BytesPerScanLine() const;
    int dib_width() const { return m_width; }
    int dib_height() const { return m_height; }
    int dib_channels() const { return (m_bitCount + 4) / 8; }
    uchar *DIBSectionBitsPtr()
    {
        return m_bits.isEmpty() ? nullptr : reinterpret_cast<uchar *>(m_bits.data());
    }
    const uchar *DIBSectionBitsPtr() const
    {
        return m_bits.isEmpty() ? nullptr : reinterpret_cast<const uchar *>(m_bits.constData());
    }
    // Resolution of the loaded file, pixels per metre (0 when unknown).
    int pixelsPerMeter() const { return m_ppm; }

    // The section as an image, to paint it.
    QImage toImage() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    int m_ppm = 0;
    QByteArray m_bits;
};

// The one section the scan goes through, made on first use.
cDIBSection &gDib();

// Loads a BMP file into gDib (its other name: LoadBmp).
bool LoadDib(const QString &fileName);
inline bool LoadBmp(const QString &fileName)
{
    return LoadDib(fileName);
}

// Writes the section as a JPEG file at quality 75. False, with no message,
// when the section is empty, the JPEG library cannot be loaded or the file
// cannot be written; a file already there is replaced only once the new one
// is complete.
bool SaveJpeg(const cDIBSection &dib, const QString &fileName);

// Whether the JPEG library that SaveJpeg needs can be loaded; when not, the
// Italian message naming it in *errore.
bool JpegDisponibile(QString *errore = nullptr);

// Bytes that pad a row of width × channels bytes to a multiple of 4.
// Throws std::overflow_error when the row does not fit 32 bits.
int DibPadBytes(int width, int channels);
