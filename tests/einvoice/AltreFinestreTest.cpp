// The electronic invoices of the commission window, the margin-scheme window
// and the dossier window's invoice tab: one stored invoice per type, each
// file accepted by the official schema and equal to its golden file; lines
// and summary agree; one sending-number counter for every window.
#include "Currency.h"
#include "EinvoiceTestUtil.h"
#include "Importo.h"
#include "PraticaSnapshot.h"

using namespace registrifatture;

using namespace eitest;

namespace {

// One stored invoice and the register it goes into. fattura holds only the columns laid over the
// record fatturaIn writes by itself, so the empty map of provvigioni_tipo2 takes that record as it
// is. nome must be unique and use only letters, digits and underscores, because it becomes the
// test's name as well as the golden file's.
struct Caso {
    const char *nome; // golden file and test name
    RegistroFatture registro;
    QVariantMap fattura;
};

// Returns base with the entries of altro laid over it: a key in both takes altro's value, a new
// key is added. base is a copy, so the caller's map stays unchanged. Laying FlagFattura 4 over a
// record of type 2 changes the type and nothing else.
QVariantMap con(QVariantMap base, const QVariantMap &altro)
{
    for (auto it = altro.cbegin(); it != altro.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// An invoice without VAT whose total is the taxable amount less the withholding: 1.000,00 - 115,00
// = 885,00 for type 5 and 1.000,00 - 46,00 = 954,00 for type 15. The sum to pay equals the total.
QVariantMap finanziaria(const char *tipo, const char *ritenuta, const char *totale)
{
    return {{"FlagFattura", tipo},       {"Descrizione1", "Vi emettiamo fattura per intermediazione svolta"},
            {"Imponibile", "1.000,00"},  {"Iva", "0,00"},
            {"Ritenuta", ritenuta},      {"Totale", totale},
            {"ImportoPagamento", totale}};
}

// Types 6, 7 and 16 keep their amount in Esente; Imponibile is 0,00.
QVariantMap senzaIva(const char *tipo, const char *cliente)
{
    return {{"FlagFattura", tipo}, {"CodiceCliente", cliente}, {"Imponibile", "0,00"},        {"Iva", "0,00"},
            {"Esente", "950,50"},  {"Totale", "950,50"},       {"ImportoPagamento", "950,50"}};
}

// Shared by type 3 of the commission register and type 3 of the margin register. It must be
// defined before kCasi, which copies it while the file's constants are initialised in order.
const QVariantMap kMargine{
    {"FlagFattura", "3"},
    {"CodiceCliente", "2"},
    {"Descrizione1", "Vi emettiamo fattura per vendita veicolo: Fiat Panda Targa: AB123CD"},
    {"Imponibile", "950,50"},
    {"Iva", "0,00"},
    {"Totale", "950,50"},
    {"ImportoPagamento", "950,50"},
    {"Finanziaria", "Banca Esempio S.p.A."}};

constexpr auto kProvvigioni = RegistroFatture::FattureIva1;

// Amounts given here have to add up. Type 4: 1.000,00 + 220,00 - 115,00 = 1.105,00. Type 8: 806,56
// + 177,44 + 16,00 exempt = 1.000,00. Type 10: 946,15 + 37,85 + 16,00 = 1.000,00. The order counts
// too: UnContatorePerTutteLeFinestre takes the type 4 record as kCasi[3], so a new entry belongs
// after it.
const Caso kCasi[] = {
    {"provvigioni_tipo1", kProvvigioni, {{"FlagFattura", "1"}}},
    {"provvigioni_tipo2", kProvvigioni, {}},
    {"provvigioni_tipo3", kProvvigioni, kMargine},
    {"provvigioni_tipo4",
     kProvvigioni,
     {{"FlagFattura", "4"},
      {"Descrizione1", "Provvigione vendita Fiat Panda"},
      {"Imponibile", "1.000,00"},
      {"Iva", "220,00"},
      {"Ritenuta", "115,00"},
      {"Totale", "1.105,00"},
      {"ImportoPagamento", "1.105,00"}}},
    {"provvigioni_tipo5", kProvvigioni, finanziaria("5", "115,00", "885,00")},
    {"provvigioni_tipo6", kProvvigioni, senzaIva("6", "3")},
    {"provvigioni_tipo7", kProvvigioni, senzaIva("7", "4")},
    {"provvigioni_tipo8",
     kProvvigioni,
     {{"FlagFattura", "8"},
      {"Imponibile", "806,56"},
      {"Iva", "177,44"},
      {"Esente", "16,00"},
      {"Totale", "1.000,00"},
      {"ImportoPagamento", "1.000,00"}}},
    {"provvigioni_tipo9",
     kProvvigioni,
     {{"FlagFattura", "9"},
      {"CodiceCliente", "2"},
      {"Imponibile", "500,00"},
      {"Iva", "20,00"},
      {"Totale", "520,00"},
      {"ImportoPagamento", "520,00"}}},
    {"provvigioni_tipo10",
     kProvvigioni,
     {{"FlagFattura", "10"},
      {"CodiceCliente", "2"},
      {"Imponibile", "946,15"},
      {"Iva", "37,85"},
      {"Esente", "16,00"},
      {"Totale", "1.000,00"},
      {"ImportoPagamento", "1.000,00"}}},
    {"provvigioni_tipo15", kProvvigioni, finanziaria("15", "46,00", "954,00")},
    {"provvigioni_tipo16", kProvvigioni, senzaIva("16", "1")},
    {"margine_tipo3", RegistroFatture::FattureEsenti, kMargine},
};

class FinestreFattura : public EinvoiceTest, public ::testing::WithParamInterface<Caso>
{
};

} // namespace

TEST_P(FinestreFattura, FileAccettatoDalloSchemaEUgualeAlGolden)
{
    const Caso &caso = GetParam();
    // Number 7 serves for each case: a parameter runs as a test of its own, and the sending number
    // is expected to start at 00001 each time.
    fatturaIn(caso.registro, 7, caso.fattura);
    const fatturaelettronica::EsitoFatturaElettronica e = creaIn(caso.registro, 7);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_EQ(e.messaggio, QStringLiteral("Fattura Elettronica Creata !!!!"));
    // The name is made of the country, the seller's VAT number and the five-digit sending number.
    EXPECT_EQ(e.nomeFile, QStringLiteral("IT01234567897_00001.xml"));
    EXPECT_EQ(fileInFatture(), QStringList{e.nomeFile});
    EXPECT_TRUE(accettatoDaXmllint(e.percorso));
    // The golden file is found by the case's name, so renaming a case means renaming its file.
    confrontaGolden(QString::fromLatin1(caso.nome) + QStringLiteral(".xml"), leggi(e.percorso));
    EXPECT_EQ(fatturaelettronica::ultimoFile(caso.registro, "7", "2026"), e.nomeFile);
    // The vehicle register's invoice of the same number has none.
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "7", "2026"), QString());
}

