// The totals of the commission and margin-scheme windows: the worked figures
// of every type as one table, and the procedure each window's look-up runs.
#include <gtest/gtest.h>

#include "RicercaTarga.h"
#include "Importo.h"
#include "TotaliFattura.h"

using namespace fatture;
using namespace regolefatture;
using P = ProceduraTotali;

namespace {

// The result of importo::leggi is dereferenced unchecked, so pass only text it can read as an
// amount. The tables here use the Italian form, a dot for thousands and a comma for decimals; the
// percentage rates go through it too.
Currency euro(const char *testo)
{
    return *importo::leggi(QString::fromUtf8(testo));
}

// The procedure the look-up of a window runs for a type; nullopt for none.
std::optional<P> dellaRicerca(const QList<RegolaSezione> &sezioni, const QString &tipo)
{
    const RegolaSezione *r = sezioneDelTipo(sezioni, tipo);
    // A type with no row and a row of section Libera or Finanziaria all give nullopt, whatever
    // procedure the row holds. The caller cannot tell these cases apart from the result.
    if (!r || r->sezione == Sezione::Libera || r->sezione == Sezione::Finanziaria)
        return std::nullopt;
    // The row's own procedure wins over the one tied to the type alone. This lets one type run
    // different procedures in two windows, as "9" does in the last check below.
    return r->procedura ? r->procedura : proceduraDellaRicerca(tipo);
}

} // namespace

