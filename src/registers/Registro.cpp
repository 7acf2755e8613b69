#include "Registro.h"

#include <QPalette>
#include <QStyle>
#include <QToolButton>

#include "DBGrid.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "MsgBox.h"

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
    {0, "Denominazione", "NOMINATIVO", 40, "Inserire qui il nominativo /Ragione sociale", 240, 0, 4800},
    {1, "Indirizzo", "INDIRIZZO", 40, "Inserire qui l'indirizzo", 240, 1, 4800},
    {2, "Citta", "CITTA'", 24, "Inserire qui la città", 240, 2, 3100},
    {3, "Cap", "C.A.P.", 5, "Inserire qui il cap", 240, 3, 800},
    {4, "Provincia", "PROV.", 2, "Inserire qui la provincia", 240, 4, 500},
    {5, "Telefono", "TELEFONO", 16, "Inserire qui il numero di telefono", 7000, 0, 2300},
    {6, "Fax", "FAX", 16, "Inserire qui il numero di fax", 7000, 1, 2300},
    {7, "Cellulare", "CELLULARE", 16, "Inserire qui il cellulare", 7000, 2, 2300},
    {8, "CodFisc", "COD. FISC.", 16, "Inserire qui il Codice Fiscale", 7000, 3, 2300},
    {9, "PIva", "P. IVA", 11, "Inserire qui la Partita Iva", 7000, 4, 1700},
};

const Campo campoCanale = {0, "Canale", "CANALE", 40, "", 240, 0, 4800};

constexpr int labelWidth = 1400;
constexpr int rowTop = 360;
constexpr int rowStep = 450;
constexpr int boxHeight = 315;

} // namespace

Registro::Registro(Form *owner, const RegistroConfig &config, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_config(config)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    DisabilitaCampi();
}

QList<int> Registro::campi() const
{
    if (m_config.soloCanale)
        return {0};
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

void Registro::createControls()
{
    QList<Campo> campi;
    if (m_config.soloCanale)
        campi.append(campoCanale);
    else
        campi = QList<Campo>(std::begin(campiAnagrafica), std::end(campiAnagrafica));

    for (const Campo &c : campi) {
        auto *label = new QLabel(QString::fromUtf8(c.label), this);
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(c.index));
        label->setGeometry(tw(c.left), tw(rowTop + c.row * rowStep + 30), tw(labelWidth), tw(285));
        lblLabels.add(c.index, label);

        auto *box = new TextBox(this);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(c.index));
        box->setMaxLength(c.maxLength);
        // Browsing shows the records in disabled boxes: they keep their white
        // and a grey that still reads well, as in the classic look.
        QPalette pal = box->palette();
        pal.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
        box->setPalette(pal);
        box->setGeometry(tw(c.left + labelWidth + 60), tw(rowTop + c.row * rowStep), tw(c.width),
                         tw(boxHeight));
        if (!m_config.suffissoCampi.isEmpty())
            box->setToolTip(QString::fromUtf8(c.tooltip) + m_config.suffissoCampi);
        txtFields.add(c.index, box);
    }

    // The key, hidden; the channels have none.
    if (!m_config.soloCanale) {
        auto *codice = new TextBox(this);
        codice->setObjectName(QStringLiteral("txtFields(100)"));
        codice->setVisible(false);
        txtFields.add(100, codice);
    }

    const int larghezza = m_config.soloCanale ? 7800 : 10800;
    const int gridTop = m_config.soloCanale ? rowTop + rowStep + 240 : rowTop + 5 * rowStep + 240;
    const int gridHeight = m_config.soloCanale ? 3600 : 4500;

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(tw(240), tw(gridTop), tw(larghezza - 480), tw(gridHeight));
    if (!m_config.tooltipGriglia.isEmpty())
        DBGrid1->setToolTip(m_config.tooltipGriglia);

    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setGeometry(tw(240), tw(gridTop + gridHeight + 100), tw(4000), tw(360));

    const int buttonTop = gridTop + gridHeight + 600;
    const int buttonWidth = 1300;
    const int buttonGap = 200;
    int x = (larghezza - (5 * buttonWidth + 4 * buttonGap)) / 2;
    auto pulsante = [&](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                        const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setToolTip(tip);
        b->setGeometry(tw(x), tw(buttonTop), tw(buttonWidth), tw(900));
        x += buttonWidth + buttonGap;
        return b;
    };
    const QString &s = m_config.suffissoPulsanti;
    cmdInserisci = pulsante("cmdInserisci", QStringLiteral("Aggi&ungi"), QStyle::SP_FileDialogNewFolder,
                            QStringLiteral("Cliccare qui per aggiungere") + s);
    cmdModifica = pulsante("cmdModifica", QStringLiteral("&Modifica"), QStyle::SP_FileDialogDetailedView,
                           QStringLiteral("Cliccare qui per modificare") + s);
    cmdCancella = pulsante("cmdCancella", m_config.captionElimina, QStyle::SP_TrashIcon,
                           QStringLiteral("Cliccare qui per eliminare") + s);
    cmdAggiorna = pulsante("cmdAggiorna", QStringLiteral("Salva"), QStyle::SP_DialogSaveButton,
                           QStringLiteral("Cliccare qui per salvare") + s);
    cmdChiudi = pulsante("cmdChiudi", QStringLiteral("Chiudi"), QStyle::SP_DialogCloseButton,
                         QStringLiteral("Chiccare qui per chiudere la pagina"));

    setFixedSize(tw(larghezza), tw(buttonTop + 900 + 240));
}

