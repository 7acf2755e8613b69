// One dossier's whole road through the real windows, as the operator walks
// it: created as "INSERIMENTO PRATICA" creates it, filled through the place
// picker, the fiscal-code window and the customer picker, saved, found in
// both search lists, opened again with "Visualizza", edited, saved, left
// with "USCITA" and deleted with "Elimina".
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>

#include "Currency.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "PraticaTestUtil.h"
#include "frmCercaCliente.h"
#include "frmCercaLocalita.h"
#include "frmCodiceFiscale.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"

using namespace praticatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// Runs a single long scenario in which each stage depends on what the previous one stored or left
// open. The fixture supplies the places, the municipality and the customer that the pickers will
// find, plus helpers that type and click through Qt events. The test keeps the dossier's id from
// the first save and uses it to compare the table with the boxes after each later save. The two
// lists stay open from the middle of the walk to its end, so they also show how saving, re-reading
// and deleting reach a list already on screen. Messages are queued and cleared in step with the
// actions, since several checks require that none appeared.
class PraticaPercorso : public PraticaTest
{
protected:
    void SetUp() override
    {
        PraticaTest::SetUp();
        // TORINO appears twice with different postal codes, so the town's name alone cannot
        // identify the row picked. With TORRE PELLICE three places start with "tor", and MILANO
        // must stay out.
        addRow("Cap.mdb", "Codici", {{"Località", "TORINO"}, {"Cap", "10121"}, {"Provincia", "TO"}});
        addRow("Cap.mdb", "Codici", {{"Località", "TORINO"}, {"Cap", "10124"}, {"Provincia", "TO"}});
        addRow("Cap.mdb", "Codici", {{"Località", "TORRE PELLICE"}, {"Cap", "10066"}, {"Provincia", "TO"}});
        addRow("Cap.mdb", "Codici", {{"Località", "MILANO"}, {"Cap", "20100"}, {"Provincia", "MI"}});
        // The code L219 becomes part of the tax code computed later.
        addRow("Comuni.mdb", "Comuni", {{"COMU_DESCR", "TORINO"}, {"COMU_PROV", "TO"}, {"COMU_COD", "L219"}});
        // Passing "IdCliente" makes addRow() return the new customer's id, which is compared later
        // with the one stored in the dossier.
        m_cliente = addRow("Clienti.mdb", "Clienti",
                           {{"Cognome", "BIANCHI"},
                            {"Nome", "LUCA"},
                            {"PIva", "01234567897"},
                            {"Indirizzo", "VIA GARIBALDI 3"},
                            {"Città", "MILANO"},
                            {"CAP", "20100"},
                            {"Provincia", "MI - Milano"},
                            {"DataNascita", QDate(1980, 6, 5)}},
                           "IdCliente");
    }

    // Replaces a box's text by typing, as the operator does.
    static void scrivi(QLineEdit *box, const QString &testo)
    {
        // Selecting everything first makes the first key replace the old text, so a box that
        // already holds a value can be typed over.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, testo);
    }

    // Return is pressed between lines and not after the last, so the text has no trailing line
    // break. Unlike scrivi(), it does not clear the box first.
    static void scriviRighe(QPlainTextEdit *box, const QStringList &righe)
    {
        box->setFocus();
        for (int i = 0; i < righe.size(); ++i) {
            if (i > 0)
                QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClicks(box, righe.at(i));
        }
    }

    // A click on a row of a grid.
    static void cliccaRiga(DBGrid *grid, int riga)
    {
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the grid. The row has to be in view, or there is no cell to hit.
        const QRect cella = grid->visualRect(grid->model()->index(riga, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cella.center());
    }

    // Compares the text as displayed, not the stored value, and returns -1 when no row has it; the
    // caller checks this before clicking.
    static int rigaCon(DBGrid *grid, int colonna, const QString &testo)
    {
        for (int r = 0; r < grid->rowCountShown(); ++r)
            if (grid->cellText(r, colonna) == testo)
                return r;
        return -1;
    }

    QVariant m_cliente;
};

} // namespace

