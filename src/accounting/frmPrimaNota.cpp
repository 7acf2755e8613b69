/*
 * Keeps the cash book: movements are browsed in a grid, entered in a panel, filtered by due date
 * and printed. One data control, datPrimaryRS, feeds both the grid and the bound boxes. m_stato
 * tells browsing from an entry in progress: aggiungi() and modifica() open the panel, and salva()
 * or the validate handlers close it again. The counterparty pickers write into the boxes through
 * impostaCliente() and impostaFornitore(), and salva() stores the result later. filtra() replaces
 * the record source, and stampa() prints the rows that source then gives.
 */
#include "frmPrimaNota.h"

#include <QDate>
#include <QLabel>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "Fonts.h"
#include "FormatoMostrato.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "Stampa.h"
#include "StampaContabile.h"
#include "ClienteScelto.h"
#include "frmCercaCliente.h"
#include "frmCercaFornitori.h"
#include "VerificaCaselle.h"

using namespace contabilita::casellaprimanota;

// The order matters: createBindings() needs both the boxes and datPrimaryRS, and
// createConnections() needs the buttons and datPrimaryRS, so each step relies on pointers set by
// the ones before it.
frmPrimaNota::frmPrimaNota()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Invariata);
}

// Defined here and not in the header, where Stampa is only declared: the unique_ptr needs the
// complete type to delete it.
frmPrimaNota::~frmPrimaNota() = default;

// These are proposals, not a closed list: Combo2 is editable, so another text can be typed, and
// its NoInsert policy keeps that text from being added to the list.
QStringList frmPrimaNota::causali()
{
    return {QStringLiteral("--"),
            QStringLiteral("Ricevuta fattura fornitore"),
            QStringLiteral("Ricevuta fattura privato"),
            QStringLiteral("Pagato acconto su fattura fornitore"),
            QStringLiteral("Pagato acconto su fattura privato"),
            QStringLiteral("Pagato saldo su fattura fornitore"),
            QStringLiteral("Pagato saldo su fattura privato"),
            QStringLiteral("Pagata fattura fornitore"),
            QStringLiteral("Pagata fattura privato"),
            QStringLiteral("Emessa Fattura"),
            QStringLiteral("Incasso fattura"),
            QStringLiteral("Incasso fattura contante"),
            QStringLiteral("Incasso acconto su fattura "),
            QStringLiteral("Incasso saldo su fattura")};
}

