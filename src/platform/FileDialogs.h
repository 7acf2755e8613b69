#pragma once
// File dialogs that leave the archives' locks alone.
//
// SQLite keeps POSIX locks on its files, and the kernel drops every such
// lock a process holds on a file as soon as the process closes any
// descriptor of that file. A dialog that opens the files it lists to guess
// their type or icon (Qt's own through the MIME database, or the desktop's
// native one) thus unlocks the archives in the data folder; another program
// reading them then removes the write-ahead log this program still writes,
// and later saves are lost. Our dialogs are Qt's own and name icons and
// types from the file name alone: they never open a listed file.
#include <QString>

class QFileDialog;
class QWidget;

// Every file dialog of the process, Qt's own included (the print dialog's
// file button), is made safe: no native dialogs, and each QFileDialog gets,
// while it is built and before it lists a folder, an icon provider that
// reads no file. Call once, after the QApplication exists.
void installFileDialogGuard();

// Makes one dialog safe; call right after constructing it, before it lists
// a folder.
void makeFileDialogSafe(QFileDialog &dialog);

// Asks for an existing file to open, starting in `dir`. Returns its path, or
// empty when cancelled. `selectedFilter`, when given, picks the filter shown
// first and receives the one in use.
QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &dir, const QString &filters,
                         QString *selectedFilter = nullptr);
