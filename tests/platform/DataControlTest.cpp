// The data control and its bound boxes, on a real database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include "DataControl.h"
#include "Form.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"
#include "TextBox.h"
#include "TypedTextCases.h"

using namespace platformtest;
using testsupport::messages;

namespace {

// Notices are checked as this prefix plus the error's own message, or by startsWith where the
// message isn't known to the test.
const QString kNotice = QStringLiteral("Data error event hit err:");

// A window with the usual parts: a data control on Articoli, its boxes,
// and the Reposition handler that shows the position.
class Finestra : public Form
{
public:
    // Naming the database and the source opens nothing by itself: the recordset comes with the
    // first show, refresh() or recordset() call. A test can therefore still change the source, or
    // bind and unbind boxes, before anything is read.
    Finestra()
    {
        datPrimaryRS = new DataControl(this);
        datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
        datPrimaryRS->setDatabaseName(kDb);
        datPrimaryRS->setRecordSource(QStringLiteral("Articoli"));
        // The index fixes which field a box stands for: 0 Nome, 1 Prezzo, 2 Quantita, 3 Data.
        // box(i) and BadInput::box rely on the same numbers, so a change here must be carried to
        // them and to the bind calls.
        for (int i = 0; i < 4; ++i) {
            txtFields.add(i, new TextBox(this));
            txtFields(i)->setObjectName(arrayName(QStringLiteral("txtFields"), i));
        }
        chkAttivo = new QCheckBox(this);
        datPrimaryRS->bind(txtFields(0), QStringLiteral("Nome"));
        datPrimaryRS->bind(txtFields(1), QStringLiteral("Prezzo"));
        datPrimaryRS->bind(txtFields(2), QStringLiteral("Quantita"));
        datPrimaryRS->bind(txtFields(3), QStringLiteral("Data"));
        datPrimaryRS->bind(chkAttivo, QStringLiteral("Attivo"));
        connect(datPrimaryRS, &DataControl::repositioned, this, [this] {
            // absolutePosition() counts from 0 and the caption from 1, so position 0 gives
            // "Record: 1". With no recordset the caption keeps its last text.
            if (Recordset *rs = datPrimaryRS->recordset())
                datPrimaryRS->setCaption(QStringLiteral("Record: ") +
                                         QString::number(rs->absolutePosition() + 1));
        });
        // Qt calls slots in the order they were connected, so this one runs before a validate
        // handler added by a test. saves therefore holds what the control proposed, not what a
        // later handler made of it.
        connect(datPrimaryRS, &DataControl::validate, this, [this](DataAction a, bool *save) {
            actions << a;
            saves << *save;
        });
    }
    DataControl *datPrimaryRS;
    ControlArray<QLineEdit> txtFields;
    QCheckBox *chkAttivo;
    // One entry per validate signal, in order, with the proposed save flag at the same index of
    // saves.
    QList<DataAction> actions;
    QList<bool> saves;
};

class DataControlTest : public ArticoliTest
{
protected:
    void SetUp() override
    {
        ArticoliTest::SetUp();
        w = new Finestra;
        // A successful close deletes the window through the event loop, not at once, so tests that
        // close it pump events before they expect w to be null.
        w->setAttribute(Qt::WA_DeleteOnClose);
        dc = w->datPrimaryRS;
    }
    void TearDown() override
    {
        // data() is null when the test has already closed the window, and deleting null does
        // nothing. A window still alive goes before the base fixture is torn down, because its
        // data control works on that fixture's database.
        delete w.data();
        ArticoliTest::TearDown();
    }
    QString box(int i) const { return w->txtFields(i)->text(); }