TEST(TotaliProvvigioni, EveryTypeGivesTheWorkedFigures)
{
    struct Caso {
        const char *nome;
        P procedura;
        const char *lordo; // the dossier's price; nullptr when the type reads none
        CaselleTotali prima;
        CaselleTotali attese; // Esente, Imponibile, Iva, Ritenuta, Totale
    };
    // Rates are 22% VAT, 4% reduced VAT and 23% withholding. "13 after Esente" takes 100 off 1.220
    // first: 1.120 / 1,22 = 918,03, and the VAT is the remaining 201,97. "4 commission" withholds
    // 23% of half the taxable amount, 115, so the total is 1.000 + 220 - 115 = 1.105. "15 finance
    // 20%" withholds 23% of a fifth, 46. A zero price writes a bare "0", not "0,00", and only
    // NonImponibile puts it in Esente as well.
    const Caso casi[] = {
        {"2 price 1220", P::Iva, "1.220,00", {}, {"", "1.000,00", "220,00", "", "1.220,00"}},
        {"2 price 0 keeps Esente and Ritenuta",
         P::Iva,
         "0",
         {"x", "5", "5", "y", "5"},
         {"x", "0", "0", "y", "0"}},
        {"13 as 2", P::Iva, "1.220,00", {}, {"", "1.000,00", "220,00", "", "1.220,00"}},
        {"13 after Esente",
         P::IvaEsente,
         "1.220,00",
         {"100", "", "", "", ""},
         {"100", "918,03", "201,97", "", "1.220,00"}},
        {"14 price 1088", P::Art13, "1.088,00", {}, {"600,00", "400,00", "88,00", "", "1.088,00"}},
        {"9 VAT on top of the price",
         P::DisabiliAggiunta,
         "1.000,00",
         {},
         {"", "1.000,00", "40,00", "", "1.040,00"}},
        {"9 price 0", P::DisabiliAggiunta, "0", {}, {"", "0", "0", "", "0"}},
        {"4 commission",
         P::Provvigioni,
         nullptr,
         {"", "1000", "", "", ""},
         {"", "1.000,00", "220,00", "115,00", "1.105,00"}},
        {"4 typed withholding",
         P::RicalcolaProvvigioni,
         nullptr,
         {"", "1.000,00", "220,00", "100,00", ""},
         {"", "1.000,00", "220,00", "100,00", "1.120,00"}},
        {"5 finance 50%",
         P::Finanziaria50,
         nullptr,
         {"", "1000", "", "", ""},
         {"", "1.000,00", "0,00", "115,00", "885,00"}},
        {"5 Enter keeps the VAT typed",
         P::RicalcolaFinanziaria50,
         nullptr,
         {"", "1.000,00", "10", "115,00", ""},
         {"", "1.000,00", "10,00", "115,00", "895,00"}},
        {"15 finance 20%",
         P::Finanziaria20,
         nullptr,
         {"", "1000", "", "", ""},
         {"", "1.000,00", "0,00", "46,00", "954,00"}},
        {"8 agency fee",
         P::SpeseAgenzia,
         nullptr,
         {"20", "", "", "", "1220"},
         {"20", "983,61", "216,39", "0,00", "1.220,00"}},
        {"10 agency fee for disabled buyers",
         P::SpeseAgenziaDisabili,
         nullptr,
         {"", "", "", "", "1.040,00"},
         {"", "1.000,00", "40,00", "0,00", "1.040,00"}},
        {"12 price less exempt",
         P::MargineEsente,
         "10.000,00",
         {"1.000,00", "", "", "", ""},
         {"1.000,00", "9.000,00", "0,00", "", "10.000,00"}},
        {"12 price 0", P::MargineEsente, "0", {}, {"", "0", "0", "", "0"}},
        {"3 margin", P::Margine, "8.500,00", {}, {"", "8.500,00", "0,00", "", "8.500,00"}},
        {"3 price 0", P::Margine, "0", {}, {"", "0", "0", "", "0"}},
        {"6 7 11 16 price 0", P::NonImponibile, "0", {}, {"0", "0", "0", "", "0"}},
        {"6 7 11 16 price", P::NonImponibile, "8.500,00", {}, {"8.500,00", "0,00", "0,00", "", "8.500,00"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Built anew for each row, so a price set by one case cannot reach the next.
        IngressiTotali in;
        in.aliquotaIva = "22";
        in.aliquotaDisabili = "4";
        in.aliquotaProvvigioni = euro("22");
        in.aliquotaRitenuta = euro("23");
        // A row without a price leaves lordo unset, which differs from the rows that pass "0".
        if (c.lordo)
            in.lordo = euro(c.lordo);
        // calcolaTotali rewrites the boxes in place, so it works on a copy of the constant row.
        CaselleTotali caselle = c.prima;
        EXPECT_TRUE(calcolaTotali(c.procedura, in, caselle));
        // All the boxes are compared as text, so those a procedure must leave alone are checked
        // too, and so is the format: a typed "1000" has to come back as "1.000,00".
        EXPECT_EQ(caselle, c.attese);
    }
}

TEST(TotaliProvvigioni, EachWindowsLookUpRunsTheProcedureOfItsType)
{
    const std::pair<const char *, std::optional<P>> provvigioni[] = {
        {"1", std::nullopt},
        {"2", P::Iva},
        {"3", P::Margine},
        {"4", P::Provvigioni},
        {"5", std::nullopt},
        {"6", P::NonImponibile},
        {"7", P::NonImponibile},
        {"8", P::SpeseAgenzia},
        {"9", P::DisabiliAggiunta},
        {"10", P::SpeseAgenziaDisabili},
        {"11", P::NonImponibile},
        {"12", P::MargineEsente},
        // An exempt amount typed before the plate stays inside the price.
        {"13", P::IvaEsente},
        {"14", P::Art13},
        {"15", std::nullopt},
        {"16", P::NonImponibile},
    };
    for (const auto &[tipo, attesa] : provvigioni) {
        SCOPED_TRACE(tipo);
        // dellaRicerca also gives nullopt for a type with no row, so without this check "1", "5"
        // and "15" would pass even if missing from the window.
        ASSERT_NE(sezioneDelTipo(sezioniProvvigioni(), tipo), nullptr);
        EXPECT_EQ(dellaRicerca(sezioniProvvigioni(), tipo), attesa);
    }
    // With the sixteen different types above all found, this count rules out an extra or repeated
    // row.
    EXPECT_EQ(sezioniProvvigioni().size(), 16);
    EXPECT_EQ(dellaRicerca(sezioniMargine(), "3"), P::Margine);
    EXPECT_EQ(dellaRicerca(sezioniMargine(), "12"), P::MargineEsente);
    EXPECT_EQ(sezioniMargine().size(), 2);
    // The vehicle window keeps its own "9": the VAT inside the price.
    EXPECT_EQ(dellaRicerca(sezioniVeicoli(), "9"), P::Disabili);
}
