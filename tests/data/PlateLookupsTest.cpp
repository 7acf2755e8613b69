// Look-ups of a plate: UCase(Trim([Targa])) = ? reads the index of the
// trimmed plate, and a find of an equality on a table reads the column's
// index; both find what the comparison itself finds, in table order.
#include <sqlite3.h>

#include <algorithm>

#include "ChiaveIdentificativo.h"
#include "DataTestUtil.h"
#include "RicercaIdentificativo.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"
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

// A look-up's rows, however many share the plate, come with their values as
// stored now: each time it is opened, whichever columns are read first, and
// after a matching row was changed.
TEST_F(PlateTest, ALookUpShowsItsRowsAsStoredWhateverTheirNumber)
{
    // Plates shared by 1, 63, 64, 65 and 130 dossiers, spelt as typed over
    // the years: blanks around, lower case, one with an accent.
    const int counts[] = {1, 63, 64, 65, 130};
    {
        Database::Transaction tx(*db);
        int n = 1000;
        for (int count : counts)
            for (int i = 0; i < count; ++i) {
                QString t = QStringLiteral("FC%1AB").arg(count, 3, 10, QLatin1Char('0'));
                if (i % 3 == 1)
                    t = QLatin1Char(' ') + t.toLower() + QStringLiteral("  ");
                if (i == 2)
                    t.replace(QLatin1Char('A'), QStringLiteral("À"));
                db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, ?)"), {++n, t});
            }
        tx.commit();
    }
    struct LookUp {
        const char *source, *plain;
        bool everySpelling;
    };
    const LookUp lookUps[] = {
        {"select * from Targhe where UCase(Trim([Targa])) = ?", "ucase(trim(Targa COLLATE ITALIAN)) = ?1",
         true},
        {"select * from Targhe where [Targa] = ?", "Targa COLLATE ITALIAN = ?1", false},
    };
    auto rowsOf = [&](const LookUp &l, const QString &v, bool plateFirst) {
        auto rs = db->openRecordset(QString::fromUtf8(l.source), RecordsetType::Snapshot, {v});
        std::vector<std::pair<int, QString>> got;
        const int count = rs->recordCount();
        for (; !rs->eof(); rs->moveNext()) {
            QString plate;
            if (plateFirst)
                plate = rs->value(QStringLiteral("Targa")).toString();
            const int n = rs->value(QStringLiteral("N")).toInt();
            if (!plateFirst)
                plate = rs->value(QStringLiteral("Targa")).toString();
            got.emplace_back(n, plate);
        }
        EXPECT_EQ(count, int(got.size()));
        return got;
    };
    auto expected = [&](const LookUp &l, const QString &v) {
        std::vector<std::pair<int, QString>> out;
        for (int n : plain(l.plain, v))
            out.emplace_back(
                n, db->scalar(QStringLiteral("SELECT Targa FROM Targhe WHERE N = ?"), {n}).toString());
        return out;
    };
    auto check = [&](const char *when) {
        for (const LookUp &l : lookUps)
            for (int count : counts)
                for (const QString &v : {QStringLiteral("FC%1AB").arg(count, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("fc%1ab").arg(count, 3, 10, QLatin1Char('0'))}) {
                    SCOPED_TRACE(std::string(when) + " " + l.source + " " + v.toStdString());
                    const auto want = expected(l, v);
                    if (l.everySpelling && std::string(when) == "as stored") {
                        EXPECT_EQ(int(want.size()), count);
                    }
                    for (bool plateFirst : {true, false, true}) {
                        EXPECT_EQ(rowsOf(l, v, plateFirst), want);
                    }
                }
    };
    check("as stored");
    // one matching row renumbered, one given another plate, one more added
    db->execute(QStringLiteral("UPDATE Targhe SET N = 9064 WHERE N = (SELECT min(N) FROM Targhe WHERE Targa "
                               "= 'FC064AB')"));
    db->execute(QStringLiteral("UPDATE Targhe SET Targa = 'FC999AB' WHERE N = (SELECT max(N) FROM Targhe "
                               "WHERE Targa = 'FC065AB')"));
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (9063, 'FC063AB')"));
    check("after the changes");
    // none
    for (const LookUp &l : lookUps) {
        auto rs = db->openRecordset(QString::fromUtf8(l.source), RecordsetType::Snapshot,
                                    {QStringLiteral("NN000NN")});
        EXPECT_TRUE(rs->eof()) << l.source;
        EXPECT_EQ(rs->recordCount(), 0) << l.source;
    }
}

