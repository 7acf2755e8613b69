#pragma once
// Numbers of new letters, quotes and transport documents: one above the
// highest of the whole table (1 for an empty table), read by the caller
// inside the transaction that stores the record, so that no search or sort
// of a window and no number already taken can change it.
#include <QString>

class Database;

int prossimoNumero(Database &db, const QString &tabella, const QString &campo);

class DataControl;
class QLineEdit;

// Salva of a numbered record through the data control's save: a new record
// first takes its number into the box `numero`, read inside the
// transaction that stores it from `campo` of `tabella`. False when nothing
// was stored: the operator has been told, ending with `nonSalvato` ("Il
// preventivo non è stato salvato."), and every box keeps what was typed.
bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato);
