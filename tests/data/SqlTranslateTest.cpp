/*
 * Runs Access SQL texts through the translator and compares the SQLite text and the details it
 * reports with fixed expectations. A small schema held in memory answers the lookups of table and
 * field names, so no database is opened. The parameterised cases compare whole statements, down to
 * spacing, letter case and parameter numbers; the separate tests look at parameter types, select
 * items, clauses and criteria. Range bounds take two steps in order: the translation makes room
 * for them, then fillDerived works them out from the values bound. The last tests turn typed text
 * into LIKE patterns.
 */
#include <gtest/gtest.h>

#include "Database.h"
#include "SqlTranslate.h"

namespace {

// Names as a dossier database declares them.
class Names : public SqlNames
{
public:
    // Gives back the declared spelling rather than the caller's, which is how [pratica] comes out
    // as "Pratica". The list holds two tables, and the match ignores case.
    QString table(const QString &name) const override
    {
        for (const QString &t : {QStringLiteral("Pratica"), QStringLiteral("Clienti")})
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        // A null string stands for a table the schema doesn't know.
        return {};
    }
    // Looks a field up by name within the given tables and answers with its declared spelling,
    // type, owning table and range flag. The translator's choice of collation, literal conversion
    // and parameter type in the cases below rests on this answer.
    std::optional<Field> field(const QStringList &tables, const QString &name) const override
    {
        struct F {
            const char *table;
            const char *name;
            FieldType type;
            // Left out in the rows below except for Telaio, the one column whose LIKE and equality
            // conditions gain an index range in the expected texts.
            bool ranged = false;
        };
        // The rows are searched from the top and the first match wins. No name occurs twice, so a
        // lookup with an empty table list is unambiguous; a new row that repeats a name in another
        // table would make it depend on the order here.
        static const F fields[] = {
            {"Pratica", "IdPratica", FieldType::Counter},
            {"Pratica", "NumRif", FieldType::Long},
            {"Pratica", "Targa", FieldType::Text},
            {"Pratica", "Venduta", FieldType::YesNo},
            {"Pratica", "DataVendita", FieldType::DateTime},
            {"Pratica", "Margine Guadagno", FieldType::Currency},
            {"Pratica", "PrezzoVendita", FieldType::Currency},
            {"Pratica", "Città", FieldType::Text},
            {"Pratica", "IntCognome", FieldType::Text},
            {"Pratica", "IntNome", FieldType::Text},
            {"Clienti", "IdCliente", FieldType::Counter},
            {"Clienti", "Cognome", FieldType::Text},
            {"Pratica", "Telaio", FieldType::Text, true},
        };
        for (const F &f : fields) {
            const QString t = QString::fromUtf8(f.table);
            // An empty list sets no limit, so the field may come from either table.
            if (!tables.isEmpty() && !tables.contains(t, Qt::CaseInsensitive))
                continue;
            // Both sides are case folded as Unicode text, so [CITTÀ] finds Città; folding ASCII
            // letters alone would miss the À. Accents still count here: Citta would not be found.
            if (QString::fromUtf8(f.name).toCaseFolded() == name.toCaseFolded())
                return Field{QString::fromUtf8(f.name), f.type, t, f.ranged};
        }
        // An unknown field is not an error. [Sconosciuto] = 1 is still translated: the name is
        // quoted as typed and the number is left alone.
        return std::nullopt;
    }
};

// One statement before and after translation. Both members point to string literals, so copying a
// case copies no text and nothing has to be freed.
struct Case {
    // An ordinary literal, in which '\\' is a single backslash by the time the translator reads
    // it.
    const char *access;
    // A raw literal, in which a backslash stands for itself. Each ? of the input appears here with
    // its number, as ?1, ?2 and so on, in order of appearance.
    const char *sqlite;
};

// GoogleTest finds this overload through the namespace of Case, so it has to stay beside the
// struct. Without it a failing case would be shown as raw bytes instead of its statement.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.access;
}

