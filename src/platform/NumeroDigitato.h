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
};

// A number typed in `box` (named `casella` in the messages) that does not
// fit `n`'s bound or that another record of the table holds is refused:
// the operator is told, the focus goes to the box, and nothing is written.
// A stored record's number left as it was is not checked again.
void controllaNumeroDigitato(DataControl &dati, QLineEdit *box, const QString &casella,
                             const NumeriTabella &n, NumeroNuovi nuovi = NumeroNuovi::DatoAlSalvataggio);
