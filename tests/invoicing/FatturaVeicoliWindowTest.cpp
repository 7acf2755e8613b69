// The vehicle and rental invoice window driven as the operator drives it:
// opening, the type options, adding from a plate, a rental letter or a
// customer, the look-up of every section, saving with the dossier's sold
// marks, editing and deleting.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <functional>

#include "AggiungiScadenze.h"
#include "DBGrid.h"
#include "EvidenziaCampo.h"
#include "FatturaVeicoliTestUtil.h"
#include "MsgBox.h"
#include "PaginaFatturaPratica.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "Stampa.h"
#include "StampaFattura.h"
#include "StorageFaults.h"
#include "frmCercaCliente.h"

using namespace fatturetest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

} // namespace

// Checks the window at rest: with no type chosen and no invoice stored, neither Aggiungi nor
// Command1 may open the boxes for typing.
TEST_F(FatturaVeicoliTest, OpensWithoutLogoAndAsksForAType)
{
    frmFatturaVeicoli *w = apri();
    EXPECT_EQ(w->windowTitle(), "Fatture");
    EXPECT_TRUE(w->ImgLogo->pixmap().isNull());
    EXPECT_FALSE(w->Picture1->isEnabled());
    EXPECT_FALSE(w->Picture2->isEnabled());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 0);
    // The failing option number is streamed into the message, since the sixteen checks share one
    // line.
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE(w->Option(n)->isChecked()) << n;
    // Option 11 is shown but cannot be chosen, while 12 and 14 are hidden. Invoices already stored
    // with those types are covered by the test that edits types 11 to 14.
    EXPECT_TRUE(w->Option(11)->isVisibleTo(w));
    EXPECT_FALSE(w->Option(11)->isEnabled());
    EXPECT_FALSE(w->Option(12)->isVisibleTo(w));
    EXPECT_FALSE(w->Option(14)->isVisibleTo(w));
    EXPECT_FALSE(w->Command3->isEnabled());

    w->cmdInserisci->click();
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{"Contrassegnare il tipo di Fattura da utilizzare !!!!"});
    // The refused Aggiungi must not leave a half-started invoice: the state stays Consultazione.
    EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);
    EXPECT_FALSE(w->Picture1->isEnabled());

    // Nothing to edit on an empty register.
    messages().clear();
    w->Command1->click();
    EXPECT_EQ(testsupport::messageTexts(), QStringList{"Nessuna fattura da modificare !!!"});
    EXPECT_FALSE(w->Picture1->isEnabled());
}

// The suggested number is the last one plus one, and a number typed by hand is checked against the
// register when saving.
TEST_F(FatturaVeicoliTest, AddNumbersAfterTheLastInvoiceWithItsYear)
{
    // The year must be the current one: the refusal at the end compares number and year together,
    // as 17/year.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 17}, {"TipoFattura", anno()}, {"FlagFattura", "2"}});
    frmFatturaVeicoli *w = apri();
    EXPECT_EQ(w->txtFields(0)->text(), "17");
    // The code stored is not always the option's number: option 1 gives "20" and option 13 gives
    // "30", while option 15 keeps "15". Code that reads FlagFattura must use the code.
    const std::pair<int, const char *> tipi[] = {{1, "20"}, {13, "30"}, {15, "15"}};
    for (const auto &[opzione, codice] : tipi) {
        SCOPED_TRACE(opzione);
        w->Option(opzione)->click();
        w->cmdInserisci->click();
        // Stays 18 on each round because the invoices started before were never stored, so 17 is
        // still the last.
        EXPECT_EQ(w->txtFields(0)->text(), "18");
        EXPECT_EQ(w->txtFields(15)->text(), anno());
        EXPECT_EQ(w->MaskEdBox1->text(), oggi());
        EXPECT_EQ(w->Tipo->text(), codice);
        EXPECT_EQ(w->txtFields(24)->text(), "");
    }
    // The loop ends on type 15, which needs no dossier: amounts and a buyer are enough for Salva
    // to accept it.
    importi(w);
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(registro().last()["FlagFattura"].toString(), "15");
    EXPECT_EQ(registro().last()["NumeroFattura"].toInt(), 18);
    // A number typed over one already held is refused.
    w->Option(2)->click();
    w->cmdInserisci->click();
    // Replaces the suggested number with the one the first row holds. The invoice has no plate
    // either, yet the number is the one thing told: a Salva gives one refusal.
    digita(w->txtFields(0), "17");
    importi(w);
    messages().clear();
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{QStringLiteral("Il numero 17/%1 della casella N° FATTURA è già usato da un'altra "
                                         "fattura: cambiare il numero !!!")
                              .arg(anno())});
    EXPECT_EQ(registro().size(), 2);
}

// Follows one sale from plate to register and dossier: the look-up fills the boxes, Salva writes
// the invoice, and the dossier receives its sold marks.
TEST_F(FatturaVeicoliTest, VatInvoiceFromPlateSavedMarksTheDossier)
{
    frmFatturaVeicoli *w = apri();
    w->Option(2)->click();
    w->cmdInserisci->click();
    EXPECT_EQ(w->txtFields(0)->text(), "1");
    EXPECT_EQ(w->txtFields(15)->text(), anno());
    EXPECT_EQ(w->MaskEdBox1->text(), oggi());
    EXPECT_EQ(w->Tipo->text(), "2");
    EXPECT_TRUE(w->Picture1->isEnabled());
    QTest::keyClicks(w->txtFields(10), "ab123cd");
    lascia(w->txtFields(10));

    // A dossier that is unsold and of the right scheme is taken without any question.
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(w->txtFields(3)->text(), "101");
    EXPECT_EQ(w->Combo1->currentText(), "TD01 - Fattura");
    EXPECT_EQ(w->txtFields(6)->text(), "ROSSI MARIO");
    EXPECT_EQ(w->txtFields(30)->text(), "TO");
    EXPECT_EQ(w->txtFields(1)->text(), "RSSMRA70A01L219X");
    EXPECT_EQ(w->Text11->text(), "7");
    EXPECT_EQ(w->Text15->toPlainText(), "Banca Uno");
    EXPECT_EQ(w->txtNote->toPlainText(), "Bonifico a 30 giorni");
    // The description turns make and model to capitals for the page; the register's Marca, checked
    // below, keeps "Fiat" as the dossier has it.
    EXPECT_EQ(w->Text6->toPlainText(), "VENDITA VEICOLO USATO FIAT PUNTO TARGA: AB123CD TELAIO N.: T1");
    // NUMERO INVIO names the file, and a new invoice has none yet.
    EXPECT_EQ(w->Text12->text(), "");
    // The price already includes VAT, so the total is the starting point: 10.000,00 / 1,22 =
    // 8.196,72, and the rest, 1.803,28, is VAT. The two parts must add up to the total to the
    // cent.
    EXPECT_EQ(w->Text5->text(), "10.000,00");
    EXPECT_EQ(w->Text3->text(), "8.196,72");
    EXPECT_EQ(w->Text4->text(), "1.803,28");
    // The plate typed in lower case shows in its one form.
    EXPECT_EQ(w->txtFields(10)->text(), "AB123CD");

    // An ASSERT ends the test here on failure, since everything after it reads the stored row.
    ASSERT_TRUE(w->salva());
    EXPECT_FALSE(w->Picture1->isEnabled());
    const QList<QVariantMap> righe = registro();
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0]["NumeroFattura"].toInt(), 1);
    EXPECT_EQ(righe[0]["FlagFattura"].toString(), "2");
    EXPECT_EQ(righe[0]["Cliente"].toString(), "ROSSI MARIO");
    // Amounts are stored as formatted text, with Italian separators, so the comparison is between
    // strings.
    EXPECT_EQ(righe[0]["Totale"].toString(), "10.000,00");
    EXPECT_EQ(righe[0]["Marca"].toString(), "Fiat");
    // This box was blank while the invoice was new and shows the type code once it is stored.
    EXPECT_EQ(w->txtFields(24)->text(), "2");
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 1);

    // FatturaVendita is a mark, not the invoice number: the fixture's sold dossier holds 1 beside
    // "7 2025". Number and year go into NumFatturaVendita, separated by a space.
    EXPECT_EQ(campoPratica(idIva, "FatturaVendita").toInt(), 1);
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno());
    // The sale date is kept twice, as a date and as text, and the two must agree.
    EXPECT_EQ(campoPratica(idIva, "DataFattVendita").toDate(), QDate::currentDate());
    EXPECT_EQ(campoPratica(idIva, "DataFattVendita1").toString(), oggi());
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());
    // The marks must reach the located dossier and no other.
    EXPECT_FALSE(campoPratica(idMargine, "Venduta").toBool());
}