INSTANTIATE_TEST_SUITE_P(ProvvigioniEMargine, FinestreFattura, ::testing::ValuesIn(kCasi),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST_F(EinvoiceTest, ProvvigioniSenzaIvaPortanoLImportoEsente)
{
    // The pairs tie a commission type to the Natura code its file must carry. The type also serves
    // as the invoice number, so the three records sit side by side in one register.
    const std::pair<int, const char *> casi[] = {{6, "N3.1"}, {7, "N3.2"}, {16, "N1"}};
    for (const auto &[tipo, natura] : casi) {
        SCOPED_TRACE(tipo);
        // The byte array behind constData lives until the end of this statement; senzaIva has
        // copied its text into the map by then.
        fatturaIn(kProvvigioni, tipo, senzaIva(QByteArray::number(tipo).constData(), "1"));
        const fatturaelettronica::EsitoFatturaElettronica e = creaIn(kProvvigioni, tipo);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        const QByteArray xml = leggi(e.percorso);
        EXPECT_EQ(valore(xml, "PrezzoUnitario"), QStringLiteral("950.50"));
        EXPECT_EQ(valore(xml, "PrezzoTotale"), QStringLiteral("950.50"));
        EXPECT_EQ(valore(xml, "ImponibileImporto"), QStringLiteral("950.50"));
        EXPECT_EQ(valore(xml, "ImportoTotaleDocumento"), QStringLiteral("950.50"));
        // The element occurs twice, in the line and in the summary, and valore joins the values
        // with a bar, so N1 is expected as N1|N1.
        EXPECT_EQ(valore(xml, "Natura"), QStringLiteral("%1|%1").arg(natura));
        EXPECT_EQ(valore(xml, "Imposta"), QStringLiteral("0.00"));
    }
}

TEST_F(EinvoiceTest, ProvvigioniFinanziariaConIlRiferimentoDellaFinestra)
{
    // The last member is the withholding rate that the amounts imply: 115,00 on 1.000,00 is 11.50
    // percent and 46,00 is 4.60 percent.
    const std::tuple<int, QVariantMap, const char *> casi[] = {
        {5, finanziaria("5", "115,00", "885,00"), "11.50"},
        {15, finanziaria("15", "46,00", "954,00"), "4.60"}};
    for (const auto &[tipo, dati, aliquota] : casi) {
        SCOPED_TRACE(tipo);
        fatturaIn(kProvvigioni, tipo, dati);
        const fatturaelettronica::EsitoFatturaElettronica e = creaIn(kProvvigioni, tipo);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        const QByteArray xml = leggi(e.percorso);
        EXPECT_EQ(valore(xml, "RiferimentoNormativo"),
                  QStringLiteral("ESENTE IVA ART. 10 PUNTO 1 E 9 DPR 633/72"));
        EXPECT_EQ(valore(xml, "AliquotaRitenuta"), QString::fromLatin1(aliquota));
        EXPECT_EQ(valore(xml, "ImportoBollo"), QStringLiteral("2.00"));
    }
}

TEST_F(EinvoiceTest, TipiSenzaFatturaElettronicaNelleAltreFinestre)
{
    // The type is matched exactly: an empty one is refused, and " 3" with its leading blank is
    // refused in the margin register although "3" is accepted there.
    const std::pair<RegistroFatture, const char *> casi[] = {
        {kProvvigioni, "11"},
        {kProvvigioni, "12"},
        {kProvvigioni, "13"},
        {kProvvigioni, "14"},
        {kProvvigioni, "20"},
        {kProvvigioni, "30"},
        {kProvvigioni, ""},
        {RegistroFatture::FattureEsenti, "12"},
        {RegistroFatture::FattureEsenti, "2"},
        {RegistroFatture::FattureEsenti, " 3"},
    };
    int numero = 0;
    for (const auto &[registro, tipo] : casi) {
        SCOPED_TRACE(tipo);
        fatturaIn(registro, ++numero, {{"FlagFattura", tipo}});
        const fatturaelettronica::EsitoFatturaElettronica e = creaIn(registro, numero);
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.messaggio,
                  QStringLiteral("Per questo tipo di fattura non è prevista la fattura elettronica !!!"));
    }
    // One check after the loop covers all the refusals, since the loop never clears the folder in
    // between.
    EXPECT_TRUE(fileInFatture().isEmpty());
}