// Empty, but needed: it ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P both use.
class Translate : public ::testing::TestWithParam<Case>
{
};

TEST_P(Translate, AccessTextBecomesSQLite)
{
    Names names;
    // Both sides are compared as UTF-8 std::string, which GoogleTest prints readably when they
    // differ.
    EXPECT_EQ(translateSql(QString::fromUtf8(GetParam().access), &names).sql.toStdString(),
              std::string(GetParam().sqlite));
}

// Literals follow the field beside them. Currency is scaled by 10000, so 12.5 becomes 125000; True
// and -1 become 1; '05/03/2021' is read day first and #03/05/2021# month first, both giving
// '2021-03-05'. In LIKE, * becomes % and ? becomes _, while a literal _ or % is escaped and brings
// an ESCAPE clause. Text columns take COLLATE ITALIANO_2 when compared, sorted, grouped or made
// distinct, but not beside LIKE or as the target of SET. TOP 5 moves to the end as LIMIT 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Translate,
    ::testing::Values(
        Case{"select * from [Pratica]", R"(select * from "Pratica")"},
        Case{"SELECT * FROM [Pratica]where [Targa]like ?",
             R"(SELECT * FROM "Pratica" where "Targa" like ?1)"},
        Case{"select * from Pratica where [Idpratica]=5", R"(select * from "Pratica" where "IdPratica" = 5)"},
        Case{"select * from [Pratica] where [Venduta] = false and [Targa] like 'AB*'",
             R"(select * from "Pratica" where "Venduta" = 0 and "Targa" like 'AB%')"},
        Case{"select * from [Pratica] where [Venduta]=True",
             R"(select * from "Pratica" where "Venduta" = 1)"},
        Case{"select * from [Pratica] where [Venduta] = -1",
             R"(select * from "Pratica" where "Venduta" = 1)"},
        Case{"select * from [Pratica] where [Targa] like \"A?C*\"",
             R"(select * from "Pratica" where "Targa" like 'A_C%')"},
        Case{"select * from [Pratica] where [Targa] like 'A_B*'",
             R"(select * from "Pratica" where "Targa" like 'A\_B%' ESCAPE '\')"},
        Case{"select * from [Pratica] where [Targa] like '100%*'",
             R"(select * from "Pratica" where "Targa" like '100\%%' ESCAPE '\')"},
        Case{"select * from [Pratica] where [Targa] like 'A[*]*'",
             R"(select * from "Pratica" where "Targa" like 'A*%')"},
        Case{"select * from [Pratica] where [Targa] like ? ESCAPE '\\'",
             R"(select * from "Pratica" where "Targa" like ?1 ESCAPE '\')"},
        Case{"select * from [Pratica] where [IntCognome] = 'D''Amico'",
             R"(select * from "Pratica" where "IntCognome" COLLATE ITALIANO_2 = 'D''Amico')"},
        Case{"select * from [Pratica] where [IntCognome] = \"l'uomo \"\"X\"\"\"",
             R"(select * from "Pratica" where "IntCognome" COLLATE ITALIANO_2 = 'l''uomo "X"')"},
        Case{
            "select * from [Pratica] where DataVendita >= DATEVALUE('05/03/2021') AND DataVendita <= "
            "DATEVALUE('31/12/2021') order by [DataVendita]",
            R"(select * from "Pratica" where "DataVendita" >= '2021-03-05' AND "DataVendita" <= '2021-12-31' order by "DataVendita")"},
        Case{"select * from [Pratica] where [DataVendita] = #03/05/2021#",
             R"(select * from "Pratica" where "DataVendita" = '2021-03-05')"},
        Case{"select * from [Pratica] where [DataVendita] < #12/31/2021 18:30#",
             R"(select * from "Pratica" where "DataVendita" < '2021-12-31 18:30:00')"},
        Case{"select * from [Pratica] where [DataVendita] = '05/03/2021'",
             R"(select * from "Pratica" where "DataVendita" = '2021-03-05')"},
        Case{"select [IntCognome] & ' ' & [IntNome] as Nome from [Pratica]",
             R"(select IFNULL("IntCognome", '') || ' ' || IFNULL("IntNome", '') as Nome from "Pratica")"},
        Case{"select [Margine Guadagno] from [Pratica] where [Margine Guadagno] > 12.5",
             R"(select "Margine Guadagno" from "Pratica" where "Margine Guadagno" > 125000)"},
        Case{"select * from [Pratica] where [PrezzoVendita] between 1000 and -2.5",
             R"(select * from "Pratica" where "PrezzoVendita" between 10000000 and -25000)"},
        Case{
            "select * from [pratica] where [CITTÀ] = 'Roma' order by [targa] desc",
            R"(select * from "Pratica" where "Città" COLLATE ITALIANO_2 = 'Roma' order by "Targa" COLLATE ITALIANO_2 desc)"},
        Case{"select * from Pratica where Città = 'Roma'",
             R"(select * from "Pratica" where "Città" COLLATE ITALIANO_2 = 'Roma')"},
        Case{"SELECT TOP 5 * FROM [Pratica] ORDER BY [NumRif] DESC",
             R"(SELECT * FROM "Pratica" ORDER BY "NumRif" DESC LIMIT 5)"},
        Case{"select distinct [Cognome] from [Clienti]",
             R"(select distinct "Cognome" COLLATE ITALIANO_2 from "Clienti")"},
        Case{"select * from [Pratica] where [NumRif] in (1, 2, ?) and [Targa] = ?",
             R"(select * from "Pratica" where "NumRif" in (1, 2, ?1) and "Targa" COLLATE ITALIANO_2 = ?2)"},
        Case{"select * from [Pratica] where [Sconosciuto] = 1",
             R"(select * from "Pratica" where "Sconosciuto" = 1)"},
        Case{
            "UPDATE [Pratica] SET [Venduta] = True, [PrezzoVendita] = 10 WHERE [Targa] = ?",
            R"(UPDATE "Pratica" SET "Venduta" = 1, "PrezzoVendita" = 100000 WHERE "Targa" COLLATE ITALIANO_2 = ?1)"},
        Case{
            "UPDATE [Pratica] SET [Targa] = [IntCognome] WHERE [Targa] <> [IntCognome]",
            R"(UPDATE "Pratica" SET "Targa" = "IntCognome" WHERE "Targa" COLLATE ITALIANO_2 <> "IntCognome" COLLATE ITALIANO_2)"},
        Case{
            "select [Targa] from [Pratica] where [Targa] in (select [Cognome] from [Clienti]) group by "
            "[Targa]",
            R"(select "Targa" from "Pratica" where "Targa" COLLATE ITALIANO_2 in (select "Cognome" COLLATE ITALIANO_2 from "Clienti") group by "Targa" COLLATE ITALIANO_2)"},
        // a searched column: an index range in stored order, or a text
        // beyond ASCII, then the comparison itself
        Case{
            "select * from [Pratica] where [Venduta] = false and [Telaio] like ? ESCAPE '\\'",
            R"(select * from "Pratica" where "Venduta" = 0 and ((("Telaio" >= ?2 AND "Telaio" <= ?3) OR (length(CAST("Telaio" AS BLOB)) - length("Telaio")) > 0) AND "Telaio" like ?1 ESCAPE '\'))"},
        Case{
            "select * from [Pratica] where not [Telaio] = 'ZFA' order by [NumRif]",
            R"(select * from "Pratica" where not ((("Telaio" >= ?1 AND "Telaio" <= ?2) OR (length(CAST("Telaio" AS BLOB)) - length("Telaio")) > 0) AND "Telaio" COLLATE ITALIANO_2 = 'ZFA') order by "NumRif")"},
        // not a comparison standing alone: left as it is
        Case{"select * from [Pratica] where [Telaio] like ? & 'x'",
             R"(select * from "Pratica" where "Telaio" like IFNULL(?1, '') || 'x')"},
        Case{
            "select * from [Pratica] where 'ZFA' = [Telaio] or [Telaio] >= ?",
            R"(select * from "Pratica" where 'ZFA' = "Telaio" COLLATE ITALIANO_2 or "Telaio" COLLATE ITALIANO_2 >= ?1)"},
        Case{"UPDATE [Pratica] SET [Telaio] = ? WHERE [NumRif] = 1",
             R"(UPDATE "Pratica" SET "Telaio" = ?1 WHERE "NumRif" = 1)"},
        Case{"INSERT INTO [Pratica] ([NumRif], [PrezzoVendita]) VALUES (1, 2.5)",
             R"(INSERT INTO "Pratica" ("NumRif", "PrezzoVendita") VALUES (1, 25000))"}));

