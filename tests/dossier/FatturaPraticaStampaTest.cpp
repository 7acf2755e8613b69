// The printed invoice of the dossier's invoice tab: every element of the page
// on the print recorder, the three summary variants, and once as a PDF.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <optional>
#include <tuple>

#include "FatturaPraticaTestUtil.h"
#include "Printer.h"
#include "Stampa.h"
#include "StampaFatturaPratica.h"
#include "PrintLayoutChecks.h"
#include "ValoriLunghi.h"

using namespace fatturatest;
using testsupport::messages;

namespace {

// Prints sample invoices through Stampa onto a print recorder and compares what lands on the page,
// element by element, with lists of expected lines. fattura() supplies the sample data,
// pianoComune() the part of the page shared by the variants, and stampa() runs one print job and
// hands back its lines. A recorder has to exist before the print starts, since the lines are read
// from it afterwards. A second group starts from the dossier window, clicking its buttons and
// reading the resulting page, and the last test writes a real PDF and measures its words.
DatiStampaFatturaPratica fattura()
{
    DatiStampaFatturaPratica d;
    // 120 x 60 is a size the tests look for again: the first item on the page must report it,
    // while the window test uses a picture of 200 x 80, so the two cannot be mistaken for each
    // other.
    d.logo = QImage(120, 60, QImage::Format_RGB32);
    d.logo.fill(Qt::darkBlue);
    d.cognome = "ROSSI";
    d.nome = "MARIO";
    d.indirizzo = "VIA ROMA 1";
    d.cap = "00100";
    d.citta = "ROMA";
    d.provincia = "RM";
    d.partitaIva = "01234567890";
    d.codiceFiscale = "RSSMRA80A01H501U";
    d.numero = "15";
    d.anno = "2026";
    d.data = "12/12/2026";
    d.descrizioni = {"Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123",
                     "Passaggio di proprietà", "Bollo", "", "Garanzia 12 mesi"};
    // Line 3 is exactly "0,00": no amount; line 4 is empty: the euro sign alone.
    d.prezzi = {"10000", "500", "0,00", "", "0,00"};
    // The taxable amount and the total are already formatted, the VAT is not: "2310" has to come
    // out as "2.310,00", which shows that the printout formats what it is given. The figures agree
    // with each other: 10.500,00 at 22% is 2.310,00, together 12.810,00.
    d.imponibile = "10.500,00";
    d.iva = "2310";
    d.totale = "12.810,00";
    d.pagamento = "Bonifico bancario";
    // An optional value: the test of the unreadable rate resets it, and then the "22 %" must
    // vanish from the page while the VAT amount stays.
    d.aliquotaIva = QStringLiteral("22");
    return d;
}

// The page down to the summary block, the same in every variant.
QStringList pianoComune()
{
    const QStringList condizioni = condizioniGeneraliVendita();
    QStringList p = {
        "P|13|5",
        "T|L|113|65|10|-|Spett.le",
        "T|L|113|70|10|-|ROSSI MARIO",
        "T|L|113|75|10|-|VIA ROMA 1",
        "T|L|113|80|10|-|00100 ROMA RM",
        "T|L|113|85|10|-|P.Iva: 01234567890",
        "T|L|113|90|10|-|Cod.Fisc.: RSSMRA80A01H501U",
        "T|L|13|102|10|-|Fattura n° 15 / 2026  del 12/12/2026",
    };
    // Five lines of conditions 3 mm apart: y is 110, 113, 116, 119 and 122, which ends them just
    // above the table's top rule at 125.
    for (int i = 0; i < 5; ++i)
        p << QStringLiteral("T|L|13|%1|6|I|%2").arg(110 + 3 * i).arg(condizioni[i]);
    p << QStringList{
        "R|13|125|180|0",
        "T|L|58|126|9|BI|Descrizione",
        "R|13|130|180|0",
        "T|L|165|126|9|I|Totale",
        "T|L|13|135|9|I|Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123",
        "T|R|190|146|9|I|€   10.000,00",
        "T|L|13|153|9|I|Passaggio di proprietà",
        "T|R|190|153|9|I|€   500,00",
        "T|L|13|158|9|I|Bollo",
        "T|R|190|163|9|I|€   ",
        "T|L|13|168|9|I|Garanzia 12 mesi",
        "R|145|125|0|75",
        "R|146|125|0|75",
        "R|13|200|180|0",
        "R|37|200|0|23",
        "T|L|13|200|7|I|Imponibile €",
        "R|45|200|0|23",
        "T|L|38|200|7|I|% Iva",
        "R|65|200|0|23",
        "T|L|46|200|7|I|Imposta €",
        "T|L|66|200|7|I|Descrizione",
        "R|13|208|180|0",
        "R|13|213|180|0",
        "R|13|218|180|0",
        "R|13|223|180|0",
        "R|145|223|0|47",
        "R|146|223|0|47",
        "T|L|147|223|7|I|Totale Imponibile €",
        "R|146|230|47|0",
        "T|L|147|230|7|I|Totale non Imponibile €",
        "R|146|237|47|0",
        "T|L|147|237|7|I|Totale Imposta €",
        "R|146|244|47|0",
        "T|L|147|244|7|I|Ritenuta €",
        "R|146|251|47|0",
        "T|L|147|251|7|I|Totale Fattura €",
        "R|13|258|180|0",
        "T|L|13|258|6|I|Pagamento",
        "T|L|147|258|8|I|Netto a Pagare €",
        "R|13|270|180|0",
    };
    return p;
}

// Prints one invoice with default settings and returns the page as lines. The recorder must be new
// or cleared, because exactly one job is expected on it. The job is checked while the Stampa
// object still lives, so its end has to come from StampaFatturaPratica itself and not from the
// destructor.
QStringList stampa(const DatiStampaFatturaPratica &d, ScopedPrintRecorder &rec)
{
    Stampa s;
    StampaFatturaPratica(d, s);
    EXPECT_EQ(rec.jobs().size(), 1);
    // EXPECT_EQ reports and goes on, so without this check a print that made no job would read the
    // last element of an empty list.
    if (!rec.jobs().isEmpty()) {
        EXPECT_TRUE(rec.jobs().last().ended);
        EXPECT_EQ(rec.jobs().last().pages, 1);
    }
    return printLines(rec);
}

// Puts a page's lines under each other for a failure message, starting on a new line, so that a
// differing page can be read or copied as it is.
std::string righe(const QStringList &l)
{
    return QString("\n" + l.join("\n")).toStdString();
}

class FatturaPraticaStampa : public ::testing::Test
{
protected:
    // The messages are kept outside the fixture; clearing them first means that a test which
    // expects none judges its own printout and not an earlier test's.
    void SetUp() override { messages().clear(); }
};

} // namespace

