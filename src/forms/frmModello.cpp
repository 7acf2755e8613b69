/*
 * Shows, edits, looks up and prints records through one table of boxes that creates the editors,
 * binds them to fields and declares their checks. The window is either browsing, with the boxes
 * locked and the grid active, or editing, with the reverse; aggiungi and modifica enter editing,
 * and a successful salva leaves it. The data control moves values between the recordset and the
 * boxes, while the plate look-up writes to the boxes directly, so its results wait for a save.
 * Printing passes the box texts, in index order, to another window.
 */
#include "frmModello.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "CercaPratica.h"
#include "Conversions.h"
#include "DBGrid.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "MsgBox.h"
#include "TextBox.h"
#include "VerificaCaselle.h"
#include "frmUtility.h"
#include "frmUtility1.h"

using namespace moduli::casellamodello;

namespace {

// One row yields a label, an editor, its validation and its field binding, so a new box needs a
// row here, an enum constant and, if Enter should not go to index + 1, a case in prossima.
struct Casella {
    CasellaModello indice;
    const char *campo;
    int maxLength; // 0: none
    const char *etichetta;
    int pannello;                 // 1, 2 or 3
    int left, top, width, height; // twips inside the panel
};

// Look-ups go by indice, so rows need not follow the numbers; their order is the order of
// creation, which Qt takes as the default Tab order.
const Casella caselle[] = {
    {Ufficio, "Ufficio", 40, "UFFICIO PROVINCIALE DI:", 1, 120, 300, 12000, 330},
    {Targa, "Targa", 10, "TARGA", 1, 12300, 300, 2600, 330},
    {Formalita, "Formalita", 100, "FORMALITA'", 1, 120, 900, 12000, 330},
    {Codice, "Codice", 10, "CODICE", 1, 12300, 900, 2600, 330},
    {Cognome, "Cognome", 50, "COGNOME O DENOMINAZIONE SOCIALE", 2, 120, 300, 11000, 330},
    {TipoSocieta, "TipoSocieta", 10, "TIPO SOCIETA'", 2, 11300, 300, 3600, 330},
    {Nome, "Nome", 50, "NOME", 2, 120, 930, 11000, 330},
    {Sesso, "Sesso", 1, "SESSO", 2, 11300, 930, 800, 330},
    {CodiceFiscale, "CodiceFiscale", 16, "CODICE FISCALE", 2, 120, 1560, 2700, 330},
    {ComuneNascita, "ComuneNascita", 50, "COMUNE DI NASCITA", 2, 2940, 1560, 8000, 330},
    {ProvNascita, "ProvNascita", 2, "PROV.", 2, 11060, 1560, 700, 330},
    {DataNascita, "DataNascita", 10, "DATA ", 2, 11880, 1560, 1800, 330},
    {Indirizzo, "Indirizzo", 50, "INDIRIZZO", 2, 120, 2190, 11000, 330},
    {NumeroCivico, "Numero", 10, "NUM. CIVICO", 2, 11300, 2190, 2000, 330},
    {Cap, "Cap", 5, "C.A.P.", 2, 120, 2820, 1000, 330},
    {CittaResidenza, "CittaResidenza", 50, "COMUNE RESIDENZA", 2, 1240, 2820, 5000, 330},
    {FrazioneResidenza, "FrazioneResidenza", 50, "FRAZIONE RESIDENZA", 2, 6360, 2820, 5000, 330},
    {ProvResidenza, "ProvResidenza", 2, "PROV.", 2, 11480, 2820, 700, 330},
    {SoggFavore, "SoggFavore", 10, "SOGG. FAVORE", 2, 12300, 2820, 2000, 330},
    {NCertificato, "NCertificato", 15, "NUMERO CERTIFICATO", 3, 120, 300, 2500, 330},
    {Prezzo, "Prezzo", 11, "PREZZO", 3, 2740, 300, 1565, 330},
    {Acquirente, "Acquirente", 0, "ACQUIRENTE", 3, 120, 960, 4185, 1830},
    {Dichiarazione, "Dichiarazione", 0, "PARTE/I", 3, 120, 3090, 4185, 1950},
};

// Where Enter sends the focus; the plate box (21) looks up instead.
int prossima(int casella)
{
    // Only the jumps that differ from index + 1 are listed. The name boxes go 3, 5, 4, 6 and the
    // birth boxes 8, 10, 9, 11, following the screen from left to right.
    switch (casella) {
    case Ufficio:
        return Targa;
    case Cognome:
        return TipoSocieta;
    case Nome:
        return Sesso;
    case TipoSocieta:
        return Nome;
    case ComuneNascita:
        return ProvNascita;
    case DataNascita:
        return Indirizzo;
    case ProvNascita:
        return DataNascita;
    default:
        return casella + 1; // Formalita to Codice, Sesso to CodiceFiscale, Indirizzo to NumeroCivico ...
    }
}

// The boxes the look-up writes, and Acquirente, the buyer's description.
const int caselleRicerca[] = {Cognome,   Nome, Sesso,          CodiceFiscale, ComuneNascita, DataNascita,
                              Indirizzo, Cap,  CittaResidenza, ProvResidenza, Acquirente};

// A box's kind and bounds, as its field holds them.
verificacaselle::DichiarazioneCasella dichiarazione(const Casella &c)
{
    using verificacaselle::Tipo;
    // Only the text kinds carry the table's maxLength, for instance 5 for Cap and 16 for
    // CodiceFiscale.
    switch (c.indice) {
    case DataNascita:
        // The full name replaces the row's label, which says just "DATA " and would not tell the
        // operator which date is meant.
        return {QStringLiteral("DATA DI NASCITA"), Tipo::Data, verificacaselle::kNascita};
    case Prezzo:
        // Printed on the certificate as an amount ("1.500,00").
        return {QString::fromUtf8(c.etichetta), Tipo::Importo};
    case Acquirente:
    case Dichiarazione:
        return {QString::fromUtf8(c.etichetta), Tipo::Memo};
    case CodiceFiscale:
        return {QString::fromUtf8(c.etichetta),
                Tipo::Testo,
                {0, c.maxLength, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}};
    default:
        return {QString::fromUtf8(c.etichetta).trimmed(), Tipo::Testo, {0, c.maxLength}};
    }
}

} // namespace

