/*
 * Shows a selection of dossiers in a read-only grid and prints it. apri() loads the query through
 * Data1 and, only on success, sets the title, the listing code and the filter context.
 * Command1_Click() later relies on those three matching the rows: the code finds the printout's
 * definition, and the title and context go into its data. The rows are not copied into memory
 * first but read from the grid's recordset during printing, through RigheRecordset.
 */
#include "frmElenchi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <cmath>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "FiltroElenchi.h"
#include "Fonts.h"
#include "Importo.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "AvanzamentoStampa.h"
#include "Stampa.h"

using namespace elenchi;

namespace {

const QString kPratiche = QStringLiteral("Pratiche.mdb");

// autoFillBackground is needed because Qt does not paint a child widget's own Window colour
// without it.
void sfondo(QWidget *w, const QColor &c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

} // namespace

// Reads the VAT rate from the first row of Parametri. An empty table, a value that is no amount,
// one out of range and a database error all give nullopt, so the caller has a single case to
// handle.
std::optional<Currency> elenchi::aliquotaParametri()
{
    try {
        auto rs = Database::open(QStringLiteral("Tabelle.mdb"))
                      ->openRecordset(QStringLiteral("Parametri"), RecordsetType::Snapshot);
        if (rs->eof())
            return std::nullopt;
        const std::optional<Currency> c = importo::daValore(rs->value(QStringLiteral("Iva")));
        // Both ends are accepted: a rate of zero is valid and is not treated as missing.
        if (!c || *c < Currency() || *c > Currency::fromUnits(100))
            return std::nullopt;
        return c;
    } catch (const DbError &) {
    }
    return std::nullopt;
}

// createBindings() joins the grid to Data1, and createConnections() uses the buttons, so both must
// come after the steps that create them.
frmElenchi::frmElenchi()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    // Page set-up: each printout sets its own orientation.
    ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Invariata);
}

frmElenchi::~frmElenchi() = default;

void frmElenchi::createControls()
{
    setObjectName(QStringLiteral("frmElenchi"));
    setWindowTitle(QStringLiteral("ELENCO"));
    sfondo(this, QColor(0x80, 0xFF, 0xFF));
    resizeTwips(19080, 10920);

    auto *picture2 = new QFrame(this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    Label1 = new QLabel(picture2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(vbFont(QStringLiteral("Arial"), 18, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    // Titles can hold typed dates and names, so a long one wraps instead of being cut off.
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(tw(855));
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x00));
    Label1->setPalette(lp);
    auto *titolo = new QHBoxLayout(picture2);
    titolo->setContentsMargins(tw(30), tw(30), tw(30), tw(30));
    titolo->addWidget(Label1);

    auto *picture3 = new QFrame(this);
    picture3->setObjectName(QStringLiteral("Picture3"));
    auto *pulsanti = new QHBoxLayout(picture3);
    pulsanti->setContentsMargins(0, 0, 0, 0);
    pulsanti->setSpacing(tw(15));
    auto pulsante = [picture3, pulsanti](const QString &nome, const QString &caption) {
        auto *b = new QPushButton(caption, picture3);
        b->setObjectName(nome);
        b->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        b->setMinimumSize(tw(1215), tw(975));
        pulsanti->addWidget(b);
        return b;
    };
    Command1 = pulsante(QStringLiteral("Command1"), QStringLiteral("Stampa"));
    Command2 = pulsante(QStringLiteral("Command2"), QStringLiteral("Chiudi"));

    auto *picture1 = new QFrame(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    DBGrid1 = new DBGrid(picture1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto *griglia = new QVBoxLayout(picture1);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->addWidget(DBGrid1);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setText(QStringLiteral("Text1"));
    Text1->setVisible(false);

    auto *alto = new QHBoxLayout;
    alto->setSpacing(tw(30));
    // The title takes the spare width while the buttons keep theirs; below, the grid takes the
    // spare height.
    alto->addWidget(picture2, 1);
    alto->addWidget(picture3, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tw(30), tw(30), tw(30), tw(30));
    layout->setSpacing(tw(15));
    layout->addLayout(alto);
    layout->addWidget(picture1, 1);
}

void frmElenchi::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);
    Data1->setDatabaseName(kPratiche);
    Data1->setRecordSource(QStringLiteral("Pratica"));
    // A listing only reads the dossiers.
    Data1->setReadOnly(true);
}

void frmElenchi::createBindings()
{
    DBGrid1->setDataSource(Data1);
    // Each entry gives the heading, the field, the display format and the width. The field names
    // must match columns of the query, which the launchers' "select *" provides.
    DBGrid1->setColumns({
        {QStringLiteral("N° Rif."), QStringLiteral("NumRif"), QStringLiteral("General Number"), 1000},
        {QStringLiteral("Marca"), QStringLiteral("Marca"), {}, 4500},
        {QStringLiteral("Modello"), QStringLiteral("Modello"), {}, 8000},
        {QStringLiteral("Venduta"), QStringLiteral("Venduta"), QStringLiteral("Yes/No"), 1200},
        {QStringLiteral("Targa"), QStringLiteral("Targa"), {}, 1800},
    });
    // The plate column takes what is left of a wider window.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setAllowUpdate(false);
}

void frmElenchi::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &frmElenchi::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmElenchi::Command2_Click);
}