TEST(Translate, ParametersTakeTheKindOfTheirField)
{
    Names names;
    // The five parameters cover a field on the left, a field on the right, a LIKE pattern and the
    // two ends of a BETWEEN. The type comes from the field the parameter is compared with, on
    // whichever side it stands.
    const SqlText t = translateSql(
        QStringLiteral(
            "select * from [Pratica] where [NumRif] = ? and ? < [DataVendita] and [Targa] like ? and "
            "[PrezzoVendita] between ? and ?"),
        &names);
    // An ASSERT, since the lines below index the lists and must not run past their end.
    ASSERT_EQ(t.paramCount, 5);
    EXPECT_EQ(t.paramTypes[0], FieldType::Long);
    EXPECT_EQ(t.paramTypes[1], FieldType::DateTime);
    EXPECT_EQ(t.paramTypes[2], std::nullopt); // a LIKE pattern stays as typed
    EXPECT_EQ(t.paramTypes[3], FieldType::Currency);
    // The upper end is separated from its field by "and", yet still belongs to the BETWEEN and
    // takes the type of PrezzoVendita.
    EXPECT_EQ(t.paramTypes[4], FieldType::Currency);
    // The field's declared name is kept alongside its type.
    EXPECT_EQ(t.paramFields[0], QStringLiteral("NumRif"));
}

