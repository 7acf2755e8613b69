// The working rates and the shared string functions.
#include <gtest/gtest.h>

#include "Database.h"
#include "Generale.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// ---- string functions ----

TEST(StrNonNull, GivesTextOrEmpty)
{
    EXPECT_EQ(StrNonNull(QVariant()), QString());
    EXPECT_EQ(StrNonNull(QStringLiteral("")), QString());
    // Numbers become text with a decimal comma and no thousands separator, so 1234.5 gives
    // "1234,5". Dates come out as day/month/year, padded to two digits.
    EXPECT_EQ(StrNonNull(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(StrNonNull(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(StrNonNull(QStringLiteral(" a ")), QStringLiteral(" a "));
}

TEST(VarNonNull, ReplacesOnlyNull)
{
    // The type is checked as well as the text, because a null QVariant also converts to an empty
    // QString. Only userType() shows that the null was really replaced by a string.
    const QVariant fromNull = VarNonNull(QVariant());
    EXPECT_EQ(fromNull.userType(), QMetaType::QString);
    EXPECT_EQ(fromNull.toString(), QString());

    // Zero is a value, not a null, so it must keep its Int type instead of turning into an empty
    // string.
    const QVariant zero = VarNonNull(0);
    EXPECT_EQ(zero.userType(), QMetaType::Int);
    EXPECT_EQ(zero.toInt(), 0);

    const QVariant date = VarNonNull(QDate(2024, 3, 5));
    EXPECT_EQ(date.userType(), QMetaType::QDate);
    EXPECT_EQ(VarNonNull(QStringLiteral("")).toString(), QString());
}

// One call has two outcomes: the returned text, and what is left in the variable passed in, which
// TogliSpazi changes.
struct TogliCase {
    const char *before;
    const char *result;
    const char *variableAfter;
};

// GoogleTest finds this overload through the argument's type, so it must stay in the same
// namespace as TogliCase. Without it a failing case would be listed as raw bytes.
void PrintTo(const TogliCase &c, std::ostream *os)
{
    *os << "\"" << c.before << "\"";
}

class TogliSpaziTable : public ::testing::TestWithParam<TogliCase>
{
};

TEST_P(TogliSpaziTable, StripsBlanksAndRightTrimsTheVariable)
{
    const TogliCase &c = GetParam();
    QString variable = QString::fromUtf8(c.before);
    // This call must come before the check on the variable, which it modifies. For "  AB 123 " it
    // returns "AB123" with every blank gone, while the variable loses just the trailing one and
    // becomes "  AB 123".
    EXPECT_EQ(TogliSpazi(variable).toStdString(), std::string(c.result));
    EXPECT_EQ(variable.toStdString(), std::string(c.variableAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, TogliSpaziTable,
                         ::testing::Values(TogliCase{"  AB 123 ", "AB123", "  AB 123"},
                                           TogliCase{"    ", "", ""}, TogliCase{"", "", ""},
                                           TogliCase{"AB123", "AB123", "AB123"},
                                           // only the blank is removed; tabs stay, also at the end
                                           TogliCase{"A\tB \t", "A\tB\t", "A\tB \t"}));

struct ApiciCase {
    const char *text;
    const char *expected;
};

void PrintTo(const ApiciCase &c, std::ostream *os)
{
    *os << "\"" << c.text << "\"";
}

class RaddoppiaApiciTable : public ::testing::TestWithParam<ApiciCase>
{
};

TEST_P(RaddoppiaApiciTable, DoublesEveryApostrophe)
{
    const QString text = QString::fromUtf8(GetParam().text);
    const QString copy = text;
    EXPECT_EQ(RaddoppiaApici(text).toStdString(), std::string(GetParam().expected));
    EXPECT_EQ(text, copy);
}

// Apostrophes that are already doubled get no special treatment: "''" becomes four. Applying the
// function twice to the same text therefore changes it again.
INSTANTIATE_TEST_SUITE_P(Cases, RaddoppiaApiciTable,
                         ::testing::Values(ApiciCase{"D'Amico", "D''Amico"}, ApiciCase{"'", "''"},
                                           ApiciCase{"''", "''''"}, ApiciCase{"'x'", "''x''"},
                                           ApiciCase{"", ""}, ApiciCase{"Rossi", "Rossi"},
                                           // typographic quotes are left alone
                                           ApiciCase{"D\u2019Amico", "D\u2019Amico"}));

// ---- CaricaParametri ----

TableDef parametri(bool withEuro)
{
    TableDef t;
    t.database = QStringLiteral("Tabelle.mdb");
    t.name = QStringLiteral("Parametri");
    t.fields = {{QStringLiteral("Ritenuta di acconto"), FieldType::Double},
                {QStringLiteral("Iva"), FieldType::Double},
                {QStringLiteral("IVADisabili"), FieldType::Double}};
    if (withEuro)
        t.fields.append({QStringLiteral("Euro"), FieldType::Long});
    return t;
}

// The table definition is registered before the base SetUp runs, so the schema already describes
// Parametri at that point. Derived fixtures vary the columns by overriding withEuro().
class CaricaParametriTest : public testsupport::DataFolderTest
{
protected:
    // Called from SetUp, not from a constructor, so the override of a derived fixture takes
    // effect.
    virtual bool withEuro() const { return true; }
    void SetUp() override
    {
        Schema::add(parametri(withEuro()));
        DataFolderTest::SetUp();
    }
    void TearDown() override
    {
        DataFolderTest::TearDown();
        // Always registers the definition with Euro, whatever withEuro() says, because the schema
        // outlives the fixture and later tests would otherwise inherit the reduced table.
        Schema::add(parametri(true));
    }
    void addRecord(const QVariantMap &values)
    {
        testsupport::addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"), values);
    }
};

TEST_F(CaricaParametriTest, TakesTheFirstOfTwoRecords)
{
    addRecord({{QStringLiteral("Ritenuta di acconto"), 20.0},
               {QStringLiteral("Iva"), 22.0},
               {QStringLiteral("IVADisabili"), 4.0},
               {QStringLiteral("Euro"), 1}});
    // Every value differs from the first record, so reading the wrong row would fail each check
    // below.
    addRecord({{QStringLiteral("Ritenuta di acconto"), 10.0},
               {QStringLiteral("Iva"), 10.0},
               {QStringLiteral("IVADisabili"), 10.0},
               {QStringLiteral("Euro"), 0}});
    CaricaParametri();
    const ParametriLavoro &p = parametriLavoro();
    EXPECT_EQ(p.ritenuta, 20.0);
    EXPECT_EQ(p.iva, 22.0);
    EXPECT_EQ(p.ivaDisabili, 4.0);
    // Euro is stored as a Long; the 1 in the first record is read as true.
    EXPECT_EQ(p.euro, true);

    // copied, not linked: they outlive the database
    Database::closeAll();
    EXPECT_EQ(parametriLavoro().iva, 22.0);
}

TEST_F(CaricaParametriTest, NullIvaStaysNull)
{
    // Iva and IVADisabili are left out of the row, so they are null there. They must load as no
    // value, not as a rate of 0.
    addRecord({{QStringLiteral("Ritenuta di acconto"), 20.0}, {QStringLiteral("Euro"), 1}});
    CaricaParametri();
    const ParametriLavoro &p = parametriLavoro();
    EXPECT_FALSE(p.iva.has_value());
    EXPECT_FALSE(p.ivaDisabili.has_value());
    EXPECT_EQ(p.ritenuta, 20.0);
    EXPECT_EQ(p.euro, true);
}

TEST_F(CaricaParametriTest, EmptyTableIsAnErrorAndLeavesTheRatesEmpty)
{
    // an earlier load, whose record is gone since
    addRecord({{QStringLiteral("Iva"), 22.0}});
    CaricaParametri();
    // Stops the test if the first load did not work, since finding the rates empty later would
    // then prove nothing.
    ASSERT_EQ(parametriLavoro().iva, 22.0);
    // Deletes the row but keeps the table, so the next load fails for lack of a record, not of a
    // table.
    Database::open(QStringLiteral("Tabelle.mdb"))->execute(QStringLiteral("DELETE FROM [Parametri]"));

    // The failed load must also discard the 22.0 loaded earlier, so stale rates cannot pass for
    // current ones.
    EXPECT_THROW(CaricaParametri(), DbError);
    const ParametriLavoro &p = parametriLavoro();
    EXPECT_FALSE(p.ritenuta.has_value());
    EXPECT_FALSE(p.iva.has_value());
    EXPECT_FALSE(p.ivaDisabili.has_value());
    EXPECT_FALSE(p.euro.has_value());
}

class CaricaParametriWithoutEuro : public CaricaParametriTest
{
protected:
    bool withEuro() const override { return false; }
};

TEST_F(CaricaParametriWithoutEuro, StopsAtTheMissingFieldKeepingTheRatesReadBefore)
{
    addRecord({{QStringLiteral("Ritenuta di acconto"), 20.0},
               {QStringLiteral("Iva"), 22.0},
               {QStringLiteral("IVADisabili"), 4.0}});
    EXPECT_THROW(CaricaParametri(), DbError);
    // read in the order Ritenuta, Iva, Euro, IVADisabili
    const ParametriLavoro &p = parametriLavoro();
    EXPECT_EQ(p.ritenuta, 20.0);
    EXPECT_EQ(p.iva, 22.0);
    EXPECT_FALSE(p.euro.has_value());
    // The row does hold 4.0 for this field, so the empty value shows that reading stopped at Euro.
    EXPECT_FALSE(p.ivaDisabili.has_value());
}

} // namespace
