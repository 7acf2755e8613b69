/*
 * Runs scans against SANE's test device and checks the files they leave behind. SaneConfig::write
 * sets up the device and has to come before the scan that should see it; scanPage then writes a
 * BMP and reports a result, while TwainAcquire wraps a scan into 0 or 1, with or without the
 * dialog. The BMP writer is also tried alone on bitmaps built in memory, and one test follows a
 * page through LoadDib and SaveJpeg to the JPEG. Whether the dialog shows and which scanner is
 * configured are global settings, which the fixture puts back after each test.
 */
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include "JpegTestDecoder.h"
#include "ScanTestDevice.h"
#include "TestSupport.h"
#include "cDIBSection.h"
#include "mdlTwain.h"

using namespace scansione;

using scantest::SaneConfig;
using testsupport::messages;

namespace {

// Holds the header fields as the file states them beside what was really found: fileSize is the
// announced length, actualSize the number of bytes read. A file that can't be read leaves ok false
// and the rest at zero.
struct Bmp {
    bool ok = false;
    quint32 fileSize = 0, offset = 0, colours = 0;
    qint64 actualSize = 0;
    int width = 0, height = 0, bits = 0;
    QImage image;
};

// Anything shorter than the two headers, 14 + 40 = 54 bytes, is refused before a field is read. At
// the end ok only tells that the two reserved words are zero; the image may still be null, so
// tests that need the pixels check it themselves.
Bmp readBmp(const QString &path)
{
    Bmp b;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return b;
    const QByteArray d = f.readAll();
    if (d.size() < 54 || !d.startsWith("BM"))
        return b;
    const char *p = d.constData();
    b.fileSize = qFromLittleEndian<quint32>(p + 2);
    b.offset = qFromLittleEndian<quint32>(p + 10);
    b.width = qFromLittleEndian<qint32>(p + 18);
    b.height = qFromLittleEndian<qint32>(p + 22);
    b.bits = qFromLittleEndian<quint16>(p + 28);
    b.colours = qFromLittleEndian<quint32>(p + 46);
    b.actualSize = d.size();
    QImageReader reader(path, "bmp");
    b.image = reader.read();
    b.ok = qFromLittleEndian<quint16>(p + 6) == 0 && qFromLittleEndian<quint16>(p + 8) == 0;
    return b;
}

// ASSERT_TRUE returns from the function it stands in, which is why this one is void. A failure is
// recorded, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A missing file gives the same empty array as an empty one, so tests compare with a text they
// wrote before.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Without the dialog TwainAcquire can run to its end with nobody to press a button, so it is
// switched off before each test and the dialog tests switch it on again. TearDown also clears the
// configured scanner, or a name set by one test would decide which device the next one opens.
class ScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        messages().clear();
        setScanDialogShown(false);
    }
    void TearDown() override
    {
        setScanDialogShown(true);
        Settings::instance().setScannerDevice({});
    }
    QString path(const char *name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// ---- the BMP writer --------------------------------------------------------

QByteArray dibHeader(int width, int height, int bits, quint32 coloursUsed, int extraBytes)
{
    // The bytes after the header stand for colour table and pixels. They are not zero, so a copy
    // that drops them or leaves a gap is noticed; the header itself is zeroed next, which leaves
    // the compression field at 0, uncompressed.
    QByteArray d(40 + extraBytes, '\x11');
    memset(d.data(), 0, 40);
    qToLittleEndian<quint32>(40, d.data());
    qToLittleEndian<qint32>(width, d.data() + 4);
    qToLittleEndian<qint32>(height, d.data() + 8);
    qToLittleEndian<quint16>(1, d.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), d.data() + 14);
    qToLittleEndian<quint32>(coloursUsed, d.data() + 32);
    return d;
}