TEST(Translate, InsertValuesTakeTheKindOfTheirColumn)
{
    Names names;
    // No field stands beside these parameters, so each is paired by position with the column list:
    // the second ? belongs to DataVendita, the second name. The table and columns are written
    // without brackets, which must not change the result.
    const SqlText t = translateSql(
        QStringLiteral("insert into Pratica (Targa, DataVendita, Venduta) values (?, ?, ?)"), &names);
    ASSERT_EQ(t.paramCount, 3);
    EXPECT_EQ(t.paramTypes[0], FieldType::Text);
    EXPECT_EQ(t.paramTypes[1], FieldType::DateTime);
    EXPECT_EQ(t.paramTypes[2], FieldType::YesNo);
}

TEST(Translate, PlainSelectOfOneTableIsTakenApart)
{
    Names names;
    // One table with an alias, a filter and an order still counts as plain. The three items are a
    // bare column, a renamed column and an expression, each of which gets its name in a different
    // way.
    const SqlText t = translateSql(
        QStringLiteral("SELECT [Targa], [NumRif] AS Numero, [IntCognome] & 'x' FROM [Pratica] p WHERE "
                       "[Venduta] = False ORDER BY [Targa]"),
        &names);
    EXPECT_TRUE(t.isSelect);
    // The clause and item fields below are checked only for a statement recognised as simple, so
    // the test stops here otherwise.
    ASSERT_TRUE(t.simpleSelect);
    // The bare table name, without quotes or alias; fromClause has both.
    EXPECT_EQ(t.table, QStringLiteral("Pratica"));
    EXPECT_EQ(t.fromClause, QStringLiteral("\"Pratica\" p"));
    // The clauses are kept in translated form and without their keywords, so the code that puts a
    // statement together from them must add WHERE and ORDER BY itself.
    EXPECT_EQ(t.where, QStringLiteral("\"Venduta\" = 0"));
    EXPECT_EQ(t.orderBy, QStringLiteral("\"Targa\" COLLATE ITALIANO_2"));
    EXPECT_FALSE(t.selectStar);
    // The alias wins over the column name, and an expression without an alias gets Expr1000, the
    // name Access gives the first unnamed one.
    EXPECT_EQ(t.itemNames, (QStringList{"Targa", "Numero", "Expr1000"}));
    // Names the source column, so the renamed item still gives NumRif. An expression has no single
    // source and leaves an empty entry, which keeps the lists the same length.
    EXPECT_EQ(t.itemColumns, (QStringList{"Targa", "NumRif", ""}));
    // The type follows the column NumRif through its alias.
    EXPECT_EQ(t.itemTypes[1], FieldType::Long);
}

