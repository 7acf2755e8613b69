// The dossier sheet "SCHEDA PRATICA": every row on the print recorder, the
// formats of dates and amounts, the sheet made from the window's boxes, and
// once as a PDF.
#include <QDir>
#include <QImage>
#include <cmath>

#include "MsgBox.h"
#include "FatturaPraticaTestUtil.h"
#include "Printer.h"
#include "Stampa.h"
#include "StampaSchedaPratica.h"
#include "PrintLayoutChecks.h"
#include "ValoriLunghi.h"

using namespace fatturatest;
using testsupport::messages;

namespace {

// The values cover several ways a box is printed: the dates 1/2/2020 and 2/3/24 become 01/02/2020
// and 02/03/2024, the amounts 1500 and 6500,5 become 1.500,00 and 6.500,50, and text that is
// neither, such as "non so" and "abc", is printed as it stands. The empty scadenzaEsenzione leaves
// its label with nothing after it.
pratica::DatiSchedaPratica scheda()
{
    pratica::DatiSchedaPratica d;
    d.numRif = "7";
    d.numReg = "R-12";
    d.marca = "FIAT";
    d.modello = "PANDA";
    d.targa = "AB123CD";
    d.telaio = "ZFA123";
    d.dataImmatricolazione = "1/2/2020";
    d.fornitore = "AUTO SRL";
    d.dataCarico = "03/03/2024";
    d.prezzoAcquisto = "1500";
    d.scadenzaBollo = "31/12/2024";
    d.scadenzaEsenzione = "";
    d.prezzoEsposto = "5.900,00";
    d.repertorioAcquisto = "123";
    d.numeroBolla = "B7";
    d.numeroFatturaAcquisto = "F/44";
    d.dataFatturaAcquisto = "2/3/24";
    d.cognome = "ROSSI";
    d.nome = "MARIO";
    d.telefono = "06 1234567";
    d.dataVendita = "10/05/2024";
    d.prezzoVendita = "6500,5";
    d.finanziaria = "Finanziaria Italiana S.p.A.";
    d.agenzia = "AGENZIA ROMA";
    d.numFatturaVendita = "15/2024";
    d.dataFatturaVendita = "10/5/2024"; // printed as the box holds it
    d.dataAttoVendita = "11/05/2024";
    d.repertorioNotaio = "9876";
    d.scadenzaComunicazione = "non so";
    d.marcaPermuta = "OPEL";
    d.modelloPermuta = "CORSA";
    d.targaPermuta = "ZZ999ZZ";
    d.importoPermuta = "1.000";
    d.costiRiparazioni = "abc";
    d.lavori = "Tagliando\r\nFreni anteriori\r\nLucidatura";
    return d;
}

// One separator as the recorder lists it: two zero-height rules 180 mm wide from the left margin
// 15, one at y and one at y + 1, so coppiaRighe(35) gives rules at 35 and 36.
QStringList coppiaRighe(int y)
{
    return {QStringLiteral("R|15|%1|180|0").arg(y), QStringLiteral("R|15|%1|180|0").arg(y + 1)};
}

// The leading line break puts the first row of a failed list on a line of its own in the test
// output.
std::string righe(const QStringList &l)
{
    return QString("\n" + l.join("\n")).toStdString();
}

class SchedaPraticaStampa : public ::testing::Test
{
protected:
    // The message list outlives a single test, so it is emptied here for the checks that no
    // message appeared.
    void SetUp() override { messages().clear(); }
};

} // namespace

