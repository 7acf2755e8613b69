// A beginning typed in a list's search box, the list in table order (the
// dossier lists: every dossier, or the unsold ones): its first screenfuls
// touch a small share of the pages that reading every match through its
// index touches, however many rows the beginning finds; a beginning found
// nowhere stops at the index. The rows, their order and the count are
// plain SQLite's.
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "DataTestUtil.h"
#include "SqlTranslate.h"

namespace {

using datatest::DataTest;

constexpr int kUsati = 100000;

// The pages SQLite asked its cache for on the connection while `work` ran.
qint64 pagineChieste(sqlite3 *db, const std::function<void()> &work)
{
    int cur = 0, hi = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &cur, &hi, 1);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 1);
    work();
    qint64 pages = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &cur, &hi, 1);
    pages += cur;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 1);
    return pages + cur;
}

class SearchFirstPageTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        datatest::declareVehicles(QStringLiteral("Usato"));
        db = Database::open(QStringLiteral("Prova.mdb"));
        // Most rows one make, a few hundredths another (some of them
        // accented), one in a hundred a third; two in five sold.
        const QByteArray fill =
            QByteArrayLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ") +
            QByteArray::number(kUsati) +
            QByteArrayLiteral(") INSERT INTO Usato (N, Marca, Modello, Venduta) "
                              "SELECT i, CASE WHEN i % 100 < 70 THEN 'FIAT' "
                              "WHEN i % 100 < 75 THEN 'LANCIA' WHEN i % 100 = 75 THEN "
                              "'Lancià' WHEN i % 100 = 76 THEN 'SAAB' ELSE 'OPEL' END, "
                              "'M' || (i % 37), i % 5 < 2 FROM k");
        ASSERT_EQ(sqlite3_exec(db->handle(), fill.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db->handle());
    }
};

} // namespace

TEST_F(SearchFirstPageTest, ABeginningReadsItsFirstScreenfulsNotEveryRowFound)
{
    const struct {
        const char *typed;
        bool unsold; // the unsold list's condition before the search
        const char *plain;
        // the pages of every match read through the index: the first
        // screenfuls touch under a quarter of them (else no more than them)
        const char *everyMatch;
        bool fewPages;
    } searches[] = {
        // most of the table, from an index holding every term
        {"fi", false, "SELECT N FROM Usato WHERE Marca LIKE 'fi%' ORDER BY rowid",
         "SELECT count(*) FROM Usato WHERE Marca COLLATE ITALIANO_2 >= 'FI' AND "
         "Marca COLLATE ITALIANO_2 < 'FI' || char(1114111)",
         true},
        // a few hundredths, each entry's row read for the other term
        {"lancia", true, "SELECT N FROM Usato WHERE Venduta = 0 AND Marca LIKE 'lancia%' ORDER BY rowid",
         "SELECT count(*) FROM Usato WHERE Marca COLLATE ITALIANO_2 >= 'LANCIA' AND "
         "Marca COLLATE ITALIANO_2 < 'LANCIA' || char(1114111) AND Venduta = 0",
         true},
        // one in a hundred: the keys of its range
        {"saab", true, "SELECT N FROM Usato WHERE Venduta = 0 AND Marca LIKE 'saab%' ORDER BY rowid",
         "SELECT count(*) FROM Usato WHERE Marca COLLATE ITALIANO_2 >= 'SAAB' AND "
         "Marca COLLATE ITALIANO_2 < 'SAAB' || char(1114111) AND Venduta = 0",
         false},
        // found nowhere, in either list: the index says so
        {"zz", false, "SELECT N FROM Usato WHERE Marca LIKE 'zz%' ORDER BY rowid",
         "SELECT count(*) FROM Usato WHERE Marca COLLATE ITALIANO_2 >= 'ZZ' AND "
         "Marca COLLATE ITALIANO_2 < 'ZZ' || char(1114111)",
         false},
        {"zz", true, "SELECT N FROM Usato WHERE Venduta = 0 AND Marca LIKE 'zz%' ORDER BY rowid",
         "SELECT count(*) FROM Usato WHERE Marca COLLATE ITALIANO_2 >= 'ZZ' AND "
         "Marca COLLATE ITALIANO_2 < 'ZZ' || char(1114111) AND Venduta = 0",
         false},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(std::string(s.typed) + (s.unsold ? " among the unsold" : ""));
        const std::vector<int> expected = datatest::plainInts(*db, s.plain);
        const int n = int(expected.size());
        const qint64 every =
            pagineChieste(db->handle(), [&] { EXPECT_GE(datatest::plainInts(*db, s.everyMatch).at(0), 0); });
        const QString source = QStringLiteral("SELECT * FROM [Usato] where ") +
                               (s.unsold ? QStringLiteral("[Venduta] = false and ") : QString()) +
                               QStringLiteral("[Marca] like ? ESCAPE '\\'");
        std::unique_ptr<Recordset> rs;
        int fn = -1;
        const qint64 pages = pagineChieste(db->handle(), [&] {
            rs = db->openRecordset(source, RecordsetType::Dynaset, {likeSearch(QString::fromUtf8(s.typed))});
            fn = rs->fieldIndex(QStringLiteral("N"));
            datatest::screenfulsAre(*rs, fn, expected, {0, 64});
        });
        if (s.fewPages)
            EXPECT_LT(pages * 4, every)
                << "pages of the first screenfuls " << pages << ", of every match " << every;
        else
            EXPECT_LE(pages, every + 16)
                << "pages of the first screenfuls " << pages << ", of every match " << every;
        EXPECT_EQ(rs->recordCount(), n);
        datatest::screenfulsAre(*rs, fn, expected, {std::max(0, n - 64)});
    }
}
