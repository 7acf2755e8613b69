/*
 * Checks the arithmetic of money from text to text: amounts are read the Italian way, rounded to
 * the cent, added, split into taxable part and VAT, and written out again. Currency holds
 * ten-thousandths, so one cent is raw 100, and the extra decimals decide the roundings. What
 * cannot be read or would pass kMassimo comes back as nullopt, which the tables list beside the
 * good amounts. The last test checks the message for a refused text. No test leaves state for
 * another, so they can run in any order.
 */
#include <QDate>
#include <functional>
#include <gtest/gtest.h>

#include "Importo.h"

// Failures show the amount, not its bytes.
static void PrintTo(const Currency &c, std::ostream *os)
{
    *os << c.toString().toStdString();
}

namespace {

using importo::kMassimo;

std::optional<Currency> centesimi(std::int64_t c)
{
    return Currency::fromCents(c);
}

// testo is UTF-8, for the euro sign; an atteso of std::nullopt means the text must be refused,
// which is not the same as being read as zero.
struct Lettura {
    const char *testo;
    std::optional<Currency> atteso;
};

TEST(Importo, ReadsTheItalianWayAndRoundsOnceToTheCent)
{
    // The point groups thousands in "1.234,56" but is the decimal point in "1500.50". At the limit
    // the rounding counts too: 922.337.203.685.477,585 goes up to ,59, one cent past kMassimo, and
    // is refused.
    const Lettura casi[] = {
        {"1.234,56", centesimi(123456)},
        {"1234,565", centesimi(123457)},   // half up
        {"7320,005", centesimi(732001)},   // half up
        {"1234,5649", centesimi(123456)},  // below half: one rounding, not two
        {"1,00495", centesimi(100)},       // 1,0050 at four decimals would round up again
        {"-1234,565", centesimi(-123457)}, // half away from zero
        {"-0,004", centesimi(0)},
        {"1500.50", centesimi(150050)},
        {"€ 5", centesimi(500)},
        {"922.337.203.685.477,58", kMassimo},
        {"-922.337.203.685.477,58", -kMassimo},
        {"922.337.203.685.477,585", std::nullopt}, // rounds beyond the limit
        {"922.337.203.685.478", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const Lettura &c : casi)
        EXPECT_EQ(importo::leggi(QString::fromUtf8(c.testo)), c.atteso) << c.testo;
}

TEST(Importo, RatesKeepFourDecimals)
{
    EXPECT_EQ(importo::leggiAliquota(QStringLiteral("22,5")), Currency::fromRaw(225000));
    // leggi would round this to 4,12; a rate keeps its last two decimals, as raw 41234, since they
    // change the VAT: 1.000 at 4,1234 gives 41,23, but 41,20 at 4,12.
    EXPECT_EQ(importo::leggiAliquota(QStringLiteral("4,1234")), Currency::fromRaw(41234));
    EXPECT_EQ(importo::leggiAliquota(QString()), std::nullopt);
}

// raw counts ten-thousandths, so 12345650 is 1234,5650. formato is written with the English comma
// and point, atteso with the Italian ones.
struct Mostrato {
    std::int64_t raw;
    const char *formato;
    const char *atteso;
};

TEST(Importo, ShowsInAPattern)
{
    // The pattern sets the decimals and the value is rounded to them: 15005000 is 1500,5, shown as
    // 1.501 with none. A # shows no zero, so 0,4 gives an empty text, and .0### shows from one to
    // four decimals. Without a comma there is no grouping; with one the groups are of three, even
    // in "##,#0.00".
    const Mostrato casi[] = {
        {12345650, "#,##0.00", "1.234,57"},
        {-12345650, "#,##0.00", "-1.234,57"},
        {-49, "#,##0.00", "0,00"}, // rounds to zero: no minus
        {-50, "#,##0.00", "-0,01"},
        {0, "#,##0.00", "0,00"},
        {kMassimo.raw(), "#,##0.00", "922.337.203.685.477,58"},
        {-kMassimo.raw(), "#,##0.00", "-922.337.203.685.477,58"},
        {15005000, "###,###,###", "1.501"},
        {4000, "###,###,###", ""},
        {12345678, "##,#0.00", "1.234,57"},
        {12345678, "0.00", "1234,57"},
        {12345678, "€ #,##0.00", "€ 1.234,57"},
        {12345678, "#,##0.0###", "1.234,5678"},
        {12340000, "#,##0.0###", "1.234,0"},
    };
    for (const Mostrato &c : casi)
        EXPECT_EQ(importo::mostra(Currency::fromRaw(c.raw), QString::fromUtf8(c.formato)),
                  QString::fromUtf8(c.atteso))
            << c.raw << ' ' << c.formato;
    // Files write a point and no grouping.
    EXPECT_EQ(importo::decimale(Currency::fromRaw(-12345650)), QStringLiteral("-1234.57"));
    EXPECT_EQ(importo::decimale(Currency::fromRaw(-49)), QStringLiteral("0.00"));
    EXPECT_EQ(importo::decimale(importo::kMassimo), QStringLiteral("922337203685477.58"));
    EXPECT_EQ(importo::mostra(std::optional<Currency>()), QString());
    // riscrivi reads a text and writes it back in the usual form, rounding to the cent on the way.
    // Text that is no amount comes back unchanged, so what was typed is not lost.
    EXPECT_EQ(importo::riscrivi(QStringLiteral("1500,5")), QStringLiteral("1.500,50"));
    EXPECT_EQ(importo::riscrivi(QStringLiteral("1500,555")), QStringLiteral("1.500,56"));
    EXPECT_EQ(importo::riscrivi(QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(Importo, SumsAreRefusedBeyondTheLimit)
{
    // This amount fits, twice it does not: in raw units 5e18 + 5e18 is 1e19, past the 9.2e18 or so
    // that a signed 64-bit integer holds, so an unchecked addition would wrap.
    const Currency meta = *importo::leggi(QStringLiteral("500.000.000.000.000"));
    const Currency uno = Currency::fromCents(1);
    EXPECT_EQ(importo::somma(meta, meta), std::nullopt); // wrapped to -844.674.407.370.955,16 before
    EXPECT_EQ(importo::somma(kMassimo, uno), std::nullopt);
    EXPECT_EQ(importo::somma(kMassimo, -uno), Currency::fromRaw(kMassimo.raw() - uno.raw()));
    EXPECT_EQ(importo::somma(-kMassimo, -uno), std::nullopt);
    EXPECT_EQ(importo::differenza(-kMassimo, uno), std::nullopt);
    EXPECT_EQ(importo::differenza(kMassimo, kMassimo), Currency());
    // A sum may pass the limit on the way and come back within it: refused
    // all the same, as the figures on screen would have shown it.
    EXPECT_EQ(importo::somma({meta, meta, -meta}), std::nullopt);
    // The same three amounts in another order: the running total goes 500, 0, 500 thousand billion
    // and stays within the limit, so the order of the terms decides the result.
    EXPECT_EQ(importo::somma({meta, -meta, meta}), meta);
    // One missing amount makes the whole sum missing; counting it as zero would give a total that
    // looks complete.
    EXPECT_EQ(importo::somma({std::optional<Currency>(uno), std::nullopt}), std::nullopt);
    EXPECT_EQ(importo::somma({std::optional<Currency>(uno), std::optional<Currency>(uno)}), centesimi(2));
}

// A null iva means the VAT must be refused; imponibile is given in every row.
struct Iva {
    const char *base;
    const char *aliquota;
    const char *iva;        // of the base as taxable amount
    const char *imponibile; // inside the base as gross amount
};

TEST(Importo, VatRoundsOnceHalfUp)
{
    // The taxable part of a gross amount is base * 100 / (100 + rate): 100 at 22 is 100 * 100 /
    // 122 = 81,967, so 81,97. In the last row the VAT passes the limit while the taxable part, the
    // base divided by 2,0001, still fits: each is refused or accepted by itself.
    const Iva casi[] = {
        {"100", "22", "22,00", "81,97"},
        {"14.640", "22", "3.220,80", "12.000,00"},
        {"0,025", "22", "0,01", "0,02"}, // 0,03 read; 0,0066 VAT; 0,0246 taxable
        {"2,50", "22", "0,55", "2,05"},
        {"1,03", "22", "0,23", "0,84"},    // 0,2266 VAT; 0,8443 taxable, 0,19 its VAT
        {"0,25", "10", "0,03", "0,23"},    // 0,025 VAT half up; 0,2273 taxable
        {"-0,25", "10", "-0,03", "-0,23"}, // a credit note rounds as its invoice
        {"1.000", "22,5", "225,00", "816,33"},
        {"1.000", "4,1234", "41,23", "960,40"},
        {"1.000", "0", "0,00", "1.000,00"},
        {"922.337.203.685.477,58", "22", "202.914.184.810.805,07", "756.014.101.381.539,00"},
        {"922.337.203.685.477,58", "100,01", nullptr, "461.145.544.565.510,51"}, // VAT beyond the limit
    };
    for (const Iva &c : casi) {
        const Currency base = *importo::leggi(QString::fromUtf8(c.base));
        const Currency aliquota = *importo::leggiAliquota(QString::fromUtf8(c.aliquota));
        const auto iva = importo::iva(base, aliquota);
        EXPECT_EQ(iva ? importo::mostra(*iva) : QString(), QString::fromUtf8(c.iva ? c.iva : ""))
            << c.base << " @ " << c.aliquota;
        const auto imponibile = importo::imponibileDaLordo(base, aliquota);
        EXPECT_EQ(imponibile ? importo::mostra(*imponibile) : QString(), QString::fromUtf8(c.imponibile))
            << c.base << " @ " << c.aliquota;
    }
    // The split of a gross amount adds up to it: the VAT is what the taxable amount leaves.
    const auto scorporo = importo::scorpora(Currency::fromCents(103), Currency::fromUnits(22));
    ASSERT_TRUE(scorporo.has_value());
    EXPECT_EQ(scorporo->imponibile, Currency::fromCents(84));
    // The VAT is 1,03 - 0,84. Worked out anew from the taxable part it would be 0,1848, so 0,18,
    // and the two parts would add up to 1,02, a cent short of the gross amount.
    EXPECT_EQ(scorporo->iva, Currency::fromCents(19));
    EXPECT_EQ(importo::imponibileDaLordo(Currency::fromUnits(100), Currency::fromUnits(-100)), std::nullopt);
    EXPECT_EQ(importo::proporzione(Currency::fromUnits(1), 1, 3), centesimi(33));
    EXPECT_EQ(importo::proporzione(Currency::fromUnits(2), 1, 3), centesimi(67));
    EXPECT_EQ(importo::proporzione(Currency::fromUnits(1), 1, 0), std::nullopt);
    EXPECT_EQ(importo::proporzione(kMassimo, 2, 1), std::nullopt);
}

// Every function of the module, each overload on its own rows: within the
// limit, at it, and refused past it (on the way too, where there is a way).
struct Riga {
    const char *funzione;
    // A function, not a value, so that calls with different parameters fit one table and each runs
    // in the loop at the end, next to its own name. The lambdas capture by reference, so meta, uno
    // and quasi must outlive that loop.
    std::function<std::optional<Currency>()> calcola;
    std::optional<Currency> atteso;
};

TEST(Importo, EveryFunctionHasItsRowsAtTheLimit)
{
    const Currency meta = *importo::leggi(QStringLiteral("500.000.000.000.000"));
    const Currency uno = Currency::fromCents(1);
    const Currency quasi = Currency::fromRaw(kMassimo.raw() - uno.raw());
    using Opt = std::optional<Currency>;
    // Some rows turn on the last decimal. A rate of raw 1000001 is 100,0001%, just enough to push
    // the VAT on kMassimo over the limit. One cent at 22 has a taxable part of 0,0082, rounded
    // back to a cent, which leaves no VAT. daValore keeps four decimals where leggi would stop at
    // the cent.
    const Riga righe[] = {
        {"somma(a, b)", [&] { return importo::somma(quasi, uno); }, kMassimo},
        {"somma(a, b) past", [&] { return importo::somma(kMassimo, uno); }, std::nullopt},
        {"somma(a, b) past below", [&] { return importo::somma(-kMassimo, -uno); }, std::nullopt},
        {"differenza", [&] { return importo::differenza(-quasi, uno); }, -kMassimo},
        {"differenza past", [&] { return importo::differenza(-kMassimo, uno); }, std::nullopt},
        {"differenza past above", [&] { return importo::differenza(kMassimo, -uno); }, std::nullopt},
        {"somma{}",
         [&] {
             return importo::somma({quasi, uno});
         },
         kMassimo},
        {"somma{} past",
         [&] {
             return importo::somma({kMassimo, uno, -uno});
         },
         std::nullopt},
        {"somma{} back within",
         [&] {
             return importo::somma({kMassimo, -uno, uno});
         },
         kMassimo},
        {"somma{} empty", [&] { return importo::somma(std::initializer_list<Currency>{}); }, Currency()},
        {"somma{optional}",
         [&] {
             return importo::somma({Opt(quasi), Opt(uno)});
         },
         kMassimo},
        {"somma{optional} past",
         [&] {
             return importo::somma({Opt(kMassimo), Opt(uno)});
         },
         std::nullopt},
        {"somma{optional} past on the way",
         [&] {
             return importo::somma({Opt(meta), Opt(meta), Opt(-meta)});
         },
         std::nullopt},
        {"somma{optional} back within",
         [&] {
             return importo::somma({Opt(meta), Opt(-meta), Opt(meta)});
         },
         meta},
        {"somma{optional} one missing",
         [&] {
             return importo::somma({Opt(uno), Opt()});
         },
         std::nullopt},
        {"iva", [&] { return importo::iva(kMassimo, Currency::fromUnits(100)); }, kMassimo},
        {"iva past", [&] { return importo::iva(kMassimo, Currency::fromRaw(1000001)); }, std::nullopt},
        {"imponibileDaLordo", [&] { return importo::imponibileDaLordo(kMassimo, Currency()); }, kMassimo},
        {"imponibileDaLordo past",
         [&] { return importo::imponibileDaLordo(kMassimo, Currency::fromUnits(-1)); }, std::nullopt},
        {"imponibileDaLordo no divisor",
         [&] { return importo::imponibileDaLordo(uno, Currency::fromUnits(-100)); }, std::nullopt},
        {"scorpora taxable",
         [&] { return importo::scorpora(Currency::fromUnits(122), Currency::fromUnits(22))->imponibile; },
         Currency::fromUnits(100)},
        {"scorpora VAT",
         [&] { return importo::scorpora(Currency::fromCents(1), Currency::fromUnits(22))->iva; }, Currency()},
        {"scorpora past",
         [&] {
             // At -1 the gross amount is divided by 0,99, so the taxable part passes kMassimo and
             // the whole split is missing, not just one half. The optional split is turned into an
             // optional amount to fit the table.
             const auto s = importo::scorpora(kMassimo, Currency::fromUnits(-1));
             return s ? Opt(s->imponibile) : std::nullopt;
         },
         std::nullopt},
        {"proporzione", [&] { return importo::proporzione(kMassimo, 1, 1); }, kMassimo},
        {"proporzione past", [&] { return importo::proporzione(kMassimo, 1000001, 1000000); }, std::nullopt},
        {"proporzione by zero", [&] { return importo::proporzione(uno, 1, 0); }, std::nullopt},
        {"leggi", [&] { return importo::leggi(QStringLiteral("-922.337.203.685.477,58")); }, -kMassimo},
        {"leggi past", [&] { return importo::leggi(QStringLiteral("922.337.203.685.477,59")); },
         std::nullopt},
        {"leggiAliquota", [&] { return importo::leggiAliquota(QStringLiteral("22,12345")); },
         Currency::fromRaw(221235)},
        {"leggiAliquota no number", [&] { return importo::leggiAliquota(QStringLiteral("22%%")); },
         std::nullopt},
        {"alCent", [&] { return importo::alCent(Currency::fromRaw(-12345650)); },
         Currency::fromCents(-123457)},
        {"alCent below half", [&] { return importo::alCent(Currency::fromRaw(49)); }, Currency()},
        {"daValore amount",
         [&] { return importo::daValore(QVariant::fromValue(Currency::fromRaw(12345678))); },
         Currency::fromRaw(12345678)},
        {"daValore number", [&] { return importo::daValore(QVariant(1234.5678)); },
         Currency::fromRaw(12345678)},
        {"daValore whole number", [&] { return importo::daValore(QVariant(qlonglong(22))); },
         Currency::fromUnits(22)},
        {"daValore text", [&] { return importo::daValore(QVariant(QStringLiteral("1.234,5678"))); },
         Currency::fromRaw(12345678)},
        {"daValore Null", [&] { return importo::daValore(QVariant()); }, std::nullopt},
        {"daValore no amount", [&] { return importo::daValore(QVariant(QStringLiteral("Sant'Elpidio"))); },
         std::nullopt},
        {"daValore number past", [&] { return importo::daValore(QVariant(1e18)); }, std::nullopt},
        {"daValore no number", [&] { return importo::daValore(QVariant(QDate(2026, 3, 15))); }, std::nullopt},
    };
    for (const Riga &r : righe)
        EXPECT_EQ(r.calcola(), r.atteso) << r.funzione;
}

TEST(Importo, ARefusedTextSaysWhetherItIsTooLargeOrNoNumber)
{
    // leggi answers nullopt for both kinds, so the difference has to come from the text itself:
    // digits that form a number past the limit are too large, even when there are more than a
    // 64-bit integer can hold, and the rest is no valid amount.
    const struct {
        const char *testo;
        const char *atteso;
    } casi[] = {
        {"922.337.203.685.477,59",
         "Importo troppo grande nella casella \"TOTALE\": 922.337.203.685.477,59 !!!"},
        {"99999999999999999999999999999999999999999",
         "Importo troppo grande nella casella \"TOTALE\": 99999999999999999999999999999999999999999 !!!"},
        {"mille euro", "Importo non valido nella casella \"TOTALE\": mille euro !!!"},
        {"1,2,3", "Importo non valido nella casella \"TOTALE\": 1,2,3 !!!"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(importo::rifiuto(QString::fromUtf8(c.testo), QStringLiteral("TOTALE")),
                  QString::fromUtf8(c.atteso))
            << c.testo;
}

} // namespace
