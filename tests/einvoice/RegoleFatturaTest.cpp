// What every electronic invoice obeys whatever its type: escaping and
// characters, the buyer's identity, the exact customer key, refusals that
// list every fault and leave no file, the sending-number counter, and a
// write that fails half-way.
#include <QCryptographicHash>
#include <sqlite3.h>

#include "CostruzioneFattura.h"
#include "EinvoiceTestUtil.h"
#include "FatturaPA.h"
#include "Importo.h"
#include "SchemaFatturaPA.h"
#include "Varianti.h"

using namespace registrifatture;

using namespace eitest;

namespace {

// Runs a whole script in one go: sqlite3_exec takes several statements parted by semicolons, which
// the tests that create and drop triggers rely on. ASSERT_EQ needs a void function and leaves only
// this helper, so a test whose script failed is marked as failed but still runs on.
void sql(const QString &db, const QString &text)
{
    char *err = nullptr;
    // The bytes from toUtf8() live until the end of the full expression, so the pointer stays
    // valid during the call. SQLite fills `err` only when it has a message to give, hence the
    // empty string as fallback: streaming a null pointer as text must not happen.
    ASSERT_EQ(sqlite3_exec(Database::open(db)->handle(), text.toUtf8().constData(), nullptr, nullptr, &err),
              SQLITE_OK)
        << (err ? err : "");
    sqlite3_free(err);
}

// The last sending number used, not the next one: it reads 0 while no file was made and 5 after a
// file named 00005. Tests compare it to show whether a refused or failed invoice took a number.
qlonglong contatore()
{
    return Database::open("Tabelle.mdb")
        ->scalar("SELECT [UltimoProgressivo] FROM [ContatoreInvio]")
        .toLongLong();
}

} // namespace

// Covers the two ways a value changes on its way to the file: its characters are first brought to
// capitals and to what the format admits, then the XML signs are escaped. The customer row added
// here becomes number 5, the code the invoice below refers to.
TEST_F(EinvoiceTest, ValoriEscapatiEAccentiMaiuscoli)
{
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "Bar & Caffè <L'Angolo> \"Da Mario\""},
            {"PIva", kPivaCliente},
            {"Nazione", "IT - ITALIA"},
            {"CodiceDest", "ABC1234"},
            {"Indirizzo", "Piazza Saffi"},
            {"CAP", "47121"},
            {"Città", "Forlì"},
            {"Provincia", "FC - Forlì-Cesena"}});
    // Holds one of each character that has to be replaced: curly quotes become straight ones, the
    // en dash a hyphen, € the letters EUR, and the line break a single space. The ampersand stays
    // in the text and is escaped only in the file.
    fattura(1, {{"CodiceCliente", "5"},
                {"Descrizione1", "Ricambi “originali” – prezzo 100 € & IVA\r\nseconda riga"}});
    const fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    const QByteArray xml = leggi(e.percorso);
    EXPECT_TRUE(accettatoDaXmllint(e.percorso));
    // Searches the raw bytes, because the entities show only there: `valore` gives the text back
    // unescaped, as the bare & and quotes expected for the description further down show.
    EXPECT_TRUE(xml.contains(
        "<Denominazione>BAR &amp; CAFFÈ &lt;L&apos;ANGOLO&gt; &quot;DA MARIO&quot;</Denominazione>"));
    // Capitals have to be made on characters and not on bytes: ì takes two bytes in UTF-8, and a
    // conversion of ASCII letters alone would leave FORLì.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Comune>FORLÌ</Comune>").toUtf8())) << "UTF-8 capital Ì";
    EXPECT_EQ(valori(xml, "Comune"), (QStringList{"FORLÌ", "FORLÌ"}));
    EXPECT_EQ(valore(xml, "Descrizione"),
              QStringLiteral("RICAMBI \"ORIGINALI\" - PREZZO 100 EUR & IVA SECONDA RIGA"));
    // Fixes the exact opening of the file: the declaration, a CRLF, then the root element with
    // `versione` as its first attribute. A change of line ending or attribute order in the writer
    // fails here.
    EXPECT_TRUE(xml.startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<p:FatturaElettronica versione=\"FPR12\""));
    EXPECT_FALSE(xml.contains("prologue of the past"));
}