// Runs the look-up of thirteen types in one window, each started and then dropped. A value left
// over from the case before would show, because types 5, 15 and 13 expect blank boxes right after
// type 4 has filled them.
TEST_F(FatturaVeicoliTest, EverySectionFillsItsInvoice)
{
    struct Caso {
        int opzione;
        const char *targa;
        const char *cliente;
        const char *descrizione;
        const char *riferimento;
        // Esente, Imponibile, Iva, Ritenuta, Totale after the look-up
        std::array<const char *, 5> totali;
        // Points to a fixture member rather than copying it; nullptr means that the type locates
        // no dossier.
        QVariant *marcata; // the dossier saving marks sold
    };
    // Types 2, 8, 9 and 10 take the VAT out of a gross amount. Types 2 and 9 start from the price
    // 10000, at 22 and at 4 per cent; types 8 and 10 start from the payment 1500: 1500 / 1,22 =
    // 1.229,51 and 1500 / 1,04 = 1.442,31. Types 6, 7 and 16 put the whole price under Esente,
    // type 3 under Imponibile with no VAT, and type 4 fills the texts but leaves the amounts to
    // the operator.
    const Caso casi[] = {
        {1,
         "55",
         "D'Angelo Nicolò",
         "Noleggio veicolo Fiat Panda  Targa: ZZ999ZZ",
         "55",
         {"", "500,00", "110,00", "", "610,00"},
         nullptr},
        {2,
         "AB123CD",
         "ROSSI MARIO",
         "VENDITA VEICOLO USATO FIAT PUNTO TARGA: AB123CD TELAIO N.: T1",
         "101",
         {"", "8.196,72", "1.803,28", "", "10.000,00"},
         &idIva},
        {3,
         "mg456hh",
         "D'ANNUNZIO GABRIELE",
         "VENDITA VEICOLO USATO LANCIA YPSILON TARGA: MG456HH TELAIO N.: T2",
         "102",
         {"", "8.500,00", "0,00", "", "8.500,00"},
         &idMargine},
        {4,
         "MG456HH",
         "D'ANNUNZIO GABRIELE",
         "PROVVIGIONI SU VENDITA VEICOLO LANCIA YPSILON TARGA: MG456HH TELAIO N.: T2",
         "102",
         {"", "", "", "", ""},
         &idMargine},
        {5, "", "", "Vi emettiamo fattura per intermediazione svolta", "", {"", "", "", "", ""}, nullptr},
        {15, "", "", "Vi emettiamo fattura per intermediazione svolta", "", {"", "", "", "", ""}, nullptr},
        {13, "", "", "", "", {"", "", "", "", ""}, nullptr},
        {6,
         "AB123CD",
         "ROSSI MARIO",
         "FIAT PUNTO TARGA: AB123CD TELAIO N.: T1",
         "101",
         {"10.000,00", "0,00", "0,00", "", "10.000,00"},
         &idIva},
        {7,
         "MG456HH",
         "D'ANNUNZIO GABRIELE",
         "LANCIA YPSILON TARGA: MG456HH TELAIO N.: T2",
         "102",
         {"8.500,00", "0,00", "0,00", "", "8.500,00"},
         &idMargine},
        {8,
         "AB123CD",
         "ROSSI MARIO",
         "FIAT PUNTO TARGA: AB123CD TELAIO N.: T1",
         "101",
         {"", "1.229,51", "270,49", "0,00", "1.500,00"},
         &idIva},
        {9,
         "AB123CD",
         "ROSSI MARIO",
         "FIAT PUNTO TARGA: AB123CD TELAIO N.: T1",
         "101",
         {"", "9.615,38", "384,62", "", "10.000,00"},
         &idIva},
        {10,
         "AB123CD",
         "ROSSI MARIO",
         "FIAT PUNTO TARGA: AB123CD TELAIO N.: T1",
         "101",
         {"", "1.442,31", "57,69", "0,00", "1.500,00"},
         &idIva},
        {16,
         "AB123CD",
         "ROSSI MARIO",
         "FIAT PUNTO TARGA: AB123CD TELAIO N.: T1",
         "101",
         {"10.000,00", "0,00", "0,00", "", "10.000,00"},
         &idIva},
    };
    frmFatturaVeicoli *w = apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.opzione);
        messages().clear();
        nuova(w, c.opzione, QString::fromUtf8(c.targa));
        // Any question would mean that an earlier case marked a dossier as sold, or that the type
        // refused the dossier's scheme.
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_EQ(w->txtFields(6)->text(), QString::fromUtf8(c.cliente));
        EXPECT_EQ(w->Text6->toPlainText(), QString::fromUtf8(c.descrizione));
        EXPECT_EQ(w->txtFields(3)->text(), c.riferimento);
        EXPECT_EQ(w->Text1->text(), c.totali[0]);
        EXPECT_EQ(w->Text3->text(), c.totali[1]);
        EXPECT_EQ(w->Text4->text(), c.totali[2]);
        EXPECT_EQ(w->Text7->text(), c.totali[3]);
        EXPECT_EQ(w->Text5->text(), c.totali[4]);
        EXPECT_EQ(w->Text12->text(), "");
        const auto individuata = w->praticaIndividuata();
        // Compares presence with presence, and stops the test on a mismatch, so the pointer below
        // is followed only when it is set.
        ASSERT_EQ(individuata.has_value(), c.marcata != nullptr);
        if (individuata) {
            EXPECT_EQ(individuata->pratica.idPratica, *c.marcata);
        }
        // Abandoned: nothing reaches the register.
        w->Command4->click();
    }
    EXPECT_TRUE(registro().isEmpty());
}

// A letter counts as invoiced either by its own Fatturata mark, as letter 56, or by an invoice of
// this register, as letter 55 after its first save. Both lead to the question before any box is
// filled.
TEST_F(FatturaVeicoliTest, RentalLetterOfACompanyAlreadyInvoicedAsksFirst)
{
    frmFatturaVeicoli *w = apri();
    // Queues the answer to the next message box. With nothing queued a question is answered Yes,
    // which the second look-up below relies on.
    answerNext({vb::No});
    nuova(w, 1, "56");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("La lettera di noleggio n° 56 risulta già fatturata"));
    // No leaves the buyer blank but keeps the new invoice open, with 56 still in the plate box, so
    // leaving that box again repeats the question.
    EXPECT_EQ(w->txtFields(6)->text(), "");
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);

    messages().clear();
    lascia(w->txtFields(10)); // Yes this time
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(w->txtFields(6)->text(), "Noleggi Sant'Elia S.r.l.");
    EXPECT_EQ(w->txtFields(30)->text(), "MI");
    // The company's number goes to the VAT box alone; the tax code box stays blank.
    EXPECT_EQ(w->txtFields(17)->text(), "01234567890");
    EXPECT_EQ(w->txtFields(1)->text(), "");
    // The gross cost of the letter, 1220, taken as the total.
    EXPECT_EQ(w->Text5->text(), "1.220,00");
    ASSERT_TRUE(w->salva());

    // A letter invoiced by this register is recognised too.
    messages().clear();
    // The No would leave the invoice empty if letter 55 were asked about; the check that no
    // message came shows that it was not.
    answerNext({vb::No});
    nuova(w, 1, "55");
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_TRUE(w->salva());
    answerNext({vb::No});
    nuova(w, 1, "55");
    ASSERT_EQ(messages().size(), 1);
    // The invoice is named by number and year. It is number 2 because the invoice for letter 56
    // took number 1.
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("La lettera di noleggio n° 55 risulta già fatturata con la fattura n° "
                             "2 %1.\nFatturarla di nuovo ???")
                  .arg(anno()));
}

