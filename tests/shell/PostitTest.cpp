#include <QDate>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QHeaderView>
#include <QImage>

#include "DBGrid.h"
#include "DataControl.h"
#include "ShellTestUtil.h"
#include "StorageFaults.h"
#include "frmPost.h"
#include "frmTabPostit.h"

using namespace shelltest;
using testsupport::child;
using testsupport::messages;

namespace {

class PostitTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        archivio.apriDatabase();
        archivio.apriRecordset();
    }
    void TearDown() override
    {
        archivio.chiudi();
        ShellTest::TearDown();
    }

    programma::ArchivioPostit archivio;

    static frmPost *nota(int codice)
    {
        for (frmPost *w : frmPost::aperte())
            if (w->codice() == codice)
                return w;
        return nullptr;
    }

    static QList<int> codiciAperti()
    {
        QList<int> out;
        for (frmPost *w : frmPost::aperte())
            out << w->codice();
        return out;
    }

    static void rightClick(frmPost *w) { QTest::mouseClick(w->Text1->viewport(), Qt::RightButton); }

    // The table window with its grid on the row of note `codice`, on `column`.
    static frmTabPostit *tabella(int codice, int column)
    {
        frmTabPostit *t = form<frmTabPostit>();
        t->show();
        DBGrid *grid = t->DBGrid1;
        for (int row = 0; row < grid->rowCountShown(); ++row)
            if (grid->cellText(row, 0) == QString::number(codice))
                grid->setCurrentIndex(grid->model()->index(row, column));
        return t;
    }
};

TEST_F(PostitTest, FirstNoteOnEmptyTable)
{
    archivio.nuovo();
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("S"));
    EXPECT_EQ(postitField(1, "pTop").toInt(), 1500);
    EXPECT_EQ(postitField(1, "pLeft").toInt(), 8000);
    EXPECT_EQ(postitField(1, "pWidth").toInt(), 3000);
    EXPECT_EQ(postitField(1, "pHeight").toInt(), 3600);
    EXPECT_EQ(postitField(1, "Colore").toInt(), 8454143);
    EXPECT_EQ(postitField(1, "created").toDate(), QDate::currentDate());
    EXPECT_FALSE(postitField(1, "postit").isValid());

    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Post-It"));
    EXPECT_EQ(w->pos(), QPoint(tw(8000), tw(1500)));
    EXPECT_EQ(w->size(), QSize(tw(3000), tw(3600)));
    EXPECT_EQ(w->colore(), QColor(255, 255, 128));
    EXPECT_EQ(w->Text1->toolTip(), QStringLiteral("Click destro per cambiare colore"));

    // Closed and reopened where it stood, the note keeps its stored twips.
    archivio.riapri();
    EXPECT_EQ(postitField(1, "pLeft").toInt(), 8000);
    EXPECT_EQ(postitField(1, "pWidth").toInt(), 3000);
}

TEST_F(PostitTest, NumberingFollowsTheLastNote)
{
    for (int c : {1, 2, 5})
        addPostit(c, QStringLiteral("N"));
    archivio.riapri();
    EXPECT_EQ(archivio.prossimoCodice(), 6);
    archivio.nuovo();
    EXPECT_EQ(postitField(6, "Status").toString(), QStringLiteral("S"));

    // Deleted from the table window, number 6 is given again once the table closes.
    frmTabPostit *t = tabella(6, 0);
    t->Command2->click();
    t->Command1->click();
    testsupport::pump();
    archivio.riapri();
    EXPECT_FALSE(postitField(6, "Codice").isValid());
    EXPECT_EQ(archivio.prossimoCodice(), 6);
}

