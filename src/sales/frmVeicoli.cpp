#include "frmVeicoli.h"

#include <QLabel>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Importi.h"
#include "MsgBox.h"
#include "Registro.h"

namespace {

struct Campo {
    int indice;
    const char *campo;
    int larghezza;
    const char *etichetta;
    int x, y, w; // twips: box place and width; the label sits above
    Qt::Alignment allinea;
};

const Campo campi[] = {
    {0, "Marca", 50, "Veicolo Marca:", 240, 300, 6000, Qt::AlignLeft},
    {1, "Modello", 70, "Veicolo Versione:", 240, 1000, 8000, Qt::AlignLeft},
    {2, "Targa", 15, "Targa:", 240, 1700, 2400, Qt::AlignLeft},
    {3, "Colore", 50, "Colore:", 3000, 1700, 5240, Qt::AlignLeft},
    {4, "Telaio", 30, "Telaio:", 240, 2400, 5000, Qt::AlignLeft},
    {5, "Alimentazione", 20, "Alimentazione:", 240, 3100, 3000, Qt::AlignLeft},
    {14, "Km", 20, "Kilometri:", 240, 6400, 2200, Qt::AlignRight},
    {30, "Categoria", 10, "Categoria:", 3000, 6400, 1500, Qt::AlignHCenter},
    {20, "ImportoGiornaliero", 11, "Importo Giornaliero:", 5000, 6400, 2200, Qt::AlignRight},
};

struct Flag {
    int n;
    const char *campo;
    const char *etichetta;
};

const Flag flags[] = {
    {1, "Pelle", "Interni in Pelle:"},         {2, "Autoradio", "Autoradio:"},
    {3, "Fendinebbia", "Fendinebbia:"},        {4, "Antifurto", "Antifurto:"},
    {5, "Climatizzata", "Climatizzatore:"},    {6, "TettoApribile", "Tetto Apribile:"},
    {7, "AirbagConducente", "Air Bag Cond.:"}, {8, "AirbagPasseggero", "Air Bag Pass.:"},
};

} // namespace

frmVeicoli::frmVeicoli()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void frmVeicoli::createControls()
{
    setObjectName(QStringLiteral("frmVeicoli"));
    setWindowTitle(QStringLiteral("Veicoli"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 255, 255));
    setPalette(pal);

    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    for (const Campo &c : campi) {
        auto *l = new QLabel(QString::fromUtf8(c.etichetta), this);
        placeTwips(l, c.x, c.y - 260, c.w, 255);
        auto *t = new TextBox(this);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), c.indice));
        t->setMaxLength(c.larghezza);
        t->setAlignment(c.allinea);
        t->setFont(f);
        QPalette p = t->palette();
        p.setColor(QPalette::Text, Qt::blue);
        t->setPalette(p);
        placeTwips(t, c.x, c.y, c.w, 400);
        l->setBuddy(t);
        txtFields.add(c.indice, t);
    }
    for (const Flag &fl : flags) {
        const int colonna = (fl.n - 1) / 4;
        const int riga = (fl.n - 1) % 4;
        auto *l = new QLabel(QString::fromUtf8(fl.etichetta), this);
        placeTwips(l, 240 + colonna * 4200, 3900 + riga * 500, 2200, 300);
        auto *c = new QCheckBox(this);
        c->setObjectName(QStringLiteral("Check%1").arg(fl.n));
        c->setToolTip(QString::fromUtf8(fl.etichetta));
        c->setStyleSheet(
            QStringLiteral("QCheckBox::indicator { background: yellow; border: 1px solid black; }"
                           "QCheckBox::indicator:checked { background: yellow; image: none; "
                           "border: 4px solid black; }"));
        placeTwips(c, 2500 + colonna * 4200, 3900 + riga * 500, 400, 300);
        Check.add(fl.n, c);
    }

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    placeTwips(DBGrid1, 8700, 120, 10100, 8000);
    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setCaption(QStringLiteral(" "));
    placeTwips(datPrimaryRS, 240, 7200, 7000, 400);

    auto pulsante = [this](const char *nome, const QString &testo, int i) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        placeTwips(b, 240 + i * 3700, 8700, 3400, 900);
        return b;
    };
    cmdInserisci = pulsante("cmdInserisci", QStringLiteral("Aggi&ungi"), 0);
    cmdModifica = pulsante("cmdModifica", QStringLiteral("M&odifica"), 1);
    cmdAggiorna = pulsante("cmdAggiorna", QStringLiteral("&Salva"), 2);
    cmdCancella = pulsante("cmdCancella", QStringLiteral("&Elimina"), 3);
    cmdChiudi = pulsante("cmdChiudi", QStringLiteral("&Chiudi"), 4);
    setFixedSize(tw(19095), tw(9900));
}