// The customers added differ by name only and share one VAT number, so the name in the file is
// what tells which row was picked. A search by prefix or by partial text would confuse codes 1, 10
// and 11.
TEST_F(EinvoiceTest, IlClienteESoloQuelloDellaChiaveEsatta)
{
    // Customers 5 to 11, so that 1 is a prefix of 10 and 11.
    for (int i = 5; i <= 11; ++i)
        addRow("Clienti.mdb", "Clienti",
               {{"Denominazione", QStringLiteral("Cliente %1").arg(i)},
                {"PIva", kPivaCliente},
                {"Nazione", "IT - ITALIA"},
                {"CodiceDest", "ABC1234"},
                {"Indirizzo", "Via Roma"},
                {"CAP", "47121"},
                {"Città", "Forlì"},
                {"Provincia", "FC"}});
    fattura(1, {{"CodiceCliente", "1"}});
    fattura(2, {{"CodiceCliente", "10"}});
    fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    // The seller's block comes before the buyer's in the format, so index 1 is the buyer's name.
    // `value` gives an empty string when there is no second name, so a missing buyer fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(valori(leggi(e.percorso), "Denominazione").value(1), QStringLiteral("OFFICINA BIANCHI S.N.C."));
    e = crea(2);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_EQ(valori(leggi(e.percorso), "Denominazione").value(1), QStringLiteral("CLIENTE 10"));

    // Without customer 1, its invoice has no customer: never customer 10.
    Database::open("Clienti.mdb")->execute("DELETE FROM [Clienti] WHERE [IdCliente] = 1");
    // Invoice 1 already has a file from the first call; the customer is looked up again all the
    // same, so the deletion shows as a refusal and the earlier file does not stand in for the
    // missing row.
    e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.contains("Cliente: il cliente con codice 1 non è nel registro dei clienti"))
        << e.messaggio.toStdString();
}

// Each case spoils one or more fields of an otherwise valid invoice and expects the refusal to
// name them. The last case spoils three at once and finds three faults in one message, so the
// checks must go on after the first fault.
TEST_F(EinvoiceTest, DatiMancantiOErratiRifiutatiConUnSoloMessaggioESenzaFile)
{
    // `fattura` holds only the fields that differ from the fixture's default invoice, an empty
    // QVariant standing for a field left blank. `attesi` holds pieces of the message, which must
    // all be there; other text around them does not matter.
    struct Caso {
        const char *nome;
        QVariantMap fattura;
        QStringList attesi;
    };
    // In the VAT case, 22 % of 8.196,72 is 1.803,28, so 1.900,00 is far beyond a rounding
    // difference. Ω is refused because it lies outside Latin-1 and has no replacement, unlike the
    // € and the curly quotes that another test sees converted.
    const Caso casi[] = {
        {"senza cliente", {{"CodiceCliente", QVariant()}}, {"Cliente: la fattura non indica il cliente"}},
        {"cliente inesistente",
         {{"CodiceCliente", "99"}},
         {"Cliente: il cliente con codice 99 non è nel registro"}},
        {"descrizione vuota", {{"Descrizione1", "  \r\n "}}, {"Fattura, descrizione: mancante"}},
        {"partita IVA errata",
         {{"CodiceCliente", "5"}},
         {"Cliente, partita IVA: «1234567890» non è una partita IVA valida"}},
        {"carattere fuori dal Latin-1",
         {{"Descrizione1", "Resistenza 10 Ω"}},
         {"Fattura, descrizione: contiene un carattere che la fattura elettronica non ammette («Ω»)"}},
        {"importo illeggibile", {{"Imponibile", "otto"}}, {"Fattura, imponibile: «otto» non è un importo"}},
        {"IVA fuori tolleranza",
         {{"Iva", "1.900,00"}},
         {"Fattura, IVA: 1.900,00 non corrisponde all'imponibile 8.196,72 all'aliquota del 22,00 %"}},
        {"tipo documento di continuazione",
         {{"TipoDocumento", "dall’estero"}},
         {"Fattura, tipo documento: «dall’estero» non è un tipo TDxx valido"}},
        {"pagamento senza importo",
         {{"ImportoPagamento", QVariant()}},
         {"La casella IMPORTO PAGAMENTO è vuota"}},
        {"tutti insieme",
         {{"CodiceCliente", QVariant()}, {"Descrizione1", ""}, {"DataFattura", QVariant()}},
         {"Cliente: la fattura non indica il cliente", "Fattura, descrizione: mancante",
          "Fattura, data: mancante"}},
    };
    // Customer 5: a VAT number one digit short.
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "Carrozzeria Verdi"},
            {"PIva", "1234567890"},
            {"Nazione", "IT - ITALIA"},
            {"CodiceDest", "ABC1234"},
            {"Indirizzo", "Via Roma"},
            {"CAP", "47121"},
            {"Città", "Forlì"},
            {"Provincia", "FC"}});
    // Every case is saved under a number of its own, since the rows stay in the register and two
    // invoices with one number are refused for that reason alone, which would hide the fault under
    // test.
    int numero = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        fattura(++numero, c.fattura);
        const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.messaggio.startsWith("Fattura elettronica non creata. Correggere:\n- "))
            << e.messaggio.toStdString();
        for (const QString &a : c.attesi)
            EXPECT_TRUE(e.messaggio.contains(a)) << e.messaggio.toStdString();
    }
    // Looked at once, after the whole table: a single case that left a file or took a number would
    // show here, though not which one it was.
    EXPECT_TRUE(fileInFatture().isEmpty());
    EXPECT_EQ(contatore(), 0);
}

