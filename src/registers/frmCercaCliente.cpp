/*
 * Lets the operator pick a customer from a filtered list and hands it to the window that asked. A
 * search stores the caller and a mode code, filters the list and shows the picker. The mode, kept
 * in the hidden Text1, later decides which window receives the data, what is asked and which boxes
 * are filled. An empty mode stands for a caller that gave a function to receive the customer. The
 * confirming button checks the selection and the destination, asks, reads the customer, passes it
 * on and closes.
 */
#include "frmCercaCliente.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"
#include "SqlTranslate.h"

namespace {

// Ties a mode code to the object name of its receiving window and to the question asked before
// copying.
struct Modo {
    const char *codice;
    const char *finestra;
    const char *domanda;
};

// In the order "Inserisci" compares them.
const Modo modi[] = {
    {"1", "frmPrimaNota", "Memorizzare il cliente in prima nota ???"},
    {"2", "frmFatturaVeicoli", "Memorizzare il cliente in fattura ???"},
    {"3", "frmFatturaIva1", "Memorizzare il cliente in fattura ???"},
    {"4", "frmFatturaSenza", "Memorizzare il cliente in fattura ???"},
    {"", "frmPratica", "Memorizzare il cliente nella pratica ???"},
};

// The empty code is a real entry and finds frmPratica; null means the code is in no row. In Qt a
// null QString equals an empty one, so the QString() passed by cercaPer matches too.
const Modo *trovaModo(const QString &codice)
{
    for (const Modo &m : modi)
        if (codice == QString::fromLatin1(m.codice))
            return &m;
    return nullptr;
}

// A box of the receiving window; a masked box takes the text through its mask.
void scrivi(QWidget *finestra, const QString &nome, const QString &testo)
{
    // A name with no box in the window is skipped silently, so a renamed box would simply stay
    // unfilled.
    QLineEdit *box = finestra->findChild<QLineEdit *>(nome);
    if (!box)
        return;
    // QLineEdit::setText is not virtual, so the call must go through the MaskEdBox type to reach
    // that class's own setText.
    if (auto *mask = qobject_cast<MaskEdBox *>(box))
        mask->setText(testo);
    else
        box->setText(testo);
}

} // namespace

frmCercaCliente::frmCercaCliente()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void frmCercaCliente::createControls()
{
    setObjectName(QStringLiteral("frmCercaCliente"));
    setWindowTitle(QStringLiteral("CERCA"));
    // Fixed border, no close, minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto nascosta = [this](const char *name) {
        auto *box = new TextBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setVisible(false);
        return box;
    };
    Text1 = nascosta("Text1");
    Text2 = nascosta("Text2");
    Text3 = nascosta("Text3");
    Text4 = nascosta("Text4");

    Command1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                               QStringLiteral("Inserisci"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setMinimumSize(tw(1500), tw(600));
    Command2 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Chiudi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setMinimumSize(tw(1500), tw(600));

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(Command1);
    pulsanti->addStretch(1);
    pulsanti->addWidget(Command2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(pulsanti);
    // Hidden, so the layout gives it no room.
    layout->addWidget(Data1);

    setFixedSize(tw(11700), tw(5670));
    centerOnScreen();
}

void frmCercaCliente::createDataControls()
{
    Data1->setDatabaseName(QStringLiteral("Clienti.mdb"));
    Data1->setRecordSource(QStringLiteral("Clienti"));
    // The picker writes nothing to the register.
    Data1->setReadOnly(true);
    registerDataControl(Data1);
}

void frmCercaCliente::createBindings()
{
    Data1->bind(Text2, QStringLiteral("Denominazione"));
    Data1->bind(Text3, QStringLiteral("Cognome"));
    Data1->bind(Text4, QStringLiteral("Nome"));
    DBGrid1->setDataSource(Data1);
    DBGrid1->setColumns({
        {QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), {}, 4500},
        {QStringLiteral("Cognome"), QStringLiteral("Cognome"), {}, 3000},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 3000},
    });
}

void frmCercaCliente::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &frmCercaCliente::inserisci);
    connect(Command2, &QPushButton::clicked, this, &frmCercaCliente::chiudi);
}

void frmCercaCliente::setTarget(QWidget *chiamante)
{
    m_target = chiamante;
}

void frmCercaCliente::cerca(QWidget *chiamante, const QString &modo, const QString &campo,
                            const QString &prefisso, int left, int top)
{
    // The field comes from the caller's code; a name that could close the
    // brackets is refused rather than spliced.
    if (campo.isEmpty() || campo.contains(QLatin1Char('[')) || campo.contains(QLatin1Char(']')))
        return;
    // Replaces what an earlier search left. Clearing m_ricevi keeps a plain search from calling an
    // older caller's function.
    setTarget(chiamante);
    m_ricevi = nullptr;
    Text1->setText(modo);
    // Only the field name is spliced into the text; the prefix travels as a bound value, so the
    // quote in a name such as D'Angelo cannot end the string. The escape character reaches the SQL
    // as one backslash and must match the one likePrefix uses.
    Data1->setRecordSource(QStringLiteral("select * from [Clienti] where [%1] like ? ESCAPE '\\'").arg(campo),
                           {likePrefix(prefisso)});
    Data1->refresh();
    moveTwips(left, top);
    show();
    raise();
    activateWindow();
}

