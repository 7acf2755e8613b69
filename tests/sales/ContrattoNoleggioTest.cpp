// The printed rental contract: every value of page 1 at its place, the
// company on page 2, portrait whatever the printer was left in, the deposit
// of this letter; once as a PDF.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>

#include "TextBox.h"
#include "ContrattoNoleggio.h"
#include "PdfText.h"
#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "SalesTestUtil.h"
#include "Stampa.h"
#include "NoleggioLogic.h"
#include "frmPraticaNolo.h"

using namespace salestest;

namespace {

// Sample data for the printing tests. Box n holds "vn", so a printed text tells which box it came
// from; a few boxes are then overwritten with values whose printed form differs from the typed
// one.
vendite::DatiContrattoNoleggio esempio()
{
    vendite::DatiContrattoNoleggio d;
    // Both ends count, so boxes 0 to 68 are filled and those not replaced below keep their marker.
    for (int n = 0; n <= 68; ++n)
        d.caselle.insert(n, QStringLiteral("v%1").arg(n));
    // Typed without leading zeros; it has to print as 01/02/2024.
    d.caselle[1] = QStringLiteral("1/2/2024");
    // One decimal and no thousands separator; it has to print as "€  1.234,50".
    d.caselle[58] = QStringLiteral("1234,5");
    // A bare number here prints as a percentage, "10,00% DEL VALORE AUTO", while the word in box
    // 65 prints unchanged after the euro sign.
    d.caselle[66] = QStringLiteral("10");
    d.caselle[65] = QStringLiteral("franchigia");
    d.caselle[2] = QStringLiteral("Agenzia dell'Aquila");
    // These six values make up the company's line on page 2: "AUTO SRL Mario Via Roma 1 - 00100 -
    // Roma - RM".
    d.ragioneSociale = QStringLiteral("AUTO SRL");
    d.nominativo = QStringLiteral("Mario");
    d.indirizzo = QStringLiteral("Via Roma 1");
    d.cap = QStringLiteral("00100");
    d.citta = QStringLiteral("Roma");
    d.provincia = QStringLiteral("RM");
    // The same pictures serve as the printed background and as the reference in which the tests
    // below look for dark pixels under the texts.
    d.pagina1 = vendite::paginaContratto(1);
    d.pagina2 = vendite::paginaContratto(2);
    return d;
}

TEST(ContrattoNoleggio, PageOneHoldsTheSixtySevenItemsAtTheirPlaces)
{
    const QList<vendite::VoceContratto> voci = vendite::vociPagina1(esempio());
    // An ASSERT, because the loop below reads the list by index and must not run past a shorter
    // one.
    ASSERT_EQ(voci.size(), 67);
    const struct {
        // The position in the list, not the number of a box: item 67 shows box 59, and item 8
        // joins boxes 7, 6 and 8.
        int numero; // 1-based, as the form lists them
        float x, y;
        const char *testo;
    } attesi[] = {
        {1, 85, 20, "v0"},
        {2, 130, 17, "Agenzia dell'Aquila"},
        {3, 85, 30, "01/02/2024"},
        {4, 130, 27, "In caso di assistenza contattare i"},
        {8, 10, 51, "v7 - v6 - v8"},
        {9, 10, 56, "P. Iva: v9"},
        {22, 15, 94, "v16    v68"},
        {43, 80, 154, "v43"},
        {48, 158, 163, "Kit di manutenzione"},
        {52, 158, 172, "in dotazione"},
        {60, 70, 232, "€  1.234,50"},
        {61, 135, 236, "€  franchigia"},
        {64, 140, 245, "10,00% DEL VALORE AUTO"},
        {67, 140, 254, "€  v59"},
    };
    for (const auto &a : attesi) {
        // The table counts from 1 and the list from 0, so item 60 is read at index 59.
        const vendite::VoceContratto &v = voci.at(a.numero - 1);
        EXPECT_FLOAT_EQ(v.x, a.x) << a.numero;
        EXPECT_FLOAT_EQ(v.y, a.y) << a.numero;
        // The expected texts are plain char literals, and the euro sign takes several bytes in
        // UTF-8, hence the explicit conversion.
        EXPECT_EQ(v.testo, QString::fromUtf8(a.testo)) << a.numero;
    }
}

TEST(ContrattoNoleggio, PrintsPortraitOnTwoPagesOnTheRecordingPrinter)
{
    // The recorder must be in place before the print starts; it collects the job's texts and
    // pictures with their places in millimetres.
    ScopedPrintRecorder rec;
    Stampa s;
    s.Orientation(2); // left in landscape by another printout
    ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, esempio()));
    ASSERT_EQ(rec.jobs().size(), 1);
    const RecordedJob &job = rec.jobs().first();
    EXPECT_EQ(job.pages, 2);
    int pictures = 0;
    for (const PrintItem &i : job.items) {
        if (i.kind == PrintItem::Picture) {
            ++pictures;
            // The page picture starts 1 mm outside the sheet and measures 213 x 302 mm, so it
            // reaches past the edges of a 210 x 297 mm sheet on all four sides.
            EXPECT_NEAR(i.xMm, -1, 0.01);
            EXPECT_NEAR(i.wMm, 213, 0.01);
            EXPECT_NEAR(i.hMm, 302, 0.01);
        }
    }
    // One background for each of the two pages. A header picture would make it three.
    EXPECT_EQ(pictures, 2); // no header picture given
    // The amount is item 60 of the page, so it has to land at 70, 232, the coordinates that
    // vociPagina1 gives for it.
    const PrintItem *totale = rec.findText(QStringLiteral("€  1.234,50"));
    ASSERT_NE(totale, nullptr);
    EXPECT_NEAR(totale->xMm, 70, 0.01);
    EXPECT_NEAR(totale->yMm, 232, 0.01);
    EXPECT_EQ(totale->page, 1);
    EXPECT_EQ(totale->fontSize, 10);
    const PrintItem *sede = rec.findText(QStringLiteral("AUTO SRL Mario Via Roma 1 - 00100 - Roma - RM"));
    ASSERT_NE(sede, nullptr);
    EXPECT_EQ(sede->page, 2);
    EXPECT_NEAR(sede->xMm, 9, 0.01);
    EXPECT_NEAR(sede->yMm, 253, 0.01);
    EXPECT_TRUE(sede->bold);
    // Read after the print: the job must have replaced the landscape value 2 set above with 1.
    EXPECT_EQ(Printer::instance().settings().orientation, 1);
}

