#include "DataFolderLock.h"

#include <QDir>
#include <QFile>

#include "MotivoDiSistema.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

programma::DataFolderLock::~DataFolderLock()
{
    release();
}

bool programma::DataFolderLock::acquire(const QString &dir, QString *error)
{
    release();
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(dir));
    const QByteArray path = QFile::encodeName(QDir(dir).filePath(fileName()));
    // Not inherited by the programs we start (the PDF viewer): they would
    // keep the folder locked after we end.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("Impossibile creare il file %1 nella cartella dei dati \"%2\": %3.")
                         .arg(fileName(), folder, motivoDiSistema(errno));
        return false;
    }
    // flock, not a POSIX lock: it belongs to this descriptor alone, so no
    // other open and close of the file in the process can drop it.
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        const bool inUse = why == EWOULDBLOCK;
        ::close(fd);
        if (error)
            *error = inUse ? QStringLiteral("Ruk è già aperto sulla cartella dei dati \"%1\".\n"
                                            "Chiudere l'altro programma Ruk prima di avviarne un altro sulla "
                                            "stessa cartella.")
                                 .arg(folder)
                           : QStringLiteral(
                                 "Impossibile bloccare la cartella dei dati \"%1\" per questo programma: %2.")
                                 .arg(folder, motivoDiSistema(why));
        return false;
    }
    m_fd = fd;
    return true;
}

void programma::DataFolderLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing the descriptor releases the lock
    m_fd = -1;
}