TEST_F(FatturaPraticaStampa, VatInvoiceEveryElementInPlace)
{
    ScopedPrintRecorder rec;
    // The VAT variant prints the rate at 44 and each amount of the summary twice: 10.500,00 and
    // 2.310,00 in the row at y 204, and again in the box on the right at 226 and 240. The total
    // appears at 254 and, in bold, as the net to pay at 262.
    const QStringList atteso =
        pianoComune() + QStringList{
                            "T|R|30|204|8|I|10.500,00",   "T|R|44|204|8|I|22 %",
                            "T|R|62|204|8|I|2.310,00",    "T|R|190|226|8|I|10.500,00",
                            "T|R|190|240|8|I|2.310,00",   "T|R|190|254|8|I|12.810,00",
                            "T|R|190|262|8|BI|12.810,00", "T|L|13|261|8|BI|Bonifico bancario",
                        };
    const QStringList page = stampa(fattura(), rec);
    EXPECT_EQ(page, atteso) << righe(page);
    // The page lines carry neither font name nor pen settings, so these are checked on the
    // recorded items themselves: one font for each text, and rules of width 1 and style 0.
    for (const PrintItem &i : rec.items()) {
        if (i.kind == PrintItem::Text) {
            EXPECT_EQ(i.fontName, "Arial") << i.text.toStdString();
        }
        if (i.kind == PrintItem::Rect) {
            EXPECT_EQ(i.drawWidth, 1);
            EXPECT_EQ(i.drawStyle, 0);
        }
    }
    // The picture is drawn first, as the "P|13|5" at the head of the expected list requires, hence
    // the first item is the one that knows its size.
    EXPECT_EQ(rec.items().first().pictureSize, QSize(120, 60));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FatturaPraticaStampa, MarginInvoiceHasTheLegalNoteAndNoRate)
{
    DatiStampaFatturaPratica d = fattura();
    // The rate stays at "22" in the data, yet no "22 %" may print: the ticked box decides, and the
    // legal note takes its place at x 66. The total is left at 12.810,00 although the VAT is now
    // 0,00, and it prints unchanged, because the printout shows the totals it receives and does
    // not add them up.
    d.ivaMargine = Qt::Checked;
    d.iva = "0,00";
    ScopedPrintRecorder rec;
    const QStringList atteso = pianoComune() + QStringList{
                                                   "T|R|30|204|8|I|10.500,00",
                                                   "T|R|62|204|8|I|0,00",
                                                   "T|L|66|204|8|I|Iva assolta art. 36 del D.L. 41/95 "
                                                   "conversione legge 85/95 - Regime del margine Beni "
                                                   "Usati",
                                                   "T|R|190|226|8|I|10.500,00",
                                                   "T|R|190|240|8|I|0,00",
                                                   "T|R|190|254|8|I|12.810,00",
                                                   "T|R|190|262|8|BI|12.810,00",
                                                   "T|L|13|261|8|BI|Bonifico bancario",
                                               };
    const QStringList page = stampa(d, rec);
    EXPECT_EQ(page, atteso) << righe(page);
}

