#pragma once
// The check of a number typed by hand into a numbered record's box, for the
// windows whose record lives in a data control: registered once, it runs
// on every write of the record (Salva, a move, Chiudi, the close box).
#include <QString>

#include "NumeroSuccessivo.h"

class DataControl;
class QLineEdit;

enum class NumeroNuovi {
    // A new record takes its number when it is stored: only a stored
    // record's number, typed over, is checked.
    DatoAlSalvataggio,
    // A new record keeps the number its box holds: it is checked too.
    ComeScritto,
    // A new record whose box still holds the number proposed to it
    // (proponiNumero()) takes its number when it is stored, as another
    // record may have taken the proposal meanwhile; a number typed over the
    // proposal is kept as typed, and checked.
    SeDigitato,
};

// Shows `numero` in the box of a new record as its proposal, remembered so
// that a number typed over it is told apart.
void proponiNumero(QLineEdit *box, qint64 numero);
// The box holds a number typed over its proposal: one was proposed, and the
// box holds neither it nor nothing.
bool numeroDigitato(const QLineEdit *box);

// A number typed in `box` (named `casella` in the messages) that does not
// fit `n`'s bound or that another record of the table holds is refused:
// the operator is told, the focus goes to the box, and nothing is written.
// A stored record's number left as it was is not checked again.
void controllaNumeroDigitato(DataControl &dati, QLineEdit *box, const QString &casella,
                             const NumeriTabella &n, NumeroNuovi nuovi = NumeroNuovi::DatoAlSalvataggio);
