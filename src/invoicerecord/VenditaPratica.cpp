/*
 * Stores an invoice together with the sold marks of its dossiers, although the register and the
 * dossiers are separate database files. The new marks and a note of the earlier ones go into the
 * dossier file, the invoice and a token into the register, and the shared operation object ties
 * the two sides and knows how to undo the first. The start-up functions settle what an
 * interruption left open. Apart from this, a search through the three registers finds the latest
 * other invoice that sells a given dossier.
 */
#include "VenditaPratica.h"

#include "Database.h"
#include "FatturaElettronica.h"
#include "Legami.h"
#include "OperazioneDueFile.h"
#include "Recordset.h"
#include "RateFattura.h"
#include "RicercaTarga.h"
#include "Schema.h"

using namespace registrifatture;

namespace fatture {

using legami::OperazioneDueFile;

namespace {

const QString kPratiche = QStringLiteral("Pratiche.mdb");
// The declaration, the insert while saving and the reading in rimetti all have to use this one
// table name.
const QString kNota = QStringLiteral("VenditeInSospeso");

// The marks of the current row: the dossier and the note name them alike.
MarchiPratica marchiDi(Recordset &rs)
{
    // The values are positional and follow the order of the members of MarchiPratica. Since the
    // same function reads both tables, a column renamed in one must be renamed in the other.
    return {rs.value(QStringLiteral("FatturaVendita")), rs.value(QStringLiteral("NumFatturaVendita")),
            rs.value(QStringLiteral("DataFattVendita")), rs.value(QStringLiteral("DataFattVendita1")),
            rs.value(QStringLiteral("Venduta"))};
}

MarchiPratica leggiMarchi(Database &db, const QVariant &id)
{
    auto rs = db.openRecordset(QStringLiteral("select * from [Pratica] where [IdPratica] = ?"),
                               RecordsetType::Snapshot, {id});
    // A missing dossier is an error here, not a set of empty marks: an invoice must not be saved
    // as the sale of a dossier that is gone.
    if (rs->eof())
        throw DbError(QStringLiteral("La pratica della fattura non esiste più."));
    return marchiDi(*rs);
}

// How many dossiers took the marks: none when the dossier was deleted.
int scriviMarchi(Database &db, const QVariant &id, const MarchiPratica &m)
{
    // The bound values follow the question marks, with the id last. The count lets each caller
    // decide: saving insists on 1, while putting marks back accepts 0.
    return db.execute(
        QStringLiteral("update [Pratica] set [FatturaVendita] = ?, [NumFatturaVendita] = ?, "
                       "[DataFattVendita] = ?, [DataFattVendita1] = ?, [Venduta] = ? where [IdPratica] = ?"),
        {m.fatturaVendita, m.numFatturaVendita, m.dataFattVendita, m.dataFattVendita1, m.venduta, id});
}

// Puts back the marks the notes of the operation kept.
void rimetti(Database &pratiche, const QString &operazione)
{
    // The notes are gathered first and the recordset goes out of scope before the updates to the
    // same database begin.
    QList<std::pair<QVariant, MarchiPratica>> prima;
    {
        auto nota =
            pratiche.openRecordset(QStringLiteral("select * from [%1] where [Operazione] = ?").arg(kNota),
                                   RecordsetType::Snapshot, {operazione});
        for (; !nota->eof(); nota->moveNext())
            prima.append({nota->value(QStringLiteral("IdPratica")), marchiDi(*nota)});
    }
    // A dossier deleted meanwhile has no marks to put back.
    for (const auto &[id, m] : prima)
        scriviMarchi(pratiche, id, m);
}

// A dossier marked sold whose invoice is not yet known to be stored, with
// the marks it had before; the token is committed with the invoice.
const OperazioneDueFile &vendita()
{
    // One shared object, so that declaring, saving and completing at start-up work with the same
    // tables and the same undo function.
    static const OperazioneDueFile op{kPratiche,
                                      kNota,
                                      QStringLiteral("OperazioniVendita"),
                                      QStringLiteral("VenditaPratica"),
                                      "pratica-segnata",
                                      "fattura-salvata",
                                      rimetti};
    return op;
}

} // namespace

void declareVenditaTables()
{
    // These columns must hold whatever the dossier's marks can hold, because rimetti writes them
    // back from here. Operazione and Registro, which the insert also fills, are not part of this
    // list.
    vendita().dichiara({
        {QStringLiteral("IdPratica"), FieldType::Long},
        {QStringLiteral("FatturaVendita"), FieldType::Integer},
        {QStringLiteral("NumFatturaVendita"), FieldType::Text, 15},
        {QStringLiteral("DataFattVendita"), FieldType::DateTime},
        {QStringLiteral("DataFattVendita1"), FieldType::Text, 20},
        {QStringLiteral("Venduta"), FieldType::YesNo},
    });
}

void salvaFatturaEPratiche(Database &registro, const QList<QVariant> &idPratiche,
                           const std::function<MarchiPratica(const MarchiPratica &prima)> &marchi,
                           const std::function<void()> &scriviFattura)
{
    auto pratiche = Database::open(kPratiche);
    vendita().scrivi(
        *pratiche, registro,
        [&](const QString &operazione) {
            for (const QVariant &idPratica : idPratiche) {
                // Read before the update: this is the state the note preserves, and `marchi`
                // derives the new marks from it.
                const MarchiPratica prima = leggiMarchi(*pratiche, idPratica);
                // Anything but one updated row means the dossier vanished after it was read; the
                // exception abandons the operation before the invoice is written.
                if (scriviMarchi(*pratiche, idPratica, marchi(prima)) != 1)
                    throw DbError(QStringLiteral("La pratica della fattura non esiste più."));
                // Written in the same step as the marks, so each changed dossier has its earlier
                // marks on record under this operation.
                pratiche->execute(
                    QStringLiteral(
                        "insert into [%1] ([Operazione], [Registro], [IdPratica], [FatturaVendita], "
                        "[NumFatturaVendita], [DataFattVendita], [DataFattVendita1], [Venduta]) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(kNota),
                    {operazione, registro.name(), idPratica, prima.fatturaVendita, prima.numFatturaVendita,
                     prima.dataFattVendita, prima.dataFattVendita1, prima.venduta});
            }
        },
        [&](const std::function<void()> &segna) {
            // Invoice and token share one transaction, and commit is reached only when both calls
            // have returned. The token therefore proves that the invoice is stored, provided
            // `scriviFattura` writes through this same `registro`.
            Database::Transaction tx(registro);
            scriviFattura();
            segna();
            tx.commit();
        });
}

int completaVenditeInSospeso()
{
    return vendita().completaInSospeso();
}

std::optional<FatturaDiVendita> altraFatturaDiVendita(const QString &numRif,
                                                      const RiferimentoFattura &escluso)
{
    const QString rif = numRif.trimmed();
    // A blank reference names no dossier, yet it could match invoices whose own reference is
    // empty.
    if (rif.isEmpty())
        return std::nullopt;
    // Each register is paired with its own sections, because a type code has to be looked up in
    // the table of the register it was read from.
    const std::pair<RegistroFatture, const QList<RegolaSezione> *> registri[] = {
        {RegistroFatture::FattureIva, &sezioniVeicoli()},
        {RegistroFatture::FattureIva1, &sezioniProvvigioni()},
        {RegistroFatture::FattureEsenti, &sezioniMargine()},
    };
    std::optional<FatturaDiVendita> ultima;
    QDate dataUltima;
    for (const auto &[registro, sezioni] : registri) {
        auto rs = Database::open(databaseRegistro(registro))
                      ->openRecordset(QStringLiteral("select * from [%1] where [Riferimento Pratica] = ?")
                                          .arg(tabellaRegistro(registro)),
                                      RecordsetType::Snapshot, {rif});
        for (; !rs->eof(); rs->moveNext()) {
            const QString numero = rs->value(QStringLiteral("NumeroFattura")).toString().trimmed();
            const QString anno = rs->value(QStringLiteral("TipoFattura")).toString().trimmed();
            // Register, number and year must all agree to leave a row out: the same number and
            // year in another register is a different invoice.
            if (registro == escluso.registro && numero == escluso.numero.trimmed() &&
                anno == escluso.anno.trimmed())
                continue;
            // Only the dossier's own tab fills the line prices.
            const bool dallaPratica = !rs->value(QStringLiteral("Costo")).isNull();
            const RegolaSezione *regola =
                sezioneDelTipo(*sezioni, rs->value(QStringLiteral("FlagFattura")).toString().trimmed());
            // An invoice counts as a sale if it came from the dossier's own tab, whatever its
            // type, or if its type marks dossiers. A type without a look-up gives a null rule,
            // hence the test before segnaPratica.
            if (!dallaPratica && !(regola && regola->segnaPratica))
                continue;
            const QVariant data = rs->value(QStringLiteral("DataFattura"));
            const QDate giorno = data.toDate();
            // Only a row surely older than the best so far is passed over. After one of 10 March,
            // one of 5 March is skipped, but another of 10 March, even from the next register,
            // takes its place.
            if (ultima && giorno.isValid() && dataUltima.isValid() && giorno < dataUltima)
                continue;
            // dallaPratica goes along because the text of a sale reference differs between the two
            // origins.
            ultima = FatturaDiVendita{{registro, numero, anno, dallaPratica}, data};
            dataUltima = giorno;
        }
    }
    return ultima;
}

// The four run one after the other without a handler, so an exception from one leaves the later
// ones undone.
void completaOperazioniInSospeso()
{
    completaVenditeInSospeso();
    completaRateInSospeso();
    legami::completaCambiInSospeso();
    fatturaelettronica::completaFileInSospeso();
}

} // namespace fatture
