/*
 * Describes two tables of Esenzione.mdb, one for the vehicle rows and one for the dealer's and
 * payment data of a period, and hands them to the schema's registration. Both carry Anno and
 * Quadrimestre in the same sizes and index that pair, so a period's rows and its header can be
 * matched. The helpers only shorten the field lists; the declaring function is the one entry
 * point.
 */
#include "SuspensionTables.h"

#include "Schema.h"

namespace esenzione {

namespace {

FieldDef testo(const char *nome, int size)
{
    return FieldDef{QString::fromUtf8(nome), FieldType::Text, size};
}

FieldDef data(const char *nome)
{
    return FieldDef{QString::fromUtf8(nome), FieldType::DateTime};
}

TableDef esenzione()
{
    TableDef t;
    t.database = QStringLiteral("Esenzione.mdb");
    t.name = QStringLiteral("Esenzione");
    t.fields = {
        // The row's own key: deletes name the row, never a position.
        {QStringLiteral("IdEsenzione"), FieldType::Counter},
        {QStringLiteral("NRecord"), FieldType::Long},
        testo("Operazione", 1),
        identificativo(testo("Targa", 20), Identificativo::Codice, QStringLiteral("TARGA")),
        testo("Anno", 4),
        testo("Quadrimestre", 3),
        testo("Categoria", 2),
        testo("Categoria1", 29),
        data("DataCarico"),
        data("DataScarico"),
        identificativo(testo("CfFornitore", 16), Identificativo::Codice,
                       QStringLiteral("C.F. / P.IVA FORN.")),
        identificativo(testo("Provincia", 2), Identificativo::Codice, QStringLiteral("PROV.")),
        identificativo(testo("CfNotaio", 16), Identificativo::Codice, QStringLiteral("C.F. / P.IVA NOT.")),
        testo("RepertorioNotaio", 9),
    };
    // Rows are told apart by the counter alone. Anno and Quadrimestre repeat across the rows of a
    // period, so both flags of that index are off here, unlike in Intese.
    t.indexes = {
        {QStringLiteral("PrimaryKey"), {QStringLiteral("IdEsenzione")}, true, true},
        {QStringLiteral("Periodo"), {QStringLiteral("Anno"), QStringLiteral("Quadrimestre")}, false, false}};
    return t;
}

TableDef intese()
{
    TableDef t;
    t.database = QStringLiteral("Esenzione.mdb");
    t.name = QStringLiteral("Intese");
    t.fields = {
        testo("Anno", 4),
        testo("Quadrimestre", 3),
        testo("Denominazione", 60),
        testo("Provincia", 2),
        testo("Comune", 35),
        testo("Cf", 16),
        // The boxes' texts as typed; the file writer reads them as numbers.
        testo("NRecords", 10),
        testo("Importo", 20),
        testo("Quietanza", 20),
        data("DataVersamento"),
        data("DataEsenzione"),
    };
    t.indexes = {
        {QStringLiteral("Periodo"), {QStringLiteral("Anno"), QStringLiteral("Quadrimestre")}, true, false}};
    return t;
}

} // namespace

void declareSuspensionTables()
{
    // The static initialiser runs once, at the first call, so later calls register nothing again.
    // The && also sets the order: Intese is registered only after the call for Esenzione has
    // returned true.
    static const bool done = registerTable(esenzione()) && registerTable(intese());
    (void)done;
}

} // namespace esenzione