// A scheme refusal ends the new invoice altogether, unlike an unknown plate, which keeps it open
// for correction.
TEST_F(FatturaVeicoliTest, SchemeRefusalDropsThePendingInvoice)
{
    // Types 2, 9 and 16 refuse the dossier with IvaAcquisto true, and type 3 refuses the one with
    // false. The message names the kind of invoice to use instead.
    const std::tuple<int, const char *, const char *> casi[] = {
        {2, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {9, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {16, "MG456HH", "Utilizzare Fattura con Margine !!!!"},
        {3, "AB123CD", "Utilizzare Fattura con Iva !!!!"},
    };
    frmFatturaVeicoli *w = apri();
    for (const auto &[opzione, targa, messaggio] : casi) {
        SCOPED_TRACE(opzione);
        messages().clear();
        nuova(w, opzione, targa);
        EXPECT_EQ(testsupport::messageTexts(), QStringList{messaggio});
        // Back to Consultazione with the boxes closed: the operator must choose another type and
        // press Aggiungi again.
        EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);
        EXPECT_FALSE(w->Picture1->isEnabled());
        // A dossier left located here could be marked sold by a later invoice that has nothing to
        // do with it.
        EXPECT_FALSE(w->praticaIndividuata().has_value());
        EXPECT_EQ(w->txtFields(6)->text(), "");
    }
    EXPECT_TRUE(registro().isEmpty());
}

// A failed look-up must neither clear the boxes nor end the invoice, and Salva must still refuse a
// plate that belongs to no dossier.
TEST_F(FatturaVeicoliTest, UnknownPlateIsToldAndKeepsWhatWasTyped)
{
    frmFatturaVeicoli *w = apri();
    w->Option(2)->click();
    w->cmdInserisci->click();
    QTest::keyClicks(w->txtFields(6), "Cliente a mano");
    // The percent sign is the wildcard of SQL LIKE: a pattern search for AB% would find AB123CD.
    // The plate has to be compared as plain text.
    QTest::keyClicks(w->txtFields(10), "AB%");
    lascia(w->txtFields(10));
    EXPECT_EQ(testsupport::messageTexts(), QStringList{"Targa non trovata !!!"});
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
    EXPECT_TRUE(w->Picture1->isEnabled());
    EXPECT_EQ(w->txtFields(6)->text(), "Cliente a mano");
    EXPECT_EQ(w->txtFields(10)->text(), "AB%");
    // An invoice of a dossier's type is stored only for a dossier that exists: refused, kept as typed.
    importi(w);
    messages().clear();
    // Amounts and buyer are in place by now, so the plate is the one reason left to refuse.
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("Targa non trovata !!!")) << messages()[0].text.toStdString();
    // The refusal quotes the plate as typed, so the operator sees which text was searched.
    EXPECT_TRUE(messages()[0].text.contains("«AB%»"));
    EXPECT_EQ(w->txtFields(6)->text(), "Cliente a mano");
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_FALSE(campoPratica(idIva, "Venduta").toBool());
}

// One Salva, one refusal: the plate look-up that runs as Salva takes the
// focus from the plate box answers that press, by the access key as by the
// mouse; the next press checks the invoice and says what it lacks.
TEST_F(FatturaVeicoliTest, ASalvaThatLeavesAnUnknownPlateSaysOneThing)
{
    frmFatturaVeicoli *w = apri();
    // These tests need real focus, not an event sent by hand: the look-up must be started by the
    // button taking the focus, and that happens only in an active window.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Both ways to press Salva are kept as functions, so the loop can run the same steps with
    // each.
    const std::function<void()> premi[] = {
        [w] { QTest::keyClick(w, Qt::Key_S, Qt::AltModifier); },
        [w] { QTest::mouseClick(w->cmdAggiorna, Qt::LeftButton); },
    };
    for (int modo = 0; modo < 2; ++modo) {
        SCOPED_TRACE(modo == 0 ? "Alt+S" : "mouse");
        w->Option(2)->click();
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(10), modo == 0 ? "ZZ%" : "QQ000QQ");
        // Keys sent straight to a widget reach it even without focus. If the box did not have it,
        // the press would start no look-up and the test would prove nothing.
        ASSERT_TRUE(w->txtFields(10)->hasFocus());
        messages().clear();
        premi[modo]();
        testsupport::pump(); // an access key presses its button a moment later
        // Gives a delayed press time to run to its end, so that a second message, if there were
        // one, would already be in the list.
        QTest::qWait(150);
        // Two messages here would mean that the same press went on to check the invoice after the
        // plate had been refused.
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Targa non trovata !!!"});
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        // The next press: one refusal, what the invoice lacks.
        messages().clear();
        // The focus has already left the plate box, so this press goes straight to the checks of
        // Salva. The missing amounts are told and nothing else.
        premi[modo]();
        testsupport::pump();
        QTest::qWait(150);
        ASSERT_EQ(messages().size(), 1) << testsupport::messageTexts().join(" | ").toStdString();
        EXPECT_TRUE(messages()[0].text.startsWith("La fattura non ha nessun importo"))
            << messages()[0].text.toStdString();
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        EXPECT_TRUE(registro().isEmpty());
        // The new invoice is dropped.
        w->elimina();
        testsupport::pump();
        // The next round starts with Aggiungi, and an invoice still pending would bring up a
        // question of its own.
        ASSERT_EQ(w->stato(), FormFattura::Stato::Consultazione);
    }
    // A plate found: the look-up says nothing, and the same press stores the invoice.
    w->Option(2)->click();
    w->cmdInserisci->click();
    QTest::keyClicks(w->txtFields(10), "AB123CD");
    messages().clear();
    // One click does two things in order: the focus change runs the look-up, which fills buyer and
    // totals, and then the button stores them. That is why no amounts are typed here.
    QTest::mouseClick(w->cmdAggiorna, Qt::LeftButton);
    testsupport::pump();
    EXPECT_EQ(testsupport::messageTexts(), QStringList());
    EXPECT_EQ(registro().size(), 1);
}

// "Aggiungi Scadenze" files instalments against the stored invoice: a new
// invoice, or one with changes on screen, is saved first when the operator
// says so, and the instalment window opens only on a stored invoice.
TEST_F(FatturaVeicoliTest, InstalmentsOfANewOrChangedInvoiceSaveItFirst)
{
    // Static so that the lambda below can use it without a capture. It outlives the test, hence
    // the clear before use.
    static QList<FatturaPerScadenze> ricevute;
    ricevute.clear();
    setRiceviScadenze([](const FatturaPerScadenze &f) { ricevute << f; });
    // Removes the receiver on every way out of the test, including a failed ASSERT, which returns
    // early.
    struct Ripristina {
        ~Ripristina() { setRiceviScadenze(nullptr); }
    } ripristina;
    frmFatturaVeicoli *w = apri();
    ASSERT_TRUE(w->Command3 != nullptr);

    // New, No: nothing stored, nothing opened, the invoice stays as typed.
    nuova(w, 2, "AB123CD");
    // Replaces the totals of the look-up but keeps the dossier's buyer, which the next steps clear
    // and put back.
    importi(w);
    messages().clear();
    answerNext({vb::No});
    w->Command3->click();
    // One message, the question: after No, Salva is not even tried.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("La nuova fattura non è stata salvata"))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(ricevute.isEmpty());
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
    EXPECT_TRUE(registro().isEmpty());

    // New, Sì, but Salva refuses it (no buyer): still nothing opened.
    const QString cliente = w->txtFields(6)->text();
    w->txtFields(6)->clear();
    messages().clear();
    w->Command3->click();
    // The question, answered Yes, and then the refusal of Salva. The window must look at the
    // outcome of the save before it opens the instalments.
    EXPECT_EQ(messages().size(), 2) << testsupport::messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(ricevute.isEmpty());
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
    // Puts the buyer back so that the same invoice can now be stored.
    w->txtFields(6)->setText(cliente);

    // New, Sì: stored, then the instalment window gets the stored invoice.
    w->Command3->click();
    ASSERT_EQ(registro().size(), 1);
    ASSERT_EQ(ricevute.size(), 1);
    EXPECT_EQ(ricevute[0].finestra, "frmFatturaVeicoli");
    // Number and year identify the invoice for the instalments, and they must be those of the
    // stored row.
    EXPECT_EQ(ricevute[0].numero, registro()[0]["NumeroFattura"].toString());
    EXPECT_EQ(ricevute[0].anno, registro()[0]["TipoFattura"].toString());
    EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);

    // Stored and untouched: no question.
    w->Command1->click();
    messages().clear();
    // Opening an invoice for editing is not a change: with nothing altered there is nothing to
    // ask, and the receiver is called a second time.
    w->Command3->click();
    EXPECT_EQ(testsupport::messageTexts(), QStringList());
    EXPECT_EQ(ricevute.size(), 2);

    // Changed on screen, No: the change stays unsaved, nothing opened.
    w->txtFields(6)->setText("ROSSI MARIO SRL");
    // The text set above differs from the stored buyer, and that difference is what brings the
    // question back.
    messages().clear();
    answerNext({vb::No});
    w->Command3->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("La fattura ha modifiche non salvate"));
    EXPECT_EQ(ricevute.size(), 2);
    EXPECT_EQ(w->stato(), FormFattura::Stato::Modifica);
    // Reads the register rather than the box: the box shows the new name while the row must still
    // hold the old one.
    EXPECT_NE(registro()[0]["Cliente"].toString(), "ROSSI MARIO SRL");
    // Sì: stored with the change, then opened.
    w->Command3->click();
    EXPECT_EQ(registro()[0]["Cliente"].toString(), "ROSSI MARIO SRL");
    // Three calls in all: the new invoice, the untouched one and the changed one. Neither No nor
    // the refused save added one.
    EXPECT_EQ(ricevute.size(), 3);
}