// The order matters: createDataControls hands the data control to the grid, createBindings needs
// both the boxes and the data control, and createConnections needs the buttons and boxes. The last
// two calls start the window in browsing mode.
frmModello::frmModello(QWidget *parent) : Form(parent)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    DisabilitaCampi();
    statoPulsanti(false);
}

void frmModello::createControls()
{
    setObjectName(QStringLiteral("frmModello"));
    setWindowTitle(QStringLiteral("Certificato di Proprietà"));
    setFixedSize(tw(15165), tw(9780));
    setBordoFisso(true);

    const QColor azzurrino(0xC0, 0xFF, 0xFF);
    // Slot 0 stays empty so that the index equals the number in Picture1 to Picture5 and in
    // Casella::pannello.
    QFrame *pannelli[6] = {};
    const int geometrie[6][4] = {{0, 0, 0, 0},           {60, 0, 15075, 1275},      {60, 1320, 15075, 3255},
                                 {60, 4620, 4425, 5115}, {4530, 4620, 10605, 4305}, {4530, 8940, 10605, 795}};
    for (int i = 1; i <= 5; ++i) {
        pannelli[i] = new QFrame(this);
        pannelli[i]->setObjectName(QStringLiteral("Picture%1").arg(i));
        pannelli[i]->setFrameShape(QFrame::Panel);
        if (i <= 3) {
            // A plain child frame does not paint its own background, so without this the palette
            // colour would not show.
            pannelli[i]->setAutoFillBackground(true);
            QPalette p = pannelli[i]->palette();
            p.setColor(QPalette::Window, azzurrino);
            pannelli[i]->setPalette(p);
        }
        placeTwips(pannelli[i], geometrie[i][0], geometrie[i][1], geometrie[i][2], geometrie[i][3]);
    }

    const QFont fontCasella = vbFont(QStringLiteral("Arial"), 9.75, true);
    const QFont fontEtichetta = vbFont(QStringLiteral("Arial"), 8.25, true);
    for (const Casella &c : caselle) {
        QFrame *pannello = pannelli[c.pannello];
        auto *l = new QLabel(QString::fromUtf8(c.etichetta), pannello);
        l->setObjectName(arrayName(QStringLiteral("lblLabels"), c.indice));
        l->setFont(fontEtichetta);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
        l->setPalette(lp);
        // The label fills the 240 twips above its box and is at least 1400 wide, so a narrow box
        // such as Sesso (800) keeps its caption readable.
        placeTwips(l, c.left, c.top - 240, std::max(c.width, 1400), 240);
        lblLabels.add(c.indice, l);

        QWidget *w = nullptr;
        // 20 is Acquirente and 22 is Dichiarazione. Both have maxLength 0, so setMaxLength below
        // gets only real limits, from 1 to 100.
        if (c.indice == 20 || c.indice == 22) {
            auto *memo = new QPlainTextEdit(pannello);
            // Tab must leave the box; by default a QPlainTextEdit would insert a tab character.
            memo->setTabChangesFocus(true);
            w = memo;
        } else {
            auto *box = new TextBox(pannello);
            box->setMaxLength(c.maxLength);
            if (c.indice == 19)
                box->setAlignment(Qt::AlignRight);
            w = box;
        }
        w->setObjectName(arrayName(QStringLiteral("txtFields"), c.indice));
        verificacaselle::dichiara(w, dichiarazione(c));
        w->setFont(fontCasella);
        placeTwips(w, c.left, c.top, c.width, c.height);
        txtFields.add(c.indice, w);
    }

    DBGrid1 = new DBGrid(pannelli[4]);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    placeTwips(DBGrid1, 60, 60, 10485, 4185);

    const QFont fontPulsanti = vbFont(QStringLiteral("Arial"), 8.25, true);
    // Each row holds the address of a member pointer, so the loop can store the new button in it.
    // Seven buttons of 1500 twips from 30 end at 10530, inside the panel's 10605.
    const struct {
        QPushButton **p;
        const char *nome;
        const char *caption;
    } pulsanti[] = {{&cmdInserisci, "cmdInserisci", "AGGIUNGI"}, {&cmdModifica, "cmdModifica", "MODIFICA"},
                    {&cmdAggiorna, "cmdAggiorna", "SALVA"},      {&cmdStampa, "cmdStampa", "STAMPA"},
                    {&cmdStampa1, "cmdStampa1", "STAMPA 1"},     {&cmdCancella, "cmdCancella", "ELIMINA"},
                    {&cmdChiudi, "cmdChiudi", "CHIUDI"}};
    int left = 30;
    for (const auto &b : pulsanti) {
        *b.p = new QPushButton(QString::fromUtf8(b.caption), pannelli[5]);
        (*b.p)->setObjectName(QString::fromLatin1(b.nome));
        (*b.p)->setFont(fontPulsanti);
        placeTwips(*b.p, left, 30, 1500, 740);
        left += 1500;
    }
    segnaCancellazione(cmdCancella);
}