TEST_F(FatturaPraticaStampa, GreyMarginBoxPrintsNoAmountInTheSummary)
{
    DatiStampaFatturaPratica d = fattura();
    // The third state is a variant of its own here: neither the amounts nor the rate nor the note
    // print, and the payment text comes out in plain italic where the other variants have bold
    // italic. In the calculation of the totals, by contrast, grey counts as margin.
    d.ivaMargine = Qt::PartiallyChecked;
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, rec);
    EXPECT_EQ(page, pianoComune() + QStringList{"T|L|13|261|8|I|Bonifico bancario"}) << righe(page);
}

TEST_F(FatturaPraticaStampa, UnreadableRateLeavesOnlyTheRateOut)
{
    DatiStampaFatturaPratica d = fattura();
    // Takes the rate away and nothing else. The VAT amount comes from its own field, so it still
    // prints, and so does the payment text that is drawn after it.
    d.aliquotaIva.reset();
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, rec);
    EXPECT_FALSE(page.contains("T|R|44|204|8|I|22 %"));
    EXPECT_TRUE(page.contains("T|R|62|204|8|I|2.310,00"));
    EXPECT_TRUE(page.contains("T|L|13|261|8|BI|Bonifico bancario"));
}

TEST_F(FatturaPraticaStampa, AmountsAndTextsThatAreNoNumbers)
{
    DatiStampaFatturaPratica d = fattura();
    d.prezzi = {"0,00", "0", "n.d.", "1.500", "0,00"};
    d.imponibile = "";
    d.iva = "da definire";
    d.totale = "";
    d.nome = "";
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, rec);
    // Line 1 always prints; "0" is not the text "0,00", so it prints too.
    EXPECT_TRUE(page.contains("T|R|190|146|9|I|€   0,00")) << righe(page);
    EXPECT_TRUE(page.contains("T|R|190|153|9|I|€   0,00"));
    EXPECT_TRUE(page.contains("T|R|190|158|9|I|€   n.d."));
    EXPECT_TRUE(page.contains("T|R|190|163|9|I|€   1.500,00"));
    EXPECT_FALSE(page.contains("T|R|190|168|9|I|€   0,00"));
    // Empty totals print nothing; a text prints as typed.
    EXPECT_TRUE(page.contains("T|R|62|204|8|I|da definire"));
    EXPECT_TRUE(page.contains("T|R|190|240|8|I|da definire"));
    // The search goes by position and not by text, so whatever might be printed for the empty
    // taxable amount (226), total (254) or net to pay (262) makes the test fail.
    for (const QString &l : page) {
        EXPECT_FALSE(l.startsWith("T|R|190|226") || l.startsWith("T|R|190|254") ||
                     l.startsWith("T|R|190|262"))
            << l.toStdString();
    }
    // A buyer without first name: the surname and one blank.
    EXPECT_TRUE(page.contains("T|L|113|70|10|-|ROSSI ")) << righe(page);
}

