// An invoice and its dossier's sold marks, two files stored as one: a
// program killed between the commits (this test program run again as
// another process, stopped at a step as a crash would) leaves, once the
// start-up recovery ran, both or neither, and an invoice number never on
// two dossiers.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Database.h"
#include "InterruzioneDiProva.h"
#include "RegistriFatture.h"
#include "DossierTables.h"
#include "InvoicingTables.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "OperazioneDueFile.h"
#include "VenditaPratica.h"

using namespace registrifatture;

using namespace fatture;

namespace {

constexpr int kInterrotto = 77;
constexpr int kFinito = 78;

const char *const kCartella = "RUK_PROVA_CARTELLA";
const char *const kPunto = "RUK_PROVA_PUNTO";
const char *const kPratica = "RUK_PROVA_PRATICA";

// Stores invoice 9298/2026 of the vehicle register for dossier `id` and
// marks the dossier sold.
void vendi(const QVariant &id, const QString &numRif)
{
    auto registro = Database::open("FattureIva.mdb");
    salvaFatturaEPratiche(
        *registro, {id},
        [](const MarchiPratica &) {
            return MarchiPratica{1, "9298 2026", QDate(2026, 3, 14), "14/03/2026", true};
        },
        [&] {
            registro->execute(
                "insert into [FattureIva] ([NumeroFattura], [TipoFattura], [Riferimento Pratica]) "
                "values (9298, '2026', ?)",
                {numRif});
        });
}

class VenditaPratica : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        pratica::declareDossierTables();
        declareInvoicingTables();
        DataFolderTest::SetUp();
        m_a = pratica("11");
        m_b = pratica("22");
    }

    QVariant pratica(const char *numRif)
    {
        auto db = Database::open("Pratiche.mdb");
        db->execute("insert into [Pratica] ([NumRif], [Targa], [Venduta]) values (?, 'AB123CD', 0)",
                    {numRif});
        return db->scalar("select max([IdPratica]) from [Pratica]");
    }

    // The child process: the sale of dossier A, stopped at `punto`.
    int figlio(const char *punto)
    {
        Database::closeAll();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCartella, dataDir());
        env.insert(kPunto, punto);
        env.insert(kPratica, m_a.toString());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FiglioVendita.*"});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    static QStringList riferimenti()
    {
        QStringList out;
        auto rs = Database::open("Pratiche.mdb")
                      ->openRecordset("select * from [Pratica] where [NumFatturaVendita] is not null "
                                      "order by [IdPratica]",
                                      RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            out << rs->value("NumRif").toString() + ":" + rs->value("NumFatturaVendita").toString();
        return out;
    }

    static qlonglong conta(const QString &db, const QString &sql)
    {
        return Database::open(db)->scalar(sql).toLongLong();
    }

    static qlonglong fatture() { return conta("FattureIva.mdb", "select count(*) from [FattureIva]"); }

    static void restanoSoloLeCoppie()
    {
        EXPECT_EQ(conta("Pratiche.mdb", "select count(*) from [VenditeInSospeso]"), 0);
        EXPECT_EQ(conta("FattureIva.mdb", "select count(*) from [OperazioniVendita]"), 0);
    }

    QVariant m_a, m_b;
};

} // namespace

// The child. Skipped when run on its own.
TEST(FiglioVendita, SalvaEInterrompe)
{
    const QString cartella = qEnvironmentVariable(kCartella);
    if (cartella.isEmpty())
        GTEST_SKIP() << "run by the crash tests as another process";
    pratica::declareDossierTables();
    declareInvoicingTables();
    Database::setFolder(cartella);
    interruzioneDiProva = [](const QString &, const char *punto) {
        if (qgetenv(kPunto) == punto)
            ::_exit(kInterrotto);
    };
    vendi(qEnvironmentVariable(kPratica).toLongLong(), "11");
    ::_exit(kFinito);
}

