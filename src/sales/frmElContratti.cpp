#include "frmElContratti.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "SqlTranslate.h"
#include "frmContratto.h"

namespace {

constexpr int larghezzaRicerca = 6000;
constexpr int altezzaRicerca = 1300;

} // namespace

const QList<frmElContratti::Chiave> &frmElContratti::chiavi()
{
    static const QList<Chiave> elenco = {
        {1, QStringLiteral("N° Contratto"), QStringLiteral("INSERIRE IL N° DI CONTRATTO"),
         QStringLiteral("NContratto"), true},
        {6, QStringLiteral("Marca"), QStringLiteral("INSERIRE LA MARCA VEICOLO"), QStringLiteral("Marca"),
         false},
        {7, QStringLiteral("Cliente"), QStringLiteral("INSERIRE IL CLIENTE"), QStringLiteral("Nominativo"),
         false},
        {2, QStringLiteral("Targa"), QStringLiteral("INSERIRE LA TARGA"), QStringLiteral("Targa"), false},
        {4, QStringLiteral(" Targa Permuta"), QStringLiteral("INSERIRE LA TARGA PERMUTA"),
         QStringLiteral("TargaPermuta"), false},
        {5, QStringLiteral("Telaio"), QStringLiteral("INSERIRE IL N° TELAIO"), QStringLiteral("Telaio"),
         false},
    };
    return elenco;
}

std::optional<frmElContratti::Query> frmElContratti::queryRicerca(int codice, const QString &testo)
{
    for (const Chiave &c : chiavi()) {
        if (c.codice != codice)
            continue;
        const QString t = senzaBlanchiFinali(testo);
        const QString inizio =
            QStringLiteral("SELECT * FROM [Contratti] where [") + c.campo + QLatin1Char(']');
        if (c.numero) {
            const std::optional<double> n = parseNumber(t.trimmed());
            if (!n || std::floor(*n) != *n || std::fabs(*n) > 2147483647.0)
                return std::nullopt;
            return Query{inizio + QStringLiteral(" = ?"), {qint64(*n)}};
        }
        return Query{inizio + QStringLiteral(" like ? ESCAPE '\\'"), {likeSearch(t)}};
    }
    return std::nullopt;
}

frmElContratti::frmElContratti(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmElContratti"));
    createControls();
    createConnections();
}

