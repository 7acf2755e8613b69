/*
 * Builds the program's main window: a scrollable panel of picture buttons in framed columns, a
 * menu of further functions, and the handlers that open the other windows. The tables riquadri and
 * pulsanti describe the panel; createControls turns them into group boxes and disabled buttons,
 * and createConnections enables each button it finds a handler for, by object name. The
 * constructor only builds; avvia() then opens the notes' database, loads the parameters and sets
 * the caption. Both ways out, the close box and USCITA PROGRAMMA, go through chiudiFinestre(),
 * where an open window or an unsaved note can keep the program running.
 */
#include "MDIForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <optional>
#include <QFileInfo>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DataControl.h"
#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"
#include "OrdineFinestre.h"
#include "PictureButton.h"
#include "ShellCommon.h"
#include "frmAbout.h"
#include "frmAutentica.h"
#include "frmElencoClienti.h"
#include "frmGestPass.h"
#include "frmPost.h"
#include "frmStampante.h"
#include "frmTabPostit.h"

#include "frmAgenzie.h"
#include "frmCanali.h"
#include "frmFornitori.h"
#include "frmIntestazione.h"
#include "frmParametri.h"
#include "frmClienti.h"
#include "frmRivenditori.h"

#include "frmPratica.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"
#include "ContrattiFinestre.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"
#include "frmCodiceFiscale.h"

#include "Lanciatori.h"
#include "frmAllegato2.h"
#include "frmAllegatoD.h"
#include "frmEsenzioneIpt.h"
#include "frmModTT.h"
#include "frmTargaProva.h"
#include "frmElencoPratiche.h"
#include "frmPraticaNolo.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"
#include "frmVeicoli.h"
#include "Contabilita.h"
#include "frmSceltaScadenze.h"
#include "Esenzione.h"
#include "frmEsenzione.h"
#include "frmEsenzione1.h"
#include "frmSceltaAnno.h"
#include "frmModello.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"

