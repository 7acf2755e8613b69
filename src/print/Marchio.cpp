/*
 * Loads a letterhead picture unless its bytes equal the picture built into the program. An
 * unreadable file reads as empty and never counts as the built-in one.
 */
#include "Marchio.h"

#include <QFile>

namespace {

QByteArray contenuto(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool marchioDiSerie(const QString &percorso)
{
    const QByteArray proprio = contenuto(percorso);
    return !proprio.isEmpty() && proprio == contenuto(QStringLiteral(":/ruk-print/Marchio.bmp"));
}

QImage marchioDellaDitta(const QString &percorso)
{
    if (marchioDiSerie(percorso))
        return {};
    return QImage(percorso);
}
