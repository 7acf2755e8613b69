#include "Shell.h"

#include <QApplication>

#include "Postit.h"
#include "ShellTables.h"
#include "frmLogin.h"

int runShell()
{
    declareShellTables();
    // The program ends by its own rules: a refused password, "USCITA
    // PROGRAMMA" or the main window's close box, not when the log-in closes.
    QApplication::setQuitOnLastWindowClosed(false);
    form<frmLogin>()->show();
    const int code = QApplication::exec();
    // The notes are left as they are (no window closes); only the database goes.
    gRsPostit.reset();
    gDbPostit.reset();
    return code;
}