// "Note Periodo" of three lines prints three lines, each under the one
// before, above the box below it; the third is not joined onto the second.
TEST(ContrattoNoleggio, ThePeriodNotePrintsEachOfItsThreeLines)
{
    vendite::DatiContrattoNoleggio d = esempio();
    const QStringList righe = {QStringLiteral("Consegna a Pescara il 2/1"), QStringLiteral("Ritiro a Chieti"),
                               QStringLiteral("Pieno di carburante all'uscita")};
    // The note is tried with both kinds of line break, and the three printed lines have to come
    // out the same.
    for (const QString &a_capo : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        d.caselle[57] = righe.join(a_capo);
        ScopedPrintRecorder rec;
        Stampa s;
        ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
        // The lowest point reached so far. Each line has to start at or below it, which checks
        // both the order of the lines and that they do not overlap.
        double sopra = 0;
        for (const QString &riga : righe) {
            const PrintItem *i = rec.findText(riga);
            ASSERT_NE(i, nullptr) << riga.toStdString();
            EXPECT_NEAR(i->xMm, 15, 0.01);
            EXPECT_GE(i->yMm, sopra) << riga.toStdString();
            // 232 mm is where the row with the total begins, so the last line of the note has to
            // end above it.
            EXPECT_LE(i->yMm + i->hMm, 232) << riga.toStdString();
            // The hundredth of a millimetre absorbs rounding when a line starts exactly where the
            // one before it ends.
            sopra = i->yMm + i->hMm - 0.01;
        }
    }
}

TEST(ContrattoNoleggio, PageTwoPrintsTheCompanyIntoTheGapsOfItsPicture)
{
    vendite::DatiContrattoNoleggio d = esempio();
    // The apostrophe and the ampersand check that such characters reach the page, and the longer
    // name has to fit the gap left for it.
    d.ragioneSociale = QStringLiteral("Autonoleggio D'Amico & Figli s.r.l.");
    d.nominativo = QStringLiteral("Rossi Mario");
    d.indirizzo = QStringLiteral("Via dell'Università 12");
    d.citta = QStringLiteral("Cesena");
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
    const QImage pagina = d.pagina2.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(pagina.isNull());
    // The picture covers (-1, -1) to (212, 301) mm.
    const auto px = [&pagina](double mm, bool x) {
        // Turns millimetres on the sheet into pixels of the picture; the 1 makes up for the
        // picture starting at -1. On a picture 2130 pixels wide, 9 mm gives (9 + 1) * 10, pixel
        // 100.
        return int((mm + 1) * (x ? pagina.width() / 213.0 : pagina.height() / 302.0));
    };
    int testi = 0;
    for (const PrintItem &i : rec.jobs().first().items) {
        if (i.kind != PrintItem::Text || i.page != 2)
            continue;
        ++testi;
        // Counts the dark pixels of the background under the whole rectangle of the text. A single
        // one means that the text touches a rule or a word that belongs to the picture.
        int scuri = 0;
        for (int y = px(i.yMm, false); y <= px(i.yMm + i.hMm, false); ++y)
            for (int x = px(i.xMm, true); x <= px(i.xMm + i.wMm, true); ++x)
                scuri += qGray(pagina.pixel(x, y)) < 128;
        EXPECT_EQ(scuri, 0) << i.text.toStdString() << " at " << i.xMm << ", " << i.yMm;
    }
    // Without this count the loop would also pass if page 2 printed no text.
    EXPECT_EQ(testi, 5);
}

