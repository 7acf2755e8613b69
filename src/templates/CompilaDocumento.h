#pragma once
// Documents made from RTF templates: a template in the data folder, an
// ordered list of (placeholder, value) pairs, and either a file name in the
// folder Docs or nothing (the document is only shown). The document is
// opened with the desktop's default program.
#include <QList>
#include <QString>
#include <utility>

namespace modelli {

// Ordered: one pair replaces one occurrence; a placeholder wanted in two
// places is listed twice.
using Sostituzioni = QList<std::pair<QString, QString>>;

} // namespace modelli

// modello: file name in the data folder (or an absolute path). nomeFile:
// empty = show only; a bare name lands in <data>/Docs and replaces a file
// already there, unless a word processor holds it open (a name leading
// outside Docs is refused). Every failure is
// told to the operator; false then.
bool CompilaDocumento(const QString &modello, const modelli::Sostituzioni &elenco,
                      const QString &nomeFile = {});

namespace modelli {

// Where documents only shown are written (the program's own temporary
// files, not the system's); older ones no longer open are removed.
QString cartellaDocumentiDaMostrare();

// The file a filled document is written to: <data>/Docs/nomeFile.
QString percorsoDocumento(const QString &nomeFile);

} // namespace modelli
