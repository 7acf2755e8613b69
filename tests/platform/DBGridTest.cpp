// The data-bound grid over a data control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <functional>
#include <sqlite3.h>

#include "DBGrid.h"
#include "GrigliaComeRecordset.h"
#include "DataControl.h"
#include "Form.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"
#include "SqlFunctions.h"

using namespace platformtest;
using testsupport::messages;

namespace {

class DBGridTest : public ArticoliTest
{
protected:
    void SetUp() override
    {
        ArticoliTest::SetUp();
        w = std::make_unique<Form>();
        w->resize(800, 400);
        dc = new DataControl(w.get());
        dc->setDatabaseName(kDb);
        dc->setRecordSource(QStringLiteral("Articoli"));
        nome = new QLineEdit(w.get());
        dc->bind(nome, QStringLiteral("Nome"));
        grid = new DBGrid(w.get());
        grid->setGeometry(0, 0, 780, 300);
        grid->setDataSource(dc);
        grid->setColumns(
            {{QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 1500, true, true},
             {QStringLiteral("Prezzo"), QStringLiteral("Prezzo"), QStringLiteral("#,##0.00"), 1200, true,
              true},
             {QStringLiteral("Data"), QStringLiteral("Data"), QStringLiteral("dd/mm/yyyy"), 1200, true, true},
             {QStringLiteral("Codice"), QStringLiteral("Codice"), {}, 600, false, true},
             {QStringLiteral("Pezzi"), QStringLiteral("Quantita"), {}, 800, true, false}});
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        ArticoliTest::TearDown();
    }
    // A long table: 500 rows after the three of the fixture.
    static DatabasePtr cinquecentoRighe()
    {
        auto db = Database::open(kDb);
        Database::Transaction tx(*db);
        for (int i = 0; i < 500; ++i)
            db->execute(QStringLiteral("INSERT INTO Articoli (Nome) VALUES (?)"),
                        {QStringLiteral("Riga %1").arg(i)});
        tx.commit();
        return db;
    }

    // The horizontal alignment the grid gives a cell.
    Qt::Alignment allineamento(int riga, int colonna) const
    {
        const QAbstractItemModel *m = grid->model();
        return Qt::Alignment(m->data(m->index(riga, colonna), Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    }

    std::unique_ptr<Form> w;
    DataControl *dc = nullptr;
    QLineEdit *nome = nullptr;
    DBGrid *grid = nullptr;
};

TEST_F(DBGridTest, ShowsTheRowsWithTheColumnsFormats)
{
    ASSERT_EQ(grid->rowCountShown(), 3);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("Alfa"));
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1.500,50"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("05/03/2024"));
    EXPECT_EQ(grid->cellText(1, 2), QString());
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Pezzi"));
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_EQ(grid->columnWidth(0), tw(1500));
}

// A grid shows what is stored as it is stored: a date another tool wrote
// as text ("27/05/2012") is no empty cell, and a whole-number column is as
// wide as the largest number its field takes, so that no number stored
// shows as "#####", whatever width the window gave the column.
TEST_F(DBGridTest, StoredValuesShowAsStoredNeverEmptyNorAsHashes)
{
    Database::open(kDb)->execute(
        QStringLiteral(
            "update [Articoli] set [Data] = '27/05/2012', [Quantita] = 2147483647 where [Nome] = ?"),
        {QStringLiteral("Beta")});
    for (const QString &formato : {QString(), QStringLiteral("#,##0"), QStringLiteral("General Number")}) {
        SCOPED_TRACE(formato.toStdString());
        grid->column(4).format = formato;
        grid->column(4).widthTwips = 300;
        dc->refresh();
        grid->rebind();
        EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("27/05/2012"));
        const QString numero = grid->cellText(1, 4);
        EXPECT_EQ(numero, formato == QStringLiteral("#,##0") ? QStringLiteral("2.147.483.647")
                                                             : QStringLiteral("2147483647"));
        const int margine = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        EXPECT_EQ(testoMostratoInCella(numero, grid->font(), grid->columnWidth(4) - 2 * margine), numero);
    }
    // A text column keeps the width it was given.
    EXPECT_EQ(grid->columnWidth(0), tw(1500));
}

// Each column reads its pattern once: a pattern changed in place shows
// from the next rebind on, the other columns as they were.
TEST_F(DBGridTest, AColumnsChangedFormatShowsAfterRebind)
{
    ASSERT_EQ(grid->cellText(0, 1), QStringLiteral("1.500,50"));
    grid->column(1).format = QStringLiteral("0");
    grid->column(2).format = QStringLiteral("yyyy-mm-dd");
    grid->rebind();
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("Alfa"));
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1501")); // half away from zero
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("2024-03-05"));
    EXPECT_EQ(grid->cellText(1, 2), QString());
    grid->column(1).format = QString();
    grid->rebind();
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1500,5"));
}

TEST_F(DBGridTest, WithoutColumnsShowsEveryFieldByName)
{
    grid->setColumns({});
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice"));
    EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Attivo"));
    EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("Gamma"));
}

// The row selectors are as wide as a header measures them, in the grid's
// font of the moment: a larger font widens them.
TEST_F(DBGridTest, RowSelectorsAreMeasuredInTheCurrentFont)
{
    QHeaderView misura(Qt::Vertical);
    misura.setModel(grid->model());
    const auto comeMisura = [&] {
        misura.setFont(grid->verticalHeader()->font());
        EXPECT_EQ(grid->verticalHeader()->sizeHint(), misura.sizeHint());
    };
    comeMisura();
    const QSize prima = grid->verticalHeader()->sizeHint();
    QFont grande = grid->font();
    grande.setPointSize(grande.pointSize() * 3);
    grid->setFont(grande);
    comeMisura();
    EXPECT_GT(grid->verticalHeader()->sizeHint().height(), prima.height());
}

