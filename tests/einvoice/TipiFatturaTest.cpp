// One stored invoice of every type of the vehicle invoice window that has an
// electronic invoice: the file the command writes is accepted by the
// official schema and equals its golden file; the types without a writer
// say so and write nothing.
#include "EinvoiceTestUtil.h"

using namespace registrifatture;

using namespace eitest;

namespace {

// The map holds just what a case states for itself; the rest is left to the fixture's fattura(),
// so an empty map, as for tipo2, stores that helper's own invoice.
struct CasoTipo {
    const char *nome; // golden file and test name
    QVariantMap fattura;
};

// The helper calculates nothing: withholding and total come from the caller as text with Italian
// separators. Iva is zero, so in the type 5 case 1.000,00 less 115,00 gives the 885,00 passed both
// as Totale and as ImportoPagamento.
QVariantMap finanziaria(const char *tipo, const char *ritenuta, const char *totale)
{
    return {{"FlagFattura", tipo},       {"Descrizione1", "Vi emettiamo fattura per intermediazione svolta"},
            {"Imponibile", "1.000,00"},  {"Iva", "0,00"},
            {"Ritenuta", ritenuta},      {"Totale", totale},
            {"ImportoPagamento", totale}};
}

// The whole amount sits in Esente while Imponibile and Iva are zero, so a 950.50 read back from
// the file can have come from the exempt column but not from the taxable one.
QVariantMap senzaIva(const char *tipo, const char *cliente)
{
    return {{"FlagFattura", tipo}, {"CodiceCliente", cliente}, {"Imponibile", "0,00"},        {"Iva", "0,00"},
            {"Esente", "950,50"},  {"Totale", "950,50"},       {"ImportoPagamento", "950,50"}};
}

// The order matters: ImportiDeiTipiConRitenutaEBollo takes entries 5, 6 and 7 by index as types 4,
// 5 and 15, so a case inserted above them shifts its data. Amounts within a case must agree to the
// cent: type 8 has 806,56 + 177,44 + 16,00 = 1.000,00, and type 10 has 946,15 + 37,85 + 16,00 =
// 1.000,00. A null QVariant hands the column over with no value, which differs from leaving its
// key out.
const CasoTipo kCasi[] = {
    {"tipo2", {}},
    {"tipo1", {{"FlagFattura", "1"}}},
    {"tipo20",
     {{"FlagFattura", "20"},
      {"CodiceCliente", "2"},
      {"Descrizione1", "Noleggio Fiat 500 dal 02/03/2026 al 09/03/2026"},
      {"Imponibile", "409,84"},
      {"Iva", "90,16"},
      {"Totale", "500,00"},
      {"CondizioniPagamento", QVariant()},
      {"ModalitaPagamento", QVariant()},
      {"ImportoPagamento", QVariant()}}},
    {"tipo30",
     {{"FlagFattura", "30"},
      {"ModalitaPagamento", "MP08 - Carta di credito"},
      {"Finanziaria", "Banca Esempio S.p.A."}}},
    {"tipo3",
     {{"FlagFattura", "3"},
      {"CodiceCliente", "2"},
      {"Imponibile", "950,50"},
      {"Iva", "0,00"},
      {"Totale", "950,50"},
      {"ImportoPagamento", "950,50"}}},
    {"tipo4",
     {{"FlagFattura", "4"},
      {"Descrizione1", "Provvigione vendita Fiat Panda"},
      {"Imponibile", "1.000,00"},
      {"Iva", "220,00"},
      {"Ritenuta", "230,00"},
      {"Totale", "990,00"},
      {"ImportoPagamento", "990,00"}}},
    {"tipo5", finanziaria("5", "115,00", "885,00")},
    {"tipo15", finanziaria("15", "46,00", "954,00")},
    {"tipo6", senzaIva("6", "3")},
    {"tipo7", senzaIva("7", "4")},
    {"tipo16", senzaIva("16", "1")},
    {"tipo8",
     {{"FlagFattura", "8"},
      {"Imponibile", "806,56"},
      {"Iva", "177,44"},
      {"Esente", "16,00"},
      {"Totale", "1.000,00"},
      {"ImportoPagamento", "1.000,00"}}},
    {"tipo9",
     {{"FlagFattura", "9"},
      {"CodiceCliente", "2"},
      {"Imponibile", "500,00"},
      {"Iva", "20,00"},
      {"Totale", "520,00"},
      {"ImportoPagamento", "520,00"}}},
    {"tipo10",
     {{"FlagFattura", "10"},
      {"CodiceCliente", "2"},
      {"Imponibile", "946,15"},
      {"Iva", "37,85"},
      {"Esente", "16,00"},
      {"Totale", "1.000,00"},
      {"ImportoPagamento", "1.000,00"}}},
};

// GoogleTest builds a new fixture object for each parameter, so the cases can share invoice number
// 7 and the expected file name ending in 00001.
class TipiFattura : public EinvoiceTest, public ::testing::WithParamInterface<CasoTipo>
{
};

} // namespace

