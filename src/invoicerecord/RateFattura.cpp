/*
 * Lists an invoice's instalments, words the warning about them and deletes them along with the
 * invoice. The instalments sit in scadenze.mdb and the invoice in its register's file, so one
 * transaction cannot cover both. The deleted rows are therefore first kept in a note table, from
 * which they can be put back if the invoice turns out not to be gone. The link table decides which
 * instalments belong to an invoice, both for listing and for deleting.
 */
#include "RateFattura.h"

#include <algorithm>

#include "Database.h"
#include "Importo.h"
#include "Legami.h"
#include "OperazioneDueFile.h"
#include "Parse.h"
#include "RecordAltrove.h"
#include "Recordset.h"
#include "Schema.h"

using namespace registrifatture;

namespace fatture {

using legami::OperazioneDueFile;

namespace {

const QString kScadenze = QStringLiteral("scadenze.mdb");
const QString kCrediti = QStringLiteral("Crediti");
const QString kNota = QStringLiteral("RateInSospeso");

// The brackets are needed because some names contain a blank, such as Numero Registrazione.
QString elencoCampi()
{
    QStringList nomi;
    for (const FieldDef &f : campiRata())
        nomi << QLatin1Char('[') + f.name + QLatin1Char(']');
    return nomi.join(QStringLiteral(", "));
}

// Gives one parameter mark per value: 3 gives "?, ?, ?", and 0 gives an empty text.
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
    // The rows are gathered first and the recordset is released at the end of the block, so the
    // inserts do not run while it is still open.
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
    // The columns follow the order of the values gathered above: the extra ones, then those of
    // campiRata. Without extras only the instalment's fields remain.
    const QString colonne = (extra + QStringList{elencoCampi()}).join(QStringLiteral(", "));
    for (const QVariantList &riga : righe)
        db.execute(
            QStringLiteral("insert into [%1] (%2) values (%3)").arg(a, colonne, segnaposti(riga.size())),
            riga);
}

// Puts back the instalments the note of the operation kept.
void rimetti(Database &scadenze, const QString &operazione)
{
    // Only the rows marked with this operation go back; the note's own columns are not copied,
    // since Crediti receives just the fields of campiRata.
    copia(scadenze, kNota, kCrediti, QStringLiteral("[Operazione] = ?"), {operazione}, {}, {});
}

// Instalments of an invoice being deleted, until the invoice is known gone;
// the token is committed with the delete of the invoice.
const OperazioneDueFile &cancellazione()
{
    // Built once, at first use, and shared by declaring, deleting and completing, so all three
    // work with the same note and token names.
    static const OperazioneDueFile op{kScadenze,
                                      kNota,
                                      QStringLiteral("OperazioniRate"),
                                      QStringLiteral("RateFattura"),
                                      "rate-tolte",
                                      "fattura-cancellata",
                                      rimetti};
    return op;
}

} // namespace

