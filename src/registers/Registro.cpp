/*
 * Runs one register on one table, building the boxes, columns and buttons its settings ask for,
 * with a built-in layout when they name no boxes. The constructor makes the controls, sets up the
 * data control, binds the fields and connects the signals, in that order because each step uses
 * what the earlier ones made. From then on the data control tells the boxes when to open and
 * close, and calls back to check and store a record. The button handlers ask it for each change
 * and stop when it refuses.
 */
#include "Registro.h"

#include <QPalette>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "DBGrid.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Conversions.h"
#include "Format.h"
#include "Importo.h"
#include "MsgBox.h"
#include "VerificaCaselle.h"
#include "VitaRecord.h"

using namespace registri;

namespace {

struct Campo {
    int index;
    const char *field;
    const char *label;
    int maxLength;
    const char *tooltip;
    int left; // twips, label; the box follows it
    int row;
    int width; // twips, box
};

// Two columns of five boxes: identity on the left, contacts on the right.
const Campo campiAnagrafica[] = {
    {casellaregistro::Denominazione, "Denominazione", "NOMINATIVO", 40,
     "Inserire qui il nominativo /Ragione sociale", 240, 0, 4800},
    {casellaregistro::Indirizzo, "Indirizzo", "INDIRIZZO", 40, "Inserire qui l'indirizzo", 240, 1, 4800},
    {casellaregistro::Citta, "Citta", "CITTA'", 24, "Inserire qui la città", 240, 2, 3100},
    {casellaregistro::Cap, "Cap", "C.A.P.", 5, "Inserire qui il cap", 240, 3, 800},
    {casellaregistro::Provincia, "Provincia", "PROV.", 2, "Inserire qui la provincia", 240, 4, 500},
    {casellaregistro::Telefono, "Telefono", "TELEFONO", 16, "Inserire qui il numero di telefono", 7000, 0,
     2300},
    {casellaregistro::Fax, "Fax", "FAX", 16, "Inserire qui il numero di fax", 7000, 1, 2300},
    {casellaregistro::Cellulare, "Cellulare", "CELLULARE", 16, "Inserire qui il cellulare", 7000, 2, 2300},
    {casellaregistro::CodFisc, "CodFisc", "COD. FISC.", 16, "Inserire qui il Codice Fiscale", 7000, 3, 2300},
    {casellaregistro::PIva, "PIva", "P. IVA", 11, "Inserire qui la Partita Iva", 7000, 4, 1700},
};

const Campo campoCanale = {casellaregistro::Canale, "Canale", "CANALE", 40, "", 240, 0, 4800};

// Twips. A left-hand box starts at 240 + 1400 + 60 = 1700, and the widest, 4800, ends at 6500,
// short of the right-hand labels at 7000.
constexpr int labelWidth = 1400;
constexpr int rowTop = 360;
constexpr int rowStep = 450;
constexpr int boxHeight = 315;

// A name-and-address or channel register: its boxes, columns and places.
RegistroConfig completa(RegistroConfig c)
{
    // Settings that name their own boxes come back untouched, so they must also give the columns,
    // the places and the size. Without boxes, any columns and places the caller set are
    // overwritten below.
    if (!c.campi.isEmpty())
        return c;
    QList<Campo> campi;
    if (c.soloCanale)
        campi.append(campoCanale);
    else
        campi = QList<Campo>(std::begin(campiAnagrafica), std::end(campiAnagrafica));
    for (const Campo &k : campi)
        c.campi.append({k.index, QString::fromLatin1(k.field), QString::fromUtf8(k.label), k.maxLength,
                        QString::fromUtf8(k.tooltip),
                        QRect(k.left + labelWidth + 60, rowTop + k.row * rowStep, k.width, boxHeight),
                        QRect(k.left, rowTop + k.row * rowStep + 30, labelWidth, 285), Qt::AlignLeft,
                        QString()});
    if (c.soloCanale) {
        c.colonne = {{QStringLiteral("Canale"), QStringLiteral("Canale"), {}, 4800}};
    } else {
        c.colonne = {{QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), {}, 4800},
                     {QStringLiteral("Telefono"), QStringLiteral("Telefono"), {}, 2400}};
        // The key field brings with it the hidden box made in createControls. The channel register
        // keeps the caller's campoCodice, empty by default.
        c.campoCodice = QStringLiteral("Codice");
    }

