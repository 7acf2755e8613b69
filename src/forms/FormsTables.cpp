/*
 * Describes the request table and the two layout tables in code and registers them with the
 * schema, at most once per run. modello1 lists its columns by hand, while posizioni derives them
 * from layout::etichette(), so the layout tables carry the very field names that namespace layout
 * reads and writes.
 */
#include "FormsTables.h"

#include "LayoutCertificato.h"
#include "Schema.h"

namespace moduli {

namespace {

TableDef modello1()
{
    TableDef t;
    t.database = QStringLiteral("Modelli.mdb");
    t.name = QStringLiteral("Modello1");
    const auto testo = [](const char *n, int size) {
        return FieldDef{QString::fromUtf8(n), FieldType::Text, size};
    };
    t.fields = {
        {QStringLiteral("IdModello"), FieldType::Counter},
        testo("Ufficio", 40),
        testo("Formalita", 100),
        testo("Codice", 10),
        testo("Targa", 10),
        testo("Cognome", 50),
        testo("Nome", 50),
        testo("TipoSocieta", 10),
        testo("Sesso", 1),
        testo("CodiceFiscale", 16),
        testo("ComuneNascita", 50),
        testo("DataNascita", 10),
        testo("ProvNascita", 2),
        testo("Indirizzo", 50),
        testo("Numero", 10),
        testo("Cap", 5),
        testo("CittaResidenza", 50),
        testo("FrazioneResidenza", 50),
        testo("ProvResidenza", 2),
        testo("SoggFavore", 10),
        testo("NCertificato", 15),
        {QStringLiteral("Prezzo"), FieldType::Currency},
        {QStringLiteral("Acquirente"), FieldType::Memo},
        {QStringLiteral("Dichiarazione"), FieldType::Memo},
    };
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdModello")}, true, true}};
    return t;
}

TableDef posizioni(const char *nome)
{
    TableDef t;
    t.database = QStringLiteral("Coordinate.mdb");
    t.name = QString::fromLatin1(nome);
    // Two Double fields per label, the one for the top first: 23 labels make 46 columns.
    for (const layout::Etichetta &e : layout::etichette()) {
        t.fields << FieldDef{QString::fromLatin1(e.campoX), FieldType::Double};
        t.fields << FieldDef{QString::fromLatin1(e.campoY), FieldType::Double};
    }
    return t;
}

} // namespace

void declareFormsTables()
{
    // The static is initialised on the first call only, so later calls do nothing. The chain stops
    // at the first registerTable that returns false, and the tables after it are then not
    // registered.
    static const bool done =
        registerTable(modello1()) && registerTable(posizioni("Flag")) && registerTable(posizioni("Flag1"));
    (void)done;
}

} // namespace moduli
