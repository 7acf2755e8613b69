#pragma once
// Checks a file against the official FatturaPA 1.2.2 schema, which the
// program carries inside itself (resources/xsd): nothing is read from the
// network or from disk.
#include <QByteArray>
#include <QStringList>

namespace fatturapa {

// Empty when `xml` is a well-formed document the schema accepts; otherwise
// the parser's and the schema's messages ("riga N: ..."), or one message
// saying the schema itself could not be loaded.
QStringList validaSchema(const QByteArray &xml);

// Whether the XML library the check needs can be loaded; when not, the
// Italian message naming it in *errore.
bool validatoreDisponibile(QString *errore = nullptr);

} // namespace fatturapa
