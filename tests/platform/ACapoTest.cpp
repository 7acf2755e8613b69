// Text broken into lines no wider than a column.
#include <gtest/gtest.h>

#include "ACapo.h"

namespace {

TEST(ACapo, BreaksBetweenWordsAndInsideAWordTooWide)
{
    // One unit a character: a column of 10.
    const auto misura = [](const QString &r) { return float(r.size()); };
    const struct {
        const char *testo;
        QStringList righe;
    } casi[] = {
        {"", {""}},
        {"corta", {"corta"}},
        {"esattamente", {"esattament", "e"}},
        {"Vendita veicolo usato", {"Vendita", "veicolo", "usato"}},
        {"dell'auto di Nicolò", {"dell'auto", "di Nicolò"}},
        {"riga uno\r\nriga due\nriga tre", {"riga uno", "riga due", "riga tre"}},
        {"ZFA31200000123456 ok", {"ZFA3120000", "0123456 ok"}},
        {"  blanks  around  ", {"blanks", "around"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(aCapo(QString::fromUtf8(c.testo), 10, misura), c.righe) << c.testo;
}

} // namespace
