// The sales contract: made from a dossier, numbered and stored only on
// "Salva", its total, its document, the contract list and its search keys.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "TextBox.h"
#include "Contratto.h"
#include "DataControl.h"
#include "ContrattiFinestre.h"
#include "ContrattiTables.h"
#include "DBGrid.h"
#include "PraticaTestUtil.h"
#include "RtfTemplate.h"
#include "frmContratto.h"
#include "frmElContratti.h"

using namespace praticatest;
using namespace vendite::casellacontratto;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// RUK_SOURCE_DIR has to expand to a string literal, since it is joined to the rest of the path at
// compile time. The path leads into the source tree, so the tests read the project's own templates
// whatever folder they are run from.
const QString kTemplates = QStringLiteral(RUK_SOURCE_DIR "/resources/templates");

// The sold dossier most tests start from. Its amounts are bare digits, so a contract made from it
// has to format them, and its apostrophe, accents and line break have to come through unchanged.
// Expected texts further down depend on these values: 20000 and 300 give the total "20.300,00",
// and the plate gives the "AB123CD" in document names.
PraticaSnapshot praticaVenduta()
{
    PraticaSnapshot p;
    p.marca = QStringLiteral("Fiat");
    p.modello = QStringLiteral("Panda");
    p.colore = QStringLiteral("Blu");
    p.targa = QStringLiteral("AB 123 CD");
    p.dataImmatricolazione = QStringLiteral("05/03/2018");
    p.telaio = QStringLiteral("ZFA123");
    p.intCognome = QStringLiteral("D'Angelo");
    p.intNome = QStringLiteral("Niccolò");
    p.nascitaIntestatario = QStringLiteral("01/02/1970");
    p.luogoIntestatario = QStringLiteral("Forlì");
    p.cittaIntestatario = QStringLiteral("Cesena");
    p.indirizzoIntestatario = QStringLiteral("Via Roma 1");
    p.capIntestatario = QStringLiteral("47521");
    p.provIntestatario = QStringLiteral("FC");
    p.telIntestatario = QStringLiteral("0547 1234");
    p.codFiscIntestatario = QStringLiteral("DNGNCC70B01D704X");
    p.tipoPagamento = QStringLiteral("Contanti\r\nresto con bonifico");
    p.marcaPermuta = QStringLiteral("Opel");
    p.modelloPermuta = QStringLiteral("Corsa");
    p.targaPermuta = QStringLiteral("XY 987 ZW");
    p.prezzoVendita = QStringLiteral("20000");
    p.importoPagamento = QStringLiteral("300");
    p.importoPermuta = QStringLiteral("5000");
    return p;
}

// Counts what the table holds, not what a window shows, so a test can tell a contract that is
// merely on screen from one that has been stored.
int contaContratti()
{
    return Database::open(QStringLiteral("Contratti.mdb"))
        ->scalar(QStringLiteral("select count(*) from Contratti"))
        .toInt();
}

// Gives each test a data folder with both RTF templates and a Docs folder, a city in the heading
// table and an empty message log. Tests that expect contract number 1 or a count of 0 also rely on
// Contratti starting without rows.
class ContrattoTest : public PraticaTest
{
protected:
    // The contract tables are declared ahead of the base set-up, while the steps that need
    // dataDir() or write rows follow it. A failed ASSERT here ends the set-up, and the test body
    // is then not run.
    void SetUp() override
    {
        vendite::declareContrattiTables();
        PraticaTest::SetUp();
        QDir(dataDir()).mkpath(QStringLiteral("Docs"));
        // QFile::copy does not overwrite: it returns false when the target exists. The assertion
        // therefore also fails if the data folder still holds a template from an earlier test.
        for (const QString &name : {QStringLiteral("Contratto.rtf"), QStringLiteral("Consenso.Rtf")})
            ASSERT_TRUE(QFile::copy(kTemplates + "/" + name, QDir(dataDir()).filePath(name)));
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{QStringLiteral("Città"), QStringLiteral("Cesena")}});
        vendite::collegaContratti();
        // Cleared last, so that tests which count messages or read the first one see nothing left
        // over from the set-up.
        messages().clear();
    }
};

} // namespace

