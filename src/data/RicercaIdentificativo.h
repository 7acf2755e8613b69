#pragma once
// The look-up of a plate, fiscal code or VAT number: one statement on the
// index of the column's compare form (IndexDef::identificativo), never a
// pass over the table.
#include <QList>
#include <QString>
#include <QVariant>

class Database;

namespace ricercaidentificativo {

// The values of `chiave` of the rows of `tabella` whose `colonna`, in its
// compare form (sqlfn::chiaveIdentificativo), is `cercata` (already in that
// form), in ascending order. Throws DbError.
QList<QVariant> chiavi(Database &db, const QString &tabella, const QString &chiave, const QString &colonna,
                       const QString &cercata);

} // namespace ricercaidentificativo