void frmPrimaNota::createControls()
{
    setObjectName(QStringLiteral("frmPrimaNota"));
    setWindowTitle(QStringLiteral("PrimaNota"));
    resizeTwips(12400, 8400);

    const QFont etichette = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    // Each label names the box placed after it, in the messages too.
    QLabel *ultima = nullptr;
    // The label is remembered in ultima until the next box claims it. Labels are placed 60 twips
    // below the top of their box: 60 + 255 equals the box height of 315, so the two end level.
    const auto etichetta = [&](QWidget *parent, const QString &testo, int left, int top, int width) {
        auto *l = new QLabel(testo, parent);
        l->setFont(etichette);
        placeTwips(l, left, top, width, 255);
        ultima = l;
    };
    // The number given is the key under which txtFields finds the box again, so it must be the one
    // createBindings() uses. Clearing ultima after use keeps a label from passing to a later box
    // that has none, such as the hidden ones.
    const auto casella = [&](QWidget *parent, CasellaPrimaNota indice, int left, int top, int width) {
        auto *t = new TextBox(parent);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), indice));
        placeTwips(t, left, top, width, 315);
        txtFields.add(indice, t);
        if (ultima)
            ultima->setBuddy(t);
        ultima = nullptr;
        return t;
    };

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    placeTwips(Picture1, 120, 120, 6800, 4200);
    etichetta(Picture1, QStringLiteral("Data Movimento:"), 0, 60, 1800);
    casella(Picture1, DataMovimento, 1900, 0, 1300);
    etichetta(Picture1, QStringLiteral("Attivo / Passivo"), 3400, 60, 1500);
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("Attivo"), QStringLiteral("Passivo")});
    // Adding items to an empty QComboBox selects the first one. Clearing the choice avoids
    // proposing Attivo, so cerca() asks for a side until the operator picks one.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    placeTwips(Combo1, 4950, 0, 1600, 330);
    // A combo box is not made by casella(), so its label is tied to it and released by hand.
    ultima->setBuddy(Combo1);
    ultima = nullptr;
    etichetta(Picture1, QStringLiteral("Nominativo:"), 0, 480, 1800);
    casella(Picture1, Nominativo, 1900, 420, 4100);
    Command1 = new QPushButton(QStringLiteral("..."), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Cerca il cliente (Attivo) o il fornitore (Passivo)"));
    placeTwips(Command1, 6060, 420, 480, 330);
    // It looks up the name typed beside it: reached right after it.
    tabDopo(txtFields(Nominativo), Command1);
    etichetta(Picture1, QStringLiteral("Causale"), 0, 900, 1800);
    Combo2 = new QComboBox(Picture1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->addItems(causali());
    placeTwips(Combo2, 1900, 840, 4640, 330);
    ultima->setBuddy(Combo2);
    ultima = nullptr;
    etichetta(Picture1, QStringLiteral("Descrizione Operazione:"), 0, 1320, 2300);
    casella(Picture1, Descrizione, 2300, 1260, 4400);
    etichetta(Picture1, QStringLiteral("N Operazione:"), 0, 1740, 1800);
    casella(Picture1, NOperazione, 1900, 1680, 1900);
    etichetta(Picture1, QStringLiteral("Istituto:"), 0, 2160, 1800);
    casella(Picture1, Istituto, 2300, 2100, 4400);
    etichetta(Picture1, QStringLiteral("Scad. Operaz."), 0, 2580, 1800);
    casella(Picture1, ScadenzaOperazione, 1900, 2520, 1300);
    etichetta(Picture1, QStringLiteral("Dare:"), 0, 3000, 1800);
    casella(Picture1, Dare, 1900, 2940, 1700)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    etichetta(Picture1, QStringLiteral("Avere:"), 3700, 3000, 800);
    casella(Picture1, Avere, 4500, 2940, 1700)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verificacaselle::dichiara(txtFields(DataMovimento),
                              {QStringLiteral("Data Movimento"), verificacaselle::Tipo::Data});
    verificacaselle::dichiara(
        txtFields(ScadenzaOperazione),
        {QStringLiteral("Scad. Operaz."), verificacaselle::Tipo::Data, verificacaselle::kScadenza});
    // The texts as long as their fields.
    verificacaselle::dichiara(txtFields(Nominativo),
                              {QStringLiteral("Nominativo"), verificacaselle::Tipo::Testo, {0, 255}});
    verificacaselle::dichiara(
        txtFields(Descrizione),
        {QStringLiteral("Descrizione Operazione"), verificacaselle::Tipo::Testo, {0, 255}});
    verificacaselle::dichiara(txtFields(NOperazione),
                              {QStringLiteral("N Operazione"), verificacaselle::Tipo::Testo, {0, 50}});
    verificacaselle::dichiara(txtFields(Istituto),
                              {QStringLiteral("Istituto"), verificacaselle::Tipo::Testo, {0, 255}});
    // Two columns, one for each side: an amount takes no sign.
    verificacaselle::dichiara(txtFields(Dare), {QStringLiteral("Dare"), verificacaselle::Tipo::Importo});
    verificacaselle::dichiara(txtFields(Avere), {QStringLiteral("Avere"), verificacaselle::Tipo::Importo});
    mostraFormattato(txtFields(Dare), QStringLiteral("#,##0.00"));
    mostraFormattato(txtFields(Avere), QStringLiteral("#,##0.00"));
    // Hidden but bound like the others: the pickers put the customer or supplier key here, and it
    // is stored with the movement.
    casella(Picture1, CodCli, 0, 3400, 600)->setVisible(false);
    casella(Picture1, CodFor, 700, 3400, 600)->setVisible(false);
    // The panel starts closed. aggiungi() and modifica() open it, so the boxes cannot be typed in
    // while movements are just being browsed.
    Picture1->setEnabled(false);

    // The filter and the print button have a panel of their own, so they stay usable while
    // Picture1 is disabled.
    auto *picture3 = new QWidget(this);
    picture3->setObjectName(QStringLiteral("Picture3"));
    placeTwips(picture3, 7200, 120, 5000, 2400);
    etichetta(picture3, QStringLiteral("FILTRA MOVIMENTI"), 0, 0, 3000);
    etichetta(picture3, QStringLiteral("DAL"), 0, 480, 500);
    Text1 = new TextBox(picture3);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 500, 420, 1400, 315);
    etichetta(picture3, QStringLiteral("AL"), 2100, 480, 400);
    Text2 = new TextBox(picture3);
    Text2->setObjectName(QStringLiteral("Text2"));
    placeTwips(Text2, 2500, 420, 1400, 315);
    Command2 = new QPushButton(QStringLiteral("&Filtra"), picture3);
    Command2->setObjectName(QStringLiteral("Command2"));
    // The filter's dates belong to Filtra, not to the movement Salva stores.
    verificacaselle::dichiara(Text1,
                              {QStringLiteral("DAL"), verificacaselle::Tipo::Data, {}, {}, {}, Command2});
    verificacaselle::dichiara(Text2,
                              {QStringLiteral("AL"), verificacaselle::Tipo::Data, {}, {}, {}, Command2});
    placeTwips(Command2, 0, 960, 1800, 450);
    Command4 = new QPushButton(QStringLiteral("Stampa Contabile"), picture3);
    Command4->setObjectName(QStringLiteral("Command4"));
    placeTwips(Command4, 2100, 960, 1800, 450);

    // i is the place in the row, counted from 0: buttons 1400 wide every 1500 twips leave a gap of
    // 100, and the fifth one, i = 4, starts at 120 + 6000 = 6120.
    const auto pulsante = [&](const char *nome, const char *testo, int i) {
        auto *b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        placeTwips(b, 120 + i * 1500, 7800, 1400, 450);
        return b;
    };
    cmdInserisci = pulsante("cmdInserisci", "Aggi&ungi", 0);
    cmdModifica = pulsante("cmdModifica", "M&odifica", 1);
    cmdAggiorna = pulsante("cmdAggiorna", "&Salva", 2);
    cmdCancella = pulsante("cmdCancella", "E&limina", 3);
    segnaCancellazione(cmdCancella);
    cmdChiudi = pulsante("cmdChiudi", "&Chiudi", 4);
}

