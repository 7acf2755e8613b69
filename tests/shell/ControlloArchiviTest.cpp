// After the log-in every archive is read whole while the program is used:
// pages in the middle of an archive overwritten from outside are found,
// named with what to do, and nothing more is written into that archive; a
// sound folder says nothing.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

#include "ControlloArchivi.h"
#include "LetturaFile.h"
#include "ShellTestUtil.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// Two pages in the middle of the file overwritten, as `dd conv=notrunc`
// does: pages the archive's tables use, the log written back first, so
// that the damage is in what is read. False when it has no such page.
bool sovrascriviPagineCentrali(const QString &path)
{
    sqlite3 *db = nullptr;
    QList<int> radici;
    int pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE rootpage > 1 ORDER BY rootpage",
                               -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                radici.append(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (radici.isEmpty() || pageSize < 512)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray rumore(pageSize, '\0');
    for (int i = 0; i < rumore.size(); ++i)
        rumore[i] = char((i * 131 + 7) % 253);
    const int mezzo = int(radici.size() / 2);
    for (int k = mezzo; k < std::min<int>(mezzo + 2, int(radici.size())); ++k) {
        f.seek(qint64(radici[k] - 1) * pageSize);
        f.write(rumore);
    }
    return true;
}

// Runs the check to its end, the event loop turning meanwhile as it does
// while the operator works.
void finoAllaFine(programma::ControlloArchivi &c)
{
    c.avvia();
    QElapsedTimer t;
    t.start();
    while (!c.finito() && t.elapsed() < 240000) {
        testsupport::pump();
        QThread::msleep(5);
    }
    testsupport::pump();
}

class ControlloArchivi : public ShellTest
{
};

TEST_F(ControlloArchivi, ASoundFolderIsCheckedInSilence)
{
    programma::ControlloArchivi *c = programma::avviaControlloArchivi(dataDir());
    finoAllaFine(*c);
    EXPECT_TRUE(c->finito());
    EXPECT_TRUE(c->danneggiati().isEmpty()) << c->danneggiati().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(messages().isEmpty())
        << (messages().isEmpty() ? std::string() : messages()[0].text.toStdString());
    delete c;
}

// Every archive of the program in turn, two of its middle pages overwritten.
TEST_F(ControlloArchivi, MiddlePagesOverwrittenAreNamedAndTheArchiveTakesNoMoreWrites)
{
    int provati = 0;
    for (const QString &archivio : Schema::databases()) {
        SCOPED_TRACE(archivio.toStdString());
        Database::closeAll();
        const QString path = Database::filePath(archivio);
        const QByteArray sano = leggi(path);
        if (!sovrascriviPagineCentrali(path))
            continue;
        ++provati;
        const QByteArray danneggiato = leggi(path);
        messages().clear();
        {
            programma::ControlloArchivi c({path});
            finoAllaFine(c);
            ASSERT_TRUE(c.finito());
            EXPECT_EQ(c.danneggiati(), QStringList{path});
        }
        ASSERT_EQ(messages().size(), 1);
        const QString detto = messages()[0].text;
        EXPECT_TRUE(detto.contains(QDir::toNativeSeparators(path))) << detto.toStdString();
        EXPECT_TRUE(detto.contains(QStringLiteral("ripristinare l'archivio da una copia di sicurezza")))
            << detto.toStdString();
        // Said in Italian: SQLite's own words stay in the log.
        for (const char *inglese : {"malformed", "database", "btree", "error code", "Page ", "***"})
            EXPECT_FALSE(detto.contains(QLatin1String(inglese))) << inglese << ": " << detto.toStdString();
        // Nothing more goes into it, whatever stores there.
        try {
            DatabasePtr db = Database::open(archivio);
            Database::Transaction t(*db);
            db->execute(QStringLiteral("CREATE TABLE [Nota di prova] ([Testo] TEXT)"));
            t.commit();
            ADD_FAILURE() << "stored into a damaged archive";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
        Database::closeAll();
        EXPECT_EQ(leggi(path), danneggiato);
        EXPECT_LE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sano);
    }
    EXPECT_GT(provati, 10);
}

} // namespace
