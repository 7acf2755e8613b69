/*
 * Runs the start-up preparation of the data folder against real folders on disk and checks what it
 * leaves there. Each test works in its own temporary folder, has the program prepare it, often
 * through setUpFolder, then reads the result back through Database, plain file calls or SQLite
 * itself. Database keeps its folder and open archives for the whole process, so a test that edits
 * or swaps an archive file directly calls Database::closeAll first. Umask and OtherHolder change
 * state outside the test, the process's file mask and a lock held by another process, and undo it
 * when they go out of scope.
 */
#include "DataFolderSetup.h"

#include "AvanzamentoAvvio.h"
#include "DataFolderLock.h"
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
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Spelled as the program creates them; a file already there under another case, such as
// sfondo.bmp, must stand in for its entry.
const QStringList kPictures = {"Sfondo.bmp", "Marchio.bmp", "Testatanoleggio.jpg", "Preventivo.jpg"};

// Modes 0600 for files and 0700 for folders; modeOf results are compared with these for equality,
// so one extra group or other bit fails the test.
const QFile::Permissions kOwnerRw = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kOwnerRwx = kOwnerRw | QFile::ExeOwner;

// Owner, group and other bits, as ls shows them (Qt adds "user" bits, the
// current user's, which say nothing of the file itself).
QFile::Permissions modeOf(const QString &path)
{
    // Qt keeps one hex digit per class: owner, user, group, other. A 0640 file of the current user
    // reads 0x6640, and the mask drops the second digit, leaving 0x6040, which is kOwnerRw plus
    // ReadGroup.
    return QFileInfo(path).permissions() & 0x7077;
}

// Sets the process's mask for one scope.
struct Umask {
    // umask() returns the mask it replaces, so one call both sets the new value and saves the old.
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    // Puts back the saved value whatever the mask has become meanwhile, so a change made inside
    // the scope, as by restrictNewFilesToOwner, does not reach the next test.
    ~Umask() { ::umask(before); }
    mode_t before;
};

// Another process holding the folder's lock, as another Ruk would: one
// process (a shell become sleep) with the locked descriptor, so that killing
// it is a crash of the holder.
struct OtherHolder {
    // Public because the lock test needs the process id to send SIGKILL itself.
    QProcess process;
    explicit OtherHolder(const QString &lockFile)
    {
        // The path arrives as $0, so spaces or quotes in it cannot break the script. Opening with
        // >> creates the file if missing and never empties it. The lock belongs to the open
        // descriptor 9, which survives both the end of flock and the exec into sleep. Without
        // --nonblock, flock waits its turn if a probe has the lock for a moment.
        process.start("sh", {"-c", "exec 9>>\"$0\" && flock --exclusive 9 && exec sleep 600", lockFile});
        // Says only that the shell is running; the lock comes later, hence waitUntilHeld.
        process.waitForStarted(120000);
    }
    // Asked until it holds the lock, however long a loaded machine takes to
    // start it; the limit is only against a holder that never comes.
    bool waitUntilHeld(const QString &lockFile)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 180000) {
            QProcess probe;
            // If the lock is free, flock takes it, runs true, exits 0 and frees it again; if it is
            // taken, --nonblock makes it exit 1 at once.
            probe.start("flock", {"--nonblock", lockFile, "true"});
            probe.waitForFinished(120000);
            // A probe that crashed proves nothing about the lock, so only a normal exit with a
            // non-zero code counts as held.
            if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() != 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    ~OtherHolder()
    {
        // Has no effect when the test has already killed the holder; otherwise the wait that
        // follows makes sure the lock is gone before the temporary folder is removed.
        process.kill();
        process.waitForFinished();
    }
};