// Values as long as their boxes take: every line stays clear of the page
// picture's rules and printed words, and a name of the contract's party or
// of the company is printed whole.
TEST(ContrattoNoleggio, LongValuesStayInsideTheirBoxesOnBothPages)
{
    vendite::DatiContrattoNoleggio d = esempio();
    d.caselle[2] =
        QStringLiteral("Agenzia di Pescara Porta Nuova - Via Tiburtina Valeria 112 - 65128 Pescara (PE)");
    d.caselle[4] =
        QStringLiteral("Società Cooperativa Autotrasportatori Riuniti dell'Adriatico Centrale a r.l.");
    d.caselle[14] = QStringLiteral("San Giovanni Teatino frazione Sambuceto di Chieti");
    d.caselle[15] = QStringLiteral("Via del Consorzio Industriale della Val Pescara 12");
    // Nine digits before the comma; the grouped form, 123.456.789,50, is looked for at the end of
    // the test.
    d.caselle[58] = QStringLiteral("123456789,5");
    d.ragioneSociale =
        QStringLiteral("Autonoleggio e Servizi di Mobilità D'Amico & Figli Società a r.l. Pescara");
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
    // Indexed by page number less one, so the order has to be page 1, then page 2.
    const QImage pagine[] = {d.pagina1.convertToFormat(QImage::Format_Grayscale8),
                             d.pagina2.convertToFormat(QImage::Format_Grayscale8)};
    QStringList sovrapposti;
    QString ditta;
    for (const PrintItem &i : rec.jobs().first().items) {
        if (i.kind != PrintItem::Text || i.text.trimmed().isEmpty())
            continue;
        const QImage &pagina = pagine[i.page - 1];
        const auto px = [&pagina](double mm, bool x) {
            return int((mm + 1) * (x ? pagina.width() / 213.0 : pagina.height() / 302.0));
        };
        int scuri = 0;
        // The glyphs' height: from the line's top to its descent.
        for (int y = px(i.yMm + 0.3, false); y <= px(i.yMm + i.hMm * 0.85, false); ++y)
            for (int x = px(i.xMm, true); x <= px(i.xMm + i.wMm, true); ++x)
                scuri += qGray(pagina.pixel(x, y)) < 128;
        // The hits are gathered in a list and compared once, so a failure shows together the page,
        // place and text of the lines that touch the picture.
        if (scuri > 0)
            sovrapposti << QStringLiteral("p%1 %2,%3 %4").arg(i.page).arg(i.xMm).arg(i.yMm).arg(i.text);
        // The strip of page 2 between 220 and 232 mm holds the company's name. Its lines are
        // joined with blanks in the order they were printed, so a lost or cut word shows up in the
        // comparison.
        if (i.page == 2 && i.yMm > 220 && i.yMm < 232)
            ditta += (ditta.isEmpty() ? "" : " ") + i.text;
    }
    EXPECT_EQ(sovrapposti, QStringList());
    EXPECT_EQ(ditta, d.ragioneSociale);
    for (const QString &parte : {d.caselle[4], QStringLiteral("€  123.456.789,50")})
        EXPECT_NE(rec.findText(parte), nullptr) << parte.toStdString();
    // The check above sets texts against the picture; this one sets them against one another on an
    // A4 sheet.
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
}

