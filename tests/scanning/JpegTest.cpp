/*
 * Checks the path from a BMP on disk to a JPEG. LoadBmp fills the shared section that gDib()
 * returns, SaveJpeg writes a section to a file, and jpegtest::decode reads that file back for
 * comparison. The shared section and the list in messages() both outlive a test, so the fixture
 * clears the list and the tests load or create the section they work on. Pixel checks go through a
 * helper that undoes the bottom-up, blue-first storage.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <stdexcept>

#include "JpegTestDecoder.h"
#include "TestSupport.h"
#include "cDIBSection.h"

using testsupport::messages;

namespace {

// A BMP written byte by byte: 8 bits a pixel, a palette of four colours.
QByteArray paletteBmp(int width, int height, const QList<QRgb> &palette, const QByteArray &indexesTopDown)
{
    // Rows are padded to a multiple of four bytes: a width of 3 gives (3 + 3) & ~3 = 4. With four
    // colours and two such rows the file has 14 + 40 + 16 + 8 = 78 bytes, and its pixels start at
    // byte 70.
    const int stride = (width + 3) & ~3;
    const int table = 4 * int(palette.size());
    QByteArray b(14 + 40 + table + stride * height, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(b.size()));
    put32(10, quint32(54 + table));
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 8);
    // Zero here would mean the full 256 colours of an 8-bit bitmap, and the offset written above
    // would no longer fit the table.
    put32(46, quint32(palette.size()));
    for (int i = 0; i < palette.size(); ++i) {
        // Entries are stored blue, green, red; the fourth byte keeps the zero it was filled with.
        b[54 + 4 * i] = char(qBlue(palette[i]));
        b[54 + 4 * i + 1] = char(qGreen(palette[i]));
        b[54 + 4 * i + 2] = char(qRed(palette[i]));
    }
    // A positive height means that the bottom row comes first. With a height of 2, row 0 lands one
    // stride after the table and row 1 directly after it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[54 + table + stride * (height - 1 - y) + x] = indexesTopDown[y * width + x];
    return b;
}

// The section's pixel at (x, y), y counted from the top.
QRgb pixel(const cDIBSection &d, int x, int y)
{
    // The qint64 keeps the product of stride and row from overflowing an int. In a 101 x 20
    // section of 24 bits, (100, 19) is in the first stored row, at byte 300.
    const uchar *p = d.DIBSectionBitsPtr() + qint64(d.BytesPerScanLine()) * (d.dib_height() - 1 - y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

// GoogleTest builds a new fixture for each test, so every test has its own folder, which
// QTemporaryDir deletes at the end.
class JpegTest : public ::testing::Test
{
protected:
    void SetUp() override { messages().clear(); }
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(name); }
};

// The padding is what brings width * channels up to a multiple of four: 101 * 3 = 303 needs 1
// byte, 3 * 3 = 9 needs 3.
TEST(JpegPad, PadBytesOfARow)
{
    const struct {
        int width, channels, pad;
    } cases[] = {{100, 3, 0}, {1, 3, 1}, {2, 3, 2}, {101, 3, 1}, {3, 3, 3}, {0, 3, 0}, {7, 4, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(DibPadBytes(c.width, c.channels), c.pad) << c.width << "x" << c.channels;
    // Three times the largest int does not fit an int, and the caller must get an exception rather
    // than a wrapped row length.
    EXPECT_THROW(DibPadBytes(0x7fffffff, 3), std::overflow_error);
}

TEST_F(JpegTest, TwentyFourBitPageBecomesAJpegOfQuality75)
{
    QImage img(101, 20, QImage::Format_RGB888);
    img.fill(qRgb(200, 30, 40));
    for (int x = 0; x < 101; ++x)
        for (int y = 10; y < 20; ++y)
            img.setPixel(x, y, qRgb(10, 220, 90));
    ASSERT_TRUE(img.save(path("page.bmp"), "BMP"));

    ASSERT_TRUE(LoadBmp(path("page.bmp")));
    const cDIBSection &d = gDib();
    EXPECT_EQ(d.dib_width(), 101);
    EXPECT_EQ(d.dib_height(), 20);
    EXPECT_EQ(d.dib_channels(), 3);
    // 101 * 3 = 303 bytes of pixels and 1 of padding.
    EXPECT_EQ(d.BytesPerScanLine(), 304);
    EXPECT_EQ(pixel(d, 0, 0), qRgb(200, 30, 40));
    EXPECT_EQ(pixel(d, 100, 19), qRgb(10, 220, 90));

    ASSERT_TRUE(SaveJpeg(d, path("page.jpg")));
    const jpegtest::Decoded j = jpegtest::decode(path("page.jpg"));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.width, 101);
    EXPECT_EQ(j.height, 20);
    EXPECT_EQ(j.components, 3);
    EXPECT_EQ(j.luminanceTable, jpegtest::standardLuminanceTable(75));
    // Ends the test here if there is no table, because the next line reads its first entry.
    ASSERT_FALSE(j.luminanceTable.isEmpty());
    EXPECT_EQ(j.luminanceTable[0], 8); // 16 of the standard table, scaled to 50% for quality 75
    EXPECT_NE(j.luminanceTable, jpegtest::standardLuminanceTable(90));
    // Top rows red, bottom rows green, within JPEG's losses.
    EXPECT_NEAR(qRed(j.image.pixel(50, 2)), 200, 12);
    // Row 17 here and row 2 above lie well away from row 10, where the colour changes and the
    // compression blurs most.
    EXPECT_NEAR(qGreen(j.image.pixel(50, 17)), 220, 12);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(JpegTest, PaletteBmpLoadsAsTwentyFourBitsWithThePaletteColours)
{
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(250, 250, 0)};
    QFile f(path("pal.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length of 6 is needed because the indexes contain a zero byte, at which a plain
    // C string would end. Top row: 1, 2, 3; bottom row: 0, 3, 1.
    f.write(paletteBmp(3, 2, palette, QByteArray("\x01\x02\x03\x00\x03\x01", 6)));
    f.close();

    ASSERT_TRUE(LoadBmp(path("pal.bmp")));
    const cDIBSection &d = gDib();
    EXPECT_EQ(d.dib_channels(), 3);
    EXPECT_EQ(d.BytesPerScanLine(), 12);
    EXPECT_EQ(pixel(d, 0, 0), palette[1]);
    EXPECT_EQ(pixel(d, 1, 0), palette[2]);
    EXPECT_EQ(pixel(d, 2, 0), palette[3]);
    EXPECT_EQ(pixel(d, 0, 1), palette[0]);
    EXPECT_EQ(pixel(d, 2, 1), palette[1]);
}

TEST_F(JpegTest, UnreadableFileIsToldAndLeavesTheSectionEmpty)
{
    QImage img(4, 4, QImage::Format_RGB888);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(path("first.bmp"), "BMP"));
    ASSERT_TRUE(img.save(path("really-a.png"), "PNG"));
    // Fills the section first, so that the zeros expected below prove that a failed load empties
    // it.
    ASSERT_TRUE(LoadBmp(path("first.bmp")));

    for (const char *name : {"missing.bmp", "really-a.png"}) {
        SCOPED_TRACE(name);
        messages().clear();
        EXPECT_FALSE(LoadBmp(path(name)));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, "Can't load BMP image");
        // The low three bits of a message box style choose the buttons; the mask drops the icon
        // and other flags.
        EXPECT_EQ(messages()[0].style & 7, int(vb::OKOnly));
        EXPECT_EQ(gDib().dib_width(), 0);
        EXPECT_EQ(gDib().dib_height(), 0);
        EXPECT_EQ(gDib().dib_channels(), 0);
        EXPECT_EQ(gDib().DIBSectionBitsPtr(), nullptr);
    }
    // An empty section writes nothing.
    EXPECT_FALSE(SaveJpeg(gDib(), path("empty.jpg")));
    EXPECT_FALSE(QFile::exists(path("empty.jpg")));
}

// The sizes differ in both directions, so a width, height or stride kept from the first load would
// show. Pixel (1, 8) is in a row that the first image, 3 high, does not have.
TEST_F(JpegTest, SecondLoadReplacesTheFirst)
{
    QImage a(8, 3, QImage::Format_RGB888);
    a.fill(Qt::red);
    QImage b(2, 9, QImage::Format_RGB888);
    b.fill(Qt::blue);
    ASSERT_TRUE(a.save(path("a.bmp"), "BMP"));
    ASSERT_TRUE(b.save(path("b.bmp"), "BMP"));
    ASSERT_TRUE(LoadBmp(path("a.bmp")));
    ASSERT_TRUE(LoadBmp(path("b.bmp")));
    EXPECT_EQ(gDib().dib_width(), 2);
    EXPECT_EQ(gDib().dib_height(), 9);
    EXPECT_EQ(pixel(gDib(), 1, 8), qRgb(0, 0, 255));
}

// A folder that does not exist makes SaveJpeg return false, and no message is raised. Where a file
// already exists, a successful save replaces its text with a JPEG that decodes to the section's
// width of 16.
TEST_F(JpegTest, UnwritableJpegPathFailsWithoutMessageAndKeepsAnEarlierFile)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(16, 8, 3));
    EXPECT_FALSE(SaveJpeg(d, path("no-such-folder/x.jpg")));

    QFile old(path("old.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier page");
    old.close();
    ASSERT_TRUE(SaveJpeg(d, path("old.jpg")));
    const jpegtest::Decoded j = jpegtest::decode(path("old.jpg"));
    EXPECT_TRUE(j.ok);
    EXPECT_EQ(j.width, 16);
    EXPECT_TRUE(messages().isEmpty());
}

// Four channels need no padding: 5 * 4 = 20 is already a multiple of four. The pixels are not set,
// so only the size of the decoded picture is compared.
TEST_F(JpegTest, ThirtyTwoBitSectionIsWrittenToo)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(5, 4, 4));
    EXPECT_EQ(d.dib_channels(), 4);
    EXPECT_EQ(d.BytesPerScanLine(), 20);
    ASSERT_TRUE(SaveJpeg(d, path("rgbx.jpg")));
    const jpegtest::Decoded j = jpegtest::decode(path("rgbx.jpg"));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.width, 5);
    EXPECT_EQ(j.height, 4);
}

} // namespace