TEST_F(PraticaPercorso, FromInsertionToDeletion)
{
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");

    // "INSERIMENTO PRATICA": number 1, dated today, stored by its first save.
    frmPratica *w = form<frmPratica>();
    w->nuovaPratica();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Pratica");
    EXPECT_EQ(w->Text(1)->text(), "1");
    EXPECT_EQ(w->txtFields(33)->text(), oggi);
    // This box records how the window was opened: "1" for an insertion here, "3" once a list opens
    // the dossier further on.
    EXPECT_EQ(w->Text(10)->text(), "1");
    // The new dossier exists only in the window until it is saved, so the table is still empty.
    ASSERT_EQ(contaPratiche(), 0);
    ASSERT_TRUE(w->salva()) << messaggi();
    ASSERT_EQ(contaPratiche(), 1);
    // Read only after the save, when the row is in the table; every later look at the stored
    // fields uses this id.
    const QVariant id = w->datPrimaryRS()->recordset()->value("IdPratica");

    // "DATI PRATICA": the vehicle and its costs, typed.
    w->Combo(5)->setCurrentText("FIAT");
    scrivi(w->Text(7), "PANDA 1.2");
    scrivi(w->txtFields(27), "AB123CD");
    scrivi(w->txtFields(61), "5000");
    scrivi(w->txtFields(43), "300");
    scrivi(w->txtFields(44), "150");
    // The totals are checked only after the cost boxes have been left, as the operator leaves them
    // by moving on.
    lasciaCasella(w->txtFields(44));
    scrivi(w->txtFields(45), "1000");
    lasciaCasella(w->txtFields(45));
    // 300 + 150 = 450 in costs; with the 5000 and the 1000 the price below comes to 6450.
    EXPECT_EQ(w->txtFields(46)->text(), "450,00");
    EXPECT_EQ(w->txtFields(68)->text(), "6.450,00");
    scriviRighe(w->memo("Text4"), {"Clima automatico", "Radio DAB"});
    scriviRighe(w->memo("Text2"), {"Tagliando", "Freni anteriori"});

    // The supplier's town through the place picker.
    scrivi(w->txtFields(4), "tor");
    w->Command(21)->click();
    ASSERT_TRUE(formLoaded<frmCercaLocalita>());
    frmCercaLocalita *luoghi = form<frmCercaLocalita>();
    EXPECT_TRUE(luoghi->isVisible());
    EXPECT_EQ(luoghi->DBGrid1->rowCountShown(), 3);
    // Picks the second TORINO by its postal code, so a picker that handed back merely the first
    // match would fail the check on "10124".
    const int riga = rigaCon(luoghi->DBGrid1, 2, "10124");
    ASSERT_GE(riga, 0);
    cliccaRiga(luoghi->DBGrid1, riga);
    luoghi->Command1->click();
    // Lets pending events run, so that the picker's closing is complete before the test asks
    // whether it is still loaded.
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmCercaLocalita>());
    EXPECT_EQ(w->txtFields(4)->text(), "TORINO");
    EXPECT_EQ(w->txtFields(5)->text(), "10124");
    EXPECT_EQ(w->txtFields(24)->text(), "TO");

    // The supplier's tax code through "TROVA CODICE FISCALE".
    w->Command(13)->click();
    ASSERT_TRUE(formLoaded<frmCodiceFiscale>());
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    EXPECT_TRUE(cf->isVisible());
    scrivi(cf->txtCognome, "ROSSI");
    scrivi(cf->txtNome, "MARIO");
    scrivi(cf->Text4, "M");
    // Typed without selecting first, as the box is still empty. The town is completed from "tor",
    // and its code appears in Text3.
    cf->Text1->setFocus();
    QTest::keyClicks(cf->Text1, "tor");
    EXPECT_EQ(cf->Text1->text(), "TORINO");
    EXPECT_EQ(cf->Text3->text(), "L219");
    scrivi(cf->txtDataNascita, "01/02/1970");
    cf->cmdElabora->click();
    // RSS and MRA are the consonants of ROSSI and of MARIO with its first vowel; 70B01 is 1
    // February 1970, B standing for February and the day unchanged for a man; L219 is the
    // municipality. The check letter comes from the weighted sum of the first fifteen characters:
    // 113 modulo 26 is 9, which is J.
    EXPECT_EQ(cf->txtCodiceFiscale->text(), "RSSMRA70B01L219J");
    // The code reaches the dossier when it is computed, before the window is closed.
    EXPECT_EQ(w->txtFields(1)->text(), "RSSMRA70B01L219J");
    cf->Command1->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmCodiceFiscale>());

    // "SALVA": no buyer yet, so the vehicle is in stock.
    w->Command(1)->click();
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(campo(id, "Targa"), QVariant(QString("AB123CD")));
    EXPECT_EQ(campo(id, "Marca"), QVariant(QString("FIAT")));
    EXPECT_EQ(campo(id, "CittaFornitore"), QVariant(QString("TORINO")));
    EXPECT_EQ(campo(id, "CapFornitore"), QVariant(QString("10124")));
    EXPECT_EQ(campo(id, "CFFornitore"), QVariant(QString("RSSMRA70B01L219J")));
    // Line breaks are stored as carriage return plus line feed, while the box works with a bare
    // line feed, as the reopened dossier shows below.
    EXPECT_EQ(campo(id, "Accessori"), QVariant(QString("Clima automatico\r\nRadio DAB")));
    EXPECT_EQ(campo(id, "Lavori"), QVariant(QString("Tagliando\r\nFreni anteriori")));
    // 6450.00 compared as 645000 cents, so no rounding or number format is involved.
    EXPECT_EQ(campo(id, "PrezzoEsposto").value<Currency>(), Currency::fromCents(645000));
    EXPECT_EQ(campo(id, "DataPratica"), QVariant(QDate::currentDate()));
    EXPECT_EQ(campo(id, "Venduta"), QVariant(false));

    // Both lists find it.
    frmListInc *tutte = apriLista<frmListInc>();
    ASSERT_EQ(tutte->DBGrid1->rowCountShown(), 1);
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 2), "AB123CD");
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 8), "6.450,00");
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    ASSERT_EQ(giacenza->DBGrid1->rowCountShown(), 1);
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 4), "PANDA 1.2");

    // Found by plate in the unsold list; a second Enter opens it.
    giacenza->Command(2)->click();
    // Small letters and only part of the plate: the search has to find AB123CD all the same.
    QTest::keyClicks(giacenza->RicercaTxt, "ab1");
    QTest::keyClick(giacenza->RicercaTxt, Qt::Key_Return);
    // The first Enter moves the focus to the button that opens the dossier. The second is sent
    // straight to that button, so without this check a wrong focus would go unnoticed.
    ASSERT_EQ(giacenza->focusWidget(), giacenza->Command(12));
    QTest::keyClick(giacenza->Command(12), Qt::Key_Return);
    EXPECT_EQ(w->Text(10)->text(), "3");
    // The window that made the insertion is still open and is reused, so this confirms that it now
    // stands on the stored dossier.
    EXPECT_EQ(w->datPrimaryRS()->recordset()->value("IdPratica"), id);
    EXPECT_EQ(w->txtFields(33)->text(), oggi);
    EXPECT_EQ(w->memo("Text4")->toPlainText(), "Clima automatico\nRadio DAB");
    EXPECT_EQ(w->txtFields(1)->text(), "RSSMRA70B01L219J");

    // "DATI VENDITA": the buyer through the customer picker, then the sale.
    w->SSTab1()->setCurrentIndex(1);
    scrivi(w->Text(12), "0123");
    w->Command(18)->click();
    ASSERT_TRUE(formLoaded<frmCercaCliente>());
    frmCercaCliente *clienti = form<frmCercaCliente>();
    EXPECT_TRUE(clienti->isVisible());
    // Queued before the click, because the question is asked and answered while the click is still
    // being handled.
    answerNext({vb::Yes});
    clienti->Command1->click();
    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_EQ(messages().first().text, "Memorizzare il cliente nella pratica ???");
    // Emptied so that the check after the next save counts only new messages.
    messages().clear();
    EXPECT_EQ(w->txtCognome()->text(), "BIANCHI");
    EXPECT_EQ(w->txtNome()->text(), "LUCA");
    EXPECT_EQ(w->Text(26)->text(), m_cliente.toString());
    EXPECT_EQ(w->txtFields(31)->text(), "MILANO");
    EXPECT_EQ(w->txtFields(30)->text(), "MI");
    EXPECT_EQ(w->txtDataNascita()->text(), "05/06/1980");
    scrivi(w->txtFields(74), "10/12/2026");
    scrivi(w->txtFields(76), "7000");
    scriviRighe(w->memo("txtFields(42)"), {"Bonifico 50%", "Saldo alla consegna"});
    w->SSTab1()->setCurrentIndex(0);
    scrivi(w->Text(7), "PANDA 1.2 EASY");

    w->Command(1)->click();
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(campo(id, "Modello"), QVariant(QString("PANDA 1.2 EASY")));
    EXPECT_EQ(campo(id, "IntCognome"), QVariant(QString("BIANCHI")));
    EXPECT_EQ(campo(id, "CodIntestatario").toString(), m_cliente.toString());
    EXPECT_EQ(campo(id, "ProvIntestatario"), QVariant(QString("MI")));
    EXPECT_EQ(campo(id, "NascitaIntestatario"), QVariant(QDate(1980, 6, 5)));
    EXPECT_EQ(campo(id, "DataVendita"), QVariant(QDate(2026, 12, 10)));
    EXPECT_EQ(campo(id, "PrezzoVendita").value<Currency>(), Currency::fromCents(700000));
    EXPECT_EQ(campo(id, "TipoPagamento"), QVariant(QString("Bonifico 50%\r\nSaldo alla consegna")));
    // The accessories were not touched this time: loading and saving them again must neither
    // double nor lose a line break.
    EXPECT_EQ(campo(id, "Accessori"), QVariant(QString("Clima automatico\r\nRadio DAB")));
    // The same flag was false at the first save; the buyer chosen in between has turned it.
    EXPECT_EQ(campo(id, "Venduta"), QVariant(true));

    // The list that opened it shows the saved row; read again, the sold
    // vehicle leaves the stock and the whole list shows it sold.
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 4), "PANDA 1.2 EASY");
    // Stands for a click on a column header, which makes the list read its rows again. Until then
    // the sold vehicle is still shown among the unsold ones.
    Q_EMIT giacenza->DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(giacenza->DBGrid1->rowCountShown(), 0);
    Q_EMIT tutte->DBGrid1->horizontalHeader()->sectionClicked(0);
    ASSERT_EQ(tutte->DBGrid1->rowCountShown(), 1);
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 4), "PANDA 1.2 EASY");
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 14), "BIANCHI");
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 15), "Sì");

    // "USCITA" with nothing left to store.
    w->Command(7)->click();
    // Lets the window finish closing before the check. From here on the test no longer uses w and
    // works through the list alone.
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmPratica>());
    EXPECT_TRUE(messages().isEmpty()) << messaggi();

    // "Elimina" asks, then the dossier leaves the table and the list.
    answerNext({vb::Yes});
    tutte->Command(11)->click();
    ASSERT_EQ(messages().size(), 1) << messaggi();
    // Only the opening of the question is fixed here, as more text follows the line break.
    EXPECT_TRUE(messages().first().text.startsWith("Cancellare questa Pratica ???\n"));
    EXPECT_EQ(messages().first().title, "Cancella");
    // The row must be gone from the table as well as from the grid, since a list that merely hid
    // it would still show zero rows.
    EXPECT_EQ(contaPratiche(), 0);
    EXPECT_EQ(tutte->DBGrid1->rowCountShown(), 0);
}