// --- The dossier window's invoice tab ------------------------------------------------

namespace {

const char *const kVeicolo = "Vendita veicolo:FIAT PANDA - Targa: AB123CDTelaio n°: ZFA31200000123456";

// A record as the tab's "Salva Fattura" stores it: no customer key, no
// document type, no payment; five descriptions and five prices.
// Saved from dossier 12 for customer `cliente`.
QVariantMap salvataDallaPratica(const char *flag, const std::array<const char *, 5> &descrizioni,
                                const std::array<qint64, 5> &centesimi, const char *imponibile,
                                const char *iva, const char *totale, const char *cliente = "1")
{
    // Number 7 of 2026 and dossier 12 are fixed here; a test that needs another number or dossier
    // lays it over with con. Prices come in cents, so 1000000 is 10.000,00.
    QVariantMap v{{"NumeroFattura", 7},       {"TipoFattura", "2026"},    {"DataFattura", QDate(2026, 3, 14)},
                  {"FlagFattura", flag},      {"Cliente", "ROSSI MARIO"}, {"Targa", "AB123CD"},
                  {"Imponibile", imponibile}, {"Totale", totale},         {"Riferimento Pratica", "12"},
                  {"CodiceCliente", cliente}};
    // A null iva leaves the column out of the record altogether, as in the margin-scheme cases,
    // rather than storing a zero.
    if (iva)
        v.insert("Iva", iva);
    for (int i = 0; i < 5; ++i) {
        v.insert(QStringLiteral("Descrizione%1").arg(i + 1), QString::fromUtf8(descrizioni[size_t(i)]));
        v.insert(i == 0 ? QStringLiteral("Costo") : QStringLiteral("Costo%1").arg(i),
                 QVariant::fromValue(Currency::fromCents(centesimi[size_t(i)])));
    }
    return v;
}

// The dossier window with its NumRif and the payment chosen on its invoice tab.
PraticaSnapshot pratica(const char *numRif, const char *condizioni, const char *modalita)
{
    PraticaSnapshot p;
    // The id 3 differs from the reference number 12 that the invoices store, so mixing up the two
    // would make a good invoice be refused.
    p.idPratica = 3;
    p.numRif = QString::fromUtf8(numRif);
    p.condizioniPagamento = QString::fromUtf8(condizioni);
    p.modalitaPagamento = QString::fromUtf8(modalita);
    return p;
}

// numeriLinea lists the line numbers the file must hold, which need not be consecutive.
struct CasoPratica {
    const char *nome;
    RegistroFatture registro;
    QVariantMap fattura;
    PraticaSnapshot pratica;
    QStringList numeriLinea;
};

// The payment boxes hold code and wording together. This constant has to stand before kPratiche,
// whose entries copy it during initialisation.
const PraticaSnapshot kBonifico = pratica("12", "TP02 - Pagamento completo", "MP05 - Bonifico");

// Prices and totals tally in each entry. With five lines, 10.000,00 + 500,00 + 0,00 + 150,50 +
// 49,50 = 10.700,00, VAT at 22 percent is 2.354,00 and the total 13.054,00. A line with a
// description and a price of zero, such as the guarantee, still gets its number. The ampersand in
// one description has to be escaped in the XML.
const CasoPratica kPratiche[] = {
    {"pratica_iva_1riga",
     RegistroFatture::FattureIva,
     salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00", "2.200,00",
                         "12.200,00"),
     kBonifico,
     {"1"}},
    {"pratica_iva_5righe",
     RegistroFatture::FattureIva,
     salvataDallaPratica(
         "2", {kVeicolo, "Passaggio di proprietà", "Garanzia 12 mesi", "Tagliando & revisione", "Tappetini"},
         {1000000, 50000, 0, 15050, 4950}, "10.700,00", "2.354,00", "13.054,00", "2"),
     // The box as typed, blanks around the number.
     pratica(" 12 ", "", ""),
     {"1", "2", "3", "4", "5"}},
    // A line without description leaves its number unused.
    {"pratica_iva_righe1e3",
     RegistroFatture::FattureIva,
     salvataDallaPratica("2", {kVeicolo, "", "Passaggio di proprietà", "", ""}, {800000, 0, 30000, 0, 0},
                         "8.300,00", "1.826,00", "10.126,00"),
     kBonifico,
     {"1", "3"}},
    {"pratica_margine_1riga",
     RegistroFatture::FattureEsenti,
     salvataDallaPratica("3", {kVeicolo, "", "", "", ""}, {850000, 0, 0, 0, 0}, "8.500,00", nullptr,
                         "8.500,00"),
     kBonifico,
     {"1"}},
    {"pratica_margine_5righe",
     RegistroFatture::FattureEsenti,
     salvataDallaPratica("3",
                         {kVeicolo, "Passaggio di proprietà", "Garanzia 12 mesi", "Tagliando", "Tappetini"},
                         {850000, 50000, 0, 15050, 4950}, "9.200,00", nullptr, "9.200,00", "4"),
     pratica("12", "TP01 - Pagamento a rate", "MP08 - Carta di credito"),
     {"1", "2", "3", "4", "5"}},
    // A margin-scheme vehicle invoiced in the first register.
    {"pratica_margine_archivio1",
     RegistroFatture::FattureIva,
     salvataDallaPratica("3", {kVeicolo, "Passaggio di proprietà", "", "", ""}, {850000, 50000, 0, 0, 0},
                         "9.000,00", nullptr, "9.000,00"),
     kBonifico,
     {"1", "2"}},
};

