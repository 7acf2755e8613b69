/*
 * Deletes an invoice together with its instalments, which live in another file, so that no single
 * transaction covers both. The instalments are first moved from `Crediti` to the note
 * `RateInSospeso`; the invoice is then deleted along with the writing of a token in its own
 * register; last, note and token are dropped. After an interruption the token decides: present,
 * the invoice is gone and the note is dropped; absent, the instalments go back.
 * completaRateInSospeso settles this at start-up. Other functions list an invoice's instalments
 * and word them for the user.
 */
#include "RateFattura.h"

#include <QUuid>

#include "Database.h"
#include "Importo.h"
#include "InterruzioneDiProva.h"
#include "Recordset.h"
#include "Schema.h"

namespace fatture {

namespace {

const QString kScadenze = QStringLiteral("scadenze.mdb");
const QString kCrediti = QStringLiteral("Crediti");
const QString kNota = QStringLiteral("RateInSospeso");
const QString kGettone = QStringLiteral("OperazioniRate");
// The registers that get a token table and whose leftover tokens are cleared. A register passed to
// cancellaConRate with instalments must be among them.
const char *const kRegistri[] = {"FattureIva.mdb", "FattureIva1.mdb", "FattureEsenti.mdb"};

// The fields of an instalment, kept as they are while it waits in the note.
const QList<FieldDef> &campiRata()
{
    // This one list shapes the note table and drives the copying in both directions. A field of
    // `Crediti` left out here would be lost when an instalment is put back.
    static const QList<FieldDef> campi = {
        {QStringLiteral("Numero Registrazione"), FieldType::Long},
        {QStringLiteral("Tipo Registrazione"), FieldType::Text, 1},
        {QStringLiteral("Registrazione"), FieldType::DateTime},
        {QStringLiteral("Scadenza"), FieldType::DateTime},
        {QStringLiteral("Debitore"), FieldType::Text, 255},
        {QStringLiteral("IdFattura"), FieldType::Text, 15},
        {QStringLiteral("TipoFattura"), FieldType::Text, 5},
        {QStringLiteral("DataFattura"), FieldType::DateTime},
        {QStringLiteral("Importo"), FieldType::Currency},
        {QStringLiteral("Note"), FieldType::Memo},
    };
    return campi;
}

QString elencoCampi()
{
    QStringList nomi;
    for (const FieldDef &f : campiRata())
        nomi << QLatin1Char('[') + f.name + QLatin1Char(']');
    return nomi.join(QStringLiteral(", "));
}

QString segnaposti(qsizetype n)
{
    QStringList s;
    for (qsizetype i = 0; i < n; ++i)
        s << QStringLiteral("?");
    return s.join(QStringLiteral(", "));
}

// Copies every row of `da` matching `dove` into `a`, the extra values first.
void copia(Database &db, const QString &da, const QString &a, const QString &dove, const QVariantList &valori,
           const QStringList &campiExtra, const QVariantList &valoriExtra)
{
    // All rows are read and the recordset closed before the first insert. The columns are named in
    // the insert, so the order in the target table does not matter, but valoriExtra must follow
    // the order of campiExtra. Into the note go 2 extra values and 10 fields, hence 12
    // placeholders; on the way back there are 10. No transaction is opened here: the callers hold
    // one, so that copy and delete stand or fall together.
    QList<QVariantList> righe;
    {
        auto rs = db.openRecordset(QStringLiteral("select * from [%1] where %2").arg(da, dove),
                                   RecordsetType::Snapshot, valori);
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList riga = valoriExtra;
            for (const FieldDef &f : campiRata())
                riga << rs->value(f.name);
            righe << riga;
        }
    }
    QStringList extra;
    for (const QString &c : campiExtra)
        extra << QLatin1Char('[') + c + QLatin1Char(']');
    const QString colonne = (extra + QStringList{elencoCampi()}).join(QStringLiteral(", "));
    for (const QVariantList &riga : righe)
        db.execute(
            QStringLiteral("insert into [%1] (%2) values (%3)").arg(a, colonne, segnaposti(riga.size())),
            riga);
}

bool haCrediti(Database &scadenze)
{
    return scadenze.tableNames().contains(kCrediti, Qt::CaseInsensitive);
}

// Puts back the instalments the note of the operation kept and drops them,
// in one transaction.
void rimetti(Database &scadenze, const QString &operazione)
{
    // If the copy or the delete fails, nothing is committed and the note remains for another try.
    Database::Transaction tx(scadenze);
    copia(scadenze, kNota, kCrediti, QStringLiteral("[Operazione] = ?"), {operazione}, {}, {});
    scadenze.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kNota), {operazione});
    tx.commit();
}

