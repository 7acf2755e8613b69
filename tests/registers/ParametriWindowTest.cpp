/*
 * Drives the parameters window through its boxes, its save button and its close box, then reads
 * the tables back to see what was stored. The window edits two tables in two archives at once: the
 * Parametri record in Tabelle.mdb and the description in the Flag table of ParFat.mdb. Tests that
 * need stored values call seed() before showForm; the others start from empty tables. Saving with
 * Command1(0) only hides the window, so a test that wants it loaded afresh must unload it first.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DataControl.h"
#include "RegisterTestUtil.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "frmParametri.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

// The line break here is a lone LF and seed() stores it so, while a save writes CR LF; the memo
// box shows either one as a single line break.
const QString versione =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"FPR12\">");

class ParametriWindowTest : public RegistriTest
{
protected:
    static void seed()
    {
        addRow("Tabelle.mdb", "Parametri",
               {{"Ritenuta di acconto", 20.0},
                {"IVA", 22.0},
                {"IVADisabili", 4.0},
                {"IdPaese", "SM"},
                {"CodiceTrasmittente", "01234567890"},
                {"Versione", versione}});
        addRow("ParFat.mdb", "Flag", {{"Flag", "Testo aggiuntivo"}});
    }
    static QVariant parametro(const char *field) { return firstValue("Tabelle.mdb", "Parametri", field); }

    // Selecting first makes the keys replace the old text instead of adding to it. Key events are
    // used because QLineEdit does not emit textEdited for setText.
    static void type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(ParametriWindowTest, ShowsTheStoredRecordOverTheDesignTexts)
{
    seed();
    frmParametri *w = showForm<frmParametri>();
    // Rates are shown with a decimal comma and two places, so the stored 20.0 reads "20,00".
    EXPECT_EQ(w->Text1->text(), "20,00");
    EXPECT_EQ(w->Text2->text(), "22,00");
    EXPECT_EQ(w->Text4->text(), "4,00");
    EXPECT_EQ(w->Text5->text(), "SM");
    EXPECT_EQ(w->Text6->text(), "01234567890");
    EXPECT_EQ(w->Text7->toPlainText(), versione);
    EXPECT_EQ(w->Text3->toPlainText(), "Testo aggiuntivo");
    EXPECT_EQ(w->Data1->caption(), "Record: 1");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ParametriWindowTest, SaveAndCloseStoresWhatWasTypedAndAReopenShowsIt)
{
    seed();
    frmParametri *w = showForm<frmParametri>();
    type(w->Text2, "21,5");
    type(w->Text6, "IT99999999999");
    w->Text7->setPlainText("<?xml version=\"1.0\"?>\n<p:FatturaElettronica>");
    w->Text3->setPlainText("Riga uno\nRiga due");

    w->Command1(0)->click();

    // Hidden, still loaded, and the values are in the tables already.
    EXPECT_TRUE(formLoaded<frmParametri>());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(messages().isEmpty());
    // The typed "21,5" is read with the comma as decimal separator and stored as the number 21.5,
    // which the reopened window shows as "21,50".
    EXPECT_DOUBLE_EQ(parametro("IVA").toDouble(), 21.5);
    EXPECT_EQ(parametro("CodiceTrasmittente").toString(), "IT99999999999");
    // Lines are stored as the memo fields keep them, with CR LF.
    EXPECT_EQ(parametro("Versione").toString(), "<?xml version=\"1.0\"?>\r\n<p:FatturaElettronica>");
    EXPECT_DOUBLE_EQ(parametro("Ritenuta di acconto").toDouble(), 20.0);
    EXPECT_EQ(firstValue("ParFat.mdb", "Flag", "Flag").toString(), "Riga uno\r\nRiga due");
    EXPECT_EQ(rowCount("Tabelle.mdb", "Parametri"), 1);

    // As after a restart: everything closed, then the window opened afresh.
    unloadForm<frmParametri>();
    // Comes after the unload, so the window is gone before its databases are closed; what the next
    // window shows then has to come from the stored tables.
    Database::closeAll();
    w = showForm<frmParametri>();
    EXPECT_EQ(w->Text2->text(), "21,50");
    EXPECT_EQ(w->Text6->text(), "IT99999999999");
    EXPECT_EQ(w->Text3->toPlainText(), "Riga uno\nRiga due");
    EXPECT_EQ(w->Text7->toPlainText(), "<?xml version=\"1.0\"?>\n<p:FatturaElettronica>");
}

TEST_F(ParametriWindowTest, ARateThatIsNotAPercentageIsRefusedAndNothingIsStored)
{
    seed();
    frmParametri *w = showForm<frmParametri>();
    // Three ways of not being a percentage: no number at all, above 100 and below zero. The single
    // message has to name the box and quote the text typed.
    const struct {
        QLineEdit *box;
        const char *text;
        const char *name;
    } cases[] = {
        {w->Text2, "abc", "\"ALIQUOTA IVA\""},
        {w->Text1, "150", "\"RITENUTA DI ACCONTO\""},
        {w->Text4, "-4", "\"ALIQUOTA IVA DISABILI\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        messages().clear();
        const QString before = c.box->text();
        type(c.box, c.text);
        // A valid change in another field: it must stay out of the table too, since one bad rate
        // refuses the whole record.
        type(w->Text6, "CAMBIATO");
        w->Command1(0)->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.contains(c.name));
        EXPECT_TRUE(messages().first().text.contains(c.text));
        EXPECT_TRUE(w->isVisible());
        // keyClicks sends its events straight to a box without moving the focus, so it is the
        // refused save that brings the focus to the bad rate.
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_EQ(parametro("CodiceTrasmittente").toString(), "01234567890");
        // Puts the valid rate back, or the next round would have two bad boxes and its message
        // could name the wrong one.
        type(c.box, before);
    }
    EXPECT_DOUBLE_EQ(parametro("IVA").toDouble(), 22.0);
}

// Without seed() neither table has a row, so one save has to add a row to each.
TEST_F(ParametriWindowTest, AnEmptyTableGetsItsRecordOnSave)
{
    frmParametri *w = showForm<frmParametri>();
    type(w->Text2, "22");
    type(w->Text5, "IT");
    w->Text3->setPlainText("Nota");
    w->Command1(0)->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rowCount("Tabelle.mdb", "Parametri"), 1);
    EXPECT_DOUBLE_EQ(parametro("IVA").toDouble(), 22.0);
    EXPECT_EQ(parametro("IdPaese").toString(), "IT");
    EXPECT_EQ(firstValue("ParFat.mdb", "Flag", "Flag").toString(), "Nota");
}

TEST_F(ParametriWindowTest, OnANewFolderTheFirstDescriptionShowsAtEveryOpeningAndCanBeChanged)
{
    // As on a new data folder: no description yet; the operator opens the
    // window from the menu, types, saves, and opens it again.
    frmParametri *w = showForm<frmParametri>();
    // The description the save will add is the window's one record.
    EXPECT_EQ(w->Data1->caption(), "Record: 1");
    w->Text3->setFocus();
    QTest::keyClick(w->Text3, 'P', Qt::ShiftModifier);
    QTest::keyRelease(w->Text3, Qt::Key_Shift);
    QTest::keyClicks(w->Text3, "rima nota");
    w->Command1(0)->click();
    // The streamed text is evaluated only when the assertion fails, so first() is not called on an
    // empty list.
    ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
    EXPECT_FALSE(w->isVisible());

    const char *scritti[] = {"Seconda nota", "Terza nota"};
    // Holds what the previous save stored: the first round expects "Prima nota" and writes
    // "Seconda nota", the second expects that and writes "Terza nota".
    QString atteso = "Prima nota";
    for (const char *scritto : scritti) {
        SCOPED_TRACE(scritto);
        w = showForm<frmParametri>();
        EXPECT_EQ(w->Text3->toPlainText(), atteso);
        EXPECT_EQ(w->Data1->caption(), "Record: 1");
        w->Text3->setFocus();
        QTest::keyClick(w->Text3, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->Text3, scritto);
        w->Command1(0)->click();
        ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
        // The whole column is compared with a one-item list, so a save that added a second row
        // instead of changing the first would fail here.
        EXPECT_EQ(column("ParFat.mdb", "Flag", "Flag"), QStringList{scritto});
        atteso = QString::fromUtf8(scritto);
    }
    EXPECT_EQ(rowCount("Tabelle.mdb", "Parametri"), 1);
}

// Unlike the save button, the close box also unloads the window after storing.
TEST_F(ParametriWindowTest, TheCloseBoxStoresTheTypedValuesToo)
{
    seed();
    frmParametri *w = showForm<frmParametri>();
    type(w->Text1, "11,5");
    w->close();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmParametri>());
    EXPECT_DOUBLE_EQ(parametro("Ritenuta di acconto").toDouble(), 11.5);
}

TEST_F(ParametriWindowTest, ARefusedSaveSaysSoKeepsTheWindowAndTheStoredValues)
{
    seed();
    frmParametri *w = showForm<frmParametri>();
    // Set after the window has opened, so only the save meets the refusal.
    refuseWrites("Tabelle.mdb", "Parametri");
    type(w->Text2, "10");
    w->Command1(0)->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains("non riuscito"));
    EXPECT_TRUE(w->isVisible());
    // The typed "10" has been reformatted although the save failed; the value itself is kept.
    EXPECT_EQ(w->Text2->text(), "10,00");
    EXPECT_DOUBLE_EQ(parametro("IVA").toDouble(), 22.0);

    // Closing tries again, says so and asks; "No" keeps the window open
    // with what was typed.
    messages().clear();
    // One answer for each message, in order: OK for the failure notice, No for the question that
    // follows.
    testsupport::answerNext({vb::OK, vb::No});
    w->close();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 2);
    // Its Sì drops the work: an Annulla stays beside No.
    EXPECT_EQ(messages().at(1).style & 7, vb::YesNoCancel);
    EXPECT_TRUE(formLoaded<frmParametri>());
    EXPECT_EQ(w->Text2->text(), "10,00");
    EXPECT_DOUBLE_EQ(parametro("IVA").toDouble(), 22.0);
}

} // namespace

// A save adds a Flag row only if there is a description to store. With none typed the table stays
// empty through the save, the reopening and the unload, while the caption still counts one record.
TEST_F(ParametriWindowTest, OnlyRecordShowsAsRecordOneAndNothingTypedStoresNoDescription)
{
    // The parameters stored, the description not yet.
    addRow("Tabelle.mdb", "Parametri", {{"IVA", 22.0}});
    frmParametri *w = showForm<frmParametri>();
    EXPECT_EQ(w->Data1->caption(), "Record: 1");
    type(w->Text2, "21");
    w->Command1(0)->click();
    ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
    EXPECT_DOUBLE_EQ(parametro("IVA").toDouble(), 21.0);
    EXPECT_EQ(rowCount("ParFat.mdb", "Flag"), 0);
    w = showForm<frmParametri>();
    EXPECT_EQ(w->Data1->caption(), "Record: 1");
    unloadForm<frmParametri>();
    EXPECT_EQ(rowCount("ParFat.mdb", "Flag"), 0);
}

TEST_F(ParametriWindowTest, TabInTheMultiLineBoxesMovesOn)
{
    seed();
    frmParametri *w = showForm<frmParametri>();
    // A QPlainTextEdit by default inserts a tab character on Tab, so both the focus and the
    // unchanged text are checked.
    for (QPlainTextEdit *box : {w->Text7, w->Text3}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        const QString prima = box->toPlainText();
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->toPlainText(), prima);
    }
}
