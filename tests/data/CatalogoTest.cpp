// The catalogue of declared tables put back as it was at one moment: what a
// test program does between its cases, so that none finds another's tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "Schema.h"

namespace {

const QString kConcessionaria = QStringLiteral("Concessionaria Sant'Angelo.mdb");

TableDef permute(int lunghezzaMarca)
{
    return {kConcessionaria,
            QStringLiteral("Permute"),
            {{QStringLiteral("IdPermuta"), FieldType::Counter},
             {QStringLiteral("Marca"), FieldType::Text, lunghezzaMarca},
             {QStringLiteral("Valutazione"), FieldType::Currency}},
            {}};
}

} // namespace

TEST(CatalogoDelleTabelle, PuttingBackASnapshotForgetsWhatWasDeclaredSinceAndRestoresWhatWasReplaced)
{
    Schema::add(permute(30));
    const TableDef *prima = Schema::table(kConcessionaria, QStringLiteral("Permute"));
    ASSERT_NE(prima, nullptr);
    const Schema::Snapshot fotografia = Schema::snapshot();

    Schema::add(permute(60));
    Schema::add(
        {kConcessionaria,
         QStringLiteral("Listino"),
         {{QStringLiteral("Modello"), FieldType::Text, 50}, {QStringLiteral("Prezzo"), FieldType::Currency}},
         {}});
    Schema::tieniNumeri({kConcessionaria, QStringLiteral("Permute"), QStringLiteral("IdPermuta"), true});
    ASSERT_NE(Schema::table(kConcessionaria, QStringLiteral("Listino")), nullptr);
    const quint64 generazione = Schema::generation();

    Schema::restore(fotografia);

    EXPECT_EQ(Schema::table(kConcessionaria, QStringLiteral("Listino")), nullptr);
    ASSERT_EQ(Schema::tables(kConcessionaria).size(), 1);
    // The table kept is where it was, as it was.
    EXPECT_EQ(Schema::table(kConcessionaria, QStringLiteral("Permute")), prima);
    EXPECT_EQ(prima->field(QStringLiteral("Marca"))->size, 30);
    EXPECT_TRUE(Schema::numeriTenuti(kConcessionaria).isEmpty());
    // An archive open meanwhile knows the catalogue changed.
    EXPECT_GT(Schema::generation(), generazione);
}

// One archive whatever folder, ending or case names it; another ending or
// another name is another archive.
TEST(CatalogoDelleTabelle, AnArchiveIsTheSameWhateverFolderEndingOrCaseNamesIt)
{
    struct Caso {
        const char *a, *b;
        bool stesso;
    };
    const Caso casi[] = {
        {"Tabelle.mdb", "Tabelle.mdb", true},        {"Tabelle.mdb", "tabelle", true},
        {"Tabelle.mdb", "TABELLE.DB", true},         {"/dati/ruk/Tabelle.db", "Tabelle.mdb", true},
        {"dati/Tabelle.mdb", "altri/tabelle", true}, {"Tabelle.mdb", "Tabelle2.mdb", false},
        {"Tabelle.bak", "Tabelle.mdb", false},       {"", "Tabelle.mdb", false},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Schema::sameDatabase(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.stesso)
            << c.a << " / " << c.b;
        EXPECT_EQ(Schema::sameDatabase(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.stesso)
            << c.b << " / " << c.a;
    }
}

// The archives declared, which a grid asks for each column's kind, as the
// catalogue stands after each declaration and each snapshot put back.
TEST(CatalogoDelleTabelle, TheArchivesDeclaredFollowEveryDeclaration)
{
    const Schema::Snapshot prima = Schema::snapshot();
    const QString nuovo = QStringLiteral("Officina.mdb");
    const auto dichiarato = [](const QString &archivio) {
        const QStringList archivi = Schema::databases();
        return std::count_if(archivi.cbegin(), archivi.cend(),
                             [&](const QString &d) { return Schema::sameDatabase(d, archivio); });
    };
    const qsizetype quanti = Schema::databases().size();
    EXPECT_EQ(dichiarato(nuovo), 0);
    Schema::add({nuovo, QStringLiteral("Interventi"), {{QStringLiteral("Costo"), FieldType::Currency}}, {}});
    EXPECT_EQ(dichiarato(nuovo), 1);
    Schema::add({QStringLiteral("/dati/officina.db"),
                 QStringLiteral("Ricambi"),
                 {{QStringLiteral("Codice"), FieldType::Text, 20}},
                 {}});
    EXPECT_EQ(dichiarato(nuovo), 1) << "two names of one archive are one archive";
    EXPECT_EQ(Schema::databases().size(), quanti + 1);

    Schema::restore(prima);
    EXPECT_EQ(dichiarato(nuovo), 0);
    EXPECT_EQ(Schema::databases().size(), quanti);
}
