// The printed quote: number and date, the first line with its price as an
// amount ending at the right place, the box under it, on the page picture,
// portrait; the quotes window prints what it shows; once as a PDF.
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "SalesTestUtil.h"
#include "Stampa.h"
#include "SSTab.h"
#include "StampaPreventivo.h"
#include "frmPreventivi.h"

using namespace salestest;

namespace {

// A complete quote that the tests use as it is or alter field by field. The white page has nearly
// the shape of its printed size: 1257/1783 and 213/302 are both about 0.705.
vendite::DatiStampaPreventivo esempio()
{
    vendite::DatiStampaPreventivo d;
    d.numero = QStringLiteral("12");
    d.data = QStringLiteral("14/12/2026");
    d.descrizione = QStringLiteral("Revisione dell'auto e tagliando è incluso");
    d.prezzo = QStringLiteral("1000");
    d.carta = QImage(1257, 1783, QImage::Format_RGB32);
    d.carta.fill(Qt::white);
    return d;
}

TEST(StampaPreventivo, NumberFirstLineAndBoxAtTheirPlacesPortrait)
{
    ScopedPrintRecorder rec;
    Stampa s;
    s.Orientation(2); // left in landscape by another printout
    // A failed print stops the test here, because the checks below read the first recorded job.
    ASSERT_TRUE(vendite::StampaPreventivo(s, esempio()));
    ASSERT_EQ(rec.jobs().size(), 1);
    const RecordedJob &job = rec.jobs().first();
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.pages, 1);
    // Orientation 2 was set above, so a 1 here shows that the printout sets portrait itself
    // instead of taking over what it finds.
    EXPECT_EQ(Printer::instance().settings().orientation, 1);

    // Boxes and pictures are sorted out by kind, whatever their order in the job. The texts are
    // checked further down by their content.
    QList<PrintItem> quadri, figure;
    for (const PrintItem &i : job.items) {
        if (i.kind == PrintItem::Rect)
            quadri << i;
        if (i.kind == PrintItem::Picture)
            figure << i;
    }
    ASSERT_EQ(figure.size(), 1);
    // The picture starts 1 mm outside the corner and reaches 212 by 301 mm, past the edges of a
    // 210 by 297 mm sheet, so it leaves no white border.
    EXPECT_NEAR(figure[0].xMm, -1, 0.01);
    EXPECT_NEAR(figure[0].yMm, -1, 0.01);
    EXPECT_NEAR(figure[0].wMm, 213, 0.01);
    EXPECT_NEAR(figure[0].hMm, 302, 0.01);
    ASSERT_EQ(quadri.size(), 1);
    // The box spans 15 to 195 mm across and 94 to 134 mm down. The first line's texts at 95.5 mm
    // fall just inside its top.
    EXPECT_NEAR(quadri[0].xMm, 15, 0.01);
    EXPECT_NEAR(quadri[0].yMm, 94, 0.01);
    EXPECT_NEAR(quadri[0].wMm, 180, 0.01);
    EXPECT_NEAR(quadri[0].hMm, 40, 0.01);

    // The exact list also fixes the printing order, and it lets the look-ups below use their
    // results without a null check.
    ASSERT_EQ(rec.textStrings(), QStringList({QStringLiteral("12 del 14/12/2026"),
                                              QStringLiteral("Revisione dell'auto e tagliando è incluso"),
                                              QStringLiteral("1.000,00")}));
    const PrintItem *numero = rec.findText(QStringLiteral("12 del 14/12/2026"));
    EXPECT_NEAR(numero->xMm, 42, 0.01);
    EXPECT_NEAR(numero->yMm, 68, 0.01);
    EXPECT_EQ(numero->fontSize, 14);
    const PrintItem *riga = rec.findText(QStringLiteral("Revisione dell'auto e tagliando è incluso"));
    EXPECT_NEAR(riga->xMm, 40, 0.01);
    EXPECT_NEAR(riga->yMm, 95.5, 0.01); // inside the table, below its top rule
    EXPECT_EQ(riga->fontSize, 7);
    const PrintItem *prezzo = rec.findText(QStringLiteral("1.000,00"));
    // The price is placed by its right end, so the check adds the width to the start. 191 mm is 4
    // mm inside the box's right side. The tolerance is wider because the text's measured width
    // enters the sum.
    EXPECT_NEAR(prezzo->xMm + prezzo->wMm, 191, 0.05);
    EXPECT_NEAR(prezzo->yMm, 95.5, 0.01);
    EXPECT_EQ(prezzo->fontSize, 7);
}

TEST(StampaPreventivo, PriceAsAmountDescriptionAsTypedPictureMayLack)
{
    // Both ways of writing decimals are read: 1500.50 has a decimal point, while 1.234,5 has a
    // thousands dot and a decimal comma. A price that is no number prints as typed. The
    // description 2020 must stay 2020, since the amount format belongs to the price alone.
    const struct {
        const char *descrizione, *prezzo;
        const char *descrizioneStampata, *prezzoStampato; // nullptr: nothing printed
    } casi[] = {
        {"2020", "1500.50", "2020", "1.500,50"},
        {"Tagliando", "1.234,5", "Tagliando", "1.234,50"},
        {"Gomme", "a richiesta", "Gomme", "a richiesta"},
        {"", "", nullptr, nullptr},
    };
    for (const auto &c : casi) {
        ScopedPrintRecorder rec;
        Stampa s;
        vendite::DatiStampaPreventivo d = esempio();
        // A null image stands for a page picture that could not be had; the quote must still
        // print, without a picture item.
        d.carta = QImage();
        d.descrizione = QString::fromUtf8(c.descrizione);
        d.prezzo = QString::fromUtf8(c.prezzo);
        ASSERT_TRUE(vendite::StampaPreventivo(s, d)) << c.prezzo;
        // The number and date are expected in every case. A null expectation adds nothing, so even
        // an empty text sent to the printer would make the lists differ.
        QStringList attesi{QStringLiteral("12 del 14/12/2026")};
        if (c.descrizioneStampata)
            attesi << QString::fromUtf8(c.descrizioneStampata);
        if (c.prezzoStampato)
            attesi << QString::fromUtf8(c.prezzoStampato);
        EXPECT_EQ(rec.textStrings(), attesi) << c.prezzo;
        for (const PrintItem &i : rec.items())
            EXPECT_NE(i.kind, PrintItem::Picture);
        EXPECT_TRUE(rec.jobs().first().ended);
    }
}

