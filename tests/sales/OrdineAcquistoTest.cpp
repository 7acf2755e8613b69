// The printed purchase order with the general conditions of sale, and the
// consent document that follows it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CondizioniGenerali.h"
#include "Consenso.h"
#include "ContrattiTables.h"
#include "Desktop.h"
#include "OrdineAcquisto.h"
#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "RtfTemplate.h"
#include "SalesTestUtil.h"
#include "ValoriLunghi.h"
#include "Stampa.h"
#include "frmContratto.h"

using namespace vendite::casellacontratto;
using namespace salestest;
using testsupport::messages;

// Runs the window's order chain as its button does.
struct OrdineAcquistoProva {
    // The click runs the whole chain before it returns. A fatal assertion here ends only this
    // helper, so the calling test goes on and has to check for itself that a job was recorded.
    static void stampa(frmContratto *w)
    {
        QPushButton *b = w->findChild<QPushButton *>(QStringLiteral("cmdOrdine"));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        b->click();
    }
};

namespace {

// The macro has to be a string literal, because it is joined to the path at compile time.
const QString kTemplates = QStringLiteral(RUK_SOURCE_DIR "/resources/templates");

// A full contract whose values each exercise a rule: apostrophes and accented letters in the
// names, amounts typed in different ways, one empty cost and one that is not a number. On the
// order "20000" is expected as "20.000,00" and "1.500,5" as "1.500,50". Several tests look for
// these exact texts, so a change here has to be carried into their tables.
vendite::DatiContratto contratto()
{
    vendite::DatiContratto c;
    c[Nominativo] = QStringLiteral("D'Angelo Niccolò");
    c[ComuneNascita] = QStringLiteral("Forlì");
    c[Natoil] = QStringLiteral("01/02/1970");
    c[Citta] = QStringLiteral("Cesena");
    c[Domicilio] = QStringLiteral("Via dell'Università 3");
    c[Tel] = QStringLiteral("0547 1234");
    c[PIvaCliente] = QStringLiteral("DNGNCC70B01D704X");
    c[TipoDocumento] = QStringLiteral("Carta D'Identità");
    c[NDocumento] = QStringLiteral("AX123");
    c[RilasciatoDa] = QStringLiteral("Comune di Forlì");
    c[RilasciatoIl] = QStringLiteral("05/03/2020");
    c[Marca] = QStringLiteral("Fiat Panda");
    c[Targa] = QStringLiteral("AB 123 CD");
    c[DataImmatricolazione] = QStringLiteral("05/03/2018");
    c[Telaio] = QStringLiteral("ZFA123");
    c[TipoPagamento] = QStringLiteral("Contanti");
    c[ImportoConcordato] = QStringLiteral("20000");
    c[TotalePassaggio] = QStringLiteral("300,00");
    c[Opzione1] = QStringLiteral("Spese I.P.T (veicolo nuovo)");
    c[Opzione1Costo] = QStringLiteral("0,00");
    c[Opzione2] = QStringLiteral("Spese finanziamento");
    c[Opzione2Costo] = QStringLiteral("");
    c[Opzione3] = QStringLiteral("Spese varie");
    // StampaOrdineAcquisto prints this text as typed, while the window refuses it as an amount.
    // Tests that fill the window from this contract therefore put a number here first.
    c[Opzione3Costo] = QStringLiteral("da definire");
    c[TotalePrezzo] = QStringLiteral("20.300,00");
    c[ImportoPermuta] = QStringLiteral("5000");
    c[Acconto] = QStringLiteral("1.500,5");
    c[Nota1] = QStringLiteral("L'acquirente riceve n° 2 chiavi in dotazione del veicolo.");
    c[Nota2] = QStringLiteral("Consegna entro venerdì");
    return c;
}

// Wraps a contract with the company's town, a fixed date and a logo, so the printed date can be
// compared as plain text whatever day the test runs.
vendite::DatiOrdine ordine(const vendite::DatiContratto &c = contratto())
{
    vendite::DatiOrdine d;
    d.contratto = c;
    d.cittaAzienda = QStringLiteral("Sant'Arcangelo");
    d.oggi = QDate(2026, 12, 14);
    d.logo = QImage(240, 100, QImage::Format_RGB32);
    d.logo.fill(Qt::darkRed);
    // 3780 dots per metre is about 96 dpi, so 240 pixels measure 240 / 3780 m = 63.5 mm, the width
    // that the logo check expects.
    d.logo.setDotsPerMeterX(3780);
    d.logo.setDotsPerMeterY(3780);
    return d;
}

// Texts of one page whose top is at y (within 0.01 mm).
QList<PrintItem> testiA(const RecordedJob &job, int page, double y)
{
    QList<PrintItem> out;
    for (const PrintItem &i : job.items)
        if (i.kind == PrintItem::Text && i.page == page && qAbs(i.yMm - y) < 0.01)
            out << i;
    return out;
}

// Horizontal rules of a page: (x, y, length).
QList<std::tuple<double, double, double>> regole(const RecordedJob &job, int page)
{
    // The result keeps the order of recording. A comparison with an expected list therefore checks
    // the order of drawing as well as the positions.
    QList<std::tuple<double, double, double>> out;
    for (const PrintItem &i : job.items)
        if (i.page == page && (i.kind == PrintItem::Line || i.kind == PrintItem::Rect)) {
            // A line records its end point and a rectangle its width, so both are brought to a
            // length here.
            const double w = i.kind == PrintItem::Line ? i.x2Mm - i.xMm : i.wMm;
            // Rounding to hundredths of a millimetre lets callers compare the tuples with ==: a
            // recorded 129.9999 becomes 130.
            out << std::make_tuple(std::round(i.xMm * 100) / 100, std::round(i.yMm * 100) / 100,
                                   std::round(w * 100) / 100);
        }
    return out;
}

class OrdineAcquistoTest : public SalesTest
{
protected:
    // The contract tables are declared before the base set-up runs, so it works with their
    // definitions already in place.
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
};

TEST_F(OrdineAcquistoTest, OrderPagePlacesEveryBoxWithItsFont)
{
    ScopedPrintRecorder rec;
    Stampa s;
    const vendite::DatiOrdine d = ordine();
    vendite::StampaOrdineAcquisto(s, d);
    // The conditions go on with the same print object, so both calls make one job: the order on
    // page 1, the clauses on pages 2 and 3. The job has to be ended by the time this call returns.
    ASSERT_TRUE(vendite::StampaCondizioniGenerali(s, d));
    ASSERT_EQ(rec.jobs().size(), 1);
    const RecordedJob &job = rec.jobs().first();
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.pages, 3);

