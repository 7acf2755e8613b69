// A picker's list: the rows where any of two indexed texts begins with what
// was typed, in table order. Each field is a range of its own index; where
// the two ranges hold a wide share of the table the first page comes from
// the table's first rows, never from every match read first.
#include <QMap>
#include <algorithm>
#include <sqlite3.h>

#include "DataTestUtil.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"
#include "TestSupport.h"

using namespace datatest;

namespace {

// Rows each statement gave, by its text as it ran.
struct RigheLette {
    QMap<QString, int> perIstruzione;
    QMap<sqlite3_stmt *, QString> inCorso;
    int totale() const
    {
        int n = 0;
        for (const int r : perIstruzione)
            n += r;
        return n;
    }
};

int tracciaRighe(unsigned tipo, void *ctx, void *p, void *)
{
    auto *r = static_cast<RigheLette *>(ctx);
    auto *st = static_cast<sqlite3_stmt *>(p);
    if (tipo == SQLITE_TRACE_STMT) {
        r->inCorso[st] = QString::fromUtf8(sqlite3_sql(st));
        r->perIstruzione[r->inCorso[st]] += 0;
    } else if (tipo == SQLITE_TRACE_ROW && r->inCorso.contains(st)) {
        ++r->perIstruzione[r->inCorso[st]];
    }
    return 0;
}

class PickerTest : public DataTest
{
protected:
    static constexpr int kRighe = 6000;