const QList<FieldDef> &campiRata()
{
    // This list drives the note's columns, the saving and the putting back. The names must match
    // those of Crediti, and a field left out here would be lost when an instalment is restored.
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

void declareRateTables()
{
    cancellazione().dichiara(campiRata());
}

QList<RataFattura> rateDellaFattura(RegistroFatture registro, const QString &numero, const QString &anno)
{
    QList<RataFattura> out;
    const DatiRegistro &d = datiRegistro(registro);
    // Without a declared link between the register and Crediti there is nothing to list, and the
    // result is empty.
    const legami::Legame *rate = legami::legameCheSiPrende(d.database, d.tabella, kCrediti);
    if (!rate)
        return out;
    // The year travels under the name TipoFattura, the register's field for it.
    const legami::Riga fattura{{QStringLiteral("NumeroFattura"), numero.trimmed()},
                               {QStringLiteral("TipoFattura"), anno.trimmed()}};
    for (const legami::Riga &r : legami::figliDelLegame(*rate, fattura))
        out << RataFattura{r.value(QStringLiteral("Scadenza")).toDate(),
                           importo::daValore(r.value(QStringLiteral("Importo"))),
                           r.value(QStringLiteral("Debitore")).toString().trimmed()};
    // By due date, one without a date first.
    std::stable_sort(out.begin(), out.end(), [](const RataFattura &a, const RataFattura &b) {
        // Two missing dates compare as equal, so the stable sort keeps their order. For example 31
        // March, no date, 31 January becomes no date, 31 January, 31 March.
        return a.scadenza.isValid() != b.scadenza.isValid() ? !a.scadenza.isValid() : a.scadenza < b.scadenza;
    });
    return out;
}

QString descrizioneRate(const QList<RataFattura> &rate)
{
    // An empty text means there is nothing to warn about.
    if (rate.isEmpty())
        return {};
    QStringList righe;
    for (const RataFattura &r : rate) {
        righe << QStringLiteral("- scadenza %1: € %2, di %3")
                     .arg(r.scadenza.isValid() ? dataconv::formatDate(r.scadenza)
                                               : QStringLiteral("senza data"),
                          r.importo ? importo::mostra(*r.importo) : QStringLiteral("senza importo"),
                          r.debitore.isEmpty() ? QStringLiteral("debitore non indicato") : r.debitore);
    }
    // The count goes into the plural sentence only: one instalment gives the singular wording,
    // three give "le sue 3 scadenze".
    return (rate.size() == 1 ? QStringLiteral("Con la fattura si cancella anche la sua scadenza:\n")
                             : QStringLiteral("Con la fattura si cancellano anche le sue %1 scadenze:\n")
                                   .arg(rate.size())) +
           righe.join(QLatin1Char('\n'));
}

void cancellaConRate(Database &db, RegistroFatture registro, const QString &numero, const QString &anno,
                     const std::function<void(const std::function<void()> &segna)> &cancellaFattura)
{
    // Which instalments are the invoice's is the link table's to say.
    const DatiRegistro &d = datiRegistro(registro);
    const legami::Legame *rate = legami::legameCheSiPrende(d.database, d.tabella, kCrediti);
    const legami::Riga fattura{{QStringLiteral("NumeroFattura"), numero.trimmed()},
                               {QStringLiteral("TipoFattura"), anno.trimmed()}};
    const QList<legami::Riga> figli = rate ? legami::figliDelLegame(*rate, fattura) : QList<legami::Riga>();
    // With no instalments only the register's file changes, so the invoice is deleted directly and
    // its marking callback does nothing.
    if (figli.isEmpty()) {
        cancellaFattura([] {});
        return;
    }
    // A window showing one of them is told, once they are gone, where they went.
    const std::function<void()> altrove = recordaltrove::righeCancellateAltrove(
        kScadenze, kCrediti, figli, recordaltrove::finestraCheCancella());
    auto scadenze = Database::open(kScadenze);
    // The first callback saves and deletes the instalments under an operation token. The second
    // deletes the invoice and receives the function that marks the token, which belongs in the
    // same transaction as that delete: the mark is what later tells that the invoice is really
    // gone.
    cancellazione().scrivi(
        *scadenze, db,
        [&](const QString &operazione) {
            // These columns and the values below must keep the same order. Two columns of the note
            // plus the ten of campiRata make twelve parameter marks.
            QStringList colonne{QStringLiteral("[Operazione]"), QStringLiteral("[Registro]")};
            for (const FieldDef &f : campiRata())
                colonne << QLatin1Char('[') + f.name + QLatin1Char(']');
            const QString inserisci =
                QStringLiteral("insert into [%1] (%2) values (%3)")
                    .arg(kNota, colonne.join(QStringLiteral(", ")), segnaposti(colonne.size()));
            // The note keeps each instalment the declaration deletes, as it was.
            legami::prendiIFigli(*scadenze, *rate, fattura, [&](const legami::Riga &riga) {
                // The register file's name is stored with the token, so the note tells which file
                // the invoice belongs to.
                QVariantList valori{operazione, db.name()};
                for (const FieldDef &f : campiRata())
                    valori << riga.value(f.name);
                scadenze->execute(inserisci, valori);
            });
        },
        cancellaFattura);
    // Reached only when scrivi has not thrown, so windows are not told of a deletion that failed.
    // The function may be empty, and calling it then would throw.
    if (altrove)
        altrove();
}

int completaRateInSospeso()
{
    // Settles deletions interrupted between the two files; rimetti is the step that restores
    // instalments from the note.
    return cancellazione().completaInSospeso();
}

} // namespace fatture
