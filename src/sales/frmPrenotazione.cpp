/*
 * Builds the reservation window in code and runs its add, edit, save, delete and print cycle over
 * one data control, datPrimaryRS. The constructor makes the widgets, then binds them to fields,
 * then connects signals, and the order matters because the later steps use the pointers set by the
 * first. No flag of the form tells a new reservation from a stored one: aggiornaPulsanti, salva
 * and registra read the edit mode of the recordset. The "Salva" button and the save handler given
 * to the data control both end in registra. Printing reads the table afresh instead of using the
 * boxes.
 */
#include "frmPrenotazione.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Prenotazioni.h"
#include "Recordset.h"
#include "Settings.h"
#include "Sfondo.h"
#include "VerificaCaselle.h"
#include "VitaRecord.h"

namespace {

// The position in this list is the box number in txtFields: createBindings ties box i to field i.
// The labels and lengths in createControls follow the same order, so a change here must be made
// there too. Index 4, for example, is CapCliente, labelled "C.A.P." and limited to 5 characters.
const QStringList kCampiCliente = {QStringLiteral("Cliente"),      QStringLiteral("IndirizzoCliente"),
                                   QStringLiteral("CittaCliente"), QStringLiteral("ProvCliente"),
                                   QStringLiteral("CapCliente"),   QStringLiteral("TelCliente"),
                                   QStringLiteral("PIvaCliente")};

} // namespace

frmPrenotazione::frmPrenotazione(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmPrenotazione"));
    createControls();
    createBindings();
    createConnections();
}