void frmCercaCliente::cercaPer(QWidget *chiamante, Ricevitore ricevi, const QString &campo,
                               const QString &prefisso, int left, int top)
{
    cerca(chiamante, QString(), campo, prefisso, left, top);
    // Stored after cerca, which clears m_ricevi; the other way round the receiver would be lost.
    m_ricevi = std::move(ricevi);
}

QString frmCercaCliente::finestraDelModo(const QString &modo)
{
    const Modo *m = trovaModo(modo);
    return m ? QString::fromLatin1(m->finestra) : QString();
}

QString frmCercaCliente::domandaDelModo(const QString &modo)
{
    const Modo *m = trovaModo(modo);
    return m ? QString::fromLatin1(m->domanda) : QString();
}

// Gives pairs of box name and text for inserisci to write. Mode 1 joins surname and name, "Rossi"
// and "Mario" giving "Rossi Mario". Modes 2 to 4 fill one shared set of boxes and use the joined
// name only for a private customer, the denomination otherwise. Other modes, the empty one
// included, give an empty list.
QList<QPair<QString, QString>> frmCercaCliente::valoriDelModo(const QString &modo, const ClienteScelto &c)
{
    const QString cognomeNome = c.cognome + QLatin1Char(' ') + c.nome;
    if (modo == QLatin1String("1"))
        return {
            {QStringLiteral("txtFields(1)"), cognomeNome},
            {QStringLiteral("txtFields(15)"), c.idCliente},
        };
    if (modo == QLatin1String("2") || modo == QLatin1String("3") || modo == QLatin1String("4"))
        return {
            {QStringLiteral("txtFields(6)"), c.privato() ? cognomeNome : c.denominazione},
            {QStringLiteral("Text11"), c.idCliente},
            {QStringLiteral("txtFields(25)"), c.indirizzo},
            {QStringLiteral("txtFields(29)"), c.citta},
            {QStringLiteral("txtFields(28)"), c.cap},
            // The province code: the first two characters of the list entry.
            {QStringLiteral("txtFields(30)"), c.provincia.left(2)},
            {QStringLiteral("txtFields(1)"), c.codiceFiscale},
            {QStringLiteral("txtFields(17)"), c.partitaIva},
        };
    return {};
}

// With a mode set, the caller comes first if its object name fits, then a visible top-level window
// of that name, then a hidden one, then null. The first hidden match is only remembered during the
// loop, since a visible one may still follow.
QWidget *frmCercaCliente::destinazione(const QString &modo) const
{
    // The dossier's launch: only the window that set the receiver.
    if (modo.isEmpty())
        return m_ricevi ? m_target.data() : nullptr;
    const QString nome = finestraDelModo(modo);
    if (m_target && m_target->objectName() == nome)
        return m_target;
    QWidget *nascosta = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != nome)
            continue;
        if (w->isVisible())
            return w;
        if (!nascosta)
            nascosta = w;
    }
    return nascosta;
}

void frmCercaCliente::inserisci()
{
    const QString modo = Text1->text();
    // An unknown code names no window, so the picker just closes.
    if (finestraDelModo(modo).isEmpty()) {
        unload();
        return;
    }
    // With no customer chosen nothing is asked, and the caller keeps its boxes.
    Recordset *rs = Data1->recordset();
    bool scelto = false;
    try {
        scelto = rs && rs->recordCount() > 0 && !rs->bof() && !rs->eof();
    } catch (const DbError &) {
        // No readable record: told as no customer chosen.
    }
    if (!scelto) {
        MsgBox(QStringLiteral("Nessun cliente selezionato !!!"), vb::Exclamation);
        return;
    }

    // Only the window the mode names receives the customer.
    const QPointer<QWidget> finestra = destinazione(modo);
    if (!finestra) {
        MsgBox(
            QStringLiteral("La finestra che ha chiesto il cliente non è più aperta: cliente non copiato !!!"),
            vb::Exclamation);
        unload();
        return;
    }

    // Answering No leaves the picker open for another choice.
    if (MsgBox(domandaDelModo(modo), vb::YesNo | vb::Question, QStringLiteral("Conferma")) != vb::Yes)
        return;

    ClienteScelto cliente;
    try {
        cliente = ClienteScelto::da(*rs);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere il cliente: ") + e.message(), vb::Critical);
        return;
    }
    // The window may have been destroyed while the question was up; the QPointer is then null and
    // there is nothing to write to.
    if (!finestra) {
        unload();
        return;
    }
    // With an empty mode the receiver does the filling, and no box is written from here.
    if (modo.isEmpty()) {
        if (m_ricevi)
            m_ricevi(cliente);
    } else {
        for (const auto &[nome, testo] : valoriDelModo(modo, cliente))
            scrivi(finestra, nome, testo);
    }
    unload();
}

void frmCercaCliente::chiudi()
{
    unload();
}