    // text, left edge (or right edge for right-aligned rows), top, right-aligned, bold, italic, font
    struct Atteso {
        QString testo;
        double x, y;
        bool destra, grassetto, corsivo;
        const char *font;
    };
    // Positions are in millimetres. The amount rows lie 12 mm apart, from 153 to 237, with labels
    // ending at 150 and amounts ending at 195. The label and the amount of a row share the same
    // top.
    const QList<Atteso> attesi = {
        {"Sant'Arcangelo 14/12/2026", 15, 70, false, false, false, "Arial"},
        {"Il/La sig./ra  D'Angelo Niccolò nato/a a Forlì il 01/02/1970 residente in Cesena", 15, 80, false,
         false, false, "Arial"},
        {"alla Via dell'Università 3 - telefono 0547 1234 - Cod. Fisc./P. Iva DNGNCC70B01D704X", 15, 90,
         false, false, false, "Arial"},
        {"documento Carta D'Identità n° AX123 rilasciato da Comune di Forlì il 05/03/2020", 15, 100, false,
         false, false, "Arial"},
        {"con il presente atto si impegna ad acquistare il seguente veicolo usato o nuovo alle condizioni "
         "generali sotto esposte",
         15, 110, false, false, true, "Arial"},
        {"Marca / Modello", 15, 132, false, false, true, "Arial"},
        {"Telaio", 150, 132, false, false, true, "Arial"},
        {"Fiat Panda", 15, 138, false, true, true, "Arial"},
        {"AB 123 CD", 90, 138, false, true, true, "Arial"},
        {"05/03/2018", 120, 138, false, true, true, "Arial"},
        {"ZFA123", 150, 138, false, true, true, "Arial"},
        {"PAGAMENTO:", 15, 165, false, false, true, "Arial"},
        {"Contanti", 15, 170, false, false, true, "Arial"},
        {"Prezzo Concordato", 150, 153, true, false, true, "Arial"},
        {"20.000,00", 195, 153, true, false, true, "Arial"},
        {"300,00", 195, 165, true, false, true, "Arial"},
        {"Spese I.P.T (veicolo nuovo)", 150, 177, true, false, true, "Arial"},
        {"0,00", 195, 177, true, false, true, "Arial"},
        {"da definire", 195, 201, true, false, true, "Arial"}, // not a number: as typed
        {"Totale Fornitura ", 150, 213, true, true, true, "Arial"},
        {"20.300,00", 195, 213, true, true, true, "Arial"},
        {"5.000,00", 195, 225, true, false, true, "Arial"},
        {"1.500,50", 195, 237, true, false, true, "Arial"},
        {"NOTE", 15, 250, false, false, true, "Arial"},
        {"L'acquirente riceve n° 2 chiavi in dotazione del veicolo.", 15, 255, false, false, true, "Arial"},
        {"Consegna entro venerdì", 15, 265, false, false, true, "Arial"},
    };
    for (const Atteso &a : attesi) {
        const PrintItem *i = rec.findText(a.testo);
        // Fatal, because the item is dereferenced in the checks that follow.
        ASSERT_NE(i, nullptr) << a.testo.toStdString();
        EXPECT_EQ(i->page, 1) << a.testo.toStdString();
        // A right-aligned text has no fixed left edge, so its left edge plus its width is
        // compared: "0,00" and "20.300,00" start at different places but both end at 195.
        EXPECT_NEAR(a.destra ? i->xMm + i->wMm : i->xMm, a.x, 0.01) << a.testo.toStdString();
        EXPECT_NEAR(i->yMm, a.y, 0.01) << a.testo.toStdString();
        EXPECT_EQ(i->bold, a.grassetto) << a.testo.toStdString();
        EXPECT_EQ(i->italic, a.corsivo) << a.testo.toStdString();
        EXPECT_EQ(i->fontName, QString::fromLatin1(a.font)) << a.testo.toStdString();
    }
    // The two headings, centred on the page in bold Times 16.
    for (const auto &[testo, y, corsivo] :
         {std::make_tuple("ORDINE D'ACQUISTO", 60.0, true), std::make_tuple("Veicolo", 120.0, true)}) {
        const PrintItem *i = rec.findText(QString::fromUtf8(testo));
        ASSERT_NE(i, nullptr) << testo;
        // Half of the 210 mm page width is 105, so the middle of the heading is checked whatever
        // its measured width.
        EXPECT_NEAR(i->xMm + i->wMm / 2, 105, 0.01) << testo;
        EXPECT_NEAR(i->yMm, y, 0.01);
        EXPECT_EQ(i->fontName, "Times New Roman");
        EXPECT_EQ(i->fontSize, 16);
        EXPECT_TRUE(i->bold);
        EXPECT_EQ(i->italic, corsivo);
    }
    // The empty second cost prints nothing in the amount column.
    for (const PrintItem &i : testiA(job, 1, 189)) {
        // The cost label of this row ends at 150 and so starts left of it. Anything beyond 151
        // belongs to the amount column.
        if (i.xMm > 151) {
            EXPECT_TRUE(i.text.isEmpty()) << i.text.toStdString();
        }
    }

