// Searches by a text column as index ranges of the collation's order, and the
// stored schema readable by standard tools: the same rows as the program's
// comparison itself, the plans SQLite makes of them, and old files converted.
#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <sqlite3.h>

#include "DataTestUtil.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"
#include "TestSupport.h"

using namespace datatest;

namespace {

// Names that fold in every way the comparison knows: case, accents (also
// as combining marks), letters beyond ASCII that fold to ASCII ones, and
// some that fold to none.
const QStringList &nomi()
{
    // A Null QString is stored as Null. The number of UTF-16 units matters as much as the letters,
    // because SetUp derives Attivo from its parity: "Rossi" has 5 and is inactive, "Àlfa" has 4
    // and is active, while the same name spelled with a combining mark has 5 and is inactive.
    // Changing or adding a name can therefore move it between the two lists of the tests.
    static const QStringList n{
        QStringLiteral("Rossi"),
        QStringLiteral("ROSSO"),
        QStringLiteral("rößler"),
        QStringLiteral("Àlfa"),
        QStringLiteral("alfa"),
        QStringLiteral("A\u0300lfa"),
        QStringLiteral("Città"),
        QStringLiteral("citta"),
        QStringLiteral("CITTADELLA"),
        QStringLiteral("\u212Aappa"),
        /* Kelvin sign */ QStringLiteral("\u017Fara") /* long s */,
        QStringLiteral("Sara"),
        QStringLiteral("Ølsen"),
        QStringLiteral("olsen"),
        QStringLiteral("Zeta"),
        QStringLiteral("100%"),
        QStringLiteral("100 euro"),
        QStringLiteral("a_b"),
        QStringLiteral("axb"),
        QStringLiteral("D'Amico"),
        QStringLiteral("d'amico"),
        QStringLiteral("Golf 1.2 TDI"),
        QString(),
        QStringLiteral("ab\\c"),
    };
    return n;
}

// Fills Clienti with the names of nomi() so that tests can ask the database and the comparison
// functions the same question. The expected rows are computed from nomi() at run time instead of
// being written out, so a new name there is covered without touching the expectations.
class SearchTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Database::Transaction tx(*db);
        // Attivo is true for an even length, and the tests repeat this rule to know which rows
        // "Attivo = false" must leave. The Null name has length 0, so its row is active.
        for (const QString &n : nomi())
            db->execute(QStringLiteral("INSERT INTO Clienti ([Ragione Sociale], Attivo) VALUES (?, ?)"),
                        {n.isNull() ? QVariant() : QVariant(n), n.size() % 2 == 0});
        tx.commit();
    }

    // Gives the names a query returns, sorted by code unit. Callers sort their expectation the
    // same way, so this compares which rows are found and how many times, but says nothing of
    // their order; the tests that care about table order read the recordset themselves.
    QStringList found(const QString &sql, const QVariantList &params)
    {
        auto rs = db->openRecordset(sql, RecordsetType::Dynaset, params);
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("Ragione Sociale")).toString();
        // Without this sort, a plan that reads the rows in index order would fail tests that are
        // only about which rows are found.
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(SearchTest, RangesFindWhatTheComparisonItselfFinds)
{
    const char *typed[] = {"ro", "RÖ", "rö", "alf",  "àL",       "citt", "città", "CITTAD", "kap",
                           "sa", "ſa", "ø",  "Ø",    "ol",       "100%", "a_",    "a?b",    "d'a",
                           "*",  "",   "z",  "*1.2", "Golf*TDI", "ab\\", "x",     "é"};
    // The C++ literal yields ESCAPE '\', one backslash. It has to be the same character that is
    // passed to sqlfn::like below, or an escaped % or _ would be a wildcard on one side and a
    // plain character on the other.
    const QString like = QStringLiteral("select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'");
    const QString stock =
        QStringLiteral("select * from Clienti where Attivo = false and [Ragione Sociale] like ? ESCAPE '\\'");
    for (const char *t : typed) {
        // The same typed text is tried as three patterns, since they differ in what follows the
        // text and in how typed wildcards count. Whatever the pattern, the expectation comes from
        // sqlfn::like run on that very pattern, so the test needs no knowledge of how it was
        // built.
        for (const QString &pattern : {likePrefix(QString::fromUtf8(t)), likeSearch(QString::fromUtf8(t)),
                                       likeEscape(QString::fromUtf8(t))}) {
            QStringList all, unsold;
            // Null names are left out because in SQL Null LIKE anything is Null, which WHERE does
            // not accept. Even a pattern that matches every text must not bring the Null row.
            for (const QString &n : nomi())
                if (!n.isNull() && sqlfn::like(pattern, n, QLatin1Char('\\'))) {
                    all << n;
                    // An odd length means Attivo = false in SetUp, so these are the rows the stock
                    // query must keep of those that match.
                    if (n.size() % 2 != 0)
                        unsold << n;
                }
            all.sort();
            unsold.sort();
            EXPECT_EQ(found(like, {pattern}), all) << pattern.toStdString();
            EXPECT_EQ(found(stock, {pattern}), unsold) << pattern.toStdString();
        }
    }
    const char *equal[] = {"alfa", "CITTA", "kappa", "Sara", "ølsen", "ROSSI", "rossi ", "", "d'AMICO"};
    for (const char *e : equal) {
        QStringList same;
        // The expected names are those compareText calls equal, with lengths given in UTF-8 bytes
        // and not in characters: "Città" is 6 bytes for 5 letters. A case such as "rossi " with
        // its trailing blank is thus judged by the comparison and not by an assumption made here.
        for (const QString &n : nomi()) {
            const QByteArray a = n.toUtf8(), b = QByteArray(e);
            if (!n.isNull() &&
                sqlfn::compareText(a.constData(), int(a.size()), b.constData(), int(b.size())) == 0)
                same << n;
        }
        same.sort();
        EXPECT_EQ(found(QStringLiteral("select * from Clienti where [Ragione Sociale] = ?"),
                        {QString::fromUtf8(e)}),
                  same)
            << e;
        // a literal the same way, also as a find
        QString lit = QString::fromUtf8(e);
        // A quote inside an SQL literal is written twice: d'AMICO becomes 'd''AMICO'. Without it
        // the literal would end after the d and the statement would not parse.
        lit.replace(QLatin1Char('\''), QLatin1String("''"));
        EXPECT_EQ(found(QStringLiteral("select * from Clienti where [Ragione Sociale] = '%1'").arg(lit), {}),
                  same)
            << e;
        // findFirst reports only whether a row was found, so it is held against whether the
        // expected list is empty; the recordset it searches is the whole table, with no condition
        // of its own.
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        EXPECT_EQ(rs->findFirst(QStringLiteral("[Ragione Sociale] = ?"), {QString::fromUtf8(e)}),
                  !same.isEmpty())
            << e;
    }
}