TEST_F(FatturaPraticaStampa, LineOneOfSeveralLinesPrintsDownwardsAndItsAmountStays)
{
    DatiStampaFatturaPratica d = fattura();
    // The breaks are \r\n, as descrizioneMargine writes them. Each part must become a text of its
    // own, with no stray character left at its end, otherwise findText would not match it.
    d.descrizioni[0] = "Vi emettiamo fattura per vendita veicolo:\r\nFIAT PANDA\r\nTarga: AB123CD";
    ScopedPrintRecorder rec;
    Stampa s;
    StampaFatturaPratica(d, s);
    const PrintItem *primo = rec.findText("Vi emettiamo fattura per vendita veicolo:");
    const PrintItem *secondo = rec.findText("FIAT PANDA");
    const PrintItem *terzo = rec.findText("Targa: AB123CD");
    // The pointers are used right below, so a text that was not found has to stop the test here.
    ASSERT_TRUE(primo && secondo && terzo);
    EXPECT_NEAR(primo->yMm, 135, 0.01);
    // The step is the recorded height of the first line, so the test does not depend on the
    // metrics of the font: the lines stand at 135, 135 + h and 135 + 2h, while the amount keeps
    // its fixed 146.
    EXPECT_NEAR(secondo->yMm, 135 + primo->hMm, 0.01);
    EXPECT_NEAR(terzo->yMm, 135 + 2 * primo->hMm, 0.01);
    EXPECT_NEAR(terzo->xMm, 13, 0.01);
    const PrintItem *importo = rec.findText("€   10.000,00");
    ASSERT_TRUE(importo);
    EXPECT_NEAR(importo->yMm, 146, 0.01);
}

TEST_F(FatturaPraticaStampa, LongTextsStayLeftOfTheDoubleRule)
{
    DatiStampaFatturaPratica d = fattura();
    d.descrizioni[0] =
        "Vendita veicolo:Fiat Panda 1.2 Lounge Easy 5 porte - Targa: AB123CD - Telaio n°: ZFA31200000123456";
    d.descrizioni[1] =
        "Passaggio di proprietà con voltura al PRA e aggiornamento della carta di circolazione";
    d.pagamento = "Bonifico bancario a trenta giorni data fattura fine mese presso la Banca dell'Adriatico";
    ScopedPrintRecorder rec;
    Stampa s;
    StampaFatturaPratica(d, s);
    QString prima, pagamento;
    for (const PrintItem &i : rec.items()) {
        // Keeps the texts that start at the left margin, x 13: descriptions and payment. Amounts
        // and the labels further right are left out, since they have other limits.
        if (i.kind != PrintItem::Text || i.xMm > 20)
            continue;
        // 145 is the x of the left one of the two vertical rules. From 135 up to 200 are the
        // invoice lines; the summary starts at 200.
        if (i.yMm >= 135 && i.yMm < 200) {
            EXPECT_LE(i.xMm + i.wMm, 145.0) << i.text.toStdString();
        }
        if (i.yMm >= 135 && i.yMm < 152)
            prima += i.text;
        if (i.yMm >= 261) {
            EXPECT_LE(i.xMm + i.wMm, 145.0) << i.text.toStdString();
            pagamento += i.text;
        }
    }
    // The first line and the payment lose no word; the second is cut.
    EXPECT_EQ(prima.remove(QLatin1Char(' ')), d.descrizioni[0].remove(QLatin1Char(' ')));
    // Blanks are removed on both sides because a wrap may swallow the one it breaks at; any other
    // missing character still shows. The removal changes d itself, which does no harm once the
    // page is printed.
    EXPECT_EQ(pagamento.remove(QLatin1Char(' ')), d.pagamento.remove(QLatin1Char(' ')));
}

