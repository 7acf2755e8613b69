/*
 * Edits the company header, one record shown in text boxes and three combo boxes. One table of
 * rows drives the creation of the text boxes, their captions, their length limits and their field
 * bindings, so those parts stay in step. The constructor builds the controls first, since the
 * bindings and the focus highlighting need them to exist. The opener then calls preparaRecord to
 * put the record in edit or start a new one, and salvaChiudi checks, writes and closes.
 */
#include "frmIntestazione.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "MsgBox.h"
#include "Sfondo.h"
#include "VerificaCaselle.h"

using namespace registri::casellaintestazione;

namespace {

// One text box: its number in txtFields, the database field, the caption and the length limit.
// Field and caption are read with fromUtf8, since names such as "Città" are not plain ASCII.
struct Campo {
    CasellaIntestazione index;
    const char *field;
    const char *label;
    int maxLength; // 0 = none
};

// Rows run in screen order, not by box number: the boxes are created from them in turn, and Qt's
// default tab order follows creation.
const Campo campiIntestazione[] = {
    {CodiceFiscale, "Codice Fiscale", "COD. FISCALE", 16},
    {PartitaIva, "Partita iva", "P. IVA", 16},
    {RagioneSociale, "Ragione Sociale", "RAGIONE SOCIALE", 80},
    {Cognome, "Cognome", "COGNOME", 80},
    {Nome, "Nome", "NOME", 80},
    {CodiceEori, "Codice_EORI", "CODICE EORI", 17},
    {Indirizzo, "Indirizzo", "INDIRIZZO", 60},
    {Civico, "Civico", "N° CIVICO", 8},
    {Citta, "Città", "CITTA'", 60},
    {Provincia, "Provincia", "PROV.", 20},
    {Nazione, "Nazione", "NAZIONE", 20},
    {Cap, "CAP", "CAP", 5},
    {Telefono, "Telefono", "TELEFONO", 20},
    {Cellulare, "Telefono1", "CELLULARE", 20},
    {Fax, "Fax", "FAX", 20},
    {Email, "Email", "EMAIL", 255},
    {Ufficio, "ProvReg", "UFFICIO", 2},
    {NumeroRea, "Rea", "NUMERO REA", 20},
    {CapitaleSociale, "CapitaleSociale", "CAPITALE SOCIALE", 0},
};

// Searches by box number, because a row's position differs from it: CodiceFiscale is 9 but stands
// in row 0. A number without a row falls back to that first row, so a new constant needs its row
// before it is used.
const Campo &campo(CasellaIntestazione index)
{
    for (const Campo &c : campiIntestazione)
        if (c.index == index)
            return c;
    return campiIntestazione[0];
}

} // namespace

frmIntestazione::frmIntestazione()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    caricaSfondo();
}

