#include "InvoicingTables.h"

#include "Legami.h"
#include "FatturaElettronica.h"
#include "RateFattura.h"
#include "RegistriFatture.h"

#include "VenditaPratica.h"

using namespace registrifatture;

namespace {

FieldDef testo(const char *name, int size)
{
    return {QString::fromUtf8(name), FieldType::Text, size};
}
FieldDef memo(const char *name)
{
    return {QString::fromUtf8(name), FieldType::Memo};
}

// Amounts are kept as the boxes show them ("12.500,00", "0,00", "0"), so that
// they read back as written; 20 characters hold any amount the boxes take.
constexpr int larghezzaImporto = 20;

TableDef registro(const QString &database, const QString &table)
{
    TableDef t;
    t.database = database;
    t.name = table;
    t.fields = campiFattura();
    // An invoice is told by its number and year; no key is written.
    t.indexes = {{QStringLiteral("NumeroFattura"),
                  {QStringLiteral("TipoFattura"), QStringLiteral("NumeroFattura")},
                  false,
                  false}};
    return t;
}

} // namespace

QList<FieldDef> campiFattura()
{
    return {
        {QStringLiteral("NumeroFattura"), FieldType::Long},
        testo("TipoFattura", 5),
        {QStringLiteral("DataFattura"), FieldType::DateTime},
        identificativo(testo("Targa", 10), Identificativo::Codice, QStringLiteral("TARGA")),
        testo("Riferimento Pratica", 50),
        testo("TipoDocumento", 255),
        testo("FlagFattura", 5),
        // Surname and first name of the dossier's buyer together.
        testo("Cliente", 255),
        testo("IndirizzoCliente", 100),
        testo("CittaCliente", 100),
        testo("CapCliente", 10),
        // The customer register's whole list entry ("AG - Agrigento") fits too.
        testo("ProvCliente", 50),
        identificativo(testo("PIvaCliente", 16), Identificativo::PartitaIva, QStringLiteral("P.IVA")),
        identificativo(testo("CodFiscCliente", 16), Identificativo::Codice, QStringLiteral("COD.FISC.")),
        testo("CodiceCliente", 20),
        // As long as the dossier's own fields that the plate look-up copies.
        testo("Marca", 70),
        testo("Modello", 70),
        testo("Telaio", 30),
        memo("Descrizione1"),
        testo("Imponibile", larghezzaImporto),
        testo("Iva", larghezzaImporto),
        testo("Esente", larghezzaImporto),
        testo("Ritenuta", larghezzaImporto),
        testo("Totale", larghezzaImporto),
        testo("CondizioniPagamento", 255),
        testo("ModalitaPagamento", 255),
        testo("ImportoPagamento", larghezzaImporto),
        testo("Finanziaria", 200),
        memo("TipoPagamento"),
        // Lines 2 to 5 and the line amounts of an invoice made from the dossier.
        memo("Descrizione2"),
        memo("Descrizione3"),
        memo("Descrizione4"),
        memo("Descrizione5"),
        {QStringLiteral("Costo"), FieldType::Currency},
        {QStringLiteral("Costo1"), FieldType::Currency},
        {QStringLiteral("Costo2"), FieldType::Currency},
        {QStringLiteral("Costo3"), FieldType::Currency},
        {QStringLiteral("Costo4"), FieldType::Currency},
    };
}

void declareInvoicingTables()
{
    for (const DatiRegistro &r : registriFatture()) {
        Schema::add(registro(r.database, r.tabella));
        // A number that reached paper is never given to another invoice.
        Schema::tieniNumeri({r.database, r.tabella, QStringLiteral("NumeroFattura"), true});
    }
    // An old register of the same layout, read only.
    Schema::add(registro(QStringLiteral("Fatture.mdb"), QStringLiteral("FattureIva")));
    // What keeps an invoice and its dossier's sold marks together across files.
    fatture::declareVenditaTables();
    // What keeps an invoice and its instalments together when it is deleted.
    fatture::declareRateTables();
    // What keeps an invoice and the records that name it together when it changes.
    legami::dichiaraNoteCambi();
    // The numbering skips the numbers that had an electronic file.
    fatturaelettronica::declareEinvoiceTables();
    // The rental letters the rental invoices are made from.
}
