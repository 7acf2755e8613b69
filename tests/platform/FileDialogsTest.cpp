// File dialogs opened on the data folder, where the archives are: whatever
// they read of the files they list, SQLite's locks stay in place.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTest>

#include "ArchiveLocks.h"
#include "FileDialogs.h"
#include "PlatformTestUtil.h"

using platformtest::ArticoliTest;
using testsupport::cancelNextFileDialog;
using testsupport::DialogSeen;
using testsupport::lockedFilesIn;
using testsupport::readFromOtherProcess;

namespace {

class FileDialogsTest : public ArticoliTest
{
protected:
    void SetUp() override
    {
        ArticoliTest::SetUp();
        db = Database::open(platformtest::kDb);
        // Files a type guess would open: no extension, a log, a PDF.
        for (const char *name : {"vecchio.pdf", "senza estensione", "Prova.db.bak"}) {
            QFile f(QDir(dataDir()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4");
        }
        // Whatever else the program's tables declared before is open too:
        // the archive in use here is among them.
        inUse = lockedFilesIn(dataDir());
        ASSERT_TRUE(inUse.contains("Prova.db") && inUse.contains("Prova.db-shm"))
            << "the open archive is marked in use: " << inUse.join(' ').toStdString();
    }

    // After the dialog and another program's read, the write-ahead log is
    // still there and a save still reaches the file.
    void expectSaveOnDisk()
    {
        const QString file = QDir(dataDir()).filePath("Prova.db");
        EXPECT_EQ(readFromOtherProcess(file, "SELECT count(*) FROM Articoli"), QStringList({"3"}));
        EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
        EXPECT_TRUE(QFileInfo::exists(file + "-wal")) << "the reader left the log in use in place";
        db->execute("INSERT INTO [Articoli] ([Nome]) VALUES (?)", {"Dopo il dialogo"});
        EXPECT_EQ(readFromOtherProcess(file, "SELECT Nome FROM Articoli ORDER BY Codice"),
                  QStringList({"Alfa", "Beta", "Gamma", "Dopo il dialogo"}));
        EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
    }

    DatabasePtr db;
    QStringList inUse;
};

TEST_F(FileDialogsTest, OurOpenDialogLeavesTheArchivesLocked)
{
    DialogSeen seen;
    cancelNextFileDialog(dataDir(), &seen);
    QString filter = "Documenti (*.pdf)";
    EXPECT_TRUE(
        chooseFileToOpen(nullptr, "Scegli", dataDir(), "Tutti (*);;Documenti (*.pdf)", &filter).isEmpty());
    EXPECT_GE(seen.listed, 1) << "the PDF is listed";
    EXPECT_EQ(seen.lockedWhileOpen, inUse);
    EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
    expectSaveOnDisk();
}

// Dialogs the program does not build itself (Qt's own, as the print dialog's
// file button shows) are made safe by the guard installed at start-up.
TEST_F(FileDialogsTest, EveryOtherFileDialogLeavesTheArchivesLockedOnceGuarded)
{
    installFileDialogGuard();
    const QString all = "Tutti i file (*)";
    {
        DialogSeen seen;
        cancelNextFileDialog(dataDir(), &seen);
        EXPECT_TRUE(QFileDialog::getOpenFileName(nullptr, "Apri", dataDir(), all).isEmpty());
        EXPECT_GE(seen.listed, 6) << "the archives are listed";
        EXPECT_EQ(seen.lockedWhileOpen, inUse);
    }
    {
        DialogSeen seen;
        cancelNextFileDialog(dataDir(), &seen);
        EXPECT_TRUE(
            QFileDialog::getSaveFileName(nullptr, "Salva", QDir(dataDir()).filePath("stampa.pdf"), all)
                .isEmpty());
        EXPECT_EQ(seen.lockedWhileOpen, inUse);
    }
    EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
    expectSaveOnDisk();
}

// Another part of the program may build a dialog on the data folder and let
// it list the folder before showing it: the guard acts as the dialog is built.
TEST_F(FileDialogsTest, ADialogListingTheFolderBeforeItIsShownLeavesTheArchivesLocked)
{
    installFileDialogGuard();
    QFileDialog dialog(nullptr, "Apri", dataDir(), "Tutti i file (*)");
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(dataDir());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) >= 6; }, 10000))
        << "the folder is listed, archives included";
    EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
    expectSaveOnDisk();
}

} // namespace
