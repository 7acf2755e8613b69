#include "Shell.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

#include "AvanzamentoAvvio.h"
#include "ChiusuraArchivi.h"
#include "ControlloArchivi.h"
#include "DataFolderSetup.h"
#include "Database.h"
#include "MDIForm1.h"
#include "TutteLeStampe.h"
#include "TutteLeTabelle.h"
#include "VenditaPratica.h"
#include "frmLogin.h"

namespace programma {

namespace {

std::function<bool()> &dopoAccesso()
{
    static std::function<bool()> lavoro;
    return lavoro;
}

std::function<void()> &duranteLAccesso()
{
    static std::function<void()> lavoro;
    return lavoro;
}

void lavoroDuranteLAccesso()
{
    // Taken out first: it runs once, whichever comes first.
    if (const std::function<void()> lavoro = std::exchange(duranteLAccesso(), {}))
        lavoro();
}

// Starts that work once the window it watches has been painted: the event
// loop's next turn, after the paint is on screen.
class DopoIlPrimoDisegno : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            o->removeEventFilter(this);
            deleteLater();
            QTimer::singleShot(0, qApp, &lavoroDuranteLAccesso);
        }
        return false;
    }
};

} // namespace

void mentreSiAccede(std::function<void()> lavoro)
{
    duranteLAccesso() = std::move(lavoro);
}

void dopoLAccesso(std::function<bool()> lavoro)
{
    dopoAccesso() = std::move(lavoro);
}

bool preparaArchiviDellAvvio(const QString &dataDir, QString *errore)
{
    {
        // Indexes built or an archive brought up to date take minutes on a
        // large archive: a window says what is being done meanwhile.
        AvanzamentoAvvio avanzamento;
        declareAllTables();
        if (!prepareArchives(dataDir, errore))
            return false;
    }
    try {
        // What a crash left half stored across two files, before any window reads it.
        fatture::completaOperazioniInSospeso();
    } catch (const DbError &e) {
        if (errore)
            *errore = e.message();
        return false;
    }
    // Once the main window is open, every archive is read whole while the
    // operator works: damage is said the day it happens.
    QTimer::singleShot(0, [dataDir] { avviaControlloArchivi(dataDir); });
    return true;
}

bool preparaDopoLAccesso()
{
    lavoroDuranteLAccesso();
    // Taken out first: a second log-in in the same run finds nothing left to do.
    const std::function<bool()> lavoro = std::exchange(dopoAccesso(), {});
    return !lavoro || lavoro();
}

frmLogin *mostraAccesso()
{
    frmLogin *accesso = form<frmLogin>();
    accesso->installEventFilter(new DopoIlPrimoDisegno(accesso));
    accesso->show();
    return accesso;
}

int runShell()
{
    // The program ends by its own rules: a refused password, "USCITA
    // PROGRAMMA" or the main window's close box, not when the log-in closes.
    QApplication::setQuitOnLastWindowClosed(false);
    registraTutteLeStampe();
    mostraAccesso();
    const int code = QApplication::exec();
    // The notes are left as they are (no window closes); only the database goes.
    if (formLoaded<MDIForm1>())
        form<MDIForm1>()->note().rilascia();
    // The check of the archives stops first: a connection of its own would
    // keep the logs from going back into their archives.
    const QObjectList figli = QCoreApplication::instance()->children();
    for (QObject *o : figli)
        if (auto *controllo = dynamic_cast<ControlloArchivi *>(o))
            delete controllo;
    // Every log written back: the archives alone hold the data.
    chiudiArchiviAllaFine();
    return code;
}

} // namespace programma
