// The archive changed from outside under an open connection, whatever the
// connection keeps in memory: a commit into a file cut short, overwritten,
// replaced or removed is reported naming the file, every later one too, and
// the log is never written back into it. A sound file, or one another
// program wrote properly, takes every commit.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <array>
#include <tuple>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

#include "ChiusuraArchivi.h"
#include "DataTestUtil.h"

using namespace datatest;

namespace {

// A command of the system on the file, as another program would run it.
void daFuori(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ASSERT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

QByteArray contenuto(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ArchivioDanneggiato : public DataTest
{
protected:
    QString file() const { return Database::filePath(QStringLiteral("Prova.mdb")); }

    // A fresh archive of many pages, all in the file itself, then a few
    // saves left in the log, as after a day's work.
    void prepara()
    {
        db.reset();
        Database::closeAll();
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(file() + QLatin1String(s));
        db = Database::open(QStringLiteral("Prova.mdb"));
        {
            Database::Transaction t(*db);
            for (int i = 0; i < 300; ++i)
                inserisci(i, 1500);
            t.commit();
        }
        ASSERT_EQ(
            sqlite3_wal_checkpoint_v2(db->handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr),
            SQLITE_OK);
        for (int id : {3, 150, 290})
            salva(id, QStringLiteral("Ritiro a Sant'Agata de' Goti"));
    }
    void inserisci(int i, int lunghezzaNota)
    {
        db->execute(
            QStringLiteral("insert into [Clienti] ([Ragione Sociale], [Città], [Note]) values (?, ?, ?)"),
            {QStringLiteral("Società Agricola Dell'Olmo e Figli %1").arg(i), QStringLiteral("Forlì"),
             QString(lunghezzaNota, QChar(u'è'))});
    }
    // One customer's note changed, as a window's save stores it.
    void salva(int id, const QString &nota)
    {
        Database::Transaction t(*db);
        db->execute(QStringLiteral("update [Clienti] set [Note] = ? where [IdCliente] = ?"), {nota, id});
        t.commit();
    }
    // Another program's save, written back into the file at once.
    void scriveAltroProgramma()
    {
        sqlite3 *altro = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(file()).constData(), &altro, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(altro,
                               "update Clienti set Città = 'Città di Castello' where IdCliente = 7; "
                               "PRAGMA wal_checkpoint(TRUNCATE);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(altro);
    }
    QString nota(int id) const
    {
        return db->scalar(QStringLiteral("select [Note] from [Clienti] where [IdCliente] = ?"), {id})
            .toString();
    }
    void chiudi()
    {
        db.reset();
        Database::closeAll();
    }
};

TEST_F(ArchivioDanneggiato, ASaveIntoAFileChangedFromOutsideFailsAndNothingIsWrittenBack)
{
    const auto copia = [this]() -> QString { return file() + QStringLiteral(".copia"); };
    const struct {
        const char *caso;
        std::function<void()> danneggia;
        const char *dice;
        bool altroFile; // another file, or none, stands at the name now
    } casi[] = {
        {"cut to half",
         [&] {
             daFuori(QStringLiteral("truncate"),
                     {QStringLiteral("-s"), QString::number(QFileInfo(file()).size() / 2), file()});
         },
         "è danneggiato: è stato accorciato o sovrascritto", false},
        {"its header overwritten",
         [&] {
             daFuori(QStringLiteral("dd"),
                     {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + file(),
                      QStringLiteral("bs=100"), QStringLiteral("count=1"), QStringLiteral("conv=notrunc")});
         },
         "è danneggiato: è stato accorciato o sovrascritto", false},
        {"overwritten past its header by a longer file",
         [&] {
             const qint64 pagine = QFileInfo(file()).size() / 4096;
             daFuori(QStringLiteral("dd"), {QStringLiteral("if=/dev/urandom"), QStringLiteral("of=") + file(),
                                            QStringLiteral("bs=4096"), QStringLiteral("seek=1"),
                                            QStringLiteral("count=%1").arg(pagine + 2)});
         },
         "è danneggiato: è stato modificato dall'esterno", false},
        {"written properly by another program and saved into, then overwritten past its header",
         [&] {
             scriveAltroProgramma();
             salva(3, QStringLiteral("Ritiro a Forlì"));
             const qint64 pagine = QFileInfo(file()).size() / 4096;
             daFuori(QStringLiteral("dd"), {QStringLiteral("if=/dev/urandom"), QStringLiteral("of=") + file(),
                                            QStringLiteral("bs=4096"), QStringLiteral("seek=1"),
                                            QStringLiteral("count=%1").arg(pagine + 2)});
         },
         "è danneggiato: è stato modificato dall'esterno", false},
        {"replaced by a copy",
         [&] {
             daFuori(QStringLiteral("cp"), {file(), copia()});
             daFuori(QStringLiteral("mv"), {copia(), file()});
         },
         "è stato sostituito da un altro", true},
        {"removed", [&] { daFuori(QStringLiteral("rm"), {file()}); }, "non c'è più", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        prepara();
        c.danneggia();
        const QByteArray dopoDanno = contenuto(file());
        for (int volta = 0; volta < 2; ++volta) {
            try {
                salva(150, QStringLiteral("Consegna a Reggio nell'Emilia"));
                ADD_FAILURE() << "the save succeeded, time " << volta;
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file())))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.dice))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("I dati non sono stati salvati")));
                EXPECT_EQ(e.code(), 3049);
            }
        }
        chiudi();
        // The program's end wrote nothing into what stands at the name.
        EXPECT_EQ(contenuto(file()), dopoDanno);
        if (c.altroFile) {
            // The log of the archive that was is put aside, never read
            // into the file that now has its name.
            EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
            db = Database::open(QStringLiteral("Prova.mdb"));
            EXPECT_EQ(Database::quickCheck(db->path()), QString());
            EXPECT_NE(nota(150), QStringLiteral("Consegna a Reggio nell'Emilia"));
        }
    }
}

