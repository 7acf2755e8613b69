/*
 * Gives tests a six-field Articoli table and a fixture that starts each of them with three known
 * rows. SetUp registers the table's definition, lets the base fixture do its own setup, then
 * inserts the rows through testsupport::addRow. The reading helpers go back to the database with a
 * fresh query each time, so a test compares what was really saved and not what a control still
 * holds.
 */
#pragma once
// A small table of articles in its own database, for the data control, the
// bound boxes and the grid.
#include <QDate>
#include <QVariantMap>

#include "Currency.h"
#include "Database.h"
#include "Schema.h"
#include "TestSupport.h"

namespace platformtest {

inline const QString kDb = QStringLiteral("Prova.mdb");

inline void declareArticoli()
{
    TableDef t;
    t.database = kDb;
    t.name = QStringLiteral("Articoli");
    t.fields = {
        {QStringLiteral("Codice"), FieldType::Counter},  {QStringLiteral("Nome"), FieldType::Text, 20},
        {QStringLiteral("Prezzo"), FieldType::Currency}, {QStringLiteral("Quantita"), FieldType::Long},
        {QStringLiteral("Data"), FieldType::DateTime},   {QStringLiteral("Attivo"), FieldType::YesNo}};
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("Codice")}, true, true}};
    Schema::add(t);
}

class ArticoliTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        declareArticoli();
        DataFolderTest::SetUp();
        add({{"Nome", "Alfa"},
             {"Prezzo", QVariant::fromValue(Currency::fromRaw(15005000))},
             {"Quantita", 3},
             {"Data", QDate(2024, 3, 5)},
             {"Attivo", true}});
        // Beta has no Quantita or Data, and Gamma has no Prezzo, Data or Attivo, so tests also
        // meet fields that were given no value. Codice is left out of all three rows.
        add({{"Nome", "Beta"}, {"Prezzo", QVariant::fromValue(Currency::fromRaw(20000))}, {"Attivo", false}});
        add({{"Nome", "Gamma"}, {"Quantita", 7}});
    }

    static void add(const QVariantMap &values)
    {
        testsupport::addRow(kDb, QStringLiteral("Articoli"), values);
    }

    // The stored value, read through a recordset of its own.
    static QVariant stored(const QString &nome, const QString &field)
    {
        // The name is bound to the placeholder, so an apostrophe in it needs no quoting. The query
        // has no order, so a test should keep names unique.
        auto rs = Database::open(kDb)->openRecordset(
            QStringLiteral("select * from [Articoli] where [Nome] = ?"), RecordsetType::Snapshot, {nome});
        // A marker text is returned for a missing row, so that it cannot be mistaken for a row
        // whose field is empty.
        if (rs->eof())
            return QStringLiteral("<nessun record>");
        return rs->value(field);
    }
    // Finds the row by its key, so it still works after a test has changed Nome.
    static QVariant storedAt(int codice, const QString &field)
    {
        auto rs = Database::open(kDb)->openRecordset(
            QStringLiteral("select * from [Articoli] where [Codice] = ?"), RecordsetType::Snapshot, {codice});
        if (rs->eof())
            return QStringLiteral("<nessun record>");
        return rs->value(field);
    }
    static int count()
    {
        return Database::open(kDb)->scalar(QStringLiteral("select count(*) from [Articoli]")).toInt();
    }
};

} // namespace platformtest