// A find repeated with the same criteria finds what is stored at that
// moment: after the row it found was changed, and after other values.
TEST_F(PlateTest, TheSameFindAgainFindsWhatIsStoredNow)
{
    auto rs = db->openRecordset(QStringLiteral("Targhe"), RecordsetType::Table);
    const QString find = QStringLiteral("[Targa] = ?");
    auto first = [&](const QString &v) {
        return rs->findFirst(find, {v}) ? rs->value(QStringLiteral("N")).toInt() : 0;
    };
    auto last = [&](const QString &v) {
        return rs->findLast(find, {v}) ? rs->value(QStringLiteral("N")).toInt() : 0;
    };
    EXPECT_EQ(first(QStringLiteral("ab123cd")), 1);
    EXPECT_EQ(last(QStringLiteral("ab123cd")), 8);
    EXPECT_EQ(first(QStringLiteral("XY999ZZ")), 5);
    EXPECT_EQ(first(QStringLiteral("ab123cd")), 1);
    // the row found first now holds another plate
    db->execute(QStringLiteral("UPDATE Targhe SET Targa = 'XY999ZZ' WHERE N = 1"));
    EXPECT_EQ(first(QStringLiteral("ab123cd")), 4); // ÀB123CD
    EXPECT_EQ(first(QStringLiteral("XY999ZZ")), 1);
    // through the recordset itself
    ASSERT_EQ(last(QStringLiteral("AB123CD")), 8);
    rs->edit();
    rs->setValue(QStringLiteral("Targa"), QStringLiteral("MO001LÈ"));
    rs->update();
    EXPECT_EQ(last(QStringLiteral("AB123CD")), 4);
    EXPECT_EQ(first(QStringLiteral("mo001le")), 8);
    // a row stored after the recordset opened
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (777, 'AB123CD')"));
    EXPECT_EQ(last(QStringLiteral("AB123CD")), 777);
    EXPECT_EQ(first(QStringLiteral("NN000NN")), 0);
    EXPECT_TRUE(rs->noMatch());
}

// A prefix search on a column that holds no accented text finds the first
// one as soon as it is stored, and no longer once it is gone.
TEST_F(PlateTest, APrefixSearchFindsTheFirstAccentedPlateOfAColumnThatHadNone)
{
    db->execute(QStringLiteral("DELETE FROM Targhe WHERE Targa = ?"), {QString::fromUtf8("ÀB123CD")});
    auto search = [&](const QString &typed) {
        std::vector<int> got;
        auto rs = db->openRecordset(QStringLiteral("select * from Targhe where [Targa] like ? ESCAPE '\\'"),
                                    RecordsetType::Dynaset, {likeSearch(typed)});
        for (; !rs->eof(); rs->moveNext())
            got.push_back(rs->value(QStringLiteral("N")).toInt());
        EXPECT_EQ(got, plain("Targa like ?1 ESCAPE '\\'", likeSearch(typed))) << typed.toStdString();
        return got.size();
    };
    const char *typed[] = {"ab1", "ÀB", "a", "àb123cd", "D'", ""};
    std::vector<size_t> before;
    for (const char *t : typed)
        before.push_back(search(QString::fromUtf8(t)));
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (900, ?)"),
                {QString::fromUtf8("àB1'È")});
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (901, ?)"), {QString::fromUtf8("D'ÀB")});
    const size_t added[] = {1, 1, 1, 0, 1, 2}; // what each typed text finds of the two
    for (size_t i = 0; i < std::size(typed); ++i)
        EXPECT_EQ(search(QString::fromUtf8(typed[i])), before[i] + added[i]) << typed[i];
    db->execute(QStringLiteral("DELETE FROM Targhe WHERE N >= 900"));
    for (size_t i = 0; i < std::size(typed); ++i)
        EXPECT_EQ(search(QString::fromUtf8(typed[i])), before[i]) << typed[i];
}

