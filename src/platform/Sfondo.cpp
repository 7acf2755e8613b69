/*
 * Loads the data folder's picture and sets it as a widget's background through its palette.
 */
#include "Sfondo.h"

#include <QDir>
#include <QWidget>

#include "Database.h"

QPixmap sfondoDati()
{
    return QPixmap(QDir(Database::folder()).filePath(QStringLiteral("Sfondo.bmp")));
}

bool applicaSfondo(QWidget *w, const QPixmap &sfondo, bool adatta)
{
    if (sfondo.isNull())
        return false;
    QPalette pal = w->palette();
    // Scaled once, to the present size: after a resize, call again.
    pal.setBrush(QPalette::Window, QBrush(adatta ? sfondo.scaled(w->size()) : sfondo));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    return true;
}
