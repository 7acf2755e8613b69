#include "frmListIncGiac.h"

#include <QPalette>

frmListIncGiac::frmListIncGiac(QWidget *parent) : ListaPratiche(true, parent)
{
    setObjectName(QStringLiteral("frmListIncGiac"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 128, 0));
    setPalette(p);
    resizeTwips(15360, 9600);
    // At least as wide as its button bar: a window that its layout widens
    // when shown loses the place its opener gave it.
    resize(size().expandedTo(minimumSizeHint()));
}