// A pass over the table compares a date column with a date parameter as
// stored (+"Col"); a date beside anything else keeps the condition as it is.
TEST(Translate, APassComparesDatesWithDateParametersAsStored)
{
    Names names;
    // In SQLite a unary + leaves the value as it is, but the term can no longer use an index and
    // the column's affinity no longer applies. It is put only on date columns with a parameter
    // directly to their right; other conditions in the same text stay as they were, as "NumRif" =
    // ?2 shows.
    const struct {
        const char *where;
        const char *scan; // empty: the same as the condition
    } cases[] = {
        {"[Venduta] = False and [DataVendita] >= ? and [DataVendita] < ?",
         "\"Venduta\" = 0 and +\"DataVendita\" >= ?1 and +\"DataVendita\" < ?2"},
        {"([DataVendita] <> ? or [NumRif] = ?) and not [DataVendita] = ?",
         "(+\"DataVendita\" <> ?1 or \"NumRif\" = ?2) and not +\"DataVendita\" = ?3"},
        {"[DataVendita] >= #03/05/2021#", ""}, // a literal: as typed
        {"? <= [DataVendita]", ""},            // the parameter first
        {"[DataVendita] >= ? + 1", ""},        // an expression, maybe a number
        {"[DataVendita] between ? and ?", ""},
        {"[NumRif] >= ? and [Targa] = ?", ""}, // no date
        {"p.[DataVendita] >= ?", ""},          // qualified
        {"[DataVendita] >= ? and [NumRif] = ?", "+\"DataVendita\" >= ?1 and \"NumRif\" = ?2"},
    };
    for (const auto &c : cases) {
        // The alias p is declared for all cases, since one of them qualifies its column with it.
        const SqlText t = translateSql(
            QStringLiteral("select * from Pratica p where ") + QString::fromUtf8(c.where), &names);
        // Compares whereScan alone; the ordinary where text isn't checked here. An empty whereScan
        // tells the caller there is no separate text for a pass over the table.
        EXPECT_EQ(t.whereScan, QString::fromUtf8(c.scan)) << c.where;
    }
}

TEST(Translate, JoinsAggregatesAndDistinctAreNotPlain)
{
    Names names;
    // Each statement has one feature that keeps its rows from matching the rows of a single table
    // one to one, or that limits them: DISTINCT, GROUP BY, two tables in a list, a join, and TOP.
    for (const char *sql :
         {"select distinct [Cognome] from [Clienti]",
          "select [Targa], count(*) from [Pratica] group by [Targa]", "select * from [Pratica], [Clienti]",
          "select * from [Pratica] inner join [Clienti] on [NumRif] = [IdCliente]",
          "select top 3 * from [Pratica]"}) {
        const SqlText t = translateSql(QString::fromUtf8(sql), &names);
        // Not plain is still a select; the two flags answer different questions.
        EXPECT_TRUE(t.isSelect) << sql;
        EXPECT_FALSE(t.simpleSelect) << sql;
    }
    // Aggregates have types of their own. A sum of amounts scaled by 10000 is scaled too, so it
    // must stay Currency to be read back at the right size, while count(*) is a Long whatever it
    // counts.
    const SqlText sum =
        translateSql(QStringLiteral("select sum([PrezzoVendita]), count(*) from [Pratica]"), &names);
    EXPECT_EQ(sum.itemTypes[0], FieldType::Currency);
    EXPECT_EQ(sum.itemTypes[1], FieldType::Long);
}

