#include "frmAutentica.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"
#include "PasswordFile.h"
#include "Sfondo.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

namespace {

QFont arial12()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(12);
    f.setBold(true);
    return f;
}

} // namespace

frmAutentica::frmAutentica()
{
    setWindowTitle(QStringLiteral("Autenticazione"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(2655), tw(2340));
    setBordoFisso(true);
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    Form_Load();
}

void frmAutentica::createControls()
{
    const auto etichetta = [this](int index, const QString &text, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("lblLabels(%1)").arg(index));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(tw(120), tw(top), tw(2415), tw(255));
        lblLabels.add(index, l);
    };
    const auto casella = [this](const QString &name, int top) {
        auto *t = new QLineEdit(this);
        t->setObjectName(name);
        t->setAlignment(Qt::AlignCenter);
        t->setMaxLength(50);
        t->setFont(arial12());
        t->setGeometry(tw(120), tw(top), tw(2415), tw(405));
        return t;
    };
    etichetta(23, QStringLiteral("USER ID"), 90);
    Text1 = casella(QStringLiteral("Text1"), 345);
    etichetta(0, QStringLiteral("PASSWORD"), 810);
    Text2 = casella(QStringLiteral("Text2"), 1065);
    mostraComePassword(Text2);
    verificacaselle::dichiara(Text1, {QStringLiteral("USER ID"), verificacaselle::Tipo::Testo, {0, 50}});
    verificacaselle::dichiara(Text2, {QStringLiteral("PASSWORD"), verificacaselle::Tipo::Testo, {0, 50}});

    Command1 = new QPushButton(QStringLiteral("SALVA"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(tw(120), tw(1560), tw(2415), tw(420));
}

void frmAutentica::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Utente.mdb"));
    Data1->setRecordSource(QStringLiteral("Us"));
    Data1->setVisible(false);
    registerDataControl(Data1);
}

void frmAutentica::createBindings()
{
    // The password is not bound: the record holds its hash, never shown.
    Data1->bind(txtUtente, QStringLiteral("User"));
    // A typed user or password is never dropped unasked, whichever way the window closes.
    Data1->watch(txtPassword);
    Data1->setQuestion(QStringLiteral("Salvare ???"), QStringLiteral("Salvare ???"));
    Data1->setSave([this] { return salva(); });
}

void frmAutentica::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &frmAutentica::Command1_Click);
}

void frmAutentica::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    applicaSfondo(this, sfondoDati(), true);
}

frmAutentica *frmAutentica::apri()
{
    frmAutentica *w = form<frmAutentica>();
    // Each step on its own: a failing one is skipped.
    w->Data1->setRecordSource(QStringLiteral("select * from [Us]"));
    w->Data1->refresh();
    if (Recordset *rs = w->Data1->recordset()) {
        try {
            rs->moveFirst();
        } catch (const DbError &) {
            // No user record yet: the boxes start empty.
        }
        try {
            // No user record yet: a new one stands on screen, so that what is typed has a record to go to.
            if (rs->recordCount() == 0) {
                rs->addNew();
                w->Data1->reposition();
            } else {
                rs->edit();
            }
        } catch (const DbError &) {
            // Not editable: the record is shown as stored.
        }
    }
    w->mostraDavanti();
    return w;
}

void frmAutentica::Command1_Click()
{
    if (salva())
        unload();
}

bool frmAutentica::salva()
{
    Recordset *rs = Data1->recordset();
    if (!rs) {
        MsgBox(QStringLiteral("Archivio utente non disponibile !!!"), vb::Critical);
        return false;
    }
    try {
        // Opened without the record in edit: the first record is edited, or
        // made when there is none.
        if (rs->editMode() == EditMode::None) {
            if (rs->recordCount() == 0)
                rs->addNew();
            else
                rs->edit();
        }
        if (!txtPassword->text().isEmpty())
            rs->setValue(QStringLiteral("Password"), programma::PasswordFile::hash(txtPassword->text()));
        Data1->updateRecord();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile salvare l'utente:\n") + e.message(), vb::Critical);
        return false;
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Impossibile salvare l'utente:\n") + QString::fromLocal8Bit(e.what()),
               vb::Critical);
        return false;
    }
    // Stored: the password box holds nothing more to ask about.
    txtPassword->clear();
    Data1->markClean();
    return true;
}
