#pragma once
// An archive read before the program opens it at a start, on a connection
// of its own: a log found stays as it was.
#include <QList>
#include <QString>
#include <QVariantMap>

namespace letturasenzaaprire {

// The rows of `tabella` in the archive at `path` (no connection of this
// process holding it), each column by its name; none when the table or the
// file cannot be read.
QList<QVariantMap> righeDellaTabella(const QString &path, const QString &tabella);

} // namespace letturasenzaaprire
