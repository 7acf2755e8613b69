// The totals of every invoice type, with the worked figures as one table,
// and the box events that run them.
#include <gtest/gtest.h>

#include "Importo.h"
#include "TotaliFattura.h"

using namespace regolefatture;
using P = ProceduraTotali;

namespace {

// The result of leggi is dereferenced without a test, so pass only text that reads as an amount.
// The box texts under test do not go through here, which is why a row may hold "abc" as its exempt
// part.
Currency euro(const char *testo)
{
    return *importo::leggi(QString::fromUtf8(testo));
}

// One row of the table: prima is what the boxes hold before the call, attese what they must hold
// after it. Rows are filled by position, so the order of these fields is part of the table, and a
// new field belongs at the end with a default.
struct Caso {
    const char *nome;
    P procedura;
    std::optional<const char *> lordo; // nullopt: no dossier or letter found
    CaselleTotali prima;
    // Lists all five boxes, including those the procedure must leave alone. With type 2 and price
    // 0, the "x" in Esente and "y" in Ritenuta have to survive while the other three become "0".
    CaselleTotali attese;
    // False where calcolaTotali must report failure. The boxes are compared even then, because a
    // failure may come after a write: the type 12 row with "abc" as exempt part still expects
    // Totale 8.500,00.
    bool riesce = true;
};

// Gives every row the same rates, so rows differ only in price and boxes. Changing a rate here
// changes the expected figures throughout the table.
IngressiTotali ingressi(std::optional<const char *> lordo)
{
    IngressiTotali in;
    // These two rates are handed over as text, so whether they can be read is found out only
    // during the calculation. The two below are already amounts.
    in.aliquotaIva = "22";
    in.aliquotaDisabili = "4";
    in.aliquotaProvvigioni = euro("22");
    // The withholding falls on a share of the taxable amount. On 1.000,00 the type 4 and 5 rows
    // expect 23% of half, 115,00, and the type 15 row 23% of a fifth, 46,00.
    in.aliquotaRitenuta = euro("23");
    // A missing price is not a price of zero. For type 2, no price fails and keeps the old boxes,
    // while "0" succeeds and writes zeros.
    if (lordo)
        in.lordo = euro(*lordo);
    return in;
}

// Esente, Imponibile, Iva, Ritenuta, Totale.
const Caso kCasi[] = {
    {"2 price 10.000", P::Iva, "10.000,00", {}, {"", "8.196,72", "1.803,28", "", "10.000,00"}},
    // The VAT is what the rounded taxable amount leaves of the price: the parts add up.
    {"2 price 1,14 keeps the price", P::Iva, "1,14", {}, {"", "0,93", "0,21", "", "1,14"}},
    {"2 price 0", P::Iva, "0", {"x", "5", "5", "y", "5"}, {"x", "0", "0", "y", "0"}},
    {"2 no dossier", P::Iva, std::nullopt, {"", "5", "5", "", "5"}, {"", "5", "5", "", "5"}, false},
    {"9 at the rate for disabled buyers",
     P::Disabili,
     "10.400,00",
     {},
     {"", "10.000,00", "400,00", "", "10.400,00"}},
    {"9 price 0", P::Disabili, "0", {}, {"", "0", "0", "", "0"}},
    {"20 rental total", P::Noleggio, "610,00", {}, {"", "500,00", "110,00", "", "610,00"}},
    {"20 rental total 0", P::Noleggio, "0", {}, {"", "0", "0", "", "0"}},
    {"3 price 8.500", P::Margine, "8.500,00", {}, {"", "8.500,00", "0,00", "", "8.500,00"}},
    {"3 price 0", P::Margine, "0", {"7", "", "", "", ""}, {"7", "0", "0", "", "0"}},
    {"6 price 8.500", P::NonImponibile, "8.500,00", {}, {"8.500,00", "0,00", "0,00", "", "8.500,00"}},
    {"6 price 0", P::NonImponibile, "0", {}, {"0", "0", "0", "", "0"}},
    {"12 price less exempt",
     P::MargineEsente,
     "8.500,00",
     {"500,00", "", "", "", ""},
     {"500,00", "8.000,00", "0,00", "", "8.500,00"}},
    {"12 price 0", P::MargineEsente, "0", {}, {"", "0", "0", "", "0"}},
    {"12 exempt not an amount stops after Totale",
     P::MargineEsente,
     "8.500,00",
     {"abc", "1", "1", "", ""},
     {"abc", "1", "1", "", "8.500,00"},
     false},
    {"13 price less exempt",
     P::IvaEsente,
     "12.200,00",
     {"200,00", "", "", "", ""},
     {"200,00", "9.836,07", "2.163,93", "", "12.200,00"}},
    {"13 price 0", P::IvaEsente, "0", {}, {"", "0", "0", "", "0"}},
    {"14 price 10.000", P::Art13, "10.000,00", {}, {"5.514,71", "3.676,47", "808,82", "", "10.000,00"}},
    // The three parts add up to the price again (the divisor follows the rate).
    {"14 price 100.000",
     P::Art13,
     "100.000,00",
     {},
     {"55.147,06", "36.764,71", "8.088,23", "", "100.000,00"}},
    {"14 price 0 leaves Esente", P::Art13, "0", {"9", "", "", "", ""}, {"9", "0", "0", "", "0"}},
    {"8 agency fee",
     P::SpeseAgenzia,
     std::nullopt,
     {"16,00", "", "", "0", "500,00"},
     {"16,00", "396,72", "87,28", "0,00", "500,00"}},
    // Taxable 286,885 rounds up: the VAT takes the cent back, not 63,12.
    {"8 agency fee whose taxable amount rounds up",
     P::SpeseAgenzia,
     std::nullopt,
     {"16,00", "", "", "", "366,00"},
     {"16,00", "286,89", "63,11", "0,00", "366,00"}},
    {"8 empty exempt and withholding count as nothing",
     P::SpeseAgenzia,
     std::nullopt,
     {"", "", "", "", "1.500,00"},
     {"", "1.229,51", "270,49", "0,00", "1.500,00"}},
    {"10 agency fee for disabled buyers",
     P::SpeseAgenziaDisabili,
     std::nullopt,
     {"", "", "", "", "1.500,00"},
     {"", "1.442,31", "57,69", "0,00", "1.500,00"}},
    {"8 empty Totale", P::SpeseAgenzia, std::nullopt, {}, {}, false},
    {"4 commission",
     P::Provvigioni,
     std::nullopt,
     {"", "1.000,00", "", "", ""},
     {"", "1.000,00", "220,00", "115,00", "1.105,00"}},
    {"4 typed without separators",
     P::Provvigioni,
     std::nullopt,
     {"", "1000", "", "", ""},
     {"", "1.000,00", "220,00", "115,00", "1.105,00"}},
    {"4 empty Imponibile",
     P::Provvigioni,
     std::nullopt,
     {"", "", "3", "4", "5"},
     {"", "", "3", "4", "5"},
     false},
    {"4 recomputed keeps typed VAT",
     P::RicalcolaProvvigioni,
     std::nullopt,
     {"", "1.000,00", "200,00", "115,00", ""},
     {"", "1.000,00", "200,00", "115,00", "1.085,00"}},
    {"4 recomputed unchanged",
     P::RicalcolaProvvigioni,
     std::nullopt,
     {"", "1.000,00", "220,00", "115,00", "1.105,00"},
     {"", "1.000,00", "220,00", "115,00", "1.105,00"}},
    {"5 finance 50%",
     P::Finanziaria50,
     std::nullopt,
     {"", "1.000,00", "10,00", "", ""},
     {"", "1.000,00", "0,00", "115,00", "885,00"}},
    {"5 Enter keeps the VAT typed",
     P::RicalcolaFinanziaria50,
     std::nullopt,
     {"", "1.000,00", "10,00", "115,00", ""},
     {"", "1.000,00", "10,00", "115,00", "895,00"}},
    {"15 finance 20%",
     P::Finanziaria20,
     std::nullopt,
     {"", "1.000,00", "", "", ""},
     {"", "1.000,00", "0,00", "46,00", "954,00"}},
    {"15 Totale from the unrounded withholding",
     P::Finanziaria20,
     std::nullopt,
     {"", "0,50", "", "", ""},
     {"", "0,50", "0,00", "0,02", "0,48"}},
};

} // namespace