void frmPrenotazione::createControls()
{
    setWindowTitle(QStringLiteral("Prenota"));
    QPalette pal = palette();
    // The constant in the note has its bytes in the order blue, green, red: 00, 80, FF. QColor
    // takes red first, hence FF, 80, 00.
    pal.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x00)); // &H000080FF
    setPalette(pal);
    setAutoFillBackground(true);
    // The data folder's background picture covers the colour when it is there.
    applicaSfondo(this, sfondoDati());
    resizeTwips(19095, 10920);
    // No control box: the window closes through "Chiudi".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setBordoFisso(true);

    const QFont etichetta = vbFont(QStringLiteral("Arial"), 8.25, true);
    const QFont casella = vbFont(QStringLiteral("Arial"), 9.75, true);
    const QColor rossoScuro(0xC0, 0, 0);

    auto *colonna = new QWidget(this);
    colonna->setObjectName(QStringLiteral("Colonna"));
    auto *g = new QVBoxLayout(colonna);
    g->setSpacing(tw(30));
    // Stacks a label and its box in the column, so the order of the calls below is the order on
    // screen. With lbl left at -1 the label gets no object name; the customer boxes pass 23 + i,
    // which names their labels lblLabels 23 to 29.
    const auto aggiungiCampo = [&](const QString &testo, QWidget *w, bool rosso, int lbl = -1) {
        auto *l = new QLabel(testo, colonna);
        l->setFont(etichetta);
        if (lbl >= 0)
            l->setObjectName(arrayName(QStringLiteral("lblLabels"), lbl));
        w->setFont(casella);
        if (rosso) {
            QPalette p = w->palette();
            p.setColor(QPalette::Text, rossoScuro);
            w->setPalette(p);
        }
        g->addWidget(l);
        g->addWidget(w);
    };
    Text3 = new TextBox(colonna);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text4 = new TextBox(colonna);
    Text4->setObjectName(QStringLiteral("Text4"));
    Combo1 = new QComboBox(colonna);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->addItems({"Amaranto", "Azzurro", "Bianco", "Beige", "Bordoux", "Ciano", "Ebano", "Giallo",
                      "Grigio", "Nero", "Rosso", "Verde", "Verde Petrolio"});
    // Filling an empty combo box selects its first entry, so the index is put back to -1 to start
    // with no colour chosen. The list only suggests: the box is editable and takes other text.
    Combo1->setCurrentIndex(-1);
    Combo2 = new QComboBox(colonna);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->addItems({QStringLiteral("Pastello"), QStringLiteral("Metallizzato")});
    Combo2->setCurrentIndex(-1);
    aggiungiCampo(QStringLiteral("MARCA"), Text3, true);
    aggiungiCampo(QStringLiteral("MODELLO"), Text4, true);
    aggiungiCampo(QStringLiteral("COLORE"), Combo1, true);
    aggiungiCampo(QStringLiteral("VERNICE"), Combo2, true);
    const QStringList etichette = {QStringLiteral("NOMINATIVO"),      QStringLiteral("INDIRIZZO"),
                                   QStringLiteral("CITTA'"),          QStringLiteral("PROVINCIA"),
                                   QStringLiteral("C.A.P."),          QStringLiteral("TELEFONO"),
                                   QStringLiteral("C.FISC. / P. IVA")};
    // Lengths by box number. Each is used twice, as the limit on typing and as the upper bound in
    // the declaration, so the two cannot drift apart.
    const int lunghezze[] = {40, 40, 30, 2, 5, 16, 16};
    for (int i = 0; i < 7; ++i) {
        auto *t = new TextBox(colonna);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), i));
        t->setMaxLength(lunghezze[i]);
        txtFields.add(i, t);
        aggiungiCampo(etichette.at(i), t, false, 23 + i);
        verificacaselle::dichiara(t, {etichette.at(i), verificacaselle::Tipo::Testo, {0, lunghezze[i]}});
    }
    verificacaselle::dichiara(Text3, {QStringLiteral("MARCA"), verificacaselle::Tipo::Testo});
    verificacaselle::dichiara(Text4, {QStringLiteral("MODELLO"), verificacaselle::Tipo::Testo});
    g->addStretch(1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto *barraW = new QWidget(this);
    barraW->setObjectName(QStringLiteral("Barra"));
    auto *barra = new QHBoxLayout(barraW);
    // Adds each button to the bar as it is made, so the order of the calls is the order from left
    // to right. The numbers 8 and 3 given to Command below are keys of the array, not positions.
    const auto pulsante = [&](const QString &nome, const QString &testo, QStyle::StandardPixmap p) {
        auto *b = new QPushButton(style()->standardIcon(p), testo, barraW);
        b->setObjectName(nome);
        b->setMinimumSize(tw(1500), tw(700));
        barra->addWidget(b);
        return b;
    };
    Command1 = pulsante(QStringLiteral("Command1"), QStringLiteral("Aggiungi"), QStyle::SP_FileIcon);
    Command2 = pulsante(QStringLiteral("Command2"), QStringLiteral("Salva"), QStyle::SP_DialogSaveButton);
    Command3 = pulsante(QStringLiteral("Command3"), QStringLiteral("Chiudi"), QStyle::SP_DialogCloseButton);
    Command.add(8, pulsante(QStringLiteral("Command(8)"), QStringLiteral("Stampa"),
                            QStyle::SP_FileDialogDetailedView));
    Command.add(3, pulsante(QStringLiteral("Command(3)"), QStringLiteral("Elimina"), QStyle::SP_TrashIcon));
    Command(8)->setToolTip(QStringLiteral("Stampa Elenco"));
    Command(3)->setToolTip(QStringLiteral("Elimina Prenotazione"));
    segnaCancellazione(Command(3));
    barra->addStretch(1);
    // "Salva" starts disabled; aggiornaPulsanti enables it once there is an addition or a change
    // to store.
    Command2->setEnabled(false);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    auto *centro = new QHBoxLayout;
    // Stretch factors 1 and 3 give the boxes about a quarter of the width and the grid the rest.
    centro->addWidget(colonna, 1);
    centro->addWidget(DBGrid1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(centro, 1);
    layout->addWidget(barraW);

    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setVisible(false);
    datPrimaryRS->setDatabaseName(QStringLiteral("Archivio.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("Prenotazione"));
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"),
                              QStringLiteral("La nuova prenotazione non è stata salvata.\nSalvarla ora ???"));
    // The handler is registra and not salva, so a save started by the data control skips salva's
    // test and its message about having nothing to save.
    datPrimaryRS->setSave([this] { return registra(); });
}

void frmPrenotazione::createBindings()
{
    datPrimaryRS->bind(Text1, QStringLiteral("IdPrenota"));
    datPrimaryRS->bind(Text3, QStringLiteral("Marca"));
    datPrimaryRS->bind(Text4, QStringLiteral("Modello"));
    datPrimaryRS->bind(Combo1, QStringLiteral("Colore"));
    for (int i = 0; i < 7; ++i)
        datPrimaryRS->bind(txtFields(i), kCampiCliente.at(i));
    // The paint is stored with the colour of a new reservation.
    datPrimaryRS->watch(Combo2);
    // The grid and the boxes share one data control, so they work on the same recordset.
    DBGrid1->setDataSource(datPrimaryRS);
    DBGrid1->setColumns({
        {QStringLiteral("Data Prenotazione"), QStringLiteral("DataPrenota"), QStringLiteral("dd/mm/yyyy"),
         2000},
        {QStringLiteral("Marca"), QStringLiteral("Marca"), {}, 1800},
        {QStringLiteral("Modello"), QStringLiteral("Modello"), {}, 2200},
        {QStringLiteral("Cliente"), QStringLiteral("Cliente"), {}, 3000},
        {QStringLiteral("Telefono"), QStringLiteral("TelCliente"), {}, 1600},
    });
}

void frmPrenotazione::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &frmPrenotazione::aggiungi);
    connect(Command2, &QPushButton::clicked, this, [this] { salva(); });
    connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
    connect(Command(3), &QPushButton::clicked, this, &frmPrenotazione::elimina);
    connect(Command(8), &QPushButton::clicked, this, [this] { stampa(); });
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::coloreFinestra());
    m_evidenzia->track(Text3);
    m_evidenzia->track(Text4);
    // The widgets filtered here and in the next loop are those eventFilter moves between. Command2
    // ends that chain but is not filtered, so Enter on the button itself keeps its normal effect.
    for (QWidget *w : QList<QWidget *>{Text3, Text4, Combo1, Combo2})
        w->installEventFilter(this);
    for (TextBox *t : txtFields.items())
        t->installEventFilter(this);
    // Once off the addition, "Aggiungi" is usable again.
    connect(datPrimaryRS, &DataControl::repositioned, this, &frmPrenotazione::aggiornaPulsanti);
    // A stored reservation changed on screen can be stored by "Salva" too.
    QList<QLineEdit *> caselle = {Text3, Text4};
    for (TextBox *t : txtFields.items())
        caselle << t;
    // textChanged also fires when code sets the text, so the slot must not take a call as proof
    // that the operator typed.
    for (QLineEdit *t : caselle)
        connect(t, &QLineEdit::textChanged, this, &frmPrenotazione::aggiornaPulsanti);
    for (QComboBox *c : {Combo1, Combo2}) {
        // Typing in an editable combo box can change its text without changing the index, so both
        // signals are followed.
        connect(c, &QComboBox::editTextChanged, this, &frmPrenotazione::aggiornaPulsanti);
        connect(c, &QComboBox::currentIndexChanged, this, &frmPrenotazione::aggiornaPulsanti);
    }
}