// Whichever way a list is read (its first value alone, then the rest; from
// its last row back across more than a page; from the middle), it shows the
// rows stored, in its order, before and after writes elsewhere.
TEST_F(PlateTest, AListShowsTheRowsStoredWhicheverWayItIsRead)
{
    struct Source {
        const char *sql;
        const char *value; // its one parameter, if any
        const char *plain; // the same rows as written on the connection, ?1 the value
    };
    const Source sources[] = {
        {"Targhe", nullptr, "SELECT N, Targa FROM Targhe ORDER BY rowid"},
        {"select * from Targhe where [N] <= 250", nullptr,
         "SELECT N, Targa FROM Targhe WHERE N <= 250 ORDER BY rowid"},
        {"select * from Targhe where [Targa] like ? ESCAPE '\\'", "zz1%",
         "SELECT N, Targa FROM Targhe WHERE like(?1, Targa, '\\') ORDER BY rowid"},
        {"select * from Targhe where UCase(Trim([Targa])) = ?", "AB123CD",
         "SELECT N, Targa FROM Targhe WHERE ucase(trim(Targa COLLATE ITALIAN)) = ?1 ORDER BY rowid"},
        {"select * from Targhe order by [N] desc", nullptr, "SELECT N, Targa FROM Targhe ORDER BY N DESC"},
    };
    using Rows = std::vector<std::pair<int, QString>>;
    auto cell = [](const QVariant &v) { return v.isNull() ? QStringLiteral("<Null>") : v.toString(); };
    auto expected = [&](const Source &s) {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), s.plain, -1, &st, nullptr), SQLITE_OK) << s.plain;
        if (s.value)
            sqlite3_bind_text(st, 1, s.value, -1, SQLITE_TRANSIENT);
        Rows out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(
                sqlite3_column_int(st, 0),
                sqlite3_column_type(st, 1) == SQLITE_NULL
                    ? QStringLiteral("<Null>")
                    : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
        sqlite3_finalize(st);
        return out;
    };
    auto open = [&](const Source &s) {
        return db->openRecordset(QString::fromUtf8(s.sql), RecordsetType::Dynaset,
                                 s.value ? QVariantList{QString::fromUtf8(s.value)} : QVariantList{});
    };
    auto row = [&](Recordset &rs, bool plateFirst) {
        const QString plate = plateFirst ? cell(rs.value(QStringLiteral("Targa"))) : QString();
        const int n = rs.value(QStringLiteral("N")).toInt();
        return std::make_pair(n, plateFirst ? plate : cell(rs.value(QStringLiteral("Targa"))));
    };
    auto check = [&](const char *when) {
        for (const Source &s : sources) {
            SCOPED_TRACE(std::string(when) + ": " + s.sql);
            const Rows want = expected(s);
            ASSERT_FALSE(want.empty());
            { // the first value alone, then every row
                auto rs = open(s);
                Rows got;
                for (bool plateFirst = true; !rs->eof(); rs->moveNext(), plateFirst = !plateFirst)
                    got.push_back(row(*rs, plateFirst));
                EXPECT_EQ(got, want);
                EXPECT_EQ(rs->recordCount(), int(want.size()));
            }
            { // the last row, then back to the first
                auto rs = open(s);
                rs->moveLast();
                Rows got;
                for (; !rs->bof(); rs->movePrevious())
                    got.insert(got.begin(), row(*rs, got.size() % 3 == 0));
                EXPECT_EQ(got, want);
                EXPECT_EQ(rs->recordCount(), int(want.size()));
            }
            { // from the middle, a page and more on
                auto rs = open(s);
                const int from = int(want.size()) / 2;
                rs->setAbsolutePosition(from);
                for (int p = from; p < std::min(int(want.size()), from + 70); ++p, rs->moveNext())
                    EXPECT_EQ(row(*rs, p % 2 == 0), want[size_t(p)]) << p;
                // and back from the middle, a page and more
                rs->setAbsolutePosition(from);
                for (int p = from; p >= std::max(0, from - 70); --p, rs->movePrevious())
                    EXPECT_EQ(row(*rs, p % 2 == 1), want[size_t(p)]) << p;
            }
        }
    };
    check("as stored");
    // a plate changed, a row gone, rows added with an accent, an apostrophe and none
    {
        auto rs = db->openRecordset(QStringLiteral("Targhe"));
        ASSERT_TRUE(rs->findFirst(QStringLiteral("[Targa] = ?"), {QStringLiteral("ZZ150AA")}));
        rs->edit();
        rs->setValue(QStringLiteral("Targa"), QStringLiteral(" ab123cd "));
        rs->update();
        ASSERT_TRUE(rs->findFirst(QStringLiteral("[Targa] = ?"), {QStringLiteral("ZZ120AA")}));
        rs->remove();
        const QVariant added[] = {QString::fromUtf8("ZZ1ÈÈ"), QStringLiteral("ZZ1'AA"), QVariant()};
        int n = 2000;
        for (const QVariant &t : added) {
            rs->addNew();
            rs->setValue(QStringLiteral("N"), ++n);
            rs->setValue(QStringLiteral("Targa"), t);
            rs->update();
        }
    }
    check("after the writes");
}