TEST_F(ArchivioDanneggiato, ASoundFileTakesEveryCommitAndItsLogIsWrittenBack)
{
    const struct {
        const char *caso;
        std::function<void()> prima; // what happened to the file before the saves
    } casi[] = {
        {"untouched", [] {}},
        {"written and checkpointed by another program", [this] { scriveAltroProgramma(); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        prepara();
        c.prima();
        const qint64 prima = QFileInfo(file()).size();
        // More pages than the log holds before it is written back.
        for (int volta = 0; volta < 16; ++volta) {
            Database::Transaction t(*db);
            for (int i = 0; i < 40; ++i)
                inserisci(1000 + volta * 40 + i, 4000);
            t.commit();
        }
        EXPECT_NO_THROW(salva(150, QStringLiteral("Consegna a Reggio nell'Emilia")));
        // Written back while the connection is open, once found sound.
        EXPECT_GT(QFileInfo(file()).size(), prima + 3 * 1024 * 1024);
        chiudi();
        db = Database::open(QStringLiteral("Prova.mdb"));
        EXPECT_EQ(Database::quickCheck(db->path()), QString());
        EXPECT_EQ(nota(150), QStringLiteral("Consegna a Reggio nell'Emilia"));
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Clienti]")).toInt(), 300 + 16 * 40);
    }
}

// The archive's log removed or replaced while the program runs: the next
// save is refused naming the log, the saves already reported stay in the
// archive file itself (a kill then loses none), and nothing more is stored.
TEST_F(ArchivioDanneggiato, ASaveAfterItsLogWasRemovedOrReplacedIsRefusedAndNoReportedSaveIsLost)
{
    const auto altroRegistro = [this] {
        // Another program's log of the same name: a file that took its place.
        const QString altro = file() + QStringLiteral(".altro");
        QFile::remove(altro);
        ASSERT_TRUE(QFile::copy(file() + QStringLiteral("-wal"), altro));
        daFuori(QStringLiteral("mv"), {altro, file() + QStringLiteral("-wal")});
    };
    const struct {
        const char *caso;
        std::function<void()> danneggia;
        const char *dice;
    } casi[] = {
        {"removed", [this] { daFuori(QStringLiteral("rm"), {file() + QStringLiteral("-wal")}); }, "rimosso"},
        {"replaced", altroRegistro, "sostituito"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        prepara();
        salva(7, QStringLiteral("Fattura 83 di Niccolò D'Angelo, saldata"));
        c.danneggia();
        for (int volta = 0; volta < 2; ++volta) {
            try {
                salva(150, QStringLiteral("Consegna a Reggio nell'Emilia"));
                ADD_FAILURE() << "the save succeeded, time " << volta;
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file()) + QStringLiteral("-wal")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.dice))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("I dati non sono stati salvati")));
            }
        }
        // What a kill now leaves: the archive file alone, read without any log.
        const QString copia = file() + QStringLiteral(".dopo");
        QFile::remove(copia);
        ASSERT_TRUE(QFile::copy(file(), copia));
        if (QByteArray(c.caso) == "removed") {
            sqlite3 *solo = nullptr;
            ASSERT_EQ(
                sqlite3_open_v2(QFile::encodeName(copia).constData(), &solo, SQLITE_OPEN_READONLY, nullptr),
                SQLITE_OK);
            sqlite3_stmt *st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(
                          solo,
                          "SELECT Note FROM Clienti WHERE IdCliente IN (3, 7, 150, 290) ORDER BY IdCliente",
                          -1, &st, nullptr),
                      SQLITE_OK);
            QStringList note;
            while (sqlite3_step(st) == SQLITE_ROW)
                note.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            sqlite3_finalize(st);
            sqlite3_close_v2(solo);
            EXPECT_EQ(note, (QStringList{QStringLiteral("Ritiro a Sant'Agata de' Goti"),
                                         QStringLiteral("Fattura 83 di Niccolò D'Angelo, saldata"),
                                         QStringLiteral("Ritiro a Sant'Agata de' Goti"),
                                         QStringLiteral("Ritiro a Sant'Agata de' Goti")}));
        }
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(copia + QLatin1String(s));
        chiudi();
        // Opened again, the refused save is nowhere, the reported ones are.
        if (QByteArray(c.caso) == "removed") {
            db = Database::open(QStringLiteral("Prova.mdb"));
            EXPECT_EQ(Database::quickCheck(db->path()), QString());
            EXPECT_EQ(nota(7), QStringLiteral("Fattura 83 di Niccolò D'Angelo, saldata"));
            EXPECT_EQ(nota(150), QStringLiteral("Ritiro a Sant'Agata de' Goti"));
            chiudi();
        }
    }
}

