#pragma once
// The program after start-up: the log-in window, then the main window.
#include <functional>

namespace programma {

// The work between the accepted password and the main window: the start
// opens and checks the archives there, so that the log-in waits for nothing
// it does not need. It returns false, having said why, when the program
// cannot go on. Replaces any work set before.
void dopoLAccesso(std::function<bool()> lavoro);

// The log-in's step after an accepted password: the work set, at most once
// a run; true when there is none.
bool preparaDopoLAccesso();

// Shows the log-in window and runs the event loop; returns the exit code.
int runShell();

} // namespace programma
