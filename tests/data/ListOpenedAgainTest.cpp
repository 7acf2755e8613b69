// The unsold list opened again and again (make then model, most of both
// accented): each open shows the program's order at the first screenful,
// a page on and at the end, and the order of what is stored after a write,
// this program's or another connection's.
#include <QRandomGenerator>
#include <vector>

#include "DataTestUtil.h"

using datatest::DataTest;

namespace {

struct Verso {
    const char *source, *plain;
};
const Verso kVersi[] = {
    {"select * from Usato where Venduta = false order by Marca, Modello",
     "SELECT N FROM Usato WHERE Venduta = 0 ORDER BY Marca COLLATE ITALIAN, Modello COLLATE ITALIAN, rowid"},
    {"select * from Usato where Venduta = false order by Marca desc, Modello desc",
     "SELECT N FROM Usato WHERE Venduta = 0 "
     "ORDER BY Marca COLLATE ITALIAN DESC, Modello COLLATE ITALIAN DESC, rowid DESC"},
};

class ListOpenedAgainTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        datatest::declareVehicles(QStringLiteral("Usato"));
        db = Database::open(QStringLiteral("Prova.mdb"));
        static const char *const marche[] = {"CITROËN", "ŠKODA", "LANCIÀ", "fìat",  "ALFA ROMÈO",
                                             "D'ÒRO",   "AÙDI",  "Séat",   "Ébano", "FIAT"};
        static const char *const modelli[] = {"MÉGANE", "C3 ÉLYSÉE", "PANDÀ",    "scénic", "ZOÉ",
                                              "ÒPEN",   "500 È",     "Y 10 Più", "PANDA",  "àlto"};
        Database::Transaction tx(*db);
        QRandomGenerator rnd(11);
        for (int i = 1; i <= 3000; ++i)
            db->execute(QStringLiteral("INSERT INTO Usato (N, Marca, Modello, Venduta) VALUES (?, ?, ?, ?)"),
                        {i, QString::fromUtf8(marche[rnd.bounded(10)]),
                         QString::fromUtf8(modelli[rnd.bounded(10)]), i % 5 < 2});
        tx.commit();
    }

    // The list opened as the main window opens it (at its last row): its
    // count, the first screenful, the next, and the last, against SQLite's
    // own order of the program's comparison.
    void checkOpen(const Verso &v, const char *when)
    {
        SCOPED_TRACE(std::string(when) + ", " + v.source);
        const std::vector<int> expected = datatest::plainInts(*db, v.plain);
        auto rs = db->openRecordset(QString::fromUtf8(v.source));
        rs->moveLast();
        ASSERT_EQ(rs->recordCount(), int(expected.size()));
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        const int n = int(expected.size());
        for (const int top : {0, 64, n - 64}) {
            rs->prefetch(top, 64, {fn});
            for (int q = top; q < top + 64; ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), expected[size_t(q)]) << "at " << q;
        }
    }
};

// Opened three times with nothing written between; after this program
// moves a row to the other end, sells one and adds one; after another
// connection renames a model, sells rows and adds rows.
TEST_F(ListOpenedAgainTest, EachOpenIsInTheProgramsOrderOfWhatIsStoredNow)
{
    for (const Verso &v : kVersi) {
        for (const char *when : {"first open", "opened again", "a third time"})
            checkOpen(v, when);
        db->execute(QStringLiteral("UPDATE Usato SET Marca = 'ŽIGA' WHERE N = (SELECT min(N) FROM Usato "
                                   "WHERE Venduta = 0 AND Marca = 'ALFA ROMÈO')"));
        db->execute(QStringLiteral("UPDATE Usato SET Venduta = true WHERE N = 5"));
        db->execute(QStringLiteral("INSERT INTO Usato (N, Marca, Modello, Venduta) "
                                   "VALUES (9001, 'Àbarth', 'PÙNTO', false)"));
        checkOpen(v, "after this program's writes");
        checkOpen(v, "opened again after them");
        datatest::writeFromAnotherConnection(
            *db, "UPDATE Usato SET Modello = 'ÀLTO' WHERE Modello = 'PANDA';"
                 "UPDATE Usato SET Venduta = 1 WHERE N % 7 = 0;"
                 "INSERT INTO Usato (N, Marca, Modello, Venduta) VALUES (9002, 'ÈRBA', 'Ùno', 0), "
                 "(9003, 'AAA', NULL, 0)");
        checkOpen(v, "after another connection's commit");
        checkOpen(v, "opened again after it");
    }
}

} // namespace