    // Becomes null by itself when the window is destroyed, which is how the closing tests see the
    // deletion.
    QPointer<Finestra> w;
    // A plain pointer to a child of the window: it dangles once the window is gone, so it must not
    // be used after a successful close.
    DataControl *dc = nullptr;
};

TEST_F(DataControlTest, RepositionShowsTheFieldsAsStored)
{
    dc->refresh();
    EXPECT_EQ(box(0), QStringLiteral("Alfa"));
    // A currency shows with a decimal comma, no thousands separator and no padding zeros: 1500.5
    // is "1500,5".
    EXPECT_EQ(box(1), QStringLiteral("1500,5"));
    EXPECT_EQ(box(2), QStringLiteral("3"));
    EXPECT_EQ(box(3), QStringLiteral("05/03/2024"));
    EXPECT_EQ(w->chkAttivo->checkState(), Qt::Checked);
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));

    dc->moveNext();
    EXPECT_EQ(box(0), QStringLiteral("Beta"));
    EXPECT_EQ(box(1), QStringLiteral("2"));
    EXPECT_EQ(box(2), QString()); // Null
    EXPECT_EQ(box(3), QString());
    EXPECT_EQ(w->chkAttivo->checkState(), Qt::Unchecked);
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 2"));
    // Filling the boxes from a record also sets their text by code, yet it must not count as a
    // change, or each move would write back the record just shown.
    EXPECT_FALSE(dc->dataChanged());
}

// At either end a move leaves the position as it is, but it still goes through validate. That is
// why the MovePrevious made on record 1 is in the list. refresh() adds no entry.
TEST_F(DataControlTest, ArrowsStopAtTheEnds)
{
    dc->refresh();
    dc->movePrevious();
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));
    dc->moveLast();
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 3"));
    dc->moveNext();
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 3"));
    EXPECT_EQ(box(0), QStringLiteral("Gamma"));
    EXPECT_EQ(w->actions,
              (QList<DataAction>{DataAction::MovePrevious, DataAction::MoveLast, DataAction::MoveNext}));
}

TEST_F(DataControlTest, OpensOnFirstUseWhenTheWindowShows)
{
    // openedRecordset() tells whether a recordset is open without opening one. recordset() would
    // open it here and defeat the test.
    EXPECT_EQ(dc->openedRecordset(), nullptr);
    w->show();
    ASSERT_NE(dc->openedRecordset(), nullptr);
    EXPECT_EQ(box(0), QStringLiteral("Alfa"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));
}

TEST_F(DataControlTest, ChangedBoxesAreWrittenWhenTheRecordIsLeft)
{
    dc->refresh();
    w->txtFields(0)->setText(QStringLiteral("Alfa2")); // by code: counts as a change
    w->txtFields(1)->clear();
    // The box is cleared first because the keys go into the text already there. The dot groups
    // thousands and the comma marks decimals, so "2.000,75" is read as 2000.75.
    QTest::keyClicks(w->txtFields(1), QStringLiteral("2.000,75"));
    EXPECT_TRUE(dc->dataChanged());
    dc->moveNext();
    EXPECT_EQ(w->saves, QList<bool>{true});
    EXPECT_EQ(box(0), QStringLiteral("Beta"));
    // Currency's raw value counts ten-thousandths: 2000.75 × 10000 = 20007500.
    EXPECT_EQ(stored(QStringLiteral("Alfa2"), QStringLiteral("Prezzo")).value<Currency>().raw(), 20007500);
    // the boxes nobody touched are not written
    EXPECT_EQ(stored(QStringLiteral("Alfa2"), QStringLiteral("Quantita")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("Alfa2"), QStringLiteral("Data")).toDate(), QDate(2024, 3, 5));

    dc->movePrevious();
    // The grouping dot was part of the typing, not of the value, so the box shows the amount
    // without it when the record comes back.
    EXPECT_EQ(box(1), QStringLiteral("2000,75"));
}

// The edit is made on the recordset behind the control's back, so no box counts as changed. The
// control proposes save = false, and the move drops the pending "Mai" instead of storing it.
TEST_F(DataControlTest, NothingChangedWritesNothingAndDropsAPendingEdit)
{
    dc->refresh();
    dc->recordset()->edit();
    dc->recordset()->setValue(QStringLiteral("Nome"), QStringLiteral("Mai"));
    dc->moveNext();
    EXPECT_EQ(w->saves, QList<bool>{false});
    // storedAt() numbers records from 1, while absolutePosition() starts at 0.
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
    EXPECT_EQ(dc->recordset()->editMode(), EditMode::None);
}

// An empty box stands for no value, not for zero or an empty text: the stored value comes back as
// an invalid QVariant.
TEST_F(DataControlTest, EmptyBoxWritesNull)
{
    dc->refresh();
    w->txtFields(2)->clear();
    w->txtFields(3)->clear();
    dc->moveNext();
    EXPECT_FALSE(storedAt(1, QStringLiteral("Quantita")).isValid());
    EXPECT_FALSE(storedAt(1, QStringLiteral("Data")).isValid());
}

