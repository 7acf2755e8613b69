// A list in an order an index serves is read a stretch at a time from the
// key next to it, from either end and from anywhere in the middle: the rows
// are those of the whole order, in the same places, and no read sorts them
// all.
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <vector>

#include "Convert.h"
#include "DataTestUtil.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"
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

    struct Nome {
        const char *testo;
        int volte; // rows of it
    };
    // Rows of each name after the first kRows, the names taken in turn so
    // that each name's rowids are spread; one row in three has no day, the
    // others one of `giorni` days. The index of the make and model's kind
    // is made over them. Each new row's N with its text.
    std::map<int, const char *> aggiungiAGiri(const std::vector<Nome> &nomi, int giorni)
    {
        std::map<int, const char *> testoDi;
        int giri = 0;
        for (const Nome &x : nomi)
            giri = std::max(giri, x.volte);
        int n = kRows;
        for (int giro = 0; giro < giri; ++giro)
            for (const Nome &x : nomi)
                if (giro < x.volte) {
                    ++n;
                    testoDi[n] = x.testo;
                    db->execute(
                        QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (?, ?, ?, ?)"),
                        {n, QString::fromUtf8(x.testo), n % 5,
                         n % 3 ? QVariant(QDate(2024, 1, 1).addDays(n % giorni)) : QVariant()});
                }
        // an index whose first column is the accented one, as the make's and model's
        db->execute(QStringLiteral("CREATE INDEX \"Voci.TestoGiorno\" ON Voci (Testo, Giorno)"));
        return testoDi;
    }

    // The rows past the first kRows replaced by each text's rows in turn,
    // so that a text's rowids are spread; with `giorni`, two rows in three
    // have one of that many days.
    void sostituisciAGiri(const std::vector<std::pair<QString, int>> &testi, int giorni = 0)
    {
        db->execute(QStringLiteral("DELETE FROM Voci WHERE N > ?"), {kRows});
        Database::Transaction tx(*db);
        int giri = 0;
        for (const auto &x : testi)
            giri = std::max(giri, x.second);
        int n = kRows;
        for (int giro = 0; giro < giri; ++giro)
            for (const auto &[testo, volte] : testi)
                if (giro < volte) {
                    ++n;
                    db->execute(
                        QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (?, ?, ?, ?)"),
                        {n, testo, n % 5,
                         giorni && n % 3 ? QVariant(QDate(2024, 1, 1).addDays(n % giorni)) : QVariant()});
                }
        tx.commit();
    }

    // The first column of each row of the source, as a chooser lists it.
    QStringList namesOf(const QString &source, const QVariantList &values = {})
    {
        QStringList out;
        auto rs = db->openRecordset(source, RecordsetType::Snapshot, values);
        for (; !rs->eof(); rs->moveNext())
            out << (rs->value(0).isNull() ? QStringLiteral("<null>") : rs->value(0).toString());
        return out;
    }
    // The same of `sql`, run as written on the connection.
    QStringList plainNamesOf(const char *sql)
    {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(st) == SQLITE_ROW)
            out << (sqlite3_column_type(st, 0) == SQLITE_NULL
                        ? QStringLiteral("<null>")
                        : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        return out;
    }

    // N in the order of `sql`, run as written on the connection.
    std::vector<int> plainOrder(const char *sql) { return datatest::plainInts(*db, sql); }

    struct NumeroTesto {
        int n;
        QString testo; // "-" for Null
    };
    // N and Testo, the first two columns of `sql`, in its order.
    std::vector<NumeroTesto> plainRows(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
        std::vector<NumeroTesto> out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back({sqlite3_column_int(st, 0), sqlite3_column_type(st, 1) == SQLITE_NULL
                                                          ? QStringLiteral("-")
                                                          : QString::fromUtf8(reinterpret_cast<const char *>(
                                                                sqlite3_column_text(st, 1)))});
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

        // up from the last screenful a screenful at a time, each read top
        // down, as PageUp from the end of a list reads it
        auto pages = db->openRecordset(source);
        pages->moveLast();
        for (int top = n - 64; top > -64; top -= 64)
            for (int q = std::max(0, top); q < top + 64; ++q)
                ASSERT_EQ(pages->valueAt(q, fn).toInt(), expected[size_t(q)])
                    << "page at " << top << ", " << q;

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

    // `sql` run by another connection on the same file.
    void scriviDaAltraConnessione(const QByteArray &sql) { datatest::writeFromAnotherConnection(*db, sql); }

    // A grid scrolled over the whole list a block of rows at a time, each
    // block read at once: down from the first row, or up from the last.
    void checkScroll(const QString &source, const std::vector<int> &expected, int block, bool down = true)
    {
        auto rs = db->openRecordset(source);
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        const int n = int(expected.size());
        for (int k = 0; k < n; k += block) {
            const int top = down ? k : std::max(0, n - k - block);
            const int count = std::min(block, down ? n - top : n - k - top);
            rs->prefetch(top, count, {fn});
            for (int q = top; q < top + count; ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), expected[size_t(q)]) << "scrolled to " << q;
        }
    }

    // Each shape of rows written in turn (sostituisciAGiri), each order
    // read every way a list reads it, then `more` of it.
    struct Forma {
        const char *name;
        std::vector<std::pair<QString, int>> rows; // text, rows of it
    };
    using Ordine = std::pair<const char *, const char *>; // the source, its plain order
    void checkShapes(const std::vector<Forma> &shapes, const std::vector<Ordine> &orders,
                     const std::function<void(const QString &, const std::vector<int> &)> &more = {})
    {
        for (const Forma &shape : shapes) {
            SCOPED_TRACE(shape.name);
            sostituisciAGiri(shape.rows);
            for (const auto &[source, plain] : orders) {
                SCOPED_TRACE(source);
                const std::vector<int> expected = plainOrder(plain);
                checkOrder(QString::fromUtf8(source), expected, true);
                if (more)
                    more(QString::fromUtf8(source), expected);
                if (HasFailure())
                    return;
            }
        }
    }
};

struct Case {
    const char *source;
    const char *plain; // the same order on plain SQLite, with the program's collation
    bool indexed;      // an index serves it: no read sorts every key
};

// The orders of the accented text column: up and down, with a condition,
// with a further term.
const Case kOrdiniDelTesto[] = {
    {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid",
     true},
    {"select * from Voci order by Testo desc",
     "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC", true},
    {"select * from Voci where Gruppo <> 3 order by Testo",
     "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid", true},
    {"select * from Voci order by Testo, Giorno",
     "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid", true},
};

} // namespace

TEST_F(OrderWalkTest, EveryStretchOfAnIndexedOrderIsWhereTheWholeOrderPutsIt)
{
    const Case cases[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid",
         true},
        // an order all going down is the ascending one turned round, ties too
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC", true},
        {"select * from Voci where Gruppo <> 3 order by Giorno",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno, rowid", true},
        {"select * from Voci order by Giorno desc", "SELECT N FROM Voci ORDER BY Giorno DESC, rowid DESC",
         true},
        {"select * from Voci where Gruppo <> 3 order by Giorno desc",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno DESC, rowid DESC", true},
        {"select * from Voci order by Gruppo desc, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo DESC, Testo COLLATE ITALIANO_2 DESC, rowid DESC", true},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", true},
        {"select * from Voci where Testo like 'v1*' order by Gruppo desc, Testo desc",
         "SELECT N FROM Voci WHERE Testo LIKE 'v1%' ORDER BY Gruppo DESC, Testo COLLATE ITALIANO_2 DESC, "
         "rowid "
         "DESC",
         false},
        {"select * from Voci where Testo like 'v1*' order by Gruppo, Testo",
         "SELECT N FROM Voci WHERE Testo LIKE 'v1%' ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", true},
        {"select * from Voci order by Gruppo, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2 DESC, rowid", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<int> expected = plainOrder(c.plain);
        ASSERT_GT(expected.size(), 300u);
        checkOrder(QString::fromUtf8(c.source), expected, c.indexed);
    }
}

// A grid asks for each row's block of 64 before the row (the block's rows
// read at once), then reads its screenful top down: up from the last
// screenful, and both ways from a jump to the middle, each screenful shows
// the rows the whole order has there, Nulls and ties included, whatever
// happened to the rows between two screenfuls.
TEST_F(OrderWalkTest, AGridsScreenfulsAreWhereTheWholeOrderPutsThem)
{
    struct GridCase {
        const char *source;
        const char *plain;
        // after the last screenful: a write through the program (the keys
        // are fixed before it) or by another connection (the walk goes on
        // from the keys it read, not from the rows as they are now)
        std::function<void(const std::vector<int> &shown)> between;
    };
    const auto nulla = [](const std::vector<int> &) {};
    // every row shown so far moved to the start of the order, or a row
    // above them changed in place
    const auto altrove = [this](const std::vector<int> &shown) {
        sqlite3 *other = nullptr;
        other = datatest::openAsAnotherProgram(sqlite3_db_filename(db->handle(), "main"));
        ASSERT_TRUE(other);
        for (int n : shown)
            ASSERT_EQ(sqlite3_exec(other,
                                   QStringLiteral("UPDATE Voci SET Gruppo = 0, Testo = '0', Giorno = NULL "
                                                  "WHERE N = %1")
                                       .arg(n)
                                       .toUtf8()
                                       .constData(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        sqlite3_close(other);
    };
    const auto qui = [this](const std::vector<int> &shown) {
        db->execute(QStringLiteral("UPDATE Voci SET Testo = '0' WHERE N = ?"), {shown.front()});
    };
    const GridCase cases[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid",
         nulla},
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC", nulla},
        {"select * from Voci where Gruppo <> 3 order by Giorno",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno, rowid", nulla},
        {"select * from Voci order by Gruppo desc, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo DESC, Testo COLLATE ITALIANO_2 DESC, rowid DESC", nulla},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", nulla},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", qui},
        {"select * from Voci where Gruppo <> 3 order by Giorno",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno, rowid", altrove},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", altrove},
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<int> expected = plainOrder(c.plain);
        const int n = int(expected.size());
        ASSERT_GT(n, 2000);
        const QString source = QString::fromUtf8(c.source);
        int block = -1;
        auto shown = [&](Recordset &rs, int q) {
            if (q / 64 != block) {
                block = q / 64;
                rs.prefetch(block * 64, std::min(64, n - block * 64), {rs.fieldIndex(QStringLiteral("N"))});
            }
            return rs.valueAt(q, rs.fieldIndex(QStringLiteral("N"))).toInt();
        };
        auto screenful = [&](Recordset &rs, int top) {
            std::vector<int> rows;
            for (int q = std::max(0, top); q < std::min(n, top + 64); ++q) {
                rows.push_back(shown(rs, q));
                EXPECT_EQ(rows.back(), expected[size_t(q)]) << "screenful at " << top << ", row " << q;
            }
            return rows;
        };

        auto up = db->openRecordset(source);
        up->moveLast();
        c.between(screenful(*up, n - 64));
        for (int top = n - 128; top > n - 1500; top -= 64)
            screenful(*up, top);
        if (HasFailure())
            return;

        expected = plainOrder(c.plain); // a list opened now
        ASSERT_EQ(int(expected.size()), n);
        // down from the first screenful, as a scroll going on
        auto down = db->openRecordset(source);
        block = -1;
        for (int top = 0; top < 1500; top += 64)
            screenful(*down, top);
        auto middle = db->openRecordset(source);
        middle->setAbsolutePosition(n / 2);
        block = -1;
        for (int top = n / 2; top < n / 2 + 1500; top += 64)
            screenful(*middle, top);
        for (int top = n / 2 - 64; top > n / 2 - 1500; top -= 64)
            screenful(*middle, top);
        if (HasFailure())
            return;
    }
}

// The columns a list shows come with each stretch of the order it reads:
// every value is its own row's, whichever column was asked for first and
// however the columns asked for grow along the way, either way through the
// order, and from a stretch in the middle.
TEST_F(OrderWalkTest, EveryColumnReadAlongTheOrderIsItsOwnRows)
{
    struct Row {
        int n;
        QVariant testo;
        int gruppo;
    };
    std::vector<Row> expected;
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db->handle(),
                  "SELECT N, Testo, Gruppo FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", -1,
                  &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        expected.push_back(
            {sqlite3_column_int(st, 0),
             sqlite3_column_type(st, 1) == SQLITE_NULL
                 ? QVariant()
                 : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))),
             sqlite3_column_int(st, 2)});
    sqlite3_finalize(st);
    const int n = int(expected.size());
    const QString source = QStringLiteral("select * from Voci order by Gruppo, Testo");

    // a column at a time joins the ones read: Testo (a term of the order)
    // from the start, N past the first screenful, Gruppo a stretch later
    auto check = [&](Recordset &rs, int p, int from) {
        const Row &e = expected[size_t(p)];
        ASSERT_EQ(rs.valueAt(p, rs.fieldIndex(QStringLiteral("Testo"))), e.testo) << "at " << p;
        if (std::abs(p - from) >= 100) {
            ASSERT_EQ(rs.valueAt(p, rs.fieldIndex(QStringLiteral("N"))).toInt(), e.n) << "at " << p;
        }
        if (std::abs(p - from) >= 3000) {
            ASSERT_EQ(rs.valueAt(p, rs.fieldIndex(QStringLiteral("Gruppo"))).toInt(), e.gruppo) << "at " << p;
        }
    };
    auto down = db->openRecordset(source);
    for (int p = 0; p < n; ++p)
        check(*down, p, 0);
    auto up = db->openRecordset(source);
    for (int p = n - 1; p >= 0; --p)
        check(*up, p, n - 1);
    auto middle = db->openRecordset(source);
    for (int p = n / 2; p < n; ++p)
        check(*middle, p, n / 2);
    for (int p = n / 2 - 1; p >= 0; --p)
        check(*middle, p, n / 2);
}

// Texts beyond ASCII sort by the program's comparison (accents and case
// aside), which the stored order does not know: the list keeps that order.
TEST_F(OrderWalkTest, TextsBeyondAsciiKeepTheProgramsOrder)
{
    for (const char *t : {"èrba", "Erbz", "ERBA", "erb", "Ébano"})
        db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (?, ?, 1)"),
                    {kRows + int(qHash(QByteArray(t)) % 1000), QString::fromUtf8(t)});
    const std::pair<const char *, const char *> cases[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
    };
    for (const auto &[source, plain] : cases) {
        SCOPED_TRACE(source);
        checkOrder(QString::fromUtf8(source), plainOrder(plain), false);
    }
}

namespace {

// Names as an Italian archive holds them: accented makes, surnames and
// towns, apostrophes, and the same name with and without its accent (a tie
// in the program's order).
const char *const kNomiAccentati[] = {"CITROËN",  "Citroen",
                                      "citroën",  "NICOLÒ",
                                      "Nicolo",   "D'AMICO",
                                      "D'Àmico",  "d'amico",
                                      "FORLÌ",    "Forli",
                                      "CANTÙ",    "Cantu",
                                      "PERÒ",     "Perez",
                                      "ÉBANO",    "èrba",
                                      "ERBA",     "Ça",
                                      "v00à",     "VÈ10",
                                      "ZÜRICH",   "SANT'ANGELO DEI LOMBARDI À",
                                      "Dell'Orto"};

} // namespace

// Texts beyond ASCII among many ASCII ones: the list reads the index a
// stretch at a time, the accented rows merged into the program's order,
// from either end, from the middle and screenful after screenful; the rows
// are those of plain SQLite in the program's collation, ties by rowid.
TEST_F(OrderWalkTest, AccentedTextsAreMergedIntoTheIndexWalk)
{
    int n = kRows;
    for (int k = 0; k < 12; ++k)
        for (const char *t : kNomiAccentati)
            db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                        {++n, QString::fromUtf8(t), n % 5});
    const Case cases[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid",
         true},
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC", true},
        {"select * from Voci where Gruppo <> 3 order by Testo",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid", true},
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", true},
        {"select * from Voci order by Gruppo desc, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo DESC, Testo COLLATE ITALIANO_2 DESC, rowid DESC", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        checkOrder(QString::fromUtf8(c.source), plainOrder(c.plain), c.indexed);
    }
}