// Replaces the listing as a whole or not at all. The current query and its values are saved first;
// if the new one fails they are put back and read again, and title, code and context are left
// untouched. Returns false after telling the operator, so callers show no message of their own.
bool frmElenchi::apri(const SelezioneElenco &selezione)
{
    const QString primaSql = Data1->recordSource();
    const QVariantList primaParametri = Data1->recordSourceParams();
    QString errore;
    // Keeps the first error only, so a later one from the restoring refresh does not hide the real
    // cause. The handler writes to a local variable through a reference, so it must be
    // disconnected before the function returns.
    auto ricorda =
        connect(Data1, &DataControl::error, this, [&errore](int, const QString &message, int *response) {
            if (errore.isEmpty())
                errore = message;
            if (response)
                *response = 0;
        });
    Data1->setRecordSource(selezione.sql, selezione.parametri);
    Data1->refresh();
    // An open recordset is required as well as the absence of errors; if it is missing without an
    // error, the message below uses a general text.
    const bool letta = errore.isEmpty() && Data1->openedRecordset();
    if (!letta) {
        // The window keeps the listing it showed, under its own title.
        Data1->setRecordSource(primaSql, primaParametri);
        Data1->refresh();
    }
    // Comes after the second refresh, so that errors while restoring are also caught here and not
    // reported separately.
    disconnect(ricorda);
    if (!letta) {
        MsgBox(QStringLiteral("Impossibile leggere l'elenco delle pratiche:\n") +
                   (errore.isEmpty() ? QStringLiteral("archivio delle pratiche non disponibile") : errore),
               vb::OKOnly | vb::Critical);
        return false;
    }
    // Changed only now that the rows are loaded: a print must never put the new title or code on
    // the old rows.
    lblTitolo->setText(selezione.titolo);
    txtCodice->setText(selezione.codice);
    m_contesto = selezione.contesto;
    return true;
}

// Takes an optional sign and the digits after it: "18" gives 18, "12abc" gives 12, "abc" gives 0.
// A sign alone, or a number too large for an int, fails toInt() and also gives 0.
int frmElenchi::codice() const
{
    // Val(): the number at the start of the text, 0 when none.
    const QString t = txtCodice->text().trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t.at(n) == QLatin1Char('-') || t.at(n) == QLatin1Char('+')))
        ++n;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    bool ok = false;
    const int v = t.left(n).toInt(&ok);
    return ok ? v : 0;
}

namespace {

// The rows of the grid's recordset: read from the first to the last in one
// pass with only the fields asked, each row once; a row elsewhere (the
// current one) by its position.
class RigheRecordset : public RigheElenco
{
public:
    // Holds a reference, so the recordset must stay open and in place for as long as this object
    // is used.
    explicit RigheRecordset(Recordset &rs) : m_rs(rs) {}

    // Rows asked in order from 0 come from one forward pass; any other position is fetched singly
    // without disturbing it. After 0, 1, 2 a request for 7 goes to leggiAlPosto() and m_prossima
    // stays 3, so a request for 3 continues the pass. Returns false for a negative position or
    // past the last row.
    bool leggi(qsizetype pos, const QStringList &campi, RigaElenco &riga) override
    {
        if (pos < 0)
            return false;
        // The pass was opened for the old columns, so a new field list drops it and looks the
        // indexes up again. Until position 0 is asked, rows are then read one by one.
        if (campi != m_campi) {
            m_campi = campi;
            m_indici.clear();
            for (const QString &c : campi)
                m_indici << m_rs.fieldIndex(c);
            m_passata.reset();
        }
        // Asking for the first row starts a new pass, which lets the same object be read through
        // more than once.
        if (pos == 0) {
            m_passata = m_rs.readPass(m_indici);
            m_prossima = 0;
        } else if (!m_passata || pos != m_prossima) {
            return leggiAlPosto(pos, riga);
        }
        if (!m_passata->next(m_valori))
            return false;
        ++m_prossima;
        // Only the requested fields are written; other entries already in riga stay as they were.
        for (qsizetype f = 0; f < m_campi.size(); ++f)
            riga[m_campi.at(f)] = m_valori.at(f);
        return true;
    }

private:
    // leggi() has already refused negative positions, so only the upper end is checked here.
    bool leggiAlPosto(qsizetype pos, RigaElenco &riga)
    {
        if (pos >= m_rs.recordCount())
            return false;
        m_rs.prefetch(int(pos), 1, m_indici);
        for (qsizetype f = 0; f < m_campi.size(); ++f) {
            const int indice = m_indici.at(f);
            // A field the query does not return gives an empty value and does not fail the row.
            riga[m_campi.at(f)] = indice < 0 ? QVariant() : m_rs.valueAt(int(pos), indice);
        }
        return true;
    }

