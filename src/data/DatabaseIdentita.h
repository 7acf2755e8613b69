#pragma once
// What an archive is: the file at an archive's name holds that archive's
// tables, not another's of the folder; and the log beside it is the one
// written into that file, as the folder's record of each archive's identity
// (its file id and SQLite's change counter) says. Private to Database.cpp.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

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

// An archive's file as this program last left it.
struct Identita {
    quint64 device = 0;
    quint64 inode = 0;
    quint32 contatore = 0; // SQLite's change counter, in the file's header
    // False while its log is being written back into it: the counter may
    // then be the one before or after.
    bool certa = true;
    bool operator==(const Identita &o) const
    {
        return device == o.device && inode == o.inode && contatore == o.contatore && certa == o.certa;
    }
};

// The change counter of a file's first 100 bytes; 0 when shorter.
quint32 contatoreDi(const QByteArray &header);
// The identity of the file at `path`, read through a descriptor of its own:
// only for a file no connection of this process has open (closing that
// descriptor would drop SQLite's locks).
std::optional<Identita> identitaDelFile(const QString &path);
// What the folder's record (registroIdentita()) says of the archive at `path`.
std::optional<Identita> registrata(const QString &path);
// Writes it down, whole or not at all; nothing when it says so already.
void annota(const QString &path, const Identita &id);
// The record beside the archive at `path`.
QString registroIdentita(const QString &path);

// Before the archive at `path` is opened, no connection of this process
// holding it: a log (and its index) beside a file whose identity differs
// from the one recorded belongs to another file (an older copy put back)
// and is put aside under a dated name, never read into it. The names it
// now has.
QStringList logEstraneo(const QString &path);

} // namespace identita
