// The commission and margin-scheme invoice windows driven as the operator
// drives them: the look-up of every section, the schemes each type refuses,
// numbering per register, the current rates, the customer picker, the
// instalment hand-off, and a walk that saves, prints, edits and deletes an
// invoice of each window.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>

#include "DBGrid.h"
#include "FatturaVeicoliTestUtil.h"
#include "TipiFattura.h"
#include "TipiRegistro.h"
#include "MsgBox.h"
#include "Printer.h"
#include "frmCercaCliente.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"

using namespace fatturetest;
using fatture::FinestraFattura;
using fatture::RichiestaScadenze;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// The table has the same name as the one in FattureIva.mdb, so the file name alone tells this
// register from that one. Tests call this again after each save or deletion to see the new rows.
QList<QVariantMap> provvigioni()
{
    return testsupport::rowsOf("FattureIva1.mdb", "FattureIva");
}

QList<QVariantMap> margine()
{
    return testsupport::rowsOf("FattureEsenti.mdb", "FattureEsenti");
}

class FatturaAltreTest : public FatturaVeicoliTest
{
protected:
    // Moves to the last invoice before the window is shown. The window comes back in consultation,
    // with no new invoice begun, so a test still has to press Aggiungi or edit.
    template <class W> W *apriFinestra()
    {
        W *w = form<W>();
        w->vaiAllUltima();
        w->show();
        return w;
    }

    // Chooses the type (none in the margin window), presses Aggiungi, types
    // the plate and leaves its box.
    static void nuovaIn(FormFattura *w, int opzione, const QString &targa)
    {
        // Zero stands for a window without option buttons: in the margin window Option(1) is null,
        // so a click there would go through a null pointer.
        if (opzione > 0)
            w->Option(opzione)->click();
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(10), targa);
        // Leaving the box is what runs the look-up, so callers can check the filled boxes or the
        // messages as soon as this returns. An empty plate goes the same way, and types 5 and 15
        // still get their description.
        lascia(w->txtFields(10));
    }
};

} // namespace

TEST_F(FatturaAltreTest, CommissionWindowOffersSixteenTypes)
{
    frmFatturaIva1 *w = apriFinestra<frmFatturaIva1>();
    EXPECT_EQ(w->objectName(), "frmFatturaIva1");
    EXPECT_EQ(w->windowTitle(), "Fatture");
    for (int n = 1; n <= 16; ++n) {
        ASSERT_NE(w->Option(n), nullptr) << n;
        EXPECT_TRUE(w->Option(n)->isVisibleTo(w)) << n;
        EXPECT_TRUE(w->Option(n)->isEnabled()) << n;
        EXPECT_FALSE(w->Option(n)->isChecked()) << n;
    }
    EXPECT_EQ(w->Option(1)->text(), "FATTURA LIBERA");
    EXPECT_EQ(w->Option(13)->text(), "FATTURA IVA *");
    EXPECT_FALSE(w->Command3->isEnabled());
    // Pressed with no type chosen: the window must ask for one and stay in consultation, not open
    // an invoice without a type.
    w->cmdInserisci->click();
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{"Contrassegnare il tipo di Fattura da utilizzare !!!!"});
    EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);
}

// The commission window offers the document types every invoice window
// offers, in their order; the types the buyer issues (TD16 to TD23) are
// refused by the shared rule, and only those.
TEST_F(FatturaAltreTest, CommissionWindowOffersEveryDocumentType)
{
    frmFatturaIva1 *w = apriFinestra<frmFatturaIva1>();
    QStringList offerte;
    for (int i = 0; i < w->Combo1->count(); ++i)
        offerte << w->Combo1->itemText(i);
    EXPECT_EQ(offerte, fatture::vociTipoDocumento());
    EXPECT_TRUE(offerte.contains("TD18 - Integrazione per acquisto di beni intracomunitari"));
    for (const QString &v : fatture::vociTipoDocumento()) {
        // Takes the two digits after "TD": "TD18" gives 18, which lies in 16 to 23, so a refusal
        // is expected, while any number outside that range must give an empty one.
        const int n = fatture::tipoDocumentoDellaVoce(v).mid(2, 2).toInt();
        EXPECT_EQ(registrifatture::rifiutoTipoDocumento(fatture::tipoDocumentoDellaVoce(v)).isEmpty(),
                  n < 16 || n > 23)
            << v.toStdString();
    }
    // The rule is also given the whole entry here, not just its code, and its message must quote
    // that entry in full.
    EXPECT_TRUE(registrifatture::rifiutoTipoDocumento("TD21 - Autofattura per splafonamento")
                    .contains("TIPO DOCUMENTO «TD21 - Autofattura per splafonamento»"));
}