    Recordset &m_rs;
    QStringList m_campi;
    QList<int> m_indici;
    std::unique_ptr<Recordset::Pass> m_passata;
    qsizetype m_prossima = 0; // the position the pass reads next
    QVariantList m_valori;
};

} // namespace

// Leaves the row list empty, as the rows come from righeStampa(). The grid's current position goes
// along as rigaCorrente, which keeps its default when no recordset is open.
DatiElenco frmElenchi::datiStampa() const
{
    DatiElenco d;
    d.etichetta = lblTitolo->text();
    d.filtro = m_contesto;
    if (Recordset *rs = Data1->openedRecordset())
        d.rigaCorrente = rs->absolutePosition();
    return d;
}

// The result reads from Data1's recordset, so Data1 must not be refreshed while it is in use. Null
// means there is no open recordset.
std::unique_ptr<RigheElenco> frmElenchi::righeStampa() const
{
    Recordset *rs = Data1->openedRecordset();
    if (!rs)
        return nullptr;
    return std::make_unique<RigheRecordset>(*rs);
}

// Everything that can stop the print is checked before the job begins: the definition, the data
// and the VAT rate. A code without a definition prints nothing and shows no message.
void frmElenchi::Command1_Click()
{
    const DefinizioneElenco *elenco = definizioneElenco(codice());
    if (!elenco)
        return;
    DatiElenco dati;
    std::unique_ptr<RigheElenco> righe;
    try {
        dati = datiStampa();
        righe = righeStampa();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere l'elenco delle pratiche:\n") + e.message(),
               vb::OKOnly | vb::Critical);
        return;
    }
    // The rate is read only for listings that use it, so a missing one does not block the others.
    if (elenco->usaAliquota) {
        const std::optional<Currency> aliquota = aliquotaParametri();
        if (!aliquota) {
            MsgBox(QStringLiteral("Aliquota IVA dei parametri di lavoro mancante o non valida: "
                                  "correggerla in PARAMETRI LAVORO !!!"),
                   vb::OKOnly | vb::Exclamation);
            return;
        }
        dati.aliquotaIva = *aliquota;
    }
    if (!objStampa)
        ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Invariata);
    // A long printout shows the page it has reached, and can be stopped.
    AvanzamentoStampa avanzamento(this);
    setHourglass(true);
    // Stays 0 unless StampaElenco() returns a page count; the last message below needs a positive
    // one before it says the job was already sent.
    int pagine = 0;
    try {
        if (righe)
            pagine = StampaElenco(*elenco, dati, *righe, *objStampa,
                                  [&avanzamento](int pagina) { return avanzamento.avanza(pagina); });
        else
            pagine = StampaElenco(*elenco, dati, *objStampa);
    } catch (const DbError &e) {
        // The rows stopped reading half-way: the job is dropped, not left open.
        objStampa->KillDoc();
        // The hourglass is switched off on this path too, before the message, since the return
        // skips the call below.
        setHourglass(false);
        MsgBox(QStringLiteral("Impossibile leggere l'elenco delle pratiche:\n") + e.message(),
               vb::OKOnly | vb::Critical);
        return;
    }
    // A cancelled job and a stop asked for too late get different messages, because only in the
    // first case was nothing sent to the printer.
    setHourglass(false);
    // A job that did not reach the printer has been told as such.
    if (avanzamento.annullata())
        MsgBox(QStringLiteral("La stampa è stata annullata: nulla è stato inviato alla stampante."),
               vb::OKOnly | vb::Information);
    else if (pagine > 0 && avanzamento.annullataDopoLInvio())
        MsgBox(QStringLiteral("La stampa è già stata inviata alla stampante: non è stata annullata."),
               vb::OKOnly | vb::Information);
}

void frmElenchi::Command2_Click()
{
    unload();
}