// The headings are as wide and high as a plain header measures their
// captions, in the grid's font of the moment, with or without the sort
// mark, and for a second grid with the same captions.
TEST_F(DBGridTest, HeadingsAreMeasuredAsAHeaderMeasuresThem)
{
    // `intero`: the header's own size too (kept by any header when only the sort mark changed)
    const auto comeMisura = [](DBGrid *g, bool intero = true) {
        QHeaderView misura(Qt::Horizontal);
        misura.setModel(g->model());
        misura.setFont(g->horizontalHeader()->font());
        misura.setSortIndicatorShown(g->horizontalHeader()->isSortIndicatorShown());
        for (int i = 0; i < g->model()->columnCount(); ++i)
            misura.setSectionHidden(i, g->isColumnHidden(i));
        for (int i = 0; i < g->model()->columnCount(); ++i)
            EXPECT_EQ(g->horizontalHeader()->sectionSizeHint(i), misura.sectionSizeHint(i)) << i;
        if (intero) {
            EXPECT_EQ(g->horizontalHeader()->sizeHint(), misura.sizeHint());
        }
    };
    comeMisura(grid);
    const QSize prima = grid->horizontalHeader()->sizeHint();
    QFont grande = grid->font();
    grande.setPointSize(grande.pointSize() * 3);
    grid->setFont(grande);
    comeMisura(grid);
    EXPECT_GT(grid->horizontalHeader()->sizeHint().height(), prima.height());
    grid->horizontalHeader()->setSortIndicatorShown(true);
    comeMisura(grid, false);
    grid->horizontalHeader()->setSortIndicatorShown(false);

    // another grid, its captions partly the same and partly new
    auto *altra = new DBGrid(w.get());
    altra->setDataSource(dc);
    altra->setColumns({{QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 300, true, true},
                       {QStringLiteral("Città di residenza dell'intestatario"),
                        QStringLiteral("Data"),
                        {},
                        300,
                        true,
                        true}});
    altra->widenToCaptions();
    comeMisura(altra);
    EXPECT_GE(altra->columnWidth(1), altra->horizontalHeader()->sectionSizeHint(1));
    comeMisura(grid);
}

TEST_F(DBGridTest, CurrentRowFollowsTheDataControlBothWays)
{
    EXPECT_EQ(grid->row(), 0);
    dc->moveLast();
    EXPECT_EQ(grid->row(), 2);

    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(dc->recordset()->absolutePosition(), 1);
    EXPECT_EQ(nome->text(), QStringLiteral("Beta"));
}

TEST_F(DBGridTest, ChoosingARowSavesTheBoxesFirstOrStaysWhenTheyCannotBe)
{
    nome->setText(QStringLiteral("Alfa bis"));
    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_EQ(nome->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa bis"));
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("Alfa bis"));

    nome->setText(QStringLiteral("un nome decisamente troppo lungo"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(dc->recordset()->absolutePosition(), 2);
}

// A click on the row that was current before a new record was started
// leaves the new record as a click on another row does: the question, then
// the row clicked. A click on the row of a record being changed is no move.
TEST_F(DBGridTest, AClickOnTheRowCurrentBeforeANewRecordLeavesIt)
{
    dc->setQuestion(QStringLiteral("Salvare ???"));
    const auto clicca = [this](int riga) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(riga, 0)).center());
    };
    const struct {
        const char *caso;
        int riga; // clicked; Beta (1) was current before the new record
        int risposta;
        const char *mostrato;
        int righe; // stored
    } casi[] = {
        {"same row, No", 1, vb::No, "Beta", 3},
        {"same row, Annulla", 1, vb::Cancel, "Delta", 3},
        {"same row, Sì", 1, vb::Yes, "Beta", 4},
        {"another row, No", 2, vb::No, "Gamma", 4},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        dc->setAbsolutePosition(1);
        ASSERT_EQ(grid->row(), 1);
        ASSERT_TRUE(dc->addNew());
        nome->setText(QStringLiteral("Delta"));
        messages().clear();
        testsupport::answerNext({c.risposta});
        clicca(c.riga);
        EXPECT_EQ(testsupport::messageTexts(), QStringList{QStringLiteral("Salvare ???")});
        EXPECT_EQ(nome->text(), QString::fromUtf8(c.mostrato));
        EXPECT_EQ(dc->recordset()->editMode() == EditMode::Add, c.risposta == vb::Cancel);
        auto conta = Database::open(kDb)->openRecordset(
            QStringLiteral("select count(*) as n from [Articoli]"), RecordsetType::Snapshot);
        EXPECT_EQ(conta->value(QStringLiteral("n")).toInt(), c.righe);
        if (c.risposta == vb::Cancel)
            dc->updateControls();
    }

    dc->setAbsolutePosition(0);
    nome->setText(QStringLiteral("Alfa bis"));
    messages().clear();
    clicca(0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(nome->text(), QStringLiteral("Alfa bis"));
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
}

// A changed record left by an arrow or a click, the question answered:
// the row highlighted is the record in the boxes, whatever the answer, so
// that what a button then acts on is the row the operator sees.
TEST_F(DBGridTest, TheRowHighlightedAfterTheQuestionIsTheRecordInTheBoxes)
{
    dc->setQuestion(QStringLiteral("Salvare ???"));
    const auto righeEvidenziate = [this] {
        QList<int> righe;
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            righe << i.row();
        return righe;
    };
    const struct {
        const char *caso;
        std::function<void(DBGrid *)> muovi;
        int risposta;
        int riga; // the record shown after
        const char *mostrato;
    } casi[] = {
        {"Down, Annulla", [](DBGrid *g) { QTest::keyClick(g, Qt::Key_Down); }, vb::Cancel, 1, "Beta bis"},
        {"Up, Annulla", [](DBGrid *g) { QTest::keyClick(g, Qt::Key_Up); }, vb::Cancel, 1, "Beta bis"},
        {"Ctrl+End, Annulla", [](DBGrid *g) { QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier); },
         vb::Cancel, 1, "Beta bis"},
        {"click, Annulla",
         [](DBGrid *g) {
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                               g->visualRect(g->model()->index(2, 1)).center());
         },
         vb::Cancel, 1, "Beta bis"},
        {"Down, No", [](DBGrid *g) { QTest::keyClick(g, Qt::Key_Down); }, vb::No, 2, "Gamma"},
        {"click, No",
         [](DBGrid *g) {
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                               g->visualRect(g->model()->index(0, 0)).center());
         },
         vb::No, 0, "Alfa"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        dc->setAbsolutePosition(1);
        grid->setFocus();
        nome->setText(QStringLiteral("Beta bis"));
        messages().clear();
        testsupport::answerNext({c.risposta});
        c.muovi(grid);
        testsupport::pump();
        EXPECT_EQ(testsupport::messageTexts(), QStringList{QStringLiteral("Salvare ???")});
        EXPECT_EQ(nome->text(), QString::fromUtf8(c.mostrato));
        EXPECT_EQ(dc->recordset()->absolutePosition(), c.riga);
        EXPECT_EQ(grid->row(), c.riga);
        EXPECT_EQ(righeEvidenziate(), QList<int>{c.riga});
        dc->updateControls();
    }
    EXPECT_EQ(storedAt(2, QStringLiteral("Nome")).toString(), QStringLiteral("Beta"));
}

