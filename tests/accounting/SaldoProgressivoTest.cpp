// The account's running balance: one walk gives both the balance a
// statement prints and the movement from which it can no longer be held.
#include <gtest/gtest.h>

#include "CopieNeiSorgenti.h"
#include "Importo.h"
#include "StampaContabile.h"

namespace {

scadenze::Movimento movimentoDiSaldo(std::optional<qint64> dare, std::optional<qint64> avere)
{
    scadenze::Movimento m;
    if (dare)
        m.dare = Currency::fromRaw(*dare);
    if (avere)
        m.avere = Currency::fromRaw(*avere);
    return m;
}

TEST(SaldoProgressivo, TheBalanceAndTheMovementBeyondItAgree)
{
    const qint64 meta = 500'000'000'000'000LL * 10'000;
    struct Caso {
        const char *nome;
        QList<scadenze::Movimento> movimenti;
        std::optional<qint64> saldo; // in units; nullopt when it cannot be held
        qsizetype oltre;
    };
    const Caso casi[] = {
        {"none", {}, 0, -1},
        {"Dare less Avere, empty amounts adding nothing",
         {movimentoDiSaldo(150'0000, std::nullopt), movimentoDiSaldo(std::nullopt, 300'5000),
          movimentoDiSaldo(std::nullopt, std::nullopt)},
         -150'5000,
         -1},
        {"held again at the end is still beyond on the way",
         {movimentoDiSaldo(meta, std::nullopt), movimentoDiSaldo(meta, std::nullopt),
          movimentoDiSaldo(std::nullopt, meta)},
         std::nullopt,
         1},
        // Dare is added before Avere is taken: a movement that would leave
        // the balance held still passes beyond it on the way.
        {"Dare before Avere in one movement",
         {movimentoDiSaldo(meta, std::nullopt), movimentoDiSaldo(meta, meta)},
         std::nullopt,
         1},
        {"Avere first, then Dare",
         {movimentoDiSaldo(meta, std::nullopt), movimentoDiSaldo(std::nullopt, meta),
          movimentoDiSaldo(meta, std::nullopt)},
         meta,
         -1},
    };
    for (const Caso &c : casi) {
        const std::optional<Currency> saldo = scadenze::saldoMovimenti(c.movimenti);
        EXPECT_EQ(saldo.has_value(), c.saldo.has_value()) << c.nome;
        if (saldo && c.saldo) {
            EXPECT_EQ(*saldo, Currency::fromRaw(*c.saldo)) << c.nome;
        }
        EXPECT_EQ(scadenze::movimentoOltreIlSaldo(c.movimenti), c.oltre) << c.nome;
    }
}

// The walk stands in one place: a second one beside it could part from the
// one the statement's warning names.
TEST(SaldoProgressivo, TheWalkIsWrittenOnce)
{
    const QStringList passi = testsupport::sorgentiCon(
        QRegularExpression(QStringLiteral("importo::differenza\\(\\s*\\*\\s*saldo")));
    EXPECT_EQ(passi, QStringList{QStringLiteral("src/accounting/StampaContabile.cpp")});
}

} // namespace
