#include "DataFolderSetup.h"

#include "Database.h"
#include "DossierTables.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "Schema.h"
#include "ShellTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kPictures = {"Sfondo.bmp", "Marchio.bmp", "Testatanoleggio.jpg", "Preventivo.jpg"};

class DataFolderSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        Database::closeAll();
        declareReferenceTables();
        declareRegistersTables();
        declareShellTables();
        declareDossierTables();
    }
    void TearDown() override { Database::closeAll(); }

    // A folder that does not exist yet, two levels down.
    QString newDir() const { return m_tmp.filePath("casa/ruk"); }

    void setUpFolder(const QString &dir)
    {
        QString error;
        ASSERT_TRUE(ensureDataFolder(dir, &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }

    static int count(const QString &db, const QString &table)
    {
        return Database::open(db)->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt();
    }

    QTemporaryDir m_tmp;
};

TEST_F(DataFolderSetupTest, FirstStartCreatesFoldersDatabasesAndPictures)
{
    const QString dir = newDir();
    setUpFolder(dir);

    EXPECT_EQ(QDir::cleanPath(Database::folder()), QDir::cleanPath(dir));
    for (const QString &sub : QStringList{"Docs", "Img", "Fatture", "Sospensioni", "Stampe"})
        EXPECT_TRUE(QFileInfo(QDir(dir).filePath(sub)).isDir()) << sub.toStdString();
    const QStringList databases = Schema::databases();
    for (const QString &db : QStringList{"Tabelle.mdb", "ParFat.mdb", "Comuni.mdb", "Cap.mdb"})
        EXPECT_TRUE(databases.contains(db, Qt::CaseInsensitive)) << db.toStdString();
    for (const QString &db : databases) {
        const QFileInfo file(Database::filePath(db));
        EXPECT_TRUE(file.isFile()) << db.toStdString();
        EXPECT_EQ(file.absolutePath(), QFileInfo(dir).absoluteFilePath()) << db.toStdString();
    }
    for (const QString &name : kPictures) {
        const QString path = QDir(dir).filePath(name);
        EXPECT_FALSE(QImage(path).isNull()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(path).isWritable()) << name.toStdString();
    }
}

TEST_F(DataFolderSetupTest, NewFolderGetsOneParameterRecordWithItalianRates)
{
    setUpFolder(newDir());

    auto rs = Database::open("Tabelle.mdb")->openRecordset("Parametri", RecordsetType::Snapshot);
    ASSERT_EQ(rs->recordCount(), 1);
    rs->moveFirst();
    EXPECT_DOUBLE_EQ(rs->value("Ritenuta di acconto").toDouble(), 23);
    EXPECT_DOUBLE_EQ(rs->value("Iva").toDouble(), 22);
    EXPECT_DOUBLE_EQ(rs->value("IVADisabili").toDouble(), 4);
    EXPECT_TRUE(rs->value("Euro").toBool());
    EXPECT_EQ(rs->value("IdPaese").toString(), "IT");
    const QString versione = rs->value("Versione").toString();
    EXPECT_TRUE(versione.startsWith("<?xml version=\"1.0\"")) << versione.toStdString();
    EXPECT_TRUE(versione.contains("<p:FatturaElettronica versione=\"FPR12\"")) << versione.toStdString();
    EXPECT_TRUE(versione.trimmed().endsWith(">"));
    EXPECT_FALSE(versione.contains("</p:FatturaElettronica>"));
}

TEST_F(DataFolderSetupTest, MunicipalitiesAreFoundByNameWithProvinceAndCadastralCode)
{
    setUpFolder(newDir());
    EXPECT_GT(count("Comuni.mdb", "Comuni"), 7800);

    struct Case {
        const char *name, *province, *code;
    };
    const Case cases[] = {
        {"ROMA", "RM", "H501"},
        {"MILANO", "MI", "F205"},
        {"ABANO TERME", "PD", "A001"},
        {"FORLÌ", "FC", "D704"},                 // accented capital
        {"SANT'ANGELO LODIGIANO", "LO", "I274"}, // apostrophe
        {"ZUNGRI", "VV", "M204"},                // last in order
    };
    auto rs = Database::open("Comuni.mdb")->openRecordset("Comuni", RecordsetType::Table);
    rs->setIndex("COMUNI2L");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rs->seek(">=", {QString::fromUtf8(c.name)}));
        EXPECT_EQ(rs->value("COMU_DESCR").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(rs->value("COMU_PROV").toString(), c.province);
        EXPECT_EQ(rs->value("COMU_COD").toString(), c.code);
    }
}

