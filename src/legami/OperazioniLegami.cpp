/*
 * Follows the declared links between parent and child rows, which may lie in different archives,
 * to decide what a change or a deletion of a parent means for its children. A row is first copied
 * into a Riga, the link's own functions turn it into a key, and a child belongs to a parent when
 * the two keys are equal. Planning and refusing only read; portaAiFigli and prendiIFigli write,
 * within a transaction of the child archive. The deletion hooks apply the same links to single
 * deletions, and verificaLegami applies them to everything stored.
 */
#include "Legami.h"
#include "RegoleDati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "GuardiaEliminazione.h"
#include "Database.h"
#include "Recordset.h"
#include "Schema.h"

namespace legami {

namespace {

// How many children a message lists for each link.
constexpr int kElencati = 5;

// righeDi and figliDelLegame ask this before they open an archive, so one that is not on disk
// counts as having no rows.
bool archivioPresente(const QString &archivio)
{
    return QFile::exists(Database::filePath(archivio));
}

// The table's rows, or none when its archive or table is not there.
std::unique_ptr<Recordset> apriTabella(Database &db, const QString &tabella, RecordsetType tipo)
{
    // A null pointer, not an empty recordset, stands for the missing table: callers test it before
    // they loop.
    if (!db.tableNames().contains(tabella, Qt::CaseInsensitive))
        return nullptr;
    return db.openRecordset(QStringLiteral("select * from [%1]").arg(tabella), tipo);
}

// The rows of `l`'s child table that may name the parent of key `chiave`:
// the link's bound condition, or the whole table for a link without one.
std::unique_ptr<Recordset> apriCandidati(Database &db, const Legame &l, const QString &chiave,
                                         RecordsetType tipo)
{
    // Both branches may return rows of other parents, so callers compare chiaveFiglio with the key
    // again.
    if (!l.filtro)
        return apriTabella(db, l.figlio.tabella, tipo);
    if (!db.tableNames().contains(l.figlio.tabella, Qt::CaseInsensitive))
        return nullptr;
    // The condition comes in two parts: `where` goes into the SQL text, `valori` is handed over as
    // the values to bind.
    const Filtro f = l.filtro(chiave);
    return db.openRecordset(QStringLiteral("select * from [%1] where %2").arg(l.figlio.tabella, f.where),
                            tipo, f.valori);
}

// Copies the whole table into memory, so the rows can be used after the recordset is gone.
QList<Riga> righeDi(const Capo &capo)
{
    QList<Riga> out;
    if (!archivioPresente(capo.archivio))
        return out;
    auto db = Database::open(capo.archivio);
    auto rs = apriTabella(*db, capo.tabella, RecordsetType::Snapshot);
    if (!rs)
        return out;
    for (; !rs->eof(); rs->moveNext())
        out << rigaCorrente(*rs);
    return out;
}

// Normal form for comparing texts: "ab 123 cd" and "AB123CD" both become "AB123CD".
QString senzaSpazi(const QString &s)
{
    QString out = s.trimmed().toUpper();
    out.remove(QLatin1Char(' '));
    return out;
}

} // namespace

// Copies the row the recordset stands on, so it must be on a record. The copy keeps its values
// when the recordset later moves, edits or deletes.
Riga rigaCorrente(const Recordset &rs)
{
    Riga r;
    for (const QString &campo : rs.fieldNames())
        r.insert(campo, rs.value(campo));
    return r;
}

// Compares in three steps: emptiness, then days, then text without spaces or case. Numbers get no
// step of their own and are compared as the text they convert to.
bool valoriUguali(const QVariant &a, const QVariant &b)
{
    // Null, invalid and blank text are all one empty value. A 0 is not empty, since its text is
    // "0".
    const bool vuotoA = a.isNull() || !a.isValid() || a.toString().trimmed().isEmpty();
    const bool vuotoB = b.isNull() || !b.isValid() || b.toString().trimmed().isEmpty();
    if (vuotoA || vuotoB)
        return vuotoA == vuotoB;
    // Gives a day only for values typed as a date; the time of a QDateTime is dropped, so two
    // times of one day are equal.
    const auto giorno = [](const QVariant &v) {
        if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
            return v.toDate();
        return QDate();
    };
    // One date is enough to compare as days: the other side, if text, is read as dd/MM/yyyy, so
    // the date 5 March 2024 equals "05/03/2024". Text that does not parse gives an invalid date,
    // which equals no valid one.
    if (giorno(a).isValid() || giorno(b).isValid())
        return giorno(a) == giorno(b) ||
               (giorno(a).isValid() ? giorno(a) : giorno(b)) ==
                   QDate::fromString(giorno(a).isValid() ? b.toString().trimmed() : a.toString().trimmed(),
                                     QStringLiteral("dd/MM/yyyy"));
    return senzaSpazi(a.toString()) == senzaSpazi(b.toString());
}

// The result points into the list of tuttiILegami() and copies nothing, so it holds only as long
// as that list stays alive and unchanged.
QList<const Legame *> legamiDelPadre(const QString &archivio, const QString &tabella)
{
    QList<const Legame *> out;
    for (const Legame &l : tuttiILegami())
        if (Schema::sameDatabase(l.padre.archivio, archivio) &&
            l.padre.tabella.compare(tabella, Qt::CaseInsensitive) == 0)
            out << &l;
    return out;
}

// `padre` need not be a stored row: it only has to hold the fields from which the link's
// chiavePadre builds the key.
QList<Riga> figliDelLegame(const Legame &l, const Riga &padre)
{
    QList<Riga> out;
    const QString chiave = l.chiavePadre(padre);
    // An empty key names no record. Without this stop, children whose own key is empty would match
    // it.
    if (chiave.isEmpty())
        return out;
    if (!archivioPresente(l.figlio.archivio))
        return out;
    auto db = Database::open(l.figlio.archivio);
    auto rs = apriCandidati(*db, l, chiave, RecordsetType::Snapshot);
    if (!rs)
        return out;
    for (; !rs->eof(); rs->moveNext()) {
        const Riga figlio = rigaCorrente(*rs);
        if (l.chiaveFiglio(figlio) == chiave)
            out << figlio;
    }
    return out;
}

// Links without children are left out, so an empty result means that no row names the parent.
QList<Figli> figliDi(const QString &archivio, const QString &tabella, const Riga &padre)
{
    QList<Figli> out;
    for (const Legame *l : legamiDelPadre(archivio, tabella)) {
        QList<Riga> righe = figliDelLegame(*l, padre);
        if (!righe.isEmpty())
            out << Figli{l, righe};
    }
    return out;
}

// Tells whether the link's children are touched at all: by a new key, or by a new value in a field
// they take from the parent.
bool cambiaPerIlLegame(const Legame &l, const Riga &prima, const Riga &dopo)
{
    if (l.chiavePadre(prima) != l.chiavePadre(dopo))
        return true;
    // Both sides are worked out for the same empty child, so a difference can come only from the
    // parent. Under valoriUguali a copied "abc" retyped as "ABC" is no difference.
    const Riga a = l.valoriFiglio(prima, {});
    const Riga b = l.valoriFiglio(dopo, {});
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!valoriUguali(it.value(), b.value(it.key())))
            return true;
    return false;
}

