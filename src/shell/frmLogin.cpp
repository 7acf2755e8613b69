#include "frmLogin.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "MDIForm1.h"
#include "MsgBox.h"
#include "PasswordFile.h"
#include "Settings.h"
#include "Shell.h"
#include "ShellCommon.h"
#include "TextBox.h"

namespace {

const QString titoloAccesso = QStringLiteral("Accesso a Ruk");

QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel *trasparente(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                    const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace

frmLogin::frmLogin()
{
    setWindowTitle(QStringLiteral("Accesso Ruk"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(8970), tw(5385));
    setBordoFisso(true);
    createControls();
    createConnections();
    Form_Load();
}

void frmLogin::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, tw(8985), tw(5370));
    {
        // Read as what it is: no image plugin is loaded to guess its format.
        QImageReader sfondo(QStringLiteral(":/shell/icons/sfondo.png"), "png");
        sfondo.setAutoDetectImageFormat(false);
        Image1->setPixmap(QPixmap::fromImage(sfondo.read()));
    }
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);

    Label3 = trasparente(this, QStringLiteral("Label3"),
                         QStringLiteral("RUK - Release ") + programma::programVersion(), arial(24, true),
                         Qt::white);
    Label3->setGeometry(tw(240), tw(480), tw(8490), tw(720));

    Label2 = trasparente(this, QStringLiteral("Label2"),
                         QStringLiteral("Inserire la password per l'abilitazione(*)"), arial(11.25, true),
                         Qt::white);
    Label2->setGeometry(tw(240), tw(1680), tw(8490), tw(420));

    PasswordText = new QLineEdit(this);
    PasswordText->setObjectName(QStringLiteral("PasswordText"));
    mostraComePassword(PasswordText);
    PasswordText->setMaxLength(programma::PasswordFile::maxLength);
    PasswordText->setFont(arial(9.75, true));
    PasswordText->setGeometry(tw(3000), tw(2280), tw(2970), tw(375));

    Label1 = trasparente(this, QStringLiteral("Label1"),
                         QStringLiteral("(*) La password di default è \" ") +
                             Settings::instance().defaultPassword() + QStringLiteral("\""),
                         arial(9, true), QColor(0xC0, 0, 0));
    Label1->setGeometry(tw(240), tw(4560), tw(8490), tw(375));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(tw(3720), tw(2880), tw(1530), tw(615));
    EnterButton = new QPushButton(QStringLiteral("Ok"), Picture1);
    EnterButton->setObjectName(QStringLiteral("EnterButton"));
    EnterButton->setFont(arial(9.75, true));
    EnterButton->setAutoDefault(false);
    EnterButton->setDefault(false);
    EnterButton->setGeometry(tw(60), tw(60), tw(1410), tw(495));
}

void frmLogin::createConnections()
{
    connect(EnterButton, &QPushButton::clicked, this, &frmLogin::EnterButton_Click);
    connect(PasswordText, &QLineEdit::returnPressed, this, &frmLogin::EnterButton_Click);
}

void frmLogin::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // The first start writes the password that Label1 states. A failure is
    // reported by the check, which then finds no file.
    programma::PasswordFile(Settings::instance().passwordFile())
        .createIfMissing(Settings::instance().defaultPassword());
}

void frmLogin::EnterButton_Click()
{
    programma::PasswordFile file(Settings::instance().passwordFile());
    const programma::PasswordFile::Outcome esito = file.check(PasswordText->text());
    switch (esito.result) {
    case programma::PasswordFile::Result::Accepted:
        apriFinestraPrincipale();
        return;
    case programma::PasswordFile::Result::Refused:
        MsgBox(QStringLiteral("Accesso NEGATO !!!"), vb::Information | vb::OKOnly, titoloAccesso);
        programma::g_endProgram(1);
        return;
    case programma::PasswordFile::Result::Unreadable:
        MsgBox(esito.error, vb::Critical | vb::OKOnly, titoloAccesso);
        programma::g_endProgram(1);
        return;
    }
}

void frmLogin::apriFinestraPrincipale()
{
    m_accettato = true;
    // Off the screen while the archives are prepared, closed only then: the
    // progress window lets events through, and a log-in closed before would
    // be deleted under the key that accepted it.
    hide();
    const bool pronta = programma::preparaDopoLAccesso();
    unload();
    if (!pronta) {
        programma::g_endProgram(1);
        return;
    }
    MDIForm1 *main = form<MDIForm1>();
    if (!main->avvia()) {
        main->unload();
        programma::g_endProgram(1);
        return;
    }
    main->showMaximized();
}

bool frmLogin::queryUnload()
{
    // Closed without a correct password: nothing else is open, the program ends.
    if (!m_accettato)
        programma::g_endProgram(0);
    return true;
}