// Keys typed in a grid choose no row, in a read-only grid or in a locked
// column: only arrows, the mouse and the data control move the record.
TEST_F(DBGridTest, TypedCharactersChooseNoRow)
{
    grid->setFocus();
    for (const char *tasti : {"G", "B", "g", "1", " "}) {
        SCOPED_TRACE(tasti);
        QTest::keyClicks(grid, tasti);
        EXPECT_EQ(grid->row(), 0);
        EXPECT_EQ(dc->recordset()->absolutePosition(), 0);
        EXPECT_EQ(nome->text(), QStringLiteral("Alfa"));
    }
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(nome->text(), QStringLiteral("Beta"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DBGridTest, HeadingClickRaisesHeadClick)
{
    QSignalSpy spy(grid, &DBGrid::headClick);
    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().toInt(), 1);
    EXPECT_EQ(dc->recordset()->absolutePosition(), 0);
}

TEST_F(DBGridTest, RefreshReReadsTheRows)
{
    dc->setRecordSource(QStringLiteral("select * from [Articoli] order by [Nome] desc"));
    dc->refresh();
    ASSERT_EQ(grid->rowCountShown(), 3);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("Gamma"));
    EXPECT_EQ(grid->row(), 0);

    add({{"Nome", "Delta"}});
    dc->refresh();
    EXPECT_EQ(grid->rowCountShown(), 4);
}

TEST_F(DBGridTest, CellEditsWriteOnlyWhereTheGridAllowsThem)
{
    const QModelIndex pezzi = grid->model()->index(1, 4);
    const QModelIndex prezzo = grid->model()->index(1, 1);
    EXPECT_FALSE(grid->model()->flags(pezzi) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->setData(pezzi, QStringLiteral("9")));

    grid->setAllowUpdate(true);
    EXPECT_TRUE(grid->model()->flags(pezzi) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(prezzo) & Qt::ItemIsEditable); // locked
    EXPECT_TRUE(grid->model()->setData(pezzi, QStringLiteral("9")));
    EXPECT_EQ(storedAt(2, QStringLiteral("Quantita")).toInt(), 9);
    EXPECT_EQ(grid->cellText(1, 4), QStringLiteral("9"));
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(nome->text(), QStringLiteral("Beta"));

    // the current cell, as the windows write it
    grid->setCol(4);
    EXPECT_TRUE(grid->setText(QStringLiteral("11")));
    EXPECT_EQ(storedAt(2, QStringLiteral("Quantita")).toInt(), 11);
    EXPECT_EQ(grid->text(), QStringLiteral("11"));

    EXPECT_FALSE(grid->setText(QStringLiteral("undici")));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(storedAt(2, QStringLiteral("Quantita")).toInt(), 11);
}

TEST_F(DBGridTest, DeletingARowShortensTheGrid)
{
    dc->moveNext();
    ASSERT_TRUE(dc->remove());
    EXPECT_EQ(grid->rowCountShown(), 2);
    dc->moveNext();
    EXPECT_EQ(grid->cellText(grid->row(), 0), QStringLiteral("Gamma"));
}

// The grid keeps what a screenful shows, and shows what is stored whoever
// stored it: another window's save through its own recordset, a statement,
// with the grid asked back and forth between rows far apart.
TEST_F(DBGridTest, CellsShowWhatIsStoredWhoeverStoredIt)
{
    auto db = cinquecentoRighe();
    dc->refresh();
    ASSERT_EQ(grid->rowCountShown(), 503);
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("Alfa"));
        EXPECT_EQ(grid->cellText(300, 0), QStringLiteral("Riga 297"));
        EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("1.500,50"));
        EXPECT_EQ(allineamento(0, 1), Qt::AlignRight);
        EXPECT_EQ(allineamento(0, 0), Qt::AlignLeft);
        EXPECT_EQ(allineamento(300, 1), Qt::AlignLeft) << "no amount: nothing to align";
    }

    struct Caso {
        const char *chi;
        std::function<void()> scrive;
        int riga;
        int colonna;
        QString mostrato;
    };
    const Caso casi[] = {
        {"another window's save",
         [&db] {
             auto altro = db->openRecordset(QStringLiteral("Articoli"));
             altro->edit();
             altro->setValue(QStringLiteral("Nome"), QStringLiteral("Perché l'Àlfa"));
             altro->setValue(QStringLiteral("Prezzo"), QVariant::fromValue(Currency::fromRaw(123456780000)));
             altro->update();
         },
         0, 0, QStringLiteral("Perché l'Àlfa")},
        {"the amount of that save", [] {}, 0, 1, QStringLiteral("12.345.678,00")},
        {"a statement",
         [&db] {
             db->execute(QStringLiteral("UPDATE Articoli SET Nome = ? WHERE Nome = ?"),
                         {QStringLiteral("D'AMICO NICOLÒ"), QStringLiteral("Riga 297")});
         },
         300, 0, QStringLiteral("D'AMICO NICOLÒ")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.chi);
        c.scrive();
        EXPECT_EQ(grid->cellText(c.riga, c.colonna), c.mostrato);
        grid->viewport()->repaint();
        EXPECT_EQ(grid->cellText(c.riga, c.colonna), c.mostrato);
    }
}

