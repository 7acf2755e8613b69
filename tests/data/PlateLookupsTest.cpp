// Look-ups of a plate: UCase(Trim([Targa])) = ? reads the index of the
// trimmed plate, and a find of an equality on a table reads the column's
// index; both find what the comparison itself finds, in table order.
#include <sqlite3.h>

#include "DataTestUtil.h"
#include "TestSupport.h"

using datatest::DataTest;

namespace {

class PlateTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Schema::add({QStringLiteral("Prova.mdb"),
                     QStringLiteral("Targhe"),
                     {{QStringLiteral("N"), FieldType::Long}, {QStringLiteral("Targa"), FieldType::Text, 12}},
                     {{QStringLiteral("Targa"), {QStringLiteral("Targa")}, false, false, true}}});
        db = Database::open(QStringLiteral("Prova.mdb"));
        Database::Transaction tx(*db);
        int n = 0;
        // blanks around, either case, letters beyond ASCII, Null, and many others
        for (const char *t :
             {"AB123CD", " ab123cd ", "AB123CDE", "ÀB123CD", "XY999ZZ", "  XY999ZZ", "", "AB123CD"})
            db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, ?)"),
                        {++n, QString::fromUtf8(t)});
        db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, NULL)"), {++n});
        for (int i = 0; i < 500; ++i)
            db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, ?)"),
                        {++n, QStringLiteral("ZZ%1AA").arg(i, 3, 10, QLatin1Char('0'))});
        tx.commit();
    }

    // N of the rows `where` selects, run as written on the connection.
    std::vector<int> plain(const char *where, const QString &value)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT N FROM Targhe WHERE ") + where + " ORDER BY rowid";
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        std::vector<int> out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

void expectIndexed(const QList<testsupport::Plan> &plans, const char *index)
{
    int searching = 0;
    for (const auto &p : plans) {
        EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN "))) << p.sql.toStdString() << "\n"
                                                               << p.plan.toStdString();
        if (p.plan.contains(QString::fromUtf8(index)))
            ++searching;
    }
    EXPECT_GT(searching, 0) << "no read of " << index;
}

} // namespace

TEST_F(PlateTest, TrimmedLookUpsReadTheIndexOfTheTrimmedPlate)
{
    for (const char *typed : {"AB123CD", "XY999ZZ", "ÀB123CD", "AB123", "ZZ250AA", "QQ000QQ"}) {
        SCOPED_TRACE(typed);
        const QString v = QString::fromUtf8(typed);
        const std::vector<int> expected = plain("ucase(trim(Targa COLLATE ITALIAN)) = ?1", v);
        for (const char *sql : {"select * from Targhe where UCase(Trim([Targa])) = ?",
                                "select * from [Targhe] where upper(trim([Targa])) = ?"}) {
            std::vector<int> got;
            const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Targhe"), [&] {
                auto rs = db->openRecordset(QString::fromUtf8(sql), RecordsetType::Snapshot, {v});
                for (; !rs->eof(); rs->moveNext())
                    got.push_back(rs->value(QStringLiteral("N")).toInt());
            });
            EXPECT_EQ(got, expected) << sql;
            expectIndexed(plans, "Targhe.Targa.trim");
        }
    }
}

TEST_F(PlateTest, AFindOfAnEqualityOnATableReadsTheIndexInTableOrder)
{
    const QString v = QStringLiteral("ab123cd");
    const std::vector<int> expected = plain("Targa COLLATE ITALIAN = ?1", v);
    ASSERT_EQ(expected.size(), 3u); // "AB123CD" twice and "ÀB123CD"
    auto rs = db->openRecordset(QStringLiteral("Targhe"), RecordsetType::Table);
    std::vector<int> forward, backward;
    const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Targhe"), [&] {
        for (bool f = rs->findFirst(QStringLiteral("[Targa] = ?"), {v}); f;
             f = rs->findNext(QStringLiteral("[Targa] = ?"), {v}))
            forward.push_back(rs->value(QStringLiteral("N")).toInt());
        for (bool f = rs->findLast(QStringLiteral("[Targa] = ?"), {v}); f;
             f = rs->findPrevious(QStringLiteral("[Targa] = ?"), {v}))
            backward.push_back(rs->value(QStringLiteral("N")).toInt());
    });
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, std::vector<int>(expected.rbegin(), expected.rend()));
    EXPECT_TRUE(rs->noMatch());
    expectIndexed(plans, "Targhe.Targa");
    // without a match the current record stays
    rs->moveFirst();
    EXPECT_FALSE(rs->findFirst(QStringLiteral("[Targa] = ?"), {QStringLiteral("NN000NN")}));
    EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), 1);
}
