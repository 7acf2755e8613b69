/*
 * Builds the quote window and takes a quote through adding, editing, checking, saving and printing
 * over one data control on the Preventivi table. Boxes are reached by number through testo and
 * imposta, which hide whether a number is a single-line or a multi-line box, so loops can run over
 * ranges of numbers. The boxes from Nominativo to Veicolo stay locked until aggiungi or modifica,
 * and are locked again by a successful save or deletion. The check controlla is registered on the
 * data control and puts date, prices and total in their final form. Both printouts first ask
 * stampabile.
 */
#include "frmPreventivi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CompilaDocumento.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "Emittente.h"
#include "EvidenziaCampo.h"
#include "Importo.h"
#include "MsgBox.h"
#include "Numerazione.h"
#include "NumeroDigitato.h"
#include "NumeroSuccessivo.h"
#include "Parse.h"
#include "VitaRecord.h"
#include "Preventivo.h"
#include "SSTab.h"
#include "Stampa.h"
#include "VerificaCaselle.h"

using namespace vendite::casellapreventivo;

namespace {

// Shared by calcolaTotale and controlla, so the same condition reads the same while typing and on
// saving.
const QString kTotaleTroppoGrande = QStringLiteral(
    "Il TOTALE supera l'importo più grande che l'archivio può tenere: correggere gli importi !!!");

// One box with its field, length, label and place. The position is in twips inside page `tab`, and
// `righe` chooses a multi-line box kept in txtMemo instead of a TextBox kept in txtFields.
// createControls and createBindings both walk the table, so one row is enough to create, place and
// bind a box.
struct Campo {
    CasellaPreventivo indice;
    const char *campo;
    int larghezza;
    const char *etichetta;
    int tab, x, y, w, h;
    bool righe;
};

// Widgets are created in the order of these rows, and Qt's default Tab order follows creation, so
// moving a row also changes how the keyboard travels through the page.
const Campo campi[] = {
    {Nominativo, "Intestatario", 100, "NOMINATIVO", 0, 240, 300, 6000, 360, false},
    {Indirizzo, "Indirizzo", 100, "INDIRIZZO", 0, 240, 950, 6000, 360, false},
    {Citta, "Citta", 100, "CITTA'", 0, 240, 1600, 3800, 360, false},
    {Cap, "Cap", 5, "C.A.P.", 0, 4200, 1600, 900, 360, false},
    {Provincia, "Provincia", 2, "PROV.", 0, 5300, 1600, 700, 360, false},
    {Telefono, "Telefono", 50, "TELEFONO", 0, 240, 2250, 2900, 360, false},
    {Cellulare, "Cellulare", 50, "CELLULARE", 0, 3340, 2250, 2900, 360, false},
    {NumeroPreventivo, "NumeroPreventivo", 0, "NUMERO PREVENTIVO", 0, 6600, 300, 2000, 360, false},
    {DataPreventivo, "DataPreventivo", 10, "DATA PREVENTIVO", 0, 6600, 950, 2000, 360, false},
    {Veicolo, "Veicolo", 0, "VEICOLO", 0, 240, 2900, 8400, 900, true},
    {Pagamento, "Pagamento", 0, "PAGAMENTO", 1, 240, 6020, 8500, 900, true},
    {Totale, "Totale", 0, "TOTALE", 1, 9000, 6020, 3200, 420, false},
};

} // namespace

frmPreventivi::frmPreventivi()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    // The window opens with the boxes locked, for reading. This comes last because the widgets
    // must exist before they can be disabled.
    abilitaCampi(false);
}

