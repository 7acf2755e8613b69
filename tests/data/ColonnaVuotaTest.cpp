// A list in the order of a column empty in many rows (the buyer's surname
// of dossiers not yet sold): the end and the pages before it are read from
// the index around the last rows, never by a walk over every empty row.
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "DataTestUtil.h"

namespace {

using datatest::DataTest;

// The statements a piece of work ran on a connection, each with the
// virtual machine steps it took (what it read: a row visited is steps).
struct Passi {
    QString sql;
    qint64 passi = 0;
};

std::vector<Passi> passiDi(sqlite3 *db, const std::function<void()> &lavoro)
{
    std::vector<Passi> out;
    auto trace = [](unsigned, void *ctx, void *p, void *) -> int {
        auto *s = static_cast<sqlite3_stmt *>(p);
        const char *sql = sqlite3_sql(s);
        static_cast<std::vector<Passi> *>(ctx)->push_back(
            {QString::fromUtf8(sql ? sql : ""), sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1)});
        return 0;
    };
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, trace, &out);
    lavoro();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return out;
}

constexpr int kDossierProva = 20000;

class ColonnaVuota : public DataTest
{
protected:
    // The first step of the plan SQLite makes for `sql`.
    QString pianoDi(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray eqp = "EXPLAIN QUERY PLAN " + sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), eqp.constData(), -1, &st, nullptr), SQLITE_OK);
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return out;
    }

    void SetUp() override
    {
        DataTest::SetUp();
        Schema::add({QStringLiteral("Prova.mdb"),
                     QStringLiteral("Dossier"),
                     {{QStringLiteral("N"), FieldType::Long},
                      {QStringLiteral("Cognome"), FieldType::Text, 60},
                      {QStringLiteral("Venduta"), FieldType::YesNo},
                      {QStringLiteral("Marca"), FieldType::Text, 40}},
                     {{QStringLiteral("Cognome"), {QStringLiteral("Cognome")}, false, false},
                      {QStringLiteral("Marca"), {QStringLiteral("Marca")}, false, false}}});
        db = Database::open(QStringLiteral("Prova.mdb"));
        static const char *const cognomi[] = {"ROSSI",  "D'AMICO", "NICOLÒ", "Ørsted",
                                              "Straße", "ÆRØ",     "molè"};
        Database::Transaction tx(*db);
        for (int i = 1; i <= kDossierProva; ++i) {
            const bool venduta = i % 5 < 3; // two in five unsold, their surname empty
            db->execute(
                QStringLiteral("INSERT INTO Dossier (N, Cognome, Venduta, Marca) VALUES (?, ?, ?, ?)"),
                {i, venduta ? QVariant(QString::fromUtf8(cognomi[i % 7])) : QVariant(), venduta,
                 QStringLiteral("CITROËN")});
        }
        tx.commit();
    }
};

// Ctrl+End, then PageUp twice, in each direction of the surname's order,
// over the whole archive and over the unsold alone (whose surnames are all
// empty): the rows are those of the plain order, and each statement of the
// PageUps reads about the rows it gives, from the index, however many
// empty rows lie before them.
TEST_F(ColonnaVuota, LaFineEIlPaginaSuLeggonoSoloLeRigheMostrate)
{
    const struct {
        const char *lista, *piana;
        bool filtrata;
    } casi[] = {
        {"select * from Dossier order by Cognome",
         "SELECT N FROM Dossier ORDER BY Cognome COLLATE ITALIANO_2, rowid", false},
        {"select * from Dossier order by Cognome desc",
         "SELECT N FROM Dossier ORDER BY Cognome COLLATE ITALIANO_2 DESC, rowid DESC", false},
        {"select * from Dossier where Venduta = false order by Cognome",
         "SELECT N FROM Dossier WHERE Venduta = 0 ORDER BY Cognome COLLATE ITALIANO_2, rowid", true},
        {"select * from Dossier where Venduta = false order by Cognome desc",
         "SELECT N FROM Dossier WHERE Venduta = 0 ORDER BY Cognome COLLATE ITALIANO_2 DESC, rowid DESC",
         true},
    };
    constexpr int kSchermata = 64;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.lista);
        const std::vector<int> attesi = datatest::plainInts(*db, c.piana);
        const int n = int(attesi.size());
        auto rs = db->openRecordset(QString::fromUtf8(c.lista));
        const int fn = rs->fieldIndex(QStringLiteral("N"));
        ASSERT_EQ(rs->recordCount(), n);
        // Ctrl+End: the last screenful
        const auto fine = passiDi(db->handle(), [&] {
            rs->moveLast();
            for (int q = n - kSchermata; q < n; ++q)
                ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "Ctrl+End, at " << q;
        });
        EXPECT_EQ(rs->value(fn).toInt(), attesi.back());
        // two PageUps
        const auto su = passiDi(db->handle(), [&] {
            for (int top = n - 2 * kSchermata; top >= n - 3 * kSchermata; top -= kSchermata)
                for (int q = top; q < top + kSchermata; ++q)
                    ASSERT_EQ(rs->valueAt(q, fn).toInt(), attesi[size_t(q)]) << "PageUp, at " << q;
        });
        // A row read costs a few dozen steps; a walk over the empty rows,
        // thousands of rows, hundreds of thousands.
        for (const Passi &p : su) {
            EXPECT_LT(p.passi, 60 * 2 * kSchermata) << qPrintable(p.sql);
            if (p.sql.contains(QLatin1String("ORDER BY"))) {
                EXPECT_TRUE(pianoDi(p.sql).startsWith(QLatin1String("SEARCH")))
                    << qPrintable(p.sql) << ": " << qPrintable(pianoDi(p.sql));
            }
        }
        // (the unsold list's end in the filter's order passes over the rows
        // the filter leaves out, as any program reading that index does)
        if (!c.filtrata) {
            for (const Passi &p : fine)
                EXPECT_LT(p.passi, 60 * 2 * kSchermata) << qPrintable(p.sql);
        }
    }
}

} // namespace