// A column that holds no accented plate is looked up through its ASCII
// range alone: every look-up and find still finds what the comparison
// finds, whatever the case, blanks and accents typed, and as soon as an
// accented plate is stored, by this connection or by another one.
TEST_F(PlateTest, LookUpsOfAColumnWithoutAccentsFindTheAccentedPlatesStoredLater)
{
    db->execute(QStringLiteral("DELETE FROM Targhe WHERE N = 4")); // ÀB123CD
    int n = 100;
    for (const char *t : {"D'AB12", "AB123", "ab1"})
        db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, ?)"),
                    {++n, QString::fromUtf8(t)});
    struct Typed {
        const char *value;
        const char *why;
    };
    const Typed typed[] = {
        {"AB123CD", "stored twice"},
        {"ab123cd", "lower case"},
        {" ab123CD  ", "blanks around"},
        {"ÀB123CD", "an accent typed"},
        {"àb123cd ", "accent, lower case and a blank"},
        {"D'AB12", "an apostrophe"},
        {"d'àb12", "an apostrophe and an accent"},
        {"ØB123CD", "a letter no ASCII letter matches"},
        {"AB123", "a prefix of other plates"},
        {"AB123CDE", "another plate as its prefix"},
        {"NN000NN", "no match"},
        {"", "the empty plate"},
    };
    const QString trimmed = QStringLiteral("select * from Targhe where UCase(Trim([Targa])) = ?");
    const QString equal = QStringLiteral("select * from Targhe where [Targa] = ?");
    const QString find = QStringLiteral("[Targa] = ?");
    auto opened = [&](const QString &sql, const QString &v) {
        std::vector<int> got;
        auto rs = db->openRecordset(sql, RecordsetType::Snapshot, {v});
        for (; !rs->eof(); rs->moveNext())
            got.push_back(rs->value(QStringLiteral("N")).toInt());
        return got;
    };
    auto found = [&](const QString &v) {
        auto rs = db->openRecordset(QStringLiteral("Targhe"), RecordsetType::Table);
        std::vector<int> forward, backward;
        for (bool f = rs->findFirst(find, {v}); f; f = rs->findNext(find, {v}))
            forward.push_back(rs->value(QStringLiteral("N")).toInt());
        for (bool f = rs->findLast(find, {v}); f; f = rs->findPrevious(find, {v}))
            backward.insert(backward.begin(), rs->value(QStringLiteral("N")).toInt());
        EXPECT_EQ(forward, backward);
        return forward;
    };
    // What each typed plate finds by the trimmed look-up, as checked.
    auto check = [&](const char *when) {
        std::vector<size_t> counts;
        for (const Typed &t : typed) {
            SCOPED_TRACE(std::string(when) + ": " + t.why);
            const QString v = QString::fromUtf8(t.value);
            const std::vector<int> byTrim = plain("ucase(trim(Targa COLLATE ITALIAN)) = ?1", v);
            const std::vector<int> byEquality = plain("Targa COLLATE ITALIAN = ?1", v);
            EXPECT_EQ(opened(trimmed, v), byTrim);
            EXPECT_EQ(opened(equal, v), byEquality);
            EXPECT_EQ(found(v), byEquality);
            EXPECT_EQ(found(v), byEquality); // again, once the column is known
            counts.push_back(byTrim.size());
        }
        return counts;
    };
    const std::vector<size_t> before = check("no accented plate");
    EXPECT_EQ(before[0], 3u); // "AB123CD" twice and " ab123cd "
    {                         // found through the plate's own index entries, none beyond ASCII
        auto rs = db->openRecordset(QStringLiteral("Targhe"), RecordsetType::Table);
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Targhe"), [&] {
            EXPECT_TRUE(rs->findFirst(find, {QStringLiteral("ab123cd")}));
            EXPECT_TRUE(rs->findNext(find, {QStringLiteral("ab123cd")}));
            EXPECT_TRUE(rs->findLast(find, {QStringLiteral("ab123cd")}));
        });
        expectIndexed(plans, "Targhe.Targa");
        for (const auto &p : plans)
            EXPECT_FALSE(p.plan.contains(QStringLiteral("nonascii"))) << p.sql.toStdString();
    }

    // Accented plates stored by another connection to the same file.
    sqlite3 *other = nullptr;
    other = datatest::openAsAnotherProgram(db->path().toUtf8().constData());
    ASSERT_TRUE(other);
    for (const char *t : {"INSERT INTO Targhe (N, Targa) VALUES (700, ' Àb123cd')",
                          "INSERT INTO Targhe (N, Targa) VALUES (701, 'D''ÀB12')",
                          "INSERT INTO Targhe (N, Targa) VALUES (702, 'øb123CD ')"})
        ASSERT_EQ(sqlite3_exec(other, t, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
    const std::vector<size_t> added = check("stored by another connection");
    EXPECT_EQ(added[0], before[0] + 1);
    EXPECT_EQ(added[5], before[5] + 1);
    EXPECT_EQ(added[7], before[7] + 1);

    // Gone again, then stored through this connection.
    db->execute(QStringLiteral("DELETE FROM Targhe WHERE N >= 700"));
    EXPECT_EQ(check("removed"), before);
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (703, ?)"),
                {QString::fromUtf8("AB123ÇD")});
    const std::vector<size_t> again = check("stored here");
    EXPECT_EQ(again[0], before[0] + 1);

    // A NULL plate stored finds nothing, and is found by nothing typed.
    db->execute(QStringLiteral("DELETE FROM Targhe WHERE N >= 700"));
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (704, NULL)"));
    EXPECT_EQ(check("a NULL plate more"), before);
}