namespace {

// The caption until impostaIntestazione finds a company name. It ends in a space, so avvia() trims
// it before using it as a message box title.
const QString captionIniziale = QStringLiteral("SOFTWARE RUK ");

// Twips of the panel's layout.
constexpr int buttonWidth = 1680;
// With six buttons in a column the last one starts at 360 + 5 * 1665 = 8685 and ends at 10275,
// inside a frame 10455 high. A seventh would not fit.
constexpr int buttonHeight = 1590;
// Distance from one button's top to the next: the height of 1590 plus a gap of 75.
constexpr int buttonStep = 1665;
// Leaves room above the first button for the group box's title.
constexpr int firstButtonTop = 360;

// One group box of the panel. Positions and sizes are twips measured from the corner of Picture1.
struct Riquadro {
    // Becomes the object name of the group box, and is the key that Pulsante::frame refers to.
    const char *name;
    const char *caption;
    int left, top, width, height;
};

// The frames stand side by side: the last ends at 15165 + 1950 = 17115, just before the exit
// button at 17145. Widening one means moving those to its right, the exit button and the size of
// Picture1. Frame6 and Frame8 share a column and, being 2400 high, hold one button each, which
// ends at 360 + 1590 = 1950.
const Riquadro riquadri[] = {
    {"Frame1", "Archivi", 45, 45, 1905, 10455},
    {"Frame3", "Gestione Pratiche", 2025, 45, 5325, 10455},
    {"Frame4", "Noleggio", 7380, 45, 1860, 10455},
    {"Frame5", "Stampe", 9270, 45, 1950, 10455},
    {"Frame6", "Esenzione", 11250, 45, 1860, 2400},
    {"Frame8", "Trasporto", 11250, 2520, 1860, 2400},
    {"Frame2", "Fatturazione", 13185, 45, 1950, 10455},
    {"Frame7", "Utilita'", 15165, 45, 1950, 10455},
};

// One button of the panel. There is no vertical position here: it follows from the order of the
// entries, so moving an entry within its column moves the button.
struct Pulsante {
    // Must equal the name of an entry in riquadri; createControls looks up both the parent widget
    // and the frame's width by it.
    const char *frame;
    int left; // twips inside the frame; -1 centred
    // Becomes the object name, by which createConnections finds the button. For the listing
    // buttons it is also the key passed to elenchi::lanciaElenco, so renaming one here alone cuts
    // it off from its action.
    const char *name;
    const char *caption;
    // Base name of the icon, completed to a resource path by immagine().
    const char *picture;
};

// Top to bottom within each column.
const Pulsante pulsanti[] = {
    {"Frame1", -1, "cmdFornitori", "FORNITORI", "fornitori"},
    {"Frame1", -1, "cmdClienti", "CLIENTI", "clienti"},
    {"Frame1", -1, "cmdAgenzie", "AGENZIE", "agenzie"},
    {"Frame1", -1, "cmdCanali", "CANALI", "canali"},
    {"Frame1", -1, "cmdParametri", "PARAMETRI LAVORO", "parametri"},
    {"Frame1", -1, "cmdIntestazione", "INTESTAZIONE", "intestazione"},

    {"Frame3", 90, "cmdInserimentoPratica", "INSERIMENTO PRATICA", "pratica"},
    {"Frame3", 90, "cmdElaboraGiacenza", "ELABORA GIACENZA", "elenco"},
    {"Frame3", 90, "cmdElaboraTotali", "ELABORA TOTALI", "elenco"},
    {"Frame3", 90, "cmdPreventivi", "PREVENTIVI", "preventivi"},
    {"Frame3", 90, "cmdPrenotazione", "PRENOTAZIONI", "prenotazioni"},
    {"Frame3", 90, "cmdContratti", "CONTRATTI", "contratti"},
    {"Frame3", 1800, "cmdGiacAnnuali", "ELENCO GIACENZE ANNUALI", "elenco"},
    {"Frame3", 1800, "cmdGiacCanale", "ELENCO GIACENZE PER CANALE", "canali"},
    {"Frame3", 1800, "cmdGiacIva", "ELENCO GIACENZE CON IVA", "elenco"},
    {"Frame3", 1800, "cmdGiacMargine", "ELENCO GIACENZE CON MARGINE", "elenco"},
    {"Frame3", 1800, "cmdAcqDate", "ELENCO ACQUISTI TRA DUE DATE", "prenotazioni"},
    {"Frame3", 1800, "CMDaCQiVA", "ELENCO ACQUISTI IVA", "elenco"},
    {"Frame3", 3510, "cmdAcqMargine", "ELENCO ACQUISTI MARGINE", "elenco"},
    {"Frame3", 3510, "cmdAcqCanale", "ELENCO ACQUISTI CANALE", "canali"},
    {"Frame3", 3510, "cmdVenditeDate", "ELENCO VENDITE TRA DUE DATE", "prenotazioni"},
    {"Frame3", 3510, "cmdElencoVenditeIva", "ELENCO VENDITE IVA", "elenco"},
    {"Frame3", 3510, "cmdElencoVenditeMargine", "ELENCO VENDITE MARGINE", "elenco"},
    {"Frame3", 3510, "cmdVenditeCanale", "ELENCO VENDITE CANALE", "canali"},

    {"Frame4", -1, "cmdInsNoleggio", "INSERIMENTO PRATICA NOLEGGIO", "pratica"},
    {"Frame4", -1, "cmdElaboraNoleggio", "ELABORA NOLEGGIO", "elenco"},
    {"Frame4", -1, "Command1", "VEICOLI IN NOLEGGIO", "auto"},

    {"Frame5", -1, "cmdListino", "LISTINO VEICOLI", "auto"},
    {"Frame5", -1, "Command9", "STAMPA B59/2000", "stampa"},
    {"Frame5", -1, "Command10", "STAMPA B64/2000", "stampa"},
    {"Frame5", -1, "Command7", "DELEGA TARGA PROVA", "stampa"},
    {"Frame5", -1, "Command12", "MODELLO TT/2120", "stampa"},
    {"Frame5", -1, "Command11", "ESENZIONE IPT", "stampa"},

    {"Frame6", -1, "Command5", "ESENZIONE", "esenzione"},
    {"Frame8", -1, "cmdTrasporto", "DOCUMENTO DI TRASPORTO", "trasporto"},

    {"Frame2", -1, "Command13", "FATTURE IVA", "fattura"},
    {"Frame2", -1, "Command14", "FATTURE MARGINE", "fattura"},
    {"Frame2", -1, "Command16", "FATTURE PROVVIGIONI", "fattura"},
    {"Frame2", -1, "Command15", "PRIMA NOTA", "primanota"},
    {"Frame2", -1, "Command18", "INSERIMENTO SCADENZE", "scadenze"},
    {"Frame2", -1, "Command17", "ELABORA SCADENZE", "scadenze"},

    {"Frame7", -1, "Command23", "AUTENTICAZIONE PROGRAMMA", "password"},
    {"Frame7", -1, "Command21", "INSERISCI POSTIT", "postit"},
    {"Frame7", -1, "Command22", "VISUALIZZA ELENCO POSTIT", "postit_elenco"},
    {"Frame7", -1, "Command20", "CODICI FISCALI", "codicefiscale"},
};

// The family asked for is Liberation Sans, whose character widths match Arial's, and the result is
// bold at every size.
QFont arial(double points)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// Turns a picture's base name into its path in the program's resources: "clienti" gives
// ":/shell/icons/clienti.png".
QString immagine(const char *name)
{
    return QStringLiteral(":/shell/icons/%1.png").arg(QLatin1String(name));
}

} // namespace

