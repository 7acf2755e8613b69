// The data folder's background picture, as every window that shows it reads
// and lays it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include "Sfondo.h"
#include "TestSupport.h"

namespace {

class SfondoTest : public testsupport::DataFolderTest
{
protected:
    // Must name the file sfondoDati() reads, since the cases below change the background only by
    // what they put here.
    QString percorso() const { return QDir(dataDir()).filePath(QStringLiteral("Sfondo.bmp")); }
};

// A picture the dealer put there covers the colour, tiled or fitted to the
// window; a missing or unreadable one leaves the window on its colour.
TEST_F(SfondoTest, LaidWhenReadableElseTheColourStays)
{
    enum class File { Mancante, Illeggibile, Immagine };
    // posato is both the expected return value and the choice of checks below; misura is read only
    // when posato is true, so the other cases leave it empty.
    const struct {
        const char *nome;
        File file;
        bool adatta;
        bool posato;
        QSize misura;
    } casi[] = {
        {"mancante", File::Mancante, false, false, {}},
        {"illeggibile", File::Illeggibile, false, false, {}},
        {"illeggibile, adattata", File::Illeggibile, true, false, {}},
        {"ripetuta", File::Immagine, false, true, {37, 23}},
        {"adattata alla finestra", File::Immagine, true, true, {300, 200}},
    };
    const QColor arancio(0xFF, 0x80, 0x00);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one data folder, so the file of the case before must go first. With no
        // file there, remove just returns false.
        QFile::remove(percorso());
        if (c.file == File::Illeggibile) {
            QFile f(percorso());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The text begins with the two letters of a BMP signature but has no valid header
            // after them, so a look at the first bytes alone would accept it. The file is closed
            // at the end of this block, before it is read.
            f.write("BM non è un'immagine");
        } else if (c.file == File::Immagine) {
            // 37 by 23 has other proportions than the window: fitted with its proportions kept it
            // would be about 300 by 186, so the expected 300 by 200 shows that it is stretched.
            QImage img(37, 23, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            ASSERT_TRUE(img.save(percorso(), "BMP"));
        }
        QWidget finestra;
        // The size is set before the picture is laid, because the fitted case is measured against
        // it.
        finestra.resize(300, 200);
        QPalette pal = finestra.palette();
        pal.setColor(QPalette::Window, arancio);
        finestra.setPalette(pal);

        EXPECT_EQ(applicaSfondo(&finestra, sfondoDati(), c.adatta), c.posato);
        const QBrush pennello = finestra.palette().brush(QPalette::Window);
        if (c.posato) {
            EXPECT_EQ(pennello.texture().size(), c.misura);
            // One pixel is enough: the picture is a single colour, which scaling does not change.
            EXPECT_EQ(pennello.texture().toImage().pixelColor(0, 0), QColor(Qt::darkGreen));
            EXPECT_TRUE(finestra.autoFillBackground());
        } else {
            EXPECT_TRUE(pennello.texture().isNull());
            EXPECT_EQ(pennello.color(), arancio);
            EXPECT_FALSE(finestra.autoFillBackground());
        }
    }
}

} // namespace