TEST_F(FatturaAltreTest, EveryCommissionSectionFillsItsInvoice)
{
    struct Caso {
        int opzione;
        const char *targa;
        const char *cliente;
        const char *codiceCliente;
        const char *descrizione;
        // An empty string in these fields means an empty box, which is not the same as "0,00":
        // type 3 shows "0,00" for VAT but nothing for the withholding.
        const char *note; // txtFields(23)
        // Esente, Imponibile, Iva, Ritenuta, Totale after the look-up
        std::array<const char *, 5> totali;
        bool marcata; // the plate's dossier is the one saving marks sold
    };
    const char *fiat = "FIAT PUNTO TARGA: AB123CD TELAIO N.: T1";
    const char *lancia = "LANCIA YPSILON TARGA: MG456HH TELAIO N.: T2";
    // These strings are named variables because the table below keeps only their c_str() pointers,
    // so they must live as long as the table does.
    const std::string usatoFiat = std::string("VENDITA VEICOLO USATO ") + fiat;
    const std::string usatoLancia = std::string("VENDITA VEICOLO USATO ") + lancia;
    const std::string provvigioniLancia = std::string("PROVVIGIONI SU VENDITA VEICOLO ") + lancia;
    const char *bonifico = "Bonifico a 30 giorni";
    const char *intermediazione = "Vi emettiamo fattura per intermediazione svolta";
    // Type 2 takes the VAT out of the price: 10.000,00 / 1,22 = 8.196,72, leaving 1.803,28. Type 9
    // adds 4% on top: 10.000,00 + 400,00 = 10.400,00. Type 14 splits the price so that 60% of the
    // net is exempt and 40% bears 22%: 10.000,00 / 1,088 = 9.191,18, hence 5.514,71 exempt,
    // 3.676,47 taxable and 808,82 of VAT.
    const Caso casi[] = {
        {1, "AB123CD", "", "", "", "", {"", "", "", "", ""}, false},
        {2,
         "AB123CD",
         "ROSSI MARIO",
         "7",
         usatoFiat.c_str(),
         bonifico,
         {"", "8.196,72", "1.803,28", "", "10.000,00"},
         true},
        {3,
         "mg456hh",
         "D'ANNUNZIO GABRIELE",
         "",
         usatoLancia.c_str(),
         "",
         {"", "8.500,00", "0,00", "", "8.500,00"},
         true},
        {4, "MG456HH", "D'ANNUNZIO GABRIELE", "", provvigioniLancia.c_str(), "", {"", "", "", "", ""}, true},
        {5, "", "", "", intermediazione, "", {"", "", "", "", ""}, false},
        {6, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"10.000,00", "0,00", "0,00", "", "10.000,00"}, true},
        // The buyer of the dossier, whatever customer was looked at before.
        {7, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"10.000,00", "0,00", "0,00", "", "10.000,00"}, true},
        {8, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"", "1.229,51", "270,49", "0,00", "1.500,00"}, true},
        {9, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"", "10.000,00", "400,00", "", "10.400,00"}, true},
        // The total is the operator's: nothing to split yet.
        {10, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"", "", "", "", ""}, true},
        {11, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"10.000,00", "0,00", "0,00", "", "10.000,00"}, true},
        {12,
         "MG456HH",
         "D'ANNUNZIO GABRIELE",
         "",
         lancia,
         "",
         {"", "8.500,00", "0,00", "", "8.500,00"},
         true},
        {13, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"", "8.196,72", "1.803,28", "", "10.000,00"}, true},
        {14,
         "AB123CD",
         "ROSSI MARIO",
         "7",
         fiat,
         "",
         {"5.514,71", "3.676,47", "808,82", "", "10.000,00"},
         true},
        {15, "", "", "", intermediazione, "", {"", "", "", "", ""}, false},
        {16, "AB123CD", "ROSSI MARIO", "7", fiat, "", {"10.000,00", "0,00", "0,00", "", "10.000,00"}, true},
    };
    // One window serves all sixteen cases in turn, so a value left from the case before shows up
    // as a failure: type 4 must have empty amounts right after type 3 filled in 8.500,00.
    frmFatturaIva1 *w = apriFinestra<frmFatturaIva1>();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.opzione);
        messages().clear();
        nuovaIn(w, c.opzione, QString::fromUtf8(c.targa));
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        EXPECT_EQ(w->Tipo->text(), QString::number(c.opzione));
        EXPECT_EQ(w->txtFields(6)->text(), QString::fromUtf8(c.cliente));
        EXPECT_EQ(w->Text11->text(), c.codiceCliente);
        EXPECT_EQ(w->Text6->toPlainText(), QString::fromUtf8(c.descrizione));
        EXPECT_EQ(w->txtNote->toPlainText(), c.note);
        EXPECT_EQ(w->Text1->text(), c.totali[0]);
        EXPECT_EQ(w->Text3->text(), c.totali[1]);
        EXPECT_EQ(w->Text4->text(), c.totali[2]);
        EXPECT_EQ(w->Text7->text(), c.totali[3]);
        EXPECT_EQ(w->Text5->text(), c.totali[4]);
        const auto individuata = w->praticaIndividuata();
        // Asserted, not just expected, so a wrong result ends the test here. Types 1, 5 and 15
        // must find no dossier, even though type 1 is given a plate that exists.
        ASSERT_EQ(individuata.has_value(), c.marcata);
        if (individuata) {
            // The dossier holds the plate in capitals although type 3 types it as "mg456hh", so
            // the look-up must not depend on case.
            EXPECT_EQ(individuata->pratica.targa, QString::fromUtf8(c.targa).toUpper());
        }
        // Abandoned: nothing reaches the register.
        w->Command4->click();
        EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);
    }
    EXPECT_TRUE(provvigioni().isEmpty());
}