void Registro::createDataControls()
{
    datPrimaryRS->setDatabaseName(QStringLiteral("Tabelle.mdb"));
    datPrimaryRS->setRecordSource(m_config.tabella);
    if (m_owner)
        m_owner->registerDataControl(datPrimaryRS);
}

void Registro::createBindings()
{
    if (m_config.soloCanale) {
        datPrimaryRS->bind(txtFields(0), QString::fromLatin1(campoCanale.field));
    } else {
        for (const Campo &c : campiAnagrafica)
            datPrimaryRS->bind(txtFields(c.index), QString::fromLatin1(c.field));
        datPrimaryRS->bind(txtFields(100), QStringLiteral("Codice"));
    }

    DBGrid1->setDataSource(datPrimaryRS);
    QList<GridColumn> columns;
    if (m_config.soloCanale) {
        columns.append({QStringLiteral("Canale"), QStringLiteral("Canale"), {}, 4800});
    } else {
        columns.append({QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), {}, 4800});
        columns.append({QStringLiteral("Telefono"), QStringLiteral("Telefono"), {}, 2400});
    }
    DBGrid1->setColumns(columns);
}

void Registro::createConnections()
{
    connect(cmdInserisci, &QToolButton::clicked, this, &Registro::aggiungi);
    connect(cmdModifica, &QToolButton::clicked, this, &Registro::modifica);
    connect(cmdCancella, &QToolButton::clicked, this, &Registro::elimina);
    connect(cmdAggiorna, &QToolButton::clicked, this, &Registro::salva);
    connect(cmdChiudi, &QToolButton::clicked, this, &Registro::chiudi);

    gestisciEventiDati(datPrimaryRS);

    if (!m_config.ordinamento.isEmpty())
        connect(DBGrid1, &DBGrid::headClick, this, &Registro::ordinaPerColonna);

    m_evidenzia = new EvidenziaCampo(this, m_config.coloreFocus);
    for (int i : campi())
        m_evidenzia->track(txtFields(i));

    // Whichever way the window closes, the pointer goes back to normal.
    if (m_owner)
        connect(m_owner, &Form::unloaded, this, [] { setHourglass(false); });
}

void Registro::AbilitaCampi()
{
    if (m_config.soloCanale)
        lblLabels(0)->setEnabled(true);
    for (int i : campi())
        txtFields(i)->setEnabled(true);
}

void Registro::DisabilitaCampi()
{
    if (m_config.soloCanale)
        lblLabels(0)->setEnabled(false);
    for (int i : campi())
        txtFields(i)->setEnabled(false);
}

void Registro::aggiungi()
{
    // The data control keeps what was typed in the record on screen first.
    if (!datPrimaryRS->addNew())
        return;
    AbilitaCampi();
    txtFields(0)->setFocus(Qt::OtherFocusReason);
}

void Registro::modifica()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs || rs->recordCount() == 0)
        return;
    try {
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile modificare il record: ") + e.message(), vb::Critical);
        return;
    }
    AbilitaCampi();
    txtFields(0)->setFocus(Qt::OtherFocusReason);
}

void Registro::salva()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs)
        return;
    try {
        datPrimaryRS->updateRecord();
    } catch (const DbError &e) {
        // The record stays pending and on screen, the boxes stay open.
        setHourglass(false);
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() +
                   QStringLiteral("\nIl record non è stato salvato."),
               vb::Critical);
        return;
    }
    // The record just written stays on screen, a new one included.
    const QByteArray written = rs->lastModified();
    if (written.isEmpty() || !datPrimaryRS->setBookmark(written))
        datPrimaryRS->reposition();
    DisabilitaCampi();
}

void Registro::elimina()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs)
        return;
    // A new record not yet saved is the one on screen: the data control
    // drops it and the stored record behind it stays.
    if (rs->editMode() == EditMode::Add) {
        datPrimaryRS->remove();
        return;
    }
    // With no current record (an empty table) there is nothing to delete
    // and nothing to say.
    if (!rs->bof() && !rs->eof())
        datPrimaryRS->remove();
    datPrimaryRS->moveAfterDelete();
}

void Registro::chiudi()
{
    setHourglass(false);
    if (m_owner)
        m_owner->unload();
}

void Registro::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> columns = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= columns.size())
        return;
    datPrimaryRS->setRecordSource(m_config.ordinamento + columns.at(colIndex).field);
    datPrimaryRS->refresh();
}

void gestisciEventiDati(DataControl *dc)
{
    QObject::connect(dc, &DataControl::error, dc, [](int, const QString &message, int *response) {
        MsgBox(QStringLiteral("Data error event hit err:") + message, vb::OKOnly);
        if (response)
            *response = 0;
    });
    QObject::connect(dc, &DataControl::repositioned, dc, [dc] {
        setHourglass(false);
        Recordset *rs = dc->recordset();
        if (rs)
            dc->setCaption(QStringLiteral("Record: ") + QString::number(rs->absolutePosition() + 1));
    });
    // Only Reposition, Chiudi and the window's unload put the pointer back.
    QObject::connect(dc, &DataControl::validate, dc, [](DataAction action, bool *) {
        if (action == DataAction::Close)
            setHourglass(false);
        setHourglass(true);
    });
}