// Calls the builder directly on data in memory, so the many combinations of codes and country need
// no customer row and write no file.
TEST_F(EinvoiceTest, IdentitaDelCliente)
{
    // `idFiscale` is country and code joined, to compare both with one string. The two expected
    // codes count only when `errore` is empty; a refused case leaves them blank.
    struct Caso {
        const char *nome;
        QString pIva, cFisc, nazione;
        QString idFiscale; // "IT12345678903", "" for none
        QString codiceFiscale;
        QString errore; // expected fault, empty when accepted
    };
    // A tax code typed in the VAT field gives no VAT identity, only the tax code. The foreign
    // number loses its dots: 123.456.789 becomes DE123456789. 12345678904 has the right length but
    // fails its check digit, which for 1234567890 is 3. A country without a two-letter code is
    // refused even when the VAT number is good.
    const Caso casi[] = {
        {"società", kPivaCliente, kPivaCliente, "IT - ITALIA", QStringLiteral("IT") + kPivaCliente,
         kPivaCliente, ""},
        {"ditta individuale", kPivaDitta, kCfDitta, "IT - ITALIA", QStringLiteral("IT") + kPivaDitta,
         kCfDitta, ""},
        {"privato", kCfPrivata, kCfPrivata, "IT - ITALIA", "", kCfPrivata, ""},
        {"privato senza partita IVA", "", kCfPrivata, "", "", kCfPrivata, ""},
        {"solo partita IVA", kPivaCliente, "", "IT - ITALIA", QStringLiteral("IT") + kPivaCliente, "", ""},
        {"estero", "123.456.789", "", "DE - GERMANIA", "DE123456789", "", ""},
        {"nessun codice", "", "", "IT - ITALIA", "", "", "Cliente: manca la partita IVA o il codice fiscale"},
        {"partita IVA corta", "1234567890", kCfPrivata, "IT - ITALIA", "", "",
         "Cliente, partita IVA: «1234567890» non è una partita IVA valida"},
        {"cifra di controllo errata", "12345678904", "", "IT - ITALIA", "", "",
         "Cliente, partita IVA: «12345678904» non è una partita IVA valida"},
        {"codice fiscale errato", kPivaCliente, "BNCGLI75C45D704A", "IT - ITALIA", "", "",
         "Cliente, codice fiscale: «BNCGLI75C45D704A» non è un codice fiscale valido"},
        {"nazione senza codice", kPivaCliente, "", "GERMANIA", "", "",
         "Cliente, nazione: «GERMANIA» non è il codice di due lettere"},
    };
    // One saved invoice serves as the base for the table: each case copies its loaded data and
    // changes three customer fields, so no case sees what the one before it set.
    fattura(1, {});
    const fatturapa::DatiFatturaElettronica base =
        fatturaelettronica::carica(RegistroFatture::FattureIva, "1", "2026").dati;
    // Without a customer found, the cases would report the missing customer and not the fault they
    // are about, so the test stops here.
    ASSERT_TRUE(base.cliente.trovato);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        fatturapa::DatiFatturaElettronica d = base;
        d.cliente.pIva = c.pIva;
        d.cliente.cFisc = c.cFisc;
        d.cliente.nazione = c.nazione;
        const fatturapa::Costruzione r = fatturapa::costruisci(d, fatturapa::varianti::conIva());
        // For a refused case only the fault text is checked, and the built document is not looked
        // at. The `continue` keeps the checks below for accepted customers.
        if (!c.errore.isEmpty()) {
            EXPECT_TRUE(r.errori.join('\n').contains(c.errore)) << r.errori.join('\n').toStdString();
            continue;
        }
        EXPECT_TRUE(r.errori.isEmpty()) << r.errori.join('\n').toStdString();
        const auto &iva = r.documento.cessionarioIva;
        // An absent VAT identity compares as an empty string, so the table can demand that there
        // is none, as for a private buyer, and not only what it contains.
        EXPECT_EQ(iva ? iva->paese + iva->codice : QString(), c.idFiscale);
        EXPECT_EQ(r.documento.cessionarioCodiceFiscale, c.codiceFiscale);
    }
}

// A VAT number typed with its country's prefix: the prefix equal to IdPaese
// goes, the number stays; letters that belong to the number stay.
TEST_F(EinvoiceTest, PrefissoDelPaeseNellaPartitaIva)
{
    // Cutting the first two letters blindly would be wrong twice over: FR12345678901 under DE
    // keeps its FR, as the prefix is another country's, and CHE123456789 keeps CH, as CHE is part
    // of the Swiss number. ATU12345678 loses AT but keeps the U. Spaces, dots, hyphens and small
    // letters are evened out as well.
    const struct {
        const char *pIva, *nazione, *paese, *codice;
    } casi[] = {
        {"DE123456789", "DE - GERMANIA", "DE", "123456789"},
        {"de 123 456 789", "DE - GERMANIA", "DE", "123456789"},
        {"ATU12345678", "AT - AUSTRIA", "AT", "U12345678"},
        {"FR12345678901", "DE - GERMANIA", "DE", "FR12345678901"},
        {"CHE-123.456.789", "CH - SVIZZERA", "CH", "CHE123456789"},
        {"IT12345678903", "IT - ITALIA", "IT", "12345678903"},
        {"12345678903", "IT - ITALIA", "IT", "12345678903"},
    };
    fattura(1, {});
    const fatturapa::DatiFatturaElettronica base =
        fatturaelettronica::carica(RegistroFatture::FattureIva, "1", "2026").dati;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.pIva);
        fatturapa::DatiFatturaElettronica d = base;
        d.cliente.pIva = c.pIva;
        // With the tax code emptied, the VAT number is the buyer's only code, so the result cannot
        // come from the other field.
        d.cliente.cFisc.clear();
        d.cliente.nazione = c.nazione;
        const fatturapa::Costruzione r = fatturapa::costruisci(d, fatturapa::varianti::conIva());
        EXPECT_TRUE(r.errori.isEmpty()) << r.errori.join('\n').toStdString();
        // Stops before the optional is dereferenced below: reading it while empty would be
        // undefined behaviour, not a failed check.
        ASSERT_TRUE(r.documento.cessionarioIva.has_value());
        EXPECT_EQ(r.documento.cessionarioIva->paese, QString::fromLatin1(c.paese));
        EXPECT_EQ(r.documento.cessionarioIva->codice, QString::fromLatin1(c.codice));
    }
}