void frmIntestazione::createControls()
{
    setObjectName(QStringLiteral("frmIntestazione"));
    setWindowTitle(QString(132, QLatin1Char(' ')) + QStringLiteral("INTESTAZIONE PROGRAMMA"));

    for (const Campo &c : campiIntestazione) {
        auto *box = new TextBox(this);
        box->setObjectName(arrayName(QStringLiteral("txtFields"), c.index));
        // 0 means no limit, so the share capital box keeps Qt's default length.
        if (c.maxLength > 0)
            box->setMaxLength(c.maxLength);
        txtFields.add(c.index, box);
    }
    txtFields(Nazione)->setText(QStringLiteral("IT"));

    auto combo = [this](const char *name, const QStringList &items) {
        auto *cb = new QComboBox(this);
        cb->setObjectName(QString::fromLatin1(name));
        cb->setEditable(true);
        cb->addItems(items);
        // Adding items to an empty combo box makes Qt select the first; -1 clears that, so RF01 is
        // not shown as if it had been chosen.
        cb->setCurrentIndex(-1);
        cb->setMinimumWidth(tw(1200));
        return cb;
    };
    Combo1 = combo("Combo1", {QStringLiteral("RF01"), QStringLiteral("RF19")});
    Combo2 = combo("Combo2", {QStringLiteral("SU"), QStringLiteral("SM")});
    Combo3 = combo("Combo3", {QStringLiteral("LS"), QStringLiteral("LN")});

    Command1 = new QPushButton(QStringLiteral("Salva / Chiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command1->setMinimumSize(tw(2400), tw(600));

    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);

    // Five frames from the top down, each a grid of caption and box pairs.
    auto etichetta = [](const QString &text, QWidget *parent) { return new QLabel(text, parent); };
    // Places caption and box in neighbouring columns, col and col + 1, so the callers use columns
    // 0 and 2 for two pairs in a row. Adding the box to the grid also moves it from the window to
    // the frame as its new parent.
    auto riga = [&](QGridLayout *g, int row, int col, CasellaIntestazione index, int span = 1) {
        const Campo &c = campo(index);
        auto *l = etichetta(QString::fromUtf8(c.label), g->parentWidget());
        l->setObjectName(QStringLiteral("lblLabels(%1)").arg(index));
        l->setBuddy(txtFields(index));
        g->addWidget(l, row, col);
        TextBox *box = txtFields(index);
        // A short code gets a box of its own length, not the frame's width.
        if (c.maxLength > 0 && c.maxLength <= 20) {
            // W serves as a very wide letter: the CAP box is as wide as five of them plus 16
            // pixels. The limit of 20 includes PROV., while EMAIL with 255 and CAPITALE SOCIALE
            // with 0 take the other branch and stretch.
            box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(c.maxLength, QLatin1Char('W'))) +
                               16);
            g->addWidget(box, row, col + 1, 1, span, Qt::AlignLeft);
        } else {
            g->addWidget(box, row, col + 1, 1, span);
        }
    };
    auto cornice = [this](const QString &title) {
        auto *f = new QGroupBox(title, this);
        auto *g = new QGridLayout(f);
        // Columns 1 and 3 hold the boxes and share the spare width; the caption columns get no
        // stretch.
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        return std::make_pair(f, g);
    };

    auto *layout = new QVBoxLayout(this);

    auto [fiscale, gFiscale] = cornice(QStringLiteral("Identificativo Fiscale"));
    riga(gFiscale, 0, 0, CodiceFiscale);
    riga(gFiscale, 0, 2, PartitaIva);
    layout->addWidget(fiscale);

    auto [ragione, gRagione] = cornice(QStringLiteral("Ragione Sociale"));
    // Span 3 runs the box over columns 1 to 3, the full width beside its caption.
    riga(gRagione, 0, 0, RagioneSociale, 3);
    riga(gRagione, 1, 0, Cognome);
    riga(gRagione, 1, 2, Nome);
    riga(gRagione, 2, 0, CodiceEori);
    layout->addWidget(ragione);

    auto [regime, gRegime] = cornice(QStringLiteral("Regime Fiscale Prevalente"));
    gRegime->addWidget(etichetta(QStringLiteral("REGIME FISCALE"), regime), 0, 0);
    gRegime->addWidget(Combo1, 0, 1);
    gRegime->addWidget(etichetta(QStringLiteral("RF01 - Regime Ordinario"), regime), 0, 2);
    gRegime->addWidget(etichetta(QStringLiteral("RF19 - Regime Forfettario"), regime), 0, 3);
    layout->addWidget(regime);

    auto [sede, gSede] = cornice(QStringLiteral("Sede"));
    riga(gSede, 0, 0, Indirizzo);
    riga(gSede, 0, 2, Civico);
    riga(gSede, 1, 0, Citta);
    riga(gSede, 1, 2, Provincia);
    riga(gSede, 2, 0, Nazione);
    riga(gSede, 2, 2, Cap);
    riga(gSede, 3, 0, Telefono);
    riga(gSede, 3, 2, Cellulare);
    riga(gSede, 4, 0, Fax);
    riga(gSede, 4, 2, Email);
    layout->addWidget(sede);

    auto [rea, gRea] = cornice(QStringLiteral("Iscrizione R.E.A."));
    riga(gRea, 0, 0, Ufficio);
    riga(gRea, 0, 2, NumeroRea);
    riga(gRea, 1, 0, CapitaleSociale);
    gRea->addWidget(etichetta(QStringLiteral("SOCIO UNICO"), rea), 2, 0);
    gRea->addWidget(Combo2, 2, 1);
    gRea->addWidget(etichetta(QStringLiteral("SU - La società è a socio unico"), rea), 2, 2);
    gRea->addWidget(etichetta(QStringLiteral("SM - La società NON è a socio unico"), rea), 2, 3);
    gRea->addWidget(etichetta(QStringLiteral("STATO LIQUIDAZIONE"), rea), 3, 0);
    gRea->addWidget(Combo3, 3, 1);
    gRea->addWidget(etichetta(QStringLiteral("LS - La società è in stato di liquidazione"), rea), 3, 2);
    gRea->addWidget(etichetta(QStringLiteral("LN - La società NON è in stato di liquidaz."), rea), 3, 3);
    layout->addWidget(rea);

    layout->addStretch(1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->addWidget(Data1);

    resizeTwips(15000, 10500);
    setWindowState(Qt::WindowMaximized);
}

