// The dossier's rules without a window: cost sums, lire tooltips, dates on
// save, trade-in record, province codes and search prefixes.
#include <gtest/gtest.h>

#include <QHash>

#include "Currency.h"
#include "DossierTables.h"
#include "PraticaLogic.h"
#include "frmClientiListe.h"

using namespace pratica;

namespace {

// Stands in for the window: the returned function answers a box number with its text, and a box
// missing from the hash with an empty string. The hash is captured by value because callers pass
// temporaries.
std::function<QString(int)> costi(QHash<int, QString> testi)
{
    return [testi](int i) { return testi.value(i); };
}

} // namespace

TEST(PraticaSommeCosti, ByTheBoxLeft)
{
    // The costs are boxes 43, 44 and 63: 100 + 50 + 0 = 150. The display price adds purchase price
    // 61 and margin 45: 1000 + 150 + 300 = 1450. The old 7 in box 46 enters neither.
    const QHash<int, QString> base = {{61, "1000"}, {43, "100"}, {44, "50"},
                                      {63, "0"},    {45, "300"}, {46, "7"}};
    // An empty optional means that no sum is given for that box, which differs from a sum of zero.
    struct Caso {
        int lasciata;
        std::optional<QString> spese;
        std::optional<QString> esposto;
    };
    const Caso casi[] = {
        {44, "150", "1450"}, // a cost: both sums
        {43, "150", "1450"},
        {63, "150", "1450"},
        {45, std::nullopt, "1450"},       // the margin: only the display price
        {61, std::nullopt, std::nullopt}, // the purchase price: nothing
        {2, std::nullopt, std::nullopt},
    };
    for (const Caso &c : casi) {
        const SommeCosti s = sommeCosti(c.lasciata, costi(base));
        EXPECT_EQ(s.totaleSpese, c.spese) << c.lasciata;
        EXPECT_EQ(s.prezzoEsposto, c.esposto) << c.lasciata;
    }
}

TEST(PraticaSommeCosti, ReadsItalianAmountsAndEmptyBoxesAsZero)
{
    // 1000,50 + 100,25 = 1100,75: the thousands dot is read but not written back. Box 63 is
    // missing, 44 is empty and 45 is blank; each counts as zero.
    const SommeCosti s = sommeCosti(43, costi({{61, "1.000,50"}, {43, "100,25"}, {44, ""}, {45, "  "}}));
    EXPECT_EQ(s.totaleSpese, QString("100,25"));
    EXPECT_EQ(s.prezzoEsposto, QString("1100,75"));
}

TEST(PraticaSommeCosti, TotalCostsAsTypedNotTheNewSum)
{
    // The display price takes the costs as typed, not the total box.
    const SommeCosti s =
        sommeCosti(45, costi({{61, "10"}, {43, "1"}, {44, "2"}, {63, "3"}, {45, "4"}, {46, "999"}}));
    // 10 + 1 + 2 + 3 + 4 = 20. Taking box 46 in place of the three costs would give 1013.
    EXPECT_EQ(s.prezzoEsposto, QString("20"));
}

TEST(PraticaSommeCosti, ABoxSalvaWouldRefuseLeavesTheSums)
{
    // The refused text sits in box 43 while box 44 is the one left: a bad cost in another box
    // holds back both sums.
    for (const char *rifiutato : {"cento", "1 234,56", "-,5", "-5", "123.456.789.012.345,00"}) {
        const SommeCosti s = sommeCosti(44, costi({{61, "1000"}, {43, rifiutato}, {44, "50"}}));
        EXPECT_FALSE(s.totaleSpese) << rifiutato;
        EXPECT_FALSE(s.prezzoEsposto) << rifiutato;
    }
    // The margin may be below nothing, a cost may not.
    const SommeCosti s = sommeCosti(45, costi({{61, "1000"}, {43, "1.234,56"}, {45, "-,5"}}));
    // 1000 + 1234,56 - 0,50 = 2234,06; the same -,5 was refused above as a cost.
    EXPECT_EQ(s.prezzoEsposto, QString("2234,06"));
}