TEST_F(FatturaAltreTest, EachWindowRefusesTheOtherSchemeAndTellsAPlateNotFound)
{
    struct Caso {
        bool finestraMargine;
        int opzione;
        const char *targa;
        const char *messaggio;
    };
    // MG456HH is the margin dossier and AB123CD the VAT one. Each row pairs a dossier with a type
    // or a window of the other scheme, and the message names the scheme to use instead.
    const Caso casi[] = {
        {false, 2, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {false, 9, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {false, 13, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {false, 14, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {false, 16, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {false, 3, "AB123CD", "Utilizzare Fattura con Iva !!!!"},
        {false, 12, "AB123CD", "Utilizzare Fattura con Iva !!!!"},
        // The margin window refuses a dossier bought with VAT.
        {true, 0, "AB123CD", "Utilizzare Fattura con Iva !!!!"},
    };
    frmFatturaIva1 *p = apriFinestra<frmFatturaIva1>();
    frmFatturaSenza *m = apriFinestra<frmFatturaSenza>();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.opzione);
        // The two windows are different classes, so the conditional needs one side cast to the
        // shared base before the other can convert to it.
        FormFattura *w = c.finestraMargine ? static_cast<FormFattura *>(m) : p;
        messages().clear();
        nuovaIn(w, c.opzione, c.targa);
        EXPECT_EQ(testsupport::messageTexts(), QStringList{c.messaggio});
        // A refusal for the wrong scheme drops the new invoice altogether: back to consultation,
        // boxes disabled, no dossier kept and no customer filled in. This also lets the next case
        // start from Aggiungi in the same window.
        EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);
        EXPECT_FALSE(w->Picture1->isEnabled());
        EXPECT_FALSE(w->praticaIndividuata().has_value());
        EXPECT_EQ(w->txtFields(6)->text(), "");
    }

    // A plate that matches no dossier is told in both windows, and what was
    // typed stays pending.
    for (FormFattura *w : {static_cast<FormFattura *>(p), static_cast<FormFattura *>(m)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        messages().clear();
        if (w == p)
            w->Option(2)->click();
        w->cmdInserisci->click();
        // The customer is typed before the plate, so that the failed look-up has something it
        // could wrongly wipe.
        QTest::keyClicks(w->txtFields(6), "Cliente a mano");
        QTest::keyClicks(w->txtFields(10), "XX000XX");
        lascia(w->txtFields(10));
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Targa non trovata !!!"});
        // Unlike the wrong scheme above, an unknown plate leaves the new invoice open, so the
        // operator can correct the plate or go on by hand.
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        EXPECT_TRUE(w->Picture1->isEnabled());
        EXPECT_EQ(w->txtFields(6)->text(), "Cliente a mano");
        EXPECT_FALSE(w->praticaIndividuata().has_value());
        w->Command4->click();
    }
    EXPECT_TRUE(provvigioni().isEmpty());
    EXPECT_TRUE(margine().isEmpty());
}

TEST_F(FatturaAltreTest, EachRegisterNumbersItsOwnInvoices)
{
    // Two registers start from different numbers and the margin one starts empty. The commission
    // window must go from 57 to 58 whatever the 40 in the other file, and the margin window must
    // begin at 1.
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 40}, {"TipoFattura", "2026"}});
    addRow("FattureIva1.mdb", "FattureIva", {{"NumeroFattura", 57}, {"TipoFattura", anno()}});
    frmFatturaIva1 *p = apriFinestra<frmFatturaIva1>();
    frmFatturaSenza *m = apriFinestra<frmFatturaSenza>();

    nuovaIn(p, 1, "");
    EXPECT_EQ(p->txtFields(0)->text(), "58");
    EXPECT_EQ(p->txtFields(15)->text(), anno());
    importi(p);
    ASSERT_TRUE(p->salva());

    // The margin window needs no type: every new invoice is "3".
    m->cmdInserisci->click();
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(m->txtFields(0)->text(), "1");
    EXPECT_EQ(m->txtFields(15)->text(), anno());
    EXPECT_EQ(m->MaskEdBox1->text(), oggi());
    EXPECT_EQ(m->Tipo->text(), "3");
    importi(m);
    ASSERT_TRUE(m->salva());
    // The second invoice is begun only after the first is stored, and its number goes from 1 to 2.
    m->cmdInserisci->click();
    EXPECT_EQ(m->txtFields(0)->text(), "2");
    importi(m);
    ASSERT_TRUE(m->salva());

    // Two rows are the one added above and the one just saved, so index 1 is the new invoice.
    ASSERT_EQ(provvigioni().size(), 2);
    EXPECT_EQ(provvigioni()[1]["NumeroFattura"].toInt(), 58);
    EXPECT_EQ(provvigioni()[1]["FlagFattura"].toString(), "1");
    ASSERT_EQ(margine().size(), 2);
    EXPECT_EQ(margine()[1]["FlagFattura"].toString(), "3");
    // Still only the row added at the start: neither window wrote to this register.
    EXPECT_EQ(registro().size(), 1);
}