// The order matters: createMenu uses the layout that createControls installs, and
// createConnections needs the buttons to exist.
MDIForm1::MDIForm1()
{
    setWindowTitle(captionIniziale);
    // Escape never ends the program: USCITA PROGRAMMA does.
    setProperty("rukSenzaEscape", true);
    createControls();
    createMenu();
    createDataControls();
    createConnections();
}

// Works in two passes: the frames first, kept by name, then the buttons, each placed in its frame
// below the previous one of the same column.
void MDIForm1::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    area = new QScrollArea(this);
    layout->addWidget(area);
    area->setObjectName(QStringLiteral("area"));
    area->setFrameShape(QFrame::NoFrame);
    Picture1 = new QWidget;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The panel keeps its size whatever the window's; the scroll area shows scroll bars when the
    // window is smaller.
    Picture1->setFixedSize(tw(18855), tw(10785));
    // Picture1 was made without a parent; setWidget makes the scroll area its owner.
    area->setWidget(Picture1);

    QHash<QString, QGroupBox *> frames;
    for (const Riquadro &r : riquadri) {
        auto *g = new QGroupBox(QString::fromUtf8(r.caption), Picture1);
        g->setObjectName(QString::fromLatin1(r.name));
        g->setFont(arial(14.25));
        g->setGeometry(tw(r.left), tw(r.top), tw(r.width), tw(r.height));
        frames.insert(g->objectName(), g);
    }

    // The next free top for each column. The key joins frame and left edge, because Frame3 holds
    // three columns (90, 1800 and 3510) that fill independently.
    QHash<QString, int> nextTop;
    for (const Pulsante &p : pulsanti) {
        QGroupBox *frame = frames.value(QString::fromLatin1(p.frame));
        // The frame's entry, needed for its width. It is read without a check when a button is
        // centred, which is why the frame name has to be present in riquadri.
        const Riquadro *r = nullptr;
        for (const Riquadro &x : riquadri)
            if (QLatin1String(x.name) == QLatin1String(p.frame))
                r = &x;
        // Centring uses whole twips: in Frame1, (1905 - 1680) / 2 gives 112. All centred buttons
        // of a frame get the same left, so they share one column key.
        const int left = p.left >= 0 ? p.left : (r->width - buttonWidth) / 2;
        const QString column = QStringLiteral("%1/%2").arg(QLatin1String(p.frame)).arg(left);
        // A column's first button falls back to 360. In Frame1, FORNITORI takes 360 and stores
        // 2025 under "Frame1/112", which CLIENTI then takes, storing 3690.
        const int top = nextTop.value(column, firstButtonTop);
        nextTop.insert(column, top + buttonStep);

        auto *b = new PictureButton(QString::fromUtf8(p.caption), immagine(p.picture), frame);
        b->setObjectName(QString::fromLatin1(p.name));
        b->setFont(arial(8.25));
        b->setGeometry(tw(left), tw(top), tw(buttonWidth), tw(buttonHeight));
        // Windows of areas still to come: the button stands, not yet usable.
        b->setEnabled(false);
    }

    // The exit button is not in the table: it stands outside the frames, nearly as tall as the
    // panel, and is not disabled like the others.
    auto *uscita = new PictureButton(QStringLiteral("USCITA PROGRAMMA"), immagine("uscita"), Picture1);
    uscita->setObjectName(QStringLiteral("Command2"));
    uscita->setFont(arial(8.25));
    uscita->setGeometry(tw(17145), tw(225), tw(1680), tw(10230));
}

