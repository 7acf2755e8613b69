// A list ordered by several text columns, any share of each one accented
// (the unsold list: make, then model): the rows are those of the program's
// order at the first screenful, a page on, from the end and after a write,
// this program's or another connection's.
#include <QRandomGenerator>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "DataTestUtil.h"
#include "TestSupport.h"

using datatest::DataTest;

namespace {

constexpr int kVeicoli = 12000;
constexpr const char *kSource = "select * from Veicoli where Venduta = false order by Marca, Modello";
constexpr const char *kPlain = "SELECT N FROM Veicoli WHERE Venduta = 0 "
                               "ORDER BY Marca COLLATE ITALIANO_2, Modello COLLATE ITALIANO_2, rowid";

class AccentedOrdersTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        datatest::declareVehicles(QStringLiteral("Veicoli"));
        db = Database::open(QStringLiteral("Prova.mdb"));
    }

    // kVeicoli rows: a make and a model drawn from each list, the given
    // rows in 100 in the accented form of each; a few models Null or empty;
    // two rows in five sold.
    void scrivi(int marcheAccentate, int modelliAccentati)
    {
        static const char *const marche[][2] = {
            {"CITROEN", "CITROËN"},       {"SKODA", "ŠKODA"}, {"LANCIA", "LANCIÀ"}, {"fiat", "fìat"},
            {"ALFA ROMEO", "ALFA ROMÈO"}, {"D'ORO", "D'ÒRO"}, {"AUDI", "AÙDI"},     {"Seat", "Séat"}};
        static const char *const modelli[][2] = {
            {"MEGANE", "MÉGANE"}, {"C3", "C3 ÉLYSÉE"},      {"PANDA", "PANDÀ"}, {"scenic", "scénic"},
            {"ZOE", "ZOÉ"},       {"L'ETOILE", "L'ÉTOILE"}, {"500", "500 È"},   {"Y 10", "Y 10 Più"}};
        db->execute(QStringLiteral("DELETE FROM Veicoli"));
        Database::Transaction tx(*db);
        QRandomGenerator rnd(7);
        for (int i = 1; i <= kVeicoli; ++i) {
            const auto &m = marche[rnd.bounded(8)];
            const auto &d = modelli[rnd.bounded(8)];
            db->execute(
                QStringLiteral("INSERT INTO Veicoli (N, Marca, Modello, Venduta) VALUES (?, ?, ?, ?)"),
                {i, QString::fromUtf8(m[int(rnd.bounded(100)) < marcheAccentate ? 1 : 0]),
                 i % 97 == 0 ? QVariant()
                 : i % 89 == 0
                     ? QVariant(QString())
                     : QVariant(QString::fromUtf8(d[int(rnd.bounded(100)) < modelliAccentati ? 1 : 0])),
                 i % 5 < 2});
        }
        tx.commit();
    }

    std::vector<int> plainOrder(const char *sql) { return datatest::plainInts(*db, sql); }

    // The model stored now for the row of N `n`.
    QVariant modelloDi(int n)
    {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db->handle(), "SELECT Modello FROM Veicoli WHERE N = ?1", -1, &st, nullptr),
            SQLITE_OK);
        sqlite3_bind_int(st, 1, n);
        QVariant out;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

    void scriviDaAltraConnessione(const QByteArray &sql) { datatest::writeFromAnotherConnection(*db, sql); }
};

struct Quota {
    const char *name;
    int marche, modelli; // accented rows in 100
};
const Quota kQuote[] = {
    {"none", 0, 0},
    {"a few makes", 6, 0},
    {"a few models", 0, 2},
    {"a third of the models", 0, 33},
    {"most models", 0, 80},
    {"both, a few", 2, 2},
    {"both, a third", 33, 33},
    {"every make and model", 100, 100},
};

struct Ordine {
    const char *source, *plain;
};
const Ordine kOrdini[] = {
    {"select * from Veicoli where Venduta = false order by Marca, Modello", kPlain},
    {"select * from Veicoli where Venduta = false order by Marca desc, Modello desc",
     "SELECT N FROM Veicoli WHERE Venduta = 0 "
     "ORDER BY Marca COLLATE ITALIANO_2 DESC, Modello COLLATE ITALIANO_2 DESC, rowid DESC"},
    // (the two ways mixed)
    {"select * from Veicoli where Venduta = false order by Marca, Modello desc",
     "SELECT N FROM Veicoli WHERE Venduta = 0 "
     "ORDER BY Marca COLLATE ITALIANO_2, Modello COLLATE ITALIANO_2 DESC, rowid"},
};

// The rows a list shows at `top`, a screenful, read at once as a grid reads them.
void checkScreenful(Recordset &rs, int fn, const std::vector<int> &expected, int top, const char *where)
{
    const int n = int(expected.size());
    const int count = std::min(64, n - top);
    rs.prefetch(top, count, {fn});
    for (int q = top; q < top + count; ++q)
        ASSERT_EQ(rs.valueAt(q, fn).toInt(), expected[size_t(q)]) << where << " at " << q;
}

