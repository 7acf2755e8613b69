/*
 * Runs a window where transport documents are browsed in a grid, edited in boxes, saved, deleted
 * and printed, all through the one record of datPrimaryRS. Two tables of box descriptions drive
 * both the building of the boxes and their binding to columns. aggiungi and modifica open the
 * boxes; salva writes the record, and the checks registered on the data control can stop it. A
 * number that has been printed stays with its document, so changing, deleting and printing consult
 * or extend the same register of kept numbers. Leaving the plate box fills the consignee and
 * vehicle data from the matching practice.
 */
#include "frmTrasporto.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QTime>

#include "AltroDocumento.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "LetturaPratica.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Numerazione.h"
#include "NumeroDigitato.h"
#include "NumeroSuccessivo.h"
#include "Parse.h"
#include "VitaRecord.h"
#include "Emittente.h"
#include "Stampa.h"
#include "StampaBolla.h"
#include "VerificaCaselle.h"

using namespace vendite::casellatrasporto;

namespace {

// One row describes one box: createControls builds it from this and createBindings ties it to the
// column named in campo. The tables are filled by position, so a member added or moved here shifts
// the values of every row.
struct Campo {
    vendite::casellatrasporto::CasellaTrasporto indice;
    const char *campo;
    int larghezza;
    const char *etichetta;
    int x, y, w; // twips inside its panel
    // Has a default so that plain text rows can leave it out; a row whose content must be a
    // number, date, time or weight has to name its type.
    verificacaselle::Tipo tipo = verificacaselle::Tipo::Testo;
};

// Header panel: number, suffix, plate (the date is the masked box).
const Campo testata[] = {
    {NumeroDocumento, "Numero", 0, "N° DOCUM.", 120, 400, 1300, verificacaselle::Tipo::Numero},
    {Tipo, "Tipo", 5, "", 1480, 400, 900},
    {Targa, "Targa", 10, "TARGA ", 5000, 400, 1800},
};

// The last three rows have width 0: their boxes are created and bound but never shown, so that
// brand, model and chassis found by plate are stored with the document.
const Campo corpo[] = {
    {RiferimentoPratica, "Riferimento Pratica", 0, "RIF. PRAT.", 120, 400, 1500},
    {Cliente, "Cliente", 0, "NOMINATIVO / RAGIONE SOCIALE", 1800, 400, 6000},
    {IndirizzoCliente, "IndirizzoCliente", 50, "INDIRIZZO", 120, 1100, 5000},
    {CittaCliente, "CittaCliente", 0, "CITTA'", 5300, 1100, 3200},
    {CapCliente, "CapCliente", 0, "CAP", 8700, 1100, 900},
    {ProvCliente, "ProvCliente", 0, "PROV.", 9800, 1100, 800},
    {PIvaCliente, "PIvaCliente", 16, "P.IVA", 120, 1800, 2600},
    {CFCliente, "CFCliente", 16, "COD.FISC.", 2900, 1800, 2800},
    {Trasporto, "Trasporto", 50, "TRASPORTO A MEZZO", 120, 2500, 3400},
    {Aspetto, "Aspetto", 0, "ASPETTO DEI BENI", 3700, 2500, 3400},
    {Causale, "Causale", 0, "CAUSALE", 7300, 2500, 3300},
    {Colli, "Colli", 20, "COLLI", 120, 3200, 1500, verificacaselle::Tipo::Quantita},
    {Peso, "Peso", 20, "PESO", 1800, 3200, 1500, verificacaselle::Tipo::Peso},
    {DataTrasporto, "DataTrasporto", 10, "DATA TRASPORTO", 3500, 3200, 1600, verificacaselle::Tipo::Data},
    {OraTrasporto, "Ora Trasporto", 10, "ORA TRASPORTO", 5300, 3200, 1400, verificacaselle::Tipo::Ora},
    {Quantita, "Quantita", 20, "Q.TA'", 6900, 3200, 1200, verificacaselle::Tipo::Quantita},
    {Vettore, "Vettore", 100, "VETTORE", 120, 6600, 5000},
    {IndirizzoVettore, "Indirizzo Vettore", 100, "INDIRIZZO VETTORE", 5300, 6600, 5300},
    {Marca, "Marca", 50, "", 0, 0, 0},
    {Modello, "Modello", 50, "", 0, 0, 0},
    {Telaio, "Telaio", 30, "", 0, 0, 0},
};

// The documents' numbers: fiscal, so one that reached paper is kept.
NumeriTabella numerazioneTrasporto()
{
    // The number check, the test for a printed number and its registration at printing all use
    // this description. They must keep sharing it, or a number registered by one would not be
    // found by another.
    return {QStringLiteral("Trasporto"),
            QStringLiteral("Numero"),
            kNumeroMassimo,
            {},
            {},
            QStringLiteral("un altro documento di trasporto"),
            {}};
}

// Held in a function-local static, so it exists from its first use and is shared by all windows of
// this class. While it is empty, scegli asks with a dialog.
frmTrasporto::Scelta &scelta()
{
    static frmTrasporto::Scelta s;
    return s;
}

// Returns the position in voci, counted from 0, or a negative number when nothing was chosen. The
// caller uses the result as an index into its own list, so voci must be in the same order as that
// list.
int scegli(const QStringList &voci)
{
    if (scelta())
        return scelta()(voci);
    bool ok = false;
    const QString v = QInputDialog::getItem(
        nullptr, QStringLiteral("Scelta pratica"),
        QStringLiteral("Più pratiche con questa targa: scegliere la pratica"), voci, 0, false, &ok);
    // Picking the second entry gives 1; cancelling the dialog gives -1 whatever entry was
    // highlighted.
    return ok ? int(voci.indexOf(v)) : -1;
}

} // namespace