TEST_F(DataControlTest, ValidateHandlerCanSkipTheWriteOrStopTheMove)
{
    dc->refresh();
    // Clearing the save flag gives up the change but not the move: "Scartato" is lost and Beta
    // becomes current.
    auto skip =
        QObject::connect(dc, &DataControl::validate, dc, [](DataAction, bool *save) { *save = false; });
    w->txtFields(0)->setText(QStringLiteral("Scartato"));
    dc->moveNext();
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
    QObject::disconnect(skip);

    // cancelAction() has to be called while validate is being emitted. It stops the move itself,
    // so box and caption stay on record 2.
    auto stop =
        QObject::connect(dc, &DataControl::validate, dc, [this](DataAction, bool *) { dc->cancelAction(); });
    dc->moveNext();
    EXPECT_EQ(box(0), QStringLiteral("Beta"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 2"));
    QObject::disconnect(stop);
}

// A box whose text does not fit its field: the record stays on screen and
// pending, the stored record is unchanged and the notice names the error.
struct BadInput {
    // Index into Finestra's txtFields. It must be the box bound to the field named below, since
    // the test types in one and reads the other from the database.
    int box;
    const char *text;
    const char *field;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInput. Without it a failing case is printed as raw bytes; with it the first one reads
// Quantita "tre".
void PrintTo(const BadInput &c, std::ostream *os)
{
    *os << c.field << " \"" << c.text << "\"";
}

class DataControlBadInput : public DataControlTest, public ::testing::WithParamInterface<BadInput>
{
};

// The refused value raises one error signal, the signal's message goes into one notice, and the
// move is called off. Recordset position, caption and box text must all still agree on record 1.
TEST_P(DataControlBadInput, FailedWriteKeepsTheRecordAndRaisesTheNotice)
{
    const BadInput &c = GetParam();
    dc->refresh();
    QList<QString> errors;
    QObject::connect(dc, &DataControl::error, dc,
                     [&](int, const QString &message, int *) { errors << message; });

    // Read from the database before the box is touched, so the same check serves all four fields
    // without naming their values.
    const QVariant before = storedAt(1, QString::fromUtf8(c.field));
    w->txtFields(c.box)->setText(QString::fromUtf8(c.text));
    dc->moveNext();

    ASSERT_EQ(errors.size(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, kNotice + errors.first());
    EXPECT_EQ(messages().first().style, int(vb::OKOnly));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));
    EXPECT_EQ(dc->recordset()->absolutePosition(), 0);
    EXPECT_EQ(box(c.box), QString::fromUtf8(c.text));
    EXPECT_TRUE(dc->dataChanged());
    EXPECT_EQ(storedAt(1, QString::fromUtf8(c.field)), before);

    // Corrected, the same move goes through.
    w->txtFields(c.box)->clear();
    // An empty box is written as Null, which each of these fields accepts, so clearing is a valid
    // correction whatever the field's type.
    dc->moveNext();
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 2"));
    EXPECT_FALSE(storedAt(1, QString::fromUtf8(c.field)).isValid());
}

// Each case fails for its own reason: a word in a number field, a number with two decimal commas,
// a day that February doesn't have, and 32 characters in a field that holds fewer.
INSTANTIATE_TEST_SUITE_P(Boxes, DataControlBadInput,
                         ::testing::Values(BadInput{2, "tre", "Quantita"}, BadInput{1, "1,2,3", "Prezzo"},
                                           BadInput{3, "31/02/2024", "Data"},
                                           BadInput{0, "un nome decisamente troppo lungo", "Nome"}));

// A bound box and the recordset read a typed text alike: what the box
// refuses the record refuses, and what it accepts is stored the same.
TEST_F(DataControlTest, BoxAndRecordReadATypedTextAlike)
{
    // A recordset of the test's own. The control is never refreshed here: valueForField() is asked
    // to convert a text with no record on screen.
    auto rs = Database::open(kDb)->openRecordset(QStringLiteral("Articoli"));
    // One edit serves all the cases. Values go in and out of the pending record and none is saved,
    // so cancelUpdate() at the end leaves the table as it was.
    rs->edit();
    for (const typedtext::Case &c : typedtext::cases()) {
        const QString text = QString::fromUtf8(c.text);
        for (const char *name : {"Prezzo", "Quantita", "Data", "Attivo"}) {
            SCOPED_TRACE(std::string(name) + " <- \"" + c.text + "\"");
            const QString field = QString::fromLatin1(name);
            // Empty means refused. A text accepted as Null gives a filled optional holding an
            // invalid QVariant, so Null and refusal stay apart in the comparison.
            std::optional<QVariant> viaBox, direct;
            try {
                // A throw from the conversion or from setValue() counts the same: either way the
                // text was refused on the box's path.
                rs->setValue(field, dc->valueForField(field, text));
                viaBox = rs->value(field);
            } catch (const DbError &) {
            }
            try {
                // This overwrites what the first path left in the same field. If it throws,
                // value() is not reached, so the earlier value can't be mistaken for this path's
                // result.
                rs->setValue(field, text);
                direct = rs->value(field);
            } catch (const DbError &) {
            }
            // An assert, not an expect, because the comparison below dereferences both optionals
            // and is only valid when they are filled alike.
            ASSERT_EQ(viaBox.has_value(), direct.has_value());
            if (viaBox) {
                EXPECT_EQ(*viaBox, *direct);
            }
        }
    }
    rs->cancelUpdate();
}

TEST_F(DataControlTest, HandlerCanSilenceTheNotice)
{
    dc->refresh();
    // Setting the response to 0 holds back the message box alone. The write has still failed, so
    // the move doesn't happen and record 1 stays current.
    QObject::connect(dc, &DataControl::error, dc, [](int, const QString &, int *response) { *response = 0; });
    w->txtFields(2)->setText(QStringLiteral("tre"));
    dc->moveNext();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));
}