TEST_F(SearchTest, SearchesReadTheIndexesOfTheirColumn)
{
    // A statement, the value for its one parameter and the index expected of it. The values are
    // finished patterns, with % already in place, as they go to the recordset without passing
    // through likePrefix or likeSearch.
    struct C {
        const char *sql;
        const char *value;
        const char *index; // the index each statement naming the column must use
    } cases[] = {
        {"select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'", "ro%", "Clienti.Nome"},
        {"select * from Clienti where Attivo = false and [Ragione Sociale] like ? ESCAPE '\\'", "ci%",
         "Clienti.Nome"},
        {"select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'", "Golf%TDI%", "Clienti.Nome"},
        {"select * from Clienti where [Ragione Sociale] = ?", "Alfa", "Clienti.Nome"},
        {"select * from Clienti where [Codice] = ?", "A1", "Clienti.Codice"},
    };
    for (const C &c : cases) {
        // Collects the statements run on Clienti inside the lambda, with their plans. A recordset
        // may use different statements to count, to read its first rows and to reach its end, so
        // the lambda does all three; a step left out here would go unchecked.
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Clienti"), [&] {
            auto rs = db->openRecordset(QString::fromUtf8(c.sql), RecordsetType::Dynaset,
                                        {QString::fromUtf8(c.value)});
            rs->recordCount();
            // Stops at the end of the rows as well as after three, because some of these searches
            // find fewer than three.
            for (int i = 0; i < 3 && !rs->eof(); ++i, rs->moveNext())
                rs->value(0);
            rs->moveLast();
        });
        // Counts the statements that pass the filter below. Without the final check that there was
        // at least one, a change in how statements are worded would let this test pass while
        // looking at nothing.
        int searching = 0;
        for (const auto &p : plans) {
            // the table and its indexes are never read whole (the few
            // ranges of an accented half are generated rows, scanned)
            EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN Clienti"))) << p.sql.toStdString() << "\n"
                                                                          << p.plan.toStdString();
            // Statements with neither a LIKE nor a comparison to the first parameter do not carry
            // the search, so the index is not asked of them. They are still held to the check
            // above that the table is not scanned.
            if (!p.sql.contains(QStringLiteral(" LIKE "), Qt::CaseInsensitive) &&
                !p.sql.contains(QStringLiteral(" = ?1")))
                continue;
            ++searching;
            EXPECT_TRUE(p.plan.contains(QString::fromUtf8(c.index))) << p.sql.toStdString() << "\n"
                                                                     << p.plan.toStdString();
            // a text column's by its index on the program's collation
            if (QByteArray(c.index) == "Clienti.Nome") {
                // The check on c.index is already met by an index called plainly Clienti.Nome,
                // since that name is the beginning of this longer one. This second check tells the
                // two apart. Codice has no such check and needs only its own index name in the
                // plan.
                EXPECT_TRUE(p.plan.contains(QStringLiteral("Clienti.Nome.ITALIANO_2")))
                    << p.sql.toStdString() << "\n"
                    << p.plan.toStdString();
            }
        }
        EXPECT_GT(searching, 0) << c.sql;
    }
}

TEST_F(SearchTest, PrefixSearchesReadTheirRangeFromTheIndexAloneInTableOrder)
{
    // names on both sides of the ranges, beyond ASCII and with apostrophes
    const QStringList confine{
        QStringLiteral("ROSSH"),   QStringLiteral("ROSSIZ"),  QStringLiteral("rossj"),
        QStringLiteral("Rössi"),   QStringLiteral("ROSSÌ"),   QStringLiteral("Ross'i"),
        QStringLiteral("D'Rossi"), QStringLiteral("ROSSI"),   QStringLiteral("d'rossi"),
        QStringLiteral("ROSS"),    QStringLiteral("D’Rossi"), QStringLiteral("DROSSI"),
    };
    {
        // These rows come after those of SetUp, so the table holds both sets. Here Attivo
        // alternates by position and not by length: "ROSSH" is active, "ROSSIZ" is not, and so on.
        Database::Transaction tx(*db);
        for (int i = 0; i < confine.size(); ++i)
            db->execute(QStringLiteral("INSERT INTO Clienti ([Ragione Sociale], Attivo) VALUES (?, ?)"),
                        {confine[i], i % 2 == 0});
        tx.commit();
    }
    struct Row {
        QString nome;
        bool attivo;
    };
    // Read from the table with no condition, these rows give the reference order. Expected lists
    // are built by walking them and are compared unsorted, so a search that returned the right
    // rows in index order would fail.
    std::vector<Row> inOrdine;
    for (auto rs = db->openRecordset(QStringLiteral("Clienti")); !rs->eof(); rs->moveNext())
        inOrdine.push_back({rs->value(QStringLiteral("Ragione Sociale")).toString(),
                            rs->value(QStringLiteral("Attivo")).toBool()});
    const QString cerca = QStringLiteral("[Ragione Sociale] like ? ESCAPE '\\'");
    struct C {
        QString where;
        // Says whether a row belongs to the result, given whether its name matches, its Attivo and
        // whether its name is Null. Null has to be told apart from a mere mismatch: the Null name
        // of nomi() is active, so "Attivo = true or ..." keeps its row, whereas "not ... like"
        // gives Null for it and drops it.
        bool (*keep)(bool matches, bool attivo, bool null);
        // False for the OR and the NOT, whose rows also lie outside the prefix's range: reading
        // that range alone would lose them. With AND the range can be read first and Attivo tested
        // on what it holds.
        bool ranged; // read as a range of the index on the collation
    } cases[] = {
        {cerca, [](bool m, bool, bool) { return m; }, true},
        {QStringLiteral("Attivo = false and ") + cerca, [](bool m, bool a, bool) { return m && !a; }, true},
        {cerca + QStringLiteral(" and Attivo = true"), [](bool m, bool a, bool) { return m && a; }, true},
        {QStringLiteral("Attivo = true or ") + cerca, [](bool m, bool a, bool) { return m || a; }, false},
        {QStringLiteral("not ") + cerca, [](bool m, bool, bool n) { return !m && !n; }, false},
        {QStringLiteral("(Attivo = true and ") + cerca + QStringLiteral(")"),
         [](bool m, bool a, bool) { return m && a; }, true},
    };
    // prefixes alone, and with a wildcard within
    const char *typed[] = {"rossi", "ROSS", "rös", "ross'", "d'r", "D’R",   "rossiz", "rossh",
                           "ross*", "100%", "a_",  "ab\\",  "r*i", "ro?si", "#00",    "[cd]'"};
    for (const C &c : cases) {
        // None of the typed texts begins with * or ?, because a range needs a fixed beginning.
        // "r*i" still has one, the letter r, so it too must be read as a range, with the rest of
        // the pattern left to the comparison.
        for (const char *t : typed) {
            const QString pattern = likeSearch(QString::fromUtf8(t));
            QStringList expected, got;
            for (const Row &r : inOrdine) {
                const bool m = !r.nome.isNull() && sqlfn::like(pattern, r.nome, QLatin1Char('\\'));
                if (c.keep(m, r.attivo, r.nome.isNull()))
                    expected << r.nome;
            }
            const QString sql = QStringLiteral("select * from Clienti where ") + c.where;
            bool ranged = false;
            const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Clienti"), [&] {
                auto rs = db->openRecordset(sql, RecordsetType::Dynaset, {pattern});
                // The count is asked for inside the lambda so that its statement is among the
                // plans looked at, and before the walk, so that it cannot merely be the number of
                // rows already passed over.
                EXPECT_EQ(rs->recordCount(), int(expected.size())) << sql.toStdString() << " " << t;
                for (; !rs->eof(); rs->moveNext())
                    got << rs->value(QStringLiteral("Ragione Sociale")).toString();
            });
            EXPECT_EQ(got, expected) << sql.toStdString() << " " << t;
            // It is enough that one statement shows both bounds of the range, since others may
            // fetch rows by key. For the conditions that are not ranged the test is stricter: the
            // range must appear in no plan at all.
            for (const auto &p : plans)
                ranged = ranged || p.plan.contains(QStringLiteral("INDEX Clienti.Nome.ITALIANO_2 (Ragione "
                                                                  "Sociale>? AND Ragione Sociale<?)"));
            EXPECT_EQ(ranged, c.ranged) << sql.toStdString() << " " << t;
        }
    }
}

