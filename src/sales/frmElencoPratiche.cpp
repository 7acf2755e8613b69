#include "frmElencoPratiche.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "MsgBox.h"
#include "SqlTranslate.h"
#include "frmPraticaNolo.h"

namespace {

struct Chiave {
    int codice;
    const char *caption;
    const char *prompt;
    const char *campo;
};

// In the order of the button bar.
const Chiave chiavi[] = {
    {1, "N° Pratica", "INSERIRE IL N° DI PRATICA", "NLettera"},
    {6, "Veicolo", "INSERIRE LA MARCA", "Veicolo"},
    {7, "Cliente", "INSERIRE IL COGNOME CLIENTE", "Cognome"},
    {2, "Targa", "INSERIRE LA TARGA", "Targa"},
};

const Chiave *chiave(int codice)
{
    for (const Chiave &c : chiavi)
        if (c.codice == codice)
            return &c;
    return nullptr;
}

} // namespace

std::optional<frmElencoPratiche::Query> frmElencoPratiche::queryRicerca(int codice, const QString &testo)
{
    const Chiave *c = chiave(codice);
    if (!c)
        return std::nullopt;
    const QString t = senzaBlanchiFinali(testo);
    const QString inizio = QStringLiteral("select * from [Noleggio] where [%1]").arg(QLatin1String(c->campo));
    if (codice == 1) {
        const std::optional<double> n = parseNumber(t.trimmed());
        if (!n || std::floor(*n) != *n || std::fabs(*n) > 2147483647.0)
            return std::nullopt;
        return Query{inizio + QStringLiteral(" = ?"), {qint64(*n)}};
    }
    return Query{inizio + QStringLiteral(" like ? ESCAPE '\\'"), {likePrefix(t)}};
}

frmElencoPratiche::frmElencoPratiche()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void frmElencoPratiche::createControls()
{
    setObjectName(QStringLiteral("frmElencoPratiche"));
    setWindowTitle(QStringLiteral("Elenco Pratiche Noleggio"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 255, 255));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    layout->addLayout(barra);
    auto *ricerca = new QLabel(QStringLiteral("RICERCA PER:"), this);
    QFont grassetto = ricerca->font();
    grassetto.setBold(true);
    ricerca->setFont(grassetto);
    barra->addWidget(ricerca);
    auto pulsante = [this, barra](int indice, const QString &testo) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(arrayName(QStringLiteral("Command"), indice));
        b->setMinimumSize(tw(1500), tw(500));
        barra->addWidget(b);
        Command.add(indice, b);
    };
    for (const Chiave &c : chiavi)
        pulsante(c.codice, QString::fromUtf8(c.caption));
    barra->addSpacing(tw(600));
    pulsante(12, QStringLiteral("Visualizza"));
    pulsante(0, QStringLiteral("Fine"));
    pulsante(11, QStringLiteral("Elimina"));
    barra->addStretch(1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QPalette g = DBGrid1->palette();
    g.setColor(QPalette::Base, QColor(192, 255, 192));
    DBGrid1->setPalette(g);
    layout->addWidget(DBGrid1, 1);

    DataList = new DataControl(this);
    DataList->setObjectName(QStringLiteral("DataList"));
    DataList->setCaption(QStringLiteral("Pratiche"));
    layout->addWidget(DataList);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setText(QStringLiteral("Text1"));
    Text1->setVisible(false);

    Picture5 = new QFrame(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setFrameShape(QFrame::Box);
    Picture5->setAutoFillBackground(true);
    Label2 = new QLabel(QStringLiteral("INSERIRE IL DATO"), Picture5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(grassetto);
    placeTwips(Label2, 200, 150, 5000, 300);
    RicercaTxt = new TextBox(Picture5);
    RicercaTxt->setObjectName(QStringLiteral("RicercaTxt"));
    RicercaTxt->setMaxLength(40);
    placeTwips(RicercaTxt, 200, 550, 5000, 400);
    Picture5->resize(tw(5400), tw(1150));
    Picture5->setVisible(false);
    resizeTwips(15000, 8000);
}

void frmElencoPratiche::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    Picture5->move((width() - Picture5->width()) / 2, (height() - Picture5->height()) / 2);
}

void frmElencoPratiche::createDataControls()
{
    DataList->setDatabaseName(QStringLiteral("Noleggio.mdb"));
    DataList->setRecordSource(QStringLiteral("Noleggio"));
}

void frmElencoPratiche::createBindings()
{
    DBGrid1->setDataSource(DataList);
    DBGrid1->setColumns(
        {{QStringLiteral("N° Documento"), QStringLiteral("NLettera"), {}, 1300},
         {QStringLiteral("Fatturata"), QStringLiteral("Fatturata"), QStringLiteral("Yes/No"), 900},
         {QStringLiteral("Data"), QStringLiteral("DataLettera"), QStringLiteral("dd/mm/yyyy"), 1300},
         {QStringLiteral("Cognome"), QStringLiteral("Cognome"), {}, 2500},
         {QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 2000},
         {QStringLiteral("Data Uscita"), QStringLiteral("DataRitiro"), QStringLiteral("dd/mm/yyyy"), 1300},
         {QStringLiteral("Data Rientro"), QStringLiteral("DataConsegna"), QStringLiteral("dd/mm/yyyy"), 1300},
         {QStringLiteral("Ora Rientro"), QStringLiteral("OraConsegna"), QStringLiteral("Short Time"), 1100}});
}

void frmElencoPratiche::createConnections()
{
    for (const Chiave &c : chiavi) {
        const int codice = c.codice;
        connect(Command(codice), &QPushButton::clicked, this, [this, codice] { sceltaChiave(codice); });
    }
    connect(Command(0), &QPushButton::clicked, this, &frmElencoPratiche::fine);
    connect(Command(11), &QPushButton::clicked, this, &frmElencoPratiche::elimina);
    connect(Command(12), &QPushButton::clicked, this, &frmElencoPratiche::visualizza);
    connect(DBGrid1, &DBGrid::headClick, this, &frmElencoPratiche::ordinaPerColonna);
    RicercaTxt->installEventFilter(this);
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    m_evidenzia->track(RicercaTxt);
}

bool frmElencoPratiche::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RicercaTxt) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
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