TEST_P(TipiFattura, FileAccettatoDalloSchemaEUgualeAlGolden)
{
    const CasoTipo &caso = GetParam();
    // The number stored here is the key for both crea() and the lookup by ultimoFile() below; the
    // three must stay equal.
    fattura(7, caso.fattura);
    const fatturaelettronica::EsitoFatturaElettronica e = crea(7);
    // A fatal check, because the remaining lines read the file at e.percorso, which a failed
    // creation would not give.
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_EQ(e.messaggio, QStringLiteral("Fattura Elettronica Creata !!!!"));
    EXPECT_EQ(e.nomeFile, QStringLiteral("IT01234567897_00001.xml"));
    EXPECT_EQ(fileInFatture(), QStringList{e.nomeFile});
    EXPECT_TRUE(accettatoDaXmllint(e.percorso));
    // The golden's name is built from the case's name, so renaming a case means renaming its
    // golden file too.
    confrontaGolden(QString::fromLatin1(caso.nome) + QStringLiteral(".xml"), leggi(e.percorso));
    // The register, the number and the year together must lead back to the file just created.
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "7", "2026"), e.nomeFile);
}

INSTANTIATE_TEST_SUITE_P(FatturaVeicoli, TipiFattura, ::testing::ValuesIn(kCasi),
                         [](const ::testing::TestParamInfo<CasoTipo> &i) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants the names unique within the suite, which limits what nome may
                             // hold.
                             return std::string(i.param.nome);
                         });

