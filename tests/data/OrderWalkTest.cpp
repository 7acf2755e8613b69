// A list in an order an index serves is read a stretch at a time from the
// key next to it, from either end and from anywhere in the middle: the rows
// are those of the whole order, in the same places, and no read sorts them
// all.
#include <QRandomGenerator>
#include <sqlite3.h>
#include <vector>

#include "DataTestUtil.h"
#include "TestSupport.h"

using datatest::DataTest;

namespace {

constexpr int kRows = 10000;

class OrderWalkTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Schema::add({QStringLiteral("Prova.mdb"),
                     QStringLiteral("Voci"),
                     {{QStringLiteral("N"), FieldType::Long},
                      {QStringLiteral("Testo"), FieldType::Text, 40},
                      {QStringLiteral("Gruppo"), FieldType::Integer},
                      {QStringLiteral("Giorno"), FieldType::DateTime}},
                     {{QStringLiteral("Testo"), {QStringLiteral("Testo")}, false, false},
                      {QStringLiteral("GruppoTesto"),
                       {QStringLiteral("Gruppo"), QStringLiteral("Testo")},
                       false,
                       false},
                      {QStringLiteral("Giorno"), {QStringLiteral("Giorno")}, false, false}}});
        db = Database::open(QStringLiteral("Prova.mdb"));
        // Texts that repeat in either case, Nulls among texts and dates, ties everywhere.
        Database::Transaction tx(*db);
        for (int i = 1; i <= kRows; ++i) {
            const QString t = QStringLiteral("%1%2")
                                  .arg(i % 3 ? QStringLiteral("v") : QStringLiteral("V"))
                                  .arg(i % 211, 3, 10, QLatin1Char('0'));
            db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (?, ?, ?, ?)"),
                        {i, i % 13 == 0 ? QVariant() : QVariant(t), i % 5,
                         i % 4 == 0 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays(i % 97))});
        }
        tx.commit();
    }

    // N in the order of `sql`, run as written on the connection.
    std::vector<int> plainOrder(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
        std::vector<int> out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return out;
    }

    // Reads the source every way a list does and compares each row with `expected`.
    void checkOrder(const QString &source, const std::vector<int> &expected, bool indexed)
    {
        const int n = int(expected.size());
        auto rs = db->openRecordset(source);
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] {
            // forward from the first row, as a grid scrolls
            for (int p = 0; p < n; ++p)
                ASSERT_EQ(rs->valueAt(p, fn).toInt(), expected[size_t(p)]) << "at " << p;
        });
        for (const auto &p : plans) {
            if (indexed && p.sql.contains(QStringLiteral("ORDER BY"))) {
                EXPECT_TRUE(p.sql.contains(QStringLiteral("LIMIT")))
                    << "every key sorted: " << p.sql.toStdString();
            }
        }
        EXPECT_EQ(rs->recordCount(), n);

        // back from the last row
        auto back = db->openRecordset(source);
        back->moveLast();
        for (int p = n - 1; p >= 0; --p) {
            ASSERT_FALSE(back->bof());
            ASSERT_EQ(back->value(fn).toInt(), expected[size_t(p)]) << "at " << p;
            back->movePrevious();
        }
        EXPECT_TRUE(back->bof());

        // jumps anywhere, then a screenful either way from there
        auto jumps = db->openRecordset(source);
        QRandomGenerator rnd(11);
        for (int k = 0; k < 30; ++k) {
            const int p = int(rnd.bounded(quint32(n)));
            jumps->setAbsolutePosition(p);
            ASSERT_EQ(jumps->value(fn).toInt(), expected[size_t(p)]) << "at " << p;
            for (int q = std::max(0, p - 70); q < std::min(n, p + 70); ++q)
                ASSERT_EQ(jumps->valueAt(q, fn).toInt(), expected[size_t(q)]) << "near " << p << " at " << q;
            ASSERT_EQ(jumps->absolutePosition(), p);
        }
    }
};

struct Case {
    const char *source;
    const char *plain; // the same order on plain SQLite, with the program's collation
    bool indexed;      // an index serves it: no read sorts every key
};

} // namespace

TEST_F(OrderWalkTest, EveryStretchOfAnIndexedOrderIsWhereTheWholeOrderPutsIt)
{
    const Case cases[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIAN, rowid",
         true},
        // ties going down still come in table order: no index gives that
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIAN DESC, rowid", false},
        {"select * from Voci where Gruppo <> 3 order by Giorno",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno, rowid", true},
        {"select * from Voci order by Giorno desc", "SELECT N FROM Voci ORDER BY Giorno DESC, rowid", false},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIAN, rowid", true},
        {"select * from Voci where Testo like 'v1*' order by Gruppo desc, Testo desc",
         "SELECT N FROM Voci WHERE Testo LIKE 'v1%' ORDER BY Gruppo DESC, Testo COLLATE ITALIAN DESC, rowid",
         false},
        {"select * from Voci where Testo like 'v1*' order by Gruppo, Testo",
         "SELECT N FROM Voci WHERE Testo LIKE 'v1%' ORDER BY Gruppo, Testo COLLATE ITALIAN, rowid", true},
        {"select * from Voci order by Gruppo, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIAN DESC, rowid", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<int> expected = plainOrder(c.plain);
        ASSERT_GT(expected.size(), 300u);
        checkOrder(QString::fromUtf8(c.source), expected, c.indexed);
    }
}

// Texts beyond ASCII sort by the program's comparison (accents and case
// aside), which the stored order does not know: the list keeps that order.
TEST_F(OrderWalkTest, TextsBeyondAsciiKeepTheProgramsOrder)
{
    for (const char *t : {"èrba", "Erbz", "ERBA", "erb", "Ébano"})
        db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (?, ?, 1)"),
                    {kRows + int(qHash(QByteArray(t)) % 1000), QString::fromUtf8(t)});
    for (const char *source :
         {"select * from Voci order by Testo", "select * from Voci order by Gruppo, Testo"}) {
        SCOPED_TRACE(source);
        const QString s = QString::fromUtf8(source);
        const std::vector<int> expected =
            plainOrder(s.contains(QLatin1String("Gruppo"))
                           ? "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIAN, rowid"
                           : "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIAN, rowid");
        checkOrder(s, expected, false);
    }
}