// Every entry gets an object name, which voce() searches for. Entries need no enabling step: they
// are connected as they are added.
void MDIForm1::createMenu()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // The menu bar is handed to the window's layout, which keeps it above the scroll area; the
    // layout must therefore be installed already.
    layout()->setMenuBar(menuBar);
    mnuAltreFunzioni = menuBar->addMenu(QStringLiteral("&Altre funzioni"));
    mnuAltreFunzioni->setObjectName(QStringLiteral("mnuAltreFunzioni"));

    // The type of azione is left open so that the same helper takes a slot of this class or a
    // lambda, as the listings below need.
    const auto aggiungi = [this](const char *name, const QString &testo, auto azione) {
        QAction *a = mnuAltreFunzioni->addAction(testo);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, azione);
    };
    aggiungi("mnuRivenditori", QStringLiteral("Rivenditori"), &MDIForm1::mnuRivenditori_Click);
    aggiungi("mnuElencoClienti", QStringLiteral("Elenco clienti"), &MDIForm1::mnuElencoClienti_Click);
    aggiungi("mnuSceltaScadenze", QStringLiteral("Scelta scadenze"), &MDIForm1::mnuSceltaScadenze_Click);
    mnuAltreFunzioni->addSeparator();
    aggiungi("mnuResidenza", QStringLiteral("Dichiarazione di residenza"), &MDIForm1::mnuResidenza_Click);
    aggiungi("mnuRappresentante", QStringLiteral("Dichiarazione del legale rappresentante"),
             &MDIForm1::mnuRappresentante_Click);
    aggiungi("mnuModello", QStringLiteral("Richieste certificati di proprietà"), &MDIForm1::mnuModello_Click);
    mnuAltreFunzioni->addSeparator();
    aggiungi("mnuEsenzioneManuale", QStringLiteral("Elenco esenzioni: inserimento manuale"),
             &MDIForm1::mnuEsenzioneManuale_Click);
    aggiungi("mnuAciCorrente", QStringLiteral("Esenzione: file ACI nella cartella di lavoro"),
             &MDIForm1::mnuAciCorrente_Click);
    mnuAltreFunzioni->addSeparator();
    // One entry per listing, named by its key. The lambda keeps its own copy of the key, since v
    // does not outlive the loop. The Latin-1 bytes are a temporary that lasts until the call ends,
    // long enough because aggiungi copies the name into a QString.
    for (const elenchi::VoceElenco &v : elenchi::vociElenchi())
        aggiungi(v.chiave.toLatin1().constData(), v.titolo,
                 [chiave = v.chiave] { elenchi::lanciaElenco(chiave); });
    mnuAltreFunzioni->addSeparator();
    aggiungi("mnuUtente", QStringLiteral("Utente"), &MDIForm1::mnuUtente_Click);
    aggiungi("mnuStampante", QStringLiteral("Stampante..."), &MDIForm1::mnuStampante_Click);
    aggiungi("mnuInformazioni", QStringLiteral("Informazioni su Ruk"), &MDIForm1::mnuInformazioni_Click);
}