TEST(PraticaSommeCosti, ASumPastWhatAnAmountHoldsLeavesTheSums)
{
    // Both cases reach 1.000.000.000.000.000. In the first the costs alone do; in the second it
    // takes the purchase price, and the sum of the costs is withheld along with the display price.
    const struct {
        const char *caso;
        std::initializer_list<std::pair<int, QString>> testi;
    } casi[] = {
        {"costs", {{43, "500.000.000.000.000"}, {44, "500.000.000.000.000"}, {45, "1"}}},
        {"display price", {{61, "500.000.000.000.000"}, {43, "500.000.000.000.000"}, {46, "1"}}},
    };
    for (const auto &c : casi) {
        const SommeCosti s = sommeCosti(44, costi(c.testi));
        EXPECT_FALSE(s.totaleSpese) << c.caso;
        EXPECT_FALSE(s.prezzoEsposto) << c.caso;
    }
}

TEST(PraticaLire, Tooltip)
{
    // The fixed rate is 1936,27 lire to the euro: 1000,50 gives 1937238,135, shown without
    // decimals.
    EXPECT_EQ(tooltipLire("1000"), QString("Lire 1.936.270"));
    EXPECT_EQ(tooltipLire("1.000,50"), QString("Lire 1.937.238"));
    // An amount that comes to zero lire keeps the word without a digit: 0,0001 is about 0,19 lire.
    // Text that is not an amount, or no text, gives no tooltip.
    EXPECT_EQ(tooltipLire("0"), QString("Lire "));
    EXPECT_EQ(tooltipLire("0,0001"), QString("Lire "));
    EXPECT_FALSE(tooltipLire("mille"));
    EXPECT_FALSE(tooltipLire(""));
}

TEST(PraticaAggiornaDate, AllEmptyGivesNullEverywhere)
{
    const EsitoDate e = aggiornaDate([](const QString &) { return QString(); });
    ASSERT_TRUE(e.ok);
    // Empty boxes still yield their fields, each with a null value, and this holds for the plain
    // text of RepertorioAcquisto too. The size is asserted because at(1) below needs the entries.
    ASSERT_EQ(e.valori.size(), 14);
    for (const CampoValore &v : e.valori)
        EXPECT_FALSE(v.value.isValid()) << v.field.toStdString();
    EXPECT_EQ(e.valori.at(1).field, "RepertorioAcquisto");
}

TEST(PraticaAggiornaDate, ReadsEachBoxIntoItsField)
{
    // The day comes first, so 1/2/2020 is 1 February. Blanks around a date are dropped, blanks
    // alone count as empty, and the year 70 is read as 1970. Box 41 is plain text and passes as
    // typed.
    const QHash<QString, QString> testi = {{"txtFields(33)", "1/2/2020"},   {"txtFields(41)", "PR 12"},
                                           {"txtFields(74)", "05/03/2021"}, {"txtFields(88)", " 31/08/2021 "},
                                           {"txtFields(65)", "   "},        {"txtDataNascita", "3/4/70"}};
    const EsitoDate e = aggiornaDate([&](const QString &b) { return testi.value(b); });
    ASSERT_TRUE(e.ok);
    QHash<QString, QVariant> valori;
    for (const CampoValore &v : e.valori)
        valori.insert(v.field, v.value);
    EXPECT_EQ(valori.value("DataPratica"), QVariant(QDate(2020, 2, 1)));
    EXPECT_EQ(valori.value("RepertorioAcquisto"), QVariant(QString("PR 12")));
    EXPECT_EQ(valori.value("DataVendita"), QVariant(QDate(2021, 3, 5)));
    EXPECT_EQ(valori.value("DataScadenzaComunicazione"), QVariant(QDate(2021, 8, 31)));
    EXPECT_FALSE(valori.value("DataImmatricolazione").isValid());
    EXPECT_EQ(valori.value("NascitaIntestatario"), QVariant(QDate(1970, 4, 3)));
}

TEST(PraticaAggiornaDate, ABadDateStopsEverythingAndNamesItsBox)
{
    const QHash<QString, QString> testi = {{"txtFields(33)", "01/01/2024"}, {"txtFields(52)", "abc"}};
    const EsitoDate e = aggiornaDate([&](const QString &b) { return testi.value(b); });
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.box, "txtFields(52)");
    // The good date in box 33 is not returned either: after a failure there is no partial list to
    // save.
    EXPECT_TRUE(e.valori.isEmpty());
    EXPECT_TRUE(e.messaggio.contains("DATA CARICO")) << e.messaggio.toStdString();
    EXPECT_TRUE(e.messaggio.contains("abc"));
}