// Replaces the way a practice is picked for every window of this class, open ones included.
// Setting an empty function brings the dialog back.
void frmTrasporto::setScelta(Scelta s)
{
    scelta() = std::move(s);
}

// The order matters: the later steps use the boxes, buttons and data control that createControls
// makes. The window starts in browsing state, with the boxes closed and the grid open.
frmTrasporto::frmTrasporto()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    abilitaCampi(false);
}

void frmTrasporto::createControls()
{
    setObjectName(QStringLiteral("frmTrasporto"));
    setWindowTitle(QStringLiteral("Documento di Trasporto"));
    auto pannello = [this](const char *nome, int x, int y, int w, int h, QColor colore) {
        auto *p = new QWidget(this);
        p->setObjectName(QString::fromLatin1(nome));
        // Without this a plain child widget does not paint its own background, and the colour set
        // in the palette would not show.
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, colore);
        p->setPalette(pal);
        placeTwips(p, x, y, w, h);
        return p;
    };
    const QColor azzurro(192, 255, 255);
    Picture1 = pannello("Picture1", 0, 0, 10845, 945, azzurro);
    Picture2 = pannello("Picture2", 0, 960, 10845, 8235, azzurro);
    Picture6 = pannello("Picture6", 10890, 0, 8145, 9195, palette().color(QPalette::Window));
    QWidget *Picture7 = pannello("Picture7", 0, 9225, 19050, 1410, palette().color(QPalette::Window));

    // Turns one table row into a box, its check and its label. The box is registered under the
    // row's index, which is how the rest of the class reaches it, so an index must not appear in
    // two rows.
    auto casella = [this](const Campo &c, QWidget *sotto) {
        auto *t = new TextBox(sotto);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), c.indice));
        t->setMaxLength(c.larghezza);
        txtFields.add(c.indice, t);
        // A hidden box stops here, with no position, check or label, but it is already in
        // txtFields, so binding it and setting its text work as for the others.
        if (c.w == 0) {
            t->setVisible(false);
            return;
        }
        placeTwips(t, c.x, c.y, c.w, 360);
        // The width goes to the check for plain text only: Targa passes 10, while Peso, though 20
        // wide, passes 0 because its type decides what it may hold.
        verificacaselle::dichiara(t, {QString::fromUtf8(c.etichetta).trimmed(),
                                      c.tipo,
                                      {0, c.tipo == verificacaselle::Tipo::Testo ? c.larghezza : 0}});
        if (*c.etichetta) {
            auto *l = new QLabel(QString::fromUtf8(c.etichetta), sotto);
            // Labels sit 270 twips above their box, so a box at 400 has its label at 130. They are
            // at least 1500 wide because a caption can be longer than its box: PROV. belongs to a
            // box of 800.
            placeTwips(l, c.x, c.y - 270, std::max(c.w, 1500), 255);
            l->setBuddy(t);
        }
    };
    for (const Campo &c : testata)
        casella(c, Picture1);
    for (const Campo &c : corpo)
        casella(c, Picture2);
    txtFields(NumeroDocumento)->setAlignment(Qt::AlignRight);
    // The practice reference is not typed by the user; compilaDaTarga sets it from the practice
    // found.
    txtFields(RiferimentoPratica)->setReadOnly(true);

    auto *lblData = new QLabel(QStringLiteral("DATA"), Picture1);
    placeTwips(lblData, 2600, 130, 1500, 255);
    // The date needs a masked box, so it stands outside the tables; its label, check and binding
    // are each written by hand.
    MaskEdBox1 = new MaskEdBox(Picture1);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    placeTwips(MaskEdBox1, 2600, 400, 1600, 360);
    lblData->setBuddy(MaskEdBox1);
    verificacaselle::dichiara(MaskEdBox1, {QStringLiteral("DATA"), verificacaselle::Tipo::Data});

    auto *desc = new QLabel(QStringLiteral("DESCRIZIONE"), Picture2);
    placeTwips(desc, 120, 3630, 3000, 255);
    Commento = new QPlainTextEdit(Picture2);
    // Named like an element of txtFields but not added to that array, which holds TextBox objects.
    // Code has to go through Commento to reach the description.
    Commento->setObjectName(arrayName(QStringLiteral("txtFields"), Descrizione));
    // Tab moves on to the next control, as in the single-line boxes, instead of being typed into
    // the text.
    Commento->setTabChangesFocus(true);
    placeTwips(Commento, 120, 3900, 10500, 2300);
    desc->setBuddy(Commento);
    verificacaselle::dichiara(Commento, {desc->text().trimmed(), verificacaselle::Tipo::Memo});

    DBGrid1 = new DBGrid(Picture6);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    placeTwips(DBGrid1, 60, 60, 8020, 9070);

    auto pulsante = [Picture7](const char *nome, const QString &t, int k) {
        auto *b = new QPushButton(t, Picture7);
        b->setObjectName(QString::fromLatin1(nome));
        // Buttons are 3100 wide in steps of 3175, leaving a gap of 75. The sixth, with k = 5,
        // starts at 15935 and ends at 19035, just inside the panel's 19050, so a seventh would not
        // fit.
        placeTwips(b, 60 + k * 3175, 50, 3100, 1305);
        return b;
    };
    cmdInserisci = pulsante("cmdInserisci", QStringLiteral("Aggi&ungi"), 0);
    Command1 = pulsante("Command1", QStringLiteral("Mo&difica"), 1);
    cmdAggiorna = pulsante("cmdAggiorna", QStringLiteral("&Salva"), 2);
    Command2 = pulsante("Command2", QStringLiteral("Sta&mpa"), 3);
    Command4 = pulsante("Command4", QStringLiteral("Elimina"), 4);
    segnaCancellazione(Command4);
    cmdChiudi = pulsante("cmdChiudi", QStringLiteral("&Chiudi"), 5);

    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setCaption(QStringLiteral(" "));
    datPrimaryRS->setVisible(false);
    resizeTwips(19050, 10650);
    setWindowState(Qt::WindowMaximized);
}