void frmPrimaNota::createDataControls()
{
    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setDatabaseName(QStringLiteral("PrimaNota.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("PrimaNota"));
    placeTwips(datPrimaryRS, 120, 4400, 6600, 330);
    datPrimaryRS->useStandardEvents();

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(datPrimaryRS);
    // The grid shows movements without letting them be edited; changes go through the panel, where
    // the checks of salva() apply.
    DBGrid1->setAllowUpdate(false);
    DBGrid1->setColumns(
        {{QStringLiteral("Nominativo"), QStringLiteral("Nominativo"), {}, 3500},
         {QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), {}, 4000},
         {QStringLiteral("Dare"), QStringLiteral("Dare"), QStringLiteral("#,##0.00"), 1600},
         {QStringLiteral("Avere"), QStringLiteral("Avere"), QStringLiteral("#,##0.00"), 1600}});
    placeTwips(DBGrid1, 120, 4800, 12100, 2900);
}

void frmPrimaNota::createBindings()
{
    // Box constants and field names do not always match: NOperazione goes with Noperazione and
    // ScadenzaOperazione with ScadenzaOp. Combo1 is not bound, so the Attivo / Passivo choice is
    // not stored and just steers cerca().
    const std::pair<CasellaPrimaNota, const char *> campi[] = {{DataMovimento, "DataMovimento"},
                                                               {Nominativo, "Nominativo"},
                                                               {Descrizione, "Descrizione"},
                                                               {NOperazione, "Noperazione"},
                                                               {Istituto, "Istituto"},
                                                               {ScadenzaOperazione, "ScadenzaOp"},
                                                               {Dare, "Dare"},
                                                               {Avere, "Avere"},
                                                               {CodCli, "CodCli"},
                                                               {CodFor, "CodFor"}};
    for (const auto &[casella, campo] : campi)
        datPrimaryRS->bind(txtFields(casella), QString::fromLatin1(campo));
    datPrimaryRS->bind(Combo2, QStringLiteral("TipoOperazione"));
}

void frmPrimaNota::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &frmPrimaNota::aggiungi);
    connect(cmdModifica, &QPushButton::clicked, this, &frmPrimaNota::modifica);
    connect(cmdAggiorna, &QPushButton::clicked, this, [this] { salva(); });
    connect(cmdCancella, &QPushButton::clicked, this, &frmPrimaNota::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        setHourglass(false);
        unload();
    });
    connect(Command1, &QPushButton::clicked, this, &frmPrimaNota::cerca);
    connect(Command2, &QPushButton::clicked, this, [this] { filtra(); });
    connect(Command4, &QPushButton::clicked, this, &frmPrimaNota::stampa);

    // A movement left as it was started or shown has nothing to lose: it
    // is dropped without a question.
    connect(datPrimaryRS, &DataControl::validate, this, [this](DataAction azione, bool *salvare) {
        // Three cases are left alone here: no entry in progress, the Update that stores the
        // movement, and an entry the operator has touched, which the next handler deals with.
        if (m_stato == Stato::Consultazione || azione == DataAction::Update || datPrimaryRS->touched())
            return;
        *salvare = false;
        // Going back to Consultazione is what makes the second handler return at once. Qt runs
        // slots in the order they were connected, so with the two swapped the question would
        // appear for an untouched movement too.
        m_stato = Stato::Consultazione;
        AbilitaPulsanti();
        Picture1->setEnabled(false);
    });

    // A movement being added or modified is stored only by Salva.
    connect(datPrimaryRS, &DataControl::validate, this, [this](DataAction azione, bool *salvare) {
        if (m_stato == Stato::Consultazione || azione == DataAction::Update)
            return;
        // Yes drops the entry and closes the panel. Otherwise cancelAction() stops the action that
        // raised the signal, and the state, the panel and the typed values stay for the operator
        // to go on.
        if (chiediSeAbbandonare(QStringLiteral("Il movimento non è stato salvato: abbandonarlo ???"),
                                QStringLiteral("Conferma"))) {
            *salvare = false;
            m_stato = Stato::Consultazione;
            AbilitaPulsanti();
            Picture1->setEnabled(false);
        } else {
            datPrimaryRS->cancelAction();
        }
    });
}