void frmElContratti::createControls()
{
    setWindowTitle(QStringLiteral("Elenco Contratti"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    setPalette(pal);
    setAutoFillBackground(true);
    resizeTwips(19095, 10920);

    auto *barraW = new QWidget(this);
    barraW->setObjectName(QStringLiteral("Picture1"));
    auto *barra = new QHBoxLayout(barraW);
    barra->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    auto *label1 = new QLabel(QStringLiteral("RICERCA PER:"), barraW);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    barra->addWidget(label1);
    for (const Chiave &c : chiavi()) {
        auto *b = new QPushButton(c.caption, barraW);
        b->setObjectName(arrayName(QStringLiteral("Command"), c.codice));
        b->setMinimumHeight(tw(700));
        Command.add(c.codice, b);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    const auto figura = [&](int indice, const QString &caption, QStyle::StandardPixmap p) {
        auto *b = new QPushButton(style()->standardIcon(p), caption, barraW);
        b->setObjectName(arrayName(QStringLiteral("Command"), indice));
        b->setMinimumSize(tw(1300), tw(700));
        Command.add(indice, b);
        barra->addWidget(b);
    };
    figura(12, QStringLiteral("Visualizza"), QStyle::SP_FileDialogContentsView);
    figura(0, QStringLiteral("Fine"), QStyle::SP_DialogCloseButton);
    figura(11, QStringLiteral("Elimina"), QStyle::SP_TrashIcon);
    for (QPushButton *b : Command.items())
        b->setAutoDefault(true);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(barraW);
    layout->addWidget(DBGrid1, 1);

    DataList = new DataControl(this);
    DataList->setObjectName(QStringLiteral("DataList"));
    DataList->setVisible(false);
    DataList->setDatabaseName(QStringLiteral("Contratti.mdb"));
    DataList->setRecordSource(QStringLiteral("Contratti"));

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    Picture5 = new QFrame(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setFrameShape(QFrame::Panel);
    Picture5->setFrameShadow(QFrame::Raised);
    Picture5->setAutoFillBackground(true);
    Picture5->resize(tw(larghezzaRicerca), tw(altezzaRicerca));
    Label2 = new QLabel(QStringLiteral("INSERIRE IL DATO"), Picture5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    QPalette lp = Label2->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    Label2->setPalette(lp);
    placeTwips(Label2, 120, 120, larghezzaRicerca - 240, 360);
    RicercaTxt = new TextBox(Picture5);
    RicercaTxt->setObjectName(QStringLiteral("RicercaTxt"));
    RicercaTxt->setMaxLength(40);
    RicercaTxt->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    placeTwips(RicercaTxt, 120, 600, larghezzaRicerca - 240, 420);
    Picture5->hide();

    DBGrid1->setDataSource(DataList);
    DBGrid1->setColumns({
        {QStringLiteral("N°"), QStringLiteral("NContratto"), {}, 800},
        {QStringLiteral("Data"), QStringLiteral("DataContratto"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Cliente"), QStringLiteral("Nominativo"), {}, 3500},
        {QStringLiteral("Veicolo"), QStringLiteral("Marca"), {}, 3500},
        {QStringLiteral("Targa"), QStringLiteral("Targa"), {}, 1400},
        {QStringLiteral("Importo"), QStringLiteral("ImportoConcordato"), QStringLiteral("#,##0.00"), 1500},
        {QStringLiteral("Totale"), QStringLiteral("TotalePrezzo"), QStringLiteral("#,##0.00"), 1500},
    });
}

void frmElContratti::createConnections()
{
    for (const Chiave &c : chiavi()) {
        const int codice = c.codice;
        connect(Command(codice), &QPushButton::clicked, this, [this, codice] { sceltaChiave(codice); });
    }
    connect(Command(0), &QPushButton::clicked, this, [this] { unload(); });
    connect(Command(11), &QPushButton::clicked, this, &frmElContratti::elimina);
    connect(Command(12), &QPushButton::clicked, this, &frmElContratti::visualizza);
    connect(DBGrid1, &DBGrid::headClick, this, &frmElContratti::ordinaPerColonna);
    RicercaTxt->installEventFilter(this);
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    m_evidenzia->track(RicercaTxt);
}

bool frmElContratti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RicercaTxt) {
        if (event->type() == QEvent::KeyPress) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                cerca();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Picture5->hide();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmElContratti::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    piazzaRicerca();
}

void frmElContratti::piazzaRicerca()
{
    const QRect g = DBGrid1->geometry();
    Picture5->move(g.x() + (g.width() - Picture5->width()) / 2,
                   g.y() + (g.height() - Picture5->height()) / 2);
}

void frmElContratti::sceltaChiave(int codice)
{
    for (const Chiave &c : chiavi()) {
        if (c.codice != codice)
            continue;
        piazzaRicerca();
        Picture5->show();
        Picture5->raise();
        Label2->setText(c.prompt);
        Text1->setText(QString::number(codice));
        RicercaTxt->setFocus(Qt::OtherFocusReason);
    }
}

bool frmElContratti::cerca()
{
    const std::optional<Query> q = queryRicerca(Text1->text().toInt(), RicercaTxt->text());
    if (!q) {
        if (Text1->text() == QLatin1String("1"))
            MsgBox(QStringLiteral("Il N° di contratto deve essere un numero intero !!!"),
                   vb::OKOnly | vb::Exclamation);
        else
            Picture5->hide();
        return false;
    }
    if (!leggi(*q))
        return false;
    Picture5->hide();
    Command(12)->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmElContratti::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> cols = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= cols.size())
        return;
    leggi({QStringLiteral("select * from [Contratti] order by [%1]").arg(cols.at(colIndex).field), {}});
}

bool frmElContratti::leggi(const Query &q)
{
    const QString primaSql = DataList->recordSource();
    const QVariantList primaParams = DataList->recordSourceParams();
    QString errore;
    auto ricorda =
        connect(DataList, &DataControl::error, this, [&errore](int, const QString &m, int *response) {
            if (errore.isEmpty())
                errore = m;
            if (response)
                *response = 0;
        });
    DataList->setRecordSource(q.sql, q.params);
    DataList->refresh();
    const bool letta = errore.isEmpty() && DataList->openedRecordset();
    if (!letta) {
        DataList->setRecordSource(primaSql, primaParams);
        DataList->refresh();
    }
    disconnect(ricorda);
    if (!letta)
        MsgBox(QStringLiteral("Ricerca non riuscita:\n") +
                   (errore.isEmpty() ? QStringLiteral("archivio dei contratti non disponibile") : errore),
               vb::OKOnly | vb::Critical);
    return letta;
}

void frmElContratti::elimina()
{
    Recordset *rs = DataList->recordset();
    try {
        if (!rs || rs->bof() || rs->eof()) {
            MsgBox(QStringLiteral("Nessun contratto selezionato !!!"), vb::OKOnly | vb::Exclamation);
            return;
        }
    } catch (const DbError &) {
        return;
    }
    if (MsgBox(QStringLiteral("Cancellare questo contratto ???"), vb::YesNo | vb::Question,
               QStringLiteral("Cancella")) != vb::Yes)
        return;
    if (!DataList->remove())
        return;
    DataList->moveAfterDelete();
}

void frmElContratti::visualizza()
{
    QVariant id;
    try {
        Recordset *rs = DataList->recordset();
        if (rs && !rs->bof() && !rs->eof())
            id = rs->value(QStringLiteral("IdAcquisto"));
    } catch (const DbError &) {
        // Told just below as no contract chosen.
    }
    if (!id.isValid()) {
        MsgBox(QStringLiteral("Nessun contratto selezionato !!!"), vb::OKOnly | vb::Exclamation);
        return;
    }
    frmContratto *w = form<frmContratto>();
    if (!w->apriContratto(int(id.toLongLong())))
        return;
    w->moveTwips(0, 0);
    w->show();
    w->raise();
    w->activateWindow();
}
