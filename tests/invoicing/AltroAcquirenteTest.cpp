// An invoice that reached paper, given another customer, is another
// document: No keeps everything as it was; Sì keeps the printed invoice under
// its number with its first customer and stores the change as a new invoice
// with the next number, its instalments and its dossier's sale going with
// it. Each register's window, driven as the operator drives it.
#include <functional>

#include "AccountingTables.h"
#include "FatturaVeicoliTestUtil.h"
#include "LegamiSani.h"
#include "MsgBox.h"
#include "NumerazioneFattura.h"
#include "PrintRecorder.h"
#include "RegistriFatture.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"

using namespace fatturetest;
using registrifatture::RegistroFatture;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// Takes one invoice through its whole life in three register windows: filled from a plate, saved,
// printed, given another customer, refused with No, accepted with Sì and printed again. The table
// of cases holds what differs between the registers, and one body drives them all through
// FormFattura. The steps build on each other: the question depends on the first print, and the
// second save uses the text the first one left in the window. Stored rows are read again after
// each answer and compared with those read before it.
class AltroAcquirente : public FatturaVeicoliTest
{
protected:
    // The dossier the commission case sells. SetUp fills it in, and the case reads it through a
    // function when it needs the sale reference.
    QVariant idCommissione;

    void SetUp() override
    {
        scadenze::declareAccountingTables();
        FatturaVeicoliTest::SetUp();
        idCommissione = fatturetest::pratica({{"NumRif", 120},
                                              {"Targa", "CM100AA"},
                                              {"Marca", "Fiat"},
                                              {"Modello", "Tipo"},
                                              {"IvaAcquisto", false},
                                              {"PrezzoVendita", 2000},
                                              {"IntCognome", "VERDI"},
                                              {"IntNome", "LUCA"}});
    }

    // Returns the base type, so the test body needs to know no window's own class. It is static
    // because the functions in the table that call it capture nothing.
    template <class W> static FormFattura *apriFinestra()
    {
        W *w = form<W>();
        w->vaiAllUltima();
        w->show();
        return w;
    }
};

// Joins the recorded messages for the failure output, so a refused save shows why it was refused.
QString testi()
{
    return testsupport::messageTexts().join(QStringLiteral(" | "));
}