TEST_F(ContrattoTest, ContractFromDossierFillsEveryBox)
{
    // City, number and date are passed in, so the conversion is tested without a window, a stored
    // row or today's date, and the expected texts can be constants.
    const vendite::DatiContratto d =
        vendite::contrattoDaPratica(praticaVenduta(), QStringLiteral("Cesena"), 42, QDate(2026, 12, 14));
    // Each pair is a box index and the exact text expected in it. The total is 20.000,00 + 0,00 +
    // 0,00 + 0,00 + 300,00 = 20.300,00; the trade-in's 5.000,00 is shown but not deducted. The
    // three pairs with an empty text check that nothing is proposed where the dossier has no
    // value, whereas the option costs start from "0,00".
    const QList<std::pair<int, QString>> attesi = {
        {NContratto, "42"},
        {DataContratto, "14/12/2026"},
        {LocalitaContratto, "Cesena"},
        {Marca, "Fiat Panda"},
        {Colore, "Blu"},
        {Targa, "AB 123 CD"},
        {DataImmatricolazione, "05/03/2018"},
        {Telaio, "ZFA123"},
        {Nominativo, "D'Angelo Niccolò"},
        {Natoil, "01/02/1970"},
        {ComuneNascita, "Forlì"},
        {Citta, "Cesena"},
        {Domicilio, "Via Roma 1"},
        {Cap, "47521"},
        {Provincia, "FC"},
        {Tel, "0547 1234"},
        {PIvaCliente, "DNGNCC70B01D704X"},
        {TipoPagamento, "Contanti\r\nresto con bonifico"},
        {VeicoloPermuta, "Opel Corsa"},
        {TargaPermuta, "XY 987 ZW"},
        {ImportoConcordato, "20.000,00"},
        {Opzione1Costo, "0,00"},
        {Opzione2Costo, "0,00"},
        {Opzione3Costo, "0,00"},
        {TotalePassaggio, "300,00"},
        {ImportoPermuta, "5.000,00"},
        {TotalePrezzo, "20.300,00"},
        {NDocumento, ""},
        {RilasciatoIl, ""},
        {Acconto, ""},
    };
    for (const auto &[casella, valore] : attesi)
        EXPECT_EQ(d[casella], valore) << "box " << casella;

    // No trade-in: a single blank, as make and model are joined.
    PraticaSnapshot senza = praticaVenduta();
    // Without the transfer amount the total falls from 20.300,00 to the price alone, 20.000,00.
    // The empty trade-in amount must stay empty rather than turn into "0,00", unlike the option
    // costs.
    senza.marcaPermuta.clear();
    senza.modelloPermuta.clear();
    senza.targaPermuta.clear();
    senza.importoPermuta.clear();
    senza.importoPagamento.clear();
    const vendite::DatiContratto s = vendite::contrattoDaPratica(senza, {}, 1, QDate(2026, 12, 14));
    EXPECT_EQ(s[VeicoloPermuta], " ");
    EXPECT_EQ(s[ImportoPermuta], "");
    // An empty transfer amount counts 0.
    EXPECT_EQ(s[TotalePrezzo], "20.000,00");
}

// A value the contract proposes fits the box it fills: a make and model
// of two long dossier boxes end at the last whole word the box takes.
TEST_F(ContrattoTest, AProposalFitsItsBox)
{
    // The expected trade-in text is 50 characters long and adding " Furgone" would make it 58, so
    // the cut falls between two words. For the sold car the make alone takes 45 characters and "
    // Ammiraglia" would bring it to 56, so the whole model is dropped.
    PraticaSnapshot p = praticaVenduta();
    p.marcaPermuta = QStringLiteral("MERCEDES-BENZ VEICOLI COMMERCIALI");
    p.modelloPermuta = QStringLiteral("Sprinter 316 CDI Furgone Tetto Alto Passo Lungo");
    p.marca = QStringLiteral("Società Costruzioni Automobilistiche Torinesi");
    p.modello = QStringLiteral("Ammiraglia");
    const vendite::DatiContratto d = vendite::contrattoDaPratica(p, {}, 1, QDate(2026, 12, 14));
    // Walks the field table rather than a list kept here, so a field added with a length is
    // checked too. Fields whose lunghezza is 0 or less are passed over.
    for (const vendite::CampoContratto &c : vendite::campiContratto()) {
        if (c.lunghezza > 0) {
            EXPECT_LE(contaCaratteri(d[c.casella]), c.lunghezza) << c.campo.toStdString();
        }
    }
    EXPECT_EQ(d[VeicoloPermuta], "MERCEDES-BENZ VEICOLI COMMERCIALI Sprinter 316 CDI");
    EXPECT_EQ(d[Marca], "Società Costruzioni Automobilistiche Torinesi");
}

TEST_F(ContrattoTest, TotalCountsEmptyBoxesAsZero)
{
    // One row of the table below. The amounts stand in the order of caselleImporto(), and an empty
    // totale means that no total can be worked out.
    struct Caso {
        QStringList importi; // agreed, cost 1, 2, 3, transfer
        std::optional<QString> totale;
    };
    // The second case mixes formatted and bare digits with an empty box: 20.000 + 1.500 + 0 + 0,50
    // + 300 = 21.800,50. The last one shows that text which is not a number does not count as
    // zero, as an empty box does, but leaves the contract without a total.
    const QList<Caso> casi = {
        {{"20.000,00", "0,00", "0,00", "0,00", "300,00"}, QStringLiteral("20.300,00")},
        {{"20.000,00", "1500", "", "0,50", "300"}, QStringLiteral("21.800,50")},
        {{"", "", "", "", ""}, QStringLiteral("0,00")},
        {{"20.000,00", "abc", "", "", ""}, std::nullopt},
    };
    for (const Caso &c : casi) {
        vendite::DatiContratto d;
        for (int i = 0; i < 5; ++i)
            d[vendite::caselleImporto().at(i)] = c.importi.at(i);
        // Trade-in and deposit are filled in each case although the expected totals leave them
        // out. If either were added or deducted, the three cases that have a total would fail.
        d[ImportoPermuta] = QStringLiteral("5.000,00");
        d[Acconto] = QStringLiteral("1.000,00");
        EXPECT_EQ(vendite::totaleContratto(d), c.totale) << c.importi.join('|').toStdString();
    }
}