// Finds a menu entry by object name, not by its visible text; null when there is none. Separators
// carry no name, so an empty argument would return the first of them.
QAction *MDIForm1::voce(const QString &name) const
{
    for (QAction *a : mnuAltreFunzioni->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Prepares the hidden control that reads the company's heading. Its refresh() is left to
// impostaIntestazione, which avvia() calls only after checking that Tabelle.mdb exists.
void MDIForm1::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Tabelle.mdb"));
    Data1->setRecordSource(QStringLiteral("Intestazione"));
    Data1->setVisible(false);
    // Only the caption reads it, and the caption fails silently.
    connect(Data1, &DataControl::error, this, [](int, const QString &, int *response) { *response = 0; });
}

PictureButton *MDIForm1::pulsante(const QString &name) const
{
    return pnlPulsanti->findChild<PictureButton *>(name);
}

// Enabling and connecting go together here: a button of the table that is given no handler stays
// visible but grey. A new button therefore needs both an entry in pulsanti and a line in this
// method.
void MDIForm1::createConnections()
{
    // The button found is used without a null check, so the name must be one that pulsante() can
    // find.
    const auto collega = [this](const char *name, void (MDIForm1::*slot)()) {
        PictureButton *b = pulsante(QString::fromLatin1(name));
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, slot);
    };
    collega("cmdFornitori", &MDIForm1::cmdFornitori_Click);
    collega("cmdAgenzie", &MDIForm1::cmdAgenzie_Click);
    collega("cmdCanali", &MDIForm1::cmdCanali_Click);
    collega("cmdParametri", &MDIForm1::cmdParametri_Click);
    collega("cmdIntestazione", &MDIForm1::cmdIntestazione_Click);
    collega("cmdClienti", &MDIForm1::cmdClienti_Click);
    collega("cmdInserimentoPratica", &MDIForm1::cmdInserimentoPratica_Click);
    collega("cmdElaboraGiacenza", &MDIForm1::cmdElaboraGiacenza_Click);
    collega("cmdElaboraTotali", &MDIForm1::cmdElaboraTotali_Click);
    collega("Command13", &MDIForm1::Command13_Click);
    collega("Command14", &MDIForm1::Command14_Click);
    collega("Command16", &MDIForm1::Command16_Click);
    collega("cmdInsNoleggio", &MDIForm1::cmdInsNoleggio_Click);
    collega("cmdElaboraNoleggio", &MDIForm1::cmdElaboraNoleggio_Click);
    collega("Command1", &MDIForm1::Command1_Click);
    collega("cmdPreventivi", &MDIForm1::cmdPreventivi_Click);
    collega("cmdTrasporto", &MDIForm1::cmdTrasporto_Click);
    collega("Command20", &MDIForm1::Command20_Click);
    collega("Command23", &MDIForm1::Command23_Click);
    collega("Command21", &MDIForm1::Command21_Click);
    collega("Command22", &MDIForm1::Command22_Click);
    collega("Command2", &MDIForm1::Command2_Click);
    // The deadlines and the cash book.
    const auto contabilita = [this](const char *name, void (*apri)()) {
        // The same steps as collega, for plain functions instead of slots of this class. Passing
        // this as context ends the connection together with the window.
        PictureButton *b = pulsante(QString::fromLatin1(name));
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, apri);
    };
    contabilita("Command15", &scadenze::apriPrimaNota);
    contabilita("Command18", &scadenze::apriSceltaLibri);
    contabilita("Command17", &scadenze::apriSceltaScadenze);
    // The listing buttons ("Gestione Pratiche" and "LISTINO VEICOLI").
    for (const QString &nome : elenchi::pulsantiElenchi()) {
        // The names come from elenchi, not from the table above, so one without a button on the
        // panel is skipped instead of used.
        PictureButton *b = pulsante(nome);
        if (!b)
            continue;
        b->setEnabled(true);
        // The name is captured by copy, because the lambda runs long after the loop has ended.
        connect(b, &QPushButton::clicked, this, [nome] { elenchi::lanciaElenco(nome); });
    }
    collega("Command9", &MDIForm1::Command9_Click);
    collega("Command10", &MDIForm1::Command10_Click);
    collega("Command7", &MDIForm1::Command7_Click);
    collega("Command12", &MDIForm1::Command12_Click);
    collega("Command11", &MDIForm1::Command11_Click);
    collega("Command5", &MDIForm1::Command5_Click);
    collega("cmdContratti", &MDIForm1::cmdContratti_Click);
    collega("cmdPrenotazione", &MDIForm1::cmdPrenotazione_Click);
}

void MDIForm1::cmdContratti_Click()
{
    vendite::apriElencoContratti();
}

void MDIForm1::cmdPrenotazione_Click()
{
    vendite::apriPrenotazioni();
}

// Opens what the program cannot run without and returns false, after telling the operator, if that
// fails. The caption and the reopening of the notes come later and do not change the result.
bool MDIForm1::avvia()
{
    try {
        // Checked before the first opening so that a missing archive is reported with the folder
        // it was looked for in. The exception goes to the handler below, like a failure of the
        // three steps that follow.
        if (!QFileInfo::exists(Database::filePath(QStringLiteral("Tabelle.mdb"))))
            throw DbError(QStringLiteral("Archivio Tabelle.mdb non trovato nella cartella dei dati %1.")
                              .arg(Database::folder()));
        m_note.apriDatabase();
        CaricaParametri();
        m_note.apriRecordset();
    } catch (const DbError &e) {
        // The failure may come after the notes' database was opened, so the notes are closed
        // before the message is shown.
        m_note.chiudi();
        MsgBox(QStringLiteral("Impossibile avviare il programma:\n") + e.message(), vb::Critical | vb::OKOnly,
               captionIniziale.trimmed());
        return false;
    }

    // From here on a failing step is skipped.
    impostaIntestazione();
    // The notes float over this window: it needs its own native window
    // before they are shown, or they would open behind it.
    winId();
    // Given before riapri(), so that the notes already have their window when they are shown.
    m_note.setFinestra(this);
    try {
        m_note.riapri();
    } catch (const DbError &) {
        // The notes stay closed; the program starts without them.
    }
    return true;
}

// Replaces the initial caption with the company's name from the first record of Intestazione. With
// no record, a blank name or a database error the caption stays as it was.
void MDIForm1::impostaIntestazione()
{
    try {
        Data1->setRecordSource(QStringLiteral("select * from [Intestazione]"));
        Data1->refresh();
        if (!Data1->recordOnScreen())
            return;
        Recordset *rs = Data1->recordset();
        rs->moveFirst();
        // The company's name, once.
        const QString nome = StrNonNull(rs->value(QStringLiteral("Ragione Sociale"))).trimmed();
        // A null field or one of spaces alone ends up empty here, and an empty title is not set.
        if (!nome.isEmpty())
            setWindowTitle(nome);
    } catch (const DbError &) {
        // No company name: the window keeps its caption.
    }
}

