// The contract's test sheet: the ruler and the numbered rows at their
// places, in the printer's own font, portrait; reached from the rental
// window; once as a PDF.
#include <QFile>
#include <QFileInfo>

#include "PrintRecorder.h"
#include "Printer.h"
#include "SalesTestUtil.h"
#include "Stampa.h"
#include "StampaProva.h"
#include "frmPraticaNolo.h"

using namespace salestest;

namespace {

TEST(StampaProva, RulerAndNumberedRowsAtTheirPlaces)
{
    const QList<vendite::VoceContratto> voci = vendite::vociProva();
    // One ruler entry at index 0 plus the rows 1 to 95, so a row's index is also its number.
    ASSERT_EQ(voci.size(), 96);
    const vendite::VoceContratto &righello = voci.first();
    EXPECT_FLOAT_EQ(righello.x, 1);
    EXPECT_FLOAT_EQ(righello.y, 9);
    // The ten digits repeated 23 times make 230 characters.
    EXPECT_EQ(righello.testo.size(), 230);
    EXPECT_TRUE(righello.testo.startsWith(QStringLiteral("12345678901")));
    EXPECT_TRUE(righello.testo.endsWith(QStringLiteral("567890")));
    // Rows are 3 mm apart from the top: row n stands at (n - 1) * 3, so row 10 is at 27 mm and row
    // 95 at 282 mm.
    const struct {
        int indice;
        float y;
        const char *testo;
    } righe[] = {{1, 0, "1"}, {2, 3, "2"}, {10, 27, "10"}, {95, 282, "95"}};
    for (const auto &r : righe) {
        const vendite::VoceContratto &v = voci.at(r.indice);
        EXPECT_FLOAT_EQ(v.x, 30) << r.testo;
        EXPECT_FLOAT_EQ(v.y, r.y) << r.testo;
        EXPECT_EQ(v.testo, QLatin1String(r.testo));
    }
}

TEST(StampaProva, OnePortraitPageInThePrintersOwnFont)
{
    ScopedPrintRecorder rec;
    Stampa s;
    // Read before Cambria is set, since this name is what the sheet must print in.
    const QString proprio = s.FontName();
    // A contract printed just before on the same object leaves its face behind
    // only until its job ends.
    s.FontName(QStringLiteral("Cambria"));
    s.FontBold(true);
    s.Orientation(2);
    // Ends the job with the changed face, bold and orientation. The recorder is then cleared, so
    // the one job counted below is the test sheet.
    s.EndDoc();
    rec.clear();
    ASSERT_TRUE(vendite::StampaProva(s));
    ASSERT_EQ(rec.jobs().size(), 1);
    const RecordedJob &job = rec.jobs().first();
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.pages, 1);
    EXPECT_EQ(job.settings.orientation, 1);
    ASSERT_EQ(rec.texts().size(), 96);
    for (const PrintItem &i : rec.texts()) {
        // Each text is checked, since a face or bold left over could show on some of them alone.
        EXPECT_EQ(i.fontSize, 9) << i.text.toStdString();
        EXPECT_EQ(i.fontName, proprio) << i.text.toStdString();
        EXPECT_FALSE(i.bold) << i.text.toStdString();
    }
    const PrintItem *ultimo = rec.findText(QStringLiteral("95"));
    ASSERT_NE(ultimo, nullptr);
    EXPECT_NEAR(ultimo->xMm, 30, 0.01);
    EXPECT_NEAR(ultimo->yMm, 282, 0.01);
    // The ruler is not cut at the paper's edge.
    const PrintItem *righello = rec.findText(QStringLiteral("1234567890").repeated(23));
    ASSERT_NE(righello, nullptr);
    EXPECT_GT(righello->xMm + righello->wMm, 210);
}

class ProvaFinestra : public SalesTest
{
};

TEST_F(ProvaFinestra, TheRentalWindowPrintsItThenAsPdf)
{
    frmPraticaNolo *w = form<frmPraticaNolo>();
    {
        ScopedPrintRecorder rec;
        auto *b = testsupport::child<QPushButton>(w, QStringLiteral("Command5"));
        ASSERT_NE(b, nullptr);
        // The ampersand marks the shortcut letter in a Qt button's text and is taken out before
        // comparing.
        EXPECT_EQ(b->text().remove(QLatin1Char('&')), QStringLiteral("Stampa Prova"));
        b->click();
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_TRUE(rec.jobs().first().ended);
        // A row from the middle is enough to tell that the numbered sheet was printed; the places
        // are checked in the tests above.
        EXPECT_NE(rec.findText(QStringLiteral("47")), nullptr);
    }
    // Without a recorder the second print leaves a PDF file instead of recorded items.
    Printer::instance().restoreDefaults();
    Printer::instance().setRecorder(nullptr);
    w->stampaProva();
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    // The size check rules out a file that was created but left nearly empty.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/foglio_prova.pdf"));
}

} // namespace
