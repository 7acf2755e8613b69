#include "Shell.h"

#include <QApplication>
#include <utility>

#include "MDIForm1.h"
#include "TutteLeStampe.h"
#include "frmLogin.h"

namespace programma {

namespace {

std::function<bool()> &dopoAccesso()
{
    static std::function<bool()> lavoro;
    return lavoro;
}

} // namespace

void dopoLAccesso(std::function<bool()> lavoro)
{
    dopoAccesso() = std::move(lavoro);
}

bool preparaDopoLAccesso()
{
    // Taken out first: a second log-in in the same run finds nothing left to do.
    const std::function<bool()> lavoro = std::exchange(dopoAccesso(), {});
    return !lavoro || lavoro();
}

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
