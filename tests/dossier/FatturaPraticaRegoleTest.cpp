// The dossier's invoice tab keeps the invoice windows' rules: a dossier
// already sold is invoiced again only when the operator says so, and then
// from empty boxes; an invoice names its buyer; the invoice and the
// dossier's sale marks are stored together; only a stored invoice prints.
#include <QPushButton>

#include "FatturaPraticaTestUtil.h"
#include "Importo.h"

using namespace fatturatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

class FatturaPraticaRegole : public FatturaPraticaTest
{
protected:
    // The dossier of apriVendita with the buyer's names as given.
    frmPratica *apriConCliente(int numRif, const QString &cognome, const QString &nome)
    {
        const QVariant id = addPratica({{"NumRif", numRif},
                                        {"Marca", "ALFA ROMEO"},
                                        {"Modello", "GIULIETTA"},
                                        {"Targa", "WX111YZ"},
                                        {"Telaio", "ZAR940000"},
                                        {"PrezzoVendita", 10000},
                                        {"IntCognome", cognome},
                                        {"IntNome", nome},
                                        {"CittaIntestatario", "L'AQUILA"},
                                        {"CodFiscIntestatario", "DNNGRL63H12L219X"}});
        m_id = id;
        frmPratica *w = apri(id);
        pratica::collegaFatturaPratica(w);
        return w;
    }
    // Crea Fattura and Salva Fattura of a first invoice, with a second line.
    void primaFattura(frmPratica *w)
    {
        archivio1(w);
        crea(w);
        scrivi(w, "Text16", "Passaggio di proprietà");
        prezzo(w, 21, "500");
        salvaFattura(w);
        ASSERT_EQ(fattureIva().size(), 1) << messaggi();
        messages().clear();
    }
};

} // namespace

// After "Salva Fattura", "Crea Fattura" asks the invoice windows' question.
// No leaves the stored invoice on the tab; Sì makes the second invoice from
// the dossier alone (nothing of the first one's lines or totals), and its
// save marks the dossier sold with it.
TEST_F(FatturaPraticaRegole, ASecondInvoiceOfASoldDossierIsAskedForAndStartsAfresh)
{
    const QString anno = annoCorrente();
    for (const int risposta : {int(vb::No), int(vb::Yes)}) {
        SCOPED_TRACE(risposta == vb::Yes ? "Sì" : "No");
        Database::open("FattureIva.mdb")->execute("delete from [FattureIva]");
        frmPratica *w = apriVendita(10000);
        primaFattura(w);
        ASSERT_EQ(campo(m_id, "NumFatturaVendita"), QVariant("1/" + anno));

        answerNext({risposta});
        crea(w);
        ASSERT_EQ(messages().size(), 1) << messaggi();
        EXPECT_TRUE(
            messages()[0].text.startsWith("La pratica n° 7 (targa AB123CD) risulta già venduta con la "
                                          "fattura n° 1/" +
                                          anno + ".\nFatturarla di nuovo ???"))
            << messaggi();
        messages().clear();
        if (risposta == vb::No) {
            EXPECT_EQ(t(w, 29), "1");
            EXPECT_EQ(t(w, 16), "Passaggio di proprietà");
            EXPECT_EQ(t(w, 28), "12.810,00");
            salvaFattura(w);
            EXPECT_EQ(fattureIva().size(), 1);
            EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant("1/" + anno));
        } else {
            EXPECT_EQ(t(w, 29), "2");
            EXPECT_EQ(t(w, 16), "");
            EXPECT_EQ(t(w, 21), "0,00");
            EXPECT_EQ(t(w, 25), "10.000,00");
            EXPECT_EQ(t(w, 27), "2.200,00");
            EXPECT_EQ(t(w, 28), "12.200,00");
            // Asked once: the save does not ask again.
            salvaFattura(w);
            ASSERT_EQ(messages().size(), 1) << messaggi();
            EXPECT_EQ(messages()[0].text, "FATTURA CREATA CON SUCCESSO !!!!");
            const QList<QVariantMap> fatture = fattureIva();
            ASSERT_EQ(fatture.size(), 2);
            EXPECT_EQ(fatture[1].value("Totale"), QVariant("12.200,00"));
            EXPECT_EQ(fatture[1].value("Descrizione2"), QVariant(""));
            EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant("2/" + anno));
        }
        testsupport::closeAllForms();
    }
}

// An invoice names its buyer: without one it is refused, naming where the
// buyer is written, and no number is taken; a surname or a first name alone
// is a buyer.
TEST_F(FatturaPraticaRegole, AnInvoiceWithoutABuyerIsRefused)
{
    const struct {
        const char *nome;
        QString cognome, nomeProprio;
        bool salvata;
    } casi[] = {
        {"nessuno", QString(), QString(), false},
        {"solo spazi", "   ", " ", false},
        {"cognome", "D'ANNUNZIO", QString(), true},
        {"ragione sociale lunga",
         "SOCIETÀ COOPERATIVA AGRICOLA DI TRASFORMAZIONE E COMMERCIALIZZAZIONE DEI PRODOTTI", QString(),
         true},
        {"nome", QString(), "Gabriele", true},
    };
    int salvate = 0;
    int numRif = 20;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        frmPratica *w = apriConCliente(++numRif, c.cognome, c.nomeProprio);
        archivio1(w);
        crea(w);
        messages().clear();
        salvaFattura(w);
        ASSERT_EQ(messages().size(), 1) << messaggi();
        if (c.salvata) {
            ++salvate;
            EXPECT_EQ(messages()[0].text, "FATTURA CREATA CON SUCCESSO !!!!");
        } else {
            EXPECT_TRUE(
                messages()[0].text.startsWith("La fattura non indica il cliente: scrivere il COGNOME "
                                              "INTESTATARIO / RAGIONE SOCIALE nella scheda DATI VENDITA"))
                << messaggi();
            EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant());
        }
        EXPECT_EQ(fattureIva().size(), salvate);
        testsupport::closeAllForms();
    }
}