TEST_F(ContrattoTest, NothingStoredUntilSavedAndNumbersFollowTheWholeTable)
{
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 41}});
    // The lower number is added last on purpose. The next number must come from the highest in the
    // table, 41 + 1 = 42, and not from the latest row, which would give 8.
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"), {{QStringLiteral("NContratto"), 7}});
    frmContratto *w = form<frmContratto>();
    w->apriDaPratica(praticaVenduta());
    EXPECT_EQ(w->txtFields(NContratto)->text(), "42");
    EXPECT_EQ(w->txtFields(DataContratto)->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(w->txtFields(LocalitaContratto)->text(), "Cesena");
    EXPECT_EQ(contaContratti(), 2);

    // "No" stores nothing and leaves nothing behind.
    answerNext({vb::No});
    // The queued No answers the question salva() asks before it stores a new contract. A refusal
    // is reported as false, the count stays at the two rows added above, and printing stays
    // disabled because there is no stored contract to print.
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(contaContratti(), 2);
    EXPECT_FALSE(w->Command4->isEnabled());

    // Another contract stored meanwhile: the number is given at the save.
    w->apriDaPratica(praticaVenduta());
    // The window was opened while 41 was the highest number, so it proposes 42, which this row now
    // takes. The save has to look at the table again and give 43, and the box must then show the
    // number actually stored.
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 42}});
    w->txtFields(NDocumento)->setText(QStringLiteral("AX123"));
    EXPECT_TRUE(w->salva());
    EXPECT_EQ(w->txtFields(NContratto)->text(), "43");
    EXPECT_TRUE(w->Command4->isEnabled());
    const auto rs = Database::open(QStringLiteral("Contratti.mdb"))
                        ->openRecordset(QStringLiteral("select * from Contratti where NContratto = 43"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("Nominativo").toString(), "D'Angelo Niccolò");
    EXPECT_EQ(rs->value("NDocumento").toString(), "AX123");
    EXPECT_EQ(rs->value("TotalePrezzo").toString(), "20.300,00");
    // Nothing was typed in the keys box, so the note stored with a new contract is the one for a
    // single key.
    EXPECT_EQ(rs->value("Nota1").toString(), vendite::notaChiavi("1"));
}

TEST_F(ContrattoTest, NoteIsWrittenOnlyFromTheKeysTypedAndEmptyBoxCountsZero)
{
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 5},
            {QStringLiteral("Nota1"), QStringLiteral("Nota dell'operatore")},
            {QStringLiteral("ImportoConcordato"), QStringLiteral("1.000,00")},
            {QStringLiteral("TotalePrezzo"), QStringLiteral("1.200,00")},
            {QStringLiteral("TotalePassaggio"), QStringLiteral("200,00")}});
    // apriContratto() takes the row's IdAcquisto, not the contract number 5. The highest one is
    // that of the row just added.
    const int id = Database::open(QStringLiteral("Contratti.mdb"))
                       ->scalar("select max(IdAcquisto) from Contratti")
                       .toInt();
    frmContratto *w = form<frmContratto>();
    ASSERT_TRUE(w->apriContratto(id));
    w->show();
    // Leaving a box other than the keys' must not rebuild Nota1, or the operator's own words would
    // be replaced by the standard sentence.
    lasciaCasella(w->txtFields(Nota2));
    EXPECT_EQ(w->txtFields(Nota1)->text(), "Nota dell'operatore");
    // The emptied transfer amount counts as zero, so the total goes from 1.200,00 to 1.000,00. The
    // 1500 typed next is rewritten as 1.500,00 when its box is left and brings the total to
    // 2.500,00.
    w->txtFields(TotalePassaggio)->clear();
    lasciaCasella(w->txtFields(TotalePassaggio));
    EXPECT_EQ(w->txtFields(TotalePrezzo)->text(), "1.000,00");
    w->txtFields(Opzione1Costo)->setText("1500");
    lasciaCasella(w->txtFields(Opzione1Costo));
    EXPECT_EQ(w->txtFields(Opzione1Costo)->text(), "1.500,00");
    EXPECT_EQ(w->txtFields(TotalePrezzo)->text(), "2.500,00");
    // The keystroke adds to what the box already shows, which is why the note speaks of 12 keys
    // and not of 2. Setting the text would replace the content instead.
    QTest::keyClicks(w->txtFields(Chiavi), "2", Qt::NoModifier);
    EXPECT_EQ(w->txtFields(Nota1)->text(), "L'acquirente riceve n° 12 chiavi in dotazione del veicolo.");
    // Enter in the trade-in plate only moves on.
    w->txtFields(TargaPermuta)->setText("XY 1");
    const QString veicolo = w->txtFields(Marca)->text();
    QTest::keyClick(w->txtFields(TargaPermuta), Qt::Key_Return);
    EXPECT_EQ(w->txtFields(Marca)->text(), veicolo);
}