void frmIntestazione::createDataControls()
{
    Data1->setDatabaseName(QStringLiteral("Tabelle.mdb"));
    Data1->setRecordSource(QStringLiteral("Intestazione"));
    // Typed work is never stored or dropped by the close box unasked.
    Data1->setQuestion(QStringLiteral("Salvare ???"));
    registerDataControl(Data1);
}

void frmIntestazione::createBindings()
{
    for (const Campo &c : campiIntestazione)
        Data1->bind(txtFields(c.index), QString::fromUtf8(c.field));
    // The cbo names are references to the Combo1, Combo2 and Combo3 pointers, so they lead to the
    // widgets that createControls assigned.
    Data1->bind(cboRegimeFiscale, QStringLiteral("RegimeFiscale"));
    Data1->bind(cboSocioUnico, QStringLiteral("SocioUnico"));
    Data1->bind(cboStatoLiquidazione, QStringLiteral("StatoLiq"));
    // The share capital goes into the electronic invoices as an amount.
    verificacaselle::dichiara(txtFields(CapitaleSociale), {QString::fromUtf8(campo(CapitaleSociale).label),
                                                           verificacaselle::Tipo::Importo});
    // The 16 here repeats the maxLength of the two identifier rows; the loop below reads its limit
    // from the box instead, so a change to those two rows must be made here too.
    verificacaselle::dichiara(txtFields(CodiceFiscale),
                              {QString::fromUtf8(campo(CodiceFiscale).label),
                               verificacaselle::Tipo::Testo,
                               {0, 16, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
    verificacaselle::dichiara(txtFields(PartitaIva), {QString::fromUtf8(campo(PartitaIva).label),
                                                      verificacaselle::Tipo::Testo,
                                                      {0, 16, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
    // Every other box a text of its field's length.
    for (const Campo &c : campiIntestazione)
        if (c.index != CapitaleSociale && c.index != CodiceFiscale && c.index != PartitaIva)
            verificacaselle::dichiara(txtFields(c.index), {QString::fromUtf8(c.label).trimmed(),
                                                           verificacaselle::Tipo::Testo,
                                                           {0, txtFields(c.index)->maxLength()}});
    verificacaselle::registra(*Data1, this);
}

void frmIntestazione::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &frmIntestazione::salvaChiudi);
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    for (TextBox *box : txtFields.items())
        m_evidenzia->track(box);
}

void frmIntestazione::caricaSfondo()
{
    applicaSfondo(this, sfondoDati());
}

// Reopens the source, then chooses by what it finds: a current record goes into edit, an empty
// table gets a new record. Without a recordset it returns with no message, and salvaChiudi tests
// for that case again.
void frmIntestazione::preparaRecord()
{
    Data1->setRecordSource(QStringLiteral("SELECT * FROM [Intestazione]"));
    Data1->refresh();
    Recordset *rs = Data1->recordset();
    if (!rs)
        return;
    try {
        if (Data1->hasCurrentRecord())
            rs->edit();
        else
            rs->addNew();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile aprire l'intestazione: ") + e.message(), vb::Critical);
        return;
    }
    // Reached only when edit or addNew succeeded; the error path has already returned.
    Data1->reposition();
}

// Writes the boxes to the record and closes the window, in that order: a missing recordset, a
// refused check or a database error returns before unload, so the window stays open.
void frmIntestazione::salvaChiudi()
{
    Recordset *rs = Data1->recordset();
    if (!rs || !Data1->checksPass())
        return;
    try {
        // Opened without the opener's preparation on an empty table: the
        // header is created rather than lost.
        if (!Data1->hasCurrentRecord())
            rs->addNew();
        Data1->updateRecord();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Salvataggio dell'intestazione non riuscito: ") + e.message() +
                   QStringLiteral("\nI dati memorizzati non sono stati modificati."),
               vb::Critical);
        return;
    }
    unload();
}