// Gives every test a fresh temporary folder and the declared tables. No archive exists until the
// test prepares a folder.
class DataFolderSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        Database::closeAll();
        // The tables are declared before any folder is prepared. This runs again for each test in
        // the same process, so declaring them twice has to be harmless.
        riferimenti::declareReferenceTables();
        registri::declareRegistersTables();
        programma::declareShellTables();
        pratica::declareDossierTables();
    }
    // Runs before m_tmp is destroyed, so no archive is still open when its folder is deleted.
    void TearDown() override { Database::closeAll(); }

    // A folder that does not exist yet, two levels down.
    QString newDir() const { return m_tmp.filePath("casa/ruk"); }

    // Prepares the folder without a lock and expects success with no message. ASSERT_TRUE leaves
    // only this helper: after a failure the calling test still runs on.
    void setUpFolder(const QString &dir)
    {
        QString error;
        ASSERT_TRUE(programma::ensureDataFolder(dir, &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }

    // Reads from the folder prepared last. The table name goes into the text in brackets because
    // SQL cannot bind a name as a parameter.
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
        // Archives are asked for by their .mdb names, while the files on disk end in .db; filePath
        // does the translation.
        const QFileInfo file(Database::filePath(db));
        EXPECT_TRUE(file.isFile()) << db.toStdString();
        EXPECT_EQ(file.absolutePath(), QFileInfo(dir).absoluteFilePath()) << db.toStdString();
    }
    for (const QString &name : kPictures) {
        const QString path = QDir(dir).filePath(name);
        // A null image means the file cannot be decoded, so this checks the content and not just
        // that the file is there.
        EXPECT_FALSE(QImage(path).isNull()) << name.toStdString();
        // The operator may put another picture in its place, as the second-start test does with
        // Marchio.bmp, so a read-only copy would not do.
        EXPECT_TRUE(QFileInfo(path).isWritable()) << name.toStdString();
    }
}

TEST_F(DataFolderSetupTest, NewFolderGetsOneParameterRecordWithItalianRates)
{
    setUpFolder(newDir());

    auto rs = Database::open("Tabelle.mdb")->openRecordset("Parametri", RecordsetType::Snapshot);
    // A second record would leave it open which rates apply; with none, the reads below would have
    // nothing to stand on.
    ASSERT_EQ(rs->recordCount(), 1);
    rs->moveFirst();
    EXPECT_DOUBLE_EQ(rs->value("Ritenuta di acconto").toDouble(), 23);
    // Field names match in any case: the same column is written IVA in the other tests.
    EXPECT_DOUBLE_EQ(rs->value("Iva").toDouble(), 22);
    EXPECT_DOUBLE_EQ(rs->value("IVADisabili").toDouble(), 4);
    EXPECT_TRUE(rs->value("Euro").toBool());
    EXPECT_EQ(rs->value("IdPaese").toString(), "IT");
    // The field holds the head of an electronic invoice, not a number: the XML declaration and the
    // root's opening tag. The tag must be complete, ending in ">", but not closed, since the body
    // of the invoice has to follow it.
    const QString versione = rs->value("Versione").toString();
    EXPECT_TRUE(versione.startsWith("<?xml version=\"1.0\"")) << versione.toStdString();
    EXPECT_TRUE(versione.contains("<p:FatturaElettronica versione=\"FPR12\"")) << versione.toStdString();
    EXPECT_TRUE(versione.trimmed().endsWith(">"));
    EXPECT_FALSE(versione.contains("</p:FatturaElettronica>"));
}