// Only reads and plans. A refusal by one link does not stop the others from entering `portati`, so
// `rifiuto` must be looked at before the list is used.
Cambio pianoDelCambio(const QString &archivio, const QString &tabella, const Riga &prima, const Riga &dopo)
{
    Cambio c;
    c.prima = prima;
    c.dopo = dopo;
    QStringList rifiuti;
    for (const Legame *l : legamiDelPadre(archivio, tabella)) {
        if (!cambiaPerIlLegame(*l, prima, dopo))
            continue;
        // Looked up by the old key, which the stored children still carry.
        const QList<Riga> figli = figliDelLegame(*l, prima);
        if (figli.isEmpty())
            continue;
        if (l->cambio != Azione::Porta) {
            rifiuti << descrizioneFigli({{l, figli}});
            continue;
        }
        // Children already naming the new key would come to name this record.
        if (l->chiavePadre(prima) != l->chiavePadre(dopo)) {
            const QList<Riga> gia = figliDelLegame(*l, dopo);
            if (!gia.isEmpty()) {
                // Of a key joined with '|' the message shows the first part: "12|A" is printed as
                // "12".
                rifiuti << QStringLiteral(
                               "Il nuovo valore «%1» è già nominato da altri record, che diventerebbero "
                               "di questo:\n")
                                   .arg(l->chiavePadre(dopo).section(QLatin1Char('|'), 0, 0)) +
                               descrizioneFigli({{l, gia}});
                continue;
            }
        }
        c.portati << l;
    }
    // A refusal can only come from a link of this parent, so first() has an element here.
    if (!rifiuti.isEmpty())
        c.rifiuto =
            QStringLiteral("Il cambio non si può salvare: altri record nominano %1.\n%2")
                .arg(legamiDelPadre(archivio, tabella).first()->nomePadre, rifiuti.join(QLatin1Char('\n')));
    return c;
}