// Another archive of the folder copied over this one is refused by name,
// nothing made in it; an archive of an older version, short of a table,
// gets it; only a missing archive is made whole.
TEST_F(ArchivioDanneggiato, AnotherArchiveInItsPlaceIsRefusedAndNothingIsMadeInIt)
{
    Schema::add({QStringLiteral("Registro.mdb"),
                 QStringLiteral("FattureIva"),
                 {{QStringLiteral("NumeroFattura"), FieldType::Long},
                  {QStringLiteral("Cliente"), FieldType::Text, 50},
                  {QStringLiteral("Totale"), FieldType::Currency}},
                 {}});
    chiudi();
    const QString registro = Database::filePath(QStringLiteral("Registro.mdb"));
    {
        DatabasePtr altro = Database::open(QStringLiteral("Registro.mdb"));
        altro->execute(QStringLiteral("insert into [FattureIva] ([NumeroFattura], [Cliente]) values (?, ?)"),
                       {83, QStringLiteral("Società Agricola Dell'Olmo")});
    }
    Database::closeAll();
    const auto rimetti = [this](const QString &da) {
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(file() + QLatin1String(s));
        ASSERT_TRUE(QFile::copy(da, file()));
    };
    // Each archive in the other's place, as this version marks them and
    // as an older one left them (told by their tables then).
    for (const bool marcato : {true, false})
        for (const auto &[posto, da, nome] :
             {std::tuple{QStringLiteral("Prova.mdb"), registro, "Registro.db over Prova.db"},
              std::tuple{QStringLiteral("Registro.mdb"), file(), "Prova.db over Registro.db"}}) {
            SCOPED_TRACE(std::string(nome) + (marcato ? "" : ", unmarked"));
            const QString bersaglio = Database::filePath(posto);
            const QString salvato = bersaglio + QStringLiteral(".buono");
            QFile::remove(salvato);
            ASSERT_TRUE(QFile::rename(bersaglio, salvato));
            ASSERT_TRUE(QFile::copy(da, bersaglio));
            if (!marcato) {
                sqlite3 *h = nullptr;
                ASSERT_EQ(sqlite3_open(QFile::encodeName(bersaglio).constData(), &h), SQLITE_OK);
                EXPECT_EQ(sqlite3_exec(h, "PRAGMA application_id = 0", nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(h);
            }
            const QByteArray prima = contenuto(bersaglio);
            try {
                Database::open(posto);
                ADD_FAILURE() << "opened";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(bersaglio)))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("non è l'archivio")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.unreadable());
            }
            Database::closeAll();
            EXPECT_EQ(contenuto(bersaglio), prima) << "nothing made in it";
            EXPECT_FALSE(QFileInfo::exists(bersaglio + QStringLiteral("-wal")));
            ASSERT_TRUE(QFile::remove(bersaglio));
            ASSERT_TRUE(QFile::rename(salvato, bersaglio));
        }
    // An older Prova.db with one of its tables: the others are added.
    {
        QTemporaryDir vecchio;
        const QString path = vecchio.filePath(QStringLiteral("vecchio.db"));
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE Righe (N INTEGER, Testo VARCHAR(40), Gruppo SMALLINT)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
        rimetti(path);
    }
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(db->tableNames(),
              (QStringList{QStringLiteral("Clienti"), QStringLiteral("Comuni"), QStringLiteral("Righe")}));
    chiudi();
    // Missing: made whole.
    for (const char *s : {"", "-wal", "-shm"})
        QFile::remove(file() + QLatin1String(s));
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(db->tableNames(),
              (QStringList{QStringLiteral("Clienti"), QStringLiteral("Comuni"), QStringLiteral("Righe")}));
}