// An accented make thousands of dossiers hold, beside its plain twin and
// names whose accent comes before the end of a plain name's letters
// (CITRÖEN, a combining accent, ÉLAN, Ça): the accented rows are read as
// the walk reaches them, and every stretch still holds the rows of the
// program's order, ties by rowid.
TEST_F(OrderWalkTest, ManyEqualAccentedTextsAreMergedWhereTheWalkReachesThem)
{
    aggiungiAGiri({{"CITROËN", 600},  {"CITROEN", 40}, {"Citroën", 30},
                   {"Citroen", 20},   {"CITRÖEN", 20}, {"CITROE\u0308N", 10},
                   {"CAFE\u0301", 5}, {"CAFE", 10},    {"Ça", 5},
                   {"CA", 10},        {"ÉLAN", 10},    {"ELAN", 10},
                   {"Èlba", 3},       {"Elba", 5},     {"PERÒ", 10},
                   {"PERO", 10},      {"NICOLÒ", 10},  {"NICOLO", 10},
                   {"D'ÀMICO", 10},   {"D'AMICO", 10}, {"DALL'ÒGLIO", 5},
                   {"DALL'OGLIO", 5}, {"À", 3},        {"SANT'ANGELO DEI LOMBARDI À", 4},
                   {"ZÜRICH", 5}},
                  7);
    std::vector<Case> cases(std::begin(kOrdiniDelTesto), std::end(kOrdiniDelTesto));
    cases.push_back({"select * from Voci where Gruppo <> 3 order by Testo desc, Giorno desc",
                     "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2 DESC, Giorno "
                     "DESC, rowid DESC",
                     true});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        checkOrder(QString::fromUtf8(c.source), plainOrder(c.plain), c.indexed);
    }
}

// Makes thousands of dossiers hold, more than a screenful's read takes at
// once: CITROËN in two stored forms beside its plain twin and a make whose
// accent comes first (ÉLAN). Screenful after screenful into them and out,
// either way, from a jump, with the accented column second, and after
// writes that move a row across the accent: the rows of the program's
// order, ties by rowid.
TEST_F(OrderWalkTest, ABigAccentedGroupIsWhereTheOrderPutsItWhicheverWayTheListGoes)
{
    // (V0À and v05È among the plain texts v000…v210, far from either end)
    std::map<int, const char *> testoDi = aggiungiAGiri({{"CITROËN", 1500},
                                                         {"Citroën", 400},
                                                         {"CITROEN", 300},
                                                         {"CITRÖEN", 30},
                                                         {"ÉLAN", 700},
                                                         {"ELAN", 40},
                                                         {"Èlba", 5},
                                                         {"D'ÀMICO", 20},
                                                         {"NICOLÒ", 300},
                                                         {"Nicolo", 10},
                                                         {"ZÜRICH", 290},
                                                         {"V0À", 800},
                                                         {"v05È", 300},
                                                         {"V05E", 20}},
                                                        11);
    std::vector<Case> cases(std::begin(kOrdiniDelTesto), std::end(kOrdiniDelTesto));
    cases.push_back({"select * from Voci order by Testo desc, Giorno desc",
                     "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, Giorno DESC, rowid DESC",
                     true});
    cases.push_back({"select * from Voci order by Gruppo, Testo",
                     "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid", true});
    // A list just opened, its scroll bar dragged into a big group, to its
    // edges and just past them, then a screenful either way from there.
    auto salti = [&](const QString &source, const std::vector<int> &attesi) {
        const int righe = int(attesi.size());
        std::vector<int> posizioni;
        // the big make near the start, and two far from either end: one
        // text alone at its place, one beside its plain twin
        for (const char *testo : {"CITROËN", "V0À", "v05È"}) {
            std::vector<int> suoi;
            for (int p = 0; p < righe; ++p)
                if (testoDi.count(attesi[size_t(p)]) && std::strcmp(testoDi[attesi[size_t(p)]], testo) == 0)
                    suoi.push_back(p);
            if (suoi.empty())
                continue;
            for (int p : {suoi.front() - 1, suoi.front() + 1, suoi[suoi.size() / 2], suoi.back() + 1})
                if (p >= 0 && p < righe)
                    posizioni.push_back(p);
        }
        for (int p : posizioni) {
            auto rs = db->openRecordset(source);
            const int fn = rs->fieldIndex(QStringLiteral("N"));
            rs->setAbsolutePosition(p);
            ASSERT_EQ(rs->value(fn).toInt(), attesi[size_t(p)]) << "at " << p;
            for (int q = std::max(0, p - 70); q < std::min(righe, p + 70); ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "near " << p << " at " << q;
            auto giu = db->openRecordset(source);
            giu->setAbsolutePosition(p);
            for (int q = std::min(righe - 1, p + 70); q >= std::max(0, p - 70); --q)
                ASSERT_EQ(giu->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "back near " << p << " at " << q;
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<int> attesi = plainOrder(c.plain);
        checkOrder(QString::fromUtf8(c.source), attesi, c.indexed);
        salti(QString::fromUtf8(c.source), attesi);
    }

    // rows moved across the accent, in and out of the big groups
    const struct {
        const char *testo;
        int n;
    } scritture[] = {{"CITROEN", kRows + 1}, {"Citroën", kRows + 3}, {"ÉLAN", 5},
                     {"CITROËN", 7777},      {"v0a", kRows + 12},    {"V0À", 4000}};
    const char *plain = "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid";
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.testo);
        db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                    {QString::fromUtf8(w.testo), w.n});
        salti(QStringLiteral("select * from Voci order by Testo, Giorno"), plainOrder(plain));
    }
    checkOrder(QStringLiteral("select * from Voci order by Testo, Giorno"), plainOrder(plain), true);
}

namespace {

// More accented surnames than a jump counts one by one, as an archive of
// many customers holds them: numbered like "NICOLÒ 12" (one ASCII start
// for many texts), among plain twins and neighbours of that start.
struct Cognomi {
    const char *nome;
    std::vector<std::pair<QString, int>> righe; // text, rows of it
};

std::vector<Cognomi> cognomiAccentati()
{
    auto numerati = [](const char *radice, int quanti, int volte) {
        std::vector<std::pair<QString, int>> out;
        for (int i = 0; i < quanti; ++i)
            out.emplace_back(QStringLiteral("%1 %2").arg(QString::fromUtf8(radice)).arg(i),
                             1 + (i * 7 + volte) % 4);
        return out;
    };
    auto insieme = [](std::initializer_list<std::vector<std::pair<QString, int>>> parti) {
        std::vector<std::pair<QString, int>> out;
        for (const auto &x : parti)
            out.insert(out.end(), x.begin(), x.end());
        return out;
    };
    auto testi = [](std::initializer_list<std::pair<const char *, int>> l) {
        std::vector<std::pair<QString, int>> out;
        for (const auto &[t, n] : l)
            out.emplace_back(QString::fromUtf8(t), n);
        return out;
    };
    return {
        // two starts (NICOL, MOL) shared by every accented text, plain
        // texts of those starts before, among and after them, the same name
        // spelt three ways at one place
        {"inizi condivisi", insieme({numerati("NICOLÒ", 90, 1), numerati("MOLÈ", 70, 2),
                                     testi({{"NICOLA", 6},
                                            {"Nicola", 2},
                                            {"NICOLO 5", 3},
                                            {"Nicolò 7", 2},
                                            {"nicolo 7", 2},
                                            {"NICOLOSI", 5},
                                            {"NICOLÒSI", 2},
                                            {"NICOLZ", 1},
                                            {"MOLE", 4},
                                            {"MOLINARI", 8},
                                            {"MOLÈ", 3},
                                            {"v0nicolò", 2}})})},
        // many starts, a longer one inside a shorter one (D'ANDR, D'ANDRÈA
        // under D'), a combining accent, apostrophes and long names; texts
        // of one start alone, in the same order both ways (ZÜRICH)
        {"inizi diversi",
         insieme({numerati("D'ANDRÈ", 30, 3), numerati("FORLÌ", 25, 1), numerati("CANTÙ", 25, 2),
                  numerati("SANT'ANGELO DEI LOMBARDI À", 12, 0), numerati("ZÜRICH", 3, 1),
                  testi({{"D'ÀMICO", 4},
                         {"D'AMICO", 6},
                         {"D'ANDREA", 5},
                         {"D'ANDRÈA", 3},
                         {"FORLI", 4},
                         {"NICOLO\u0300 3", 2},
                         {"NICOLO 3", 2},
                         {"CANTU 4", 3},
                         {"V0À", 5},
                         {"v05È", 4},
                         {"V05E", 3}})})},
        // an accent on the first letter: no ASCII start at all
        {"accento in testa", insieme({numerati("ÈRBA", 40, 1), numerati("PERÒ", 40, 3),
                                      testi({{"ERBA 3", 4}, {"Ébano", 2}, {"À", 3}, {"PERO", 5}})})},
    };
}

} // namespace

// The rows past the first kRows, replacing any: `abate` plain surnames
// first, so that the accented ones lie farther from the start than a list
// reads on from it, then each name's rows apart, as customers come back over
// the years, for up to `giri` rounds; with `giorni` two rows in three have a
// day. Gives each named row's text by its N.
std::map<int, QString> scriviCognomi(Database &db, const Cognomi &f, int abate, int giri, bool giorni)
{
    db.execute(QStringLiteral("DELETE FROM Voci WHERE N > ?"), {kRows});
    std::map<int, QString> testoDi;
    int n = kRows;
    Database::Transaction tx(db);
    for (int i = 0; i < abate; ++i)
        db.execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                   {++n, QStringLiteral("ABATE %1").arg(i % 300), n % 5});
    for (int giro = 0; giro < giri; ++giro)
        for (const auto &[testo, volte] : f.righe)
            if (giro < volte) {
                testoDi[++n] = testo;
                db.execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (?, ?, ?, ?)"),
                           {n, testo, n % 5,
                            giorni && n % 3 ? QVariant(QDate(2024, 1, 1).addDays(n % 9)) : QVariant()});
            }
    tx.commit();
    return testoDi;
}

// A jump into a list ordered by an accented column with more accented texts
// than are counted one by one: the jump counts them by their ASCII starts,
// and lands before, inside and after each start's texts on the row of the
// program's order, ties by rowid; then a screenful either way, and again
// after writes that move rows across the accent.
TEST_F(OrderWalkTest, AJumpAmongManyAccentedTextsLandsWhereTheOrderPutsIt)
{
    const auto &cases = kOrdiniDelTesto;
    constexpr int kAbate = 4500;
    std::map<int, QString> testoDi;
    auto accentato = [&](int n) {
        const auto t = testoDi.find(n);
        return t != testoDi.end() && t->second.toUtf8().size() != t->second.size();
    };
    // Each jump opens the list afresh, as a scroll bar dragged on a list
    // just opened, then a screenful either way: onto every row next to an
    // accented one (`ogni`), or at the edges of the runs of accented rows
    // and past them, read down and up.
    auto salti = [&](const QString &source, const std::vector<int> &attesi, bool ogni) {
        const int righe = int(attesi.size());
        std::vector<int> posizioni;
        for (int p = 0; p < righe; ++p) {
            if (ogni) {
                for (int q = std::max(0, p - 1); q < std::min(righe, p + 2); ++q)
                    if (accentato(attesi[size_t(q)])) {
                        posizioni.push_back(p);
                        break;
                    }
            } else if (p > 0 && accentato(attesi[size_t(p)]) != accentato(attesi[size_t(p - 1)])) {
                for (int q : {p - 1, p + 17})
                    if (q >= 0 && q < righe)
                        posizioni.push_back(q);
            }
        }
        const int finestra = ogni ? 8 : 45;
        for (const int p : posizioni) {
            auto rs = db->openRecordset(source);
            const int fn = rs->fieldIndex(QStringLiteral("N"));
            rs->setAbsolutePosition(p);
            ASSERT_EQ(rs->value(fn).toInt(), attesi[size_t(p)]) << "at " << p;
            for (int q = std::max(0, p - finestra); q < std::min(righe, p + finestra); ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "near " << p << " at " << q;
            if (ogni)
                continue;
            // and from there back up, a row at a time
            auto su = db->openRecordset(source);
            su->setAbsolutePosition(p);
            for (int q = p; q >= std::max(0, p - finestra); --q) {
                ASSERT_EQ(su->value(fn).toInt(), attesi[size_t(q)]) << "back from " << p << " at " << q;
                su->movePrevious();
            }
        }
    };
    for (const Cognomi &f : cognomiAccentati()) {
        SCOPED_TRACE(f.nome);
        testoDi = scriviCognomi(*db, f, kAbate, 4, true);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.source);
            const std::vector<int> attesi = plainOrder(c.plain);
            checkOrder(QString::fromUtf8(c.source), attesi, c.indexed);
            salti(QString::fromUtf8(c.source), attesi, &c == &cases[0]);
        }
        // rows moved across the accent, a new accented text, one gone
        const struct {
            const char *testo;
            int n;
        } scritture[] = {{"NICOLO 2", kRows + kAbate + 1}, {"MOLÈ 1", kRows + kAbate + 2},
                         {"FORLÌ 99", kRows + kAbate + 4}, {"PERÒ", 17},
                         {"v007", kRows + kAbate + 6},     {"À", kRows + kAbate + 9}};
        const char *plain = cases[0].plain;
        const Case &condizione = cases[2];
        for (const auto &w : scritture) {
            SCOPED_TRACE(w.testo);
            db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                        {QString::fromUtf8(w.testo), w.n});
            testoDi[w.n] = QString::fromUtf8(w.testo);
            salti(QString::fromUtf8(cases[0].source), plainOrder(plain), false);
            salti(QString::fromUtf8(condizione.source), plainOrder(condizione.plain), false);
        }
        // accented rows out of the condition and back in, a plain one out
        const struct {
            int gruppo, n;
        } gruppi[] = {{3, kRows + kAbate + 1},
                      {3, kRows + kAbate + 2},
                      {3, kRows + kAbate / 2},
                      {1, kRows + kAbate + 1}};
        for (const auto &g : gruppi) {
            SCOPED_TRACE(g.n);
            db->execute(QStringLiteral("UPDATE Voci SET Gruppo = ? WHERE N = ?"), {g.gruppo, g.n});
            salti(QString::fromUtf8(condizione.source), plainOrder(condizione.plain), true);
        }
    }
}

// A jump near the start of a list in an accented order, closer than a list
// reads on from its first rows but past a few screenfuls: with and without
// a condition, among few accented texts and among more than are counted one
// by one, it lands on the row of the program's order (ties by rowid), then
// reads a screenful either way and back up a row at a time; again after
// writes that move rows across the accent and out of the condition.
TEST_F(OrderWalkTest, AJumpNearTheStartOfAnAccentedOrderLandsWhereTheOrderPutsIt)
{
    constexpr int kAbate = 700; // plain surnames before the accented ones
    std::vector<Cognomi> famiglie = cognomiAccentati();
    famiglie.insert(famiglie.begin(), Cognomi{"pochi testi",
                                              {{QStringLiteral("NICOLÒ"), 9},
                                               {QStringLiteral("Nicolo"), 4},
                                               {QStringLiteral("NICOLA"), 6},
                                               {QStringLiteral("D'ÀMICO"), 5},
                                               {QStringLiteral("D'AMICO"), 7},
                                               {QStringLiteral("FORLÌ"), 12},
                                               {QStringLiteral("CANTÙ 1"), 3},
                                               {QStringLiteral("ÈRBA"), 4},
                                               {QStringLiteral("ERBA"), 2}}});
    const Case &tutte = kOrdiniDelTesto[0], &condizione = kOrdiniDelTesto[2];
    std::map<int, QString> testoDi;
    auto accentato = [&](int n) {
        const auto t = testoDi.find(n);
        return t != testoDi.end() && t->second.toUtf8().size() != t->second.size();
    };
    // Every third row from a screenful before the first accented row to one
    // after the last that lies within the first 4,096, each from a list just opened.
    auto salti = [&](const Case &c) {
        SCOPED_TRACE(c.source);
        const std::vector<int> attesi = plainOrder(c.plain);
        const int righe = int(attesi.size());
        int primo = -1, ultimo = -1;
        for (int p = 0; p < std::min(righe, 4096); ++p)
            if (accentato(attesi[size_t(p)])) {
                primo = primo < 0 ? p : primo;
                ultimo = p;
            }
        ASSERT_GT(primo, 600) << "the accented rows lie past a few screenfuls";
        for (int p = primo - 40; p <= std::min(righe - 1, ultimo + 40); p += 3) {
            auto rs = db->openRecordset(QString::fromUtf8(c.source));
            const int fn = rs->fieldIndex(QStringLiteral("N"));
            rs->setAbsolutePosition(p);
            ASSERT_EQ(rs->value(fn).toInt(), attesi[size_t(p)]) << "at " << p;
            for (int q = p - 20; q < std::min(righe, p + 20); ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "near " << p << " at " << q;
            ASSERT_EQ(rs->absolutePosition(), p);
            auto su = db->openRecordset(QString::fromUtf8(c.source));
            su->setAbsolutePosition(p);
            for (int q = p; q >= p - 5; --q) {
                ASSERT_EQ(su->value(fn).toInt(), attesi[size_t(q)]) << "back from " << p << " at " << q;
                su->movePrevious();
            }
        }
    };
    for (const Cognomi &f : famiglie) {
        SCOPED_TRACE(f.nome);
        testoDi = scriviCognomi(*db, f, kAbate, 9, false);
        salti(tutte);
        salti(condizione);
        // a plain surname made accented and one accented made plain, an
        // accented row out of the condition
        const int primoAccentato = kRows + kAbate + 1;
        db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                    {QStringLiteral("ABATÈ"), kRows + kAbate / 2});
        testoDi[kRows + kAbate / 2] = QStringLiteral("ABATÈ");
        db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                    {QStringLiteral("NICOLO"), primoAccentato + 1});
        testoDi[primoAccentato + 1] = QStringLiteral("NICOLO");
        db->execute(QStringLiteral("UPDATE Voci SET Gruppo = 3 WHERE N = ?"), {primoAccentato});
        salti(tutte);
        salti(condizione);
    }
}