void frmPreventivi::createControls()
{
    setObjectName(QStringLiteral("frmPreventivi"));
    setWindowTitle(QStringLiteral("PREVENTIVI"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 255, 255));
    setPalette(pal);

    // The tabs and the picture scroll when the window is smaller than they are.
    auto *contenuto = new QWidget;
    contenuto->setObjectName(QStringLiteral("Contenuto"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SSTAB1 = new SSTab(contenuto);
    SSTAB1->setObjectName(QStringLiteral("SSTAB1"));
    placeTwips(SSTAB1, 120, 120, 12800, 7800);
    QWidget *pagine[2] = {SSTAB1->addPage(QStringLiteral("PREVENTIVO")),
                          SSTAB1->addPage(QStringLiteral("DESCRIZIONI"))};
    QFont f = font();
    f.setBold(true);
    // The font is captured by reference, so f must stay unchanged while stile is in use; the
    // larger font of the total is made on a copy.
    auto stile = [&f](QWidget *w) {
        w->setFont(f);
        QPalette p = w->palette();
        p.setColor(QPalette::Text, QColor(128, 0, 0));
        w->setPalette(p);
    };
    for (const Campo &c : campi) {
        auto *l = new QLabel(QString::fromUtf8(c.etichetta), pagine[c.tab]);
        // The label sits 260 twips above its box: for "NOMINATIVO", whose box is at 300, it is at
        // 40.
        placeTwips(l, c.x, c.y - 260, c.w, 255);
        QWidget *w;
        if (c.righe) {
            auto *m = new QPlainTextEdit(pagine[c.tab]);
            // Without this the Tab key would insert a tab character in the text instead of moving
            // on.
            m->setTabChangesFocus(true);
            txtMemo.add(c.indice, m);
            verificacaselle::dichiara(
                m, {QString::fromUtf8(c.etichetta).trimmed(), verificacaselle::Tipo::Memo});
            w = m;
        } else {
            auto *t = new TextBox(pagine[c.tab]);
            t->setMaxLength(c.larghezza);
            txtFields.add(c.indice, t);
            // The date is declared with its own kind, which controlla relies on when it asks for
            // the value of this box.
            if (c.indice == DataPreventivo)
                verificacaselle::dichiara(t, {QString::fromUtf8(c.etichetta), verificacaselle::Tipo::Data});
            else
                verificacaselle::dichiara(t, {QString::fromUtf8(c.etichetta).trimmed(),
                                              verificacaselle::Tipo::Testo,
                                              {0, c.larghezza}});
            w = t;
        }
        // A multi-line box is named txtFields(n) as well, although txtMemo holds it, so its object
        // name depends on the number alone.
        w->setObjectName(arrayName(QStringLiteral("txtFields"), c.indice));
        placeTwips(w, c.x, c.y, c.w, c.h);
        stile(w);
        l->setBuddy(w);
    }
    // Read-only stops typing but not setText, which aggiungi and calcolaTotale need to fill in the
    // number and the total.
    txtFields(NumeroPreventivo)->setReadOnly(true);
    txtFields(NumeroPreventivo)->setToolTip(QStringLiteral("Il numero è assegnato al salvataggio"));
    txtFields(Totale)->setReadOnly(true);
    txtFields(Totale)->setAlignment(Qt::AlignRight);
    QFont grande = f;
    grande.setPointSizeF(f.pointSizeF() * 1.4);
    // Must follow the loop above, where stile gave the total the common font.
    txtFields(Totale)->setFont(grande);

    // The lines start under the picture, which stays in view on both tabs.
    constexpr int kPrimaRiga = 1900;
    auto *d = new QLabel(QStringLiteral("DESCRIZIONE"), pagine[1]);
    placeTwips(d, 240, kPrimaRiga - 280, 4000, 255);
    auto *i = new QLabel(QStringLiteral("IMPORTO"), pagine[1]);
    placeTwips(i, 9000, kPrimaRiga - 280, 3000, 255);
    // Line n is placed at 1900 + (n - 1) * 560 twips: the first at 1900, the seventh at 5260,
    // which leaves room for the payment and total boxes at 6020. The first description takes 100
    // characters, the others 60.
    for (int n = 1; n <= 7; ++n) {
        auto *desc = new TextBox(pagine[1]);
        desc->setObjectName(arrayName(QStringLiteral("txtFields"), rigaDescrizione(n)));
        desc->setMaxLength(n == 1 ? 100 : 60);
        placeTwips(desc, 240, kPrimaRiga + (n - 1) * 560, 8500, 400);
        stile(desc);
        verificacaselle::dichiara(desc, {QStringLiteral("DESCRIZIONE riga %1").arg(n),
                                         verificacaselle::Tipo::Testo,
                                         {0, n == 1 ? 100 : 60}});
        txtFields.add(rigaDescrizione(n), desc);
        auto *prezzo = new TextBox(pagine[1]);
        prezzo->setObjectName(
            arrayName(QStringLiteral("txtFields"), vendite::casellapreventivo::rigaPrezzo(n)));
        prezzo->setAlignment(Qt::AlignRight);
        placeTwips(prezzo, 9000, kPrimaRiga + (n - 1) * 560, 3200, 400);
        stile(prezzo);
        // A line may take off (a discount): the amount has its sign, and the
        // whole digits its Currency field keeps.
        verificacaselle::dichiara(
            prezzo,
            {QStringLiteral("IMPORTO riga %1").arg(n), verificacaselle::Tipo::ImportoConSegno, {14, 0}});
        txtFields.add(vendite::casellapreventivo::rigaPrezzo(n), prezzo);
    }

    // The quote printed on its page picture: the first line and its price.
    cmdStampaPreventivo = new QPushButton(QStringLiteral("Stampa Preventivo"), pagine[1]);
    cmdStampaPreventivo->setObjectName(QStringLiteral("cmdStampaPreventivo"));
    cmdStampaPreventivo->setToolTip(QStringLiteral("Stampa il preventivo sulla carta intestata"));
    placeTwips(cmdStampaPreventivo, 9000, 6560, 3200, 450);

    auto *codice = new TextBox(this);
    codice->setObjectName(arrayName(QStringLiteral("txtFields"), Codice));
    codice->setVisible(false);
    txtFields.add(Codice, codice);

    Check1 = new QCheckBox(QStringLiteral("FATTURA IVA "), pagine[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    // The reversed direction puts the tick box to the right of its text.
    Check1->setLayoutDirection(Qt::RightToLeft);
    placeTwips(Check1, 6600, 1600, 2000, 360);

    DBGrid1 = new DBGrid(pagine[0]);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    placeTwips(DBGrid1, 240, 4000, 12200, 2300);
    DBGrid1->verticalHeader()->hide(); // no record selectors
    // The grid keeps the standard colours where it has no rows or columns.
    QPalette griglia = DBGrid1->palette();
    // The palette just read may carry the window colour set on the form, so this role is taken
    // again from the application.
    griglia.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    DBGrid1->setPalette(griglia);

    // Places button k at 240 + k * 2050 twips. With a width of 1900 that leaves gaps of 150, and
    // the sixth button, k = 5, starts at 10490. In the texts an ampersand marks the Alt shortcut,
    // so "Aggi&ungi" answers to Alt+U.
    auto pulsante = [&](const char *nome, const QString &t, int k) {
        auto *b = new QPushButton(t, pagine[0]);
        b->setObjectName(QString::fromLatin1(nome));
        placeTwips(b, 240 + k * 2050, 6500, 1900, 500);
        return b;
    };
    cmdInserisci = pulsante("cmdInserisci", QStringLiteral("Aggi&ungi"), 0);
    cmdModifica = pulsante("cmdModifica", QStringLiteral("&Modifica"), 1);
    cmdAggiorna = pulsante("cmdAggiorna", QStringLiteral("Salva"), 2);
    cmdCancella = pulsante("cmdCancella", QStringLiteral("Elimina"), 3);
    segnaCancellazione(cmdCancella);
    cmdStampa = pulsante("cmdStampa", QStringLiteral("Stampa"), 4);
    cmdChiudi = pulsante("cmdChiudi", QStringLiteral("Chiudi"), 5);

    Picture2 = new QLabel(contenuto);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    placeTwips(Picture2, 9600, 420, 3200, 1500);
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The whole picture is kept because datiStampa hands it to the printout; the window shows only
    // its top left piece, a third of the width by an eighth of the height. From a picture of 2400
    // by 3200 that is 800 by 400, scaled to fit the label without distortion.
    m_carta = QImage(QDir(Database::folder()).filePath(QStringLiteral("Preventivo.jpg")));
    // Without the picture the window opens all the same.
    if (!m_carta.isNull())
        Picture2->setPixmap(
            QPixmap::fromImage(m_carta.copy(0, 0, m_carta.width() / 3, m_carta.height() / 8)
                                   .scaled(Picture2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The minimum equals the opening size of the window.
    contenuto->setMinimumSize(tw(13100), tw(8100));
    layout->addWidget(scorrevole(contenuto, this));
    resizeTwips(13100, 8100);
}

void frmPreventivi::createDataControls()
{
    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setVisible(false);
    datPrimaryRS->setDatabaseName(QStringLiteral("Preventivi.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("Preventivi"));
    // salva does not call controlla itself. The check is attached to the data control, so it
    // belongs to the save whichever way that is started.
    datPrimaryRS->addCheck([this] { return controlla(); });
    controllaNumeroDigitato(*datPrimaryRS, txtFields(NumeroPreventivo), QStringLiteral("NUMERO PREVENTIVO"),
                            {QStringLiteral("Preventivi"),
                             QStringLiteral("NumeroPreventivo"),
                             kNumeroMassimo,
                             {},
                             {},
                             QStringLiteral("un altro preventivo"),
                             {}});
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"),
                              QStringLiteral("Il nuovo preventivo non è stato salvato.\nSalvarlo ???"));
    // The button and the data control use the same method here, so a save started by either also
    // locks the boxes again.
    datPrimaryRS->setSave([this] { return salva(); });
}

void frmPreventivi::createBindings()
{
    for (const Campo &c : campi) {
        if (c.righe)
            datPrimaryRS->bind(txtMemo(c.indice), QString::fromUtf8(c.campo));
        else
            datPrimaryRS->bind(txtFields(c.indice), QString::fromUtf8(c.campo));
    }
    for (int n = 1; n <= 7; ++n) {
        datPrimaryRS->bind(txtFields(rigaDescrizione(n)), QStringLiteral("Descrizione%1").arg(n));
        datPrimaryRS->bind(txtFields(rigaPrezzo(n)), QStringLiteral("Prezzo%1").arg(n));
    }
    datPrimaryRS->bind(txtFields(Codice), QStringLiteral("Codice"));
    datPrimaryRS->bind(chkFatturaIva, QStringLiteral("FatturaIva"));
    DBGrid1->setDataSource(datPrimaryRS);
    // The field named in each column is also the sort key ordinaPerColonna puts in its query, so
    // it must be a real column of Preventivi.
    DBGrid1->setColumns({{QStringLiteral("Num."), QStringLiteral("NumeroPreventivo"), {}, 900},
                         {QStringLiteral("Data"), QStringLiteral("DataPreventivo"), {}, 1300},
                         {QStringLiteral("Veicolo"), QStringLiteral("Veicolo"), {}, 5000},
                         {QStringLiteral("Nominativo"), QStringLiteral("Intestatario"), {}, 4000}});
}

void frmPreventivi::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &frmPreventivi::aggiungi);
    connect(cmdModifica, &QPushButton::clicked, this, &frmPreventivi::modifica);
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmPreventivi::salva);
    connect(cmdCancella, &QPushButton::clicked, this, &frmPreventivi::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmPreventivi::chiudi);
    connect(cmdStampa, &QPushButton::clicked, this, &frmPreventivi::stampa);
    connect(cmdStampaPreventivo, &QPushButton::clicked, this, &frmPreventivi::stampaPreventivo);
    connect(DBGrid1, &DBGrid::headClick, this, &frmPreventivi::ordinaPerColonna);
    connect(tabPagine, &SSTab::click, this, [this](int) { cambioTab(); });
    datPrimaryRS->useStandardEvents();
    // Prices and total of the quote shown read "1.500,00".
    connect(datPrimaryRS, &DataControl::repositioned, this, [this] {
        // Relies on the numbers from Prezzo1 to Totale belonging to the prices and the total. A
        // number with no box is passed over, since testo returns empty text and imposta does
        // nothing.
        for (int n = Prezzo1; n <= Totale; ++n)
            imposta(n, importo::riscrivi(testo(n)));
    });
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::coloreFinestra());
    for (TextBox *t : txtFields.items())
        m_evidenzia->track(t);
    for (QPlainTextEdit *m : txtMemo.items())
        m_evidenzia->track(m);
    // The total follows a price left (shown in its form by its declaration).
    for (int n = Prezzo1; n <= Prezzo7; ++n)
        connect(txtFields(n), &QLineEdit::editingFinished, this, &frmPreventivi::calcolaTotale);
}

void frmPreventivi::abilitaCampi(bool on)
{
    // Each number is looked up in txtFields first and otherwise in txtMemo. The cast gives both
    // branches of the conditional one type, as pointers to the two widget classes do not convert
    // to each other.
    for (int n = Nominativo; n <= Veicolo; ++n)
        if (QWidget *w = txtFields.contains(n) ? static_cast<QWidget *>(txtFields(n)) : txtMemo(n))
            w->setEnabled(on);
    Check1->setEnabled(on);
}

// A number that has no box gives empty text, so callers can loop over a range without testing each
// one.
QString frmPreventivi::testo(int n) const
{
    if (txtFields.contains(n))
        return txtFields(n)->text();
    return txtMemo.contains(n) ? txtMemo(n)->toPlainText() : QString();
}

// Text that is already there is not set again, as that would move the cursor and drop the undo
// history. Locked and read-only boxes are written too.
void frmPreventivi::imposta(int n, const QString &t)
{
    if (txtFields.contains(n)) {
        if (txtFields(n)->text() != t)
            txtFields(n)->setText(t);
    } else if (txtMemo.contains(n) && txtMemo(n)->toPlainText() != t) {
        txtMemo(n)->setPlainText(t);
    }
}

// Collects the text on screen by box number for the document. The values come from the boxes and
// not from the record.
QHash<int, QString> frmPreventivi::caselle() const
{
    QHash<int, QString> c;
    for (int n = Nominativo; n <= Veicolo; ++n)
        c.insert(n, testo(n));
    return c;
}

// Runs when a price box is left or Enter is pressed in it, not at each key, and again from stampa
// before the document is made.
void frmPreventivi::calcolaTotale()
{
    QStringList prezzi;
    for (int n = Prezzo1; n <= Prezzo7; ++n)
        prezzi << testo(n);
    // While the quote is typed a price that is no amount counts 0; "Salva"
    // refuses it. Prices past what an amount holds leave no total, never
    // the last good one.
    const auto totale = vendite::totaleSulloSchermo(prezzi);
    // When no total can be held the box is emptied, and stampa takes that empty box as the sign to
    // stop.
    imposta(Totale, totale.value_or(QString()));
    if (!totale)
        MsgBox(kTotaleTroppoGrande, vb::Exclamation);
}

void frmPreventivi::cambioTab()
{
    // Called at each change of tab, in either direction. Once the first line has text, later
    // changes to the vehicle no longer reach it.
    Recordset *rs = datPrimaryRS->recordset();
    // Only a new quote takes the vehicle as its first line, and only while
    // that line is empty.
    if (rs && rs->editMode() == EditMode::Add && testo(Descrizione1).trimmed().isEmpty())
        imposta(Descrizione1, testo(Veicolo));
}

void frmPreventivi::aggiungi()
{
    // When no new record is begun, the quote on screen and the locks stay as they are.
    if (!iniziaNuovo(*datPrimaryRS))
        return;
    try {
        // This number is shown in advance; the box is handed to salvaNumerato when the quote is
        // stored.
        imposta(NumeroPreventivo, QString::number(numeroSuccessivo(
                                      *datPrimaryRS->database(), QStringLiteral("Preventivi"),
                                      QStringLiteral("NumeroPreventivo"), RegolaNumero::SopraIlMassimo)));
    } catch (const DbError &) {
        // The number is given on save.
    }
    imposta(DataPreventivo, dataconv::formatDate(QDate::currentDate()));
    imposta(Totale, importo::mostra(Currency()));
    // Enabling comes before setFocus because a disabled widget does not take the keyboard focus,
    // and the first tab is shown because the name box is on it.
    abilitaCampi(true);
    tabPagine->setTab(0);
    txtFields(Nominativo)->setFocus(Qt::OtherFocusReason);
    // Must stay after the calls to imposta, which change the boxes. Otherwise a new quote nobody
    // has typed in could count as changed and bring up the question about saving.
    datPrimaryRS->markClean();
}

void frmPreventivi::modifica()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || !datPrimaryRS->recordOnScreen())
        return;
    try {
        // During an addition or an edit already open, edit is not called again, so pressing
        // "Modifica" then only unlocks the boxes and moves the focus. If the edit cannot start,
        // the method returns before unlocking.
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile modificare il preventivo: ") + e.message(), vb::Critical);
        return;
    }
    abilitaCampi(true);
    txtFields(Nominativo)->setFocus(Qt::OtherFocusReason);
}

// Judges the quote before it is stored: first the declared boxes, then the date, then the prices
// and their sum. Its own rewriting of boxes comes after the last test, so a refusal here does not
// leave some of them rewritten and others not.
bool frmPreventivi::controlla()
{
    QStringList prezzi;
    for (int n = Prezzo1; n <= Prezzo7; ++n)
        prezzi << testo(n);
    if (!verificacaselle::controllaFinestra(this))
        return false;
    // Locked while the quote is only shown, the date is the one stored:
    // judged by its declaration all the same.
    const std::optional<QString> giorno = verificacaselle::valoreDellaCasella(txtFields(DataPreventivo));
    if (!giorno)
        return false;
    // A price the operator can type was checked by its declaration; one
    // held by a locked box is named the same way.
    int errato = -1;
    // No total has two causes, told apart by errato. From 0 up it is the position of a price that
    // is no amount: 2 means "IMPORTO riga 3" and box Prezzo1 + 2. Left at -1, the prices are
    // amounts but their sum is too large.
    const std::optional<QString> totale = vendite::totalePreventivo(prezzi, &errato);
    if (!totale && errato >= 0) {
        MsgBox(verificacaselle::messaggio(verificacaselle::Tipo::ImportoConSegno,
                                          QStringLiteral("IMPORTO riga %1").arg(errato + 1),
                                          prezzi.at(errato)),
               vb::Exclamation);
        verificacaselle::vaiAllaCasella(txtFields(Prezzo1 + errato));
        return false;
    }
    if (!totale) {
        MsgBox(kTotaleTroppoGrande, vb::Exclamation);
        // No single price is at fault when the sum is too large, so the focus goes to the first
        // one.
        verificacaselle::vaiAllaCasella(txtFields(Prezzo1));
        return false;
    }
    imposta(DataPreventivo, *giorno);
    for (int n = Prezzo1; n <= Prezzo7; ++n)
        imposta(n, importo::riscrivi(testo(n)));
    // The total stored is the one just computed, not what the box showed, so it agrees with the
    // prices stored beside it.
    imposta(Totale, *totale);
    return true;
}

// Serves the button and the data control. It returns false without a message of its own when no
// quote is on screen.
bool frmPreventivi::salva()
{
    if (!datPrimaryRS->recordOnScreen())
        return false;
    if (!vendite::salvaNumerato(*datPrimaryRS, QStringLiteral("Preventivi"),
                                QStringLiteral("NumeroPreventivo"), *txtFields(NumeroPreventivo),
                                QStringLiteral("Il preventivo non è stato salvato.")))
        return false;
    // Reached only after a successful save; a refused one leaves the boxes open for correction.
    abilitaCampi(false);
    return true;
}

void frmPreventivi::elimina()
{
    // A deletion that did not happen leaves the locks alone, so an edit in progress can go on.
    if (eliminaCorrente(*datPrimaryRS))
        abilitaCampi(false);
}

void frmPreventivi::chiudi()
{
    setHourglass(false);
    unload();
}

bool frmPreventivi::stampa()
{
    // The document carries its number: only a stored quote is printed, so a
    // number on paper is never given to another quote.
    if (!stampabile())
        return false;
    // The document's total is the sum of the prices it shows.
    calcolaTotale();
    // calcolaTotale has already shown its message when it leaves the total empty, so nothing more
    // is said here.
    if (testo(Totale).trimmed().isEmpty())
        return false;
    return CompilaDocumento(QStringLiteral("Preventivo.rtf"), vendite::sostituzioniPreventivo(caselle()));
}

// The one condition for both printouts; a change here affects stampa and stampaPreventivo alike.
bool frmPreventivi::stampabile()
{
    return datPrimaryRS->storedForPrint();
}

// Gathers what the printed page needs, from the boxes and the picture loaded at opening, which is
// null if it could not be read. The left margin and usable width are not filled here:
// stampaPreventivo adds them once the page is set up.
vendite::DatiStampaPreventivo frmPreventivi::datiStampa() const
{
    vendite::DatiStampaPreventivo d;
    d.numero = testo(NumeroPreventivo);
    d.data = testo(DataPreventivo);
    d.descrizione = testo(Descrizione1);
    d.prezzo = testo(Prezzo1);
    d.carta = m_carta;
    d.ditta = emittenteDellaDitta();
    d.marchio = marchioAttuale();
    return d;
}

bool frmPreventivi::stampaPreventivo()
{
    if (!stampabile())
        return false;
    Stampa stampa;
    vendite::DatiStampaPreventivo d = datiStampa();
    // The page is set up on the same Stampa object that is then drawn on, and its measures must be
    // copied into d before the drawing starts.
    const Impaginazione pagina = ImpostaPagina(stampa, Orientamento::Verticale);
    d.margineSinistro = pagina.MargineSinistro;
    d.larghezzaUtile = pagina.LarghezzaUtile;
    return vendite::StampaPreventivo(stampa, d);
}

// Sorts the quotes by the column whose heading was clicked. Index 1, "Data", gives "select * from
// [Preventivi] order by [DataPreventivo]". The order is ascending, and a second click on the same
// heading asks for the same order again.
void frmPreventivi::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> colonne = DBGrid1->columns();
    // An index outside the column list is ignored, since at() must not be called with one.
    if (colIndex < 0 || colIndex >= colonne.size())
        return;
    datPrimaryRS->setRecordSource(
        QStringLiteral("select * from [Preventivi] order by [%1]").arg(colonne.at(colIndex).field));
    datPrimaryRS->refresh();
}