TEST_F(VenditaPratica, KilledBetweenTheCommitsBothOrNeitherAfterTheRestart)
{
    const struct {
        const char *punto;
        int uscita;
        int inSospeso; // what the recovery finds
        QStringList riferimenti;
        qlonglong fatture;
    } casi[] = {
        // The dossier was committed first: its marks go back.
        {"pratica-segnata", kInterrotto, 1, {}, 0},
        // Both committed: the pair stays.
        {"fattura-salvata", kInterrotto, 1, {"11:9298 2026"}, 1},
        {"", kFinito, 0, {"11:9298 2026"}, 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.punto);
        ASSERT_EQ(figlio(c.punto), c.uscita);
        // What the crash left is no archive put back older than the other.
        EXPECT_TRUE(legami::archiviPiuVecchi().isEmpty());
        // What the crash left: the dossier names invoice 9298 either way.
        EXPECT_EQ(riferimenti(), QStringList{"11:9298 2026"});
        EXPECT_EQ(completaVenditeInSospeso(), c.inSospeso);
        EXPECT_EQ(riferimenti(), c.riferimenti);
        EXPECT_EQ(fatture(), c.fatture);
        restanoSoloLeCoppie();
        // The two files hold one generation again.
        EXPECT_EQ(conta("Pratiche.mdb", "select [Generazione] from [GenerazioniCartella]"),
                  conta("FattureIva.mdb", "select [Generazione] from [GenerazioniCartella]"));
        EXPECT_EQ(conta("Pratiche.mdb", "select count(*) from [GenerazioniCartella] where [InSospeso]"), 0);
        Database::closeAll();
        EXPECT_TRUE(legami::archiviPiuVecchi().isEmpty());
        // A second start finds nothing more to do.
        EXPECT_EQ(completaVenditeInSospeso(), 0);

        // The next invoice of that number goes to dossier B alone.
        if (c.fatture == 0) {
            vendi(m_b, "22");
            EXPECT_EQ(riferimenti(), QStringList{"22:9298 2026"});
        }
        Database::open("FattureIva.mdb")->execute("delete from [FattureIva]");
        Database::open("Pratiche.mdb")
            ->execute("update [Pratica] set [NumFatturaVendita] = null, [FatturaVendita] = null, "
                      "[DataFattVendita] = null, [DataFattVendita1] = null, [Venduta] = 0");
    }
}

// An invoice that cannot be stored puts every dossier's marks back as they
// were, and says so.
TEST_F(VenditaPratica, AFailedInvoicePutsTheMarksBack)
{
    Database::open("Pratiche.mdb")
        ->execute("update [Pratica] set [NumFatturaVendita] = '3 2025', [Venduta] = 1 where [IdPratica] = ?",
                  {m_b});
    auto registro = Database::open("FattureIva.mdb");
    EXPECT_THROW(salvaFatturaEPratiche(
                     *registro, {m_a, m_b},
                     [](const MarchiPratica &) {
                         return MarchiPratica{1, "9 2026", QVariant(), QVariant(), true};
                     },
                     [] { throw DbError("Spazio su disco esaurito"); }),
                 DbError);
    EXPECT_EQ(riferimenti(), QStringList{"22:3 2025"});
    EXPECT_EQ(fatture(), 0);
    restanoSoloLeCoppie();

    // A dossier that is gone stores nothing either.
    EXPECT_THROW(salvaFatturaEPratiche(
                     *registro, {QVariant(999)},
                     [](const MarchiPratica &) {
                         return MarchiPratica{1, "9 2026", QVariant(), QVariant(), true};
                     },
                     [&] { registro->execute("insert into [FattureIva] ([NumeroFattura]) values (9)"); }),
                 DbError);
    EXPECT_EQ(fatture(), 0);
    restanoSoloLeCoppie();
}

// The sale reference names the register: the same number in the three
// registers marks three different references, and each reads back.
TEST(RiferimentoVendita, NamesTheRegister)
{
    const struct {
        RiferimentoFattura rif;
        const char *testo;
    } casi[] = {
        {{RegistroFatture::FattureIva, "12", "2026", false}, "12 2026"},
        {{RegistroFatture::FattureIva1, "12", "2026", false}, "12 P 2026"},
        {{RegistroFatture::FattureEsenti, "12", "2026", false}, "12 M 2026"},
        {{RegistroFatture::FattureIva, "12", "2026", true}, "12/2026"},
        {{RegistroFatture::FattureEsenti, "12", "2026", true}, "12/M/2026"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(testoRiferimento(c.rif), QString::fromLatin1(c.testo));
        EXPECT_EQ(leggiRiferimento(c.testo), c.rif);
    }
    // As typed: blanks around, a small mark.
    EXPECT_EQ(leggiRiferimento(" 12 / m / 2026 "),
              (RiferimentoFattura{RegistroFatture::FattureEsenti, "12", "2026", true}));
    for (const char *nulla : {"", " ", "abc", "/2026", "12"})
        EXPECT_FALSE(leggiRiferimento(nulla).has_value()) << nulla;
    // The number on paper and in the electronic invoice.
    EXPECT_EQ(numeroDocumento(RegistroFatture::FattureIva, "1", "2026"), "1/2026");
    EXPECT_EQ(numeroDocumento(RegistroFatture::FattureIva1, "1", "2026"), "1/P/2026");
    EXPECT_EQ(numeroDocumento(RegistroFatture::FattureEsenti, "1", "2026"), "1/M/2026");
}