// Takes two values in this order: the document number made by numeroDocumento, then the year.
const QString kDove = QStringLiteral("[IdFattura] = ? and [TipoFattura] = ?");

} // namespace

void declareRateTables()
{
    TableDef nota;
    nota.database = kScadenze;
    nota.name = kNota;
    // Instalments of an invoice being deleted, until the invoice is known gone.
    nota.fields = {{QStringLiteral("Operazione"), FieldType::Text, 40},
                   {QStringLiteral("Registro"), FieldType::Text, 30}};
    nota.fields += campiRata();
    Schema::add(nota);
    // The token must be committed with the invoice's delete, so each register file has its own
    // token table.
    for (const char *registro : kRegistri) {
        TableDef gettone;
        gettone.database = QString::fromLatin1(registro);
        gettone.name = kGettone;
        // Committed with the delete of the invoice: the instalments go too.
        gettone.fields = {{QStringLiteral("Operazione"), FieldType::Text, 40}};
        Schema::add(gettone);
    }
}

QList<RataFattura> rateDellaFattura(RegistroFatture registro, const QString &numero, const QString &anno)
{
    QList<RataFattura> out;
    auto scadenze = Database::open(kScadenze);
    // A file without the `Crediti` table counts as having no instalments, not as an error.
    if (!haCrediti(*scadenze))
        return out;
    auto rs = scadenze->openRecordset(
        QStringLiteral("select * from [%1] where %2 order by [Scadenza]").arg(kCrediti, kDove),
        RecordsetType::Snapshot,
        {numeroDocumento(registro, numero.trimmed(), anno.trimmed()), anno.trimmed()});
    for (; !rs->eof(); rs->moveNext()) {
        // An amount never entered stays apart from an amount of zero, and descrizioneRate words it
        // differently.
        const QVariant importo = rs->value(QStringLiteral("Importo"));
        out << RataFattura{rs->value(QStringLiteral("Scadenza")).toDate(),
                           importo.isNull() ? std::nullopt
                                            : std::optional<Currency>(importo.value<Currency>())};
    }
    return out;
}

QString descrizioneRate(const QList<RataFattura> &rate)
{
    // No instalments give an empty text, without the heading.
    if (rate.isEmpty())
        return {};
    QStringList righe;
    for (const RataFattura &r : rate) {
        // An instalment with neither date nor amount reads "- scadenza senza data: € senza
        // importo".
        righe << QStringLiteral("- scadenza %1: € %2")
                     .arg(r.scadenza.isValid() ? r.scadenza.toString(QStringLiteral("dd/MM/yyyy"))
                                               : QStringLiteral("senza data"),
                          r.importo ? importo::mostra(*r.importo) : QStringLiteral("senza importo"));
    }
    return (rate.size() == 1 ? QStringLiteral("Con la fattura si cancella anche la sua scadenza:\n")
                             : QStringLiteral("Con la fattura si cancellano anche le sue %1 scadenze:\n")
                                   .arg(rate.size())) +
           righe.join(QLatin1Char('\n'));
}