// A long buyer wraps inside the frame's width and moves the fiscal numbers
// down, whole; the summary row keeps an Imposta of ten million and more
// inside its column, clear of the rate; nothing crosses another text or the
// paper.
TEST_F(FatturaPraticaStampa, LongBuyerAndLargeAmountsStayInsideTheirPlaces)
{
    namespace l = testsupport::lunghi;
    DatiStampaFatturaPratica d = fattura();
    d.cognome = l::cognome;
    d.nome = l::nome;
    d.indirizzo = l::indirizzo;
    d.citta = l::citta;
    d.partitaIva = l::partitaIva;
    d.codiceFiscale = l::codiceFiscale;
    ScopedPrintRecorder rec;
    const QString imponibile = QStringLiteral("888.888.888,88");
    // Two amounts of VAT: the first one with eight digits before the comma, and the long one
    // shared by the tests. The rest of the data stays, so a failure points to the width of this
    // column, and the trace names the amount.
    for (const QString &imposta : {QStringLiteral("10.000.000,00"), l::importo}) {
        SCOPED_TRACE(imposta.toStdString());
        // Both rounds use the same recorder. Without clearing it, the second page would lie on top
        // of the first and each of its texts would count as overlapping.
        rec.clear();
        d.imponibile = imponibile;
        d.iva = imposta;
        d.totale = l::importo;
        d.prezzi[0] = l::importo;
        Stampa s;
        StampaFatturaPratica(d, s);
        // 210 x 297 mm is an A4 sheet. The answer is a list of the offending texts, so comparing
        // it with an empty list also names them on failure.
        EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
        QString cliente;
        for (const PrintItem &i : rec.texts())
            if (std::abs(i.xMm - 113) < 0.01 && i.yMm >= 70 && i.yMm < 110) {
                // The frame starts at 13 and is 180 wide, so it ends at 193; the hundredth more
                // absorbs rounding. Downwards the buyer must end by 110, where the conditions of
                // sale begin.
                EXPECT_LE(i.xMm + i.wMm, 193.01) << i.text.toStdString();
                EXPECT_LE(i.yMm + i.hMm, 110) << i.text.toStdString();
                cliente += i.text;
            }
        // The buyer's texts joined in printing order. It has to match in full, so a fiscal number
        // that was cut, dropped or printed out of turn is noticed, while the places where the
        // address wraps are free.
        const QString atteso = d.cognome + ' ' + d.nome + d.indirizzo + d.cap + ' ' + d.citta + ' ' +
                               d.provincia + "P.Iva: " + d.partitaIva + "Cod.Fisc.: " + d.codiceFiscale;
        EXPECT_EQ(cliente.remove(QLatin1Char(' ')), QString(atteso).remove(QLatin1Char(' ')));
        // Each amount of the summary row between the rules of its column.
        for (const auto &[testo, da, a] :
             {std::tuple{imponibile, 13.0, 37.0}, std::tuple{QStringLiteral("22 %"), 37.0, 45.0},
              std::tuple{imposta, 45.0, 65.0}}) {
            // Holds a copy of the item, so it stays usable after the loop over rec.texts() has
            // ended. The check on y 204 is needed because the same amounts also stand in the box
            // on the right.
            std::optional<PrintItem> i;
            for (const PrintItem &t : rec.texts())
                if (t.text == testo && std::abs(t.yMm - 204) < 0.01)
                    i = t;
            ASSERT_TRUE(i) << testo.toStdString();
            // The limits are the vertical rules at 13, 37, 45 and 65. The item's x is its left
            // edge even for a right-aligned text, so both sides of the column can be checked.
            EXPECT_GT(i->xMm, da) << testo.toStdString();
            EXPECT_LT(i->xMm + i->wMm, a) << testo.toStdString();
        }
    }
}

TEST_F(FatturaPraticaStampa, ThePageDoesNotDependOnAnEarlierPrintout)
{
    QStringList pulita;
    {
        // This recorder goes out of scope before the next one is made, so the two never overlap
        // and the reference page comes from a Stampa that nobody has touched.
        ScopedPrintRecorder rec;
        pulita = stampa(fattura(), rec);
    }
    ScopedPrintRecorder rec;
    Stampa s;
    // Leaves every setting different from what the invoice needs, on the same Stampa that then
    // prints it. The invoice must therefore set its own size, style and pen before drawing.
    s.FontName("Courier New");
    s.FontBold(true);
    s.FontItalic(true);
    s.Fontsize(20);
    s.DrawWidth(5);
    s.DrawStyle(2);
    StampaFatturaPratica(fattura(), s);
    EXPECT_EQ(printLines(rec), pulita);
    for (const PrintItem &i : rec.items()) {
        if (i.kind == PrintItem::Rect) {
            EXPECT_TRUE(i.drawWidth == 1 && i.drawStyle == 0);
        }
    }
}

// No letterhead and no company: the page prints with no error about a picture.
TEST_F(FatturaPraticaStampa, WithoutLogoNorCompanyThePagePrintsWithoutAnError)
{
    DatiStampaFatturaPratica d = fattura();
    d.logo = QImage();
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, rec);
    // The text after << is evaluated only when the check fails, so messages()[0] is not read from
    // an empty list.
    EXPECT_TRUE(messages().isEmpty()) << messages()[0].text.toStdString();
    QStringList atteso = pianoComune();
    // Without a logo the picture line must be missing and everything else stay in place. Only the
    // common part is compared; the summary is covered by the other tests.
    atteso.removeFirst();
    EXPECT_EQ(page.mid(0, atteso.size()), atteso);
}

