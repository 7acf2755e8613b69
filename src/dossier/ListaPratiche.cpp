#include "ListaPratiche.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "Format.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "SqlTranslate.h"
#include "frmPratica.h"

namespace {

const QString kPratiche = QStringLiteral("Pratiche.mdb");

// Size of the search panel, twips.
constexpr int larghezzaRicerca = 6000;
constexpr int altezzaRicerca = 1300;

QString filtroGiacenza(bool soloInGiacenza)
{
    return soloInGiacenza ? QStringLiteral("[Venduta] = false and ") : QString();
}

std::optional<qint64> numeroIntero(const QString &testo)
{
    const std::optional<double> n = parseNumber(testo.trimmed());
    if (!n || std::floor(*n) != *n || std::fabs(*n) > 2147483647.0)
        return std::nullopt;
    return qint64(*n);
}

} // namespace

const QList<ListaPratiche::Chiave> &ListaPratiche::chiavi()
{
    static const QList<Chiave> elenco = {
        {1, QStringLiteral("N° Pratica"), QStringLiteral("INSERIRE IL N° DI PRATICA"),
         QStringLiteral("NumRif"), true},
        {6, QStringLiteral("Marca"), QStringLiteral("INSERIRE LA MARCA"), QStringLiteral("Marca"), false},
        {7, QStringLiteral("Cliente"), QStringLiteral("INSERIRE IL COGNOME CLIENTE"),
         QStringLiteral("IntCognome"), false},
        {2, QStringLiteral("Targa"), QStringLiteral("INSERIRE LA TARGA"), QStringLiteral("Targa"), false},
        {8, QStringLiteral("Fornitore"), QStringLiteral("INSERIRE IL FORNITORE"), QStringLiteral("Fornitore"),
         false},
        {3, QStringLiteral("Già Targa"), QStringLiteral("INSERIRE GIA' TARGA"), QStringLiteral("GiaTarga"),
         false},
        {4, QStringLiteral(" Targa Permuta"), QStringLiteral("INSERIRE LA TARGA PERMUTA"),
         QStringLiteral("TargaPermuta"), false},
        {9, QStringLiteral("Modello"), QStringLiteral("INSERIRE IL MODELLO"), QStringLiteral("Modello"),
         false},
        {5, QStringLiteral("Telaio"), QStringLiteral("INSERIRE IL N° TELAIO"), QStringLiteral("Telaio"),
         false},
        {10, QStringLiteral("N° Fattura"), QStringLiteral("INSERIRE IL N° FATTURA"),
         QStringLiteral("NumeroFatturaAcquisto"), false},
    };
    return elenco;
}

const ListaPratiche::Chiave *ListaPratiche::chiave(int codice)
{
    for (const Chiave &c : chiavi())
        if (c.codice == codice)
            return &c;
    return nullptr;
}

std::optional<ListaPratiche::Query> ListaPratiche::queryRicerca(int codice, const QString &testo,
                                                                bool soloInGiacenza)
{
    const Chiave *c = chiave(codice);
    if (!c)
        return std::nullopt;
    const QString t = senzaBlanchiFinali(testo);
    const QString inizio = QStringLiteral("SELECT * FROM [Pratica] where ") + filtroGiacenza(soloInGiacenza) +
                           QLatin1Char('[') + c->campo + QLatin1Char(']');
    // Typed text is a value, never part of the statement: a number by
    // equality, a text as a prefix in which the operator's '*' and '?' are
    // wildcards ('%' and '_' plain characters).
    if (c->numero) {
        const std::optional<qint64> n = numeroIntero(t);
        if (!n)
            return std::nullopt;
        return Query{inizio + QStringLiteral(" = ?"), {*n}};
    }
    return Query{inizio + QStringLiteral(" like ? ESCAPE '\\'"), {likeSearch(t)}};
}

ListaPratiche::Query ListaPratiche::queryOrdinata(const QString &campo, bool soloInGiacenza)
{
    if (soloInGiacenza)
        return {QStringLiteral("select * from [Pratica] where [Venduta] = false order by [%1]").arg(campo),
                {}};
    return {QStringLiteral("select * from [Pratica] order by [%1]").arg(campo), {}};
}

ListaPratiche::Query ListaPratiche::queryIniziale(bool soloInGiacenza)
{
    if (soloInGiacenza)
        return {QStringLiteral("select * from [Pratica] where [Venduta] = false order by [Marca],[Modello]"),
                {}};
    return {QStringLiteral("Pratica"), {}};
}