// Tells apart the two origins of a close: spontaneous() is true when the window system asks for
// it, false when the program calls close(). The second kind goes straight to Form, without
// questions about the other windows.
void MDIForm1::closeEvent(QCloseEvent *e)
{
    // Closing the main window by its close box ends the program, as "USCITA PROGRAMMA".
    if (e->spontaneous()) {
        // Refused at once, so that the main window is still there if the operator decides to stay.
        // The program ends through g_endProgram, not by this event being accepted.
        e->ignore();
        if (chiudiFinestre())
            programma::g_endProgram(0);
        return;
    }
    Form::closeEvent(e);
}

void MDIForm1::cmdFornitori_Click()
{
    form<frmFornitori>()->mostraDavanti(0, 0);
}

void MDIForm1::cmdClienti_Click()
{
    form<frmClienti>()->mostraDavanti(0, 0);
}

void MDIForm1::cmdAgenzie_Click()
{
    form<frmAgenzie>()->mostraDavanti(0, 0);
}

void MDIForm1::cmdCanali_Click()
{
    form<frmCanali>()->mostraDavanti(0, 0);
}

void MDIForm1::cmdParametri_Click()
{
    form<frmParametri>()->mostraDavanti(0, 0);
}

// The record is prepared before the window is shown, so the operator does not see it unprepared.
void MDIForm1::cmdIntestazione_Click()
{
    frmIntestazione *w = form<frmIntestazione>();
    w->preparaRecord();
    w->mostraDavanti(0, 0);
}

void MDIForm1::cmdInserimentoPratica_Click()
{
    frmPratica *w = form<frmPratica>();
    try {
        // Creating the dossier writes to the database and can fail; in that case the message is
        // shown and the window is not brought up.
        w->nuovaPratica();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile creare la nuova pratica:\n") + e.message(), vb::Critical);
        return;
    }
    w->mostraDavanti(0, 0);
}

void MDIForm1::cmdElaboraGiacenza_Click()
{
    frmListIncGiac *w = form<frmListIncGiac>();
    // A list opens on its last record.
    w->DataList->moveLastIfAny();
    w->mostraDavanti(0, 0);
}

void MDIForm1::cmdElaboraTotali_Click()
{
    frmListInc *w = form<frmListInc>();
    // A list opens on its last record.
    w->DataList->moveLastIfAny();
    w->mostraDavanti(0, 0);
}

// The three invoice buttons work alike: the window is moved to its last invoice first and shown
// afterwards.
void MDIForm1::Command13_Click()
{
    frmFatturaVeicoli *w = form<frmFatturaVeicoli>();
    w->vaiAllUltima();
    w->mostraDavanti(0, 0);
}

void MDIForm1::Command14_Click()
{
    frmFatturaSenza *w = form<frmFatturaSenza>();
    w->vaiAllUltima();
    w->mostraDavanti(0, 0);
}

void MDIForm1::Command16_Click()
{
    frmFatturaIva1 *w = form<frmFatturaIva1>();
    w->vaiAllUltima();
    w->mostraDavanti(0, 0);
}

void MDIForm1::cmdInsNoleggio_Click()
{
    frmPraticaNolo *w = form<frmPraticaNolo>();
    // A false result means there is no new letter to fill in, so the window is not shown.
    if (w->nuovaLettera())
        w->mostraDavanti(0, 0);
}

void MDIForm1::cmdElaboraNoleggio_Click()
{
    frmElencoPratiche *w = form<frmElencoPratiche>();
    // A list opens on its last record.
    w->DataList->moveLastIfAny();
    w->mostraDavanti(0, 0);
}

void MDIForm1::Command1_Click()
{
    form<frmVeicoli>()->mostraDavanti(0, 0);
}

void MDIForm1::cmdPreventivi_Click()
{
    form<frmPreventivi>()->mostraDavanti(0, 0);
}

void MDIForm1::cmdTrasporto_Click()
{
    frmTrasporto *w = form<frmTrasporto>();
    w->mostraDavanti(0, 0);
    // Replaces the whole window state, after the window has been shown; mnuSceltaScadenze_Click
    // instead adds the flag to the state beforehand.
    w->setWindowState(Qt::WindowMaximized);
}