namespace {

// Calls `fai` on each child of `l` naming the parent of key `chiave`, the
// recordset on that child, all inside one transaction of `figlio`. Returns
// how many it called it on.
int perOgniFiglio(Database &figlio, const Legame &l, const QString &chiave,
                  const std::function<void(Recordset &, const Riga &)> &fai)
{
    if (chiave.isEmpty())
        return 0;
    Database::Transaction tx(figlio);
    auto rs = apriCandidati(figlio, l, chiave, RecordsetType::Dynaset);
    int fatti = 0;
    if (rs) {
        for (; !rs->eof(); rs->moveNext()) {
            // Copied before `fai` runs, so the callback still has the child's old values after it
            // edits or removes the record.
            const Riga riga = rigaCorrente(*rs);
            if (l.chiaveFiglio(riga) != chiave)
                continue;
            fai(*rs, riga);
            ++fatti;
        }
    }
    // Reached only after the last child: an exception from `fai` skips the commit for all of them.
    tx.commit();
    return fatti;
}

} // namespace

int portaAiFigli(Database &figlio, const Legame &l, const Riga &prima, const Riga &dopo)
{
    // Raised before the first child is written: while the mark stands, rataDellaFattura refuses
    // nothing in the deadlines archive.
    segnaPortati(figlio);
    // Children are found by the key of `prima`, but their values come from `dopo` and from the
    // child's own row. Only the fields valoriFiglio returns are written.
    return perOgniFiglio(figlio, l, l.chiavePadre(prima), [&](Recordset &rs, const Riga &riga) {
        const Riga valori = l.valoriFiglio(dopo, riga);
        rs.edit();
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            rs.setValue(it.key(), it.value());
        rs.update();
    });
}

// `primaDi` may be empty; otherwise it gets each child just before its removal, and an exception
// from it leaves the removals uncommitted.
int prendiIFigli(Database &figlio, const Legame &l, const Riga &padre,
                 const std::function<void(const Riga &figlio)> &primaDi)
{
    return perOgniFiglio(figlio, l, l.chiavePadre(padre), [&](Recordset &rs, const Riga &riga) {
        if (primaDi)
            primaDi(riga);
        rs.remove();
    });
}

// The first link in declaration order wins; null means that deleting this parent does not take
// rows of that child table.
const Legame *legameCheSiPrende(const QString &archivio, const QString &tabella, const QString &tabellaFiglio)
{
    for (const Legame *l : legamiDelPadre(archivio, tabella))
        if (l->cancellazione == Azione::Prende &&
            l->figlio.tabella.compare(tabellaFiglio, Qt::CaseInsensitive) == 0)
            return l;
    return nullptr;
}

