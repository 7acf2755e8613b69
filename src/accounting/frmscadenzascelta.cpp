/*
 * Shows a small fixed window with two buttons and opens the book that goes with the one clicked,
 * frmScadenziarioAtt or frmScadenziarioPass.
 */
#include "frmscadenzascelta.h"

#include "Fonts.h"
#include "Scadenziario.h"

frmscadenzascelta::frmscadenzascelta()
{
    createControls();
    createConnections();
}

void frmscadenzascelta::createControls()
{
    setObjectName(QStringLiteral("frmscadenzascelta"));
    setWindowTitle(QStringLiteral("Scegli scadenze"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    resizeTwips(4680, 1620);
    // Freezes the size just set, so it must follow resizeTwips.
    setFixedSize(size());
    Command18 = new QPushButton(QStringLiteral("SCADENZE ATTIVE"), this);
    Command18->setObjectName(QStringLiteral("Command18"));
    Command18->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    placeTwips(Command18, 120, 120, 2160, 1380);
    Command1 = new QPushButton(QStringLiteral("SCADENZE PASSIVE"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    placeTwips(Command1, 2400, 120, 2160, 1380);
}

void frmscadenzascelta::createConnections()
{
    connect(Command18, &QPushButton::clicked, this, &frmscadenzascelta::attive);
    connect(Command1, &QPushButton::clicked, this, &frmscadenzascelta::passive);
}

// The book is shown first and the chooser unloads itself afterwards; unload stays the last
// statement, with no use of the window after it.
void frmscadenzascelta::attive()
{
    form<frmScadenziarioAtt>()->mostraDavanti(0, 0);
    unload();
}

// Works as attive does, for the other book.
void frmscadenzascelta::passive()
{
    form<frmScadenziarioPass>()->mostraDavanti(0, 0);
    unload();
}
