#pragma once
// The program after start-up: the log-in window, then the main window.

// Shows the log-in window and runs the event loop; returns the exit code.
namespace programma {

int runShell();

} // namespace programma
