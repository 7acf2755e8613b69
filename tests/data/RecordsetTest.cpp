// Recordsets as the windows use them: moving, editing, finding, seeking.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DataTestUtil.h"
#include "SqlTranslate.h"

using datatest::DataTest;

namespace {

// Walks the recordset from its first row to eof and collects one field as text, so a test can
// compare a whole result with a list. An empty recordset returns early, before moveFirst. The walk
// leaves the recordset past its end: a caller that goes on using it has to move first, as the seek
// test does with moveFirst.
QStringList names(Recordset &rs, const QString &field = QStringLiteral("Ragione Sociale"))
{
    QStringList out;
    if (rs.bof() && rs.eof())
        return out;
    rs.moveFirst();
    while (!rs.eof()) {
        out.append(rs.value(field).toString());
        rs.moveNext();
    }
    return out;
}

// Stored text of a column, straight from the file.
QString rawText(Database &db, const QString &sql)
{
    // Goes through the raw handle so that none of the recordset's typing comes between the test
    // and the file. If the prepare fails, st stays null: the step then yields no row, finalize
    // does nothing and the result is empty.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st, nullptr);
    QString out;
    // Takes the first row alone. The number after the bar is SQLite's type code, 1 for an integer
    // and 3 for text, so an amount of 1500,50 is expected as 15005000|1 and a date as
    // 2021-03-05|3.
    if (sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) +
              QLatin1Char('|') + QString::number(sqlite3_column_type(st, 0));
    sqlite3_finalize(st);
    return out;
}

// No record is added before the recordsets are opened, so each source gives no rows: a bare table
// name, a sorted select and a select distinct must all behave alike.
TEST_F(DataTest, EmptyRecordsetIsAtBothEnds)
{
    for (const char *source :
         {"Clienti", "select * from [Clienti] order by [Città]", "select distinct [Città] from Clienti"}) {
        auto rs = db->openRecordset(QString::fromUtf8(source));
        EXPECT_TRUE(rs->bof()) << source;
        EXPECT_TRUE(rs->eof()) << source;
        EXPECT_EQ(rs->recordCount(), 0) << source;
        EXPECT_EQ(rs->absolutePosition(), -1) << source;
        // Moves on an empty recordset are not errors; they leave it at both ends. Reading a value
        // or taking a bookmark does throw, since there is no record to read or mark.
        rs->moveNext();
        rs->moveLast();
        rs->movePrevious();
        EXPECT_TRUE(rs->bof() && rs->eof()) << source;
        EXPECT_THROW(rs->value(0), DbError) << source;
        EXPECT_THROW(rs->bookmark(), DbError) << source;
    }
}

// The select has no order by, so the rows come in the order they were added: Uno, Due, Tre at
// positions 0, 1, 2.
TEST_F(DataTest, MovesThroughTableOrderAndPastBothEnds)
{
    for (const char *n : {"Uno", "Due", "Tre"})
        addCliente(QString::fromUtf8(n), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("select * from [Clienti]"));
    EXPECT_EQ(rs->value(QStringLiteral("Ragione Sociale")), QStringLiteral("Uno"));
    EXPECT_EQ(rs->absolutePosition(), 0);
    rs->moveLast();
    EXPECT_EQ(rs->value(QStringLiteral("ragione sociale")), QStringLiteral("Tre"));
    EXPECT_EQ(rs->absolutePosition(), 2);
    EXPECT_EQ(rs->recordCount(), 3);
    // Past the last row is a place of its own: eof is true while bof stays false, the position is
    // -1 and a read throws. One movePrevious from there returns to the last row.
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->absolutePosition(), -1);
    EXPECT_THROW(rs->value(0), DbError);
    rs->moveNext(); // stays past the end
    EXPECT_TRUE(rs->eof());
    rs->movePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("RAGIONE SOCIALE")), QStringLiteral("Tre"));
    rs->moveFirst();
    // The same at the other end: one step before the first row sets bof alone, and the next
    // moveNext lands on the first row, not the second.
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_FALSE(rs->eof());
    rs->moveNext();
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    // move counts from the current row: from position 0, move(2) reaches Tre at 2, then move(-1)
    // reaches Due at 1.
    rs->move(2);
    EXPECT_EQ(rs->value(1), QStringLiteral("Tre"));
    rs->move(-1);
    EXPECT_EQ(rs->value(1), QStringLiteral("Due"));
    rs->setAbsolutePosition(0);
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    // With three rows the valid positions are 0 to 2, so 3 throws. The refused call leaves the
    // current row at Uno, which the last line of the test relies on.
    EXPECT_THROW(rs->setAbsolutePosition(3), DbError);
    // valueAt takes a row position and a column. A row out of range gives an invalid value instead
    // of throwing, unlike value() without a current record.
    EXPECT_EQ(rs->valueAt(2, 1), QStringLiteral("Tre"));
    EXPECT_FALSE(rs->valueAt(3, 1).isValid());
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno")); // valueAt does not move
}

// Field names are matched without regard to case, accented capitals included, but accents count:
// CITTÀ finds column 2 and citta finds nothing. Comparisons of stored text are looser and ignore
// accents as well.
TEST_F(DataTest, FieldNamesIgnoreCaseAndKeepTheirSpelling)
{
    addCliente(QStringLiteral("Rossi"), QStringLiteral("Forlì"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    EXPECT_EQ(rs->fieldNames().mid(0, 3), (QStringList{"IdCliente", "Ragione Sociale", "Città"}));
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("CITTÀ")), 2);
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("città")), 2);
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("citta")), -1); // another name
    EXPECT_EQ(rs->value(QStringLiteral("CITTÀ")), QStringLiteral("Forlì"));
    // Caught by hand rather than with EXPECT_THROW because the code and the field name in the
    // message are checked too. ADD_FAILURE catches the case where nothing is thrown.
    try {
        rs->value(QStringLiteral("Nessuno"));
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 3265);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nessuno")));
    }
}

// The same empty text is given to four fields of different kinds. The text field keeps it, while
// the number, date and amount fields turn it into Null, as an emptied box on a form would need.
TEST_F(DataTest, NullIsNotTheEmptyText)
{
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    rs->addNew();
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral(""));
    rs->setValue(QStringLiteral("Città"), QVariant());
    rs->setValue(QStringLiteral("NumRif"), QStringLiteral(""));
    rs->setValue(QStringLiteral("DataNascita"), QStringLiteral(""));
    rs->setValue(QStringLiteral("Fido"), QStringLiteral(""));
    rs->update();
    // update() does not stay on the new record, so the test goes to it by its bookmark before
    // reading.
    rs->setBookmark(rs->lastModified());
    const QVariant empty = rs->value(QStringLiteral("Ragione Sociale"));
    // Validity is checked before the text because a Null also converts to an empty string;
    // toString alone could not tell the two apart.
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.metaType().id(), QMetaType::QString);
    EXPECT_EQ(empty.toString(), QString());
    // Three ways to end up Null: Città was given an invalid QVariant, Note was never set, and the
    // other three were given an empty text.
    for (const char *f : {"Città", "NumRif", "DataNascita", "Fido", "Note"})
        EXPECT_FALSE(rs->value(QString::fromUtf8(f)).isValid()) << f;
    EXPECT_EQ(rs->value(QStringLiteral("Attivo")), QVariant(false));         // Yes/No is never Null
    EXPECT_EQ(rs->value(QStringLiteral("Tipo")), QStringLiteral("PRIVATO")); // declared default
    // SQL has to agree with what the recordset shows: the empty name is found by = '', while the
    // Null town is found by is null and not by = ''.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti where [Ragione Sociale] = ''")), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti where [Città] is null")), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti where [Città] = ''")), 0);
}