QString descrizioneFigli(const QList<Figli> &figli)
{
    QStringList righe;
    for (const Figli &f : figli) {
        QStringList nomi;
        // Seven children give five lines and "- e altre 2"; exactly five give no closing line.
        for (qsizetype i = 0; i < f.righe.size() && i < kElencati; ++i)
            nomi << QStringLiteral("- ") + f.legame->descrizione(f.righe.at(i));
        if (f.righe.size() > kElencati)
            nomi << QStringLiteral("- e altre %1").arg(f.righe.size() - kElencati);
        righe << QStringLiteral("%1 (%2):\n%3")
                     .arg(f.legame->nome)
                     .arg(f.righe.size())
                     .arg(nomi.join(QLatin1Char('\n')));
    }
    return righe.join(QStringLiteral("\n"));
}

// An empty text means the row may go. Links with Azione::Prende count too, so their children must
// already have been taken with prendiIFigli, or they cause a refusal.
QString rifiutoCancellazione(const QString &archivio, const QString &tabella, const Riga &riga)
{
    const QList<Figli> figli = figliDi(archivio, tabella, riga);
    if (figli.isEmpty())
        return {};
    return QStringLiteral("Impossibile cancellare %1, che altri record nominano.\n%2")
        .arg(figli.first().legame->nomePadre, descrizioneFigli(figli));
}

