/*
 * Builds a fixed-size dialog in code and fills it with the program's title and version. The
 * constructor sets the size first, then runs createControls, createConnections and Form_Load in
 * that order, since the last two use the widgets made by the first. The OK button and the keyboard
 * both close the window through the same click.
 */
#include "frmAbout.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "MsgBox.h"
#include "ShellCommon.h"

namespace {

// Gives the labels their shared look: bold, dark blue, wrapped. A bordered label is also centred
// and filled with the light grey of its palette; without the fill that grey is not painted and
// what lies behind shows through.
QLabel *etichetta(QWidget *parent, const QString &name, const QString &text, double points, bool bordered)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
    p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    l->setPalette(p);
    if (bordered) {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
    }
    return l;
}

} // namespace

frmAbout::frmAbout()
{
    setWindowTitle(QStringLiteral("Informazioni Ruk"));
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(10650), tw(7245));
    setBordoFisso(true);
    createControls();
    createConnections();
    Form_Load();
}

void frmAbout::createControls()
{
    // Made before the other controls because later siblings are stacked above earlier ones;
    // created last, the picture would cover them.
    Sfondo = new QLabel(this);
    Sfondo->setObjectName(QStringLiteral("Sfondo"));
    // rect() already has the final size, as the constructor fixes it before calling this method.
    Sfondo->setGeometry(rect());
    Sfondo->setPixmap(QPixmap(QStringLiteral(":/shell/icons/sfondo.png")));
    Sfondo->setScaledContents(true);

    // The title and version texts given here are placeholders that Form_Load replaces; the
    // description stays as written.
    lblTitle = etichetta(this, QStringLiteral("lblTitle"), QStringLiteral("Titolo applicazione"), 12, true);
    lblTitle->setGeometry(tw(1800), tw(360), tw(7050), tw(480));
    lblVersion = etichetta(this, QStringLiteral("lblVersion"), QStringLiteral("Versione"), 9.75, true);
    lblVersion->setGeometry(tw(1800), tw(960), tw(7050), tw(375));
    lblDescription = etichetta(this, QStringLiteral("lblDescription"),
                               QStringLiteral("Gestione pratiche di veicoli usati, noleggio, fatturazione, "
                                              "scadenziario, prima nota ed esenzione bollo."),
                               9.75, true);
    lblDescription->setGeometry(tw(1800), tw(1500), tw(7050), tw(1320));

    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        // The two strips are 2 pixels high and the second starts 2 pixels lower, so white and grey
        // touch and read as one engraved line.
        line->setGeometry(tw(240), tw(5400) + i * 2, tw(10170), 2);
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, i == 0 ? Qt::white : QColor(0x80, 0x80, 0x80));
        line->setPalette(p);
        Line1.add(i, line);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(tw(8880), tw(5700), tw(1500), tw(420));
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(tw(8880), tw(6240), tw(1500), tw(420));

    Label1 = etichetta(this, QStringLiteral("Label1"),
                       QStringLiteral("Ruk - programma per il commercio e il noleggio di veicoli\n"
                                      "Assistenza: rivolgersi al proprio rivenditore"),
                       9.75, false);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setGeometry(tw(240), tw(5700), tw(8400), tw(960));
}

void frmAbout::createConnections()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::unload);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars and may not start at 0, hence s.x() and s.y().
        // In an area 1920 wide from 0, a window 700 wide goes to x = 610. With no screen the
        // window is not moved.
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    setWindowTitle(QStringLiteral("Informazioni su ") + programma::programTitle());
    lblVersion->setText(QStringLiteral("Versione ") + programma::programVersion());
    lblTitle->setText(programma::programTitle());
}

void frmAbout::StartSysInfo()
{
    MsgBox(QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili."), vb::OKOnly);
}

void frmAbout::keyPressEvent(QKeyEvent *e)
{
    // OK is both the default and the cancel button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        // Goes through the button's clicked signal, so the keys follow whatever cmdOK is connected
        // to.
        cmdOK->click();
        return;
    }
    Form::keyPressEvent(e);
}
