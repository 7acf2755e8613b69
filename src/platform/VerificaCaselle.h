#pragma once
// The boxes that hold an amount, a date, a time, a card expiry, kilometres,
// a weight, a percentage or a text with a bound, in any window: each box
// declares once, beside its name, its kind and bounds, and this module
// reads that declaration for typing, pasting, every way the record is left
// and Salva alike. A text that does not fit its kind and bounds is refused
// whole with a message naming the box, never cut nor read as another
// value; a valid one is stored in the one form the windows and printouts
// read.
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "Parse.h"
#include "TextBox.h"

class DataControl;
class QLineEdit;

class QLabel;

namespace verificacaselle {

enum class Tipo {
    Importo,         // "#,##0.00", never negative
    ImportoConSegno, // "#,##0.00", negative too
    Data,            // "dd/mm/yyyy", a real day
    Ora,             // "hh:mm"
    MeseAnno,        // "mm/yyyy"
    Chilometri,      // a whole number from 0 to what the archive holds (2.147.483.647), as typed
    Quantita,        // a count, checked as Chilometri
    Peso,            // kilograms, not negative, up to 999.999 with two decimals, as typed
    Percentuale,     // from 0 to 100, two decimals, "#,##0.00"
    Numero,          // a number of a numbering: digits only, from 1 to `massimo`, stored without
                     // leading zeros (whether it is free is the numbering's to say)
    Anno,            // a year of four digits
    Testo,           // a line of at most `caratteri` characters (the box takes no more)
    Memo             // several lines of at most `caratteri` characters; control characters
                     // other than CR, LF and TAB never stay in it
};

// The bounds of a kind: the whole digits of an amount (0: twelve, which
// 999.999.999.999,99 takes and any amount column holds, sign included),
// the characters of a text, a memo or kilometres kept in a text field (0:
// no bound), the highest number of a numbering (0: what a Long column holds).
// A text box of an identifier (a fiscal code, a VAT number, a plate kept
// without blanks) takes it in its one form, as TextBox.h says. A date or a
// month's two-digit year is read as what the box holds says (an expiry, a
// birth date: Parse.h).
struct Limiti {
    int cifre = 0;
    int caratteri = 0;
    qint64 massimo = 0;
    FormaIdentificativo identificativo = FormaIdentificativo::Libera;
    dataconv::TwoDigitYear anni = dataconv::TwoDigitYear::Usual;
};
// The bounds of a date box that holds an expiry or a due date, or a birth date.
inline const Limiti kScadenza{0, 0, 0, FormaIdentificativo::Libera, dataconv::TwoDigitYear::Expiry};
inline const Limiti kNascita{0, 0, 0, FormaIdentificativo::Libera, dataconv::TwoDigitYear::Birth};

// The text as it is stored: an empty (or blank) text stays empty; nothing
// when the text is not valid for its kind and bounds.
// The largest number of `cifre` digits and `decimali` decimals as it is
// shown: "999.999.999.999,99" for twelve and two.
QString massimoConCifre(int cifre, int decimali);
// What a label reads: "&Data:" reads "Data", "&&" a plain "&".
QString testoEtichetta(const QLabel *label);
std::optional<QString> normalizza(Tipo tipo, const QString &testo, const Limiti &limiti = {});

// Why the text is refused, naming the box as the window labels it:
// "Data non valida (gg/mm/aaaa) nella casella "DATA CONTRATTO": 31/02/2026 !!!".
QString messaggio(Tipo tipo, const QString &casella, const QString &testo, const Limiti &limiti = {});

// A box to check: its number, its name in the messages, what it holds.
struct Controllo {
    int casella;
    QString nome;
    Tipo tipo;
    Limiti limiti = {};
};
// The first wrong box of a check and its message.
struct Errore {
    int casella;
    QString messaggio;
};
// Checks the boxes in order on the texts `testo` gives; each valid text goes
// to *verificati as it is stored. The first wrong box stops the check.
std::optional<Errore> verifica(const QList<Controllo> &controlli, const std::function<QString(int)> &testo,
                               QList<std::pair<int, QString>> *verificati);

// What a box of a window declares beside its name.
struct DichiarazioneCasella {
    QString nome; // as the window labels it
    Tipo tipo = Tipo::Testo;
    Limiti limiti = {};
    // A date or kilometres that may not come before this box's own (a
    // return after its pick-up); its name is its declaration's.
    QPointer<QWidget> nonPrimaDi = nullptr;
    // A box that must hold a value once this other box holds one (a year
    // beside its number); both may stay blank together.
    QPointer<QWidget> richiestaCon = nullptr;
    // The command that stores the box, when it is not the window's own
    // save: a record the window keeps apart from its own (the dossier's
    // invoice, stored by "Salva Fattura", never by the dossier's SALVA).
    // Such a box is checked by controllaAzione(azione) alone.
    QPointer<QAbstractButton> azione = nullptr;
};

// Declares `box` (a one-line or a multi-line box). A box of a kind with a
// form of its own cuts nothing typed or pasted: a paste that gives no value
// of its kind is refused whole at once, what is typed when the record is
// written. A multi-line box of a bounded length refuses a paste beyond it
// whole and takes no key beyond it. A box left after the operator changed
// it shows a valid value in its stored form at once ("05012027" becomes
// "05/01/2027", "0" becomes "0,00"). A text box keeps its own length.
void dichiara(QWidget *box, const DichiarazioneCasella &d);
// What `box` shows of a stored value `testo`: for a declared box of a kind
// with a form, the value in that form ("1.234.567,80" for 1234567,8), the
// form the operator types and the lists show; otherwise `testo` itself.
QString mostrato(const QWidget *box, const QString &testo);
// Why a paste that would make `box` hold `testo` is refused whole, naming
// the box: a box of a kind with a form (an amount, a date) takes a paste
// only when the text it gives is a value of its kind. nullopt when taken.
std::optional<QString> incollaturaRifiutata(const QWidget *box, const QString &testo);
// The name of a box in a message: its declaration's, else the label that
// names it (the label whose buddy it is, else the one just before it on
// its row or just above it), else its accessible name or tooltip.
QString nomeCasella(const QWidget *box);
// The declaration of a box; nullopt when it has none.
std::optional<DichiarazioneCasella> dichiarazione(const QWidget *box);
// The declared boxes inside `finestra`, in the order they were declared.
QList<QWidget *> caselleDichiarate(const QWidget *finestra);

// Checks the declared boxes of `finestra` that can be typed into (enabled,
// not read-only) and belong to its own save (no `azione`), in order: the first wrong one is named to the
// operator, its tab comes forward and it takes the focus; false then, and every box keeps its text. Otherwise
// each valid value is written back in its stored form and true comes back; with SoloIdentificativi, the
// identifiers alone (a window that stores a date's text as typed beside the date).
enum class Riscrittura { NellaForma, SoloIdentificativi };
bool controllaFinestra(QWidget *finestra, Riscrittura riscrittura = Riscrittura::NellaForma);
// Writes each identifier box of `finestra` that holds a valid value in its
// one form (a plate the window copied as typed from another box), before a
// window with checks of its own stores it.
void scriviIdentificativi(QWidget *finestra);
// The same check on the boxes declared with `azione` as their command,
// which calls it before it stores them.
bool controllaAzione(const QAbstractButton *azione);
// The same check on every way the record of `dati` is written.
void registra(DataControl &dati, QWidget *finestra);

// Brings the tab pages that hold `box` forward and puts the focus in it.
void vaiAllaCasella(QWidget *box);

// What a declared box holds in its stored form, by its declaration, whether
// or not it can be typed into: a locked box shows the record as stored,
// which another program may have written in no form of its kind. A value
// its declaration refuses is named to the operator and its box shown;
// nullopt then. A box without a declaration gives its text.
std::optional<QString> valoreDellaCasella(QWidget *box);

// A box of a window to check: the box, its name in the messages, what it
// holds.
struct CasellaFinestra {
    QPointer<QLineEdit> box;
    QString nome;
    Tipo tipo;
    Limiti limiti = {};
};
// Checks the boxes in order: the first wrong one is named to the operator
// and takes the focus. True when every box holds a valid value; the boxes
// keep their text either way.
bool controlla(const QList<CasellaFinestra> &caselle);
// The same check on every way the record of `dati` is written.
void registra(DataControl &dati, const QList<CasellaFinestra> &caselle);

} // namespace verificacaselle
