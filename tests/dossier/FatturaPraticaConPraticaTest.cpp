// The invoice of the invoice tab and its dossier: an invoice made on a new
// dossier is stored with it or not at all, its number then left free; an
// invoice made and not stored is asked about on every way out of the
// dossier, before or after the dossier's own save; its number's year is its
// date's year, following DEL.
#include <functional>

#include "FatturaPraticaTestUtil.h"
#include "MsgBox.h"

using namespace fatturatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

class FatturaConPratica : public FatturaPraticaTest
{
protected:
    // A new dossier typed in, with its invoice made on the tab.
    frmPratica *nuovaConFattura()
    {
        frmPratica *w = form<frmPratica>();
        pratica::collegaFatturaPratica(w);
        w->show();
        w->nuovaPratica();
        w->txtFields(27)->setText("ZA987BC");
        casellapratica::scrivi(w, casellapratica::IntCognome, "DELL'ACQUA");
        casellapratica::scrivi(w, casellapratica::nome(casellapratica::PrezzoVendita), "12.500,00");
        archivio1(w);
        messages().clear();
        crea(w);
        return w;
    }
    static int contaFatture() { return int(fattureIva().size()); }
};

} // namespace

TEST_F(FatturaConPratica, ANewDossiersInvoiceIsStoredWithItOrNotAtAll)
{
    addPratica({{"NumRif", 30}, {"Targa", "AA111AA"}});
    const struct {
        const char *nome;
        // How the operator leaves or saves, and the answers given.
        std::function<void(frmPratica *)> azione;
        QList<int> risposte;
        bool salvate; // the dossier and its invoice stored
        bool finestraAperta;
    } casi[] = {
        {"Salva Fattura, No", [](frmPratica *w) { w->Command(4)->click(); }, {vb::No}, false, true},
        {"USCITA, No", [](frmPratica *w) { w->Command(7)->click(); }, {vb::No}, false, false},
        {"chiusura, Annulla", [](frmPratica *w) { w->close(); }, {vb::Cancel}, false, true},
        {"Salva Fattura, Sì", [](frmPratica *w) { w->Command(4)->click(); }, {vb::Yes}, true, true},
        {"USCITA, Sì", [](frmPratica *w) { w->Command(7)->click(); }, {vb::Yes}, true, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Database::open("FattureIva.mdb")->execute("delete from [FattureIva]");
        Database::open("Pratiche.mdb")->execute("delete from [Pratica] where [NumRif] <> 30");
        // Each case on the archive as it was: no number given up yet.
        Database::open("Pratiche.mdb")->execute("delete from [NumeriTenuti]");
        frmPratica *w = nuovaConFattura();
        ASSERT_EQ(t(w, 29), "1") << messaggi();
        answerNext(c.risposte);
        c.azione(w);
        testsupport::pump();
        answerNext({});
        EXPECT_EQ(w->isVisible(), c.finestraAperta);
        EXPECT_EQ(contaPratiche(), c.salvate ? 2 : 1) << messaggi();
        EXPECT_EQ(contaFatture(), c.salvate ? 1 : 0) << messaggi();
        if (c.salvate) {
            // The invoice names the dossier as stored, and the dossier its invoice.
            const QVariantMap p = ultimaPratica({"NumRif", "NumFatturaVendita"});
            EXPECT_EQ(p.value("NumRif").toInt(), 31);
            EXPECT_EQ(fattureIva()[0].value("Riferimento Pratica").toString(), "31");
            EXPECT_EQ(p.value("NumFatturaVendita").toString(), "1/" + annoCorrente());
        } else if (c.finestraAperta) {
            // Nothing stored, nothing taken: the invoice stays on the tab as made.
            EXPECT_EQ(t(w, 29), "1");
        }
        // The number was not consumed when nothing was stored (a window
        // still open drops what it holds).
        answerNext({vb::No});
        frmPratica *altra = nuovaConFattura();
        answerNext({});
        EXPECT_EQ(t(altra, 29), c.salvate ? "2" : "1");
        answerNext({vb::No, vb::No});
        testsupport::closeAllForms();
        answerNext({});
    }
}

TEST_F(FatturaConPratica, AnInvoiceMadeAndNotStoredIsAskedAboutOnAStoredDossier)
{
    const struct {
        const char *nome;
        int risposta;
        bool salvata;
        bool finestraAperta;
    } casi[] = {
        {"No: la fattura va", vb::No, false, false},
        {"Annulla: si resta", vb::Cancel, false, true},
        {"Sì: salvata come Salva Fattura", vb::Yes, true, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Database::open("FattureIva.mdb")->execute("delete from [FattureIva]");
        frmPratica *w = apriVendita();
        w->show();
        archivio1(w);
        crea(w);
        prezzo(w, 21, "350,00");
        w->Text(16)->setText("Passaggio di proprietà all'Àgenzia Sant'Anna");
        messages().clear();
        answerNext({c.risposta});
        w->Command(7)->click();
        testsupport::pump();
        answerNext({});
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages()[0].text.contains("non è stata salvata")) << messaggi();
        EXPECT_EQ(w->isVisible(), c.finestraAperta);
        EXPECT_EQ(contaFatture(), c.salvata ? 1 : 0) << messaggi();
        if (c.finestraAperta) {
            EXPECT_EQ(w->Text(21)->text(), "350,00");
        }
        if (c.salvata) {
            EXPECT_EQ(campo(m_id, "NumFatturaVendita").toString(), "1/" + annoCorrente());
        }
        answerNext({vb::No});
        testsupport::closeAllForms();
        answerNext({});
        Database::open("Pratiche.mdb")->execute("delete from [Pratica]");
    }
}

TEST_F(FatturaConPratica, TheDossiersOwnSaveLeavesTheInvoiceMadeToBeAskedAbout)
{
    // SALVA stores the dossier only: leaving it still asks about the invoice.
    const struct {
        const char *nome;
        bool nuova;
        bool chiusura; // the close box, else USCITA
        int risposta;
    } casi[] = {
        {"USCITA, Sì", false, false, vb::Yes},         {"USCITA, No", false, false, vb::No},
        {"USCITA, Annulla", false, false, vb::Cancel}, {"chiusura, Sì", false, true, vb::Yes},
        {"chiusura, No", false, true, vb::No},         {"chiusura, Annulla", false, true, vb::Cancel},
        {"nuova, USCITA, Sì", true, false, vb::Yes},   {"nuova, chiusura, No", true, true, vb::No},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Database::open("FattureIva.mdb")->execute("delete from [FattureIva]");
        Database::open("Pratiche.mdb")->execute("delete from [Pratica]");
        frmPratica *w = nullptr;
        if (c.nuova) {
            w = nuovaConFattura();
        } else {
            w = apriVendita();
            w->show();
            archivio1(w);
            crea(w);
        }
        prezzo(w, 21, "350,00");
        w->Text(16)->setText("Passaggio di proprietà all'Àgenzia Sant'Anna di Sessa Aurunca");
        w->txtFields(27)->setText("ZB456FG");
        messages().clear();
        w->Command(1)->click();
        testsupport::pump();
        ASSERT_EQ(contaPratiche(), 1) << messaggi();
        ASSERT_EQ(ultimaPratica({"Targa"}).value("Targa").toString(), "ZB456FG") << messaggi();
        ASSERT_TRUE(messages().isEmpty()) << messaggi();

        const auto esci = [&] {
            if (c.chiusura)
                w->close();
            else
                w->Command(7)->click();
            testsupport::pump();
        };
        answerNext({c.risposta});
        esci();
        answerNext({});
        const bool resta = c.risposta == vb::Cancel;
        const bool salvata = c.risposta == vb::Yes;
        ASSERT_EQ(messages().size(), salvata ? 2 : 1) << messaggi();
        EXPECT_EQ(messages()[0].text, "La fattura n° 1/" + annoCorrente() +
                                          " della scheda FATTURAZIONE non è stata salvata.\nSalvarla ???");
        EXPECT_EQ(w->isVisible(), resta);
        EXPECT_EQ(contaFatture(), salvata ? 1 : 0) << messaggi();
        EXPECT_EQ(ultimaPratica({"NumFatturaVendita"}).value("NumFatturaVendita").toString(),
                  salvata ? "1/" + annoCorrente() : QString());
        if (resta) {
            // Nothing typed went: the invoice is asked about again.
            EXPECT_EQ(w->Text(21)->text(), "350,00");
            messages().clear();
            answerNext({vb::No});
            esci();
            answerNext({});
            ASSERT_EQ(messages().size(), 1) << messaggi();
            EXPECT_TRUE(messages()[0].text.contains("non è stata salvata")) << messaggi();
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(contaFatture(), 0);
        }
        answerNext({vb::No, vb::No});
        testsupport::closeAllForms();
        answerNext({});
    }
}

TEST_F(FatturaConPratica, TheNumbersYearFollowsTheDateAndMustMatchIt)
{
    const QString annoPrima = QString::number(QDate::currentDate().year() - 1);
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 7}, {"TipoFattura", annoCorrente()}});
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 41}, {"TipoFattura", annoPrima}});
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    EXPECT_EQ(t(w, 29) + "/" + t(w, 30), "8/" + annoCorrente());
    w->Text(31)->setText("30/12/" + annoPrima);
    EXPECT_EQ(t(w, 29) + "/" + t(w, 30), "42/" + annoPrima);
    w->Text(31)->setText(oggi());
    EXPECT_EQ(t(w, 29) + "/" + t(w, 30), "8/" + annoCorrente());

    // Typed by hand, the year stays as typed and the save names both boxes.
    w->Text(30)->setText(annoPrima);
    messages().clear();
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("(accanto a FATTURA N°) non è l'anno della casella DEL"))
        << messaggi();
    EXPECT_EQ(fattureIva().size(), 2);
    w->Text(31)->setText("30/12/" + annoPrima);
    EXPECT_EQ(t(w, 29), "8");
    messages().clear();
    salvaFattura(w);
    ASSERT_EQ(fattureIva().size(), 3) << messaggi();
    EXPECT_EQ(fattureIva()[2].value("TipoFattura").toString(), annoPrima);
}

TEST_F(FatturaConPratica, AnInvoiceOfNothingIsRefusedOnTotale)
{
    frmPratica *w = apriVendita(0);
    archivio1(w);
    crea(w);
    messages().clear();
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("nessun importo")) << messaggi();
    EXPECT_TRUE(messages()[0].text.contains("TOTALE")) << messaggi();
    EXPECT_EQ(w->focusWidget(), w->Text(28));
    EXPECT_TRUE(fattureIva().isEmpty());
}
