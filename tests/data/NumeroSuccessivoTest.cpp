// The number a new record takes, by each named rule, on one table of cases:
// empty table, gaps, rows out of order, missing numbers, the bound; and a
// number typed by hand against the bound.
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

// The numbers are used up: the next one is refused, never wrapped or cut.
constexpr qint64 kEsauriti = -1;

const Caso kCasi[] = {
    {"tabella vuota", {}, 1, 1},
    {"di fila", {1, 2, 3}, 4, 4},
    {"buchi", {1, 2, 7}, 8, 8},
    {"fuori ordine", {41, 3}, 42, 4},
    {"ultimo senza numero", {5, QVariant()}, 6, 1},
    {"tutti senza numero", {QVariant(), QVariant()}, 1, 1},
    {"fino al limite", {kNumeroMassimo - 1}, kNumeroMassimo, kNumeroMassimo},
    {"oltre il limite", {kNumeroMassimo}, kEsauriti, kEsauriti},
};

qint64 prossimo(Database &db, RegolaNumero regola)
{
    try {
        return numeroSuccessivo(db, QStringLiteral("Righe"), QStringLiteral("N"), regola);
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sono esauriti"))) << e.message().toStdString();
        return kEsauriti;
    }
}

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
        EXPECT_EQ(prossimo(*db, RegolaNumero::SopraIlMassimo), c.sopraIlMassimo);
        EXPECT_EQ(prossimo(*db, RegolaNumero::DopoLUltimo), c.dopoLUltimo);
    }
}

TEST(NumeroDigitato, FromOneToTheBoundAndNothingElse)
{
    NumeriTabella n;
    n.tabella = QStringLiteral("Righe");
    n.campo = QStringLiteral("N");
    const struct {
        QString testo;
        bool valido;
    } casi[] = {
        {QStringLiteral("1"), true},
        {QString::number(kNumeroMassimo), true},
        {QString::number(kNumeroMassimo + 1), false},
        {QStringLiteral(" 41 "), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("-3"), false},
        {QStringLiteral("4,5"), false},
        {QString(), false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        const auto rifiuto = numeroFuoriLimite(n, QStringLiteral("NUMERO"), c.testo);
        EXPECT_EQ(!rifiuto.has_value(), c.valido);
        if (rifiuto) {
            EXPECT_TRUE(rifiuto->contains(QString::number(kNumeroMassimo))) << rifiuto->toStdString();
        }
    }
}

TEST_F(NumeroSuccessivoTest, AMissingTableIsAnError)
{
    EXPECT_THROW(
        numeroSuccessivo(*db, QStringLiteral("Assente"), QStringLiteral("N"), RegolaNumero::SopraIlMassimo),
        DbError);
}
