/*
 * Lets the user pick a customer and passes it to the window that asked. cerca keeps the caller,
 * its receiver and the mode, points Data1 at the matching customers and shows the list; cercaPer
 * does the same without a mode code. The grid and the hidden name boxes are tied to Data1, and
 * inserisci reads its current record, asks for confirmation and calls the receiver. The caller may
 * go away in the meantime, so ricevitoreValido is tested both before the question and after it.
 */
#include "frmCercaCliente.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"
#include "SqlTranslate.h"

using namespace registri;

namespace {

struct Modo {
    // The code that cerca gets from the caller and puts in Text1.
    const char *codice;
    // The question inserisci asks before handing the customer over.
    const char *domanda;
};

// A new mode needs an entry here: when the code in Text1 is not in this table, inserisci closes
// the picker without inserting anything.
const Modo modi[] = {
    {"1", "Memorizzare il cliente in prima nota ???"}, // the cash book
    {"2", "Memorizzare il cliente in fattura ???"},    // vehicles
    {"3", "Memorizzare il cliente in fattura ???"},    // commissions
    {"4", "Memorizzare il cliente in fattura ???"},    // margin
    {"", "Memorizzare il cliente nella pratica ???"},  // the dossier
};

// Null for an unknown code; otherwise a pointer into the table above, which the caller must not
// free.
const Modo *trovaModo(const QString &codice)
{
    for (const Modo &m : modi)
        if (codice == QString::fromLatin1(m.codice))
            return &m;
    return nullptr;
}

} // namespace

// createControls comes first, since the other three steps work on the controls it makes.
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

    // The hidden boxes hold values without showing them: Text1 the mode, Text2 to Text4 the name
    // fields bound in createBindings.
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
    layout->addWidget(Data1);

    setFixedSize(tw(11700), tw(5670));
    setBordoFisso(true);
    centerOnScreen();
}

void frmCercaCliente::createDataControls()
{
    Data1->setDatabaseName(QStringLiteral("Clienti.mdb"));
    // The whole table is only the starting source; cerca replaces it with a search before it shows
    // the window.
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
    // The list runs on the same data control that inserisci reads, so the row made current here is
    // the customer handed over.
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
    // A click makes a row current; a double click or Enter on the list takes it, as "Inserisci".
    connect(DBGrid1, &DBGrid::dblClick, this, &frmCercaCliente::inserisci);
    DBGrid1->installEventFilter(this);
}

// Enter on the list is taken here and does not reach the grid; the rest goes on to Form.
bool frmCercaCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            inserisci();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmCercaCliente::cerca(QWidget *chiamante, const QString &modo, Ricevitore ricevi, const QString &campo,
                            const QString &prefisso, int left, int top)
{
    // A single field becomes a list of one, so both forms share the checks and the search below.
    cerca(chiamante, modo, std::move(ricevi), QStringList{campo}, prefisso, left, top);
}

void frmCercaCliente::cerca(QWidget *chiamante, const QString &modo, Ricevitore ricevi,
                            const QStringList &campi, const QString &prefisso, int left, int top)
{
    // The fields come from the caller's code; a name that could close the
    // brackets is refused rather than spliced.
    if (campi.isEmpty())
        return;
    for (const QString &campo : campi)
        if (campo.isEmpty() || campo.contains(QLatin1Char('[')) || campo.contains(QLatin1Char(']')))
            return;
    // Nothing is changed until the fields have passed: a refused call returns silently, with the
    // previous search and its receiver still in place.
    m_target = chiamante;
    m_ricevi = std::move(ricevi);
    // The mode is kept twice: Text1 is what inserisci reads, and m_modoRicevi is what that is
    // compared with. A receiver set for mode "2" therefore gets no customer while Text1 says "3".
    m_modoRicevi = modo;
    Text1->setText(modo);
    const RicercaPicker ricerca = ricercaPicker(QStringLiteral("Clienti"), campi, prefisso);
    // The SQL and its values are passed separately, and the search runs before the window is
    // shown, so it opens on the new list.
    Data1->setRecordSource(ricerca.sql, ricerca.valori);
    Data1->refresh();
    mostraDavanti(left, top);
}

void frmCercaCliente::cercaPer(QWidget *chiamante, Ricevitore ricevi, const QString &campo,
                               const QString &prefisso, int left, int top)
{
    cerca(chiamante, QString(), std::move(ricevi), campo, prefisso, left, top);
}

void frmCercaCliente::cercaPer(QWidget *chiamante, Ricevitore ricevi, const QStringList &campi,
                               const QString &prefisso, int left, int top)
{
    cerca(chiamante, QString(), std::move(ricevi), campi, prefisso, left, top);
}

// Empty text for an unknown code; inserisci has ruled that out before it asks.
QString frmCercaCliente::domandaDelModo(const QString &modo)
{
    const Modo *m = trovaModo(modo);
    return m ? QString::fromLatin1(m->domanda) : QString();
}

// Needs a receiver, a caller and the mode of the last cerca, all three together.
bool frmCercaCliente::ricevitoreValido(const QString &modo) const
{
    return m_ricevi && m_target && modo == m_modoRicevi;
}

// Takes the current customer through a series of checks. An unknown mode or a missing caller
// closes the picker; no customer, a refusal to confirm or a read error leaves it open for another
// try.
void frmCercaCliente::inserisci()
{
    const QString modo = Text1->text();
    if (!trovaModo(modo)) {
        unload();
        return;
    }
    // With no customer chosen nothing is asked, and the caller keeps its boxes.
    Recordset *rs = Data1->recordset();
    // rs is not used until this test has passed.
    if (!Data1->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessun cliente selezionato !!!"), vb::Exclamation);
        return;
    }

    // Only the window that launched the picker in this mode receives the customer.
    if (!ricevitoreValido(modo)) {
        MsgBox(
            QStringLiteral("La finestra che ha chiesto il cliente non è più aperta: cliente non copiato !!!"),
            vb::Exclamation);
        unload();
        return;
    }

    if (MsgBox(domandaDelModo(modo), vb::YesNo | vb::Question, QStringLiteral("Conferma")) != vb::Yes)
        return;

    ClienteScelto cliente;
    try {
        // The fields are copied out as text before the receiver is called, so it does not depend
        // on the recordset.
        cliente = ClienteScelto::da(*rs);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere il cliente: ") + e.message(), vb::Critical);
        return;
    }
    // The caller may have closed while the question was open.
    if (ricevitoreValido(modo)) {
        // Copied first: the receiver may launch the picker again.
        const Ricevitore ricevi = m_ricevi;
        ricevi(cliente);
    }
    unload();
}

// Closes without calling the receiver, so the caller is handed nothing.
void frmCercaCliente::chiudi()
{
    unload();
}
