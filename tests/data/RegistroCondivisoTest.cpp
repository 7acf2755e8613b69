// Another program (a plain SQLite connection, as the sqlite3 shell the
// technician uses) holding an archive open with its log live: the program
// starting on it shares that log, puts nothing aside and says nothing, and
// both go on writing. A log no one holds is judged as before.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ArchiveLocks.h"
#include "DataTestUtil.h"

using namespace datatest;

namespace {

class RegistroCondiviso : public DataTest
{
protected:
    QString file() const { return Database::filePath(QStringLiteral("Prova.mdb")); }
    QStringList daParte() const
    {
        return QDir(dir()).entryList({QStringLiteral("*.non-salvato-*")}, QDir::Files);
    }
    // Rows of Righe written by this program, `n` from `da`.
    void scrivi(int da, int n)
    {
        Database::Transaction t(*db);
        for (int i = da; i < da + n; ++i)
            db->execute(QStringLiteral("insert into [Righe] ([N], [Testo]) values (?, ?)"),
                        {i, QStringLiteral("Forlì %1").arg(i)});
        t.commit();
    }
    qint64 righe() { return db->scalar(QStringLiteral("select count(*) from [Righe]")).toLongLong(); }
};

// The other program's rows, `n` from `da`, each commit of its own.
void scriveLAltro(testsupport::ProgrammaAperto &altro, int da, int n)
{
    for (int i = da; i < da + n; ++i)
        altro.esegui(
            QStringLiteral("insert into Righe (N, Testo) values (%1, 'Città di Castello %1')").arg(i));
}

} // namespace

TEST_F(RegistroCondiviso, ALogAnotherProgramHoldsIsSharedNeverPutAside)
{
    struct Caso {
        const char *nome;
        bool rukPrima;     // this program wrote into the live log before the other did
        bool vista;        // the other's first change: a view, its archive's first page alone
        bool ricominciato; // the other wrote back the log and began it anew
    };
    const Caso casi[] = {
        {"the other's rows", false, false, false},
        {"the other's view, then its rows", false, true, false},
        {"a log this program began, then the other's view and rows", true, true, false},
        {"the other's log begun anew after a write-back", true, false, true},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        db.reset();
        Database::closeAll();
        testsupport::ProgrammaAperto altro(file());
        // Read first: from now on it holds the log.
        altro.esegui(QStringLiteral("select count(*) from Righe"));
        db = Database::open(QStringLiteral("Prova.mdb"));
        if (c.rukPrima)
            scrivi(n, 5), n += 5;
        db.reset();
        Database::closeAll();
        if (c.vista)
            altro.esegui(QStringLiteral("create view if not exists Elenco as select N, Testo from Righe"));
        scriveLAltro(altro, n, 30);
        n += 30;
        if (c.ricominciato) {
            altro.esegui(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            scriveLAltro(altro, n, 3);
            n += 3;
        }
        ASSERT_TRUE(QFileInfo(file() + QStringLiteral("-wal")).size() > 0);
        EXPECT_EQ(Database::mettiDaParteRegistroEstraneo(file()), QStringList());
        db = Database::open(QStringLiteral("Prova.mdb"));
        EXPECT_EQ(daParte().join(u' '), QString());
        EXPECT_EQ(righe(), n);
        scrivi(n, 4);
        n += 4;
        EXPECT_EQ(altro.esegui(QStringLiteral("select count(*) from Righe")),
                  QStringList{QString::number(n)});
        scriveLAltro(altro, n, 2);
        n += 2;
        EXPECT_EQ(righe(), n);
        db.reset();
        Database::closeAll();
        altro.chiudi();
        // The last close ends the log: none is left for a later start to judge.
        EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-shm")));
    }
}

// The other program killed: nothing holds its log, which is judged by what
// it holds, as any log left behind. Begun with its rows it is read in; begun
// with a change of the first page alone (its view), which carries the
// archive's mark without having been begun on the file's content, it cannot
// be told from a log brought from elsewhere and is put aside.
TEST_F(RegistroCondiviso, ALogLeftByAKilledProgramIsJudgedByWhatItHolds)
{
    scrivi(0, 5);
    for (const bool vista : {false, true}) {
        SCOPED_TRACE(vista ? "begun with a view" : "begun with rows");
        const qint64 prima = righe();
        const QStringList giaDaParte = daParte();
        db.reset();
        Database::closeAll();
        {
            testsupport::ProgrammaAperto altro(file());
            altro.esegui(QStringLiteral("select count(*) from Righe"));
            if (vista)
                altro.esegui(QStringLiteral("create view if not exists Elenco as select N from Righe"));
            scriveLAltro(altro, 100, 10);
            altro.uccidi();
        }
        ASSERT_TRUE(QFileInfo(file() + QStringLiteral("-wal")).size() > 0);
        db = Database::open(QStringLiteral("Prova.mdb"));
        EXPECT_EQ(daParte().size(), giaDaParte.size() + (vista ? 2 : 0))
            << daParte().join(u' ').toStdString();
        EXPECT_EQ(righe(), prima + (vista ? 0 : 10));
        db->execute(QStringLiteral("delete from [Righe] where [N] >= 100"));
    }
}

// A connection of this process outside the program's own (a check, a
// read made before the start) is as live: its log is left alone, and
// looking at its locks drops none of them (a descriptor of the file
// closed by this process would).
TEST_F(RegistroCondiviso, ALogHeldInThisProcessKeepsItsLocks)
{
    db.reset();
    Database::closeAll();
    sqlite3 *altro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &altro, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(altro,
                           "create view if not exists Elenco as select N from Righe; "
                           "insert into Righe (N, Testo) values (1, 'Forlì')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString bloccati = testsupport::lockedFilesIn(dir()).join(u' ');
    EXPECT_EQ(bloccati, QStringLiteral("Prova.db Prova.db-shm"));
    EXPECT_EQ(Database::mettiDaParteRegistroEstraneo(file()), QStringList());
    EXPECT_EQ(testsupport::lockedFilesIn(dir()).join(u' '), bloccati);
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(daParte().join(u' '), QString());
    EXPECT_EQ(righe(), 1);
    db.reset();
    Database::closeAll();
    sqlite3_close_v2(altro);
}