// A write between two cells of one row: the cells asked after it, and those
// asked before, show what is stored now, with their alignment, whether the
// row was the last asked or another block's row was asked in between.
TEST_F(DBGridTest, AWriteBetweenTwoCellsOfOneRowIsSeenByTheNext)
{
    auto db = cinquecentoRighe();
    dc->refresh();
    ASSERT_EQ(grid->rowCountShown(), 503);
    QAbstractItemModel *m = grid->model();
    struct Caso {
        const char *come;
        int riga;
        std::function<void()> scrive;
        int altraRiga; // asked between the write and the rest of the row; -1: none
        QString nome, prezzo, pezzi;
        Qt::Alignment allineato; // the amount's
    };
    const Caso casi[] = {
        {"another recordset's save", 300,
         [&db] {
             auto altro = db->openRecordset(QStringLiteral("Articoli"));
             ASSERT_TRUE(altro->findFirst(QStringLiteral("[Nome] = ?"), {QStringLiteral("Riga 297")}));
             altro->edit();
             altro->setValue(QStringLiteral("Nome"), QStringLiteral("D'AMICO NICOLÒ"));
             altro->setValue(QStringLiteral("Prezzo"),
                             QVariant::fromValue(Currency::fromRaw(123456789012340000)));
             altro->setValue(QStringLiteral("Quantita"), -7);
             altro->update();
         },
         -1, QStringLiteral("D'AMICO NICOLÒ"), QStringLiteral("12.345.678.901.234,00"), QStringLiteral("-7"),
         Qt::AlignRight},
        {"a statement, a row of another block asked in between", 300,
         [&db] {
             db->execute(QStringLiteral("UPDATE Articoli SET Nome = ?, Prezzo = NULL, Quantita = NULL "
                                        "WHERE Nome = ?"),
                         {QStringLiteral("MOLÈ DELL'ACQUA"), QStringLiteral("D'AMICO NICOLÒ")});
         },
         10, QStringLiteral("MOLÈ DELL'ACQUA"), QString(), QString(), Qt::AlignLeft},
        {"a statement on the row next to it", 301,
         [&db] {
             db->execute(QStringLiteral("UPDATE Articoli SET Nome = ?, Prezzo = 420 WHERE Nome = ?"),
                         {QStringLiteral("CANTÙ"), QStringLiteral("Riga 298")});
         },
         300, QStringLiteral("CANTÙ"), QStringLiteral("420,00"), QString(), Qt::AlignRight},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.come);
        m->data(m->index(c.riga, 0)); // the row made, and the last asked
        c.scrive();
        if (c.altraRiga >= 0)
            m->data(m->index(c.altraRiga, 0));
        EXPECT_EQ(grid->cellText(c.riga, 1), c.prezzo);
        EXPECT_EQ(allineamento(c.riga, 1), c.allineato);
        EXPECT_EQ(grid->cellText(c.riga, 4), c.pezzi);
        EXPECT_EQ(grid->cellText(c.riga, 0), c.nome);
        EXPECT_EQ(testsupport::differenzeDalRecordset(grid, 0, 503), QStringList());
    }
}

// A commit of another program (the sqlite3 shell) is shown at the grid's
// next paint, and by the next cell asked for, as this program's own write
// is: every row shown, on the first screenful and further down, shows what
// is stored now (a new text, accents and apostrophes, a row whose ordered
// value moved), in table order and in orders of the list's fields; the
// list asked for again shows the order as it is now.
TEST_F(DBGridTest, AnotherProgramsCommitIsShownAtTheNextRead)
{
    auto db = cinquecentoRighe();
    const char *const fonti[] = {"select * from Articoli", "select * from Articoli order by Nome",
                                 "select * from Articoli order by Quantita desc, Nome desc"};
    const char *const scritture[] = {
        "UPDATE Articoli SET Nome = 'Perché l''Àlfa' WHERE Codice = 1",
        "UPDATE Articoli SET Nome = 'ÀNCORA', Quantita = 9999 WHERE Nome = 'Riga 250'",
        "UPDATE Articoli SET Nome = 'zz D''AMICO NICOLÒ', Quantita = -1 WHERE Codice = 2",
        "UPDATE Articoli SET Nome = 'Riga 30' || Nome, Quantita = Codice % 7 WHERE Codice % 3 = 0",
    };
    // rows of two blocks the grid keeps: the first screenful and one further down
    std::vector<int> righe;
    for (int r = 0; r < 64; ++r)
        righe.push_back(r);
    for (int r = 256; r < 320; ++r)
        righe.push_back(r);
    // "code name" of each row, as `nomeDi` gives the name
    const auto righeDi = [&](const std::function<QString(int)> &codice,
                             const std::function<QString(const QString &, int)> &nomeDi) {
        QStringList out;
        for (int r : righe)
            out << codice(r) + QLatin1Char(' ') + nomeDi(codice(r), r);
        return out.join(QLatin1Char('|')).toStdString();
    };
    QAbstractItemModel *m = grid->model();
    const auto codiceMostrato = [&](int r) { return m->data(m->index(r, 3)).toString(); };
    const auto mostrati = [&] {
        return righeDi(codiceMostrato,
                       [&](const QString &, int r) { return m->data(m->index(r, 0)).toString(); });
    };
    const auto conservati = [&] {
        return righeDi(codiceMostrato, [&](const QString &codice, int) {
            return storedAt(codice.toInt(), QStringLiteral("Nome")).toString();
        });
    };
    // the rows of a list opened now, as the grid shows them
    const auto ordineDiOra = [&](const QString &fonte) {
        QStringList codici, nomi;
        auto rs = db->openRecordset(fonte, RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext()) {
            codici << rs->value(QStringLiteral("Codice")).toString();
            nomi << rs->value(QStringLiteral("Nome")).toString();
        }
        return righeDi([&](int r) { return codici.value(r); },
                       [&](const QString &, int r) { return nomi.value(r); });
    };
    const auto daAltroProgramma = [&](const char *sql) {
        sqlite3 *altro = nullptr;
        ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &altro), SQLITE_OK);
        sqlite3_busy_timeout(altro, 2000);
        sqlfn::registerAll(altro); // the collation the text indexes are on, as the shell loads it
        EXPECT_EQ(sqlite3_exec(altro, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(altro);
    };
    for (const char *fonte : fonti) {
        SCOPED_TRACE(fonte);
        dc->setRecordSource(QString::fromUtf8(fonte));
        dc->refresh();
        ASSERT_EQ(grid->rowCountShown(), 503);
        testsupport::pump(); // the window shown, painted from now on
        grid->viewport()->repaint();
        ASSERT_EQ(mostrati(), ordineDiOra(QString::fromUtf8(fonte)));
        for (const char *sql : scritture) {
            SCOPED_TRACE(sql);
            daAltroProgramma(sql);
            grid->viewport()->repaint();
            EXPECT_EQ(mostrati(), conservati()) << "at the next paint";
        }
        // asked for a cell, without a paint between
        daAltroProgramma("UPDATE Articoli SET Nome = 'MOLÈ DELL''ACQUA' WHERE Codice = 3");
        for (int r : righe)
            EXPECT_EQ(grid->cellText(r, 0),
                      storedAt(codiceMostrato(r).toInt(), QStringLiteral("Nome")).toString())
                << r;
        dc->refresh();
        ASSERT_EQ(grid->rowCountShown(), 503);
        EXPECT_EQ(mostrati(), ordineDiOra(QString::fromUtf8(fonte))) << "asked for again";
        // the next list starts from the same rows
        daAltroProgramma(
            "UPDATE Articoli SET Nome = 'Riga ' || (Codice - 4), Quantita = NULL WHERE Codice > 3");
        daAltroProgramma("UPDATE Articoli SET Nome = CASE Codice WHEN 1 THEN 'Alfa' WHEN 2 THEN 'Beta' ELSE "
                         "'Gamma' END, Quantita = NULL WHERE Codice <= 3");
    }
}