// A first line of 100 characters and a price near the largest amount: the
// description wraps left of the price, keeping every word, and neither runs
// off the paper.
TEST(StampaPreventivo, ALongFirstLineWrapsLeftOfThePrice)
{
    vendite::DatiStampaPreventivo d = esempio();
    // In capitals, as often typed: wider than the room left of the price.
    d.descrizione = QStringLiteral("TAGLIANDO DEI 60.000 KM: SOSTITUZIONE DI OLIO, FILTRI, CANDELE E "
                                   "CINGHIA DI DISTRIBUZIONE ORIGINALE.");
    // Guards the premise of the test: a shorter text might fit on one line and the wrap would go
    // unchecked.
    ASSERT_EQ(d.descrizione.size(), 100);
    d.prezzo = QStringLiteral("999999999,99");
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(vendite::StampaPreventivo(s, d));
    // An empty list means that no text overlaps another or leaves the 210 by 297 mm sheet.
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
    const PrintItem *prezzo = rec.findText(QStringLiteral("999.999.999,99"));
    ASSERT_NE(prezzo, nullptr);
    EXPECT_NEAR(prezzo->xMm + prezzo->wMm, 191, 0.05);
    QString descrizione;
    int righe = 0;
    // The description's lines are recognised by their left edge at 40 mm. The number starts at 42
    // mm, so it is not counted.
    for (const PrintItem &i : rec.texts())
        if (std::abs(i.xMm - 40) < 0.01) {
            // The limit is where this price really starts, which moves left as the amount gets
            // longer.
            EXPECT_LT(i.xMm + i.wMm, prezzo->xMm) << i.text.toStdString();
            EXPECT_EQ(i.fontSize, 7);
            descrizione += i.text;
            ++righe;
        }
    EXPECT_EQ(righe, 2);
    // A wrap may drop the blank at the break, so blanks are taken out of both sides. What remains
    // must match letter by letter and in order.
    EXPECT_EQ(descrizione.remove(QLatin1Char(' ')), d.descrizione.remove(QLatin1Char(' ')));
}

class PreventivoFinestra : public SalesTest
{
};

TEST_F(PreventivoFinestra, PrintsTheQuoteAsShownThenAsPdf)
{
    QImage carta(1257, 1783, QImage::Format_RGB32);
    carta.fill(Qt::white);
    // Saved in the data folder before the window prints; the one picture counted below comes from
    // it.
    ASSERT_TRUE(carta.save(dataDir() + QStringLiteral("/Preventivo.jpg")));
    addRow(QStringLiteral("Preventivi.mdb"), QStringLiteral("Preventivi"),
           {{QStringLiteral("NumeroPreventivo"), 7},
            {QStringLiteral("DataPreventivo"), QStringLiteral("01/12/2026")},
            {QStringLiteral("Descrizione1"), QStringLiteral("Fiat Punto")},
            {QStringLiteral("Prezzo1"), 900}});
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->modifica();
    w->txtFields(16)->setText(QStringLiteral("1500.50")); // typed: stored first (Sì), then printed
    {
        ScopedPrintRecorder rec;
        // Its button, beside the total of the descriptions' tab.
        auto *b = testsupport::child<QPushButton>(w, QStringLiteral("cmdStampaPreventivo"));
        ASSERT_NE(b, nullptr);
        // In Qt a widget is visible only when its parents are too, so the button's tab is brought
        // to the front before the check.
        w->SSTAB1->setTab(1);
        EXPECT_TRUE(b->isVisible());
        b->click();
        // The typed 1500.50 is printed as 1.500,50 in place of the stored 900.
        EXPECT_EQ(rec.textStrings(), QStringList({QStringLiteral("7 del 01/12/2026"),
                                                  QStringLiteral("Fiat Punto"), QStringLiteral("1.500,50")}));
        int figure = 0;
        for (const PrintItem &i : rec.items())
            figure += i.kind == PrintItem::Picture;
        EXPECT_EQ(figure, 1);
    }
    // Printing has also stored the typed price. 1500.5 has an exact binary value, so plain
    // equality is enough.
    EXPECT_EQ(leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select [Prezzo1] from [Preventivi]"))
                  .toDouble(),
              1500.5);
    // With the recorder gone, the same print ends in a PDF file, whose path the printer keeps.
    Printer::instance().restoreDefaults();
    Printer::instance().setRecorder(nullptr);
    ASSERT_TRUE(w->stampaPreventivo());
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // When RUK_SCREENS names a folder, a copy is put there to look at. The result of the copy is
    // not checked, so it cannot fail the test.
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/preventivo_stampato.pdf"));
}

} // namespace
