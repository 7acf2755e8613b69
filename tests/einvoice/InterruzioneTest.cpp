// A program killed while it writes an electronic invoice: another process
// (this test program run again) stops at a step as a crash would, and the
// start-up recovery leaves `Fatture` with recorded files only, no hidden
// leftover, and a sending number never used twice.
#include <QCoreApplication>
#include <unistd.h>

#include "EinvoiceTestUtil.h"
#include "InterruzioneDiProva.h"

using namespace registrifatture;

using namespace eitest;

namespace {

constexpr int kInterrotto = 77;
constexpr int kFinito = 78;

const char *const kCartella = "RUK_PROVA_CARTELLA";
const char *const kPunto = "RUK_PROVA_PUNTO";

// Runs `test` of this program as a child process on the data folder; its
// exit code (-1 when it did not end by itself).
int figlio(const char *test, const char *punto, const QString &cartella)
{
    // The child opens the archives itself.
    Database::closeAll();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCartella), cartella);
    env.insert(QString::fromLatin1(kPunto), QString::fromLatin1(punto));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

qlonglong contatore()
{
    return Database::open("Tabelle.mdb")
        ->scalar("SELECT [UltimoProgressivo] FROM [ContatoreInvio]")
        .toLongLong();
}

class InterruzioneFatturaElettronica : public EinvoiceTest
{
};

} // namespace

// The child: writes the electronic invoice 1/2026 and stops at the step
// named by the parent. Skipped when run on its own.
TEST(FiglioFatturaElettronica, CreaEInterrompe)
{
    const QString cartella = qEnvironmentVariable(kCartella);
    if (cartella.isEmpty())
        GTEST_SKIP() << "run by the crash tests as another process";
    registri::declareRegistersTables();
    declareInvoicingTables();
    fatturaelettronica::declareEinvoiceTables();
    Database::setFolder(cartella);
    interruzioneDiProva = [](const QString &, const char *punto) {
        if (qgetenv(kPunto) == punto)
            ::_exit(kInterrotto);
    };
    fatturaelettronica::creaDaRegistro(RegistroFatture::FattureIva, "1", "2026");
    ::_exit(kFinito);
}

TEST_F(InterruzioneFatturaElettronica, ACrashBeforeOrAfterTheRecordLeavesOnlyRecordedFiles)
{
    fattura(1, {});
    const QString nome = QStringLiteral("IT01234567897_00001.xml");
    const QString nascosto = QStringLiteral(".") + nome + QStringLiteral(".tmp");

    // Killed with the file written whole but not yet recorded: it goes, and
    // its number was never used.
    ASSERT_EQ(figlio("FiglioFatturaElettronica.*", "file-scritto", dataDir()), kInterrotto);
    EXPECT_EQ(fileInFatture(), QStringList{nascosto});
    fatturaelettronica::completaFileInSospeso();
    EXPECT_TRUE(fileInFatture().isEmpty()) << fileInFatture().join(' ').toStdString();
    EXPECT_EQ(contatore(), 0);
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "1", "2026"), QString());

    // Killed once recorded, before the rename: the file gets its name.
    ASSERT_EQ(figlio("FiglioFatturaElettronica.*", "file-registrato", dataDir()), kInterrotto);
    EXPECT_EQ(fileInFatture(), QStringList{nascosto});
    fatturaelettronica::completaFileInSospeso();
    EXPECT_EQ(fileInFatture(), QStringList{nome});
    EXPECT_TRUE(accettatoDaXmllint(QDir(fatturaelettronica::cartellaFatture()).filePath(nome)));
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "1", "2026"), nome);
    EXPECT_EQ(contatore(), 1);

    // Run to its end, the child leaves no hidden file; the next number follows.
    ASSERT_EQ(figlio("FiglioFatturaElettronica.*", "", dataDir()), kFinito);
    fatturaelettronica::completaFileInSospeso();
    EXPECT_EQ(fileInFatture(), (QStringList{nome, "IT01234567897_00002.xml"}));
    EXPECT_EQ(contatore(), 2);
}

// A hidden file that no record names (a leftover of any kind) is removed;
// the recorded files and unrelated ones stay.
TEST_F(InterruzioneFatturaElettronica, RecoveryRemovesOnlyUnrecordedHiddenFiles)
{
    fattura(1, {});
    const fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    const QDir dir(fatturaelettronica::cartellaFatture());
    for (const char *nome : {".IT01234567897_00009.xml.tmp", ".altro.tmp"}) {
        QFile f(dir.filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("parziale");
    }
    fatturaelettronica::completaFileInSospeso();
    EXPECT_EQ(fileInFatture(), (QStringList{".altro.tmp", e.nomeFile}));
}

// A rename that fails once the record was committed: the number stays used,
// the invoice names its earlier file again and no hidden file is left.
TEST_F(InterruzioneFatturaElettronica, ARenameThatFailsPutsTheRecordBack)
{
    fattura(1, {});
    const fatturaelettronica::EsitoFatturaElettronica primo = crea(1);
    ASSERT_TRUE(primo.ok) << primo.messaggio.toStdString();
    // Another file takes the name between the record and the rename.
    interruzioneDiProva = [](const QString &, const char *punto) {
        if (QByteArray(punto) != "file-registrato")
            return;
        QFile f(QDir(fatturaelettronica::cartellaFatture()).filePath("IT01234567897_00002.xml"));
        if (f.open(QIODevice::WriteOnly))
            f.write("altro");
    };
    const fatturaelettronica::EsitoFatturaElettronica e = crea(1);
    interruzioneDiProva = nullptr;
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.messaggio.contains("non si può completare")) << e.messaggio.toStdString();
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "1", "2026"), primo.nomeFile);
    EXPECT_EQ(fileInFatture(), (QStringList{primo.nomeFile, "IT01234567897_00002.xml"}));
    EXPECT_EQ(leggi(QDir(fatturaelettronica::cartellaFatture()).filePath("IT01234567897_00002.xml")),
              "altro");
    EXPECT_EQ(contatore(), 2);
}
