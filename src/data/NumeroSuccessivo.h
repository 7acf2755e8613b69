#pragma once
// The number a new record takes in a numbered table (contracts, quotes,
// transport documents, deadlines, rental letters, dossiers). Each caller
// names its rule; the value is read from the whole table, never from the
// record set a window's search or sort left, and the caller reads it inside
// the transaction that stores the record.
//
// A Null, empty or non-numeric value counts as no number (0), so an empty
// table, or one whose numbers are all missing, gives 1. Throws DbError when
// the table cannot be read. Table and field names are the program's own,
// never typed text.
#include <QString>

class Database;

enum class RegolaNumero {
    // One above the highest number of the whole table: a number no record
    // holds, whatever order the rows stand in.
    SopraIlMassimo,
    // One above the number of the last record in table order, whatever
    // higher number stands earlier (the dossiers' own rule).
    DopoLUltimo,
};

qint64 numeroSuccessivo(Database &db, const QString &tabella, const QString &campo, RegolaNumero regola);