// A recordset opened after another one closed takes over what that one
// leaves (its object, its rows' room, its keys): each look-up in a row of
// them shows its own rows alone, however many the one before found, and
// one still open keeps its rows while others open and close.
TEST_F(PlateTest, LookUpsOneAfterAnotherShowTheirOwnRowsAlone)
{
    {
        Database::Transaction tx(*db);
        for (int i = 0; i < 70; ++i)
            db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, 'MM070MM')"), {2000 + i});
        tx.commit();
    }
    const QString sql = QStringLiteral("select * from Targhe where UCase(Trim([Targa])) = ?");
    auto rows = [&](Recordset &rs) {
        std::vector<int> got;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            got.push_back(rs.value(QStringLiteral("N")).toInt());
        return got;
    };
    // Found: none, many (past a look-up's few), one, the same plate typed
    // otherwise, more than one with an accent among them.
    const char *const typed[] = {"AB123CD", "QQ000QQ",  "MM070MM", "XY999ZZ", "ZZ250AA",
                                 "QQ000QQ", " ab123cd", "MM070MM", "ÀB123CD", "AB123CD"};
    for (const char *t : typed) {
        SCOPED_TRACE(t);
        const QString v = QString::fromUtf8(t).trimmed().toUpper();
        auto rs = db->openRecordset(sql, RecordsetType::Snapshot, {v});
        EXPECT_EQ(rows(*rs), plain("ucase(trim(Targa COLLATE ITALIAN)) = ?1", v));
    }
    const std::vector<int> many = plain("ucase(trim(Targa COLLATE ITALIAN)) = ?1", QStringLiteral("MM070MM"));
    ASSERT_EQ(many.size(), 70u);
    auto kept = db->openRecordset(sql, RecordsetType::Snapshot, {QStringLiteral("MM070MM")});
    EXPECT_EQ(rows(*kept), many);
    for (const char *t : {"XY999ZZ", "QQ000QQ", "AB123CD"}) {
        auto other = db->openRecordset(sql, RecordsetType::Snapshot, {QString::fromUtf8(t)});
        EXPECT_EQ(rows(*other), plain("ucase(trim(Targa COLLATE ITALIAN)) = ?1", QString::fromUtf8(t))) << t;
        EXPECT_EQ(rows(*kept), many) << t;
    }
}

