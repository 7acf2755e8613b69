/*
 * Edits the working parameters and an additional invoice description, which live in two databases,
 * each behind its own data control. The constructor builds and binds the boxes, then starts a new
 * record wherever a table shows none. The button, the close box and the end of the program all
 * save through salva, which runs the checks, then writes the parameters, then the description. The
 * button only hides the window, so the form can outlive a save, and a completed write ends by
 * settling on the stored record.
 */
#include "frmParametri.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QPixmap>
#include <QStyle>

#include "DataControl.h"
#include "Database.h"
#include "Format.h"
#include "MsgBox.h"
#include "Sfondo.h"
#include "VerificaCaselle.h"

frmParametri::frmParametri()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    caricaSfondo();
    // Needs the sources and the bindings set above, so it comes last.
    preparaDescrizione();
}

// The parameters and the description are the window's one record each even
// before it is stored: on an empty table the boxes edit the record that the
// save will add, and the data control shows its place as "Record: 1".
void frmParametri::preparaDescrizione()
{
    for (DataControl *dc : {Dataparametri, Data1}) {
        // A control without a recordset, or one already showing a record, is left alone; a
        // database error on one does not stop the loop from trying the other.
        if (!dc->recordset() || dc->recordOnScreen())
            continue;
        try {
            dc->addNew();
        } catch (const DbError &) {
            // An unreadable table says so when the record is saved.
        }
    }
}

void frmParametri::createControls()
{
    setObjectName(QStringLiteral("frmParametri"));
    setWindowTitle(QString(136, QLatin1Char(' ')) + QStringLiteral("PARAMETRI DI LAVORO"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto casella = [this](const char *name, int maxLength) {
        auto *box = new TextBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(maxLength);
        return box;
    };
    Text1 = casella("Text1", 5);
    Text2 = casella("Text2", 5);
    Text4 = casella("Text4", 5);
    Text5 = casella("Text5", 2);
    Text5->setText(QStringLiteral("IT"));
    Text6 = casella("Text6", 28);
    for (TextBox *box : {Text1, Text2, Text4})
        box->setAlignment(Qt::AlignRight);

    Text7 = new QPlainTextEdit(this);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text3 = new QPlainTextEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    // Tab goes on to the next box, as in every multi-line box.
    Text7->setTabChangesFocus(true);
    Text3->setTabChangesFocus(true);

    auto *salva = new QPushButton(QStringLiteral("Salva / Chiudi"), this);
    salva->setObjectName(QStringLiteral("Command1(0)"));
    salva->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    salva->setMinimumSize(tw(2400), tw(600));
    Command1.add(0, salva);

    Dataparametri = new DataControl(this);
    Dataparametri->setObjectName(QStringLiteral("Dataparametri"));
    Dataparametri->setVisible(false);
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Flag"));

    auto *titolo = new QLabel(QStringLiteral("PARAMETRI DI LAVORO"), this);
    titolo->setObjectName(QStringLiteral("Label1"));
    QFont f = titolo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    titolo->setFont(f);
    titolo->setAlignment(Qt::AlignCenter);

    auto *g = new QGridLayout(this);
    g->addWidget(titolo, 0, 0, 1, 3);
    int row = 1;
    // Each call fills the current row and moves on through the shared counter: seven calls use
    // rows 1 to 7, Data1 then takes row 8 and the button row 9. The order of the calls is thus the
    // order on the window.
    auto riga = [&](const QString &caption, QWidget *box, bool percento) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(box);
        g->addWidget(l, row, 0);
        g->addWidget(box, row, 1);
        if (percento)
            g->addWidget(new QLabel(QStringLiteral("%"), this), row, 2);
        ++row;
    };
    // The rates are percentages from 0 to 100, each named in a refusal.
    verificacaselle::dichiara(Text1,
                              {QStringLiteral("RITENUTA DI ACCONTO"), verificacaselle::Tipo::Percentuale});
    verificacaselle::dichiara(Text2, {QStringLiteral("ALIQUOTA IVA"), verificacaselle::Tipo::Percentuale});
    verificacaselle::dichiara(Text4,
                              {QStringLiteral("ALIQUOTA IVA DISABILI"), verificacaselle::Tipo::Percentuale});
    // The upper limits 2 and 28 repeat those given to the boxes at their creation, so both places
    // must change together.
    verificacaselle::dichiara(Text5, {QStringLiteral("Stato"), verificacaselle::Tipo::Testo, {0, 2}});
    verificacaselle::dichiara(Text6,
                              {QStringLiteral("Codice Trasmittente"), verificacaselle::Tipo::Testo, {0, 28}});
    verificacaselle::dichiara(Text7, {QStringLiteral("VERSIONE TRASMISSIONE"), verificacaselle::Tipo::Memo});
    verificacaselle::dichiara(
        Text3, {QStringLiteral("DESCRIZIONE AGGIUNTIVA IN FATTURA"), verificacaselle::Tipo::Memo});
    riga(QStringLiteral("RITENUTA DI ACCONTO       (sul 50% imponibile)"), Text1, true);
    riga(QStringLiteral("ALIQUOTA IVA"), Text2, true);
    riga(QStringLiteral("ALIQUOTA IVA DISABILI"), Text4, true);
    riga(QStringLiteral("Stato"), Text5, false);
    riga(QStringLiteral("Codice Trasmittente"), Text6, false);
    riga(QStringLiteral("VERSIONE TRASMISSIONE"), Text7, false);
    riga(QStringLiteral("DESCRIZIONE  AGGIUNTIVA IN FATTURA"), Text3, false);
    g->addWidget(Data1, row++, 1);
    g->addWidget(salva, row, 0, 1, 3, Qt::AlignHCenter);
    g->setColumnMinimumWidth(1, tw(5000));

    // The design size, widened when the fonts here need more room for a caption.
    setFixedSize(QSize(tw(9000), tw(8400)).expandedTo(sizeHint()));
    setBordoFisso(true);
}

void frmParametri::createDataControls()
{
    Dataparametri->setDatabaseName(QStringLiteral("Tabelle.mdb"));
    Dataparametri->setRecordSource(QStringLiteral("Parametri"));
    // The description comes from a different database than the parameters, so the two saves are
    // separate writes and one can succeed without the other.
    Data1->setDatabaseName(QStringLiteral("ParFat.mdb"));
    Data1->setRecordSource(QStringLiteral("Flag"));
    registerDataControl(Dataparametri);
    registerDataControl(Data1);
}

void frmParametri::createBindings()
{
    Dataparametri->bind(Text1, QStringLiteral("Ritenuta di acconto"));
    Dataparametri->bind(Text2, QStringLiteral("IVA"));
    Dataparametri->bind(Text4, QStringLiteral("IVADisabili"));
    Dataparametri->bind(Text5, QStringLiteral("IdPaese"));
    Dataparametri->bind(Text6, QStringLiteral("CodiceTrasmittente"));
    Dataparametri->bind(Text7, QStringLiteral("Versione"));
    Data1->bind(Text3, QStringLiteral("Flag"));
}

void frmParametri::createConnections()
{
    connect(Command1(0), &QPushButton::clicked, this, &frmParametri::salvaChiudi);
    Data1->useStandardEvents();
    // The window may stay hidden with typed values until the program ends:
    // they are stored then rather than lost.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Asked first because salva would write a newly started parameters record even if nothing
        // had been typed.
        if (Dataparametri->dataChanged() || Data1->dataChanged())
            salva();
    });
}

