/*
 * Gives the electronic invoice tests their fixture and their ways of reading the result. SetUp()
 * fills a data folder; a test then stores an invoice row with fattura() or fatturaIn(), and crea()
 * or creaIn() turns that row into a file by its number. The outcome carries the path of the file,
 * which goes to accettatoDaXmllint() for the schema, or through leggi() to valore(), valori() or
 * confrontaGolden(). The row must be stored before the file is asked for, since the two steps
 * share only the register, the number and the year.
 */
#pragma once
// A data folder with the company, the parameters and a few customers, an
// invoice writer, and the checks every electronic invoice test makes: the
// official schema through xmllint, golden files, element values.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "Database.h"
#include "FatturaElettronica.h"
#include "InvoicingTables.h"
#include "RegistersTables.h"
#include "TestSupport.h"

namespace eitest {

// Valid codes (check digits computed).
inline const char *const kPivaAzienda = "01234567897";
// The last digit is the check digit. Here the digits in odd places give 1+3+5+7+9 = 25, and those
// in even places, doubled and less 9 when above 9, give 4+8+3+7+0 = 22; 47 needs 3 to reach a
// multiple of ten.
inline const char *const kPivaCliente = "12345678903";
inline const char *const kPivaDitta = "07654321095";
inline const char *const kCfDitta = "VRDLGU62M10H199Y";
// A woman's day of birth is written with 40 added, so C45 stands for 5 March.
inline const char *const kCfPrivata = "BNCGLI75C45D704F";

using testsupport::addRow;

// The customers, in key order: 1 a company, 2 a private person, 3 a Swiss
// company, 4 a German company.
inline QList<QVariantMap> clientiBase()
{
    // Invoices name their customer by place in this list, so a new customer belongs at the end.
    // The private person has the fiscal code in PIva too, and the two foreign companies have
    // neither CFisc nor Provincia.
    return {
        {{"Denominazione", "Officina Bianchi S.n.c."},
         {"PIva", kPivaCliente},
         {"CFisc", kPivaCliente},
         {"Nazione", "IT - ITALIA"},
         {"CodiceDest", "ABC1234"},
         {"Indirizzo", "Corso Mazzini"},
         {"Civico", "5/A"},
         {"CAP", "48121"},
         {"Città", "Ravenna"},
         {"Provincia", "RA - Ravenna"}},
        {{"Nome", "Giulia"},
         {"Cognome", "Bianchi"},
         {"PIva", kCfPrivata},
         {"CFisc", kCfPrivata},
         {"Nazione", "IT - ITALIA"},
         {"CodiceDest", "0000000"},
         {"Pec", "giulia.bianchi@pec.example.it"},
         {"Indirizzo", "Via dei Mille"},
         {"Civico", "3"},
         {"CAP", "47121"},
         {"Città", "Forlì"},
         {"Provincia", "FC - Forlì-Cesena"}},
        {{"Denominazione", "Garage Suisse SA"},
         {"PIva", "CHE-123.456.789"},
         {"Nazione", "CH - SVIZZERA"},
         {"CodiceDest", "0000000"},
         {"Indirizzo", "Rue du Lac"},
         {"Civico", "7"},
         {"CAP", "1201"},
         {"Città", "Genève"}},
        {{"Denominazione", "Autohaus Müller GmbH"},
         {"PIva", "123456789"},
         {"Nazione", "DE - GERMANIA"},
         {"CodiceDest", "XXXXXXX"},
         {"Indirizzo", "Hauptstraße"},
         {"Civico", "1"},
         {"CAP", "10115"},
         {"Città", "Berlin"}},
    };
}

// A fresh data folder with the registers, the invoices and the electronic
// invoices' own tables, the parameters, the company and the customers.
class EinvoiceTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        // The three groups of tables are declared before the base set-up runs, and rows are added
        // only after it.
        registri::declareRegistersTables();
        declareInvoicingTables();
        fatturaelettronica::declareEinvoiceTables();
        DataFolderTest::SetUp();
        addRow("Tabelle.mdb", "Parametri",
               {{"IdPaese", "IT"},
                {"CodiceTrasmittente", kPivaAzienda},
                {"IVA", 22.0},
                {"IVADisabili", 4.0},
                {"Ritenuta di acconto", 23.0},
                {"Versione", "<?xml version=\"1.0\"?> a prologue of the past"}});
        addRow("Tabelle.mdb", "Intestazione",
               {{"Ragione Sociale", "Autosalone Rossi S.r.l."},
                {"Partita iva", kPivaAzienda},
                {"Codice Fiscale", kPivaAzienda},
                {"Nazione", "ITALIA"},
                {"RegimeFiscale", "RF01"},
                {"Indirizzo", "Via Emilia"},
                {"Civico", "12"},
                {"CAP", "47121"},
                {"Città", "Forlì"},
                {"Provincia", "FC"},
                {"ProvReg", "FC"},
                {"Rea", "123456"},
                {"CapitaleSociale", "10.000,00"},
                {"SocioUnico", "SM"},
                {"StatoLiq", "LN"}});
        for (const QVariantMap &c : clientiBase())
            addRow("Clienti.mdb", "Clienti", c);
    }

    // Stores an invoice of the vehicle register; `valori` override the
    // defaults of an ordinary VAT invoice to customer 1.
    void fattura(int numero, const QVariantMap &valori)
    {
        fatturaIn(registrifatture::RegistroFatture::FattureIva, numero, valori);
    }

    // The same in the register `r`.
    void fatturaIn(registrifatture::RegistroFatture r, int numero, const QVariantMap &valori)
    {
        // The default amounts agree with each other: 22% of 8.196,72 is 1.803,28 to the cent, and
        // the two add up to 10.000,00. Nothing is recomputed here, so a test that changes one
        // amount must pass the others that depend on it.
        QVariantMap v{{"NumeroFattura", numero},
                      {"TipoFattura", "2026"},
                      {"DataFattura", QDate(2026, 3, 14)},
                      {"TipoDocumento", "TD01 - Fattura"},
                      {"FlagFattura", "2"},
                      {"CodiceCliente", "1"},
                      {"Descrizione1", "Fiat Panda 1.2 Targa: AB123CD Telaio n.: ZFA31200000123456"},
                      {"Imponibile", "8.196,72"},
                      {"Iva", "1.803,28"},
                      {"Totale", "10.000,00"},
                      {"CondizioniPagamento", "TP02 - Pagamento completo"},
                      {"ModalitaPagamento", "MP05 - Bonifico"},
                      {"ImportoPagamento", "10.000,00"}};
        // insert() replaces the value of a key already present and adds a new one, so an empty map
        // stores the plain defaults.
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            v.insert(it.key(), it.value());
        addRow(registrifatture::databaseRegistro(r), registrifatture::tabellaRegistro(r), v);
    }

    fatturaelettronica::EsitoFatturaElettronica crea(int numero)
    {
        return creaIn(registrifatture::RegistroFatture::FattureIva, numero);
    }

    fatturaelettronica::EsitoFatturaElettronica creaIn(registrifatture::RegistroFatture r, int numero)
    {
        // The year is the same text as the default TipoFattura in fatturaIn(); the two must change
        // together.
        return fatturaelettronica::creaDaRegistro(r, QString::number(numero), QStringLiteral("2026"));
    }

    // Every entry of `Fatture`, hidden ones included.
    QStringList fileInFatture() const
    {
        // Hidden files are listed so that a leftover beside the invoice shows up too. Folders are
        // left out, and the order is by name.
        return QDir(fatturaelettronica::cartellaFatture())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

inline QByteArray leggi(const QString &path)
{
    // A file that can't be opened gives an empty array, just as an empty file does; valori() then
    // fails its expectation, because empty input is not a complete document.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The official schema as the program ships it.
inline QString schemaUfficiale()
{
    return QStringLiteral(RUK_SOURCE_DIR "/resources/xsd/Schema_del_file_xml_FatturaPA_v1.2.2.xsd");
}

// xmllint against the official schema.
inline ::testing::AssertionResult accettatoDaXmllint(const QString &path)
{
    const QString xsd = schemaUfficiale();
    QProcess p;
    // With --nonet nothing is fetched from the network, so whatever the schema refers to must be
    // found locally.
    p.start(QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), xsd, path});
    // False both when xmllint can't be started and when it runs past 60 seconds.
    if (!p.waitForFinished(60000))
        return ::testing::AssertionFailure() << "xmllint did not run: " << p.errorString().toStdString();
    // The exit code means something only after a normal exit, so a crash is tested first. The
    // failure carries xmllint's own messages.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure() << p.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// Byte for byte against tests/einvoice/golden/<name>.
inline void confrontaGolden(const QString &name, const QByteArray &actual)
{
    testsupport::compareGolden(QStringLiteral(RUK_SOURCE_DIR "/tests/einvoice/golden/") + name, actual);
}

// The texts of every element named `name`, in file order.
inline QStringList valori(const QByteArray &xml, const QString &name)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        // name() is the local name, without a namespace prefix: `p:X` is found as "X".
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name) {
            // Reads on to the matching end tag and leaves out the text of child elements, so an
            // element of the same name nested inside a match is not listed by itself.
            const QString t = r.readElementText(QXmlStreamReader::SkipChildElements);
            out << t;
        }
    }
    // Broken XML fails the test without stopping it, and the values read up to the error are still
    // returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

inline QString valore(const QByteArray &xml, const QString &name)
{
    const QStringList v = valori(xml, name);
    // Several values are joined in file order, so "22.00" and "4.00" give "22.00|4.00". An element
    // that is present but empty gives an empty string, which keeps it apart from a missing one.
    return v.isEmpty() ? QStringLiteral("<none>") : v.join(QLatin1Char('|'));
}

} // namespace eitest