// cmdAggiorna is in neither this list nor that of DisabilitaPulsanti(): it stays clickable, and
// salva() returns false when no entry is in progress.
void frmPrimaNota::AbilitaPulsanti()
{
    for (QPushButton *b : {cmdInserisci, cmdModifica, cmdCancella, cmdChiudi})
        b->setEnabled(true);
}

// Called when an entry starts, so that a second one, a deletion or Chiudi cannot be clicked before
// the first is stored or dropped.
void frmPrimaNota::DisabilitaPulsanti()
{
    for (QPushButton *b : {cmdInserisci, cmdModifica, cmdCancella, cmdChiudi})
        b->setEnabled(false);
}

void frmPrimaNota::vaiAllUltimo()
{
    datPrimaryRS->moveLastIfAny();
}

void frmPrimaNota::aggiungi()
{
    // When addNew() does not go through, the state, the panel and the buttons remain as they were.
    if (!datPrimaryRS->addNew())
        return;
    m_stato = Stato::Aggiunta;
    Picture1->setEnabled(true);
    DisabilitaPulsanti();
    const QString oggi = dataconv::formatDate(QDate::currentDate());
    txtFields(DataMovimento)->setText(oggi);
    txtFields(ScadenzaOperazione)->setText(oggi);
    // Has to follow the two setText() calls: the proposed dates must not count as the operator's
    // work, or leaving an untouched new movement would raise the question in the validate handler.
    datPrimaryRS->markClean();
    // As Tab gives it: the date proposed is selected, a date typed replaces it.
    txtFields(DataMovimento)->setFocus(Qt::TabFocusReason);
}

void frmPrimaNota::modifica()
{
    // An empty book or no current record ends here, before the state changes, so the panel is not
    // opened on nothing.
    if (!datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessun movimento da modificare !!!"), vb::Exclamation);
        return;
    }
    m_stato = Stato::Modifica;
    Picture1->setEnabled(true);
    DisabilitaPulsanti();
    txtFields(DataMovimento)->setFocus(Qt::TabFocusReason);
}

// True means the movement was stored. On each false return the state and the panel are unchanged,
// so after a failed check or a DbError the operator can correct the boxes and press Salva again.
bool frmPrimaNota::salva()
{
    if (m_stato == Stato::Consultazione)
        return false;
    if (!verificacaselle::controllaFinestra(this))
        return false;
    try {
        datPrimaryRS->updateRecord();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Movimento non salvato:\n") + e.message(), vb::Critical);
        return false;
    }
    // The state is reset before the refresh, so that a validate raised by it finds no entry in
    // progress and does not ask about a movement already stored.
    m_stato = Stato::Consultazione;
    datPrimaryRS->refresh();
    AbilitaPulsanti();
    Picture1->setEnabled(false);
    return true;
}