// The three registers each number from 1: the mark of the register keeps
// their files apart for the exchange system.
TEST_F(EinvoiceTest, IlNumeroPortaIlSegnoDelRegistro)
{
    // The same number 1 is saved in three registers on purpose; without a mark all three files
    // would carry 1/2026.
    fattura(1, {});
    fatturaIn(RegistroFatture::FattureIva1, 1, {});
    fatturaIn(RegistroFatture::FattureEsenti, 1,
              {{"FlagFattura", "3"}, {"Iva", "0,00"}, {"Imponibile", "10.000,00"}});
    QStringList numeri;
    for (const RegistroFatture r :
         {RegistroFatture::FattureIva, RegistroFatture::FattureIva1, RegistroFatture::FattureEsenti}) {
        const fatturaelettronica::EsitoFatturaElettronica e = creaIn(r, 1);
        ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
        EXPECT_TRUE(accettatoDaXmllint(e.percorso));
        numeri << valore(leggi(e.percorso), "Numero");
    }
    // FattureIva has no mark, FattureIva1 adds P and FattureEsenti adds M, between number and
    // year. The order here follows the loop above.
    EXPECT_EQ(numeri, (QStringList{"1/2026", "1/P/2026", "1/M/2026"}));
}

// An agency fee whose taxable amount rounds up: summaries and total agree to
// the cent, or the invoice is refused until its totals are computed again.
TEST_F(EinvoiceTest, LePartiSommanoIlTotale)
{
    // 22 % of 286,89 is 63,1158, which rounds to 63,12; with the 16,00 exempt the sum is then
    // 366,01 against a total of 366,00. With 63,11 the parts give exactly 366,00.
    const QVariantMap spese{{"FlagFattura", "8"},
                            {"Esente", "16,00"},
                            {"Imponibile", "286,89"},
                            {"Totale", "366,00"},
                            {"ImportoPagamento", "366,00"}};
    QVariantMap vecchia = spese;
    vecchia.insert("Iva", "63,12");
    fattura(1, vecchia);
    fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.contains("Fattura: il totale 366,00 non è la somma di imponibile, IVA ed esente "
                                     "(366,01)"))
        << e.messaggio.toStdString();
    EXPECT_TRUE(fileInFatture().isEmpty());

    QVariantMap giusta = spese;
    // One cent below the rounded VAT is accepted: the check of VAT against rate has a tolerance,
    // while the check of the parts against the total has none.
    giusta.insert("Iva", "63,11");
    fattura(2, giusta);
    e = crea(2);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_TRUE(accettatoDaXmllint(e.percorso));
    const QByteArray xml = leggi(e.percorso);
    // Two summaries are expected, the taxable part at its rate and the exempt part with zero tax.
    // Together they give 286.89 + 63.11 + 16.00 = 366.00, the document total checked below.
    EXPECT_EQ(valori(xml, "ImponibileImporto"), (QStringList{"286.89", "16.00"}));
    EXPECT_EQ(valori(xml, "Imposta"), (QStringList{"63.11", "0.00"}));
    EXPECT_EQ(valore(xml, "ImportoTotaleDocumento"), "366.00");
}

// The free invoice has one formula, IMPONIBILE + IVA + ESENTE - RITENUTA, as
// its Salva checks it: the file takes the stored total, writes its own
// total before the withholding and the withholding as its data.
TEST_F(EinvoiceTest, LaFatturaLiberaConRitenutaHaLaSuaFormula)
{
    // 1.000,00 + 220,00 - 230,00 = 990,00 is the total this kind of invoice must store. The
    // invoices below differ only in that field: 1.220,00, the sum before the withholding, is
    // refused and 990,00 is accepted.
    const QVariantMap libera{{"FlagFattura", "30"},
                             {"Imponibile", "1.000,00"},
                             {"Iva", "220,00"},
                             {"Ritenuta", "230,00"},
                             {"ImportoPagamento", "990,00"}};
    QVariantMap lorda = libera;
    lorda.insert("Totale", "1.220,00");
    fattura(1, lorda);
    fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(
        e.messaggio.contains("il totale 1.220,00 non è imponibile + IVA + esente - ritenuta (990,00)"))
        << e.messaggio.toStdString();

    QVariantMap netta = libera;
    netta.insert("Totale", "990,00");
    fattura(2, netta);
    e = crea(2);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_TRUE(accettatoDaXmllint(e.percorso));
    const QByteArray xml = leggi(e.percorso);
    // The file does not repeat the stored 990,00: the document total goes back to 1.220,00 and the
    // withholding of 230,00 stands in its own element.
    EXPECT_EQ(valore(xml, "ImportoTotaleDocumento"), "1220.00");
    EXPECT_EQ(valore(xml, "ImportoRitenuta"), "230.00");
    EXPECT_EQ(valore(xml, "Ritenuta"), "SI");
}

