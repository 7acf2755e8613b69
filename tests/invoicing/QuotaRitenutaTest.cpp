// The commission types' withholding share and the withholding rate: the
// share is the type row's alone, every reader (totals, paper, file) takes
// it there, and the rate each writes is the one the stored amounts give.
// Salva refuses what the file would refuse, by the file's own rule.

#include "CostruzioneFattura.h"
#include "FatturaVeicoliTestUtil.h"
#include "Importo.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "Stampa.h"
#include "StampaFattura.h"
#include "TabellaTipi.h"
#include "TotaliFattura.h"
#include "Varianti.h"

using namespace fatturetest;
using namespace regolefatture;
using registrifatture::RegistroFatture;
using testsupport::messages;

namespace {

// What the paper prints as its withholding note; empty for none.
QString notaStampata(const CaselleTotali &c, const QString &tipo)
{
    // Cliente, number, date and description are filler that makes a printable invoice. The note
    // depends on the type and on IMPONIBILE and RITENUTA, which come from the caller's boxes.
    fatture::DatiStampaFattura d;
    d.cliente = QStringLiteral("BIANCHI ANNA");
    d.tipoDocumento = QStringLiteral("TD01 - Fattura");
    d.numero = QStringLiteral("1");
    d.anno = QStringLiteral("2026");
    d.data = QStringLiteral("14/12/2026");
    d.descrizione = QStringLiteral("Provvigione");
    d.tipo = tipo;
    d.imponibile = c.imponibile;
    d.iva = c.iva;
    d.ritenuta = c.ritenuta;
    d.totale = c.totale;
    d.aliquotaIva = QStringLiteral("22");
    ScopedPrintRecorder rec;
    Stampa s;
    EXPECT_TRUE(fatture::StampaFattura(d, fatture::FinestraFattura::Provvigioni, s));
    // A recorded text reads "T|R|x|y|size|style|text", so section 6 to the end is the text alone,
    // even if it held a bar itself.
    for (const QString &riga : testsupport::printLines(rec))
        if (riga.contains(QStringLiteral("Ritenuta del")))
            return riga.section(QLatin1Char('|'), 6);
    // An empty string can't equal an expected note, so a type that stops printing it fails the
    // comparison in the test.
    return {};
}

// The AliquotaRitenuta the file of the stored amounts writes.
QString aliquotaNelFile(const CaselleTotali &c, const QString &tipo)
{
    // Number, date and customer stay at their defaults, since nothing but the withholding of the
    // built document is read back.
    fatturapa::DatiFatturaElettronica dati;
    dati.registro = RegistroFatture::FattureIva1;
    dati.fattura.flagFattura = tipo;
    dati.fattura.descrizione1 = QStringLiteral("Provvigione");
    dati.fattura.imponibile = c.imponibile;
    dati.fattura.iva = c.iva;
    dati.fattura.ritenuta = c.ritenuta;
    dati.fattura.totale = c.totale;
    // Null when the register has no variant for the type. The bracketed text returned then can't
    // be mistaken for a rate and names the cause in the failure output.
    const fatturapa::Variante *v = fatturapa::varianteDelTipo(RegistroFatture::FattureIva1, tipo);
    if (!v)
        return QStringLiteral("<nessuna variante>");
    // The file's rate is over the whole IMPONIBILE, not over the share: 115,00 on 1.000,00 is
    // 11.50, where the paper says 23,00% on 50%. It is written with a point, not a comma.
    const fatturapa::Costruzione k = fatturapa::costruisci(dati, *v);
    return k.documento.ritenuta ? importo::decimale(k.documento.ritenuta->aliquota)
                                : QStringLiteral("<nessuna>");
}

} // namespace