void frmPrimaNota::elimina()
{
    if (!datPrimaryRS->recordOnScreen())
        return;
    // The position is moved off the deleted record only when remove() reports success; otherwise
    // the current movement stays on screen.
    if (datPrimaryRS->remove())
        datPrimaryRS->moveAfterDelete();
}

// The match on Combo1 is exact and case-sensitive: since the box is editable, a typed "attivo"
// ends in the last branch just like an empty one. Both pickers start from the text already in
// Nominativo. The customer picker answers through the callback given here, the supplier picker
// through the cash book pointer it keeps.
void frmPrimaNota::cerca()
{
    // A customer is found by the name the register shows: a company by its
    // name, a person by the surname.
    if (Combo1->currentText() == QLatin1String("Attivo"))
        form<frmCercaCliente>()->cerca(
            this, QStringLiteral("1"),
            [this](const registri::ClienteScelto &cliente) { impostaCliente(cliente); },
            QStringList{QStringLiteral("Denominazione"), QStringLiteral("Cognome")},
            txtFields(Nominativo)->text(), 3200, 4000);
    else if (Combo1->currentText() == QLatin1String("Passivo"))
        form<frmCercaFornitori>()->cerca(this, txtFields(Nominativo)->text());
    else {
        // Neither: the operator is told which box chooses whom to look for.
        MsgBox(QStringLiteral("Scegliere Attivo (cliente) o Passivo (fornitore) in \"Attivo / Passivo\" !!!"),
               vb::OKOnly | vb::Exclamation);
        Combo1->setFocus(Qt::OtherFocusReason);
    }
}

// Fills the boxes and nothing more: name and key reach the table when salva() stores the movement.
void frmPrimaNota::impostaCliente(const registri::ClienteScelto &cliente)
{
    txtFields(Nominativo)->setText(cliente.intestazione());
    txtFields(CodCli)->setText(cliente.idCliente);
}

void frmPrimaNota::impostaFornitore(const QString &denominazione, const QString &codice)
{
    txtFields(Nominativo)->setText(denominazione);
    txtFields(CodFor)->setText(codice);
}

// False means a date was not valid: the record source is then unchanged and the focus goes to the
// offending box. When both are wrong, DAL is reported first.
bool frmPrimaNota::filtra()
{
    const std::optional<QDate> dal = parseDate(Text1->text());
    const std::optional<QDate> al = parseDate(Text2->text());
    if (!dal || !al) {
        MsgBox(!dal ? QStringLiteral("Data DAL non valida !!!") : QStringLiteral("Data AL non valida !!!"),
               vb::Exclamation);
        (!dal ? Text1 : Text2)->setFocus();
        return false;
    }
    // Both limits are included, and the values follow the order of the placeholders, AL before
    // DAL. With DAL 01/03 and AL 31/03 a movement due on either day is kept; with DAL later than
    // AL no row matches. The source stays in force for later refreshes, so a movement saved with a
    // due date outside the period no longer appears.
    datPrimaryRS->setRecordSource(
        QStringLiteral(
            "select * from [PrimaNota] where [ScadenzaOp] <= ? AND [ScadenzaOp] >= ? order by [ScadenzaOp]"),
        {*al, *dal});
    datPrimaryRS->refresh();
    return true;
}

void frmPrimaNota::stampa()
{
    // The title names the period as typed: a DAL or AL that is no date is
    // refused by name, never printed; empty ones print empty.
    if (!verificacaselle::controllaAzione(Command2))
        return;
    // Stays empty when there is no record set. Otherwise it takes the rows of the current source:
    // the whole book until filtra() has run, the filtered period afterwards.
    QList<scadenze::Movimento> movimenti;
    try {
        if (Recordset *rs = datPrimaryRS->recordset())
            movimenti = scadenze::leggiMovimenti(*rs);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere i movimenti:\n") + e.message(), vb::Critical);
        return;
    }
    // An empty period prints its page all the same.
    if (!objStampa)
        objStampa = std::make_unique<Stampa>();
    // objStampa is made at the first print and kept, so later prints from this window use the same
    // object.
    scadenze::stampaPrimaNota(*objStampa, MargineSinistro, Text1->text(), Text2->text(), movimenti);
}