// A long list scrolled as the view scrolls it: every row shows its own
// texts (accents, apostrophes, amounts the Italian way, dates day first,
// empty cells) forwards, backwards, on a screenful across two blocks of rows
// repainted again and again, after a save of another window into either of
// those blocks, and after a delete moves the rows after it up.
TEST_F(DBGridTest, EveryRowShowsItsTextsWhereverTheViewScrolls)
{
    struct Tipo {
        const char *nome;
        QVariant prezzo, data;
        QString prezzoMostrato, dataMostrata;
    };
    const Tipo tipi[] = {
        {"Perché l'Àlfa", QVariant::fromValue(Currency::fromRaw(15005000)), QDate(2024, 3, 5),
         QStringLiteral("1.500,50"), QStringLiteral("05/03/2024")},
        {"D'AMICO NICOLÒ", QVariant::fromValue(Currency::fromRaw(123456780000)), QDate(1999, 12, 31),
         QStringLiteral("12.345.678,00"), QStringLiteral("31/12/1999")},
        {"CITROËN", QVariant::fromValue(Currency::fromRaw(0)), QVariant(), QStringLiteral("0,00"), QString()},
        {"FORLÌ", QVariant::fromValue(Currency::fromRaw(-2500000)), QDate(2026, 1, 1),
         QStringLiteral("-250,00"), QStringLiteral("01/01/2026")},
        {"CANTÙ", QVariant(), QDate(2000, 2, 29), QString(), QStringLiteral("29/02/2000")},
    };
    constexpr int kAggiunte = 300;
    for (int i = 0; i < kAggiunte; ++i) {
        const Tipo &t = tipi[i % 5];
        add({{"Nome", QStringLiteral("%1 %2").arg(QString::fromUtf8(t.nome)).arg(i)},
             {"Prezzo", t.prezzo},
             {"Data", t.data}});
    }
    dc->refresh();
    grid->scrollToBottom();
    testsupport::pump();
    ASSERT_EQ(grid->rowCountShown(), 3 + kAggiunte);
    QAbstractItemModel *m = grid->model();
    const auto testi = [m](int riga) {
        return QStringList{m->data(m->index(riga, 0)).toString(), m->data(m->index(riga, 1)).toString(),
                           m->data(m->index(riga, 2)).toString()};
    };
    // the texts of the row added `i`th
    const auto attesi = [&tipi](int i) {
        const Tipo &t = tipi[i % 5];
        return QStringList{QStringLiteral("%1 %2").arg(QString::fromUtf8(t.nome)).arg(i), t.prezzoMostrato,
                           t.dataMostrata};
    };

    std::vector<int> avanti, indietro, aCavallo;
    for (int r = 3; r < 3 + kAggiunte; ++r)
        avanti.push_back(r);
    indietro.assign(avanti.rbegin(), avanti.rend());
    for (int volta = 0; volta < 4; ++volta)
        for (int r = 120; r < 136; ++r) // rows 120..127 and 128..135: two blocks of the grid
            aCavallo.push_back(r);
    const struct {
        const char *come;
        const std::vector<int> &righe;
        bool ridipinge; // the view repainted on the rows read
    } percorsi[] = {{"avanti", avanti, false}, {"indietro", indietro, false}, {"a cavallo", aCavallo, true}};
    for (const auto &p : percorsi) {
        SCOPED_TRACE(p.come);
        grid->scrollTo(m->index(p.righe.front(), 0), QAbstractItemView::PositionAtTop);
        for (int r : p.righe) {
            ASSERT_EQ(testi(r), attesi(r - 3)) << "riga " << r;
            if (p.ridipinge && r % 8 == 7)
                grid->viewport()->repaint();
        }
    }

    // another window saves into each of the two blocks shown
    auto db = Database::open(kDb);
    db->execute(QStringLiteral("UPDATE Articoli SET Nome = ?, Prezzo = NULL WHERE Nome = ?"),
                {QStringLiteral("SANT'AGATA"), attesi(122 - 3).at(0)});
    EXPECT_EQ(testi(130), attesi(130 - 3));
    EXPECT_EQ(testi(122), (QStringList{QStringLiteral("SANT'AGATA"), QString(), attesi(122 - 3).at(2)}));
    db->execute(QStringLiteral("UPDATE Articoli SET Nome = ? WHERE Nome = ?"),
                {QStringLiteral("REGGIO NELL'EMILIA"), attesi(131 - 3).at(0)});
    EXPECT_EQ(testi(122).at(0), QStringLiteral("SANT'AGATA"));
    EXPECT_EQ(testi(131).at(0), QStringLiteral("REGGIO NELL'EMILIA"));

    // a row deleted: those after it show the next row's texts
    ASSERT_TRUE(dc->setAbsolutePosition(50));
    ASSERT_TRUE(dc->remove());
    ASSERT_EQ(grid->rowCountShown(), 2 + kAggiunte);
    EXPECT_EQ(testi(49), attesi(49 - 3));
    for (int r = 50; r < 2 + kAggiunte; ++r) {
        if (r == 121 || r == 130)
            continue; // the two saved above
        ASSERT_EQ(testi(r), attesi(r + 1 - 3)) << "riga " << r;
    }
}