TEST(Translate, BrokenTextIsReportedInItalian)
{
    // An unclosed bracket, an unclosed quote, and a date literal whose 13 and 45 fit no order of
    // day and month.
    for (const char *sql : {"select * from [Pratica where x = 1", "select * from Pratica where Targa = 'AB",
                            "select * from Pratica where d = #13/45/2021#"}) {
        try {
            translateSql(QString::fromUtf8(sql));
            // Reached only when the translation didn't throw. An exception of another type isn't
            // caught here and fails the test by itself.
            ADD_FAILURE() << sql;
        } catch (const DbError &e) {
            // Only the opening words are fixed, so the rest of the message may give details of the
            // error.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Errore di sintassi"))) << e.what();
        }
    }
}

TEST(Translate, CriteriaNumberTheirParametersAfterTheSource)
{
    Names names;
    // The last argument is the number of the first parameter. With 3, the two placeholders become
    // ?3 and ?4, leaving ?1 and ?2 to the source the criteria are added to. With no FROM clause to
    // read, the tables are passed in to resolve the fields.
    const SqlText t = translateCriteria(QStringLiteral("[targa] = ? AND NumRif > ?"), &names,
                                        {QStringLiteral("Pratica")}, 3);
    EXPECT_EQ(t.sql, QStringLiteral("\"Targa\" COLLATE ITALIANO_2 = ?3 AND \"NumRif\" > ?4"));
    // Counts the parameters of the criteria alone, not the highest number used.
    ASSERT_EQ(t.paramCount, 2);
    // The lists start from zero whatever the first number is: index 1 describes ?4.
    EXPECT_EQ(t.paramTypes[1], FieldType::Long);
}

TEST(Translate, TypedPrefixEscapesWildcards)
{
    EXPECT_EQ(likePrefix(QStringLiteral("AB")), QStringLiteral("AB%"));
    // The backslash is escaped along with % and _, otherwise the one typed at the end would escape
    // the closing % and the prefix would match only a literal percent sign.
    EXPECT_EQ(likePrefix(QStringLiteral("10%_x\\")), QStringLiteral("10\\%\\_x\\\\%"));
    // A star is an ordinary character here; likeSearch below is the one that takes it as a
    // wildcard.
    EXPECT_EQ(likePrefix(QStringLiteral("D'Amico*")), QStringLiteral("D'Amico*%"));
    // Escapes in the same way but adds no closing %.
    EXPECT_EQ(likeEscape(QStringLiteral("a_b")), QStringLiteral("a\\_b"));
}

TEST(Translate, TypedSearchTakesStarAndQuestionMarkAsWildcards)
{
    // Every pattern ends in %, so a search finds texts that begin with what was typed, and an
    // empty search finds all. A typed % or _ is escaped, while * becomes %, and ? and # become _.
    // Brackets around one character make it literal, as [*] gives *; around several they become _,
    // which is wider than the set typed. A bracket left open or empty stays as text.
    struct C {
        const char *typed, *pattern;
    } cases[] = {{"AB", "AB%"},
                 {"*1.2", "%1.2%"},
                 {"Golf*TDI", "Golf%TDI%"},
                 {"GH?89", "GH_89%"},
                 {"50%_a", "50\\%\\_a%"},
                 {"D'Amico", "D'Amico%"},
                 {"a\\b", "a\\\\b%"},
                 {"", "%"},
                 {"AB#1", "AB_1%"},
                 {"RO[*]", "RO*%"},
                 {"[%]x", "\\%x%"},
                 {"[ab]c", "_c%"},
                 {"a[b", "a[b%"},
                 {"a[]b", "a[]b%"},
                 {"[", "[%"}};
    for (const C &c : cases)
        EXPECT_EQ(likeSearch(QString::fromUtf8(c.typed)), QString::fromUtf8(c.pattern)) << c.typed;
}