// A dynaset in table order keeps the rows it opened on and those it adds
// itself: a find, either way and from either end, finds a plate among them
// and not among the rows stored elsewhere since; a table-type recordset
// finds those too.
TEST_F(PlateTest, AFindFindsTheRowsOfItsRecordsetAsStoredSinceTheOpen)
{
    const QString find = QStringLiteral("[Targa] = ?");
    auto dynaset = db->openRecordset(QStringLiteral("Targhe"), RecordsetType::Dynaset);
    auto table = db->openRecordset(QStringLiteral("Targhe"), RecordsetType::Table);
    dynaset->moveLast(); // its rows known
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (900, 'Ab123Cd')"));
    dynaset->addNew();
    dynaset->setValue(QStringLiteral("N"), 901);
    dynaset->setValue(QStringLiteral("Targa"), QString::fromUtf8("àB123CD"));
    dynaset->update();
    struct Case {
        Recordset *rs;
        const char *typed;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {dynaset.get(), "ab123cd", {1, 4, 8, 901}},
        {dynaset.get(), "ÀB123CD", {1, 4, 8, 901}},
        {dynaset.get(), "XY999ZZ", {5}},
        {dynaset.get(), "NN000NN", {}},
        {table.get(), "ab123cd", {1, 4, 8, 900, 901}},
        {table.get(), "NN000NN", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rs == table.get() ? "table: " : "dynaset: ") + c.typed);
        const QVariantList v{QString::fromUtf8(c.typed)};
        std::vector<int> forward, backward;
        for (bool f = c.rs->findFirst(find, v); f; f = c.rs->findNext(find, v))
            forward.push_back(c.rs->value(QStringLiteral("N")).toInt());
        for (bool f = c.rs->findLast(find, v); f; f = c.rs->findPrevious(find, v))
            backward.insert(backward.begin(), c.rs->value(QStringLiteral("N")).toInt());
        EXPECT_EQ(forward, c.rows);
        EXPECT_EQ(backward, c.rows);
        // from a row in the middle of the table, either way
        c.rs->moveFirst();
        c.rs->move(200);
        std::vector<int> after;
        if (c.rs->findNext(find, v))
            after.push_back(c.rs->value(QStringLiteral("N")).toInt());
        c.rs->moveFirst();
        c.rs->move(200);
        if (c.rs->findPrevious(find, v))
            after.push_back(c.rs->value(QStringLiteral("N")).toInt());
        std::vector<int> expected;
        for (int n : c.rows)
            if (n > 201) {
                expected.push_back(n);
                break;
            }
        for (auto n = c.rows.rbegin(); n != c.rows.rend(); ++n)
            if (*n < 201) {
                expected.push_back(*n);
                break;
            }
        EXPECT_EQ(after, expected);
    }
}

// A find binds each of its values that its statement names, whatever their
// number, kind and order, the first time and again.
TEST_F(PlateTest, AFindBindsEveryValueItsCriteriaName)
{
    struct Case {
        const char *criteria;
        QVariantList values;
        int first, last;
    };
    const Case cases[] = {
        {"[N] = ?", {5}, 5, 5},
        {"[N] in (?, ?, ?, ?, ?, ?, ?, ?)", {300, 12, 7, 480, 3, 9, 1000, 2}, 2, 480},
        {"[Targa] = ? and [N] > ?", {QStringLiteral("ab123cd"), 1}, 4, 8},
        {"[N] > ? and [Targa] = ?", {4, QStringLiteral("AB123CD")}, 8, 8},
        {"[Targa] = ?", {QStringLiteral("zz123aa")}, 133, 133},
    };
    for (RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset}) {
        auto rs = db->openRecordset(QStringLiteral("Targhe"), type);
        for (int round = 0; round < 2; ++round)
            for (const Case &c : cases) {
                SCOPED_TRACE(c.criteria);
                const QString criteria = QString::fromUtf8(c.criteria);
                ASSERT_TRUE(rs->findFirst(criteria, c.values));
                EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), c.first);
                ASSERT_TRUE(rs->findLast(criteria, c.values));
                EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), c.last);
            }
    }
}

