// Long lists read only what is shown: a jump into the middle of a table in
// its own order reads keys to get there, and a list in an order of its
// fields shows its first or last rows before sorting every key.
#include <QRandomGenerator>
#include <vector>

#include "DataTestUtil.h"
#include "TestSupport.h"

using datatest::DataTest;

namespace {

constexpr int kRows = 3000;

// Rows with texts that repeat and some without a text, so an order has ties
// and Nulls; N tells the rows apart.
void addMixedRows(Database &db, int count)
{
    Database::Transaction tx(db);
    for (int i = 1; i <= count; ++i) {
        const QVariant testo =
            i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("t%1").arg(i % 97, 2, 10, QLatin1Char('0')));
        db.execute(QStringLiteral("INSERT INTO Righe (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                   {i, testo, i % 7});
    }
    tx.commit();
}

// The N of every row in the source's order, read one after the other.
std::vector<int> wholeOrder(Database &db, const QString &source)
{
    auto rs = db.openRecordset(source, RecordsetType::Snapshot);
    std::vector<int> out;
    for (; !rs->eof(); rs->moveNext())
        out.push_back(rs->value(QStringLiteral("N")).toInt());
    return out;
}

class ListPositionsTest : public DataTest, public ::testing::WithParamInterface<const char *>
{
};

// After MoveLast, the scroll bar dragged to the middle: the rows there are
// the right ones, in order, read without reading every row on the way.
TEST_P(ListPositionsTest, JumpToTheMiddleShowsTheRowsThere)
{
    addMixedRows(*db, kRows);
    const QString source = QString::fromUtf8(GetParam());
    const std::vector<int> expected = wholeOrder(*db, source);
    const int n = int(expected.size());

    auto rs = db->openRecordset(source);
    rs->moveLast();
    ASSERT_EQ(rs->value(QStringLiteral("N")).toInt(), expected.back());
    const int fn = rs->fieldIndex(QStringLiteral("N")), ft = rs->fieldIndex(QStringLiteral("Testo"));
    for (int p = n - 20; p < n; ++p) // the last screenful, as the grid reads it
        rs->valueAt(p, ft);
    const int middle = n / 2;
    const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Righe"), [&] {
        rs->prefetch(middle, 64);
        for (int p = middle; p < middle + 64; ++p)
            EXPECT_EQ(rs->valueAt(p, fn).toInt(), expected[size_t(p)]) << "at " << p;
    });
    // The way there is skipped as keys; the rows are read only there.
    bool skipped = false;
    for (const auto &p : plans) {
        const bool keys = p.sql.startsWith(QStringLiteral("SELECT rowid FROM"));
        skipped = skipped || (keys && p.sql.contains(QStringLiteral("OFFSET")));
        EXPECT_TRUE(keys || !p.sql.contains(QStringLiteral("ORDER BY")))
            << "rows read on the way: " << p.sql.toStdString();
    }
    EXPECT_TRUE(skipped);

    // Moving from there, and back to the rows met on the way.
    rs->setAbsolutePosition(middle);
    rs->movePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected[size_t(middle - 1)]);
    EXPECT_EQ(rs->absolutePosition(), middle - 1);
    const QByteArray mark = rs->bookmark();
    rs->move(300);
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected[size_t(middle + 299)]);
    EXPECT_EQ(rs->valueAt(n - 1, fn).toInt(), expected.back());
    rs->setBookmark(mark);
    EXPECT_EQ(rs->absolutePosition(), middle - 1);
    EXPECT_EQ(rs->recordCount(), n);
    rs->moveFirst();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected.front());
}

// Jumps far into a long list, moves around them and deletes there: every
// row stays where the whole order puts it.
TEST_P(ListPositionsTest, JumpsMovesAndDeletesAgreeWithTheWholeOrder)
{
    addMixedRows(*db, 3 * kRows);
    const QString source = QString::fromUtf8(GetParam());
    std::vector<int> expected = wholeOrder(*db, source);
    auto rs = db->openRecordset(source);
    const int fn = rs->fieldIndex(QStringLiteral("N"));
    QRandomGenerator rnd(7);
    int at = 0;
    for (int step = 0; step < 400; ++step) {
        const int n = int(expected.size());
        const int op = int(rnd.bounded(6));
        SCOPED_TRACE(QStringLiteral("step %1 op %2 at %3").arg(step).arg(op).arg(at).toStdString());
        if (op == 0) {
            at = int(rnd.bounded(quint32(n)));
            rs->setAbsolutePosition(at);
        } else if (op == 1) {
            const int p = int(rnd.bounded(quint32(n)));
            ASSERT_EQ(rs->valueAt(p, fn).toInt(), expected[size_t(p)]) << "at " << p;
            continue;
        } else if (op == 2) {
            const int k = int(rnd.bounded(3001)) - 1500;
            if (at + k < 0 || at + k >= n)
                continue;
            rs->move(k);
            at += k;
        } else if (op == 3) {
            rs->remove();
            expected.erase(expected.begin() + at);
            rs->moveNext();
            if (at == int(expected.size())) {
                ASSERT_TRUE(rs->eof());
                rs->moveLast();
                at = int(expected.size()) - 1;
            }
        } else if (op == 4) {
            if (at == 0)
                continue;
            rs->movePrevious();
            --at;
        } else {
            rs->moveLast();
            at = n - 1;
        }
        ASSERT_EQ(rs->value(fn).toInt(), expected[size_t(at)]);
        if (step % 3 == 0) {
            ASSERT_EQ(rs->absolutePosition(), at);
        }
    }
    EXPECT_EQ(rs->recordCount(), int(expected.size()));
}