TEST_F(FatturaAltreTest, CommissionVatFollowsTheCurrentParametersReadTheItalianWay)
{
    // The parameters changed after the program started.
    {
        // The inner block ends the recordset's life before the window is opened. Both rates become
        // 20, so an amount worked out with 22% VAT would show at once.
        auto par = Database::open("Tabelle.mdb")->openRecordset("Parametri");
        par->edit();
        par->setValue("IVA", 20);
        par->setValue("Ritenuta di acconto", 20);
        par->update();
    }
    frmFatturaIva1 *w = apriFinestra<frmFatturaIva1>();
    nuovaIn(w, 4, "AB123CD");
    // Type 4 leaves the amounts empty, so the operator types the taxable amount. VAT is 20% of
    // 1.000,00 = 200,00, the withholding is 20% of half of it = 100,00, and the total is 1.000,00
    // + 200,00 - 100,00 = 1.100,00. Reading the dot as a decimal point would make the amount 1.
    digita(w->Text3, "1.000,00");
    lascia(w->Text3);
    EXPECT_EQ(w->Text4->text(), "200,00");
    EXPECT_EQ(w->Text7->text(), "100,00");
    EXPECT_EQ(w->Text5->text(), "1.100,00");
    EXPECT_EQ(w->datiStampa().aliquotaIva, "20");

    // Fifty cents of VAT are VAT: nothing said, nothing recomputed.
    messages().clear();
    digita(w->Text4, "0,50");
    lascia(w->Text4);
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(w->Text4->text(), "0,50");
    // Zero is the value that is refused: the message appears and the VAT is worked out again from
    // the taxable amount, back to 200,00.
    digita(w->Text4, "0,00");
    lascia(w->Text4);
    EXPECT_EQ(testsupport::messageTexts(), QStringList{"Iva fiscalmente obbligatoria !!!"});
    EXPECT_EQ(w->Text4->text(), "200,00");

    // Type 13 splits the looked-up price again after the exempt part.
    w->cmdInserisci->click();
    answerNext({vb::Yes});
    nuovaIn(w, 13, "AB123CD");
    // The total stays at the dossier's price and the exempt part comes out of it first: 10.000,00
    // - 1.200,00 = 8.800,00, then 8.800,00 / 1,2 = 7.333,33 taxable and 1.466,67 of VAT.
    digita(w->Text1, "1.200,00");
    lascia(w->Text1);
    EXPECT_EQ(w->Text5->text(), "10.000,00");
    EXPECT_EQ(w->Text3->text(), "7.333,33");
    EXPECT_EQ(w->Text4->text(), "1.466,67");
}