ListaPratiche::ListaPratiche(bool soloInGiacenza, QWidget *parent) : Form(parent), m_giacenza(soloInGiacenza)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void ListaPratiche::createControls()
{
    setWindowTitle(QStringLiteral("Elenco Pratiche"));
    setAutoFillBackground(true);

    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("Picture1"));
    auto *barra = new QHBoxLayout(m_barra);
    barra->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    barra->setSpacing(tw(45));

    auto pulsanteFigura = [this](int indice, const QString &caption, QStyle::StandardPixmap figura,
                                 const QString &tooltip) {
        auto *b = new QPushButton(style()->standardIcon(figura), caption, m_barra);
        b->setObjectName(arrayName(QStringLiteral("Command"), indice));
        b->setIconSize(QSize(tw(480), tw(480)));
        // Never narrower than its picture and caption.
        b->setMinimumSize(std::max(tw(1300), b->sizeHint().width()), tw(700));
        b->setToolTip(tooltip);
        Command.add(indice, b);
        return b;
    };
    QPushButton *elimina = pulsanteFigura(11, QStringLiteral("Elimina"), QStyle::SP_TrashIcon,
                                          QStringLiteral("Elimina la pratica selezionata"));
    QPushButton *visualizza =
        pulsanteFigura(12, QStringLiteral("Visualizza"), QStyle::SP_FileDialogContentsView,
                       QStringLiteral("Visualizza la Pratica Selezionata"));
    QPushButton *fine = pulsanteFigura(0, QStringLiteral("Fine"), QStyle::SP_DialogCloseButton,
                                       QStringLiteral("Uscita dalla Lista"));

    if (!m_giacenza) {
        barra->addWidget(elimina);
        barra->addSpacing(tw(240));
    }
    Label1 = new QLabel(QStringLiteral("RICERCA PER:"), m_barra);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    barra->addWidget(Label1);
    for (const Chiave &c : chiavi()) {
        auto *b = new QPushButton(c.caption, m_barra);
        b->setObjectName(arrayName(QStringLiteral("Command"), c.codice));
        b->setMinimumHeight(tw(700));
        Command.add(c.codice, b);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    if (m_giacenza)
        barra->addWidget(elimina);
    barra->addWidget(visualizza);
    barra->addWidget(fine);
    // Enter on the button that holds the focus presses it: after a search
    // a second Enter opens the dossier found.
    for (QPushButton *b : Command.items())
        b->setAutoDefault(true);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_barra);
    layout->addWidget(DBGrid1, 1);

    DataList = new DataControl(this);
    DataList->setObjectName(QStringLiteral("DataList"));
    DataList->setVisible(false);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    // The search panel floats over the middle of the grid.
    Picture5 = new QFrame(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setFrameShape(QFrame::Panel);
    Picture5->setFrameShadow(QFrame::Raised);
    Picture5->setAutoFillBackground(true);
    Picture5->resize(tw(larghezzaRicerca), tw(altezzaRicerca));
    Label2 = new QLabel(QStringLiteral("INSERIRE IL DATO"), Picture5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    placeTwips(Label2, 120, 120, larghezzaRicerca - 240, 360);
    RicercaTxt = new TextBox(Picture5);
    RicercaTxt->setObjectName(QStringLiteral("RicercaTxt"));
    RicercaTxt->setMaxLength(40);
    RicercaTxt->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    placeTwips(RicercaTxt, 120, 600, larghezzaRicerca - 240, 420);
    Picture5->hide();
}

void ListaPratiche::createDataControls()
{
    DataList->setDatabaseName(kPratiche);
    const Query q = queryIniziale(m_giacenza);
    DataList->setRecordSource(q.sql, q.params);
}

QList<GridColumn> ListaPratiche::colonne() const
{
    const QString prezzo = m_giacenza ? QString() : QStringLiteral("##,#0.00");
    const QString esposto = m_giacenza ? QString() : QStringLiteral("#,##0.00");
    QList<GridColumn> c = {
        {QStringLiteral("N° Rif."), QStringLiteral("NumRif"), QStringLiteral("General Number"), 800},
        {QStringLiteral("N° Reg."), QStringLiteral("NumReg"), {}, 800},
        {QStringLiteral("Targa "), QStringLiteral("Targa"), {}, 1100},
        {QStringLiteral("Marca"), QStringLiteral("Marca"), {}, 1500},
        {QStringLiteral("Modello"), QStringLiteral("Modello"), {}, 2400},
        {QStringLiteral("Carico"), QStringLiteral("DataCarico"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Consegna"), QStringLiteral("DataVendita"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Prezzo Acquisto"), QStringLiteral("PrezzoAcquisto"), prezzo, 1300},
        {QStringLiteral("Prezzo Richiesto"), QStringLiteral("PrezzoEsposto"), esposto, 1300},
        {QStringLiteral("Prezzo Vendita"), QStringLiteral("PrezzoVendita"), QStringLiteral("##,#0.00"), 1300},
        {QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), {}, 1800},
        {QStringLiteral("Rivenditore"), QStringLiteral("Rivenditore"), {}, 1800},
        {QStringLiteral("Scad. Esenz."), QStringLiteral("DataScadenzaEsenzione"),
         QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Scad.Comunic."), QStringLiteral("DataScadenzaComunicazione"), {}, 1300},
        {QStringLiteral("Cliente"), QStringLiteral("IntCognome"), {}, 1800},
        {QStringLiteral("Venduta"), QStringLiteral("Venduta"), QStringLiteral("Yes/No"), 800},
    };
    // Every heading readable whole.
    const QFontMetrics fm = DBGrid1->horizontalHeader()->fontMetrics();
    for (GridColumn &col : c)
        col.widthTwips = std::max(col.widthTwips, toTwips(fm.horizontalAdvance(col.caption) + 12));
    if (m_giacenza)
        c.removeAt(9); // no sale price among the unsold
    // Cells are edited in place; the data control writes them.
    for (GridColumn &col : c)
        col.locked = false;
    return c;
}

void ListaPratiche::createBindings()
{
    DBGrid1->setDataSource(DataList);
    DBGrid1->setColumns(colonne());
    DBGrid1->setAllowUpdate(true);
}

void ListaPratiche::createConnections()
{
    for (const Chiave &c : chiavi()) {
        const int codice = c.codice;
        connect(Command(codice), &QPushButton::clicked, this, [this, codice] { sceltaChiave(codice); });
    }
    connect(Command(0), &QPushButton::clicked, this, &ListaPratiche::fine);
    connect(Command(11), &QPushButton::clicked, this, &ListaPratiche::elimina);
    connect(Command(12), &QPushButton::clicked, this, &ListaPratiche::visualizza);
    connect(DBGrid1, &DBGrid::headClick, this, &ListaPratiche::ordinaPerColonna);
    RicercaTxt->installEventFilter(this);

    // Only the search box takes part in the focus highlight.
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    m_evidenzia->track(RicercaTxt);
}

bool ListaPratiche::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RicercaTxt) {
        if (event->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                cerca();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            chiudiRicerca();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void ListaPratiche::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    piazzaControlli();
}

void ListaPratiche::piazzaControlli()
{
    const QRect griglia = DBGrid1->geometry();
    Picture5->move(griglia.x() + (griglia.width() - Picture5->width()) / 2,
                   griglia.y() + (griglia.height() - Picture5->height()) / 2);
}

// --- Handlers ---------------------------------------------------------------

void ListaPratiche::sceltaChiave(int codice)
{
    const Chiave *c = chiave(codice);
    if (!c)
        return;
    piazzaControlli();
    Picture5->show();
    Picture5->raise();
    Label2->setText(c->prompt);
    Text1->setText(QString::number(codice));
    RicercaTxt->setFocus(Qt::OtherFocusReason);
}

bool ListaPratiche::cerca()
{
    const int codice = Text1->text().toInt();
    const std::optional<Query> q = queryRicerca(codice, RicercaTxt->text(), m_giacenza);
    if (!q) {
        if (const Chiave *c = chiave(codice); c && c->numero)
            MsgBox(QStringLiteral("Il N° di pratica deve essere un numero intero !!!"),
                   vb::OKOnly | vb::Exclamation);
        RicercaTxt->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!leggi(*q)) {
        RicercaTxt->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Picture5->hide();
    // A second Enter opens the first dossier found.
    Command(12)->setFocus(Qt::OtherFocusReason);
    return true;
}

void ListaPratiche::chiudiRicerca()
{
    Picture5->hide();
}

void ListaPratiche::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> cols = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= cols.size())
        return;
    leggi(queryOrdinata(cols.at(colIndex).field, m_giacenza));
}