TEST_F(DataFolderSetupTest, MunicipalitiesAreFoundByNameWithProvinceAndCadastralCode)
{
    setUpFolder(newDir());
    // A floor rather than an exact count: a load cut short fails, a small change in the list does
    // not.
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
        // ">=" stops at the first name at or after the one sought, so a missing town would still
        // find its neighbour; the comparison of COMU_DESCR below rules that out. ZUNGRI has
        // nothing after it, so there the seek itself would fail.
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
    // Searches for a row that breaks the rule: finding none shows that every ROMA row carries RM.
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
    // Removes many rows but not all: a table left with rows must not be topped up, while an
    // emptied one is loaded again, as the next test shows.
    Database::open("Cap.mdb")->execute("DELETE FROM [Codici] WHERE [Località] = ?", {"ROMA"});
    QFile logo(QDir(dir).filePath("Marchio.bmp"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Not a valid picture on purpose: the file must be kept for being there, whatever it contains.
    logo.write("logo dell'operatore");
    logo.close();
    QDir(dir).rmdir("Fatture");
    // Closes every archive so that the second preparation opens the files anew, as a restarted
    // program would.
    Database::closeAll();

    setUpFolder(dir);

    EXPECT_EQ(count("Tabelle.mdb", "Parametri"), 1);
    auto rs = Database::open("Tabelle.mdb")->openRecordset("Parametri", RecordsetType::Snapshot);
    EXPECT_DOUBLE_EQ(rs->value("IVA").toDouble(), 21);
    EXPECT_EQ(rs->value("IdPaese").toString(), "SM");
    EXPECT_EQ(count("Comuni.mdb", "Comuni"), comuni);
    // One row was added and Rome's were deleted, so the count now is codici + 1 - rome. With 8500
    // rows at first and 75 for Rome it is 8426, and 8500 - 8426 + 1 gives 75 back. Had the start
    // restored the deleted rows, the result would be 0.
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
    // No row left is the same state as a table never loaded, so the next start has to fill it.
    Database::open("Comuni.mdb")->execute("DELETE FROM [Comuni]");

    setUpFolder(dir);
    EXPECT_EQ(count("Comuni.mdb", "Comuni"), comuni);
}

// A start that must build an archive's indexes says so in a window while it
// works: which archive and how far; the window is gone once it is done.
TEST_F(DataFolderSetupTest, AStartThatBuildsIndexesShowsWhatItDoesAndHowFar)
{
    const QString dir = newDir();
    setUpFolder(dir);
    const QString file = Database::filePath("Pratiche.mdb");
    Database::closeAll();
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        // The dot is part of the index name; without the quotes SQLite would read Pratica as the
        // name of a database. Two dropped indexes give the next start two steps of work at least.
        EXPECT_EQ(sqlite3_exec(db, "DROP INDEX \"Pratica.Targa\"; DROP INDEX \"Pratica.Marca\"", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    // Must exist before the folder is prepared: the window is shown through it while setUpFolder
    // runs, though it is not passed along.
    programma::AvanzamentoAvvio avanzamento(0);
    QString testo;
    int fatti = -1, totale = -1;
    bool mostrata = false;
    QRect posto, area;
    // Run by the window's own drawing, while the indexes are being built.
    QTimer::singleShot(0, [&] {
        // The values are copied out here because the window no longer exists when setUpFolder
        // returns. If there is no window yet, the starting values stay and the checks below fail.
        if (QProgressDialog *f = avanzamento.finestra()) {
            mostrata = f->isVisible();
            posto = f->frameGeometry();
            area = f->screen()->availableGeometry();
            testo = f->labelText();
            fatti = f->value();
            totale = f->maximum();
        }
    });
    setUpFolder(dir);

    EXPECT_TRUE(mostrata);
    // centred on the screen, its title bar on it
    EXPECT_TRUE(area.contains(posto)) << posto.x() << "," << posto.y();
    // Centres are whole pixels, so rounding and window frames may shift them slightly.
    EXPECT_LE(std::abs(posto.center().x() - area.center().x()), 2);
    EXPECT_LE(std::abs(posto.center().y() - area.center().y()), 2);
    EXPECT_TRUE(testo.startsWith("Aggiornamento dell'archivio \"Pratiche\"")) << testo.toStdString();
    // The value counts the steps done, the label names the one under way: with 0 done out of 2 it
    // reads "Passo 1 di 2".
    EXPECT_TRUE(testo.contains(QStringLiteral("Passo %1 di %2").arg(fatti + 1).arg(totale)))
        << testo.toStdString();
    EXPECT_GE(totale, 2);
    EXPECT_EQ(avanzamento.finestra(), nullptr) << "the window closes with the work";
    EXPECT_EQ(
        Database::open("Pratiche.mdb")
            ->scalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('Pratica.Targa', 'Pratica.Marca')")
            .toInt(),
        2);
}

TEST_F(DataFolderSetupTest, EntriesNamedInOtherCaseAreTheOnesMeant)
{
    const QString dir = m_tmp.filePath("dati");
    // Linux file systems normally tell img from Img, so a start that looked only for the exact
    // name would make a second folder beside the operator's.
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

    // A plain file stands where the folder itself, or its parent, should be. Creation then fails
    // for any user, even one whom permissions do not stop.
    for (const QString &dir : {m_tmp.filePath("documento.txt"), m_tmp.filePath("documento.txt/ruk")}) {
        SCOPED_TRACE(dir.toStdString());
        QString error;
        EXPECT_FALSE(programma::ensureDataFolder(dir, &error));
        EXPECT_TRUE(error.startsWith("Impossibile creare la cartella dei dati")) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(dir))) << error.toStdString();
    }
    QString error;
    // A name made of spaces counts as no folder at all; only some message is required, not its
    // words.
    EXPECT_FALSE(programma::ensureDataFolder("  ", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DataFolderSetupTest, ReferenceDataLoadsInOneTransactionPerArchive)
{
    const QString dir = newDir();
    setUpFolder(dir);
    Database::open("Comuni.mdb")->execute("DELETE FROM [Comuni]");
    Database::open("Cap.mdb")->execute("DELETE FROM [Codici]");

    // Row by row outside one transaction, thousands of commits would each
    // wait for the disk.
    QHash<QString, int> commits;
    // SQLite calls this at each commit of the connection it is set on. Returning 0 lets the commit
    // go ahead; any other value would turn it into a rollback.
    const auto conta = [](void *n) {
        ++*static_cast<int *>(n);
        return 0;
    };
    for (const char *archivio : {"Comuni.mdb", "Cap.mdb"})
        sqlite3_commit_hook(Database::open(archivio)->handle(), conta,
                            &commits[QString::fromLatin1(archivio)]);
    // The hooks sit on the connections Database::open gave above, so the counts hold only if the
    // load goes through those same connections.
    riferimenti::loadReferenceData();
    for (const char *archivio : {"Comuni.mdb", "Cap.mdb"})
        sqlite3_commit_hook(Database::open(archivio)->handle(), nullptr, nullptr);

    // Zero would mean the load was not seen, more than one that it was split. The row counts below
    // show that this single commit brought in the whole list.
    EXPECT_EQ(commits.value("Comuni.mdb"), 1);
    EXPECT_EQ(commits.value("Cap.mdb"), 1);
    EXPECT_GT(count("Comuni.mdb", "Comuni"), 7000);
    EXPECT_GT(count("Cap.mdb", "Codici"), 8000);
}

// ---- private data -----------------------------------------------------------------

TEST_F(DataFolderSetupTest, NewFolderAndEverythingInItAreTheOwnersAlone)
{
    const QString dir = newDir();
    {
        // Whatever the mask the program was started with.
        Umask mask(022);
        programma::DataFolderLock lock;
        QString error;
        ASSERT_TRUE(programma::ensureDataFolder(dir, &error, &lock)) << error.toStdString();
        // A write after the preparation, with the archives left open, so that there are log files
        // to check as well.
        Database::open("Tabelle.mdb")->execute("UPDATE [Parametri] SET [IVA] = 22");
    }
    EXPECT_EQ(modeOf(dir), kOwnerRwx);
    for (const QString &sub : programma::dataSubfolders())
        EXPECT_EQ(modeOf(QDir(dir).filePath(sub)), kOwnerRwx) << sub.toStdString();
    // Hidden files are listed too, so one whose name starts with a dot is not passed over.
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    EXPECT_GT(files.size(), 20);
    bool wal = false;
    for (const QFileInfo &f : files) {
        wal = wal || f.fileName().endsWith("-wal");
        EXPECT_EQ(modeOf(f.filePath()), kOwnerRw) << f.fileName().toStdString();
    }
    EXPECT_TRUE(wal) << "the logs are among the files checked";

    // Documents, copies and printouts are made later by plain file writes:
    // the mask set at start-up covers them.
    const Umask mask(022);
    // Returns the mask that was in force, here the 022 set just above, as umask() does.
    EXPECT_EQ(programma::restrictNewFilesToOwner(), 022u);
    // QSaveFile writes a temporary file and renames it on commit, so the mode checked is the one
    // the temporary file was created with.
    QSaveFile copy(QDir(dir).filePath("Img/libretto_AB123CD.pdf"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("%PDF-1.4");
    ASSERT_TRUE(copy.commit());
    QFile pdf(QDir(dir).filePath("Stampe/Fattura 1.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    ASSERT_TRUE(QDir(dir).mkdir("Stampe/2026"));
    EXPECT_EQ(modeOf(copy.fileName()), kOwnerRw);
    EXPECT_EQ(modeOf(pdf.fileName()), kOwnerRw);
    EXPECT_EQ(modeOf(QDir(dir).filePath("Stampe/2026")), kOwnerRwx);
}

TEST_F(DataFolderSetupTest, ExistingFolderKeepsItsPermissionsNewFilesAreTheOwners)
{
    const Umask mask(022);
    const QString dir = m_tmp.filePath("condivisa");
    ASSERT_TRUE(QDir().mkpath(dir + "/Img"));
    // Mode 0750: a folder its owner has opened to a group. The start must neither tighten it nor
    // pass its group bits on to what it creates inside.
    const QFile::Permissions shared = kOwnerRwx | QFile::ReadGroup | QFile::ExeGroup;
    QFile::setPermissions(dir, shared);
    QFile::setPermissions(dir + "/Img", shared);
    QFile own(dir + "/Sfondo.bmp");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    QFile::setPermissions(own.fileName(), kOwnerRw | QFile::ReadGroup);

    setUpFolder(dir);

    EXPECT_EQ(modeOf(dir), shared);
    EXPECT_EQ(modeOf(dir + "/Img"), shared);
    EXPECT_EQ(modeOf(own.fileName()), kOwnerRw | QFile::ReadGroup);
    EXPECT_EQ(modeOf(dir + "/Docs"), kOwnerRwx);
    EXPECT_EQ(modeOf(dir + "/Tabelle.db"), kOwnerRw);
    EXPECT_EQ(modeOf(dir + "/Marchio.bmp"), kOwnerRw);
}

// ---- one program per folder ----------------------------------------------------------

TEST_F(DataFolderSetupTest, SecondStartOnAFolderInUseIsRefusedAndACrashLeavesNoLock)
{
    const QString dir = newDir();
    const QString lockFile = QDir(dir).filePath(programma::DataFolderLock::fileName());
    const QString refused = QString("Ruk è già aperto sulla cartella dei dati \"%1\".\n"
                                    "Chiudere l'altro programma Ruk prima di avviarne un altro sulla stessa "
                                    "cartella.")
                                .arg(QDir::toNativeSeparators(dir));
    auto first = std::make_unique<programma::DataFolderLock>();
    QString error;
    // The lock lives in the caller's object, so the folder stays taken until that object is
    // released or destroyed.
    ASSERT_TRUE(programma::ensureDataFolder(dir, &error, first.get())) << error.toStdString();
    EXPECT_TRUE(first->held());

    // Within the process and from another one.
    programma::DataFolderLock second;
    // A lock that belonged to the process, not to the open file, would let this second attempt
    // through.
    EXPECT_FALSE(programma::ensureDataFolder(dir, &error, &second));
    EXPECT_EQ(error, refused);
    EXPECT_FALSE(second.held());
    QProcess probe;
    probe.start("flock", {"--nonblock", lockFile, "true"});
    ASSERT_TRUE(probe.waitForFinished());
    EXPECT_EQ(probe.exitCode(), 1) << "another process cannot take the lock";

    // A program we started (a PDF viewer) outlives us: it must not keep the
    // folder locked.
    QProcess viewer;
    viewer.start("sleep", {"30"});
    ASSERT_TRUE(viewer.waitForStarted());
    // Released while the viewer still runs. A child that had inherited the descriptor would keep
    // the lock alive, and the acquire below would be refused.
    first.reset();
    error.clear();
    EXPECT_TRUE(second.acquire(dir, &error)) << error.toStdString();
    // Must come before OtherHolder, whose flock would otherwise wait for this process and never be
    // seen holding the lock.
    second.release();
    viewer.kill();
    viewer.waitForFinished();

    // Another program holds the folder, then dies without a word.
    {
        OtherHolder other(lockFile);
        ASSERT_TRUE(other.waitUntilHeld(lockFile));
        EXPECT_FALSE(second.acquire(dir, &error));
        EXPECT_EQ(error, refused);
        ::kill(other.process.processId(), SIGKILL);
        // The system frees the lock when the holder's process ends, so its end is awaited before
        // the folder is tried again.
        other.process.waitForFinished();
    }
    EXPECT_TRUE(QFileInfo::exists(lockFile)) << "the file stays, the lock does not";
    programma::DataFolderLock next;
    EXPECT_TRUE(programma::ensureDataFolder(dir, &error, &next)) << error.toStdString();
}

// ---- archives that exist are never started afresh ----------------------------------------

// Before the log-in only the folder, its lock and subfolders: no archive is
// made or opened, a damaged one is left for the second half to report.
TEST_F(DataFolderSetupTest, TheFirstHalfTouchesNoArchiveTheSecondMakesAndChecksThem)
{
    const QString dir = newDir();
    programma::DataFolderLock lock;
    QString error;
    ASSERT_TRUE(programma::prepareDataFolder(dir, &error, &lock)) << error.toStdString();
    EXPECT_TRUE(lock.held());
    for (const QString &sub : programma::dataSubfolders())
        EXPECT_TRUE(QFileInfo(QDir(dir).filePath(sub)).isDir()) << sub.toStdString();
    // Logs are looked for as well, since merely opening an archive could leave one.
    EXPECT_TRUE(QDir(dir).entryList({"*.db", "*.db-wal"}, QDir::Files).isEmpty());

    ASSERT_TRUE(programma::prepareArchives(dir, &error)) << error.toStdString();
    for (const QString &db : Schema::databases())
        EXPECT_TRUE(QFileInfo(Database::filePath(db)).isFile()) << db.toStdString();
    EXPECT_EQ(count("Tabelle.mdb", "Parametri"), 1);
    for (const QString &name : kPictures)
        EXPECT_TRUE(QFileInfo::exists(QDir(dir).filePath(name))) << name.toStdString();
    Database::closeAll();
    // Needed for the second start below: its own lock object would be refused while this one holds
    // the folder.
    lock.release();

    const QString pratiche = QDir(dir).filePath("Pratiche.db");
    {
        QFile f(pratiche);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A SQLite file begins with a fixed header text, so a page of x is not taken for a
        // database.
        f.write(QByteArray(4096, 'x'));
    }
    programma::DataFolderLock again;
    // The first half succeeds even with a damaged archive in the folder; only prepareArchives
    // reports it, by path.
    EXPECT_TRUE(programma::prepareDataFolder(dir, &error, &again)) << error.toStdString();
    EXPECT_FALSE(programma::prepareArchives(dir, &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(pratiche))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("è danneggiato o non è un database valido")))
        << error.toStdString();
    EXPECT_EQ(QFileInfo(pratiche).size(), 4096) << "left as it was";
}

TEST_F(DataFolderSetupTest, EmptyOrDamagedArchiveIsReportedAndKept)
{
    const QString dir = newDir();
    setUpFolder(dir);
    // A mark that differs from the 22 of a new folder: finding 21 at the end shows that the
    // archive is the old one and was not made anew.
    Database::open("Tabelle.mdb")->execute("UPDATE [Parametri] SET [IVA] = 21");
    Database::closeAll();

    // The empty file is the subtle case: SQLite opens a file of zero length as a new database
    // without any error, so the start has to notice it by itself or the records would seem to
    // vanish.
    const struct {
        const char *file;
        QByteArray content;
        const char *message;
    } cases[] = {
        {"Tabelle.db", QByteArray(), "è vuoto: l'archivio è danneggiato"},
        {"Pratiche.db", QByteArray(), "è vuoto: l'archivio è danneggiato"},
        {"Tabelle.db", QByteArray(4096, 'x'), "è danneggiato o non è un database valido"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QDir(dir).filePath(c.file);
        const QString keep = path + ".buono";
        ASSERT_TRUE(QFile::rename(path, keep));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QString error;
        EXPECT_FALSE(programma::ensureDataFolder(dir, &error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), c.content.size()) << "left as it was";
        // A log here would mean that the refused file had been opened for writing.
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        // Drops any connection to the bad file before the good one takes its name, or later reads
        // could still go to the removed file.
        Database::closeAll();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(keep, path));
    }
    setUpFolder(dir);
    EXPECT_DOUBLE_EQ(Database::open("Tabelle.mdb")->scalar("SELECT [IVA] FROM [Parametri]").toDouble(), 21);
}

} // namespace