// A look-up read and closed leaves its whole self to the next open on the
// connection: look-ups of other plates, the same plate after a write, a
// plate that matches nothing, other sources, read each way and some left
// open meanwhile; each shows the rows stored now, and one left open keeps
// its own.
TEST_F(PlateTest, LookUpsOpenedOneAfterAnotherEachShowTheirOwnRows)
{
    const QString trimmed = QStringLiteral("select * from Targhe where UCase(Trim([Targa])) = ?");
    const QString equal = QStringLiteral("select * from Targhe where [Targa] = ?");
    const QString table = QStringLiteral("Targhe");
    const QString ordered = QStringLiteral("select * from Targhe where [N] < ? order by [N] desc");
    enum Read { Forward, Backward, FirstAndCount, Nothing };
    struct Step {
        const QString *source;
        const char *value;
        Read how;
        bool leaveOpen;
        bool writeFirst; // a row of plate AB123CD stored before the open
    };
    const Step steps[] = {
        {&trimmed, "AB123CD", Forward, false, false},   {&trimmed, "XY999ZZ", Backward, false, false},
        {&trimmed, "NN000NN", Forward, false, false},   {&trimmed, "AB123CD", FirstAndCount, true, false},
        {&trimmed, "ZZ250AA", Forward, false, false},   {&trimmed, "AB123CD", Backward, false, true},
        {&table, nullptr, FirstAndCount, false, false}, {&trimmed, "ÀB123CD", Forward, false, false},
        {&equal, "ab123cd", Backward, true, false},     {&trimmed, "XY999ZZ", Nothing, false, false},
        {&ordered, "9", Forward, false, false},         {&trimmed, "AB123CD", Forward, false, true},
        {&equal, "AB123CD", Forward, false, false},     {&trimmed, "", Forward, false, false},
        {&trimmed, "ZZ499AA", Backward, false, false},
    };
    const auto expected = [&](const Step &s) {
        if (s.source == &table)
            return plain("1", QString());
        if (s.source == &ordered) {
            std::vector<int> out = plain("N < CAST(?1 AS INTEGER)", QString::fromUtf8(s.value));
            std::sort(out.rbegin(), out.rend());
            return out;
        }
        return plain(s.source == &trimmed ? "ucase(trim(Targa COLLATE ITALIAN)) = ?1"
                                          : "Targa COLLATE ITALIAN = ?1",
                     QString::fromUtf8(s.value));
    };
    const auto rowsOf = [](Recordset &rs, Read how) {
        std::vector<int> got;
        if (how == Forward) {
            for (; !rs.eof(); rs.moveNext())
                got.push_back(rs.value(QStringLiteral("N")).toInt());
        } else if (how == Backward) {
            for (rs.moveLast(); !rs.bof(); rs.movePrevious())
                got.insert(got.begin(), rs.value(QStringLiteral("N")).toInt());
        }
        return got;
    };
    struct Open {
        std::unique_ptr<Recordset> rs;
        std::vector<int> rows;
    };
    std::vector<Open> left;
    int added = 5000;
    for (int round = 0; round < 2; ++round)
        for (const Step &s : steps) {
            SCOPED_TRACE(s.source->toStdString() + " " + (s.value ? s.value : "") + " round " +
                         std::to_string(round));
            if (s.writeFirst)
                db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (?, 'AB123CD')"), {++added});
            auto rs = db->openRecordset(*s.source, RecordsetType::Snapshot,
                                        s.value ? QVariantList{QString::fromUtf8(s.value)} : QVariantList{});
            const std::vector<int> want = expected(s);
            if (s.how == FirstAndCount) {
                EXPECT_EQ(rs->recordCount(), int(want.size()));
                ASSERT_FALSE(want.empty());
                EXPECT_EQ(rs->value(QStringLiteral("N")).toInt(), want.front());
            } else if (s.how != Nothing) {
                EXPECT_EQ(rowsOf(*rs, s.how), want);
            }
            for (Open &o : left)
                EXPECT_EQ(rowsOf(*o.rs, Forward), o.rows);
            if (s.leaveOpen)
                left.push_back({std::move(rs), want});
            for (Open &o : left)
                o.rs->moveFirst();
        }
}