// Every share of accented makes and models, in either direction: the first
// screenful and the next, the last and the one before it (the list opened
// at its end), a jump to the middle, and the whole list row by row back
// from the end.
TEST_F(AccentedOrdersTest, EveryShareOfAccentedMakesAndModelsIsInTheProgramsOrder)
{
    for (const Quota &q : kQuote) {
        SCOPED_TRACE(q.name);
        scrivi(q.marche, q.modelli);
        for (const Ordine &o : kOrdini) {
            SCOPED_TRACE(o.source);
            const std::vector<int> expected = plainOrder(o.plain);
            const int n = int(expected.size());
            ASSERT_GT(n, 4 * 64);

            auto down = db->openRecordset(QString::fromLatin1(o.source));
            const int fn = down->fieldIndex(QStringLiteral("N"));
            checkScreenful(*down, fn, expected, 0, "first screenful");
            checkScreenful(*down, fn, expected, 64, "PageDown");
            EXPECT_EQ(down->recordCount(), n);

            auto end = db->openRecordset(QString::fromLatin1(o.source));
            end->moveLast();
            EXPECT_EQ(end->value(fn).toInt(), expected.back());
            EXPECT_EQ(end->absolutePosition(), n - 1);
            checkScreenful(*end, fn, expected, n - 64, "last screenful");
            checkScreenful(*end, fn, expected, n - 128, "PageUp");
            end->setAbsolutePosition(n / 2);
            EXPECT_EQ(end->value(fn).toInt(), expected[size_t(n / 2)]);
            checkScreenful(*end, fn, expected, n / 2 - 10, "the middle");

            auto back = db->openRecordset(QString::fromLatin1(o.source));
            back->moveLast();
            for (int p = n - 1; p >= 0; --p) {
                ASSERT_FALSE(back->bof());
                ASSERT_EQ(back->value(fn).toInt(), expected[size_t(p)]) << "back at " << p;
                back->movePrevious();
            }
            EXPECT_TRUE(back->bof());
            if (HasFailure())
                return;
        }
    }
}

// A write while the list is open, by this program (a model made accented,
// a make made plain, a row added) or by another connection (texts changed,
// rows sold and put back): the open list keeps its rows in their places
// (after this program's write every row, after another's the rows it has
// read) with what they hold now, and the list asked for again is in the
// order of a list opened now, at its first screenful and at its end.
TEST_F(AccentedOrdersTest, AListAfterAWriteShowsWhatIsStoredInTheProgramsOrder)
{
    const struct {
        const char *name;
        bool ours; // this program's write fixes every row of the list, another's those read
        std::function<void(Recordset &)> write;
    } writes[] = {
        {"this program edits the row shown", true,
         [](Recordset &rs) {
             rs.setAbsolutePosition(rs.recordCount() - 3);
             rs.edit();
             rs.setValue(QStringLiteral("Modello"), QStringLiteral("ÀBARTH È"));
             rs.update();
         }},
        {"this program adds a row and changes others", true,
         [this](Recordset &rs) {
             rs.addNew();
             rs.setValue(QStringLiteral("N"), kVeicoli + 1);
             rs.setValue(QStringLiteral("Marca"), QStringLiteral("ÀLFA"));
             rs.setValue(QStringLiteral("Modello"), QStringLiteral("mìto"));
             rs.setValue(QStringLiteral("Venduta"), false);
             rs.update();
             db->execute(QStringLiteral("UPDATE Veicoli SET Marca = 'CITROEN' WHERE Marca = 'CITROËN'"));
         }},
        {"another connection rewrites texts and sells rows", false,
         [this](Recordset &) {
             scriviDaAltraConnessione("UPDATE Veicoli SET Modello = 'ZÒE ' || N WHERE N % 7 = 0; "
                                      "UPDATE Veicoli SET Venduta = 1 - Venduta WHERE N % 11 = 0; "
                                      "INSERT INTO Veicoli (N, Marca, Modello, Venduta) "
                                      "VALUES (0, 'zùcca', NULL, 0), (-1, 'ZUCCA', 'À', 0)");
         }},
    };
    for (const Quota &q : {kQuote[1], kQuote[3], kQuote[6], kQuote[7]}) {
        SCOPED_TRACE(q.name);
        for (const auto &w : writes) {
            SCOPED_TRACE(w.name);
            scrivi(q.marche, q.modelli);
            for (const Ordine &o : {kOrdini[0], kOrdini[1]}) {
                SCOPED_TRACE(o.source);
                const std::vector<int> before = plainOrder(o.plain);
                auto rs = db->openRecordset(QString::fromLatin1(o.source));
                const int fn = rs->fieldIndex(QStringLiteral("N"));
                const int fm = rs->fieldIndex(QStringLiteral("Modello"));
                rs->moveLast();
                checkScreenful(*rs, fn, before, int(before.size()) - 64, "before the write");
                w.write(*rs);
                db->dataVersion(); // (as a grid's paint asks)
                // (the rows in their places, with their texts as stored now)
                const int m = int(before.size());
                const std::vector<int> kept = w.ours ? std::vector<int>{0, 1, m / 2, m - 64, m - 3, m - 1}
                                                     : std::vector<int>{m - 64, m - 3, m - 1};
                for (int p : kept) {
                    ASSERT_EQ(rs->valueAt(p, fn).toInt(), before[size_t(p)]) << "kept at " << p;
                    EXPECT_EQ(rs->valueAt(p, fm), modelloDi(before[size_t(p)])) << "at " << p;
                }
                rs->requery();
                const std::vector<int> after = plainOrder(o.plain);
                const int n = int(after.size());
                EXPECT_EQ(rs->recordCount(), n);
                checkScreenful(*rs, fn, after, 0, "first screenful after");
                checkScreenful(*rs, fn, after, 64, "PageDown after");
                rs->moveLast();
                EXPECT_EQ(rs->value(fn).toInt(), after.back());
                checkScreenful(*rs, fn, after, n - 64, "end after");
                checkScreenful(*rs, fn, after, n - 128, "PageUp after");
                if (HasFailure())
                    return;
                // (the next shape starts from the same rows)
                scrivi(q.marche, q.modelli);
            }
        }
    }
}

} // namespace