// Cells of hidden columns are made one at a time, the text and the
// alignment each when asked. A row that later takes the same place in a
// block read again shows its own, whichever of the two its place had made
// before and wherever the view went in between.
TEST_F(DBGridTest, AHiddenCellShowsItsOwnRowWhenItsPlaceIsTakenByAnother)
{
    const QString importo = QStringLiteral("#,##0.00");
    grid->setColumns({{QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 1500, true, true},
                      {QStringLiteral("Prezzo"), QStringLiteral("Prezzo"), importo, 1200, false, true},
                      {QStringLiteral("Codice"), QStringLiteral("Codice"), {}, 600, false, true}});
    for (int i = 0; i < 300; ++i) {
        QVariantMap r{{"Nome", QStringLiteral("SANT'AGATA %1").arg(i)}};
        if (i % 2)
            r["Prezzo"] = QVariant::fromValue(Currency::fromRaw(qint64(i) * 12345678));
        add(r);
    }
    dc->refresh();
    ASSERT_EQ(grid->rowCountShown(), 303);
    QAbstractItemModel *m = grid->model();
    Recordset *rs = dc->recordset();
    const int prezzo = rs->fieldIndex(QStringLiteral("Prezzo"));
    const int codice = rs->fieldIndex(QStringLiteral("Codice"));
    struct Passo {
        int riga;
        bool testo, allineamento; // which of the price's the grid is asked
    };
    // Rows 5, 69, 133 and 197 take one place in turn: the grid keeps two
    // blocks of 64 rows.
    const Passo passi[] = {{5, true, false},   {70, false, true},  {133, false, true}, {133, true, false},
                           {5, false, true},   {5, true, true},    {197, true, false}, {261, false, true},
                           {69, true, false},  {6, true, true},    {134, false, true}, {134, true, true},
                           {198, false, true}, {198, true, false}, {5, true, true}};
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.riga);
        const QVariant v = rs->valueAt(p.riga, prezzo);
        if (p.testo) {
            EXPECT_EQ(m->data(m->index(p.riga, 1)).toString(), Format(v, importo));
        }
        if (p.allineamento) {
            EXPECT_EQ(allineamento(p.riga, 1), dataconv::isNull(v) ? Qt::AlignLeft : Qt::AlignRight);
        }
        EXPECT_EQ(grid->cellText(p.riga, 2), rs->valueAt(p.riga, codice).toString());
        EXPECT_EQ(grid->cellText(p.riga, 0),
                  rs->valueAt(p.riga, rs->fieldIndex(QStringLiteral("Nome"))).toString());
    }
}

// Each kind of cell (a text, an amount, a day, a whole number with and
// without a pattern, a flag) and each empty one shows what is stored when
// asked again after a save of another recordset, a statement, a Requery;
// texts handed out before keep theirs while the grid reads on.
TEST_F(DBGridTest, EveryKindOfCellShowsWhatIsStoredWhenAskedAgain)
{
    grid->setColumns(
        {{QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 1500, true, true},
         {QStringLiteral("Prezzo"), QStringLiteral("Prezzo"), QStringLiteral("#,##0.00"), 1200, true, true},
         {QStringLiteral("Data"), QStringLiteral("Data"), QStringLiteral("dd/mm/yyyy"), 1200, true, true},
         {QStringLiteral("Pezzi"), QStringLiteral("Quantita"), QStringLiteral("General Number"), 800, true,
          true},
         {QStringLiteral("Attivo"), QStringLiteral("Attivo"), QStringLiteral("Yes/No"), 600, true, true},
         {QStringLiteral("Codice"), QStringLiteral("Codice"), {}, 600, true, true}});
    const char *cognomi[] = {"D'AMICO", "NICOLÒ", "ESPOSITO", "MOLÈ DELL'ACQUA"};
    for (int i = 0; i < 200; ++i) {
        QVariantMap r{{"Nome", QStringLiteral("%1 %2").arg(QString::fromUtf8(cognomi[i % 4])).arg(i)}};
        if (i % 3)
            r["Prezzo"] = QVariant::fromValue(Currency::fromRaw(qint64(i) * 98765432 - 5000));
        if (i % 4)
            r["Data"] = QDate(2000 + i % 27, 1 + i % 12, 1 + i % 28);
        if (i % 5)
            r["Quantita"] = i * 1000 - 7;
        if (i % 6)
            r["Attivo"] = i % 2 == 0;
        add(r);
    }
    dc->refresh();
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(grid->rowCountShown(), 203);
    const auto testi = [m](int riga) {
        QStringList t;
        for (int c = 0; c < m->columnCount(); ++c)
            t << m->data(m->index(riga, c)).toString();
        return t;
    };

    // a screenful's texts held, as the view holds them while it paints
    std::vector<std::pair<QVariant, QString>> tenuti;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QVariant v = m->data(m->index(r, c));
            tenuti.emplace_back(v, QString(v.toString().unicode(), v.toString().size()));
        }
    EXPECT_EQ(testsupport::differenzeDalRecordset(grid), QStringList());
    EXPECT_EQ(testsupport::differenzeDalRecordset(grid, 150, 203), QStringList());
    for (const auto &[v, copia] : tenuti)
        ASSERT_EQ(v.toString(), copia);

    const int riga = 150; // the row added 147th
    const QString prima = m->data(m->index(riga, 0)).toString();
    const auto altro = [this](const QString &chi, const QVariantMap &valori) {
        auto rs = Database::open(kDb)->openRecordset(QStringLiteral("Articoli"));
        ASSERT_TRUE(rs->findFirst(QStringLiteral("[Nome] = ?"), {chi}));
        rs->edit();
        for (auto it = valori.begin(); it != valori.end(); ++it)
            rs->setValue(it.key(), it.value());
        rs->update();
    };
    const auto statement = [](const QString &sql, const QVariantList &valori) {
        Database::open(kDb)->execute(sql, valori);
    };
    const QString codice = m->data(m->index(riga, 5)).toString();
    struct Caso {
        const char *come;
        std::function<void()> scrive;
        QStringList mostrati;
    };
    const Caso casi[] = {
        {"another recordset's save",
         [&] {
             altro(prima, {{"Nome", QStringLiteral("DELL'ACQUA NICOLÒ")},
                           {"Prezzo", QVariant::fromValue(Currency::fromRaw(-5000))},
                           {"Data", QDate(2000, 2, 29)},
                           {"Quantita", std::numeric_limits<int>::max()},
                           {"Attivo", true}});
         },
         {QStringLiteral("DELL'ACQUA NICOLÒ"), QStringLiteral("-0,50"), QStringLiteral("29/02/2000"),
          QStringLiteral("2147483647"), QStringLiteral("Sì"), codice}},
        {"every cell emptied",
         [&] {
             altro(QStringLiteral("DELL'ACQUA NICOLÒ"), {{"Nome", QStringLiteral("CANTÙ")},
                                                         {"Prezzo", QVariant()},
                                                         {"Data", QVariant()},
                                                         {"Quantita", QVariant()},
                                                         {"Attivo", QVariant()}});
         },
         {QStringLiteral("CANTÙ"), QString(), QString(), QString(), QStringLiteral("No"), codice}},
        {"a statement: a large amount, a day with a time, a negative count",
         [&] {
             statement(QStringLiteral("UPDATE Articoli SET Prezzo = 123456789012345, Data = '2024-03-05 "
                                      "10:30:00', Quantita = -1000, Attivo = 0 WHERE Nome = 'CANTÙ'"),
                       {});
         },
         {QStringLiteral("CANTÙ"), QStringLiteral("123.456.789.012.345,00"), QStringLiteral("05/03/2024"),
          QStringLiteral("-1000"), QStringLiteral("No"), codice}},
        {"a statement: midnight, zero, a flag emptied",
         [&] {
             statement(
                 QStringLiteral("UPDATE Articoli SET Prezzo = 0, Data = '1999-12-31 00:00:00', Quantita "
                                "= 0, Attivo = NULL WHERE Nome = 'CANTÙ'"),
                 {});
         },
         {QStringLiteral("CANTÙ"), QStringLiteral("0,00"), QStringLiteral("31/12/1999"), QStringLiteral("0"),
          QStringLiteral("No"), codice}},
        {"Requery",
         [&] { dc->recordset()->requery(); },
         {QStringLiteral("CANTÙ"), QStringLiteral("0,00"), QStringLiteral("31/12/1999"), QStringLiteral("0"),
          QStringLiteral("No"), codice}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.come);
        testi(riga); // asked before, so kept
        c.scrive();
        EXPECT_EQ(testi(riga), c.mostrati);
        grid->viewport()->repaint();
        EXPECT_EQ(testi(riga), c.mostrati);
        EXPECT_EQ(testsupport::differenzeDalRecordset(grid, riga - 70, 203), QStringList());
    }
    for (const auto &[v, copia] : tenuti)
        ASSERT_EQ(v.toString(), copia);
}