// Jumps into a list in an accented order near what an earlier jump read or
// near the list's end, among few accented texts and among more than are
// counted one by one, up and down, with and without a condition: each lands
// on the row of the program's order (ties by rowid), then reads a
// screenful's rows either way. A row written by a second list on the order
// between two jumps keeps its place, with its new text.
TEST_F(OrderWalkTest, AJumpNearAnEarlierJumpOrTheEndLandsWhereTheOrderPutsIt)
{
    constexpr int kAbate = 5000; // the accented rows farther from either end than a list reads on from it
    std::vector<Cognomi> famiglie = cognomiAccentati();
    famiglie.insert(famiglie.begin(), Cognomi{"pochi testi",
                                              {{QStringLiteral("NICOLÒ"), 9},
                                               {QStringLiteral("Nicolo"), 4},
                                               {QStringLiteral("D'ÀMICO"), 5},
                                               {QStringLiteral("FORLÌ"), 12},
                                               {QStringLiteral("ÈRBA"), 4},
                                               {QStringLiteral("ZÜRICH"), 3},
                                               {QStringLiteral("zurich"), 2},
                                               {QStringLiteral("ZÙ"), 2}}});
    using Row = NumeroTesto;
    // Where each jump of one list lands, from the rows of its order: the
    // first and last accented rows (`a`, `z`) and the count (`n`).
    struct Salti {
        const char *cosa;
        std::function<std::vector<int>(int a, int z, int n)> dove;
    };
    const Salti salti[] = {
        {"just before and at the first accented row",
         [](int a, int, int) {
             return std::vector{a - 1, a};
         }},
        {"at and just after the last",
         [](int, int z, int) {
             return std::vector{z, z + 1};
         }},
        {"at the last row", [](int, int, int n) { return std::vector{n - 1}; }},
        {"one row before the end", [](int, int, int n) { return std::vector{n - 2}; }},
        {"a screenful and more before the end, then the last",
         [](int, int, int n) {
             return std::vector{n - 200, n - 1};
         }},
        {"far from the end, then nearer",
         [](int, int, int n) {
             return std::vector{n - 3500, n - 1300, n - 64};
         }},
        {"down from an earlier jump onto the accented rows",
         [](int a, int, int) {
             return std::vector{std::max(0, a - 2500), a + 3};
         }},
        {"back from an earlier jump onto them",
         [](int, int z, int n) {
             return std::vector{std::min(n - 1, z + 2500), z - 2};
         }},
        {"past them from one among them",
         [](int a, int z, int) {
             return std::vector{(a + z) / 2, z + 700};
         }},
        {"from the middle, then near it either way",
         [](int, int, int n) {
             return std::vector{n / 2, n / 2 + 2000, n / 2 - 1500};
         }},
        {"back and forth near one place",
         [](int a, int z, int) {
             return std::vector{z, a, z - 30, a + 30};
         }},
    };
    const Case &tutte = kOrdiniDelTesto[0], &giu = kOrdiniDelTesto[1], &condizione = kOrdiniDelTesto[2];
    std::map<int, QString> testoDi;
    auto accentato = [&](const Row &r) { return r.testo.toUtf8().size() != r.testo.size(); };
    // (the plain order with the texts)
    auto righeDi = [&](const Case &c) {
        return plainRows(QByteArray(c.plain).replace("SELECT N FROM", "SELECT N, Testo FROM").constData());
    };
    auto controlla = [&](Recordset &rs, const std::vector<Row> &attesi, int p, const std::string &dove) {
        const int righe = int(attesi.size());
        const int fn = rs.fieldIndex(QStringLiteral("N")), ft = rs.fieldIndex(QStringLiteral("Testo"));
        rs.setAbsolutePosition(p);
        ASSERT_EQ(rs.value(fn).toInt(), attesi[size_t(p)].n) << dove << " at " << p;
        for (int q = std::max(0, p - 20); q < std::min(righe, p + 20); ++q) {
            ASSERT_EQ(rs.valueAt(q, fn).toInt(), attesi[size_t(q)].n) << dove << " near " << p << " at " << q;
            const QVariant t = rs.valueAt(q, ft);
            ASSERT_EQ(t.isNull() ? QStringLiteral("-") : t.toString(), attesi[size_t(q)].testo)
                << dove << " near " << p << " at " << q;
        }
        ASSERT_EQ(rs.absolutePosition(), p) << dove;
    };
    for (const Cognomi &f : famiglie) {
        SCOPED_TRACE(f.nome);
        testoDi = scriviCognomi(*db, f, kAbate, 9, false);
        for (const Case *c : {&tutte, &giu, &condizione}) {
            SCOPED_TRACE(c->source);
            const std::vector<Row> attesi = righeDi(*c);
            const int righe = int(attesi.size());
            int a = -1, z = -1;
            for (int p = 0; p < righe; ++p)
                if (accentato(attesi[size_t(p)])) {
                    a = a < 0 ? p : a;
                    z = p;
                }
            ASSERT_GE(a, 0);
            for (const Salti &s : salti) {
                auto rs = db->openRecordset(QString::fromUtf8(c->source));
                for (const int p : s.dove(a, z, righe))
                    controlla(*rs, attesi, std::clamp(p, 0, righe - 1), s.cosa);
                if (HasFailure())
                    return;
            }
        }
        // A second list on the order writes, between two jumps of the
        // first, a row near where it lands next: a plain text made accented
        // and an accented one plain, one read already and one not.
        const Database::Transaction undo(*db);
        std::vector<Row> attesi = righeDi(tutte);
        const int righe = int(attesi.size());
        int a = -1;
        for (int p = 0; p < righe && a < 0; ++p)
            if (accentato(attesi[size_t(p)]))
                a = p;
        auto rs = db->openRecordset(QString::fromUtf8(tutte.source));
        auto altra = db->openRecordset(QString::fromUtf8(tutte.source));
        const auto scrivi = [&](int p, const char *testo) {
            altra->setAbsolutePosition(p);
            altra->edit();
            altra->setValue(QStringLiteral("Testo"), QString::fromUtf8(testo));
            altra->update();
            attesi[size_t(p)].testo = QString::fromUtf8(testo);
        };
        controlla(*rs, attesi, a + 1500, "before the writes");
        scrivi(a + 1490, "ZÈTA");
        scrivi(a + 2, "abate");
        scrivi(righe - 3, "ÀNCORA");
        for (const int p : {a - 1, a + 10, righe - 2, a + 1480})
            controlla(*rs, attesi, p, "after the writes");
        if (HasFailure())
            return;
    }
}

// A write that adds the first accented text, or takes away the last, is
// followed by the next list and by a table-type recordset on the index.
TEST_F(OrderWalkTest, AnAccentAddedOrGoneKeepsTheProgramsOrder)
{
    const char *plain = "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid";
    const QString source = QStringLiteral("select * from Voci order by Testo");
    auto tabella = db->openRecordset(QStringLiteral("Voci"), RecordsetType::Table);
    tabella->setIndex(QStringLiteral("Testo"));
    const int fn = tabella->fieldIndex(QStringLiteral("N"));
    auto stessoOrdine = [&](Recordset &rs, const std::vector<int> &attesi) {
        for (int p : {0, 1, 63, 64, 65, 500, kRows / 2, kRows - 65, kRows - 1})
            EXPECT_EQ(rs.valueAt(p, fn).toInt(), attesi[size_t(p)]) << "at " << p;
    };
    stessoOrdine(*tabella, plainOrder(plain));

    const struct {
        const char *testo;
        int n;
    } scritture[] = {{"ÀBACO", 5}, {"àbaco", 6}, {"v100", 5}, {"v100", 6}, {"Vè01", 7777}, {"ve01", 7777}};
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.testo);
        db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                    {QString::fromUtf8(w.testo), w.n});
        const std::vector<int> attesi = plainOrder(plain);
        stessoOrdine(*tabella, attesi);
        checkOrder(source, attesi, true);
    }
}

// A heading no index serves: the first rows, the last, and every screenful
// past them come from the first (or last) rows read again as far as needed,
// never from a sort of every key, and are the rows of the whole order.
TEST_F(OrderWalkTest, AnUnindexedHeadingReadsItsScreenfulsFromTheNearerEnd)
{
    for (int k = 0; k < 3; ++k)
        for (const char *t : kNomiAccentati)
            db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                        {kRows + 1 + k, QString::fromUtf8(t), k});
    const std::pair<const char *, const char *> cases[] = {
        {"select * from Voci order by N desc", "SELECT N FROM Voci ORDER BY N DESC, rowid DESC"},
        {"select * from Voci where Gruppo <> 3 order by N",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY N, rowid"},
        // texts of the program's order with no index of their own
        {"select * from Voci order by Gruppo, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2 DESC, rowid"},
    };
    for (const auto &[source, plain] : cases) {
        SCOPED_TRACE(source);
        const std::vector<int> attesi = plainOrder(plain);
        const int n = int(attesi.size());
        auto rs = db->openRecordset(QString::fromUtf8(source));
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        const auto piani = testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] {
            // PageDown from the first row, PageUp from the last, a screenful at a time
            for (int top = 0; top < 1200; top += 64)
                for (int q = top; q < top + 64; ++q)
                    ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "at " << q;
            for (int top = n - 64; top > n - 1200; top -= 64)
                for (int q = top; q < top + 64; ++q)
                    ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "at " << q;
        });
        for (const auto &p : piani) {
            if (p.sql.contains(QStringLiteral("ORDER BY"))) {
                EXPECT_TRUE(p.sql.contains(QStringLiteral("LIMIT")))
                    << "every key sorted: " << p.sql.toStdString();
            }
        }
        // and a jump to the middle, with a screenful either way
        rs->setAbsolutePosition(n / 2);
        for (int q = n / 2 - 64; q < n / 2 + 64; ++q)
            ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "at " << q;
        EXPECT_EQ(rs->absolutePosition(), n / 2);
    }
}

// A heading no index serves costs a pass over every row at each read, however
// few rows it keeps: the first screenful and the next two PageDowns come from
// one such pass, and so do the last screenful and the two PageUps before it.
TEST_F(OrderWalkTest, AnUnindexedHeadingsFirstThreeScreenfulsAreOnePass)
{
    const std::pair<const char *, const char *> cases[] = {
        {"select * from Voci order by N desc", "SELECT N FROM Voci ORDER BY N DESC, rowid DESC"},
        {"select * from Voci where Gruppo <> 3 order by N",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY N, rowid"},
        {"select * from Voci order by Gruppo, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2 DESC, rowid"},
    };
    // the statements that sorted the rows of the table
    const auto sorts = [](const QList<testsupport::Plan> &plans) {
        int n = 0;
        for (const auto &p : plans)
            n += p.plan.contains(QStringLiteral("TEMP B-TREE")) ? 1 : 0;
        return n;
    };
    for (const auto &[source, plain] : cases) {
        SCOPED_TRACE(source);
        const std::vector<int> attesi = plainOrder(plain);
        const int n = int(attesi.size());
        auto giu = db->openRecordset(QString::fromUtf8(source));
        const int fn = giu->fieldIndex(QStringLiteral("N"));
        const auto avanti = testsupport::everyPlanOf(db->handle(), QStringLiteral("Voci"), [&] {
            for (int q = 0; q < 3 * 64; ++q)
                ASSERT_EQ(giu->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "at " << q;
        });
        EXPECT_EQ(sorts(avanti), 1);
        auto su = db->openRecordset(QString::fromUtf8(source));
        const auto indietro = testsupport::everyPlanOf(db->handle(), QStringLiteral("Voci"), [&] {
            su->moveLast();
            for (int top = n - 64; top >= n - 3 * 64; top -= 64)
                for (int q = top; q < top + 64; ++q)
                    ASSERT_EQ(su->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "at " << q;
        });
        EXPECT_EQ(sorts(indietro), 1);
    }
}

// Every heading a list offers, with an index of its own or none, after each
// kind of write (a row added, one deleted, an ordered value changed, a text
// beyond ASCII written into a column of ASCII texts, by this program or by
// another connection, and taken away again): a list opened again shows the
// rows of the whole order now, ties by rowid, from the first screenful on,
// from the last one back, and around a jump to the middle.
TEST_F(OrderWalkTest, EveryHeadingFollowsEveryKindOfWrite)
{
    const std::pair<const char *, const char *> intestazioni[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
        {"select * from Voci order by Giorno", "SELECT N FROM Voci ORDER BY Giorno, rowid"},
        {"select * from Voci order by N desc", "SELECT N FROM Voci ORDER BY N DESC, rowid DESC"},
        {"select * from Voci order by Gruppo, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2 DESC, rowid"},
    };
    const struct {
        const char *cosa;
        std::function<void()> scrivi;
    } scritture[] = {
        {"nessuna", [] {}},
        {"una riga aggiunta in cima",
         [this] {
             db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (?, ?, ?, ?)"),
                         {kRows + 1, QStringLiteral("a000"), 0, QDate(2019, 12, 31)});
         }},
        {"una riga eliminata", [this] { db->execute(QStringLiteral("DELETE FROM Voci WHERE N = ?"), {64}); }},
        {"il valore ordinato cambiato",
         [this] {
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ?, Giorno = ?, N = ? WHERE N = ?"),
                         {QStringLiteral("zzz"), QDate(2031, 1, 1), -7, 7});
         }},
        {"un testo accentato in una colonna di soli testi ASCII",
         [this] {
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                         {QStringLiteral("ÀBACO"), 8});
         }},
        {"il testo accentato tolto",
         [this] {
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                         {QStringLiteral("abaco"), 8});
         }},
        {"un testo accentato scritto da un'altra connessione",
         [this] { scriviDaAltraConnessione("UPDATE Voci SET Testo = 'ÈRBA DELL''ORTO' WHERE N = 9"); }},
        {"tolto da un'altra connessione",
         [this] { scriviDaAltraConnessione("UPDATE Voci SET Testo = 'erba dell''orto' WHERE N = 9"); }},
    };
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.cosa);
        w.scrivi();
        for (const auto &[source, plain] : intestazioni) {
            SCOPED_TRACE(source);
            const std::vector<int> attesi = plainOrder(plain);
            const int n = int(attesi.size());
            const QString sorgente = QString::fromUtf8(source);

            auto giu = db->openRecordset(sorgente);
            const int fn = giu->fieldIndex(QStringLiteral("N"));
            for (int q = 0; q < 4 * 64; ++q)
                ASSERT_EQ(giu->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "PageDown, at " << q;
            EXPECT_EQ(giu->recordCount(), n);

            auto su = db->openRecordset(sorgente);
            su->moveLast();
            ASSERT_EQ(su->value(fn).toInt(), attesi.back());
            for (int top = n - 64; top >= n - 4 * 64; top -= 64)
                for (int q = top; q < top + 64; ++q)
                    ASSERT_EQ(su->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "PageUp, at " << q;
            su->moveFirst();
            ASSERT_EQ(su->value(fn).toInt(), attesi.front());

            auto mezzo = db->openRecordset(sorgente);
            mezzo->setAbsolutePosition(n / 2);
            ASSERT_EQ(mezzo->value(fn).toInt(), attesi[size_t(n / 2)]);
            for (int q = n / 2 - 64; q < n / 2 + 64; ++q)
                ASSERT_EQ(mezzo->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "middle, at " << q;
            EXPECT_EQ(mezzo->absolutePosition(), n / 2);
        }
    }
}

// A chooser's names, each once and in order: on a column of ASCII texts
// they come from its index, each written as its first row writes it; a
// text beyond ASCII, or a value compared, keeps the program's comparison.
// Either way they are the names of plain SQLite in the program's collation.
TEST_F(OrderWalkTest, DistinctNamesAreThoseOfTheProgramsCollation)
{
    // the same names in the same order, whichever way each is written
    auto sameNames = [](const QStringList &a, const QStringList &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype k = 0; k < a.size(); ++k) {
            const QByteArray x = a[k].toUtf8(), y = b[k].toUtf8();
            if (sqlfn::compareText(x.constData(), int(x.size()), y.constData(), int(y.size())) != 0)
                return false;
        }
        return true;
    };
    const QString chooser = QStringLiteral("select distinct [Testo] from [Voci] order by [Testo]");
    const char *plain =
        "SELECT DISTINCT Testo COLLATE ITALIANO_2 FROM Voci ORDER BY Testo COLLATE ITALIANO_2";

    QStringList got;
    const auto plans =
        testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] { got = namesOf(chooser); });
    ASSERT_EQ(got.size(), 212); // 211 names in either case, and Null
    EXPECT_TRUE(sameNames(got, plainNamesOf(plain)));
    EXPECT_EQ(got, plainNamesOf("SELECT Testo, min(rowid) FROM Voci GROUP BY Testo COLLATE NOCASE "
                                "ORDER BY Testo COLLATE NOCASE"));
    bool fromIndex = false;
    for (const auto &p : plans) {
        EXPECT_FALSE(p.plan.contains(QStringLiteral("TEMP B-TREE"))) << p.sql.toStdString();
        fromIndex = fromIndex || p.plan.contains(QStringLiteral("COVERING INDEX Voci.Testo"));
    }
    EXPECT_TRUE(fromIndex);

    // a value beyond ASCII compared: "vè01" is "ve01" to the program
    db->execute(QStringLiteral("INSERT INTO Voci (N, Testo) VALUES (?, ?)"),
                {kRows + 1, QStringLiteral("ve01")});
    EXPECT_EQ(
        namesOf(QStringLiteral("select distinct [Testo] from [Voci] where [Testo] = ? order by [Testo]"),
                {QStringLiteral("vè01")}),
        QStringList{QStringLiteral("ve01")});

    // names beyond ASCII: "Vè01" and "ve01" are one name
    db->execute(QStringLiteral("INSERT INTO Voci (N, Testo) VALUES (?, ?)"),
                {kRows + 2, QStringLiteral("Vè01")});
    db->execute(QStringLiteral("INSERT INTO Voci (N, Testo) VALUES (?, ?)"),
                {kRows + 3, QStringLiteral("èrba")});
    got = namesOf(chooser);
    EXPECT_EQ(got.size(), 214);
    EXPECT_TRUE(sameNames(got, plainNamesOf(plain)));
}