TEST_F(ContrattoTest, DocumentFillsEveryPlaceholderAndNamesTheContract)
{
    vendite::DatiContratto d =
        vendite::contrattoDaPratica(praticaVenduta(), QStringLiteral("Cesena"), 12, QDate(2026, 12, 14));
    // Three values put in as an operator might type them: a bare amount, a date without leading
    // zeros, and braces, which open and close groups in RTF. The document must hold 1.500,00, then
    // 05/03/2020, and the braces escaped with backslashes.
    d[Acconto] = QStringLiteral("1500");
    d[RilasciatoIl] = QStringLiteral("5/3/2020");
    d[Nota2] = QStringLiteral("{consegna}");
    const modelli::Sostituzioni s = vendite::sostituzioniContratto(d);
    // Pins the number of substitutions, so adding or removing one means changing this figure as
    // well.
    EXPECT_EQ(s.size(), 33);

    RtfTemplate t;
    ASSERT_TRUE(t.load(kTemplates + "/Contratto.rtf"));
    // Checks list and template against each other: each pair must still find its placeholder here,
    // and after the loop no %name% made of letters may be left in the text. The first catches a
    // value with no place in the document, the second a place that got no value.
    for (const auto &[segnaposto, valore] : s)
        EXPECT_TRUE(t.replaceFirst(segnaposto, valore))
            << segnaposto.toStdString() << " missing from the template";
    EXPECT_FALSE(t.text().contains(QRegularExpression("%[A-Za-z]+%"))) << t.text().toStdString();
    const QString rtf = t.text();
    for (const char *atteso :
         {"1.500,00", "05/03/2020", "20.300,00", "14/12/2026", "\\{consegna\\}", "AB 123 CD"})
        EXPECT_TRUE(rtf.contains(QString::fromUtf8(atteso))) << atteso;

    const QList<std::pair<QString, QString>> nomi = {
        {"AB 123 CD", "12_AB123CD_contratto.doc"},
        {"", "12__contratto.doc"},
        {"../x/y", "12_.._x_y_contratto.doc"},
    };
    for (const auto &[targa, nome] : nomi) {
        d[Targa] = targa;
        const QString n = vendite::nomeDocumentoContratto(d);
        // The document is written in Docs under this name, so a slash coming from the plate would
        // be read as a folder. Number and ending must hold for an empty plate as well.
        EXPECT_FALSE(n.contains('/')) << n.toStdString();
        EXPECT_TRUE(n.startsWith("12_")) << n.toStdString();
        EXPECT_TRUE(n.endsWith("_contratto.doc")) << n.toStdString();
    }
}

TEST_F(ContrattoTest, ListSearchKeysBindTheTypedText)
{
    struct Caso {
        int chiave;
        QString testo;
        QString campo;
        QVariant valore;
    };
    // Key 1 looks for a number and compares with "=", taking "12  " with its trailing blanks as
    // 12. The other keys listed look for texts that begin with what was typed, using "like" and a
    // closing asterisk.
    const QList<Caso> casi = {
        {1, "12  ", "[NContratto] = ?", qint64(12)},
        {2, " AB'1", "[Targa] like ?", QString(" AB'1*")},
        {4, "XY", "[TargaPermuta] like ?", QString("XY*")},
        {5, "ZFA", "[Telaio] like ?", QString("ZFA*")},
        {6, "Fi", "[Marca] like ?", QString("Fi*")},
        {7, "D'An", "[Nominativo] like ?", QString("D'An*")},
    };
    for (const Caso &c : casi) {
        const auto q = frmElContratti::queryRicerca(c.chiave, c.testo);
        ASSERT_TRUE(q) << c.chiave;
        EXPECT_TRUE(q->sql.contains(c.campo)) << q->sql.toStdString();
        // The typed text must travel as a parameter and not as part of the statement; an
        // apostrophe, as in D'An, would otherwise end the SQL string early.
        EXPECT_FALSE(q->sql.contains(c.testo.trimmed())) << q->sql.toStdString();
        ASSERT_EQ(q->params.size(), 1);
        if (c.chiave == 1) {
            EXPECT_EQ(q->params.first().toLongLong(), 12);
        }
    }
    // No query at all is the answer both to a contract number that is not a number and to a key
    // that has no search, such as 3.
    EXPECT_FALSE(frmElContratti::queryRicerca(1, "abc"));
    EXPECT_FALSE(frmElContratti::queryRicerca(3, "x"));

    // The search finds by the apostrophe as typed.
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 1}, {QStringLiteral("Nominativo"), QStringLiteral("D'Angelo")}});
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 2}, {QStringLiteral("Nominativo"), QStringLiteral("Rossi")}});
    // The same path through the list window: key 7 searches Nominativo, and "D'A" matches D'Angelo
    // but not Rossi, hence one row out of two.
    frmElContratti *l = form<frmElContratti>();
    l->sceltaChiave(7);
    l->RicercaTxt->setText("D'A");
    ASSERT_TRUE(l->cerca());
    EXPECT_EQ(l->DataList->recordset()->recordCount(), 1);
}

