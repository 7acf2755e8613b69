// A rental invoice made from a letter carries the letter's customer: the
// customer picked on the letter, stored with it, is the one the invoice
// names by its key, whatever kind of customer it is.
#include "DBGrid.h"
#include "FatturaVeicoliTestUtil.h"
#include "SalesTables.h"
#include "frmPraticaNolo.h"

using namespace fatturetest;
using namespace noleggio::casellanoleggio;
using testsupport::answerNext;
using testsupport::messages;
using testsupport::messageTexts;

namespace {

class FatturaDaLettera : public FatturaVeicoliTest
{
protected:
    // The base fixture is set up first, then the sales tables are declared, so both are in place
    // before the test opens its first window.
    void SetUp() override
    {
        FatturaVeicoliTest::SetUp();
        vendite::declareSalesTables();
    }
};

} // namespace

TEST_F(FatturaDaLettera, TheInvoiceNamesTheCustomerPickedOnTheLetter)
{
    // The first case types "DE81", the start of the company's VAT number DE811569869. The second
    // leaves the box empty and expects the heading built as surname, then name.
    const struct {
        const char *nome;
        QVariantMap cliente;
        const char *chiave; // typed in the letter's VAT box before Enter
        const char *intestazione;
    } casi[] = {
        {"società straniera",
         {{"Denominazione", "Müller Autohaus GmbH"},
          {"PIva", "DE811569869"},
          {"Indirizzo", "Leopoldstraße 12"},
          {"Città", "München"}},
         "DE81",
         "Müller Autohaus GmbH"},
        {"privato",
         {{"Cognome", "dell'Orto"},
          {"Nome", "Maria Grazia"},
          {"CFisc", "DLLMGR75C45F205Z"},
          {"Indirizzo", "Via Àdige 4"},
          {"Città", "Milano"}},
         "",
         "dell'Orto Maria Grazia"},
    };
    int lettera = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The key given to the new customer is what the letter, the invoice window and both stored
        // rows are compared with below.
        const QVariant id = addRow("Clienti.mdb", "Clienti", c.cliente, "IdCliente");
        frmPraticaNolo *l = form<frmPraticaNolo>();
        ASSERT_TRUE(l->nuovaLettera());
        l->show();
        l->txtFields(PIva)->setText(QString::fromUtf8(c.chiave));
        l->txtFields(Cognome)->setFocus();
        QTest::keyClick(l->txtFields(Cognome), Qt::Key_Return);
        ASSERT_TRUE(l->DBGrid1->isVisible());
        // The row is sought by its key because the first customer is still in the table during the
        // second pass, so the new one cannot be assumed to be the current row.
        ASSERT_TRUE(l->Data1->findFirst("[IdCliente] = ?", {id}));
        QTest::keyClick(l->DBGrid1, Qt::Key_Return);
        ASSERT_EQ(l->Text1->text(), id.toString());
        l->txtFields(TotaleCostoNoleggio)->setText("610,00");
        ASSERT_TRUE(l->salva()) << messageTexts().join('\n').toStdString();
        // Read back after saving, because this number is what the invoice window is given to find
        // the letter.
        lettera = l->txtFields(NLettera)->text().toInt();
        EXPECT_EQ(Database::open("Noleggio.mdb")
                      ->scalar("select [IdCliente] from [Noleggio] where [NLettera] = ?", {lettera})
                      .toString(),
                  id.toString());
        // The letter's window is gone before the invoice is made, so the customer must come from
        // the stored letter.
        l->unload();
        testsupport::pump();

        frmFatturaVeicoli *w = apri();
        messages().clear();
        nuova(w, 1, QString::number(lettera));
        EXPECT_EQ(w->Text11->text(), id.toString());
        EXPECT_EQ(w->txtFields(fatture::casellafattura::Cliente)->text(), QString::fromUtf8(c.intestazione));
        ASSERT_TRUE(w->salva()) << messageTexts().join('\n').toStdString();
        // The letter's number is bound as text here, while the query on Noleggio above binds it as
        // an integer.
        EXPECT_EQ(Database::open("FattureIva.mdb")
                      ->scalar("select [CodiceCliente] from [FattureIva] where [Riferimento Pratica] = ?",
                               {QString::number(lettera)})
                      .toString(),
                  id.toString());
        w->unload();
        testsupport::pump();
    }
}