TEST(PraticaControllaCaselle, DatesAmountsAndLengths)
{
    pratica::declareDossierTables();
    struct Caso {
        const char *box;
        const char *testo;
        const char *caption; // nullptr: accepted
    };
    // 31 February does not exist, 12,500,00 has two decimal commas, and AGR is a letter too long
    // for a province code. Where a caption is given, the message must contain it.
    const Caso casi[] = {
        {"txtFields(82)", "31/02/2021", "DATA CONS. C.D.C."},
        {"txtFields(84)", "12/05/2021", nullptr},
        {"txtFields(61)", "12.500,00", nullptr},
        {"txtFields(61)", "12,500,00", "PREZZO ACQUISTO"},
        // As many whole digits as the Currency field keeps, and no more.
        {"txtFields(61)", "99.999.999.999.999,99", nullptr},
        {"txtFields(61)", "999.999.999.999.999,99", "PREZZO ACQUISTO"},
        {"txtFields(30)", "AGR", "PROV. CLIENTE"},
        {"txtFields(30)", "AG", nullptr},
        {"txtCognome", "", nullptr},
    };
    for (const Caso &c : casi) {
        // Just one box has text; the others are empty and accepted, so a refusal comes from the
        // box of the case.
        const EsitoCaselle e =
            controllaCaselle([&](const QString &b) { return b == c.box ? QString(c.testo) : QString(); });
        EXPECT_EQ(e.ok, c.caption == nullptr) << c.box << " " << c.testo;
        if (c.caption) {
            EXPECT_EQ(e.box, c.box);
            EXPECT_TRUE(e.messaggio.contains(c.caption)) << e.messaggio.toStdString();
        }
    }
}

TEST(PraticaProvincia, ListEntryBecomesItsCode)
{
    // The code is the part before the hyphen, in capitals. A name without a hyphen is brought to
    // two letters as well: Agrigento gives AG.
    EXPECT_EQ(registri::siglaProvincia("AG - Agrigento"), "AG");
    EXPECT_EQ(registri::siglaProvincia("rm - Roma"), "RM");
    EXPECT_EQ(registri::siglaProvincia("MI"), "MI");
    EXPECT_EQ(registri::siglaProvincia(""), "");
    EXPECT_EQ(registri::siglaProvincia("Agrigento"), "AG");
}

TEST(PraticaPermutaCampi, FieldsOfTheNewDossier)
{
    const DatiPermuta d{"FIAT",       "PANDA",  "AB123CD", "31/03/2022", "10/01/2022", "ROSSI MARIO",
                        "VIA ROMA 1", "TORINO", "10100",   "TO",         "2.500,00"};
    const QList<CampoValore> campi = campiPermuta(d, 7, QDate(2024, 5, 6));
    QStringList ordine;
    QHash<QString, QVariant> valori;
    for (const CampoValore &c : campi) {
        ordine << c.field;
        valori.insert(c.field, c.value);
    }
    // ordine keeps the sequence, which the hash loses; comparing the whole list also catches an
    // extra or repeated field.
    EXPECT_EQ(ordine, QStringList({"NumRif", "DataPratica", "Marca", "Modello", "Targa", "DataScadenzaBollo",
                                   "DataCarico", "Fornitore", "IndirizzoFornitore", "CittaFornitore",
                                   "CapFornitore", "ProvFornitore", "PrezzoAcquisto"}));
    EXPECT_EQ(valori.value("NumRif"), QVariant(7));
    EXPECT_EQ(valori.value("DataPratica"), QVariant(QDate(2024, 5, 6)));
    EXPECT_EQ(valori.value("DataScadenzaBollo"), QVariant(QDate(2022, 3, 31)));
    EXPECT_EQ(valori.value("DataCarico"), QVariant(QDate(2022, 1, 10)));
    EXPECT_EQ(valori.value("PrezzoAcquisto").value<Currency>(), Currency::fromCents(250000));
}

TEST(PraticaPermutaCampi, UnreadableDateOrValueIsLeftOut)
{
    DatiPermuta d;
    d.consegna = "domani";
    d.importo = "tanto";
    d.scadenzaBollo = "";
    QStringList campi;
    for (const CampoValore &c : campiPermuta(d, 1, QDate(2024, 1, 1)))
        campi << c.field;
    // Unlike aggiornaDate(), which lists an empty date with a null value, campiPermuta() drops the
    // field altogether. The supplier's name stays in the list even when empty.
    EXPECT_FALSE(campi.contains("DataCarico"));
    EXPECT_FALSE(campi.contains("DataScadenzaBollo"));
    EXPECT_FALSE(campi.contains("PrezzoAcquisto"));
    EXPECT_TRUE(campi.contains("Fornitore"));
}