// Values go in as text typed the Italian way, with a dot between thousands and a comma before
// decimals, and come back in the type of their field: 1.500 is the integer 1500 and 12,5 the
// double 12.5.
TEST_F(DataTest, ValuesComeBackTyped)
{
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    rs->addNew();
    rs->setValue(QStringLiteral("NumRif"), QStringLiteral("1.500"));
    rs->setValue(QStringLiteral("Fido"), QStringLiteral("1.500,50"));
    rs->setValue(QStringLiteral("Sconto"), QStringLiteral("12,5"));
    rs->setValue(QStringLiteral("DataNascita"), QStringLiteral("05/03/2021"));
    rs->setValue(QStringLiteral("Attivo"), true);
    rs->update();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(QStringLiteral("NumRif")), QVariant(1500));
    // An amount is held as a whole number of ten-thousandths: 1500,50 times 10000 is 15005000. The
    // raw text check below finds the same number in the file.
    EXPECT_EQ(rs->value(QStringLiteral("Fido")).value<Currency>(), Currency::fromRaw(15005000));
    EXPECT_EQ(rs->value(QStringLiteral("Sconto")), QVariant(12.5));
    // A date without a time comes back as a QDate. Further down the same field is given a time and
    // comes back as a QDateTime, so code that reads a date field has to accept both.
    EXPECT_EQ(rs->value(QStringLiteral("DataNascita")), QVariant(QDate(2021, 3, 5)));
    EXPECT_EQ(rs->value(QStringLiteral("Attivo")), QVariant(true));
    EXPECT_EQ(rs->value(QStringLiteral("IdCliente")).metaType().id(), QMetaType::Int);
    // stored sortable and exact
    EXPECT_EQ(rawText(*db, QStringLiteral("select DataNascita from Clienti")),
              QStringLiteral("2021-03-05|3"));
    EXPECT_EQ(rawText(*db, QStringLiteral("select Fido from Clienti")), QStringLiteral("15005000|1"));
    // The recordset still stands on the new record, put there by its bookmark, and update() after
    // edit() stays on it, so the value can be read back without a move.
    rs->edit();
    rs->setValue(QStringLiteral("DataNascita"), QDateTime(QDate(2021, 3, 5), QTime(9, 30)));
    rs->update();
    EXPECT_EQ(rs->value(QStringLiteral("DataNascita")), QVariant(QDateTime(QDate(2021, 3, 5), QTime(9, 30))));
    EXPECT_EQ(rawText(*db, QStringLiteral("select DataNascita from Clienti")),
              QStringLiteral("2021-03-05 09:30:00|3"));
}

// Ten doubles of 0.1 do not add up to exactly 1. Each one is turned into 1000 ten-thousandths when
// stored, so the sum is the whole number 10000, exactly one unit.
TEST_F(DataTest, AmountsStayExactThroughSums)
{
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    for (int i = 0; i < 10; ++i) {
        rs->addNew();
        rs->setValue(QStringLiteral("Fido"), 0.1);
        rs->update();
    }
    const QVariant sum = db->scalar(QStringLiteral("select sum([Fido]) from [Clienti]"));
    EXPECT_EQ(sum.value<Currency>(), Currency::fromUnits(1));
    // Amounts in a filter have to be brought to the same scale as the stored ones, whether written
    // in the SQL, bound as a double or bound as Italian text: 0,09 becomes 900, which 1000
    // exceeds.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Clienti] where [Fido] = 0.1")), 10);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Clienti] where [Fido] = ?"), {0.1}), 10);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Clienti] where [Fido] > ?"),
                         {QStringLiteral("0,09")}),
              10);
    // A sum keeps its field's kind under an alias in a recordset too; otherwise Totale would read
    // as 10000 rather than 1.
    auto snap = db->openRecordset(QStringLiteral("select sum([Fido]) as Totale from [Clienti]"));
    EXPECT_EQ(snap->value(QStringLiteral("Totale")).value<Currency>(), Currency::fromUnits(1));
}

// A select that sums up the table is one row of the whole table's figures,
// however many rows it sums and whichever row is read first.
TEST_F(DataTest, ASelectThatSumsUpItsRowsIsOneRowOfTheirWholeFigures)
{
    {
        // The inner block ends this recordset before the selects are opened and leaves the name rs
        // free for the one declared near the end of the test.
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        // Every third row is in Cantù, so the 150 rows split into 50 there and 100 in Forlì. The
        // amounts add up to 150 times 1250,50, which is 187575.
        for (int i = 1; i <= 150; ++i) {
            rs->addNew();
            rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("D'Angelo Nicolò %1").arg(i));
            rs->setValue(QStringLiteral("Città"), i % 3 ? QStringLiteral("Forlì") : QStringLiteral("Cantù"));
            rs->setValue(QStringLiteral("Fido"), 1250.5);
            rs->update();
        }
    }
    // The largest name ends in 99 and not 150 because names compare as text, where 9 comes after
    // 1. Other cases put a count inside an expression (100 + 1 = 101) and a plain column beside a
    // count without a group by; both must still give one row.
    const struct {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"select sum([Fido]) as Totale from [Clienti]", QVariant::fromValue(Currency::fromUnits(187575))},
        {"select count(*) as Totale from [Clienti] where [Città] = 'Forlì'", 100},
        {"select max([Ragione Sociale]) as Totale from [Clienti]", QStringLiteral("D'Angelo Nicolò 99")},
        {"select Nz(Count([Fido]), 0) + 1 as Totale from [Clienti] where [Città] = 'Forlì'", 101},
        {"select count([Fido]) as Totale, [Città] from [Clienti] where [Città] = 'Cantù'", 50},
    };
    for (const auto &c : cases) {
        auto rs = db->openRecordset(QString::fromUtf8(c.sql));
        EXPECT_EQ(rs->recordCount(), 1) << c.sql;
        // Both sides are compared as text, so one table of cases can hold amounts, counts and
        // names together.
        EXPECT_EQ(rs->value(QStringLiteral("Totale")).toString(), c.expected.toString()) << c.sql;
        // With one row, the last is also the first: moving there must not change the figure, and
        // one step further is the end.
        rs->moveLast();
        EXPECT_EQ(rs->value(QStringLiteral("Totale")).toString(), c.expected.toString()) << c.sql;
        rs->moveNext();
        EXPECT_TRUE(rs->eof()) << c.sql;
    }
    // the larger of two values is one per row
    auto rs = db->openRecordset(
        QStringLiteral("select max([Ragione Sociale], 'E') as Maggiore from [Clienti] order by [IdCliente]"));
    // With two arguments max picks the larger value within a row and sums up nothing, so all 150
    // rows remain. Names starting with D sort before E, so the result is E.
    EXPECT_EQ(rs->recordCount(), 150);
    rs->moveLast();
    EXPECT_EQ(rs->value(QStringLiteral("Maggiore")).toString(), QStringLiteral("E"));
}

// Follows one new record through its stages: pending, stored, then reached by its bookmark. Code
// that wants to show the record just added has to make that last move itself.
TEST_F(DataTest, AddNewComesBackToTheRecordBeforeAndLastModifiedIsTheNewOne)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    rs->addNew();
    EXPECT_EQ(rs->editMode(), EditMode::Add);
    EXPECT_EQ(rs->value(QStringLiteral("IdCliente")), 3); // the number it will get
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("Tre"));
    // While an addition is pending, value() reads the pending record and not the one that was
    // current before addNew.
    EXPECT_EQ(rs->value(QStringLiteral("Ragione Sociale")), QStringLiteral("Tre"));
    rs->update();
    EXPECT_EQ(rs->editMode(), EditMode::None);
    // Storing the record puts the recordset back on Uno, where it was before addNew, though the
    // count already includes the new row.
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    EXPECT_EQ(rs->recordCount(), 3);
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(1), QStringLiteral("Tre"));
    EXPECT_EQ(rs->value(0), 3);
    // The new row joins at the end of those the recordset already has: position 2 after Uno at 0
    // and Due at 1.
    EXPECT_EQ(rs->absolutePosition(), 2);
    rs->moveLast();
    EXPECT_EQ(rs->value(1), QStringLiteral("Tre"));
    // the last record in table order is the newest, whatever its key
    db->execute(QStringLiteral("DELETE FROM Clienti WHERE IdCliente = 3"));
    addCliente(QStringLiteral("Quattro"), QStringLiteral("Roma"));
    // Opened afresh after record 3 was deleted and another added by other means, so that the order
    // comes from the table and not from what the first recordset remembers.
    auto again = db->openRecordset(QStringLiteral("Clienti"));
    again->moveLast();
    EXPECT_EQ(again->value(1), QStringLiteral("Quattro"));
    EXPECT_EQ(again->value(0), 4); // counters are not reused
}

