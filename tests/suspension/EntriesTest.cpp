// The two entries of the dossier window: purchase and sale rows, the
// question when the dossier is listed, the refusal of a date that ends no
// period, and the failures said as failures.
#include <QFile>

#include "PraticaSnapshot.h"
#include "SuspensionTestUtil.h"

using namespace sosptest;
using namespace esenzione;

namespace {

// A stored dossier as the dossier window gives it.
PraticaSnapshot pratica(qint64 id = 7)
{
    // The purchase reads dataScadenzaEsenzione, dataFatturaAcquisto and repertorioAcquisto; the
    // sale reads dataScadenzaComunicazione, dataRepertorioNotaio and repertorioNotaio. The two
    // groups hold different values, so an entry that reads the wrong group fails: 30/4/2026 gives
    // period 1 of 2026, 31/08/2026 gives period 2.
    PraticaSnapshot p;
    p.idPratica = id;
    p.targa = QStringLiteral("AB 123 CD");
    p.categoria = QStringLiteral("AP");
    p.dataScadenzaEsenzione = QStringLiteral("30/4/2026");
    p.dataFatturaAcquisto = QStringLiteral("02/03/2026");
    p.repertorioAcquisto = QStringLiteral("4521");
    p.cfNotaio = QStringLiteral("NTRMRA70A01H501Z");
    p.dataScadenzaComunicazione = QStringLiteral("31/08/2026");
    p.dataRepertorioNotaio = QStringLiteral("14/07/2026");
    p.repertorioNotaio = QStringLiteral("998");
    p.codFiscIntestatario = QStringLiteral("DNGLCU80A41H501X");
    p.pIvaIntestatario = QStringLiteral("09876543210");
    p.provIntestatario = QStringLiteral("NA");
    return p;
}

// Stands in for the yes/no box. The returned function holds a pointer to this object, so the
// object must outlive it; risposta is read when the question is put, and chieste keeps growing
// over several calls of one test.
struct Domande {
    QStringList chieste;
    bool risposta = true;
    DomandaSiNo operator()()
    {
        return [this](const QString &t, const QString &titolo) {
            // Title and text are joined by ": ", so an expected question begins with "Esenzione:
            // ".
            chieste << titolo + QStringLiteral(": ") + t;
            return risposta;
        };
    }
};

} // namespace

TEST(Periodi, EndDatesGiveTheirPeriodAndOtherDatesNone)
{
    // A null anno marks a date that must give no period. The refused dates include near misses:
    // 29/04 and 01/05 lie on either side of the end 30/04, and 30/12 is one day short of 31/12.
    const struct {
        const char *data;
        const char *anno;
        const char *quadri;
    } casi[] = {{"30/04/2025", "2025", "1"},      {"30/4/2025", "2025", "1"},
                {"31/08/2025", "2025", "2"},      {"31/12/2024", "2024", "3"},
                {"15/05/2025", nullptr, nullptr}, {"29/04/2025", nullptr, nullptr},
                {"01/05/2025", nullptr, nullptr}, {"30/12/2025", nullptr, nullptr},
                {"", nullptr, nullptr},           {"domani", nullptr, nullptr}};
    for (const auto &c : casi) {
        const auto p = periodoDaScadenza(QString::fromLatin1(c.data));
        if (!c.anno) {
            EXPECT_FALSE(p.has_value()) << c.data;
            continue;
        }
        // ASSERT and not EXPECT, since the next lines read through the optional and must not run
        // when it is empty.
        ASSERT_TRUE(p.has_value()) << c.data;
        EXPECT_EQ(p->anno, QLatin1String(c.anno));
        EXPECT_EQ(p->quadrimestre, QLatin1String(c.quadri));
    }
}

TEST(Periodi, TypedYearAndPeriodAreFourDigitsAndOneToThree)
{
    // Blanks around the typed text are dropped: " 2024" and "1 " give 2024 and 1.
    EXPECT_EQ(periodoDigitato(QStringLiteral(" 2024"), QStringLiteral("1 ")), (Periodo{"2024", "1"}));
    // These pairs break the rule in different ways: a short year, a period outside 1 to 3, a
    // wildcard in either box, empty boxes, two digits for the period, and a quote after a good
    // year.
    for (const auto &[a, q] : {std::pair{"24", "1"},
                               {"2024", "4"},
                               {"2024", "*"},
                               {"20*4", "1"},
                               {"", ""},
                               {"2024", "12"},
                               {"2024'", "1"}})
        EXPECT_FALSE(periodoDigitato(QString::fromLatin1(a), QString::fromLatin1(q))) << a << " " << q;
}