    void SetUp() override
    {
        DataTest::SetUp();
        Schema::add({QStringLiteral("Prova.mdb"),
                     QStringLiteral("Anagrafe"),
                     {{QStringLiteral("Id"), FieldType::Counter},
                      {QStringLiteral("CF"), FieldType::Text, 16},
                      {QStringLiteral("PI"), FieldType::Text, 16}},
                     {{QStringLiteral("PrimaryKey"), {QStringLiteral("Id")}, true, true},
                      {QStringLiteral("CF"), {QStringLiteral("CF")}},
                      {QStringLiteral("PI"), {QStringLiteral("PI")}}}});
        db = Database::open(QStringLiteral("Prova.mdb"));
        // Most fiscal codes share a beginning; every sixth is accented, every
        // fiftieth VAT number shares the codes' beginning, some are missing.
        std::string sql = "BEGIN;";
        for (int i = 0; i < kRighe; ++i) {
            const QString cf = i % 6 == 0 ? QStringLiteral("Àb%1").arg(i, 4, 10, QLatin1Char('0'))
                                          : QStringLiteral("RS%1X").arg(i, 5, 10, QLatin1Char('0'));
            const QString pi = i % 50 == 0 ? QStringLiteral("'rs9%1'").arg(i, 4, 10, QLatin1Char('0'))
                               : i % 7 == 0
                                   ? QStringLiteral("NULL")
                                   : QStringLiteral("'%1'").arg(i * 7919 % 100000, 11, 10, QLatin1Char('0'));
            sql +=
                QStringLiteral("INSERT INTO Anagrafe (CF, PI) VALUES ('%1', %2);").arg(cf, pi).toStdString();
        }
        sql += "COMMIT;";
        ASSERT_EQ(sqlite3_exec(db->handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // The ids the comparison itself keeps, in table order.
    QList<int> attesi(const QString &modello)
    {
        QList<int> out;
        for (auto rs = db->openRecordset(QStringLiteral("Anagrafe")); !rs->eof(); rs->moveNext()) {
            const QVariant cf = rs->value(QStringLiteral("CF")), pi = rs->value(QStringLiteral("PI"));
            const auto trova = [&](const QVariant &v) {
                return !v.isNull() && sqlfn::like(modello, v.toString(), QLatin1Char('\\'));
            };
            if (trova(cf) || trova(pi))
                out << rs->value(QStringLiteral("Id")).toInt();
        }
        return out;
    }
};

} // namespace

TEST_F(PickerTest, ABeginningOfEitherFieldIsReadFromTheirIndexesInTableOrder)
{
    const QString sql =
        QStringLiteral("select * from Anagrafe where CF like ? ESCAPE '\\' or PI like ? ESCAPE '\\'");
    const struct {
        const char *digitato;
        bool ampio; // a wide share of the table
    } casi[] = {
        {"rs", true},       // most codes, and some VAT numbers
        {"ab00", false},    // accented codes, typed without the accent
        {"0000000", false}, // VAT numbers alone
        {"RS9", false},     // VAT numbers, no code
        {"qz9", false},     // nothing
        {"r*x", true},      // a wildcard within
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        const QString modello = likeSearch(QString::fromUtf8(c.digitato));
        const QList<int> attese = attesi(modello);
        ASSERT_EQ(attese.size() > 4096, c.ampio);

        // The first page, as a picker's grid shows it.
        RigheLette lette;
        sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, tracciaRighe, &lette);
        QList<int> pagina;
        {
            auto rs = db->openRecordset(sql, RecordsetType::Dynaset, {modello, modello});
            for (int k = 0; k < 16 && !rs->eof(); ++k, rs->moveNext())
                pagina << rs->value(QStringLiteral("Id")).toInt();
        }
        sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
        EXPECT_EQ(pagina, attese.mid(0, 16));
        // A wide list never reads every match before its first page; a
        // narrow one reads its keys and a page of rows.
        EXPECT_LE(lette.totale(), (c.ampio ? 0 : int(attese.size())) + 16 * 8)
            << lette.perIstruzione.keys().join(QLatin1Char('\n')).toStdString();
        if (!c.ampio) {
            // two ranges, never a pass over the table
            const auto piani = testsupport::everyPlanOf(db->handle(), QStringLiteral("Anagrafe"), [&] {
                auto rs = db->openRecordset(sql, RecordsetType::Dynaset, {modello, modello});
                rs->moveNext();
            });
            for (const auto &p : piani)
                EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN Anagrafe"))) << p.sql.toStdString();
        }

        // The whole list and its count, as before.
        auto rs = db->openRecordset(sql, RecordsetType::Dynaset, {modello, modello});
        EXPECT_EQ(rs->recordCount(), attese.size());
        QList<int> tutte;
        for (; !rs->eof(); rs->moveNext())
            tutte << rs->value(QStringLiteral("Id")).toInt();
        EXPECT_EQ(tutte, attese);
    }
}

// A DISTINCT list of one table (the customers drawn from the dossiers) reads
// a page as it opens, not every row; its rows, their order and count, its
// last rows and a jump into it are those SQLite gives the statement whole.
TEST_F(PickerTest, ADistinctListReadsItsRowsAsTheyAreShown)
{
    const QString sql =
        QStringLiteral("select distinct PI, CF from Anagrafe where CF like 'RS*' order by PI, CF");
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(),
                                 "SELECT DISTINCT PI, CF FROM Anagrafe WHERE CF LIKE 'RS%' ORDER BY PI "
                                 "COLLATE ITALIANO_2, CF COLLATE "
                                 "ITALIANO_2",
                                 -1, &st, nullptr),
              SQLITE_OK);
    QStringList attese;
    while (sqlite3_step(st) == SQLITE_ROW)
        attese << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) +
                      QLatin1Char('|') +
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    ASSERT_GT(attese.size(), 4000);
    const auto riga = [](Recordset &rs) -> QString {
        return rs.value(QStringLiteral("PI")).toString() + QLatin1Char('|') +
               rs.value(QStringLiteral("CF")).toString();
    };

    RigheLette lette;
    sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, tracciaRighe, &lette);
    auto rs = db->openRecordset(sql, RecordsetType::Snapshot);
    QStringList pagina;
    for (int k = 0; k < 16 && !rs->eof(); ++k, rs->moveNext())
        pagina << riga(*rs);
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
    EXPECT_EQ(pagina, attese.mid(0, 16)) << lette.perIstruzione.keys().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rs->knownCount(), -1);
    EXPECT_LE(lette.totale(), 16 * 8) << lette.perIstruzione.keys().join(QLatin1Char('\n')).toStdString();

    // a jump, the end, and back from it
    rs->setAbsolutePosition(2500);
    EXPECT_EQ(riga(*rs), attese[2500]);
    rs->moveLast();
    EXPECT_EQ(riga(*rs), attese.last());
    rs->movePrevious();
    EXPECT_EQ(riga(*rs), attese[attese.size() - 2]);
    EXPECT_EQ(rs->recordCount(), attese.size());
    QStringList tutte;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        tutte << riga(*rs);
    EXPECT_EQ(tutte, attese);
    EXPECT_TRUE(rs->findFirst(QStringLiteral("CF = '") + attese[3000].section(QLatin1Char('|'), 1) +
                              QLatin1Char('\'')));
    EXPECT_EQ(rs->absolutePosition(), 3000);
}
