// A receivable names a stored invoice or none: the book refuses a number
// without its year, an invoice that does not exist, or a year that is not
// the invoice's, naming the box, so that no later invoice comes to own it.
#include "ContabilitaTestUtil.h"
#include "DataControl.h"
#include "MsgBox.h"
#include "RegistriFatture.h"
#include "Scadenziario.h"
#include "VitaRecord.h"

using namespace registrifatture;

using namespace contabilitatest;
using testsupport::messages;

namespace {

class RataDiFattura : public Contabilita
{
protected:
    void SetUp() override
    {
        Contabilita::SetUp();
        const struct {
            RegistroFatture registro;
            int numero;
            const char *anno;
            const char *cliente;
        } fatture[] = {
            {RegistroFatture::FattureIva, 12, "2026", "Müller Autohaus GmbH"},
            {RegistroFatture::FattureIva1, 3, "2026", "D'ANGELO NICCOLÒ"},
            {RegistroFatture::FattureEsenti, 5, "2025", "AUTORICAMBI SANT'ELIA S.R.L."},
        };
        for (const auto &f : fatture)
            addRow(databaseRegistro(f.registro), tabellaRegistro(f.registro),
                   {{"NumeroFattura", f.numero},
                    {"TipoFattura", f.anno},
                    {"DataFattura", g(5, 3, 2026)},
                    {"Cliente", QString::fromUtf8(f.cliente)},
                    {"Totale", "10.000,00"}});
    }
    static int crediti() { return int(testsupport::rowsOf("scadenze.mdb", "Crediti").size()); }
};

} // namespace

TEST_F(RataDiFattura, OnlyAStoredInvoiceOfItsYearIsNamed)
{
    const struct {
        const char *numero;
        const char *anno;
        bool salvata;
        const char *annoSalvato;
    } casi[] = {
        {"12/2026", "2026", true, "2026"},
        {"12/2026", "", true, "2026"}, // the year the number carries
        {"3/P/2026", "2026", true, "2026"},
        {"5/M/2025", "", true, "2025"},
        {"", "", true, ""}, // names no invoice
        {"77", "", false, ""},
        {"77/2026", "2026", false, ""},
        {"12/2025", "2025", false, ""},
        {"12/2026", "2025", false, ""},
        {"3/2026", "2026", false, ""}, // 3 is a commission invoice, not a vehicle one
        {"5/X/2025", "2025", false, ""},
        {"dodici", "", false, ""},
    };
    frmScadenziarioAtt *w = form<frmScadenziarioAtt>();
    w->show();
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.numero) + " " + c.anno);
        const int prima = crediti();
        messages().clear();
        w->aggiungi();
        w->MaskEdBox2->setText("30/04/2026");
        w->MaskEdBox3->setText("1.220,00");
        w->Text2->clear(); // the invoice's customer, once it is named
        w->Text3->setText(QString::fromUtf8(c.numero));
        w->Text1->setText(QString::fromUtf8(c.anno));
        EXPECT_EQ(w->salva(), c.salvata);
        if (c.salvata) {
            ASSERT_EQ(crediti(), prima + 1);
            const QVariantMap r = testsupport::rowsOf("scadenze.mdb", "Crediti").last();
            EXPECT_EQ(r["IdFattura"].toString(), QString::fromUtf8(c.numero));
            EXPECT_EQ(r["TipoFattura"].toString(), QString::fromUtf8(c.annoSalvato));
            EXPECT_TRUE(messages().isEmpty()) << messageTexts().join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(crediti(), prima);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.startsWith("Scadenza non salvata:"));
        EXPECT_TRUE(messages().first().text.contains("RIF. FATTURA"));
        // Everything typed stays, the focus on the number.
        EXPECT_EQ(w->Text3->text(), QString::fromUtf8(c.numero));
        EXPECT_EQ(w->MaskEdBox3->text(), "1.220,00");
        EXPECT_EQ(w->focusWidget(), w->Text3);
        testsupport::answerNext({vb::No});
        EXPECT_TRUE(lasciaNuovo(*w->datPrimaryRS));
    }

    // A stored receivable whose number was never checked keeps it while
    // other boxes change; changing the number checks it.
    addRow("scadenze.mdb", "Crediti",
           {{"Numero Registrazione", 90},
            {"Debitore", "ROSSI"},
            {"IdFattura", "41"},
            {"Scadenza", QDate(2024, 5, 31)},
            {"Importo", 100}});
    w->datPrimaryRS->refresh();
    ASSERT_TRUE(w->datPrimaryRS->findFirst("[Numero Registrazione] = ?", {90}));
    w->MaskEdBox3->setText("150,00");
    messages().clear();
    EXPECT_TRUE(w->salva()) << messageTexts().join('\n').toStdString();
    ASSERT_TRUE(w->datPrimaryRS->findFirst("[Numero Registrazione] = ?", {90}));
    w->Text3->setText("41/2026");
    EXPECT_FALSE(w->salva());
    testsupport::answerNext({vb::No});
    EXPECT_TRUE(lasciaNuovo(*w->datPrimaryRS));
}

// A receivable that names an invoice is that invoice's: its customer and
// date, no sign, and with the invoice's other receivables at most its total.
// A refusal names the box and keeps what was typed.
TEST_F(RataDiFattura, UnaScadenzaEDellaSuaFattura)
{
    const struct {
        const char *debitore, *data, *importo;
        const char *casella; // the box named; nullptr: stored
    } casi[] = {
        {"Carrozzeria Lombarda S.r.l.", "05/03/2026", "500,00", "DEBITORE"},
        {"Müller Autohaus GmbH", "20/12/2026", "500,00", "DATA FATTURA"},
        {"Müller Autohaus GmbH", "05/03/2026", "-610,00", "IMPORTO PAGAMENTO"},
        {"Müller Autohaus GmbH", "05/03/2026", "10.000,01", "IMPORTO PAGAMENTO"},
        {"müller autohaus gmbh", "05/03/2026", "6.000,00", nullptr},
        {"Müller Autohaus GmbH", "05/03/2026", "4.000,01", "IMPORTO PAGAMENTO"},
        {"Müller Autohaus GmbH", "", "4.000,00", nullptr}, // the date left empty takes the invoice's
    };
    frmScadenziarioAtt *w = form<frmScadenziarioAtt>();
    w->show();
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.debitore) + " " + c.data + " " + c.importo);
        const int prima = crediti();
        messages().clear();
        w->aggiungi();
        w->MaskEdBox2->setText("30/04/2026");
        w->MaskEdBox3->setText(QString::fromUtf8(c.importo));
        w->Text2->setText(QString::fromUtf8(c.debitore));
        w->Text3->setText("12/2026");
        w->Text1->setText("2026");
        if (*c.data)
            w->MaskEdBox1->setText(QString::fromUtf8(c.data));
        const bool salvata = w->salva();
        if (!c.casella) {
            EXPECT_TRUE(salvata) << messageTexts().join('\n').toStdString();
            EXPECT_EQ(crediti(), prima + 1);
            EXPECT_EQ(testsupport::rowsOf("scadenze.mdb", "Crediti").last()["DataFattura"].toDate(),
                      g(5, 3, 2026));
            continue;
        }
        EXPECT_FALSE(salvata);
        EXPECT_EQ(crediti(), prima);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.contains(QString::fromUtf8(c.casella)))
            << messages().first().text.toStdString();
        EXPECT_EQ(w->MaskEdBox3->text(), QString::fromUtf8(c.importo));
        testsupport::answerNext({vb::No});
        EXPECT_TRUE(lasciaNuovo(*w->datPrimaryRS));
    }
}