    // Rules: two framing the vehicle, eight under the amounts, two under the notes.
    const auto r = regole(job, 1);
    // Each tuple is left edge, top and length, listed in the order of drawing. An extra, missing
    // or reordered rule fails the comparison.
    QList<std::tuple<double, double, double>> attese = {{15, 130, 180}, {15, 143, 180}};
    // Each rule lies 5 mm below the top of its amount and runs from 155 to 195: the amount at 153
    // has its rule at 158, the last one at 237 has it at 242.
    for (double y : {153, 165, 177, 189, 201, 213, 225, 237})
        attese << std::make_tuple(155.0, y + 5, 40.0);
    // The notes follow the same 5 mm step: their texts start at 255 and 265, their rules lie at
    // 260 and 270.
    attese << std::make_tuple(15.0, 260.0, 180.0) << std::make_tuple(15.0, 270.0, 180.0);
    EXPECT_EQ(r, attese);

    // The logo at the margin, at its own size (240 x 100 pixels at 96 dpi).
    int loghi = 0;
    for (const PrintItem &i : job.items)
        if (i.kind == PrintItem::Picture) {
            ++loghi;
            EXPECT_EQ(i.page, 1);
            EXPECT_NEAR(i.xMm, 15, 0.01);
            EXPECT_NEAR(i.yMm, 5, 0.01);
            // The tolerance is wider here because 240 / 3780 gives 63.49 mm and not exactly 63.5.
            EXPECT_NEAR(i.wMm, 63.5, 0.1);
        }
    EXPECT_EQ(loghi, 1);
}

TEST_F(OrdineAcquistoTest, EmptyBoxesLeaveTheFixedTextsAndPaymentLinesFollowTheSpacing)
{
    ScopedPrintRecorder rec;
    Stampa s;
    vendite::DatiOrdine vuoto = ordine(vendite::DatiContratto{});
    // A null image must leave no picture item in the job, which is checked further down.
    vuoto.logo = QImage();
    vuoto.cittaAzienda.clear();
    vendite::StampaOrdineAcquisto(s, vuoto);
    ASSERT_TRUE(vendite::StampaCondizioniGenerali(s, vuoto));
    // The fixed words keep the blanks around each missing value, which is why there are double
    // spaces. The date line starts with a blank because the town before it is empty.
    for (const char *testo :
         {"Il/La sig./ra   nato/a a  il  residente in ", "alla  - telefono  - Cod. Fisc./P. Iva ",
          "documento  n°  rilasciato da  il ", " 14/12/2026"})
        EXPECT_NE(rec.findText(QString::fromUtf8(testo)), nullptr) << testo;
    // Eight amount rules still print; no amount text does.
    const RecordedJob &job = rec.jobs().first();
    int regoleImporti = 0;
    // An exact comparison of doubles works here because regole() has already rounded the values.
    for (const auto &[x, y, w] : regole(job, 1))
        regoleImporti += x == 155 ? 1 : 0;
    EXPECT_EQ(regoleImporti, 8);
    for (const PrintItem &i : job.items) {
        // Amounts are right-aligned at 195, so even an empty one starts beyond 150. The strict
        // bound leaves out the "Telaio" heading, which starts at 150 itself.
        if (i.kind == PrintItem::Text && i.page == 1 && i.xMm > 150) {
            EXPECT_TRUE(i.text.trimmed().isEmpty()) << i.text.toStdString();
        }
    }
    EXPECT_FALSE(std::any_of(job.items.begin(), job.items.end(),
                             [](const PrintItem &i) { return i.kind == PrintItem::Picture; }));

    // Payment terms: every kind of line break breaks one line. The lines are
    // spaced by the text height alone on a fresh print object, and by 1 mm
    // more once the conditions have been printed with it.
    const QString pagamento = QStringLiteral("Contanti\r\nBonifico\nAssegno\rFinanziamento");
    // "\r\n" counts as one break and not two: three breaks of different kinds give four lines, all
    // joined again with "\r\n".
    EXPECT_EQ(vendite::righePagamento(pagamento), "Contanti\r\nBonifico\r\nAssegno\r\nFinanziamento");
    vendite::DatiContratto c;
    c[TipoPagamento] = pagamento;
    // Prints an order with nothing but the payment terms and returns the tops of its four lines.
    // The recorder is cleared first so that findText sees only this run.
    const auto passi = [&](Stampa &st) {
        rec.clear();
        StampaOrdineAcquisto(st, ordine(c));
        QList<double> y;
        for (const char *riga : {"Contanti", "Bonifico", "Assegno", "Finanziamento"}) {
            const PrintItem *i = rec.findText(QString::fromUtf8(riga));
            // Not fatal, because gtest's ASSERT macros return nothing and cannot be used in a
            // lambda that returns a list.
            EXPECT_NE(i, nullptr) << riga;
            // The 0 for a missing line keeps the list at four entries, so the indexes used below
            // stay valid.
            y << (i ? i->yMm : 0);
        }
        EXPECT_NEAR(y[0], 170, 0.01);
        // The order alone leaves its document open for the conditions. Dropping it here ends the
        // run without printing them.
        st.KillDoc();
        return y;
    };
    Stampa nuovo;
    const QList<double> primo = passi(nuovo);
    // This must be the object that printed the conditions above: its line spacing was set to 1 by
    // them and carries over to the next order. With another fresh object both runs would have
    // equal steps.
    const QList<double> dopo = passi(s); // s printed the conditions
    for (int i = 1; i < 4; ++i) {
        // Only the distance between lines grows, by exactly 1 mm. The first line stays at 170 in
        // both runs, as passi() checks.
        EXPECT_NEAR(dopo[i] - dopo[i - 1], primo[i] - primo[i - 1] + 1, 0.01);
        // The lower bound proves that the spacing comes from the text height, and that the lines
        // are not printed on top of each other.
        EXPECT_GT(primo[i] - primo[i - 1], 2.5);
    }
}