void frmModello::createDataControls()
{
    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setDatabaseName(QStringLiteral("Modelli.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [Modello1]"));
    datPrimaryRS->setCaption(QStringLiteral(" "));
    datPrimaryRS->setVisible(false);
    // The birth date a real day, the price an amount, before every write of the request.
    verificacaselle::registra(*datPrimaryRS, this);
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"));
    // salva is the same routine the button runs, so a save started by the control also refreshes
    // the grid and locks the boxes.
    datPrimaryRS->setSave([this] { return salva(); });

    connect(datPrimaryRS, &DataControl::error, this, [](int, const QString &message, int *response) {
        MsgBox(QStringLiteral("Data error event hit err:") + message, vb::OKOnly);
        if (response)
            *response = 0;
    });
    // absolutePosition counts from zero, so the first record shows as 1; with no open recordset
    // the caption is left as it was.
    connect(datPrimaryRS, &DataControl::repositioned, this, [this] {
        setHourglass(false);
        if (Recordset *rs = datPrimaryRS->openedRecordset())
            datPrimaryRS->setCaption(QStringLiteral("Record: ") +
                                     QString::number(rs->absolutePosition() + 1));
    });
    connect(datPrimaryRS, &DataControl::validate, this, [](DataAction action, bool *) {
        if (action == DataAction::Close)
            setHourglass(false);
        setHourglass(true);
    });

    DBGrid1->setColumns({{QStringLiteral("TARGA"), QStringLiteral("Targa"), {}, 1500},
                         {QStringLiteral("NOMINATIVO"), QStringLiteral("Cognome"), {}, 5000},
                         {QStringLiteral("CODICE FISCALE"), QStringLiteral("CodiceFiscale"), {}, 2500}});
    DBGrid1->setDataSource(datPrimaryRS);
}