// The recordset starts with no rows at all, so after the addition there is no earlier record to
// come back to. It must still stop reporting both ends, and moveFirst must reach the new row.
TEST_F(DataTest, AddNewOnAnEmptyRecordsetThenMoveToIt)
{
    auto rs = db->openRecordset(QStringLiteral("select * from [Clienti] where [Città] = 'Roma'"));
    ASSERT_TRUE(rs->bof() && rs->eof());
    rs->addNew();
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("Nuovo"));
    rs->setValue(QStringLiteral("Città"), QStringLiteral("Milano")); // outside the filter: still shown here
    rs->update();
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_FALSE(rs->bof() && rs->eof());
    rs->moveFirst();
    EXPECT_EQ(rs->value(1), QStringLiteral("Nuovo"));
    rs->requery(); // now it follows the filter again
    EXPECT_TRUE(rs->bof() && rs->eof());
}

// A pending change reaches the table through update() alone. Both cancelUpdate() and a move
// discard it without an error, so a window that moves before saving loses what was typed.
TEST_F(DataTest, EditCancelAndMovingAwayDropThePendingChange)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    // Without edit() or addNew() first there is nothing pending to hold the value, so setValue
    // throws.
    EXPECT_THROW(rs->setValue(1, QStringLiteral("x")), DbError);
    rs->edit();
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("Modificato"));
    rs->cancelUpdate();
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    rs->edit();
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("Perso"));
    // The move neither stores the change nor refuses to go: edit mode ends and Perso is lost, as
    // the return to the first row shows.
    rs->moveNext();
    EXPECT_EQ(rs->editMode(), EditMode::None);
    rs->moveFirst();
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    rs->edit();
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("Salvato"));
    rs->update();
    EXPECT_EQ(rs->value(1), QStringLiteral("Salvato"));
    // After an edit lastModified is the record just changed, which is still the current one; after
    // an addition the two differ.
    EXPECT_EQ(rs->lastModified(), rs->bookmark());
    // A second recordset reads the table itself, so this proves that the change was stored and not
    // merely kept in rs.
    auto other = db->openRecordset(QStringLiteral("Clienti"));
    EXPECT_EQ(other->value(1), QStringLiteral("Salvato"));
    EXPECT_THROW(rs->update(), DbError); // nothing pending
    EXPECT_THROW(rs->setValue(QStringLiteral("IdCliente"), 9), DbError);
}

// Deleting leaves a gap where the record was. The neighbours are still reached by one step either
// way, so a loop that deletes must move after remove() and must not expect the next record to be
// current already.
TEST_F(DataTest, DeleteLeavesNoCurrentRecordUntilAMove)
{
    for (const char *n : {"Uno", "Due", "Tre", "Quattro"})
        addCliente(QString::fromUtf8(n), QStringLiteral("Roma"));
    for (const char *source : {"Clienti", "select * from Clienti order by [Ragione Sociale]"}) {
        SCOPED_TRACE(source);
        auto rs = db->openRecordset(QString::fromUtf8(source));
        // to "Due": second in table order, first when sorted
        ASSERT_TRUE(rs->findFirst(QStringLiteral("[Ragione Sociale] = 'Due'")));
        // The count and both neighbours are noted before the deletion, because afterwards the
        // positions can no longer be asked from the deleted row.
        const int before = rs->recordCount();
        // In table order Due stands between Uno and Tre. Sorted by name the order is Due, Quattro,
        // Tre, Uno, so Due is at position 0 and has nothing before it; an empty prevName stands
        // for that.
        const QString prevName =
            rs->absolutePosition() > 0 ? rs->valueAt(rs->absolutePosition() - 1, 1).toString() : QString();
        const QString nextName = rs->valueAt(rs->absolutePosition() + 1, 1).toString();
        // The count drops at once, yet eof stays false: no current record is not the same as being
        // at the end.
        rs->remove();
        EXPECT_THROW(rs->value(1), DbError);
        EXPECT_EQ(rs->recordCount(), before - 1);
        EXPECT_FALSE(rs->eof());
        rs->moveNext();
        EXPECT_EQ(rs->value(1).toString(), nextName);
        rs->movePrevious();
        if (prevName.isEmpty())
            EXPECT_TRUE(rs->bof());
        else
            EXPECT_EQ(rs->value(1).toString(), prevName);
        // put it back for the next source
        addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    }
    // Each pass above put Due back at the end, so the table now runs Uno, Tre, Quattro, Due.
    // Deleting the last one and moving on gives eof, and one step back gives Quattro.
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    rs->moveLast();
    rs->remove();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    rs->movePrevious();
    EXPECT_EQ(rs->value(1), QStringLiteral("Quattro"));
}

// The usual delete loop: remove, then moveNext, once for each record. When the last one is gone,
// both ends are reported, exactly as for a recordset opened empty.
TEST_F(DataTest, DeletingEveryRecordEmptiesTheRecordset)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    rs->remove();
    rs->moveNext();
    rs->remove();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->recordCount(), 0);
}

// Stored text compares by letter, with case and accents set aside, so Àlfa sorts under A ahead of
// bianchi instead of after Zeta.
TEST_F(DataTest, ComparisonsAndOrderIgnoreCaseAndAccents)
{
    addCliente(QStringLiteral("bianchi"), QStringLiteral("Forlì"));
    addCliente(QStringLiteral("Àlfa"), QStringLiteral("FORLI"));
    addCliente(QStringLiteral("ROSSI"), QStringLiteral("forli'"));
    addCliente(QStringLiteral("Zeta"), QStringLiteral("Cesena"));
    auto byName = db->openRecordset(QStringLiteral("select * from [Clienti] order by [Ragione Sociale]"));
    EXPECT_EQ(names(*byName), (QStringList{"Àlfa", "bianchi", "ROSSI", "Zeta"}));
    // Plain forli equals Forlì and FORLI, which makes 2. The spelling with an apostrophe is a
    // different text, but the pattern with * below takes it in as well, hence 3.
    auto eq = db->openRecordset(QStringLiteral("select * from Clienti where [Città] = 'forli'"));
    EXPECT_EQ(eq->recordCount(), 2);
    auto like = db->openRecordset(QStringLiteral("select * from Clienti where [città] like 'FORLÌ*'"));
    EXPECT_EQ(like->recordCount(), 3);
    // likePrefix turns what the user typed into a pattern for names beginning with it, and the
    // ESCAPE clause has to go with it. In the next case a bound value holds its own *, which works
    // as a wildcard.
    auto param =
        db->openRecordset(QStringLiteral("select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'"),
                          RecordsetType::Dynaset, {likePrefix(QStringLiteral("ro"))});
    EXPECT_EQ(names(*param), QStringList{"ROSSI"});
    auto typed = db->openRecordset(QStringLiteral("select * from Clienti where [Ragione Sociale] like ?"),
                                   RecordsetType::Snapshot, {QStringLiteral("B*")});
    EXPECT_EQ(names(*typed), QStringList{"bianchi"});
    // a typed wildcard is only a character when escaped
    auto literal =
        db->openRecordset(QStringLiteral("select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'"),
                          RecordsetType::Snapshot, {likePrefix(QStringLiteral("%"))});
    EXPECT_EQ(literal->recordCount(), 0);
    auto distinct = db->openRecordset(QStringLiteral("select distinct [Città] from Clienti"));
    EXPECT_EQ(distinct->recordCount(), 3); // Forlì/FORLI one town, forli' and Cesena
}

// Every record carries its date as its name too, so names() tells which rows a filter let through.
TEST_F(DataTest, DateFiltersReadDayMonthYear)
{
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    const QStringList dates{"31/12/2020", "01/01/2021", "15/06/2021", "31/12/2021", "01/01/2022"};
    for (const QString &d : dates) {
        rs->addNew();
        rs->setValue(QStringLiteral("Ragione Sociale"), d);
        rs->setValue(QStringLiteral("DataNascita"), d);
        rs->update();
    }
    // Both limits are included, so three of the five dates remain. Compared as day-first text,
    // 31/12/2020 would come after 01/01/2022; the right order shows that real dates are compared.
    auto year = db->openRecordset(QStringLiteral(
        "select * from [Clienti] where DataNascita <= DATEVALUE('31/12/2021') AND DataNascita >= "
        "DATEVALUE('01/01/2021') order by [DataNascita] desc"));
    EXPECT_EQ(names(*year), (QStringList{"31/12/2021", "15/06/2021", "01/01/2021"}));
    auto bound =
        db->openRecordset(QStringLiteral("select * from [Clienti] where DataNascita >= DATEVALUE(?)"),
                          RecordsetType::Snapshot, {QStringLiteral("15/06/2021")});
    EXPECT_EQ(bound->recordCount(), 3);
    // The bound text meets a date field directly, without DATEVALUE, and is still read as day,
    // month, year. The QDate bound below has to find its row as well.
    auto typed = db->openRecordset(QStringLiteral("select * from [Clienti] where DataNascita < ?"),
                                   RecordsetType::Snapshot, {QStringLiteral("01/01/2021")});
    EXPECT_EQ(names(*typed), QStringList{"31/12/2020"});
    auto asDate = db->openRecordset(QStringLiteral("select * from [Clienti] where DataNascita = ?"),
                                    RecordsetType::Snapshot, {QDate(2021, 6, 15)});
    EXPECT_EQ(names(*asDate), QStringList{"15/06/2021"});
}

