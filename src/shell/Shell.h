#pragma once
// The program after start-up: the log-in window, then the main window.
#include <QString>
#include <functional>

class frmLogin;

namespace programma {

// The work between the accepted password and the main window: the start
// opens and checks the archives there, so that the log-in waits for nothing
// it does not need. It returns false, having said why, when the program
// cannot go on. Replaces any work set before.
void dopoLAccesso(std::function<bool()> lavoro);

// The log-in's step after an accepted password: the work set, at most once
// a run; true when there is none. The work set by mentreSiAccede runs first
// if it has not yet.
bool preparaDopoLAccesso();

// Work of the start that the log-in window need not wait for (the default
// printer noted): run once that window is on screen, while the password is
// typed, and at the latest when it is accepted. Replaces any work set before.
void mentreSiAccede(std::function<void()> lavoro);

// The program's own work after the log-in, for the data folder `dataDir`:
// its archives prepared (one missing is named and made anew only on the
// operator's word), what a crash left half stored completed, and, once the
// main window is open, every archive read whole while the operator works.
// False, with `errore` set, when the program cannot start on the folder.
bool preparaArchiviDellAvvio(const QString &dataDir, QString *errore);

// Shows the log-in window, the work of mentreSiAccede started once it is
// painted; returns it.
frmLogin *mostraAccesso();

// Shows the log-in window and runs the event loop; returns the exit code.
int runShell();

} // namespace programma