TEST_F(ScanTest, BmpFileHeaderFollowsTheBitmap)
{
    // Size is 14 + 40 + table + rows. At 24 bits, 10 pixels take 30 bytes, padded to 32, and 5
    // rows make 160: 214 in all. At 4 bits a row is 5 bytes, padded to 8, so 54 + 64 + 40 = 158
    // with the pixels at 118; a colour count of 0 means all 16. At 1 bit, 100 pixels take 13
    // bytes, padded to 16, after a table of 8: 78 and 62.
    const struct {
        const char *name;
        QByteArray dib;
        qint64 fileSize; // 0: refused
        quint32 offset;
    } cases[] = {
        {"24bit10x5", dibHeader(10, 5, 24, 0, 160), 214, 54},
        {"4bit16Colours", dibHeader(10, 5, 4, 16, 64 + 40), 158, 118},
        {"4bitColoursUnset", dibHeader(10, 5, 4, 0, 64 + 40), 158, 118},
        {"1bit100Wide", dibHeader(100, 1, 1, 0, 8 + 16), 78, 62},
        {"extraBytesNotWritten", dibHeader(10, 5, 24, 0, 500), 214, 54},
        {"negativeHeight", dibHeader(10, -5, 24, 0, 160), 0, 0},
        {"shorterThanAnnounced", dibHeader(10, 5, 24, 0, 100), 0, 0},
        {"tooShortForAHeader", QByteArray(20, '\0'), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path("page.bmp");
        // Each case starts with an older file in place, so a refusal has to remove it as well as
        // return 1.
        writeFile(out, "earlier");
        const int result = SaveDibAsBmp(c.dib, out);
        if (c.fileSize == 0) {
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        EXPECT_EQ(result, 0);
        // DibSize counts header, table and rows but not the 14 bytes of the file header. With 500
        // extra bytes it still gives 200, not 540.
        EXPECT_EQ(DibSize(c.dib) + 14, c.fileSize);
        const Bmp b = readBmp(out);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.fileSize, c.fileSize);
        EXPECT_EQ(b.actualSize, c.fileSize);
        EXPECT_EQ(b.offset, c.offset);
        // Past the file header the bitmap must be copied byte for byte and cut at its computed
        // size.
        EXPECT_EQ(contents(out).mid(14), c.dib.left(int(c.fileSize - 14)));
    }
    // An empty path is refused even when the bitmap is good.
    EXPECT_EQ(SaveDibAsBmp(dibHeader(10, 5, 24, 0, 160), QString()), 1);
}

// The owner may only read the old file, so opening it for writing would normally fail; the writer
// has to get it out of the way first. The size of 214 shows that the new page took its place.
TEST_F(ScanTest, ReadOnlyFileIsReplacedByTheNewPage)
{
    const QString out = path(".hidden.bmp");
    writeFile(out, "earlier");
    QFile::setPermissions(out, QFileDevice::ReadOwner);
    ASSERT_EQ(SaveDibAsBmp(dibHeader(10, 5, 24, 0, 160), out), 0);
    EXPECT_EQ(readBmp(out).fileSize, 214u);
}

// ---- one page from the test device ------------------------------------------

struct PageCase {
    const char *name;
    QByteArray options;
    // Depth of the BMP, not of the device: 16-bit gray is expected as 8 and every colour mode as
    // 24.
    int bits;
    QRgb colour;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScanPageTest : public ScanTest, public ::testing::WithParamInterface<PageCase>
{
};

// The empty first argument names no device, so the choice is left to the settings. The page size
// comes from the device, so the test asks only that it is positive and that header, file length
// and decoded image agree.
TEST_P(ScanPageTest, WritesAValidBmpOfThePage)
{
    const PageCase &c = GetParam();
    SaneConfig::instance().write(c.options);
    const QString out = path("page.bmp");
    const RisultatoScansione r = scanPage({}, out);
    ASSERT_EQ(r.esito, EsitoScansione::Fatto) << r.messaggio.toStdString();

    const Bmp b = readBmp(out);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.bits, c.bits);
    EXPECT_GT(b.width, 0);
    EXPECT_GT(b.height, 0);
    EXPECT_EQ(qint64(b.fileSize), b.actualSize);
    // The table must be announced in full, four bytes a colour: 256 colours would put the pixels
    // at 54 + 1024 = 1078, and none at 54.
    EXPECT_EQ(b.offset, 54 + 4 * b.colours);
    ASSERT_FALSE(b.image.isNull());
    EXPECT_EQ(b.image.width(), b.width);
    EXPECT_EQ(b.image.height(), b.height);
    // Counts the differing pixels and checks the sum once, so a bad page gives one failure and not
    // thousands. The mask drops the alpha byte.
    int wrong = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            wrong += (b.image.pixel(x, y) & 0xFFFFFF) != (c.colour & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
}

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

// Line art is tried in white and in black because SANE uses 1 for black, and a swapped palette
// would turn both pages round. The last argument makes the test names, for which GoogleTest takes
// only letters, digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScanPageTest,
    ::testing::Values(
        PageCase{"gray8", "mode Gray\ndepth 8\ntest-picture \"Solid white\"", 8, white},
        PageCase{"gray16", "mode Gray\ndepth 16\ntest-picture \"Solid white\"", 8, white},
        PageCase{"lineArtWhite", "mode Gray\ndepth 1\ntest-picture \"Solid white\"", 1, white},
        PageCase{"lineArtBlack", "mode Gray\ndepth 1\ntest-picture \"Solid black\"", 1, black},
        PageCase{"color8", "mode Color\ndepth 8\ntest-picture \"Solid white\"", 24, white},
        PageCase{"color16", "mode Color\ndepth 16\ntest-picture \"Solid white\"", 24, white},
        PageCase{"threePass", "mode Color\nthree-pass true\ntest-picture \"Solid white\"", 24, white},
        PageCase{"handScanner", "mode Gray\nhand-scanner true\ntest-picture \"Solid black\"", 8, black}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// The same pattern is scanned in one pass and in three, with blue sent first, and the two pictures
// must be equal. Equality alone would also hold if both had the same mistake, so the stripes are
// then looked up by colour and position.
TEST_F(ScanTest, ColoursKeepTheirChannelsAndRowsTheirOrder)
{
    // Later lines of the device's settings win: a page tall enough for every stripe.
    SaneConfig::instance().write("mode Color\ntest-picture \"Color pattern\"\nbr_y 60.0");
    ASSERT_EQ(scanPage({}, path("one.bmp")).esito, EsitoScansione::Fatto);
    SaneConfig::instance().write(
        "mode Color\nthree-pass true\nthree-pass-order BGR\ntest-picture \"Color pattern\"\nbr_y 60.0");
    ASSERT_EQ(scanPage({}, path("three.bmp")).esito, EsitoScansione::Fatto);
    const QImage one = readBmp(path("one.bmp")).image;
    const QImage three = readBmp(path("three.bmp")).image;
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.convertToFormat(QImage::Format_RGB888), three.convertToFormat(QImage::Format_RGB888));

    // The test device paints its red stripes above the blue ones.
    int firstRed = -1, firstBlue = -1;
    // Rows are read from the top and the first hit is kept; -1 means that the colour was not
    // found. Both must be found before they are compared, since -1 would pass as above anything.
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y) & 0xFFFFFF;
            if (p == (qRgb(255, 0, 0) & 0xFFFFFF) && firstRed < 0)
                firstRed = y;
            if (p == (qRgb(0, 0, 255) & 0xFFFFFF) && firstBlue < 0)
                firstBlue = y;
        }
    ASSERT_GE(firstRed, 0);
    ASSERT_GE(firstBlue, 0);
    EXPECT_LT(firstRed, firstBlue);
}