TEST_F(ContrattoTest, WalkFromDossierToDocumentListAndBack)
{
    // The names used here are the dossier table's columns, so this test also covers the reading of
    // the dossier, which praticaVenduta() skips by building the snapshot directly.
    const QVariant id = addPratica({{"Targa", "AB 123 CD"},
                                    {"Marca", "Fiat"},
                                    {"Modello", "Panda"},
                                    {"IntCognome", "Rossi"},
                                    {"IntNome", "Anna"},
                                    {"PrezzoVendita", 20000}});
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->apriPratica(id, "2"));
    ASSERT_TRUE(p->cmdContratto()->isEnabled());
    p->cmdContratto()->click();
    ASSERT_TRUE(formLoaded<frmContratto>());
    frmContratto *w = form<frmContratto>();
    // The dossier was added with "AB 123 CD", yet by this route the plate arrives without blanks.
    // In the tests that start from praticaVenduta() the blanks are kept in the box and dropped in
    // the file name.
    EXPECT_EQ(w->txtFields(Targa)->text(), "AB123CD");
    EXPECT_EQ(w->txtFields(Nominativo)->text(), "Rossi Anna");
    EXPECT_EQ(w->txtFields(Marca)->text(), "Fiat Panda");
    EXPECT_EQ(contaContratti(), 0);
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(contaContratti(), 1);
    ASSERT_TRUE(w->stampaContratto()) << messaggi();
    EXPECT_TRUE(QFile::exists(QDir(dataDir()).filePath("Docs/1_AB123CD_contratto.doc")));
    // The contract window has to be gone before the list is tried: the check that nothing was
    // opened relies on no frmContratto being loaded, and so does the later one that Visualizza
    // loads it.
    w->unload();
    testsupport::pump();

    // No contract has number 99, so the list is open but empty and has no current row to show.
    frmElContratti *l = form<frmElContratti>();
    // Nothing chosen: says so, opens nothing.
    l->DataList->setRecordSource("select * from Contratti where NContratto = 99");
    l->DataList->refresh();
    messages().clear();
    l->visualizza();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, "Nessun contratto selezionato !!!");
    EXPECT_FALSE(formLoaded<frmContratto>());

    // Now the grid reads the whole table, whose one row is the contract saved above. Visualizza
    // must load it again from the archive, with its number 1 and the buyer's name.
    vendite::apriElencoContratti();
    l->DataList->setRecordSource("Contratti");
    l->DataList->refresh();
    l->visualizza();
    ASSERT_TRUE(formLoaded<frmContratto>());
    EXPECT_EQ(form<frmContratto>()->txtFields(NContratto)->text(), "1");
    EXPECT_EQ(form<frmContratto>()->txtFields(Nominativo)->text(), "Rossi Anna");
}

// A contract typed and left from another window, the dossier's CONTRATTO
// or the list's Visualizza: the question comes up over the contract it is
// about, and after Annulla the contract is in front, still as typed.
TEST_F(ContrattoTest, TypedContractIsAskedAboutOverItselfWhenAnotherIsOpenedElsewhere)
{
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 7}, {QStringLiteral("Marca"), QStringLiteral("Lancia")}});
    const QVariant id = addPratica({{"Targa", "AB 123 CD"}, {"Marca", "Fiat"}, {"Modello", "Panda"}});
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->apriPratica(id, "2"));
    p->show();
    frmElContratti *l = form<frmElContratti>();
    l->DataList->setRecordSource("Contratti");
    l->DataList->refresh();
    l->show();
    p->cmdContratto()->click();
    frmContratto *c = form<frmContratto>();
    ASSERT_TRUE(c->isVisible());

    // Each way out of the contract: a label for failures, the window it starts from, the action
    // itself, and the make the contract window must show once the typed one is given up.
    const struct {
        const char *via;
        QWidget *da;
        std::function<void()> apri;
        QString marcaAperta;
    } vie[] = {
        {"the dossier's CONTRATTO", p, [p] { p->cmdContratto()->click(); }, QStringLiteral("Fiat Panda")},
        {"the list's Visualizza", l, [l] { l->visualizza(); }, QStringLiteral("Lancia")},
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        c->txtFields(Marca)->setText(QStringLiteral("Verde"));
        // The other window is really brought to the front first; otherwise the later check that
        // the contract is active could pass without anything having raised it.
        v.da->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.da));
        // Annulla comes first because it must leave "Verde" in the box, and the No round then
        // needs that same unsaved text to be asked about. The other way round there would be
        // nothing typed left for Annulla to keep.
        for (const int risposta : {int(vb::Cancel), int(vb::No)}) {
            messages().clear();
            answerNext({risposta});
            v.apri();
            testsupport::pump();
            ASSERT_EQ(messages().size(), 1) << messaggi();
            // Made from the dossier and never stored: the question names it.
            EXPECT_EQ(messages().first().text,
                      QStringLiteral("Il nuovo contratto non è stato salvato.\nSalvarlo ???"));
            EXPECT_EQ(messages().first().sopra, c);
            EXPECT_TRUE(QTest::qWaitForWindowActive(c));
            EXPECT_EQ(c->txtFields(Marca)->text().trimmed(),
                      risposta == vb::Cancel ? QStringLiteral("Verde") : v.marcaAperta);
        }
    }
    // Still just the row added at the start: neither answer may store the new contract.
    EXPECT_EQ(contaContratti(), 1);
}