// update() either stores the whole record or nothing of it. The name changed together with the
// refused code must not reach the table either.
TEST_F(DataTest, FailedWriteLeavesTheStoredRecordAsItWas)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"), QStringLiteral("A1"));
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"), QStringLiteral("B2"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    rs->moveLast();
    rs->edit();
    rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("Cambiato"));
    rs->setValue(QStringLiteral("Codice"), QStringLiteral("a1")); // unique index, without regard to case
    try {
        rs->update();
        ADD_FAILURE() << "duplicate key stored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 3022);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Codice"))) << e.what();
    }
    EXPECT_EQ(rs->editMode(), EditMode::Edit); // still pending: the operator may correct it
    // Read through a separate recordset, because rs would show its own pending values. The record
    // is found by its old code and still has its old name.
    auto fresh = db->openRecordset(QStringLiteral("select * from Clienti where Codice = 'B2'"));
    ASSERT_EQ(fresh->recordCount(), 1);
    EXPECT_EQ(fresh->value(1), QStringLiteral("Due"));
    // Correcting the one refused field is enough: the pending name is kept, and this update()
    // stores both.
    rs->setValue(QStringLiteral("Codice"), QStringLiteral("C3"));
    rs->update();
    EXPECT_EQ(rs->value(QStringLiteral("Codice")), QStringLiteral("C3"));
    EXPECT_EQ(rs->value(1), QStringLiteral("Cambiato"));

    rs->addNew();
    rs->setValue(QStringLiteral("Codice"), QStringLiteral("A1"));
    EXPECT_THROW(rs->update(), DbError);
    // A refused addition stays pending like a refused edit, so it has to be cancelled. The
    // recordset is then back on the record it was on before, whose code is C3.
    rs->cancelUpdate();
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti")), 2);

    rs->edit();
    // Some faults are refused as soon as the value is set, without waiting for update(): a text
    // too long for its field, or one that is no number for a number field. The field keeps the
    // value it had.
    EXPECT_THROW(rs->setValue(QStringLiteral("Codice"), QStringLiteral("TOOLONG")), DbError);
    EXPECT_THROW(rs->setValue(QStringLiteral("NumRif"), QStringLiteral("dodici")), DbError);
    EXPECT_EQ(rs->value(QStringLiteral("Codice")), QStringLiteral("C3"));
}

// A Transaction that goes out of scope without commit() undoes its work, so leaving a function
// early or by an exception stores nothing.
TEST_F(DataTest, TransactionRollsBackUnlessCommitted)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    {
        Database::Transaction tx(*db);
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        rs->edit();
        rs->setValue(1, QStringLiteral("Annullato"));
        rs->update();
        // No field is set, so a record of defaults is stored. It counts inside the transaction,
        // making 2, and is gone after the rollback together with the edit.
        rs->addNew();
        rs->update();
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti")), 2);
    }
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    {
        // Transactions may be nested. The inner one ends without a commit and loses its own change
        // only: the name stays Uno, while the town set afterwards is stored by the outer commit.
        Database::Transaction outer(*db);
        {
            Database::Transaction inner(*db);
            db->execute(QStringLiteral("UPDATE Clienti SET [Ragione Sociale] = 'Interno'"));
        }
        db->execute(QStringLiteral("UPDATE Clienti SET [Città] = 'Milano'"));
        outer.commit();
    }
    rs->requery();
    EXPECT_EQ(rs->value(1), QStringLiteral("Uno"));
    EXPECT_EQ(rs->value(2), QStringLiteral("Milano"));
}

// The town's number tells apart records with the same name. Rossi, in any case, is at 0, 2 and 4,
// and the finds must meet them in the order of the recordset, whether that is the table's or a
// descending sort.
TEST_F(DataTest, FindsSearchInRecordsetOrder)
{
    const QStringList people{"Rossi", "Bianchi", "Rossi", "Verdi", "rossi"};
    for (int i = 0; i < people.size(); ++i)
        addCliente(people[i], QStringLiteral("Città %1").arg(i));
    for (const char *source : {"Clienti", "select * from Clienti order by [Città] desc"}) {
        SCOPED_TRACE(source);
        auto rs = db->openRecordset(QString::fromUtf8(source));
        const bool sorted = QString::fromUtf8(source).contains(QLatin1String("order"));
        QStringList found;
        // The way to visit all matches: findFirst once, then findNext with the same condition
        // until it fails. Each findNext starts after the current record, so moving elsewhere
        // inside the loop would skip or repeat matches.
        bool ok = rs->findFirst(QStringLiteral("[Ragione Sociale] = ?"), {QStringLiteral("ROSSI")});
        while (ok) {
            found.append(rs->value(QStringLiteral("Città")).toString());
            ok = rs->findNext(QStringLiteral("[Ragione Sociale] = ?"), {QStringLiteral("ROSSI")});
        }
        EXPECT_TRUE(rs->noMatch());
        const QStringList expected = sorted ? QStringList{"Città 4", "Città 2", "Città 0"}
                                            : QStringList{"Città 0", "Città 2", "Città 4"};
        EXPECT_EQ(found, expected);
        // a failed find keeps the current record
        EXPECT_EQ(rs->value(QStringLiteral("Città")).toString(), expected.last());
        EXPECT_FALSE(rs->findFirst(QStringLiteral("[Ragione Sociale] = 'Neri'")));
        EXPECT_EQ(rs->value(QStringLiteral("Città")).toString(), expected.last());
        // First and last follow the recordset's order: with the descending sort the last match is
        // Città 0, otherwise Città 4. One find backwards from there gives Città 2 in both.
        ASSERT_TRUE(rs->findLast(QStringLiteral("[Ragione Sociale] like 'r*'")));
        EXPECT_EQ(rs->value(QStringLiteral("Città")).toString(), expected.last());
        ASSERT_TRUE(rs->findPrevious(QStringLiteral("[Ragione Sociale] like 'r*'")));
        EXPECT_EQ(rs->value(QStringLiteral("Città")).toString(), expected[1]);
        // Città 2 is the middle one of five rows, so its position is 2 in either order.
        EXPECT_EQ(rs->absolutePosition(), sorted ? 2 : 2);
        // The records that are not Rossi are Bianchi at 1 and Verdi at 3, so the descending sort
        // meets Verdi first.
        ASSERT_TRUE(rs->findFirst(QStringLiteral("NumRif is null and [Ragione Sociale] <> 'Rossi'")));
        EXPECT_EQ(rs->value(1).toString(), sorted ? QStringLiteral("Verdi") : QStringLiteral("Bianchi"));
    }
}