void frmElencoPratiche::sceltaChiave(int codice)
{
    const Chiave *c = chiave(codice);
    if (!c)
        return;
    Picture5->raise();
    Picture5->show();
    Label2->setText(QString::fromUtf8(c->prompt));
    Text1->setText(QString::number(codice));
    RicercaTxt->setFocus(Qt::OtherFocusReason);
}

bool frmElencoPratiche::leggi(const Query &q)
{
    DataList->setRecordSource(q.sql, q.params);
    DataList->refresh();
    return DataList->recordset() != nullptr;
}

bool frmElencoPratiche::cerca()
{
    bool ok = false;
    const int codice = Text1->text().toInt(&ok);
    if (ok && chiave(codice)) {
        const std::optional<Query> q = queryRicerca(codice, RicercaTxt->text());
        if (!q) {
            MsgBox(QStringLiteral("Il N° di pratica deve essere un numero intero !!!"), vb::Exclamation);
            RicercaTxt->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (!leggi(*q)) {
            RicercaTxt->setFocus(Qt::OtherFocusReason);
            return false;
        }
        Command(12)->setFocus(Qt::OtherFocusReason);
    }
    Picture5->hide();
    return ok;
}

void frmElencoPratiche::chiudiRicerca()
{
    Picture5->hide();
}

void frmElencoPratiche::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> colonne = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= colonne.size())
        return;
    leggi({QStringLiteral("select * from [Noleggio] order by [%1]").arg(colonne.at(colIndex).field), {}});
}

void frmElencoPratiche::elimina()
{
    Recordset *rs = DataList->recordset();
    const bool corrente = rs && !rs->eof() && !rs->bof();
    if (MsgBox(QStringLiteral("Cancellare questa Pratica ???"), vb::YesNo | vb::Question,
               QStringLiteral("Cancella")) != vb::Yes)
        return;
    if (!corrente) {
        MsgBox(QStringLiteral("Nessuna pratica selezionata !!!"), vb::Exclamation);
        return;
    }
    DataList->remove();
    DataList->moveAfterDelete();
}

bool frmElencoPratiche::visualizza()
{
    Recordset *rs = DataList->recordset();
    QVariant id;
    try {
        if (rs && !rs->eof() && !rs->bof())
            id = rs->value(QStringLiteral("IdNoleggio"));
    } catch (const DbError &) {
        id = QVariant();
    }
    if (!id.isValid()) {
        MsgBox(QStringLiteral("Nessuna pratica selezionata: l'elenco è vuoto !!!"), vb::Exclamation);
        return false;
    }
    frmPraticaNolo *w = form<frmPraticaNolo>();
    if (!w->apriLettera(id))
        return false;
    w->moveTwips(0, 0);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void frmElencoPratiche::fine()
{
    unload();
}