// Changes typed after "Salva" are never dropped unasked: Uscita and the
// close box ask, and "Stampa Contratto" writes the stored contract only,
// the changes stored first (Sì) or given up (No); Annulla prints nothing.
TEST_F(ContrattoTest, ChangesAfterASaveAreAskedAboutAndNeverPrintedUnstored)
{
    // The name holds as long as the contract gets number 1, which is why the table is emptied
    // before each case.
    const QString documento = QDir(dataDir()).filePath("Docs/1_AB123CD_contratto.doc");
    // A missing file reads as an empty text, so the search for the note then fails instead of
    // stopping the test. Latin-1 turns each byte into one character, enough for the plain ASCII
    // notes searched for here.
    const auto contenuto = [&] {
        QFile f(documento);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    // Reads the note without naming a contract, which is sound only while the table holds a single
    // row.
    const auto nota2 = [] {
        return Database::open(QStringLiteral("Contratti.mdb"))
            ->scalar(QStringLiteral("select Nota2 from Contratti"))
            .toString();
    };
    const struct {
        const char *via;
        std::function<void(frmContratto *)> esci;
        bool stampa;
    } vie[] = {
        {"Uscita", [](frmContratto *w) { w->Command7->click(); }, false},
        {"the close box", [](frmContratto *w) { w->close(); }, false},
        {"Stampa Contratto", [](frmContratto *w) { w->Command4->click(); }, true},
    };
    // The four outcomes tried with each of the three ways out. The answers are used in the order
    // the questions come up, so the second one in a list replies to the question about the
    // definitive contract. With "Stampa Contratto" the window stays in each case, and resta tells
    // instead that no document is written.
    const struct {
        const char *caso;
        QList<int> risposte; // "Salvare ???", then "Posso effettuare il contratto definitivo ???"
        bool memorizzata;
        bool resta;           // the window stays (or, printing, nothing is printed)
        const char *mostrata; // what the window shows when it stays
    } casi[] = {
        {"Sì", {vb::Yes, vb::Yes}, true, false, ""},
        {"No", {vb::No}, false, false, ""},
        {"Annulla", {vb::Cancel}, false, true, "Consegna a domicilio"},
        // Not definitive: the stored contract is shown again, as on Salva.
        {"Sì, then not definitive", {vb::Yes, vb::No}, false, true, "Consegna in sede"},
    };
    for (const auto &v : vie) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(v.via) + ", " + c.caso);
            // Each case starts from an empty table and no document, so the new contract is again
            // number 1 and a file found afterwards can only come from this case.
            Database::open(QStringLiteral("Contratti.mdb"))->execute(QStringLiteral("delete from Contratti"));
            QFile::remove(documento);
            frmContratto *w = form<frmContratto>();
            w->show();
            ASSERT_TRUE(w->apriDaPratica(praticaVenduta()));
            w->txtFields(Nota2)->setText(QStringLiteral("Consegna in sede"));
            ASSERT_TRUE(w->salva());
            ASSERT_EQ(nota2(), QStringLiteral("Consegna in sede"));
            // This second note is typed and not saved. From here on the two texts tell the stored
            // contract, "in sede", from the one on screen, "a domicilio".
            w->txtFields(Nota2)->setText(QStringLiteral("Consegna a domicilio"));
            messages().clear();
            answerNext(c.risposte);
            v.esci(w);
            testsupport::pump();
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().at(0).text, QStringLiteral("Salvare ???"));
            EXPECT_EQ(nota2(), c.memorizzata ? QStringLiteral("Consegna a domicilio")
                                             : QStringLiteral("Consegna in sede"));
            EXPECT_EQ(contaContratti(), 1);
            // Printing leaves the window open, so the outcome is read from the file. After Sì both
            // the document and the box say "Consegna a domicilio"; after No both say "Consegna in
            // sede", the typed change having been given up.
            if (v.stampa) {
                EXPECT_TRUE(formLoaded<frmContratto>());
                EXPECT_EQ(QFile::exists(documento), !c.resta);
                if (!c.resta) {
                    // The document says what the archive holds, and so does the window.
                    EXPECT_TRUE(contenuto().contains(nota2())) << contenuto().toStdString();
                    EXPECT_EQ(w->txtFields(Nota2)->text(), nota2());
                }
            } else {
                EXPECT_EQ(formLoaded<frmContratto>(), c.resta);
            }
            if (formLoaded<frmContratto>()) {
                if (c.resta) {
                    EXPECT_EQ(w->txtFields(Nota2)->text(), QString::fromUtf8(c.mostrata));
                }
                // A window still holding the typed change asks again as it closes, and No lets it
                // go. It has to be unloaded here, because the next case asks for the form again
                // and must not receive this one with its old content.
                answerNext({vb::No});
                w->unload();
                testsupport::pump();
                ASSERT_FALSE(formLoaded<frmContratto>());
            }
            // Leaves no answer waiting: where the window closed without a question, the No queued
            // above would otherwise reply to the first question of the next case.
            answerNext({});
        }
    }
}

// A stored contract whose number or plate is changed and saved takes its
// document along: the file is found under the new name and none is left
// under the old.
TEST_F(ContrattoTest, AChangedNumberOrPlateCarriesItsDocument)
{
    const QDir docs(QDir(dataDir()).filePath(QStringLiteral("Docs")));
    frmContratto *w = form<frmContratto>();
    w->show();
    ASSERT_TRUE(w->apriDaPratica(praticaVenduta()));
    ASSERT_TRUE(w->salva()) << messaggi();
    ASSERT_TRUE(w->stampaContratto()) << messaggi();
    ASSERT_TRUE(docs.exists(QStringLiteral("1_AB123CD_contratto.doc")));
    // The changes add up on the same contract, so the second name keeps the 7 given by the first:
    // 1_AB123CD, then 7_AB123CD, then 7_EF456GH. prima holds the name that must have disappeared
    // after each save.
    const struct {
        int casella;
        const char *valore, *documento;
    } cambi[] = {{NContratto, "7", "7_AB123CD_contratto.doc"},
                 {Targa, "EF 456 GH", "7_EF456GH_contratto.doc"}};
    QString prima = QStringLiteral("1_AB123CD_contratto.doc");
    for (const auto &c : cambi) {
        SCOPED_TRACE(c.documento);
        messages().clear();
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.valore));
        ASSERT_TRUE(w->salva()) << messaggi();
        EXPECT_TRUE(docs.exists(QString::fromUtf8(c.documento)));
        EXPECT_FALSE(docs.exists(prima));
        prima = QString::fromUtf8(c.documento);
    }
    // Looks at the whole folder, so a copy left under some unexpected name is found as well, not
    // just one under the previous name.
    EXPECT_EQ(docs.entryList({QStringLiteral("*_contratto.doc")}, QDir::Files), QStringList{prima});
    w->unload();
}

