#include "frmLogin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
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

// The background, drawn at the size it is shown (600 by 360 units): a sky
// darkening upwards over a light hill, and a car's outline faintly on it.
// Drawn rather than read from a picture: the first window of every start
// decodes nothing.
QPixmap sfondoAccesso(const QSize &dimensioni)
{
    QPixmap sfondo(dimensioni);
    QPainter p(&sfondo);
    // The sky in pixels, untransformed: each line one colour, filled as such.
    QLinearGradient cielo(0, 0, 0, dimensioni.height());
    cielo.setColorAt(0, QColor(0x1d, 0x35, 0x57));
    cielo.setColorAt(0.7, QColor(0x45, 0x7b, 0x9d));
    cielo.setColorAt(1, QColor(0xa8, 0xda, 0xdc));
    p.fillRect(sfondo.rect(), cielo);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dimensioni.width() / 600.0, dimensioni.height() / 360.0);

    QPainterPath collina(QPointF(0, 280));
    collina.quadTo(150, 250, 300, 270);
    collina.quadTo(450, 290, 600, 260);
    collina.lineTo(600, 360);
    collina.lineTo(0, 360);
    collina.closeSubpath();
    p.fillPath(collina, QColor(0xf1, 0xfa, 0xee));

    // Body and wheels filled as one shape, so that where they meet is no darker.
    QPainterPath sagoma(QPointF(6, 40));
    sagoma.lineTo(12, 26);
    sagoma.quadTo(15, 20, 22, 20);
    sagoma.lineTo(42, 20);
    sagoma.quadTo(49, 20, 52, 26);
    sagoma.lineTo(58, 40);
    sagoma.lineTo(58, 50);
    sagoma.lineTo(6, 50);
    sagoma.closeSubpath();
    sagoma.addEllipse(QPointF(17, 50), 6, 6);
    sagoma.addEllipse(QPointF(47, 50), 6, 6);
    sagoma.setFillRule(Qt::WindingFill);
    p.translate(330, 210);
    p.scale(3.2, 3.2);
    p.setOpacity(0.12);
    p.fillPath(sagoma.simplified(), QColor(0x1d, 0x35, 0x57));
    return sfondo;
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
    Image1->setFrameShape(QFrame::Box);
    Image1->setPixmap(sfondoAccesso(Image1->contentsRect().size()));
    Image1->setScaledContents(true);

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
