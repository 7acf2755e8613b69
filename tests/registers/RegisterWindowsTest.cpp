/*
 * Tests the register windows, which share the Registro panel of boxes, buttons, grid and data
 * control. RegisterWindowTest runs the same cases against four windows, each described by a
 * Finestra that can open it, reach its panel and close it; RegisterDesignTest holds what is
 * particular to some windows, such as captions, layout and field lists, and the sorting of lists.
 * A typical case seeds the table, opens the window, acts through the buttons and compares both the
 * boxes and the table read back from the database. Seeding comes before opening, because a window
 * shows the first record as it opens.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <functional>

#include "DBGrid.h"
#include "DataControl.h"
#include "EvidenziaCampo.h"
#include "MsgBox.h"
#include "RegisterTestUtil.h"
#include "Registro.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "frmAgenzie.h"
#include "frmCanali.h"
#include "frmClienti.h"
#include "frmFornitori.h"
#include "frmRivenditori.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

// Hides the window's class behind plain functions, so one parameterised suite can serve four
// unrelated form types.
struct Finestra {
    const char *nome;
    const char *tabella;
    const char *campo; // the field of txtFields(0)
    bool ordina;       // handles the column-heading click
    std::function<Form *()> apri;
    // Looks the panel up again at each call, since a test may have closed and reopened the window
    // in between.
    std::function<Registro *()> registro;
    std::function<void()> chiudi;
};

// The lambdas need no captures because T is fixed at compile time. Nothing is opened here: the
// parameters are built before the tests run, and a window appears only when apri is called.
template <class T> Finestra finestra(const char *nome, const char *tabella, const char *campo, bool ordina)
{
    return {nome,
            tabella,
            campo,
            ordina,
            [] { return showForm<T>(); },
            [] { return form<T>()->registro; },
            [] { unloadForm<T>(); }};
}

// GoogleTest finds this by argument lookup and prints the window's name for a parameter; otherwise
// it would dump the bytes of the struct.
void PrintTo(const Finestra &f, std::ostream *os)
{
    *os << f.nome;
}

class RegisterWindowTest : public RegistriTest, public ::testing::WithParamInterface<Finestra>
{
protected:
    QString tabella() const { return QString::fromLatin1(GetParam().tabella); }
    QString campo() const { return QString::fromLatin1(GetParam().campo); }

    // Fills only the field behind txtFields(0), one row per name in the order given, so the
    // position in the list is also the record's position in the window.
    void seed(const QStringList &names)
    {
        for (const QString &n : names)
            addRow(QStringLiteral("Tabelle.mdb"), tabella(), {{campo(), n}});
    }
    // Reads the table and not the window, so a comparison with it shows what was really saved.
    QStringList stored() const { return column(QStringLiteral("Tabelle.mdb"), tabella(), campo()); }

    Registro *open()
    {
        GetParam().apri();
        return GetParam().registro();
    }
};

TEST_P(RegisterWindowTest, OpensOnTheFirstRecordWithTheBoxesDisabled)
{
    seed({"ALFA", "BETA", "GAMMA"});
    Registro *r = open();
    EXPECT_EQ(r->datPrimaryRS->caption(), "Record: 1");
    EXPECT_EQ(r->txtFields(0)->text(), "ALFA");
    EXPECT_FALSE(r->txtFields(0)->isEnabled());
    EXPECT_TRUE(messages().isEmpty());
}

// Runs once on an empty table and once with two rows, because a new record has a previous one to
// be confused with only in the second round.
TEST_P(RegisterWindowTest, AddAndSaveShowsTheNewRecordNotThePreviousOne)
{
    for (const QStringList &before : {QStringList{}, QStringList{"ALFA", "BETA"}}) {
        SCOPED_TRACE(before.join(',').toStdString());
        // The window of the previous round is closed before its rows are deleted, and open() below
        // then loads the newly seeded table. In the first round there is nothing to close.
        GetParam().chiudi();
        Database::open("Tabelle.mdb")->execute(QStringLiteral("delete from [%1]").arg(tabella()));
        seed(before);
        Registro *r = open();

        r->cmdInserisci->click();
        QLineEdit *box = r->txtFields(0);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), "");
        QTest::keyClicks(box, "NUOVO");
        r->cmdAggiorna->click();

        EXPECT_EQ(stored(), before + QStringList{"NUOVO"});
        EXPECT_EQ(box->text(), "NUOVO");
        EXPECT_FALSE(box->isEnabled());
        // The new record is the last one: with no rows before it the caption is "Record: 1", with
        // two it is "Record: 3".
        EXPECT_EQ(r->datPrimaryRS->caption(), QStringLiteral("Record: %1").arg(before.size() + 1));
        EXPECT_TRUE(messages().isEmpty());
    }
}

// With no current record Modifica must neither unlock the boxes nor create a row.
TEST_P(RegisterWindowTest, ModifyOnAnEmptyTableDoesNothing)
{
    Registro *r = open();
    r->cmdModifica->click();
    EXPECT_FALSE(r->txtFields(0)->isEnabled());
    EXPECT_EQ(rowCount("Tabelle.mdb", tabella()), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(RegisterWindowTest, ModifyAndSaveChangesOnlyTheCurrentRecord)
{
    seed({"ALFA", "BETA", "GAMMA"});
    Registro *r = open();
    // Steps from ALFA to BETA, so a save that wrote to the first record, or moved there
    // afterwards, would show in the list or in the caption.
    r->datPrimaryRS->moveNext();
    r->cmdModifica->click();
    QLineEdit *box = r->txtFields(0);
    ASSERT_TRUE(box->isEnabled());
    box->selectAll();
    QTest::keyClicks(box, "BETA2");
    r->cmdAggiorna->click();
    EXPECT_EQ(stored(), (QStringList{"ALFA", "BETA2", "GAMMA"}));
    EXPECT_EQ(r->datPrimaryRS->caption(), "Record: 2");
    EXPECT_FALSE(box->isEnabled());
}

// No at the question on a new record: the window browses the record the
// action leads to, its boxes locked as after Salva, so nothing typed next
// can rename a stored record without Modifica. On an empty table there is
// no record: its boxes stay locked and Aggiungi is the way on.
TEST_P(RegisterWindowTest, NoOnANewRecordBrowsesTheRecordTheActionLeadsToWithTheBoxesLocked)
{
    const struct {
        // Besides labelling failures, this text steers the test: a name containing "from the last"
        // makes the window go to its last record before the add.
        const char *caso;
        QStringList prima;
        std::function<void(Registro *)> azione;
        QString mostrato; // empty: no record
    } casi[] = {
        {"one record, first", {"ALFA"}, [](Registro *r) { r->datPrimaryRS->moveFirst(); }, "ALFA"},
        {"two, from the last, first",
         {"ALFA", "BETA"},
         [](Registro *r) { r->datPrimaryRS->moveFirst(); },
         "ALFA"},
        {"two, from the first, last",
         {"ALFA", "BETA"},
         [](Registro *r) { r->datPrimaryRS->moveLast(); },
         "BETA"},
        {"two, Elimina on the new one", {"ALFA", "BETA"}, [](Registro *r) { r->elimina(); }, "ALFA"},
        {"empty, first", {}, [](Registro *r) { r->datPrimaryRS->moveFirst(); }, ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        GetParam().chiudi();
        Database::open("Tabelle.mdb")->execute(QStringLiteral("delete from [%1]").arg(tabella()));
        seed(c.prima);
        Registro *r = open();
        if (QString::fromLatin1(c.caso).contains(QLatin1String("from the last")))
            r->datPrimaryRS->moveLast();
        r->cmdInserisci->click();
        QLineEdit *box = r->txtFields(0);
        ASSERT_TRUE(box->isEnabled());
        QTest::keyClicks(box, "NUOVO");
        messages().clear();
        // Answers the question that leaving an unsaved new record raises; No drops the typed
        // NUOVO.
        testsupport::answerNext({vb::No});
        c.azione(r);
        testsupport::pump();
        EXPECT_EQ(box->text(), c.mostrato);
        EXPECT_EQ(r->datPrimaryRS->stato(),
                  c.mostrato.isEmpty() ? StatoRecord::Nessuno : StatoRecord::Consultazione);
        // Either form of locking is accepted: a disabled box or a read-only one.
        EXPECT_TRUE(!box->isEnabled() || box->isReadOnly());
        // Typed over it and saved: nothing changes without Modifica.
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(box, "RINOMINATO");
        messages().clear();
        // Yes is queued before both the save and the close, so any question about changes would be
        // answered in favour of storing them. A table equal to c.prima therefore means nothing was
        // pending.
        testsupport::answerNext({vb::Yes});
        r->cmdAggiorna->click();
        testsupport::answerNext({vb::Yes});
        r->cmdChiudi->click();
        testsupport::pump();
        EXPECT_EQ(stored(), c.prima);
    }
}

TEST_P(RegisterWindowTest, SaveRightAfterOpeningKeepsTheRecordAndTheBoxesDisabled)
{
    seed({"ALFA", "BETA"});
    Registro *r = open();
    r->cmdAggiorna->click();
    EXPECT_EQ(stored(), (QStringList{"ALFA", "BETA"}));
    EXPECT_EQ(r->txtFields(0)->text(), "ALFA");
    EXPECT_FALSE(r->txtFields(0)->isEnabled());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(RegisterWindowTest, DeleteMovesToTheNextOrTheNewLastRecordWithoutAsking)
{
    // The field at counts from zero and is the number of moveNext calls made before deleting; left
    // and current are the rows and the first box expected afterwards.
    struct Case {
        QStringList rows;
        int at;
        QStringList left;
        QString current;
    };
    // Deleting BETA at 1 shows GAMMA, which takes its place; deleting GAMMA at 2 leaves nothing
    // after it, so BETA, the new last, is shown. Deleting the only row and deleting on an empty
    // table both end with an empty box and no message.
    const Case cases[] = {
        {{"ALFA", "BETA", "GAMMA"}, 1, {"ALFA", "GAMMA"}, "GAMMA"},
        {{"ALFA", "BETA", "GAMMA"}, 2, {"ALFA", "BETA"}, "BETA"},
        {{"ALFA"}, 0, {}, ""},
        {{}, 0, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows.join(',').toStdString() + " at " + std::to_string(c.at));
        GetParam().chiudi();
        Database::open("Tabelle.mdb")->execute(QStringLiteral("delete from [%1]").arg(tabella()));
        seed(c.rows);
        messages().clear();
        Registro *r = open();
        for (int i = 0; i < c.at; ++i)
            r->datPrimaryRS->moveNext();

        r->cmdCancella->click();

        EXPECT_EQ(stored(), c.left);
        EXPECT_EQ(r->txtFields(0)->text(), c.current);
        EXPECT_FALSE(r->txtFields(0)->isEnabled());
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        // The grid must drop the row as well, not only the table.
        EXPECT_EQ(r->DBGrid1->rowCountShown(), c.left.size());
    }
}

TEST_P(RegisterWindowTest, ChoosingTheFifthRowShowsRecord5)
{
    seed({"A1", "A2", "A3", "A4", "A5", "A6"});
    Registro *r = open();
    // Model rows count from zero, so row 4 is the fifth record.
    r->DBGrid1->setCurrentIndex(r->DBGrid1->model()->index(4, 0));
    EXPECT_EQ(r->datPrimaryRS->caption(), "Record: 5");
    EXPECT_EQ(r->txtFields(0)->text(), "A5");
}

TEST_P(RegisterWindowTest, RefusedSaveSaysSoAndKeepsTheTypedRecordPending)
{
    seed({"ALFA"});
    Registro *r = open();
    // Applied once the window is open, so loading succeeds and only the save is refused.
    refuseWrites("Tabelle.mdb", tabella());
    r->cmdInserisci->click();
    QTest::keyClicks(r->txtFields(0), "NUOVO");
    r->cmdAggiorna->click();

    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains("non riuscito"));
    EXPECT_EQ(stored(), QStringList{"ALFA"});
    EXPECT_TRUE(r->txtFields(0)->isEnabled());
    EXPECT_EQ(r->txtFields(0)->text(), "NUOVO");
    // The recordset is still adding, so the typed row has not been lost or turned into an edit of
    // ALFA.
    EXPECT_EQ(r->datPrimaryRS->recordset()->editMode(), EditMode::Add);
}

// The telephone numbers run against the names, so sorting by them reverses the rows: GAMMA with
// 0111 comes first and ALFA with 0333 last. The channels are seeded out of order as GAMMA, ALFA,
// BETA, so a sort that should not happen would be visible.
TEST_P(RegisterWindowTest, HeadingClickSortsByTheColumnOrIsIgnoredByTheChannels)
{
    const bool anagrafica = QString::fromLatin1(GetParam().campo) == "Denominazione";
    if (anagrafica) {
        addRow("Tabelle.mdb", tabella(), {{"Denominazione", "ALFA"}, {"Telefono", "0333"}});
        addRow("Tabelle.mdb", tabella(), {{"Denominazione", "BETA"}, {"Telefono", "0222"}});
        addRow("Tabelle.mdb", tabella(), {{"Denominazione", "GAMMA"}, {"Telefono", "0111"}});
    } else {
        seed({"GAMMA", "ALFA", "BETA"});
    }
    Registro *r = open();
    // Leaves the first record before the click. Where the click sorts, the window must come back
    // to record 1; in the channels window ALFA, the second row, must stay current.
    r->datPrimaryRS->moveNext();
    const QString sourceBefore = r->datPrimaryRS->recordSource();
    const int col = anagrafica ? 1 : 0;
    QHeaderView *head = r->DBGrid1->horizontalHeader();
    // The click goes to the viewport, which is where a header view receives its mouse events, at a
    // point just inside the column's left edge and halfway down.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(col) + 5, head->height() / 2));

    if (GetParam().ordina) {
        // The comparison is exact, including the two blanks after "order by" in the statement the
        // window builds.
        EXPECT_EQ(r->datPrimaryRS->recordSource(),
                  QStringLiteral("select * from [%1] order by  Telefono").arg(tabella()));
        EXPECT_EQ(r->txtFields(0)->text(), "GAMMA");
        EXPECT_EQ(r->DBGrid1->cellText(0, 1), "0111");
        EXPECT_EQ(r->DBGrid1->cellText(2, 1), "0333");
        EXPECT_EQ(r->datPrimaryRS->caption(), "Record: 1");
    } else {
        EXPECT_EQ(r->datPrimaryRS->recordSource(), sourceBefore);
        EXPECT_EQ(r->txtFields(0)->text(), "ALFA");
        EXPECT_EQ(r->DBGrid1->cellText(0, 0), "GAMMA");
    }
}

TEST_P(RegisterWindowTest, HourglassFromValidateUntilRepositionOrClose)
{
    seed({"ALFA", "BETA"});
    Registro *r = open();
    bool save = true;
    // Emitting the signal by hand runs the handler without any movement, so the hourglass stays up
    // until the real moveNext below repositions the record.
    Q_EMIT r->datPrimaryRS->validate(DataAction::MoveNext, &save);
    EXPECT_TRUE(hourglassShown());
    r->datPrimaryRS->moveNext();
    EXPECT_FALSE(hourglassShown());

    // No reposition follows a Close, so here it is the closing of the window that has to take the
    // hourglass down.
    Q_EMIT r->datPrimaryRS->validate(DataAction::Close, &save);
    EXPECT_TRUE(hourglassShown());
    r->cmdChiudi->click();
    testsupport::pump();
    EXPECT_FALSE(hourglassShown());

    // The close box too, whose closing runs Validate(Close) itself.
    r = open();
    Q_EMIT r->datPrimaryRS->validate(DataAction::MoveNext, &save);
    r->window()->close();
    testsupport::pump();
    EXPECT_FALSE(hourglassShown());
}

TEST_P(RegisterWindowTest, DataErrorShowsTheNoticeAndSuppressesTheDefault)
{
    Registro *r = open();
    // Starts at 1 so that the 0 checked below can only come from the handler, which writes through
    // the pointer.
    int response = 1;
    Q_EMIT r->datPrimaryRS->error(3021, "Nessun record corrente.", &response);
    EXPECT_EQ(response, 0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, "Data error event hit err:Nessun record corrente.");
    EXPECT_EQ(messages().first().style, vb::OKOnly);
}

// From the keyboard alone: Enter on the focused add button starts a record,
// Tab leads from the typed box (past the grid that holds rows) to "Salva",
// and Enter there stores it.
TEST_P(RegisterWindowTest, TheKeyboardAloneAddsAndSavesARecord)
{
    seed({"AUTOCARROZZERIA SANT'ANNA", "ÈRCOLE VEICOLI INDUSTRIALI"});
    Registro *r = open();
    QWidget *w = r->window();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    r->cmdInserisci->setFocus(Qt::TabFocusReason);
    QTest::keyClick(r->cmdInserisci, Qt::Key_Return);
    ASSERT_TRUE(r->txtFields(0)->hasFocus());
    QTest::keyClicks(r->txtFields(0), QStringLiteral("CONCESSIONARIA D'ALESSANDRO"));
    QSet<QWidget *> visti;
    // The bound ends the loop if Tab never reaches the save button; the assertion after it then
    // fails instead of the test hanging.
    for (int i = 0; i < 60 && QApplication::focusWidget() != r->cmdAggiorna; ++i) {
        visti << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), r->cmdAggiorna);
    // The grid must be one of the Tab stops passed on the way, unless it is disabled.
    EXPECT_TRUE(visti.contains(r->DBGrid1) || !r->DBGrid1->isEnabled());
    // The keypad's Enter is a different key code from the Return used on the add button, so both
    // are covered.
    QTest::keyClick(r->cmdAggiorna, Qt::Key_Enter, Qt::KeypadModifier);

    EXPECT_TRUE(stored().contains(QStringLiteral("CONCESSIONARIA D'ALESSANDRO")));
    EXPECT_EQ(rowCount("Tabelle.mdb", tabella()), 3);
    EXPECT_FALSE(r->txtFields(0)->isEnabled());
    EXPECT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
}

// The last argument of finestra says whether a heading click sorts, which is false only for the
// channels. The Rivenditori window works on the table Clienti of Tabelle.mdb, not on the archive
// Clienti.mdb. The final lambda makes the window's name part of each test's name.
INSTANTIATE_TEST_SUITE_P(
    Registri, RegisterWindowTest,
    ::testing::Values(finestra<frmFornitori>("Fornitori", "Fornitori", "Denominazione", true),
                      finestra<frmAgenzie>("Agenzie", "Agenzie", "Denominazione", true),
                      finestra<frmCanali>("Canali", "Canali", "Canale", false),
                      finestra<frmRivenditori>("Rivenditori", "Clienti", "Denominazione", true)),
    [](const auto &testInfo) { return std::string(testInfo.param.nome); });

class RegisterDesignTest : public RegistriTest
{
};

// Each heading that sorts a register's list walks an index of its column,
// for every column the list shows: the first rows come in the new order
// without the table read whole or sorted apart.
TEST_F(RegisterDesignTest, EveryHeadingThatSortsWalksAnIndex)
{
    struct Caso {
        const char *archivio, *tabella;
        QStringList campi; // the list's columns, in order
        std::function<DBGrid *()> apri;
        std::function<void()> chiudi;
    };
    const QStringList anagrafica = {QStringLiteral("Denominazione"), QStringLiteral("Telefono")};
    const Caso casi[] = {
        {"Tabelle.mdb", "Fornitori", anagrafica, [] { return showForm<frmFornitori>()->registro->DBGrid1; },
         [] { unloadForm<frmFornitori>(); }},
        {"Tabelle.mdb", "Agenzie", anagrafica, [] { return showForm<frmAgenzie>()->registro->DBGrid1; },
         [] { unloadForm<frmAgenzie>(); }},
        {"Tabelle.mdb", "Clienti", anagrafica, [] { return showForm<frmRivenditori>()->registro->DBGrid1; },
         [] { unloadForm<frmRivenditori>(); }},
        {"Clienti.mdb",
         "Clienti",
         {QStringLiteral("Denominazione"), QStringLiteral("Cognome"), QStringLiteral("Nome")},
         [] { return showForm<frmClienti>()->DBGrid1; },
         [] { unloadForm<frmClienti>(); }},
    };
    for (const Caso &c : casi) {
        const QString archivio = QString::fromLatin1(c.archivio), tabella = QString::fromLatin1(c.tabella);
        SCOPED_TRACE(QString(archivio + QLatin1Char('/') + tabella).toStdString());
        // Each column in another order than the rows', accented and not.
        static const char *const testi[] = {"Ùrsula", "bruno", "ÀLDO", "carla", "Èlena", "davide"};
        // Column k holds word (i + k) % 6 and the number 59 - i, so the words are shifted from one
        // column to the next and the numbers fall as rows are added. ÀLDO sorts first, its accent
        // counting as a plain letter. In column 0 its last row is i = 56, giving "ÀLDO 03"; in
        // column 1 it is i = 55, giving "ÀLDO 04". Hence the 3 + k expected below.
        for (int i = 0; i < 60; ++i) {
            QVariantMap riga;
            for (int k = 0; k < c.campi.size(); ++k)
                riga[c.campi[k]] = QStringLiteral("%1 %2")
                                       .arg(QString::fromUtf8(testi[(i + k) % 6]))
                                       .arg(59 - i, 2, 10, QLatin1Char('0'));
            addRow(archivio, tabella, riga);
        }
        DBGrid *g = c.apri();
        sqlite3 *h = Database::open(archivio)->handle();
        for (int k = 0; k < c.campi.size(); ++k) {
            SCOPED_TRACE(c.campi[k].toStdString());
            // The pump and the immediate repaint are inside the watched function, so the reads the
            // grid makes to draw its rows are checked along with those of the sort itself.
            const QStringList fuori = testsupport::scansOrSortsOf(h, tabella, [&] {
                Q_EMIT g->headClick(k);
                testsupport::pump();
                g->viewport()->repaint();
            });
            EXPECT_TRUE(fuori.isEmpty()) << fuori.join(QLatin1Char('\n')).toStdString();
            // the first of "ÀLDO", the lowest number among them
            EXPECT_EQ(g->cellText(0, k), QStringLiteral("ÀLDO %1").arg(3 + k, 2, 10, QLatin1Char('0')));
        }
        c.chiudi();
    }
}

TEST_F(RegisterDesignTest, CaptionsAndAccessKeysOfTheFourWindows)
{
    struct Case {
        Form *w;
        Registro *r;
        QString title;
        QString elimina;
    };
    // Elements of a braced list are evaluated left to right, so showForm has opened each window
    // before form<T>() reads its panel. All four windows are open together from here on.
    const Case cases[] = {
        {showForm<frmFornitori>(), form<frmFornitori>()->registro, "FORNITORI", "E&limina"},
        {showForm<frmAgenzie>(), form<frmAgenzie>()->registro, "AGENZIE", "E&limina"},
        {showForm<frmCanali>(), form<frmCanali>()->registro, "CANALI VEICOLI", "E&limina"},
        {showForm<frmRivenditori>(), form<frmRivenditori>()->registro, "RIVENDITORI", "E&limina"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Padded with blanks by the window, shown trimmed.
        EXPECT_EQ(c.w->windowTitle(), c.title);
        EXPECT_EQ(c.r->cmdInserisci->text(), "Aggi&ungi");
        EXPECT_EQ(c.r->cmdModifica->text(), "&Modifica");
        EXPECT_EQ(c.r->cmdCancella->text(), c.elimina);
        EXPECT_EQ(c.r->cmdAggiorna->text(), "&Salva");
        EXPECT_EQ(c.r->cmdChiudi->text(), "&Chiudi");
        // Found by name from the window, as other windows reach them.
        EXPECT_EQ(testsupport::child<QLineEdit>(c.w, "txtFields(0)"), c.r->txtFields(0));
        EXPECT_NE(testsupport::child<DataControl>(c.w, "datPrimaryRS"), nullptr);
    }
    EXPECT_EQ(form<frmFornitori>()->registro->txtFields(3)->toolTip(), "Inserire qui il cap del fornitore");
    EXPECT_EQ(form<frmAgenzie>()->registro->txtFields(2)->toolTip(), "Inserire qui la città dell'agenzia");
    EXPECT_EQ(form<frmFornitori>()->registro->cmdAggiorna->toolTip(),
              "Cliccare qui per salvare un fornitore");
    EXPECT_EQ(form<frmAgenzie>()->registro->cmdChiudi->toolTip(), "Chiccare qui per chiudere la pagina");
    EXPECT_EQ(form<frmCanali>()->registro->txtFields(0)->toolTip(), "");
}

TEST_F(RegisterDesignTest, SupplierWindowHoldsTheRegisterOnItsFirstTab)
{
    frmFornitori *w = showForm<frmFornitori>();
    QTabWidget *tabs = testsupport::child<QTabWidget>(w, "SSTab1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "FORNITORE");
    EXPECT_EQ(tabs->tabText(1), "CONTABILE");
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(w->registro->DBGrid1));
}

// Maximised, the supplier window gives its room to the list: the grid reaches
// near the page's right and bottom edges, the buttons stay below it, and
// nothing leaves the page; at the design size everything keeps its place.
TEST_F(RegisterDesignTest, SupplierWindowUsesTheRoomItHas)
{
    frmFornitori *w = showForm<frmFornitori>();
    Registro *r = w->registro;
    // Taken before any resizing and compared again at the end: growing the window must not raise
    // the panel's minimum size.
    const QSize progetto = r->minimumSize();
    w->showNormal();
    // Shrinks the window to its smallest to measure the grid there; only the size is kept, as the
    // lower limit for the larger windows.
    w->resize(w->minimumSizeHint());
    testsupport::pump();
    const QRect grigliaProgetto(QPoint(), r->DBGrid1->size());
    // The larger size comes first, so the second round also checks that the layout shrinks back
    // correctly.
    for (const QSize schermo : {QSize(1280, 770), QSize(1024, 700)}) {
        SCOPED_TRACE(schermo.width());
        w->showNormal();
        w->resize(schermo);
        testsupport::pump();
        QWidget *pagina = testsupport::child<QTabWidget>(w, "SSTab1")->widget(0);
        // Grid and buttons are mapped to the page's coordinates, since their own positions are
        // relative to their parents and could not be compared with the page's edges.
        const QRect griglia(r->DBGrid1->mapTo(pagina, QPoint()), r->DBGrid1->size());
        EXPECT_GE(griglia.right(), pagina->width() - tw(600));
        EXPECT_GE(griglia.width(), grigliaProgetto.width());
        EXPECT_GE(griglia.height(), grigliaProgetto.height());
        // The casts give the list a single element type, which the loop needs to deduce it.
        for (QWidget *b : {static_cast<QWidget *>(r->cmdInserisci), static_cast<QWidget *>(r->cmdChiudi)}) {
            const QRect posto(b->mapTo(pagina, QPoint()), b->size());
            // QRect::bottom() is the last row inside the rectangle, so a top strictly greater than
            // it means no overlap.
            EXPECT_GT(posto.top(), griglia.bottom());
            EXPECT_GE(posto.bottom(), pagina->height() - tw(600));
            EXPECT_TRUE(pagina->rect().contains(posto));
        }
    }
    EXPECT_EQ(r->minimumSize(), progetto);
}

// The label is enabled and disabled with its box: off while browsing, on during the add, off again
// after the save.
TEST_F(RegisterDesignTest, ChannelLabelFollowsItsBox)
{
    Registro *r = showForm<frmCanali>()->registro;
    EXPECT_FALSE(r->lblLabels(0)->isEnabled());
    r->cmdInserisci->click();
    EXPECT_TRUE(r->lblLabels(0)->isEnabled());
    EXPECT_TRUE(r->txtFields(0)->isEnabled());
    QTest::keyClicks(r->txtFields(0), "WEB");
    r->cmdAggiorna->click();
    EXPECT_FALSE(r->lblLabels(0)->isEnabled());
    EXPECT_EQ(column("Tabelle.mdb", "Canali", "Canale"), QStringList{"WEB"});
}

TEST_F(RegisterDesignTest, AllElevenFieldsOfASupplierAreStored)
{
    Registro *r = showForm<frmFornitori>()->registro;
    r->cmdInserisci->click();
    const QStringList values = {
        "ROSSI SRL", "VIA ROMA 1", "TORINO",           "10100",      "TO", "011123456",
        "011654321", "3331234567", "RSSMRA80A01L219X", "01234567890"};
    // Box i, values[i] and fields[i] belong together, so the order of all three must stay the
    // same; for example box 6 takes 011654321, which must be found in Fax. The eleventh field is
    // the key in box 100, which is not typed.
    for (int i = 0; i < 10; ++i)
        QTest::keyClicks(r->txtFields(i), values[i]);
    r->cmdAggiorna->click();
    const QStringList fields = {"Denominazione", "Indirizzo", "Citta",     "Cap",     "Provincia",
                                "Telefono",      "Fax",       "Cellulare", "CodFisc", "PIva"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(firstValue("Tabelle.mdb", "Fornitori", fields[i]).toString(), values[i])
            << fields[i].toStdString();
    // The key is the database's, shown in the hidden box.
    EXPECT_EQ(r->txtFields(100)->text(), firstValue("Tabelle.mdb", "Fornitori", "Codice").toString());
    EXPECT_FALSE(r->txtFields(100)->text().isEmpty());
}

TEST_F(RegisterDesignTest, DeleteDuringAnAddDropsOnlyTheUnsavedRecord)
{
    addRow("Tabelle.mdb", "Agenzie", {{"Denominazione", "ALFA"}});
    Registro *r = showForm<frmAgenzie>()->registro;
    r->cmdInserisci->click();
    QTest::keyClicks(r->txtFields(0), "MAI SALVATA");
    // Elimina during an add gives up the typed row only; the window then goes back to ALFA, which
    // must still be in the table.
    r->cmdCancella->click();
    EXPECT_EQ(column("Tabelle.mdb", "Agenzie", "Denominazione"), QStringList{"ALFA"});
    EXPECT_EQ(r->txtFields(0)->text(), "ALFA");
}

} // namespace