// Three rounds on one sold dossier: No leaves its marks alone, Yes moves them to the new invoice,
// and editing that invoice asks nothing.
TEST_F(FatturaVeicoliTest, SoldDossierIsInvoicedAgainOnlyWhenConfirmed)
{
    frmFatturaVeicoli *w = apri();
    answerNext({vb::No});
    nuova(w, 2, "SO789LD");
    ASSERT_EQ(messages().size(), 1);
    // The register has no row for this invoice, so the text can name it only as the dossier does,
    // "7 2025", without slash or buyer. Compare the last question of this test.
    EXPECT_EQ(messages()[0].text,
              "La pratica n° 103 (targa SO789LD) risulta già venduta con la fattura n° 7 "
              "2025.\nFatturarla di nuovo ???\n\n"
              "Sì: la fattura prende i dati della pratica e, salvata, la segna venduta con "
              "questa fattura.\n"
              "No: la fattura resta com'è e la pratica non viene toccata.\n\n"
              "Le fatture già fatte per la pratica (fattura n° 7 2025) restano come sono: le corregge "
              "una nota di credito.");
    EXPECT_EQ(w->txtFields(3)->text(), "");
    EXPECT_FALSE(w->praticaIndividuata().has_value());
    // After No the look-up filled nothing, so amounts and buyer have to be supplied before the
    // invoice can be stored.
    importi(w);
    ASSERT_TRUE(w->salva());
    // The invoice just stored carries the plate of this dossier, but without a confirmed look-up
    // it must not take over the sale.
    EXPECT_EQ(campoPratica(idVenduta, "NumFatturaVendita").toString(), "7 2025");

    messages().clear();
    // Invoiced again, the invoice takes the dossier's buyer.
    Database::open("Pratiche.mdb")
        ->execute("update Pratica set IntCognome = 'FERRANTE', IntNome = 'ASSUNTA' where NumRif = 103");
    nuova(w, 2, "SO789LD"); // Yes
    EXPECT_EQ(w->txtFields(3)->text(), "103");
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
    // Number 2, because the invoice stored after No took number 1.
    EXPECT_EQ(campoPratica(idVenduta, "NumFatturaVendita").toString(), "2 " + anno());

    // Its own invoice edited again asks nothing.
    messages().clear();
    w->Command1->click();
    // The marks now name this very invoice, so the sale the look-up finds is its own and needs no
    // confirmation.
    lascia(w->txtFields(10));
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_TRUE(w->salva());

    // Once more: the question names the invoice that sells the dossier, as
    // the links find it, and the credit note that corrects it.
    messages().clear();
    answerNext({vb::No});
    nuova(w, 2, "SO789LD");
    ASSERT_EQ(messages().size(), 1);
    // Now that the selling invoice is in the register it appears as number/year with its buyer,
    // where the first question had just the dossier's text.
    EXPECT_TRUE(messages()[0].text.endsWith("Le fatture già fatte per la pratica (fattura n° 2/" + anno() +
                                            " (FERRANTE ASSUNTA)) restano come sono: le corregge una nota di "
                                            "credito."))
        << messages()[0].text.toStdString();
}

// A rental letter is billed by one invoice unless the operator says Sì:
// the question names the invoice that bills it (found through the links),
// No by default stores nothing; Sì at the look-up is not asked again at
// Salva, and the second invoice edited asks nothing.
TEST_F(FatturaVeicoliTest, UnaLetteraDiNoleggioHaUnaFatturaSalvoSi)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 1, "55");
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
    // Counted here so that the second save can be checked as exactly one more row.
    const qsizetype una = registro().size();
    const QString domanda = "La lettera di noleggio n° 55 risulta già fatturata con la fattura n° 1";

    messages().clear();
    answerNext({vb::Yes});
    // The look-up is where the question belongs; the Yes given here has to be remembered until
    // Salva.
    nuova(w, 1, "55");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(domanda)) << messages()[0].text.toStdString();
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
    // Still the one message from the look-up: a second would mean that Salva had asked again.
    EXPECT_EQ(messages().size(), 1) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(registro().size(), una + 1);

    messages().clear();
    w->Command1->click();
    // The letter is billed twice by now, yet an invoice that already exists is only being stored
    // again, so no question is due.
    EXPECT_TRUE(w->salva());
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
}

TEST_F(FatturaVeicoliTest, SeveralDossiersWithOnePlateLetTheOperatorPick)
{
    // Takes the place of the operator at the input box. The rows are numbered from 1 in the
    // prompt, so the answer 2 means dossier 105.
    setInputAnswerer([](const QString &prompt) {
        EXPECT_TRUE(prompt.contains("1) Pratica n° 104"));
        EXPECT_TRUE(prompt.contains("2) Pratica n° 105"));
        return QStringLiteral("2");
    });
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "du111pl");
    EXPECT_EQ(w->txtFields(3)->text(), "105");
    // The price of the second dossier; 1.000,00 would mean that the first was taken.
    EXPECT_EQ(w->Text5->text(), "2.000,00");
    // From here on the input box returns an empty text, which counts as giving up the choice.
    setInputAnswerer([](const QString &) { return QString(); });
    // The plate typed anew after another one: the choice is asked again.
    w->txtFields(10)->clear();
    lascia(w->txtFields(10));
    // The spaces do not matter: DU 111 PL finds the same two dossiers as du111pl.
    w->txtFields(10)->setText("DU 111 PL");
    lascia(w->txtFields(10));
    // No choice: the invoice stays as it was and no dossier is located.
    EXPECT_EQ(w->txtFields(3)->text(), "105");
    // The box still shows 105, but no dossier is located any more, so the two must not be taken
    // for the same thing: what is marked sold depends on the located one.
    EXPECT_FALSE(w->praticaIndividuata().has_value());
}

// A number of no row, or no number, is told and asked again, never taken
// as giving up: the invoice takes the row written next.
TEST_F(FatturaVeicoliTest, APickOfNoRowIsAskedAgain)
{
    // One answer for each case: above the range, no number at all, below the range, and a valid
    // choice with spaces around it, which must be accepted.
    QStringList risposte{QStringLiteral("3"), QStringLiteral("due"), QStringLiteral("0"),
                         QStringLiteral(" 2 ")};
    // Once the list is used up the answer is empty, which gives up the choice, so a look-up that
    // kept asking would end instead of looping for ever.
    setInputAnswerer(
        [&risposte](const QString &) { return risposte.isEmpty() ? QString() : risposte.takeFirst(); });
    frmFatturaVeicoli *w = apri();
    messages().clear();
    nuova(w, 2, "du111pl");
    // All four answers were used, which shows that none of the first three was taken as a choice
    // or as giving up.
    EXPECT_TRUE(risposte.isEmpty());
    EXPECT_EQ(w->txtFields(3)->text(), "105");
    const QStringList detti = testsupport::messageTexts();
    ASSERT_EQ(detti.size(), 3) << detti.join('|').toStdString();
    EXPECT_EQ(detti[0], "Nessuna riga ha il numero 3: scrivere un numero da 1 a 2 !!!");
    EXPECT_EQ(detti[1], "Nessuna riga ha il numero due: scrivere un numero da 1 a 2 !!!");
    // The answerer above refers to a local list, so it is replaced before that list goes out of
    // scope.
    setInputAnswerer([](const QString &) { return QString(); });
}

// The invoice and the dossier live in two databases, and a save must change both or neither.
TEST_F(FatturaVeicoliTest, FailedSaveStoresNeitherInvoiceNorMarks)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    // The register refuses the row: the invoice fails after the dossier was written.
    testsupport::refuseWrites("FattureIva.mdb", "FattureIva");
    // The dossier is written first, so when the register then refuses the row, the marks already
    // written have to be taken back.
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains(
        "La fattura NON è stata salvata e la pratica non è stata segnata venduta"));
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_FALSE(campoPratica(idIva, "Venduta").toBool());
    // Null, as before the save: an empty text left behind by the undo would not pass.
    EXPECT_TRUE(campoPratica(idIva, "NumFatturaVendita").isNull());
    // The invoice stays open with its contents, and the next Salva can try again.
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);

    // The dossier removed meanwhile: the invoice is not stored either.
    testsupport::acceptWrites("FattureIva.mdb", "FattureIva");
    // Removes the row behind the window's back, while the window still holds it as the located
    // dossier.
    Database::open("Pratiche.mdb")->execute("delete from [Pratica] where [IdPratica] = ?", {idIva});
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("non esiste più"));
    EXPECT_TRUE(registro().isEmpty());

    // A continuation fragment is no document type.
    w->Combo1->setCurrentIndex(8);
    messages().clear();
    EXPECT_FALSE(w->salva());
    // The dossier is still missing at this point, yet the document type is what gets told first,
    // so that check runs before the one on the dossier.
    EXPECT_TRUE(messages()[0].text.startsWith("«dall’estero» continua la voce precedente"));
}