// The amounts each type derives, checked by name beside the goldens.
TEST_F(EinvoiceTest, ImportiDeiTipiConRitenutaEBollo)
{
    struct Atteso {
        const char *tipo;
        QVariantMap fattura;
        QString ritenuta, aliquotaRitenuta, totaleDocumento, natura, imposta;
    };
    // For type 4 the rate is 230 ÷ 1000 = 23.00 and the document total is 990 + 230 = 1220.00. For
    // type 15 they are 46 ÷ 1000 = 4.60 and 954 + 46 = 1000.00.
    const Atteso casi[] = {
        // Totale is net of withholding: the document total is before it.
        {"4", kCasi[5].fattura, "230.00", "23.00", "1220.00", "<none>", "220.00"},
        {"5", kCasi[6].fattura, "115.00", "11.50", "1000.00", "N4|N4", "0.00"},
        {"15", kCasi[7].fattura, "46.00", "4.60", "1000.00", "N4|N4", "0.00"},
    };
    // The counter runs on through both loops, so no invoice of the second loop reuses a number
    // stored by the first.
    int numero = 0;
    for (const Atteso &a : casi) {
        SCOPED_TRACE(a.tipo);
        fattura(++numero, a.fattura);
        const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        const QByteArray xml = leggi(e.percorso);
        EXPECT_EQ(valore(xml, "ImportoRitenuta"), a.ritenuta);
        EXPECT_EQ(valore(xml, "AliquotaRitenuta"), a.aliquotaRitenuta);
        EXPECT_EQ(valore(xml, "ImportoTotaleDocumento"), a.totaleDocumento);
        EXPECT_EQ(valore(xml, "Natura"), a.natura);
        EXPECT_EQ(valore(xml, "Imposta"), a.imposta);
        EXPECT_EQ(valore(xml, "Ritenuta"), QStringLiteral("SI"));
    }
    // The rate is the one the stored amounts give, RITENUTA ÷ IMPONIBILE,
    // whatever the parameters hold; xmllint takes every file.
    Database::open("Tabelle.mdb")->execute("UPDATE [Parametri] SET [Ritenuta di acconto] = 25");
    struct Rata {
        const char *nome;
        QVariantMap fattura;
        const char *aliquota;
    };
    // None of the expected rates is the 25 just written to the parameters, so a rate taken from
    // there would fail every row. The last row tells a rate from an amount: 100 on 500 gives
    // 20.00, not 100.
    const Rata rate[] = {
        {"type 5 at the start-up rate", kCasi[6].fattura, "11.50"},
        {"type 5 with 100,00 on 1.000,00", finanziaria("5", "100,00", "1.000,00"), "10.00"},
        {"type 15 with 40,00 on 1.000,00", finanziaria("15", "40,00", "960,00"), "4.00"},
        {"free invoice with 100,00 on 500,00",
         {{"FlagFattura", "1"},
          {"Imponibile", "500,00"},
          {"Iva", "110,00"},
          {"Ritenuta", "100,00"},
          {"Totale", "510,00"},
          {"ImportoPagamento", "510,00"}},
         "20.00"},
    };
    for (const Rata &r : rate) {
        SCOPED_TRACE(r.nome);
        fattura(++numero, r.fattura);
        const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        EXPECT_TRUE(accettatoDaXmllint(e.percorso));
        EXPECT_EQ(valore(leggi(e.percorso), "AliquotaRitenuta"), QString::fromLatin1(r.aliquota));
    }
}

TEST_F(EinvoiceTest, SenzaIvaPortaLImportoEsenteConLaSuaNatura)
{
    // All three types are stored for customer 1, so the differing codes must come from the type
    // and not from the customer.
    const std::pair<int, const char *> casi[] = {{6, "N3.1"}, {7, "N3.2"}, {16, "N1"}};
    for (const auto &[tipo, natura] : casi) {
        SCOPED_TRACE(tipo);
        // The temporary QByteArray lives until the end of this statement, and QVariant turns the
        // pointer into a QString of its own before then; keeping the pointer in a variable first
        // would leave it dangling.
        fattura(tipo, senzaIva(QByteArray::number(tipo).constData(), "1"));
        const fatturaelettronica::EsitoFatturaElettronica e = crea(tipo);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        const QByteArray xml = leggi(e.percorso);
        EXPECT_EQ(valore(xml, "PrezzoTotale"), QStringLiteral("950.50"));
        EXPECT_EQ(valore(xml, "ImponibileImporto"), QStringLiteral("950.50"));
        // QString::arg replaces both places marked %1, so the same code is expected twice in the
        // file.
        EXPECT_EQ(valore(xml, "Natura"), QStringLiteral("%1|%1").arg(natura));
        EXPECT_EQ(valore(xml, "EsigibilitaIVA"), QStringLiteral("<none>"));
    }
}

TEST_F(EinvoiceTest, TipiSenzaFatturaElettronicaLoDiconoENonScrivonoNulla)
{
    int numero = 0;
    // The type is matched as exact text: a blank before or after the 2, or a leading zero, makes
    // it an unknown type, and so does an empty string.
    for (const char *tipo : {"11", "12", "14", "13", " 2", "2 ", "02", ""}) {
        SCOPED_TRACE(tipo);
        fattura(++numero, {{"FlagFattura", tipo}});
        const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
        // A refusal is an ordinary result with ok false and a message for the operator, not an
        // exception.
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.messaggio,
                  QStringLiteral("Per questo tipo di fattura non è prevista la fattura elettronica !!!"));
    }
    // Checked once after the loop, so a file left by any of the refused types fails the test.
    EXPECT_TRUE(fileInFatture().isEmpty());
}