// A configured name that doesn't exist must end in NoScanner with a message, and not fall back on
// another device that is present.
TEST_F(ScanTest, ConfiguredDeviceIsUsedAndAnUnknownOneIsNoScanner)
{
    SaneConfig::instance().write("mode Gray");
    Settings::instance().setScannerDevice("test:1");
    EXPECT_EQ(scanPage({}, path("a.bmp")).esito, EsitoScansione::Fatto);
    Settings::instance().setScannerDevice("nessuno:0");
    const RisultatoScansione r = scanPage({}, path("b.bmp"));
    EXPECT_EQ(r.esito, EsitoScansione::NoScanner);
    EXPECT_FALSE(r.messaggio.isEmpty());
    EXPECT_FALSE(QFile::exists(path("b.bmp")));
}

// The status is returned by the device while it is being read, after the scan has started. A
// cancel is kept apart from the errors: it is the one result here that must come without a
// message.
TEST_F(ScanTest, DeviceFailuresWriteNothing)
{
    const struct {
        const char *status;
        EsitoScansione esito;
    } cases[] = {
        {"SANE_STATUS_IO_ERROR", EsitoScansione::Errore},
        {"SANE_STATUS_JAMMED", EsitoScansione::Errore},
        {"SANE_STATUS_NO_MEM", EsitoScansione::Errore},
        {"SANE_STATUS_CANCELLED", EsitoScansione::Annullato},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        SaneConfig::instance().write(QByteArray("mode Gray\nread-status-code \"") + c.status + "\"");
        const RisultatoScansione r = scanPage({}, path("x.bmp"));
        EXPECT_EQ(r.esito, c.esito);
        EXPECT_EQ(r.messaggio.isEmpty(), c.esito == EsitoScansione::Annullato);
        EXPECT_FALSE(QFile::exists(path("x.bmp")));
    }
}

