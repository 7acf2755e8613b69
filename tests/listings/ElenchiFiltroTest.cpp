// The filter modes of both filter windows: the dossiers each selects, with
// both date bounds inclusive, the title and the listing code; the checks of
// the typed dates; typed names as plain bound values.
#include <algorithm>

#include "DataControl.h"
#include "ElenchiTestUtil.h"
#include "FiltroElenchi.h"

using namespace elenchitest;
using namespace elenchi;

namespace {

// The NumRif of the dossiers a selection reads, in its order.
QList<int> numeri(const SelezioneElenco &s)
{
    QList<int> out;
    auto rs = Database::open(QStringLiteral("Pratiche.mdb"))
                  ->openRecordset(s.sql, RecordsetType::Snapshot, s.parametri);
    // The end is tested before the first read, so a selection that finds nothing gives an empty
    // list, which is what the rows expecting {} compare with.
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(QStringLiteral("NumRif")).toInt();
    return out;
}

} // namespace

// Adds nothing to ElenchiTest but a suite name of its own. Dossiers 1 to 5, which the tests below
// expect, are in place before a test body starts, so a change to that shared data changes the
// expected lists here.
class ElenchiFiltro : public ElenchiTest
{
};

// Each row goes through preparaFiltro and the statement that comes back is then run on the
// database, so both the mode's criteria and its order are checked. The bounds show in the first
// rows: January gives 2, 5, 1; from 02/01 dossier 2 is gone, up to 30/01 dossier 1 is gone, so the
// sales of the two end days count. DAL after AL is no error, the selection is just empty.
TEST_F(ElenchiFiltro, EveryModeSelectsItsDossiersWithInclusiveBounds)
{
    // finestra 0 takes the modes of modiElenco, any other value those of modiElenco1. modo is what
    // the window asks for and codice the listing code it must lead to, and the two need not agree:
    // 5000 leads to 500, and 4 to 5 in the first window but to 9 in the second. attese stands in
    // the order of the selection; a null titolo leaves the title unchecked.
    struct Caso {
        int finestra;
        const char *modo, *dal, *al, *canale;
        QList<int> attese;
        const char *titolo;
        const char *codice;
    } casi[] = {
        {0,
         "",
         "01/01/2024",
         "31/01/2024",
         "",
         {2, 5, 1},
         "Elenco Veicoli Venduti dal 01/01/2024 al 31/01/2024",
         "2"},
        // The sales of the first and of the last day drop out one bound at a time.
        {0,
         "",
         "02/01/2024",
         "31/01/2024",
         "",
         {5, 1},
         "Elenco Veicoli Venduti dal 02/01/2024 al 31/01/2024",
         "2"},
        {0,
         "",
         "01/01/2024",
         "30/01/2024",
         "",
         {2, 5},
         "Elenco Veicoli Venduti dal 01/01/2024 al 30/01/2024",
         "2"},
        {0,
         "",
         "31/01/2024",
         "01/01/2024",
         "",
         {},
         "Elenco Veicoli Venduti dal 31/01/2024 al 01/01/2024",
         "2"},
        {0,
         "5000",
         "01/01/2024",
         "31/01/2024",
         "",
         {5, 1},
         "Elenco vendite con Iva dal 01/01/2024 al 31/01/2024",
         "500"},
        {0,
         "6000",
         "01/01/2024",
         "31/01/2024",
         "",
         {2},
         "Elenco vendite con margine dal 01/01/2024 al 31/01/2024",
         "600"},
        {0,
         "2000",
         "01/01/2024",
         "31/01/2024",
         "",
         {2, 1, 3},
         "Elenco veicoli acquistati dal 01/01/2024 al 31/01/2024",
         "2000"},
        {0, "10000", "1/1/2024", "31/1/2024", "", {3}, "Elenco veicoli in giacenza al 31/1/2024", "1"},
        {0,
         "100",
         "01/01/2024",
         "31/01/2024",
         "",
         {1, 3},
         "Elenco acquisti con Iva01/01/2024 al 31/01/2024",
         "100"},
        {0,
         "200",
         "01/01/2024",
         "31/01/2024",
         "",
         {2},
         "Elenco veicoli acquistati con margine 01/01/2024 al 31/01/2024",
         "200"},
        {0,
         "3",
         "01/01/2024",
         "31/01/2024",
         "",
         {3},
         "Elenco veicoli in scadenza bollo dal 01/01/2024 al 31/01/2024",
         "3"},
        {0, "4", "", "", "L'AQUILA", {4}, "Elenco veicoli L'AQUILA", "5"},
        {0, "4", "", "", "", {}, "Elenco veicoli ", "5"},
        // By the purchase invoice date: the OPEL of 31/12/2023 entered the year before.
        {0,
         "8000",
         "01/01/2024",
         "31/01/2024",
         "SEDE",
         {1, 3},
         "Elenco veicoli acquistati dal 01/01/2024 al 31/01/2024 per SEDE",
         "55"},
        {0,
         "8000",
         "01/01/2023",
         "31/12/2023",
         "SEDE",
         {5},
         "Elenco veicoli acquistati dal 01/01/2023 al 31/12/2023 per SEDE",
         "55"},
        {0,
         "9000",
         "01/01/2024",
         "31/01/2024",
         "L'AQUILA",
         {2},
         "Elenco veicoli venduti dal 01/01/2024 al 31/01/2024 per L'AQUILA",
         "56"},
        // Wildcards typed into the channel act as the like operator's: * any
        // run, ? any one character, [x] the character itself; % and _ are
        // plain characters there.
        {0,
         "9000",
         "01/01/2024",
         "31/01/2024",
         "S*",
         {5, 1},
         "Elenco veicoli venduti dal 01/01/2024 al 31/01/2024 per S*",
         "56"},
        {0, "9000", "01/01/2024", "31/01/2024", "*AQ*", {2}, nullptr, "56"},
        {0, "9000", "01/01/2024", "31/01/2024", "?EDE", {5, 1}, nullptr, "56"},
        {0, "9000", "01/01/2024", "31/01/2024", "[S]EDE", {5, 1}, nullptr, "56"},
        {0, "9000", "01/01/2024", "31/01/2024", "S%", {}, nullptr, "56"},
        {0, "9000", "01/01/2024", "31/01/2024", "SED_", {}, nullptr, "56"},
        {0, "9000", "01/01/2024", "31/01/2024", "[*]", {}, nullptr, "56"},
        {0, "4", "", "", "L'A*", {4}, nullptr, "5"},
        {1, "1", "", "", "AUTO*", {3}, nullptr, "6"},
        {0,
         "9000",
         "01/01/2024",
         "31/01/2024",
         "sede",
         {5, 1},
         "Elenco veicoli venduti dal 01/01/2024 al 31/01/2024 per sede",
         "56"},
        {1, "1", "", "", "AUTO ROSSI", {3}, "Elenco Veicoli in Carico a AUTO ROSSI", "6"},
        {1,
         "2",
         "01/01/2024",
         "31/01/2024",
         "GARAGE SUD",
         {4},
         "Elenco Veicoli in Giacenza da GARAGE SUD dal 01/01/2024 al 31/01/2024",
         "7"},
        {1,
         "3",
         "01/01/2024",
         "31/01/2024",
         "GARAGE SUD",
         {1, 2},
         "Elenco Veicoli Venduti da GARAGE SUD dal 01/01/2024 al 31/01/2024",
         "8"},
        {1,
         "4",
         "01/01/2024",
         "31/01/2024",
         "FIN SPA",
         {1, 2},
         "Elenco Veicoli Venduti con finanziamento FIN SPA dal 01/01/2024 al 31/01/2024",
         "9"},
        {1,
         "5",
         "01/01/2024",
         "05/02/2024",
         "AG. NORD",
         {1, 2},
         "Elenco C.D.P Consegnati a AG. NORD dal 01/01/2024 al 05/02/2024",
         "10"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.dal + "-" + c.al + " " + c.canale);
        // The dates go in exactly as typed: 1/1/2024 without leading zeros is accepted, and the
        // title of mode 10000 repeats 31/1/2024 in that form.
        const FiltroElenco f{QString::fromLatin1(c.modo), QString::fromLatin1(c.dal),
                             QString::fromLatin1(c.al), QString::fromUtf8(c.canale)};
        const EsitoFiltro e = preparaFiltro(c.finestra == 0 ? modiElenco() : modiElenco1(), f);
        // Has to stop the test: std::get on a variant that holds a refusal would throw.
        ASSERT_TRUE(std::holds_alternative<SelezioneElenco>(e));
        const SelezioneElenco &s = std::get<SelezioneElenco>(e);
        // QList compares item by item, so {5, 1} and {1, 5} differ and a wrong sort order fails
        // here too.
        EXPECT_EQ(numeri(s), c.attese);
        if (c.titolo) {
            EXPECT_EQ(s.titolo, QString::fromUtf8(c.titolo));
        }
        EXPECT_EQ(s.codice, QString::fromLatin1(c.codice));
        EXPECT_EQ(s.contesto.dal, f.dal);
        EXPECT_EQ(s.contesto.al, f.al);
        EXPECT_EQ(s.contesto.canale, f.canale);
        // Nothing typed is part of the statement.
        EXPECT_FALSE(s.sql.contains(QStringLiteral("2024")));
        // contains() is true for an empty string, so a row without a channel has to be left out or
        // it would fail whatever the statement says.
        if (!f.canale.isEmpty()) {
            EXPECT_FALSE(s.sql.contains(f.canale)) << s.sql.toStdString();
        }
    }
}

