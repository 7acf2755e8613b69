/*
 * Turns an errno value into an Italian phrase through one switch, falling back to the bare number
 * where no phrase fits.
 */
#include "MotivoDiSistema.h"

#include <cerrno>

// The code is passed in and errno itself is not read here, so the caller should save it right
// after the failure, before another call overwrites it.
QString motivoDiSistema(int errore)
{
    switch (errore) {
    // A full disk and a used-up quota share one phrase, since both leave the operator without room
    // to write.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("lo spazio sul disco è esaurito");
    case EPERM:
        return QStringLiteral("il sistema non permette l'operazione (file bloccato contro le modifiche)");
    case EACCES:
        return QStringLiteral("mancano i permessi sul file o sulla cartella");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case ENOENT:
        return QStringLiteral("il file o la cartella non c'è");
    case EEXIST:
        return QStringLiteral("c'è già un file con quel nome");
    case EISDIR:
        return QStringLiteral("al posto del file c'è una cartella");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo");
    case ELOOP:
        return QStringLiteral("il percorso passa per troppi collegamenti");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    case EXDEV:
        return QStringLiteral("il file è su un altro disco");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("al posto del file c'è un file speciale (una coda o un dispositivo)");
    case 0:
        return QStringLiteral("il sistema non ha detto perché");
    // The number is kept so that the cause can still be looked up: EINVAL, 22 on Linux, gives
    // "errore di sistema numero 22".
    default:
        return QStringLiteral("errore di sistema numero %1").arg(errore);
    }
}
