#pragma once
// Numbers of new letters, quotes and transport documents: one above the
// highest of the whole table (1 for an empty table), read by the caller
// inside the transaction that stores the record, so that no search or sort
// of a window and no number already taken can change it.
#include <QString>

class Database;

int prossimoNumero(Database &db, const QString &tabella, const QString &campo);
