// A program killed while a new data folder's archives are being made: another
// process (this test program run again) stops at a step of making one, as a
// crash would. The folder must start the next time, every archive whole.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "DataFolderSetup.h"
#include "Database.h"
#include "InterruzioneDiProva.h"
#include "Schema.h"
#include "TutteLeTabelle.h"

namespace {

constexpr int kInterrotto = 77;
constexpr int kFinito = 78;

const char *const kCartella = "RUK_PROVA_CARTELLA";
const char *const kPunto = "RUK_PROVA_PUNTO";

int figlio(const QString &cartella, const QString &punto)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCartella), cartella);
    env.insert(QString::fromLatin1(kPunto), punto);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FiglioPrimoAvvio.*")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

int conta(const QString &db, const QString &tabella)
{
    return Database::open(db)->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(tabella)).toInt();
}

} // namespace

// The child: prepares the folder and stops where the parent says
// ("Cap.mdb:riempito"). Skipped when run on its own.
TEST(FiglioPrimoAvvio, PreparaEInterrompe)
{
    const QString cartella = qEnvironmentVariable(kCartella);
    if (cartella.isEmpty())
        GTEST_SKIP() << "run by the crash tests as another process";
    programma::declareAllTables();
    interruzioneDiProva = [](const QString &archivio, const char *punto) {
        if (qEnvironmentVariable(kPunto) == archivio + QLatin1Char(':') + QLatin1String(punto))
            ::_exit(kInterrotto);
    };
    QString errore;
    if (!programma::ensureDataFolder(cartella, &errore))
        ::_exit(1);
    ::_exit(kFinito);
}

// One test per archive, so that they run side by side: the first and last
// made, and those made with their seed rows.
class PrimoAvvioInterrotto : public ::testing::TestWithParam<const char *>
{
protected:
    // The archive the parameter names ("primo" and "ultimo" in the order
    // they are made).
    static QString archivio(const QStringList &archivi)
    {
        const QString nome = QString::fromLatin1(GetParam());
        if (nome == QLatin1String("primo"))
            return archivi.first();
        if (nome == QLatin1String("ultimo"))
            return archivi.last();
        return nome;
    }
};

TEST_P(PrimoAvvioInterrotto, OgniArchivioEsisteInteroONonEsisteEIlRiavvioRiesce)
{
    programma::declareAllTables();
    const QStringList archivi = Schema::databases();
    ASSERT_GT(archivi.size(), 3);
    const QString archivio = PrimoAvvioInterrotto::archivio(archivi);
    ASSERT_TRUE(archivi.contains(archivio)) << archivio.toStdString();
    const char *const passi[] = {"creato", "strutturato", "riempito", "sincronizzato", "rinominato"};
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    int n = 0;
    for (const char *passo : passi) {
        const QString punto = archivio + QLatin1Char(':') + QLatin1String(passo);
        SCOPED_TRACE(punto.toStdString());
        const QString dir = tmp.filePath(QString::number(++n));
        ASSERT_EQ(figlio(dir, punto), kInterrotto);

        // What the kill left: no archive without its content.
        const QString file = Database::filePath(archivio).section(QLatin1Char('/'), -1);
        QDirIterator it(dir, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            if (f.suffix() == QLatin1String("db")) {
                EXPECT_GT(f.size(), 0) << f.fileName().toStdString();
            }
        }
        const bool fatto = qstrcmp(passo, "rinominato") == 0;
        EXPECT_EQ(QFileInfo::exists(QDir(dir).filePath(file)), fatto) << file.toStdString();

        // The next start makes what is missing and removes the leftovers.
        Database::closeAll();
        QString errore;
        ASSERT_TRUE(programma::ensureDataFolder(dir, &errore)) << errore.toStdString();
        for (const QString &a : archivi)
            EXPECT_GT(QFileInfo(Database::filePath(a)).size(), 0) << a.toStdString();
        EXPECT_GT(conta("Comuni.mdb", "Comuni"), 7000);
        EXPECT_GT(conta("Cap.mdb", "Codici"), 7000);
        EXPECT_EQ(conta("Tabelle.mdb", "Parametri"), 1);
        const QStringList avanzi =
            QDir(dir).entryList({QStringLiteral(".*.nuovo*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(avanzi.isEmpty()) << avanzi.join(' ').toStdString();
        Database::closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archivi, PrimoAvvioInterrotto,
    ::testing::Values("primo", "Comuni.mdb", "Cap.mdb", "Tabelle.mdb", "ultimo"),
    [](const ::testing::TestParamInfo<const char *> &p) {
        return QString::fromLatin1(p.param).section(QLatin1Char('.'), 0, 0).toStdString();
    });

// Run to its end, the child leaves a folder that starts as it is.
TEST(PrimoAvvioFinito, LaCartellaSiApreComEra)
{
    programma::declareAllTables();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.filePath(QStringLiteral("intero"));
    ASSERT_EQ(figlio(dir, QString()), kFinito);
    QString errore;
    ASSERT_TRUE(programma::ensureDataFolder(dir, &errore)) << errore.toStdString();
    EXPECT_EQ(conta("Tabelle.mdb", "Parametri"), 1);
    EXPECT_TRUE(QDir(dir).entryList({QStringLiteral(".*.nuovo*")}, QDir::Files | QDir::Hidden).isEmpty());
    Database::closeAll();
}