// `db` must be the register's own file, and cancellaFattura must call `segna` inside the
// transaction that deletes the invoice. Called outside it, the token could survive a delete that
// was undone, and the instalments would then be dropped for an invoice that still exists.
void cancellaConRate(Database &db, RegistroFatture registro, const QString &numero, const QString &anno,
                     const std::function<void(const std::function<void()> &segna)> &cancellaFattura)
{
    auto scadenze = Database::open(kScadenze);
    const QVariantList chiave{numeroDocumento(registro, numero.trimmed(), anno.trimmed()), anno.trimmed()};
    const bool conRate =
        haCrediti(*scadenze) &&
        scadenze->scalar(QStringLiteral("select count(*) from [%1] where %2").arg(kCrediti, kDove), chiave)
                .toLongLong() > 0;
    // With no instalments there is nothing to keep in step, so the delete runs alone and `segna`
    // writes no token.
    if (!conRate) {
        cancellaFattura([] {});
        return;
    }
    // The identifier is 36 characters without braces, within the 40 of the `Operazione` fields.
    const QString operazione = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        Database::Transaction tx(*scadenze);
        // The register's name goes into the note so that the start-up check knows which file to
        // search for the token.
        copia(*scadenze, kCrediti, kNota, kDove, chiave,
              {QStringLiteral("Operazione"), QStringLiteral("Registro")}, {operazione, db.name()});
        scadenze->execute(QStringLiteral("delete from [%1] where %2").arg(kCrediti, kDove), chiave);
        tx.commit();
    }
    // At this point the instalments are in the note and no token exists: a stop here has them put
    // back at the next start.
    interrompiPerProva(QStringLiteral("RateFattura"), "rate-tolte");
    try {
        cancellaFattura([&] {
            db.execute(QStringLiteral("insert into [%1] ([Operazione]) values (?)").arg(kGettone),
                       {operazione});
        });
    } catch (const DbError &) {
        // The invoice was not deleted, so its instalments return at once. A second failure is
        // swallowed so that the caller gets the first error, the one that explains what happened.
        try {
            rimetti(*scadenze, operazione);
        } catch (const DbError &) {
            // The note stays: the next start puts the instalments back.
        }
        throw;
    }
    // Now the token is there as well, so a stop here has the note dropped at the next start.
    interrompiPerProva(QStringLiteral("RateFattura"), "fattura-cancellata");
    try {
        // The note goes before the token. The other way round, a stop in between would leave a
        // note without a token, and the instalments of a deleted invoice would come back. A
        // failure here is not reported, since the invoice is already gone and
        // completaRateInSospeso clears what remains.
        scadenze->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kNota), {operazione});
        db.execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kGettone), {operazione});
    } catch (const DbError &) {
    }
}

// Returns how many interrupted operations it found, counting one whose settling then failed.
int completaRateInSospeso()
{
    int trovate = 0;
    try {
        auto scadenze = Database::open(kScadenze);
        QList<std::pair<QString, QString>> note; // operation, register, once each
        {
            auto rs = scadenze->openRecordset(QStringLiteral("select * from [%1]").arg(kNota),
                                              RecordsetType::Snapshot);
            for (; !rs->eof(); rs->moveNext()) {
                const std::pair<QString, QString> n{rs->value(QStringLiteral("Operazione")).toString(),
                                                    rs->value(QStringLiteral("Registro")).toString()};
                // The note has one row for each instalment: three instalments of one delete make
                // three rows but one operation.
                if (!note.contains(n))
                    note.append(n);
            }
        }
        for (const auto &[operazione, nomeRegistro] : note) {
            ++trovate;
            auto registro = Database::open(nomeRegistro);
            const bool cancellata =
                registro
                    ->scalar(QStringLiteral("select count(*) from [%1] where [Operazione] = ?").arg(kGettone),
                             {operazione})
                    .toLongLong() > 0;
            // The token proves that the invoice's delete was committed; without it the invoice is
            // still in the register.
            if (cancellata)
                scadenze->execute(QStringLiteral("delete from [%1] where [Operazione] = ?").arg(kNota),
                                  {operazione});
            else
                rimetti(*scadenze, operazione);
        }
        // Tokens whose note is gone belong to deletes done whole.
        for (const char *nome : kRegistri) {
            // Reached only once every note is settled. Cleared earlier, the tokens could no longer
            // tell which invoices had been deleted.
            auto registro = Database::open(QString::fromLatin1(nome));
            registro->execute(QStringLiteral("delete from [%1]").arg(kGettone));
        }
    } catch (const DbError &) {
        // An archive that cannot be read now is tried again at the next start.
    }
    return trovate;
}

} // namespace fatture