// A chooser of a column with names beyond ASCII reads the names from the
// column's index on the program's collation, never sorting them: the names,
// their order and the way each is written are those of plain SQLite
// comparing every row so, going up and going down.
TEST_F(OrderWalkTest, ChooserWithNamesBeyondAsciiIsThatOfEveryRowCompared)
{
    const struct {
        const char *what;
        std::vector<std::pair<QString, int>> testi; // after the fixture's v000 … v210 and Nulls
    } casi[] = {
        {"an accent in either case, written four ways",
         {{QStringLiteral("AUTO FORLÌ"), 3},
          {QStringLiteral("auto forli"), 2},
          {QStringLiteral("Auto Forlì"), 1},
          {QStringLiteral("AUTO FORLI"), 2}}},
        {"a combining accent and a precomposed one",
         {{QStringLiteral("CANTU\u0300"), 2}, {QStringLiteral("cantù"), 1}, {QStringLiteral("CANTÙ 2"), 1}}},
        {"apostrophes, straight and curly, and blanks",
         {{QStringLiteral("D'ANGELO"), 2},
          {QStringLiteral("d'angelo"), 1},
          {QStringLiteral("D\u2019ANGELO"), 1},
          {QStringLiteral("DANGELO"), 1},
          {QStringLiteral("D ANGELO"), 1},
          {QStringLiteral("D'ÀNGELO"), 1}}},
        {"letters beyond ASCII in either case, an empty text, a number",
         {{QStringLiteral("ÉCOLE"), 1},
          {QStringLiteral("école"), 2},
          {QStringLiteral("ÖL"), 1},
          {QStringLiteral("öl"), 1},
          {QStringLiteral(""), 2},
          {QStringLiteral("42"), 1},
          {QStringLiteral("ve01"), 1},
          {QStringLiteral("vè01"), 1}}},
    };
    const QString su = QStringLiteral("select distinct [Testo] from [Voci] order by [Testo]");
    const QString giu = QStringLiteral("select distinct [Testo] from [Voci] order by [Testo] desc");
    // With the index of the group and the text, and without it.
    for (const bool ownIndex : {false, true}) {
        if (ownIndex)
            db->execute(QStringLiteral("DROP INDEX \"Voci.GruppoTesto\""));
        for (const auto &caso : casi) {
            SCOPED_TRACE(std::string(caso.what) + (ownIndex ? ", own index" : ", index of two"));
            sostituisciAGiri(caso.testi);
            QStringList got;
            const auto plans =
                testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] { got = namesOf(su); });
            EXPECT_EQ(
                got,
                plainNamesOf(
                    "SELECT DISTINCT Testo COLLATE ITALIANO_2 FROM Voci ORDER BY Testo COLLATE ITALIANO_2"));
            EXPECT_EQ(namesOf(giu),
                      plainNamesOf("SELECT DISTINCT Testo COLLATE ITALIANO_2 FROM Voci ORDER BY Testo "
                                   "COLLATE ITALIANO_2 DESC"));
            EXPECT_GT(got.size(), 212);
            for (const auto &p : plans)
                EXPECT_FALSE(p.plan.contains(QStringLiteral("TEMP B-TREE"))) << p.plan.toStdString();
        }
    }
    // one name, written as its first row in the index
    sostituisciAGiri(casi[0].testi);
    EXPECT_EQ(namesOf(su).filter(QStringLiteral("forl"), Qt::CaseInsensitive),
              QStringList{QStringLiteral("AUTO FORLÌ")});
}

// The count of a period: a narrow one is read from the date's index, a wide
// one in one pass over the table rather than a look-up of the table for each
// row, however few of its rows the other terms keep; either way it is the
// count of plain SQLite.
// A whole table counted once is counted again after any write: the
// program's own, a plain statement on its connection, another connection's.
TEST_F(OrderWalkTest, AWholeTableCountFollowsEveryWrite)
{
    const auto conta = [&] {
        auto rs = db->openRecordset(QStringLiteral("select * from Voci order by Testo"));
        return rs->recordCount();
    };
    ASSERT_EQ(conta(), kRows);
    ASSERT_EQ(conta(), kRows); // counted again on rows nobody changed

    db->execute(QStringLiteral("INSERT INTO Voci (N, Testo) VALUES (?, ?)"),
                {kRows + 1, QStringLiteral("z")});
    EXPECT_EQ(conta(), kRows + 1);

    ASSERT_EQ(sqlite3_exec(db->handle(), "DELETE FROM Voci WHERE N <= 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(conta(), kRows - 1);

    auto rs = db->openRecordset(QStringLiteral("select * from Voci"));
    rs->addNew();
    rs->setValue(QStringLiteral("N"), kRows + 2);
    rs->update();
    EXPECT_EQ(conta(), kRows);

    sqlite3 *altra = nullptr;
    altra = datatest::openAsAnotherProgram(db->path().toUtf8().constData());
    ASSERT_TRUE(altra);
    sqlite3_busy_timeout(altra, 2000);
    EXPECT_EQ(sqlite3_exec(altra, "INSERT INTO Voci (N) VALUES (-1), (-2)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(altra);
    EXPECT_EQ(conta(), kRows + 2);
}

// A whole table counted once is known to the next list on it, in table
// order or in an order of its fields, without counting it again; a write
// makes it unknown until counted.
TEST_F(OrderWalkTest, AWholeTableCountedBeforeIsKnownUntilAWrite)
{
    const QString sources[] = {QStringLiteral("Voci"),
                               QStringLiteral("select * from Voci order by Giorno desc"),
                               QStringLiteral("select * from Voci order by Gruppo, Testo")};
    ASSERT_EQ(db->openRecordset(sources[0])->recordCount(), kRows);
    for (const QString &source : sources) {
        SCOPED_TRACE(source.toStdString());
        auto rs = db->openRecordset(source);
        int known = -1;
        const auto plans =
            testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] { known = rs->knownCount(); });
        EXPECT_EQ(known, kRows);
        for (const auto &p : plans)
            EXPECT_FALSE(p.sql.contains(QStringLiteral("count("), Qt::CaseInsensitive))
                << p.sql.toStdString();
        rs->moveLast();
        EXPECT_EQ(rs->absolutePosition(), kRows - 1);
    }

    db->execute(QStringLiteral("INSERT INTO Voci (N, Testo) VALUES (?, ?)"),
                {kRows + 1, QStringLiteral("z")});
    std::vector<decltype(db->openRecordset(sources[0]))> lists;
    for (const QString &source : sources) {
        lists.push_back(db->openRecordset(source));
        EXPECT_EQ(lists.back()->knownCount(), -1) << source.toStdString();
    }
    EXPECT_EQ(lists.front()->recordCount(), kRows + 1);
    for (const auto &rs : lists) // counted once again, for every list
        EXPECT_EQ(rs->knownCount(), kRows + 1);
}

// A change of values alone (a statement of this program, a record saved)
// keeps a whole table's count known; a row added or removed, a trigger that
// writes a row elsewhere, a statement on the connection behind the
// program's back, another connection's commit all have it counted again.
// Each count is plain SQLite's.
TEST_F(OrderWalkTest, AWholeTableCountOutlivesAnUpdateThatAddsNoRow)
{
    db->execute(QStringLiteral("CREATE TABLE Registro (N INTEGER)"));
    db->execute(QStringLiteral("CREATE TRIGGER Annota AFTER UPDATE OF Gruppo ON Voci "
                               "BEGIN INSERT INTO Registro (N) VALUES (new.N); END"));
    const auto contaPiano = [this](const char *tabella) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + tabella;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    const struct {
        const char *cosa;
        std::function<void()> scrivi;
        bool tenuto; // the count of Voci still known, not counted again
    } scritture[] = {
        {"un testo cambiato",
         [this] {
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                         {QStringLiteral("CITROËN DELL'OFFICINA DI FORLÌ"), 7});
         },
         true},
        {"un record salvato",
         [this] {
             auto rs = db->openRecordset(QStringLiteral("select * from Voci order by Testo"));
             ASSERT_TRUE(rs->findFirst(QStringLiteral("[N] = ?"), {11}));
             rs->edit();
             rs->setValue(QStringLiteral("Testo"), QStringLiteral("NICOLÒ D'ANNUNZIO"));
             rs->update();
         },
         true},
        {"un gruppo cambiato, annotato dal trigger",
         [this] { db->execute(QStringLiteral("UPDATE Voci SET Gruppo = 4 WHERE N = ?"), {12}); }, false},
        {"un'istruzione sulla connessione",
         [this] {
             ASSERT_EQ(
                 sqlite3_exec(db->handle(), "INSERT INTO Voci (N) VALUES (-3)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
         },
         false},
        {"una riga aggiunta",
         [this] {
             db->execute(QStringLiteral("INSERT INTO Voci (N, Testo) VALUES (?, ?)"),
                         {kRows + 1, QStringLiteral("ÆRØSKØBING")});
         },
         false},
        {"righe tolte", [this] { db->execute(QStringLiteral("DELETE FROM Voci WHERE N <= ?"), {3}); }, false},
        {"una riga aggiunta da un'altra connessione, poi un testo cambiato",
         [this] {
             scriviDaAltraConnessione("INSERT INTO Voci (N, Testo) VALUES (-1, 'GIÀ D''ALTRI')");
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"), {QStringLiteral("ß"), 20});
         },
         false},
    };
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.cosa);
        // both counted before the write
        ASSERT_EQ(db->openRecordset(QStringLiteral("Voci"))->recordCount(), contaPiano("Voci"));
        ASSERT_EQ(db->openRecordset(QStringLiteral("Registro"))->recordCount(), contaPiano("Registro"));
        w.scrivi();
        auto voci = db->openRecordset(QStringLiteral("select * from Voci order by Testo"));
        EXPECT_EQ(voci->knownCount(), w.tenuto ? contaPiano("Voci") : -1);
        EXPECT_EQ(voci->recordCount(), contaPiano("Voci"));
        EXPECT_EQ(db->openRecordset(QStringLiteral("Registro"))->recordCount(), contaPiano("Registro"));
    }
    EXPECT_EQ(contaPiano("Registro"), 1);
    EXPECT_EQ(contaPiano("Voci"), kRows - 1);
}

// A count under a condition is kept across an update of this program that
// writes none of the columns the condition reads, and moved by the rows that
// leave or join it across one that writes any; counted again after a
// trigger's write, a rollback, a statement behind the program's back and
// another connection's commit. Every count is plain SQLite's.
TEST_F(OrderWalkTest, ACountUnderAConditionOutlivesAnUpdateOfColumnsItDoesNotRead)
{
    db->execute(QStringLiteral("CREATE TABLE Registro (N INTEGER)"));
    db->execute(QStringLiteral("CREATE TRIGGER Annota AFTER UPDATE OF Giorno ON Voci "
                               "BEGIN INSERT INTO Registro (N) VALUES (new.N); END"));
    const struct {
        const char *sorgente;
        const char *piano;
    } elenchi[] = {
        {"select * from Voci where Gruppo <> 2 order by Testo",
         "SELECT count(*) FROM Voci WHERE Gruppo <> 2"},
        {"select * from Voci where Testo like 'v1*' order by Gruppo",
         "SELECT count(*) FROM Voci WHERE Testo LIKE 'v1%'"},
        {"select * from Voci where N in (select N from Registro) order by Testo",
         "SELECT count(*) FROM Voci WHERE N IN (SELECT N FROM Registro)"},
    };
    const auto salva = [this](int n, const char *campo, const QVariant &valore) {
        auto rs = db->openRecordset(QStringLiteral("select * from Voci order by Testo"));
        ASSERT_TRUE(rs->findFirst(QStringLiteral("[N] = ?"), {n}));
        rs->edit();
        rs->setValue(QString::fromUtf8(campo), valore);
        rs->update();
    };
    const struct {
        const char *cosa;
        std::function<void()> scrivi;
        bool tenuto[3]; // each list's count still kept
    } scritture[] = {
        {"un testo salvato, il gruppo no",
         [&] { salva(11, "Testo", QStringLiteral("NICOLÒ D'ANNUNZIO")); },
         {true, true, true}},
        {"un testo entra fra i v1",
         [&] { salva(12, "Testo", QStringLiteral("v1ÀNCORA")); },
         {true, true, true}},
        {"un gruppo salvato: la voce esce dall'elenco", [&] { salva(8, "Gruppo", 2); }, {true, true, true}},
        {"un gruppo cambiato da un'istruzione del programma: la voce rientra",
         [this] { db->execute(QStringLiteral("UPDATE Voci SET Gruppo = 4 WHERE N = ?"), {8}); },
         {true, true, true}},
        {"un giorno cambiato, annotato dal trigger",
         [this] {
             db->execute(QStringLiteral("UPDATE Voci SET Giorno = ? WHERE N = ?"), {QDate(2026, 12, 18), 21});
         },
         {false, false, false}},
        {"un testo cambiato e poi annullato",
         [this] {
             Database::Transaction tx(*db);
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                         {QStringLiteral("v1ß"), 30});
         },
         {false, false, false}},
        {"un gruppo cambiato sulla connessione, fuori dal programma",
         [this] {
             ASSERT_EQ(sqlite3_exec(db->handle(), "UPDATE Voci SET Gruppo = 2 WHERE N = 33", nullptr, nullptr,
                                    nullptr),
                       SQLITE_OK);
         },
         {false, false, false}},
        {"un gruppo cambiato da un'altra connessione, poi un testo",
         [this] {
             scriviDaAltraConnessione("UPDATE Voci SET Gruppo = 2 WHERE N = 34");
             db->execute(QStringLiteral("UPDATE Voci SET Testo = ? WHERE N = ?"),
                         {QStringLiteral("ÆRØ"), 35});
         },
         {false, false, false}},
    };
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.cosa);
        for (const auto &e : elenchi) // each counted before the write
            ASSERT_EQ(db->openRecordset(QString::fromUtf8(e.sorgente))->recordCount(),
                      datatest::plainInts(*db, e.piano).front());
        w.scrivi();
        for (size_t i = 0; i < std::size(elenchi); ++i) {
            SCOPED_TRACE(elenchi[i].sorgente);
            auto rs = db->openRecordset(QString::fromUtf8(elenchi[i].sorgente));
            int n = -1;
            const auto piani = testsupport::everyPlanOf(db->handle(), QStringLiteral("Voci"),
                                                        [&] { n = rs->recordCount(); });
            EXPECT_EQ(n, datatest::plainInts(*db, elenchi[i].piano).front());
            const bool contato = std::any_of(piani.begin(), piani.end(), [](const testsupport::Plan &p) {
                return p.sql.contains(QStringLiteral("count("), Qt::CaseInsensitive);
            });
            EXPECT_EQ(contato, !w.tenuto[i]);
        }
    }
    EXPECT_EQ(datatest::plainInts(*db, "SELECT count(*) FROM Registro").front(), 1);
}

