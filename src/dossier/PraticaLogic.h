#pragma once
// The dossier's rules that need no window: the boxes and the fields they
// stand for, the numbering, the dates written on save, the cost sums, the
// lire tooltips, the sold flag, the trade-in record and the type-ahead on
// the registers. The dossier window and the tests call them alike.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "CasellePratica.h"
#include "VerificaCaselle.h"

class Database;
class Recordset;
struct PraticaSnapshot;

namespace pratica {

// How a box holds its field.
enum class Genere {
    Testo,     // text, the width of the field
    Memo,      // several lines, no maximum
    Numero,    // whole number
    Importo,   // Currency, typed the Italian way
    DataTesto, // the date as typed, twin of a date field
    Data,      // a date field bound directly
    SiNo,      // check box
};

// A box of the dossier window bound to a field of `Pratica`.
struct Casella {
    QString box;   // objectName, as casellapratica names it
    QString field; // `Pratica` field
    Genere genere;
    QString caption; // the label the operator sees, for messages
};

// Every bound box, in the order the window binds them.
const QList<Casella> &caselle();
// The bound box of that name, nullptr when the box is not bound.
const Casella *casella(const QString &box);
// The box's caption for messages (the box name when it has none).
QString captionCasella(const QString &box);
// The kind and bounds the box declares (VerificaCaselle.h): an amount takes
// the whole digits its Currency field holds, a date is a real day, a text or
// the kilometres what its field holds, a plate, a fiscal code or a VAT number
// in its one form; nullopt for a number or a check box. Needs
// declareDossierTables().
std::optional<verificacaselle::DichiarazioneCasella> dichiarazioneDi(const Casella &c);
// What a date box of the dossier (named `box`, bound or not) declares.
verificacaselle::DichiarazioneCasella dichiarazioneData(const QString &box);

// A field and the value to store.
struct CampoValore {
    QString field;
    QVariant value; // invalid = Null
};

// Outcome of a check of the boxes: which box holds what cannot be stored.
struct EsitoCaselle {
    bool ok = true;
    QString box;
    QString messaggio;
};

// --- Numbering --------------------------------------------------------------

// The NumRif a new dossier takes: one above the last record's in table
// order (1 for an empty table or a last record without a number).
int prossimoNumRif(Database &db);

// --- Dates written on save ------------------------------------------------

enum class ModoData {
    Data,       // the box read as a date
    Formattata, // the same, the text first rewritten "dd/mm/yyyy"
    Testo,      // the text as typed (RepertorioAcquisto)
};
struct RigaData {
    QString box;
    QString field;
    ModoData modo;
};
// The fourteen boxes written into their fields by the save, in order.
const QList<RigaData> &righeAggiornaDate();

struct EsitoDate : EsitoCaselle {
    QList<CampoValore> valori; // filled only when ok
};
// Reads every row of righeAggiornaDate() through `testo` (box name → text).
// An empty box gives Null. A box whose text is not a date stops everything:
// no value at all, and the message names the box, so that a save never keeps
// some dates and drops others.
EsitoDate aggiornaDate(const std::function<QString(const QString &)> &testo);

// Checks the bound boxes the database could refuse (the dates bound
// directly, the amounts, texts longer than their field): the first that
// cannot be stored. Needs declareDossierTables().
EsitoCaselle controllaCaselle(const std::function<QString(const QString &)> &testo);
// The same check over the trade-in boxes alone, which "AGGIUNGI COME NUOVA
// PRATICA" copies into a dossier of their own.
EsitoCaselle controllaPermuta(const std::function<QString(const QString &)> &testo);

// The boxes that a search list fills from the date fields when it opens a
// dossier: box → date field.
const QList<QPair<QString, QString>> &caselleDateDaCampi();

// The province boxes of the dossier (two-letter fields).
const QList<casellapratica::Numero> &caselleProvincia();

// --- Sold flag --------------------------------------------------------------

// The sold flag a save stores: set when the buyer surname is filled, cleared
// when it is empty. Only when the operator typed something (or the dossier is
// new): a save of a dossier as shown changes nothing stored, so a stock
// dossier with a buyer noted ahead of the sale stays unsold. Empty: leave it.
std::optional<bool> vendutaAlSalvataggio(const QString &cognome, bool qualcosaDigitato);

// --- Cost sums --------------------------------------------------------------

struct SommeCosti {
    std::optional<QString> totaleSpese;   // TotaliSpese
    std::optional<QString> prezzoEsposto; // PrezzoEsposto
};
// After the numbered box `lasciata` was typed in or left: the sums to write, from
// the texts of the cost boxes (casellapratica::Numero → text), each read as SALVA reads it
// (its declaration). An empty box counts as 0; a box whose text SALVA would refuse leaves
// both sums as they are.
SommeCosti sommeCosti(int lasciata, const std::function<QString(int)> &testo);

// --- Lire tooltips ----------------------------------------------------------

// The amount boxes that show their value in lire.
const QList<casellapratica::Numero> &caselleLire();
// "Lire 1.936.270" for "1000"; nullopt when the text is not a number.
std::optional<QString> tooltipLire(const QString &testo);

// --- Trade-in as a new dossier ---------------------------------------------

struct DatiPermuta {
    QString marca;         // MarcaPermuta
    QString modello;       // ModelloPermuta
    QString targa;         // TargaPermuta
    QString scadenzaBollo; // DataScadenzaBolloPermuta
    QString consegna;      // DataConsegnaPermuta
    QString intestatario;  // IntestatarioPermuta
    QString indirizzo;     // IndirizzoPermuta
    QString citta;         // CittaPermuta
    QString cap;           // CapPermuta
    QString provincia;     // ProvinciaPermuta
    QString importo;       // ImportoPermuta
};
// The trade-in boxes of the dossier on screen.
DatiPermuta datiPermuta(const PraticaSnapshot &p);
// No trade-in written: every text blank and no date that reads.
bool senzaPermuta(const DatiPermuta &dati);
// The fields of the new dossier, in the order they are written. A date or
// amount that cannot be read is left out (the field stays empty).
QList<CampoValore> campiPermuta(const DatiPermuta &dati, int numRif, const QDate &oggi);
// Adds the trade-in dossier to `rs` (the whole Pratica table) in one
// transaction; returns its NumRif. Throws DbError when it cannot be stored,
// leaving the table as it was.
int aggiungiPermuta(Recordset &rs, const DatiPermuta &dati, const QDate &oggi);

// --- Type-ahead on the registers --------------------------------------------

struct RegistroTypeAhead {
    QString database; // "Tabelle.mdb"
    QString tabella;  // "Fornitori"
    QString indice;   // "NomeForn"
    QString campoNome;
    QList<QPair<QString, QString>> caselle; // box → register field
};
// The register completing a box (Fornitore, Agenzia, Rivenditore,
// CittaIntestatario), nullptr for any other box.
const RegistroTypeAhead *registroPer(const QString &box);
const QList<QString> &caselleTypeAhead();

struct EsitoTypeAhead {
    bool rosso = false;    // typed start not in the register
    bool completa = false; // the box takes `testo`, the rest selected
    QString testo;
    int inizioSelezione = 0;
    QList<QPair<QString, QString>> valori; // box → value (fields with no value left out)
};
// One key released in a type-ahead box: `rs` is the register opened as a
// table with its index set (nullptr when it could not be opened), `testo` the
// box's text, `tag` the trimmed text after the previous key.
EsitoTypeAhead typeAhead(Recordset *rs, const RegistroTypeAhead &registro, const QString &testo,
                         const QString &tag);

// --- Prefix searches ----------------------------------------------------------

} // namespace pratica