namespace {

// Saved, the boxes whose values are longer than they are wide show them from
// their start again, the vehicle's make before its model, as they did when
// the contract was filled.
TEST_F(ContrattoTest, LongValuesShowFromTheirStartAfterTheSave)
{
    // Values long enough to overflow their boxes on screen, which the usual dossier's short ones
    // may not do.
    PraticaSnapshot p = praticaVenduta();
    p.marca = QStringLiteral("Mercedes-Benz Veicoli Commerciali");
    p.modello = QStringLiteral("Sprinter 319 CDI Furgone Tetto Alto Passo Lungo");
    p.intCognome = QStringLiteral("Dell'Acqua Sant'Angelo Sforza Visconti di Modrone");
    p.indirizzoIntestatario = QStringLiteral("Via della Circonvallazione Nord 1234/B");
    p.luogoIntestatario = QStringLiteral("San Giovanni in Persiceto");
    p.cittaIntestatario = QStringLiteral("Castel San Giorgio Marina");
    frmContratto *w = form<frmContratto>();
    w->show();
    w->apriDaPratica(p);
    // Lets the layout give the boxes their real widths before text and box are compared.
    QApplication::processEvents();
    // Picks the visible boxes whose text, measured in their own font, is wider than the box. The
    // one with the focus is left out, since its cursor belongs to the user. It is worked out anew
    // at each call because a save may change texts or focus.
    const auto lunghe = [w] {
        QList<QLineEdit *> caselle;
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->isVisible() && !e->hasFocus() &&
                e->fontMetrics().horizontalAdvance(e->text()) > e->width())
                caselle << e;
        return caselle;
    };
    // Without this the loop below could pass by finding no overflowing box at all. A cursor at
    // position 0 is what makes a line edit show its text from the beginning.
    ASSERT_GE(lunghe().size(), 3);
    for (QLineEdit *e : lunghe())
        EXPECT_EQ(e->cursorPosition(), 0) << e->text().toStdString();
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join(" | ").toStdString();
    QApplication::processEvents();
    ASSERT_GE(lunghe().size(), 3);
    for (QLineEdit *e : lunghe())
        EXPECT_EQ(e->cursorPosition(), 0) << "dopo Salva: " << e->text().toStdString();
}

} // namespace

namespace {

// The contract window's own order: the amounts down to TOTALE FORNITURA and
// the deposit, then the payment terms, the buttons, and last the notes and
// the keys' count; Shift+Tab back the same way.
TEST_F(ContrattoTest, TabKeepsTheContractsOwnOrder)
{
    frmContratto *w = form<frmContratto>();
    w->show();
    w->apriDaPratica(praticaVenduta());
    ASSERT_TRUE(w->salva());
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Key presses move the focus as a user would see it only in an active window, so the test
    // stops here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Salva is enabled by an edit only.
    QStringList attesi;
    // The full order by object name, with disabled widgets dropped because Tab skips them. Just
    // after the save cmdUpdate is disabled, which leaves 10 of the 11 names and explains the
    // minimum asserted below.
    for (const char *n :
         {"txtFields(43)", "txtFields(32)", "txtFields(33)", "txtFields(17)", "cmdOrdine", "cmdUpdate",
          "Command4", "Command7", "txtFields(34)", "txtFields(35)", "txtFields(36)"})
        if (w->findChild<QWidget *>(QString::fromLatin1(n))->isEnabled())
            attesi << QString::fromLatin1(n);
    ASSERT_GE(attesi.size(), 10);
    QStringList letti;
    // The starting box is not in the list: the first Tab from it must land on txtFields(43). Each
    // key then goes to whichever widget has received the focus, so one wrong step shows in all the
    // names read after it.
    QWidget *da = w->txtFields(TotalePassaggio);
    da->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        QTest::keyClick(da, Qt::Key_Tab);
        da = QApplication::focusWidget();
        if (!da)
            break;
        letti << da->objectName();
    }
    EXPECT_EQ(letti.join(", ").toStdString(), attesi.join(", ").toStdString());
    QStringList indietro;
    // From the last widget back to the first takes one step fewer than there are names, 9 for 10.
    // Each name is put in front, so the list reads in the forward order and can be compared with
    // the expected one without its last name.
    for (qsizetype i = 0; i + 1 < attesi.size() && da; ++i) {
        QTest::keyClick(da, Qt::Key_Backtab);
        da = QApplication::focusWidget();
        if (da)
            indietro.prepend(da->objectName());
    }
    EXPECT_EQ(indietro.join(", ").toStdString(), attesi.first(attesi.size() - 1).join(", ").toStdString());
}

} // namespace