// Names of 130 characters, of the customer and of the other driver: the
// names' row grows by the lines they need and the rows below move down with
// their part of the page's picture, into the blank band above the signature.
// Each name prints whole, every line clear of the page's rules and words as
// printed, and the signature stays where it is.
TEST(ContrattoNoleggio, NamesLongerThanTheirRowMakeItTallerAndTheRowsBelowMoveDown)
{
    namespace k = noleggio::casellanoleggio;
    vendite::DatiContrattoNoleggio d = esempio();
    const struct {
        int casella;
        // The left edge of the name's column in millimetres, by which its printed lines are
        // recognised further down.
        float x;
        QString nome;
    } nomi[] = {
        {k::Cognome, 15,
         QStringLiteral("Dell'Acqua Sforza Visconti di Modrone Castelbarco Sant'Angelo de' Medici "
                        "Pallavicino Trivulzio Borromeo Arese Gonzaga di Vescovato")},
        {k::Nome, 63,
         QStringLiteral("Maria Ludovica Benedetta Niccolò Addolorata Filomena Immacolata Concetta "
                        "Annunziata Rosaria Giuseppina Assunta Carmela Antonietta.")},
        {k::CognomeGuidatore, 120,
         QStringLiteral("D'Annunzio Capece Minutolo di Canosa Sanseverino Caracciolo Pignatelli "
                        "d'Aragona Cortés Ruffo della Scaletta di Bagnara Calabra")},
        {k::NomeGuidatore, 168,
         QStringLiteral("Gian Domenico Pierluigi Giovanbattista Sant'Elpidio Nicolò Ermenegildo "
                        "Pantaleone Bartolomeo Crisostomo Zaccaria Leopoldo Ubaldo")},
    };
    for (const auto &n : nomi)
        d.caselle[n.casella] = n.nome;
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
    const RecordedJob &job = rec.jobs().first();
    // The taller row has to be taken up within page 1; the growth may not push anything onto a
    // third page.
    EXPECT_EQ(job.pages, 2);

    // Page 1 as printed: its picture's pieces put together.
    const QImage &foglio = d.pagina1;
    // Width and height have separate scales, as the picture's pixels need not be square on paper.
    const double perMmX = foglio.width() / 213.0, perMmY = foglio.height() / 302.0;
    QImage pagina(foglio.size(), QImage::Format_Grayscale8);
    // White stands for bare paper, so a strip that no piece of the picture covers counts as blank.
    pagina.fill(Qt::white);
    double fondo = 0;
    {
        // The block ends the painter before the pixels of the page are read.
        QPainter p(&pagina);
        for (const PrintItem &i : job.items)
            if (i.kind == PrintItem::Picture && i.page == 1) {
                // Each piece is drawn at the place and size it was printed with, shifted by 1 mm
                // because the picture's corner lies at -1, -1.
                p.drawImage(
                    QRectF((i.xMm + 1) * perMmX, (i.yMm + 1) * perMmY, i.wMm * perMmX, i.hMm * perMmY),
                    i.picture);
                fondo = std::max(fondo, i.yMm + i.hMm);
            }
    }
    // The picture runs from -1 for 302 mm. A lowest edge still at 301 shows that the growth was
    // absorbed inside the page and did not push its bottom down.
    EXPECT_NEAR(fondo, 301, 0.01);
    // The signature's caption and rule where the picture has them.
    const QImage grigio = foglio.convertToFormat(QImage::Format_Grayscale8);
    // From 279 mm below the picture's top to its end, sampling one column in four. Pixels are
    // compared as dark or light, not by their exact grey, and the first difference stops the test
    // instead of reporting thousands.
    for (int y = int(279 * perMmY); y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); x += 4)
            ASSERT_EQ(qGray(pagina.pixel(x, y)) < 128, qGray(grigio.pixel(x, y)) < 128) << x << ", " << y;

    QStringList sovrapposti;
    for (const PrintItem &i : job.items) {
        if (i.kind != PrintItem::Text || i.page != 1 || i.text.trimmed().isEmpty())
            continue;
        int scuri = 0;
        // The same glyph band as in the test before, 0.3 mm from the top down to 85% of the
        // height, with the picture's 1 mm shift added. It is measured on the rebuilt page, because
        // the rules below the names are no longer where the original picture has them.
        for (int y = int((i.yMm + 1.3) * perMmY); y <= int((i.yMm + 1 + i.hMm * 0.85) * perMmY); ++y)
            for (int x = int((i.xMm + 1) * perMmX); x <= int((i.xMm + 1 + i.wMm) * perMmX); ++x)
                scuri += qGray(pagina.pixel(x, y)) < 128;
        if (scuri > 0)
            sovrapposti << QStringLiteral("%1,%2 %3").arg(i.xMm).arg(i.yMm).arg(i.text);
    }
    EXPECT_EQ(sovrapposti, QStringList());
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());

    // The total, rows below, moved down as much as the row grew.
    const PrintItem *totale = rec.findText(QStringLiteral("€  1.234,50"));
    ASSERT_NE(totale, nullptr);
    // With names of ordinary length the total prints at 232 mm, so the difference is the height
    // the names' row has gained.
    const double crescita = totale->yMm - 232;
    EXPECT_GT(crescita, 2);
    EXPECT_LT(crescita, 9.01);
    for (const auto &n : nomi) {
        QStringList righe;
        // Picks one column's lines by left edge and height. The lower limit follows the growth:
        // with 6 mm gained, lines down to 80 mm count, which keeps the moved rows below out of the
        // list.
        for (const PrintItem &i : job.items)
            if (i.kind == PrintItem::Text && i.page == 1 && std::abs(i.xMm - n.x) < 0.01 && i.yMm > 60 &&
                i.yMm < 76 + crescita - 2) {
                righe << i.text;
                EXPECT_GE(i.fontSize, 6) << i.text.toStdString();
            }
        EXPECT_GE(righe.size(), 3) << n.nome.toStdString();
        // Joining with single blanks gives back the name only if lines were broken between words
        // and none was dropped.
        EXPECT_EQ(righe.join(u' '), n.nome);
    }
}

// A name longer than its box takes (written into the archive by another
// program) that even filled lines at 6 points cannot hold in the row grown
// to the blank band's height: its last line ends in "…", inside the row, and
// the rows below keep clear of it.
TEST(ContrattoNoleggio, ANameLongerThanTheRowsRoomEndsInAMarkInsideTheRow)
{
    namespace k = noleggio::casellanoleggio;
    vendite::DatiContrattoNoleggio d = esempio();
    // One word without a blank, in the widest letter, leaves no place to break a line between
    // words.
    d.caselle[k::NomeGuidatore] = QString(160, u'W');
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
    // Box 27 keeps its marker from esempio(), so it shows where the row below begins after the
    // names' row has grown.
    const PrintItem *sotto = rec.findText(QStringLiteral("v27")); // the guide's birth date, the row below
    ASSERT_NE(sotto, nullptr);
    QStringList righe;
    for (const PrintItem &i : rec.jobs().first().items)
        if (i.kind == PrintItem::Text && i.page == 1 && std::abs(i.xMm - 168) < 0.01 && i.yMm > 60 &&
            i.yMm < sotto->yMm) {
            righe << i.text;
            EXPECT_GE(i.fontSize, kPuntiMinimi);
            // The column starts at 168 mm and is 38 mm wide.
            EXPECT_LE(i.xMm + i.wMm, 168 + 38 + 0.01) << i.text.toStdString();
            EXPECT_LT(i.yMm + i.hMm, sotto->yMm - 1) << i.text.toStdString();
        }
    // An ASSERT, because the next line takes the last element, which an empty list does not have.
    ASSERT_EQ(righe.size(), 6);
    EXPECT_TRUE(righe.last().endsWith(QChar(0x2026)));
    // Takes the mark off the end; what is left has to be a beginning of the name, with no other
    // character put in at the line breaks.
    EXPECT_TRUE(QString(160, u'W').startsWith(righe.join(QString()).chopped(1)));
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
}