TEST_F(FatturaAltreTest, CustomerPickerFillsEachWindowInItsMode)
{
    frmFatturaIva1 *p = apriFinestra<frmFatturaIva1>();
    frmFatturaSenza *m = apriFinestra<frmFatturaSenza>();
    // The second value is the mode the picker must show in its Text1, which tells it which window
    // it was opened from.
    const std::pair<FormFattura *, const char *> casi[] = {{p, "3"}, {m, "4"}};
    for (const auto &[w, modo] : casi) {
        SCOPED_TRACE(modo);
        messages().clear();
        if (w == p)
            w->Option(15)->click();
        w->cmdInserisci->click();
        // Only the start of the tax code is typed. After the pick, the same box must hold the
        // customer's whole code.
        QTest::keyClicks(w->txtFields(1), "BNC");
        w->Command6->click();
        // Checked before form() is called, since that same call is how the tests open windows and
        // would not by itself prove that the button opened the picker.
        ASSERT_TRUE(formLoaded<frmCercaCliente>());
        frmCercaCliente *c = form<frmCercaCliente>();
        EXPECT_EQ(c->Text1->text(), modo);
        // The answer is queued first because the question is asked while inserisci() is still
        // running.
        answerNext({vb::Yes});
        c->inserisci();
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Memorizzare il cliente in fattura ???"});
        EXPECT_EQ(w->txtFields(6)->text(), "Bianchi Anna");
        EXPECT_EQ(w->txtFields(30)->text(), "MI");
        EXPECT_EQ(w->txtFields(1)->text(), "BNCNNA80A41F205Z");
        // The picker fills in the customer only, so amounts are entered before the invoice is
        // saved.
        importi(w);
        ASSERT_TRUE(w->salva());
    }
    EXPECT_EQ(provvigioni()[0]["Cliente"].toString(), "Bianchi Anna");
    EXPECT_EQ(margine()[0]["Cliente"].toString(), "Bianchi Anna");
}

TEST_F(FatturaAltreTest, InstalmentsAreHandedTheWindowAndItsInvoice)
{
    frmFatturaIva1 *p = apriFinestra<frmFatturaIva1>();
    frmFatturaSenza *m = apriFinestra<frmFatturaSenza>();
    nuovaIn(p, 2, "AB123CD");
    ASSERT_TRUE(p->salva());
    nuovaIn(m, 0, "MG456HH");
    ASSERT_TRUE(m->salva());
    // Both requests carry number "1", as each register starts its own count, so the window named
    // in the request is what tells the two invoices apart. The extra parentheses keep the macro
    // from splitting the braced list at its commas.
    EXPECT_EQ(p->richiestaScadenze(),
              (RichiestaScadenze{FinestraFattura::Provvigioni, "1", anno(), oggi(), "ROSSI MARIO"}));
    EXPECT_EQ(m->richiestaScadenze(),
              (RichiestaScadenze{FinestraFattura::Margine, "1", anno(), oggi(), "D'ANNUNZIO GABRIELE"}));
    // The instalment window is not in the program yet.
    EXPECT_FALSE(p->Command3->isEnabled());
    EXPECT_FALSE(m->Command3->isEnabled());
}