TEST(TotaliFattura, EveryTypeGivesItsFigures)
{
    for (const Caso &c : kCasi) {
        SCOPED_TRACE(c.nome);
        // calcolaTotali changes the boxes in place, so each row works on a copy and the table
        // stays constant.
        CaselleTotali caselle = c.prima;
        // EXPECT and not ASSERT, so that a wrong return value does not hide the box comparisons or
        // the remaining rows.
        EXPECT_EQ(calcolaTotali(c.procedura, ingressi(c.lordo), caselle), c.riesce);
        // The boxes are compared as text, so formatting counts: "0" and "0,00" are different
        // results. A zero price gives "0" as VAT, a type 3 price of 8.500,00 gives "0,00".
        EXPECT_EQ(caselle.esente, c.attese.esente);
        EXPECT_EQ(caselle.imponibile, c.attese.imponibile);
        EXPECT_EQ(caselle.iva, c.attese.iva);
        EXPECT_EQ(caselle.ritenuta, c.attese.ritenuta);
        EXPECT_EQ(caselle.totale, c.attese.totale);
    }
}

// Whatever the figures, exempt part, taxable amount and VAT of a split add up
// to the total to the cent.
TEST(TotaliFattura, TheSplitsAlwaysAddUpToTheTotal)
{
    // With the exempt part in the split, or outside it.
    const std::pair<P, bool> procedure[] = {
        {P::Iva, false},  {P::Disabili, false},    {P::Noleggio, false},           {P::IvaEsente, true},
        {P::Art13, true}, {P::SpeseAgenzia, true}, {P::SpeseAgenziaDisabili, true}};
    for (const auto &[p, conEsente] : procedure) {
        // Totals run from 0,30 to 5.199,91 in steps of 4,81, which passes through every cent
        // ending. The lowest ones lie below the 1,05 exempt part, so for IvaEsente the rest to be
        // split is negative and must still add up.
        for (int centesimi = 1; centesimi < 40000; centesimi += 37) {
            const QString lordo = importo::mostra(Currency::fromCents(centesimi * 13 + 17));
            IngressiTotali in = ingressi(std::nullopt);
            in.lordo = *importo::leggi(lordo);
            // The total goes in twice: the agency fee procedures start from the Totale box, the
            // others from in.lordo. Filling both lets one loop drive them all.
            CaselleTotali c{"1,05", "", "", "", lordo};
            // Must be an ASSERT: the lines below dereference the parsed boxes, which may hold
            // nothing readable after a failure.
            ASSERT_TRUE(calcolaTotali(p, in, c)) << int(p) << " " << lordo.toStdString();
            // Procedures marked false leave the 1,05 in Esente untouched and outside their split.
            // Adding it would make the sum 1,05 too high.
            const Currency esente = conEsente ? *importo::leggi(c.esente) : Currency();
            EXPECT_EQ(importo::somma({esente, *importo::leggi(c.imponibile), *importo::leggi(c.iva)}),
                      *importo::leggi(c.totale))
                << int(p) << " " << lordo.toStdString();
        }
    }
}

