#include "Shell.h"

#include <QApplication>

#include "ShellTables.h"
#include "frmLogin.h"

int runShell()
{
    declareShellTables();
    // The program ends by its own rules: a refused password, "USCITA
    // PROGRAMMA" or the main window's close box, not when the log-in closes.
    QApplication::setQuitOnLastWindowClosed(false);
    form<frmLogin>()->show();
    return QApplication::exec();
}