TEST_F(FatturaAltreTest, CommissionInvoiceWalkSavesPrintsEditsAndDeletes)
{
    frmFatturaIva1 *w = apriFinestra<frmFatturaIva1>();
    nuovaIn(w, 4, "AB123CD");
    digita(w->Text3, "1.000,00");
    lascia(w->Text3);
    w->Combo2->setCurrentIndex(1);
    w->Combo3->setCurrentIndex(4);
    w->Text14->setText(w->Text5->text());
    ASSERT_TRUE(w->salva());
    ASSERT_EQ(provvigioni().size(), 1);
    QVariantMap f = provvigioni()[0];
    EXPECT_EQ(f["FlagFattura"].toString(), "4");
    // At the normal rates 1.000,00 gives 220,00 of VAT and a withholding of 115,00, which is 23%
    // of half the amount: 1.000,00 + 220,00 - 115,00 = 1.105,00.
    EXPECT_EQ(f["Totale"].toString(), "1.105,00");
    EXPECT_EQ(f["ModalitaPagamento"].toString(), "MP05 - Bonifico");
    // The dossier names the invoice with its register's mark.
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 P " + anno());
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());

    // Printed as it shows, to a PDF in Stampe.
    w->Command2->click();
    const QString file = Printer::instance().lastPdfFile();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));

    // Edited: only its own type runs, whatever option is set.
    w->Option(6)->click();
    w->Command1->click();
    lascia(w->txtFields(10));
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_TRUE(w->Text6->toPlainText().startsWith("PROVVIGIONI SU VENDITA VEICOLO "));
    // A withholding typed by hand is kept and only the total follows: 1.000,00 + 220,00 - 100,00 =
    // 1.120,00.
    digita(w->Text7, "100,00");
    lascia(w->Text7);
    EXPECT_EQ(w->Text5->text(), "1.120,00");
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(provvigioni()[0]["Totale"].toString(), "1.120,00");
    EXPECT_EQ(provvigioni()[0]["FlagFattura"].toString(), "4");

    // Deleted, the dossier's sale cleared on the operator's word; printed,
    // its question names the paper.
    messages().clear();
    // Two questions come in this order: whether to delete the invoice, then whether to clear the
    // sale on the dossier. The second yes is why Venduta is false at the end.
    answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(
        messages()[0].text.startsWith("Questa fattura è già stata stampata: la carta porta il numero 1/P/"))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(messages()[0].text.contains("Cancellare comunque questa fattura ???\nFattura n° "))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(provvigioni().isEmpty());
    EXPECT_FALSE(campoPratica(idIva, "Venduta").toBool());
}

// An exempt amount typed before the plate stays inside the dossier's price:
// the look-up's totals are what Salva's formula makes of the boxes.
TEST_F(FatturaAltreTest, ExemptAmountTypedBeforeThePlateIsSavedInsideTheTotal)
{
    struct Caso {
        int opzione;
        const char *targa;
        const char *esente;
        // Imponibile, Iva, Totale after the look-up, as stored
        std::array<const char *, 3> totali;
    };
    // The exempt part is taken off the price, then the VAT is split out of what is left. For the
    // first row 10.000,00 - 1.234,56 = 8.765,44, and 8.765,44 / 1,22 = 7.184,79 with 1.580,65 of
    // VAT. For the second 1.234.567,89 - 77,48 = 1.234.490,41 gives 1.011.877,39 and 222.613,02.
    // In each row the parts add up to the price to the cent.
    const Caso casi[] = {
        // "FATTURA IVA *": the VAT inside what the exempt part leaves of 10.000,00.
        {13, "AB123CD", "1.234,56", {"7.184,79", "1.580,65", "10.000,00"}},
        {13, "FE606AL", "77,48", {"1.011.877,39", "222.613,02", "1.234.567,89"}},
        // "FATTURA MARGINE *": the taxable margin is what it leaves of 8.500,00.
        {12, "MG456HH", "1.234,56", {"7.265,44", "0,00", "8.500,00"}},
    };
    // A price in the millions tests the thousands separators and the rounding to the cent on a
    // figure that does not divide evenly.
    fatturetest::pratica({{"NumRif", 106},
                          {"Targa", "FE606AL"},
                          {"Marca", "Alfa Romeo"},
                          {"Modello", "Giulia Quadrifoglio"},
                          {"IvaAcquisto", false},
                          {"PrezzoVendita", 1234567.89},
                          {"IntCognome", "CONCESSIONARIA PIÙ BELLA DELL'ALTO ADIGE S.P.A."},
                          {"CittaIntestatario", "BOLZANO"}});
    frmFatturaIva1 *w = apriFinestra<frmFatturaIva1>();
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.opzione) + " " + c.esente);
        messages().clear();
        // The steps of nuovaIn are written out here because the exempt amount has to be typed, and
        // its box left, between Aggiungi and the plate.
        w->Option(c.opzione)->click();
        w->cmdInserisci->click();
        digita(w->Text1, QString::fromUtf8(c.esente));
        lascia(w->Text1);
        QTest::keyClicks(w->txtFields(10), QString::fromUtf8(c.targa));
        lascia(w->txtFields(10));
        // The four boxes are compared as one list, so a failure prints all the amounts together.
        // The exempt amount must come through the look-up unchanged.
        EXPECT_EQ((QStringList{w->Text1->text(), w->Text3->text(), w->Text4->text(), w->Text5->text()}),
                  (QStringList{c.esente, c.totali[0], c.totali[1], c.totali[2]}));
        w->Combo3->setCurrentIndex(4);
        ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        // Each pass adds one invoice to the same register, so the newest row is the one this case
        // saved.
        const QVariantMap f = provvigioni().last();
        EXPECT_EQ(f["FlagFattura"].toString(), QString::number(c.opzione));
        EXPECT_EQ((QStringList{f["Esente"].toString(), f["Imponibile"].toString(), f["Iva"].toString(),
                               f["Totale"].toString()}),
                  (QStringList{c.esente, c.totali[0], c.totali[1], c.totali[2]}));
    }
    EXPECT_EQ(provvigioni().size(), 3);
}