// Where a search takes the range of the collation for the LIKE itself, the
// range holds every text the LIKE matches and no other: accents, also as
// combining marks, apostrophes, letters that fold to none, the operator's
// own % and _ escaped. A pattern with more than a prefix, or an escaped
// combining accent (which LIKE never finds), keeps the comparison.
TEST(CollatedRange, APrefixsRangeHoldsExactlyItsMatches)
{
    // The texts are chosen to fall just inside and just outside the ranges. For "ross", "RÒSSI"
    // and "rosso" belong in it, while "RORSCHACH" shares only its first two letters and sorts
    // before it. The empty text and a lone combining accent test the lowest end of the order.
    const QStringList testi{
        QStringLiteral("Rossi"),     QStringLiteral("RÒSSI"),    QStringLiteral("ro\u0300ssi"),
        QStringLiteral("ROSS"),      QStringLiteral("rosso"),    QStringLiteral("RORSCHACH"),
        QStringLiteral("D'Amico"),   QStringLiteral("D’AMATO"),  QStringLiteral("DAMIANI"),
        QStringLiteral("100% AUTO"), QStringLiteral("100 AUTO"), QStringLiteral("a_b"),
        QStringLiteral("axb"),       QStringLiteral("ab\\c"),    QStringLiteral("abc"),
        QStringLiteral("STRAßE"),    QStringLiteral("STRASSE"),  QStringLiteral("\u212Aappa"),
        QStringLiteral("Ølsen"),     QStringLiteral("olsen"),    QStringLiteral("Λάμδα"),
        QStringLiteral("ΛΑΜΔΑ"),     QStringLiteral(""),         QStringLiteral("\u0300"),
    };
    const QString accentoEscluso = QStringLiteral("\\\u0300%");
    struct C {
        QString pattern;
        // True when the range alone may stand for the LIKE. Wrongly true would return rows that do
        // not match, as nothing compares them afterwards; wrongly false would only cost a
        // comparison for each row.
        bool exact;
    } casi[] = {
        {likePrefix(QStringLiteral("ross")), true},
        {likePrefix(QStringLiteral("RÒ")), true},
        {likePrefix(QStringLiteral("ro\u0300")), true},
        {likePrefix(QStringLiteral("d'a")), true},
        {likePrefix(QStringLiteral("100%")), true},
        {likePrefix(QStringLiteral("a_")), true},
        {likePrefix(QStringLiteral("ab\\")), true},
        {likePrefix(QStringLiteral("strass")), true},
        {likePrefix(QStringLiteral("kap")), true},
        {likePrefix(QStringLiteral("ø")), true},
        {likePrefix(QStringLiteral("λα")), true},
        {likePrefix(QString()), true},
        {likeSearch(QStringLiteral("r*i")), false},
        {likeSearch(QStringLiteral("r?ssi")), false},
        {likeEscape(QStringLiteral("ross")), false},
        {QStringLiteral("ro_%"), false},
        {accentoEscluso, false},
    };
    for (const C &c : casi) {
        EXPECT_EQ(sqlfn::collatedRangeExact(c.pattern, QLatin1Char('\\')), c.exact)
            << c.pattern.toStdString();
        // For these patterns the range may hold texts the LIKE refuses, so being equal to it is
        // not asked; that they are reported as not exact is the whole check.
        if (!c.exact)
            continue;
        // The range is half open: lo belongs to it and hi does not. Both ends are compared by
        // compareText, the order of the collation, and not by code unit, where accented letters
        // would fall far from their plain ones.
        const sqlfn::AsciiRange r = sqlfn::collatedRange(c.pattern, QLatin1Char('\\'));
        const QByteArray lo = r.lo.toUtf8(), hi = r.hi.toUtf8();
        for (const QString &t : testi) {
            const QByteArray u = t.toUtf8();
            const bool inRange =
                sqlfn::compareText(u.constData(), int(u.size()), lo.constData(), int(lo.size())) >= 0 &&
                sqlfn::compareText(u.constData(), int(u.size()), hi.constData(), int(hi.size())) < 0;
            // Equality checks both directions. A text in the range that does not match would be a
            // wrong row in a search, and a matching text outside it would be a lost one.
            EXPECT_EQ(inRange, sqlfn::like(c.pattern, t, QLatin1Char('\\')))
                << c.pattern.toStdString() << " " << t.toStdString();
        }
    }
}

namespace {

// The connection's LIKE, counted.
void likeContato(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The counter is reached through the user data given at registration. It goes up before the
    // arguments are looked at, so a call on a Null name counts as a comparison too.
    ++*static_cast<int *>(sqlite3_user_data(ctx));
    // The length is passed along in bytes, which is what sqlite3_value_bytes returns for UTF-8
    // text and what fromUtf8 expects; an accented letter counts for two.
    const auto testo = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    // Returning without setting a result leaves the SQL result Null, which is what LIKE gives when
    // either side is Null.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    // SQLite calls the function as like(pattern, text, escape), so "x LIKE y" arrives with y
    // first, the order sqlfn::like takes as well. The third argument is there only when the
    // statement has an ESCAPE clause; without it the default QChar is passed for no escape
    // character.
    const QString escape = argc == 3 ? testo(argv[2]) : QString();
    sqlite3_result_int(ctx,
                       sqlfn::like(testo(argv[0]), testo(argv[1]), escape.isEmpty() ? QChar() : escape[0]));
}

} // namespace

