#pragma once
// The document of the TT2120 delegation's data, filled from the template
// "Garanzia1.rtf" by the RTF filler (CompilaDocumento.h): the replacements
// in their order and the output name.
#include <QString>

#include "CompilaDocumento.h"
#include "PagineDichiarazioni.h"

namespace garanzia1 {

inline const QString modello = QStringLiteral("Garanzia1.rtf");

// One pair per occurrence, "%Residenza%" twice; texts as the boxes hold them.
modelli::Sostituzioni sostituzioni(const moduli::Valori &v);

// The agency's town followed by "_Garanzia1.doc", the town keeping only
// letters, digits, blanks, dots, dashes and underscores (no leading dots),
// so the name never leaves the folder Docs.
QString nomeFile(const QString &citta);

} // namespace garanzia1