// Long customer data wrap inside the page, each sentence whole in the room
// down to the next; the vehicle's identifiers and every amount are whole in
// their columns; nothing on page 1 crosses another text or the paper.
TEST_F(OrdineAcquistoTest, LongValuesStayWholeInsideThePage)
{
    namespace l = testsupport::lunghi;
    // Starts from the ordinary contract, so the boxes that are not overwritten below still hold
    // their usual values and take up their usual room.
    vendite::DatiContratto c = contratto();
    c[Nominativo] = l::cognome + QLatin1Char(' ') + l::nome;
    c[ComuneNascita] = QStringLiteral("Castelnuovo di Garfagnana Lucca");
    c[Citta] = l::citta;
    c[Domicilio] = l::indirizzo;
    c[Tel] = QStringLiteral("+39 0871 123456789");
    c[PIvaCliente] = l::codiceFiscale;
    c[TipoDocumento] = QStringLiteral("Carta d'Identità elettronica");
    c[RilasciatoDa] = QStringLiteral("Comune di ") + l::citta;
    c[Marca] = l::marca + QLatin1Char(' ') + l::modello;
    c[Targa] = l::targa;
    c[Telaio] = l::telaio;
    c[Opzione1] = QStringLiteral("Spese di immatricolazione, messa su strada e pratiche al PRA");
    // The same long amount goes into these five boxes, so the amount column is tested at full
    // width in several rows at once.
    for (int casella : {ImportoConcordato, TotalePassaggio, Opzione1Costo, TotalePrezzo, Acconto})
        c[casella] = l::importo;
    c[Nota1] = QStringLiteral("L'acquirente dichiara di aver preso visione del veicolo e di accettarlo nello "
                              "stato in cui si trova, senza alcuna riserva");
    ScopedPrintRecorder rec;
    Stampa s;
    const vendite::DatiOrdine d = ordine(c);
    vendite::StampaOrdineAcquisto(s, d);
    ASSERT_TRUE(vendite::StampaCondizioniGenerali(s, d));
    const RecordedJob &job = rec.jobs().first();
    QList<PrintItem> pagina1;
    for (const PrintItem &i : job.items)
        if (i.page == 1)
            pagina1 << i;
    // The checker gets the A4 size in millimetres and returns one text for each problem it finds,
    // so an empty list means that there is no overlap and nothing leaves the paper.
    EXPECT_EQ(testsupport::testiSovrapposti(pagina1, QSizeF(210, 297)), QStringList());

    // The three sentences: every word, inside the margins, before the next one.
    const QString frasi[] = {
        "Il/La sig./ra  " + c[Nominativo] + " nato/a a " + c[ComuneNascita] + " il " + c[Natoil] +
            " residente in " + c[Citta],
        "alla " + c[Domicilio] + " - telefono " + c[Tel] + " - Cod. Fisc./P. Iva " + c[PIvaCliente],
        "documento " + c[TipoDocumento] + QStringLiteral(" n° ") + c[NDocumento] + " rilasciato da " +
            c[RilasciatoDa] + " il " + c[RilasciatoIl],
    };
    // The sentences start at 80, 90 and 100, and each may use the 10 mm down to the next one. The
    // third has to end before 110, where the fixed sentence on the conditions begins.
    for (int f = 0; f < 3; ++f) {
        const double y = 80 + 10 * f;
        QString stampata;
        // Both ends of the band are shifted by 0.01, so an item recorded at 89.999 counts as the
        // start of the second sentence and not as the end of the first.
        for (const PrintItem &i : pagina1)
            if (i.kind == PrintItem::Text && i.yMm >= y - 0.01 && i.yMm < y + 10 - 0.01) {
                EXPECT_GE(i.xMm, 15 - 0.01);
                EXPECT_LE(i.xMm + i.wMm, 195 + 0.01) << i.text.toStdString();
                // The bottom of the text is checked as well as its top, since a last wrapped line
                // may start inside the band and still run into the next sentence.
                EXPECT_LE(i.yMm + i.hMm, y + 10) << i.text.toStdString();
                stampata += i.text;
            }
        // Wrapping may drop the blank at a line break, so both sides are compared without blanks.
        // The pieces are joined as recorded, so they must also come in reading order. The expected
        // sentence is copied because remove() changes its string.
        EXPECT_EQ(stampata.remove(QLatin1Char(' ')), QString(frasi[f]).remove(QLatin1Char(' ')));
    }
    // Unlike the sentences, these values must not wrap: each has to be found in a single printed
    // item.
    for (const QString &intero : {l::targa, l::telaio, l::importo})
        EXPECT_NE(rec.findText(intero), nullptr) << intero.toStdString();
}