    // All that stands below the boxes follows from these three values. In the name-and-address
    // register the grid starts at 360 + 5 * 450 + 240 = 2850, the data control at 2850 + 4500 +
    // 100 = 7450 and the buttons at 7950, for a whole height of 7950 + 900 + 240 = 9090. A sixth
    // row of boxes would need the 5 raised as well.
    const int larghezza = c.soloCanale ? 7800 : 10800;
    const int gridTop = c.soloCanale ? rowTop + rowStep + 240 : rowTop + 5 * rowStep + 240;
    const int gridHeight = c.soloCanale ? 3600 : 4500;
    c.griglia = QRect(240, gridTop, larghezza - 480, gridHeight);
    c.dati = QRect(240, gridTop + gridHeight + 100, 4000, 360);
    const int buttonTop = gridTop + gridHeight + 600;
    const int buttonWidth = 1300;
    const int buttonGap = 200;
    // Five buttons and four gaps take 5 * 1300 + 4 * 200 = 7300, so the row starts at (10800 -
    // 7300) / 2 = 1750, or at 250 in the channel register.
    c.primoPulsante = QRect((larghezza - (5 * buttonWidth + 4 * buttonGap)) / 2, buttonTop, buttonWidth, 900);
    c.passoPulsanti = buttonWidth + buttonGap;
    c.dimensione = QSize(larghezza, buttonTop + 900 + 240);
    return c;
}

// A fiscal code and a VAT number are kept in their one form.
FormaIdentificativo identificativo(const QString &campo)
{
    // The choice goes by field name, so a register with its own boxes gets these forms too if its
    // fields have these names.
    if (campo == QLatin1String("CodFisc"))
        return FormaIdentificativo::MaiuscoloSenzaSpazi;
    if (campo == QLatin1String("PIva"))
        return FormaIdentificativo::CifreSenzaSpazi;
    return FormaIdentificativo::Libera;
}

QRect twips(const QRect &r)
{
    return twRect(r.x(), r.y(), r.width(), r.height());
}

} // namespace

// The settings are completed before any control is made, so the rest of the class reads one full
// set. The owner may be null: the data control is then not registered, and chiudi unloads nothing.
Registro::Registro(Form *owner, const RegistroConfig &config, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_config(completa(config))
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    DisabilitaCampi();
}

// The hidden key box is added apart from m_config.campi, so it is not enabled, disabled or
// highlighted with the others.
QList<int> Registro::campi() const
{
    QList<int> indici;
    for (const CampoRegistro &c : m_config.campi)
        indici.append(c.indice);
    return indici;
}

void Registro::createControls()
{
    for (const CampoRegistro &c : m_config.campi) {
        auto *label = new QLabel(c.etichetta, this);
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(c.indice));
        label->setGeometry(twips(c.posEtichetta));
        lblLabels.add(c.indice, label);

        auto *box = new TextBox(this);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(c.indice));
        box->setMaxLength(c.maxLength);
        box->setAlignment(c.allinea);
        // The first text that is set decides the check: importo wins over numero, and a box with
        // neither is checked as text under its trimmed label.
        if (!c.importo.isEmpty())
            verificacaselle::dichiara(box, {c.importo, verificacaselle::Tipo::Importo});
        else if (!c.numero.isEmpty())
            verificacaselle::dichiara(box, {c.numero, verificacaselle::Tipo::Chilometri});
        else
            verificacaselle::dichiara(box, {c.etichetta.trimmed(),
                                            verificacaselle::Tipo::Testo,
                                            {0, c.maxLength, 0, identificativo(c.campo)}});
        // Browsing shows the records in disabled boxes: they keep their white
        // and a grey that still reads well, as in the classic look.
        QPalette pal = box->palette();
        pal.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
        box->setPalette(pal);
        box->setGeometry(twips(c.casella));
        // An empty suffix leaves out the whole tooltip, not just its ending.
        if (!m_config.suffissoCampi.isEmpty())
            box->setToolTip(c.tooltip + m_config.suffissoCampi);
        label->setBuddy(box);
        txtFields.add(c.indice, box);
    }
    for (const SpuntaRegistro &s : m_config.spunte) {
        auto *label = new QLabel(s.etichetta, this);
        label->setGeometry(twips(s.posEtichetta));
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("Check%1").arg(s.n));
        box->setToolTip(s.etichetta);
        box->setGeometry(twips(s.casella));
        label->setBuddy(box);
        Check.add(s.n, box);
    }

    // The key, hidden.
    if (!m_config.campoCodice.isEmpty()) {
        // Made under the same test on campoCodice that createBindings uses to bind it; the two
        // tests must stay alike.
        auto *codice = new TextBox(this);
        codice->setObjectName(arrayName(QStringLiteral("txtFields"), casellaregistro::Codice));
        codice->setVisible(false);
        txtFields.add(casellaregistro::Codice, codice);
    }

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(twips(m_config.griglia));
    if (!m_config.tooltipGriglia.isEmpty())
        DBGrid1->setToolTip(m_config.tooltipGriglia);

    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setGeometry(twips(m_config.dati));
    if (!m_config.captionDati.isEmpty())
        datPrimaryRS->setCaption(m_config.captionDati);

    // Shared by the calls to pulsante: each button takes the current place and moves it one step
    // right, so the order of the calls is the order in the row.
    QRect posto = m_config.primoPulsante;
    auto pulsante = [&](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                        const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::StrongFocus);
        if (m_config.tooltipPulsanti)
            b->setToolTip(tip);
        b->setGeometry(twips(posto));
        posto.translate(m_config.passoPulsanti, 0);
        return b;
    };
    const QString &s = m_config.suffissoPulsanti;
    cmdInserisci = pulsante("cmdInserisci", QStringLiteral("Aggi&ungi"), QStyle::SP_FileDialogNewFolder,
                            QStringLiteral("Cliccare qui per aggiungere") + s);
    cmdModifica = pulsante("cmdModifica", m_config.captionModifica, QStyle::SP_FileDialogDetailedView,
                           QStringLiteral("Cliccare qui per modificare") + s);
    // Runs exactly once, before or after cmdAggiorna is made, since the two tests on
    // salvaPrimaDiElimina are opposite. Qt's default tab order follows creation, so it matches the
    // row.
    const auto eliminaPulsante = [&] {
        cmdCancella = pulsante("cmdCancella", m_config.captionElimina, QStyle::SP_TrashIcon,
                               QStringLiteral("Cliccare qui per eliminare") + s);
        segnaCancellazione(cmdCancella);
    };
    if (!m_config.salvaPrimaDiElimina)
        eliminaPulsante();
    cmdAggiorna = pulsante("cmdAggiorna", m_config.captionSalva, QStyle::SP_DialogSaveButton,
                           QStringLiteral("Cliccare qui per salvare") + s);
    if (m_config.salvaPrimaDiElimina)
        eliminaPulsante();
    cmdChiudi = pulsante("cmdChiudi", m_config.captionChiudi, QStyle::SP_DialogCloseButton,
                         QStringLiteral("Chiccare qui per chiudere la pagina"));

    // The size is set after the controls exist, because resizeEvent places the grid and the data
    // control without testing for null.
    const QSize dimensione(tw(m_config.dimensione.width()), tw(m_config.dimensione.height()));
    if (m_config.allargabile) {
        setMinimumSize(dimensione);
        resize(dimensione);
    } else {
        setFixedSize(dimensione);
    }
}