// One find's text, asked of recordsets with and without parameters of their
// own, and again after the table changed: each time its own rows.
TEST_F(DataTest, TheSameFindOnEveryRecordsetAndAfterTheTableChanged)
{
    const QStringList cities{"Sant'Agata de' Goti", "Forlì", "Cortina d'Ampezzo", "Forlì"};
    for (int i = 0; i < cities.size(); ++i) {
        // NumRif alternates between 100 and 101, so records 0 and 2 have 100. The find leaves out
        // the town of record 0, so record 2 is the one answer wherever the recordset contains it.
        const int id = addCliente(QStringLiteral("Dell'Orto %1").arg(i), cities[i]);
        db->execute(QStringLiteral("UPDATE Clienti SET NumRif = ? WHERE IdCliente = ?"), {100 + i % 2, id});
    }
    const QString find = QStringLiteral("[NumRif] = ? and [Città] <> ?");
    // params belong to the source's own where and are separate from the two values given to the
    // find. An empty expected name means that no record should match, as in the second case, whose
    // source leaves out record 2.
    struct Case {
        const char *source;
        QVariantList params;
        QString expected;
    };
    const Case cases[] = {
        {"Clienti", {}, QStringLiteral("Dell'Orto 2")},
        {"select * from Clienti where [Ragione Sociale] <> ?", {QStringLiteral("Dell'Orto 2")}, QString()},
        {"select * from Clienti where [Città] = ? and IdCliente > ?",
         {QStringLiteral("Cortina d'Ampezzo"), 0},
         QStringLiteral("Dell'Orto 2")},
    };
    // Opens each source anew and runs the same find text on it. The apostrophes in names and towns
    // travel as bound values, so they need no quoting.
    auto check = [&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.source);
            auto rs = db->openRecordset(QString::fromUtf8(c.source), RecordsetType::Dynaset, c.params);
            // the number typed as text, taken as the field's kind
            const bool found =
                rs->findFirst(find, {QStringLiteral("100"), QStringLiteral("Sant'Agata de' Goti")});
            EXPECT_EQ(found, !c.expected.isEmpty());
            if (found) {
                EXPECT_EQ(rs->value(QStringLiteral("Ragione Sociale")).toString(), c.expected);
            }
        }
    };
    check();
    // Adding and then dropping an index on the searched field changes how the table can be read
    // but not its rows, so all three rounds must give the same answers.
    db->execute(QStringLiteral("CREATE INDEX \"Clienti.NumRif\" ON Clienti (NumRif)"));
    check();
    db->execute(QStringLiteral("DROP INDEX \"Clienti.NumRif\""));
    check();
}

TEST_F(DataTest, SeekOnTheChosenIndex)
{
    // One transaction around the seven inserts; without the commit below they would be undone when
    // tx goes out of scope.
    Database::Transaction tx(*db);
    const QStringList towns{"Roma", "Ancona", "ROMANO", "Bari", "Zola", "Rovigo", "rocca"};
    for (const QString &t : towns)
        db->execute(QStringLiteral("INSERT INTO Comuni (Nome, Provincia) VALUES (?, ?)"),
                    {t, t.left(2).toUpper()});
    tx.commit();
    auto rs = db->openRecordset(QStringLiteral("Comuni"), RecordsetType::Table);
    EXPECT_THROW(rs->seek(QStringLiteral(">="), {QStringLiteral("ro")}), DbError); // no index yet
    EXPECT_THROW(rs->setIndex(QStringLiteral("Nessuno")), DbError);
    // The index name is matched without regard to case, and index() gives back the declared
    // spelling. From here on the recordset moves in this index's order rather than in table order.
    rs->setIndex(QStringLiteral("comuni2l"));
    EXPECT_EQ(rs->index(), QStringLiteral("COMUNI2L"));
    EXPECT_EQ(names(*rs, QStringLiteral("Nome")),
              (QStringList{"Ancona", "Bari", "rocca", "Roma", "ROMANO", "Rovigo", "Zola"}));
    // The match is the nearest row in index order on the side the operator asks for: < roma gives
    // rocca, the last one before it, and > roma gives ROMANO, the first one after. With = the
    // whole field must match, so Rom finds nothing.
    struct C {
        const char *op;
        const char *key;
        const char *found; // nullptr: no match
    } cases[] = {{">=", "ro", "rocca"},     {">=", "ROMA", "Roma"}, {">", "roma", "ROMANO"},
                 {"=", "romano", "ROMANO"}, {"=", "Rom", nullptr},  {">=", "zz", nullptr},
                 {"<", "roma", "rocca"},    {"<=", "roma", "Roma"}, {"<", "ancona", nullptr},
                 {">=", "", "Ancona"}};
    for (const C &c : cases) {
        // Starts every seek from Ancona, so a failed one can be seen to have left the current
        // record where it was.
        rs->moveFirst();
        const bool ok = rs->seek(QString::fromUtf8(c.op), {QString::fromUtf8(c.key)});
        EXPECT_EQ(ok, c.found != nullptr) << c.op << c.key;
        EXPECT_EQ(rs->noMatch(), c.found == nullptr) << c.op << c.key;
        if (c.found)
            EXPECT_EQ(rs->value(QStringLiteral("Nome")).toString(), QString::fromUtf8(c.found))
                << c.op << c.key;
        else
            EXPECT_EQ(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Ancona"))
                << c.op << c.key;
    }
    // In index order the towns are Ancona, Bari, rocca, Roma, ROMANO, Rovigo, Zola: Rovigo is at
    // position 5, and moveNext goes on to Zola.
    rs->seek(QStringLiteral(">="), {QStringLiteral("rov")});
    EXPECT_EQ(rs->absolutePosition(), 5);
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("Nome")), QStringLiteral("Zola"));
    // two-field index, partial key
    rs->setIndex(QStringLiteral("ProvNome"));
    // A key may give fewer values than the index has fields; the seek then stops at the first row
    // that agrees on those given. Four towns have province RO, and rocca comes first among them by
    // name.
    ASSERT_TRUE(rs->seek(QStringLiteral("="), {QStringLiteral("ro")}));
    EXPECT_EQ(rs->value(QStringLiteral("Nome")), QStringLiteral("rocca"));
    ASSERT_TRUE(rs->seek(QStringLiteral("="), {QStringLiteral("RO"), QStringLiteral("ROVIGO")}));
    EXPECT_EQ(rs->value(QStringLiteral("Nome")), QStringLiteral("Rovigo"));
    // a table recordset sees rows stored after it was opened
    rs->setIndex(QStringLiteral("COMUNI2L"));
    db->execute(QStringLiteral("INSERT INTO Comuni (Nome) VALUES ('Roccaraso')"));
    // The new row falls between rocca and Roma, so its position is 3 and the count rises from 7 to
    // 8 without a requery.
    ASSERT_TRUE(rs->seek(QStringLiteral(">="), {QStringLiteral("roccar")}));
    EXPECT_EQ(rs->value(QStringLiteral("Nome")), QStringLiteral("Roccaraso"));
    EXPECT_EQ(rs->absolutePosition(), 3);
    EXPECT_EQ(rs->recordCount(), 8);
}

// The key of the table is chosen by the name PrimaryKey, like any other index. Counter values
// start at 1 and positions at 0, so key 2 is at position 1.
TEST_F(DataTest, SeekOnTheCounterKey)
{
    for (const char *n : {"Uno", "Due", "Tre"})
        addCliente(QString::fromUtf8(n), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"), RecordsetType::Table);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    ASSERT_TRUE(rs->seek(QStringLiteral("="), {2}));
    EXPECT_EQ(rs->value(1), QStringLiteral("Due"));
    EXPECT_EQ(rs->absolutePosition(), 1);
    EXPECT_FALSE(rs->seek(QStringLiteral("="), {9}));
}

// A bookmark names a record and not a place on the screen. Sorted by name the rows are Due, Tre,
// Uno, so the mark is taken on Tre at position 1 and must lead back there.
TEST_F(DataTest, BookmarksFindTheSameRow)
{
    for (const char *n : {"Uno", "Due", "Tre"})
        addCliente(QString::fromUtf8(n), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti order by [Ragione Sociale]"));
    rs->moveNext();
    const QByteArray mark = rs->bookmark();
    const QString name = rs->value(1).toString();
    rs->moveLast();
    rs->setBookmark(mark);
    EXPECT_EQ(rs->value(1).toString(), name);
    EXPECT_EQ(rs->absolutePosition(), 1);
    EXPECT_THROW(rs->setBookmark(QByteArray("nonsense")), DbError);
    // The mark is a valid one, and its record still exists, but this recordset's condition leaves
    // it out. Code that carries a bookmark from one recordset to another has to expect the error.
    auto filtered = db->openRecordset(QStringLiteral("select * from Clienti where [Ragione Sociale] <> ?"),
                                      RecordsetType::Dynaset, {name});
    EXPECT_THROW(filtered->setBookmark(mark), DbError); // not one of its rows
}

// A dynaset settles which rows it has when it is opened, while a table recordset follows the
// table. The row added after both are open therefore counts in one and not in the other.
TEST_F(DataTest, DynasetKeepsItsRowsUntilRequery)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    auto dyn = db->openRecordset(QStringLiteral("select * from Clienti"));
    auto table = db->openRecordset(QStringLiteral("Clienti"), RecordsetType::Table);
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    EXPECT_EQ(dyn->recordCount(), 1);
    EXPECT_EQ(table->recordCount(), 2);
    db->execute(QStringLiteral("UPDATE Clienti SET [Città] = 'Bari' WHERE [Ragione Sociale] = 'Uno'"));
    EXPECT_EQ(dyn->value(2), QStringLiteral("Bari")); // values are read again
    dyn->requery();
    EXPECT_EQ(dyn->recordCount(), 2);
    dyn->moveLast();
    EXPECT_EQ(dyn->value(1), QStringLiteral("Due"));
}

// The row is deleted by a statement, without rs being asked to remove it. Reading it throws 3167
// instead of giving old values, but the place is kept, so moveNext still reaches Due.
TEST_F(DataTest, RowDeletedElsewhereIsReported)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    db->execute(QStringLiteral("DELETE FROM Clienti WHERE [Ragione Sociale] = 'Uno'"));
    try {
        rs->value(1);
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 3167);
    }
    rs->moveNext();
    EXPECT_EQ(rs->value(1), QStringLiteral("Due"));
}

