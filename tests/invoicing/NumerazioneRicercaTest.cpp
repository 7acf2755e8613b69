// The numbering of a register, the type table and lists of the invoice
// record, and the plain steps of the plate look-up.
#include <gtest/gtest.h>

#include "CodiciPagamento.h"
#include "Database.h"
#include "InvoicingTables.h"
#include "NoleggioTable.h"
#include "NumerazioneFattura.h"
#include "NumeroSuccessivo.h"
#include "Recordset.h"
#include "RicercaTarga.h"
#include "TestSupport.h"
#include "TipiFattura.h"
#include "frmClientiListe.h"

using namespace fatture;
using namespace regolefatture;

namespace {

// Checks the helpers behind the invoice windows without opening one: whether a number is taken in
// a register, the table of invoice types with its lists, and the filling of the invoice boxes from
// a dossier or a rental letter. The number check needs database files and uses the fixture; the
// others are plain tests. The look-up tests build a source record in memory, pass it with a set of
// boxes to the filling function and compare the boxes afterwards, some of which start with old
// content that must go.
class Numerazione : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        declareInvoicingTables();
        vendite::declareNoleggioTable();
        DataFolderTest::SetUp();
    }
    // A row gets just its number and year, the pair by which the test below looks an invoice up.
    void aggiungi(const QVariant &numero, const QVariant &anno)
    {
        testsupport::addRow("FattureIva.mdb", "FattureIva",
                            {{"NumeroFattura", numero}, {"TipoFattura", anno}});
    }
};

} // namespace

TEST_F(Numerazione, NumberTakenByAnotherInvoice)
{
    aggiungi(5, "2024");
    auto db = Database::open("FattureIva.mdb");
    // The last function handed to numeroGiaUsato picks the row to leave out of the search. With
    // the default empty bookmark it leaves out none; otherwise it skips the row with that
    // bookmark, which is how an invoice being edited avoids clashing with itself.
    const auto occupato = [&db](qint64 numero, const QString &anno, const QByteArray &escluso = {}) {
        return numeroGiaUsato(
                   *db, numerazioneFatture("FattureIva", anno), QString(), numero,
                   [&escluso](Recordset &r) { return !escluso.isEmpty() && r.bookmark() == escluso; })
            .has_value();
    };
    EXPECT_TRUE(occupato(5, "2024"));
    EXPECT_FALSE(occupato(5, "2023"));
    EXPECT_FALSE(occupato(6, "2024"));
    auto rs = db->openRecordset("FattureIva");
    // The table holds a single row, so the bookmark of the recordset just opened is that of
    // 5/2024, and the number counts as free for that invoice.
    EXPECT_FALSE(occupato(5, "2024", rs->bookmark()));
}

TEST(TipiFattura, SixteenOptionsWithTheirCodes)
{
    const QList<TipoFattura> &tipi = tipiFatturaVeicoli();
    ASSERT_EQ(tipi.size(), 16);
    // Option number and stored code are different things: option 1 stores "20" and option 13
    // stores "30", while the other fourteen store their own number. Code must go through the table
    // and not convert one into the other.
    const std::pair<int, const char *> codici[] = {
        {1, "20"}, {2, "2"},   {3, "3"},   {4, "4"},   {5, "5"},   {6, "6"},   {7, "7"},   {8, "8"},
        {9, "9"},  {10, "10"}, {11, "11"}, {12, "12"}, {13, "30"}, {14, "14"}, {15, "15"}, {16, "16"}};
    for (const auto &[opzione, codice] : codici)
        EXPECT_EQ(tipoDellOpzione(tipi, opzione)->codice, codice) << opzione;
    EXPECT_EQ(tipoDellOpzione(tipi, 2)->didascalia, "FATTURA IVA ");
    EXPECT_EQ(tipoDellOpzione(tipi, 11)->stato, StatoOpzione::Disattivata);
    EXPECT_EQ(tipoDellOpzione(tipi, 12)->stato, StatoOpzione::Nascosta);
    EXPECT_EQ(tipoDellOpzione(tipi, 14)->stato, StatoOpzione::Nascosta);
    // Option 13 carries code 30, so a search by code "13" has to come back empty instead of
    // landing on the thirteenth type.
    EXPECT_EQ(tipoDelCodice(tipi, "13"), nullptr);
}

