#pragma once
// What other programs see of the process's archives: the locks by which the
// process marks the files of a folder in use, and a read made by a second
// process, as a backup or the sqlite3 shell would make it.
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

namespace testsupport {

// Files directly in `folder` that this process keeps marked in use the way
// another program's SQLite looks for it, sorted: a database whose shared
// lock it holds (that program's close then leaves the -wal in place) and a
// "-shm" whose in-use byte it holds (its index is not started afresh). An
// open SQLite archive in WAL mode keeps both for as long as the connection
// lives. Asked of the kernel directly: the answer does not depend on what
// other processes lock meanwhile. Call it while no other process reads the
// archive (the kernel names one holder of a lock).
QStringList lockedFilesIn(const QString &folder);

// What a file dialog showed while open.
struct DialogSeen {
    int listed = -1;             // entries of the folder the dialog shows (its filter applied)
    QStringList lockedWhileOpen; // lockedFilesIn(folder) once they were shown
};

// Arranges for the next modal file dialog to be cancelled once it has had
// time to list `folder` and draw its entries, recording what it saw.
void cancelNextFileDialog(const QString &folder, DialogSeen *seen);

// Runs `sql` on `dbFile` from another process and returns the first column
// of each row; fails the test when the read fails.
QStringList readFromOtherProcess(const QString &dbFile, const QString &sql);

// Another program holding `dbFile` open, in a process of its own, as the
// sqlite3 shell with the program's extension loaded does: a plain
// connection that stays until it is closed (in order) or killed.
class ProgrammaAperto
{
public:
    explicit ProgrammaAperto(const QString &dbFile);
    ~ProgrammaAperto(); // closes it in order, when still running
    // Runs one statement there; the first column of each row. An error
    // fails the test.
    QStringList esegui(const QString &sql);
    // Closed as the shell's .quit does: its last close ends the log.
    void chiudi();
    // Killed: its log and index stay as it left them, nothing locked.
    void uccidi();

private:
    std::unique_ptr<QProcess> m_processo;
};

} // namespace testsupport