TEST_F(OrdineAcquistoTest, ConditionsHaveTheirTenClausesOnTwoPages)
{
    // The vehicle name is an argument because it becomes part of the text of clause 1.
    const QList<vendite::Clausola> clausole = vendite::condizioniGenerali(QStringLiteral("Fiat Panda"));
    ASSERT_EQ(clausole.size(), 10);
    struct Atteso {
        const char *titolo;
        int pagina;
        float y;
        int righe;
        const char *inizio;
    };
    // Tops are in millimetres and start again at 20 on page 3. The pages, tops and line counts
    // given here must agree with the totals checked below.
    const Atteso attesi[] = {
        {"1.   PREZZO", 2, 20, 7, "Il  Prezzo  pattuito è  indicativo"},
        {"2.  CONSEGNA", 2, 54, 6, "La consegna si  intende, convenzionalmente"},
        {"3.  GARANZIA VEICOLO USATO", 2, 84, 18, "Ai sensi e per gli effetti degli artt. 1519 bis"},
        {"4.  GARANZIA VEICOLO KM ZERO", 2, 169, 9, "Il Venditore garantisce il veicolo"},
        {"5.  FORZA MAGGIORE", 2, 212, 6, "Operano come cause di giustificazione"},
        {"6. DEPOSITO CAUZIONALE", 2, 240, 6, "A garanzia dell'accettazione dell'ordine"},
        {"7.  PAGAMENTO E RITIRO DEL VEICOLO", 3, 20, 12,
         "Il Cliente si obbliga a pagare il prezzo pattuito"},
        {"8.  VEICOLO USATO", 3, 77, 8, "In caso di presenza di veicolo usato"},
        {"9.  PATTUIZIONI COMPLEMENTARI", 3, 115, 3, "Eventuali pattuizioni addizionali"},
        {"10. TRATTAMENTO DATI PERSONALI EX LEGGE 31.12.96 N. 675.", 3, 130, 11,
         "I dati personali del Cliente sono trattati"},
    };
    int totale = 0;
    for (int i = 0; i < 10; ++i) {
        const vendite::Clausola &c = clausole.at(i);
        const Atteso &a = attesi[i];
        EXPECT_EQ(c.righe.value(0), QString::fromUtf8(a.titolo));
        EXPECT_EQ(c.pagina, a.pagina) << a.titolo;
        EXPECT_EQ(c.y, a.y) << a.titolo;
        EXPECT_EQ(c.righe.size(), a.righe) << a.titolo;
        EXPECT_TRUE(c.righe.value(1).startsWith(QString::fromUtf8(a.inizio))) << a.titolo;
        // The limit on characters goes with the check on the printed width below: lines are
        // printed as they are stored, one item each, so a longer one could pass the right margin.
        for (const QString &riga : c.righe)
            EXPECT_LE(riga.size(), 146) << riga.toStdString();
        totale += int(c.righe.size());
    }
    // The line counts of the table add up to this: 7 + 6 + 18 + 9 + 6 + 6 = 52 on page 2 and 12 +
    // 8 + 3 + 11 = 34 on page 3.
    EXPECT_EQ(totale, 86);
    EXPECT_EQ(clausole[0].righe[2], "e/o immatricolazione del veicolo Fiat Panda");
    EXPECT_TRUE(clausole[9].righe[5].isEmpty());
    EXPECT_TRUE(clausole[9].righe[8].isEmpty());
    EXPECT_TRUE(clausole[9].righe[6].startsWith("Trattamento Dati Personali- Il Cliente dichiara"));
    EXPECT_TRUE(clausole[9].righe[9].startsWith("Ai sensi e per gli effetti degli Art. 1341 e 1342"));
    EXPECT_TRUE(clausole[9].righe[10].startsWith(" espressa e specifica approvazione:"));

    // Printed: every line inside the paper, no clause running into the next
    // one or into the closing lines, the vehicle at the end of clause 1's
    // third line.
    ScopedPrintRecorder rec;
    Stampa s;
    const vendite::DatiOrdine d = ordine();
    vendite::StampaOrdineAcquisto(s, d);
    ASSERT_TRUE(vendite::StampaCondizioniGenerali(s, d));
    const RecordedJob &job = rec.jobs().first();
    QMap<int, int> righePerPagina;
    QMap<int, double> fondo; // lowest clause line of a page
    for (const PrintItem &i : job.items) {
        // Leaves only the clause lines: page 1 is the order, the page title lies at 10 mm and so
        // above 15, and the closing lines of page 3 start at 190.
        if (i.kind != PrintItem::Text || i.page == 1 || i.yMm < 15 || (i.page == 3 && i.yMm >= 190))
            continue;
        ++righePerPagina[i.page];
        EXPECT_EQ(i.fontName, "Times New Roman");
        EXPECT_EQ(i.fontSize, 9);
        EXPECT_FALSE(i.bold || i.italic) << i.text.toStdString();
        EXPECT_NEAR(i.xMm, 20, 0.01);
        EXPECT_LE(i.xMm + i.wMm, 195) << i.text.toStdString();
        // A page seen for the first time starts from 0, the default value of the map, so the
        // maximum needs no special case.
        fondo[i.page] = std::max(fondo[i.page], i.yMm + i.hMm);
    }
    // Blank lines are recorded as text items too. Without the two of clause 10, page 3 would count
    // 32 lines instead of 34.
    EXPECT_EQ(righePerPagina.value(2), 52);
    EXPECT_EQ(righePerPagina.value(3), 34);
    // 287 leaves 10 mm free at the foot of the 297 mm page. On page 3 the limit is the closing
    // lines at 190.
    EXPECT_LE(fondo.value(2), 287);
    EXPECT_LT(fondo.value(3), 190);
    // The last clause has no successor to run into, so the loop stops one short. Its end is
    // covered by the limit for page 3 above.
    for (int i = 0; i + 1 < 10; ++i) {
        const vendite::Clausola &c = clausole[i];
        // Clause 6 ends page 2 and clause 7 starts page 3, so their tops cannot be compared. The
        // lowest line of the page has been checked instead.
        if (clausole[i + 1].pagina != c.pagina)
            continue;
        // Finds the lowest bottom edge among the lines of this clause. For clause 1 these are the
        // items from 20 up to 54, and the lowest must end before 54.
        double ultima = 0;
        for (const PrintItem &t : job.items)
            if (t.kind == PrintItem::Text && t.page == c.pagina && t.yMm >= c.y - 0.01 &&
                t.yMm < clausole[i + 1].y - 0.01)
                ultima = std::max(ultima, t.yMm + t.hMm);
        EXPECT_LT(ultima, clausole[i + 1].y) << "clause " << i + 1;
    }
    EXPECT_NE(rec.findText("e/o immatricolazione del veicolo Fiat Panda"), nullptr);
    const PrintItem *titolo = rec.findText("CONDIZIONI GENERALI");
    ASSERT_NE(titolo, nullptr);
    EXPECT_EQ(titolo->page, 2);
    EXPECT_NEAR(titolo->yMm, 10, 0.01);
    EXPECT_FALSE(titolo->italic);
    EXPECT_FALSE(titolo->bold);
    for (const auto &[testo, x, y] :
         {std::make_tuple("Data  14/12/2026", 20.0, 190.0),
          std::make_tuple("Firma del Cliente    ________________________________", 110.0, 190.0),
          std::make_tuple("Nel dare atto che l'ordine è stato conferito alle modalità previste, si porgono "
                          "distinti saluti",
                          20.0, 200.0),
          std::make_tuple("Firma del Venditore ________________________________", 110.0, 210.0)}) {
        const PrintItem *i = rec.findText(QString::fromUtf8(testo));
        ASSERT_NE(i, nullptr) << testo;
        EXPECT_EQ(i->page, 3);
        EXPECT_NEAR(i->xMm, x, 0.01);
        EXPECT_NEAR(i->yMm, y, 0.01);
    }
    EXPECT_EQ(testiA(job, 3, 210).size(), 2);
    // The spacing stays at 1 after the conditions. This is what moves the payment lines apart when
    // the same object prints another order.
    EXPECT_EQ(s.SpaziaturaLinea(), 1);
}

