#include "AccountingTables.h"

#include "Schema.h"

namespace {

TableDef scadenze(const char *table, bool conAnno)
{
    TableDef t;
    t.database = QStringLiteral("scadenze.mdb");
    t.name = QString::fromLatin1(table);
    t.fields = {
        {QStringLiteral("Numero Registrazione"), FieldType::Long},
        {QStringLiteral("Tipo Registrazione"), FieldType::Text, 1},
        {QStringLiteral("Registrazione"), FieldType::DateTime},
        {QStringLiteral("Scadenza"), FieldType::DateTime},
        {QStringLiteral("Debitore"), FieldType::Text, 255},
        {QStringLiteral("IdFattura"), FieldType::Text, 15},
    };
    if (conAnno)
        t.fields.append({QStringLiteral("TipoFattura"), FieldType::Text, 5});
    t.fields.append({QStringLiteral("DataFattura"), FieldType::DateTime});
    t.fields.append({QStringLiteral("Importo"), FieldType::Currency});
    t.fields.append({QStringLiteral("Note"), FieldType::Memo});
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
    t.indexes = {{QStringLiteral("CodCli"), {QStringLiteral("CodCli")}, false, false},
                 {QStringLiteral("CodFor"), {QStringLiteral("CodFor")}, false, false}};
    return t;
}

} // namespace

void declareAccountingTables()
{
    Schema::add(scadenze("Crediti", true));
    Schema::add(scadenze("Debiti", false));
    Schema::add(primaNota());
}
