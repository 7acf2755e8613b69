// A change of a parent's key or copied values, carried to the children the
// declared links say take it: both or neither with the parent's write, even
// across a crash. Every write of an edited record through a data control
// comes here (sorvegliaLegami()).
#include "Legami.h"
#include "RegoleDati.h"

#include <QBuffer>
#include <QDataStream>
#include <map>

#include "Database.h"
#include "GuardiaEliminazione.h"
#include "OperazioneDueFile.h"
#include "Recordset.h"
#include "Schema.h"

namespace legami {

namespace {

// The table of pending notes in a child archive: one row per link and operation, with the parent's
// row before and after the change.
const QString kNotaCambi = QStringLiteral("LegamiInSospeso");

// Streams the row with its value types and turns the bytes into Base64, so that binary data fits a
// text column and a date comes back as a date. rigaDaTesto() is the exact reverse.
QString rigaInTesto(const Riga &r)
{
    QByteArray dati;
    QDataStream out(&dati, QIODevice::WriteOnly);
    out << r;
    return QString::fromLatin1(dati.toBase64());
}

Riga rigaDaTesto(const QVariant &testo)
{
    Riga r;
    QDataStream in(QByteArray::fromBase64(testo.toString().toLatin1()));
    in >> r;
    return r;
}

// Notes store a link by its name, so names must differ from one another and stay the same while a
// note is pending. An unknown name gives nullptr, and rimettiIFigli() passes over that note.
const Legame *legameChiamato(const QString &nome)
{
    for (const Legame &l : tuttiILegami())
        if (l.nome == nome)
            return &l;
    return nullptr;
}

// Carries back what the notes of the operation carried.
void rimettiIFigli(Database &figlio, const QString &operazione)
{
    // The notes are gathered first and the children written afterwards, once the recordset has
    // gone out of scope.
    QList<std::tuple<const Legame *, Riga, Riga>> note;
    {
        auto rs =
            figlio.openRecordset(QStringLiteral("select * from [%1] where [Operazione] = ?").arg(kNotaCambi),
                                 RecordsetType::Snapshot, {operazione});
        for (; !rs->eof(); rs->moveNext())
            if (const Legame *l = legameChiamato(rs->value(QStringLiteral("Legame")).toString()))
                note.append({l, rigaDaTesto(rs->value(QStringLiteral("Prima"))),
                             rigaDaTesto(rs->value(QStringLiteral("Dopo")))});
    }
    // The two rows are swapped: the children now match `dopo` and are taken back to the values of
    // `prima`.
    for (const auto &[l, prima, dopo] : note)
        portaAiFigli(figlio, *l, dopo, prima);
}

// The archives whose children a parent's change carries to: one two-file
// operation each, with a token table of its own in each parent's archive.
QStringList archiviDeiFigliPortati()
{
    QStringList out;
    for (const Legame &l : tuttiILegami())
        if (l.cambio == Azione::Porta && !out.contains(l.figlio.archivio, Qt::CaseInsensitive))
            out << l.figlio.archivio;
    return out;
}

// The archives of the parents whose change carries to `archivio`.
QStringList archiviDeiPadri(const QString &archivio)
{
    QStringList out;
    for (const Legame &l : tuttiILegami())
        if (l.cambio == Azione::Porta && Schema::sameDatabase(l.figlio.archivio, archivio) &&
            !out.contains(l.padre.archivio, Qt::CaseInsensitive))
            out << l.padre.archivio;
    return out;
}

// Builds the operation of a child archive at first use and keeps it. The key is in lower case, so
// two spellings of one archive share an operation; std::map keeps the returned reference valid
// when others are added. For "scadenze.mdb" the token table is "LegamiPortatiScadenze".
const OperazioneDueFile &cambioIn(const QString &archivio)
{
    static std::map<QString, OperazioneDueFile> ops;
    const QString chiave = archivio.toLower();
    auto it = ops.find(chiave);
    if (it == ops.end()) {
        QString base = archivio.section(QLatin1Char('.'), 0, 0);
        base[0] = base[0].toUpper();
        it = ops.emplace(chiave,
                         OperazioneDueFile{archivio, kNotaCambi, QStringLiteral("LegamiPortati") + base,
                                           QStringLiteral("CambioLegami"), "figli-portati", "padre-cambiato",
                                           rimettiIFigli, archiviDeiPadri(archivio)})
                 .first;
    }
    return it->second;
}

} // namespace

void portaIlCambio(Database &padre, const QString &tabella, const Riga &prima, const Riga &dopo)
{
    // The plan is made before anything is written, so a refused change leaves both archives as
    // they were.
    const Cambio c = pianoDelCambio(padre.name(), tabella, prima, dopo);
    if (!c.rifiuto.isEmpty())
        throw DbError(c.rifiuto);
    // Several links may lead to the same archive: it is listed once, and its children are changed
    // in one operation.
    QStringList archivi;
    for (const Legame *l : c.portati)
        if (!archivi.contains(l->figlio.archivio, Qt::CaseInsensitive))
            archivi << l->figlio.archivio;
    for (const QString &archivio : archivi) {
        auto figlio = Database::open(archivio);
        cambioIn(archivio).scriviDentro(*figlio, padre, [&](const QString &op) {
            for (const Legame *l : c.portati) {
                if (!Schema::sameDatabase(l->figlio.archivio, archivio))
                    continue;
                // The note goes in beside the children's change under the same operation code,
                // since rimettiIFigli() can undo only what a note describes.
                figlio->execute(
                    QStringLiteral("insert into [%1] ([Operazione], [Registro], [Legame], [Prima], "
                                   "[Dopo]) values (?, ?, ?, ?, ?)")
                        .arg(kNotaCambi),
                    {op, padre.name(), l->nome, rigaInTesto(prima), rigaInTesto(dopo)});
                portaAiFigli(*figlio, *l, prima, dopo);
            }
        });
    }
}

void scriviConLegami(Database &padre, const QString &tabella, const Riga &prima, const Riga &dopo,
                     const std::function<void()> &scrivi)
{
    // The children are carried before the parent is written: a refusal throws before scrivi()
    // runs, and the commit comes after both.
    Database::Transaction tx(padre);
    portaIlCambio(padre, tabella, prima, dopo);
    scrivi();
    tx.commit();
}

void dichiaraNoteCambi()
{
    // Only the columns special to these notes are given here; [Operazione] and [Registro], which
    // the insert also fills, are not among them.
    for (const QString &archivio : archiviDeiFigliPortati())
        cambioIn(archivio).dichiara({{QStringLiteral("Legame"), FieldType::Text, 120},
                                     {QStringLiteral("Prima"), FieldType::Memo},
                                     {QStringLiteral("Dopo"), FieldType::Memo}});
}

int completaCambiInSospeso()
{
    int trovati = 0;
    for (const QString &archivio : archiviDeiFigliPortati())
        trovati += cambioIn(archivio).completaInSospeso();
    return trovati;
}

void sorvegliaLegami()
{
    // The guard has two parts: the first tells whether a table is the parent of some link, the
    // second carries the change with portaIlCambio().
    sorvegliaEliminazioni();
    sorvegliaRegole();
    setGuardiaCambio({[](const QString &database, const QString &tabella) {
                          return !legamiDelPadre(database, tabella).isEmpty();
                      },
                      [](Database &db, const QString &tabella, const QVariantMap &prima,
                         const QVariantMap &dopo) { portaIlCambio(db, tabella, prima, dopo); }});
}

} // namespace legami