TEST_F(OrdineAcquistoTest, ConsentTemplateTakesEveryValue)
{
    vendite::DatiContratto c = contratto();
    // Typed without leading zeros, to prove that the consent shows "05/03/2020".
    c[RilasciatoIl] = QStringLiteral("5/3/2020");
    // Braces and the backslash are control characters in RTF. They have to reach the document
    // escaped, or they would open and close groups and damage it.
    c[RilasciatoDa] = QStringLiteral("Comune {di} Forlì\\");
    const modelli::Sostituzioni s = vendite::sostituzioniConsenso(
        c, {QStringLiteral("Auto D'Amico s.r.l."), QStringLiteral("Cesena")}, QDate(2026, 12, 14));
    RtfTemplate t;
    ASSERT_TRUE(t.load(kTemplates + "/Consenso.Rtf"));
    // Each pair replaces one occurrence, so a false result means that the template has fewer
    // placeholders than there are values for them.
    for (const auto &[segnaposto, valore] : s)
        EXPECT_TRUE(t.replaceFirst(segnaposto, valore))
            << segnaposto.toStdString() << " missing from the template";
    const QString rtf = t.text();
    // The opposite check: no placeholder of the template is left without a value.
    EXPECT_FALSE(rtf.contains(QRegularExpression("%[A-Za-z]+%"))) << rtf.toStdString();
    // The names stop before their accented last letter, so the test does not depend on how that
    // letter is encoded in the RTF.
    for (const char *atteso : {"Auto D'Amico s.r.l.", "D'Angelo Niccol", "DNGNCC70B01D704X", "05/03/2020",
                               "Comune \\{di\\} Forl", "AX123", "Cesena, 14/12/2026", "01/02/1970"})
        EXPECT_TRUE(rtf.contains(QString::fromUtf8(atteso))) << atteso;
}

// Adds what the window's chain needs around it: the consent template in the data folder, the
// company header row, and a file opener that notes what would be shown instead of starting a
// program.
class OrdineAcquistoFinestra : public OrdineAcquistoTest
{
protected:
    void SetUp() override
    {
        OrdineAcquistoTest::SetUp();
        ASSERT_TRUE(QFile::copy(kTemplates + "/Consenso.Rtf", QDir(dataDir()).filePath("Consenso.Rtf")));
        // This row supplies the town printed before the date and the company name used in the
        // consent.
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{QStringLiteral("Città"), QStringLiteral("Sant'Arcangelo")},
                {QStringLiteral("Ragione Sociale"), QStringLiteral("Auto D'Amico s.r.l.")}});
        // The file is read at the moment it is opened, so the test does not need it to exist
        // later. Latin-1 maps each byte to one character, so no byte of the RTF is lost.
        setFileOpener([this](const QString &path) {
            aperti << path;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                testi << QString::fromLatin1(f.readAll());
            return true;
        });
    }
    // The opener set above captures this fixture, so it has to be replaced before the fixture is
    // destroyed. Otherwise a later call would use a dead object.
    void TearDown() override
    {
        setFileOpener([](const QString &) { return true; });
        OrdineAcquistoTest::TearDown();
    }
    // The paths handed to the opener, and the contents of those that could be read.
    QStringList aperti, testi;
};