void frmParametri::caricaSfondo()
{
    applicaSfondo(this, sfondoDati());
}

// A record added to an empty table is not current after the update: the
// window stays on it, so the next opening shows it and the next save
// changes it instead of failing on no current record.
void frmParametri::restaSulRecordScritto(DataControl *dc)
{
    // The callers have already checked that the recordset exists and have just updated it, so
    // lastModified refers to their write.
    Recordset *rs = dc->recordset();
    const QByteArray scritto = rs->lastModified();
    // An empty bookmark, or one that cannot be set, falls back to a plain reposition.
    if (scritto.isEmpty() || !dc->setBookmark(scritto))
        dc->reposition();
}

bool frmParametri::salvaParametri()
{
    Recordset *rs = Dataparametri->recordset();
    if (!rs) {
        MsgBox(QStringLiteral(
                   "Impossibile aprire la tabella dei parametri: i parametri non sono stati salvati."),
               vb::Critical);
        return false;
    }
    try {
        if (!Dataparametri->hasCurrentRecord())
            rs->addNew();
        // A record being added or edited is written even if no box changed, so the first save on
        // an empty table stores one; a stored record with nothing typed is neither written nor
        // moved.
        if (rs->editMode() != EditMode::None || Dataparametri->dataChanged()) {
            Dataparametri->updateRecord();
            restaSulRecordScritto(Dataparametri);
        }
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Salvataggio dei parametri non riuscito: ") + e.message() +
                   QStringLiteral("\nI parametri memorizzati non sono stati modificati."),
               vb::Critical);
        return false;
    }
    return true;
}

// Goes by typed changes alone, unlike salvaParametri: a new record merely started by
// preparaDescrizione is not stored.
bool frmParametri::salvaFlag()
{
    Recordset *rs = Data1->recordset();
    if (!rs) {
        MsgBox(QStringLiteral("Impossibile aprire la descrizione aggiuntiva: non è stata salvata."),
               vb::Critical);
        return false;
    }
    // Nothing typed: nothing to store, not even an empty description.
    if (!Data1->dataChanged())
        return true;
    try {
        if (!Data1->hasCurrentRecord())
            rs->addNew();
        Data1->updateRecord();
        restaSulRecordScritto(Data1);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Salvataggio della descrizione aggiuntiva non riuscito: ") + e.message() +
                   QStringLiteral("\nLa descrizione memorizzata non è stata modificata."),
               vb::Critical);
        return false;
    }
    return true;
}

bool frmParametri::salva()
{
    // The chain stops at the first failure: refused values write nothing, and a failed parameters
    // write leaves the description untried. If only the last step fails, the parameters are
    // already stored.
    return verificacaselle::controllaFinestra(this) && salvaParametri() && salvaFlag();
}

void frmParametri::salvaChiudi()
{
    // Hidden, not closed, so the form can be shown again with its controls intact; after a failed
    // save it stays open with the typed values.
    if (salva())
        hide();
}

// Closing with nothing typed skips the save. Otherwise a failed save asks whether to leave all the
// same, and a refusal ignores the event, which keeps the window open.
void frmParametri::closeEvent(QCloseEvent *e)
{
    // The close box stores what was typed, after the same checks as "Salva / Chiudi".
    const bool cambiato = Dataparametri->dataChanged() || Data1->dataChanged();
    if (cambiato && !salva()) {
        if (!chiediSeAbbandonare(
                QStringLiteral("I parametri non sono stati salvati. Chiudere comunque la finestra perdendo "
                               "le modifiche?"),
                QStringLiteral("PARAMETRI DI LAVORO"))) {
            e->ignore();
            return;
        }
        // The form may live on hidden, so abandoned text is replaced by the record's values; left
        // in place, it would still count as changed and the handler for the program's end would
        // try to store it.
        Dataparametri->updateControls();
        Data1->updateControls();
    }
    Form::closeEvent(e);
}