class FatturaPratica : public EinvoiceTest, public ::testing::WithParamInterface<CasoPratica>
{
};

// Adds amounts as the XML writes them, with a decimal point. Each is rounded to whole cents before
// adding, so 150.50 counts as 15050 cents whatever its binary form; an empty list gives zero.
Currency somma(const QStringList &importi)
{
    Currency s;
    for (const QString &i : importi)
        s = *importo::somma(s, Currency::fromCents(qRound64(i.toDouble() * 100)));
    return s;
}

} // namespace

TEST_P(FatturaPratica, FileAccettatoDalloSchemaRigheERiepilogoConcordano)
{
    const CasoPratica &caso = GetParam();
    // The row is stored directly rather than through fatturaIn, so the columns missing from a
    // record saved by the dossier window stay missing.
    addRow(databaseRegistro(caso.registro), tabellaRegistro(caso.registro), caso.fattura);
    // The payment travels in the snapshot, because the stored invoice has none.
    const fatturaelettronica::EsitoFatturaElettronica e =
        fatturaelettronica::creaDaPratica(caso.registro, "7", "2026", caso.pratica);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_EQ(e.messaggio, QStringLiteral("Fattura Elettronica Creata !!!!"));
    EXPECT_EQ(e.nomeFile, QStringLiteral("IT01234567897_00001.xml"));
    EXPECT_TRUE(accettatoDaXmllint(e.percorso));
    const QByteArray xml = leggi(e.percorso);
    confrontaGolden(QString::fromLatin1(caso.nome) + QStringLiteral(".xml"), xml);

    EXPECT_EQ(valori(xml, "NumeroLinea"), caso.numeriLinea);
    EXPECT_EQ(valore(xml, "ProgressivoInvio"), QStringLiteral("00001"));
    const QStringList prezzi = valori(xml, "PrezzoTotale");
    ASSERT_EQ(valori(xml, "DatiRiepilogo").size(), 1);
    EXPECT_EQ(somma(prezzi), somma(valori(xml, "ImponibileImporto")));
    EXPECT_EQ(importo::somma(somma(prezzi), somma(valori(xml, "Imposta"))),
              somma(valori(xml, "ImportoTotaleDocumento")));
    EXPECT_EQ(fatturaelettronica::ultimoFile(caso.registro, "7", "2026"), e.nomeFile);
}