namespace {

// A stored contract opened from the list is browsed, its boxes open to the
// first change: leaving box after box works out the total on screen but
// changes nothing, so Salva has nothing to store and no way out asks; the
// first change typed opens it, and then both agree.
TEST_F(ContrattoTest, AStoredContractLeftUntypedHasNothingToSaveAndNothingToAsk)
{
    // A total stored before the costs were last corrected.
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 5},
            {QStringLiteral("ImportoConcordato"), QStringLiteral("1.000,00")},
            {QStringLiteral("TotalePassaggio"), QStringLiteral("200,00")},
            {QStringLiteral("TotalePrezzo"), QStringLiteral("999,00")}});
    const int id = Database::open(QStringLiteral("Contratti.mdb"))
                       ->scalar("select max(IdAcquisto) from Contratti")
                       .toInt();
    // Reads the stored total, to be set against the one on screen: the row says 999,00 while its
    // amounts give 1.000 + 200 = 1.200,00.
    const auto totale = [] {
        return Database::open(QStringLiteral("Contratti.mdb"))
            ->scalar("select TotalePrezzo from Contratti")
            .toString();
    };
    frmContratto *w = form<frmContratto>();
    ASSERT_TRUE(w->apriContratto(id));
    w->show();
    // Passing through the boxes recalculates the total in the window. That is a change made by the
    // program and not by the user, so the record must still count as merely browsed and the stored
    // 999,00 must survive the exit.
    for (const int casella : {ImportoConcordato, Opzione1Costo, TotalePassaggio, Nota2})
        lasciaCasella(w->txtFields(casella));
    EXPECT_EQ(w->txtFields(TotalePrezzo)->text(), "1.200,00");
    EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::Consultazione);
    EXPECT_FALSE(w->datPrimaryRS->qualcosaDigitato());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_TRUE(w->Command4->isEnabled());
    EXPECT_FALSE(w->txtFields(Nota2)->isReadOnly());
    messages().clear();
    w->Command7->click();
    testsupport::pump();
    EXPECT_EQ(messaggi(), "");
    EXPECT_FALSE(formLoaded<frmContratto>());
    EXPECT_EQ(totale(), "999,00");

    // Typed into, it is open for a change: Salva stores it, a way out asks.
    w = form<frmContratto>();
    ASSERT_TRUE(w->apriContratto(id));
    w->show();
    // Real keystrokes, because it is typing that has to move the record from Consultazione to
    // InModifica and enable Salva.
    QTest::keyClicks(w->txtFields(Nota2), "Consegna in sede");
    EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::InModifica);
    EXPECT_TRUE(w->datPrimaryRS->qualcosaDigitato());
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    messages().clear();
    // Annulla keeps the window and the typed note, so the same change can then be saved. That save
    // also stores the recalculated total, and 999,00 finally becomes 1.200,00 in the table.
    answerNext({vb::Cancel});
    w->close();
    testsupport::pump();
    ASSERT_TRUE(formLoaded<frmContratto>());
    EXPECT_EQ(testsupport::messageTexts(), QStringList{"Salvare ???"});
    answerNext({vb::Yes});
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(totale(), "1.200,00");
    EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::Consultazione);
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
}

// No to "Posso effettuare il contratto definitivo ???" gives a new contract
// up: the window browses the stored contract it showed before, as stored,
// or, with none before, shows no contract, its boxes empty and locked.
TEST_F(ContrattoTest, NoToTheDefinitiveQuestionLeavesTheNewContractForWhatStoodBefore)
{
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 7}, {QStringLiteral("Marca"), QStringLiteral("Lancia Ypsilon")}});
    const int id = Database::open(QStringLiteral("Contratti.mdb"))
                       ->scalar("select max(IdAcquisto) from Contratti")
                       .toInt();
    // The two cases differ in what the window showed before the new contract. The second needs a
    // window that has shown nothing, so the first must end with its own closed.
    const struct {
        const char *caso;
        bool primaUnContratto;
    } casi[] = {{"a stored contract shown before", true}, {"none shown before", false}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        frmContratto *w = form<frmContratto>();
        w->show();
        if (c.primaUnContratto) {
            ASSERT_TRUE(w->apriContratto(id));
        }
        ASSERT_TRUE(w->apriDaPratica(praticaVenduta()));
        EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::Nuovo);
        EXPECT_FALSE(w->Command4->isEnabled());
        // Something typed in a box that the dossier leaves empty and the stored row lacks too, so
        // in both cases an empty NDocumento afterwards proves that the typed text was dropped.
        QTest::keyClicks(w->txtFields(NDocumento), "AX123");
        messages().clear();
        answerNext({vb::No});
        EXPECT_FALSE(w->salva());
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Posso effettuare il contratto definitivo ???"});
        // The one row is the contract added at the start; the refused one has left nothing in the
        // table.
        EXPECT_EQ(contaContratti(), 1);
        EXPECT_FALSE(w->cmdUpdate->isEnabled());
        EXPECT_FALSE(w->datPrimaryRS->qualcosaDigitato());
        EXPECT_TRUE(w->txtFields(NDocumento)->text().isEmpty());
        if (c.primaUnContratto) {
            EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::Consultazione);
            EXPECT_EQ(w->txtFields(Marca)->text(), "Lancia Ypsilon");
            EXPECT_EQ(w->txtFields(NContratto)->text(), "7");
            EXPECT_TRUE(w->Command4->isEnabled());
        } else {
            EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::Nessuno);
            EXPECT_TRUE(w->txtFields(Marca)->text().isEmpty());
            EXPECT_TRUE(w->txtFields(Marca)->isReadOnly());
            EXPECT_FALSE(w->Command4->isEnabled());
            // Nothing typed has anywhere to go.
            QTest::keyClicks(w->txtFields(Marca), "Fiat");
            EXPECT_TRUE(w->txtFields(Marca)->text().isEmpty());
        }
        // Nothing to ask on the way out.
        messages().clear();
        // With the new contract given up nothing counts as typed any more, so the close box must
        // close without a question, whether a stored contract or none is shown.
        w->close();
        testsupport::pump();
        EXPECT_EQ(messaggi(), "");
        EXPECT_FALSE(formLoaded<frmContratto>());
    }
}

} // namespace