TEST_F(PostitTest, ReopenShowsOnlyStatusS)
{
    const std::pair<int, QString> notes[] = {{1, "S"}, {2, "s"}, {3, "N"}, {4, " "}, {5, ""}, {6, "S "}};
    for (const auto &[c, status] : notes)
        addPostit(c, status, QStringLiteral("nota %1").arg(c));
    archivio.riapri();
    EXPECT_EQ(codiciAperti(), QList<int>({1, 2}));
    EXPECT_EQ(nota(2)->Text1->toPlainText(), QStringLiteral("nota 2"));

    // Closed by the program they stay shown and come back at once.
    archivio.riapri();
    EXPECT_EQ(codiciAperti(), QList<int>({1, 2}));
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("S"));
}

TEST_F(PostitTest, OperatorCloseHidesTheNoteForGood)
{
    addPostit(1, QStringLiteral("S"));
    archivio.riapri();
    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);
    w->Text1->setPlainText(QStringLiteral("ricordarsi del bollo"));
    w->close();
    testsupport::pump();

    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral(" "));
    EXPECT_EQ(postitField(1, "postit").toString(), QStringLiteral("ricordarsi del bollo"));
    archivio.riapri();
    EXPECT_TRUE(codiciAperti().isEmpty());
}

TEST_F(PostitTest, TextIsStoredWhenTheBoxLosesTheFocusAfterAChange)
{
    addPostit(1, QStringLiteral("S"), QStringLiteral("prima"));
    archivio.riapri();
    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);

    QFocusEvent out(QEvent::FocusOut);
    w->Text1->setPlainText(QStringLiteral("dopo"));
    QCoreApplication::sendEvent(w->Text1, &out);
    EXPECT_EQ(postitField(1, "postit").toString(), QStringLiteral("dopo"));
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("S"));
}

// At the end of the run the archive lets its record set go with the windows
// still open: they then write nothing, neither the text nor the close.
TEST_F(PostitTest, NoteWindowsWriteNothingOnceTheArchiveIsReleased)
{
    addPostit(1, QStringLiteral("S"), QStringLiteral("prima"));
    archivio.riapri();
    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);
    archivio.rilascia();
    EXPECT_FALSE(archivio.aperto());

    QFocusEvent out(QEvent::FocusOut);
    w->Text1->setPlainText(QStringLiteral("dopo"));
    QCoreApplication::sendEvent(w->Text1, &out);
    w->close();
    testsupport::pump();
    EXPECT_EQ(postitField(1, "postit").toString(), QStringLiteral("prima"));
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("S"));
}

TEST_F(PostitTest, ColourFromTheDialogIsStoredAtCloseAndACancelKeepsIt)
{
    addPostit(1, QStringLiteral("S"));
    archivio.riapri();
    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);

    nextColour() = QColor(0, 128, 255);
    rightClick(w);
    EXPECT_EQ(w->colore(), QColor(0, 128, 255));
    EXPECT_EQ(w->Text1->palette().color(QPalette::Base), QColor(0, 128, 255));

    nextColour().reset(); // Cancel
    rightClick(w);
    EXPECT_EQ(w->colore(), QColor(0, 128, 255));

    // Not yet stored: only the close writes it.
    EXPECT_EQ(postitField(1, "Colore").toInt(), 8454143);
    archivio.riapri();
    EXPECT_EQ(postitField(1, "Colore").toInt(), 0xFF8000); // &HBBGGRR
    ASSERT_NE(nota(1), nullptr);
    EXPECT_EQ(nota(1)->colore(), QColor(0, 128, 255));
}