// A street as long as its box takes (98 characters) in the hirer's and the
// second driver's address and in both places of the vehicle: printed whole
// inside its box, between its caption and its lower rule, over nothing the
// page's picture draws; read back from the PDF too.
TEST(ContrattoNoleggio, ALongStreetPrintsWholeInsideItsBox)
{
    namespace k = noleggio::casellanoleggio;
    const QString via = QStringLiteral("Strada Provinciale per Castel di Sangro e Roccaraso km 12,500 Zona "
                                       "Artigianale LOC. LE CASETTE 123");
    // Guards the sample itself: an edit that shortened the street would weaken the test without
    // making it fail.
    ASSERT_EQ(via.size(), 98);
    const struct {
        int casella;
        QRectF riquadro; // the box on the page's picture, mm
    } caselle[] = {
        {k::IndirizzoResidenza, QRectF(61, 81, 52, 9)},
        {k::IndirizzoResidenzaGuidatore, QRectF(160, 81, 47, 9)},
        {k::LuogoRitiro, QRectF(13, 168, 55, 8)},
        {k::LuogoConsegna, QRectF(13, 176, 55, 9)},
    };
    // The four boxes get the same street, so a text alone does not tell which box it belongs to;
    // the lines are assigned by their place.
    vendite::DatiContrattoNoleggio d = esempio();
    for (const auto &c : caselle)
        d.caselle[c.casella] = via;
    {
        ScopedPrintRecorder rec;
        Stampa s;
        ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
        const QImage pagina = d.pagina1.convertToFormat(QImage::Format_Grayscale8);
        const auto px = [&pagina](double mm, bool x) {
            return int((mm + 1) * (x ? pagina.width() / 213.0 : pagina.height() / 302.0));
        };
        for (const auto &c : caselle) {
            SCOPED_TRACE(c.casella);
            QStringList righe;
            for (const PrintItem &i : rec.jobs().first().items) {
                // A line belongs to the box that contains a point 1 mm below its top, so one that
                // starts slightly above the box's edge is still counted. The two vehicle places
                // share the edge at 176 mm.
                if (i.kind != PrintItem::Text || i.page != 1 ||
                    !c.riquadro.contains(QPointF(i.xMm, i.yMm + 1)))
                    continue;
                righe << i.text;
                EXPECT_GE(i.fontSize, kPuntiMinimi);
                // Inside the box's rules, the glyphs clear of every line the picture draws.
                EXPECT_LE(i.xMm + i.wMm, c.riquadro.right()) << i.text.toStdString();
                // Glyphs are taken to end at 85% of the line's height, and they have to stay 0.15
                // mm above the lower rule.
                EXPECT_LE(i.yMm + i.hMm * 0.85, c.riquadro.bottom() - 0.15) << i.text.toStdString();
                int scuri = 0;
                for (int y = px(i.yMm + 0.3, false); y <= px(i.yMm + i.hMm * 0.85, false); ++y)
                    for (int x = px(i.xMm, true); x <= px(i.xMm + i.wMm, true); ++x)
                        scuri += qGray(pagina.pixel(x, y)) < 128;
                EXPECT_EQ(scuri, 0) << i.text.toStdString();
            }
            EXPECT_EQ(righe.join(u' '), via);
        }
        EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
    }
    // The recorder of the block above is gone by now. With the defaults restored and no recorder
    // set, the same data goes to a real PDF file.
    Printer::instance().restoreDefaults();
    Printer::instance().setRecorder(nullptr);
    Stampa s;
    ASSERT_TRUE(vendite::StampaContrattoNoleggio(s, d));
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(pdf));
    const QList<pdftext::Word> parole = pdftext::words(pdf);
    for (const auto &c : caselle) {
        SCOPED_TRACE(c.casella);
        QStringList lette;
        for (const pdftext::Word &w : parole)
            if (w.page == 1 && c.riquadro.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) {
                lette << w.text;
                // The tolerance is 0.2 mm here, wider than for the recorder, as the edges are read
                // back from the file.
                EXPECT_LE(w.xMax, c.riquadro.right() + 0.2) << w.text.toStdString();
                EXPECT_LE(w.yMax, c.riquadro.bottom() + 0.2) << w.text.toStdString();
            }
        EXPECT_EQ(lette.join(u' '), via);
    }
}

// Adds nothing to SalesTest; it gives the tests that go through the window a suite name of their
// own.
class ContrattoFinestra : public SalesTest
{
};

TEST_F(ContrattoFinestra, PrintsThisLettersDepositAndUnsavedEditsThenAsPdf)
{
    // The header has to be in the data folder before the print looks for it. It is counted below
    // by its place, 3 mm from the left and 6 mm from the top.
    QImage testata(300, 114, QImage::Format_RGB32);
    testata.fill(Qt::darkBlue);
    ASSERT_TRUE(testata.save(dataDir() + QStringLiteral("/Testatanoleggio.jpg")));
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    // Box 59 is the deposit. The first letter is saved with 300 so that, if the value stayed
    // behind in the window, the second letter would print "€  300,00".
    w->txtFields(59)->setText(QStringLiteral("300"));
    ASSERT_TRUE(w->salva());
    ASSERT_TRUE(w->nuovaLettera()); // another letter in the same window
    EXPECT_EQ(w->txtFields(59)->text(), QString());
    w->txtFields(10)->setText(QStringLiteral("D'Annunzio")); // typed, not saved
    {
        ScopedPrintRecorder rec;
        w->stampaContratto();
        ASSERT_EQ(rec.jobs().size(), 1);
        // The job must have been closed, not just begun.
        EXPECT_TRUE(rec.jobs().first().ended);
        EXPECT_NE(rec.findText(QStringLiteral("D'Annunzio")), nullptr);
        EXPECT_EQ(rec.findText(QStringLiteral("€  300,00")), nullptr);
        EXPECT_NE(rec.findText(QStringLiteral("nostri numeri")), nullptr);
        // The header picture of the data folder, at its place.
        int pictures = 0;
        for (const PrintItem &i : rec.jobs().first().items)
            if (i.kind == PrintItem::Picture && qAbs(i.xMm - 3) < 0.01 && qAbs(i.yMm - 6) < 0.01)
                ++pictures;
        EXPECT_EQ(pictures, 1);
    }
    // Without a printer the job is a PDF in Stampe.
    Printer::instance().restoreDefaults();
    Printer::instance().setRecorder(nullptr);
    w->stampaContratto();
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    // The limit is in bytes.
    EXPECT_GT(QFileInfo(pdf).size(), 100000); // two page pictures
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/contratto_noleggio.pdf"));
}