// A prefix typed into a search is the range of the column's index on the
// collation, read with no comparison for each of its rows; a wildcard
// within still has each row of the range compared.
TEST_F(SearchTest, APrefixIsItsRangeWithNoComparisonForEachRow)
{
    int confronti = 0;
    // SQLite keeps functions apart by their number of arguments: LIKE alone calls the one with two
    // and LIKE ... ESCAPE the one with three. Both are replaced, so that a statement written
    // either way is counted. The results stay the same, as the replacement answers through
    // sqlfn::like.
    for (int n : {2, 3})
        ASSERT_EQ(sqlite3_create_function(db->handle(), "like", n, SQLITE_UTF8, &confronti, likeContato,
                                          nullptr, nullptr),
                  SQLITE_OK);
    const QString sql = QStringLiteral("select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'");
    struct C {
        QString pattern;
        // Whether SQLite must call LIKE at all. For "citt" the range alone gives Città, citta and
        // CITTADELLA; for "c*a" it reaches only as far as the c, and what follows has to be
        // compared.
        bool compared;
    } casi[] = {
        {likePrefix(QStringLiteral("citt")), false},
        {likeSearch(QStringLiteral("ro")), false},
        {likePrefix(QStringLiteral("a_")), false},
        {likeSearch(QStringLiteral("c*a")), true},
    };
    for (const C &c : casi) {
        QStringList expected;
        for (const QString &n : nomi())
            if (!n.isNull() && sqlfn::like(c.pattern, n, QLatin1Char('\\')))
                expected << n;
        expected.sort();
        // Set back to zero for each search, just before it runs. The calls to sqlfn::like that
        // build the expectation do not go through SQLite and leave the counter as it is.
        confronti = 0;
        EXPECT_EQ(found(sql, {c.pattern}), expected) << c.pattern.toStdString();
        // Only zero or not zero is checked. How many times LIKE runs depends on the statements a
        // recordset uses, and the test does not fix that number.
        EXPECT_EQ(confronti > 0, c.compared) << c.pattern.toStdString() << " " << confronti;
    }
}

// Thousands of rows found, their index's order far from the table's and
// their keys far apart (past 2^30, below zero): still in table order,
// each once.
TEST_F(SearchTest, ManyRowsFoundComeInTableOrder)
{
    {
        Database::Transaction tx(*db);
        const QString inserisci =
            QStringLiteral("INSERT INTO Clienti (IdCliente, [Ragione Sociale]) VALUES (?, ?)");
        // The keys run from 1000 to 12997 in steps of 3. The number in the name jumps about, 0,
        // 37, 74, 10 for the first four rows, so rows next to each other in the table are far
        // apart in the index. One row in five is a Verdi, leaving gaps among the rows to be found.
        for (int i = 0; i < 4000; ++i) // each surname a run of the index, scattered in the table
            db->execute(inserisci,
                        {1000 + 3 * i, QStringLiteral("%1 %2")
                                           .arg(i % 5 ? QStringLiteral("ROSSI") : QStringLiteral("Verdi"))
                                           .arg(i * 37 % 101)});
        // Keys from 1073741824 to 1372742721, over a million apart, where the first loop's are
        // packed closely. Seven names are shared by 300 rows, so many entries of the index have
        // equal texts and differ by key alone.
        for (int i = 0; i < 300; ++i)
            db->execute(inserisci,
                        {(qint64(1) << 30) + qint64(i) * 1000003, QStringLiteral("rossi %1").arg(i % 7)});
        // Inserted last, yet it must come out first: its key is negative and its name also begins
        // with "rossi".
        db->execute(inserisci, {-5, QStringLiteral("Rossini")});
        tx.commit();
    }
    const QString pattern = likeSearch(QStringLiteral("rossi"));
    QList<qint64> expected, got;
    for (auto rs = db->openRecordset(QStringLiteral("Clienti")); !rs->eof(); rs->moveNext()) {
        const QVariant nome = rs->value(QStringLiteral("Ragione Sociale"));
        if (!nome.isNull() && sqlfn::like(pattern, nome.toString(), QLatin1Char('\\')))
            expected << rs->value(QStringLiteral("IdCliente")).toLongLong();
    }
    // The first loop gives 3200 names with ROSSI, the second 300, and with Rossini and the Rossi
    // of nomi() that makes 3502. The check guards against a search that shrinks to a few rows and
    // no longer tests reading in bulk.
    ASSERT_GT(expected.size(), 3500);
    // Proves that walking the table gives ascending keys, so that equality with this list below
    // really means table order.
    ASSERT_TRUE(std::is_sorted(expected.begin(), expected.end()));
    auto rs =
        db->openRecordset(QStringLiteral("select * from Clienti where [Ragione Sociale] like ? ESCAPE '\\'"),
                          RecordsetType::Dynaset, {pattern});
    EXPECT_EQ(rs->recordCount(), int(expected.size()));
    for (; !rs->eof(); rs->moveNext())
        got << rs->value(QStringLiteral("IdCliente")).toLongLong();
    // Compared as lists, not as sets: a row returned twice, or two rows exchanged, makes them
    // differ.
    EXPECT_EQ(got, expected);
}

// A search by a name within a wide period, as the listings filter: the
// same rows and count as the comparison itself, in table order or in the
// period's order.
TEST_F(DataTest, AWideSearchFindsWhatTheComparisonFinds)
{
    // The agency and the date each have an index, so a search on both can be read by the one, by
    // the other or in a single pass over the table. The results must not depend on which is taken.
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Consegne"),
                 {{QStringLiteral("N"), FieldType::Long},
                  {QStringLiteral("Agenzia"), FieldType::Text, 40},
                  {QStringLiteral("DataCdp"), FieldType::DateTime},
                  {QStringLiteral("Venduta"), FieldType::YesNo}},
                 {{QStringLiteral("Agenzia"), {QStringLiteral("Agenzia")}, false, false},
                  {QStringLiteral("DataCdp"), {QStringLiteral("DataCdp")}, false, false}}});
    db = Database::open(QStringLiteral("Prova.mdb"));
    // beyond ASCII inside the range and outside it, combining marks, Null
    const QStringList rare{QStringLiteral("Agenzìa 1 Roma"),
                           QStringLiteral("AGENZIA 1è"),
                           QStringLiteral("Àgenzia 12"),
                           QStringLiteral("Agenzia\u0301 1"),
                           QStringLiteral("Agenzìa 2"),
                           QStringLiteral("agenzia 1"),
                           QString()};
    {
        Database::Transaction tx(*db);
        // Rows 5, 102, 199 and so on, 62 in all, take a name from the rare ones in turn; row 587
        // is the first to get Null. The remaining rows are AGENZIA 1, or AGENZIA 2 where the
        // number divides by 7.
        for (int i = 0; i < 6000; ++i) {
            QVariant agenzia = QStringLiteral("AGENZIA %1").arg(i % 7 ? 1 : 2);
            if (i % 97 == 5) {
                const QString &r = rare[(i / 97) % rare.size()];
                agenzia = r.isNull() ? QVariant() : QVariant(r);
            }
            // The day stays within 1 to 28, so the date is valid in every month. Row 3 has no
            // date, and row 4 falls on 5 May 1975, before the period searched; both must be left
            // out whatever their agency.
            const QVariant data =
                i % 11 == 3 ? QVariant() : QVariant(QDate(i % 13 == 4 ? 1975 : 2020, 1 + i % 12, 1 + i % 28));
            db->execute(
                QStringLiteral("INSERT INTO Consegne (N, Agenzia, DataCdp, Venduta) VALUES (?, ?, ?, ?)"),
                {i, agenzia, data, i % 3 != 0});
        }
        tx.commit();
    }
    struct Row {
        int n;
        QVariant agenzia, data;
        bool venduta;
    };
    // The table as it stands, read without a condition. The expected rows below are pointers into
    // this vector, which is not changed once filled, so they stay valid.
    std::vector<Row> tabella;
    for (auto rs = db->openRecordset(QStringLiteral("Consegne")); !rs->eof(); rs->moveNext())
        tabella.push_back({rs->value(QStringLiteral("N")).toInt(), rs->value(QStringLiteral("Agenzia")),
                           rs->value(QStringLiteral("DataCdp")),
                           rs->value(QStringLiteral("Venduta")).toBool()});
    const QDate dal(1980, 1, 1), al(2031, 1, 1);
    // Its three parameters are the start, the end and the pattern, in that order. The condition on
    // Venduta is a literal and adds none, so the same parameter list serves for all the cases.
    const QString periodo =
        QStringLiteral("[DataCdp] >= ? and [DataCdp] < ? and [Agenzia] like ? ESCAPE '\\'");
    const struct {
        QString where;
        bool venduta;  // only the rows sold
        bool ordinate; // in the period's order, else in table order
    } cases[] = {
        {QStringLiteral("[Venduta] = True and ") + periodo, true, false},
        {periodo, false, false},
        {QStringLiteral("[Venduta] = True and ") + periodo, true, true},
    };
    for (const auto &c : cases)
        for (const char *t : {"AGENZIA 1*", "agenzia 1", "a*1*", "AGENZÌA 1*", "agenzia 2*"}) {
            const QString pattern = likeDigitato(QString::fromUtf8(t));
            std::vector<const Row *> attese;
            // A Null date or agency makes its comparison Null in SQL and drops the row, hence the
            // two tests for Null. The end of the period is excluded, as in the query.
            for (const Row &r : tabella)
                if ((r.venduta || !c.venduta) && !r.data.isNull() && r.data.toDate() >= dal &&
                    r.data.toDate() < al && !r.agenzia.isNull() &&
                    sqlfn::like(pattern, r.agenzia.toString(), QLatin1Char('\\')))
                    attese.push_back(&r);
            // The sort is stable because rows of the same day are expected in table order, though
            // the query names no second key. Rows 1 and 85, for instance, both fall on 2 February
            // 2020 and must come out in that order.
            if (c.ordinate)
                std::stable_sort(attese.begin(), attese.end(), [](const Row *a, const Row *b) {
                    return a->data.toDate() < b->data.toDate();
                });
            QList<int> expected, got;
            for (const Row *r : attese)
                expected << r->n;
            const QString sql = QStringLiteral("select * from Consegne where ") + c.where +
                                (c.ordinate ? QStringLiteral(" order by [DataCdp]") : QString());
            const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Consegne"), [&] {
                auto rs = db->openRecordset(sql, RecordsetType::Dynaset, {dal, al, pattern});
                EXPECT_EQ(rs->recordCount(), int(expected.size())) << sql.toStdString() << " " << t;
                for (; !rs->eof(); rs->moveNext())
                    got << rs->value(QStringLiteral("N")).toInt();
            });
            EXPECT_EQ(got, expected) << sql.toStdString() << " " << t;
            // the agency's range of its index on the collation, or one pass
            for (const auto &p : plans)
                EXPECT_FALSE(p.plan.contains(QStringLiteral("nonascii"))) << p.plan.toStdString();
        }
}

