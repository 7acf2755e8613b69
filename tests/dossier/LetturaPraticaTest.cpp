// The stored dossier read by its plate: the one way of comparing plates,
// and each kind of field as the areas receive it.
#include <QDate>
#include <sqlite3.h>

#include "Importo.h"
#include "LetturaPratica.h"
#include "PraticaTestUtil.h"
#include "TestSupport.h"

using namespace praticatest;

namespace {

class LetturaPratica : public PraticaTest
{
protected:
    static QStringList numeri(const QString &targa)
    {
        QStringList out;
        for (const PraticaSnapshot &p : letturapratica::conTarga(*Database::open(pratiche()), targa))
            out << p.numRif;
        return out;
    }
};

} // namespace

// One rule for every plate look-up: stored and typed plates compare upper
// case without blanks, wherever the blanks are; a wildcard is the character
// typed.
TEST_F(LetturaPratica, EveryPlateFoundByOneRule)
{
    addPratica({{"NumRif", 1}, {"Targa", "AB123CD"}});
    addPratica({{"NumRif", 2}, {"Targa", " ab123cd "}});
    addPratica({{"NumRif", 3}, {"Targa", "AB123CE"}});
    addPratica({{"NumRif", 4}, {"Targa", ""}});
    addPratica({{"NumRif", 5}, {"Targa", "ab 123 cd"}});
    addPratica({{"NumRif", 6}, {"Targa", " ab 123 cd"}});
    addPratica({{"NumRif", 7}, {"Targa", "X1*9?Z"}});
    addPratica({{"NumRif", 8}, {"Targa", "øb 12\tÇd"}});
    const struct {
        const char *digitata;
        QStringList attese;
    } casi[] = {
        // Both plates upper-cased without blanks, whichever way each was typed.
        {" ab123cd ", {"1", "2", "5", "6"}},
        {"AB123CD", {"1", "2", "5", "6"}},
        {"ab 123 cd", {"1", "2", "5", "6"}},
        {"  AB 123CD", {"1", "2", "5", "6"}},
        {"ab123ce", {"3"}},
        // An empty plate finds nothing.
        {"  ", {}},
        {"", {}},
        // Wildcards are plain characters.
        {"AB123C*", {}},
        {"AB123C%", {}},
        {"AB123C_", {}},
        {"AB1?3CD", {}},
        {"AB1#3CD", {}},
        {"AB[1]23CD", {}},
        {"AB[", {}},
        {"x1*9?z", {"7"}},
        {"X1*9?", {}},
        // Letters beyond ASCII in either case, accents as typed.
        {"ØB12çD", {"8"}},
        {"OB12CD", {}},
    };
    sqlite3 *h = Database::open(pratiche())->handle();
    for (const auto &c : casi) {
        QStringList trovate;
        // one statement, read from the index of the plates' compare form
        const QList<testsupport::Plan> piani = testsupport::everyPlanOf(
            h, QStringLiteral("Pratica"), [&] { trovate = numeri(QString::fromUtf8(c.digitata)); });
        EXPECT_EQ(trovate, c.attese) << c.digitata;
        QStringList ricerche;
        for (const testsupport::Plan &p : piani)
            if (!p.plan.contains(QStringLiteral("INTEGER PRIMARY KEY (rowid=?)"))) // (each dossier read)
                ricerche << p.sql + QStringLiteral(" → ") + p.plan;
        if (QString::fromUtf8(c.digitata).trimmed().isEmpty())
            EXPECT_TRUE(ricerche.isEmpty()) << ricerche.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(ricerche.size() == 1 &&
                        ricerche[0].contains(QStringLiteral("Pratica.Targa.chiave")) &&
                        !ricerche[0].contains(QStringLiteral("SCAN")))
                << c.digitata << ":\n"
                << ricerche.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(LetturaPratica, FieldsComeAsTheAreasReadThem)
{
    const QVariant id = addPratica({{"NumRif", 7},
                                    {"Targa", "AB123CD"},
                                    {"NascitaIntestatario", QDate(1980, 1, 1)},
                                    {"PrezzoVendita", QVariant::fromValue(Currency::fromRaw(12345678))},
                                    {"IvaAcquisto", true},
                                    {"CodIntestatario", 42}});
    auto rs = Database::open(pratiche())
                  ->openRecordset(QStringLiteral("select * from [Pratica] where [IdPratica] = ?"),
                                  RecordsetType::Snapshot, {id});
    const PraticaSnapshot p = letturapratica::praticaCorrente(*rs);
    EXPECT_EQ(p.idPratica, id);
    EXPECT_EQ(p.numRif, "7");
    EXPECT_EQ(p.codIntestatario, "42");
    EXPECT_EQ(p.nascitaIntestatario, "01/01/1980");
    EXPECT_EQ(p.dataFatturaAcquisto, ""); // Null
    EXPECT_EQ(p.intCognome, "");          // Null
    EXPECT_EQ(p.prezzoVendita, "1.234,57");
    EXPECT_EQ(p.ivaAcquisto, Qt::Checked);
    EXPECT_EQ(p.venduta, Qt::Unchecked); // Null
    // The amount itself is kept to the last stored digit, and Null is none.
    EXPECT_EQ(letturapratica::importo(*rs, &PraticaSnapshot::prezzoVendita), Currency::fromRaw(12345678));
    EXPECT_EQ(letturapratica::importo(*rs, &PraticaSnapshot::importoPagamento), std::nullopt);
    EXPECT_EQ(letturapratica::importo(*rs, &PraticaSnapshot::targa), std::nullopt);
}

TEST_F(LetturaPratica, ADateHeldAsTextReadsAsTheBoxesReadIt)
{
    const QVariant id = addPratica({{"NumRif", 8}, {"Targa", "CD456EF"}, {"IntCognome", "D'Alò"}});
    const struct {
        const char *testo;
        const char *atteso;
    } casi[] = {
        {"15/03/2026", "15/03/2026"}, {"5/3/26", "05/03/2026"},
        {"15-03-2026", "15/03/2026"}, {"15.03.2026", "15/03/2026"},
        {"15032026", "15/03/2026"},   {"150326", "15/03/2026"},
        {"2026-03-15", "15/03/2026"}, {" 15/03/2026 10:30", "15/03/2026"},
        {"31/02/2026", ""},           {"10:30", ""}, // a time alone is no day
        {"Sant'Elpidio", ""},         {"", ""},
    };
    for (const auto &c : casi) {
        auto rs =
            Database::open(pratiche())
                ->openRecordset(QStringLiteral("select [IdPratica], [IntCognome], ? as NascitaIntestatario "
                                               "from [Pratica] where [IdPratica] = ?"),
                                RecordsetType::Snapshot, {QString::fromUtf8(c.testo), id});
        const PraticaSnapshot p = letturapratica::praticaCorrente(*rs);
        EXPECT_EQ(p.nascitaIntestatario, QString::fromUtf8(c.atteso)) << c.testo;
        EXPECT_EQ(p.intCognome, QStringLiteral("D'Alò"));
    }
}