// A share changed in the row moves the totals, the paper's note and the
// file's rate together: a reader with a share of its own would part from
// the others here.
TEST(QuotaRitenuta, EveryReaderTakesTheShareFromTheTypesRow)
{
    // The share is a divisor: quota 2 means half of the taxable amount, so 1.000,00 / 2 × 23% =
    // 115,00 and the note says 50%.
    struct Caso {
        const char *tipo;
        int quota; // 0: the row's own
        const char *ritenuta, *nota, *aliquotaFile;
    };
    // The first three rows use the share in the type's row, the last three replace it. Type 4 with
    // quota 5 gives 1.000,00 / 5 = 200,00, of which 23% is 46,00: the note says 20% and the file
    // 4.60.
    const Caso casi[] = {
        {"4", 0, "115,00", "Ritenuta del 23,00% sul 50% imponibile", "11.50"},
        {"5", 0, "115,00", "Ritenuta del 23,00% sul 50% imponibile", "11.50"},
        {"15", 0, "46,00", "Ritenuta del 23,00% sul 20% imponibile", "4.60"},
        {"4", 5, "46,00", "Ritenuta del 23,00% sul 20% imponibile", "4.60"},
        {"5", 4, "57,50", "Ritenuta del 23,00% sul 25% imponibile", "5.75"},
        {"15", 10, "23,00", "Ritenuta del 23,00% sul 10% imponibile", "2.30"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + " quota " + std::to_string(c.quota));
        // Lives for one pass of the loop, so the totals, the paper and the file below are all
        // computed while the replaced share is in place. With quota 0 none is constructed.
        std::optional<QuotaRitenutaProvvisoria> quota;
        if (c.quota)
            quota.emplace(QString::fromLatin1(c.tipo), c.quota);
        IngressiTotali in;
        in.aliquotaProvvigioni = importo::leggi(QStringLiteral("22"));
        in.aliquotaRitenuta = importo::leggi(QStringLiteral("23"));
        // Filled by position: the second member is IMPONIBILE, the others start empty. The
        // withholding checked below can therefore come from calcolaTotali alone.
        CaselleTotali caselle{{}, QStringLiteral("1.000,00"), {}, {}, {}};
        // Leaving the IMPONIBILE box is the event that starts the calculation. The result is
        // asserted before use because it is dereferenced on the next call.
        const auto azione = azioneEvento(c.tipo, CasellaTotali::Imponibile, EventoCasella::Uscita);
        ASSERT_TRUE(azione);
        // Writes its results into caselle, which then goes to the paper and the file, so the three
        // readers are compared on the same amounts.
        ASSERT_TRUE(calcolaTotali(azione->procedura, in, caselle));
        EXPECT_EQ(caselle.ritenuta, QString::fromLatin1(c.ritenuta));
        EXPECT_EQ(notaStampata(caselle, c.tipo), QString::fromLatin1(c.nota));
        EXPECT_EQ(aliquotaNelFile(caselle, c.tipo), QString::fromLatin1(c.aliquotaFile));
    }
    // Only the commission types have a share.
    for (const RegolaTipo &t : regoleTipi())
        EXPECT_EQ(t.quotaRitenuta != 0, t.codice == "4" || t.codice == "5" || t.codice == "15")
            << t.codice.toStdString();
}

// RITENUTA ÷ IMPONIBILE × 100 to the cent, on the share a note names.
TEST(QuotaRitenuta, TheRateIsTheOneTheStoredAmountsGive)
{
    struct Caso {
        const char *imponibile, *ritenuta;
        int quota;
        std::optional<const char *> aliquota;
    };
    // Rate = withholding × quota / taxable × 100: 115,00 × 2 / 1.000,00 gives 23,00. Thirds show
    // the rounding to the cent, 33,33 and 66,67. A zero or empty base and an empty withholding
    // give no rate, while a withholding of "0" gives 0,00.
    const Caso casi[] = {
        {"500,00", "100,00", 1, "20,00"},   {"1.000,00", "115,00", 1, "11,50"},
        {"1.000,00", "115,00", 2, "23,00"}, {"1.000,00", "46,00", 5, "23,00"},
        {"300,00", "100,00", 1, "33,33"},   {"300,00", "200,00", 1, "66,67"},
        {"0,00", "10,00", 1, std::nullopt}, {"", "10,00", 1, std::nullopt},
        {"100,00", "", 1, std::nullopt},    {"100,00", "0", 1, "0,00"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.imponibile) + " " + c.ritenuta);
        const auto a = aliquotaRitenuta(importo::leggi(c.imponibile), importo::leggi(c.ritenuta), c.quota);
        // Fatal on a mismatch, because the comparison below dereferences both optionals after
        // testing just one of them.
        ASSERT_EQ(a.has_value(), c.aliquota.has_value());
        if (a) {
            EXPECT_EQ(importo::mostra(*a), QString::fromLatin1(*c.aliquota));
        }
    }
}

