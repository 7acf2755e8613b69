/*
 * Configures the shared ListaPratiche window to list sold dossiers too.
 */
#include "frmListInc.h"

#include <QPalette>

frmListInc::frmListInc(QWidget *parent) : ListaPratiche(false, parent)
{
    setObjectName(QStringLiteral("frmListInc"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The size it returns to when no longer maximised.
    resizeTwips(15360, 10800);
    setWindowState(Qt::WindowMaximized);
}