// The document types the buyer issues (TD16 to TD23) are never written with
// the dealer as supplier, whatever the register.
TEST_F(EinvoiceTest, IDocumentiDiChiAcquistaRifiutati)
{
    // Runs on through the whole test, so the accepted TD24 at the end is invoice 5 and does not
    // meet the numbers of the four refused ones.
    int numero = 0;
    for (const char *tipo :
         {"TD16 - Integraione fattura reverse charge interno",
          "TD18 - Integrazione per acquisto di beni intracomunitari", "TD21 - Autofattura per splafonamento",
          "TD23 - Estrazione beni da Deposito IVA con versamento"}) {
        fattura(++numero, {{"TipoDocumento", QString::fromUtf8(tipo)}});
        const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
        EXPECT_FALSE(e.ok) << tipo;
        EXPECT_TRUE(e.messaggio.contains("lo emette chi acquista")) << e.messaggio.toStdString();
    }
    // Has to come before the TD24 invoice, which is accepted and leaves a file in the folder. That
    // last case shows the refusal goes by the type's code and does not catch the other types.
    EXPECT_TRUE(fileInFatture().isEmpty());
    fattura(++numero, {{"TipoDocumento",
                        QStringLiteral("TD24 - Fattura differita di cui all’art.21, comma 4, lett. a)")}});
    const fatturaelettronica::EsitoFatturaElettronica e = crea(numero);
    EXPECT_TRUE(e.ok) << e.messaggio.toStdString();
}

// A file for another buyer than the last file's is no resend of the same
// invoice: what the window asks names both buyers, the credit note and a
// new number; the same buyer asks nothing of the kind.
TEST_F(EinvoiceTest, UnAltroClienteDopoIlFileLoDice)
{
    fattura(3, {});
    ASSERT_TRUE(crea(3).ok);
    // An empty answer means there is nothing to ask. It is checked with the file already made, so
    // the text further down can only come from the change of customer.
    EXPECT_TRUE(fatturaelettronica::cessionarioCambiato(RegistroFatture::FattureIva, "3", "2026").isEmpty());
    // The customer is changed straight in the register and no new file is made, so the last file
    // still carries the earlier buyer while the invoice now points to customer 4.
    Database::open("FattureIva.mdb")
        ->execute("update [FattureIva] set [CodiceCliente] = '4' where [NumeroFattura] = 3");
    const QString detto = fatturaelettronica::cessionarioCambiato(RegistroFatture::FattureIva, "3", "2026");
    EXPECT_TRUE(detto.contains("Il cliente della fattura è cambiato dal file")) << detto.toStdString();
    EXPECT_TRUE(detto.contains("Autohaus Müller GmbH")) << detto.toStdString();
    EXPECT_TRUE(detto.contains("nota di credito") && detto.contains("nuovo numero")) << detto.toStdString();
}

// Line prices that each fit but add up past what an amount holds are
// refused by name, never written as a wrapped figure.
TEST_F(EinvoiceTest, RigheCheSommanoOltreIlLimiteRifiutate)
{
    fattura(1, {});
    // The amounts are set on the loaded data and not saved, so the sums are tried in the builder
    // alone, without the checks and limits met on the way through the database.
    fatturapa::DatiFatturaElettronica d =
        fatturaelettronica::carica(RegistroFatture::FattureIva, "1", "2026").dati;
    d.fattura.descrizione1 = QStringLiteral("FIAT PANDA 1.2 GPL DELL'ANNO");
    d.fattura.descrizioniAltre[0] = QStringLiteral("PASSAGGIO DI PROPRIETÀ E IMMATRICOLAZIONE");
    // Each half is a readable amount, so the optional holds a value and can be dereferenced; only
    // their sum, 1.000.000.000.000.000, is too large. Kept as a 64-bit count of ten-thousandths,
    // that sum would wrap to about -844.674.407.370.955, whose leading digits are looked for at
    // the end of the test.
    const Currency meta = *importo::leggi(QStringLiteral("500.000.000.000.000"));
    d.fattura.costi = {meta, meta, std::nullopt, std::nullopt, std::nullopt};
    const fatturapa::Variante *v = fatturapa::varianteDellaPratica(QStringLiteral("2"));
    // The lookup returns a pointer, null when there is no variant to give, so it is checked before
    // it is dereferenced.
    ASSERT_NE(v, nullptr);
    const QString errori = fatturapa::costruisci(d, *v).errori.join('\n');
    EXPECT_TRUE(errori.contains(QStringLiteral("Fattura, somma delle righe: somma troppo grande")))
        << errori.toStdString();
    // The same two prices are added in two places, the sum of the lines and the taxable amount,
    // and each has to notice the overflow by itself.
    EXPECT_TRUE(errori.contains(QStringLiteral("Fattura, imponibile: somma troppo grande")))
        << errori.toStdString();
    EXPECT_FALSE(errori.contains(QStringLiteral("844.674"))) << errori.toStdString();
}

