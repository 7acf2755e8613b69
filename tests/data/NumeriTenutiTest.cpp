// A table whose numbers are kept never gives again a number one of its
// records gave up, whoever deleted or renumbered it: the program through a
// recordset or a statement, or another program on the file. A delete rolled
// back gives up nothing.
#include <sqlite3.h>

#include "DataTestUtil.h"
#include "NumeroSuccessivo.h"

using namespace datatest;

namespace {

const QString kArchivio = QStringLiteral("Numeri.mdb");
const QString kTabella = QStringLiteral("Lettere");

class NumeriTenutiTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        TableDef t;
        t.database = kArchivio;
        t.name = kTabella;
        t.fields = {{QStringLiteral("Id"), FieldType::Counter},
                    {QStringLiteral("N"), FieldType::Long},
                    {QStringLiteral("Cliente"), FieldType::Text, 60}};
        Schema::add(t);
        // From here on the numbers of field N in this table are kept. It is registered along with
        // the table before the archive is opened.
        Schema::tieniNumeri({kArchivio, kTabella, QStringLiteral("N")});
        numeri = Database::open(kArchivio);
    }
    void TearDown() override
    {
        // Releases the archive before the base fixture takes down what it set up.
        numeri.reset();
        DataTest::TearDown();
    }
    qint64 prossimo(RegolaNumero regola)
    {
        return numeroSuccessivo(*numeri, kTabella, QStringLiteral("N"), regola);
    }
    std::shared_ptr<Database> numeri;
};

// What gives the numbers up.
enum class Chi { Istruzione, Recordset, AltroProgramma, Annullata };

// The meaning of sql depends on chi: a whole statement in most cases, but for Recordset only the
// criterion handed to findFirst. The last two fields are the numbers expected from the two rules.
struct Caso {
    const char *nome;
    QList<QVariant> numeri; // in table order; invalid stores Null
    const char *sql;        // what changes the table
    Chi chi;
    qint64 sopraIlMassimo;
    qint64 dopoLUltimo;
};

// The renumbered case shows the rule best: 5 becomes 3, so the highest number stored is 3, yet 5
// has been given up and 6 is expected, not 4. Deleting a row without a number gives up nothing, so
// 1 is followed by 2.
const Caso kCasi[] = {
    {"cancellata l'ultima", {1, 2, 3}, "DELETE FROM Lettere WHERE N = 3", Chi::Istruzione, 4, 4},
    {"cancellate tutte", {1, 2, 3}, "DELETE FROM Lettere", Chi::Istruzione, 4, 4},
    {"cancellata una di mezzo", {1, 2, 3}, "DELETE FROM Lettere WHERE N = 2", Chi::Istruzione, 4, 4},
    {"rinumerata l'ultima più in basso",
     {1, 2, 5},
     "UPDATE Lettere SET N = 3 WHERE N = 5",
     Chi::Istruzione,
     6,
     6},
    {"cancellata senza numero",
     {1, QVariant()},
     "DELETE FROM Lettere WHERE N IS NULL",
     Chi::Istruzione,
     2,
     2},
    {"cancellata l'ultima dalla finestra", {1, 2, 3}, "N = 3", Chi::Recordset, 4, 4},
    {"cancellata l'ultima da un altro programma",
     {1, 2, 3},
     "DELETE FROM Lettere WHERE N = 3",
     Chi::AltroProgramma,
     4,
     4},
    {"cancellazione annullata", {1, 2, 3}, "DELETE FROM Lettere WHERE N = 3", Chi::Annullata, 4, 4},
};

} // namespace

TEST_F(NumeriTenutiTest, ANumberGivenUpIsNeverGivenAgain)
{
    for (const Caso &c : kCasi) {
        SCOPED_TRACE(c.nome);
        numeri->execute(QStringLiteral("DELETE FROM Lettere"));
        // Has to come after emptying Lettere, because that delete itself gives up numbers. A 5
        // left over from the renumbering case would turn the 2 expected by the next case into 6.
        numeri->execute(QStringLiteral("DELETE FROM NumeriTenuti"));
        for (const QVariant &n : c.numeri)
            numeri->execute(QStringLiteral("INSERT INTO Lettere (N, Cliente) VALUES (?, 'Müller GmbH')"),
                            {n.isValid() ? n : QVariant()});
        switch (c.chi) {
        case Chi::Istruzione:
            numeri->execute(QString::fromUtf8(c.sql));
            break;
        case Chi::Recordset: {
            auto rs = numeri->openRecordset(QStringLiteral("select * from [Lettere]"));
            ASSERT_TRUE(rs->findFirst(QString::fromUtf8(c.sql)));
            rs->remove();
            break;
        }
        case Chi::AltroProgramma: {
            // The program lets go of the file completely, so the delete happens while none of its
            // own connections is there to notice it. The archive is opened again below, before the
            // numbers are asked.
            numeri.reset();
            Database::closeAll();
            sqlite3 *h = nullptr;
            h = datatest::openAsAnotherProgram(Database::filePath(kArchivio).toUtf8().constData());
            ASSERT_TRUE(h);
            char *errore = nullptr;
            EXPECT_EQ(sqlite3_exec(h, c.sql, nullptr, nullptr, &errore), SQLITE_OK) << (errore ? errore : "");
            sqlite3_free(errore);
            sqlite3_close(h);
            numeri = Database::open(kArchivio);
            break;
        }
        case Chi::Annullata: {
            // Goes out of scope at the end of this block without a commit, so the delete is
            // already rolled back when the numbers are asked below.
            Database::Transaction t(*numeri);
            numeri->execute(QString::fromUtf8(c.sql));
            // Not committed: the table and its kept numbers stay as they were.
            break;
        }
        }
        // Both rules are asked in a row on the same rows, and most cases expect 4 from each, so
        // asking for a number must not use it up.
        EXPECT_EQ(prossimo(RegolaNumero::SopraIlMassimo), c.sopraIlMassimo);
        EXPECT_EQ(prossimo(RegolaNumero::DopoLUltimo), c.dopoLUltimo);
    }
}

// Other tables of the archive, and tables that keep nothing, number as before.
TEST_F(NumeriTenutiTest, ATableThatKeepsNothingGivesTheNumberAgain)
{
    for (int n : {1, 2, 3})
        db->execute(QStringLiteral("INSERT INTO Righe (N, Testo) VALUES (?, 'x')"), {n});
    db->execute(QStringLiteral("DELETE FROM Righe WHERE N = 3"));
    // Righe has no rule registered in this test, so once 3 is deleted the highest number is 2 and
    // 3 is given out again.
    EXPECT_EQ(
        numeroSuccessivo(*db, QStringLiteral("Righe"), QStringLiteral("N"), RegolaNumero::SopraIlMassimo), 3);
}