TEST_F(ContrattoFinestra, ANewLetterIsStoredBeforeItsContractPrints)
{
    // The one stored letter has number 41, so the next one has to become 42.
    addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"), {{QStringLiteral("NLettera"), 41}});
    // Runs the query again at each call, so it gives the number of letters stored at that moment.
    const auto lettere = [] {
        return leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]"))
            .toInt();
    };
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    w->txtFields(10)->setText(QStringLiteral("D'Annunzio"));
    // Neither the day nor the month exists, so the save has to refuse this date.
    w->txtFields(52)->setText(QStringLiteral("32/13/2026"));
    {
        // A box the save refuses: no contract with a number no letter holds.
        ScopedPrintRecorder rec;
        testsupport::messages().clear();
        w->stampaContratto();
        EXPECT_TRUE(rec.jobs().isEmpty());
        // Asked to store it first (Sì), the save refuses it.
        ASSERT_EQ(testsupport::messages().size(), 2);
        EXPECT_TRUE(testsupport::messages().last().text.contains(QStringLiteral("Data Consegna")));
        // Still the row added at the start: the refused save stored nothing.
        EXPECT_EQ(lettere(), 1);
    }
    // The same letter goes on in the same window with a valid date, so this print has to store it
    // first and then succeed.
    w->txtFields(52)->setText(QStringLiteral("31/12/2026"));
    ScopedPrintRecorder rec;
    w->stampaContratto();
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_NE(rec.findText(QStringLiteral("42")), nullptr);
    // Looked up by the typed surname, so the number on the paper is shown to be the one stored
    // with this letter.
    EXPECT_EQ(leggi(QStringLiteral("Noleggio.mdb"),
                    QStringLiteral("select [NLettera] from [Noleggio] where [Cognome] = ?"),
                    {QStringLiteral("D'Annunzio")})
                  .toInt(),
              42);
    // One more than before: the refused attempt and the good one together left a single new
    // letter.
    EXPECT_EQ(lettere(), 2);
}

} // namespace