TEST(TotaliFattura, UnreadableRateWritesNothing)
{
    for (const char *aliquota : {"", "ventidue"}) {
        IngressiTotali in = ingressi("10.000,00");
        in.aliquotaIva = aliquota;
        // Five different values, so that a write to any box or a swap between two shows up in the
        // comparison.
        CaselleTotali c{"1", "2", "3", "4", "5"};
        const CaselleTotali prima = c;
        EXPECT_FALSE(calcolaTotali(P::Iva, in, c));
        EXPECT_EQ(c, prima);
    }
    IngressiTotali in = ingressi(std::nullopt);
    // The missing rate alone must cause the failure here: the table has the same procedure
    // succeeding without a price.
    in.aliquotaRitenuta.reset();
    CaselleTotali c{"", "1.000,00", "", "", ""};
    EXPECT_FALSE(calcolaTotali(P::Finanziaria50, in, c));
    EXPECT_EQ(c.ritenuta, "");
}

TEST(TotaliFattura, BoxEventsRunTheProcedureOfTheType)
{
    using C = CasellaTotali;
    using E = EventoCasella;
    // An attesa of nullopt means the event must run nothing at all.
    struct Evento {
        const char *tipo;
        C casella;
        E evento;
        std::optional<P> attesa;
        bool soloSeMancante = false;
    };
    // Leaving a box and pressing Enter in it can run different procedures. For type 5, leaving Iva
    // runs Finanziaria50, which resets a typed 10,00 to 0,00 and gives 885,00 in the table above.
    // Enter runs the recalculation, which keeps it and gives 895,00. The " 4" row requires the
    // type to match exactly, blanks included.
    const Evento eventi[] = {
        {"4", C::Esente, E::Uscita, P::Provvigioni},
        {"4", C::Imponibile, E::Invio, P::Provvigioni},
        {"4", C::Iva, E::Uscita, P::Provvigioni, true},
        {"4", C::Iva, E::Invio, P::RicalcolaProvvigioni}, // a typed VAT goes into the total
        {"4", C::Ritenuta, E::Uscita, P::RicalcolaProvvigioni},
        {"5", C::Iva, E::Uscita, P::Finanziaria50},
        {"5", C::Iva, E::Invio, P::RicalcolaFinanziaria50},
        {"5", C::Ritenuta, E::Invio, P::RicalcolaFinanziaria50},
        {"15", C::Esente, E::Uscita, std::nullopt},
        {"15", C::Esente, E::Invio, P::Finanziaria20},
        {"15", C::Ritenuta, E::Uscita, P::Finanziaria20},
        {"8", C::Esente, E::Invio, P::SpeseAgenzia},
        {"10", C::Esente, E::Uscita, P::SpeseAgenziaDisabili},
        {"8", C::Imponibile, E::Uscita, std::nullopt},
        {"12", C::Esente, E::Uscita, P::MargineEsente},
        {"12", C::Esente, E::Invio, std::nullopt},
        {"13", C::Esente, E::Uscita, P::IvaEsente},
        {"2", C::Esente, E::Uscita, std::nullopt},
        {"30", C::Imponibile, E::Uscita, std::nullopt},
        {" 4", C::Imponibile, E::Uscita, std::nullopt},
    };
    for (const Evento &e : eventi) {
        // The box and event appear in the trace as their enum numbers, so read them against the
        // order of the enumerators.
        SCOPED_TRACE(std::string(e.tipo) + " " + std::to_string(int(e.casella)) + " " +
                     std::to_string(int(e.evento)));
        const auto azione = azioneEvento(e.tipo, e.casella, e.evento);
        // Stops on a mismatch because attesa is dereferenced below whenever there is an action.
        ASSERT_EQ(azione.has_value(), e.attesa.has_value());
        if (azione) {
            EXPECT_EQ(azione->procedura, *e.attesa);
            EXPECT_EQ(azione->soloSeIvaMancante, e.soloSeMancante);
            // A VAT present when the Iva box is left goes into the total.
            EXPECT_EQ(azione->seIvaPresente.has_value(), e.soloSeMancante);
        }
    }
}

