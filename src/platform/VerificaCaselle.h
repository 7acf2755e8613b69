#pragma once
// The boxes that hold an amount, a date, a time, a card expiry or
// kilometres, in any window, checked when the record is saved or printed: a
// text that is not one is refused with a message naming the box, and a valid
// one is stored in the one form the windows and printouts read. Kilometres
// have one bound here for every window that takes them.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class DataControl;
class QLineEdit;

namespace verificacaselle {

enum class Tipo {
    Importo,    // "#,##0.00", within what an amount holds
    Data,       // "dd/mm/yyyy", a real day
    Ora,        // "hh:mm"
    MeseAnno,   // "mm/yyyy"
    Chilometri, // a whole number from 0 to what the archive holds (2.147.483.647), as typed
    Quantita    // a count, checked as Chilometri
};

// The text as it is stored: an empty (or blank) text stays empty; nothing
// when the text is not valid for its kind.
std::optional<QString> normalizza(Tipo tipo, const QString &testo);

// "Data non valida nella casella "DATA CONTRATTO": 31/02/2026 !!!"
QString messaggio(Tipo tipo, const QString &casella, const QString &testo);

// A box to check: its number, its name in the messages, what it holds.
struct Controllo {
    int casella;
    QString nome;
    Tipo tipo;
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

// A box of a window to check: the box, its name in the messages, what it
// holds.
struct CasellaFinestra {
    QPointer<QLineEdit> box;
    QString nome;
    Tipo tipo;
};
// Checks the boxes in order: the first wrong one is named to the operator
// and takes the focus. True when every box holds a valid value; the boxes
// keep their text either way.
bool controlla(const QList<CasellaFinestra> &caselle);
// The same check on every way the record of `dati` is written.
void registra(DataControl &dati, const QList<CasellaFinestra> &caselle);

} // namespace verificacaselle
