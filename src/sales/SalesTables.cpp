/*
 * Describes three tables of the sales area to Schema and has the rental table declared along with
 * them. Each table has its own function, which fills a local TableDef with database, name, fields
 * and indexes and then passes it to Schema::add. The small helpers at the top build the repeated
 * kinds of field. The transport table also registers its document number with Schema::tieniNumeri.
 */
#include "SalesTables.h"

#include "NoleggioTable.h"
#include "Schema.h"

namespace vendite {

namespace {

FieldDef testo(const char *name, int size)
{
    return {QString::fromUtf8(name), FieldType::Text, size};
}
FieldDef siNo(const char *name)
{
    // The values are positional: the size of 0 is there only so that the fourth one can be given.
    return {QString::fromUtf8(name), FieldType::YesNo, 0, false};
}
FieldDef importo(const char *name)
{
    return {QString::fromUtf8(name), FieldType::Currency};
}

// The plate is the one field here that goes through identificativo, which takes the finished text
// field and marks it as a code named Targa.
void veicoli()
{
    TableDef t;
    t.database = QStringLiteral("Veicoli.mdb");
    t.name = QStringLiteral("Veicoli");
    t.fields = {
        {QStringLiteral("IdVeicolo"), FieldType::Counter},
        testo("Marca", 50),
        testo("Modello", 70),
        identificativo(testo("Targa", 15), Identificativo::Codice, QStringLiteral("Targa")),
        testo("Colore", 50),
        testo("Telaio", 30),
        testo("Alimentazione", 20),
        // Kilometres as the operator writes them ("45.000").
        testo("Km", 20),
        testo("Categoria", 10),
        importo("ImportoGiornaliero"),
        siNo("Pelle"),
        siNo("Autoradio"),
        siNo("Fendinebbia"),
        siNo("Antifurto"),
        siNo("Climatizzata"),
        siNo("TettoApribile"),
        siNo("AirbagConducente"),
        siNo("AirbagPasseggero"),
    };
    // The plate index leaves false the two flags that PrimaryKey sets, and sets the two after them
    // for the lookup explained below.
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdVeicolo")}, true, true},
                 // the rentals find a vehicle by plate, without the blanks around it
                 {QStringLiteral("Targa"), {QStringLiteral("Targa")}, false, false, true, true},
                 // the fleet's list sorts by make and by model; the rental's picker lists
                 // the vehicles whose make begins with the typed text
                 {QStringLiteral("Marca"), {QStringLiteral("Marca")}},
                 {QStringLiteral("Modello"), {QStringLiteral("Modello")}}};
    // Added last, once fields and indexes are both filled in, because t is local to this function.
    Schema::add(t);
}

void preventivi()
{
    TableDef t;
    t.database = QStringLiteral("Preventivi.mdb");
    t.name = QStringLiteral("Preventivi");
    t.fields = {
        {QStringLiteral("Codice"), FieldType::Counter},
        testo("Intestatario", 100),
        testo("Indirizzo", 100),
        testo("Citta", 100),
        testo("Cap", 5),
        testo("Provincia", 2),
        testo("Telefono", 50),
        testo("Cellulare", 50),
        {QStringLiteral("NumeroPreventivo"), FieldType::Long},
        testo("DataPreventivo", 10),
        {QStringLiteral("Veicolo"), FieldType::Memo},
        siNo("FatturaIva"),
        testo("Descrizione1", 100),
    };
    // Starts at 2 because Descrizione1 is declared above with its own size, 100 instead of 60. The
    // bound of 7 matches the lines that sostituzioniPreventivo writes and the box numbers in
    // casellapreventivo, so a change in the number of lines has to be made in all of them.
    for (int n = 2; n <= 7; ++n)
        t.fields.append({QStringLiteral("Descrizione%1").arg(n), FieldType::Text, 60});
    // Appended after the descriptions, so the fields run Descrizione1 to Descrizione7, Prezzo1 to
    // Prezzo7, then Totale and Pagamento.
    for (int n = 1; n <= 7; ++n)
        t.fields.append({QStringLiteral("Prezzo%1").arg(n), FieldType::Currency});
    t.fields.append(importo("Totale"));
    t.fields.append({QStringLiteral("Pagamento"), FieldType::Memo});
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("Codice")}, true, true},
                 // the list sorts by each of its headings
                 {QStringLiteral("NumeroPreventivo"), {QStringLiteral("NumeroPreventivo")}},
                 {QStringLiteral("DataPreventivo"), {QStringLiteral("DataPreventivo")}},
                 {QStringLiteral("Intestatario"), {QStringLiteral("Intestatario")}},
                 {QStringLiteral("Veicolo"), {QStringLiteral("Veicolo")}}};
    Schema::add(t);
}

void trasporto()
{
    // The database, table and Numero names are written again in the tieniNumeri call below; rename
    // them in both places.
    TableDef t;
    t.database = QStringLiteral("Trasporto.mdb");
    t.name = QStringLiteral("Trasporto");
    // Some field names contain a blank, such as "Ora Trasporto", and must be spelled exactly so
    // wherever they are used. Data is a real date, while DataTrasporto is text of size 10, just
    // enough for "dd/mm/yyyy".
    t.fields = {
        {QStringLiteral("IdTrasporto"), FieldType::Counter},
        {QStringLiteral("Numero"), FieldType::Long},
        testo("Tipo", 5),
        {QStringLiteral("Data"), FieldType::DateTime},
        testo("Targa", 10),
        testo("Riferimento Pratica", 50),
        testo("Cliente", 255),
        testo("IndirizzoCliente", 50),
        testo("CittaCliente", 100),
        testo("CapCliente", 10),
        testo("ProvCliente", 50),
        testo("PIvaCliente", 16),
        testo("CFCliente", 16),
        testo("Trasporto", 50),
        testo("Aspetto", 100),
        testo("Causale", 100),
        testo("Colli", 20),
        testo("Peso", 20),
        testo("DataTrasporto", 10),
        testo("Ora Trasporto", 10),
        testo("Quantita", 20),
        {QStringLiteral("Commento"), FieldType::Memo},
        testo("Vettore", 100),
        testo("Indirizzo Vettore", 100),
        testo("Marca", 70),
        testo("Modello", 70),
        testo("Telaio", 30),
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdTrasporto")}, true, true}};
    Schema::add(t);
    // A document's number that reached paper is never given to another one.
    Schema::tieniNumeri(
        {QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"), QStringLiteral("Numero"), true});
}

} // namespace

// Nothing here remembers an earlier call: a second one passes the same definitions again, so being
// repeatable rests on Schema and declareNoleggioTable.
void declareSalesTables()
{
    declareNoleggioTable();
    veicoli();
    preventivi();
    trasporto();
}

} // namespace vendite