// A row saved into the first or the last rows of a whole list shown is
// read with its neighbours where it now stands, before either end is read
// (a grid's screenful around the current record); the list then reads as
// plain SQLite orders it, ends included.
TEST_F(OrderWalkTest, ARowSavedNearAnEndIsReadWithItsNeighbours)
{
    const struct {
        const char *sorgente;
        const char *piano;
    } ordini[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
    };
    const char *const testi[] = {"ÀNCORA D'ARGENTO", "V001 FORLÌ", "v105", "V209 PERÒ", "ZÙCCA"};
    for (const auto &o : ordini) {
        for (const char *testo : testi) {
            SCOPED_TRACE(std::string(o.sorgente) + " / " + testo);
            auto list = db->openRecordset(QString::fromUtf8(o.sorgente), RecordsetType::Dynaset);
            list->followWrites();
            const int fid = list->fieldIndex(QStringLiteral("N"));
            list->setAbsolutePosition(kRows / 2);
            const int n = list->value(QStringLiteral("N")).toInt();
            list->edit();
            list->setValue(QStringLiteral("Testo"), QString::fromUtf8(testo));
            list->update();
            db->dataVersion(); // (as a grid's paint asks)
            const std::vector<int> attesi = datatest::plainInts(*db, o.piano);
            const int qui = list->absolutePosition();
            ASSERT_GE(qui, 0);
            ASSERT_LT(qui, int(attesi.size()));
            EXPECT_EQ(attesi[size_t(qui)], n);
            EXPECT_EQ(list->value(QStringLiteral("N")).toInt(), n);
            for (int p = std::max(0, qui - 40); p < std::min(int(attesi.size()), qui + 40); ++p)
                ASSERT_EQ(list->valueAt(p, fid).toInt(), attesi[size_t(p)]) << "at " << p;
            const int tutti = int(attesi.size());
            for (int p = 0; p < 40; ++p)
                ASSERT_EQ(list->valueAt(p, fid).toInt(), attesi[size_t(p)]) << "at " << p;
            for (int p = tutti - 1; p >= tutti - 40; --p)
                ASSERT_EQ(list->valueAt(p, fid).toInt(), attesi[size_t(p)]) << "at " << p;
            EXPECT_EQ(list->recordCount(), tutti);
            list->moveLast();
            EXPECT_EQ(list->absolutePosition(), tutti - 1);
        }
    }
}

// A list with a condition counted once keeps its count in each order of its
// rows (the same rows whatever the order), for that condition and those
// values only, until a write: this program's, a plain statement on its
// connection, another connection's. Each count is plain SQLite's.
TEST_F(OrderWalkTest, AFilteredListsCountIsKeptAcrossItsOrdersUntilAWrite)
{
    const char *const ordini[] = {"", " order by Testo", " order by Giorno desc",
                                  " order by Gruppo, Testo desc", " order by N desc"};
    const struct {
        const char *condizione;
        QVariantList valori;
        const char *piano; // the same rows, as plain SQLite counts them
    } filtri[] = {
        {"where Gruppo <> ?", {3}, "SELECT count(*) FROM Voci WHERE Gruppo <> 3"},
        {"where Gruppo <> ?", {4}, "SELECT count(*) FROM Voci WHERE Gruppo <> 4"},
        {"where Gruppo <> 3 and Testo like ?",
         {QStringLiteral("v0*")},
         "SELECT count(*) FROM Voci WHERE Gruppo <> 3 AND Testo LIKE 'v0%'"},
        {"where Gruppo <> 3 and Testo like ?",
         {QStringLiteral("v1*")},
         "SELECT count(*) FROM Voci WHERE Gruppo <> 3 AND Testo LIKE 'v1%'"},
        {"where Giorno is null", {}, "SELECT count(*) FROM Voci WHERE Giorno IS NULL"},
    };
    const struct {
        const char *cosa;
        std::function<void()> scrivi;
    } scritture[] = {
        {"nessuna", [] {}},
        {"una riga aggiunta",
         [this] {
             db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                         {kRows + 1, QStringLiteral("v0 NICOLÒ"), 1});
         }},
        {"un'istruzione sulla connessione",
         [this] {
             ASSERT_EQ(sqlite3_exec(db->handle(), "UPDATE Voci SET Gruppo = 3 WHERE N % 50 = 1", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
         }},
        {"righe tolte da un'altra connessione",
         [this] { scriviDaAltraConnessione("DELETE FROM Voci WHERE N % 40 = 2"); }},
        {"gruppi e giorni cambiati da un'altra connessione",
         [this] { scriviDaAltraConnessione("UPDATE Voci SET Gruppo = 4, Giorno = NULL WHERE N % 30 = 3"); }},
    };
    const auto contaPiano = [this](const char *sql) {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.cosa);
        w.scrivi();
        for (const auto &f : filtri) {
            SCOPED_TRACE(std::string(f.condizione) + " " + f.valori.value(0).toString().toStdString());
            const int attesi = contaPiano(f.piano);
            const auto sorgente = [&](const char *ordine) {
                return QStringLiteral("select * from Voci %1%2")
                    .arg(QString::fromUtf8(f.condizione), QString::fromUtf8(ordine));
            };
            // counted once, in an order of a field the condition does not name
            EXPECT_EQ(db->openRecordset(sorgente(ordini[2]), RecordsetType::Dynaset, f.valori)->recordCount(),
                      attesi);
            for (const char *ordine : ordini) {
                SCOPED_TRACE(ordine);
                auto rs = db->openRecordset(sorgente(ordine), RecordsetType::Dynaset, f.valori);
                int noto = -1;
                const auto piani = testsupport::plansOf(db->handle(), QStringLiteral("Voci"),
                                                        [&] { noto = rs->knownCount(); });
                EXPECT_EQ(noto, attesi);
                for (const auto &p : piani)
                    EXPECT_FALSE(p.sql.contains(QStringLiteral("count("), Qt::CaseInsensitive))
                        << p.sql.toStdString();
                rs->moveLast();
                EXPECT_EQ(rs->absolutePosition(), attesi - 1);
            }
            if (HasFailure())
                return;
        }
    }
}

// One source opened again and again, each list reading other columns: the
// first screenful, MoveLast then MovePrevious, the screenfuls up from the
// end. Each shows its own columns of the rows the whole order has there,
// after each kind of write between two opens (an accented text, an AddNew,
// a Delete at the end of the order, an index made).
TEST_F(OrderWalkTest, EachListOnASourceOpenedAgainShowsItsOwnColumnsFromEitherEnd)
{
    const struct {
        const char *source;
        const char *plain; // the rows in the same order, their columns as the table has them
    } sources[] = {
        {"Voci", "SELECT N, Testo, Gruppo, Giorno FROM Voci ORDER BY rowid"},
        {"select * from Voci order by Giorno desc",
         "SELECT N, Testo, Gruppo, Giorno FROM Voci ORDER BY Giorno DESC, rowid DESC"},
        {"select * from Voci order by Testo desc",
         "SELECT N, Testo, Gruppo, Giorno FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
        {"select * from Voci where Gruppo <> 3 order by Giorno",
         "SELECT N, Testo, Gruppo, Giorno FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno, rowid"},
    };
    const std::vector<int> columnSets[] = {{0}, {1, 0}, {3, 2, 0}, {0, 1, 2, 3}};
    const QString names[] = {QStringLiteral("N"), QStringLiteral("Testo"), QStringLiteral("Gruppo"),
                             QStringLiteral("Giorno")};
    const dataconv::Kind kinds[] = {dataconv::kindOf(FieldType::Long), dataconv::kindOf(FieldType::Text),
                                    dataconv::kindOf(FieldType::Integer),
                                    dataconv::kindOf(FieldType::DateTime)};
    // a value with its type, as a failure shows it
    const auto shown = [](const QVariant &v) {
        return std::string(v.typeName() ? v.typeName() : "null") + " " + v.toString().toStdString();
    };
    int n = kRows;
    const std::pair<const char *, std::function<void()>> writes[] = {
        {"nothing written", [] {}},
        {"accented texts",
         [&] {
             for (const char *t : kNomiAccentati)
                 db->execute(
                     QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (?, ?, ?, ?)"),
                     {++n, QString::fromUtf8(t), n % 5, QDate(2019, 12, 31).addDays(-(n % 3))});
         }},
        {"AddNew",
         [&] {
             auto rs = db->openRecordset(QStringLiteral("select * from Voci order by Giorno desc"));
             rs->moveLast();
             rs->addNew();
             rs->setValue(QStringLiteral("N"), ++n);
             rs->setValue(QStringLiteral("Testo"), QStringLiteral("Dell'Orto"));
             rs->setValue(QStringLiteral("Giorno"), QDate(2031, 1, 1));
             rs->update();
         }},
        {"Delete at the end",
         [&] {
             for (const char *source : {"select * from Voci order by Testo desc", "Voci"}) {
                 auto rs = db->openRecordset(QString::fromUtf8(source));
                 rs->moveLast();
                 rs->remove();
             }
         }},
        {"an index made",
         [&] { db->execute(QStringLiteral("CREATE INDEX \"Voci.GiornoTesto\" ON Voci (Giorno, Testo)")); }},
    };
    for (const auto &[written, write] : writes) {
        SCOPED_TRACE(written);
        write();
        for (const auto &src : sources) {
            SCOPED_TRACE(src.source);
            std::vector<std::vector<QVariant>> rows;
            {
                sqlite3_stmt *st = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(db->handle(), src.plain, -1, &st, nullptr), SQLITE_OK);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    std::vector<QVariant> row;
                    for (int c = 0; c < 4; ++c)
                        row.push_back(dataconv::read(st, c, kinds[c]));
                    rows.push_back(std::move(row));
                }
                sqlite3_finalize(st);
            }
            const int total = int(rows.size());
            ASSERT_GT(total, 200);
            for (const std::vector<int> &columns : columnSets) {
                SCOPED_TRACE(names[columns.front()].toStdString() + " first of " +
                             std::to_string(columns.size()));
                const QString source = QString::fromUtf8(src.source);
                auto first = db->openRecordset(source);
                for (int p = 0; p < 64; ++p)
                    for (int c : columns)
                        ASSERT_EQ(shown(first->valueAt(p, first->fieldIndex(names[c]))),
                                  shown(rows[size_t(p)][size_t(c)]))
                            << "at " << p;
                EXPECT_EQ(first->recordCount(), total);

                auto back = db->openRecordset(source);
                back->moveLast();
                for (int p = total - 1; p >= total - 70; --p) {
                    for (int c : columns)
                        ASSERT_EQ(shown(back->value(names[c])), shown(rows[size_t(p)][size_t(c)]))
                            << "at " << p;
                    back->movePrevious();
                }
                EXPECT_EQ(back->absolutePosition(), total - 71);

                auto pages = db->openRecordset(source);
                pages->moveLast();
                for (int top = total - 64; top >= total - 192; top -= 64)
                    for (int p = top; p < top + 64; ++p)
                        for (int c : columns)
                            ASSERT_EQ(shown(pages->valueAt(p, pages->fieldIndex(names[c]))),
                                      shown(rows[size_t(p)][size_t(c)]))
                                << "page at " << top << ", " << p;
            }
        }
    }
}

TEST_F(OrderWalkTest, APeriodIsCountedByItsIndexOrInOnePass)
{
    struct {
        QDate dal, al;
        QString condizione; // the same in both dialects
        bool unaPassata;
    } casi[] = {
        {QDate(2020, 1, 1), QDate(2020, 1, 3), QStringLiteral("Gruppo <> 3"), false},
        {QDate(2020, 1, 1), QDate(2020, 4, 30), QStringLiteral("Gruppo <> 3"), true},
        // the whole period, a fifth of it kept by a field without an index
        {QDate(2020, 1, 1), QDate(2020, 4, 30), QStringLiteral("N > 8000"), true},
        {QDate(2019, 1, 1), QDate(2019, 12, 31), QStringLiteral("Gruppo <> 3"), false}, // none
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(QString(c.al.toString(Qt::ISODate) + QLatin1Char(' ') + c.condizione).toStdString());
        sqlite3_stmt *st = nullptr;
        const QByteArray conta =
            "SELECT count(*) FROM Voci WHERE " + c.condizione.toUtf8() + " AND Giorno >= ?1 AND Giorno < ?2";
        ASSERT_EQ(sqlite3_prepare_v2(db->handle(), conta.constData(), -1, &st, nullptr), SQLITE_OK);
        const QByteArray dal = c.dal.toString(Qt::ISODate).toUtf8(), al = c.al.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, 1, dal.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, al.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        const int attese = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);

        int contate = -1;
        const auto piani = testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] {
            auto rs = db->openRecordset(QStringLiteral("select * from Voci where %1 and Giorno >= ? and "
                                                       "Giorno < ? order by Giorno")
                                            .arg(c.condizione),
                                        RecordsetType::Dynaset, {c.dal, c.al});
            contate = rs->recordCount();
        });
        EXPECT_EQ(contate, attese);
        // without an order (a name searched too), the rows of the period in table order
        std::vector<int> righe;
        const auto pianiRighe = testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] {
            auto rs = db->openRecordset(QStringLiteral("select * from Voci where Testo like 'v*' and %1 "
                                                       "and Giorno >= ? and Giorno < ?")
                                            .arg(c.condizione),
                                        RecordsetType::Dynaset, {c.dal, c.al});
            for (; !rs->eof(); rs->moveNext())
                righe.push_back(rs->value(QStringLiteral("N")).toInt());
        });
        std::vector<int> attesePiane;
        {
            sqlite3_stmt *q = nullptr;
            const QByteArray righePiane = "SELECT N FROM Voci WHERE Testo LIKE 'v%' AND " +
                                          c.condizione.toUtf8() +
                                          " AND Giorno >= ?1 AND Giorno < ?2 ORDER BY rowid";
            ASSERT_EQ(sqlite3_prepare_v2(db->handle(), righePiane.constData(), -1, &q, nullptr), SQLITE_OK);
            sqlite3_bind_text(q, 1, dal.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(q, 2, al.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(q) == SQLITE_ROW)
                attesePiane.push_back(sqlite3_column_int(q, 0));
            sqlite3_finalize(q);
        }
        EXPECT_EQ(righe, attesePiane);
        // (the name's texts beyond ASCII read from their own index beside the
        // pass; the pass read whole, or a stretch at a time from a rowid)
        bool passataRighe = false;
        for (const auto &p : pianiRighe)
            for (const QString &passo : p.plan.split(QStringLiteral("; ")))
                passataRighe =
                    passataRighe || passo == QLatin1String("SCAN Voci") ||
                    passo.startsWith(QLatin1String("SEARCH Voci USING INTEGER PRIMARY KEY (rowid>")) ||
                    passo.startsWith(QLatin1String("SEARCH Voci USING INTEGER PRIMARY KEY (rowid<"));
        EXPECT_EQ(passataRighe, c.unaPassata);
        bool passata = false;
        for (const auto &p : piani)
            passata = passata || (p.plan.contains(QStringLiteral("SCAN Voci")) &&
                                  !p.plan.contains(QStringLiteral("INDEX")));
        EXPECT_EQ(passata, c.unaPassata);
    }
}