// A wide period read in one pass compares the dates as stored: the same
// rows and count as SQLite's own comparison, whatever the column holds
// (days, days with a time, numbers, texts that are no date, Null).
TEST_F(DataTest, APassOverThePeriodFindsWhatTheComparisonFinds)
{
    // Giorno is indexed, so a pass over the table is a choice and not the only way. Gruppo has no
    // index and serves as a further condition that has to be tested on the row.
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Giorni"),
                 {{QStringLiteral("N"), FieldType::Long},
                  {QStringLiteral("Giorno"), FieldType::DateTime},
                  {QStringLiteral("Gruppo"), FieldType::Integer}},
                 {{QStringLiteral("Giorno"), {QStringLiteral("Giorno")}, false, false}}});
    db = Database::open(QStringLiteral("Prova.mdb"));
    // Written as SQL literals and put straight into the statement, so that numbers, malformed
    // dates and Null reach the column without going through the program's own conversion of dates.
    const char *strani[] = {"44000", "2020.5",       "'2020'",
                            "'abc'", "'2020-13-45'", "'2020-06-01 10:30:00'",
                            "NULL",  "-1",           "'2021-01-01'"};
    std::string sql = "BEGIN;";
    // Rows 7, 57, 107 and so on take the odd values in turn: 44000, then 2020.5, and Null at row
    // 307. The others go through the 366 days of 2020, a leap year, and begin again: rows 0 and
    // 366 are both 1 January.
    for (int i = 0; i < 6000; ++i) {
        const std::string giorno =
            i % 50 == 7 ? strani[(i / 50) % std::size(strani)]
                        : "'" + QDate(2020, 1, 1).addDays(i % 366).toString(Qt::ISODate).toStdString() + "'";
        sql += "INSERT INTO Giorni (N, Giorno, Gruppo) VALUES (" + std::to_string(i) + ", " + giorno + ", " +
               std::to_string(i % 5) + ");";
    }
    sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db->handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const struct {
        QDate dal, al;
        bool ordinate;
    } cases[] = {
        {QDate(2020, 1, 1), QDate(2020, 12, 31), false},
        // (another period: the same one's count is kept from the first)
        {QDate(2020, 1, 2), QDate(2020, 12, 31), true},
        {QDate(1900, 1, 1), QDate(2100, 1, 1), false},
        {QDate(2020, 2, 1), QDate(2020, 11, 30), true},
    };
    for (const auto &c : cases) {
        const QByteArray dal = c.dal.toString(Qt::ISODate).toUtf8(), al = c.al.toString(Qt::ISODate).toUtf8();
        // The reference is SQLite itself on the same connection, with the period bound as ISO
        // text. Adding rowid to the order settles rows of the same day, which the program is
        // expected to return in table order too.
        const QByteArray piana = QByteArray("SELECT N FROM Giorni WHERE Gruppo <> 3 AND Giorno >= ?1 AND "
                                            "Giorno < ?2 ORDER BY ") +
                                 (c.ordinate ? "Giorno, rowid" : "rowid");
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db->handle(), piana.constData(), -1, &st, nullptr), SQLITE_OK);
        // SQLITE_TRANSIENT has SQLite take its own copy of the text, and the length of -1 means up
        // to the terminating zero.
        sqlite3_bind_text(st, 1, dal.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, al.constData(), -1, SQLITE_TRANSIENT);
        QList<int> expected, got;
        while (sqlite3_step(st) == SQLITE_ROW)
            expected << sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        const QString q =
            QStringLiteral("select * from Giorni where Gruppo <> 3 and Giorno >= ? and Giorno < ?") +
            (c.ordinate ? QStringLiteral(" order by Giorno") : QString());
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Giorni"), [&] {
            // The program gets the period as QDate values and not as text. Its results agree with
            // the plain query only if it turns them into a form that compares with the stored
            // values in the same way.
            auto rs = db->openRecordset(q, RecordsetType::Dynaset, {dal, al});
            EXPECT_EQ(rs->recordCount(), int(expected.size())) << q.toStdString() << " " << al.constData();
            for (; !rs->eof(); rs->moveNext())
                got << rs->value(QStringLiteral("N")).toInt();
        });
        EXPECT_EQ(got, expected) << q.toStdString() << " " << al.constData();
        // Looks for the statement that makes the pass. NOT INDEXED forbids SQLite an index on the
        // table, and the unary plus before the column keeps the term from being used with one.
        // Without this check the right rows could come from the index and the pass would go
        // untested.
        bool comeSalvate = false;
        for (const auto &p : plans)
            comeSalvate = comeSalvate || (p.sql.contains(QStringLiteral(" NOT INDEXED WHERE ")) &&
                                          p.sql.contains(QStringLiteral("+\"Giorno\" >= ")));
        EXPECT_TRUE(comeSalvate) << q.toStdString() << " " << al.constData();
    }
}