// The flag is already set when scanPage is called, so the scan must notice it without any help
// from another thread. It is const here because scanPage only reads it.
TEST_F(ScanTest, CancelledBeforeReadingWritesNothing)
{
    SaneConfig::instance().write("mode Gray");
    const std::atomic_bool stop{true};
    EXPECT_EQ(scanPage({}, path("x.bmp"), &stop).esito, EsitoScansione::Annullato);
    EXPECT_FALSE(QFile::exists(path("x.bmp")));
}

// ---- TwainAcquire and the road to the JPEG ------------------------------------

TEST_F(ScanTest, AcquiredPageBecomesAJpegOfTheSameSize)
{
    SaneConfig::instance().write("mode Color\ntest-picture \"Color pattern\"");
    const QString bmp = path("carta_AB123CD.bmp");
    ASSERT_EQ(TwainAcquire(bmp), 0);
    const Bmp b = readBmp(bmp);
    // LoadDib puts the page into the shared section, which the next line hands to SaveJpeg; the
    // order can't be changed.
    ASSERT_TRUE(LoadDib(bmp));
    ASSERT_TRUE(SaveJpeg(gDib(), path("carta_AB123CD.jpg")));
    const jpegtest::Decoded j = jpegtest::decode(path("carta_AB123CD.jpg"));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.width, b.width);
    EXPECT_EQ(j.height, b.height);
    EXPECT_EQ(j.luminanceTable, jpegtest::standardLuminanceTable(75));
    EXPECT_TRUE(messages().isEmpty());
}

// A failed scan must not cost the user the page of an earlier one, so the old text has to survive
// in both rounds. In the first round the device is left out, in the second it is there but fails
// while reading. TwainAcquire answers 1 to both and shows no message.
TEST_F(ScanTest, NoScannerOrFailureGivesOneAndLeavesAnEarlierFile)
{
    const QString bmp = path("page.bmp");
    for (bool withDevice : {false, true}) {
        SCOPED_TRACE(withDevice ? "device failing" : "no device");
        SaneConfig::instance().write("mode Gray\nread-status-code \"SANE_STATUS_IO_ERROR\"", withDevice);
        writeFile(bmp, "earlier");
        EXPECT_EQ(TwainAcquire(bmp), 1);
        EXPECT_EQ(contents(bmp), "earlier");
    }
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(TwainAcquire(QString()), 1);
}

// ---- the dialog ------------------------------------------------------------------

// Presses a button of the scanning dialog as soon as it is enabled.
void pressWhenReady(const char *button)
{
    // The dialog is modal and blocks the test inside TwainAcquire, so the button is pressed by a
    // timer running in the dialog's own event loop. It has to be started before that call. The
    // lambda copies its captures because this function has returned by then; the button name must
    // live as long as the timer, as a literal does.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        // There is no modal widget until the dialog is up; the next tick, 20 ms later, tries
        // again.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *b = dialog->findChild<QPushButton *>(button);
        auto *scan = dialog->findChild<QPushButton *>("cmdAcquisisci");
        // Cancel too waits for the search of the scanner to end.
        if (b && b->isEnabled() && scan && scan->isEnabled()) {
            // Stopped before the click, since the click may run events and a further tick would
            // press again. deleteLater is used because the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            b->click();
        }
    });
    timer->start();
}

// The scan comes first, so that the cancel has a file to remove. Cancelling in the dialog gives 1
// like a failed scan, but here the earlier page goes.
TEST_F(ScanTest, DialogScansOnAcquisisciAndCancelRemovesAnEarlierFile)
{
    setScanDialogShown(true);
    SaneConfig::instance().write("mode Gray\ntest-picture \"Solid white\"");
    const QString bmp = path("page.bmp");

    pressWhenReady("cmdAcquisisci");
    EXPECT_EQ(TwainAcquire(bmp), 0);
    EXPECT_FALSE(readBmp(bmp).image.isNull());

    pressWhenReady("cmdAnnulla");
    EXPECT_EQ(TwainAcquire(bmp), 1);
    EXPECT_FALSE(QFile::exists(bmp));
    EXPECT_TRUE(messages().isEmpty());
}

// No button is pressed, so the test gets past the call only if the dialog closes unaided. It calls
// acquisisciConDialogo directly because TwainAcquire would reduce the result and its message to a
// number.
TEST_F(ScanTest, DialogWithoutAScannerClosesByItself)
{
    setScanDialogShown(true);
    SaneConfig::instance().write({}, false);
    const RisultatoScansione r = acquisisciConDialogo(path("page.bmp"));
    EXPECT_EQ(r.esito, EsitoScansione::NoScanner);
    EXPECT_EQ(r.messaggio, "Nessuno scanner trovato");
}

} // namespace