TEST_F(DataTest, SnapshotsAndQueriesAreReadOnly)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    addCliente(QStringLiteral("Due"), QStringLiteral("Roma"));
    // The type asked for decides here: the same table name opened as a snapshot refuses every kind
    // of change.
    auto snap = db->openRecordset(QStringLiteral("Clienti"), RecordsetType::Snapshot);
    EXPECT_FALSE(snap->updatable());
    EXPECT_THROW(snap->edit(), DbError);
    EXPECT_THROW(snap->addNew(), DbError);
    EXPECT_THROW(snap->remove(), DbError);
    // A grouped row stands for several records, so there is no one record to write to. Both
    // clients live in Roma, which gives one row with a count of 2; finds still work, even on the
    // computed column.
    auto grouped = db->openRecordset(
        QStringLiteral("select [Città], count(*) as Quanti from Clienti group by [Città] order by [Città]"));
    EXPECT_FALSE(grouped->updatable());
    EXPECT_EQ(grouped->recordCount(), 1);
    EXPECT_EQ(grouped->value(QStringLiteral("quanti")), 2);
    EXPECT_EQ(grouped->value(QStringLiteral("Città")), QStringLiteral("Roma"));
    ASSERT_TRUE(grouped->findFirst(QStringLiteral("Quanti = 2")));
    // One column is a renamed field and the other a computed text without a name, which is called
    // Expr1000. Such a select can be edited, but only through the column that comes from a field.
    auto columns =
        db->openRecordset(QStringLiteral("select [Ragione Sociale] as Nome, [Città] & '!' from Clienti"));
    EXPECT_EQ(columns->fieldNames(), (QStringList{"Nome", "Expr1000"}));
    EXPECT_EQ(columns->value(1), QStringLiteral("Roma!"));
    // This edit stays pending through the refused values in the loop below and is stored near the
    // end of the test.
    columns->edit();
    // a value too long names the field as the recordset shows it, aliased or not
    auto whole = db->openRecordset(QStringLiteral("Clienti"));
    whole->edit();
    for (const auto &[rs, name] :
         {std::pair<Recordset *, QString>{whole.get(), QStringLiteral("Ragione Sociale")},
          std::pair<Recordset *, QString>{columns.get(), QStringLiteral("Nome")}}) {
        try {
            // 51 characters, one more than the field takes. The whole message is compared, so the
            // name it shows must be the one the recordset uses: Nome when renamed, Ragione Sociale
            // when not.
            rs->setValue(name, QString(51, QLatin1Char('x')));
            ADD_FAILURE() << name.toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Il testo è troppo lungo per il campo %1: al massimo 50 caratteri.")
                          .arg(name));
        }
    }
    whole->cancelUpdate();
    columns->setValue(QStringLiteral("Nome"), QStringLiteral("Primo"));
    EXPECT_THROW(columns->setValue(1, QStringLiteral("x")), DbError);
    // Writing through the alias changes the field behind it, which is checked by reading Ragione
    // Sociale from the table.
    columns->update();
    EXPECT_EQ(db->scalar(QStringLiteral("select [Ragione Sociale] from Clienti where IdCliente = 1")),
              QStringLiteral("Primo"));
}

TEST_F(DataTest, MissingTablesAndBadSqlAreReportedInItalian)
{
    try {
        db->openRecordset(QStringLiteral("Inesistente"));
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 3078);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Inesistente")));
    }
    // Three kinds of bad SQL: a where with nothing after it, an unknown field and an unclosed
    // quote. Opening or executing must throw, so a caller never receives a recordset for them.
    EXPECT_THROW(db->openRecordset(QStringLiteral("select * from Clienti where")), DbError);
    EXPECT_THROW(db->openRecordset(QStringLiteral("select * from Clienti where [Nessuno] = 1")), DbError);
    EXPECT_THROW(db->execute(QStringLiteral("select * from Clienti where Targa = 'x")), DbError);
}