// A letter typed with the longest values of each kind and printed by its
// "Stampa contratto": names, places, addresses, e-mail addresses, numbers
// and dates print whole, on two lines where one is too narrow, never under
// 6 points; only a description may stop, and then with "…". Read back from
// the PDF as well as from the recording printer.
TEST_F(ContrattoFinestra, LongTypedValuesPrintWholeOrMarked)
{
    namespace k = noleggio::casellanoleggio;
    // Values that may not lose a character. They are kept apart from the descriptions below
    // because the two lists are held to different rules, both on the recorder and in the PDF.
    const QList<std::pair<int, QString>> interi = {
        {k::AgenziaInizioNolo, "Agenzia di Pescara Porta Nuova - Via Tiburtina Valeria 112 - 65128 Pescara"},
        {k::Denominazione, "Società Cooperativa Autotrasporti, Noleggi e Commercio Veicoli dell'Alto Sangro "
                           "a r.l."},
        {k::Indirizzo, "Via Sant'Antonio da Padova e dei Santissimi Martiri Cristiani 1234/B scala C"},
        {k::Citta, "San Giovanni in Persiceto frazione Decima"},
        {k::Cap, "40017"},
        {k::Provincia, "BO"},
        {k::PIva, "02345678901"},
        {k::Cognome, "Dell'Acqua Sant'Àngelo Sforza Visconti di Modrone"},
        {k::Nome, "Maria Àngela Giuseppina Ludovica"},
        {k::LuogoNascita, "Trinità d'Agultu e Vignola"},
        {k::DataNascita, "29/02/1984"},
        {k::LuogoResidenza, "San Valentino in Abruzzo Citeriore"},
        {k::IndirizzoResidenza, "Via della Circonvallazione Nord-Orientale 1234/B"},
        {k::CapResidenza, "66040"},
        {k::Cittadinanza, "Italiana"},
        {k::TipoDocumento, "Carta d'Identità elettronica"},
        {k::EnteRilascio, "Comune di Roccaraso e Castel di Sangro"},
        {k::NDocumento, "CA12345AB/2026"},
        {k::ScadenzaDocumento, "31/12/2030"},
        {k::Telefono, "+39 0871 123456789"},
        {k::Cellulare, "dellacqua.giovanni.battista@autonoleggi-abruzzo.it"},
        {k::CognomeGuidatore, "D'Alessandro Sant'Ambrogio della Gherardesca"},
        {k::NomeGuidatore, "Giuseppina Àngela Filomena"},
        {k::LuogoNascitaGuidatore, "San Benedetto del Tronto"},
        {k::DataNascitaGuidatore, "01/01/1970"},
        {k::LuogoResidenzaGuidatore, "Castel San Giorgio di Montesilvano"},
        {k::IndirizzoResidenzaGuidatore, "Strada Provinciale Adriatica Sedici km 412/bis"},
        {k::ProvinciaResidenzaGuidatore, "65015 PE"},
        {k::CittadinanzaGuidatore, "Italiana"},
        {k::TipoDocumentoGuidatore, "Patente di guida B"},
        {k::EnteRilascioGuidatore, "Motorizzazione Civile di Pescara"},
        {k::NDocumentoGuidatore, "PE1234567X"},
        {k::ScadenzaDocumentoGuidatore, "31/12/2031"},
        {k::TelefonoGuidatore, "+39 085 98765432"},
        {k::CellulareGuidatore, "pierluigi.maria.dalessandro@posta-certificata.it"},
        {k::Targa, "MG823QW"},
        {k::CodiceMCD, "WDB906633123456"},
        {k::KmVeicoloIniziali, "123456"},
        {k::KmVeicoloConsegna, "124567"},
        {k::LuogoRitiro, "San Giovanni in Persiceto frazione Decima"},
        {k::DataRitiro, "31/12/2026"},
        {k::OraRitiro, "10:30"},
        {k::LuogoConsegna, "Aeroporto Internazionale d'Abruzzo Pescara"},
        {k::DataConsegna, "31/01/2027"},
        {k::OraConsegna, "18:00"},
        {k::CartaCredito, "4111 1111 1111 1111"},
        {k::NAutorizzazione, "AUT-2026/99999999"},
        {k::ScadenzaCarta, "12/2030"},
    };
    // These may be cut when their box is full, provided that the cut is marked.
    const QList<std::pair<int, QString>> descrizioni = {
        {k::NoteNoleggio, "Consegna presso la sede con il pieno di carburante e il kit di manutenzione"},
        {k::Veicolo, "Mercedes-Benz Sprinter 319 CDI Furgone Tetto Alto Passo Lungo"},
        {k::Colore, "Grigio Selenite Metallizzato Perlato"},
        {k::Alimentazione, "Gasolio"},
        {k::CategoriaVeicolo, "Furgone grande"},
        {k::PeriodoNoleggio,
         "Dal primo al trentuno dicembre con riconsegna anticipata consentita senza penale"},
        {k::LongRent, "Noleggio a lungo termine di ventiquattro mesi con manutenzione ordinaria inclusa"},
        {k::NotePeriodo, "Chilometraggio illimitato"},
        {k::ModalitaPagamento, "Bonifico bancario anticipato su conto corrente intestato alla società"},
    };
    frmPraticaNolo *w = form<frmPraticaNolo>();
    w->show();
    ASSERT_TRUE(w->nuovaLettera());
    // Pasted: each box keeps what its declaration lets it hold.
    const auto scrivi = [w](const QList<std::pair<int, QString>> &valori) {
        QStringList tenuti;
        for (const auto &[n, v] : valori) {
            if (auto *e = qobject_cast<QLineEdit *>(w->casella(n))) {
                // A paste longer than its box would be refused whole.
                e->selectAll();
                // Inserting over the selection replaces the old content. The text is first
                // shortened to the box's limit; a limit of 0 or less means that there is none and
                // the value goes in whole.
                e->insert(maxLengthOf(e) > 0 ? primiCaratteri(v, maxLengthOf(e)) : v);
            } else {
                w->imposta(n, v);
            }
            // Notes what the box holds afterwards, not what was given. The print is compared with
            // these texts, so a value shortened by its box does not count as cut by the printer.
            tenuti << w->testo(n);
        }
        return tenuti;
    };
    const QStringList tenutiInteri = scrivi(interi);
    const QStringList tenuteDescrizioni = scrivi(descrizioni);
    // These amounts are in neither list: they go through the checks for legibility, page edge and
    // overlap, but their text is not looked for.
    w->imposta(k::TotaleCostoNoleggio, QStringLiteral("999999,99"));
    w->imposta(k::Caparra, QStringLiteral("99999,99"));
    w->imposta(k::FranchigiaDanni, QStringLiteral("99999,99"));
    w->imposta(k::FranchigiaFurto, QStringLiteral("10"));
    ASSERT_TRUE(w->salva()) << testsupport::messages().size();
    {
        ScopedPrintRecorder rec;
        w->Command1->click();
        ASSERT_EQ(rec.jobs().size(), 1);
        const QList<PrintItem> &items = rec.jobs().first().items;
        // Each helper returns the offending texts, so an empty list is a pass and a failure shows
        // which texts are wrong.
        EXPECT_EQ(testsupport::testiIllegibili(items), QStringList());
        EXPECT_EQ(testsupport::testiSulBordo(items, QSizeF(210, 297)), QStringList());
        EXPECT_EQ(testsupport::testiSovrapposti(items, QSizeF(210, 297)), QStringList());
        EXPECT_EQ(testsupport::testiTagliati(items, tenutiInteri, tenuteDescrizioni), QStringList());
    }
    Printer::instance().restoreDefaults();
    Printer::instance().setRecorder(nullptr);
    w->Command1->click();
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(pdf));
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/contratto_noleggio_lungo.pdf"));
    QProcess p;
    // The pdftotext program must be installed where the test can find it. With -raw it keeps the
    // order in which the page was written, so the lines of a value on two lines stay together, and
    // the last argument sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so its absence fails here and not as a
    // list of missing texts.
    ASSERT_TRUE(p.waitForFinished(60000));
    // The page's text and the expected values pass through the same normalising function, so both
    // sides are compared in one form.
    const QString testo = testsupport::confrontabile(QString::fromUtf8(p.readAllStandardOutput()));
    for (const QString &t : tenutiInteri)
        EXPECT_TRUE(testo.contains(testsupport::confrontabile(t))) << "non intero: " << t.toStdString();
    // A description reads whole, or its start followed by "…".
    for (const QString &t : tenuteDescrizioni) {
        const QString d = testsupport::confrontabile(t);
        qsizetype letti = 0;
        // Finds the longest beginning of the description that occurs in the page. If it stops
        // after 20 characters, those 20 followed by "…" have to occur as well; if it reaches the
        // end, the description was printed whole.
        while (letti < d.size() && testo.contains(d.left(letti + 1)))
            ++letti;
        EXPECT_TRUE(letti == d.size() || testo.contains(d.left(letti) + QChar(0x2026)))
            << "descrizione tagliata senza segno: " << t.toStdString();
    }
}