TEST(Periodi, CategoryNamesFromTheFullAndTheShortTable)
{
    // The second argument picks the table: true the full one, false the short one. For RM the two
    // tables give quite different names, so passing the wrong flag changes the meaning and not
    // just the length.
    EXPECT_EQ(nomeCategoria("AP", true), QStringLiteral("AUTOVEICOLO PROMISCUO"));
    EXPECT_EQ(nomeCategoria("AP", false), QStringLiteral("AUTOVEICOLO PROM"));
    EXPECT_EQ(nomeCategoria("RM", true), QStringLiteral("MOTRICE"));
    EXPECT_EQ(nomeCategoria("RM", false), QStringLiteral("RIMORCHIO MERCI"));
    // These codes have a name in the full table and none in the short one, where the answer is an
    // empty string.
    for (const char *c : {"MS", "AT", "MT", "TM", "QT"}) {
        EXPECT_FALSE(nomeCategoria(c, true).isEmpty()) << c;
        EXPECT_TRUE(nomeCategoria(c, false).isEmpty()) << c;
    }
    EXPECT_TRUE(nomeCategoria("MO", true).isEmpty());
    EXPECT_TRUE(nomeCategoria("av", true).isEmpty());
}

TEST_F(SuspensionTest, PurchaseFirstTimeThenAgainAfterTheQuestion)
{
    Domande d;
    EsitoVoce e = inserisciAcquisto(pratica(), d());
    EXPECT_TRUE(e.memorizzata);
    EXPECT_EQ(e.messaggio, QStringLiteral("Pratica memorizzata correttamente"));
    EXPECT_TRUE(d.chieste.isEmpty());
    auto righe = righeTabella();
    // The size is asserted before the row is indexed; r then refers into righe, so it must not be
    // read after righe is filled again further down.
    ASSERT_EQ(righe.size(), 1);
    const QVariantMap &r = righe[0];
    EXPECT_EQ(r["NRecord"].toInt(), 7);
    EXPECT_EQ(r["Operazione"], "A");
    // The plate is stored without its blanks: "AB 123 CD" becomes "AB123CD".
    EXPECT_EQ(r["Targa"], "AB123CD");
    EXPECT_EQ(r["Anno"], "2026");
    EXPECT_EQ(r["Quadrimestre"], "1");
    // A first entry takes its category name from the short table; the repeated entry below takes
    // it from the full one.
    EXPECT_EQ(r["Categoria1"], "AUTOVEICOLO PROM");
    // Both dates come from the one invoice date, 02/03/2026.
    EXPECT_EQ(r["DataCarico"].toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(r["DataScarico"].toDate(), QDate(2026, 3, 2));
    // Neither this code nor the province BN is in the dossier, whose own values are
    // DNGLCU80A41H501X and NA; a purchase must not copy those of the holder.
    EXPECT_EQ(r["CfFornitore"], "01234567890");
    EXPECT_EQ(r["Provincia"], "BN");
    EXPECT_EQ(r["RepertorioNotaio"], "4521");
    EXPECT_EQ(r["CfNotaio"], "NTRMRA70A01H501Z");

    // A "no" is told apart from a failure by its empty message: nothing is stored and there is
    // nothing to report.
    d.risposta = false;
    e = inserisciAcquisto(pratica(), d());
    EXPECT_FALSE(e.memorizzata);
    EXPECT_TRUE(e.messaggio.isEmpty());
    ASSERT_EQ(d.chieste.size(), 1);
    EXPECT_EQ(d.chieste[0],
              QStringLiteral("Esenzione: Attenzione !!! la pratica già risulta inserita in elenco per "
                             "l'esenzione.Vuoi reinserirla ???"));
    EXPECT_EQ(righeTabella().size(), 1);

    d.risposta = true;
    e = inserisciAcquisto(pratica(), d());
    EXPECT_TRUE(e.memorizzata);
    // Ordered by key, so that index 0 is the row of the first entry and index 1 the new one. The
    // old row must stay as it was, since a repeated entry adds a row and does not replace one.
    righe = righeTabella("select * from [Esenzione] order by [IdEsenzione]");
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[1]["Categoria1"], "AUTOVEICOLO PROMISCUO");
    // The supplier code also differs from the first entry, which had 01234567890.
    EXPECT_EQ(righe[1]["CfFornitore"], "DNGMRC70A01F839K");
    EXPECT_EQ(righe[0]["Categoria1"], "AUTOVEICOLO PROM");
}