TEST_F(SchedaPraticaStampa, EveryRowInPlaceWithItsFormat)
{
    ScopedPrintRecorder rec;
    Stampa s;
    // The last two arguments are the left margin and the usable width in millimetres, the same 15
    // and 180 that the window supplies in the tests further down.
    pratica::StampaSchedaPratica(scheda(), s, 15, 180);

    // A T row holds x, y, type size, a style mark and the text; an R row holds x, y, width and
    // height. The whole list is compared at once, so a row that is added, dropped or listed in
    // another sequence fails.
    QStringList atteso = {"T|L|75|15|15|B|SCHEDA PRATICA", "R|75|22.5|47|0"};
    atteso << coppiaRighe(35);
    atteso << QStringList{
        "T|L|85|40|12|B|Dati Acquisto",
        "T|L|16|50|10|-|Riferimento Pratica : 7",
        "T|L|130|50|10|-|N° Registro : R-12",
        "T|L|16|60|10|-|Veicolo : FIAT PANDA",
        "T|L|130|60|10|-|Targa : AB123CD",
        "T|L|16|70|10|-|Telaio : ZFA123",
        "T|L|130|70|10|-|Immatricolazione : 01/02/2020",
        "T|L|16|80|10|-|Fornitore : AUTO SRL",
        "T|L|130|80|10|-|Data Carico : 03/03/2024",
        "T|L|16|90|10|-|Costi : 1.500,00",
        "T|L|130|90|10|-|Scadenza Bollo : 31/12/2024",
        "T|L|16|100|10|-|In esenzione il : ",
        "T|L|130|100|10|-|Prezzo di Listino : 5.900,00",
        "T|L|16|110|10|-|N° Repertorio : 123",
        "T|L|130|110|10|-|N° Bolla : B7",
        "T|L|16|120|10|-|N° Fattura : F/44",
        "T|L|130|120|10|-|Data Documento : 02/03/2024",
    };
    atteso << coppiaRighe(125);
    atteso << QStringList{
        "T|L|90|130|12|B|Dati Vendita",
        "T|L|16|140|10|-|Cliente : ROSSI MARIO",
        "T|L|130|140|10|-|Telefono : 06 1234567",
        "T|L|16|150|10|-|Data Consegna : 10/05/2024",
        "T|L|130|150|10|-|Importo Concordato : 6.500,50",
        "T|L|16|160|10|-|Finanziaria : Finanziaria Italiana S.p.A.",
        "T|L|130|160|10|-|Agenzia : AGENZIA ROMA",
        "T|L|16|170|10|-|Fattura n° : 15/2024 del 10/5/2024",
        "T|L|130|170|10|-|Data Atto di Vendita : 11/05/2024",
        "T|L|16|180|10|-|Repertorio Atto : 9876",
        "T|L|130|180|10|-|Scadenza Comun.: non so",
        "T|L|16|190|10|-|Veicolo Permuta : OPEL CORSA",
        "T|L|130|190|10|-|Targa Permuta : ZZ999ZZ",
        "T|L|16|200|10|-|Importo Permuta : 1.000,00",
        "T|L|130|200|10|-|Costi Sostenuti : abc",
    };
    atteso << coppiaRighe(210);
    atteso << "T|L|90|215|12|B|Nota Spese";
    const QStringList page = printLines(rec);
    // The notes: one line under the other from 220 down, all at 16.
    const PrintItem *prima = rec.findText("Tagliando");
    ASSERT_NE(prima, nullptr);
    // The line step is taken from the recorded height of the first note instead of a fixed number,
    // because it depends on the font. With a height of 4 mm the three notes would be expected at
    // 220, 224 and 228.
    const double h = prima->hMm;
    atteso << "T|L|16|220|10|-|Tagliando" << QStringLiteral("T|L|16|%1|10|-|Freni anteriori").arg(mm(220 + h))
           << QStringLiteral("T|L|16|%1|10|-|Lucidatura").arg(mm(220 + 2 * h));
    EXPECT_EQ(page, atteso) << righe(page);

    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_TRUE(rec.jobs()[0].ended);
    EXPECT_EQ(rec.jobs()[0].pages, 1);
    // Thin line, then a thick one 1 mm below.
    QList<int> larghezze;
    for (const PrintItem &i : rec.items()) {
        if (i.kind == PrintItem::Rect) {
            larghezze << i.drawWidth;
        } else {
            EXPECT_EQ(i.fontName, "Arial");
        }
    }
    // 2 is the underline of the title; each following 1 and 3 is one separator, the thin rule and
    // the thick one.
    EXPECT_EQ(larghezze, QList<int>({2, 1, 3, 1, 3, 1, 3}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SchedaPraticaStampa, AnEmptyDossierPrintsEveryLabel)
{
    ScopedPrintRecorder rec;
    Stampa s;
    pratica::StampaSchedaPratica(pratica::DatiSchedaPratica(), s, 15, 180);
    const QStringList testi = rec.textStrings();
    int etichette = 0;
    // The labels carry a colon and the titles have none, so counting colons counts labels: 16 in
    // the purchase block and 14 in the sale block.
    for (const QString &t : testi)
        if (t.contains(':'))
            ++etichette;
    EXPECT_EQ(etichette, 30);
    // The fixed words stay when their values are empty: the two blanks before "del" surround the
    // missing number, and "Cliente :  " ends with the blank of the label and the one between
    // surname and first name.
    EXPECT_TRUE(testi.contains("Fattura n° :  del "));
    EXPECT_TRUE(testi.contains("Cliente :  "));
    EXPECT_TRUE(testi.contains("Costi : "));
    for (const char *titolo : {"SCHEDA PRATICA", "Dati Acquisto", "Dati Vendita", "Nota Spese"})
        EXPECT_TRUE(testi.contains(titolo)) << titolo;
    int regole = 0;
    for (const PrintItem &i : rec.items())
        regole += i.kind == PrintItem::Rect;
    EXPECT_EQ(regole, 7); // the title's underline and three pairs
}

// Long values: each label and value stays in its column, wrapped onto the
// row's second line and smaller rather than cut, and nothing crosses another
// text or the paper.
TEST_F(SchedaPraticaStampa, LongValuesStayWholeInTheirColumns)
{
    namespace l = testsupport::lunghi;
    pratica::DatiSchedaPratica d = scheda();
    d.marca = l::marca;
    d.modello = l::modello;
    d.targa = l::targa;
    d.telaio = l::telaio;
    d.fornitore = l::ditta;
    d.prezzoAcquisto = l::importo;
    d.prezzoEsposto = l::importo;
    d.cognome = l::cognome;
    d.nome = l::nome;
    d.finanziaria = QStringLiteral("Finanziaria dell'Italia Centrale per il Credito al Consumo S.p.A.");
    d.agenzia = QStringLiteral("Agenzia Pratiche Automobilistiche Sant'Egidio");
    d.prezzoVendita = l::importo;
    d.marcaPermuta = l::marca;
    d.modelloPermuta = l::modello;
    d.importoPermuta = l::importo;
    d.costiRiparazioni = l::importo;
    d.fornitore += QLatin1Char(' ') + QString(40, QLatin1Char('X')); // and a word that fits nowhere
    ScopedPrintRecorder rec;
    Stampa s;
    pratica::StampaSchedaPratica(d, s, 15, 180);
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());

    struct Campo {
        double x, y;
        QString testo;
    };
    const Campo campi[] = {
        {16, 60, "Veicolo : " + d.marca + ' ' + d.modello},
        {16, 80, "Fornitore : " + d.fornitore},
        {130, 90, "Scadenza Bollo : 31/12/2024"},
        {130, 100, "Prezzo di Listino : " + l::importo},
        {16, 140, "Cliente : " + d.cognome + ' ' + d.nome},
        {16, 160, "Finanziaria : " + d.finanziaria},
        {130, 160, "Agenzia : " + d.agenzia},
        {16, 190, "Veicolo Permuta : " + d.marcaPermuta + ' ' + d.modelloPermuta},
        {130, 200, "Costi Sostenuti : " + l::importo},
    };
    // A value may be printed in several pieces, so the pieces of one cell are gathered first: same
    // x, and y from the row's start up to the next row 10 mm below. The 0.01 tolerances absorb
    // rounding and keep the next row's text out.
    for (const Campo &c : campi) {
        SCOPED_TRACE(c.testo.toStdString());
        QString stampato;
        for (const PrintItem &i : rec.texts())
            if (std::abs(i.xMm - c.x) < 0.01 && i.yMm >= c.y - 0.01 && i.yMm < c.y + 10 - 0.01) {
                // The left column must end by 128, before the right one starts at 130; the right
                // column ends at 195, which is the margin 15 plus the width 180.
                EXPECT_LE(i.xMm + i.wMm, c.x < 130 ? 128.01 : 195.01) << i.text.toStdString();
                EXPECT_LE(i.yMm + i.hMm, c.y + 10) << i.text.toStdString();
                stampato += i.text;
            }
        // Blanks are taken out of both sides, since a wrap may swallow the blank at the break; the
        // other characters must all have been printed, in order.
        EXPECT_EQ(stampato.remove(QLatin1Char(' ')), QString(c.testo).remove(QLatin1Char(' ')));
    }
}

// --- From the window ----------------------------------------------------------------

namespace {
class SchedaPraticaFinestra : public FatturaPraticaTest
{
};
} // namespace

TEST_F(SchedaPraticaFinestra, TheSheetOfTheDossierShownWithUnsavedEdits)
{
    // The 10000 given here is the agreed price that comes back below as 10.000,00.
    frmPratica *w = apriVendita(10000);
    scrivi(w, "txtFields(61)", "1500");     // typed, not saved
    scrivi(w, "txtFields(65)", "1/2/2020"); // first registration
    scrivi(w, "txtFields(59)", "Banca Auto");
    scrivi(w, "Text2", "Tagliando\r\nFreni");
    ScopedPrintRecorder rec;
    // This overload gathers the data from the window itself, so the values typed above must show
    // although they were never saved.
    pratica::StampaSchedaPratica(w);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    const QStringList page = printLines(rec);
    // The separator row is built from the window's own margin and width; two checks near the end
    // pin these to 15 and 180, so a changed default is noticed.
    const QString margine = mm(w->MargineSinistro);
    const QString larghezza = mm(w->LarghezzaUtile);
    for (const QString &riga :
         {QString("T|L|16|50|10|-|Riferimento Pratica : 7"), QString("T|L|16|60|10|-|Veicolo : FIAT PANDA"),
          QString("T|L|130|60|10|-|Targa : AB123CD"), QString("T|L|16|90|10|-|Costi : 1.500,00"),
          QString("T|L|130|70|10|-|Immatricolazione : 01/02/2020"),
          QString("T|L|16|140|10|-|Cliente : ROSSI MARIO"),
          QString("T|L|130|150|10|-|Importo Concordato : 10.000,00"),
          QString("T|L|16|160|10|-|Finanziaria : Banca Auto"), QString("T|L|16|220|10|-|Tagliando"),
          QStringLiteral("R|%1|35|%2|0").arg(margine, larghezza)})
        EXPECT_TRUE(page.contains(riga)) << riga.toStdString() << righe(page);
    const PrintItem *freni = rec.findText("Freni");
    ASSERT_NE(freni, nullptr) << righe(page);
    EXPECT_NEAR(freni->xMm, 16, 0.01);
    EXPECT_GT(freni->yMm, 220);
    EXPECT_EQ(margine, "15");
    EXPECT_EQ(larghezza, "180");
    // The sheet reads no table: the dossier keeps its stored price.
    EXPECT_EQ(campo(m_id, "PrezzoAcquisto"), QVariant());
}

TEST_F(SchedaPraticaFinestra, TheSheetAsAPdf)
{
    // Without a recorder the job is written as a PDF, whose words are then read back with their
    // positions.
    Printer::instance().setRecorder(nullptr);
    Printer::instance().restoreDefaults();
    Stampa s;
    pratica::StampaSchedaPratica(scheda(), s, 15, 180);
    const QString file = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(file));
    const QList<ParolaPdf> parole = parolePdf(file);
    ASSERT_FALSE(parole.isEmpty()) << "pdftotext produced nothing";
    struct Attesa {
        const char *testo;
        double x, y;
    } attese[] = {
        {"SCHEDA", 75, 15},    {"Acquisto", -1, 40},   {"Riferimento", 16, 50}, {"Registro", -1, 50},
        {"Fornitore", 16, 80}, {"Vendita", -1, 130},   {"Cliente", 16, 140},    {"Concordato", -1, 150},
        {"Spese", -1, 215},    {"Tagliando", 16, 220}, {"Lucidatura", 16, -1},
    };
    // A negative coordinate is not checked: words in the middle of a row have an x that depends on
    // the text before them, and the y of Lucidatura depends on the line height. The coordinates
    // given must be met within 0.6 mm.
    for (const Attesa &a : attese) {
        const ParolaPdf *p = parola(parole, QString::fromUtf8(a.testo));
        ASSERT_NE(p, nullptr) << a.testo;
        if (a.x >= 0) {
            EXPECT_NEAR(p->xMin, a.x, 0.6) << a.testo;
        }
        if (a.y >= 0) {
            EXPECT_NEAR(p->yMin, a.y, 0.6) << a.testo;
        }
    }
    // The notes run downwards.
    EXPECT_GT(parola(parole, "Lucidatura")->yMin, parola(parole, "Tagliando")->yMin + 5);
    // The printer is one shared instance, so its settings are put back for whatever runs next.
    Printer::instance().restoreDefaults();
}