void frmTrasporto::createDataControls()
{
    datPrimaryRS->setDatabaseName(QStringLiteral("Trasporto.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("Trasporto"));
    // Registered on the data control rather than called from salva, so that the check belongs to
    // the write itself and not to one button.
    datPrimaryRS->addCheck([this] { return controlla(); });
    controllaNumeroDigitato(*datPrimaryRS, txtFields(NumeroDocumento), QStringLiteral("N° DOCUM."),
                            numerazioneTrasporto(), NumeroNuovi::SeDigitato);
    datPrimaryRS->setQuestion(
        QStringLiteral("Salvare ???"),
        QStringLiteral("Il nuovo documento di trasporto non è stato salvato.\nSalvarlo ???"));
    // A save started by the data control's question takes the same path as the button, so the
    // number handling and the closing of the boxes apply there too.
    datPrimaryRS->setSave([this] { return salva(); });
}

void frmTrasporto::createBindings()
{
    // The loops read the tables that built the boxes, hidden ones included: a row added there gets
    // its box and its binding together, but its campo must be a column of the record source.
    for (const Campo &c : testata)
        datPrimaryRS->bind(txtFields(c.indice), QString::fromUtf8(c.campo));
    for (const Campo &c : corpo)
        datPrimaryRS->bind(txtFields(c.indice), QString::fromUtf8(c.campo));
    // Date and description are not in the tables, so they need their own bindings; without these
    // lines they would be shown and typed but not tied to the record.
    datPrimaryRS->bind(mskData, QStringLiteral("Data"));
    datPrimaryRS->bind(Commento, QStringLiteral("Commento"));
    DBGrid1->setDataSource(datPrimaryRS);
    DBGrid1->setColumns(
        {{QStringLiteral("N° Doc"), QStringLiteral("Numero"), {}, 1000},
         {QString(), QStringLiteral("Tipo"), {}, 700},
         {QStringLiteral("Data Doc."), QStringLiteral("Data"), QStringLiteral("dd/mm/yyyy"), 1300},
         {QStringLiteral("Cliente"), QStringLiteral("Cliente"), {}, 4600}});
}

void frmTrasporto::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &frmTrasporto::aggiungi);
    connect(Command1, &QPushButton::clicked, this, &frmTrasporto::modifica);
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmTrasporto::salva);
    connect(Command2, &QPushButton::clicked, this, &frmTrasporto::stampa);
    connect(Command4, &QPushButton::clicked, this, &frmTrasporto::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmTrasporto::chiudi);
    datPrimaryRS->useStandardEvents();
    // eventFilter sees the plate box losing focus only because of this registration.
    txtFields(Targa)->installEventFilter(this);
}