// A printout reads a list once from the first row: the rows and values are
// those the positions give, in every mode; where the recordset reads its
// source as stored now, in one statement and not a stretch at a time.
TEST_F(OrderWalkTest, OnePassReadsTheRowsOfThePositions)
{
    struct PassCase {
        const char *source;
        std::function<void(Recordset &)> prima; // what happened to the list before the printout
        bool unaLettura;                        // one statement read forward
    };
    const auto nulla = [](Recordset &) {};
    const PassCase cases[] = {
        {"Voci", nulla, true},
        // a row stored elsewhere after the open is not one of a table-order list
        {"Voci",
         [this](Recordset &rs) {
             rs.valueAt(0, 0);
             db->execute(QStringLiteral("INSERT INTO Voci (N, Gruppo) VALUES (?, 2)"), {kRows + 1});
         },
         true},
        {"select * from Voci where Gruppo <> 3 order by Giorno desc", nulla, true},
        {"select * from Voci order by Gruppo, Testo desc", nulla, true},
        // the keys of a selection without an order are read when it opens: the list's own
        {"select * from Voci where Gruppo = 2", nulla, false},
        // every key read (a jump to the middle of an unindexed order): the list's own keys
        {"select * from Voci order by Gruppo, Testo desc",
         [](Recordset &rs) { rs.setAbsolutePosition(rs.recordCount() / 2); }, false},
        // a row added through the list comes after the others
        {"select * from Voci where Gruppo = 2 order by Giorno",
         [](Recordset &rs) {
             rs.addNew();
             rs.setValue(QStringLiteral("N"), kRows + 2);
             rs.setValue(QStringLiteral("Gruppo"), 2);
             rs.update();
         },
         false},
    };
    for (const PassCase &c : cases) {
        SCOPED_TRACE(c.source);
        auto rs = db->openRecordset(QString::fromUtf8(c.source));
        c.prima(*rs);
        const int corrente = rs->absolutePosition();
        const QList<int> campi = {rs->fieldIndex(QStringLiteral("N")), -1,
                                  rs->fieldIndex(QStringLiteral("Giorno")),
                                  rs->fieldIndex(QStringLiteral("Testo"))};
        QList<QVariantList> letti;
        const auto piani = testsupport::plansOf(db->handle(), QStringLiteral("Voci"), [&] {
            const std::unique_ptr<Recordset::Pass> pass = rs->readPass(campi);
            QVariantList v;
            while (pass->next(v))
                letti << v;
            EXPECT_FALSE(pass->next(v));
        });
        EXPECT_EQ(rs->absolutePosition(), corrente);
        const int n = rs->recordCount();
        ASSERT_EQ(letti.size(), n);
        ASSERT_GT(n, 300);
        for (int p = 0; p < n; ++p) {
            QVariantList attesi;
            for (int f : campi)
                attesi << (f < 0 ? QVariant() : rs->valueAt(p, f));
            ASSERT_EQ(letti.at(p), attesi) << "at " << p;
        }
        if (!c.unaLettura)
            continue;
        for (const auto &p : piani)
            EXPECT_FALSE(p.sql.contains(QStringLiteral("LIMIT")) || p.sql.contains(QStringLiteral(" IN (")))
                << "read a stretch at a time: " << p.sql.toStdString();
    }
}

// A grid reading blocks of an order whose terms it also shows: each block
// goes on from the key of the last row read, taken from the shown column
// where a term is one. Blocks are read down across the Nulls' ties into the
// dates, back up from a jump, up from the end, and again after a write has
// moved the row at a block's end across it and the list is read anew.
TEST_F(OrderWalkTest, AnOrderWhoseTermsAreShownReadsOnFromTheirColumns)
{
    struct ShownCase {
        const char *source;
        const char *plain;
        std::vector<const char *> shown; // the grid's columns, in its order
        const char *move;                // SET of the write that moves a row
    };
    const ShownCase cases[] = {
        // the term shown first, then N; shown after two others; not shown
        {"select * from Voci order by Giorno",
         "SELECT N FROM Voci ORDER BY Giorno, rowid",
         {"Giorno", "N"},
         "Giorno = '2019-12-31'"},
        {"select * from Voci order by Giorno",
         "SELECT N FROM Voci ORDER BY Giorno, rowid",
         {"N", "Testo", "Giorno"},
         "Giorno = NULL"},
        {"select * from Voci order by Giorno",
         "SELECT N FROM Voci ORDER BY Giorno, rowid",
         {"N"},
         "Giorno = '2019-12-31'"},
        {"select * from Voci where Gruppo <> 3 order by Giorno desc",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno DESC, rowid DESC",
         {"N", "Giorno"},
         "Giorno = '2030-01-01'"},
        // two terms: only the second shown, both shown in the other order
        {"select * from Voci order by Gruppo, Testo",
         "SELECT N FROM Voci ORDER BY Gruppo, Testo COLLATE ITALIANO_2, rowid",
         {"Testo", "N"},
         "Gruppo = 0"},
        {"select * from Voci order by Gruppo desc, Testo desc",
         "SELECT N FROM Voci ORDER BY Gruppo DESC, Testo COLLATE ITALIANO_2 DESC, rowid DESC",
         {"Testo", "Gruppo", "N"},
         "Testo = 'zzz'"},
        {"select * from Voci order by Testo",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid",
         {"N", "Testo"},
         "Testo = '0'"},
    };
    for (const ShownCase &c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<int> expected = plainOrder(c.plain);
        const int n = int(expected.size());
        ASSERT_GT(n, 3000);
        auto rs = db->openRecordset(QString::fromUtf8(c.source));
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        QList<int> shown;
        for (const char *f : c.shown)
            shown.append(rs->fieldIndex(QString::fromUtf8(f)));
        // each block read whole before its first row, as the grid asks
        auto block = [&](int b) {
            const int first = b * 64;
            rs->prefetch(first, std::min(64, n - first), shown);
            for (int q = first; q < std::min(n, first + 64); ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), expected[size_t(q)]) << "block " << b << ", row " << q;
        };
        auto readEveryWay = [&] {
            for (int b = 0; b < 50 && !HasFailure(); ++b)
                block(b);
            rs->setAbsolutePosition(n / 2);
            for (int b = n / 2 / 64; b > n / 2 / 64 - 20 && !HasFailure(); --b)
                block(b);
            for (int b = n / 2 / 64 + 1; b < n / 2 / 64 + 20 && !HasFailure(); ++b)
                block(b);
            rs->moveLast();
            for (int b = (n - 1) / 64; b > (n - 1) / 64 - 20 && !HasFailure(); --b)
                block(b);
        };
        readEveryWay();
        if (HasFailure())
            return;

        // the row at the end of a block past those read moves across it
        db->execute(QStringLiteral("UPDATE Voci SET %1 WHERE N = ?").arg(QString::fromUtf8(c.move)),
                    {expected[size_t(64 * 60 + 63)]});
        expected = plainOrder(c.plain);
        ASSERT_EQ(int(expected.size()), n);
        rs->requery();
        readEveryWay();
        if (HasFailure())
            return;
    }
}

// A grid scrolling on block after block, the whole order long: what it
// shows stays the order's rows, each with its own values, whatever breaks
// the scroll: a write through the list or through a second list on the
// same order, a delete, a jump back or to the middle, a second list
// scrolled alongside, Requery.
TEST_F(OrderWalkTest, AScrollGoingOnShowsTheOrdersRowsWhateverBreaksIt)
{
    using Row = NumeroTesto;
    struct Lists {
        Recordset &rs, &other;
        std::vector<Row> &expected;
        int at; // the row the scroll has reached
    };
    // the row at `p` of `rs` changed to `testo`, where a list whose keys are
    // fixed still shows it
    const auto edit = [](Recordset &rs, std::vector<Row> &expected, int p, const char *testo) {
        rs.setAbsolutePosition(p);
        rs.edit();
        rs.setValue(QStringLiteral("Testo"), QString::fromUtf8(testo));
        rs.update();
        expected[size_t(p)].testo = QString::fromUtf8(testo);
    };
    struct Break {
        const char *what;
        std::function<void(Lists &)> at; // done once the scroll reached row 1600
        bool alongside = false;          // the second list scrolled block for block with the first
    };
    const Break breaks[] = {
        {"nothing", [](Lists &) {}},
        // a row read ahead already and one far ahead, through this list
        {"an edit here",
         [&](Lists &l) {
             edit(l.rs, l.expected, l.at + 90, "ZÈTA D'ANNUNZIO");
             edit(l.rs, l.expected, l.at + 2000, "0 prima");
         }},
        // the same through another list on the order, one of them behind the scroll
        {"an edit there",
         [&](Lists &l) {
             edit(l.other, l.expected, l.at + 70, "zzz");
             edit(l.other, l.expected, l.at - 500, "000");
             edit(l.other, l.expected, l.at + 3000, "NICOLÒ");
         }},
        {"a delete here",
         [](Lists &l) {
             l.rs.setAbsolutePosition(l.at + 80);
             l.rs.remove();
             l.expected.erase(l.expected.begin() + l.at + 80);
         }},
        // back near the top, then from the middle on, before going on
        {"a jump back",
         [](Lists &l) {
             for (int q = 200; q < 330; ++q)
                 ASSERT_EQ(l.rs.valueAt(q, l.rs.fieldIndex(QStringLiteral("N"))).toInt(),
                           l.expected[size_t(q)].n);
         }},
        {"a jump to the middle",
         [](Lists &l) {
             const int mid = int(l.expected.size()) / 2;
             l.rs.setAbsolutePosition(mid);
             for (int q = mid; q < mid + 1500; ++q)
                 ASSERT_EQ(l.rs.valueAt(q, l.rs.fieldIndex(QStringLiteral("N"))).toInt(),
                           l.expected[size_t(q)].n)
                     << "at " << q;
         }},
        {"alongside", [](Lists &) {}, true},
        {"alongside, an edit there", [&](Lists &l) { edit(l.other, l.expected, l.at + 100, "ÀNCORA"); },
         true},
    };
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Giorno", "SELECT N, Testo FROM Voci ORDER BY Giorno, rowid"},
        {"select * from Voci where Gruppo <> 3 order by Testo",
         "SELECT N, Testo FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Gruppo desc, Testo desc",
         "SELECT N, Testo FROM Voci ORDER BY Gruppo DESC, Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
    };
    for (const auto &[source, plain] : orders)
        for (const Break &b : breaks) {
            SCOPED_TRACE(std::string(source) + ", " + b.what);
            const Database::Transaction undo(*db); // the case's writes undone at its end
            std::vector<Row> expected = plainRows(plain);
            ASSERT_GT(int(expected.size()), 6000);
            auto rs = db->openRecordset(QString::fromUtf8(source));
            auto other = db->openRecordset(QString::fromUtf8(source));
            const QList<int> shown{rs->fieldIndex(QStringLiteral("Testo")),
                                   rs->fieldIndex(QStringLiteral("N"))};
            // a block read whole before its rows, as the grid asks, and checked
            auto block = [&](Recordset &r, int first) {
                const int n = int(expected.size());
                r.prefetch(first, std::min(64, n - first), shown);
                for (int q = first; q < std::min(n, first + 64); ++q) {
                    const QVariant t = r.valueAt(q, shown[0]);
                    ASSERT_EQ(r.valueAt(q, shown[1]).toInt(), expected[size_t(q)].n) << "row " << q;
                    ASSERT_EQ(t.isNull() ? QStringLiteral("-") : t.toString(), expected[size_t(q)].testo)
                        << "row " << q;
                }
            };
            Lists l{*rs, *other, expected, 0};
            bool broken = false;
            for (int first = 0; first < int(expected.size()) && !HasFailure(); first += 64) {
                if (!broken && first >= 1600) {
                    broken = true;
                    l.at = first;
                    b.at(l);
                }
                block(*rs, first);
                if (b.alongside && first < int(expected.size()))
                    block(*other, first);
            }
            if (HasFailure())
                return;

            // Requery: the rows as stored now, from the top
            rs->requery();
            expected = plainRows(plain);
            for (int first = 0; first < int(expected.size()) && !HasFailure(); first += 64)
                block(*rs, first);
            if (HasFailure())
                return;
        }
}

// A list of makes then models scrolled block after block, as a grid does,
// into the big accented makes and out: from the top and from the end, and
// past them with a row far ahead given an accented make no list had met
// (through a second list on the order: the scrolling list shows it in its
// place, with its new make). After Requery the new order, either way.
TEST_F(OrderWalkTest, AScrollAcrossTheAccentedMakesKeepsTheOrderWhateverLiesAhead)
{
    aggiungiAGiri({{"CITROËN", 1500},
                   {"Citroën", 200},
                   {"CITROEN", 300},
                   {"ÉLAN", 400},
                   {"ELAN", 30},
                   {"D'ÀMICO", 20},
                   {"Forlì", 3}},
                  9);
    const QString source = QStringLiteral("select * from Voci order by Testo, Giorno");
    const char *plain = "SELECT N, Testo FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid";
    using Row = NumeroTesto;
    // the block from `first`, read whole before its rows as the grid asks
    const auto block = [](Recordset &rs, const std::vector<Row> &expected, int first) {
        const int n = int(expected.size());
        const QList<int> shown{rs.fieldIndex(QStringLiteral("Testo")), rs.fieldIndex(QStringLiteral("N"))};
        const int count = std::min(64, n - first);
        rs.prefetch(first, count, shown);
        for (int q = first; q < first + count; ++q) {
            const QVariant t = rs.valueAt(q, shown[0]);
            ASSERT_EQ(rs.valueAt(q, shown[1]).toInt(), expected[size_t(q)].n) << "row " << q;
            ASSERT_EQ(t.isNull() ? QStringLiteral("-") : t.toString(), expected[size_t(q)].testo)
                << "row " << q;
        }
    };
    const auto downAndUp = [&](const std::vector<Row> &expected) {
        const int n = int(expected.size());
        auto down = db->openRecordset(source);
        for (int first = 0; first < n && !HasFailure(); first += 64)
            block(*down, expected, first);
        auto up = db->openRecordset(source);
        up->moveLast();
        for (int first = n - 64; first > -64 && !HasFailure(); first -= 64)
            block(*up, expected, std::max(0, first));
    };
    std::vector<Row> expected = plainRows(plain);
    int lastAccented = 0;
    for (int p = 0; p < int(expected.size()); ++p)
        if (expected[size_t(p)].testo.toUtf8().contains('\xC3'))
            lastAccented = p;
    ASSERT_LT(lastAccented + 3000, int(expected.size()));
    {
        SCOPED_TRACE("as stored");
        downAndUp(expected);
    }
    if (HasFailure())
        return;

    auto rs = db->openRecordset(source);
    auto other = db->openRecordset(source);
    bool written = false;
    for (int first = 0; first < int(expected.size()) && !HasFailure(); first += 64) {
        if (!written && first > lastAccented + 64) {
            written = true;
            for (int ahead : {first + 100, first + 2500}) {
                other->setAbsolutePosition(ahead);
                other->edit();
                other->setValue(QStringLiteral("Testo"), QStringLiteral("ŠKODA"));
                other->update();
                expected[size_t(ahead)].testo = QStringLiteral("ŠKODA");
            }
        }
        SCOPED_TRACE("written ahead mid-scroll");
        block(*rs, expected, first);
    }
    ASSERT_TRUE(written);
    if (HasFailure())
        return;

    rs->requery();
    expected = plainRows(plain);
    SCOPED_TRACE("after Requery");
    for (int first = 0; first < int(expected.size()) && !HasFailure(); first += 64)
        block(*rs, expected, first);
    downAndUp(expected);
}