// The invoice prints in italic; the sheet printed after it, from the same
// window or from a dossier window opened afresh, prints upright, and every
// job carries the name of its printout.
TEST_F(SchedaPraticaFinestra, TheSheetAfterTheInvoiceKeepsItsOwnFace)
{
    QImage marchio(200, 80, QImage::Format_RGB32);
    marchio.fill(Qt::red);
    ASSERT_TRUE(marchio.save(QDir(dataDir()).filePath("Marchio.bmp")));
    frmPratica *w = apriVendita(10000);
    archivio1(w);
    crea(w);
    ScopedPrintRecorder rec;
    w->Command(17)->click(); // "Stampa Fattura": stored first (Sì), then printed
    w->Command(2)->click();  // "STAMPA SCHEDA"
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_TRUE(messages()[0].text.contains("non è stata salvata"));
    // The dossier's changes given up; the invoice and its marks are stored.
    testsupport::answerNext({vb::No});
    // Closing with pending changes asks a question, which takes the answer queued just above; the
    // pump lets the closing finish before the dossier is opened again.
    w->unload();
    testsupport::pump();
    messages().clear();
    w = apri(m_id);
    w->Command(2)->click();
    EXPECT_TRUE(messages().isEmpty()) << messaggi();

    // Job 0 is the invoice, job 1 the sheet from the same window, job 2 the sheet from the window
    // opened afresh.
    ASSERT_EQ(rec.jobs().size(), 3);
    EXPECT_EQ(rec.jobs()[0].title, "Fattura 1/" + annoCorrente());
    // The italic of the invoice must be proved first: without it, upright sheets afterwards would
    // show nothing about settings carried over from one job to the next.
    bool corsivo = false;
    for (const PrintItem &i : rec.jobs()[0].items)
        corsivo = corsivo || i.italic;
    EXPECT_TRUE(corsivo); // the invoice's own face
    for (int job = 1; job <= 2; ++job) {
        SCOPED_TRACE(job);
        EXPECT_EQ(rec.jobs()[job].title, "Scheda pratica 7");
        for (const PrintItem &i : rec.jobs()[job].items) {
            EXPECT_FALSE(i.italic) << i.text.toStdString();
            EXPECT_FALSE(i.underline) << i.text.toStdString();
            EXPECT_EQ(i.fontFamily, "Liberation Sans") << i.text.toStdString();
            if (i.kind == PrintItem::Rect) {
                // Rules are covered too: a line style left behind by the invoice would show up
                // here as a value other than 0.
                EXPECT_EQ(i.drawStyle, 0);
            }
        }
    }
}
