#pragma once
// What other programs see of the process's archives: the POSIX locks the
// process holds on the files of a folder (/proc/locks), and a read made by a
// second process, as a backup or the sqlite3 shell would make it.
#include <QString>
#include <QStringList>

namespace testsupport {

// Files directly in `folder` on which this process holds at least one POSIX
// lock, sorted. An open SQLite archive in WAL mode keeps its database file
// and its "-shm" locked for as long as the connection lives; how many locks
// it holds on them (the read marks) changes with every read and write, so
// tests compare which files are locked, never the count.
QStringList lockedFilesIn(const QString &folder);

// What a file dialog showed while open.
struct DialogSeen {
    int listed = -1;            // entries of the folder the dialog shows (its filter applied)
    QStringList lockedWhileOpen; // lockedFilesIn(folder) once they were shown
};

// Arranges for the next modal file dialog to be cancelled once it has had
// time to list `folder` and draw its entries, recording what it saw.
void cancelNextFileDialog(const QString &folder, DialogSeen *seen);

// Runs `sql` on `dbFile` from another process and returns the first column
// of each row; fails the test when the read fails.
QStringList readFromOtherProcess(const QString &dbFile, const QString &sql);

} // namespace testsupport
