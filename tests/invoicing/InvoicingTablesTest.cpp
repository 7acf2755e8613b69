// The invoice registers: one record type in four tables, values that read
// back as written, and table order that puts the last invoice added last.
#include <gtest/gtest.h>

#include "Currency.h"
#include "Database.h"
#include "InvoicingTables.h"
#include "TestSupport.h"

namespace {

// Runs the same checks over four database files that share one invoice record. Pairs of file name
// and table name drive the loops, so the schema and the stored values are compared through the
// general database and recordset calls, while row order is tried on one file. The tables are
// declared before the base class sets up its folder, and the tests then open the files by name.
class InvoicingTables : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        declareInvoicingTables();
        DataFolderTest::SetUp();
    }
};

// The table name does not follow from the file name: three files call it FattureIva, so a file
// must be kept with its own table.
const std::pair<const char *, const char *> kRegistri[] = {
    {"FattureIva.mdb", "FattureIva"},
    {"FattureIva1.mdb", "FattureIva"},
    {"Fatture.mdb", "FattureIva"},
    {"FattureEsenti.mdb", "FattureEsenti"},
};

// The order of the fields is kept, so comparing two results checks the sequence of columns as well
// as their names, but not their types or sizes.
QStringList nomi(const QList<FieldDef> &campi)
{
    QStringList out;
    for (const FieldDef &f : campi)
        out << f.name;
    return out;
}

} // namespace

TEST_F(InvoicingTables, EachFileHoldsItsRegisterWithTheWholeRecord)
{
    const QStringList attesi = nomi(campiFattura());
    // Files and expected list come from the same declaration and could lose a field together;
    // these literal names would catch that.
    for (const char *campo :
         {"NumeroFattura", "TipoFattura", "DataFattura", "Riferimento Pratica", "FlagFattura", "Descrizione5",
          "Costo4", "CondizioniPagamento", "ModalitaPagamento"})
        EXPECT_TRUE(attesi.contains(campo)) << campo;
    for (const auto &[file, tabella] : kRegistri) {
        SCOPED_TRACE(file);
        auto db = Database::open(file);
        EXPECT_TRUE(db->tableNames().contains(tabella));
        EXPECT_EQ(nomi(db->fields(tabella)), attesi);
    }
    // Declaring again changes nothing.
    declareInvoicingTables();
    EXPECT_EQ(nomi(Database::open("FattureIva.mdb")->fields("FattureIva")), attesi);
}

TEST_F(InvoicingTables, ValuesReadBackAsWritten)
{
    for (const auto &[file, tabella] : kRegistri) {
        SCOPED_TRACE(file);
        auto rs = Database::open(file)->openRecordset(tabella);
        rs->addNew();
        rs->setValue("NumeroFattura", 12345678);
        rs->setValue("TipoFattura", "2026");
        rs->setValue("DataFattura", QDate(2026, 12, 12));
        rs->setValue("Riferimento Pratica", "123456789");
        // The dossier's buyer: surname and first name of 100 characters each.
        rs->setValue("Cliente", QString(QString(100, 'A') + " " + QString(100, 'B')));
        rs->setValue("Descrizione1", "Riga uno\r\nRiga due");
        // The three amounts are text: "12.500,00" must keep its separators and "0" must not become
        // "0,00".
        rs->setValue("Imponibile", "12.500,00");
        rs->setValue("Iva", "0,00");
        rs->setValue("Totale", "0");
        rs->setValue("ModalitaPagamento", "MP15 - Giroconto su conti di contabilità speciale");
        rs->setValue("TipoDocumento", "dall’estero");
        rs->setValue("Costo1", QVariant::fromValue(Currency::fromCents(1250000)));
        rs->update();

        auto letto = Database::open(file)->openRecordset(tabella, RecordsetType::Snapshot);
        ASSERT_EQ(letto->recordCount(), 1);
        EXPECT_EQ(letto->value("NumeroFattura").toLongLong(), 12345678);
        EXPECT_EQ(letto->value("TipoFattura"), QVariant("2026"));
        EXPECT_EQ(letto->value("DataFattura").toDate(), QDate(2026, 12, 12));
        // 100 letters, a space and 100 letters make 201, so nothing was cut.
        EXPECT_EQ(letto->value("Cliente").toString().size(), 201);
        EXPECT_EQ(letto->value("Descrizione1"), QVariant("Riga uno\r\nRiga due"));
        EXPECT_EQ(letto->value("Imponibile"), QVariant("12.500,00"));
        EXPECT_EQ(letto->value("Iva"), QVariant("0,00"));
        EXPECT_EQ(letto->value("Totale"), QVariant("0"));
        EXPECT_EQ(letto->value("ModalitaPagamento"),
                  QVariant("MP15 - Giroconto su conti di contabilità speciale"));
        EXPECT_EQ(letto->value("TipoDocumento"), QVariant("dall’estero"));
        // 1250000 cents are 12500 units, here a real currency value and not text.
        EXPECT_EQ(letto->value("Costo1").value<Currency>(), Currency::fromUnits(12500));
        // Costo was not written above; it must read back as no value, not as zero.
        EXPECT_FALSE(letto->value("Costo").isValid());
    }
}

TEST_F(InvoicingTables, TheLastInvoiceAddedIsLastInTableOrder)
{
    auto rs = Database::open("FattureIva.mdb")->openRecordset("FattureIva");
    // Out of numeric order on purpose: the highest is 50, but the last added is 42.
    for (int numero : {50, 7, 42}) {
        rs->addNew();
        rs->setValue("NumeroFattura", numero);
        rs->setValue("TipoFattura", "2025");
        rs->update();
    }
    rs->moveLast();
    EXPECT_EQ(rs->value("NumeroFattura").toInt(), 42);
    // The last one deleted, the one before it is last again.
    rs->remove();
    rs->moveLast();
    EXPECT_EQ(rs->value("NumeroFattura").toInt(), 7);
    // Each file numbers on its own.
    auto altro = Database::open("FattureIva1.mdb")->openRecordset("FattureIva", RecordsetType::Snapshot);
    EXPECT_EQ(altro->recordCount(), 0);
}
