#include "frmPrenotazione.h"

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

namespace {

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
    pal.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x00)); // &H000080FF
    // The data folder's background picture covers the colour when it is there.
    const QPixmap sfondo(QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Sfondo.bmp")));
    if (!sfondo.isNull())
        pal.setBrush(QPalette::Window, QBrush(sfondo));
    setPalette(pal);
    setAutoFillBackground(true);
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
    const int lunghezze[] = {40, 40, 30, 2, 5, 16, 16};
    for (int i = 0; i < 7; ++i) {
        auto *t = new TextBox(colonna);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), i));
        t->setMaxLength(lunghezze[i]);
        txtFields.add(i, t);
        aggiungiCampo(etichette.at(i), t, false, 23 + i);
    }
    g->addStretch(1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto *barraW = new QWidget(this);
    barraW->setObjectName(QStringLiteral("Barra"));
    auto *barra = new QHBoxLayout(barraW);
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
    Command2->setEnabled(false);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    auto *centro = new QHBoxLayout;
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
}

void frmPrenotazione::createBindings()
{
    datPrimaryRS->bind(Text1, QStringLiteral("IdPrenota"));
    datPrimaryRS->bind(Text3, QStringLiteral("Marca"));
    datPrimaryRS->bind(Text4, QStringLiteral("Modello"));
    datPrimaryRS->bind(Combo1, QStringLiteral("Colore"));
    for (int i = 0; i < 7; ++i)
        datPrimaryRS->bind(txtFields(i), kCampiCliente.at(i));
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
    for (QWidget *w : QList<QWidget *>{Text3, Text4, Combo1, Combo2})
        w->installEventFilter(this);
    for (TextBox *t : txtFields.items())
        t->installEventFilter(this);
    // Leaving an addition typed but not saved asks, as closing does.
    connect(datPrimaryRS, &DataControl::validate, this, &frmPrenotazione::primaDiLasciare);
    // Once off the addition, "Aggiungi" is usable again.
    connect(datPrimaryRS, &DataControl::repositioned, this, [this] {
        Recordset *rs = datPrimaryRS->openedRecordset();
        if (m_aggiunta && (!rs || rs->editMode() != EditMode::Add)) {
            m_aggiunta = false;
            Command1->setEnabled(true);
            Command2->setEnabled(false);
        }
    });
}