// Call it after the row is deleted: a parent still stored would be found below as a record of the
// same key, and its files would stay.
int togliIFile(const QString &archivio, const QString &tabella, const Riga &padre)
{
    int tolti = 0;
    for (const LegameFile &l : tuttiIFile()) {
        if (!Schema::sameDatabase(l.padre.archivio, archivio) ||
            l.padre.tabella.compare(tabella, Qt::CaseInsensitive) != 0)
            continue;
        const QString chiave = l.chiavePadre(padre);
        if (chiave.isEmpty())
            continue;
        // Another record of that key (a dossier of the same vehicle) keeps them.
        bool altro = false;
        for (const Riga &r : righeDi(l.padre))
            altro = altro || l.chiavePadre(r) == chiave;
        if (altro)
            continue;
        QDir cartella(QDir(Database::folder()).filePath(l.cartella));
        // Only files really removed are counted; one that cannot be removed is passed over.
        for (const QString &file : cartella.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (l.chiaveFile(file) == chiave && cartella.remove(file))
                ++tolti;
    }
    return tolti;
}

void sorvegliaEliminazioni()
{
    setGuardiaEliminazione([](const QString &database, const QString &tabella, const Recordset &rs) {
        // Tables that are no link's parent are let through without copying their row.
        if (legamiDelPadre(database, tabella).isEmpty())
            return QString();
        return rifiutoCancellazione(database, tabella, rigaCorrente(rs));
    });
    // The row is copied into the returned function while the recordset still stands on it, because
    // togliIFile needs its key once the row is gone.
    setSeguitoEliminazione(
        [](const QString &database, const QString &tabella, const Recordset &rs) -> std::function<void()> {
            // One match is enough to return the function, since togliIFile goes through all the
            // file links itself.
            for (const LegameFile &l : tuttiIFile())
                if (Schema::sameDatabase(l.padre.archivio, database) &&
                    l.padre.tabella.compare(tabella, Qt::CaseInsensitive) == 0)
                    return [database, tabella, riga = rigaCorrente(rs)] {
                        try {
                            togliIFile(database, tabella, riga);
                        } catch (const DbError &) {
                            // The files stay; the check names them.
                        }
                    };
            return {};
        });
}

QString Rottura::testo() const
{
    return QStringLiteral("%1: %2 %3").arg(legame, figlio, problema);
}

// Reports without repairing. Each table is read once, however many links use it.
QList<Rottura> verificaLegami()
{
    QList<Rottura> out;
    QHash<QString, QList<Riga>> letti; // archive|table → rows, read once
    const auto righe = [&letti](const Capo &c) -> const QList<Riga> & {
        const QString k = c.archivio.toLower() + QLatin1Char('|') + c.tabella.toLower();
        auto it = letti.find(k);
        if (it == letti.end())
            it = letti.insert(k, righeDi(c));
        return *it;
    };
    for (const Legame &l : tuttiILegami()) {
        // These pointers aim at rows held in `letti`. A later insertion may move the lists inside
        // the hash but not their elements, so the pointers hold while no list is modified.
        QHash<QString, QList<const Riga *>> padri;
        for (const Riga &p : righe(l.padre)) {
            const QString k = l.chiavePadre(p);
            if (!k.isEmpty())
                padri[k] << &p;
        }
        QHash<QString, int> figliPerPadre;
        for (const Riga &f : righe(l.figlio)) {
            const QString k = l.chiaveFiglio(f);
            // A child with an empty key names nobody, which is no breach.
            if (k.isEmpty())
                continue;
            const QList<const Riga *> trovati = padri.value(k);
            if (trovati.isEmpty()) {
                out << Rottura{l.nome, l.descrizione(f),
                               QStringLiteral("nomina %1 «%2», che non c'è").arg(l.nomePadre, k)};
                continue;
            }
            // With several parents for a unique key it is unclear whose copies should agree, so
            // the remaining checks are skipped for this child.
            if (l.chiaveUnica && trovati.size() > 1) {
                out << Rottura{l.nome, l.descrizione(f),
                               QStringLiteral("è di %1 record che hanno la stessa chiave «%2»")
                                   .arg(trovati.size())
                                   .arg(k)};
                continue;
            }
            // Testing for exactly 2 reports a key once: with three children the second is named
            // and the third adds nothing.
            if (l.unFiglio && ++figliPerPadre[k] == 2)
                out << Rottura{l.nome, l.descrizione(f),
                               QStringLiteral("è il secondo per «%1», che ne ammette uno").arg(k)};
            // The copies agree with one of the parents of that key.
            for (const QString &campo : l.copie) {
                bool uguale = false;
                for (const Riga *p : trovati)
                    uguale = uguale || valoriUguali(f.value(campo), l.valoriFiglio(*p, f).value(campo));
                // The message quotes the first parent's value even when several were tried.
                if (!uguale)
                    out << Rottura{l.nome, l.descrizione(f),
                                   QStringLiteral("ha %1 «%2», %3 «%4» ha «%5»")
                                       .arg(campo, f.value(campo).toString(), l.nomePadre, k,
                                            l.valoriFiglio(*trovati.first(), f).value(campo).toString())};
            }
        }
    }
    // Files that belong to a record by their name, and files a record names.
    for (const LegameFile &l : tuttiIFile()) {
        const QDir cartella(QDir(Database::folder()).filePath(l.cartella));
        QSet<QString> padri;
        for (const Riga &p : righe(l.padre)) {
            padri.insert(l.chiavePadre(p));
            const QString file = l.fileDelPadre ? l.fileDelPadre(p) : QString();
            if (!file.isEmpty() && !QFileInfo(cartella.filePath(file)).isFile())
                out << Rottura{l.nome, l.descrizionePadre(p),
                               QStringLiteral("nomina il file %1/%2, che non c'è").arg(l.cartella, file)};
        }
        // Comes after the loop on the parents, so files they name are still reported when the
        // whole folder is absent.
        if (!cartella.exists())
            continue;
        for (const QString &file : cartella.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QString k = l.chiaveFile(file);
            // A file whose name yields no key belongs to no record and is ignored.
            if (!k.isEmpty() && !padri.contains(k))
                out << Rottura{l.nome, QStringLiteral("file %1/%2").arg(l.cartella, file),
                               QStringLiteral("nomina %1 «%2», che non c'è").arg(l.nomePadre, k)};
        }
    }
    return out;
}

} // namespace legami