TEST_F(FatturaAltreTest, MarginInvoiceWalkSavesPrintsEditsAndDeletes)
{
    // The stored row has an exempt amount but no totals, so the figures checked below can only
    // come from the look-up: 8.500,00 - 1.000,00 = 7.500,00 taxable.
    addRow("FattureEsenti.mdb", "FattureEsenti",
           {{"NumeroFattura", 1},
            {"TipoFattura", "2026"},
            {"DataFattura", QDate(2026, 3, 10)},
            {"FlagFattura", "12"},
            {"Targa", "MG456HH"},
            {"Esente", "1.000,00"},
            {"TipoPagamento", "Contanti"}});
    frmFatturaSenza *w = apriFinestra<frmFatturaSenza>();
    ASSERT_NE(w->Label7, nullptr);
    EXPECT_EQ(w->Label7->text(), "FATTURA IVA ASSOLTA");
    EXPECT_EQ(w->Option(1), nullptr);

    // A stored "12" runs its own section: no prefix, the notes kept, the
    // exempt part out of the price.
    w->Command1->click();
    lascia(w->txtFields(10));
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(w->Text6->toPlainText(), "LANCIA YPSILON TARGA: MG456HH TELAIO N.: T2");
    EXPECT_EQ(w->txtNote->toPlainText(), "Contanti");
    EXPECT_EQ(w->Text3->text(), "7.500,00");
    EXPECT_EQ(w->Text5->text(), "8.500,00");
    // No box of this window recomputes the amounts.
    digita(w->Text1, "500,00");
    lascia(w->Text1);
    EXPECT_EQ(w->Text3->text(), "7.500,00");
    // Totals that no longer add up are not stored.
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Il TOTALE 8.500,00 non torna: IMPONIBILE + IVA + ESENTE fa 8.000,00 !!! "
                                  "Correggere gli importi.");
    // The refused save must not have touched the stored row, which still holds the old exempt
    // amount.
    EXPECT_EQ(margine()[0]["Esente"].toString(), "1.000,00");
    // Putting 1.000,00 back makes the sum 8.500,00 again, and the same edit can then be saved
    // without starting over.
    digita(w->Text1, "1.000,00");
    lascia(w->Text1);
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(margine()[0]["FlagFattura"].toString(), "12");
    // The dossier names the invoice with an "M" for this register, where the commission register
    // writes a "P", so equal numbers in the two registers stay distinct.
    EXPECT_EQ(campoPratica(idMargine, "NumFatturaVendita").toString(), "1 M 2026");

    // A new invoice: type "3" from the plate, saved, printed.
    messages().clear();
    answerNext({vb::Yes}); // the dossier is already sold with invoice 1
    nuovaIn(w, 0, "mg456hh");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("risulta già venduta con la fattura n° 1 M 2026"));
    EXPECT_EQ(w->txtFields(0)->text(), "2");
    EXPECT_EQ(w->Text6->toPlainText(), "VENDITA VEICOLO USATO LANCIA YPSILON TARGA: MG456HH TELAIO N.: T2");
    // The new invoice has no exempt part, so the whole price is taxable margin, unlike invoice 1
    // for the same dossier, which kept 7.500,00.
    EXPECT_EQ(w->Text3->text(), "8.500,00");
    EXPECT_EQ(w->Text4->text(), "0,00");
    EXPECT_EQ(w->Text5->text(), "8.500,00");
    ASSERT_TRUE(w->salva());
    // Once the operator has agreed to go on, the dossier's reference moves from invoice 1 to the
    // new one.
    EXPECT_EQ(campoPratica(idMargine, "NumFatturaVendita").toString(), "2 M 2026");
    w->Command2->click();
    const QString file = Printer::instance().lastPdfFile();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));

    // Deleted, the dossier's sale kept on the operator's word.
    messages().clear();
    // The invoice just saved is the one deleted, leaving only invoice 1 in the register. The "No"
    // goes to the second question, so the dossier stays marked as sold.
    answerNext({vb::Yes, vb::No});
    w->Command4->click();
    EXPECT_EQ(margine().size(), 1);
    EXPECT_TRUE(campoPratica(idMargine, "Venduta").toBool());
}