TEST_F(PostitTest, PositionAndSizeAreKeptInTheRecord)
{
    addPostit(1, QStringLiteral("S"));
    archivio.riapri();
    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);
    w->moveTwips(600, 900);
    w->resizeTwips(4500, 6000);

    // Outer size less 400 x 600 twips under the classic frame.
    EXPECT_EQ(w->Text1->pos(), QPoint(tw(120), tw(120)));
    EXPECT_EQ(w->Text1->size(), QSize(tw(4500) - tw(120) - tw(280), tw(6000) - tw(120) - tw(135)));
    w->resizeTwips(300, 150); // smaller than the margins: the box shrinks to nothing
    EXPECT_EQ(w->Text1->size(), QSize(0, 0));
    w->resizeTwips(4500, 6000);

    archivio.riapri();
    EXPECT_EQ(postitField(1, "pLeft").toInt(), 600);
    EXPECT_EQ(postitField(1, "pTop").toInt(), 900);
    EXPECT_EQ(postitField(1, "pWidth").toInt(), 4500);
    EXPECT_EQ(postitField(1, "pHeight").toInt(), 6000);
    ASSERT_NE(nota(1), nullptr);
    EXPECT_EQ(nota(1)->pos(), QPoint(tw(600), tw(900)));
    EXPECT_EQ(nota(1)->size(), QSize(tw(4500), tw(6000)));
}

// Notes stored where they were made open apart, down and to the right of
// one another, and keep that place; a note stored elsewhere keeps its own,
// and a new note opens apart from them too.
TEST_F(PostitTest, NotesInOnePlaceOpenApart)
{
    for (int c : {1, 2, 3, 4})
        addPostit(c, QStringLiteral("S"));
    Database::open(QStringLiteral("Postit.mdb"))
        ->execute(QStringLiteral("update Postit set pLeft = 600, pTop = 900 where Codice = 4"));
    archivio.riapri();
    archivio.nuovo();
    QList<QPoint> posti;
    for (int c : {1, 2, 3, 5}) {
        ASSERT_NE(nota(c), nullptr) << c;
        EXPECT_FALSE(posti.contains(nota(c)->pos())) << c;
        posti << nota(c)->pos();
    }
    EXPECT_EQ(nota(1)->pos(), QPoint(tw(postit::defaultLeft), tw(postit::defaultTop)));
    EXPECT_EQ(nota(4)->pos(), QPoint(tw(600), tw(900)));

    for (frmPost *w : frmPost::aperte()) {
        QEvent lasciata(QEvent::ActivationChange);
        QCoreApplication::sendEvent(w, &lasciata);
    }
    archivio.riapri();
    for (int c : {1, 2, 3, 4, 5})
        EXPECT_EQ(nota(c)->pos(),
                  QPoint(tw(postitField(c, "pLeft").toInt()), tw(postitField(c, "pTop").toInt())))
            << c;
    EXPECT_EQ(postitField(3, "pLeft").toInt(), postit::defaultLeft + 600);
}

// "USCITA PROGRAMMA" closes no window: what the operator did to a note is
// stored as soon as he leaves it for another window.
TEST_F(PostitTest, LeavingTheNoteKeepsItsPlaceSizeAndColour)
{
    addPostit(1, QStringLiteral("S"));
    archivio.riapri();
    frmPost *w = nota(1);
    ASSERT_NE(w, nullptr);
    w->moveTwips(600, 900);
    w->resizeTwips(4500, 6000);
    nextColour() = QColor(0, 128, 255);
    rightClick(w);
    ASSERT_FALSE(w->isActiveWindow());

    QEvent left(QEvent::ActivationChange);
    QCoreApplication::sendEvent(w, &left);
    EXPECT_EQ(postitField(1, "pLeft").toInt(), 600);
    EXPECT_EQ(postitField(1, "pTop").toInt(), 900);
    EXPECT_EQ(postitField(1, "pWidth").toInt(), 4500);
    EXPECT_EQ(postitField(1, "pHeight").toInt(), 6000);
    EXPECT_EQ(postitField(1, "Colore").toInt(), 0xFF8000);
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("S"));
}