// --- From the window ----------------------------------------------------------------

namespace {
// Adds nothing to the fixture with the dossier window; it only gives these tests a suite name of
// their own.
class FatturaPraticaStampaFinestra : public FatturaPraticaTest
{
};
} // namespace

// The invoice made on the tab is stored before it prints (answered Sì), and
// prints as stored, with the buyer as the dossier's boxes hold it.
TEST_F(FatturaPraticaStampaFinestra, PrintsTheTabAsItStands)
{
    // The letterhead is read from the data folder, so it has to be there before the click on
    // print.
    QImage marchio(200, 80, QImage::Format_RGB32);
    marchio.fill(Qt::red);
    ASSERT_TRUE(marchio.save(QDir(dataDir()).filePath("Marchio.bmp")));
    frmPratica *w = apriVendita(10000);
    archivio1(w);
    crea(w);
    scrivi(w, "Text16", "Passaggio");
    prezzo(w, 21, "500");
    scrivi(w, "txtFields(57)", "Rimessa diretta");
    scrivi(w, "txtFields(32)", "00199"); // the dossier unsaved: printed as typed, as the invoice stores it

    ScopedPrintRecorder rec;
    w->Command(17)->click();
    // Both messages, in this order: first the question about the invoice not yet saved, then the
    // confirmation that it was. Printing begins from the stored invoice.
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList({"La fattura n° 1/" + annoCorrente() +
                               " non è stata salvata: si stampa solo una fattura salvata.\nSalvarla e "
                               "stamparla ???",
                           "FATTURA CREATA CON SUCCESSO !!!!"}));
    const QStringList page = printLines(rec);
    const QString titolo = "T|L|13|102|10|-|Fattura n° 1 / " + annoCorrente() + "  del " + oggi();
    for (const QString &riga :
         {titolo, QString("P|13|5"), QString("T|L|113|70|10|-|ROSSI MARIO"),
          QString("T|L|113|80|10|-|00199 ROMA RM"),
          QString("T|L|13|135|9|I|Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123"),
          QString("T|R|190|146|9|I|€   10.000,00"), QString("T|L|13|153|9|I|Passaggio"),
          QString("T|R|190|153|9|I|€   500,00"), QString("T|R|44|204|8|I|22 %"),
          QString("T|R|30|204|8|I|10.500,00"), QString("T|R|62|204|8|I|2.310,00"),
          QString("T|R|190|262|8|BI|12.810,00"), QString("T|L|13|261|8|BI|Rimessa diretta")})
        EXPECT_TRUE(page.contains(riga)) << riga.toStdString() << righe(page);
    EXPECT_EQ(rec.items().first().pictureSize, QSize(200, 80));
    ASSERT_EQ(fattureIva().size(), 1);
    // The dossier was stored with 00100 and only its box was changed, so 00199 in the register
    // shows that the invoice took the buyer from the boxes.
    EXPECT_EQ(fattureIva()[0].value("CapCliente"), QVariant("00199"));
}

// An invoice of the margin-scheme register carries its mark, as its
// electronic invoice does.
TEST_F(FatturaPraticaStampaFinestra, TheMarginSchemeRegisterPrintsItsMark)
{
    frmPratica *w = apriVendita(8000, true);
    // Disabled in the window: chosen here as code could.
    w->Option(18)->setEnabled(true);
    w->Option(18)->setChecked(true);
    crea(w);
    ScopedPrintRecorder rec;
    w->Command(17)->click();
    const QStringList page = printLines(rec);
    // The mark stands between number and year, with blanks around the slashes on the page and
    // without them in the job's title.
    const QString titolo = "T|L|13|102|10|-|Fattura n° 1 / M / " + annoCorrente() + "  del " + oggi();
    EXPECT_TRUE(page.contains(titolo)) << righe(page);
    // The printout's name carries the mark too.
    ASSERT_FALSE(rec.jobs().isEmpty());
    EXPECT_EQ(rec.jobs().last().title, "Fattura 1/M/" + annoCorrente());
}