// A long table read in its own order: its first rows are shown before the
// rest is counted, and counted when the view scrolls past them or a record
// further down becomes current.
TEST_F(DBGridTest, ShowsTheFirstRowsOfALongTableBeforeCountingThem)
{
    auto db = cinquecentoRighe();
    QAbstractItemModel *m = grid->model();
    const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Articoli"), [&] {
        dc->refresh();
        testsupport::pump();
        EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("Alfa"));
    });
    for (const auto &p : plans)
        EXPECT_FALSE(p.sql.contains(QStringLiteral("count("), Qt::CaseInsensitive)) << p.sql.toStdString();
    EXPECT_LT(m->rowCount(), 503);
    EXPECT_TRUE(m->canFetchMore({}));

    grid->scrollToBottom();
    testsupport::pump();
    EXPECT_EQ(m->rowCount(), 503);
    EXPECT_FALSE(m->canFetchMore({}));

    dc->refresh();
    dc->moveLast();
    EXPECT_EQ(grid->row(), 502);
    EXPECT_EQ(grid->cellText(502, 0), QStringLiteral("Riga 499"));
    EXPECT_EQ(grid->rowCountShown(), 503);
}

// The data control moved past the first rows shown (its last record): every
// row is counted at once, the record current, selected and in view, the
// scroll bar at its end; the keys go on from there. The same table shown
// again, with nothing written since, needs no second count.
TEST_F(DBGridTest, ARecordPastTheFirstRowsShowsEveryRow)
{
    cinquecentoRighe();
    QAbstractItemModel *m = grid->model();
    dc->refresh();
    testsupport::pump();
    ASSERT_TRUE(m->canFetchMore({}));

    dc->moveLast();
    EXPECT_EQ(m->rowCount(), 503);
    EXPECT_FALSE(m->canFetchMore({}));
    testsupport::pump();
    EXPECT_EQ(grid->row(), 502);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(502, {}));
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(m->index(502, 0)).center()));
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(nome->text(), QStringLiteral("Alfa"));
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_GT(grid->row(), 1);
    EXPECT_EQ(nome->text(), grid->cellText(grid->row(), 0));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->row(), 502);
    EXPECT_EQ(nome->text(), QStringLiteral("Riga 499"));

    dc->refresh();
    testsupport::pump();
    EXPECT_EQ(m->rowCount(), 503);
    EXPECT_FALSE(m->canFetchMore({}));
}