// Deleting has two questions, one for the invoice and one for the dossier's marks, and the invoice
// goes only if both are answered Yes.
TEST_F(FatturaVeicoliTest, DeleteAsksAndClearsTheSaleWhenTold)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_TRUE(w->salva());
    nuova(w, 3, "MG456HH");
    ASSERT_TRUE(w->salva());
    ASSERT_EQ(registro().size(), 2);

    messages().clear();
    // The current invoice is the one saved last, number 2, for the margin dossier.
    answerNext({vb::No});
    w->Command4->click();
    ASSERT_EQ(testsupport::messageTexts().size(), 1);
    EXPECT_TRUE(testsupport::messageTexts()[0].startsWith("Cancellare questa fattura ???\nFattura n° "));
    EXPECT_EQ(messages()[0].title, "Cancella");
    EXPECT_EQ(registro().size(), 2);

    // Yes, then No to the dossier's marks: the dossier would name an invoice
    // that is gone, so nothing is deleted.
    messages().clear();
    // The answers are used in the order of the questions.
    answerNext({vb::Yes, vb::No});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].text.startsWith(
        "La pratica n° 102 (targa MG456HH) risulta venduta con questa fattura."));
    EXPECT_EQ(registro().size(), 2);
    EXPECT_TRUE(campoPratica(idMargine, "Venduta").toBool());

    // Yes to both: the invoice goes, and the dossier is no longer sold.
    messages().clear();
    // With the second Yes the marks are cleared together with the row, so no dossier is left
    // naming a missing invoice.
    answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    EXPECT_EQ(registro().size(), 1);
    EXPECT_FALSE(campoPratica(idMargine, "Venduta").toBool());
    // With number 2 gone, the window moves to the invoice that remains.
    EXPECT_EQ(w->txtFields(0)->text(), "1");

    // The number freed is taken again.
    nuova(w, 3, "MG456HH");
    // The suggestion is again the last number plus one, 1 + 1, so deleting the last invoice leaves
    // no gap. It also shows that the dossier can be invoiced again.
    EXPECT_EQ(w->txtFields(0)->text(), "2");
    w->Command4->click(); // the new invoice dropped
    messages().clear();

    // Yes to both: the first dossier is no longer sold.
    w->DBGrid1->selectRow(0);
    // The grid's first row is invoice 1, and its dossier must be cleared in the same way.
    answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_FALSE(campoPratica(idIva, "Venduta").toBool());
    // All the marks go back to the unsold state: the flag to 0, number and date to null.
    EXPECT_EQ(campoPratica(idIva, "FatturaVendita").toInt(), 0);
    EXPECT_TRUE(campoPratica(idIva, "NumFatturaVendita").isNull());
    EXPECT_TRUE(campoPratica(idIva, "DataFattVendita").isNull());
}

// While editing, the stored type of the invoice decides what the look-up does, not the option that
// happens to be chosen.
TEST_F(FatturaVeicoliTest, EditRunsOnlyTheInvoicesOwnType)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_TRUE(w->salva());
    // Type 3 refuses this dossier with "Utilizzare Fattura con Iva", so the empty message list
    // below proves that the option was ignored.
    w->Option(3)->click();
    w->Command1->click();
    EXPECT_EQ(w->stato(), FormFattura::Stato::Modifica);
    QTest::keyClicks(w->Text6, " extra");
    lascia(w->txtFields(10));
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    // The look-up writes the description afresh, so text typed into it before leaving the plate
    // box is lost.
    EXPECT_EQ(w->Text6->toPlainText(), "VENDITA VEICOLO USATO FIAT PUNTO TARGA: AB123CD TELAIO N.: T1");
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(registro().size(), 1);
    EXPECT_EQ(registro()[0]["FlagFattura"].toString(), "2");
}

TEST_F(FatturaVeicoliTest, StoredTypesWithoutOptionsAndType13TakeTheLookedUpPrice)
{
    // Each invoice takes its type as its number, so grid row 0 is type 11 and row 3 is type 14.
    // Type 12 gets the margin dossier, the others the VAT one.
    for (const char *tipo : {"11", "12", "13", "14"})
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", QString(tipo).toInt()},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 10)},
                {"FlagFattura", tipo},
                {"Targa", QString(tipo) == "12" ? "MG456HH" : "AB123CD"}});
    frmFatturaVeicoli *w = apri();
    struct Atteso {
        const char *esente, *imponibile, *iva, *totale;
    };
    // The key is the grid row. Type 14 taxes 40 per cent of the net and exempts 60, with VAT on
    // the taxed part alone: 10.000 / 1,088 = 9.191,18, of which 5.514,71 is exempt and 3.676,47
    // taxable, and 22 per cent of the latter is 808,82. The three add up to 10.000,00.
    const std::pair<int, Atteso> casi[] = {
        {0, {"10.000,00", "0,00", "0,00", "10.000,00"}},
        {1, {"", "8.500,00", "0,00", "8.500,00"}},
        {3, {"5.514,71", "3.676,47", "808,82", "10.000,00"}},
    };
    for (const auto &[riga, a] : casi) {
        SCOPED_TRACE(riga);
        w->DBGrid1->selectRow(riga);
        w->Command1->click();
        lascia(w->txtFields(10));
        // Looks for the scheme refusal alone, so other messages would not fail this line.
        EXPECT_FALSE(testsupport::messageTexts().join('|').contains("Utilizzare"))
            << testsupport::messageTexts().join('|').toStdString();
        EXPECT_EQ(w->Text1->text(), a.esente);
        EXPECT_EQ(w->Text3->text(), a.imponibile);
        EXPECT_EQ(w->Text4->text(), a.iva);
        EXPECT_EQ(w->Text5->text(), a.totale);
        ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join(QChar(0x7c)).toStdString();
    }
    // Type 13: the price of the dossier found by its plate.
    w->DBGrid1->selectRow(2);
    w->Command1->click();
    lascia(w->txtFields(10));
    // For type 13 the total stays at the dossier's price and the exempt part is taken off before
    // the VAT: 10.000 - 200 = 9.800, and 9.800 / 1,22 = 8.032,79 with 1.767,21 of VAT.
    digita(w->Text1, "200,00");
    lascia(w->Text1);
    EXPECT_EQ(w->Text5->text(), "10.000,00");
    EXPECT_EQ(w->Text3->text(), "8.032,79");
    EXPECT_EQ(w->Text4->text(), "1.767,21");
}

// Types 4 and 5 start from the net amount and withhold 23 per cent on half of it. Type 4 adds VAT,
// type 5 has none.
TEST_F(FatturaVeicoliTest, AmountBoxesRecomputeAsTheOperatorTypes)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 4, "AB123CD");
    digita(w->Text3, "1.000,00");
    // 1.000,00 gives 220,00 of VAT and 1.000 x 50% x 23% = 115,00 withheld, so the total is 1.000
    // + 220 - 115 = 1.105,00.
    lascia(w->Text3);
    EXPECT_EQ(w->Text4->text(), "220,00");
    EXPECT_EQ(w->Text7->text(), "115,00");
    EXPECT_EQ(w->Text5->text(), "1.105,00");
    digita(w->Text4, "");
    lascia(w->Text4);
    EXPECT_EQ(testsupport::messageTexts(), QStringList{"Iva fiscalmente obbligatoria !!!"});
    // The blank is not accepted and the amount from before comes back, so the total never goes
    // without its VAT.
    EXPECT_EQ(w->Text4->text(), "220,00");
    messages().clear();
    digita(w->Text4, "200,00");
    lascia(w->Text4);
    lascia(w->Text7);
    EXPECT_TRUE(messages().isEmpty());
    // An amount of VAT typed by hand is kept and not computed again from the rate: 1.000 + 200 -
    // 115 = 1.085,00.
    EXPECT_EQ(w->Text5->text(), "1.085,00");
    // Letters never reach an amount box; a text that is still no amount is refused on leaving.
    digita(w->Text3, "mille");
    EXPECT_EQ(w->Text3->text(), "");
    // Digits and the minus sign pass the filter on the keys, so this text gets into the box and
    // has to be caught on leaving it.
    digita(w->Text3, "12-34");
    lascia(w->Text3);
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{"Importo non valido nella casella \"IMPONIBILE\": 12-34 !!!"});
    // Aggiungi finds the type 4 invoice still pending; the queued No drops it, so type 5 starts
    // from empty boxes.
    answerNext({vb::No});
    w->cmdInserisci->click();

    nuova(w, 5, "");
    digita(w->Text3, "1.000,00");
    invio(w->Text3);
    // Enter recomputes as leaving the box does: 1.000 - 115 = 885,00.
    EXPECT_EQ(w->Text5->text(), "885,00");
    digita(w->Text4, "10,00");
    invio(w->Text4);
    // Enter takes the typed VAT into the total, 885 + 10, but leaving the box below sets it back
    // to 0,00 for this type and the total returns to 885,00.
    EXPECT_EQ(w->Text5->text(), "895,00");
    lascia(w->Text4);
    EXPECT_EQ(w->Text4->text(), "0,00");
    EXPECT_EQ(w->Text5->text(), "885,00");
}

