/*
 * Builds the table definitions of the registers and hands them to Schema::add. The private
 * functions only assemble and return a TableDef; nothing is registered until
 * declareRegistersTables runs, which adds seven tables itself and leaves `Clienti` of Clienti.mdb
 * to declareClientiTable. Field names must be used exactly as spelled here, and they differ
 * between tables: the town is `Citta` in the shared layout but `Città` in `Intestazione`.
 */
#include "RegistersTables.h"

#include "ClientiTable.h"
#include "Schema.h"

namespace registri {

namespace {

// Suppliers, agencies and dealers share one record layout; the index on the
// name serves the dossier's type-ahead look-ups, it and the one on the phone
// the register's list sorted by either heading.
TableDef anagrafica(const QString &table, const QString &nameIndex)
{
    // `nameIndex` names the index only; the field under it is `Denominazione` in each table. The
    // index called `Nome` therefore orders by `Denominazione`, and this layout has no field
    // `Nome`.
    TableDef t;
    t.database = QStringLiteral("Tabelle.mdb");
    t.name = table;
    t.fields = {
        {QStringLiteral("Codice"), FieldType::Counter},
        {QStringLiteral("Denominazione"), FieldType::Text, 40},
        {QStringLiteral("Indirizzo"), FieldType::Text, 40},
        {QStringLiteral("Citta"), FieldType::Text, 24},
        {QStringLiteral("Cap"), FieldType::Text, 5},
        {QStringLiteral("Provincia"), FieldType::Text, 2},
        {QStringLiteral("Telefono"), FieldType::Text, 16},
        {QStringLiteral("Fax"), FieldType::Text, 16},
        {QStringLiteral("Cellulare"), FieldType::Text, 16},
        {QStringLiteral("CodFisc"), FieldType::Text, 16},
        {QStringLiteral("PIva"), FieldType::Text, 11},
    };
    // Only the key on the counter is unique: two records may share a name or a phone number.
    t.indexes = {
        {QStringLiteral("PrimaryKey"), {QStringLiteral("Codice")}, true, true},
        {nameIndex, {QStringLiteral("Denominazione")}, false, false},
        {QStringLiteral("Telefono"), {QStringLiteral("Telefono")}, false, false},
    };
    return t;
}

TableDef canali()
{
    TableDef t;
    t.database = QStringLiteral("Tabelle.mdb");
    t.name = QStringLiteral("Canali");
    // The text is the only field. With no counter and no key, rows can be told apart only by their
    // wording.
    t.fields = {{QStringLiteral("Canale"), FieldType::Text, 40}};
    return t;
}

TableDef parametri()
{
    TableDef t;
    t.database = QStringLiteral("Tabelle.mdb");
    t.name = QStringLiteral("Parametri");
    // A name with blanks needs brackets in SQL, as in [Ritenuta di acconto].
    t.fields = {
        {QStringLiteral("Ritenuta di acconto"), FieldType::Double},
        {QStringLiteral("IVA"), FieldType::Double},
        {QStringLiteral("IVADisabili"), FieldType::Double},
        {QStringLiteral("Euro"), FieldType::YesNo},
        {QStringLiteral("IdPaese"), FieldType::Text, 2},
        {QStringLiteral("CodiceTrasmittente"), FieldType::Text, 28},
        {QStringLiteral("Versione"), FieldType::Memo},
    };
    return t;
}

TableDef intestazione()
{
    TableDef t;
    t.database = QStringLiteral("Tabelle.mdb");
    t.name = QStringLiteral("Intestazione");
    // `Partita iva` refers by name to `Nazione`, a field further down this list, so renaming that
    // field means changing both places. Both numbers have room for 16 characters here, while
    // `PIva` in the shared layout has 11.
    t.fields = {
        identificativo({QStringLiteral("Codice Fiscale"), FieldType::Text, 16}, Identificativo::Codice,
                       QStringLiteral("COD. FISCALE")),
        identificativo({QStringLiteral("Partita iva"), FieldType::Text, 16}, Identificativo::PartitaIva,
                       QStringLiteral("P. IVA"), QStringLiteral("Nazione"), QStringLiteral("NAZIONE")),
        {QStringLiteral("Ragione Sociale"), FieldType::Text, 80},
        {QStringLiteral("Cognome"), FieldType::Text, 80},
        {QStringLiteral("Nome"), FieldType::Text, 80},
        {QStringLiteral("Codice_EORI"), FieldType::Text, 17},
        {QStringLiteral("RegimeFiscale"), FieldType::Text, 255},
        {QStringLiteral("Indirizzo"), FieldType::Text, 60},
        {QStringLiteral("Civico"), FieldType::Text, 8},
        {QStringLiteral("Città"), FieldType::Text, 60},
        {QStringLiteral("Provincia"), FieldType::Text, 20},
        {QStringLiteral("Nazione"), FieldType::Text, 20},
        {QStringLiteral("CAP"), FieldType::Text, 5},
        {QStringLiteral("Telefono"), FieldType::Text, 20},
        {QStringLiteral("Telefono1"), FieldType::Text, 20},
        {QStringLiteral("Fax"), FieldType::Text, 20},
        {QStringLiteral("Email"), FieldType::Text, 255},
        {QStringLiteral("ProvReg"), FieldType::Text, 2},
        {QStringLiteral("Rea"), FieldType::Text, 20},
        {QStringLiteral("CapitaleSociale"), FieldType::Text, 255},
        {QStringLiteral("SocioUnico"), FieldType::Text, 255},
        {QStringLiteral("StatoLiq"), FieldType::Text, 255},
        // Not edited here; the rental window and the official forms read it.
        {QStringLiteral("Nominativo"), FieldType::Text, 255},
    };
    return t;
}

TableDef flag()
{
    TableDef t;
    t.database = QStringLiteral("ParFat.mdb");
    t.name = QStringLiteral("Flag");
    // The table and its single field have the same name. A Memo is declared without a length.
    t.fields = {{QStringLiteral("Flag"), FieldType::Memo}};
    return t;
}

} // namespace

void declareRegistersTables()
{
    Schema::add(anagrafica(QStringLiteral("Fornitori"), QStringLiteral("NomeForn")));
    Schema::add(anagrafica(QStringLiteral("Agenzie"), QStringLiteral("NomeAgenzia")));
    // This `Clienti` lies in Tabelle.mdb and is not the one declareClientiTable adds, so the table
    // name alone does not identify it; the database has to be given too.
    Schema::add(anagrafica(QStringLiteral("Clienti"), QStringLiteral("Nome")));
    Schema::add(canali());
    Schema::add(parametri());
    Schema::add(intestazione());
    Schema::add(flag());
    declareClientiTable();
}

} // namespace registri