// A grid dragged to the middle, then scrolled a screenful at a time down
// and back up past where it landed: each row shown is the one the whole
// order has there, with its own values (Nulls included), also once more
// rows were shown than the recordset keeps.
TEST_P(ListPositionsTest, ScrollingBothWaysFromTheMiddleShowsEveryRowInOrder)
{
    addMixedRows(*db, 3 * kRows);
    const QString source = QString::fromUtf8(GetParam());
    const std::vector<int> expected = wholeOrder(*db, source);
    std::vector<QVariant> testi;
    {
        auto all = db->openRecordset(source, RecordsetType::Snapshot);
        for (; !all->eof(); all->moveNext())
            testi.push_back(all->value(QStringLiteral("Testo")));
    }
    const int n = int(expected.size());
    auto rs = db->openRecordset(source);
    const int fn = rs->fieldIndex(QStringLiteral("N")), ft = rs->fieldIndex(QStringLiteral("Testo"));
    const int middle = n / 2;
    auto screenful = [&](int first) {
        rs->prefetch(first, 64, {fn, ft});
        for (int p = first; p < first + 64 && p < n; ++p) {
            ASSERT_EQ(rs->valueAt(p, fn).toInt(), expected[size_t(p)]) << "at " << p;
            ASSERT_EQ(rs->valueAt(p, ft), testi[size_t(p)]) << "at " << p;
        }
    };
    for (int first = middle; first < std::min(n, middle + 2500); first += 64)
        screenful(first);
    for (int first = middle - 64; first > middle - 2500; first -= 64)
        screenful(first);
    EXPECT_EQ(rs->recordCount(), n);
}

// A list scrolled on stretch after stretch, each far past the last (and
// then back), as a long scroll reads it, on a table with rows deleted here
// and there so that no row's position is its number: each screenful shows
// the rows the whole order has there.
TEST_P(ListPositionsTest, FarStretchesOneAfterAnotherShowTheirOwnRows)
{
    addMixedRows(*db, 4 * kRows);
    db->execute(QStringLiteral("DELETE FROM Righe WHERE N % 13 = 5 OR (N > 4000 AND N < 4400)"));
    const QString source = QString::fromUtf8(GetParam());
    const std::vector<int> expected = wholeOrder(*db, source);
    const int n = int(expected.size());
    auto rs = db->openRecordset(source);
    const int fn = rs->fieldIndex(QStringLiteral("N"));
    const auto screenful = [&](int first) {
        rs->prefetch(first, 64, {fn});
        for (int p = first; p < first + 64 && p < n; ++p)
            ASSERT_EQ(rs->valueAt(p, fn).toInt(), expected[size_t(p)]) << "at " << p;
    };
    rs->moveLast(); // as a list opens
    const int stretches[] = {n / 4,        n / 4 + 1500, n / 4 + 3100, n - 2000, n / 4 + 4700,
                             n / 4 + 1700, n / 4 - 1600, 1400,         n / 2};
    for (int first : stretches) {
        SCOPED_TRACE(first);
        screenful(first);
        screenful(first + 64); // scrolled on from there
    }
    EXPECT_EQ(rs->recordCount(), n);
}