// Closing is one more way of leaving the record, so a changed box is written first, without any
// move.
TEST_F(DataControlTest, ClosingTheWindowWritesTheChangedBoxes)
{
    w->show();
    w->txtFields(0)->setText(QStringLiteral("Chiuso"));
    EXPECT_TRUE(w->unload());
    testsupport::pump();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Chiuso"));
}

// A refused write vetoes the first close, so the user sees the notice and can correct the text.
// The second close finds no change made since then and goes through, although the box still holds
// "tre". Otherwise a bad value could keep the window open for good.
TEST_F(DataControlTest, FailedWriteOnCloseKeepsTheWindowOpenOnce)
{
    w->show();
    w->txtFields(2)->setText(QStringLiteral("tre"));
    EXPECT_FALSE(w->unload());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(w->actions.last(), DataAction::Close);

    // Closed again with nothing changed: the change is given up.
    EXPECT_TRUE(w->unload());
    testsupport::pump();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(storedAt(1, QStringLiteral("Quantita")).toInt(), 3);
}

TEST_F(DataControlTest, CheckBoxShowsSetClearAndGreyButClicksOnlySetOrClear)
{
    QCheckBox *chk = w->chkAttivo;
    dc->refresh();
    EXPECT_EQ(chk->checkState(), Qt::Checked);
    dc->moveLast(); // a Yes/No field left unset holds No
    EXPECT_EQ(chk->checkState(), Qt::Unchecked);
    chk->click();
    // The click was made on record 3, and leaving that record is what stores it.
    dc->moveFirst();
    EXPECT_EQ(storedAt(3, QStringLiteral("Attivo")), QVariant(true));

    // grey on a record: clicks set or clear, never grey again
    chk->setCheckState(Qt::PartiallyChecked);
    chk->click();
    EXPECT_EQ(chk->checkState(), Qt::Checked);
    chk->click();
    EXPECT_EQ(chk->checkState(), Qt::Unchecked);
    // The third click is the telling one. Once a QCheckBox has been set to partially checked, Qt's
    // own cycle goes on from unchecked to grey again; a bound box must go to checked.
    chk->click();
    EXPECT_EQ(chk->checkState(), Qt::Checked);
    dc->updateControls();

    // grey: no record to show, and nothing to click
    dc->setRecordSource(QStringLiteral("select * from [Articoli] where [Nome] = ?"),
                        {QStringLiteral("nessuno")});
    // The query matches no record. Grey tells this state apart from a real No, which shows as
    // unchecked.
    dc->refresh();
    EXPECT_EQ(chk->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(chk->isEnabled());
    // Disabling the box stops the user's clicks but not code, so this makes a change that has no
    // record to go to.
    chk->setCheckState(Qt::Checked);

    // set grey by code on a record: a Yes/No field stores it as No
    dc->setRecordSource(QStringLiteral("Articoli"));
    dc->refresh(); // what was clicked with no record is dropped, not an error
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(chk->checkState(), Qt::Checked);
    chk->setCheckState(Qt::PartiallyChecked);
    dc->moveLast();
    EXPECT_EQ(storedAt(1, QStringLiteral("Attivo")), QVariant(false));
}

// updateRecord() reports differently from a move: the caller gets the exception and no notice is
// shown. The failed add stays in Add mode with its text in the box, so it can be corrected and
// tried again.
TEST_F(DataControlTest, UpdateRecordCompletesAnAddAndThrowsOnRefusal)
{
    dc->refresh();
    ASSERT_TRUE(dc->addNew());
    EXPECT_EQ(box(0), QString());
    EXPECT_EQ(w->chkAttivo->checkState(), Qt::Unchecked);
    w->txtFields(0)->setText(QStringLiteral("Delta"));
    w->txtFields(1)->setText(QStringLiteral("12,5"));
    dc->updateRecord();
    EXPECT_EQ(count(), 4);
    // 12.5 in ten-thousandths is 125000.
    EXPECT_EQ(stored(QStringLiteral("Delta"), QStringLiteral("Prezzo")).value<Currency>().raw(), 125000);

    // A refusal reaches the caller; the record stays pending.
    ASSERT_TRUE(dc->addNew());
    w->txtFields(2)->setText(QStringLiteral("molti"));
    EXPECT_THROW(dc->updateRecord(), DbError);
    EXPECT_EQ(dc->recordset()->editMode(), EditMode::Add);
    EXPECT_EQ(box(2), QStringLiteral("molti"));
    EXPECT_EQ(count(), 4);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DataControlTest, SaveWithNothingPendingWritesNothing)
{
    dc->refresh();
    dc->updateRecord();
    EXPECT_EQ(dc->recordset()->editMode(), EditMode::None);
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
}

// setRecordSource() leaves an open recordset and the boxes alone until refresh(). The values in
// the list fill the question marks of the query.
TEST_F(DataControlTest, RecordSourceTakesEffectAtRefresh)
{
    dc->refresh();
    dc->setRecordSource(QStringLiteral("select * from [Articoli] order by [Nome] desc"));
    EXPECT_EQ(box(0), QStringLiteral("Alfa"));
    dc->refresh();
    EXPECT_EQ(box(0), QStringLiteral("Gamma"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));

    dc->setRecordSource(QStringLiteral("select * from [Articoli] where [Nome] = ?"),
                        {QStringLiteral("Beta")});
    dc->refresh();
    EXPECT_EQ(box(0), QStringLiteral("Beta"));
    EXPECT_EQ(dc->recordset()->recordCount(), 1);
}

TEST_F(DataControlTest, RepositionAfterADirectMoveShowsTheRecord)
{
    dc->refresh();
    // The recordset moves without telling the control, so the boxes still show Alfa until
    // reposition() makes them catch up.
    dc->recordset()->moveLast();
    EXPECT_EQ(box(0), QStringLiteral("Alfa"));
    dc->reposition();
    EXPECT_EQ(box(0), QStringLiteral("Gamma"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 3"));
}

TEST_F(DataControlTest, OpenFailureIsRaisedOnceAndLeavesNoRecordset)
{
    dc->setRecordSource(QStringLiteral("select * from [NonEsiste]"));
    dc->refresh();
    EXPECT_EQ(dc->recordset(), nullptr);
    // Asked twice on purpose: after a failed open, further calls return null without trying again,
    // or each would bring another notice.
    EXPECT_EQ(dc->recordset(), nullptr);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.startsWith(kNotice));
    EXPECT_GT(messages().first().text.size(), kNotice.size());
    EXPECT_EQ(box(0), QString());
    dc->moveNext(); // nothing to move, nothing shown
    EXPECT_EQ(messages().size(), 1);

    dc->setRecordSource(QStringLiteral("Articoli"));
    // Naming a new source lifts the block left by the failure, so recordset() opens it on demand,
    // with no refresh() needed.
    EXPECT_NE(dc->recordset(), nullptr);
    EXPECT_EQ(box(0), QStringLiteral("Alfa"));
}

TEST_F(DataControlTest, RemoveDeletesTheCurrentRecord)
{
    dc->refresh();
    dc->moveNext();
    ASSERT_TRUE(dc->remove());
    EXPECT_EQ(w->actions.last(), DataAction::Delete);
    EXPECT_EQ(count(), 2);
    // Beta was deleted while current, and the next move lands on its follower Gamma without
    // skipping it.
    dc->moveNext();
    EXPECT_EQ(box(0), QStringLiteral("Gamma"));
}

TEST_F(DataControlTest, ComboAndLabelShowTheirField)
{
    auto *combo = new QComboBox(w);
    combo->addItems({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    auto *label = new QLabel(w);
    dc->bind(combo, QStringLiteral("Nome"));
    dc->bind(label, QStringLiteral("Quantita"));
    // Takes the window's own box off Nome, so the combo is the one control left to show and write
    // that field.
    dc->unbind(w->txtFields(0));
    dc->refresh();
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(label->text(), QStringLiteral("3"));
    dc->moveLast();
    EXPECT_EQ(combo->currentIndex(), -1); // "Gamma" is not in the list
    EXPECT_EQ(label->text(), QStringLiteral("7"));

    dc->moveFirst();
    combo->setCurrentIndex(1);
    label->setText(QStringLiteral("99")); // a label never writes
    dc->moveLast();
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(storedAt(1, QStringLiteral("Quantita")).toInt(), 3);
}

// A long list shows the first item with the very text of the field (case
// counts), after any change of its items too.
TEST_F(DataControlTest, LongComboShowsTheFirstItemOfTheFieldsText)
{
    // The items start as "Voce 0" to "Voce 39", and three are then renamed. "alfa" at 5 must not
    // match Alfa because of its case, and of the two "Beta" items the one at 10 comes first.
    auto *combo = new QComboBox(w);
    for (int i = 0; i < 40; ++i)
        combo->addItem(QStringLiteral("Voce %1").arg(i));
    combo->setItemText(5, QStringLiteral("alfa"));
    combo->setItemText(10, QStringLiteral("Beta"));
    combo->setItemText(20, QStringLiteral("Beta"));
    dc->bind(combo, QStringLiteral("Nome"));
    dc->refresh();
    // Walks the three records from the first and notes the combo's index on each. The moveNext()
    // after the last one stays on Gamma and does no harm.
    const auto mostrati = [&] {
        QList<int> out;
        dc->moveFirst();
        for (int i = 0; i < 3; ++i, dc->moveNext())
            out << combo->currentIndex();
        return out;
    };
    EXPECT_EQ(mostrati(), (QList<int>{-1, 10, -1})); // Alfa, Beta, Gamma
    combo->addItem(QStringLiteral("Gamma"));
    // The trailing space makes item 10 a different text, so Beta is now first found at 20. The
    // added "Gamma" is item 40.
    combo->setItemText(10, QStringLiteral("Beta "));
    EXPECT_EQ(mostrati(), (QList<int>{-1, 20, 40}));
    // Removing item 0 shifts the rest down by one: Beta from 20 to 19, Gamma from 40 to 39, and
    // the old "alfa" from 5 to 4, where its new text now matches. An index remembered from before
    // would be wrong for all three.
    combo->removeItem(0);
    combo->setItemText(4, QStringLiteral("Alfa"));
    EXPECT_EQ(mostrati(), (QList<int>{4, 19, 39}));
}

// A field's kind as the catalogue declares it now: a table declared or
// redeclared after the first question, and the source's own table first.
TEST_F(DataControlTest, FieldKindFollowsTheCatalogueAndTheSource)
{
    const Schema::Snapshot catalogo = Schema::snapshot();
    // The catalogue is shared beyond this test, so it is put back on any way out, a failed
    // assertion included. The guard holds the snapshot by reference and must be declared after it,
    // so that it runs while the snapshot still exists.
    const auto ripristina = qScopeGuard([&catalogo] { Schema::restore(catalogo); });
    EXPECT_EQ(dc->fieldType(QStringLiteral("Prezzo")), FieldType::Currency);
    EXPECT_EQ(dc->fieldType(QStringLiteral("Sconto")), std::nullopt);
    TableDef listino;
    listino.database = kDb;
    listino.name = QStringLiteral("Listino");
    listino.fields = {{QStringLiteral("Prezzo"), FieldType::Double},
                      {QStringLiteral("Sconto"), FieldType::Long}};
    Schema::add(listino);
    // Articoli has no Sconto, so the answer comes from another table of the same database. Prezzo
    // is in both, and there the source's own table wins.
    EXPECT_EQ(dc->fieldType(QStringLiteral("Sconto")), FieldType::Long);
    EXPECT_EQ(dc->fieldType(QStringLiteral("Prezzo")), FieldType::Currency);
    dc->setRecordSource(QStringLiteral("select * from [Listino]"));
    // The kind follows the new source at once, unlike the records, which wait for refresh().
    EXPECT_EQ(dc->fieldType(QStringLiteral("Prezzo")), FieldType::Double);
    listino.fields[0].type = FieldType::Single;
    // Adding a table under a name already declared replaces it, and the answer given a moment ago
    // must not be kept.
    Schema::add(listino);
    EXPECT_EQ(dc->fieldType(QStringLiteral("Prezzo")), FieldType::Single);
}

TEST_F(DataControlTest, MemoBoxKeepsItsLinesBothWays)
{
    auto *memo = new QPlainTextEdit(w);
    dc->bind(memo, QStringLiteral("Nome"));
    dc->unbind(w->txtFields(0));
    dc->refresh();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Alfa"));

    memo->setPlainText(QStringLiteral("Uno\nDue"));
    dc->moveLast();
    // The widget separates lines with a bare line feed and the field with carriage return and line
    // feed, so 7 characters in the box are 8 in the record. Showing it again turns the pair back
    // into one.
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Uno\r\nDue"));
    dc->moveFirst();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Uno\nDue"));
}

// Control characters pasted into any one-line box the control binds or
// watches are dropped, whether the box has a limit or not; a limit a plain
// box had is kept, counted in characters.
TEST_F(DataControlTest, PastedControlCharactersNeverReachTheRecord)
{
    // One character to the reader but two UTF-16 units in a QString. It shows whether a limit
    // counts characters or units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    auto *semplice = new QLineEdit(w);
    auto *limitato = new QLineEdit(w);
    // Set before bind(), as it is the box's earlier limit that binding has to take over. The emoji
    // and "x" are 2 characters but 3 units, so they fit just when characters are counted.
    limitato->setMaxLength(2);
    auto *combo = new QComboBox(w);
    // A combo has a line edit only when it is editable; otherwise lineEdit() below would be null.
    combo->setEditable(true);
    auto *guardato = new QLineEdit(w);
    dc->unbind(w->txtFields(0));
    dc->bind(semplice, QStringLiteral("Nome"));
    // This box belongs to no field: watching alone must be enough to filter it.
    dc->watch(guardato);
    // A tab between words becomes a space, while one at the start leaves nothing. The codes above
    // 0x7F are added as QChar because QString reads a plain literal as UTF-8, where such a lone
    // byte is invalid.
    const struct {
        QLineEdit *box;
        QString incollato;
        QString atteso;
    } casi[] = {
        {semplice, QString("Ro\tssi\x01") + QChar(0x1B) + "[2J", "Ro ssi[2J"},
        {semplice, QString("a\x7F") + QChar(0x85) + QChar(0x9B) + "b", "ab"},
        {semplice, QString("via\x0B Roma\x0C"), "via Roma"},
        {limitato, QString("\x02") + emoji + "\x03x", emoji + "x"},
        {limitato, QString("\x02") + emoji + "\x03xy", ""}, // longer than the box: refused whole
        {combo->lineEdit(), QString("\tMilano\x08"), "Milano"},
        {guardato, QString("nota\x1F"), "nota"},
    };
    dc->bind(limitato, QStringLiteral("Prezzo"));
    dc->bind(combo, QStringLiteral("Data"));
    dc->refresh();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.incollato.toStdString());
        c.box->clear();
        // insert() puts the text in at the cursor and has it validated, as a paste does. The clear
        // before it gives each case an empty box, since some boxes serve several cases.
        c.box->insert(c.incollato);
        EXPECT_EQ(c.box->text(), c.atteso);
    }

    // What the record gets is what the box shows.
    dc->reposition();
    // The reposition just before has put the record's values back in the bound boxes. Without it
    // "Milano" would still stand in the combo bound to Data and the move would be refused.
    semplice->clear();
    semplice->insert(QString("Gam\x01ma\x1B"));
    dc->moveNext();
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Gamma"));
}

TEST_F(DataControlTest, MaskedBoxWritesItsTextOrNullWhenBlank)
{
    auto *mask = new MaskEdBox(w);
    mask->setMask(QStringLiteral("##/##/####"));
    dc->unbind(w->txtFields(3));
    dc->bind(mask, QStringLiteral("Data"));
    dc->refresh();
    EXPECT_EQ(mask->text(), QStringLiteral("05/03/2024"));
    dc->moveNext();
    EXPECT_EQ(mask->text(), QStringLiteral("__/__/____"));
    // A blank mask still has text, the underscores and slashes, so emptiness has to be asked with
    // isBlank(). Comparing the text with an empty string would send the placeholders to the date
    // field.
    EXPECT_TRUE(mask->isBlank());

    // The digits alone are enough: the mask lays them out as 01/02/2025, read day first as 1
    // February.
    mask->setText(QStringLiteral("01022025"));
    dc->moveFirst();
    EXPECT_EQ(storedAt(2, QStringLiteral("Data")).toDate(), QDate(2025, 2, 1));
    mask->setText(QString());
    dc->moveNext();
    EXPECT_FALSE(storedAt(1, QStringLiteral("Data")).isValid());
}

TEST_F(DataControlTest, GridCellWriteGoesWithTheChangedBoxes)
{
    dc->refresh();
    w->txtFields(0)->setText(QStringLiteral("Insieme"));
    // writeField() saves the whole record at once, not just its own field, so the name waiting in
    // the box is stored along with it and no move is needed.
    ASSERT_TRUE(dc->writeField(QStringLiteral("Quantita"), QStringLiteral("12")));
    EXPECT_EQ(storedAt(1, QStringLiteral("Quantita")).toInt(), 12);
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Insieme"));
    EXPECT_EQ(box(2), QStringLiteral("12"));

    EXPECT_FALSE(dc->writeField(QStringLiteral("Quantita"), QStringLiteral("dodici")));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(storedAt(1, QStringLiteral("Quantita")).toInt(), 12);
    // A refused cell leaves no edit open, so the recordset is not stuck in a half-made change.
    EXPECT_EQ(dc->recordset()->editMode(), EditMode::None);
}

// The standard events on a control with no handlers of its own: a new record
// stands after the last one, a leave shows the hourglass and the arrival puts
// it back, an error is shown once.
TEST_F(ArticoliTest, StandardEventsShowPositionHourglassAndOneNotice)
{
    // A bare Form rather than Finestra, whose own handlers would set the caption and hide what the
    // standard ones do.
    Form w;
    auto *dc = new DataControl(&w);
    dc->setDatabaseName(kDb);
    dc->setRecordSource(QStringLiteral("Articoli"));
    dc->useStandardEvents();

    dc->refresh();
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 1"));
    EXPECT_FALSE(hourglassShown());
    bool hourglassWhileLeaving = false;
    // Connected after useStandardEvents(), so it runs after the standard validate handler and
    // finds the hourglass already up.
    QObject::connect(dc, &DataControl::validate, dc,
                     [&](DataAction, bool *) { hourglassWhileLeaving = hourglassShown(); });
    dc->moveLast();
    EXPECT_TRUE(hourglassWhileLeaving);
    EXPECT_FALSE(hourglassShown());
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 3"));
    ASSERT_TRUE(dc->addNew());
    // The table still has three records: the caption gives the place the new one will take, before
    // it is stored.
    EXPECT_EQ(dc->caption(), QStringLiteral("Record: 4"));

    dc->setRecordSource(QStringLiteral("select * from [NonEsiste]"));
    dc->refresh();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.startsWith(kNotice));
    // The failed open brings no record whose arrival would put the pointer back, so it is reset
    // here for the tests that follow.
    setHourglass(false);
}

} // namespace