// Works from the design places, not the current ones, so repeated resizes do not add up. With 200
// pixels more in width and 100 in height, the grid grows by both, the data control moves down 100,
// and the buttons move down 100 and right 100.
void Registro::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!m_config.allargabile)
        return;
    // The room beyond the design size goes to the list; what stands below
    // it moves down with it, the buttons centred in the width.
    const int dx = std::max(0, width() - tw(m_config.dimensione.width()));
    const int dy = std::max(0, height() - tw(m_config.dimensione.height()));
    const QRect griglia = twips(m_config.griglia);
    DBGrid1->setGeometry(griglia.adjusted(0, 0, dx, dy));
    datPrimaryRS->setGeometry(twips(m_config.dati).translated(0, dy));
    QRect posto = twips(m_config.primoPulsante).translated(dx / 2, dy);
    // This order must match the one in createControls, or a resize would swap the delete and save
    // buttons.
    QToolButton *const fila[] = {cmdInserisci, cmdModifica,
                                 m_config.salvaPrimaDiElimina ? cmdAggiorna : cmdCancella,
                                 m_config.salvaPrimaDiElimina ? cmdCancella : cmdAggiorna, cmdChiudi};
    for (QToolButton *b : fila) {
        if (b)
            b->setGeometry(posto);
        posto.translate(tw(m_config.passoPulsanti), 0);
    }
}

void Registro::createDataControls()
{
    datPrimaryRS->setDatabaseName(m_config.database);
    datPrimaryRS->setRecordSource(m_config.tabella);
    if (m_owner)
        m_owner->registerDataControl(datPrimaryRS);
    // Whichever way the record is left, its boxes are checked, and typed
    // work is stored or dropped as the operator answers.
    datPrimaryRS->addCheck([this] { return importiValidi(); });
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"));
    datPrimaryRS->setSave([this] { return salva(); });
    // The boxes open while the record is new or open for a change, whichever
    // way it got there or left it (Salva, a move, No at the question).
    datPrimaryRS->setAperturaCaselle([this](bool aperte) {
        if (aperte)
            AbilitaCampi();
        else
            DisabilitaCampi();
    });
}

void Registro::createBindings()
{
    for (const CampoRegistro &c : m_config.campi)
        datPrimaryRS->bind(txtFields(c.indice), c.campo);
    for (const SpuntaRegistro &s : m_config.spunte)
        datPrimaryRS->bind(Check(s.n), s.campo);
    if (!m_config.campoCodice.isEmpty())
        datPrimaryRS->bind(txtFields(casellaregistro::Codice), m_config.campoCodice);

    DBGrid1->setDataSource(datPrimaryRS);
    DBGrid1->setColumns(m_config.colonne);
}

