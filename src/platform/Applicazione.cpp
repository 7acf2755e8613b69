#include "Applicazione.h"

#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <exception>

#include "ControlliComuni.h"
#include "DataControl.h"
#include "Database.h"
#include "Form.h"
#include "MsgBox.h"

namespace {

int g_intercettati = 0;
// A report is on screen: a failure in its own event loop is logged only,
// so a handler that fails at every paint cannot stack boxes.
bool g_segnalando = false;
// Windows the guard is closing because their archive cannot be read.
QList<QPointer<QWidget>> g_inChiusura;

QWidget *finestraDi(QObject *receiver)
{
    for (QObject *o = receiver; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return nullptr;
}

// The data controls of `window` that read `file`.
QList<DataControl *> controlliSu(QWidget *window, const QString &file)
{
    QList<DataControl *> out;
    if (!window || file.isEmpty())
        return out;
    for (DataControl *dc : window->findChildren<DataControl *>())
        if (!dc->databaseName().trimmed().isEmpty() &&
            QDir::cleanPath(Database::filePath(dc->databaseName())) == QDir::cleanPath(file))
            out << dc;
    return out;
}

bool inChiusura(QWidget *w)
{
    for (const QPointer<QWidget> &p : g_inChiusura)
        if (p == w)
            return true;
    return false;
}

void segnala(QWidget *window, const QString &testo)
{
    qWarning("Ruk: %s", qPrintable(testo));
    if (g_segnalando)
        return;
    g_segnalando = true;
    MsgBox(testo, vb::Critical, window ? window->windowTitle().trimmed() : QString());
    g_segnalando = false;
}

// Closes `window` without writing into `file`, which cannot be read:
// its data controls on that archive let go of their records first.
// `nascosta`: a window not shown yet closes too, so it is made anew.
void chiudiFinestra(QWidget *window, const QString &file, bool nascosta = false)
{
    QPointer<QWidget> w(window);
    g_inChiusura << w;
    // After the handler that failed has unwound.
    QTimer::singleShot(0, window, [w, file, nascosta] {
        if (!w)
            return;
        for (DataControl *dc : controlliSu(w, file))
            dc->abbandona();
        if (nascosta || w->isVisible())
            w->close();
        g_inChiusura.removeAll(w);
        g_inChiusura.removeAll(nullptr);
    });
}

void intercettato(QObject *receiver, QEvent *event, const QString &testo, const DbError *errore)
{
    ++g_intercettati;
    QWidget *window = finestraDi(receiver);
    const bool chiusura = event->type() == QEvent::Close && receiver == window;
    // The window's own archive cannot be read: nothing it shows can be
    // stored, so it closes after saying so.
    const bool illeggibile =
        errore && errore->unreadable() && window && !controlliSu(window, errore->file()).isEmpty();
    if (chiusura) {
        if (illeggibile || inChiusura(window)) {
            for (DataControl *dc : controlliSu(window, errore ? errore->file() : QString()))
                dc->abbandona();
            event->accept();
            if (auto *f = qobject_cast<Form *>(window))
                Q_EMIT f->unloaded();
            if (inChiusura(window)) {
                qWarning("Ruk: %s", qPrintable(testo));
                return;
            }
        } else {
            // Nothing typed is dropped: the window stays as it was.
            event->ignore();
        }
    }
    if (illeggibile && !chiusura) {
        if (inChiusura(window)) {
            qWarning("Ruk: %s", qPrintable(testo));
            return;
        }
        segnala(window,
                testo + QStringLiteral("\nLa finestra viene chiusa: il suo archivio non si può leggere."));
        chiudiFinestra(window, errore->file());
        return;
    }
    if (illeggibile)
        segnala(window,
                testo + QStringLiteral("\nLa finestra viene chiusa: il suo archivio non si può leggere."));
    else
        segnala(window, testo);
}

} // namespace

void chiudiPerArchivioIlleggibile(QWidget *window, const QString &file)
{
    if (!window || inChiusura(window))
        return;
    chiudiFinestra(window, file, true);
}

bool inChiusuraPerArchivioIlleggibile(QWidget *window)
{
    return inChiusura(window);
}

Applicazione::Applicazione(int &argc, char **argv) : QApplication(argc, argv)
{
    installaControlliComuni(this);
}

bool Applicazione::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        intercettato(receiver, event, QStringLiteral("Data error event hit err:") + e.message(), &e);
    } catch (const std::exception &e) {
        intercettato(receiver, event,
                     QStringLiteral("Errore imprevisto: operazione non completata (%1) !!!")
                         .arg(QString::fromLocal8Bit(e.what())),
                     nullptr);
    } catch (...) {
        intercettato(receiver, event, QStringLiteral("Errore imprevisto: operazione non completata !!!"),
                     nullptr);
    }
    return false;
}

int Applicazione::erroriIntercettati()
{
    return g_intercettati;
}