TEST_F(AltroAcquirente, APrintedInvoiceGivenAnotherCustomerIsANewInvoice)
{
    const struct {
        const char *nome;
        std::function<FormFattura *()> apri;
        int opzione; // 0: the window's one type
        const char *targa;
        RegistroFatture registro;
        // Two registers use a table of the same name, FattureIva, in different databases, so the
        // table name alone would not tell them apart.
        const char *archivio, *tabella;
        std::function<QVariant()> pratica;
        const char *marca; // in the dossier's sale reference
    } casi[] = {
        {"FATTURE IVA", [] { return apriFinestra<frmFatturaVeicoli>(); }, 2, "AB123CD",
         RegistroFatture::FattureIva, "FattureIva.mdb", "FattureIva", [this] { return idIva; }, ""},
        {"FATTURE PROVVIGIONI", [] { return apriFinestra<frmFatturaIva1>(); }, 2, "CM100AA",
         RegistroFatture::FattureIva1, "FattureIva1.mdb", "FattureIva", [this] { return idCommissione; },
         "P "},
        {"FATTURE MARGINE", [] { return apriFinestra<frmFatturaSenza>(); }, 0, "MG456HH",
         RegistroFatture::FattureEsenti, "FattureEsenti.mdb", "FattureEsenti", [this] { return idMargine; },
         "M "},
    };
    const QString a = anno();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Reads the table at each call, so every comparison sees what is stored at that moment.
        const auto fatture = [&c] {
            return testsupport::rowsOf(QString::fromUtf8(c.archivio), QString::fromUtf8(c.tabella));
        };
        FormFattura *w = c.apri();
        messages().clear();
        if (c.opzione > 0)
            w->Option(c.opzione)->click();
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(10), QString::fromUtf8(c.targa));
        // Leaving the plate box fills the invoice from the dossier: no customer is typed, yet the
        // saved row must have one.
        lascia(w->txtFields(10));
        ASSERT_TRUE(w->salva()) << testi().toStdString();
        ASSERT_EQ(fatture().size(), 1);
        // The whole row is kept, so that later comparisons notice a change in any column.
        const QVariantMap stampata = fatture()[0];
        const QString primo = stampata["Cliente"].toString();
        ASSERT_FALSE(primo.isEmpty());
        const QString vecchio = registrifatture::numeroDocumento(c.registro, QStringLiteral("1"), a);
        const QString nuovo = registrifatture::numeroDocumento(c.registro, QStringLiteral("2"), a);
        {
            // The block ends this recorder before the second print, which has its own and must
            // hold only the new invoice's text.
            ScopedPrintRecorder rec;
            w->Command2->click();
        }
        // The question tested below is the one for a printed invoice, so there is no use going on
        // without this mark.
        ASSERT_TRUE(fatture::fatturaStampata(c.registro, 1, a));
        // Its instalment, as the receivables book files it.
        Database::open("scadenze.mdb")->execute("delete from Crediti");
        addRow("scadenze.mdb", "Crediti",
               {{"Numero Registrazione", 1},
                {"IdFattura", vecchio},
                {"TipoFattura", a},
                {"DataFattura", stampata["DataFattura"]},
                {"Debitore", primo},
                {"Scadenza", QDate::currentDate().addDays(30)},
                {"Importo", 100}});
        // Crediti was emptied and given one row, so row 0 is this instalment. If the row were
        // gone, value(0) would give an empty map and the comparisons would fail without reading
        // past the list.
        const auto rata = [] { return testsupport::rowsOf("scadenze.mdb", "Crediti").value(0); };
        const auto vendita = [&] { return campoPratica(c.pratica(), "NumFatturaVendita").toString(); };
        // With the mark "P " and the year 2026 the reference is "1 P 2026"; with an empty mark it
        // is "1 2026".
        ASSERT_EQ(vendita(), QStringLiteral("1 %1%2").arg(QString::fromUtf8(c.marca), a));

        // Taken before the change and compared after it: the test asks that the change break no
        // further link, not that there be none.
        const QString rotti = testsupport::legamiRotti();
        // Another customer: the question says it is another document.
        w->Command1->click();
        lascia(w->txtFields(10));
        digita(w->txtFields(fatture::casellafattura::Cliente), QStringLiteral("Bianchi Anna"));
        // The id is read from the stored customer, so that it and the typed name mean the same
        // person.
        w->Text11->setText(
            testsupport::rowsOf("Clienti.mdb", "select IdCliente from Clienti where Cognome = 'Bianchi'")
                .value(0)
                .value("IdCliente")
                .toString());
        messages().clear();
        // The answer has to be queued first, because the question opens inside salva().
        answerNext({vb::No});
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1) << testi().toStdString();
        EXPECT_EQ(
            messages()[0].text,
            QStringLiteral("La fattura n° %1 è già stata stampata: con un altro cliente è un altro "
                           "documento.\nCon Sì la fattura n° %1 resta com'è, con il suo numero e il primo "
                           "cliente, e le modifiche si salvano come una nuova fattura con il prossimo "
                           "numero; quanto ha ricevuto il primo cliente si corregge con una nota di "
                           "credito.\nSalvare le modifiche come una nuova fattura ???")
                .arg(vecchio));
        // The second button, No, is the default, so a bare Enter leaves the printed invoice alone.
        EXPECT_TRUE(messages()[0].style & vb::DefaultButton2);
        // No: nothing stored, the box as typed.
        EXPECT_EQ(fatture(), QList<QVariantMap>{stampata});
        EXPECT_EQ(rata()["Debitore"].toString(), primo);
        EXPECT_EQ(vendita(), QStringLiteral("1 %1%2").arg(QString::fromUtf8(c.marca), a));
        EXPECT_EQ(w->txtFields(fatture::casellafattura::Cliente)->text(), "Bianchi Anna");

        // Sì: the printed invoice stays, the change is invoice 2.
        messages().clear();
        answerNext({vb::Yes});
        // Nothing is typed again: the window still holds the change after the No, and this save
        // stores it.
        ASSERT_TRUE(w->salva()) << testi().toStdString();
        const QList<QVariantMap> dopo = fatture();
        ASSERT_EQ(dopo.size(), 2);
        EXPECT_EQ(dopo[0], stampata);
        EXPECT_EQ(dopo[1]["NumeroFattura"].toInt(), 2);
        EXPECT_EQ(dopo[1]["TipoFattura"].toString(), a);
        EXPECT_EQ(dopo[1]["Cliente"].toString(), "Bianchi Anna");
        EXPECT_EQ(dopo[1]["Totale"], stampata["Totale"]);
        // The window now stands on the new invoice, so the print below is that of number 2.
        EXPECT_EQ(w->txtFields(fatture::casellafattura::NumeroFattura)->text(), "2");
        // What follows the customer went with the new invoice.
        EXPECT_EQ(rata()["IdFattura"].toString(), nuovo);
        EXPECT_EQ(rata()["Debitore"].toString(), "Bianchi Anna");
        // The dossier's sale moves along: "1 P 2026" becomes "2 P 2026" in the commission case.
        EXPECT_EQ(vendita(), QStringLiteral("2 %1%2").arg(QString::fromUtf8(c.marca), a));
        EXPECT_EQ(testsupport::legamiRotti(), rotti);

        // Printed, the new invoice carries its own number; the old stays kept.
        ScopedPrintRecorder rec;
        messages().clear();
        w->Command2->click();
        EXPECT_TRUE(fatture::fatturaStampata(c.registro, 2, a));
        EXPECT_TRUE(fatture::fatturaStampata(c.registro, 1, a));
        const QString carta = rec.textStrings().join(QLatin1Char('\n'));
        EXPECT_TRUE(carta.contains(QStringLiteral("Bianchi Anna"))) << carta.toStdString();
        // The first customer's name anywhere on the new paper would mean old data was printed.
        EXPECT_FALSE(carta.contains(primo)) << carta.toStdString();
        // The next case starts with no window left over from this one.
        testsupport::closeAllForms();
    }
}

} // namespace