// The invoice lays the chosen customer out in its own boxes: a company by
// its name, a private customer as "cognome nome", the province by its code.
TEST_F(FatturaVeicoliTest, CustomerPickerFillsTheInvoice)
{
    // The key is turned into text because the invoice shows the customer code in a text box.
    const QString acme = addRow("Clienti.mdb", "Clienti",
                                {{"Denominazione", "Autoricambi D'Urso S.r.l."},
                                 {"Cognome", "D'Urso"},
                                 {"Nome", "Nicolò"},
                                 {"CFisc", "09876543210"},
                                 {"PIva", "09876543210"},
                                 {"Indirizzo", "Via Etnea 9"},
                                 {"Città", "Catania"},
                                 {"CAP", "95100"},
                                 {"Provincia", "CT - Catania"}},
                                "IdCliente")
                             .toString();
    // The fixture did not keep this customer's key, so it is read back by surname.
    const QString bianchi = Database::open("Clienti.mdb")
                                ->openRecordset("select * from [Clienti] where [Cognome] = ?",
                                                RecordsetType::Snapshot, {QString("Bianchi")})
                                ->value("IdCliente")
                                .toString();
    struct Caso {
        const char *cerca;  // typed in the tax code box
        QStringList attesi; // name, code, address, city, CAP, province, tax code, VAT number
    };
    const Caso casi[] = {
        {"0987",
         {"Autoricambi D'Urso S.r.l.", acme, "Via Etnea 9", "Catania", "95100", "CT", "09876543210",
          "09876543210"}},
        {"BNC", {"Bianchi Anna", bianchi, "Via Verdi 1", "Milano", "20100", "MI", "BNCNNA80A41F205Z", ""}},
    };
    frmFatturaVeicoli *w = apri();
    // Type 13 needs no plate, so the buyer can come from the picker alone.
    nuova(w, 13, "");
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.cerca);
        messages().clear();
        w->txtFields(1)->clear();
        QTest::keyClicks(w->txtFields(1), c.cerca);
        w->Command6->click();
        // Checked before form is called, because that call would itself load the window, as it
        // does in apri, and hide a button that opened nothing.
        ASSERT_TRUE(formLoaded<frmCercaCliente>());
        frmCercaCliente *p = form<frmCercaCliente>();
        EXPECT_EQ(p->Text1->text(), "2");
        // The start of a tax code is enough to search by, and each of the two starts fits one
        // customer.
        ASSERT_EQ(p->DBGrid1->rowCountShown(), 1);
        // Asks before it writes to the invoice. Nothing is queued, so the answer is Yes, and the
        // picker then closes.
        p->inserisci();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, "Memorizzare il cliente in fattura ???");
        EXPECT_FALSE(formLoaded<frmCercaCliente>());
        // The boxes are listed in the order of attesi, so one comparison covers them all and a
        // failure shows both lists.
        const QStringList caselle = {w->txtFields(6)->text(),  w->Text11->text(),
                                     w->txtFields(25)->text(), w->txtFields(29)->text(),
                                     w->txtFields(28)->text(), w->txtFields(30)->text(),
                                     w->txtFields(1)->text(),  w->txtFields(17)->text()};
        EXPECT_EQ(caselle, c.attesi);
    }
    // The second customer replaced the first entirely. The company's VAT number is gone too, since
    // the list compared above ends with a blank.
    EXPECT_EQ(w->txtFields(6)->text(), "Bianchi Anna");
    EXPECT_EQ(w->txtFields(30)->text(), "MI");
    EXPECT_EQ(w->txtFields(1)->text(), "BNCNNA80A41F205Z");
    // The buyer from the picker is kept, as this fills in a buyer only where the box is blank.
    importi(w);
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(registro()[0]["Cliente"].toString(), "Bianchi Anna");
    EXPECT_EQ(registro()[0]["FlagFattura"].toString(), "30");
}

// Moving to another invoice and closing the window ask the same question. Cancel stops either one
// and keeps the invoice on screen.
TEST_F(FatturaVeicoliTest, PendingInvoiceIsStoredByAMoveOrACloseOnlyWhenTold)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_TRUE(w->salva());
    nuova(w, 3, "MG456HH");
    messages().clear();
    answerNext({vb::Cancel});
    w->vaiAllUltima();
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
    EXPECT_EQ(w->txtFields(6)->text(), "D'ANNUNZIO GABRIELE");
    answerNext({vb::Cancel});
    // Unload reports false when it was cancelled; the window stays loaded and can still be used.
    EXPECT_FALSE(w->unload());
    // The messages of both attempts are counted together. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(testsupport::messageTexts(), (QStringList{"Salvare ???", "Salvare ???"}));
    answerNext({vb::No});
    EXPECT_TRUE(w->unload());
    testsupport::pump();
    EXPECT_EQ(registro().size(), 1);
    // Dropping the invoice must leave its dossier unsold, since the marks are written only when
    // saving.
    EXPECT_FALSE(campoPratica(idMargine, "Venduta").toBool());
}

// The highlight follows one box at a time: entering another turns the former white again. The
// total and the buyer's box take no part in it.
TEST_F(FatturaVeicoliTest, OnlyTheAmountBoxesAreHighlighted)
{
    frmFatturaVeicoli *w = apri();
    EvidenziaCampo *e = w->evidenziaCampo();
    nuova(w, 4, "AB123CD");
    e->evidenzia(w->Text3);
    EXPECT_EQ(w->Text3->palette().color(QPalette::Base), EvidenziaCampo::azzurro());
    EXPECT_TRUE(e->isTracked(w->Text7));
    EXPECT_FALSE(e->isTracked(w->Text5));
    EXPECT_FALSE(e->isTracked(w->txtFields(6)));
    e->evidenzia(w->Text4);
    // Moving on to Text4 is what takes the colour off Text3; no separate call is needed.
    EXPECT_EQ(w->Text3->palette().color(QPalette::Base), EvidenziaCampo::bianco());
}

TEST_F(FatturaVeicoliTest, PrintsTheInvoiceShown)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_TRUE(w->salva());
    w->Command2->click();
    // No recorder is active here, so the print goes to a real PDF, which must end up in the Stampe
    // folder of the test's own data.
    const QString file = Printer::instance().lastPdfFile();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));
    EXPECT_EQ(w->datiStampa().ditta.ragioneSociale, "Autosalone Sant'Anna S.r.l.");
}

// Stampa with changes on screen asks as a way out does: Sì stores them and
// prints the stored invoice, No drops them and prints it as stored, Annulla
// prints nothing and keeps what was typed. Opened for a change and left
// untouched, it prints at once; a new invoice dropped prints nothing.
TEST_F(FatturaVeicoliTest, StampaWithChangesOnScreenAsksAsAWayOutDoes)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    w->Text6->setPlainText("Vendita veicolo usato");
    ASSERT_TRUE(w->salva());
    // risposta 0 means that no question is expected. The cases run in this order on one invoice,
    // and each starts from the state the one before left, boxes open or closed.
    const struct {
        const char *nome;
        const char *digitato; // into DESCRIZIONE, nullptr: nothing
        int risposta;
        bool stampata;
        const char *descrizione; // stored after the click, and printed
        bool aperta;             // the boxes still open for typing
    } casi[] = {
        {"untouched", nullptr, 0, true, "Vendita veicolo usato", true},
        {"Annulla", "Permuta di Nicola", vb::Cancel, false, "Vendita veicolo usato", true},
        {"No", "Permuta di Nicola", vb::No, true, "Vendita veicolo usato", false},
        {"Sì", "Permuta dell'Ardeche", vb::Yes, true, "Permuta dell'Ardeche", false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The first two cases leave the boxes open, so the button is pressed only when they are
        // closed. The "No" case therefore starts with the text typed under "Annulla" still
        // unsaved.
        if (!w->Picture2->isEnabled())
            w->Command1->click();
        if (c.digitato) {
            // Selecting everything first makes the typed text replace the description instead of
            // adding to it.
            w->Text6->selectAll();
            QTest::keyClicks(w->Text6, QString::fromUtf8(c.digitato));
        }
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        // A new recorder on each round, so the number of jobs is that of this click alone.
        ScopedPrintRecorder rec;
        w->Command2->click();
        testsupport::pump();
        ASSERT_EQ(messages().size(), c.risposta ? 1 : 0)
            << testsupport::messageTexts().join('|').toStdString();
        if (c.risposta) {
            EXPECT_EQ(messages().first().text, "Salvare ???");
        }
        ASSERT_EQ(rec.jobs().size(), c.stampata ? 1 : 0);
        if (c.stampata) {
            EXPECT_TRUE(testsupport::printLines(rec).join('\n').contains(QString::fromUtf8(c.descrizione)));
        }
        ASSERT_EQ(registro().size(), 1);
        // After "Annulla" and "No" the row must still hold the earlier text; only "Sì" changes it.
        EXPECT_EQ(registro()[0]["Descrizione1"].toString(), QString::fromUtf8(c.descrizione));
        EXPECT_EQ(w->Picture2->isEnabled(), c.aperta);
        // After "Annulla" the box keeps what was typed; in the other cases it shows what is
        // stored. digitato is null in the untouched case, but there it is not read.
        EXPECT_EQ(w->Text6->toPlainText(),
                  QString::fromUtf8(c.risposta == vb::Cancel ? c.digitato : c.descrizione));
    }
    // A new invoice dropped at the question: nothing stored, nothing printed.
    w->cmdInserisci->click();
    digita(w->txtFields(fatture::casellafattura::Cliente), "BIANCHI ANNA");
    messages().clear();
    answerNext({vb::No});
    ScopedPrintRecorder rec;
    // No on a stored invoice prints the row as it was; here there is no row to fall back on, so
    // the recorder must stay empty.
    w->Command2->click();
    testsupport::pump();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(rec.jobs().isEmpty());
    EXPECT_EQ(registro().size(), 1);
    EXPECT_FALSE(w->Picture2->isEnabled());
}