// The plate is looked up when its box loses focus, and only while the header is enabled, so that
// moving through stored documents does not overwrite their boxes. The event is passed on in every
// case, because the box still has to handle its own loss of focus.
bool frmTrasporto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFields(Targa) && event->type() == QEvent::FocusOut && pnlTestata->isEnabled())
        compilaDaTarga();
    return Form::eventFilter(watched, event);
}

// Boxes and grid are opposite states: while a document is being typed the grid is disabled, so
// another row cannot be picked halfway through.
void frmTrasporto::abilitaCampi(bool on)
{
    pnlTestata->setEnabled(on);
    pnlCorpo->setEnabled(on);
    pnlElenco->setEnabled(!on);
}

// The number and the type to propose are read before the new record is started, so a database
// error at that point leaves the window as it was. Returns true only when the boxes are open on a
// new document.
bool frmTrasporto::aggiungi()
{
    int numero = 1;
    QString tipo;
    try {
        auto db = datPrimaryRS->database();
        numero = int(numeroSuccessivo(*db, QStringLiteral("Trasporto"), QStringLiteral("Numero"),
                                      RegolaNumero::SopraIlMassimo));
        // The type is carried over from the document with the highest number, and on equal numbers
        // from the one with the highest IdTrasporto: of two documents numbered 12 with ids 3 and
        // 7, the second gives its type.
        tipo =
            StrNonNull(db->scalar(QStringLiteral("select [Tipo] from [Trasporto] where [Numero] is not null "
                                                 "order by [Numero] desc, [IdTrasporto] desc")));
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile aggiungere il documento: ") + e.message(), vb::Critical);
        return false;
    }
    // Adding stops here when the new record cannot start: the document on
    // screen is left as it was.
    if (!iniziaNuovo(*datPrimaryRS))
        return false;
    abilitaCampi(true);
    proponiNumero(txtFields(NumeroDocumento), numero);
    txtFields(Tipo)->setText(tipo);
    mskData->setText(dataconv::formatDate(QDate::currentDate()));
    // Forgets the plate of the previous document, so that typing the same plate on this one still
    // triggers the lookup.
    m_targaCompilata.clear();
    txtFields(Targa)->setFocus(Qt::OtherFocusReason);
    // Has to follow the filling of number, type and date: these are proposals, and must not count
    // as changes typed by the user.
    datPrimaryRS->markClean();
    return true;
}

