// Annex D's vehicle line on the paper: a long make, model and chassis never
// push "targato" and the plate off the page's right edge.
#include "FormsTestUtil.h"
#include "frmAllegatoD.h"

using namespace formstest;

namespace {

class AllegatoDVeicolo : public FormsTest
{
protected:
    ScopedPrintRecorder rec;
};

} // namespace

TEST_F(AllegatoDVeicolo, TheVehicleLineStaysOnThePaperWithItsPlate)
{
    const struct {
        const char *veicolo;
        int righe; // printed lines
    } casi[] = {
        {"BMW X1    telaio WBA1    targato AB123CD", 1},
        {"MERCEDES-BENZ VEICOLI COMMERCIALI SPRINTER 316 CDI FURGONE    telaio WDB9066331S123456    targato "
         "AB123CD",
         2},
        // No word to break at: the line is cut at the paper, the rest on the second line.
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
         "XXXXX"
         "XXXXXXX targato AB123CD",
         2},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.veicolo);
        auto *w = new frmAllegatoD;
        w->setTesto(QStringLiteral("Veicolo"), QString::fromLatin1(c.veicolo));
        rec.clear();
        w->cdmStampa->click();
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_EQ(rec.jobs().last().pages, 1);
        QStringList righe;
        for (const PrintItem &i : rec.texts()) {
            if (i.xMm == 40 && i.yMm >= 115 && i.yMm < 127) {
                righe << i.text;
                EXPECT_LE(i.xMm + i.wMm, 195) << i.text.toStdString();
                EXPECT_LE(i.yMm + i.hMm, 127) << i.text.toStdString();
            }
        }
        ASSERT_EQ(righe.size(), c.righe);
        EXPECT_EQ(righe.first(), QString::fromLatin1(c.veicolo).left(righe.first().size()));
        EXPECT_TRUE(righe.last().endsWith(QStringLiteral("targato AB123CD")))
            << righe.join('|').toStdString();
        w->unload();
    }
}
