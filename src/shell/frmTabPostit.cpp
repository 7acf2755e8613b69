/*
 * Shows the records of the Postit table in a grid, through a hidden data control that supplies the
 * rows. The constructor makes the grid first, then the data control, and binds them last, since
 * the binding uses both. A double-click in the status column flips its letter through the grid,
 * while deletion goes straight to the data control's recordset and then refreshes the grid and the
 * position.
 */
#include "frmTabPostit.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"

namespace {
constexpr int formWidth = 9615;
constexpr int formHeight = 5865;
// Position, counted from 0, of "Visualizza" in the list given to setColumns. Moving a column
// before it there means changing this number too.
constexpr int statusColumn = 4;
} // namespace

frmTabPostit::frmTabPostit()
{
    setWindowTitle(QStringLiteral("Tabella Postit "));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(formWidth), tw(formHeight));
    setBordoFisso(true);
    createControls();
    createDataControls();
    createBindings();
    createConnections();
}

void frmTabPostit::createControls()
{
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(tw(30), tw(30), tw(9495), tw(4995));

    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    Command2 = new QPushButton(QStringLiteral("Elimina Memo"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    segnaCancellazione(Command2);
    Command2->setFont(f);
    Command2->setGeometry(tw(30), tw(5055), tw(4750), tw(700));
    Command1 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(f);
    Command1->setGeometry(tw(4800), tw(5055), tw(4750), tw(700));
}

void frmTabPostit::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Postit.mdb"));
    Data1->setRecordSource(QStringLiteral("Postit"));
    // The control only feeds the grid, so its own face stays hidden.
    Data1->setVisible(false);
    registerDataControl(Data1);
}

void frmTabPostit::createBindings()
{
    // Builds one column from a short row of values. Locking follows visibility: a visible column
    // can be edited, a hidden one is locked.
    const auto col = [](const char *caption, const char *field, int width, bool visible,
                        const char *format = "") {
        GridColumn c;
        c.caption = QString::fromUtf8(caption);
        c.field = QString::fromUtf8(field);
        c.format = QString::fromUtf8(format);
        c.widthTwips = width;
        c.visible = visible;
        c.locked = !visible;
        return c;
    };
    DBGrid1->setColumns({
        col("Codice", "Codice", 1693, true),
        col("Utente", "usrnam", 1826, true),
        col("Data", "created", 1826, true, "dd/mm/yyyy"),
        col("Memo", "postit", 9340, true),
        col("Visualizza", "Status", 1561, true),
        col("Colore", "Colore", 1535, false),
        col("pLeft", "pLeft", 1535, false),
        col("pTop", "pTop", 1535, false),
        col("pWidth", "pWidth", 1535, false),
        col("pHeight", "pHeight", 1535, false),
        col("datainizio", "datainizio", 2593, false),
        col("datafine", "datafine", 2593, false),
    });
    DBGrid1->setAllowUpdate(true);
    DBGrid1->setDataSource(Data1);
}

void frmTabPostit::createConnections()
{
    connect(DBGrid1, &DBGrid::dblClick, this, &frmTabPostit::DBGrid1_DblClick);
    connect(Command1, &QPushButton::clicked, this, &frmTabPostit::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmTabPostit::Command2_Click);
}

void frmTabPostit::showEvent(QShowEvent *e)
{
    // A window can receive several show events. The flag lets only the first one centre it, so a
    // place chosen later by the operator is kept.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    Form::showEvent(e);
}

void frmTabPostit::Form_Load()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Adding the screen's origin matters when it does not start at 0. On a screen 1920 wide from x
    // 0, a window 640 wide lands at x 640.
    const QRect s = screen->geometry();
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
}

void frmTabPostit::DBGrid1_DblClick()
{
    if (DBGrid1->col() != statusColumn)
        return;
    // Either case of "s" becomes "N". Everything else, an empty cell included, becomes "S".
    DBGrid1->setText(DBGrid1->text().toUpper() == QLatin1String("S") ? QStringLiteral("N")
                                                                     : QStringLiteral("S"));
}

void frmTabPostit::Command1_Click()
{
    unload();
}

void frmTabPostit::Command2_Click()
{
    // The question describes the grid's current row while remove below acts on the recordset's
    // current record, so both must stand on the same note.
    if (!chiediCancellazioneDi(QStringLiteral("Cancellare questo memo ???"),
                               DBGrid1->descrizioneRiga(DBGrid1->row())))
        return;
    Recordset *rs = Data1->recordset();
    if (!rs)
        return;
    // Each step on its own: a failing one is skipped.
    try {
        rs->remove();
    } catch (const DbError &) {
        // Not deleted: the note stays and is shown again.
    }
    // Runs after a failed deletion too, so the grid shows what the table really holds.
    DBGrid1->rebind();
    Data1->moveAfterDelete();
}