INSTANTIATE_TEST_SUITE_P(Pratica, FatturaPratica, ::testing::ValuesIn(kPratiche),
                         [](const ::testing::TestParamInfo<CasoPratica> &i) {
                             return std::string(i.param.nome);
                         });

// Whatever is wrong is said, and no file is left.
TEST_F(EinvoiceTest, PraticaRifiutaCiòCheNonTornaSenzaFile)
{
    struct Rifiuto {
        const char *caso;
        QVariantMap fattura;
        PraticaSnapshot pratica;
        QString messaggio;
    };
    const Rifiuto casi[] = {
        {"prezzo senza descrizione",
         salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 50000, 0, 0, 0}, "10.500,00",
                             "2.310,00", "12.810,00"),
         kBonifico, "Fattura, riga 2: ha un prezzo ma nessuna descrizione"},
        {"righe che non sommano l'imponibile",
         salvataDallaPratica("3", {kVeicolo, "Passaggio", "", "", ""}, {850000, 50000, 0, 0, 0}, "8.500,00",
                             nullptr, "8.500,00"),
         kBonifico, "Fattura: le righe sommano 9.000,00 ma l'imponibile è 8.500,00"},
        {"totale che non è imponibile più IVA",
         salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00", "2.200,00",
                             "12.000,00"),
         kBonifico, "Fattura: il totale 12.000,00 non è l'imponibile 10.000,00 più l'IVA 2.200,00"},
        {"nessun cliente nella fattura",
         salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00", "2.200,00",
                             "12.200,00", ""),
         kBonifico, "La fattura n. 7/2026 non indica il cliente: fattura elettronica non creata !!!"},
        // The number typed on another dossier: its invoice is not this dossier's.
        {"fattura di un'altra pratica",
         salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00", "2.200,00",
                             "12.200,00"),
         pratica("13", "TP02 - Pagamento completo", "MP05 - Bonifico"),
         "La fattura n. 7/2026 è della pratica n. 12, non di questa pratica: fattura elettronica non "
         "creata !!!"},
        {"fattura di nessuna pratica",
         con(salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00",
                                 "2.200,00", "12.200,00"),
             {{"Riferimento Pratica", ""}}),
         kBonifico, "La fattura n. 7/2026 non è di questa pratica: fattura elettronica non creata !!!"},
        {"descrizione della riga 1 vuota",
         salvataDallaPratica("2", {"", "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00", "2.200,00",
                             "12.200,00"),
         kBonifico, "Fattura, descrizione della riga 1: mancante"},
        {"tipo che la pratica non scrive",
         con(salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00",
                                 "2.200,00", "12.200,00"),
             {{"FlagFattura", "4"}}),
         kBonifico, "Per questo tipo di fattura non è prevista la fattura elettronica !!!"},
    };
    for (const Rifiuto &r : casi) {
        SCOPED_TRACE(r.caso);
        // The cases share number 7, so the previous record has to go first or the number would
        // name two invoices.
        Database::open("FattureIva.mdb")->execute("DELETE FROM [FattureIva]");
        addRow("FattureIva.mdb", "FattureIva", r.fattura);
        const fatturaelettronica::EsitoFatturaElettronica e =
            fatturaelettronica::creaDaPratica(RegistroFatture::FattureIva, "7", "2026", r.pratica);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.messaggio.contains(r.messaggio)) << e.messaggio.toStdString();
        EXPECT_TRUE(fileInFatture().isEmpty());
    }
    // Not saved yet: nothing to write from.
    const fatturaelettronica::EsitoFatturaElettronica e =
        fatturaelettronica::creaDaPratica(RegistroFatture::FattureEsenti, "7", "2026", kBonifico);
    // This test has written only to FattureIva, so the margin register holds no invoice 7 and the
    // message asks to save it first.
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.contains("salvarla prima")) << e.messaggio.toStdString();
    EXPECT_TRUE(fileInFatture().isEmpty());
}

