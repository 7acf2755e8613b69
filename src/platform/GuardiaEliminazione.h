#pragma once
// What every delete of a stored record through a data control asks first,
// for every window and list: given the record's archive, table and the
// recordset on it, a text naming what still needs the record refuses the
// delete; empty lets it go. One guard for the program, set at its start.
#include <QString>
#include <functional>

class DataControl;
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