void frmModello::createBindings()
{
    // The cast decides which bind overload applies. campo must be the field name in Modello1,
    // which can differ from the constant, as Numero does for NumeroCivico.
    for (const Casella &c : caselle) {
        QWidget *w = txtFields(c.indice);
        if (auto *box = qobject_cast<QLineEdit *>(w))
            datPrimaryRS->bind(box, QString::fromLatin1(c.campo));
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            datPrimaryRS->bind(memo, QString::fromLatin1(c.campo));
    }
}

void frmModello::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &frmModello::aggiungi);
    connect(cmdModifica, &QPushButton::clicked, this, &frmModello::modifica);
    connect(cmdAggiorna, &QPushButton::clicked, this, [this] { salva(); });
    connect(cmdCancella, &QPushButton::clicked, this, &frmModello::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmModello::chiudi);
    connect(cmdStampa, &QPushButton::clicked, this, [this] { stampa(false); });
    connect(cmdStampa1, &QPushButton::clicked, this, [this] { stampa(true); });

    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    // Key presses go to the box with the focus, so the window sees them only through a filter on
    // each box.
    for (QWidget *w : txtFields.items()) {
        m_evidenzia->track(w);
        w->installEventFilter(this);
    }
    connect(this, &Form::unloaded, this, [] { setHourglass(false); });
}