// Works out both buttons from the data control alone, so it can be called at any moment and
// repeatedly. In an addition "Aggiungi" is off and "Salva" on; on an unchanged stored reservation
// it is the reverse; on a changed one both are on.
void frmPrenotazione::aggiornaPulsanti()
{
    const Recordset *rs = datPrimaryRS->openedRecordset();
    // With no open recordset this is false, which leaves "Aggiungi" usable.
    const bool aggiunta = rs && rs->editMode() == EditMode::Add;
    Command1->setEnabled(!aggiunta);
    Command2->setEnabled(aggiunta || datPrimaryRS->touched());
}

// Makes Enter move to the next box, in the order brand, model, colour, paint, customer boxes,
// "Salva".
bool frmPrenotazione::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            QList<QWidget *> catena = {Text3, Text4, Combo1, Combo2};
            for (TextBox *t : txtFields.items())
                catena << t;
            catena << Command2;
            // An object outside the chain, or one that is no widget, gives -1 and its key goes on
            // to the base class.
            const int i = catena.indexOf(qobject_cast<QWidget *>(watched));
            if (i >= 0 && i + 1 < catena.size()) {
                // When "Salva" is disabled the focus stays in the last customer box, but the key
                // is still consumed.
                if (catena.at(i + 1)->isEnabled())
                    catena.at(i + 1)->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void frmPrenotazione::closeEvent(QCloseEvent *e)
{
    // Typed with no reservation on screen (none stored yet, or the last one
    // deleted), without "Aggiungi": asked about as a new reservation.
    adottaDigitato(*datPrimaryRS, this);
    Form::closeEvent(e);
}

void frmPrenotazione::aggiungi()
{
    // Combo2 is bound to no field, so its text is carried over by hand: read before iniziaNuovo
    // and set again after it. The next reservation thus starts with the paint last shown.
    const QString vernice = Combo2->currentText();
    if (!iniziaNuovo(*datPrimaryRS))
        return;
    Combo2->setCurrentText(vernice);
    // Combo2 is watched, so putting its text back could count as a change. Marking clean
    // afterwards keeps an untouched addition from looking typed in.
    datPrimaryRS->markClean();
    aggiornaPulsanti();
    Text3->setFocus(Qt::OtherFocusReason);
}

bool frmPrenotazione::salva()
{
    Recordset *rs = datPrimaryRS->recordset();
    // A stored reservation qualifies only if it is on screen and has been changed; an addition is
    // let through below even when untouched.
    const bool modificata = rs && datPrimaryRS->touched() && datPrimaryRS->recordOnScreen();
    if (!rs || (rs->editMode() != EditMode::Add && !modificata)) {
        MsgBox(QStringLiteral("Nessuna prenotazione da salvare: premere Aggiungi !!!"), vb::Exclamation);
        return false;
    }
    return registra();
}

// Stores an addition or an edit by the same path and returns whether the save succeeded. With no
// record on screen it returns false without a message.
bool frmPrenotazione::registra()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || !datPrimaryRS->recordOnScreen())
        return false;
    // Read before the save starts, so the step run inside it goes by what the record was at the
    // beginning.
    const bool nuova = rs->editMode() == EditMode::Add;
    const bool salvata =
        datPrimaryRS->save(QStringLiteral("La prenotazione non è stata salvata:\n%1"), [&](Database &) {
            // An edited reservation keeps its first date, and its colour already contains the
            // paint. "Rosso" with "Metallizzato" is stored as "Rosso Metallizzato"; joining again
            // at each edit would give "Rosso Metallizzato Metallizzato".
            if (!nuova)
                return;
            // No box shows this date, so it is written straight to the field.
            rs->setValue(QStringLiteral("DataPrenota"), QDate::currentDate());
            // A new reservation's colour is stored with its paint; a failed
            // save gives the box back as typed.
            Combo1->setCurrentText(Combo1->currentText() + QLatin1Char(' ') + Combo2->currentText());
        });
    // Runs after a failed save as well, so the buttons match the state the save left.
    aggiornaPulsanti();
    return salvata;
}

