/*
 * Marks dossiers as sold and stores their invoice, although the two live in separate databases and
 * are committed one after the other. salvaFatturaEPratiche first commits the new marks with a note
 * of the old ones, then the invoice with a token of the same operation, and last deletes note and
 * token. After an interruption completaVenditeInSospeso compares what is left: a note with a token
 * is finished, a note without one has its old marks put back. A separate search finds the latest
 * other sales invoice of a dossier.
 */
#include "VenditaPratica.h"

#include <QUuid>

#include "Database.h"
#include "FatturaElettronica.h"
#include "InterruzioneDiProva.h"
#include "Recordset.h"
#include "RateFattura.h"
#include "RicercaTarga.h"
#include "Schema.h"

namespace fatture {

namespace {

const QString kPratiche = QStringLiteral("Pratiche.mdb");
// Both tables carry unfinished operations over a restart, so renaming either would cut off what an
// earlier run left in it.
const QString kNota = QStringLiteral("VenditeInSospeso");
const QString kGettone = QStringLiteral("OperazioniVendita");
// The registers whose invoices mark dossiers sold.
const char *const kRegistri[] = {"FattureIva.mdb", "FattureIva1.mdb", "FattureEsenti.mdb"};

// The marks of the current row: the dossier and the note name them alike.
MarchiPratica marchiDi(Recordset &rs)
{
    return {rs.value(QStringLiteral("FatturaVendita")), rs.value(QStringLiteral("NumFatturaVendita")),
            rs.value(QStringLiteral("DataFattVendita")), rs.value(QStringLiteral("DataFattVendita1")),
            rs.value(QStringLiteral("Venduta"))};
}

MarchiPratica leggiMarchi(Database &db, const QVariant &id)
{
    auto rs = db.openRecordset(QStringLiteral("select * from [Pratica] where [IdPratica] = ?"),
                               RecordsetType::Snapshot, {id});
    // Without the dossier there are no old marks to note. The exception leaves the transaction of
    // salvaFatturaEPratiche before its commit.
    if (rs->eof())
        throw DbError(QStringLiteral("La pratica della fattura non esiste più."));
    return marchiDi(*rs);
}

// How many dossiers took the marks: none when the dossier was deleted.
int scriviMarchi(Database &db, const QVariant &id, const MarchiPratica &m)
{
    return db.execute(
        QStringLiteral("update [Pratica] set [FatturaVendita] = ?, [NumFatturaVendita] = ?, "
                       "[DataFattVendita] = ?, [DataFattVendita1] = ?, [Venduta] = ? where [IdPratica] = ?"),
        {m.fatturaVendita, m.numFatturaVendita, m.dataFattVendita, m.dataFattVendita1, m.venduta, id});
}

// Puts back the marks the notes of the operation kept and drops them, in
// one transaction.
void annulla(Database &pratiche, const QString &operazione)
{
    Database::Transaction tx(pratiche);
    QList<std::pair<QVariant, MarchiPratica>> prima;
    {
        // The notes are copied into a list first, so that the recordset is closed before the same
        // database is updated.
        auto nota =
            pratiche.openRecordset(QStringLiteral("select * from [%1] where [Operazione] = ?").arg(kNota),
                                   RecordsetType::Snapshot, {operazione});
        for (; !nota->eof(); nota->moveNext())
            prima.append({nota->value(QStringLiteral("IdPratica")), marchiDi(*nota)});
    }
    // A dossier deleted meanwhile has no marks to put back.
    for (const auto &[id, m] : prima)
        scriviMarchi(pratiche, id, m);
    // The note is the only record of the old marks. Dropping it without writing them back would
    // leave the dossier marked as sold with nothing to restore it from.
    pratiche.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kNota), {operazione});
    tx.commit();
}

} // namespace