TEST_F(DataFolderSetupTest, PlacesListEveryPostcodeOfATown)
{
    setUpFolder(newDir());
    auto db = Database::open("Cap.mdb");

    auto single = db->openRecordset("select * from [Codici] where [Località] = ?", RecordsetType::Snapshot,
                                    {"ABANO TERME"});
    ASSERT_EQ(single->recordCount(), 1);
    EXPECT_EQ(single->value("Cap").toString(), "35031");
    EXPECT_EQ(single->value("Provincia").toString(), "PD");

    // Rome has one row per postcode, each with its province.
    auto rome =
        db->openRecordset("select * from [Codici] where [Località] = ?", RecordsetType::Snapshot, {"ROMA"});
    EXPECT_GT(rome->recordCount(), 50);
    EXPECT_TRUE(rome->findFirst("[Cap] = ?", {"00184"}));
    EXPECT_FALSE(rome->findFirst("[Provincia] <> ?", {"RM"}));
}

TEST_F(DataFolderSetupTest, SecondStartKeepsWhatTheOperatorChanged)
{
    const QString dir = newDir();
    setUpFolder(dir);
    const int comuni = count("Comuni.mdb", "Comuni");
    const int codici = count("Cap.mdb", "Codici");

    Database::open("Tabelle.mdb")->execute("UPDATE [Parametri] SET [IVA] = 21, [IdPaese] = 'SM'");
    Database::open("Cap.mdb")->execute(
        "INSERT INTO [Codici] ([Località], [Cap], [Provincia]) VALUES (?, ?, ?)",
        {"FRAZIONE NUOVA", "99999", "ZZ"});
    Database::open("Cap.mdb")->execute("DELETE FROM [Codici] WHERE [Località] = ?", {"ROMA"});
    QFile logo(QDir(dir).filePath("Marchio.bmp"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    logo.write("logo dell'operatore");
    logo.close();
    QDir(dir).rmdir("Fatture");
    Database::closeAll();

    setUpFolder(dir);

    EXPECT_EQ(count("Tabelle.mdb", "Parametri"), 1);
    auto rs = Database::open("Tabelle.mdb")->openRecordset("Parametri", RecordsetType::Snapshot);
    EXPECT_DOUBLE_EQ(rs->value("IVA").toDouble(), 21);
    EXPECT_EQ(rs->value("IdPaese").toString(), "SM");
    EXPECT_EQ(count("Comuni.mdb", "Comuni"), comuni);
    const int rome = codici - count("Cap.mdb", "Codici") + 1;
    EXPECT_GT(rome, 50) << "the operator's deletions stay deleted";
    EXPECT_EQ(Database::open("Cap.mdb")
                  ->scalar("SELECT [Cap] FROM [Codici] WHERE [Località] = ?", {"FRAZIONE NUOVA"})
                  .toString(),
              "99999");
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(logo.readAll(), "logo dell'operatore");
    EXPECT_TRUE(QFileInfo(QDir(dir).filePath("Fatture")).isDir()) << "a missing subfolder is made again";
}

TEST_F(DataFolderSetupTest, EmptiedReferenceTableIsFilledAgain)
{
    const QString dir = newDir();
    setUpFolder(dir);
    const int comuni = count("Comuni.mdb", "Comuni");
    Database::open("Comuni.mdb")->execute("DELETE FROM [Comuni]");

    setUpFolder(dir);
    EXPECT_EQ(count("Comuni.mdb", "Comuni"), comuni);
}

TEST_F(DataFolderSetupTest, EntriesNamedInOtherCaseAreTheOnesMeant)
{
    const QString dir = m_tmp.filePath("dati");
    QDir().mkpath(dir + "/img");
    QDir().mkpath(dir + "/FATTURE");
    QFile own(dir + "/sfondo.bmp");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mio sfondo");
    own.close();

    setUpFolder(dir);

    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(entries.contains("img"));
    EXPECT_FALSE(entries.contains("Img"));
    EXPECT_FALSE(entries.contains("Fatture"));
    EXPECT_TRUE(entries.contains("sfondo.bmp"));
    EXPECT_FALSE(entries.contains("Sfondo.bmp"));
    EXPECT_TRUE(entries.contains("Marchio.bmp"));
}

TEST_F(DataFolderSetupTest, FolderThatCannotBeMadeGivesItalianMessage)
{
    QFile file(m_tmp.filePath("documento.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    for (const QString &dir : {m_tmp.filePath("documento.txt"), m_tmp.filePath("documento.txt/ruk")}) {
        SCOPED_TRACE(dir.toStdString());
        QString error;
        EXPECT_FALSE(ensureDataFolder(dir, &error));
        EXPECT_TRUE(error.startsWith("Impossibile creare la cartella dei dati")) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(dir))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(ensureDataFolder("  ", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DataFolderSetupTest, ReferenceDataLoadsQuickly)
{
    const QString dir = newDir();
    setUpFolder(dir);
    Database::open("Comuni.mdb")->execute("DELETE FROM [Comuni]");
    Database::open("Cap.mdb")->execute("DELETE FROM [Codici]");

    QElapsedTimer timer;
    timer.start();
    loadReferenceData();
    // Generous for a debug build on a slow machine; a load row by row
    // outside one transaction takes far longer.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GT(count("Cap.mdb", "Codici"), 8000);
}

} // namespace