bool frmTrasporto::modifica()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || !datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessun documento da modificare !!!"), vb::Exclamation);
        return false;
    }
    try {
        // A record already being added or edited is carried on as it is; edit is called only when
        // neither is in progress.
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile modificare il documento: ") + e.message(), vb::Critical);
        return false;
    }
    abilitaCampi(true);
    // The plate already on the document counts as looked up. Otherwise merely passing through its
    // box would replace the stored consignee, transport data and description with those of the
    // practice.
    m_targaCompilata = txtFields(Targa)->text().trimmed().toUpper();
    txtFields(Cliente)->setFocus(Qt::OtherFocusReason);
    return true;
}

// The boxes are checked first, so the question about a printed document is asked only once their
// contents are acceptable. False from either step stops the write.
bool frmTrasporto::controlla()
{
    // The transport's date, time, counts and weight are stored in one form;
    // a box that holds none stops the write, and everything typed stays.
    if (!verificacaselle::controllaFinestra(this))
        return false;
    return controllaStampato();
}

// True lets the write go on, false stops it. A true result may also leave m_altroDocumento set,
// which tells salva that the change must become a new document; clearing it at the start keeps an
// earlier answer from affecting this save.
bool frmTrasporto::controllaStampato()
{
    // The paper names the document by its number and consignee: with
    // another number it is another document; with another consignee the
    // printed one stays as it is and the change becomes a new document.
    m_altroDocumento = false;
    Recordset *rs = datPrimaryRS->recordset();
    // Only an edited record has stored values to compare with the boxes; a new one has no earlier
    // paper to contradict.
    if (!rs || rs->editMode() != EditMode::Edit)
        return true;
    QString numero;
    try {
        numero = StrNonNull(rs->value(QStringLiteral("Numero"))).trimmed();
        const bool altroNumero = txtFields(NumeroDocumento)->text().trimmed() != numero;
        const bool altroCliente = txtFields(Cliente)->text().trimmed() !=
                                  StrNonNull(rs->value(QStringLiteral("Cliente"))).trimmed();
        // The register is queried only if number or consignee differs. With 15 stored and 16
        // typed, the save passes without a question if 15 was never printed, and asks first if it
        // was.
        if ((!altroNumero && !altroCliente) ||
            !numeroTenuto(*datPrimaryRS->database(), numerazioneTrasporto(), numero.toLongLong()))
            return true;
        // Comes before the question on the number: when both have changed, only this one is asked,
        // since a new document leaves the printed one alone.
        if (altroCliente) {
            if (MsgBox(legami::domandaAltroAcquirente(
                           {QStringLiteral("Il documento di trasporto n° ") + numero,
                            QStringLiteral("è già stato stampato"), QStringLiteral("destinatario"),
                            QStringLiteral("un nuovo documento di trasporto")}),
                       vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes) {
                m_altroDocumento = true;
                return true;
            }
            verificacaselle::vaiAllaCasella(txtFields(Cliente));
            return false;
        }
        if (MsgBox(
                QStringLiteral("Il documento di trasporto n° %1 è già stato stampato: con un altro numero è "
                               "un altro documento, e il numero %1 non sarà dato ad altri documenti.\n"
                               "Salvare comunque il documento ???")
                    .arg(numero),
                vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes)
            return true;
        // After a No the cursor goes back to the number and control falls through to the final
        // return, which a database error also reaches; in both cases nothing is written.
        verificacaselle::vaiAllaCasella(txtFields(NumeroDocumento));
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message(), vb::OKOnly | vb::Critical);
    }
    return false;
}

bool frmTrasporto::salva()
{
    if (!datPrimaryRS->recordOnScreen())
        return false;
    // The flag is passed as a function, not as a value, because controllaStampato sets it only
    // when the checks of this write run; a value read here would still be that of the previous
    // save.
    if (!vendite::salvaNumerato(
            *datPrimaryRS, QStringLiteral("Trasporto"), QStringLiteral("Numero"), *txtFields(NumeroDocumento),
            QStringLiteral("Il documento non è stato salvato."), [this] { return m_altroDocumento; }))
        return false;
    // Reached only after a successful save; on failure the boxes stay open with what was typed.
    abilitaCampi(false);
    return true;
}

// Builds the question from the state of the record, asks it, and only then deletes. If the printed
// state cannot be read, nothing is deleted, because the user could not be warned.
void frmTrasporto::elimina()
{
    if (!datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessun documento da eliminare !!!"), vb::Exclamation);
        return;
    }
    const QString numero = txtFields(NumeroDocumento)->text().trimmed();
    const QString giorno = txtFields(DataTrasporto)->text().trimmed();
    // Names the document in the question, for example "Documento n° 12 del 03/05/2024", where the
    // day is the transport date. The date is left out if its box is empty, and also when there is
    // no number.
    QString cosa = numero.isEmpty() ? QStringLiteral("Documento nuovo, non salvato")
                                    : QStringLiteral("Documento n° ") + numero;
    if (!numero.isEmpty() && !giorno.isEmpty())
        cosa += QStringLiteral(" del ") + giorno;
    QString domanda = QStringLiteral("Cancellare questo documento ???");
    try {
        Recordset *rs = datPrimaryRS->recordset();
        // Uses the number in the record, not the one in the box, which may have been changed
        // without saving. A record still being added counts as 0, which skips the test below.
        const qint64 stored =
            rs->editMode() == EditMode::Add ? 0 : rs->value(QStringLiteral("Numero")).toLongLong();
        if (stored > 0 && numeroTenuto(*datPrimaryRS->database(), numerazioneTrasporto(), stored))
            domanda =
                QStringLiteral("Questo documento è già stato stampato: la carta porta il numero %1, che "
                               "non sarà più dato a un altro documento.\nCancellare comunque questo "
                               "documento ???")
                    .arg(stored);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere il documento: ") + e.message(), vb::Critical);
        return;
    }
    if (!chiediCancellazioneDi(domanda, cosa))
        return;
    if (eliminaCorrente(*datPrimaryRS))
        abilitaCampi(false);
}

void frmTrasporto::chiudi()
{
    setHourglass(false);
    unload();
}

// Looks the plate up among the practices and copies the chosen one into the boxes. Returns true
// only when they were filled; an empty plate, one already handled, no match, a cancelled choice or
// a read error gives false and leaves them unchanged.
bool frmTrasporto::compilaDaTarga()
{
    const QString targa = txtFields(Targa)->text().trimmed();
    // The comparison ignores case and outer spaces: after "AB123CD" was handled, " ab123cd" is not
    // looked up again.
    if (targa.isEmpty() || targa.toUpper() == m_targaCompilata)
        return false;
    QList<PraticaSnapshot> trovate;
    try {
        // A failed read does not mark the plate as handled, so leaving the box again repeats the
        // search.
        trovate = letturapratica::conTarga(*Database::open(QStringLiteral("Pratiche.mdb")), targa);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Ricerca della targa non riuscita: ") + e.message(), vb::Critical);
        return false;
    }
    if (trovate.isEmpty()) {
        // Told once: leaving the box again with the same plate is not stopped by it.
        m_targaCompilata = targa.toUpper();
        MsgBox(QStringLiteral("Targa non trovata !!!"), vb::Exclamation);
        return false;
    }
    int scelto = 0;
    if (trovate.size() > 1) {
        QStringList voci;
        // Entries are added in the order of trovate, which lets the chosen position serve directly
        // as its index.
        for (const PraticaSnapshot &p : trovate)
            voci << QStringLiteral("Pratica %1 - %2 %3 - %4 %5")
                        .arg(p.numRif, p.marca, p.modello, p.intCognome, p.intNome);
        scelto = scegli(voci);
        // A cancelled choice is not remembered either, so the list is offered again the next time
        // the box is left.
        if (scelto < 0)
            return false;
    }
    const PraticaSnapshot &p = trovate.at(scelto);
    // A practice without a reference keeps the one already shown, whereas the boxes below are
    // overwritten even with empty values.
    if (!p.numRif.isEmpty())
        txtFields(RiferimentoPratica)->setText(p.numRif);
    txtFields(Marca)->setText(p.marca);
    txtFields(Modello)->setText(p.modello);
    txtFields(Telaio)->setText(p.telaio);
    txtFields(Cliente)->setText(p.intCognome + QStringLiteral(" ") + p.intNome);
    txtFields(IndirizzoCliente)->setText(p.indirizzoIntestatario);
    txtFields(CapCliente)->setText(p.capIntestatario);
    txtFields(CittaCliente)->setText(p.cittaIntestatario);
    txtFields(ProvCliente)->setText(p.provIntestatario);
    txtFields(PIvaCliente)->setText(p.pIvaIntestatario);
    txtFields(CFCliente)->setText(p.codFiscIntestatario);
    // Date, time and quantity start from now and 1 at each match, and the description is rewritten
    // too, so texts typed before the plate was changed are replaced.
    txtFields(DataTrasporto)->setText(dataconv::formatDate(QDate::currentDate()));
    txtFields(OraTrasporto)->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
    txtFields(Quantita)->setText(QStringLiteral("1"));
    Commento->setPlainText(QStringLiteral("N° 1 veicolo:\nMarca/Modello: ") + p.marca + QStringLiteral(" ") +
                           p.modello + QStringLiteral("\nTarga: ") + txtFields(Targa)->text() +
                           QStringLiteral("\nTelaio n°: ") + p.telaio);
    m_targaCompilata = targa.toUpper();
    return true;
}

// The order is the rule here: store the document, register its number as printed, then print.
// Returning early at either of the first two steps means no paper comes out.
bool frmTrasporto::stampa()
{
    if (!datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessun documento da stampare !!!"), vb::Exclamation);
        return false;
    }
    // The document carries its number: only a stored one is printed, so a
    // number on paper is never given to another document.
    if (!datPrimaryRS->storedForPrint())
        return false;
    // Stored, or given up: the boxes are no longer being typed into.
    if (datPrimaryRS->recordset()->editMode() == EditMode::None)
        abilitaCampi(false);
    // From its first printout the number is the document's for good.
    try {
        // Takes the number from the stored record. Registering comes before printing, so a
        // printout that fails afterwards still leaves the number kept, while the reverse order
        // could put an unregistered number on paper.
        tieniNumero(*datPrimaryRS->database(), numerazioneTrasporto(),
                    datPrimaryRS->recordset()->value(QStringLiteral("Numero")).toLongLong());
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Il documento NON è stato stampato: il suo numero non si può registrare come "
                              "stampato:\n%1")
                   .arg(e.message()),
               vb::OKOnly | vb::Critical);
        return false;
    }
    // The sheet is filled with the texts on screen. Brand, model and chassis are not copied from
    // their hidden boxes; they can reach the paper through the description, where compilaDaTarga
    // wrote them.
    vendite::DatiBolla d;
    d.cliente = txtFields(Cliente)->text();
    d.indirizzo = txtFields(IndirizzoCliente)->text();
    d.cap = txtFields(CapCliente)->text();
    d.citta = txtFields(CittaCliente)->text();
    d.provincia = txtFields(ProvCliente)->text();
    d.piva = txtFields(PIvaCliente)->text();
    d.codFisc = txtFields(CFCliente)->text();
    d.numero = txtFields(NumeroDocumento)->text();
    d.tipo = txtFields(Tipo)->text();
    d.data = mskData->text();
    d.descrizione = Commento->toPlainText();
    d.quantita = txtFields(Quantita)->text();
    d.mezzo = txtFields(Trasporto)->text();
    d.aspetto = txtFields(Aspetto)->text();
    d.causale = txtFields(Causale)->text();
    d.colli = txtFields(Colli)->text();
    d.peso = txtFields(Peso)->text();
    d.dataTrasporto = txtFields(DataTrasporto)->text();
    d.oraTrasporto = txtFields(OraTrasporto)->text();
    d.vettore = txtFields(Vettore)->text();
    d.indirizzoVettore = txtFields(IndirizzoVettore)->text();
    // Logo and firm are read at the moment of printing and are not among the columns bound to the
    // document, so a reprint takes them afresh.
    d.logo = marchioAttuale();
    d.ditta = emittenteDellaDitta();
    Stampa s;
    return vendite::StampaBolla(s, d);
}
