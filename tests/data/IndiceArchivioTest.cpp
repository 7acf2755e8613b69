// The archive's -shm file (SQLite's index of its log, mapped into memory)
// that can no longer be written while the program runs: made immutable,
// or cut short by another program. A save is refused with a message naming
// the file, nothing of it is stored, the program goes on reading, and it
// never ends with a bus error.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

#include "DataTestUtil.h"

using namespace datatest;

namespace {

bool chattr(const QString &flag, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("chattr"), {flag, path});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Rows of the customers' table as a fresh connection reads them from the
// files, once the program's own is closed.
int righeNeiFile(const QString &path)
{
    sqlite3 *altro = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &altro, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(altro, "SELECT COUNT(*) FROM Clienti", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(altro);
    return n;
}

class IndiceArchivio : public DataTest
{
protected:
    QString file() const { return Database::filePath(QStringLiteral("Prova.mdb")); }
    QString shm() const { return file() + QStringLiteral("-shm"); }
    int righe() { return db->scalar(QStringLiteral("SELECT COUNT(*) FROM Clienti")).toInt(); }
    void TearDown() override
    {
        chattr(QStringLiteral("-i"), shm());
        DataTest::TearDown();
    }
};

TEST_F(IndiceArchivio, ASaveIntoAnIndexThatCannotBeWrittenIsRefusedAndTheProgramGoesOn)
{
    if (::geteuid() != 0 || !chattr(QStringLiteral("-i"), dir()))
        GTEST_SKIP() << "chattr needs root and a file system that keeps the flag";
    struct Caso {
        const char *nome;
        std::function<bool(const QString &)> guasta; // applied to the -shm
        const char *detto;                           // what the refusal says of it
        bool sempre; // every later save refused too, the index being this process's own
    };
    const Caso casi[] = {
        {"made immutable", [](const QString &f) { return chattr(QStringLiteral("+i"), f); },
         "bloccato contro le modifiche", false},
        {"cut short by another program", [](const QString &f) { return QFile::resize(f, 0); },
         "non si può più modificare", true},
    };
    const std::function<void(DatabasePtr &, int)> salvataggi[] = {
        [](DatabasePtr &d, int i) {
            Database::Transaction t(*d);
            d->execute(QStringLiteral("insert into [Clienti] ([Ragione Sociale], [Città]) values (?, ?)"),
                       {QStringLiteral("Dell'Orto & Figli s.n.c. %1").arg(i), QStringLiteral("Forlì")});
            t.commit();
        },
        [](DatabasePtr &d, int i) {
            d->execute(QStringLiteral("insert into [Clienti] ([Ragione Sociale], [Città]) values (?, ?)"),
                       {QStringLiteral("Società Agricola Niccolò %1").arg(i), QStringLiteral("Cefalù")});
        },
        [](DatabasePtr &d, int i) {
            auto rs = d->openRecordset(QStringLiteral("Clienti"));
            rs->addNew();
            rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("D'Annunzio Gabriele %1").arg(i));
            rs->update();
        },
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        chattr(QStringLiteral("-i"), shm());
        db.reset();
        Database::closeAll();
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(file() + QLatin1String(s));
        db = Database::open(QStringLiteral("Prova.mdb"));
        for (int i = 0; i < 40; ++i)
            salvataggi[i % 3](db, i);
        ASSERT_EQ(righe(), 40);
        ASSERT_TRUE(QFileInfo::exists(shm()));
        ASSERT_TRUE(c.guasta(shm()));
        ::sync(); // the index's pages written out: the next store into them faults
        int n = 0;
        for (const auto &salva : salvataggi) {
            SCOPED_TRACE(++n);
            try {
                salva(db, 100 + n);
                ADD_FAILURE() << "stored into an archive whose index cannot be written";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(shm())))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.detto))) << e.message().toStdString();
            }
            // Still read, as it was.
            EXPECT_EQ(righe(), 40);
        }
        db.reset();
        Database::closeAll();
        chattr(QStringLiteral("-i"), shm());
        // Nothing of the refused saves reached the archive or its log.
        EXPECT_EQ(righeNeiFile(file()), 40);
        db = Database::open(QStringLiteral("Prova.mdb"));
        if (!c.sempre) {
            // The index writable again: the next save is stored, with no restart.
            salvataggi[0](db, 999);
            EXPECT_EQ(righe(), 41);
        }
    }
}

} // namespace