// The invoice and the dossier's sale marks are one: stored together, at
// once, whatever the dossier's own changes on screen then become.
TEST_F(FatturaPraticaRegole, TheSaleMarksAreStoredWithTheInvoice)
{
    frmPratica *w = apriVendita(10000);
    scrivi(w, "txtFields(32)", "00199");
    EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant());
    primaFattura(w);
    EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant("1/" + annoCorrente()));
    EXPECT_EQ(campo(m_id, "DataFattVendita1"), QVariant(oggi()));
    EXPECT_EQ(campo(m_id, "DataFattVendita").toDate(), QDate::currentDate());
    // The dossier's own change is still the dossier's to store.
    EXPECT_EQ(campo(m_id, "CapIntestatario"), QVariant("00100"));
    ASSERT_EQ(fattureIva().size(), 1);
}

// "Stampa Fattura" prints only a stored invoice: one made and not stored is
// asked about (Sì stores and prints it, No prints the invoice stored before
// if any, Annulla nothing); what is typed on the tab after the save does
// not reach the paper.
TEST_F(FatturaPraticaRegole, OnlyAStoredInvoicePrints)
{
    QImage marchio(200, 80, QImage::Format_RGB32);
    marchio.fill(Qt::darkBlue);
    ASSERT_TRUE(marchio.save(QDir(dataDir()).filePath("Marchio.bmp")));
    const QString anno = annoCorrente();
    const struct {
        const char *nome;
        bool primaSalvata;    // an invoice stored from the tab before
        bool secondaCreata;   // then a new one made (and not stored)
        int risposta;         // to the question before printing
        const char *stampata; // the invoice printed, nullptr for none
        int memorizzate;
        const char *messaggio; // the first message
    } casi[] = {
        {"creata, Sì", false, true, vb::Yes, "1", 1, "non è stata salvata"},
        {"creata, No", false, true, vb::No, nullptr, 0, "non è stata salvata"},
        {"creata, Annulla", false, true, vb::Cancel, nullptr, 0, "non è stata salvata"},
        {"niente", false, false, vb::Yes, nullptr, 0, "Nessuna fattura salvata da stampare"},
        {"salvata, poi cambiata", true, false, vb::Yes, "1", 1, nullptr},
        {"salvata, seconda creata, No", true, true, vb::No, "1", 1, "non è stata salvata"},
        {"salvata, seconda creata, Sì", true, true, vb::Yes, "2", 2, "non è stata salvata"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case a register of its own: no invoice, no number kept by a printout.
        Database::open("FattureIva.mdb")->execute("delete from [FattureIva]");
        Database::open("FattureIva.mdb")->execute("delete from [NumeriTenuti]");
        frmPratica *w = apriVendita(10000);
        archivio1(w);
        if (c.primaSalvata) {
            primaFattura(w);
            // Typed after the save: not on the stored invoice.
            prezzo(w, 22, "999");
        }
        if (c.secondaCreata) {
            answerNext({vb::Yes});
            crea(w);
        }
        messages().clear();
        ScopedPrintRecorder rec;
        answerNext({c.risposta});
        w->Command(17)->click();
        if (c.messaggio) {
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_TRUE(messages()[0].text.contains(c.messaggio)) << messaggi();
        } else {
            EXPECT_TRUE(messages().isEmpty()) << messaggi();
        }
        EXPECT_EQ(fattureIva().size(), c.memorizzate);
        if (!c.stampata) {
            EXPECT_TRUE(rec.jobs().isEmpty());
        } else {
            ASSERT_EQ(rec.jobs().size(), 1);
            EXPECT_EQ(rec.jobs()[0].title, QString("Fattura %1/%2").arg(c.stampata, anno));
            const QStringList page = printLines(rec);
            const QString totale = QString::fromUtf8(c.primaSalvata && QString(c.stampata) == "1"
                                                         ? "T|R|190|262|8|BI|12.810,00"
                                                         : "T|R|190|262|8|BI|12.200,00");
            EXPECT_TRUE(page.contains(totale)) << page.join("\n").toStdString();
        }
        testsupport::closeAllForms();
    }
}

// The tab stores an invoice as the invoice windows do: a VAT typed over the
// computed one, which the electronic file would refuse at the rate of the
// parameters, is refused on IVA and nothing is stored.
TEST_F(FatturaPraticaRegole, AVatTheFileWouldRefuseIsRefusedOnIva)
{
    frmPratica *w = apriConCliente(31, "D'ANNUNZIO", "GABRIELE");
    archivio1(w);
    crea(w);
    scrivi(w, casellapratica::Iva, "50,00");
    scrivi(w, casellapratica::Totale,
           importo::mostra(*importo::somma(*importo::leggi(t(w, 25)), Currency::fromUnits(50))));
    messages().clear();
    salvaFattura(w);
    EXPECT_TRUE(fattureIva().isEmpty());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().text.contains("L'IVA 50,00 non corrisponde all'IMPONIBILE"))
        << messages().first().text.toStdString();
}
