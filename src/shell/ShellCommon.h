#pragma once
// What the shell's windows share: how the program ends and what it is called.
#include <QString>

// Ends the program at once, without closing the windows one by one. Tests
// replace it; callers return right after calling it.
namespace programma {

using EndProgramFn = void (*)(int exitCode);
extern EndProgramFn g_endProgram;

// "Ruk" and the release "major.minor.revision" (the application's version).
QString programTitle();
QString programVersion();

} // namespace programma