// Double-click on "Visualizza" turns "S" (any case) to "N" and anything else to "S".
TEST_F(PostitTest, DoubleClickOnVisualizzaTogglesTheStatus)
{
    const std::pair<QString, QString> cases[] = {{"S", "N"}, {"s", "N"}, {"N", "S"},
                                                 {" ", "S"}, {"", "S"},  {"x", "S"}};
    int codice = 0;
    for (const auto &[from, to] : cases)
        addPostit(++codice, from);

    codice = 0;
    for (const auto &[from, to] : cases) {
        SCOPED_TRACE(from.toStdString());
        ++codice;
        frmTabPostit *t = tabella(codice, 4);
        Q_EMIT t->DBGrid1->dblClick();
        EXPECT_EQ(postitField(codice, "Status").toString(), to);
    }

    // Elsewhere than column 4 a double-click changes nothing.
    frmTabPostit *t = tabella(1, 3);
    Q_EMIT t->DBGrid1->dblClick();
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("N"));
}

TEST_F(PostitTest, ClosingTheTableShowsTheNotesAsItLeftThem)
{
    addPostit(1, QStringLiteral(" "), QStringLiteral("chiusa"));
    addPostit(2, QStringLiteral("S"), QStringLiteral("aperta"));
    archivio.riapri();
    ASSERT_EQ(codiciAperti(), QList<int>({2}));

    frmTabPostit *t = tabella(1, 4);
    Q_EMIT t->DBGrid1->dblClick();
    t = tabella(2, 4);
    Q_EMIT t->DBGrid1->dblClick();
    t->Command1->click();
    testsupport::pump();
    archivio.riapri();

    EXPECT_EQ(codiciAperti(), QList<int>({1}));
    EXPECT_EQ(postitField(2, "Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(postitField(2, "postit").toString(), QStringLiteral("aperta"));
}

TEST_F(PostitTest, EliminaMemoAsksAndDeletes)
{
    for (int c : {1, 2, 3})
        addPostit(c, QStringLiteral("N"));
    frmTabPostit *t = tabella(3, 0);

    testsupport::answerNext({vb::No});
    t->Command2->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Cancellare questo memo ???\n")));
    EXPECT_EQ(messages()[0].title, QStringLiteral("Cancella"));
    EXPECT_EQ(messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_EQ(rowCount("Postit.mdb", "Postit"), 3);

    t->Command2->click(); // Yes
    EXPECT_EQ(rowCount("Postit.mdb", "Postit"), 2);
    EXPECT_FALSE(postitField(3, "Codice").isValid());
    // Deleting the last row leaves the grid on the new last row.
    EXPECT_EQ(t->DBGrid1->rowCountShown(), 2);
    EXPECT_EQ(t->Data1->recordset()->value("Codice").toInt(), 2);
}

TEST_F(PostitTest, NoteDeletedWhileOpenIsNotWrittenOntoAnother)
{
    addPostit(1, QStringLiteral("S"), QStringLiteral("uno"));
    addPostit(2, QStringLiteral("S"), QStringLiteral("due"));
    archivio.riapri();
    nota(1)->Text1->setPlainText(QStringLiteral("modificata"));

    frmTabPostit *t = tabella(1, 0);
    t->Command2->click();
    t->Command1->click();
    testsupport::pump();
    archivio.riapri();

    EXPECT_EQ(codiciAperti(), QList<int>({2}));
    EXPECT_EQ(postitField(2, "postit").toString(), QStringLiteral("due"));
    EXPECT_EQ(rowCount("Postit.mdb", "Postit"), 1);
}

// A note's text typed while the disk is full: the operator is told once,
// the text stays in the note (its close and the program's end included,
// unless the operator gives it up) and is stored by itself once the disk
// has room again.
TEST_F(PostitTest, TextTypedOnAFullDiskIsKeptToldAndStoredLater)
{
    addParametri();
    addPostit(1, QStringLiteral("S"), QStringLiteral("prima"));
    testsupport::DiscoPieno disco(QStringLiteral("Postit.mdb"));
    MDIForm1 *m = form<MDIForm1>();
    ASSERT_TRUE(m->avvia());
    m->show();
    testsupport::pump();
    QPointer<frmPost> w = nota(1);
    ASSERT_TRUE(w);
    const QString testo = QStringLiteral("Ritirare il libretto dal Sig. Dell'Orto a Forlì: è già pagato");

    disco.pieno(true);
    messages().clear();
    w->Text1->setPlainText(testo);
    for (int volta = 0; volta < 3; ++volta) {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->Text1, &out);
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Il testo del post-it non è stato salvato: ")))
        << messages()[0].text.toStdString();
    EXPECT_EQ(postitField(1, "postit").toString(), QStringLiteral("prima"));

    // Closed by the operator: the note stays, with its text, and says why.
    messages().clear();
    EXPECT_FALSE(w->close());
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("resta aperta")))
        << messages()[0].text.toStdString();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text1->toPlainText(), testo);
    EXPECT_EQ(postitField(1, "Status").toString(), QStringLiteral("S"));

    // The notes shown again (the table window closed): that note once, as typed.
    m->note().riapri();
    EXPECT_EQ(codiciAperti(), QList<int>({1}));
    EXPECT_EQ(nota(1), w.data());

    // USCITA PROGRAMMA asks first: No keeps the program and the note.
    messages().clear();
    testsupport::answerNext({vb::No});
    m->pulsante(QStringLiteral("Command2"))->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.endsWith(QStringLiteral("Uscire comunque?")));
    EXPECT_EQ(messages()[0].style & vb::DefaultButton2, vb::DefaultButton2);
    EXPECT_TRUE(endings().isEmpty());
    ASSERT_TRUE(w);

    // Room on the disk again: the note stores its text by itself. The test
    // does not wait for the retry's period.
    disco.pieno(false);
    auto *riprova = w->findChild<QTimer *>(QStringLiteral("riprovaSalvataggio"));
    ASSERT_NE(riprova, nullptr);
    EXPECT_TRUE(riprova->isActive());
    riprova->start(1);
    EXPECT_TRUE(QTest::qWaitFor([] { return postitField(1, "postit").toString() != QStringLiteral("prima"); },
                                120000));
    EXPECT_EQ(postitField(1, "postit").toString(), testo);
    EXPECT_FALSE(w->testoDaSalvare());
    EXPECT_FALSE(riprova->isActive());

    messages().clear();
    m->pulsante(QStringLiteral("Command2"))->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(endings(), QList<int>({0}));
}