// Only preparaFiltro is called, no recordset is opened. An empty box and an unreadable date have
// messages of their own, and both concern only the modes that use dates: mode 4 runs even with xx
// and yy typed in the boxes. Mode 7777 is refused although its dates are good.
TEST_F(ElenchiFiltro, DatesAreCheckedBeforeAnyQuery)
{
    struct Caso {
        int finestra;
        const char *modo, *dal, *al;
        const char *messaggio; // empty: the filter runs
    } casi[] = {
        {0, "", "", "31/01/2024", "Inserire le date per il filtro !!!!"},
        {0, "2000", "01/01/2024", "", "Inserire le date per il filtro !!!!"},
        {0, "", "32/01/2024", "31/01/2024",
         "Data non valida (gg/mm/aaaa) nella casella \"DAL\": 32/01/2024 !!!"},
        {0, "5000", "01/01/2024", "31/13/2024",
         "Data non valida (gg/mm/aaaa) nella casella \"AL\": 31/13/2024 !!!"},
        {0, "100", "01/01/2024", "oggi'--", "Data non valida (gg/mm/aaaa) nella casella \"AL\": oggi'-- !!!"},
        {0, "4", "", "", ""},
        {0, "4", "xx", "yy", ""},
        {1, "1", "", "", ""},
        {1, "2", "", "31/01/2024", "Inserire le date per il filtro !!!!"},
        {1, "5", "01/01/2024", "1/2", "Data non valida (gg/mm/aaaa) nella casella \"AL\": 1/2 !!!"},
        {0, "7777", "01/01/2024", "31/01/2024", "Elenco non previsto (modo \"7777\") !!!"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.dal + "-" + c.al);
        const EsitoFiltro e = preparaFiltro(c.finestra == 0 ? modiElenco() : modiElenco1(),
                                            {QString::fromLatin1(c.modo), QString::fromLatin1(c.dal),
                                             QString::fromLatin1(c.al), QStringLiteral("SEDE")});
        if (*c.messaggio) {
            ASSERT_TRUE(std::holds_alternative<FiltroNonValido>(e));
            EXPECT_EQ(std::get<FiltroNonValido>(e).messaggio, QString::fromUtf8(c.messaggio));
        } else {
            EXPECT_TRUE(std::holds_alternative<SelezioneElenco>(e));
        }
    }
}