// The country of the list entry, never the first letters of its name.
TEST_F(EinvoiceTest, PraticaNazioneDalCodiceDellaVoce)
{
    // The two customers added here get the keys 5 and 6, after the four already present. GERMANIA
    // is a name where a two-letter code is wanted; its first letters, GE, are the code of Georgia
    // and would pass as a country.
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "Autohaus Schmidt GmbH"},
            {"PIva", "987654321"},
            {"Nazione", "GERMANIA"},
            {"CodiceDest", "XXXXXXX"},
            {"Indirizzo", "Ringstraße"},
            {"CAP", "80331"},
            {"Città", "München"}}); // 5
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "Officina Verdi"},
            {"PIva", kPivaDitta},
            {"Nazione", "Italia"},
            {"CodiceDest", "ABC1234"},
            {"Indirizzo", "Via Roma"},
            {"CAP", "47121"},
            {"Città", "Forlì"},
            {"Provincia", "FC - Forlì-Cesena"}}); // 6
    addRow("FattureIva.mdb", "FattureIva",
           salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00",
                               "2.200,00", "12.200,00"));
    // The buyer is the one the saved invoice names.
    auto creaPer = [](const char *cliente) {
        // The table holds one row, so the UPDATE without a condition changes just that invoice;
        // invoice 7 is then created anew for each customer.
        Database::open("FattureIva.mdb")->execute("UPDATE [FattureIva] SET [CodiceCliente] = ?", {cliente});
        return fatturaelettronica::creaDaPratica(RegistroFatture::FattureIva, "7", "2026", kBonifico);
    };

    fatturaelettronica::EsitoFatturaElettronica e = creaPer("5");
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(
        e.messaggio.contains("Cliente, nazione: «GERMANIA» non è il codice di due lettere di un paese"))
        << e.messaggio.toStdString();
    EXPECT_TRUE(fileInFatture().isEmpty());

    // Customer 6 has the name Italia in the country box and is accepted as IT, whereas GERMANIA
    // was refused.
    const std::pair<const char *, const char *> casi[] = {{"4", "DE"}, {"6", "IT"}, {"3", "CH"}};
    for (const auto &[cliente, paese] : casi) {
        SCOPED_TRACE(cliente);
        e = creaPer(cliente);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        const QByteArray xml = leggi(e.percorso);
        EXPECT_TRUE(accettatoDaXmllint(e.percorso));
        // The buyer's IdPaese (the seller's comes first) and its Nazione.
        EXPECT_EQ(valori(xml, "IdPaese").last(), QString::fromLatin1(paese));
        EXPECT_EQ(valori(xml, "Nazione").last(), QString::fromLatin1(paese));
    }
}

