/*
 * Carries the new values of a changed parent record to the child records that copy them, then lets
 * the caller write the parent. portaCambio() groups the plan's links by child archive, and
 * scriviAnnidato() nests one two-file operation inside the next, so that the parent is written
 * once, innermost, with the tokens of them all. Notes kept beside the children let rimetti() put
 * the old values back. The tables of declareCambioTables() must exist before a change is carried
 * or completed.
 */
#include "CambioFattura.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <map>

#include "Database.h"
#include "OperazioneDueFile.h"

using namespace registrifatture;

namespace fatture {

namespace {

const QString kNota = QStringLiteral("LegamiInSospeso");

// The row goes into a Memo column, so its binary stream becomes Base64 text. leggi() undoes both
// steps in reverse order: change the two together, or notes already stored cannot be read.
QString serializza(const legami::Riga &r)
{
    QByteArray dati;
    QDataStream out(&dati, QIODevice::WriteOnly);
    out << r;
    return QString::fromLatin1(dati.toBase64());
}

legami::Riga leggi(const QVariant &testo)
{
    legami::Riga r;
    QDataStream in(QByteArray::fromBase64(testo.toString().toLatin1()));
    in >> r;
    return r;
}

// Null when no declared link has the name; rimetti() then passes over the note, so a link renamed
// while notes are pending leaves its children as they are.
const legami::Legame *legameDiNome(const QString &nome)
{
    for (const legami::Legame &l : legami::tuttiILegami())
        if (l.nome == nome)
            return &l;
    return nullptr;
}

// Carries back what the notes of the operation carried.
void rimetti(Database &figlio, const QString &operazione)
{
    // The notes are gathered before a child is written, and the inner block ends the recordset
    // first, since portaAiFigli() works on the same archive.
    QList<std::tuple<const legami::Legame *, legami::Riga, legami::Riga>> note;
    {
        auto rs = figlio.openRecordset(QStringLiteral("select * from [%1] where [Operazione] = ?").arg(kNota),
                                       RecordsetType::Snapshot, {operazione});
        for (; !rs->eof(); rs->moveNext())
            if (const legami::Legame *l = legameDiNome(rs->value(QStringLiteral("Legame")).toString()))
                note.append(
                    {l, leggi(rs->value(QStringLiteral("Prima"))), leggi(rs->value(QStringLiteral("Dopo")))});
    }
    // The rows are swapped against the forward call: if 6/2025 became 7/2025, the children naming
    // 7/2025 go back to 6/2025.
    for (const auto &[l, prima, dopo] : note)
        legami::portaAiFigli(figlio, *l, dopo, prima);
}

// The archives whose children a parent's change carries to: one two-file
// operation each, with a token table of its own in each parent's archive.
QStringList archiviPortati()
{
    QStringList out;
    for (const legami::Legame &l : legami::tuttiILegami())
        if (l.cambio == legami::Azione::Porta && !out.contains(l.figlio.archivio, Qt::CaseInsensitive))
            out << l.figlio.archivio;
    return out;
}

// The archives of the parents whose change carries to `archivio`.
QStringList archiviPadri(const QString &archivio)
{
    QStringList out;
    for (const legami::Legame &l : legami::tuttiILegami())
        if (l.cambio == legami::Azione::Porta && Schema::sameDatabase(l.figlio.archivio, archivio) &&
            !out.contains(l.padre.archivio, Qt::CaseInsensitive))
            out << l.padre.archivio;
    return out;
}

const OperazioneDueFile &operazione(const QString &archivio)
{
    // Each operation is built at its first request and kept; std::map does not move its elements,
    // so references handed out earlier stay valid as others are added.
    static std::map<QString, OperazioneDueFile> ops;
    const QString chiave = archivio.toLower();
    auto it = ops.find(chiave);
    if (it == ops.end()) {
        // "pratiche.mdb" gives "Pratiche" and the token table LegamiPortatiPratiche, which keeps
        // the tokens of different child archives apart in one parent. The name needs a character
        // before its first dot, because base[0] is written.
        QString base = archivio.section(QLatin1Char('.'), 0, 0);
        base[0] = base[0].toUpper();
        it = ops.emplace(chiave, OperazioneDueFile{archivio, kNota, QStringLiteral("LegamiPortati") + base,
                                                   QStringLiteral("CambioLegami"), "figli-portati",
                                                   "padre-cambiato", rimetti, archiviPadri(archivio)})
                 .first;
    }
    return it->second;
}

// With child archives A and B, A's notes and children are written, then B's, then scriviRegistro
// runs once; the function it is given marks A's token and then B's, inside the parent's own
// transaction.
void scriviAnnidato(Database &registro, const PianoCambio &piano, const QStringList &archivi, qsizetype da,
                    const std::function<void(const std::function<void()> &segna)> &scriviRegistro)
{
    // Past the last archive, or at once when the plan carries nothing, only the parent is left to
    // write and this level has no token to add.
    if (da >= archivi.size()) {
        scriviRegistro([] {});
        return;
    }
    const QString archivio = archivi.at(da);
    auto figlio = Database::open(archivio);
    operazione(archivio).scrivi(
        *figlio, registro,
        [&](const QString &op) {
            for (const legami::Legame *l : piano.portati) {
                if (!Schema::sameDatabase(l->figlio.archivio, archivio))
                    continue;
                // The note goes in before the children change and holds both rows, so that it can
                // reverse this link by itself.
                figlio->execute(
                    QStringLiteral("insert into [%1] ([Operazione], [Registro], [Legame], [Prima], "
                                   "[Dopo]) values (?, ?, ?, ?, ?)")
                        .arg(kNota),
                    {op, registro.name(), l->nome, serializza(piano.prima), serializza(piano.dopo)});
                legami::portaAiFigli(*figlio, *l, piano.prima, piano.dopo);
            }
        },
        [&](const std::function<void()> &segna) {
            scriviAnnidato(registro, piano, archivi, da + 1, [&](const std::function<void()> &segnaDentro) {
                scriviRegistro([&] {
                    segna();
                    segnaDentro();
                });
            });
        });
}

} // namespace

PianoCambio pianoCambio(RegistroFatture registro, const legami::Riga &prima, const legami::Riga &dopo)
{
    const DatiRegistro &d = datiRegistro(registro);
    return legami::pianoDelCambio(d.database, d.tabella, prima, dopo);
}

void portaCambioFattura(Database &registro, const PianoCambio &piano,
                        const std::function<void(const std::function<void()> &segna)> &scriviRegistro)
{
    portaCambio(registro, piano, scriviRegistro);
}

void portaCambio(Database &padre, const legami::Cambio &piano,
                 const std::function<void(const std::function<void()> &segna)> &scriviPadre)
{
    QStringList archivi;
    for (const legami::Legame *l : piano.portati)
        if (!archivi.contains(l->figlio.archivio, Qt::CaseInsensitive))
            archivi << l->figlio.archivio;
    scriviAnnidato(padre, piano, archivi, 0, scriviPadre);
}

// rimetti() and the insert in scriviAnnidato() use these columns by name: a change here must be
// made there too.
void declareCambioTables()
{
    for (const QString &archivio : archiviPortati())
        operazione(archivio).dichiara({{QStringLiteral("Legame"), FieldType::Text, 120},
                                       {QStringLiteral("Prima"), FieldType::Memo},
                                       {QStringLiteral("Dopo"), FieldType::Memo}});
}

int completaCambiInSospeso()
{
    int trovati = 0;
    for (const QString &archivio : archiviPortati())
        trovati += operazione(archivio).completaInSospeso();
    return trovati;
}

} // namespace fatture
