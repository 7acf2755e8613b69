// Deleting an invoice never un-sells a dossier another stored invoice sells:
// the dossier's reference names that invoice again, and only when no invoice
// sells it any more does the window ask, with No as the default.
#include <gtest/gtest.h>

#include "FatturaVeicoliTestUtil.h"
#include "MsgBox.h"
#include "frmFatturaIva1.h"

using namespace fatturetest;
using testsupport::answerNext;
using testsupport::messages;

TEST_F(FatturaVeicoliTest, DeletingAFeeInvoiceLeavesTheSaleOfItsDossier)
{
    const QString anno = QString::number(QDate::currentDate().year());
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD"); // FATTURA IVA, the sale
    ASSERT_TRUE(w->salva());
    nuova(w, 8, "AB123CD"); // FATTURA SPESE AGENZIA on the same plate
    ASSERT_TRUE(w->salva());
    ASSERT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "2 " + anno);

    // A commission invoice of the other register sells it too, later.
    frmFatturaIva1 *p = form<frmFatturaIva1>();
    p->show();
    p->Option(2)->click();
    p->cmdInserisci->click();
    QTest::keyClicks(p->txtFields(10), "AB123CD");
    lascia(p->txtFields(10));
    ASSERT_TRUE(p->salva());
    ASSERT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 P " + anno);

    // Deleting the commission invoice: no question on the dossier, which
    // names the latest invoice still selling it.
    messages().clear();
    answerNext({vb::Yes});
    p->Command4->click();
    ASSERT_EQ(messages().size(), 1) << messages().last().text.toStdString();
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "2 " + anno);
    p->unload();

    // Deleting the fee invoice: the sale invoice is named again.
    w->vaiAllUltima();
    ASSERT_EQ(w->txtFields(0)->text(), "2");
    messages().clear();
    answerNext({vb::Yes});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(registro().size(), 1);
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());
    EXPECT_EQ(campoPratica(idIva, "FatturaVendita").toInt(), 1);
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno);

    // The last invoice that sells it: now the question, No by default; No
    // keeps the invoice, which the dossier still names.
    w->vaiAllUltima();
    messages().clear();
    answerNext({vb::Yes, vb::No});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].text.contains("Togliere anche il segno di vendita"));
    EXPECT_EQ(messages()[1].style & vb::DefaultButton2, vb::DefaultButton2);
    EXPECT_EQ(registro().size(), 1);
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno);
}
