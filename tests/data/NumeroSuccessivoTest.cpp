// The number a new record takes, by each named rule, on one table of cases:
// empty table, gaps, rows out of order, missing numbers.
#include "DataTestUtil.h"
#include "NumeroSuccessivo.h"

using namespace datatest;

namespace {

struct Caso {
    const char *nome;
    QList<QVariant> numeri; // in table order; an invalid QVariant stores Null
    qint64 sopraIlMassimo;
    qint64 dopoLUltimo;
};

const Caso kCasi[] = {
    {"tabella vuota", {}, 1, 1},
    {"di fila", {1, 2, 3}, 4, 4},
    {"buchi", {1, 2, 7}, 8, 8},
    {"fuori ordine", {41, 3}, 42, 4},
    {"ultimo senza numero", {5, QVariant()}, 6, 1},
    {"tutti senza numero", {QVariant(), QVariant()}, 1, 1},
};

class NumeroSuccessivoTest : public DataTest
{
};

} // namespace

TEST_F(NumeroSuccessivoTest, EachRuleOnTheTableOfCases)
{
    for (const Caso &c : kCasi) {
        SCOPED_TRACE(c.nome);
        db->execute(QStringLiteral("DELETE FROM Righe"));
        for (const QVariant &n : c.numeri)
            db->execute(QStringLiteral("INSERT INTO Righe (N, Testo) VALUES (?, 'x')"),
                        {n.isValid() ? n : QVariant()});
        EXPECT_EQ(
            numeroSuccessivo(*db, QStringLiteral("Righe"), QStringLiteral("N"), RegolaNumero::SopraIlMassimo),
            c.sopraIlMassimo);
        EXPECT_EQ(
            numeroSuccessivo(*db, QStringLiteral("Righe"), QStringLiteral("N"), RegolaNumero::DopoLUltimo),
            c.dopoLUltimo);
    }
}

TEST_F(NumeroSuccessivoTest, AMissingTableIsAnError)
{
    EXPECT_THROW(
        numeroSuccessivo(*db, QStringLiteral("Assente"), QStringLiteral("N"), RegolaNumero::SopraIlMassimo),
        DbError);
}