void frmPrenotazione::elimina()
{
    eliminaCorrente(*datPrimaryRS);
    // Refreshed whether or not the deletion took place.
    aggiornaPulsanti();
}

// Prints the whole table through a recordset of its own, so the reservation on screen does not
// move and text not yet saved is not printed.
bool frmPrenotazione::stampa()
{
    QList<vendite::RigaPrenotazione> righe;
    try {
        const auto rs =
            Database::open(QStringLiteral("Archivio.mdb"))->openRecordset(QStringLiteral("Prenotazione"));
        // The end is tested before the first read, so an empty table gives an empty list. The
        // values are placed by position and must keep the order of the members of
        // RigaPrenotazione.
        for (; !rs->eof(); rs->moveNext())
            righe.append({StrNonNull(rs->value(QStringLiteral("Marca"))),
                          StrNonNull(rs->value(QStringLiteral("Modello"))),
                          StrNonNull(rs->value(QStringLiteral("Colore"))),
                          StrNonNull(rs->value(QStringLiteral("Cliente"))),
                          StrNonNull(rs->value(QStringLiteral("TelCliente")))});
    } catch (const DbError &e) {
        // Rows read before the error are dropped: no partial list is printed.
        MsgBox(QStringLiteral("Impossibile leggere le prenotazioni:\n") + e.message(), vb::Critical);
        return false;
    }
    return vendite::stampaPrenotazioni(righe);
}
