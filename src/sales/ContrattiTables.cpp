/*
 * Describes two tables and registers them with Schema, which declareContrattiTables does in one
 * call. The columns of Contratti are not written out here: apart from the key and the contract
 * number they come from campiContratto, the same list leggiContratto reads a record with. A box
 * added to that list therefore becomes a column and is read back without a change here.
 * Prenotazione has no such list and is spelled out in full.
 */
#include "ContrattiTables.h"

#include "Contratto.h"
#include "Schema.h"

namespace vendite {

namespace {

// Shortens the many Text columns; the size is the column's width in characters.
FieldDef testo(const QString &name, int size)
{
    return {name, FieldType::Text, size};
}

// Dates and amounts become Text columns too, as wide as their boxes, because the contract keeps
// what its boxes show.
TableDef contratti()
{
    TableDef t;
    t.database = QStringLiteral("Contratti.mdb");
    t.name = QStringLiteral("Contratti");
    // These two are declared by hand since their types differ from the boxes: the key has no box,
    // and the number is a Long although the contract handles it as text.
    t.fields = {{QStringLiteral("IdAcquisto"), FieldType::Counter},
                {QStringLiteral("NContratto"), FieldType::Long}};
    for (const CampoContratto &c : campiContratto()) {
        // Already declared above as a Long; without this skip the column would appear twice.
        if (c.casella == casellacontratto::NContratto)
            continue;
        // The payment terms have lunghezza 0 in campiContratto, which is no usable width for a
        // Text column, so they go into a Memo.
        if (c.casella == casellacontratto::TipoPagamento)
            t.fields.append({c.campo, FieldType::Memo});
        else
            t.fields.append(testo(c.campo, c.lunghezza));
    }
    // The names here must match those in campiContratto: renaming a box's column there means
    // renaming it in its index as well.
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdAcquisto")}, true, true},
                 {QStringLiteral("NContratto"), {QStringLiteral("NContratto")}, false, false},
                 // the list sorts by each of its headings
                 {QStringLiteral("DataContratto"), {QStringLiteral("DataContratto")}},
                 {QStringLiteral("Nominativo"), {QStringLiteral("Nominativo")}},
                 {QStringLiteral("Marca"), {QStringLiteral("Marca")}},
                 {QStringLiteral("Targa"), {QStringLiteral("Targa")}},
                 {QStringLiteral("ImportoConcordato"), {QStringLiteral("ImportoConcordato")}},
                 {QStringLiteral("TotalePrezzo"), {QStringLiteral("TotalePrezzo")}}};
    return t;
}

// Unlike the contract's dates, DataPrenota is a real DateTime column. The customer's data are
// copied into the reservation's own columns, with no key pointing to another table.
TableDef prenotazione()
{
    TableDef t;
    t.database = QStringLiteral("Archivio.mdb");
    t.name = QStringLiteral("Prenotazione");
    t.fields = {
        {QStringLiteral("IdPrenota"), FieldType::Counter},
        {QStringLiteral("DataPrenota"), FieldType::DateTime},
        testo(QStringLiteral("Marca"), 100),
        testo(QStringLiteral("Modello"), 100),
        testo(QStringLiteral("Colore"), 100),
        testo(QStringLiteral("Cliente"), 40),
        testo(QStringLiteral("IndirizzoCliente"), 40),
        testo(QStringLiteral("CittaCliente"), 30),
        testo(QStringLiteral("ProvCliente"), 2),
        testo(QStringLiteral("CapCliente"), 5),
        testo(QStringLiteral("TelCliente"), 16),
        testo(QStringLiteral("PIvaCliente"), 16),
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdPrenota")}, true, true}};
    return t;
}

} // namespace

void declareContrattiTables()
{
    Schema::add(contratti());
    Schema::add(prenotazione());
}

} // namespace vendite
