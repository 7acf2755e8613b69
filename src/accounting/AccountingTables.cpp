/*
 * Describes the tables of the deadlines and the cash book in code and registers them with Schema.
 * Receivables and payables come from one builder, because they share the instalment fields; the
 * cash book lists its own.
 */
#include "AccountingTables.h"

#include "RateFattura.h"
#include "Schema.h"

namespace scadenze {

namespace {

// conAnno tells whether the table keeps TipoFattura, the field in which Scadenze.cpp stores the
// invoice's year and by which it finds a receivable again.
TableDef tabellaScadenze(const char *table, bool conAnno)
{
    TableDef t;
    t.database = QStringLiteral("scadenze.mdb");
    t.name = QString::fromLatin1(table);
    // Payables are filed alike, without the invoice's year.
    t.fields = fatture::campiRata();
    // Removes the field from this table's own list only; the Crediti definition is built by a
    // separate call.
    if (!conAnno)
        t.fields.removeIf([](const FieldDef &f) { return f.name == QLatin1String("TipoFattura"); });
    t.indexes = {{QStringLiteral("Scadenza"), {QStringLiteral("Scadenza")}, false, false}};
    return t;
}

TableDef primaNota()
{
    TableDef t;
    t.database = QStringLiteral("PrimaNota.mdb");
    t.name = QStringLiteral("PrimaNota");
    t.fields = {
        {QStringLiteral("DataMovimento"), FieldType::DateTime},
        {QStringLiteral("Nominativo"), FieldType::Text, 255},
        {QStringLiteral("TipoOperazione"), FieldType::Text, 255},
        {QStringLiteral("Descrizione"), FieldType::Text, 255},
        {QStringLiteral("Noperazione"), FieldType::Text, 50},
        {QStringLiteral("Istituto"), FieldType::Text, 255},
        {QStringLiteral("ScadenzaOp"), FieldType::DateTime},
        {QStringLiteral("Dare"), FieldType::Currency},
        {QStringLiteral("Avere"), FieldType::Currency},
        {QStringLiteral("CodCli"), FieldType::Long},
        {QStringLiteral("CodFor"), FieldType::Long},
    };
    // One index for each of the two party codes, customer and supplier.
    t.indexes = {{QStringLiteral("CodCli"), {QStringLiteral("CodCli")}, false, false},
                 {QStringLiteral("CodFor"), {QStringLiteral("CodFor")}, false, false}};
    return t;
}

} // namespace

void declareAccountingTables()
{
    Schema::add(tabellaScadenze("Crediti", true));
    Schema::add(tabellaScadenze("Debiti", false));
    Schema::add(primaNota());
}

} // namespace scadenze