void MDIForm1::Command20_Click()
{
    // No mode: the window must never copy into a dossier opened earlier.
    form<frmCodiceFiscale>()->apri();
}

void MDIForm1::Command9_Click()
{
    form<frmAllegato2>()->mostraDavanti(0, 0);
}

void MDIForm1::Command10_Click()
{
    form<frmAllegatoD>()->mostraDavanti(0, 0);
}

void MDIForm1::Command7_Click()
{
    form<frmTargaProva>()->mostraDavanti(0, 0);
}

void MDIForm1::Command12_Click()
{
    form<frmModTT>()->mostraDavanti(0, 0);
}

void MDIForm1::Command11_Click()
{
    form<frmEsenzioneIpt>()->mostraDavanti(0, 0);
}

void MDIForm1::Command5_Click()
{
    // The same position that chiediPeriodo uses, so the chooser opens in one place whichever way
    // it is reached.
    form<frmSceltaAnno>()->mostraDavanti(6000, 3500);
}

void MDIForm1::Command23_Click()
{
    form<frmGestPass>()->mostraDavanti();
}

void MDIForm1::Command21_Click()
{
    try {
        m_note.nuovo();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile creare il postit:\n") + e.message(), vb::Critical);
    }
}

void MDIForm1::Command22_Click()
{
    // Must be read before form<frmTabPostit>() is called, since that call loads the window and the
    // answer would then be true every time.
    const bool nuova = !formLoaded<frmTabPostit>();
    frmTabPostit *t = form<frmTabPostit>();
    if (nuova) {
        // Done once for each newly loaded window. Connecting at every click would make riapri()
        // run several times at one closing, and Qt applies a change of modality only to a window
        // that is not yet shown.
        t->setWindowModality(Qt::ApplicationModal);
        // When the table closes the notes are shown again as it left them.
        connect(t, &Form::unloaded, this, [this] {
            try {
                m_note.riapri();
            } catch (const DbError &e) {
                MsgBox(QStringLiteral("Impossibile riaprire i postit:\n") + e.message(), vb::Critical);
            }
        });
    }
    t->mostraDavanti();
}

// Returns true when the program may end. It stops at the first refusal, and the windows closed up
// to then stay closed. Nothing is ended here: that is left to the callers.
bool MDIForm1::chiudiFinestre()
{
    // Each open window closes as by its close box: typed work is checked,
    // and the operator asked about it; one that stays open keeps the
    // program running. Each comes to the front first, so a question or a
    // refused box is seen with the record it is about.
    // The window in front is asked about first. A window closing may close others.
    QList<QPointer<Form>> davanti;
    // The list is copied before anything is closed, and holds guarded pointers: a window destroyed
    // while another closes turns null and is skipped below, instead of being used after its end.
    for (Form *f : finestreDavantiPrima())
        davanti << f;
    for (const QPointer<Form> &finestra : davanti) {
        // The notes stay as they are: they keep their place by themselves.
        if (!finestra || finestra == this || !finestra->isVisible() || qobject_cast<frmPost *>(finestra))
            continue;
        // Comes before close(), which may put a question to the operator.
        finestra->mostraPerChiedere();
        // close() returns false when the window refuses the event, for example because the
        // operator chose to go on working in it.
        if (!finestra->close())
            return false;
    }
    // A note's text not stored yet is tried once more; what still cannot be
    // stored goes only on the operator's word.
    for (frmPost *nota : frmPost::aperte()) {
        QString perche;
        // A note that stores its text needs no question; otherwise perche receives the reason,
        // which the question below quotes.
        if (nota->salvaTesto(&perche))
            continue;
        // The note is brought forward first, so the operator sees the text that would be lost
        // before answering.
        nota->mostraDavanti();
        if (!chiediSeAbbandonare(
                QStringLiteral("Il testo del post-it non è stato salvato: %1\nUscendo ora andrà "
                               "perso. Uscire comunque?")
                    .arg(perche)))
            return false;
    }
    return true;
}

// Ends the program by the same check as the close box, so neither way skips the questions about
// unsaved work.
void MDIForm1::Command2_Click()
{
    if (!chiudiFinestre())
        return;
    programma::g_endProgram(0);
}

void MDIForm1::mnuRivenditori_Click()
{
    form<frmRivenditori>()->mostraDavanti(1500, 500);
}

void MDIForm1::mnuElencoClienti_Click()
{
    frmElencoClienti *w = form<frmElencoClienti>();
    w->apri(QStringLiteral("Elenco Totale Clienti"), QStringLiteral("1"));
    w->mostraDavanti(0, 0);
}

