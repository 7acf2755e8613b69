/*
 * Loads system libraries on demand and looks up their functions, keeping one entry per library
 * name, failures included. Both public functions take the same mutex before they call carica,
 * which does no locking of its own. A library that failed to load is not tried again while the
 * program runs.
 */
#include "LibreriaDinamica.h"

#include <QHash>
#include <QMutex>
#include <dlfcn.h>

namespace libreria {

namespace {

struct Caricata {
    void *handle = nullptr;
    QString errore; // why it could not be loaded, once and for all
};

QMutex &guardia()
{
    static QMutex m;
    return m;
}

// Each library loaded at most once; never unloaded, its functions stay valid.
const Caricata &carica(const char *soname)
{
    static QHash<QByteArray, Caricata> librerie;
    const QByteArray nome(soname);
    auto it = librerie.find(nome);
    if (it == librerie.end()) {
        Caricata c;
        // RTLD_NOW resolves the library's undefined functions here, so a broken dependency fails
        // now and not in the middle of a later call.
        c.handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!c.handle) {
            const char *perche = ::dlerror();
            c.errore = QStringLiteral("Manca la libreria di sistema \"%1\", necessaria per questa funzione "
                                      "di Ruk: installarla e riavviare il programma.")
                           .arg(QString::fromLocal8Bit(soname));
            if (perche)
                c.errore += QStringLiteral("\n(%1)").arg(QString::fromLocal8Bit(perche));
        }
        it = librerie.insert(nome, c);
    }
    // The reference points into the hash, where a later insert may move the entries, so callers
    // use it only while they hold the mutex.
    return *it;
}

} // namespace

void *simbolo(const char *soname, const char *nome)
{
    const QMutexLocker lock(&guardia());
    const Caricata &c = carica(soname);
    if (!c.handle)
        throw Mancante(c.errore.toStdString());
    ::dlerror();
    void *s = ::dlsym(c.handle, nome);
    if (!s)
        throw Mancante(QStringLiteral("La libreria di sistema \"%1\" non ha la funzione \"%2\": "
                                      "installarne una versione adatta e riavviare il programma.")
                           .arg(QString::fromLocal8Bit(soname), QString::fromLocal8Bit(nome))
                           .toStdString());
    return s;
}

bool disponibile(const char *soname, QString *errore)
{
    const QMutexLocker lock(&guardia());
    const Caricata &c = carica(soname);
    if (!c.handle && errore)
        *errore = c.errore;
    return c.handle != nullptr;
}

} // namespace libreria
