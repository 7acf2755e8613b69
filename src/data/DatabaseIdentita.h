#pragma once
// What an archive is: the file at an archive's name holds that archive's
// tables, not another's of the folder; and the log beside it was written on
// the content the file holds, as the mark the log began with says. Private
// to Database.cpp.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace identita {

// The archive `name` ("FattureIva.mdb") as the operator knows it: "delle
// fatture (FattureIva.db)".
QString nomeArchivio(const QString &name);

// Why the file at `path`, opened on `db` for the archive `name`, is not that
// archive (a copy of another put in its place): it bears another archive's
// mark (marca()), or, unmarked, holds more of another archive's tables than
// of its own. Empty when it is, or holds neither.
QString archivioSbagliato(sqlite3 *db, const QString &name, const QString &path);
// Marks the archive `name` with its own mark (SQLite's application id, in
// the file's header), when it has none yet: made by this version, or
// found its own by its tables.
void marca(sqlite3 *db, const QString &name);

// The mark a log begins with (SQLite's user version, in the file's
// header): the program's sign in its top byte, then the last bits of the
// mark the archive held when the log began, then a random part. A log that
// began on this archive's content carries it in its first frame.
quint32 segnoSeguente(quint32 attuale);
// What the log beside an archive is to it.
enum class Registro {
    Nessuno,    // none, or none SQLite would read: the next write begins one
    Suo,        // begun on the archive's content as the file holds it, or live
    SenzaSegno, // begun before the program marked its logs, and kept
};
// Before the archive at `path` is opened, no connection of this process
// holding it: a log (and its index) beside it that was not begun on the
// archive's content as the file holds it (an older copy put back, another
// file moved in, a log brought from elsewhere) is put aside under a dated
// name, never read into it; *messiDaParte gets the names they now have.
// An unmarked log is judged by the record older versions kept beside the
// archives, when there is one. A log a live connection holds (its index or
// the archive locked by SQLite, another program's or this process's) is
// the archive's own, left as it is. A log that is no plain file is refused.
Registro controllaLog(const QString &path, QStringList *messiDaParte);

} // namespace identita
