// The catalogue of declared tables put back as it was at one moment: what a
// test program does between its cases, so that none finds another's tables.
#include <gtest/gtest.h>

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