TEST(TipiFattura, ListsAndContinuationFragments)
{
    const QStringList &voci = vociTipoDocumento();
    ASSERT_EQ(voci.size(), 24);
    EXPECT_EQ(voci.at(8), "dall’estero");
    EXPECT_EQ(fatturapa::condizioniPagamento().size(), 3);
    EXPECT_EQ(fatturapa::modalitaPagamento().size(), 17);
    EXPECT_EQ(fatturapa::modalitaPagamento().at(14), "MP15 - Giroconto su conti di contabilità speciale");
    // Some long entries of the list run over several lines, and the later lines are entries of
    // their own. Seven of the 24 are such pieces and may not be stored as a document type.
    int frammenti = 0;
    for (const QString &v : voci)
        if (!tipoDocumentoMemorizzabile(v))
            ++frammenti;
    EXPECT_EQ(frammenti, 7);
    EXPECT_FALSE(tipoDocumentoMemorizzabile("dall’estero"));
    // A well-formed prefix is not enough: an entry that is not in the list is refused, while the
    // empty text on the next check is accepted as no choice made.
    EXPECT_FALSE(tipoDocumentoMemorizzabile("TD99 - inventato"));
    EXPECT_TRUE(tipoDocumentoMemorizzabile(""));
    // Picking a continuation line gives the full entry it belongs to, so the stored text still
    // starts with its TD code.
    EXPECT_EQ(tipoDocumentoDellaVoce("D.L. 331/93)"),
              "TD20 - Autofattura per regolarizzazione e integrazione");
    EXPECT_EQ(tipoDocumentoDellaVoce("dall’estero"), "TD17 - Integrazione/autofattura per acquisto servizi");
}

TEST(RicercaTarga, ProvinceAndDescription)
{
    // The province may come as a code in either case, a code followed by the name, or a name with
    // stray spaces and any capitals. A name that is not found gives an empty text, not the text
    // typed.
    const std::pair<const char *, const char *> province[] = {{"RM", "RM"},
                                                              {"rm", "RM"},
                                                              {"RM - Roma", "RM"},
                                                              {"Roma", "RM"},
                                                              {" reggio nell'emilia ", "RE"},
                                                              {"Forlì-Cesena", "FC"},
                                                              {"Atlantide", ""},
                                                              {"", ""}};
    for (const auto &[testo, sigla] : province)
        EXPECT_EQ(registri::siglaProvincia(QString::fromUtf8(testo)), sigla) << testo;

    EXPECT_EQ(descrizioneVeicolo("Mk", "Md", "ab123cd", "T1"), "MK MD TARGA: AB123CD TELAIO N.: T1");
}

TEST(RicercaTarga, RentalLetterFillsWhatItHolds)
{
    LetteraNoleggio persona;
    persona.nLettera = "55";
    persona.cognome = "D'Angelo";
    persona.nome = "Nicolò";
    persona.indirizzoResidenza = "Via Roma 1";
    persona.capResidenza = "00100";
    persona.luogoResidenza = "Roma";
    persona.provinciaResidenza = "Roma";
    // The letter has one field for both tax codes. These 16 characters go, in capitals, to
    // codiceFiscale, while the 11 digits of the company further down go to partitaIva.
    persona.pIva = "dngncl80a01h501x";
    persona.veicolo = "Fiat Panda";
    persona.targa = "ZZ999ZZ";
    CaselleFattura c;
    // Left over from an earlier customer: the box that the new letter does not fill must be
    // emptied, or the invoice would mix two customers' codes.
    c.partitaIva = "vecchia";
    compilaDaLettera(persona, c);
    EXPECT_EQ(c.cliente, "D'Angelo Nicolò");
    EXPECT_EQ(c.provincia, "RM");
    EXPECT_EQ(c.codiceFiscale, "DNGNCL80A01H501X");
    EXPECT_EQ(c.partitaIva, "");
    EXPECT_EQ(c.riferimento, "55");
    EXPECT_EQ(c.descrizione, "Noleggio veicolo Fiat Panda  Targa: ZZ999ZZ");

    LetteraNoleggio ditta;
    // The company name takes the place of surname and first name, and the address comes from citta
    // and provincia, not from the residence fields. Its 120 letters are cut to the 100 of the box.
    ditta.denominazione = QString(120, QChar(u'À'));
    ditta.citta = "Milano";
    ditta.provincia = "mi";
    ditta.pIva = "01234567890";
    CaselleFattura d;
    d.codiceFiscale = "vecchio";
    compilaDaLettera(ditta, d);
    EXPECT_EQ(d.cliente.size(), 100);
    EXPECT_EQ(d.provincia, "MI");
    EXPECT_EQ(d.partitaIva, "01234567890");
    EXPECT_EQ(d.codiceFiscale, "");
    // Vehicle and plate are empty here, but the fixed words and their spaces stay: one space
    // before the missing vehicle and two after it make the three in a row.
    EXPECT_EQ(d.descrizione, "Noleggio veicolo   Targa: ");
}