// The accented half of a prefix search reads only the accented texts that
// can match (their ASCII start a start of the search, then an accent),
// and still finds every row the program's LIKE finds: accents first, in the
// middle, as combining marks, letters that fold to none, apostrophes and
// the operator's own % and _.
TEST_F(DataTest, AccentedRowsOfAPrefixSearchAreThoseTheComparisonFinds)
{
    // Many names come in pairs or groups that differ in an accent alone, such as LUCA, LUCÀ and
    // LÙCA, or in how it is written, as one letter or with a combining mark. The two Nulls must
    // not be found by any search, not even by the empty one.
    const QStringList cognomi{
        QStringLiteral("ROSSI"),
        QStringLiteral("Rossì"),
        QStringLiteral("RÒSSI"),
        QStringLiteral("ROSSINI DI SANT'ANGELO IN VADO"),
        QStringLiteral("D'AMICO"),
        QStringLiteral("D'AMÈLIO"),
        QStringLiteral("D’AMATO"),
        QStringLiteral("DAMIANI"),
        QStringLiteral("NICOLÒ"),
        QStringLiteral("NICOLO'"),
        QStringLiteral("Nicolosi"),
        QStringLiteral("NICOLÓSI"),
        QStringLiteral("ÈLITE AUTO S.R.L."),
        QStringLiteral("ELITE"),
        QStringLiteral("Élite"),
        QStringLiteral("MOLÈ"),
        QStringLiteral("MOLE"),
        QStringLiteral("MOLINARI"),
        QStringLiteral("MO\u0300LE"),
        QStringLiteral("MOLE\u0300"),
        QStringLiteral("FORLÌ"),
        QStringLiteral("CANTÙ"),
        QStringLiteral("CITROËN"),
        QStringLiteral("STRAßE"),
        QStringLiteral("STRASSE"),
        QStringLiteral("ØSTERGAARD"),
        QStringLiteral("\u212Aappa"),
        QStringLiteral("100% ÀUTO"),
        QStringLiteral("100 AUTO"),
        QStringLiteral("AUTO_1 SRLÀ"),
        QStringLiteral("AUTOX1"),
        QStringLiteral("LUCÀ"),
        QStringLiteral("Lucà Paolo"),
        QStringLiteral("LUCA"),
        QStringLiteral("LUCARELLI"),
        QStringLiteral("LÙCA"),
        QStringLiteral("LUCÀS S.N.C."),
        QStringLiteral("ZANÈ"),
        QStringLiteral("zanè"),
        QStringLiteral("ZANE"),
        QStringLiteral("ZANÉ"),
        QStringLiteral("ZANETTI"),
        QStringLiteral("ZANÈTTI"),
        QStringLiteral("ZA\u0300NE"),
        QString(),
        QString(),
    };
    {
        Database::Transaction tx(*db);
        // Every third row from the first is inactive: ROSSI, the long ROSSINI name, D’AMATO and so
        // on. The second condition below therefore keeps accented and plain names alike.
        for (int i = 0; i < cognomi.size(); ++i)
            db->execute(QStringLiteral("INSERT INTO Clienti ([Ragione Sociale], Attivo) VALUES (?, ?)"),
                        {cognomi[i].isNull() ? QVariant() : QVariant(cognomi[i]), i % 3 != 0});
        tx.commit();
    }
    struct Row {
        QString nome;
        bool attivo;
    };
    std::vector<Row> righe;
    for (auto rs = db->openRecordset(QStringLiteral("Clienti")); !rs->eof(); rs->moveNext())
        righe.push_back({rs->value(QStringLiteral("Ragione Sociale")).toString(),
                         rs->value(QStringLiteral("Attivo")).toBool()});
    const char *typed[] = {"ROSSI", "rossi", "RÒ", "D'AM", "d’am", "NICOLÒ", "NICOLO", "NICOL", "ÈLITE",
                           "elite", "MOLE", "MOL", "MOLÈ", "", "%", "_", "100%", "AUTO_", "STRAß", "STRAS",
                           "Ø", "kap", "FORLI", "cantù", "CITROE", "À", "Z",
                           // typed with their accent, as an operator types them
                           "lucà", "LUCÀ", "luca", "lù", "lucàs", "zanè", "ZANÉ", "zan", "zà", "molè",
                           "nicolò", "rò", "èlite", "d'amè", "lucà*", "z?nè", "zan*tti"};
    const QString cerca = QStringLiteral("[Ragione Sociale] like ? ESCAPE '\\'");
    // The QString around the joined text gives both elements of the list the same type, which the
    // loop needs to deduce it.
    for (const QString &where : {cerca, QString(QStringLiteral("Attivo = false and ") + cerca)}) {
        const QString sql = QStringLiteral("select * from Clienti where ") + where;
        for (const char *t : typed) {
            const QString testo = QString::fromUtf8(t);
            // likeSearch gives the search as typed in a box, likeEscape the typed text taken
            // literally. Both are to be read by range, so the plan check below applies to the two
            // of them.
            for (const QString &pattern : {likeSearch(testo), likeEscape(testo)}) {
                QStringList expected, got;
                for (const Row &r : righe)
                    if (!r.nome.isNull() && sqlfn::like(pattern, r.nome, QLatin1Char('\\')) &&
                        (where == cerca || !r.attivo))
                        expected << r.nome;
                // Collected over the plans of one search and begun anew for each pattern, so that
                // a range used by one search cannot stand in for another's.
                bool ranged = false;
                const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Clienti"), [&] {
                    auto rs = db->openRecordset(sql, RecordsetType::Dynaset, {pattern});
                    EXPECT_EQ(rs->recordCount(), int(expected.size())) << where.toStdString() << " " << t;
                    for (; !rs->eof(); rs->moveNext())
                        got << rs->value(QStringLiteral("Ragione Sociale")).toString();
                });
                EXPECT_EQ(got, expected) << where.toStdString() << " " << pattern.toStdString();
                for (const auto &p : plans) {
                    // one range of the index on the collation, whatever the
                    // first letter folds to; never the accented texts one by one
                    ranged =
                        ranged || p.plan.contains(QStringLiteral("INDEX Clienti.Nome.ITALIANO_2 (Ragione "
                                                                 "Sociale>? AND Ragione Sociale<?)"));
                    EXPECT_FALSE(p.plan.contains(QStringLiteral("nonascii"))) << p.plan.toStdString();
                }
                // Asked of every typed text, also the empty one and those beginning with an
                // accented letter or an escaped sign: the range may then be wide, but it is still
                // a range of this index.
                EXPECT_TRUE(ranged) << t;
            }
        }
    }
}