// Stretches read block after block, as a grid reads them, whose edges fall
// on the edges of a run of accented rows (a block starting or ending at
// its first or last row, or one row either side), going down the list and
// going up it; the runs among their plain twins, days tied across them so
// that rows of either kind share every term but the rowid. Then a row just
// ahead of a scroll short of the runs written (through another list) into
// an accented text of a shorter ASCII start, which the scroll shows in its
// place. The rows are those of the program's order.
TEST_F(OrderWalkTest, AStretchEdgeOnAnAccentedRunKeepsTheOrdersRows)
{
    aggiungiAGiri({{"CITROËN", 300},
                   {"CITROEN", 25},
                   {"Citroën", 30},
                   {"CITRÖEN", 15},
                   {"V0À", 150},
                   {"v05È", 40},
                   {"V05E", 10}},
                  5);
    using Row = NumeroTesto;
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Testo, Giorno",
         "SELECT N, Testo FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid"},
        {"select * from Voci where Gruppo <> 3 order by Testo, Giorno",
         "SELECT N, Testo FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid"},
        {"select * from Voci order by Testo desc, Giorno desc",
         "SELECT N, Testo FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, Giorno DESC, rowid DESC"},
    };
    const auto accentato = [](const Row &r) { return r.testo.toUtf8().contains('\xC3'); };
    // N and Testo of row q ("-" for Null), as plainRows gives them
    const auto riga = [](Recordset &rs, const QList<int> &shown, int q) {
        const QVariant t = rs.valueAt(q, shown[1]);
        return Row{rs.valueAt(q, shown[0]).toInt(), t.isNull() ? QStringLiteral("-") : t.toString()};
    };
    for (const auto &[source, plain] : orders) {
        SCOPED_TRACE(source);
        const std::vector<Row> expected = plainRows(plain);
        const int n = int(expected.size());
        // the first and last rows of each run of three accented rows or more
        std::vector<int> edges;
        for (int p = 0; p < n;) {
            int q = p;
            while (q < n && accentato(expected[size_t(q)]))
                ++q;
            if (q - p >= 3) {
                edges.push_back(p);
                edges.push_back(q - 1);
            }
            p = std::max(q, p + 1);
        }
        ASSERT_GE(edges.size(), size_t(6));
        const auto check = [&](Recordset &rs, int first, int count) {
            const QList<int> shown{rs.fieldIndex(QStringLiteral("N")),
                                   rs.fieldIndex(QStringLiteral("Testo"))};
            rs.prefetch(first, count, shown);
            for (int q = first; q < first + count; ++q) {
                const Row r = riga(rs, shown, q);
                ASSERT_EQ(r.n, expected[size_t(q)].n) << "row " << q;
                ASSERT_EQ(r.testo, expected[size_t(q)].testo) << "row " << q;
            }
        };
        for (const int edge : edges)
            for (const int block : {edge - 1, edge, edge + 1, edge + 2}) {
                if (block <= 0 || block >= n)
                    continue;
                SCOPED_TRACE(QStringLiteral("a block from %1 (edge %2)").arg(block).arg(edge).toStdString());
                // down: the rows before the block at once, then block after block past the run
                auto down = db->openRecordset(QString::fromUtf8(source));
                check(*down, 0, block);
                for (int first = block; first < std::min(n, edge + 400) && !HasFailure(); first += 64)
                    check(*down, first, std::min(64, n - first));
                // up: the rows from the block on at once, then block after block back
                auto up = db->openRecordset(QString::fromUtf8(source));
                up->moveLast();
                check(*up, block, n - block);
                for (int last = block; last > std::max(0, edge - 400) && !HasFailure(); last -= 64)
                    check(*up, std::max(0, last - 64), last - std::max(0, last - 64));
                if (HasFailure())
                    return;
            }
    }

    // Short of the runs, a row ahead of the scroll becomes "CITRÂ" (a
    // shorter start than the runs'), through another list on the order.
    const QString source = QStringLiteral("select * from Voci order by Testo, Giorno");
    std::vector<Row> expected =
        plainRows("SELECT N, Testo FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid");
    int run = 0;
    while (run < int(expected.size()) && !accentato(expected[size_t(run)]))
        ++run;
    ASSERT_GT(run, 200);
    auto rs = db->openRecordset(source);
    auto other = db->openRecordset(source);
    const QList<int> shown{rs->fieldIndex(QStringLiteral("N")), rs->fieldIndex(QStringLiteral("Testo"))};
    bool written = false;
    for (int first = 0; first < run + 600 && !HasFailure(); first += 64) {
        if (!written && first >= run - 200) {
            written = true;
            other->setAbsolutePosition(first + 100);
            other->edit();
            other->setValue(QStringLiteral("Testo"), QStringLiteral("CITRÂ"));
            other->update();
            expected[size_t(first + 100)].testo = QStringLiteral("CITRÂ");
        }
        rs->prefetch(first, 64, shown);
        for (int q = first; q < first + 64; ++q) {
            const Row r = riga(*rs, shown, q);
            ASSERT_EQ(r.n, expected[size_t(q)].n) << "row " << q;
            ASSERT_EQ(r.testo, expected[size_t(q)].testo) << "row " << q;
        }
    }
    ASSERT_TRUE(written);
}

// A big accented group read on through its rows, each row's terms lent by
// an earlier row of the same values: one spelling with long runs of days,
// two spellings of one stored text whose rows alternate, days that seldom
// repeat; in each order a walk keeps, up and down, read every way a list
// reads, then after a Requery in the middle of the group. The rows are
// those of the program's order.
TEST_F(OrderWalkTest, AGroupsRowsSharingTheirTermsKeepTheOrdersRows)
{
    db->execute(QStringLiteral("CREATE INDEX \"Voci.TestoGiorno\" ON Voci (Testo, Giorno)"));
    const struct {
        const char *name;
        std::vector<std::pair<QString, int>> rows; // text, rows of it
        int days;
    } shapes[] = {
        {"one spelling, long runs",
         {{QStringLiteral("CITROËN"), 900}, {QStringLiteral("CITROEN"), 40}, {QStringLiteral("ÉLAN"), 30}},
         3},
        {"two spellings alternating",
         {{QStringLiteral("CITROËN"), 500},
          {QStringLiteral("CItroËN"), 400},
          {QStringLiteral("Citroen"), 30}},
         2},
        {"days seldom repeating", {{QStringLiteral("CITROËN"), 700}, {QStringLiteral("citroen"), 20}}, 997},
    };
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Testo, Giorno",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid"},
        {"select * from Voci order by Testo desc, Giorno desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, Giorno DESC, rowid DESC"},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        sostituisciAGiri(shape.rows, shape.days);
        for (const auto &[source, plain] : orders) {
            SCOPED_TRACE(source);
            const std::vector<int> expected = plainOrder(plain);
            checkOrder(QString::fromUtf8(source), expected, true);
            if (HasFailure())
                return;
            // scrolled into the middle of the group, read again from the file, then on both ways
            const int n = int(expected.size());
            auto rs = db->openRecordset(QString::fromUtf8(source));
            const int fn = rs->fieldIndex(QStringLiteral("N"));
            int middle = -1;
            for (int p = 0; p < n && middle < 0; ++p)
                if (expected[size_t(p)] > kRows)
                    middle = p + 300;
            ASSERT_GE(middle, 0);
            for (int q = 0; q <= middle; ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), expected[size_t(q)]) << "at " << q;
            rs->requery();
            for (int q = middle; q < std::min(n, middle + 700); ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), expected[size_t(q)]) << "after Requery at " << q;
            for (int q = middle; q >= std::max(0, middle - 700); --q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), expected[size_t(q)]) << "after Requery back at " << q;
        }
    }
}

namespace {

// Texts numbered from 0 on `forma`, `righe` rows each, then `altri`.
std::vector<std::pair<QString, int>> testiNumerati(const QString &forma, int quanti, int righe,
                                                   std::vector<std::pair<QString, int>> altri = {})
{
    std::vector<std::pair<QString, int>> out;
    for (int i = 0; i < quanti; ++i)
        out.emplace_back(forma.arg(i), righe);
    out.insert(out.end(), altri.begin(), altri.end());
    return out;
}

} // namespace