bool ListaPratiche::leggi(const Query &query)
{
    const QString primaSql = DataList->recordSource();
    const QVariantList primaParams = DataList->recordSourceParams();
    QString errore;
    auto ricorda =
        connect(DataList, &DataControl::error, this, [&errore](int, const QString &message, int *response) {
            if (errore.isEmpty())
                errore = message;
            if (response)
                *response = 0;
        });
    DataList->setRecordSource(query.sql, query.params);
    DataList->refresh();
    const bool letta = errore.isEmpty() && DataList->openedRecordset();
    if (!letta) {
        // The list goes back to what it showed.
        DataList->setRecordSource(primaSql, primaParams);
        DataList->refresh();
    }
    disconnect(ricorda);
    if (!letta)
        MsgBox(QStringLiteral("Ricerca non riuscita:\n") +
                   (errore.isEmpty() ? QStringLiteral("archivio delle pratiche non disponibile") : errore),
               vb::OKOnly | vb::Critical);
    return letta;
}

void ListaPratiche::elimina()
{
    Recordset *rs = DataList->recordset();
    try {
        if (!rs || rs->bof() || rs->eof())
            return;
    } catch (const DbError &) {
        return;
    }
    if (MsgBox(QStringLiteral("Cancellare questa Pratica ???"), vb::YesNo | vb::Question,
               QStringLiteral("Cancella")) != vb::Yes)
        return;
    if (!DataList->remove())
        return;
    DataList->moveAfterDelete();
}

void ListaPratiche::visualizza()
{
    QVariant id;
    try {
        Recordset *rs = DataList->recordset();
        if (rs && !rs->bof() && !rs->eof())
            id = rs->value(QStringLiteral("IdPratica"));
    } catch (const DbError &) {
        // No readable record: told just below as no dossier selected.
    }
    if (!id.isValid()) {
        MsgBox(QStringLiteral("Nessuna pratica selezionata !!!"), vb::OKOnly | vb::Exclamation);
        return;
    }
    // The dossier window opens it in edit with its date columns in the boxes.
    form<frmPratica>()->apriPratica(id, modo());
}

void ListaPratiche::fine()
{
    unload();
}