// One counter for every window: each file its own name, the next number.
TEST_F(EinvoiceTest, UnContatorePerTutteLeFinestre)
{
    fattura(7, {});
    // kCasi[3] is the commission invoice of type 4. Number 7 is stored in three registers, and the
    // number 8 rows are the ones shaped as the dossier window saves them.
    fatturaIn(kProvvigioni, 7, kCasi[3].fattura);
    fatturaIn(RegistroFatture::FattureEsenti, 7, kMargine);
    addRow("FattureIva.mdb", "FattureIva",
           con(salvataDallaPratica("2", {kVeicolo, "", "", "", ""}, {1000000, 0, 0, 0, 0}, "10.000,00",
                                   "2.200,00", "12.200,00"),
               {{"NumeroFattura", 8}}));
    addRow("FattureEsenti.mdb", "FattureEsenti",
           con(salvataDallaPratica("3", {kVeicolo, "", "", "", ""}, {850000, 0, 0, 0, 0}, "8.500,00", nullptr,
                                   "8.500,00"),
               {{"NumeroFattura", 8}}));

    // The elements of a braced list are evaluated from left to right, so the sending numbers are
    // handed out in this order; the checks on nomi depend on it.
    const QList<fatturaelettronica::EsitoFatturaElettronica> esiti = {
        crea(7),
        creaIn(kProvvigioni, 7),
        creaIn(RegistroFatture::FattureEsenti, 7),
        fatturaelettronica::creaDaPratica(RegistroFatture::FattureIva, "8", "2026", kBonifico),
        fatturaelettronica::creaDaPratica(RegistroFatture::FattureEsenti, "8", "2026", kBonifico),
        // A resend takes a new number.
        creaIn(kProvvigioni, 7),
    };
    QStringList nomi;
    for (const fatturaelettronica::EsitoFatturaElettronica &e : esiti) {
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        nomi << e.nomeFile;
        // The prefix IT, eleven digits and the underscore take 14 characters, so mid(14, 5) cuts
        // the sending number out of the name.
        EXPECT_EQ(valore(leggi(e.percorso), "ProgressivoInvio"), e.nomeFile.mid(14, 5));
    }
    EXPECT_EQ(nomi,
              (QStringList{"IT01234567897_00001.xml", "IT01234567897_00002.xml", "IT01234567897_00003.xml",
                           "IT01234567897_00004.xml", "IT01234567897_00005.xml", "IT01234567897_00006.xml"}));
    // The resend adds a sixth file and leaves the second in place.
    EXPECT_EQ(fileInFatture(), nomi);
    // Each invoice knows its own last file.
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "7", "2026"), nomi[0]);
    // Element 5, not 1: after the resend the newer file is the one remembered.
    EXPECT_EQ(fatturaelettronica::ultimoFile(kProvvigioni, "7", "2026"), nomi[5]);
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureEsenti, "7", "2026"), nomi[2]);
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "8", "2026"), nomi[3]);
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureEsenti, "8", "2026"), nomi[4]);
}