void frmVeicoli::createDataControls()
{
    datPrimaryRS->setDatabaseName(QStringLiteral("Veicoli.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [Veicoli]"));
}

void frmVeicoli::createBindings()
{
    for (const Campo &c : campi)
        datPrimaryRS->bind(txtFields(c.indice), QString::fromUtf8(c.campo));
    for (const Flag &fl : flags)
        datPrimaryRS->bind(Check(fl.n), QString::fromUtf8(fl.campo));
    DBGrid1->setDataSource(datPrimaryRS);
    DBGrid1->setColumns({{QStringLiteral("Veicolo"), QStringLiteral("Marca"), {}, 3000},
                         {QString(), QStringLiteral("Modello"), {}, 4500},
                         {QStringLiteral("Targa"), QStringLiteral("Targa"), {}, 1800}});
}

void frmVeicoli::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &frmVeicoli::aggiungi);
    connect(cmdModifica, &QPushButton::clicked, this, &frmVeicoli::modifica);
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmVeicoli::salva);
    connect(cmdCancella, &QPushButton::clicked, this, &frmVeicoli::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmVeicoli::chiudi);
    connect(DBGrid1, &DBGrid::headClick, this, &frmVeicoli::ordinaPerColonna);
    gestisciEventiDati(datPrimaryRS);
    connect(datPrimaryRS, &DataControl::repositioned, this,
            [this] { txtFields(20)->setText(formattaImporto(txtFields(20)->text())); });
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    for (TextBox *t : txtFields.items())
        m_evidenzia->track(t);
}

void frmVeicoli::aggiungi()
{
    if (!datPrimaryRS->addNew())
        return;
    txtFields(0)->setFocus(Qt::OtherFocusReason);
}

void frmVeicoli::modifica()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || rs->eof() || rs->bof()) {
        MsgBox(QStringLiteral("Nessun veicolo da modificare !!!"), vb::Exclamation);
        return;
    }
    try {
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile modificare il veicolo: ") + e.message(), vb::Critical);
        return;
    }
    txtFields(0)->setFocus(Qt::OtherFocusReason);
}

bool frmVeicoli::salva()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs)
        return false;
    const QString giornaliero = txtFields(20)->text();
    if (!giornaliero.trimmed().isEmpty() && !leggiImporto(giornaliero)) {
        MsgBox(QStringLiteral("Importo Giornaliero non valido: ") + giornaliero + QStringLiteral(" !!!"),
               vb::Exclamation);
        txtFields(20)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    try {
        datPrimaryRS->updateRecord();
    } catch (const DbError &e) {
        setHourglass(false);
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() +
                   QStringLiteral("\nIl veicolo non è stato salvato."),
               vb::Critical);
        return false;
    }
    const QByteArray scritto = rs->lastModified();
    if (scritto.isEmpty() || !datPrimaryRS->setBookmark(scritto))
        datPrimaryRS->reposition();
    return true;
}

void frmVeicoli::elimina()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs)
        return;
    if (rs->editMode() == EditMode::Add) {
        datPrimaryRS->remove();
        return;
    }
    if (rs->bof() || rs->eof()) {
        MsgBox(QStringLiteral("Nessun veicolo da eliminare !!!"), vb::Exclamation);
        return;
    }
    datPrimaryRS->remove();
    datPrimaryRS->moveAfterDelete();
}

void frmVeicoli::chiudi()
{
    setHourglass(false);
    unload();
}

bool frmVeicoli::queryUnload()
{
    setHourglass(false);
    return true;
}

void frmVeicoli::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> colonne = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= colonne.size())
        return;
    datPrimaryRS->setRecordSource(
        QStringLiteral("select * from [Veicoli] order by  [%1]").arg(colonne.at(colIndex).field));
    datPrimaryRS->refresh();
}