TEST_F(OrdineAcquistoFinestra, ChainPrintsWhatTheBoxesShowThenShowsTheConsent)
{
    frmContratto *w = form<frmContratto>();
    w->txtFields(Nominativo)->setText(QStringLiteral("Rossi Anna")); // typed, not saved
    w->txtFields(Marca)->setText(QStringLiteral("Lancia Ypsilon"));
    w->Combo1->setCurrentText(QStringLiteral("Patente"));
    {
        // The recorder lives only in this block, and the items found through it are used only
        // here.
        ScopedPrintRecorder rec;
        OrdineAcquistoProva::stampa(w);
        ASSERT_EQ(rec.jobs().size(), 1);
        const RecordedJob &job = rec.jobs().first();
        EXPECT_TRUE(job.ended);
        EXPECT_EQ(job.pages, 3);
        // In the Windows printer settings paper 9 is A4 and orientation 1 is portrait.
        EXPECT_EQ(job.settings.paperSize, 9);
        EXPECT_EQ(job.settings.orientation, 1);
        const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
        EXPECT_NE(rec.findText("Sant'Arcangelo " + oggi), nullptr);
        // Only the name was filled in, so the other values of the sentence are empty and leave
        // their blanks.
        const PrintItem *cliente = rec.findText("Il/La sig./ra  Rossi Anna nato/a a  il  residente in ");
        ASSERT_NE(cliente, nullptr);
        EXPECT_NEAR(cliente->xMm, 15, 0.01);
        EXPECT_NE(rec.findText("documento Patente n°  rilasciato da  il "), nullptr);
        EXPECT_NE(rec.findText("e/o immatricolazione del veicolo Lancia Ypsilon"), nullptr);
        // The window's design texts and the keys sentence are on the order.
        EXPECT_NE(rec.findText("Spese I.P.T (veicolo nuovo)"), nullptr);
        // The window's page set-up: 15 mm margin, 180 mm of usable width on A4.
        EXPECT_TRUE(regole(job, 1).contains(std::make_tuple(15.0, 130.0, 180.0)));
        const PrintItem *costo = rec.findText("Spese finanziamento");
        ASSERT_NE(costo, nullptr);
        EXPECT_NEAR(costo->xMm + costo->wMm, 150, 0.01);
    }
    // Then the consent, filled from the same boxes, shown and not stored.
    ASSERT_EQ(aperti.size(), 1) << testsupport::messageTexts().join("\n").toStdString();
    // Stored documents would lie under Docs. The consent is only shown, so its path must be
    // elsewhere.
    EXPECT_FALSE(aperti.first().startsWith(QDir(dataDir()).filePath("Docs")));
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(testi.first().contains("Rossi Anna"));
    EXPECT_TRUE(testi.first().contains("Auto D'Amico s.r.l."));
    EXPECT_TRUE(testi.first().contains("Sant'Arcangelo, " + QDate::currentDate().toString("dd/MM/yyyy")));
    EXPECT_FALSE(testi.first().contains(QRegularExpression("%[A-Za-z]+%")));
    // Only a stored contract is printed: the new one was stored first, as asked.
    ASSERT_EQ(messages().size(), 2) << testsupport::messageTexts().join("\n").toStdString();
    // No answer was queued for this question, and with the default reply the contract is stored,
    // as the single row below shows.
    EXPECT_TRUE(messages().first().text.endsWith("Salvarlo ???"));
    EXPECT_EQ(testsupport::rowsOf("Contratti.mdb", "Contratti").size(), 1);
    // When RUK_SCREENS names a folder, the document is kept there to be looked at. The old copy is
    // removed first because QFile::copy does not overwrite.
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(copia) + QStringLiteral("/consenso.rtf"));
        QFile::copy(aperti.first(), QString::fromLocal8Bit(copia) + QStringLiteral("/consenso.rtf"));
    }
}

TEST_F(OrdineAcquistoFinestra, PanelsTakeTheBackgroundAndTheLogoIsReadyWhenThePicturesAreThere)
{
    // Picture3 is left out on purpose: the end of the test checks that it keeps a plain
    // background.
    const auto pannelli = {"Picture1", "Picture2", "Picture4", "Picture5", "Picture6", "Picture7"};
    {
        frmContratto *w = form<frmContratto>();
        EXPECT_TRUE(w->Image1->pixmap().isNull());
        for (const char *nome : pannelli) {
            auto *p = testsupport::child<QWidget>(w, QString::fromLatin1(nome));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->palette().brush(QPalette::Window).texture().isNull()) << nome;
        }
        // The first window is closed and its pending events are handled before the pictures are
        // written, so the second window is a new one that finds them while loading.
        w->unload();
        testsupport::pump();
    }
    for (const char *nome : {"Sfondo.bmp", "Marchio.bmp"}) {
        // The unusual size of 64 x 32 lets the size alone show that a picture was loaded.
        QImage immagine(64, 32, QImage::Format_RGB32);
        immagine.fill(Qt::yellow);
        ASSERT_TRUE(immagine.save(QDir(dataDir()).filePath(QString::fromLatin1(nome))));
    }
    frmContratto *w = form<frmContratto>();
    EXPECT_EQ(w->Image1->pixmap().size(), QSize(64, 32));
    // The logo is only held ready for printing and is not shown in the window.
    EXPECT_FALSE(w->Image1->isVisible());
    for (const char *nome : pannelli)
        EXPECT_EQ(testsupport::child<QWidget>(w, QString::fromLatin1(nome))
                      ->palette()
                      .brush(QPalette::Window)
                      .texture()
                      .size(),
                  QSize(64, 32))
            << nome;
    EXPECT_TRUE(
        testsupport::child<QWidget>(w, "Picture3")->palette().brush(QPalette::Window).texture().isNull());
    // The company header the window reads for its town.
    EXPECT_EQ(w->Data1->databaseName(), "Tabelle.mdb");
    // The same table that the set-up of the fixture fills with the town and the company name.
    EXPECT_EQ(w->Data1->recordSource(), "Intestazione");
}