// Covers how the file says where the invoice is to be delivered: customer 2 gets the code of seven
// zeros together with a certified mail address, customer 3, abroad, seven X and no address.
TEST_F(EinvoiceTest, DestinatarioEPec)
{
    fattura(1, {{"CodiceCliente", "2"}});
    fattura(2, {{"CodiceCliente", "3"}});
    fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    QByteArray xml = leggi(e.percorso);
    EXPECT_EQ(valore(xml, "CodiceDestinatario"), QStringLiteral("0000000"));
    EXPECT_EQ(valore(xml, "PECDestinatario"), QStringLiteral("giulia.bianchi@pec.example.it"));
    // A foreign buyer: its country, the code for abroad, no Italian postcode.
    e = crea(2);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    xml = leggi(e.percorso);
    EXPECT_EQ(valore(xml, "CodiceDestinatario"), QStringLiteral("XXXXXXX"));
    EXPECT_EQ(valore(xml, "PECDestinatario"), QStringLiteral("<none>"));
    // In document order these are the sender, the seller and the buyer. Below, the one Provincia
    // is the seller's: a buyer abroad gets none, and its postcode is filled with zeros.
    EXPECT_EQ(valori(xml, "IdPaese"), (QStringList{"IT", "IT", "CH"}));
    EXPECT_EQ(valori(xml, "CAP").value(1), QStringLiteral("00000"));
    EXPECT_EQ(valori(xml, "Provincia"), QStringList{"FC"});
}

// The sender code becomes part of the file's name: for every country it is
// letters and digits only, checked before any file is made.
TEST_F(EinvoiceTest, CodiceDelTrasmittenteSoloLettereECifre)
{
    // Two separate checks: the characters are tested for every country, the form of an Italian tax
    // code only for IT. So CON is good for FR and refused for IT with the second message, while ..
    // gets the first message under both.
    const QString soloLettere = QStringLiteral("può contenere solo lettere (A-Z) e cifre");
    const QString nonCodiceFiscale = QStringLiteral("non è un codice fiscale valido");
    // The numbers in the expected names run 1, 2, 3 over the accepted cases only, which shows that
    // the refusals between them use none; moving an accepted row changes the names. The sender
    // code is put in capitals but keeps a country prefix typed in it: fr12345678901 gives
    // FRFR12345678901.
    const struct {
        const char *paese;
        const char *codice;
        QString errore; // empty: the file is written
        const char *file = "";
    } casi[] = {
        {"FR", "..", soloLettere},
        {"FR", "X\\Y", soloLettere},
        {"FR", "X/Y", soloLettere},
        {"FR", "ÀÈ", soloLettere},
        {"FR", "AB\tC", soloLettere},
        {"FR", "CON", {}, "FRCON_00001.xml"},
        {"FR", "fr12345678901", {}, "FRFR12345678901_00002.xml"},
        {"IT", "..", soloLettere},
        {"IT", "X\\Y", soloLettere},
        {"IT", "ÀÈ", soloLettere},
        {"IT", "CON", nonCodiceFiscale},
        {"IT", "01234567897", {}, "IT01234567897_00003.xml"},
    };
    fattura(1, {});
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.paese) + " " + c.codice);
        Database::open("Tabelle.mdb")
            ->execute("UPDATE [Parametri] SET [IdPaese] = ?, [CodiceTrasmittente] = ?",
                      {QString::fromUtf8(c.paese), QString::fromUtf8(c.codice)});
        // Files of the cases accepted earlier are still in the folder, so a refusal is checked
        // against the list taken just before it and not against an empty folder.
        const QStringList prima = fileInFatture();
        const fatturaelettronica::EsitoFatturaElettronica e = crea(1);
        if (c.errore.isEmpty()) {
            ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
            EXPECT_EQ(e.nomeFile, QString::fromLatin1(c.file));
            continue;
        }
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.messaggio.contains("Parametri, codice del trasmittente")) << e.messaggio.toStdString();
        EXPECT_TRUE(e.messaggio.contains(c.errore)) << e.messaggio.toStdString();
        EXPECT_EQ(fileInFatture(), prima);
    }
}

// The number is written in base 36, digits first and then A to Z, padded with zeros to five
// places: 35 is Z, 36 carries to 10, and 1296, which is 36 × 36, gives 100. The last value that
// fits is 36^5 - 1 = 60,466,175, or ZZZZZ.
TEST_F(EinvoiceTest, ProgressivoDiCinqueCaratteri)
{
    const std::pair<qint64, const char *> casi[] = {{1, "00001"},
                                                    {9, "00009"},
                                                    {10, "0000A"},
                                                    {35, "0000Z"},
                                                    {36, "00010"},
                                                    {1296, "00100"},
                                                    {36LL * 36 * 36 * 36 * 36 - 1, "ZZZZZ"}};
    for (const auto &[n, atteso] : casi)
        EXPECT_EQ(fatturaelettronica::progressivo(n), QString::fromLatin1(atteso)) << n;
}

