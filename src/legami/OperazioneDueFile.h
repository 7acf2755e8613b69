#pragma once
// A change written in two files, both or neither: a file that keeps a note
// of what it changed, and an invoice register (or another file that holds
// the operation's tokens).
//
// Contract: scrivi() commits the caller's change together with a note of
// the operation; then the register's write, which commits a token of the
// same operation with it; then note and token go. A failure in between
// undoes the change and is thrown. A crash in between leaves the note: at
// the next start completaInSospeso() finds the token (the register's write
// is stored: the note goes) or not (the change is undone).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "Schema.h"

class Database;

namespace legami {

struct OperazioneDueFile {
    QString fileNota;         // the file of the change and its note
    QString tabellaNota;      // rows named by [Operazione] and [Registro]
    QString tabellaGettone;   // in each register file
    QString dove;             // what the crash tests name the steps by
    const char *dopoNota;     // step: the change and its note committed
    const char *dopoRegistro; // step: the register's write committed too
    // Undoes the change of `operazione` from its note, inside the
    // transaction that then drops the note.
    std::function<void(Database &fileNota, const QString &operazione)> rimetti;
    // The files whose writes pair with a note (each holds the token table);
    // none named: every invoice register.
    QStringList fileGettone = {};

    // Declares the note (its [Operazione] and [Registro], then `campi`) and
    // the token table of each register file.
    void dichiara(const QList<FieldDef> &campi) const;

    // Commits `cambia` (the change and its note rows, named `operazione`)
    // in one transaction of `nota`; then `scriviRegistro`, which writes
    // in one transaction of `registro` and calls the function it is given
    // inside it. Throws DbError; nothing is then changed.
    void scrivi(Database &nota, Database &registro,
                const std::function<void(const QString &operazione)> &cambia,
                const std::function<void(const std::function<void()> &segna)> &scriviRegistro) const;

    // The same inside a transaction of `registro` the caller has open and
    // commits: `cambia` and its note are committed in `nota`, the token is
    // written in that transaction, and once it ends note and token go
    // (committed) or the change is undone (rolled back). Throws DbError;
    // nothing is then changed.
    void scriviDentro(Database &nota, Database &registro,
                      const std::function<void(const QString &operazione)> &cambia) const;

    // At start-up: completes or undoes what a crash left half done. Returns
    // how many operations it found.
    int completaInSospeso() const;
};

// An archive that records fewer commits with another than that one does:
// put back alone from an older copy.
struct ArchivioPiuVecchio {
    QString archivio;   // its file's path
    QString altro;      // the path of the one ahead of it
    qint64 generazione; // what it records of their commits
    qint64 dellAltro;   // what the other records
};
// Before any archive is opened at a start, read only: every archive of the
// folder whose generation with another differs from that one's (a commit
// of both left half done by a crash is not counted). Empty for a folder
// restored whole from one copy and for archives that never took part in
// a commit of two files.
QList<ArchivioPiuVecchio> archiviPiuVecchi();

} // namespace legami