// A box's length counts characters: a dossier's or letter's text longer than
// the box is cut after the last whole character, never through a character
// outside the basic plane (half of it would be stored and printed).
TEST(RicercaTarga, LongTextsAreCutAtAWholeCharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\x97"); // a car, two UTF-16 units
    // n - 1 accented letters, then the car across the cut at n.
    const auto lungo = [&](int n) -> QString {
        // For n = 50 this gives 49 letters, the car and an x: 51 characters in 52 UTF-16 units. A
        // cut at 50 units would split the car; the right result keeps it whole and is 51 units
        // long.
        return QString(n - 1, QChar(u'È')) + emoji + QStringLiteral("x");
    };
    const auto tagliato = [&](int n) -> QString { return QString(n - 1, QChar(u'È')) + emoji; };

    PraticaTrovata p;
    p.pratica.marca = lungo(50);
    p.pratica.modello = lungo(50);
    p.pratica.telaio = lungo(30);
    p.pratica.finanziaria = lungo(200);
    // The limit applies to the joined name: 97 letters, a space, the D and the car are exactly 100
    // characters, so "Angelo" falls away.
    p.pratica.intCognome = QString(97, QChar(u'Ò'));
    p.pratica.intNome = QStringLiteral("D") + emoji + QStringLiteral("Angelo");
    p.pratica.indirizzoIntestatario = lungo(100);
    p.pratica.cittaIntestatario = lungo(100);
    p.pratica.pIvaIntestatario = lungo(16);
    p.pratica.codFiscIntestatario = lungo(16);
    CaselleFattura c;
    compilaDaPratica(RegolaSezione{}, p, c);

    LetteraNoleggio persona;
    persona.cognome = QString(97, QChar(u'Ù'));
    persona.nome = QStringLiteral("N") + emoji + QStringLiteral("icolò");
    persona.indirizzoResidenza = lungo(100);
    persona.luogoResidenza = lungo(100);
    CaselleFattura l;
    compilaDaLettera(persona, l);

    LetteraNoleggio ditta;
    ditta.denominazione = lungo(100);
    ditta.indirizzo = lungo(100);
    ditta.citta = lungo(100);
    // 13 digits, the car and three letters are 17 characters; with a limit of 16 just the final z
    // is lost.
    ditta.pIva = QStringLiteral("0123456789012") + emoji + QStringLiteral("xyz");
    CaselleFattura d;
    compilaDaLettera(ditta, d);

    const std::pair<const char *, std::pair<QString, QString>> casi[] = {
        {"marca", {c.marca, tagliato(50)}},
        {"modello", {c.modello, tagliato(50)}},
        {"telaio", {c.telaio, tagliato(30)}},
        {"finanziaria", {c.finanziaria, tagliato(200)}},
        {"cliente della pratica", {c.cliente, QString(97, QChar(u'Ò')) + QStringLiteral(" D") + emoji}},
        {"indirizzo della pratica", {c.indirizzo, tagliato(100)}},
        {"città della pratica", {c.citta, tagliato(100)}},
        {"partita IVA della pratica", {c.partitaIva, tagliato(16)}},
        {"codice fiscale della pratica", {c.codiceFiscale, tagliato(16)}},
        {"cliente della lettera", {l.cliente, QString(97, QChar(u'Ù')) + QStringLiteral(" N") + emoji}},
        {"indirizzo della lettera", {l.indirizzo, tagliato(100)}},
        {"città della lettera", {l.citta, tagliato(100)}},
        {"ditta della lettera", {d.cliente, tagliato(100)}},
        {"indirizzo della ditta", {d.indirizzo, tagliato(100)}},
        {"città della ditta", {d.citta, tagliato(100)}},
        {"partita IVA della ditta",
         {d.partitaIva, QStringLiteral("0123456789012") + emoji + QStringLiteral("xy")}},
    };
    for (const auto &[campo, valori] : casi) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(valori.first, valori.second);
        // Half of a surrogate pair has no valid UTF-8 form, so it would not survive the trip there
        // and back.
        EXPECT_EQ(QString::fromUtf8(valori.first.toUtf8()), valori.first); // no half character
    }
}

// The types filled by hand get the document type as the plate look-up's
// types do: the first electronic invoice of a finance commission is not
// refused for lack of it.
TEST(RicercaTarga, TypesFilledByHandGetTheDocumentType)
{
    const std::pair<const QList<RegolaSezione> *, QStringList> finestre[] = {
        {&sezioniVeicoli(), {"5", "15", "30"}},
        {&sezioniProvvigioni(), {"1", "5", "15"}},
    };
    const Interazione io{[](const QString &) {}, [](const QString &) {}, [](const QString &) { return true; },
                         [](const QList<PraticaTrovata> &) { return -1; }};
    for (const auto &[sezioni, tipi] : finestre) {
        for (const QString &tipo : tipi) {
            SCOPED_TRACE(tipo.toStdString());
            const RegolaSezione *r = sezioneDelTipo(*sezioni, tipo);
            ASSERT_NE(r, nullptr);
            ContestoRicerca ctx;
            ctx.aggiunta = true;
            CaselleFattura c;
            c.numero = "3";
            EXPECT_EQ(eseguiRicerca(*r, ctx, c, io).stato, EsitoRicerca::Stato::Compilata);
            EXPECT_EQ(c.tipoDocumento, "TD01 - Fattura");
        }
    }
}