// The bounds of a range come from the value compared, at every binding.
TEST(Translate, RangeBoundsFollowTheValueCompared)
{
    Names names;
    // The highest code point there is. Put after a prefix it makes an upper bound above every
    // ASCII text starting with that prefix: "zfa1" lies between "zfa" and "zfa" followed by it.
    const QString max = QString::fromUcs4(U"\U0010FFFF", 1);
    // Two range conditions, one with a bound pattern and one with a literal, so both sources of
    // bounds are covered. In the SQL, such a range is joined by OR to a test that the text takes
    // more bytes than characters, which lets texts beyond ASCII through to the real comparison.
    const SqlText t = translateCriteria(QStringLiteral("[Telaio] like ? ESCAPE '\\' and [Telaio] = 'Àb'"),
                                        &names, {QStringLiteral("Pratica")}, 2);
    // One parameter from the statement plus a lower and an upper bound for each of the two
    // conditions. The derived ones are counted too.
    ASSERT_EQ(t.paramCount, 5);
    ASSERT_EQ(t.derived.size(), 4);
    EXPECT_TRUE(t.rangeSearch);
    struct C {
        const char *pattern;
        const char *lo, *hiPrefix; // hi = hiPrefix + U+10FFFF; nullptr: hi = lo
    } cases[] = {
        {"ZFA%", "zfa", "zfa"},         // a prefix, folded
        {"Zfà\\%x%", "zfa%x", "zfa%x"}, // an escaped wildcard is a character
        {"Golf%TDI%", "golf", "golf"},  // up to the first wildcard
        {"%1.2%", "", ""},              // no prefix: the whole ASCII order
        {"ABC", "abc", nullptr},        // no wildcard: the text itself
    };
    for (const C &c : cases) {
        // The caller supplies only its own value; fillDerived appends the four bounds after it, in
        // the order of the conditions.
        QVariantList v{QString::fromUtf8(c.pattern)};
        fillDerived(t, v);
        // Guards the indexes used below.
        ASSERT_EQ(v.size(), 5);
        EXPECT_EQ(v[1].toString(), QString::fromUtf8(c.lo)) << c.pattern;
        // Without a wildcard the range closes on the single value, so both bounds are the same.
        EXPECT_EQ(v[2].toString(), c.hiPrefix ? QString::fromUtf8(c.hiPrefix) + max : QString::fromUtf8(c.lo))
            << c.pattern;
        // The literal 'Àb' gives the same bounds whatever is bound to the pattern.
        EXPECT_EQ(v[3].toString(), QStringLiteral("ab")); // the literal, folded
        EXPECT_EQ(v[4].toString(), QStringLiteral("ab"));
    }
    // a character that folds to nothing in ASCII (a letter of its own, not
    // an accented one): no ASCII text can match
    QVariantList v{QStringLiteral("þ%")};
    fillDerived(t, v);
    // A lower bound above the upper one makes an empty range, so no ASCII text is compared in
    // vain; texts beyond ASCII still come in through the other half of the OR.
    EXPECT_GT(v[1].toString(), v[2].toString());
    QVariantList none{QVariant()};
    fillDerived(t, none);
    // A Null pattern gives a Null bound instead of the bounds of an empty text, which would take
    // in the whole ASCII order.
    EXPECT_FALSE(none[1].isValid());
}

} // namespace