// "Stampa" and "Fattura Elettronica" have access keys in each invoice
// window, no two controls of a window share one, and Alt with the key
// presses the button.
TEST_F(FatturaAltreTest, EveryButtonOfTheInvoiceWindowsHasItsOwnAccessKey)
{
    // Finds the access key in a Qt caption. A doubled "&&" is a plain ampersand and is skipped as
    // a pair: "A && &B" gives B. The loop stops one short of the end, so a trailing "&" never
    // reads past the text, and a caption without a key gives a null character.
    const auto tasto = [](const QString &testo) -> QChar {
        for (qsizetype i = 0; i + 1 < testo.size(); ++i) {
            if (testo.at(i) != QLatin1Char('&'))
                continue;
            if (testo.at(i + 1) != QLatin1Char('&'))
                return testo.at(i + 1).toUpper();
            ++i;
        }
        return {};
    };
    // Each window is held as a function, so it is opened only when its turn comes and not while
    // the table is built.
    const struct {
        const char *nome;
        std::function<FormFattura *()> apri;
    } casi[] = {
        {"FATTURE IVA", [this] { return apriFinestra<frmFatturaVeicoli>(); }},
        {"FATTURE PROVVIGIONI", [this] { return apriFinestra<frmFatturaIva1>(); }},
        {"FATTURE MARGINE", [this] { return apriFinestra<frmFatturaSenza>(); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        FormFattura *w = c.apri();
        QApplication::setActiveWindow(w);
        // Qt runs a shortcut only in the active window, so the key presses below would do nothing
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QMap<QChar, QString> chi;
        QStringList testi;
        for (QWidget *x : w->findChildren<QWidget *>()) {
            // Hidden controls are left out, so they cannot count as a clash with a key the
            // operator sees.
            if (!x->isVisibleTo(w))
                continue;
            QString testo;
            if (auto *b = qobject_cast<QAbstractButton *>(x))
                testo = b->text();
            else if (auto *l = qobject_cast<QLabel *>(x); l && l->buddy())
                testo = l->text();
            const QChar k = tasto(testo);
            if (k.isNull())
                continue;
            EXPECT_FALSE(chi.contains(k)) << QString(k).toStdString() << ": " << chi.value(k).toStdString()
                                          << " and " << testo.toStdString();
            // The caption is kept with its key so that a later clash can name both controls.
            chi.insert(k, testo);
        }
        for (QPushButton *b : {w->Command2, w->Command5}) {
            const QChar k = tasto(b->text());
            ASSERT_FALSE(k.isNull()) << b->text().toStdString();
            // Only the press is looked at: nothing is printed or written.
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            // The spy must come after the disconnect, which removes every receiver of the signal
            // and would remove the spy too.
            QSignalSpy premuto(b, &QAbstractButton::clicked);
            // The cast works because Qt's codes for letter keys equal the capital letters'
            // character codes, which is why the helper returns capitals.
            QTest::keyClick(w, Qt::Key(k.unicode()), Qt::AltModifier);
            // The count is looked at first because wait() waits for a further signal: if the press
            // had already arrived, it would run the full two seconds and fail.
            EXPECT_TRUE(premuto.count() == 1 || premuto.wait(2000)) << b->text().toStdString();
        }
        EXPECT_EQ(w->Command2->text().remove('&'), "Stampa");
        EXPECT_EQ(w->Command5->text().remove('&'), "Fattura Elettronica");
        // Closed before the next window opens: its two buttons have lost their handlers, and it
        // would still be there to compete for the active state.
        w->unload();
        testsupport::pump();
    }
}