TEST_F(SuspensionTest, SaleAfterThePurchaseAsksAndAddsItsOwnRow)
{
    Domande d;
    // The purchase row alone makes the dossier count as listed, so the sale that follows has to
    // ask.
    ASSERT_TRUE(inserisciAcquisto(pratica(), d()).memorizzata);
    EsitoVoce e = inserisciVendita(pratica(), d());
    EXPECT_TRUE(e.memorizzata);
    EXPECT_EQ(e.messaggio, QStringLiteral("Pratica scaricata correttamente"));
    ASSERT_EQ(d.chieste.size(), 1);
    EXPECT_TRUE(d.chieste[0].contains(QStringLiteral("Vuoi scaricarla ???")));
    const auto v = righeTabella("select * from [Esenzione] where [Operazione] = 'V'");
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0]["Anno"], "2026");
    // The sale finds its period from 31/08/2026, so it falls in period 2 although the purchase of
    // the same dossier is in period 1.
    EXPECT_EQ(v[0]["Quadrimestre"], "2");
    // As with the purchase, one date fills both columns, here the notary's 14/07/2026.
    EXPECT_EQ(v[0]["DataCarico"].toDate(), QDate(2026, 7, 14));
    EXPECT_EQ(v[0]["DataScarico"].toDate(), QDate(2026, 7, 14));
    EXPECT_EQ(v[0]["CfFornitore"], "DNGLCU80A41H501X");
    EXPECT_EQ(v[0]["Provincia"], "NA");
    EXPECT_EQ(v[0]["RepertorioNotaio"], "998");
    EXPECT_EQ(v[0]["Categoria1"], "AUTOVEICOLO PROM");

    // Without the tax code the VAT number stands for the buyer.
    PraticaSnapshot p = pratica(8);
    p.codFiscIntestatario.clear();
    // MS has no name in the short table, so Categoria1 is left Null below, and not stored as an
    // empty string.
    p.categoria = QStringLiteral("MS");
    ASSERT_TRUE(inserisciVendita(p, d()).memorizzata);
    const auto w = righeTabella("select * from [Esenzione] where [NRecord] = 8");
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0]["CfFornitore"], "09876543210");
    EXPECT_FALSE(w[0]["Categoria1"].isValid());
}

TEST_F(SuspensionTest, EntriesRefusedWhenNothingCanBeStoredOrNoPeriodIsNamed)
{
    Domande d;
    PraticaSnapshot p = pratica();
    // The fifteenth of a month ends no period. Only the purchase date is spoiled here; the sale
    // needs its own date cleared before it is refused too.
    p.dataScadenzaEsenzione = QStringLiteral("15/03/2026");
    EsitoVoce e = inserisciAcquisto(p, d());
    EXPECT_FALSE(e.memorizzata);
    EXPECT_TRUE(e.messaggio.contains(QStringLiteral("non è stata inserita"))) << e.messaggio.toStdString();
    p.dataScadenzaComunicazione.clear();
    e = inserisciVendita(p, d());
    EXPECT_FALSE(e.memorizzata);
    EXPECT_TRUE(e.messaggio.contains(QStringLiteral("non è stata scaricata")));
    // A date that is no date, and a protocol longer than its field: said, nothing stored.
    p = pratica();
    p.dataFatturaAcquisto = QStringLiteral("32/13/2026");
    e = inserisciAcquisto(p, d());
    EXPECT_FALSE(e.memorizzata);
    EXPECT_TRUE(e.messaggio.startsWith(QStringLiteral("Pratica non memorizzata: ")))
        << e.messaggio.toStdString();
    p = pratica();
    // Ten characters, where the purchase stored above had four.
    p.repertorioAcquisto = QStringLiteral("1234567890");
    EXPECT_FALSE(inserisciAcquisto(p, d()).memorizzata);
    // A dossier not stored has no key to list it by.
    p = pratica();
    // A Null key is refused by both entries with the same message, which asks to save the dossier
    // first.
    p.idPratica = QVariant();
    for (const EsitoVoce &rifiuto : {inserisciAcquisto(p, d()), inserisciVendita(p, d())}) {
        EXPECT_FALSE(rifiuto.memorizzata);
        EXPECT_EQ(rifiuto.messaggio,
                  QStringLiteral("Salvare la pratica prima di inserirla in esenzione !!!"));
    }
    // Checked once after the whole run of refusals: none left a row behind, and none got as far as
    // putting the question.
    EXPECT_TRUE(righeTabella().isEmpty());
    EXPECT_TRUE(d.chieste.isEmpty());

    // A database that cannot be opened is a failure, never "already listed".
    Database::closeAll();
    // The connections are closed before the file is overwritten, so the next entry has to open it
    // again and meets the spoiled content.
    QFile f(Database::filePath(QStringLiteral("Esenzione.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("non un archivio");
    f.close();
    e = inserisciVendita(pratica(), d());
    EXPECT_FALSE(e.memorizzata);
    EXPECT_TRUE(e.messaggio.startsWith(QStringLiteral("Pratica non scaricata: ")));
    // A failed lookup must not be taken for a found row, so no question may appear.
    EXPECT_TRUE(d.chieste.isEmpty());
}