void Registro::createConnections()
{
    connect(cmdInserisci, &QToolButton::clicked, this, &Registro::aggiungi);
    connect(cmdModifica, &QToolButton::clicked, this, &Registro::modifica);
    connect(cmdCancella, &QToolButton::clicked, this, &Registro::elimina);
    connect(cmdAggiorna, &QToolButton::clicked, this, &Registro::salva);
    connect(cmdChiudi, &QToolButton::clicked, this, &Registro::chiudi);

    datPrimaryRS->useStandardEvents();
    connect(datPrimaryRS, &DataControl::repositioned, this, &Registro::mostraImporti);

    if (!m_config.ordinamento.isEmpty())
        connect(DBGrid1, &DBGrid::headClick, this, &Registro::ordinaPerColonna);

    m_evidenzia = new EvidenziaCampo(this, m_config.coloreFocus);
    for (int i : campi())
        m_evidenzia->track(txtFields(i));
}

void Registro::AbilitaCampi()
{
    if (m_config.soloCanale)
        lblLabels(0)->setEnabled(true);
    for (int i : campi())
        txtFields(i)->setEnabled(true);
    for (QCheckBox *c : Check.items())
        c->setEnabled(true);
}

void Registro::DisabilitaCampi()
{
    // Such a register keeps its boxes open, so callers can close them after a save without asking
    // which kind it is.
    if (m_config.caselleInConsultazione)
        return;
    if (m_config.soloCanale)
        lblLabels(0)->setEnabled(false);
    for (int i : campi())
        txtFields(i)->setEnabled(false);
    for (QCheckBox *c : Check.items())
        c->setEnabled(false);
}

void Registro::aggiungi()
{
    // The data control keeps what was typed in the record on screen first.
    if (!datPrimaryRS->addNew())
        return;
    // This comes before the focus, since Qt ignores setFocus on a disabled widget. Box 0 must
    // exist in every configuration, here and in modifica.
    AbilitaCampi();
    txtFields(casellaregistro::PrimaCasella)->setFocus(Qt::OtherFocusReason);
}

void Registro::modifica()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || !datPrimaryRS->recordOnScreen()) {
        if (!m_config.nessunoDaModificare.isEmpty())
            MsgBox(m_config.nessunoDaModificare, vb::Exclamation);
        return;
    }
    // The boxes are not opened here: that is left to the callback set in createDataControls, which
    // calls AbilitaCampi.
    if (!datPrimaryRS->apriPerModifica())
        return;
    txtFields(casellaregistro::PrimaCasella)->setFocus(Qt::OtherFocusReason);
}

bool Registro::importiValidi()
{
    return verificacaselle::controllaFinestra(this);
}

// Runs after each move, on the text already in the boxes. Only boxes with importo set are
// rewritten, so kilometres stay as they are, and an empty amount stays empty.
void Registro::mostraImporti()
{
    for (const CampoRegistro &c : m_config.campi) {
        if (c.importo.isEmpty())
            continue;
        TextBox *box = txtFields(c.indice);
        if (box->text().trimmed().isEmpty())
            continue;
        box->setText(importo::riscrivi(box->text()));
    }
}

// Serves both the save button and the data control's own question, so a record is stored the same
// way from either. The boxes close only after a successful save.
bool Registro::salva()
{
    if (!datPrimaryRS->recordset())
        return false;
    if (!datPrimaryRS->save(QStringLiteral("Il %1 non è stato salvato.").arg(m_config.nomeRecord)))
        return false; // the record stays pending and on screen, the boxes stay open
    DisabilitaCampi();
    return true;
}

void Registro::elimina()
{
    if (!datPrimaryRS->recordset())
        return;
    if (!datPrimaryRS->recordOnScreen()) {
        // An empty table: nothing to delete, said when the register says so.
        if (!m_config.nessunoDaEliminare.isEmpty())
            MsgBox(m_config.nessunoDaEliminare, vb::Exclamation);
        return;
    }
    // A new record not yet saved is dropped and the stored record behind it
    // stays; a stored one is deleted and the next shown.
    eliminaCorrente(*datPrimaryRS);
}

void Registro::chiudi()
{
    setHourglass(false);
    if (m_owner)
        m_owner->unload();
}

// The heading's position picks the field, which is appended as it stands to the sort text: in the
// agencies register, heading 1 gives "select * from [Agenzie] order by  Telefono". The sort text
// must therefore end where a field name can follow. An index outside the columns is ignored.
void Registro::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> columns = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= columns.size())
        return;
    datPrimaryRS->setRecordSource(m_config.ordinamento + columns.at(colIndex).field);
    datPrimaryRS->refresh();
}