// The first rows of an order on the accented column whose first texts in
// its index are accented (a start beyond ASCII stored before the plain
// texts): the walk steps over them in the index and merges them in where
// the program's order puts them, before, among and after their plain
// twins; with Nulls first, a condition, and stretches of another start
// after a plain text. The rows are those of the program's order every way
// a list reads them.
TEST_F(OrderWalkTest, AccentedTextsOpeningTheIndexAreWhereTheOrderPutsThem)
{
    checkShapes(
        {
            {"many texts of one start",
             testiNumerati(QStringLiteral("AUTO FORLÌ %1"), 30, 30,
                           {{QStringLiteral("AUTO FORM"), 5}, {QStringLiteral("AUTO MILANO"), 80}})},
            // (its plain twin stored before it: the first text plain)
            {"a big group and its plain twin",
             {{QStringLiteral("AUTO FORLÌ"), 600},
              {QStringLiteral("AUTO FORLI"), 10},
              {QStringLiteral("auto forlì"), 4},
              {QStringLiteral("AUTO FORLÌA"), 3},
              {QStringLiteral("AUTO MILANO"), 50}}},
            {"two starts, then plain texts",
             {{QStringLiteral("ABÈTE"), 20},
              {QStringLiteral("ACÀCIA"), 300},
              {QStringLiteral("ADA"), 5},
              {QStringLiteral("ÀNCORA"), 6},
              {QStringLiteral("AUTO MILANO"), 20}}},
        },
        {
            {"select * from Voci order by Testo",
             "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
            {"select * from Voci where Gruppo <> 3 order by Testo",
             "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        });
}

// A list's condition may keep few or none of an accented text's rows: a
// text of many rows in its index and few in the list, texts the list has
// none of, a big group left out whole. Each stretch is still the order's.
TEST_F(OrderWalkTest, AFilteredListsAccentedTextsAreWhereTheOrderPutsThemWhateverItKeeps)
{
    const struct {
        const char *name;
        std::vector<std::pair<QString, int>> rows; // text, rows of it
        size_t leftOut;                            // the first texts, whose every row the list leaves out
    } shapes[] = {
        {"texts of many rows, few of them listed",
         testiNumerati(QStringLiteral("AUTO FORLÌ %1"), 12, 300,
                       {{QStringLiteral("AUTO FORLI 5"), 20}, {QStringLiteral("AUTO MILANO"), 80}}),
         0},
        {"accented texts none of whose rows are listed",
         testiNumerati(
             QStringLiteral("MOLÈ %1"), 40, 3,
             {{QStringLiteral("ÈRBA"), 30}, {QStringLiteral("MOLE 7"), 10}, {QStringLiteral("NICOLÒ"), 12}}),
         41},
        {"a big group left out whole among listed ones",
         {{QStringLiteral("CITROËN"), 400},
          {QStringLiteral("V0À"), 280},
          {QStringLiteral("CITROEN"), 30},
          {QStringLiteral("ÉLAN"), 300}},
         2},
    };
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci where Gruppo <> 3 order by Testo",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci where Gruppo <> 3 order by Testo desc",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        sostituisciAGiri(shape.rows);
        for (size_t i = 0; i < shape.leftOut; ++i)
            db->execute(QStringLiteral("UPDATE Voci SET Gruppo = 3 WHERE Testo = ? AND N > ?"),
                        {shape.rows[i].first, kRows});
        for (const auto &[source, plain] : orders) {
            SCOPED_TRACE(source);
            const std::vector<int> expected = plainOrder(plain);
            checkOrder(QString::fromUtf8(source), expected, true);
            checkScroll(QString::fromUtf8(source), expected, 64);
            if (HasFailure())
                return;
        }
    }
}

// Accented texts of many rows found by one list are known to the next on
// the connection, until a write: a big text cut to a few rows, a few rows
// grown past a screenful, a big text made plain, by this program or by
// another connection. Each list opened after the write shows the rows of
// the program's order every way a list reads them.
TEST_F(OrderWalkTest, BigAccentedTextsKnownFromAnEarlierListFollowEveryWrite)
{
    sostituisciAGiri(testiNumerati(QStringLiteral("AUTO FORLÌ %1"), 6, 300,
                                   {{QStringLiteral("AUTO FORLI 3"), 20},
                                    {QStringLiteral("AUTO MILANO"), 600},
                                    {QStringLiteral("AUTO MILANÒ"), 5},
                                    {QStringLiteral("CANTÙ 0"), 290}}));
    // (rows past the first kRows only: the plain ones stay as they are)
    const auto tieniPochi = QStringLiteral("DELETE FROM Voci WHERE Testo = '%1' AND N > %2 AND N % 100 > 2");
    const auto crescono =
        QStringLiteral("UPDATE Voci SET Testo = '%1' WHERE N > %2 AND Testo = '%3' AND N % 2 = 0");
    const struct {
        const char *cosa;
        QString sql;
        bool altra; // written by another connection
    } scritture[] = {
        {"un testo grande ridotto a poche righe", tieniPochi.arg(QStringLiteral("AUTO FORLÌ 1")).arg(kRows),
         false},
        {"poche righe cresciute oltre una schermata",
         crescono.arg(QStringLiteral("AUTO MILANÒ")).arg(kRows).arg(QStringLiteral("AUTO MILANO")), false},
        {"un testo grande fatto ASCII",
         QStringLiteral("UPDATE Voci SET Testo = 'AUTO FORLI 4' WHERE Testo = 'AUTO FORLÌ 4'"), false},
        {"un testo grande ridotto da un'altra connessione",
         tieniPochi.arg(QStringLiteral("AUTO FORLÌ 2")).arg(kRows), true},
        {"un testo cresciuto da un'altra connessione",
         QStringLiteral(
             "UPDATE Voci SET Testo = 'AUTO FORLÌ 1' WHERE Testo IN ('AUTO FORLÌ 5', 'CANTÙ 0') AND "
             "N % 2 = 0"),
         true},
    };
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci where Gruppo <> 3 order by Testo desc",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
    };
    for (const auto &[source, plain] : orders)
        checkOrder(QString::fromUtf8(source), plainOrder(plain), true);
    for (const auto &w : scritture) {
        SCOPED_TRACE(w.cosa);
        if (w.altra)
            scriviDaAltraConnessione(w.sql.toUtf8());
        else
            db->execute(w.sql);
        for (const auto &[source, plain] : orders) {
            SCOPED_TRACE(source);
            checkOrder(QString::fromUtf8(source), plainOrder(plain), true);
            if (HasFailure())
                return;
        }
    }
}

// A scroll reads long stretches of the index between the accented texts;
// a stretch its index shows holds none of them reads its rows untested,
// one that holds a few tests each row. Either way, up or down, with a
// condition or without, the grid shows the rows of the program's order.
TEST_F(OrderWalkTest, AScrollBetweenAccentedTextsKeepsTheOrdersRows)
{
    checkShapes(
        {
            {"plain texts between two big groups",
             {{QStringLiteral("AUTO FORLÌ 0"), 300},
              {QStringLiteral("AUTO MILANO"), 700},
              {QStringLiteral("BÈTA"), 300},
              {QStringLiteral("CARRO"), 500}}},
            {"a few accented rows among many plain ones",
             {{QStringLiteral("AUTO FORLÌ 0"), 300},
              {QStringLiteral("MARE"), 400},
              {QStringLiteral("MARÈ"), 2},
              {QStringLiteral("marè"), 1},
              {QStringLiteral("MARF"), 400}}},
            {"accented texts next to a group and its plain twin",
             {{QStringLiteral("CITROËN"), 300},
              {QStringLiteral("CITROEN"), 300},
              {QStringLiteral("CITROËNE"), 3},
              {QStringLiteral("CITROENE"), 300}}},
        },
        {
            {"select * from Voci order by Testo",
             "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
            {"select * from Voci order by Testo desc",
             "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
            {"select * from Voci where Gruppo <> 3 order by Testo",
             "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        },
        // the grid scrolled a long way at once, from the first row and back from the last
        [this](const QString &source, const std::vector<int> &expected) {
            checkScroll(source, expected, 256);
            checkScroll(source, expected, 256, false);
        });
}

// Texts whose first letter is accented are stored after every ASCII text,
// whatever their place in the program's order (ÈRBA among the E's, ŽIGA
// among the last Z's): at the end of the stored order, a few, a third or
// most of the rows. Ctrl+End lands on the order's last row, Up and PageUp
// go on from there, and a list just opened shows the first rows of a
// descending order; again after another program adds rows at either end.
TEST_F(OrderWalkTest, TheEndOfAnOrderIsTheProgramsWhereverItsAccentedTextsAreStored)
{
    auto accentati = [](int volte) {
        return std::vector<std::pair<QString, int>>{{QStringLiteral("ÈRBA"), volte},
                                                    {QStringLiteral("Ébano"), volte / 4 + 1},
                                                    {QStringLiteral("ÀLBERTI"), volte},
                                                    {QStringLiteral("ÒRSOLA"), volte / 2 + 1},
                                                    {QStringLiteral("ÖHLINS"), 3},
                                                    {QStringLiteral("ŽIGA"), volte / 3 + 1},
                                                    {QStringLiteral("žiga"), 2},
                                                    {QStringLiteral("ZIGA"), 4},
                                                    {QStringLiteral("ZÈTA"), 5},
                                                    {QStringLiteral("zeta"), 3},
                                                    {QStringLiteral("Ùltimo"), volte / 2 + 1},
                                                    {QStringLiteral("D'ÀMICO"), 4}};
    };
    const struct {
        const char *name;
        int volte; // rows of each big text: ÈRBA and ÀLBERTI
    } shares[] = {{"a few rows", 300}, {"a third of the rows", 1600}, {"most of the rows", 7000}};
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci order by Testo desc",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
        {"select * from Voci where Gruppo <> 3 order by Testo",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid"},
    };
    auto checkEnds = [&](const char *source, const std::vector<int> &expected) {
        const int n = int(expected.size());
        // Ctrl+End, then Up row by row past the last screenfuls
        auto rs = db->openRecordset(QString::fromUtf8(source));
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        rs->moveLast();
        for (int p = n - 1; p >= std::max(0, n - 300); --p) {
            ASSERT_FALSE(rs->bof());
            ASSERT_EQ(rs->value(fn).toInt(), expected[size_t(p)]) << "Up to " << p;
            rs->movePrevious();
        }
        // Ctrl+End, then PageUp: each screenful read top down
        auto pages = db->openRecordset(QString::fromUtf8(source));
        pages->moveLast();
        ASSERT_EQ(pages->value(fn).toInt(), expected.back());
        for (int top = n - 64; top > n - 64 * 5; top -= 64)
            for (int q = std::max(0, top); q < top + 64; ++q)
                ASSERT_EQ(pages->valueAt(q, fn).toInt(), expected[size_t(q)]) << "page at " << top;
        // the first screenfuls of a list just opened
        auto first = db->openRecordset(QString::fromUtf8(source));
        for (int q = 0; q < std::min(n, 192); ++q)
            ASSERT_EQ(first->valueAt(q, fn).toInt(), expected[size_t(q)]) << "from the start at " << q;
    };
    for (const auto &share : shares) {
        SCOPED_TRACE(share.name);
        sostituisciAGiri(accentati(share.volte));
        for (const auto &[source, plain] : orders) {
            SCOPED_TRACE(source);
            checkEnds(source, plainOrder(plain));
            if (HasFailure())
                return;
        }
    }
    // another program adds rows at both ends of the program's order and
    // among the accented texts stored last
    scriviDaAltraConnessione(
        "INSERT INTO Voci (N, Testo, Gruppo) VALUES (90001, 'ŽŽ', 1), (90002, 'zzz', 2), "
        "(90003, 'Ábaco', 1), (90004, 'ÈRBA', 4), (90005, NULL, 1)");
    for (const auto &[source, plain] : orders) {
        SCOPED_TRACE(std::string("after another program's write: ") + source);
        checkEnds(source, plainOrder(plain));
    }
}

// A list open in an order keeps every row where it was when something is
// stored while it is open, whatever the write: a value it does not order
// by (a dossier saved with its list open), one it orders by, a row added,
// a row of another table; written by a statement or through a recordset,
// as a window saves. Each stretch read after the write (PageDown, Ctrl+End
// and PageUp, a jump) holds the rows of the order as it was, with the
// values stored now.
TEST_F(OrderWalkTest, AListKeepsItsRowsInPlaceWhateverIsStoredWhileItIsOpen)
{
    sostituisciAGiri({{QStringLiteral("CITROËN"), 400},
                      {QStringLiteral("Citroën"), 50},
                      {QStringLiteral("ÈRBA"), 300},
                      {QStringLiteral("NICOLÒ"), 30},
                      {QStringLiteral("ŽIGA"), 20},
                      {QStringLiteral("v05È"), 10}},
                     9);
    struct Write {
        const char *what;
        std::function<void()> run;
    };
    const Write writes[] = {
        {"a day the order does not read, by a statement",
         [this] {
             db->execute(QStringLiteral("UPDATE Voci SET Giorno = ? WHERE N = ?"), {QDate(2031, 5, 6), 77});
         }},
        {"days of many rows, through a recordset",
         [this] {
             auto rs = db->openRecordset(QStringLiteral("select * from Voci where N % 97 = 5"));
             for (; !rs->eof(); rs->moveNext()) {
                 rs->edit();
                 rs->setValue(QStringLiteral("Giorno"), QDate(2030, 1, 1));
                 rs->update();
             }
         }},
        {"the ordered text of a row",
         [this] { db->execute(QStringLiteral("UPDATE Voci SET Testo = 'a' WHERE N = 10500")); }},
        {"a row added",
         [this] {
             db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo) VALUES (90001, 'CITROËN', 1)"));
         }},
        {"a row of another table", [this] { addRighe(3); }},
    };
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Testo", "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, rowid"},
        {"select * from Voci where Gruppo <> 3 order by Testo desc",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2 DESC, rowid DESC"},
        {"select * from Voci order by Testo, Giorno",
         "SELECT N FROM Voci ORDER BY Testo COLLATE ITALIANO_2, Giorno, rowid"},
        {"select * from Voci order by Giorno desc", "SELECT N FROM Voci ORDER BY Giorno DESC, rowid DESC"},
    };
    for (const Write &w : writes)
        for (const auto &[source, plain] : orders) {
            SCOPED_TRACE(std::string(w.what) + ", " + source);
            const std::vector<int> before = plainOrder(plain);
            const int n = int(before.size());
            auto rs = db->openRecordset(QString::fromUtf8(source));
            const int fn = rs->fieldIndex(QStringLiteral("N"));
            const int fg = rs->fieldIndex(QStringLiteral("Giorno"));
            for (int q = 0; q < 64; ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), before[size_t(q)]);
            w.run();
            std::map<int, QVariant> giorni;
            {
                auto now = db->openRecordset(QStringLiteral("select N, Giorno from Voci"));
                for (; !now->eof(); now->moveNext())
                    giorni[now->value(0).toInt()] = now->value(1);
            }
            EXPECT_EQ(rs->recordCount(), n);
            auto check = [&](int q) {
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), before[size_t(q)]) << "at " << q;
                ASSERT_EQ(rs->valueAt(q, fg), giorni[before[size_t(q)]]) << "its day at " << q;
            };
            for (int q = 0; q < 128; ++q) // the first screenful and PageDown
                check(q);
            rs->moveLast();
            ASSERT_EQ(rs->value(fn).toInt(), before.back());
            for (int q = n - 1; q >= n - 128; --q) // Ctrl+End, PageUp
                check(q);
            for (int p : {n / 3, n / 2, n - 400}) // jumps, then a screenful
                for (int q = p; q < p + 64; ++q)
                    check(q);
            if (HasFailure())
                return;
        }
}

// The screenful after the first one read, with a write between the two or
// none: the rows right after the first screenful's last row as the order
// puts them now (a row written before it, here or by another connection,
// neither shown twice nor one left out).
TEST_F(OrderWalkTest, TheSecondScreenfulFollowsTheFirstsLastRowWhateverWasWrittenBetween)
{
    struct Write {
        const char *what;
        std::function<void(const std::vector<int> &shown)> run;
    };
    const Write writes[] = {
        {"nothing", [](const std::vector<int> &) {}},
        {"a row before every other, by another connection",
         [this](const std::vector<int> &) {
             scriviDaAltraConnessione("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (90001, 'a', 1, "
                                      "'9999-12-31')");
         }},
        {"a row shown deleted by another connection",
         [this](const std::vector<int> &shown) {
             scriviDaAltraConnessione("DELETE FROM Voci WHERE N = " + QByteArray::number(shown[10]));
         }},
        {"a row before every other, here",
         [this](const std::vector<int> &) {
             db->execute(QStringLiteral("INSERT INTO Voci (N, Testo, Gruppo, Giorno) VALUES (90002, 'a', 1, "
                                        "'9999-12-31')"));
         }},
        {"another row changed by another connection",
         [this](const std::vector<int> &) {
             scriviDaAltraConnessione("UPDATE Voci SET Testo = 'zz' WHERE N = 5000");
         }},
    };
    const std::pair<const char *, const char *> orders[] = {
        {"select * from Voci order by Giorno desc", "SELECT N FROM Voci ORDER BY Giorno DESC, rowid DESC"},
        {"select * from Voci order by Giorno", "SELECT N FROM Voci ORDER BY Giorno, rowid"},
        {"select * from Voci where Gruppo <> 3 order by Giorno desc",
         "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Giorno DESC, rowid DESC"},
    };
    for (const auto &[source, plain] : orders)
        for (const Write &w : writes) {
            SCOPED_TRACE(std::string(source) + ", " + w.what);
            const std::vector<int> before = plainOrder(plain);
            auto rs = db->openRecordset(QString::fromUtf8(source));
            const int fn = rs->fieldIndex(QStringLiteral("N"));
            rs->prefetch(0, 64, {fn});
            std::vector<int> shown;
            for (int q = 0; q < 64; ++q)
                shown.push_back(rs->valueAt(q, fn).toInt());
            ASSERT_EQ(shown, std::vector<int>(before.begin(), before.begin() + 64));
            w.run(shown);
            const std::vector<int> now = plainOrder(plain);
            const auto last = std::find(now.begin(), now.end(), shown.back());
            ASSERT_NE(last, now.end());
            const std::vector<int> expected(last + 1, last + 65);
            rs->prefetch(64, 64, {fn});
            std::vector<int> next;
            for (int q = 64; q < 128; ++q)
                next.push_back(rs->valueAt(q, fn).toInt());
            EXPECT_EQ(next, expected);
            if (HasFailure())
                return;
        }
}

// A record saved through a recordset of its own while a list walked from
// its index is open (a dossier opened from the unsold list, saved): the
// save reads no more of the list than a screenful, and the list keeps its
// rows and their places, wherever it is read next, until it is read again;
// the row saved shows what was saved.
TEST_F(OrderWalkTest, ARecordSavedFromAListKeepsTheListsRowsAndReadsItNoFurther)
{
    struct Save {
        const char *what;
        const char *column;
        QVariant value;
        bool outsider; // a row of group 3, not in the list
    };
    const Save saves[] = {
        {"its text, to the far end", "Testo", QStringLiteral("zzz"), false},
        {"its text, to the start", "Testo", QStringLiteral("A"), false},
        {"its group, out of the list", "Gruppo", 3, false},
        {"a row out of the list, into it", "Gruppo", 1, true},
    };
    struct Reading {
        const char *how;
        std::function<std::vector<int>(int)> places; // given the count
    };
    const Reading readings[] = {
        {"a jump first",
         [](int n) {
             return std::vector<int>{n / 2, n / 3, n - 1, 0};
         }},
        {"the end first",
         [](int n) {
             return std::vector<int>{n - 1, n - 200, 0, n / 2};
         }},
        {"on from the first screenful",
         [](int) {
             return std::vector<int>{64, 200};
         }},
    };
    const char *source = "select * from Voci where Gruppo <> 3 order by Testo";
    const char *plain = "SELECT N FROM Voci WHERE Gruppo <> 3 ORDER BY Testo COLLATE ITALIANO_2, rowid";
    for (const Save &save : saves)
        for (const Reading &reading : readings) {
            SCOPED_TRACE(std::string(save.what) + ", " + reading.how);
            const std::vector<int> before = plainOrder(plain);
            const int n = int(before.size());
            auto list = db->openRecordset(QString::fromUtf8(source));
            const int fn = list->fieldIndex(QStringLiteral("N"));
            const int fc = list->fieldIndex(QString::fromUtf8(save.column));
            for (int q = 0; q < 64; ++q)
                ASSERT_EQ(list->valueAt(q, fn).toInt(), before[size_t(q)]);
            (void)list->recordCount();
            // the row on the screen, or one of group 3
            const int saved = save.outsider ? 18 : before[10];
            const QVariant old = db->scalar(
                QStringLiteral("SELECT %1 FROM Voci WHERE N = ?").arg(QString::fromUtf8(save.column)),
                {saved});
            const auto plans = testsupport::everyPlanOf(db->handle(), QStringLiteral("Voci"), [&] {
                auto record = db->openRecordset(QStringLiteral("select * from Voci where N = ?"),
                                                RecordsetType::Dynaset, {saved});
                record->edit();
                record->setValue(QString::fromUtf8(save.column), save.value);
                record->update();
            });
            for (const testsupport::Plan &p : plans)
                EXPECT_FALSE(p.sql.contains(QStringLiteral("ORDER BY")) &&
                             !p.sql.contains(QStringLiteral("LIMIT")))
                    << "the whole list read: " << p.sql.toStdString();
            EXPECT_EQ(list->recordCount(), n);
            auto check = [&](int q) {
                ASSERT_EQ(list->valueAt(q, fn).toInt(), before[size_t(q)]) << "at " << q;
            };
            for (int p : reading.places(n))
                for (int q = std::max(0, p - 70); q < std::min(n, p + 70); ++q)
                    check(q);
            if (!save.outsider) {
                EXPECT_EQ(list->valueAt(10, fc), save.value) << "the row saved shows what was saved";
            }
            for (int q = 0; q < n; ++q) // every row, from wherever it was read
                check(q);
            list->requery();
            EXPECT_EQ(list->recordCount(), int(plainOrder(plain).size()));
            // back as it was for the next case
            db->execute(
                QStringLiteral("UPDATE Voci SET %1 = ? WHERE N = ?").arg(QString::fromUtf8(save.column)),
                {old, saved});
            if (HasFailure())
                return;
        }
}

// A search typed in a list in table order (the list's box: a beginning):
// its first screenfuls read as many rows as they show, however much of the
// table the beginning finds, never every row found first; its rows, their
// order and its count are plain SQLite's, and a write after the search is
// seen at the next read.
TEST_F(OrderWalkTest, ASearchInTableOrderReadsItsFirstPageNotEveryRowFound)
{
    const struct {
        const char *typed;
        const char *plain;
    } searches[] = {
        // about half the table: a pass from the first rowid finds a page at once
        {"v1", "SELECT N FROM Voci WHERE Gruppo <> 3 AND Testo LIKE 'v1%' ORDER BY rowid"},
        // a few hundred rows: their index range
        {"V19", "SELECT N FROM Voci WHERE Gruppo <> 3 AND Testo LIKE 'v19%' ORDER BY rowid"},
        {"*0", "SELECT N FROM Voci WHERE Gruppo <> 3 AND Testo LIKE '%0%' ORDER BY rowid"},
        {"zz", "SELECT N FROM Voci WHERE Gruppo <> 3 AND Testo LIKE 'zz%' ORDER BY rowid"},
    };
    const QString source =
        QStringLiteral("SELECT * FROM [Voci] where Gruppo <> 3 and [Testo] like ? ESCAPE '\\'");
    for (const auto &s : searches) {
        SCOPED_TRACE(s.typed);
        const std::vector<int> expected = plainOrder(s.plain);
        const int n = int(expected.size());
        std::unique_ptr<Recordset> rs;
        int fn = -1;
        const auto plans = testsupport::everyPlanOf(db->handle(), QStringLiteral("Voci"), [&] {
            rs = db->openRecordset(source, RecordsetType::Dynaset, {likeSearch(QString::fromUtf8(s.typed))});
            fn = rs->fieldIndex(QStringLiteral("N"));
            datatest::screenfulsAre(*rs, fn, expected, {0, 64});
        });
        for (const testsupport::Plan &p : plans)
            EXPECT_FALSE(p.sql.startsWith(QStringLiteral("SELECT rowid")) &&
                         !p.sql.contains(QStringLiteral("LIMIT")) && p.plan.contains(QStringLiteral("SCAN")))
                << "every row found read first: " << p.sql.toStdString() << " | " << p.plan.toStdString();
        EXPECT_EQ(rs->recordCount(), n);
        if (n > 0) {
            datatest::screenfulsAre(*rs, fn, expected, {std::max(0, n - 64)});
            rs->moveLast();
            EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), expected.back());
        }
    }
}
