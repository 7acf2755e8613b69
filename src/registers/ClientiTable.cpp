#include "ClientiTable.h"

#include "Schema.h"

namespace registri {

namespace {

FieldDef testo(const char *name, int size)
{
    return {QString::fromUtf8(name), FieldType::Text, size};
}
FieldDef data(const char *name)
{
    return {QString::fromUtf8(name), FieldType::DateTime};
}

// The country and province boxes keep the whole list entry ("IT - ITALIA",
// "AO - Valle d'Aosta/Vallée d'Aoste"), not only its code.
constexpr int larghezzaVoce = 60;

} // namespace

void declareClientiTable()
{
    TableDef t;
    t.database = QStringLiteral("Clienti.mdb");
    t.name = QStringLiteral("Clienti");
    t.fields = {
        {QStringLiteral("IdCliente"), FieldType::Counter},
        testo("Nazione", larghezzaVoce),
        identificativo(testo("PIva", 16), Identificativo::PartitaIva, QStringLiteral("PARTITA IVA"),
                       QStringLiteral("Nazione"), QStringLiteral("NAZIONE")),
        identificativo(testo("CFisc", 16), Identificativo::Codice, QStringLiteral("CODICE FISCALE")),
        testo("Denominazione", 80),
        // Private customers get the code of the electronic invoices that
        // have no recipient code.
        identificativo({QStringLiteral("CodiceDest"), FieldType::Text, 7, QStringLiteral("0000000")},
                       Identificativo::CodiceDestinatario, QStringLiteral("CODICE DESTINATARIO")),
        testo("Cognome", 80),
        testo("Nome", 80),
        testo("Codice_EORI", 17),
        testo("LuogoNascita", 100),
        data("DataNascita"),
        testo("Indirizzo", 100),
        testo("Civico", 8),
        testo("Provincia", larghezzaVoce),
        testo("Città", 80),
        testo("CAP", 5),
        testo("Indirizzo1", 100),
        testo("Civico1", 8),
        testo("Provincia1", larghezzaVoce),
        testo("Città1", 80),
        testo("CAP1", 5),
        testo("Telefono", 50),
        testo("Cellulare", 50),
        testo("Pec", 255),
        // Rental data
        testo("Cittadinanza", 50),
        testo("LuogoResidenza", 100),
        testo("IndirizzoResidenza", 100),
        testo("ProvinciaResidenza", 2),
        testo("CapResidenza", 5),
        testo("TipoDocumento", 50),
        testo("NDocumento", 50),
        data("ScadenzaDocumento"),
        testo("EnteRilascio", 100),
        testo("CartaCredito", 50),
        data("ScadenzaCarta"),
        testo("CodiceConvenzione", 50),
    };
    t.indexes = {
        {QStringLiteral("PrimaryKey"), {QStringLiteral("IdCliente")}, true, true},
        // The list sorts by each of its three headings.
        {QStringLiteral("Cognome"), {QStringLiteral("Cognome")}},
        {QStringLiteral("Denominazione"), {QStringLiteral("Denominazione")}},
        {QStringLiteral("Nome"), {QStringLiteral("Nome")}},
        // The dossier window looks a customer up by VAT number.
        {QStringLiteral("PIva"), {QStringLiteral("PIva")}},
        // The invoices' picker lists the customers whose fiscal code begins with the typed text.
        {QStringLiteral("CFisc"), {QStringLiteral("CFisc")}},
    };
    Schema::add(t);
}

} // namespace registri