TEST(TotaliFattura, CommissionVatIsMissingOnlyWhenZeroOrUnreadable)
{
    // Text that is no amount counts as missing, just like an empty box or a zero.
    for (const char *mancante : {"", "0", "0,00", "abc"})
        EXPECT_TRUE(ivaMancante(mancante)) << mancante;
    // Read the Italian way: 0,50 is fifty cents, 1.234,56 over a thousand.
    for (const char *presente : {"0,50", "200,00", "1.234,56"})
        EXPECT_FALSE(ivaMancante(presente)) << presente;
}

TEST(TotaliFattura, LookUpRunsTheProcedureOfItsType)
{
    EXPECT_EQ(proceduraDellaRicerca("2"), P::Iva);
    EXPECT_EQ(proceduraDellaRicerca("20"), P::Noleggio);
    // Type 16 shares the procedure that the table exercises with the type 6 rows.
    EXPECT_EQ(proceduraDellaRicerca("16"), P::NonImponibile);
    EXPECT_EQ(proceduraDellaRicerca("10"), P::SpeseAgenziaDisabili);
    // Having a procedure is not enough for a look-up to run one: type 13 runs IvaEsente when
    // Esente is left, yet gives nothing here.
    for (const char *nessuna : {"5", "15", "30", "13", ""})
        EXPECT_FALSE(proceduraDellaRicerca(nessuna).has_value()) << nessuna;
}