// Every name the letter's name boxes take, up to their length, prints whole
// in the names' row, however little of it a line holds: the widest letter
// as one word, and words so wide that no two share a line, whose whole
// words need more lines than the row can grow to (their lines are filled,
// the words broken at the lines' ends).
TEST_F(ContrattoFinestra, EveryNameTheBoxesTakePrintsWholeInTheNamesRow)
{
    namespace k = noleggio::casellanoleggio;
    const struct {
        int casella;
        // Left edge and width of each name's column, in millimetres; a line of the first one may
        // reach from 15 to 60.
        float x, larghezza;
    } riquadri[] = {
        {k::Cognome, 15, 45}, {k::Nome, 63, 49}, {k::CognomeGuidatore, 120, 45}, {k::NomeGuidatore, 168, 38}};
    const struct {
        const char *caso;
        QString nome;
    } casi[] = {
        {"la lettera più larga, una parola", QString(300, u'W')},
        {"parole che non stanno in due su una riga", QStringLiteral("WWWWWWWWWWWW ").repeated(25)},
        {"un nome in maiuscolo",
         QStringLiteral("MAXIMILIAN WOLFGANG WALDEMAR WENDELIN WILLIBALD WUNIBALD WOLFRAM MÜLLER-WESTERMANN "
                        "DI WÜRTTEMBERG ÆTHELWULF")},
    };
    frmPraticaNolo *w = form<frmPraticaNolo>();
    w->show();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // A new letter for each case, so no name is left over from the case before.
        ASSERT_TRUE(w->nuovaLettera());
        QStringList tenuti;
        for (const auto &r : riquadri) {
            auto *e = qobject_cast<QLineEdit *>(w->casella(r.casella));
            ASSERT_NE(e, nullptr);
            // The name is cut to this limit, so a box without one would make the test meaningless.
            ASSERT_GT(maxLengthOf(e), 0);
            e->selectAll();
            e->insert(primiCaratteri(c.nome, maxLengthOf(e)).trimmed());
            tenuti << w->testo(r.casella);
            // Shows that the box was really filled: with a limit of 100, the 300 letters W must
            // leave 100. Otherwise the print would be tried with a shorter name than intended.
            EXPECT_EQ(tenuti.last().size(), std::min<qsizetype>(maxLengthOf(e), c.nome.trimmed().size()));
        }
        ASSERT_TRUE(w->salva());
        ScopedPrintRecorder rec;
        w->Command1->click();
        ASSERT_EQ(rec.jobs().size(), 1);
        const QList<PrintItem> &items = rec.jobs().first().items;
        // Goes by index because tenuti was filled in the order of riquadri, and the two are read
        // side by side.
        for (int i = 0; i < int(std::size(riquadri)); ++i) {
            const auto &r = riquadri[i];
            QStringList righe;
            // Between 60 and 82 mm lie the names' row and the room it may grow into; the left edge
            // then tells the four columns apart.
            for (const PrintItem &t : items)
                if (t.kind == PrintItem::Text && t.page == 1 && std::abs(t.xMm - r.x) < 0.01 && t.yMm > 60 &&
                    t.yMm < 82) {
                    righe << t.text;
                    EXPECT_GE(t.fontSize, kPuntiMinimi);
                    EXPECT_LE(t.xMm + t.wMm, r.x + r.larghezza + 0.01) << t.text.toStdString();
                }
            // A mark would mean that part of the name was left out, which is not accepted for a
            // name that its box took.
            EXPECT_FALSE(righe.join(QString()).contains(QChar(0x2026))) << righe.join(u'|').toStdString();
            // Blanks are removed on both sides because a line may end at a blank or in the middle
            // of a word; what is left has to match letter for letter.
            EXPECT_EQ(righe.join(QString()).remove(u' '), QString(tenuti.at(i)).remove(u' '))
                << righe.join(u'|').toStdString();
        }
        EXPECT_EQ(testsupport::testiSovrapposti(items, QSizeF(210, 297)), QStringList());
        // Filled lines are the ones most likely to run out of their column, so the page's edge is
        // checked along with the overlaps.
        EXPECT_EQ(testsupport::testiSulBordo(items, QSizeF(210, 297)), QStringList());
    }
}