// The note table sits beside the dossiers and a token table in each register, so that each can be
// committed in the same transaction as the data it vouches for.
void declareVenditaTables()
{
    TableDef nota;
    nota.database = kPratiche;
    nota.name = kNota;
    // A dossier marked sold whose invoice is not yet known to be stored,
    // with the marks it had before.
    nota.fields = {
        {QStringLiteral("Operazione"), FieldType::Text, 40},
        {QStringLiteral("Registro"), FieldType::Text, 30},
        {QStringLiteral("IdPratica"), FieldType::Long},
        {QStringLiteral("FatturaVendita"), FieldType::Integer},
        {QStringLiteral("NumFatturaVendita"), FieldType::Text, 15},
        {QStringLiteral("DataFattVendita"), FieldType::DateTime},
        {QStringLiteral("DataFattVendita1"), FieldType::Text, 20},
        {QStringLiteral("Venduta"), FieldType::YesNo},
    };
    Schema::add(nota);
    for (const char *registro : kRegistri) {
        TableDef gettone;
        gettone.database = QString::fromLatin1(registro);
        gettone.name = kGettone;
        // Committed with the invoice: the sale it completes.
        gettone.fields = {{QStringLiteral("Operazione"), FieldType::Text, 40}};
        Schema::add(gettone);
    }
}

// scriviFattura has to write through registro, where the transaction is open; otherwise the token
// would not prove that the invoice was stored. A dossier must appear once in idPratiche, because a
// second note would take the marks just written for the old ones.
void salvaFatturaEPratiche(Database &registro, const QList<QVariant> &idPratiche,
                           const std::function<MarchiPratica(const MarchiPratica &prima)> &marchi,
                           const std::function<void()> &scriviFattura)
{
    auto pratiche = Database::open(kPratiche);
    // This ties the notes to the token. Without braces it has 36 characters, which fit the 40 of
    // the Operazione fields.
    const QString operazione = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        Database::Transaction tx(*pratiche);
        for (const QVariant &idPratica : idPratiche) {
            const MarchiPratica prima = leggiMarchi(*pratiche, idPratica);
            // A count other than 1 means that the dossier went away between the reading and the
            // update; the sale then stops before the commit.
            if (scriviMarchi(*pratiche, idPratica, marchi(prima)) != 1)
                throw DbError(QStringLiteral("La pratica della fattura non esiste più."));
            // The note shares the transaction of the marks, so new marks are not committed without
            // the old ones beside them. The next start reopens the register by the name stored
            // here, so it must be one that Database::open accepts.
            pratiche->execute(
                QStringLiteral("insert into [%1] ([Operazione], [Registro], [IdPratica], [FatturaVendita], "
                               "[NumFatturaVendita], [DataFattVendita], [DataFattVendita1], [Venduta]) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kNota),
                {operazione, registro.name(), idPratica, prima.fatturaVendita, prima.numFatturaVendita,
                 prima.dataFattVendita, prima.dataFattVendita1, prima.venduta});
        }
        tx.commit();
    }
    // At this point marks and notes are stored and the invoice is not. A stop here leaves notes
    // without a token, which the next start undoes.
    interrompiPerProva(QStringLiteral("VenditaPratica"), "pratica-segnata");
    try {
        Database::Transaction tx(registro);
        scriviFattura();
        // The token goes in before the commit of the invoice, so finding it later proves that the
        // invoice was committed too.
        registro.execute(QStringLiteral("insert into [%1] ([Operazione]) values (?)").arg(kGettone),
                         {operazione});
        tx.commit();
    } catch (const DbError &) {
        // The marks are put back at once. A second error is swallowed here, so that the caller
        // gets the one that stopped the invoice.
        try {
            annulla(*pratiche, operazione);
        } catch (const DbError &) {
            // The note stays: the next start puts the marks back.
        }
        throw;
    }
    interrompiPerProva(QStringLiteral("VenditaPratica"), "fattura-salvata");
    // Both stored: note and token are tidied now, or at the next start.
    try {
        // The note has to go first. A stop between the two deletions then leaves a lone token,
        // which is simply cleared later; in the other order it would leave a lone note, and the
        // next start would take the marks off a dossier whose invoice is stored.
        pratiche->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kNota), {operazione});
        registro.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kGettone),
                         {operazione});
    } catch (const DbError &) {
    }
}