TEST_F(OrdineAcquistoFinestra, MissingConsentTemplateLeavesTheOrderPrintedAndSaysSo)
{
    // Removes the copy in the data folder, not the template among the sources, so other tests are
    // not affected.
    ASSERT_TRUE(QFile::remove(QDir(dataDir()).filePath("Consenso.Rtf")));
    frmContratto *w = form<frmContratto>();
    ScopedPrintRecorder rec;
    OrdineAcquistoProva::stampa(w);
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_TRUE(rec.jobs().first().ended);
    // The order is printed completely before the consent is prepared, so a missing template cannot
    // cut it short.
    EXPECT_EQ(rec.jobs().first().pages, 3);
    EXPECT_TRUE(aperti.isEmpty());
    // The new contract stored as asked, then printed.
    ASSERT_EQ(messages().size(), 3) << testsupport::messageTexts().join("\n").toStdString();
    EXPECT_TRUE(messages().last().text.contains("Consenso.Rtf")) << messages().last().text.toStdString();
}

// Stampa Ordine on a new contract answered No prints nothing and stores nothing.
TEST_F(OrdineAcquistoFinestra, ANewContractNotStoredIsNotPrinted)
{
    frmContratto *w = form<frmContratto>();
    w->txtFields(Nominativo)->setText(QStringLiteral("D'Urso Ilaria"));
    // Both refusals run in the same window. The contract is still not stored after the first, so
    // the question must come again.
    for (const int risposta : {int(vb::Cancel), int(vb::No)}) {
        // Cleared in each round so that the count below covers one click only.
        messages().clear();
        testsupport::answerNext({risposta});
        ScopedPrintRecorder rec;
        OrdineAcquistoProva::stampa(w);
        EXPECT_TRUE(rec.jobs().isEmpty());
        ASSERT_EQ(messages().size(), 1) << testsupport::messageTexts().join("\n").toStdString();
        EXPECT_TRUE(messages().first().text.endsWith("Salvarlo ???"));
        EXPECT_EQ(testsupport::rowsOf("Contratti.mdb", "Contratti").size(), 0);
    }
    EXPECT_TRUE(aperti.isEmpty());
}

TEST_F(OrdineAcquistoFinestra, AWrongValueIsNamedAndNothingIsPrinted)
{
    // Each case gives the box, the wrong text and the name the message must show. 31/02/2020 is
    // well formed but does not exist, which proves that dates are checked against the calendar and
    // not only for their shape.
    const struct {
        int casella;
        const char *testo;
        const char *nome;
    } casi[] = {
        {Natoil, "32/13/1980", "\"DATA DI NASCITA\""},
        {RilasciatoIl, "31/02/2020", "\"DATA RILASCIO\""},
        {Acconto, "duemila", "\"ACCONTO\""},
        {Opzione3Costo, "da definire", "\"SPESE AGGIUNTIVE 3\""},
        {KilometriPermuta, "12mila", "\"KILOMETRI\""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        frmContratto *w = form<frmContratto>();
        vendite::DatiContratto d = contratto();
        // The ordinary contract holds "da definire" here, which the window refuses. A valid amount
        // leaves the value of the case as the only wrong one. It must be set before that value,
        // because one case uses this same box.
        d[Opzione3Costo] = QStringLiteral("150,00");
        d[c.casella] = QString::fromUtf8(c.testo);
        // Not every value of the contract has a text box in the window, so those without one are
        // passed over.
        for (auto it = d.caselle.cbegin(); it != d.caselle.cend(); ++it)
            if (w->txtFields.contains(it.key()))
                w->txtFields(it.key())->setText(it.value());
        messages().clear();
        aperti.clear();
        {
            ScopedPrintRecorder rec;
            OrdineAcquistoProva::stampa(w);
            EXPECT_TRUE(rec.jobs().isEmpty());
        }
        EXPECT_TRUE(aperti.isEmpty());
        // Asked to store the new contract first; Salva's check names the box.
        ASSERT_EQ(messages().size(), 2) << testsupport::messageTexts().join("\n").toStdString();
        EXPECT_TRUE(messages().last().text.contains(QString::fromUtf8(c.nome)))
            << messages().last().text.toStdString();
        // The refused text stays in the box as typed, so the user can correct it.
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        // Closing a window with an unstored contract can ask again, so a No is queued for it. The
        // queue is emptied afterwards so that no answer is left for the next case.
        testsupport::answerNext({vb::No});
        testsupport::closeAllForms();
        testsupport::answerNext({});
    }
}

TEST_F(OrdineAcquistoFinestra, WithoutAPrinterTheOrderIsAPdf)
{
    QImage marchio(240, 100, QImage::Format_RGB32);
    marchio.fill(Qt::darkBlue);
    // Saved before the window is created, since the window loads the logo as it opens.
    ASSERT_TRUE(marchio.save(QDir(dataDir()).filePath("Marchio.bmp")));
    frmContratto *w = form<frmContratto>();
    vendite::DatiContratto c = contratto();
    c[Opzione3Costo] = QStringLiteral("150,00"); // the order prints only right amounts
    for (auto it = c.caselle.cbegin(); it != c.caselle.cend(); ++it)
        if (w->txtFields.contains(it.key()))
            w->txtFields(it.key())->setText(it.value());
    Printer::instance().restoreDefaults();
    // With no recorder attached the print really goes out, here to a PDF file whose path the
    // printer object remembers.
    Printer::instance().setRecorder(nullptr);
    OrdineAcquistoProva::stampa(w);
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty()) << testsupport::messageTexts().join("\n").toStdString();
    EXPECT_TRUE(pdf.startsWith(QDir(dataDir()).filePath("Stampe")));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every PDF file starts with these five bytes, so this shows that a real document was written
    // and not an empty file.
    EXPECT_EQ(f.read(5), "%PDF-");
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/ordine_acquisto.pdf"));
}

} // namespace