// FILTRA on a period reads that period from an index, whatever its date:
// its count and its first screenful never read the whole table.
TEST_F(ElenchiFiltro, EveryPeriodIsReadFromAnIndex)
{
    // The lists are taken by address, so nothing is copied and both pairs have one type, as the
    // braced list needs. Modes are read from the lists themselves: a dated mode added to either is
    // covered without a change here.
    for (const auto &[finestra, modi] : {std::pair{0, &modiElenco()}, std::pair{1, &modiElenco1()}})
        for (const ModoFiltro &m : *modi) {
            if (!m.usaDate)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(finestra).arg(m.modo, m.campoData).toStdString());
            const EsitoFiltro e =
                preparaFiltro(*modi, {m.modo, QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"),
                                      QStringLiteral("SEDE")});
            ASSERT_TRUE(std::holds_alternative<SelezioneElenco>(e));
            const SelezioneElenco &s = std::get<SelezioneElenco>(e);
            auto db = Database::open(QStringLiteral("Pratiche.mdb"));
            // Opening, counting and reading all happen inside the lambda, so that the statements
            // they run are among those whose plans come back.
            const auto piani = testsupport::plansOf(db->handle(), QStringLiteral("Pratica"), [&] {
                auto rs = db->openRecordset(s.sql, RecordsetType::Dynaset, s.parametri);
                // The count comes first, then at most 64 rows are read by position; min keeps a
                // short period within its rows, for example 0 to 2 when three are found.
                const int n = rs->recordCount();
                for (int p = 0; p < std::min(n, 64); ++p)
                    rs->valueAt(p, 0);
            });
            // With no plan at all the loop below would pass without having checked anything.
            ASSERT_FALSE(piani.isEmpty());
            for (const auto &p : piani)
                EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN Pratica"))) << p.sql.toStdString() << "\n"
                                                                              << p.plan.toStdString();
        }
}

