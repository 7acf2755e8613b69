#pragma once
// Post-it notes: the notes database and record set, open for the whole run,
// and the procedures that make and reopen the note windows.
#include <QPointer>
#include <QVariant>
#include <memory>

#include "Database.h"
#include "NotaPostit.h"
#include "Recordset.h"

class QWidget;

namespace programma {

// The notes of a run: Postit.mdb, its record set in Codice order and the
// note windows made from it. The main window owns the one of the program.
// Each note window holds the record set weakly: once the archive closes it,
// the window writes nothing more.
class ArchivioPostit
{
public:
    ArchivioPostit() = default;
    ArchivioPostit(const ArchivioPostit &) = delete;
    ArchivioPostit &operator=(const ArchivioPostit &) = delete;

    // Open Postit.mdb, then the record set. Throw DbError.
    void apriDatabase();
    void apriRecordset();
    bool aperto() const { return bool(m_rs); }
    // Closes every note window by program (each stays visible for the next
    // start), then the record set and the database.
    void chiudi();
    // The record set and the database only; the windows are left as they
    // are (the end of the run).
    void rilascia();

    // The number of the next note: the last note's in Codice order plus one,
    // 1 when there is none.
    int prossimoCodice();
    // The window the notes float over (the main window): kept above it, so
    // that a reminder is never hidden behind the panel. None: notes stand on
    // their own.
    void setFinestra(QWidget *owner) { m_finestra = owner; }

    // Makes a new note and shows it. Throws DbError.
    void nuovo();
    // Closes every note and opens one for each note with status "S".
    void riapri();

private:
    DatabasePtr m_db;
    std::shared_ptr<Recordset> m_rs;
    QPointer<QWidget> m_finestra;
};

} // namespace programma