// An archive that exists is never started afresh: empty, unreadable or not
// a database, it is reported by name and left as it was.
TEST_F(DataTest, DamagedFileIsNamedAndLeftUntouched)
{
    // A fixed pattern rather than random bytes, so every run has the same file: it begins 11, 48,
    // 85. It is larger than a database header and does not look like one.
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37 + 11) % 251);
    // One damaged file and what is expected of it: what labels the case in a failure, content and
    // permissions make the file, and message is a part of the text the user must see.
    struct Case {
        const char *what;
        QByteArray content;
        QFile::Permissions permissions;
        const char *message;
    };
    const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
    const Case cases[] = {
        {"not a database", garbage, rw, "danneggiato"},
        {"zero bytes", QByteArray(), rw, "è vuoto: l'archivio è danneggiato"},
        {"header alone", QByteArray("SQLite format 3\0", 16), rw, "danneggiato"},
        {"unreadable", garbage, QFile::WriteOwner, "non si può leggere"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.permissions == QFile::WriteOwner && ::geteuid() == 0)
            continue; // the administrator reads every file
        const QString path = dir() + QStringLiteral("/Rotto.db");
        QFile::remove(path);
        {
            // The inner block closes the file, so its content is on disk before the archive is
            // opened. Permissions are taken away afterwards, or the file could not be prepared.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QFile::setPermissions(path, c.permissions);
        try {
            // The caller uses the .mdb name, but the message must show the full path of the .db
            // file, the one the user has to look for.
            Database::open(QStringLiteral("Rotto.mdb"));
            ADD_FAILURE() << "opened";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        // Gives reading back to the owner, without which the unreadable case could not be compared
        // with its original content below.
        QFile::setPermissions(path, rw);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content);
        // SQLite writes these files beside an archive that it changes, so finding none confirms
        // that nothing was begun on the damaged one.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

// A missing archive is made, its owner's alone whatever the process's mask,
// and its log and shared memory follow it.
TEST_F(DataTest, NewFileIsCreatedForItsOwnerAlone)
{
    // With this mask a file created the ordinary way would be readable by group and others, 0644.
    // The archive must come out as 0600 all the same. The mask belongs to the whole process, so it
    // is put back afterwards.
    const mode_t before = ::umask(022);
    auto nuovo = Database::open(QStringLiteral("Nuovo.mdb"));
    // The statement writes something, so that the log and shared memory files exist to be checked,
    // and nuovo stays open because closing the last connection would normally remove them.
    nuovo->execute(QStringLiteral("CREATE TABLE T (a)"));
    ::umask(before);
    const QString path = dir() + QStringLiteral("/Nuovo.db");
    for (const QString &file :
         QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        SCOPED_TRACE(file.toStdString());
        // The mask keeps Qt's owner, group and other bits and leaves out 0x0700, which repeats the
        // rights of the current user and would spoil the comparison.
        EXPECT_EQ(QFileInfo(file).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    }
    EXPECT_GT(QFileInfo(path).size(), 0) << "an archive never stays empty";
}

// The files of an open archive, by any spelling or link; nothing else.
TEST_F(DataTest, OpenDatabaseFilesAreKnownByIdentity)
{
    // A write makes sure the -wal and -shm files are there while the archive is open.
    db->execute(QStringLiteral("INSERT INTO Righe (N) VALUES (1)"));
    const QString path = dir() + QStringLiteral("/Prova.db");
    ASSERT_TRUE(QFile::link(path, dir() + QStringLiteral("/collegamento.db")));
    QFile other(dir() + QStringLiteral("/Altro.db"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // The same file reached through ./ or through a link counts as open. A file that exists but
    // was not opened, one that does not exist and the directory itself do not.
    const struct {
        QString path;
        bool known;
    } cases[] = {
        {path, true},
        {path + QStringLiteral("-wal"), true},
        {path + QStringLiteral("-shm"), true},
        {dir() + QStringLiteral("/./Prova.db"), true},
        {dir() + QStringLiteral("/collegamento.db"), true},
        {dir() + QStringLiteral("/Altro.db"), false},
        {dir() + QStringLiteral("/Manca.db"), false},
        {dir(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Database::isOpenDatabaseFile(c.path), c.known) << c.path.toStdString();
    // closeAll() lets go of the connections kept for reuse, but db still holds this one, so the
    // file remains open. Releasing db is what closes it, and only then is the file no longer
    // known.
    Database::closeAll();
    EXPECT_TRUE(Database::isOpenDatabaseFile(path)) << "still open where it is used";
    db.reset();
    EXPECT_FALSE(Database::isOpenDatabaseFile(path)) << "closed";
}

// Callers go on using the Access names. The extension may be in any case or absent, and the file
// found has the declared spelling, Prova.db, even when asked for as prova.MDB.
TEST_F(DataTest, FileNamesFollowTheAccessName)
{
    EXPECT_EQ(Database::filePath(QStringLiteral("Prova.mdb")), dir() + QStringLiteral("/Prova.db"));
    EXPECT_EQ(Database::filePath(QStringLiteral("prova.MDB")), dir() + QStringLiteral("/Prova.db"));
    EXPECT_EQ(Database::filePath(QStringLiteral("Prova")), dir() + QStringLiteral("/Prova.db"));
    // Asking again under another spelling gives the very same connection object, so all users of
    // an archive share its transactions.
    EXPECT_EQ(Database::open(QStringLiteral("PROVA.mdb")), db); // one connection per file
    EXPECT_EQ(db->name(), QStringLiteral("Prova.mdb"));
}

TEST_F(DataTest, OpeningAddsWhatIsMissingAndKeepsTheData)
{
    // The first declaration stands for an older version of the program: a table with a counter and
    // a name of up to 20 characters, without indexes.
    Schema::add({QStringLiteral("Evoluzione.mdb"),
                 QStringLiteral("Voci"),
                 {{QStringLiteral("Id"), FieldType::Counter}, {QStringLiteral("Nome"), FieldType::Text, 20}},
                 {}});
    {
        auto v1 = Database::open(QStringLiteral("Evoluzione.mdb"));
        v1->execute(QStringLiteral("INSERT INTO Voci (Nome) VALUES ('prima')"));
        v1->execute(QStringLiteral("CREATE TABLE Extra (x)")); // not declared: left alone
    }
    // v1 has gone out of scope by now, so this really closes the archive and the next open has to
    // compare it with the declarations again.
    Database::closeAll();
    // Declares the same table again with two more fields and an index on the name. The 5 at the
    // end of Importo is its default, which the existing row must receive; Attiva, a Yes/No,
    // becomes false there.
    Schema::add({QStringLiteral("Evoluzione.mdb"),
                 QStringLiteral("Voci"),
                 {{QStringLiteral("Id"), FieldType::Counter},
                  {QStringLiteral("Nome"), FieldType::Text, 20},
                  {QStringLiteral("Attiva"), FieldType::YesNo},
                  {QStringLiteral("Importo"), FieldType::Currency, 0, 5}},
                 {{QStringLiteral("PerNome"), {QStringLiteral("Nome")}, true, false}}});
    Schema::add({QStringLiteral("Evoluzione.mdb"),
                 QStringLiteral("Nuova"),
                 {{QStringLiteral("A"), FieldType::Text, 5}},
                 {}});
    auto v2 = Database::open(QStringLiteral("Evoluzione.mdb"));
    auto rs = v2->openRecordset(QStringLiteral("Voci"));
    EXPECT_EQ(rs->value(QStringLiteral("Nome")), QStringLiteral("prima"));
    EXPECT_EQ(rs->value(QStringLiteral("Attiva")), QVariant(false));
    EXPECT_EQ(rs->value(QStringLiteral("Importo")).value<Currency>(), Currency::fromUnits(5));
    EXPECT_TRUE(v2->tableNames().contains(QStringLiteral("Nuova")));
    EXPECT_TRUE(v2->tableNames().contains(QStringLiteral("Extra")));
    // Shows that the new index was made and that it is unique without regard to case: PRIMA
    // clashes with the prima stored before the upgrade.
    EXPECT_THROW(v2->execute(QStringLiteral("INSERT INTO Voci (Nome) VALUES ('PRIMA')")), DbError);
    // declared while open: the next use brings it up to date
    Schema::add({QStringLiteral("Evoluzione.mdb"),
                 QStringLiteral("Tarda"),
                 {{QStringLiteral("B"), FieldType::Long}},
                 {}});
    // v2 was opened before Tarda was declared, yet the table is there when first asked for, with
    // no rows.
    EXPECT_EQ(v2->openRecordset(QStringLiteral("Tarda"))->recordCount(), 0);
}

// The values a and A are the same to an index that ignores case, so the unique one declared later
// cannot hold for this data. The archive must open all the same, with both rows kept.
TEST_F(DataTest, DuplicatesInOldDataDoNotStopTheUpgrade)
{
    Schema::add({QStringLiteral("Vecchio.mdb"),
                 QStringLiteral("T"),
                 {{QStringLiteral("K"), FieldType::Text, 5}},
                 {}});
    {
        auto v1 = Database::open(QStringLiteral("Vecchio.mdb"));
        v1->execute(QStringLiteral("INSERT INTO T (K) VALUES ('a'), ('A')"));
    }
    Database::closeAll();
    Schema::add({QStringLiteral("Vecchio.mdb"),
                 QStringLiteral("T"),
                 {{QStringLiteral("K"), FieldType::Text, 5}},
                 {{QStringLiteral("Chiave"), {QStringLiteral("K")}, true, false}}});
    auto v2 = Database::open(QStringLiteral("Vecchio.mdb"));
    EXPECT_EQ(v2->scalar(QStringLiteral("select count(*) from T")), 2);
}

// Reads rows the way a grid paints them, by position and without moving. The filter leaves out one
// row in seven: 500 / 7 is 71 in whole numbers, so 429 remain.
TEST_F(DataTest, GridReadsRowsByPosition)
{
    addRighe(500);
    auto rs = db->openRecordset(QStringLiteral("select * from Righe where Gruppo <> 0 order by Testo"));
    const int n = rs->recordCount();
    EXPECT_EQ(n, 500 - 500 / 7);
    // Reading a stretch from the middle in advance may save work, but must not change what any
    // position shows; the loop then reads from row 0 across it.
    rs->prefetch(100, 30);
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts.append(rs->valueAt(i, rs->fieldIndex(QStringLiteral("Testo"))).toString());
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(texts, sorted);
    // After all the reads by position the current record is still the first.
    EXPECT_EQ(rs->value(QStringLiteral("Testo")), texts.first());
}

} // namespace

namespace {

// A table without a counter gives the number of a deleted last row to the
// next new row; moving on from the deleted one must still reach it.
TEST_F(DataTest, NewRowAfterDeletingTheLastOneIsNext)
{
    addRighe(3);
    // Each pass deletes one row and adds one, so the second type also starts with three rows.
    for (RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset}) {
        auto rs = db->openRecordset(QStringLiteral("Righe"), type);
        rs->moveLast();
        const int last = rs->value(QStringLiteral("N")).toInt();
        rs->remove();
        rs->addNew();
        // Adding 100 gives a value no other row has, so the new row can be told from the deleted
        // one even where both have the same row number.
        rs->setValue(QStringLiteral("N"), last + 100);
        rs->update();
        // update() puts the recordset back to where it was before addNew, which is the gap left by
        // the deletion. The new row comes after that gap and is the last one.
        rs->moveNext();
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(QStringLiteral("N")), last + 100);
        rs->moveNext();
        EXPECT_TRUE(rs->eof());
    }
}

} // namespace

namespace {

// A name in brackets and in another case still means the table, so it can be opened as one. A
// select cannot, even over a single table: the recordset reports the type it really got, and
// choosing an index on it throws.
TEST_F(DataTest, TableNamesIgnoreCaseAndBrackets)
{
    addCliente(QStringLiteral("Uno"), QStringLiteral("Roma"));
    auto table = db->openRecordset(QStringLiteral("[clienti]"), RecordsetType::Table);
    EXPECT_EQ(table->type(), RecordsetType::Table);
    EXPECT_EQ(table->value(QStringLiteral("Ragione Sociale")), QStringLiteral("Uno"));
    // a query cannot be a table: it opens as a dynaset
    auto query = db->openRecordset(QStringLiteral("select * from CLIENTI"), RecordsetType::Table);
    EXPECT_EQ(query->type(), RecordsetType::Dynaset);
    EXPECT_THROW(query->setIndex(QStringLiteral("Nome")), DbError);
    EXPECT_EQ(Database::quickCheck(db->path()), QString());
}

} // namespace

// An archive that could not be written when it was opened (made immutable,
// as a read-only copy or a locked file is) takes the next save once it can
// be written again, without a restart: through a statement, a recordset and
// a transaction alike.
TEST_F(DataTest, ReadOnlyArchiveTakesTheNextSaveOnceWritable)
{
    // Stores a row while the archive can still be written. Then db is released and closeAll()
    // called, so that the next open meets a file that is already immutable.
    db->execute(QStringLiteral("INSERT INTO Righe (N) VALUES (1)"));
    db.reset();
    Database::closeAll();
    const QString path = dir() + QStringLiteral("/Prova.db");
    // Sets or clears the immutable flag with the system's chattr and tells whether it worked. That
    // needs special rights and a file system that has the flag, so the test is skipped where it
    // fails.
    const auto immutabile = [&](bool si) {
        return QProcess::execute(QStringLiteral("chattr"),
                                 {si ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
    };
    if (!immutabile(true))
        GTEST_SKIP() << "chattr is not available here";
    // Clears the flag however the test ends, even when an ASSERT leaves early; an immutable file
    // could not be deleted with its directory.
    struct Sblocca {
        std::function<bool(bool)> f;
        ~Sblocca() { f(false); }
    } sblocca{immutabile};

    // Opening must succeed and reading must work although the file cannot be written. It is the
    // first write that fails, with 3027.
    auto ro = Database::open(QStringLiteral("Prova.mdb"));
    auto rs = ro->openRecordset(QStringLiteral("Righe"));
    try {
        ro->execute(QStringLiteral("INSERT INTO Righe (N) VALUES (2)"));
        ADD_FAILURE() << "stored in a read-only archive";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 3027) << e.what();
    }
    rs->addNew();
    rs->setValue(QStringLiteral("N"), 2);
    EXPECT_THROW(rs->update(), DbError);
    rs->cancelUpdate();

    // From here the same ro and rs are used, without opening anything again: the connection itself
    // has to notice that the file can be written. The recordset goes first, so its update() is the
    // one that meets the change.
    ASSERT_TRUE(immutabile(false));
    rs->addNew();
    rs->setValue(QStringLiteral("N"), 3);
    rs->update();
    ro->execute(QStringLiteral("INSERT INTO Righe (N) VALUES (4)"));
    {
        Database::Transaction tx(*ro);
        ro->execute(QStringLiteral("INSERT INTO Righe (N) VALUES (5)"));
        tx.commit();
    }
    // 2 is missing because both attempts to store it failed, and neither was kept to be stored
    // later. The inner select fixes the order in which the numbers are joined.
    EXPECT_EQ(
        ro->scalar(QStringLiteral("SELECT group_concat(N) FROM (SELECT N FROM Righe ORDER BY N)")).toString(),
        QStringLiteral("1,3,4,5"));
    rs->requery();
    EXPECT_EQ(rs->recordCount(), 4);
}

namespace {

// A scroll in table order reads the rows ahead of the one shown a stretch
// at a time and keeps a few thousand: a row changed after it was read
// ahead, by another recordset or the connection itself, and a row changed
// or deleted further on, by those or another connection, shows as it is
// now, before the rows kept are let go and after.
TEST_F(DataTest, AScrollInTableOrderShowsRowsReadAheadAsTheyAreNow)
{
    // One way in which a row can change behind the scroll's back: change gives row n a new Testo
    // and drop deletes it, both acting on the archive they are handed.
    struct Writer {
        const char *who;
        std::function<void(Database &to, int n, const QString &testo)> change;
        std::function<void(Database &to, int n)> drop;
        // Another connection's writes are not told to this one: the rows
        // it has read ahead stay as read until the next read of them.
        bool toldAtOnce;
    };
    // Opens the same file through a connection of its own, as another program would, runs one
    // statement and closes it again. The connection under test gets no notice of the write.
    const auto otherConnection = [](Database &to, const QString &sql) {
        sqlite3 *other = nullptr;
        other = datatest::openAsAnotherProgram(sqlite3_db_filename(to.handle(), "main"));
        ASSERT_TRUE(other);
        EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    };
    const Writer writers[] = {
        {"another recordset",
         [](Database &to, int n, const QString &testo) {
             auto o = to.openRecordset(QStringLiteral("select * from Righe where N = ?"),
                                       RecordsetType::Dynaset, {n});
             o->edit();
             o->setValue(QStringLiteral("Testo"), testo);
             o->update();
         },
         [](Database &to, int n) {
             auto o = to.openRecordset(QStringLiteral("select * from Righe where N = ?"),
                                       RecordsetType::Dynaset, {n});
             o->remove();
         },
         true},
        {"the connection",
         [](Database &to, int n, const QString &testo) {
             to.execute(QStringLiteral("UPDATE Righe SET Testo = ? WHERE N = ?"), {testo, n});
         },
         [](Database &to, int n) { to.execute(QStringLiteral("DELETE FROM Righe WHERE N = ?"), {n}); }, true},
        {"another connection",
         [&](Database &to, int n, const QString &testo) {
             otherConnection(to,
                             QStringLiteral("UPDATE Righe SET Testo = '%1' WHERE N = %2").arg(testo).arg(n));
         },
         [&](Database &to, int n) {
             otherConnection(to, QStringLiteral("DELETE FROM Righe WHERE N = %1").arg(n));
         },
         false},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.who);
        TearDown(); // a new archive for each
        SetUp();
        addRighe(3000);
        auto rs = db->openRecordset(QStringLiteral("Righe"));
        QStringList shown;
        // Collects what each row shows at the moment the scroll reaches it. The changes below are
        // made to rows still ahead, so what was shown must equal what the table holds at the end.
        for (int k = 0; !rs->eof(); ++k, rs->moveNext()) {
            const int n = rs->value(QStringLiteral("N")).toInt();
            shown.append(QStringLiteral("%1 %2").arg(n).arg(rs->value(QStringLiteral("Testo")).toString()));
            // before the rows kept are let go, and after: the next row and
            // one further on, both read ahead, and two past the rows whose
            // keys are read
            if (n == 20 || n == 2300) {
                // The rows 1 and 30 ahead have already been read. They are changed only by writers
                // whose changes this connection hears of; for the others an old value there is
                // allowed.
                if (w.toldAtOnce) {
                    w.change(*db, n + 1, QStringLiteral("cambiata %1").arg(n + 1));
                    w.change(*db, n + 30, QStringLiteral("cambiata %1").arg(n + 30));
                }
                // These two lie beyond the stretch read ahead, so every writer's change must show.
                // At row 20 that means 610 changed and 620 deleted, at row 2300 it means 2890 and
                // 2900.
                w.change(*db, n + 590, QStringLiteral("cambiata %1").arg(n + 590));
                w.drop(*db, n + 600);
            }
            // Stops the test if the scroll goes round or repeats rows instead of reaching the end.
            ASSERT_LT(k, 3000);
        }
        // A snapshot opened after the scroll gives the table as it now is. Two of the 3000 rows
        // were deleted, so 2998 are expected.
        auto now =
            db->openRecordset(QStringLiteral("select * from Righe order by N"), RecordsetType::Snapshot);
        QStringList expected;
        for (; !now->eof(); now->moveNext())
            expected.append(QStringLiteral("%1 %2")
                                .arg(now->value(QStringLiteral("N")).toInt())
                                .arg(now->value(QStringLiteral("Testo")).toString()));
        ASSERT_EQ(expected.size(), 2998);
        // Goes as far as the shorter list, so a row missing from the scroll cannot lead to a read
        // past the end; the sizes are compared afterwards.
        for (qsizetype k = 0; k < std::min(shown.size(), expected.size()); ++k)
            if (shown[k] != expected[k]) {
                ADD_FAILURE() << "first row shown otherwise: " << shown[k].toStdString() << " against "
                              << expected[k].toStdString();
                // One missing row would shift all those after it, so the first difference is
                // reported and the rest are left out.
                break;
            }
        EXPECT_EQ(shown.size(), expected.size());
    }
}

} // namespace