int completaVenditeInSospeso()
{
    // Counts the operations found, including one whose handling then fails. A DbError ends the
    // whole run, and what remains waits for the next start.
    int trovate = 0;
    try {
        auto pratiche = Database::open(kPratiche);
        QList<std::pair<QString, QString>> note; // operation, register, once each
        {
            auto rs = pratiche->openRecordset(QStringLiteral("select * from [%1]").arg(kNota),
                                              RecordsetType::Snapshot);
            for (; !rs->eof(); rs->moveNext()) {
                // A sale of several dossiers has a note for each, all with the same operation. One
                // pass is enough, because the deletion and annulla both take all the notes of an
                // operation.
                const std::pair<QString, QString> n{rs->value(QStringLiteral("Operazione")).toString(),
                                                    rs->value(QStringLiteral("Registro")).toString()};
                if (!note.contains(n))
                    note.append(n);
            }
        }
        for (const auto &[operazione, nomeRegistro] : note) {
            ++trovate;
            auto registro = Database::open(nomeRegistro);
            // The token decides. If it is there the sale stands and the note is dropped; the token
            // itself is left to the loop below.
            const bool salvata =
                registro
                    ->scalar(QStringLiteral("select count(*) from [%1] where [Operazione] = ?").arg(kGettone),
                             {operazione})
                    .toLongLong() > 0;
            if (salvata)
                pratiche->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kNota),
                                  {operazione});
            else
                annulla(*pratiche, operazione);
        }
        // Tokens whose note is gone belong to pairs stored whole.
        for (const char *nome : kRegistri) {
            // This runs after the notes are settled, so the tokens of operations just completed
            // are cleared in the same run.
            auto registro = Database::open(QString::fromLatin1(nome));
            QStringList gettoni;
            {
                auto rs = registro->openRecordset(QStringLiteral("select * from [%1]").arg(kGettone),
                                                  RecordsetType::Snapshot);
                for (; !rs->eof(); rs->moveNext())
                    gettoni << rs->value(QStringLiteral("Operazione")).toString();
            }
            // A token whose note still exists is kept, since without it the next start would undo
            // a stored sale.
            for (const QString &g : gettoni)
                if (pratiche
                        ->scalar(
                            QStringLiteral("select count(*) from [%1] where [Operazione] = ?").arg(kNota),
                            {g})
                        .toLongLong() == 0)
                    registro->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kGettone),
                                      {g});
        }
    } catch (const DbError &) {
        // An archive that cannot be read now is tried again at the next start.
    }
    return trovate;
}

// Searches three registers for the latest sales invoice of a dossier, leaving out escluso. The
// result is empty for a blank reference or when nothing qualifies.
std::optional<FatturaDiVendita> altraFatturaDiVendita(const QString &numRif,
                                                      const RiferimentoFattura &escluso)
{
    const QString rif = numRif.trimmed();
    if (rif.isEmpty())
        return std::nullopt;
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
            // The same number can occur in another register or year, so all three must match
            // before an invoice is left out. The year is read from the field TipoFattura.
            if (registro == escluso.registro && numero == escluso.numero.trimmed() &&
                anno == escluso.anno.trimmed())
                continue;
            // Only the dossier's own tab fills the line prices.
            const bool dallaPratica = !rs->value(QStringLiteral("Costo")).isNull();
            const RegolaSezione *regola =
                sezioneDelTipo(*sezioni, rs->value(QStringLiteral("FlagFattura")).toString().trimmed());
            // An invoice without line prices counts only when its type belongs to a section that
            // marks dossiers; one whose type has no section is skipped.
            if (!dallaPratica && !(regola && regola->segnaPratica))
                continue;
            const QVariant data = rs->value(QStringLiteral("DataFattura"));
            const QDate giorno = data.toDate();
            // An invoice is passed over only when both dates are valid and its own is earlier. On
            // the same day, or when a date is missing, the one read later wins, so the order of
            // the registers counts: FattureEsenti goes before FattureIva.
            if (ultima && giorno.isValid() && dataUltima.isValid() && giorno < dataUltima)
                continue;
            ultima = FatturaDiVendita{{registro, numero, anno, dallaPratica}, data};
            dataUltima = giorno;
        }
    }
    return ultima;
}

// The sales step catches its own DbError, so an archive it cannot read does not keep the other two
// steps from running.
void completaOperazioniInSospeso()
{
    completaVenditeInSospeso();
    completaRateInSospeso();
    fatturaelettronica::completaFileInSospeso();
}

} // namespace fatture
