/*
 * Describes the table of rental letters and registers it with Schema. One function fills a local
 * TableDef with names, fields and indexes, hands it over, and then names the letter number as one
 * whose values must not be reused. The text fields go through a small helper that keeps the long
 * list readable.
 */
#include "NoleggioTable.h"

#include "Schema.h"

namespace vendite {

namespace {

// Makes a text field of the given size. The result can be wrapped in identificativo, as PIva and
// Targa are, to mark the field as an identifier with the label that goes with it.
FieldDef testo(const char *name, int size)
{
    return {QString::fromUtf8(name), FieldType::Text, size};
}

} // namespace

void declareNoleggioTable()
{
    TableDef t;
    t.database = QStringLiteral("Noleggio.mdb");
    t.name = QStringLiteral("Noleggio");
    // The names must match those used in the SQL and by the boxes, odd spellings included: "Codice
    // MCD" contains a blank and so needs brackets in a query. The customer's details are stored
    // here as well as IdCliente, so the letter has its own copy of them. Dates and kilometres are
    // text, and for that reason kilometres have to be parsed before they are compared; amounts are
    // Currency. The third value of an entry is the size, which only the text fields need.
    t.fields = {
        {QStringLiteral("IdNoleggio"), FieldType::Counter},
        {QStringLiteral("NLettera"), FieldType::Long},
        testo("DataLettera", 10),
        testo("Agenziainizionolo", 200),
        {QStringLiteral("Memo1"), FieldType::Memo},
        {QStringLiteral("Fatturata"), FieldType::YesNo, 0, false},
        {QStringLiteral("IdCliente"), FieldType::Long},
        testo("Denominazione", 100),
        testo("Indirizzo", 100),
        testo("Citta", 100),
        testo("Cap", 5),
        testo("Provincia", 2),
        identificativo(testo("PIva", 16), Identificativo::PartitaIva, QStringLiteral("Partita Iva")),
        testo("Cognome", 100),
        testo("Nome", 100),
        testo("LuogoNascita", 100),
        testo("DataNascita", 10),
        testo("LuogoResidenza", 100),
        testo("IndirizzoResidenza", 100),
        testo("CapResidenza", 50),
        testo("ProvinciaResidenza", 50),
        testo("Cittadinanza", 50),
        testo("TipoDocumento", 50),
        testo("EnteRilascio", 50),
        testo("NDocumento", 50),
        testo("ScadenzaDocumento", 10),
        testo("Telefono", 50),
        testo("Cellulare", 50),
        testo("CognomeGuidatore", 100),
        testo("NomeGuidatore", 100),
        testo("LuogoNascitaGuidatore", 100),
        testo("DataNascitaGuidatore", 10),
        testo("LuogoResidenzaGuidatore", 100),
        testo("IndirizzoResidenzaGuidatore", 100),
        testo("ProvinciaResidenzaGuidatore", 50),
        testo("CittadinanzaGuidatore", 50),
        testo("TipoDocumentoGuidatore", 50),
        testo("EnteRilascioGuidatore", 50),
        testo("NDocumentoGuidatore", 50),
        testo("ScadenzaDocumentoGuidatore", 10),
        testo("TelefonoGuidatore", 50),
        testo("CellulareGuidatore", 50),
        testo("NoteNoleggio", 200),
        testo("Veicolo", 100),
        testo("Colore", 100),
        testo("Alimentazione", 100),
        identificativo(testo("Targa", 15), Identificativo::Codice, QStringLiteral("Targa")),
        // The fleet vehicle picked, so that its kilometres go back to it.
        {QStringLiteral("IdVeicolo"), FieldType::Long},
        testo("Codice MCD", 15),
        testo("KmVeicoloIniziali", 15),
        testo("KmVeicoloConsegna", 15),
        testo("CarburanteIniziale", 15),
        testo("CarburanteConsegna", 15),
        testo("LuogoRitiro", 100),
        testo("DataRitiro", 15),
        testo("OraRitiro", 15),
        testo("LuogoConsegna", 100),
        testo("DataConsegna", 15),
        testo("OraConsegna", 15),
        testo("CategoriaVeicolo", 15),
        testo("PeriodoNoleggio", 100),
        testo("LongRent", 100),
        testo("NotePeriodo", 100),
        {QStringLiteral("TotaleCostoNoleggio"), FieldType::Currency},
        // The deposit of this dossier, printed on its contract.
        {QStringLiteral("Caparra"), FieldType::Currency},
        testo("ModalitaPagamento", 100),
        testo("CartaCredito", 50),
        testo("NAutorizzazione", 50),
        testo("ScadenzaCarta", 10),
        {QStringLiteral("ImportoAutorizzato"), FieldType::Currency},
        {QStringLiteral("FranchigiaDanni"), FieldType::Currency},
        {QStringLiteral("FranchigiaFurto"), FieldType::Currency},
        testo("StatoVeicolo", 100),
    };
    // IdNoleggio identifies the record, while NLettera has a second index, with both flags off,
    // for finding a letter by its number.
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdNoleggio")}, true, true},
                 {QStringLiteral("NLettera"), {QStringLiteral("NLettera")}, false, false}};
    // Called once fields and indexes are complete. The call below refers to the same table by
    // plain text, so renaming the database, the table or NLettera means changing both places.
    Schema::add(t);
    // A letter's number named by its invoice or its contract is never given
    // to another renter, even after the letter was deleted.
    Schema::tieniNumeri(
        {QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"), QStringLiteral("NLettera")});
}

} // namespace vendite
