/*
 * Shows a grid of places and copies the chosen one into three boxes of the dossier window. The
 * hidden Data1 feeds the grid, and the number in the hidden Text1 decides, through
 * caselleDelModo(), which boxes inserisci() fills. Both have to be set by the caller before the
 * operator chooses.
 */
#include "frmCercaLocalita.h"

#include <QFrame>
#include <QPalette>
#include <QStyle>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "Fonts.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "frmPratica.h"

// The controls come first because the later steps use their pointers: Data1 gets its source, the
// grid is bound to Data1, and the signals are connected last.
frmCercaLocalita::frmCercaLocalita(QWidget *parent) : Form(parent)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

// Each array lists town, postcode and province in that order, and inserisci() pairs them with its
// values by index, so a new mode must keep it. A number outside 1 to 5 gives nullopt, and then no
// box is written.
std::optional<std::array<casellapratica::Numero, 3>> frmCercaLocalita::caselleDelModo(int modo)
{
    using namespace casellapratica;
    using Caselle = std::array<Numero, 3>;
    switch (modo) {
    case 1:
        return Caselle{CittaFornitore, CapFornitore, ProvFornitore};
    case 2:
        return Caselle{CittaRivenditore, CapRivenditore, ProvRivenditore};
    case 3:
        return Caselle{CittaIntestatario, CapIntestatario, ProvIntestatario};
    case 4:
        return Caselle{CittaAgenzia, CapAgenzia, ProvAgenzia};
    case 5:
        return Caselle{CittaPermuta, CapPermuta, ProvinciaPermuta};
    default:
        return std::nullopt;
    }
}

void frmCercaLocalita::createControls()
{
    setObjectName(QStringLiteral("frmCercaLocalita"));
    setWindowTitle(QStringLiteral("CERCA LOCALITA"));
    // Fixed single border and no buttons in the title bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Twenty rows of the thousands of places, on any screen of 800 lines.
    setFixedSize(tw(8640), tw(7650));
    setBordoFisso(true);

    auto *pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("Picture1"));
    pannello->setAutoFillBackground(true);
    QPalette verde = pannello->palette();
    verde.setColor(QPalette::Window, QColor(192, 255, 192));
    pannello->setPalette(verde);
    placeTwips(pannello, 0, 0, 8640, 7650);

    DBGrid1 = new DBGrid(pannello);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    placeTwips(DBGrid1, 60, 60, 8520, 6375);

    // The two buttons share size and row. The first spans 60 to 4260 twips and the second 4380 to
    // 8580, which leaves 60 at each edge of the 8640-wide panel.
    auto pulsante = [&](const char *name, const QString &caption, QStyle::StandardPixmap figura, int left) {
        auto *b = new QPushButton(style()->standardIcon(figura), caption, pannello);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(vbFont(QStringLiteral("Arial"), 9, true));
        b->setIconSize(QSize(tw(480), tw(480)));
        placeTwips(b, left, 6540, 4200, 1020);
        return b;
    };
    Command1 = pulsante("Command1", QStringLiteral("Inserisci"), QStyle::SP_DialogApplyButton, 60);
    Command2 = pulsante("Command2", QStringLiteral("Chiudi"), QStyle::SP_DialogCloseButton, 4380);

    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);
}

void frmCercaLocalita::createDataControls()
{
    // This is the starting source, the whole table; the caller may narrow it before the window is
    // shown.
    Data1->setDatabaseName(QStringLiteral("Cap.mdb"));
    Data1->setRecordSource(QStringLiteral("Codici"));
}

void frmCercaLocalita::createBindings()
{
    DBGrid1->setDataSource(Data1);
    QList<GridColumn> colonne = {
        {QStringLiteral("Località"), QStringLiteral("Località"), {}, 4800},
        {QStringLiteral("Provincia"), QStringLiteral("Provincia"), {}, 1300},
        {QStringLiteral("CAP"), QStringLiteral("Cap"), {}, 1300},
    };
    // The operator may correct a place in its cell.
    for (GridColumn &c : colonne)
        c.locked = false;
    DBGrid1->setColumns(colonne);
    DBGrid1->setAllowUpdate(true);
}

void frmCercaLocalita::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, &frmCercaLocalita::inserisci);
    connect(Command2, &QPushButton::clicked, this, &frmCercaLocalita::chiudi);
    // Enter on a place chooses it, as Inserisci does.
    connect(DBGrid1, &QAbstractItemView::activated, this, [this] { inserisci(); });
}

// Reads all three values before writing any, so a failed read leaves the dossier's boxes as they
// were. Once a place has been read the window closes and the result is true, even if the mode is
// unknown or no dossier window is open.
bool frmCercaLocalita::inserisci()
{
    QString localita, cap, provincia;
    // A missing current record is turned into a DbError with no text so that it ends in the same
    // message as a failed read; the error's own text is not shown.
    try {
        if (!Data1->recordOnScreen())
            throw DbError(QString());
        Recordset *rs = Data1->recordset();
        localita = StrNonNull(rs->value(QStringLiteral("Località")));
        cap = StrNonNull(rs->value(QStringLiteral("Cap")));
        provincia = StrNonNull(rs->value(QStringLiteral("Provincia")));
    } catch (const DbError &) {
        MsgBox(QStringLiteral("Nessuna località selezionata !!!"), vb::OKOnly | vb::Exclamation);
        return false;
    }
    // Only a dossier window that is open receives the place.
    const auto caselle = caselleDelModo(Text1->text().trimmed().toInt());
    // Blank or non-numeric text in Text1 converts to 0, which is no mode, so caselle is then empty
    // and nothing is copied.
    if (caselle && formLoaded<frmPratica>()) {
        frmPratica *pratica = form<frmPratica>();
        const QString valori[3] = {localita, cap, provincia};
        // The index runs over both arrays together: 0 is the town, 1 the postcode, 2 the province.
        // A box the dossier window does not supply is skipped and the others are still filled.
        for (int i = 0; i < 3; ++i)
            if (QLineEdit *box = pratica->casella((*caselle)[i]))
                box->setText(valori[i]);
    }
    unload();
    return true;
}

void frmCercaLocalita::chiudi()
{
    unload();
}
