#pragma once
// First start in a data folder: the folder, its subfolders, every database
// with its tables, the reference tables filled, a working-parameter record
// and the shipped pictures and templates. Later starts only add what is
// missing; nothing already there is changed. What the program makes is
// its owner's alone: new folders 0700, new files 0600; folders that exist
// keep their permissions.

#include <QString>
#include <QStringList>

namespace programma {

class DataFolderLock;

// Start-up: every file and folder the process creates from now on (archives,
// documents, printouts, invoices) is readable by its owner alone. The
// folder holds fiscal codes and card numbers. Returns the previous mask.
unsigned restrictNewFilesToOwner();

// Subfolders of the data folder for generated files.
QStringList dataSubfolders();

// Prepares `dir` as the data folder and points Database at it: every
// database declared so far (the program declares them all first). With
// `lock`, the folder is locked for this process before any archive is
// opened, and a folder in use by another program fails. On failure returns
// false with an Italian message for the operator in *error; an existing
// archive that is empty or damaged is reported, never replaced.
bool ensureDataFolder(const QString &dir, QString *error, DataFolderLock *lock = nullptr);

// The two halves of ensureDataFolder. The start runs the first before the
// log-in (the folder, its lock and subfolders: what the log-in needs) and
// the second once the password is accepted (the archives opened, checked,
// made or brought up to date, the pictures and templates).
bool prepareDataFolder(const QString &dir, QString *error, DataFolderLock *lock = nullptr);
// The folder keeps the list of the archives it holds (archiveListFile(),
// replaced whole at every start by a rename, never written through a link).
// An archive of the list that is missing is named and made anew, empty,
// only when the operator says so (the answer offered is No); a log or index
// left beside it is put aside first under a dated name, never read into the
// new file. An archive new to this version is made as on a first start. A
// folder that holds archives of the program but no readable list (none,
// empty, not a list, a link) is no first start: every archive it lacks is
// asked about the same way; a folder in the list's place refuses the start.
// Nothing is made or written before the operator's word.
// Before any archive is opened, a log not begun on its archive's content
// (an older copy put back, a copy taken while the program ran) is put aside
// and the operator told which, where it is and what to do; so is an archive
// older than the others (legami::archiviPiuVecchi), read without a write.
// The archives a
// folder must hold are every one the program has when any archive holds
// records the operator stored, whatever the list says; an archive filled
// from outside (Fatture.mdb) missing is made empty.
bool prepareArchives(const QString &dir, QString *error);
// A log was put aside or an older archive told at this start: the links
// across the archives are checked after the log-in.
bool verificaLegamiDopoLAvvio();
QString archiveListFile(const QString &dir);

} // namespace programma