// A data folder written when the schema named the program's collation.
class OldFileTest : public ::testing::Test
{
protected:
    // Builds the old file with SQLite directly, because Database::open would convert it at once.
    // Connections left from an earlier test are closed before the folder is changed, and the
    // tables are declared for the open that the tests make later.
    void SetUp() override
    {
        Database::closeAll();
        Database::setFolder(m_dir.path());
        declareTables();
        sqlite3 *h = nullptr;
        ASSERT_EQ(
            sqlite3_open(QDir(m_dir.path()).filePath(QStringLiteral("Prova.db")).toUtf8().constData(), &h),
            SQLITE_OK);
        // Has to come before the script: creating the indexes and inserting into them compares
        // texts by ITALIAN, and SQLite refuses a collation the connection does not know.
        sqlfn::registerAll(h);
        // The collation is spelled in three ways, ITALIAN, italian and in quotes, as the
        // conversion must recognise each. The rows hold names and towns equal but for case and
        // accents (àlfa and ALFA, Forlì and forli), so that a result changed by the conversion
        // shows.
        const char *old =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE Clienti (IdCliente INTEGER PRIMARY KEY AUTOINCREMENT,"
            " \"Ragione Sociale\" VARCHAR(50) COLLATE ITALIAN, \"Città\" VARCHAR(30) COLLATE ITALIAN,"
            " Codice VARCHAR(5) COLLATE italian, Note LONGTEXT COLLATE \"ITALIAN\");"
            "CREATE UNIQUE INDEX \"Clienti.Codice\" ON Clienti (Codice);"
            "CREATE INDEX \"Clienti.Nome\" ON Clienti (\"Ragione Sociale\");"
            "INSERT INTO Clienti (\"Ragione Sociale\", \"Città\", Codice) VALUES"
            " ('Zeta', 'Forlì', 'A1'), ('àlfa', 'FORLI', 'b2'), ('Rossi', 'Roma', 'C3'),"
            " ('ALFA', 'Cesena', NULL), ('bianchi', 'forli', 'D4');";
        ASSERT_EQ(sqlite3_exec(h, old, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        // Closing the last connection makes SQLite write the log back into the file, so Prova.db
        // by itself holds the old content when a test begins.
        sqlite3_close(h);
    }
    // Runs before m_dir is destroyed, so the connections are closed by the time the folder is
    // removed.
    void TearDown() override { Database::closeAll(); }

    // The copies the conversion leaves beside the file, told by their name. The tests use it to
    // see both that one was made and that no second one follows.
    QStringList copies() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("Prova.db.bak-*")}, QDir::Files);
    }
    QString file() const { return QDir(m_dir.path()).filePath(QStringLiteral("Prova.db")); }

    QTemporaryDir m_dir;
};

// A plain connection, as the sqlite3 shell opens a file: no function or
// collation of the program's, but the collation's extension when loaded.
QStringList plainQuery(const QString &path, const char *sql, bool withExtension = false)
{
    // Returns the first column of each row. Failures come back in the same list as a text
    // beginning with a word in brackets, such as "(error)", so a test can compare a result or look
    // into a message without a second channel.
    sqlite3 *h = nullptr;
    QStringList out;
    // Without SQLITE_OPEN_CREATE a wrong path is an error; with it SQLite would make an empty file
    // and the failure would show later as a missing table.
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return {QStringLiteral("(open) ") + QString::fromUtf8(sqlite3_errmsg(h))};
    // SQLite keeps the loading of extensions switched off until a connection asks for it, so
    // enabling has to come first. If either step fails the query is not run: its outcome would say
    // nothing about the file.
    if (withExtension &&
        (sqlite3_enable_load_extension(h, 1) != SQLITE_OK ||
         sqlite3_load_extension(h, RUK_ESTENSIONE_ITALIANO, nullptr, nullptr) != SQLITE_OK)) {
        sqlite3_close(h);
        return {QStringLiteral("(no extension)")};
    }
    sqlite3_stmt *st = nullptr;
    // A collation the connection lacks is reported here, before any row is read. The statement is
    // then null, and sqlite3_finalize accepts that and does nothing.
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("(error) ") + QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // The loop also ends when a step fails. The error is then added after the rows already
        // read, so a list cut short is not taken for a complete one.
        if (sqlite3_errcode(h) != SQLITE_DONE && sqlite3_errcode(h) != SQLITE_ROW &&
            sqlite3_errcode(h) != SQLITE_OK)
            out << QStringLiteral("(error) ") + QString::fromUtf8(sqlite3_errmsg(h));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

TEST_F(OldFileTest, StandardToolsFailOnTheOldSchema)
{
    // the fault: an ordinary query in the shell
    const QStringList r =
        plainQuery(file(), "SELECT \"Ragione Sociale\" FROM Clienti ORDER BY \"Ragione Sociale\"");
    // Checked with ASSERT because r.first() on an empty list is not allowed; the test has to stop
    // here if nothing came back.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(r.first().contains(QStringLiteral("no such collation sequence"))) << r.first().toStdString();
}

TEST_F(OldFileTest, ConvertedInPlaceOnceWithACopyBesideIt)
{
    // This open is what converts the file. The checks after it look at the copy and at the file
    // from outside, while this connection stays open.
    auto db = Database::open(QStringLiteral("Prova.mdb"));
    // the copy is the file as it was
    ASSERT_EQ(copies(), QStringList{QStringLiteral("Prova.db.bak-") +
                                    QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))});
    // The copy is read through a plain connection, so nothing of the program can convert it on the
    // way. Its schema still naming ITALIAN, and its highest key being 5, show that it was taken
    // before the change and with its rows.
    const QString copy = QDir(m_dir.path()).filePath(copies().first());
    EXPECT_TRUE(plainQuery(copy, "SELECT sql FROM sqlite_master WHERE name = 'Clienti'")
                    .first()
                    .contains(QStringLiteral("ITALIAN")));
    EXPECT_EQ(plainQuery(copy, "SELECT max(IdCliente) FROM Clienti"), QStringList{QStringLiteral("5")});

    // the columns name only built-in collations, and standard tools read
    // the file; with the program's collation loaded they check it
    EXPECT_EQ(plainQuery(file(),
                         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE '%ITALIAN%'"),
              QStringList{QStringLiteral("0")});
    // The extension is needed here because the check compares the entries of the indexes, some of
    // which are ordered by the program's collation; a plain connection does not know it.
    EXPECT_EQ(plainQuery(file(), "PRAGMA integrity_check", true), QStringList{QStringLiteral("ok")});
    // Only ALFA is found and not àlfa: outside the program the column compares without regard to
    // ASCII case but does tell accents apart. The program's own queries below must still find
    // both.
    EXPECT_EQ(plainQuery(file(), "SELECT \"Ragione Sociale\" FROM Clienti WHERE \"Ragione Sociale\" = 'alfa' "
                                 "ORDER BY \"Ragione Sociale\""),
              (QStringList{"ALFA"}));
    // 'c3' finds the row stored as 'C3', and RETURNING shows the row really changed. A standard
    // tool can thus write to the converted file as well as read it.
    EXPECT_EQ(plainQuery(file(), "UPDATE Clienti SET Note = 'shell' WHERE Codice = 'c3' RETURNING Note"),
              QStringList{"shell"});

    // the program's results as before: without regard to case and accents
    auto names = [&](const QString &sql) {
        // Gives the names in the order the query returns them, unsorted, since the order is part
        // of what must be unchanged.
        auto rs = db->openRecordset(sql);
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("Ragione Sociale")).toString();
        return out;
    };
    // àlfa (key 2) and ALFA (key 4) are equal for the collation, so the key settles which comes
    // first. Without it their order would be left to the plan.
    EXPECT_EQ(names(QStringLiteral("select * from Clienti order by [Ragione Sociale], IdCliente")),
              (QStringList{"àlfa", "ALFA", "bianchi", "Rossi", "Zeta"}));
    // Forlì, FORLI and forli are the towns of rows 1, 2 and 5, which gives Zeta, àlfa and bianchi
    // by key. The column's built-in collation alone would miss the first.
    EXPECT_EQ(names(QStringLiteral("select * from Clienti where [Città] = 'FORLI' order by IdCliente")),
              (QStringList{"Zeta", "àlfa", "bianchi"}));
    EXPECT_EQ(
        names(QStringLiteral("select * from Clienti where [Ragione Sociale] like 'ALF*' order by IdCliente")),
        (QStringList{"àlfa", "ALFA"}));
    // A seek goes through the named index and stops at the first entry not below the key. Both
    // alfas come before B, so it lands on bianchi, which holds only if the index is in the
    // program's order.
    auto seek = db->openRecordset(QStringLiteral("Clienti"), RecordsetType::Table);
    seek->setIndex(QStringLiteral("Nome"));
    ASSERT_TRUE(seek->seek(QStringLiteral(">="), {QStringLiteral("B")}));
    EXPECT_EQ(seek->value(QStringLiteral("Ragione Sociale")), QStringLiteral("bianchi"));
    // the unique index still ignores case
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('a1')")), DbError);

    // once: the next start finds nothing to convert
    db.reset();
    // The recordset's database is let go before this, so that the open that follows is a new start
    // on the file and not a connection already there.
    Database::closeAll();
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(copies().size(), 1);
    // Still the five rows of the old file: the insert refused above by the unique index left
    // nothing behind.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti")), 5);
}

