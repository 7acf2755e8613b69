#pragma once
// What other programs see of the process's archives: the POSIX locks the
// process holds on the files of a folder (/proc/locks), and a read made by a
// second process, as a backup or the sqlite3 shell would make it.
#include <QString>
#include <QStringList>

namespace testsupport {

// POSIX locks this process holds on files directly in `folder`.
int posixLocksIn(const QString &folder);

// What a file dialog showed while open.
struct DialogSeen {
    int listed = -1;         // entries of the folder the dialog shows (its filter applied)
    int locksWhileOpen = -1; // posixLocksIn(folder) once they were shown
};

// Arranges for the next modal file dialog to be cancelled once it has had
// time to list `folder` and draw its entries, recording what it saw.
void cancelNextFileDialog(const QString &folder, DialogSeen *seen);

// Runs `sql` on `dbFile` from another process and returns the first column
// of each row; fails the test when the read fails.
QStringList readFromOtherProcess(const QString &dbFile, const QString &sql);

} // namespace testsupport