// The file's rule on its own boxes, as Salva runs it too.
TEST(QuotaRitenuta, WhatTheFileRefusesInThePaymentAndTheWithholding)
{
    using fatturapa::CampoFile;
    struct Caso {
        const char *nome;
        const char *condizioni, *modalita, *importo, *imponibile, *ritenuta;
        const fatturapa::Variante *variante;
        // Compared as a list, so the order of the refusals counts too: conditions before mode of
        // payment.
        QList<CampoFile> rifiutati;
        QString finanziaria = {};
    };
    const fatturapa::Variante *libera = &fatturapa::varianti::libera();
    const fatturapa::Variante *provvigioni = &fatturapa::varianti::provvigioni();
    // The three payment boxes go together: all empty is accepted, one missing or unreadable is
    // refused on its own box. The withholding may not exceed the taxable amount (600,00 on 500,00)
    // nor stand on zero. A zero withholding is fine for the free variant and refused for the
    // commission one.
    const Caso casi[] = {
        {"no payment, no withholding", "", "", "", "100,00", "", libera, {}},
        {"a whole payment",
         "TP02 - Pagamento completo",
         "MP05 - Bonifico",
         "122,00",
         "100,00",
         "",
         libera,
         {}},
        {"an amount alone",
         "",
         "",
         "122,00",
         "100,00",
         "",
         libera,
         {CampoFile::CondizioniPagamento, CampoFile::ModalitaPagamento}},
        {"no amount",
         "TP02 - Pagamento completo",
         "MP05 - Bonifico",
         "",
         "100,00",
         "",
         libera,
         {CampoFile::ImportoPagamento}},
        {"codes the file does not know",
         "TP09",
         "MP99",
         "122,00",
         "100,00",
         "",
         libera,
         {CampoFile::CondizioniPagamento, CampoFile::ModalitaPagamento}},
        {"an amount that is none",
         "TP02",
         "MP05",
         "molti",
         "100,00",
         "",
         libera,
         {CampoFile::ImportoPagamento}},
        {"a finance company longer than the file holds",
         "TP02",
         "MP05",
         "122,00",
         "100,00",
         "",
         libera,
         {CampoFile::Finanziaria},
         QString(81, QLatin1Char('B'))},
        {"a finance company with a character the file refuses",
         "TP02",
         "MP05",
         "122,00",
         "100,00",
         "",
         libera,
         {CampoFile::Finanziaria},
         QStringLiteral("Banca Ω")},
        {"a free invoice's withholding of 20 %", "", "", "", "500,00", "100,00", libera, {}},
        {"a free invoice's zero withholding writes none", "", "", "", "500,00", "0,00", libera, {}},
        {"withholding above the taxable amount",
         "",
         "",
         "",
         "500,00",
         "600,00",
         libera,
         {CampoFile::Ritenuta}},
        {"withholding on nothing taxable", "", "", "", "0,00", "10,00", libera, {CampoFile::Ritenuta}},
        {"a commission with no withholding",
         "",
         "",
         "",
         "1.000,00",
         "0,00",
         provvigioni,
         {CampoFile::Ritenuta}},
        {"a commission's withholding", "", "", "", "1.000,00", "115,00", provvigioni, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        fatturapa::DocumentoFattura f;
        f.condizioniPagamento = QString::fromUtf8(c.condizioni);
        f.modalitaPagamento = QString::fromUtf8(c.modalita);
        f.importoPagamento = QString::fromUtf8(c.importo);
        f.imponibile = QString::fromUtf8(c.imponibile);
        f.ritenuta = QString::fromUtf8(c.ritenuta);
        f.finanziaria = c.finanziaria;
        QList<CampoFile> campi;
        // The rule gets the boxes as typed text, which is how "molti" or "TP09" can reach it at
        // all.
        for (const fatturapa::RifiutoCampo &r : fatturapa::rifiutiDelFile(f, *c.variante)) {
            campi << r.campo;
            EXPECT_TRUE(r.messaggio.endsWith(QStringLiteral("!!!"))) << r.messaggio.toStdString();
        }
        EXPECT_EQ(campi, c.rifiutati);
    }
}

// Adds nothing to the base fixture but a suite name of its own.
class SalvaComeIlFileTest : public FatturaVeicoliTest
{
};

// Salva refuses a payment without its amount and a withholding the file
// could not write, naming the box and leaving the focus in it; the same
// invoice mended is stored.
TEST_F(SalvaComeIlFileTest, SalvaRefusesWhatTheFileWouldRefuseOnItsBox)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 13, "");
    w->txtFields(6)->setText("Bianchi Anna");
    w->Text6->setPlainText("Consulenza");
    // The amounts agree with each other: 500,00 + 110,00 - 100,00 = 510,00, so the total gives
    // Salva no reason to refuse.
    w->Text3->setText("500,00");
    w->Text4->setText("110,00");
    w->Text7->setText("100,00");
    w->Text5->setText("510,00");
    // Both payment lists get an entry, so that the first step lacks the payment amount and nothing
    // else.
    w->Combo2->setCurrentIndex(1);
    w->Combo3->setCurrentIndex(4);
    struct Passo {
        const char *ritenuta, *totale, *importoPagamento;
        QLineEdit *casella; // nullptr: stored
        const char *nome;
    };
    // The stored step must come last, since the refused ones check that the register is still
    // empty. In the second step the total follows the withholding, 500,00 + 110,00 - 600,00 =
    // 10,00, which leaves RITENUTA as the one wrong box.
    const Passo passi[] = {
        {"100,00", "510,00", "", w->Text14, "IMPORTO PAGAMENTO"},
        {"600,00", "10,00", "10,00", w->Text7, "RITENUTA"},
        {"100,00", "510,00", "510,00", nullptr, ""},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.nome);
        w->Text7->setText(p.ritenuta);
        w->Text5->setText(p.totale);
        w->Text14->setText(p.importoPagamento);
        // The list outlives a step. Without this the count of one message would include those of
        // earlier steps.
        messages().clear();
        EXPECT_EQ(w->salva(), p.casella == nullptr);
        if (p.casella) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages()[0].text.contains(QString::fromLatin1(p.nome)))
                << messages()[0].text.toStdString();
            // The window's own focus widget is read, which Qt keeps even while the window is not
            // the active one.
            EXPECT_EQ(w->focusWidget(), p.casella);
            EXPECT_TRUE(registro().isEmpty());
        }
    }
    // One row after three calls of salva(): neither refusal left anything behind.
    ASSERT_EQ(registro().size(), 1);
    EXPECT_EQ(registro()[0]["ImportoPagamento"].toString(), "510,00");
}