// A long list in an order of its fields: the first rows are shown without
// sorting every key (an order of texts counts its rows in the same pass,
// another counts them when the view scrolls past them); rows further down
// come in the same order, and the last record is found from the other end.
TEST_F(DBGridTest, ShowsTheFirstRowsOfAnOrderBeforeSortingEveryKey)
{
    auto db = Database::open(kDb);
    {
        Database::Transaction tx(*db);
        for (int i = 0; i < 500; ++i)
            db->execute(QStringLiteral("INSERT INTO Articoli (Nome, Quantita) VALUES (?, ?)"),
                        {QStringLiteral("Riga %1").arg(i, 3, 10, QLatin1Char('0')), 1000 + i});
        tx.commit();
    }
    struct Case {
        const char *source;
        int shownFirst; // rows before scrolling
        const char *beforeLast, *last;
    };
    const Case cases[] = {
        {"select * from Articoli order by Nome desc", 503, "Beta", "Alfa"},
        {"select * from Articoli order by Quantita desc", 64, "Alfa", "Beta"}, // Beta has none: last
    };
    QAbstractItemModel *m = grid->model();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        dc->setRecordSource(QString::fromUtf8(c.source));
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Articoli"), [&] {
            dc->refresh();
            testsupport::pump();
            EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("Riga 499"));
            EXPECT_EQ(m->data(m->index(63, 0)).toString(), QStringLiteral("Riga 436"));
        });
        for (const auto &p : plans) {
            EXPECT_FALSE(p.sql.contains(QStringLiteral("count("), Qt::CaseInsensitive))
                << p.sql.toStdString();
            if (p.sql.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive)) {
                EXPECT_TRUE(p.sql.contains(QStringLiteral("LIMIT"))) << p.sql.toStdString();
            }
        }
        EXPECT_EQ(m->rowCount(), c.shownFirst);
        EXPECT_EQ(m->canFetchMore({}), c.shownFirst < 503);

        grid->scrollToBottom();
        testsupport::pump();
        EXPECT_EQ(m->rowCount(), 503);
        EXPECT_EQ(grid->cellText(64, 0), QStringLiteral("Riga 435"));
        EXPECT_EQ(grid->cellText(499, 0), QStringLiteral("Riga 000"));
        EXPECT_EQ(grid->cellText(502, 0), QString::fromUtf8(c.last));

        dc->refresh();
        dc->moveLast();
        testsupport::pump();
        EXPECT_EQ(grid->row(), 502);
        EXPECT_EQ(grid->cellText(502, 0), QString::fromUtf8(c.last));
        EXPECT_EQ(grid->cellText(501, 0), QString::fromUtf8(c.beforeLast));
        EXPECT_EQ(grid->rowCountShown(), 503);
    }
}

} // namespace

// Tab and Shift+Tab leave a grid that holds rows as they leave a box, and
// the row and cell stay where they were; the arrows still move in the grid.
TEST_F(DBGridTest, TabAndShiftTabLeaveTheGrid)
{
    auto *dopo = new QPushButton(QStringLiteral("Chiudi"), w.get());
    dopo->setGeometry(0, 320, 100, 30);
    dopo->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_GT(grid->rowCountShown(), 1);
    QTest::keyClick(grid, Qt::Key_Down);
    const int riga = grid->row();
    const int colonna = grid->col();

    const struct {
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        QWidget *atteso;
    } casi[] = {
        {Qt::Key_Tab, Qt::NoModifier, dopo},
        {Qt::Key_Backtab, Qt::ShiftModifier, nome},
        {Qt::Key_Tab, Qt::ShiftModifier, nome}, // as some keyboards send Shift+Tab
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tasto);
        grid->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, c.tasto, c.modificatori);
        EXPECT_EQ(QApplication::focusWidget(), c.atteso);
        EXPECT_EQ(grid->row(), riga);
        EXPECT_EQ(grid->col(), colonna);
    }
    grid->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->row(), riga + 1);
    EXPECT_TRUE(grid->hasFocus());
}

// A cell's text drawn from the layout kept for it is, pixel for pixel, what
// QPainter::drawText draws for the text the cell shows: accents, apostrophes,
// figures to the right, a text cut at the cell's edge, a figure too wide
// ("#"), in every alignment, in a plain, a bold and an underlined font, on a
// painter moved as a scrolled view moves it; and again from the kept layout.
TEST(CellaDBGrid, ATextDrawnFromItsKeptLayoutIsWhatDrawTextDraws)
{
    const QStringList testi = {
        QStringLiteral("CITROËN"),
        QStringLiteral("D'AMICO"),
        QStringLiteral("NICOLÒ"),
        QStringLiteral("CITROE\u0308N"), // a combining accent
        QStringLiteral("AUTO FORLÌ"),
        QStringLiteral("VEICOLI D'OCCASIONE DI SANT'ANGELO LODIGIANO E CANTÙ"),
        QStringLiteral("12.367,12"),
        QStringLiteral("1.234.567.890,00"),
        QStringLiteral("-0,50"),
        QStringLiteral("05/12/2010"),
        QStringLiteral("Sì"),
        QStringLiteral("  ROSSI"),
        QStringLiteral("ROSSI  "),
        QStringLiteral("A\tB"),
        QStringLiteral("RIGA\nSECONDA"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD ROSSI"), // right-to-left letters
        QStringLiteral("&Fine"),
    };
    const Qt::Alignment allineamenti[] = {
        Qt::AlignLeft | Qt::AlignVCenter,    Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop,
        Qt::AlignRight | Qt::AlignBottom,
    };
    QFont normale = QApplication::font();
    QFont grassetto = normale;
    grassetto.setBold(true);
    grassetto.setPointSizeF(normale.pointSizeF() * 1.5);
    QFont sottolineato = normale;
    sottolineato.setUnderline(true);
    const QRect celle[] = {QRect(3, 2, 38, 17), QRect(3, 2, 90, 17), QRect(5, 4, 240, 31)};
    const QPoint spostamenti[] = {QPoint(0, 0), QPoint(-7, 13)};

    const auto dipinta = [](const QPoint &spostamento, const std::function<void(QPainter &)> &dipingi) {
        QImage img(260, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.translate(spostamento);
        p.setPen(Qt::black);
        dipingi(p);
        return img;
    };
    int disegnate = 0;
    for (const QFont &font : {normale, grassetto, sottolineato})
        for (const QString &testo : testi)
            for (Qt::Alignment a : allineamenti)
                for (const QRect &r : celle)
                    for (const QPoint &s : spostamenti) {
                        SCOPED_TRACE(testo.toStdString() + " " + std::to_string(int(a)) + " " +
                                     std::to_string(r.width()) + " " + font.toString().toStdString());
                        const QImage attesa = dipinta(s, [&](QPainter &p) {
                            p.setFont(font);
                            p.drawText(r, int(a) | Qt::TextSingleLine,
                                       testoMostratoInCella(testo, font, r.width()));
                        });
                        for (int volta = 0; volta < 2; ++volta) {
                            const QImage img =
                                dipinta(s, [&](QPainter &p) { disegnaTestoInCella(&p, font, r, a, testo); });
                            EXPECT_EQ(img, attesa) << "paint " << volta;
                        }
                        disegnate += attesa != dipinta(s, [](QPainter &) {});
                    }
    // most cases draw something: the comparison is not between blank images
    EXPECT_GT(disegnate, 400);
}
