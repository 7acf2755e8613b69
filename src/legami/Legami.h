#pragma once
// Every link between records, declared once. A link is a child (archive,
// table, the fields that name a parent and those that copy its values) and
// its parent, with what a change of the parent's key or copied values and a
// delete of the parent do. Every path that changes a key or deletes asks
// this table what names the record; verificaLegami() reads a data folder
// and lists every link it finds broken. A link added here is covered by
// both, and by the tests that take the whole table.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class Database;
class Recordset;

namespace legami {

// A record's fields by name, as read.
using Riga = QVariantMap;

enum class Azione {
    Porta,   // the children take the parent's new key and values
    Prende,  // the children go with the parent, both or neither
    Rifiuta, // refused while a child names the parent, naming the child
    Chiede,  // asked, naming the children
};

struct Capo {
    QString archivio; // "scadenze.mdb"
    QString tabella;  // "Crediti"
    // The parent: its key and the values children copy. The child: the
    // fields that name the parent and the copies.
    QStringList campi;
};

// A bound condition on a child's table: `where` with its `?` and their values.
struct Filtro {
    QString where;
    QVariantList valori;
};

// Written with named fields (`.nome = …, .cancellazione = Azione::Rifiuta`):
// each entry reads by what it says, whatever the order of its neighbours.
struct Legame {
    QString nome = {};      // "le scadenze della fattura": what a message names
    QString nomePadre = {}; // "la fattura"
    Capo padre = {};
    Capo figlio = {};
    // The parent a row names or is, as one text; empty when a child row
    // names none of this link's parents.
    std::function<QString(const Riga &padre)> chiavePadre = {};
    std::function<QString(const Riga &figlio)> chiaveFiglio = {};
    // What a child naming `padre` holds in its reference and copy fields
    // (`figlio`: the child as it is, whose form of the reference stays).
    std::function<Riga(const Riga &padre, const Riga &figlio)> valoriFiglio = {};
    // Of those, the values copied (a disagreement is a broken link).
    QStringList copie = {};
    // How a question or a refusal names one child.
    std::function<QString(const Riga &figlio)> descrizione = {};
    Azione cambio = Azione::Rifiuta;
    Azione cancellazione = Azione::Rifiuta;
    // One child at most for each parent.
    bool unFiglio = false;
    // The key is the parent's own: two parents of one key claim one child.
    // False for a plate, which several dossiers of one vehicle share.
    bool chiaveUnica = true;
    // The rows of the child's table that may name the parent whose key is
    // `chiave` (chiaveFiglio decides among them): the paths that carry or
    // take children along read and write only those.
    std::function<Filtro(const QString &chiave)> filtro = {};
};

// The program's links, each once.
const QList<Legame> &tuttiILegami();

// A column whose name reads as naming another record (a code, a number, a
// plate) that is no link, with the reason: a copy kept as it was, another
// party's document, a record of its own table. Every such column of every
// archive is either a link's or listed here; a test over the schema holds it.
struct NonLegame {
    QString archivio; // "Contratti.mdb"
    QString tabella;  // "Contratti"
    QString campo;    // "Targa"
    QString perche;   // why it names no record the program keeps
};
QList<NonLegame> colonneNonLegami();

// Files of a folder of the data folder that belong to a record: by their
// name alone (no table lists them: a dossier's attachments in Img carry its
// plate, a contract's document in Docs its number and plate), or named by
// their record (the electronic invoice's file in Fatture).
struct LegameFile {
    QString nome;      // "gli allegati della pratica"
    QString nomePadre; // "la pratica"
    QString cartella;  // "Img", in the data folder
    Capo padre;
    // The parent a file's name gives; empty for a file of another kind, or
    // whose name gives no record.
    std::function<QString(const QString &nomeFile)> chiaveFile;
    std::function<QString(const Riga &padre)> chiavePadre;
    // The file a parent names, which must be in the folder; unset when the
    // records name no file.
    std::function<QString(const Riga &padre)> fileDelPadre = {};
    // How the check names a parent whose file is gone.
    std::function<QString(const Riga &padre)> descrizionePadre = {};
};
const QList<LegameFile> &tuttiIFile();
// The links whose parent is `archivio`/`tabella` (the archive as a file name is compared).
QList<const Legame *> legamiDelPadre(const QString &archivio, const QString &tabella);

struct Figli {
    const Legame *legame = nullptr;
    QList<Riga> righe;
};
// The rows naming `padre` in every link of its table, read in each child's
// archive (an archive not in the folder has none). Throws DbError.
QList<Figli> figliDi(const QString &archivio, const QString &tabella, const Riga &padre);
// The same for one link.
QList<Riga> figliDelLegame(const Legame &l, const Riga &padre);

// True when going from `prima` to `dopo` changes what the link's children
// name or copy.
bool cambiaPerIlLegame(const Legame &l, const Riga &prima, const Riga &dopo);

// The rows that name `prima` and would stay with its vehicle were the record
// moved to another one as `dopo`: another plate (compared in one form) or
// another dossier reference. Empty when it stays with its vehicle or nothing
// names it. Throws DbError.
QList<Figli> figliLasciatiDalloSpostamento(const QString &archivio, const QString &tabella, const Riga &prima,
                                           const Riga &dopo);

// What changing the stored `prima` of `archivio`/`tabella` into `dopo` does
// to the records that name it: the links whose children take the new values
// (Porta), or why the change is refused (a link that refuses it while
// children name the record, or children already naming the new key, which
// would come to name this record). Throws DbError.
struct Cambio {
    QString rifiuto; // empty when the change can be stored
    QList<const Legame *> portati;
    Riga prima, dopo;
    bool vuoto() const { return portati.isEmpty(); }
};
Cambio pianoDelCambio(const QString &archivio, const QString &tabella, const Riga &prima, const Riga &dopo);

// Writes on every child of `l` naming `prima` the values `dopo` makes,
// inside a transaction of `figlio` (the child's archive). Returns the rows
// changed. Throws DbError.
int portaAiFigli(Database &figlio, const Legame &l, const Riga &prima, const Riga &dopo);

// Deletes every child of `l` naming `padre`, inside a transaction of
// `figlio` (the child's archive): the link's own declaration of which rows
// are its children, for the paths that take children along with their
// parent (Prende). `primaDi` is given each row before it goes (a note that
// keeps a copy). Returns the rows deleted. Throws DbError.
int prendiIFigli(Database &figlio, const Legame &l, const Riga &padre,
                 const std::function<void(const Riga &figlio)> &primaDi = {});
// The link of `archivio`/`tabella` whose children in `tabellaFiglio` go
// with the parent (Prende); nullptr when there is none.
const Legame *legameCheSiPrende(const QString &archivio, const QString &tabella,
                                const QString &tabellaFiglio);

// Deletes the files of tuttiIFile() that belong to the deleted `padre` of
// `archivio`/`tabella`, unless another record still has its key (the
// dossiers of one vehicle share its plate). Returns the files deleted.
// Throws DbError when the parent's table cannot be read.
int togliIFile(const QString &archivio, const QString &tabella, const Riga &padre);

// Inside a transaction of `padre` (the parent's archive) open to write the
// stored `prima` of `tabella` as `dopo`: refuses the change, throwing
// DbError with pianoDelCambio()'s reason, or carries it to the children in
// their archives, each archive's change committed with a note of it. Once
// the parent's transaction ends the notes go (committed) or the children
// are carried back (rolled back); a crash in between is completed or undone
// at the next start (completaCambiInSospeso()). Throws DbError.
void portaIlCambio(Database &padre, const QString &tabella, const Riga &prima, const Riga &dopo);
// The same around `scrivi`, the parent's write, in one transaction of `padre`.
void scriviConLegami(Database &padre, const QString &tabella, const Riga &prima, const Riga &dopo,
                     const std::function<void()> &scrivi);
// Declares the notes in the children's archives and the tokens in the parents'.
void dichiaraNoteCambi();
// At start-up: completes or undoes the changes a crash left half done.
int completaCambiInSospeso();

// Why `riga` of `archivio`/`tabella` cannot be deleted: every child that
// still names it, whatever the link's action (a path that takes children
// along or asks does so before it deletes); empty when none does.
QString rifiutoCancellazione(const QString &archivio, const QString &tabella, const Riga &riga);
// Makes every delete of a stored record through a data control ask
// rifiutoCancellazione() first, and take its files along (togliIFile())
// once stored. The program's start, and the tests, call it.
void sorvegliaEliminazioni();
// The same, and makes every write of an edited stored record through a
// data control go through portaIlCambio(): a window that lets a parent's
// key be edited is covered without calling anything. The program's start,
// and the tests, call it.
void sorvegliaLegami();

// "la fattura è nominata da le scadenze della fattura: scadenza del …":
// one line per link, its children listed (at most a few each).
QString descrizioneFigli(const QList<Figli> &figli);

// A broken link of the folder.
struct Rottura {
    QString legame;   // the link's name
    QString figlio;   // the child as descrizione() names it
    QString problema; // "non nomina nessun record", "…due record", "…non è quello di…"
    QString testo() const;
};
// Reads every archive of the data folder (Database::folder(); none is
// created) and lists every broken link: a child naming nothing, two parents
// claiming one child, a parent with more children than its link allows, a
// copy that disagrees with its parent, a file of tuttiIFile() whose name
// names no record, a record naming a file that is not there. Throws DbError
// when an archive cannot be read.
QList<Rottura> verificaLegami();

// Two stored values alike as a copy is compared: empty and Null alike,
// texts without the blanks around them and case, days as days.
bool valoriUguali(const QVariant &a, const QVariant &b);

// The whole row `rs` is on, every field by name.
Riga rigaCorrente(const Recordset &rs);

} // namespace legami
