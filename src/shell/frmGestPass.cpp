/*
 * Builds a small fixed-size window with a key picture, a password box and one button, and stores
 * what is typed as the new access password. The constructor makes the controls, connects the
 * button and centres the window. A press sends the text to the password file, whose answer decides
 * whether the window closes or stays open for another try.
 */
#include "frmGestPass.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "MsgBox.h"
#include "PasswordFile.h"
#include "Settings.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

namespace {

const QString titoloAccesso = QStringLiteral("Accesso a Ruk");

QFont arial(bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    return f;
}

} // namespace

frmGestPass::frmGestPass()
{
    setWindowTitle(QStringLiteral("Gestione Password"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(4965), tw(1485));
    setBordoFisso(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    // The controls come first: the connections need the button to exist.
    createControls();
    createConnections();
    // Centres within the area the desktop leaves free, which need not start at 0: with x 100,
    // width 1000 and a window 400 wide, the left edge is 100 + 300 = 400. Without a screen the
    // position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
}

void frmGestPass::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, tw(1335), tw(1485));
    Image1->setPixmap(QPixmap(QStringLiteral(":/shell/icons/chiave.png")));
    Image1->setScaledContents(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Leaves an even margin of 60: the picture ends at 1335 and the frame starts at 1395; its
    // right edge is 1395 + 3510 = 4905 of 4965.
    Frame1->setGeometry(tw(1395), tw(60), tw(3510), tw(1365));
    Frame1->setFrameShape(QFrame::Box);
    QPalette fp = Frame1->palette();
    fp.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    Frame1->setPalette(fp);
    // A child widget paints its palette's window colour only with this set; otherwise the white
    // behind would show.
    Frame1->setAutoFillBackground(true);

    Label4 = new QLabel(QStringLiteral("Password:"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(arial(false));
    QPalette lp = Label4->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    Label4->setPalette(lp);
    Label4->setGeometry(tw(120), tw(150), tw(1095), tw(300));

    txtPassword = new QLineEdit(Frame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    mostraComePassword(txtPassword);
    // As long as the log-in box takes; a longer one typed is refused at the change.
    verificacaselle::dichiara(
        txtPassword,
        {QStringLiteral("Password"), verificacaselle::Tipo::Testo, {0, programma::PasswordFile::maxLength}});
    txtPassword->setFont(arial(true));
    txtPassword->setGeometry(tw(1260), tw(120), tw(2130), tw(360));

    cmdAggiungiPassword = new QPushButton(QStringLiteral("&Modifica Password"), Frame1);
    cmdAggiungiPassword->setObjectName(QStringLiteral("cmdAggiungiPassword"));
    cmdAggiungiPassword->setFont(arial(false));
    cmdAggiungiPassword->setGeometry(tw(120), tw(660), tw(3270), tw(555));
}

void frmGestPass::createConnections()
{
    connect(cmdAggiungiPassword, &QPushButton::clicked, this, &frmGestPass::cmdAggiungiPassword_Click);
}

void frmGestPass::cmdAggiungiPassword_Click()
{
    // An empty password or one longer than the log-in box takes would lock
    // the operator out: it is refused and the old one stays.
    programma::PasswordFile file(Settings::instance().passwordFile());
    // An empty answer means the change was made; any other is the message to show.
    const QString errore = file.change(txtPassword->text());
    if (!errore.isEmpty()) {
        MsgBox(errore, vb::Exclamation | vb::OKOnly, titoloAccesso);
        // The window stays open with the typed text, so it can be corrected.
        return;
    }
    MsgBox(QStringLiteral("Password memorizzata !!!"), vb::Information | vb::OKOnly, titoloAccesso);
    unload();
}