bool frmPrenotazione::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            QList<QWidget *> catena = {Text3, Text4, Combo1, Combo2};
            for (TextBox *t : txtFields.items())
                catena << t;
            catena << Command2;
            const int i = catena.indexOf(qobject_cast<QWidget *>(watched));
            if (i >= 0 && i + 1 < catena.size()) {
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
    switch (aggiuntaInSospeso()) {
    case Sospeso::Nessuno:
    case Sospeso::Salvato:
        break;
    case Sospeso::Scartato:
        datPrimaryRS->updateControls();
        break;
    case Sospeso::Resta:
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}

bool frmPrenotazione::aggiuntaDigitata() const
{
    if (!Text3->text().trimmed().isEmpty() || !Text4->text().trimmed().isEmpty() ||
        !Combo1->currentText().trimmed().isEmpty())
        return true;
    for (const TextBox *t : txtFields.items())
        if (!t->text().trimmed().isEmpty())
            return true;
    return false;
}

frmPrenotazione::Sospeso frmPrenotazione::aggiuntaInSospeso()
{
    Recordset *rs = datPrimaryRS->openedRecordset();
    if (!m_aggiunta || !rs || rs->editMode() != EditMode::Add)
        return Sospeso::Nessuno;
    // Nothing typed: the empty addition is simply dropped.
    if (!aggiuntaDigitata())
        return Sospeso::Scartato;
    switch (MsgBox(QStringLiteral("La nuova prenotazione non è stata salvata.\nSalvarla ora ???"),
                   vb::YesNoCancel | vb::Question)) {
    case vb::Yes:
        return registra() ? Sospeso::Salvato : Sospeso::Resta;
    case vb::No:
        return Sospeso::Scartato;
    default:
        return Sospeso::Resta;
    }
}

void frmPrenotazione::primaDiLasciare(DataAction azione, bool *salva)
{
    // The boxes of an addition just stored are written already: never again
    // into the record shown behind it.
    if (m_appenaRegistrata) {
        m_appenaRegistrata = false;
        *salva = false;
        return;
    }
    if (azione == DataAction::Close || azione == DataAction::Unload)
        return; // the close handles its own addition
    switch (aggiuntaInSospeso()) {
    case Sospeso::Nessuno:
        break;
    case Sospeso::Salvato:
        m_appenaRegistrata = false;
        *salva = false;
        break;
    case Sospeso::Scartato:
        *salva = false;
        break;
    case Sospeso::Resta:
        datPrimaryRS->cancelAction();
        break;
    }
}

void frmPrenotazione::aggiungi()
{
    const QString vernice = Combo2->currentText();
    if (!datPrimaryRS->addNew())
        return;
    Combo2->setCurrentText(vernice);
    m_aggiunta = true;
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    Text3->setFocus(Qt::OtherFocusReason);
}

bool frmPrenotazione::salva()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || rs->editMode() != EditMode::Add) {
        MsgBox(QStringLiteral("Nessuna prenotazione da salvare: premere Aggiungi !!!"), vb::Exclamation);
        return false;
    }
    if (!registra())
        return false;
    datPrimaryRS->setBookmark(rs->lastModified());
    Text1->setText(StrNonNull(rs->value(QStringLiteral("IdPrenota"))));
    return true;
}

bool frmPrenotazione::registra()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || rs->editMode() != EditMode::Add)
        return false;
    try {
        Database::Transaction t(*rs->database());
        rs->setValue(QStringLiteral("DataPrenota"), QDate::currentDate());
        rs->setValue(QStringLiteral("Marca"), StrNonNull(Text3->text()));
        rs->setValue(QStringLiteral("Modello"), StrNonNull(Text4->text()));
        rs->setValue(QStringLiteral("Colore"),
                     Combo1->currentText() + QLatin1Char(' ') + Combo2->currentText());
        for (int i = 0; i < 7; ++i)
            rs->setValue(kCampiCliente.at(i), StrNonNull(txtFields(i)->text()));
        rs->update();
        t.commit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("La prenotazione non e' stata salvata:\n") + e.message(), vb::Critical);
        return false;
    }
    m_aggiunta = false;
    m_appenaRegistrata = true;
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    return true;
}

void frmPrenotazione::elimina()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs)
        return;
    if (rs->editMode() == EditMode::Add) {
        datPrimaryRS->updateControls();
        return;
    }
    try {
        if (rs->bof() || rs->eof()) {
            datPrimaryRS->moveAfterDelete();
            return;
        }
    } catch (const DbError &) {
        return;
    }
    if (datPrimaryRS->remove())
        datPrimaryRS->moveAfterDelete();
}

bool frmPrenotazione::stampa()
{
    QList<vendite::RigaPrenotazione> righe;
    try {
        const auto rs =
            Database::open(QStringLiteral("Archivio.mdb"))->openRecordset(QStringLiteral("Prenotazione"));
        for (; !rs->eof(); rs->moveNext())
            righe.append({StrNonNull(rs->value(QStringLiteral("Marca"))),
                          StrNonNull(rs->value(QStringLiteral("Modello"))),
                          StrNonNull(rs->value(QStringLiteral("Colore"))),
                          StrNonNull(rs->value(QStringLiteral("Cliente"))),
                          StrNonNull(rs->value(QStringLiteral("TelCliente")))});
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere le prenotazioni:\n") + e.message(), vb::Critical);
        return false;
    }
    return vendite::stampaPrenotazioni(righe);
}
