#pragma once
// Storing a numbered record of the sales windows (letters, quotes, transport
// documents): the number is one above the highest of the whole table
// (numeroSuccessivo(), NumeroSuccessivo.h), read inside the transaction
// that stores the record.
#include <QString>

class DataControl;
class QLineEdit;

namespace vendite {

// Salva of a numbered record through the data control's save: a new record
// first takes its number into the box `numero`, read inside the
// transaction that stores it from `campo` of `tabella`, unless the operator
// typed one over its proposal (numeroDigitato(), NumeroDigitato.h): that
// one is kept, as the record's checks accepted it. False when nothing
// was stored: the operator has been told, ending with `nonSalvato` ("Il
// preventivo non è stato salvato."), and every box keeps what was typed.
bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato);

} // namespace vendite