// A plate box looks up at every key: the look-up of a plate's compare form
// runs one statement, prepared once on the connection and run again for
// every plate typed after, each finding its own rows, those stored since
// among them.
TEST_F(PlateTest, APlateLookUpRunsTheOneStatementPreparedOnce)
{
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Chiavi"),
                 {{QStringLiteral("N"), FieldType::Long}, {QStringLiteral("Targa"), FieldType::Text, 12}},
                 {{QStringLiteral("Targa"), {QStringLiteral("Targa")}, false, false, true, true}}});
    {
        int n = 0;
        for (const char *t : {"AB123CD", " ab 123 cd", "XY999ZZ", "ÀB123CD"})
            db->execute(QStringLiteral("INSERT INTO Chiavi (N, Targa) VALUES (?, ?)"),
                        {++n, QString::fromUtf8(t)});
        db->execute(QStringLiteral("INSERT INTO Chiavi (N, Targa) VALUES (9, NULL)"));
    }
    auto chiavi = [&](const char *cercata) {
        QList<int> out;
        for (const QVariant &v :
             ricercaidentificativo::chiavi(*db, QStringLiteral("Chiavi"), QStringLiteral("N"),
                                           QStringLiteral("Targa"), QString::fromUtf8(cercata)))
            out << v.toInt();
        return out;
    };
    // The statements of the connection that look a plate up.
    auto lookUps = [&] {
        std::vector<sqlite3_stmt *> out;
        for (sqlite3_stmt *st = sqlite3_next_stmt(db->handle(), nullptr); st;
             st = sqlite3_next_stmt(db->handle(), st))
            if (const QString sql = QString::fromUtf8(sqlite3_sql(st));
                sql.startsWith(QLatin1String("SELECT")) &&
                sql.contains(QLatin1String(chiaveid::kFunzione) + QLatin1Char('(')))
                out.push_back(st);
        return out;
    };
    const struct {
        const char *cercata;
        QList<int> trovate;
    } casi[] = {
        {"AB123CD", {1, 2}}, {"XY999ZZ", {3}}, {"QQ000QQ", {}}, {"ÀB123CD", {4}}, {"AB123CD", {1, 2}}};
    int volte = 0;
    const auto plans = testsupport::everyPlanOf(db->handle(), QStringLiteral("Chiavi"), [&] {
        for (const auto &c : casi) {
            EXPECT_EQ(chiavi(c.cercata), c.trovate) << c.cercata;
            ++volte;
            const auto kept = lookUps();
            ASSERT_EQ(kept.size(), 1u) << c.cercata;
            EXPECT_EQ(sqlite3_stmt_status(kept[0], SQLITE_STMTSTATUS_RUN, 0), volte) << c.cercata;
        }
    });
    ASSERT_EQ(plans.size(), qsizetype(std::size(casi)));
    for (const auto &p : plans) {
        EXPECT_EQ(p.sql, plans[0].sql);
        EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN "))) << p.plan.toStdString();
        EXPECT_TRUE(p.plan.contains(QStringLiteral("USING INDEX"))) << p.plan.toStdString();
    }
    // a plate stored since, here or by another connection, is found by the kept statement
    db->execute(QStringLiteral("INSERT INTO Chiavi (N, Targa) VALUES (10, 'qq000qq')"));
    {
        sqlite3 *altra = nullptr;
        ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &altra), SQLITE_OK);
        sqlfn::registerAll(altra);
        EXPECT_EQ(sqlite3_exec(altra, "INSERT INTO Chiavi (N, Targa) VALUES (11, 'XY 999 ZZ')", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(altra);
        sqlite3_close(altra);
    }
    EXPECT_EQ(chiavi("QQ000QQ"), QList<int>{10});
    EXPECT_EQ(chiavi("XY999ZZ"), (QList<int>{3, 11}));
    EXPECT_EQ(lookUps().size(), 1u);
}