bool frmModello::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A negative index means the object is not one of the boxes. The two memo boxes are left
        // out so that Enter starts a new line there; Key_Enter is the keypad's key.
        const int i = txtFields.indexOf(qobject_cast<QWidget *>(watched));
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (i >= 0 && i != Acquirente && i != Dichiarazione &&
            (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            invio(i);
            // Consumes the key, so the box does not handle Enter a second time.
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmModello::invio(int casella)
{
    if (casella == Targa) {
        // The focus stays on the plate when nothing is found, ready for a correction.
        if (ricercaTarga())
            txtFields(Formalita)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With the Tab reason a Qt line edit selects its whole text, so typing replaces it.
    if (QWidget *w = txtFields(prossima(casella)))
        w->setFocus(Qt::TabFocusReason);
}

QString frmModello::testo(int i) const
{
    QWidget *w = txtFields(i);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return box->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    return {};
}

void frmModello::setTesto(int i, const QString &t)
{
    QWidget *w = txtFields(i);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(t);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(t);
}

QStringList frmModello::testi() const
{
    QStringList t;
    // An index without a box would add an empty string, so the later positions would not shift;
    // the print windows receive this list.
    for (int i = Ufficio; i <= Dichiarazione; ++i)
        t << testo(i);
    return t;
}

bool frmModello::ricercaTarga()
{
    const cercapratica::Risultato r = cercapratica::cerca(testo(Targa));
    // An empty plate changes nothing, while a plate that is not found clears the boxes below.
    if (r.esito == cercapratica::EsitoTarga::Vuota)
        return false;
    if (r.esito != cercapratica::EsitoTarga::Trovata) {
        // No box keeps another vehicle's owner beside this plate.
        for (int i : caselleRicerca)
            setTesto(i, QString());
        return false;
    }
    const PraticaSnapshot &p = r.pratica;
    // These calls and caselleRicerca must name the same eleven boxes; one set here but not listed
    // there would keep the previous owner's value after a failed look-up.
    setTesto(Cognome, p.intCognome);
    setTesto(Nome, p.intNome);
    setTesto(Sesso, p.sessoIntestatario);
    setTesto(CodiceFiscale, p.codFiscIntestatario);
    setTesto(ComuneNascita, p.luogoIntestatario);
    setTesto(DataNascita, p.nascitaIntestatario);
    setTesto(Indirizzo, p.indirizzoIntestatario);
    setTesto(Cap, p.capIntestatario);
    setTesto(CittaResidenza, p.cittaIntestatario);
    setTesto(ProvResidenza, p.provIntestatario);
    setTesto(Acquirente, p.intCognome + " " + p.intNome + " nato a " + p.luogoIntestatario + " il " +
                             p.nascitaIntestatario + " residente in " + p.cittaIntestatario + " alla " +
                             p.indirizzoIntestatario);
    return true;
}

void frmModello::statoPulsanti(bool modifica)
{
    // SALVA is enabled exactly when these six are not, which keeps the two modes apart.
    for (QPushButton *b : {cmdInserisci, cmdModifica, cmdStampa, cmdStampa1, cmdCancella, cmdChiudi})
        b->setEnabled(!modifica);
    cmdAggiorna->setEnabled(modifica);
    // A row chosen in the grid while editing would store half a request.
    DBGrid1->setEnabled(!modifica);
}

void frmModello::AbilitaCampi()
{
    for (QLabel *l : lblLabels.items())
        l->setEnabled(true);
    for (QWidget *w : txtFields.items())
        w->setEnabled(true);
}

void frmModello::DisabilitaCampi()
{
    for (QLabel *l : lblLabels.items())
        l->setEnabled(false);
    for (QWidget *w : txtFields.items())
        w->setEnabled(false);
}

void frmModello::aggiungi()
{
    // Unlocked before addNew and locked again if it fails, so a failed start leaves the browsing
    // state.
    AbilitaCampi();
    if (!datPrimaryRS->addNew()) {
        DisabilitaCampi();
        return;
    }
    statoPulsanti(true);
    txtFields(Ufficio)->setFocus(Qt::OtherFocusReason);
}

void frmModello::modifica()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || !datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessuna richiesta da modificare !!!"), vb::Exclamation);
        return;
    }
    try {
        // A record already being edited or added is not opened a second time.
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile modificare il record: ") + e.message(), vb::Critical);
        return;
    }
    // Reached only once the record is open for editing, so a DbError leaves the boxes locked.
    AbilitaCampi();
    statoPulsanti(true);
    txtFields(Ufficio)->setFocus(Qt::OtherFocusReason);
}

bool frmModello::salva()
{
    if (!datPrimaryRS->recordset())
        return false;
    if (!datPrimaryRS->save(QStringLiteral("La richiesta non è stata salvata.")))
        return false; // the request stays on screen and in edit: nothing typed is lost
    // Rebinding lets the grid show the stored values before it is enabled again.
    DBGrid1->rebind();
    statoPulsanti(false);
    DisabilitaCampi();
    return true;
}

void frmModello::elimina()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || !datPrimaryRS->recordOnScreen())
        return;
    // The position moves only if the record was really removed; the grid is rebound in either
    // case.
    if (datPrimaryRS->remove())
        datPrimaryRS->moveAfterDelete();
    DBGrid1->rebind();
}

void frmModello::chiudi()
{
    setHourglass(false);
    unload();
}

void frmModello::stampa(bool secondoLayout)
{
    // The texts come from the boxes, not the recordset, so the page shows what is on screen.
    const QStringList valori = testi();
    if (secondoLayout)
        form<frmUtility1>()->mostraRichiesta(valori);
    else
        form<frmUtility>()->mostraRichiesta(valori);
}