// Line 1's description and the payment text are several-line boxes: what the
// operator types on a new line prints on its own line below the first.
TEST_F(FatturaPraticaStampaFinestra, TypedLineBreaksPrintAsLines)
{
    frmPratica *w = apriVendita(10000);
    archivio1(w);
    crea(w);
    auto *descrizione = w->findChild<QPlainTextEdit *>("Text15");
    auto *pagamento = w->findChild<QPlainTextEdit *>("txtFields(57)");
    // findChild gives null for a wrong type as well as a wrong name, so these two checks also
    // state that both boxes accept several lines.
    ASSERT_NE(descrizione, nullptr);
    ASSERT_NE(pagamento, nullptr);
    // A new cursor stands at the start of the text; without this move the Return and the colour
    // would be typed in front of the description.
    descrizione->moveCursor(QTextCursor::End);
    QTest::keyClick(descrizione, Qt::Key_Return);
    QTest::keyClicks(descrizione, "Colore grigio");
    QTest::keyClicks(pagamento, "Bonifico");
    QTest::keyClick(pagamento, Qt::Key_Return);
    QTest::keyClicks(pagamento, "a 30 giorni");
    // The box read only by the electronic invoice is not shown.
    EXPECT_TRUE(w->findChild<QLineEdit *>("Text32")->isHidden());

    ScopedPrintRecorder rec;
    w->Command(17)->click();
    const QStringList page = printLines(rec);
    // Gives kind, edge, x and y of the line whose text is exactly this one: the bar in front keeps
    // a longer text with the same ending from matching. An unknown text gives an empty string,
    // which the checks with startsWith reject.
    auto riga = [&page](const QString &testo) {
        for (const QString &r : page)
            if (r.endsWith("|" + testo))
                return r.section('|', 0, 3);
        return QString();
    };
    EXPECT_EQ(riga("Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123"), "T|L|13|135")
        << righe(page);
    EXPECT_TRUE(riga("Colore grigio").startsWith("T|L|13|13")) << righe(page);
    // The prefix above accepts a y from 130 to 139, and this excludes 135, so the second line must
    // lie below the first without its exact height being fixed here.
    EXPECT_NE(riga("Colore grigio"), "T|L|13|135");
    EXPECT_EQ(riga("Bonifico"), "T|L|13|261") << righe(page);
    EXPECT_TRUE(riga("a 30 giorni").startsWith("T|L|13|26")) << righe(page);
    EXPECT_NE(riga("a 30 giorni"), "T|L|13|261");
}

TEST_F(FatturaPraticaStampaFinestra, ThePageAsAPdf)
{
    // Without a recorder the print goes to a PDF file. The Printer is shared by the whole program,
    // so its settings are reset before this test and again at its end.
    Printer::instance().setRecorder(nullptr);
    Printer::instance().restoreDefaults();
    Stampa s;
    StampaFatturaPratica(fattura(), s);
    const QString file = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));
    const QList<ParolaPdf> parole = parolePdf(file);
    // parolePdf() returns an empty list also when pdftotext cannot be run or fails, so the search
    // for the single words would only hide the cause.
    ASSERT_FALSE(parole.isEmpty()) << "pdftotext produced nothing";

    // One expected word. occorrenza counts equal words from 0, and the sign of x chooses the edge:
    // 113 is a left edge at 113 mm, -190 a right edge at 190 mm, as for the right-aligned amount.
    struct Attesa {
        const char *testo;
        int occorrenza;
        double x; // left edge; < 0: right edge at -x
        double y;
    } attese[] = {
        {"Spett.le", 0, 113, 65},   {"ROSSI", 0, 113, 70},       {"Fattura", 0, 13, 102},
        {"CONDIZIONI", 0, 13, 110}, {"Descrizione", 0, 58, 126}, {"10.000,00", 0, -190, 146},
        {"Passaggio", 0, 13, 153},  {"Netto", 0, 147, 258},      {"Bonifico", 0, 13, 261},
    };
    for (const Attesa &a : attese) {
        const ParolaPdf *p = parola(parole, QString::fromUtf8(a.testo), a.occorrenza);
        ASSERT_NE(p, nullptr) << a.testo;
        if (a.x >= 0) {
            EXPECT_NEAR(p->xMin, a.x, 0.6) << a.testo;
        } else {
            EXPECT_NEAR(p->xMax, -a.x, 0.6) << a.testo;
        }
        // The top of the word's box is compared with the y given to the printout; 0.6 mm leaves
        // room for the difference between the PDF's boxes and the nominal position.
        EXPECT_NEAR(p->yMin, a.y, 0.6) << a.testo;
    }
    Printer::instance().restoreDefaults();
}