// The usual "no end" date is a day like any other: AL 31/12/9999 takes every
// sale from DAL on, in each dated mode, as 31/12/9998 does.
TEST_F(ElenchiFiltro, TheLastDayADateHoldsIsABoundLikeAnyOther)
{
    // Dossier 20 is loaded in 2027 and sold on 31/12/9999, dossier 21 is unsold and loaded on
    // 31/12/9999. So 20 is expected among the sales only, and 21 only in the stock of mode 10000.
    elenchitest::pratica({{"NumRif", 20},
                          {"Marca", "LANCIA"},
                          {"Modello", "YPSILON"},
                          {"Canale", "SEDE"},
                          {"Venduta", true},
                          {"DataCarico", g(2, 1, 2027)},
                          {"DataVendita", g(31, 12, 9999)}});
    elenchitest::pratica(
        {{"NumRif", 21}, {"Marca", "FIAT"}, {"Venduta", false}, {"DataCarico", g(31, 12, 9999)}});
    // The pairs differ by the last day: up to 31/12/9999 dossier 20 is in, up to 31/12/9998 it is
    // out, and DAL equal to AL takes that single day. No day with a four-digit year follows
    // 31/12/9999, so a bound that relied on the next day is put to the test here. For mode 10000
    // one day less, 30/12/9999, loses dossier 21.
    const struct {
        const char *modo, *dal, *al;
        QList<int> attese;
    } casi[] = {
        {"", "01/01/2024", "31/12/9999", {2, 5, 1, 20}}, {"", "01/01/2024", "31/12/9998", {2, 5, 1}},
        {"", "31/12/9999", "31/12/9999", {20}},          {"9000", "01/01/2024", "31/12/9999", {2, 5, 1, 20}},
        {"10000", "01/01/2027", "31/12/9999", {21}},     {"10000", "01/01/2027", "30/12/9999", {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.dal + "-" + c.al);
        // The channel * matches every name, so mode 9000 is narrowed by its dates alone and gives
        // SEDE and L'AQUILA together.
        const EsitoFiltro e =
            preparaFiltro(modiElenco(), {QString::fromLatin1(c.modo), QString::fromLatin1(c.dal),
                                         QString::fromLatin1(c.al), QStringLiteral("*")});
        ASSERT_TRUE(std::holds_alternative<SelezioneElenco>(e));
        QList<int> trovate = numeri(std::get<SelezioneElenco>(e));
        // Only membership matters here, so both lists are sorted: {2, 5, 1, 20} is compared as {1,
        // 2, 5, 20}. The expected one is copied first because c is const.
        std::sort(trovate.begin(), trovate.end());
        QList<int> attese = c.attese;
        std::sort(attese.begin(), attese.end());
        EXPECT_EQ(trovate, attese);
    }
}

// A channel's pattern acts as the operator typed it: '#' a digit, "[…]" one
// of a list or a range or none of them; never read as any character. A
// pattern that is none is refused, naming the box.
TEST_F(ElenchiFiltro, AChannelPatternActsAsTyped)
{
    int n = 30;
    for (const char *canale : {"WEB_1", "WEBX1", "WEB1", "WEB7", "R&S", "RAS", "RBS", "RDS"})
        elenchitest::pratica(
            {{"NumRif", ++n}, {"Canale", canale}, {"Venduta", false}, {"DataCarico", g(3, 1, 2024)}});
    // The channels are chosen to tell neighbouring patterns apart. WEB# takes a single digit after
    // WEB, so WEB1 and WEB7 but not WEB_1; WEB#1 finds nothing, as neither _ nor X is a digit.
    // R[A-C]S takes RAS and RBS, and with ! the other two, R&S and RDS. r[a-c]s shows that case
    // does not count. An unclosed bracket and an empty one are refused.
    const struct {
        const char *modello;
        QStringList attesi; // empty with rifiutato: refused
        bool rifiutato;
    } casi[] = {
        {"WEB#", {"WEB1", "WEB7"}, false},
        {"WEB#1", {}, false},
        {"WEB?1", {"WEBX1", "WEB_1"}, false},
        {"R[A-C]S", {"RAS", "RBS"}, false},
        {"R[!A-C]S", {"R&S", "RDS"}, false},
        {"R[AD]S", {"RAS", "RDS"}, false},
        {"r[a-c]s", {"RAS", "RBS"}, false},
        {"WEB[_]1", {"WEB_1"}, false},
        {"R[A-C", {}, true},
        {"R[]S", {}, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.modello);
        const EsitoFiltro e =
            preparaFiltro(modiElenco(), {QStringLiteral("4"), {}, {}, QString::fromUtf8(c.modello)});
        if (c.rifiutato) {
            ASSERT_TRUE(std::holds_alternative<FiltroNonValido>(e));
            const FiltroNonValido &no = std::get<FiltroNonValido>(e);
            // A refused pattern sets nome and names the CANALE box, as a refused date names DAL or
            // AL.
            EXPECT_TRUE(no.nome);
            EXPECT_TRUE(no.messaggio.contains(QStringLiteral("\"CANALE\""))) << no.messaggio.toStdString();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<SelezioneElenco>(e));
        QStringList trovati;
        auto rs = Database::open(QStringLiteral("Pratiche.mdb"))
                      ->openRecordset(std::get<SelezioneElenco>(e).sql, RecordsetType::Snapshot,
                                      std::get<SelezioneElenco>(e).parametri);
        for (; !rs->eof(); rs->moveNext())
            trovati << rs->value(QStringLiteral("Canale")).toString();
        // Sorted by character code, and attesi must be written in that order: WEBX1 stands before
        // WEB_1, because X comes before the underscore.
        trovati.sort();
        EXPECT_EQ(trovati, c.attesi);
    }
}