// Follows one counter through a run of files: it is shared by the invoices, moves on at each
// resend, and passes over a name already taken. The steps depend on one another, since each
// expected name comes from the number of files made before it.
TEST_F(EinvoiceTest, ContatoreMaiRiusatoENomeDellUltimoFile)
{
    fattura(1, {});
    fattura(2, {});
    const fatturaelettronica::EsitoFatturaElettronica a = crea(1);
    const fatturaelettronica::EsitoFatturaElettronica b = crea(2);
    ASSERT_TRUE(a.ok && b.ok) << a.messaggio.toStdString() << b.messaggio.toStdString();
    EXPECT_EQ(a.nomeFile, QStringLiteral("IT01234567897_00001.xml"));
    EXPECT_EQ(b.nomeFile, QStringLiteral("IT01234567897_00002.xml"));
    // The number inside the file must be the one in its name; both come from the same counter
    // value.
    EXPECT_EQ(valore(leggi(b.percorso), "ProgressivoInvio"), QStringLiteral("00002"));

    // A resend after a rejection: a new name, the first file stays.
    const QByteArray primo = leggi(a.percorso);
    const fatturaelettronica::EsitoFatturaElettronica c = crea(1);
    ASSERT_TRUE(c.ok) << c.messaggio.toStdString();
    EXPECT_EQ(c.nomeFile, QStringLiteral("IT01234567897_00003.xml"));
    EXPECT_EQ(leggi(a.percorso), primo);
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "1", "2026"), c.nomeFile);
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "2", "2026"), b.nomeFile);
    // Invoice 3 has no file, and the answer is an empty string, not an error.
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "3", "2026"), QString());

    // A file already in the folder under the next name is left alone.
    QFile estraneo(QDir(fatturaelettronica::cartellaFatture()).filePath("IT01234567897_00004.xml"));
    ASSERT_TRUE(estraneo.open(QIODevice::WriteOnly));
    estraneo.write("altro");
    // Closing writes the text out to disk, so that `crea` and the later comparison find the file
    // with its content.
    estraneo.close();
    const fatturaelettronica::EsitoFatturaElettronica d = crea(2);
    ASSERT_TRUE(d.ok) << d.messaggio.toStdString();
    EXPECT_EQ(d.nomeFile, QStringLiteral("IT01234567897_00005.xml"));
    EXPECT_EQ(leggi(estraneo.fileName()), QByteArray("altro"));
    // Four files were made but the counter stands at 5: number 4 was given up because its name was
    // taken, and it is not tried again.
    EXPECT_EQ(contatore(), 5);
}

// Makes the creation fail at three different steps and expects the same end each time: no file,
// and the counter still at 0. Each step undoes the obstacle of the one before, so the order
// matters.
TEST_F(EinvoiceTest, ScritturaFallitaAMetaNonLasciaFile)
{
    fattura(1, {});
    // The database refuses the counter after the file was written.
    sql("Tabelle.mdb",
        "CREATE TRIGGER rifiuta_i BEFORE INSERT ON ContatoreInvio BEGIN SELECT RAISE(ABORT, "
        "'rifiutato'); END; CREATE TRIGGER rifiuta_u BEFORE UPDATE ON ContatoreInvio BEGIN SELECT "
        "RAISE(ABORT, 'rifiutato'); END;");
    // Both triggers are in place because the counter may be written as a new row or as a change to
    // the existing one; ABORT makes that statement fail either way.
    fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.startsWith("Fattura elettronica non creata: ")) << e.messaggio.toStdString();
    EXPECT_TRUE(fileInFatture().isEmpty()) << fileInFatture().join(' ').toStdString();
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "1", "2026"), QString());

    // The file name refused by the record of the last file.
    sql("Tabelle.mdb",
        "DROP TRIGGER rifiuta_i; DROP TRIGGER rifiuta_u; CREATE TRIGGER rifiuta_f BEFORE INSERT "
        "ON FileFatturaElettronica BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;");
    e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(fileInFatture().isEmpty()) << fileInFatture().join(' ').toStdString();
    // Here the counter itself could be written and only the record of the file name was refused.
    // It still reads 0, so number and record have to be kept or undone together.
    EXPECT_EQ(contatore(), 0);

    // `Fatture` cannot be a folder.
    sql("Tabelle.mdb", "DROP TRIGGER rifiuta_f;");
    const QString cartella = fatturaelettronica::cartellaFatture();
    // The folder may be there from the attempts above, and a plain file cannot be created under
    // the name of an existing folder. With the file in its place, neither the folder nor anything
    // inside it can be made.
    QDir(cartella).removeRecursively();
    QFile blocco(cartella);
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.contains("Fatture")) << e.messaggio.toStdString();
    EXPECT_EQ(contatore(), 0);
}