void MDIForm1::mnuSceltaScadenze_Click()
{
    // Placed at the top-left corner; its own settings maximise it.
    frmSceltaScadenze *w = form<frmSceltaScadenze>();
    // Adds the maximised flag and keeps the other flags of the window's state.
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
    w->mostraDavanti(0, 0);
}

void MDIForm1::mnuResidenza_Click()
{
    form<frmResidenza>()->mostraDavanti(0, 0);
}

void MDIForm1::mnuRappresentante_Click()
{
    form<frmRappresentante>()->mostraDavanti(0, 0);
}

void MDIForm1::mnuModello_Click()
{
    form<frmModello>()->mostraDavanti(0, 0);
}

namespace {

// The period the suspension windows show, else the one typed in the period
// chooser; nullopt when neither names one.
std::optional<esenzione::Periodo> periodoAperto()
{
    // formLoaded is asked first because form<> would otherwise load the window just to look at it.
    // A list window that is loaded but hidden does not count, and neither does one whose period
    // periodoDigitato rejects: both fall through to the chooser.
    if (formLoaded<frmEsenzione>() && form<frmEsenzione>()->isVisible()) {
        const esenzione::Periodo p = form<frmEsenzione>()->periodo();
        if (esenzione::periodoDigitato(p.anno, p.quadrimestre))
            return p;
    }
    // Here being loaded is enough: the text typed in the chooser counts even while it is hidden.
    // Text that names no period gives nullopt, which makes the caller ask.
    if (formLoaded<frmSceltaAnno>()) {
        const frmSceltaAnno *c = form<frmSceltaAnno>();
        return esenzione::periodoDigitato(c->TxtAnno->text(), c->TxtQuadri->text());
    }
    return std::nullopt;
}

// Without a period the chooser opens, as "ESENZIONE" opens it, and says why.
// The message belongs to the active window: asked before the window manager
// has activated the chooser, it would keep the main window over it. So it
// waits for that a moment, and the chooser comes forward again after it.
void chiediPeriodo(const QString &perche)
{
    // A guarded pointer, because events are processed below and the chooser may be closed and
    // destroyed meanwhile, in the wait or while the message is open.
    QPointer<frmSceltaAnno> scelta = form<frmSceltaAnno>();
    scelta->mostraDavanti(6000, 3500);
    QElapsedTimer attesa;
    attesa.start();
    // Ends when the chooser becomes active, when it is gone, or after about half a second. The
    // limit is needed because a window manager may never activate it, and the message must still
    // appear.
    while (scelta && !scelta->isActiveWindow() && attesa.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    MsgBox(perche, vb::Exclamation);
    if (scelta)
        scelta->mostraDavanti();
}

} // namespace

// Without a period the operator is sent to the chooser and the action ends there: the entry has to
// be chosen again once the period is typed.
void MDIForm1::mnuEsenzioneManuale_Click()
{
    const std::optional<esenzione::Periodo> periodo = periodoAperto();
    if (!periodo) {
        chiediPeriodo(QStringLiteral("Indicare l'anno e il quadrimestre in \"Seleziona Quadrimestre\", poi "
                                     "scegliere di nuovo l'inserimento manuale !!!"));
        return;
    }
    frmEsenzione1 *w = form<frmEsenzione1>();
    // The period is set before the window is shown; the early return above ensures that periodo
    // holds a value here.
    w->apri(*periodo);
    w->mostraDavanti(0, 0);
}

void MDIForm1::mnuAciCorrente_Click()
{
    // The workbook is written from the list window, as its "ACI" button does.
    if (!formLoaded<frmEsenzione>() || !form<frmEsenzione>()->isVisible()) {
        // Stricter than the manual entry: a period typed in the chooser is not enough, since the
        // file is written by the list window, which must be open and visible.
        chiediPeriodo(QStringLiteral("Aprire prima l'elenco del quadrimestre con \"Modifica/Stampa "
                                     "Esenzione\", poi scegliere di nuovo il file ACI !!!"));
        return;
    }
    form<frmEsenzione>()->creaFileAciCorrente();
}

void MDIForm1::mnuUtente_Click()
{
    frmAutentica::apri();
}

void MDIForm1::mnuStampante_Click()
{
    frmStampante *w = form<frmStampante>();
    // Runs at every opening, so a window still loaded from before is filled again before it is
    // shown.
    w->carica();
    w->mostraDavanti();
}

void MDIForm1::mnuInformazioni_Click()
{
    form<frmAbout>()->mostraDavanti();
}