// After the first block and the count, as a grid takes them, Ctrl+End and
// the last screenful: the rows come from the end, no key of the rest read.
TEST_P(ListPositionsTest, TheLastRowsAfterTheCountAreReadFromTheEnd)
{
    addMixedRows(*db, kRows);
    const QString source = QString::fromUtf8(GetParam());
    const std::vector<int> expected = wholeOrder(*db, source);
    const int n = int(expected.size());
    const struct {
        const char *caso;
        int riga;
    } casi[] = {{"last row", n - 1}, {"last screenful", n - 20}, {"a row before the end", n - 200}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        auto rs = db->openRecordset(source);
        rs->prefetch(0, 64);
        ASSERT_EQ(rs->recordCount(), n);
        int lette = 0;
        const auto conta = [](unsigned, void *ctx, void *, void *) {
            ++*static_cast<int *>(ctx);
            return 0;
        };
        sqlite3_trace_v2(db->handle(), SQLITE_TRACE_ROW, conta, &lette);
        rs->setAbsolutePosition(c.riga);
        const int n0 = rs->value(QStringLiteral("N")).toInt();
        sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
        EXPECT_EQ(n0, expected[size_t(c.riga)]);
        EXPECT_LE(lette, 300);
        EXPECT_EQ(rs->absolutePosition(), c.riga);
        // and on from there to the first row, every row in its place
        rs->moveFirst();
        EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected.front());
        rs->moveLast();
        EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected.back());
        rs->setAbsolutePosition(n / 2);
        EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected[size_t(n / 2)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ListPositionsTest,
                         ::testing::Values("Righe", "select * from Righe where Gruppo <> 3"),
                         [](const auto &testInfo) { return std::to_string(testInfo.index); });

// Each order, read from its first rows and from its last, agrees with the
// whole order: ties broken the same way, Nulls at the same end.
TEST_F(DataTest, AnOrderReadFromEitherEndAgreesWithTheWholeOrder)
{
    addMixedRows(*db, kRows);
    const char *const sources[] = {
        "select * from Righe order by Testo",
        "select * from Righe order by Testo desc",
        "select * from Righe where Gruppo <> 3 order by Testo desc",
        "select * from Righe where Gruppo <> 3 order by Gruppo, Testo DESC",
        "select * from Righe order by [Testo] asc, N desc",
    };
    for (const char *text : sources) {
        SCOPED_TRACE(text);
        const QString source = QString::fromUtf8(text);
        const std::vector<int> expected = wholeOrder(*db, source);
        const int n = int(expected.size());
        ASSERT_GT(n, 200);

        // The first rows, then the count, without sorting every key.
        auto rs = db->openRecordset(source);
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Righe"), [&] {
            for (int k = 0; k < 64; ++k) {
                ASSERT_FALSE(rs->eof());
                EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected[size_t(k)]) << "at " << k;
                if (k < 63)
                    rs->moveNext();
            }
            const int known = rs->knownCount(); // an order of texts is counted as it is read
            EXPECT_TRUE(known == -1 || known == n) << known;
            EXPECT_EQ(rs->recordCount(), n);
            EXPECT_EQ(rs->knownCount(), n);
        });
        for (const auto &p : plans) {
            if (p.sql.contains(QStringLiteral("ORDER BY"))) {
                EXPECT_TRUE(p.sql.contains(QStringLiteral("LIMIT")))
                    << "every key sorted: " << p.sql.toStdString();
            }
        }

        // The last rows, going back from MoveLast, with their positions.
        auto back = db->openRecordset(source);
        back->moveLast();
        EXPECT_EQ(back->absolutePosition(), n - 1);
        for (int k = n - 1; k >= n - 64; --k) {
            EXPECT_EQ(back->value(QStringLiteral("N")).toInt(), expected[size_t(k)]) << "at " << k;
            back->movePrevious();
        }
        // Further in: every key, the same order.
        EXPECT_EQ(back->absolutePosition(), n - 65);
        back->setAbsolutePosition(n / 2);
        EXPECT_EQ(back->value(QStringLiteral("N")).toInt(), expected[size_t(n / 2)]);
        back->moveFirst();
        EXPECT_EQ(back->value(QStringLiteral("N")).toInt(), expected.front());
    }
}

// A short list in an order is read whole by its first read, count included.
TEST_F(DataTest, AShortOrderedListIsReadWholeAtOnce)
{
    addRighe(10);
    auto rs = db->openRecordset(QStringLiteral("select * from Righe order by N desc"));
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 10);
    EXPECT_EQ(rs->knownCount(), 10);
    rs->moveLast();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 1);
    EXPECT_EQ(rs->absolutePosition(), 9);
}

// Saving through a list shown from its ends keeps the rows it was opened
// with: the keys are fixed before the write.
TEST_F(DataTest, AWriteFixesTheRowsOfAnOrderShownFromItsEnds)
{
    addRighe(200);
    auto rs = db->openRecordset(QStringLiteral("select * from Righe order by N desc"));
    rs->moveLast();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 1);
    db->execute(QStringLiteral("INSERT INTO Righe (N, Testo, Gruppo) VALUES (1000, 'nuova', 1)"));
    EXPECT_EQ(rs->recordCount(), 200);
    rs->moveFirst();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 200);
    rs->remove();
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 199);
    EXPECT_EQ(rs->recordCount(), 199);
    rs->requery();
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 1000);
    EXPECT_EQ(rs->recordCount(), 200);
}

} // namespace