// An invoice made on a dossier's invoice tab, shown in this window, prints
// as the tab prints it: every one of its lines with its own price, on the
// tab's page; never one line with the summed amount.
TEST_F(FatturaVeicoliTest, ADossierTabInvoicePrintsAllItsLinesAsTheTabDoes)
{
    // The costs of the lines are stored as Currency, while the three totals of the same row are
    // formatted text.
    const auto euro = [](qint64 unita) { return QVariant::fromValue(Currency::fromUnits(unita)); };
    // Descriptions and costs are shifted by one: Descrizione1 goes with Costo, Descrizione2 with
    // Costo1, up to Descrizione5 with Costo4. The costs are net: 10.000 + 500 + 300 + 50 + 80 =
    // 10.930, with 2.404,60 of VAT and 13.334,60 in all.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 41},
            {"TipoFattura", "2026"},
            {"DataFattura", QDate(2026, 12, 14)},
            {"Riferimento Pratica", "101"},
            {"Targa", "AB123CD"},
            {"Cliente", "ROSSI MARIO"},
            {"IndirizzoCliente", "VIA PO 3"},
            {"CittaCliente", "TORINO"},
            {"CapCliente", "10100"},
            {"ProvCliente", "TO"},
            {"CodFiscCliente", "RSSMRA70A01L219X"},
            {"TipoPagamento", "Bonifico a 30 giorni"},
            {"TipoDocumento", "TD01 - Fattura"},
            {"Descrizione1", "Vendita veicolo:Fiat Punto - Targa: AB123CDTelaio n°: T1"},
            {"Descrizione2", "Passaggio di proprietà"},
            {"Descrizione3", "Garanzia 12 mesi"},
            {"Descrizione4", "Tappetini in gomma"},
            {"Descrizione5", "Pieno di carburante"},
            {"Costo", euro(10000)},
            {"Costo1", euro(500)},
            {"Costo2", euro(300)},
            {"Costo3", euro(50)},
            {"Costo4", euro(80)},
            {"FlagFattura", "2"},
            {"Imponibile", "10.930,00"},
            {"Iva", "2.404,60"},
            {"Totale", "13.334,60"}});
    // A picture of the dealer's own, in place before the window opens, so that both pages carry
    // the same letterhead and neither prints the company's data in its room.
    const QString marchio = QDir(dataDir()).filePath("Marchio.bmp");
    QImage propria(200, 80, QImage::Format_RGB32);
    propria.fill(Qt::darkGreen);
    ASSERT_TRUE(propria.save(marchio));
    messages().clear();
    frmFatturaVeicoli *w = apri();
    ASSERT_EQ(w->txtFields(0)->text().trimmed(), "41");
    ScopedPrintRecorder rec;
    w->Command2->click();
    ASSERT_EQ(rec.jobs().size(), 1);
    const QStringList finestra = testsupport::printLines(rec);

    // The tab's own page of the same invoice.
    fatture::DatiStampaFatturaPratica d;
    // Filled from constants, not from the row the window reads, so a mistake in reading that row
    // shows up as a difference.
    d.logo = QImage(marchio);
    d.cognome = "ROSSI MARIO";
    d.indirizzo = "VIA PO 3";
    d.cap = "10100";
    d.citta = "TORINO";
    d.provincia = "TO";
    d.codiceFiscale = "RSSMRA70A01L219X";
    d.numero = "41";
    d.anno = "2026";
    d.data = "14/12/2026";
    d.descrizioni = {"Vendita veicolo:Fiat Punto - Targa: AB123CDTelaio n°: T1", "Passaggio di proprietà",
                     "Garanzia 12 mesi", "Tappetini in gomma", "Pieno di carburante"};
    d.prezzi = {"10.000,00", "500,00", "300,00", "50,00", "80,00"};
    d.imponibile = "10.930,00";
    d.iva = "2.404,60";
    d.totale = "13.334,60";
    d.pagamento = "Bonifico a 30 giorni";
    d.aliquotaIva = "22";
    // The same recorder is used again, so the window's page, already copied into finestra, is
    // cleared out first.
    rec.clear();
    {
        Stampa s;
        fatture::StampaFatturaPratica(d, s);
    }
    EXPECT_EQ(finestra, testsupport::printLines(rec));
    // The comparison above would also pass if both pages lost the same line, so some lines are
    // checked by their text. A description and its price share a height: 153 for the second line,
    // 168 for the fifth.
    for (const char *riga :
         {"T|R|190|146|9|I|€   10.000,00", "T|L|13|153|9|I|Passaggio di proprietà",
          "T|R|190|153|9|I|€   500,00", "T|L|13|168|9|I|Pieno di carburante", "T|R|190|168|9|I|€   80,00"})
        EXPECT_TRUE(finestra.contains(QString::fromUtf8(riga))) << riga;
    // On a list startsWith compares the whole first element, so this is exactly the first thing
    // printed.
    EXPECT_TRUE(finestra.startsWith("P|13|5")) << testsupport::asText(finestra);
    EXPECT_TRUE(messages().isEmpty());
}