// The orderly end closes every connection, those still held by a window
// and its list too: no log is left, the archive alone holds every save. A
// log left by a kill is read into the file it was written into, and put
// aside beside an older copy put back in its place or another file moved in.
TEST_F(ArchivioDanneggiato, NoLogAfterAnOrderlyEndAndALogIsReadOnlyIntoItsOwnFile)
{
    prepara();
    {
        // Held as a window holds them, past the end of the program's loop.
        DatabasePtr tenuto = db;
        auto lista = db->openRecordset(QStringLiteral("select * from [Clienti] order by [Ragione Sociale]"));
        lista->moveLast();
        salva(150, QStringLiteral("Consegna a Reggio nell'Emilia"));
        ASSERT_TRUE(QFileInfo::exists(file() + QStringLiteral("-wal")));
        db.reset();
        chiudiArchiviAllaFine();
        EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-shm")));
        sqlite3 *solo = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(file()).constData(), &solo, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(solo, "SELECT Note FROM Clienti WHERE IdCliente = 150", -1, &st, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                  QStringLiteral("Consegna a Reggio nell'Emilia"));
        sqlite3_finalize(st);
        sqlite3_close_v2(solo);
    }
    Database::closeAll();
    const QByteArray vecchio = contenuto(file());
    // A day's work, then the program killed: its file, log and index as it left them.
    const auto uccisoConIlLavoro = [this] {
        db = Database::open(QStringLiteral("Prova.mdb"));
        {
            Database::Transaction t(*db);
            for (int i = 0; i < 40; ++i)
                inserisci(2000 + i, 3000);
            t.commit();
        }
        salva(290, QStringLiteral("Permuta con Fiat Panda, Forlì"));
        const std::array<QByteArray, 3> stato = {contenuto(file()),
                                                 contenuto(file() + QStringLiteral("-wal")),
                                                 contenuto(file() + QStringLiteral("-shm"))};
        chiudi();
        return stato;
    };
    const auto rimettiUcciso = [this](const std::array<QByteArray, 3> &stato, const QByteArray &archivio) {
        const std::pair<QString, QByteArray> files[] = {{file(), archivio},
                                                        {file() + QStringLiteral("-wal"), stato[1]},
                                                        {file() + QStringLiteral("-shm"), stato[2]}};
        for (const auto &[path, bytes] : files) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
    };
    const auto daParte = [this] {
        return QFileInfo(file()).dir().entryList(
            {QFileInfo(file()).fileName() + QStringLiteral("-*.non-salvato-*")}, QDir::Files);
    };
    // Its own file: the log is read into it, nothing put aside.
    const auto ucciso = uccisoConIlLavoro();
    ASSERT_FALSE(ucciso[1].isEmpty());
    rimettiUcciso(ucciso, ucciso[0]);
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(nota(290), QStringLiteral("Permuta con Fiat Panda, Forlì"));
    EXPECT_TRUE(daParte().isEmpty());
    chiudi();
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral("-wal")));
    // An older copy put back over it: the log is put aside, never read
    // into it. A copy of the same file moved in holds what the log was
    // written on: the log is read into it.
    for (const bool spostato : {false, true}) {
        SCOPED_TRACE(spostato ? "the file moved in" : "an older copy written over it");
        const auto stato = uccisoConIlLavoro();
        const QStringList prima = daParte();
        rimettiUcciso(stato, spostato ? stato[0] : vecchio);
        if (spostato) {
            const QString altro = file() + QStringLiteral(".altro");
            QFile::remove(altro);
            ASSERT_TRUE(QFile::copy(file(), altro));
            daFuori(QStringLiteral("mv"), {altro, file()});
        }
        db = Database::open(QStringLiteral("Prova.mdb"));
        EXPECT_EQ(daParte().size(), prima.size() + (spostato ? 0 : 2))
            << daParte().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(nota(290) == QStringLiteral("Permuta con Fiat Panda, Forlì"), spostato);
        EXPECT_EQ(Database::quickCheck(db->path()), QString());
        chiudi();
        // The log kept as it was.
        for (const QString &f : daParte())
            if (!prima.contains(f) && f.contains(QStringLiteral("-wal."))) {
                EXPECT_EQ(contenuto(QFileInfo(file()).dir().filePath(f)), stato[1]);
            }
        Database::closeAll();
        QFile::remove(file());
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vecchio);
        f.close();
    }
}

} // namespace

// An archive locked against changes (made immutable, as a read-only archive
// is to its program): a save says the file cannot be written and why, not a
// bare read or write error, and nothing is stored.
TEST_F(ArchivioDanneggiato, AnArchiveThatCannotBeWrittenSaysSoAndWhy)
{
    prepara();
    chiudi();
    const auto chattr = [this](const char *flag) {
        QProcess p;
        p.start(QStringLiteral("chattr"), {QString::fromLatin1(flag), file()});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (::geteuid() != 0 || !chattr("+i"))
        GTEST_SKIP() << "chattr needs root and a file system that keeps the flag";
    const auto sblocca = qScopeGuard([&] { chattr("-i"); });
    try {
        db = Database::open(QStringLiteral("Prova.mdb"));
        salva(150, QStringLiteral("Consegna a Reggio nell'Emilia"));
        ADD_FAILURE() << "the save succeeded";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file()))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("bloccato contro le modifiche")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().startsWith(QStringLiteral("Errore di lettura o scrittura")));
    }
    chiudi();
    chattr("-i");
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(nota(150), QStringLiteral("Ritiro a Sant'Agata de' Goti"));
}
