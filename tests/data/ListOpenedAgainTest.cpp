// The unsold list opened again and again (make then model, most of both
// accented): each open shows the program's order at the first screenful,
// a page on and at the end, and the order of what is stored after a write,
// this program's or another connection's.
#include <QRandomGenerator>
#include <functional>
#include <vector>

#include "DataTestUtil.h"
#include "TestSupport.h"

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
    // count, the first screenful, the next, and the last (`whole`: every
    // screenful), against SQLite's own order of the program's comparison.
    void checkOpen(const Verso &v, const char *when, bool whole = false)
    {
        SCOPED_TRACE(std::string(when) + ", " + v.source);
        const std::vector<int> expected = datatest::plainInts(*db, v.plain);
        auto rs = db->openRecordset(QString::fromUtf8(v.source));
        rs->moveLast();
        ASSERT_EQ(rs->recordCount(), int(expected.size()));
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        const int n = int(expected.size());
        std::vector<int> tops{0, 64, n - 64};
        for (int top = 128; whole && top < n - 64; top += 64)
            tops.push_back(top);
        for (const int top : tops) {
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

// Every kind of write this program makes, each followed by two opens in
// both directions, each checked whole: the open after a write of a few
// rows puts those rows in their place in the order kept from before; one the program cannot follow
// row by row (many rows, a rollback, a transaction still open, the table
// emptied at once) sorts again. Then another connection's commit.
TEST_F(ListOpenedAgainTest, AfterEachKindOfWriteTheOpenIsInTheProgramsOrder)
{
    struct Scrittura {
        const char *what;
        std::function<void(Database &)> write;
    };
    const auto sql = [](const char *text) {
        return [text](Database &d) { d.execute(QString::fromUtf8(text)); };
    };
    const Scrittura kScritture[] = {
        {"a save that moves no row", sql("UPDATE Usato SET N = N + 10000 WHERE N IN (42, 43)")},
        {"a make moved to the other end", sql("UPDATE Usato SET Marca = 'ŽIGA' WHERE N IN (52, 53)")},
        {"a model never seen before", sql("UPDATE Usato SET Modello = 'Ìbiza' WHERE N = 123")},
        {"a sale", sql("UPDATE Usato SET Venduta = true WHERE N IN (7, 8, 9)")},
        {"back on sale", sql("UPDATE Usato SET Venduta = false WHERE N IN (10, 11)")},
        {"an add, a Null model",
         sql("INSERT INTO Usato (N, Marca, Modello, Venduta) VALUES (9101, 'Ébano', NULL, false)")},
        {"a delete", sql("DELETE FROM Usato WHERE N IN (14, 9101)")},
        {"a few rows in one statement", sql("UPDATE Usato SET Marca = 'fìat' WHERE N BETWEEN 200 AND 230")},
        {"more rows than are mended", sql("UPDATE Usato SET Modello = 'zoé' WHERE N % 3 = 0")},
        {"an edit, a delete and an add through a recordset",
         [](Database &d) {
             auto rs = d.openRecordset(
                 QStringLiteral("select * from Usato where N between 300 and 302 order by N"));
             rs->edit();
             rs->setValue(QStringLiteral("Marca"), QStringLiteral("àudi"));
             rs->update();
             rs->moveNext();
             rs->remove();
             rs->addNew();
             rs->setValue(QStringLiteral("N"), 9102);
             rs->setValue(QStringLiteral("Marca"), QStringLiteral("Citroën"));
             rs->setValue(QStringLiteral("Modello"), QStringLiteral("C3 ÉLYSÉE"));
             rs->setValue(QStringLiteral("Venduta"), false);
             rs->update();
         }},
        {"a write rolled back",
         [](Database &d) {
             Database::Transaction tx(d);
             d.execute(QStringLiteral("UPDATE Usato SET Marca = 'AAA' WHERE N IN (17, 18)"));
         }},
        {"the table emptied at once and filled again (rows the hook does not see go)",
         [](Database &d) {
             ASSERT_EQ(
                 sqlite3_exec(d.handle(),
                              "CREATE TEMP TABLE Copia AS SELECT * FROM Usato; DELETE FROM Usato; "
                              "INSERT INTO Usato SELECT * FROM Copia WHERE N % 11 <> 0; DROP TABLE Copia",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
         }},
    };
    for (const Verso &v : kVersi) {
        checkOpen(v, "first open");
        for (const Scrittura &s : kScritture) {
            s.write(*db);
            checkOpen(v, s.what, true);
            checkOpen(v, (std::string(s.what) + ", opened again").c_str(), true);
        }
        {
            // opened inside a transaction that then rolls back
            Database::Transaction tx(*db);
            db->execute(QStringLiteral("UPDATE Usato SET Venduta = true WHERE N BETWEEN 20 AND 60"));
            checkOpen(v, "inside a transaction");
        }
        checkOpen(v, "after its rollback");
        db->execute(QStringLiteral("UPDATE Usato SET Marca = 'ÀBARTH' WHERE N = 64"));
        datatest::writeFromAnotherConnection(*db, "UPDATE Usato SET Venduta = 1 WHERE N = 66;"
                                                  "INSERT INTO Usato (N, Marca, Modello, Venduta) "
                                                  "VALUES (9103, 'ÈRBA', 'Ùno', 0)");
        checkOpen(v, "after this program's write and another connection's commit");
        checkOpen(v, "opened again after them");
    }
}

// The unsold list's count is taken at its first open and again only after
// a write that may have changed it: by this program, undone by a rollback,
// or by another connection. A transaction that wrote nothing, begun and
// rolled back (a save refused by its checks), leaves it counted.
TEST_F(ListOpenedAgainTest, TheCountIsTakenAgainOnlyAfterAWrite)
{
    const QString source = QString::fromUtf8(kVersi[0].source);
    auto counts = [&](const char *when) {
        SCOPED_TRACE(when);
        int n = 0;
        int shown = -1;
        const auto plans = testsupport::everyPlanOf(db->handle(), QStringLiteral("Usato"), [&] {
            auto rs = db->openRecordset(source);
            rs->moveLast();
            shown = rs->recordCount();
        });
        for (const auto &p : plans)
            n += p.sql.startsWith(QLatin1String("SELECT count(*)"));
        EXPECT_EQ(shown, datatest::plainInts(*db, "SELECT count(*) FROM Usato WHERE Venduta = 0").front());
        return n;
    };
    EXPECT_EQ(counts("first open"), 1);
    EXPECT_EQ(counts("opened again"), 0);
    {
        Database::Transaction tx(*db); // rolled back, nothing written
    }
    {
        Database::Transaction tx(*db);
        Database::Transaction inner(*db);
        inner.commit();
    }
    EXPECT_EQ(counts("after transactions that wrote nothing"), 0);
    {
        Database::Transaction tx(*db);
        db->execute(QStringLiteral("UPDATE Usato SET Venduta = true WHERE N = 3"));
    }
    EXPECT_EQ(counts("after a write rolled back"), 1);
    db->execute(QStringLiteral("UPDATE Usato SET Venduta = true WHERE N = 3"));
    EXPECT_EQ(counts("after a sale"), 0) << "one row out of the unsold: moved, not counted again";
    EXPECT_EQ(counts("opened again after the sale"), 0);
    datatest::writeFromAnotherConnection(*db, "UPDATE Usato SET Venduta = 0 WHERE N = 3");
    EXPECT_EQ(counts("after another connection's write"), 1);
    EXPECT_EQ(counts("opened again after it"), 0);
}

// A count under a condition kept across this program's writes that move
// rows into or out of it: moved by the rows that left and joined, row by
// row, as each was before the write and is after it, not taken again; taken
// again past the rows followed one by one, and after another program's
// write. Each open shows what a count of what is stored now gives.
TEST_F(ListOpenedAgainTest, ACountFollowsTheRowsThisProgramMovesInAndOutOfItsCondition)
{
    struct Lista {
        const char *what, *source, *plain;
        QVariantList params;
    };
    const Lista liste[] = {
        {"the unsold", kVersi[0].source, "SELECT count(*) FROM Usato WHERE Venduta = 0", {}},
        // (the make compared in the program's order: "fìat" is "FIAT")
        {"a make's unsold",
         "select * from Usato where Venduta = false and Marca = ? order by Modello",
         "SELECT count(*) FROM Usato WHERE Venduta = 0 AND Marca = 'FIAT' COLLATE ITALIANO_2",
         {QStringLiteral("Fiat")}},
        {"a prefix of the make",
         "select * from Usato where Marca like ? order by Marca",
         "SELECT count(*) FROM Usato WHERE Marca >= 'ALF' COLLATE ITALIANO_2 AND Marca < 'ALG' COLLATE "
         "ITALIANO_2",
         {QStringLiteral("àlf*")}},
    };
    const auto sql = [this](const char *text) {
        return [this, text] { db->execute(QString::fromUtf8(text)); };
    };
    struct Scrittura {
        const char *what;
        std::function<void()> write;
        int taken; // counts taken again by the next open
    };
    const Scrittura scritture[] = {
        {"a sale", sql("UPDATE Usato SET Venduta = true WHERE N = 4"), 0},
        {"back on sale", sql("UPDATE Usato SET Venduta = false WHERE N = 5"), 0},
        {"a sold one sold again", sql("UPDATE Usato SET Venduta = true WHERE N IN (6, 4)"), 0},
        {"three sold in one statement", sql("UPDATE Usato SET Venduta = true WHERE N IN (7, 8, 9)"), 0},
        {"a make written in the program's order", sql("UPDATE Usato SET Marca = 'FÌAT' WHERE N = 12"), 0},
        {"a make into the prefix and one out of it",
         sql("UPDATE Usato SET Marca = CASE WHEN N = 13 THEN 'Alfa' ELSE 'ZETA' END WHERE N IN (13, 14)"), 0},
        {"a sale through a recordset",
         [this] {
             auto rs = db->openRecordset(QStringLiteral("select * from Usato where N = 17"));
             rs->edit();
             rs->setValue(QStringLiteral("Venduta"), true);
             rs->setValue(QStringLiteral("Marca"), QStringLiteral("ÀLFA ROMÈO"));
             rs->update();
         },
         0},
        {"a write that changes no row", sql("UPDATE Usato SET Venduta = false WHERE N = -1"), 0},
        {"more rows than are followed one by one",
         sql("UPDATE Usato SET Venduta = NOT Venduta, Marca = 'FIAT' WHERE N BETWEEN 100 AND 200"), 1},
        {"a sale, or back on sale, by another program",
         [this] {
             datatest::writeFromAnotherConnection(*db, "UPDATE Usato SET Venduta = 1 - Venduta WHERE N = 20");
         },
         1},
    };
    for (const Lista &l : liste) {
        SCOPED_TRACE(l.what);
        const auto open = [&](const char *when) {
            SCOPED_TRACE(when);
            int taken = 0;
            int shown = -1;
            const auto plans = testsupport::everyPlanOf(db->handle(), QStringLiteral("Usato"), [&] {
                auto rs = db->openRecordset(QString::fromUtf8(l.source), RecordsetType::Dynaset, l.params);
                rs->moveLast();
                shown = rs->recordCount();
            });
            for (const auto &p : plans)
                taken += p.sql.startsWith(QLatin1String("SELECT count(*)"));
            EXPECT_EQ(shown, datatest::plainInts(*db, l.plain).front());
            return taken;
        };
        EXPECT_EQ(open("first open"), 1);
        for (const Scrittura &w : scritture) {
            w.write();
            EXPECT_EQ(open(w.what), w.taken) << w.what;
            EXPECT_EQ(open("opened again"), 0);
        }
    }
}

} // namespace