// The shipped letterhead names no seller: while it is in the data folder the
// invoice prints the company of INTESTAZIONE in its room; a dealer's own
// picture prints as it is.
TEST_F(FatturaVeicoliTest, TheShippedLetterheadGivesItsRoomToTheSeller)
{
    const QString marchio = QDir(dataDir()).filePath("Marchio.bmp");
    QImage propria(200, 80, QImage::Format_RGB32);
    propria.fill(Qt::darkGreen);
    // Each case puts its picture in place just before its round, which is why the preparation is a
    // function and not a value.
    const struct {
        const char *caso;
        std::function<void()> prepara;
        bool ditta; // the company's data print, no picture
    } casi[] = {
        {"shipped picture",
         [&] {
             // QFile::copy does not overwrite, so a picture already there would make it fail.
             QFile::remove(marchio);
             ASSERT_TRUE(QFile::copy(":/ruk-print/Marchio.bmp", marchio));
         },
         true},
        {"own letterhead",
         [&] {
             QFile::remove(marchio);
             // An ASSERT inside a lambda leaves only the lambda; the round would go on, with the
             // failure recorded.
             ASSERT_TRUE(propria.save(marchio, "BMP"));
         },
         false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        c.prepara();
        frmFatturaVeicoli *w = apri();
        // On the second round the dossier is already sold by the first round's invoice. The
        // question is answered Yes, since nothing is queued, and the look-up fills the boxes
        // again.
        nuova(w, 2, "AB123CD");
        ASSERT_TRUE(w->salva());
        ScopedPrintRecorder rec;
        Stampa s;
        fatture::StampaFattura(w->datiStampa(), fatture::FinestraFattura::Veicoli, s);
        QList<PrintItem> figure;
        for (const PrintItem &i : rec.items())
            if (i.kind == PrintItem::Picture)
                figure << i;
        const PrintItem *nome = rec.findText("Autosalone Sant'Anna S.r.l.");
        // The company's name and the picture exclude each other: one of the two takes the room at
        // the top of the page.
        EXPECT_EQ(nome != nullptr, c.ditta);
        if (c.ditta) {
            EXPECT_TRUE(figure.isEmpty());
            // Checks the place as well as the text: the name must stand near the top, where the
            // picture would have been.
            EXPECT_LT(nome->yMm, 40);
            bool partitaIva = false;
            for (const QString &t : rec.textStrings())
                partitaIva = partitaIva || t.startsWith("P.Iva: ");
            EXPECT_TRUE(partitaIva) << rec.textStrings().join('|').toStdString();
        } else {
            ASSERT_EQ(figure.size(), 1);
            // The size identifies the picture as the one made by this test.
            EXPECT_EQ(figure.first().pictureSize, QSize(200, 80));
        }
        // The next round must open the window anew, after the other picture has been put in the
        // folder.
        w->unload();
    }
}

// Follows the electronic invoice through its refusals, first creation, resend and future date.
// Files pile up in the folder, so the expected counts go from 0 to 3.
TEST_F(FatturaVeicoliTest, ElectronicInvoiceIsWrittenFromTheStoredInvoiceOnly)
{
    const QDir fatture(QDir(dataDir()).filePath("Fatture"));
    // Reads the folder on each call, sorted by name. first() stays the earliest file, and last()
    // is the latest because later files get higher names.
    auto fileScritti = [&] { return fatture.entryList({"*.xml"}, QDir::Files); };
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");

    // Pending: nothing is written until the invoice is stored.
    messages().clear();
    w->Command5->click();
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{"Salvare la fattura prima di creare la fattura elettronica !!!"});
    EXPECT_TRUE(fileScritti().isEmpty());
    ASSERT_TRUE(w->salva());

    // The fixture's company has no VAT number and the customer key 7 is
    // nobody: the writer says what to fix and writes nothing.
    messages().clear();
    // The invoice is stored, but the seller's and the customer's data are still incomplete. One
    // message and no file: nothing half-written may remain.
    w->Command5->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_NE(messages()[0].text, "Fattura Elettronica Creata !!!!");
    EXPECT_TRUE(fileScritti().isEmpty());

    {
        // Completes the rows directly in the databases. The block releases the recordsets before
        // the button is pressed.
        auto ditta = Database::open("Tabelle.mdb")->openRecordset("Intestazione");
        ditta->edit();
        const QVariantMap valori{{"Partita iva", "01234567897"},
                                 {"Codice Fiscale", "01234567897"},
                                 {"Nazione", "ITALIA"},
                                 {"RegimeFiscale", "RF01"},
                                 {"Indirizzo", "Via Emilia"},
                                 {"Civico", "12"},
                                 {"CAP", "47121"},
                                 {"Città", "Forlì"},
                                 {"Provincia", "FC"}};
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            ditta->setValue(it.key(), it.value());
        ditta->update();
        auto par = Database::open("Tabelle.mdb")->openRecordset("Parametri");
        par->edit();
        par->setValue("IdPaese", "IT");
        par->setValue("CodiceTrasmittente", "01234567897");
        par->update();
        const QVariant cliente = addRow("Clienti.mdb", "Clienti",
                                        {{"Cognome", "Rossi"},
                                         {"Nome", "Mario"},
                                         {"CFisc", "RSSMRA70A01L219K"},
                                         {"Nazione", "IT - ITALIA"},
                                         {"CodiceDest", "0000000"},
                                         {"Indirizzo", "Via Po"},
                                         {"Civico", "3"},
                                         {"CAP", "10100"},
                                         {"Città", "Torino"},
                                         {"Provincia", "TO - Torino"}},
                                        "IdCliente");
        auto fatt = Database::open("FattureIva.mdb")->openRecordset("FattureIva");
        fatt->edit();
        // Replaces the key 7, which no customer has, with that of the new customer. The window is
        // not refreshed before the next press, so the writer has to read the stored row and not
        // the boxes.
        fatt->setValue("CodiceCliente", cliente.toString());
        fatt->update();
    }
    messages().clear();
    w->Command5->click();
    EXPECT_EQ(testsupport::messageTexts(), QStringList{"Fattura Elettronica Creata !!!!"})
        << testsupport::messageTexts().join("|").toStdString();
    ASSERT_EQ(fileScritti().size(), 1);
    EXPECT_EQ(w->Text12->text(), fileScritti().first());
    // The name starts with IdPaese and CodiceTrasmittente from Parametri, joined and followed by
    // an underscore.
    EXPECT_TRUE(fileScritti().first().startsWith("IT01234567897_"));
    // NUMERO INVIO shows the sending number the file carries, not one of its own.
    {
        QFile primo(fatture.filePath(fileScritti().first()));
        ASSERT_TRUE(primo.open(QIODevice::ReadOnly));
        // Takes what stands between the underscore and the dot: IT01234567897_ABCDE.xml would give
        // ABCDE, five characters.
        const QString invio = w->Text12->text().section('_', 1).section('.', 0, 0);
        EXPECT_EQ(invio.size(), 5);
        // The number in the name and the one inside the file must be the same.
        EXPECT_TRUE(primo.readAll().contains(
            QByteArray("<ProgressivoInvio>" + invio.toUtf8() + "</ProgressivoInvio>")))
            << invio.toStdString();
    }

    // Shown again when the invoice becomes current again; a resend is asked
    // first, No by default, and gets a new name.
    w->Text12->clear();
    // The box was emptied just before, so the name can only come back from what was stored with
    // the invoice.
    w->datPrimaryRS->refresh();
    EXPECT_EQ(w->Text12->text(), fileScritti().first());
    for (const int risposta : {int(vb::No), int(vb::Yes)}) {
        messages().clear();
        // OK is for the closing message, which appears only after Yes.
        testsupport::answerNext({risposta, vb::OK});
        w->Command5->click();
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages()[0].text.startsWith(
            QStringLiteral("La fattura elettronica di questa fattura è già stata creata (file %1)")
                .arg(fileScritti().first())))
            << messages()[0].text.toStdString();
        // No is the button chosen beforehand, so a hasty Enter creates no second file.
        EXPECT_TRUE(messages()[0].style & vb::DefaultButton2);
        EXPECT_EQ(fileScritti().size(), risposta == vb::Yes ? 2 : 1);
    }
    // After the resend the box shows the new name, while the first file stays in the folder.
    EXPECT_EQ(w->Text12->text(), fileScritti().last());

    // Dated after today: the exchange system refuses the file until that day,
    // so it is written only on a deliberate Sì (after the resend question),
    // No by default; No writes and says nothing more.
    const QDate domani = QDate::currentDate().addDays(1);
    {
        auto fatt = Database::open("FattureIva.mdb")->openRecordset("FattureIva");
        fatt->edit();
        fatt->setValue("DataFattura", domani);
        fatt->update();
    }
    // Loads the changed date into the window, which still held the old one.
    w->datPrimaryRS->refresh();
    for (const int risposta : {int(vb::No), int(vb::Yes)}) {
        messages().clear();
        // The resend question comes first and always gets Yes here, so that the one about the date
        // is reached.
        testsupport::answerNext({vb::Yes, risposta, vb::OK});
        w->Command5->click();
        // Ends the test when the second message is missing, before it is read by index.
        ASSERT_GE(messages().size(), 2);
        EXPECT_EQ(
            messages()[1].text,
            QStringLiteral("La fattura è datata %1, dopo oggi (%2): il Sistema di Interscambio scarta la "
                           "fattura elettronica fino a quel giorno.\n"
                           "Creare comunque la fattura elettronica ???")
                .arg(domani.toString("dd/MM/yyyy"), oggi()));
        EXPECT_TRUE(messages()[1].style & vb::DefaultButton2);
        // After No there are the two questions and nothing more; after Yes the message of the
        // created file follows.
        EXPECT_EQ(messages().size(), risposta == vb::Yes ? 3 : 2)
            << testsupport::messageTexts().join("|").toStdString();
        EXPECT_EQ(fileScritti().size(), risposta == vb::Yes ? 3 : 2);
    }
    QFile ultimo(fatture.filePath(fileScritti().last()));
    ASSERT_TRUE(ultimo.open(QIODevice::ReadOnly));
    // The file writes the date as year-month-day, while the question shows it as day/month/year.
    // Tomorrow's date must arrive unchanged, not moved back to today.
    const QByteArray data = "<Data>" + domani.toString("yyyy-MM-dd").toUtf8() + "</Data>";
    EXPECT_TRUE(ultimo.readAll().contains(data));

    // The next invoice shows no file of the one before.
    ASSERT_FALSE(w->Text12->text().isEmpty());
    // The box is checked to be filled just before, so finding it blank now shows that Aggiungi
    // cleared it.
    w->cmdInserisci->click();
    EXPECT_EQ(w->Text12->text(), "");
}