// The columns name built-in collations; the program's, under its versioned
// name, only the indexes on it.
TEST_F(DataTest, NewFilesNameTheProgramsCollationOnIndexesAlone)
{
    sqlite3 *h = db->handle();
    sqlite3_stmt *st = nullptr;
    // The indexes SQLite makes by itself for constraints have no SQL text, so the condition leaves
    // them out and column 1 can be read without a test for Null.
    ASSERT_EQ(
        sqlite3_prepare_v2(h, "SELECT type, sql FROM sqlite_master WHERE sql IS NOT NULL", -1, &st, nullptr),
        SQLITE_OK);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        // "ITALIANO_2" contains "ITALIAN", so for an index its permitted uses are taken out before
        // the check. For a table nothing is removed, and even the versioned name on a column makes
        // the test fail.
        if (type == QLatin1String("index"))
            sql.remove(QStringLiteral("ITALIANO_2")); // its name and its collation
        EXPECT_FALSE(sql.contains(QStringLiteral("ITALIAN"), Qt::CaseInsensitive)) << sql.toStdString();
        ++n;
    }
    sqlite3_finalize(st);
    // Makes sure the loop saw a real schema; with no rows the checks inside it would have passed
    // unseen.
    EXPECT_GT(n, 3);
}

// A search rewritten as an index range keeps the clauses after it: the rows
// come in the query's order, whichever search stands before ORDER BY.
TEST_F(DataTest, RangedSearchesKeepTheirOrder)
{
    Database::Transaction tx(*db);
    // The rows go in so that table order, name order and Cap order all differ; a lost ORDER BY
    // cannot give the expected list by chance. "rm" and "Àlfa" are there to be found by 'RM' and
    // 'Alfa', and Beta of MI to be left out.
    for (auto [prov, nome, cap] : {std::tuple{"RM", "Zeta", "2"},
                                   {"RM", "Alfa", "1"},
                                   {"MI", "Beta", "0"},
                                   {"RM", "Alfa", "0"},
                                   {"rm", "Àlfa", "3"}})
        db->execute(QStringLiteral("INSERT INTO Comuni (Provincia, Nome, Cap) VALUES (?, ?, ?)"),
                    {QString::fromUtf8(prov), QString::fromUtf8(nome), QString::fromUtf8(cap)});
    tx.commit();
    // The expected text joins Nome and Cap for each row, as several rows share a name. In the
    // fourth case Zeta comes first by descending name, then the three equal Alfa names follow by
    // Cap: 0, 1, 3.
    const struct {
        const char *sql;
        QVariantList params;
        const char *expected;
    } cases[] = {
        {"select * from [Comuni] where [Provincia] = ? order by [Cap], [Nome]",
         {"RM"},
         "Alfa0 Alfa1 Zeta2 Àlfa3"},
        {"select * from [Comuni] where [Provincia] = ? and [Nome] = ? order by [Cap] desc",
         {"RM", "Alfa"},
         "Àlfa3 Alfa1 Alfa0"},
        {"select * from [Comuni] where [Nome] like ? order by [Cap]", {"alf%"}, "Alfa0 Alfa1 Àlfa3"},
        {"select * from [Comuni] where ([Provincia] = 'RM') order by [Nome] desc, [Cap]",
         {},
         "Zeta2 Alfa0 Alfa1 Àlfa3"},
        {"select [Nome], [Cap] from [Comuni] where [Provincia] = ? and [Cap] <> '1' order by [Cap] desc",
         {"rm"},
         "Àlfa3 Zeta2 Alfa0"},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        // The split is checked apart from the rows: ORDER BY left inside the condition would be
        // lost or misplaced once the condition is rewritten as a range. None of the columns has
        // "order" in its name, so finding the word there can only mean the clause.
        const SqlText t = translateSql(sql);
        EXPECT_FALSE(t.where.contains(QLatin1String("order"), Qt::CaseInsensitive)) << c.sql;
        EXPECT_FALSE(t.orderBy.isEmpty()) << c.sql;
        // Run for both types, because a recordset may fetch its rows in a different way for each
        // and the order has to hold for both.
        for (auto type : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
            auto rs = db->openRecordset(sql, type, c.params);
            QStringList got;
            for (; !rs->eof(); rs->moveNext())
                got << rs->value(QStringLiteral("Nome")).toString() +
                           rs->value(QStringLiteral("Cap")).toString();
            EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromUtf8(c.expected)) << c.sql;
            // Going to the end may use a statement of its own, with the order reversed, so the
            // last row is compared with the last one of the walk. QStringList::value returns an
            // empty string on an empty list, so a search that found nothing fails the check
            // without reading out of range.
            rs->moveLast();
            EXPECT_EQ(rs->value(QStringLiteral("Nome")).toString() +
                          rs->value(QStringLiteral("Cap")).toString(),
                      got.value(got.size() - 1))
                << c.sql;
        }
    }
}