// Checks the last barrier before writing: a document the builder accepts but the schema does not.
// The wrong value is put in the variant, as the invoice's own fields would be stopped earlier with
// a different message.
TEST_F(EinvoiceTest, FileRifiutatoDalloSchemaNonVieneScritto)
{
    fattura(1, {{"FlagFattura", "3"}, {"Imponibile", "950,50"}, {"Iva", "0,00"}, {"Totale", "950,50"}});
    const fatturaelettronica::CaricamentoFattura c =
        fatturaelettronica::carica(RegistroFatture::FattureIva, "1", "2026");
    ASSERT_TRUE(c.ok) << c.messaggio.toStdString();
    // A changed copy of the regular variant: N9 is not among the codes the schema lists for this
    // element, and the rest stays valid, so the refusal can come from nothing else.
    fatturapa::Variante sbagliata = fatturapa::varianti::margine();
    sbagliata.natura = QStringLiteral("N9");
    const fatturaelettronica::EsitoFatturaElettronica e = fatturaelettronica::crea(c.dati, sbagliata);
    EXPECT_FALSE(e.ok);
    // The message ends with "riga" because each schema fault is listed with the line of the XML it
    // was found on.
    EXPECT_TRUE(e.messaggio.startsWith(
        "Fattura elettronica non creata: il file non rispetta lo schema FatturaPA.\n- riga"))
        << e.messaggio.toStdString();
    EXPECT_TRUE(fileInFatture().isEmpty());
    EXPECT_EQ(contatore(), 0);
}

// The XML library is loaded by the first invoice checked. Without it the
// invoice says which library to install, before any number or file is used.
TEST_F(EinvoiceTest, SenzaLaLibreriaXmlLaDiceENonUsaNumeriNeFile)
{
    // When the helper answers false there is nothing to check in this run and the test ends here;
    // the checks below hold only where the library cannot be loaded.
    if (!testsupport::senzaLibreria("libxml2.so.2"))
        return;
    const QString manca = QStringLiteral("Manca la libreria di sistema \"libxml2.so.2\"");
    fattura(1, {});
    // Tried twice because the load happens on first use: the second attempt must report the
    // missing library again, and not take the failed load for done or pass the invoice unchecked.
    for (int volta = 0; volta < 2; ++volta) {
        const fatturaelettronica::EsitoFatturaElettronica e = crea(1);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.messaggio.startsWith(QStringLiteral("Fattura elettronica non creata: ") + manca))
            << e.messaggio.toStdString();
        EXPECT_TRUE(fileInFatture().isEmpty()) << fileInFatture().join(' ').toStdString();
        EXPECT_EQ(contatore(), 0);
        EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "1", "2026"), QString());
    }
    // The validator called on its own gives the missing library as its single message, though this
    // XML would also break the schema. The size is asserted first because the next line reads
    // element 0.
    const QStringList schema = fatturapa::validaSchema("<FatturaElettronica/>");
    ASSERT_EQ(schema.size(), 1);
    EXPECT_TRUE(schema[0].startsWith(manca)) << schema[0].toStdString();
}

// The invoice is found by number and year and must be there exactly once: with no row it has to be
// saved first, and with two rows there is no telling which one is meant, so neither is used.
TEST_F(EinvoiceTest, FatturaNonSalvataONumeroDoppio)
{
    fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(
        e.messaggio,
        QStringLiteral(
            "La fattura n. 1/2026 non è nel registro: salvarla prima di creare la fattura elettronica !!!"));
    // Saved twice on purpose: the register itself accepts a second row with the same number, so
    // the creation has to look for it.
    fattura(1, {});
    fattura(1, {});
    e = crea(1);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.startsWith("Nel registro ci sono più fatture n. 1/2026"))
        << e.messaggio.toStdString();
    EXPECT_TRUE(fileInFatture().isEmpty());
}

// The schema the program ships is the official one, byte for byte: the
// digests of the files the exchange system publishes.
TEST(SchemaSpedito, UgualeAQuelloUfficiale)
{
    // The digests are in small letters because toHex() gives them so. When a schema is replaced by
    // a newer edition, its name and digest here must change with it.
    const std::pair<const char *, const char *> ufficiali[] = {
        {"Schema_del_file_xml_FatturaPA_v1.2.2.xsd",
         "36672c5def514cfaa92d38b31975736784b087224295ae3384ab15c28210e14a"},
        {"xmldsig-core-schema.xsd", "76e4a6d9c876e11c2d9230e084fa28220968c7361d1ac671f17d321e8fc7de87"},
    };
    for (const auto &[nome, impronta] : ufficiali) {
        SCOPED_TRACE(nome);
        const QByteArray spedito = leggi(QStringLiteral(":/ruk/xsd/") + QLatin1String(nome));
        // A resource that is missing from the program reads as empty; checked apart, it does not
        // show up merely as a digest that differs.
        EXPECT_FALSE(spedito.isEmpty());
        EXPECT_EQ(QCryptographicHash::hash(spedito, QCryptographicHash::Sha256).toHex(),
                  QByteArray(impronta));
    }
}
