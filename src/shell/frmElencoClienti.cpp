/*
 * Lists the customers of sold records in a grid that cannot be edited, fed by a hidden data
 * control. The constructor lays out the window and ties the grid to the control, but sets no
 * query. Rows arrive only when apri sets the query, refreshes the control and rebinds the grid,
 * and it can be called again to reload them.
 */
#include "frmElencoClienti.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "Fonts.h"

frmElencoClienti::frmElencoClienti()
{
    setObjectName(QStringLiteral("frmElencoClienti"));
    setWindowTitle(QStringLiteral("Elenco Clienti"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    // The size for when the window is restored; it starts maximised. At 1440 twips to the inch and
    // 96 dpi this is 1024 by 720 pixels.
    resizeTwips(15360, 10800);
    createControls();
    createConnections();
    setWindowState(Qt::WindowMaximized);
}

void frmElencoClienti::createControls()
{
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(vbFont(QStringLiteral("Arial"), 18, true));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);

    // Hidden and left out of the layout, so it takes no room.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Pratiche.mdb"));
    Data1->setVisible(false);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAllowUpdate(false);
    // The second entry of each column is a field name that must be in the select list of apri; a
    // column added here needs its field added there.
    DBGrid1->setColumns({
        {QStringLiteral("Cognome / Ragione sociale"), QStringLiteral("IntCognome"), {}, 3300},
        {QStringLiteral("Nome"), QStringLiteral("IntNome"), {}, 2400},
        {QStringLiteral("Indirizzo"), QStringLiteral("IndirizzoIntestatario"), {}, 3000},
        {QStringLiteral("Città"), QStringLiteral("CittaIntestatario"), {}, 2400},
        {QStringLiteral("Prov."), QStringLiteral("ProvIntestatario"), {}, 600},
        {QStringLiteral("Codice fiscale"), QStringLiteral("CodFiscIntestatario"), {}, 2400},
        {QStringLiteral("Partita IVA"), QStringLiteral("PIvaIntestatario"), {}, 1800},
        {QStringLiteral("Telefono"), QStringLiteral("TelIntestatario"), {}, 1800},
    });
    DBGrid1->setDataSource(Data1);
    // The stretch of 1 gives the grid the spare height; the title and the button keep their own.
    layout->addWidget(DBGrid1, 1);

    Command2 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(vbFont(QStringLiteral("Arial"), 9.75, true));
    layout->addWidget(Command2, 0, Qt::AlignHCenter);
}

void frmElencoClienti::createConnections()
{
    connect(Command2, &QPushButton::clicked, this, &Form::unload);
}

void frmElencoClienti::apri(const QString &titolo, const QString &codice)
{
    // distinct compares all eight fields: a customer with two sold records appears once if they
    // agree, and twice if, say, the telephone differs.
    Data1->setRecordSource(QStringLiteral(
        "select distinct [IntCognome], [IntNome], [IndirizzoIntestatario], [CittaIntestatario], "
        "[ProvIntestatario], [CodFiscIntestatario], [PIvaIntestatario], [TelIntestatario] from [Pratica] "
        "where [Venduta] = True order by [IntCognome], [IntNome]"));
    Data1->refresh();
    DBGrid1->rebind();
    // The title and the code are only put in their boxes; neither narrows the query above.
    lblTitolo->setText(titolo);
    txtCodice->setText(codice);
}