TEST_F(PostitTest, TableWindowAsDesigned)
{
    addPostit(1, QStringLiteral("S"), QStringLiteral("testo"));
    frmTabPostit *t = form<frmTabPostit>();
    t->show();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Tabella Postit"));
    EXPECT_EQ(t->size(), QSize(tw(9615), tw(5865)));
    EXPECT_EQ(t->Command2->text(), QStringLiteral("Elimina Memo"));
    EXPECT_EQ(t->Command1->text().remove(QLatin1Char('&')), QStringLiteral("Chiudi"));
    QStringList shown;
    for (const GridColumn &c : t->DBGrid1->columns())
        if (c.visible)
            shown << c.caption;
    EXPECT_EQ(shown, QStringList({"Codice", "Utente", "Data", "Memo", "Visualizza"}));
    // The note's column is wider than the grid shows of it: its heading is
    // drawn in the part in sight, not centred out of it.
    QHeaderView *h = t->DBGrid1->horizontalHeader();
    const int da = std::max(0, h->sectionViewportPosition(3));
    const int a = std::min(h->viewport()->width(), h->sectionViewportPosition(3) + h->sectionSize(3));
    ASSERT_GT(a - da, 40);
    const QImage intestazione = h->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    int inchiostro = 0;
    for (int y = 3; y < intestazione.height() - 3; ++y)
        for (int x = da + 3; x < a - 3; ++x)
            inchiostro += qGray(intestazione.pixel(x, y)) < 110;
    EXPECT_GT(inchiostro, 10) << "heading \"Memo\" out of sight";
    EXPECT_EQ(t->DBGrid1->cellText(0, 3), QStringLiteral("testo"));
    EXPECT_EQ(t->DBGrid1->cellText(0, 4), QStringLiteral("S"));
}

} // namespace
