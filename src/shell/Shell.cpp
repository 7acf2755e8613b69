#include "Shell.h"

#include <QApplication>

#include "MDIForm1.h"
#include "TutteLeStampe.h"
#include "frmLogin.h"

namespace programma {

int runShell()
{
    // The program ends by its own rules: a refused password, "USCITA
    // PROGRAMMA" or the main window's close box, not when the log-in closes.
    QApplication::setQuitOnLastWindowClosed(false);
    registraTutteLeStampe();
    form<frmLogin>()->show();
    const int code = QApplication::exec();
    // The notes are left as they are (no window closes); only the database goes.
    if (formLoaded<MDIForm1>())
        form<MDIForm1>()->note().rilascia();
    return code;
}

} // namespace programma
