#pragma once
// What every delete of a stored record through a data control asks first,
// for every window and list: given the record's archive, table and the
// recordset on it, a text naming what still needs the record refuses the
// delete; empty lets it go. One guard for the program, set at its start.
#include <QString>
#include <QVariantMap>
#include <functional>

class DataControl;
class Database;
class Recordset;

using GuardiaEliminazione =
    std::function<QString(const QString &database, const QString &tabella, const Recordset &rs)>;
void setGuardiaEliminazione(GuardiaEliminazione guardia);

// The guard's answer for the stored record `dc` shows; empty when it can
// go, or when there is none (a new record, no record, no table written).
QString rifiutoEliminazione(DataControl &dc);

// What goes with a stored record a data control deletes (files named
// after it): asked before the delete with the same arguments, it returns
// what to do once the delete is stored (nothing: an empty function). One
// for the program, set at its start.
using SeguitoEliminazione = std::function<std::function<void()>(const QString &database,
                                                                const QString &tabella, const Recordset &rs)>;
void setSeguitoEliminazione(SeguitoEliminazione seguito);

// What every write of an edited stored record through a data control does
// first, inside a transaction of the record's archive `db` that the write
// then commits: `riguarda` tells whether records of other tables may name
// a record of `tabella` (only then is the stored record read); `porta`,
// given the record as stored and as it is about to be written, throws
// DbError to refuse the write (naming what names the record), or brings
// along what names it, both or neither with the write. One for the
// program, set at its start: a window that lets a key be edited is covered
// by it without asking.
struct GuardiaCambio {
    std::function<bool(const QString &database, const QString &tabella)> riguarda;
    std::function<void(Database &db, const QString &tabella, const QVariantMap &prima,
                       const QVariantMap &dopo)>
        porta;
};
void setGuardiaCambio(GuardiaCambio guardia);

// Stores the add or edit pending on `rs` (Recordset::update), an edit of a
// stored record through the guard above. Throws DbError; the record then
// stays pending.
void scriviRecord(Recordset &rs);
