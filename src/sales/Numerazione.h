#pragma once
// Storing a numbered record of the sales windows (letters, quotes, transport
// documents): the number is one above the highest of the whole table
// (numeroSuccessivo(), NumeroSuccessivo.h), read inside the transaction
// that stores the record.
#include <QString>
#include <functional>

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
// `altroDocumento`, asked after the record's checks, true when the change
// of a stored document is to be another document (another buyer on one
// that reached paper): the stored one stays, and the change is stored as a
// new record with the next number (legami::scriviComeAltroDocumento).
bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato, const std::function<bool()> &altroDocumento = {});

} // namespace vendite
