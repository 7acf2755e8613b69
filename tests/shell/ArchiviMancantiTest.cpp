// An archive the data folder held, removed from outside: the next start names
// it and makes nothing unless the operator says so (the answer offered is
// No); a log left beside it (the program did not close in order) is put
// aside under a dated name that never replaces another, and is never read
// into a file made anew.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>

#include "DataFolderSetup.h"
#include "LetturaFile.h"
#include "ShellTestUtil.h"
#include "SqlFunctions.h"

using namespace shelltest;
using testsupport::messages;

namespace {

void scrivi(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A save the program made just before it was ended without closing: its
// log and index, as they were left beside the archive.
std::pair<QByteArray, QByteArray> logLasciato(const QString &path)
{
    sqlite3 *db = nullptr;
    std::pair<QByteArray, QByteArray> out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE IF NOT EXISTS "
                     "ultimo_salvataggio(testo); INSERT INTO ultimo_salvataggio VALUES('Niccolò D''Angelo')",
                     nullptr, nullptr, nullptr) == SQLITE_OK)
        out = {leggi(path + QStringLiteral("-wal")), leggi(path + QStringLiteral("-shm"))};
    sqlite3_close_v2(db);
    return out;
}

QStringList messiDaParte(const QString &path)
{
    const QFileInfo fi(path);
    return fi.dir().entryList({fi.fileName() + QStringLiteral("-*.non-salvato-*")}, QDir::Files, QDir::Name);
}

bool integro(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        // (the collation the text indexes are on, as the shell loads it)
        ok = sqlfn::registerAll(db) == SQLITE_OK &&
             sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        // Nothing of the old log in it.
        ok = ok && sqlite3_prepare_v2(db, "SELECT 1 FROM ultimo_salvataggio", -1, &st, nullptr) != SQLITE_OK;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return ok;
}

class ArchiviMancanti : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QString errore;
        // The first start: the folder writes down what it holds.
        ASSERT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
        Database::closeAll();
        messages().clear();
    }
};

// Every archive of the program, in turn: removed after an orderly close and
// after a kill that left its log; the operator's default answer, No.
TEST_F(ArchiviMancanti, EveryRemovedArchiveIsNamedAndNothingIsMadeOrReplayed)
{
    QStringList elenco = QString::fromUtf8(leggi(programma::archiveListFile(dataDir())))
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    elenco.removeIf([](const QString &riga) { return riga.startsWith(QLatin1Char('#')); });
    const QStringList archivi = Schema::databases();
    ASSERT_EQ(elenco.size(), archivi.size());
    int n = 0;
    for (const QString &archivio : archivi)
        for (const bool ucciso : {false, true}) {
            SCOPED_TRACE(archivio.toStdString() +
                         (ucciso ? ", killed with its log left" : ", closed in order"));
            const QString path = Database::filePath(archivio);
            ASSERT_TRUE(elenco.contains(QFileInfo(path).fileName()));
            const QString copia = path + QStringLiteral(".copia");
            QFile::remove(copia);
            ASSERT_TRUE(QFile::copy(path, copia));
            std::pair<QByteArray, QByteArray> avanzo;
            if (ucciso) {
                avanzo = logLasciato(path);
                ASSERT_FALSE(avanzo.first.isEmpty());
            }
            ASSERT_TRUE(QFile::remove(path));
            if (ucciso) {
                scrivi(path + QStringLiteral("-wal"), avanzo.first);
                scrivi(path + QStringLiteral("-shm"), avanzo.second);
            }
            const QStringList primaDaParte = messiDaParte(path);
            messages().clear();
            QString errore;
            // Filled from outside and only read: made empty, the start goes on.
            if (Schema::sameDatabase(archivio, QStringLiteral("Fatture.mdb"))) {
                EXPECT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
                EXPECT_TRUE(messages().isEmpty());
                EXPECT_TRUE(QFileInfo::exists(path));
                Database::closeAll();
                QFile::remove(path);
                ASSERT_TRUE(QFile::rename(copia, path));
                ++n;
                continue;
            }
            testsupport::answerNext({int(vb::No)});
            EXPECT_FALSE(programma::prepareArchives(dataDir(), &errore));
            ASSERT_EQ(messages().size(), 1);
            const MsgRecord &m = messages()[0];
            EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(path))) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QStringLiteral("ripristinarli da una copia di sicurezza")));
            EXPECT_EQ(m.style & 0xF, int(vb::YesNo));
            EXPECT_EQ(m.style & 0xF00, int(vb::DefaultButton2)) << "No is the answer offered";
            EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(path))) << errore.toStdString();
            // Nothing made; the log put aside, as it was, never read.
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
            QStringList nuovi = messiDaParte(path);
            for (const QString &p : primaDaParte)
                nuovi.removeAll(p);
            EXPECT_EQ(nuovi.size(), ucciso ? 2 : 0) << nuovi.join(QLatin1Char(' ')).toStdString();
            for (const QString &f : nuovi) {
                const QString full = QFileInfo(path).dir().filePath(f);
                EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(full))) << f.toStdString();
                EXPECT_EQ(leggi(full), f.contains(QStringLiteral("-wal.")) ? avanzo.first : avanzo.second);
                EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("\\.non-salvato-\\d{8}-\\d{6}"))))
                    << f.toStdString();
            }
            Database::closeAll();
            ASSERT_TRUE(QFile::rename(copia, path));
            ++n;
        }
    EXPECT_EQ(n, 2 * archivi.size());
    // Restored from its copy, the folder starts.
    QString errore;
    messages().clear();
    EXPECT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
    EXPECT_TRUE(messages().isEmpty());
}

// The operator's explicit word makes the archive anew, empty and sound, its
// old log never read into it; a second removal puts its log aside under a
// name of its own, the first one's kept.
TEST_F(ArchiviMancanti, OnlyTheOperatorsYesMakesItAnewAndTwoRemovalsKeepBothLogs)
{
    const QString path = Database::filePath(QStringLiteral("FattureIva.mdb"));
    QStringList tutti;
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        const std::pair<QByteArray, QByteArray> avanzo = logLasciato(path);
        ASSERT_FALSE(avanzo.first.isEmpty());
        ASSERT_TRUE(QFile::remove(path));
        scrivi(path + QStringLiteral("-wal"), avanzo.first);
        scrivi(path + QStringLiteral("-shm"), avanzo.second);
        messages().clear();
        testsupport::answerNext({int(vb::Yes)});
        QString errore;
        ASSERT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.contains(QDir::toNativeSeparators(path)));
        Database::closeAll();
        EXPECT_TRUE(integro(path));
        const QStringList daParte = messiDaParte(path);
        EXPECT_EQ(daParte.size(), 2 * volta) << daParte.join(QLatin1Char(' ')).toStdString();
        for (const QString &f : std::as_const(tutti))
            EXPECT_TRUE(daParte.contains(f)) << "kept: " << f.toStdString();
        tutti = daParte;
        // The next start finds it in the list and asks nothing.
        messages().clear();
        ASSERT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
        EXPECT_TRUE(messages().isEmpty());
        Database::closeAll();
    }
}

// The folder's entries, each with its size, or a link's target.
QStringList vociDellaCartella(const QString &dir)
{
    QStringList out;
    const QFileInfoList all = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : all)
        out.append(f.fileName() + QLatin1Char(' ') +
                   (f.isSymLink() ? f.symLinkTarget() : QString::number(f.isDir() ? -1 : f.size())));
    return out;
}

// 200 bytes of noise, always the same.
QByteArray byteCasuali()
{
    QByteArray out(200, '\0');
    quint32 x = 2463534242u;
    for (char &c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xFF);
    }
    return out;
}

// Every archive of the program with every other copied over it: the start
// refuses it naming the file and the archive it is not, and makes nothing in
// it.
TEST_F(ArchiviMancanti, EveryArchiveReplacedByAnotherIsRefusedByNameAndNothingIsMadeInIt)
{
    const QStringList archivi = Schema::databases();
    QHash<QString, QByteArray> sani;
    for (const QString &a : archivi)
        sani.insert(a, leggi(Database::filePath(a)));
    int rifiutati = 0;
    for (const QString &posto : archivi)
        for (const QString &da : archivi) {
            if (posto == da)
                continue;
            SCOPED_TRACE(QString(da + QStringLiteral(" copied over ") + posto).toStdString());
            const QString path = Database::filePath(posto);
            scrivi(path, sani.value(da));
            messages().clear();
            QString errore;
            EXPECT_FALSE(programma::prepareArchives(dataDir(), &errore));
            EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(path))) << errore.toStdString();
            EXPECT_TRUE(errore.contains(QStringLiteral("non è l'archivio"))) << errore.toStdString();
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(leggi(path), sani.value(da)) << "something made in it";
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
            rifiutati += errore.contains(QStringLiteral("non è l'archivio")) ? 1 : 0;
            scrivi(path, sani.value(posto));
        }
    EXPECT_EQ(rifiutati, archivi.size() * (archivi.size() - 1));
    // Each put back, the folder starts.
    QString errore;
    EXPECT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
}

// A folder that holds the archives and no readable list is not a first
// start: FattureIva.db gone with its list (removed, emptied, noise, a link
// to a file elsewhere, a folder in its place) is named with the list, and
// the default No makes, writes and opens nothing; the link's file is never
// read as the list nor written.
TEST_F(ArchiviMancanti, WithoutAReadableListAMissingArchiveIsStillNamedAndNothingIsMade)
{
    const QString elenco = programma::archiveListFile(dataDir());
    const QString path = Database::filePath(QStringLiteral("FattureIva.mdb"));
    QTemporaryDir altrove;
    ASSERT_TRUE(altrove.isValid());
    // Followed, this file would say that the folder held no archive yet.
    const QString fuori = altrove.filePath(QStringLiteral("elenco-altrui.txt"));
    scrivi(fuori, "# Ruk: archivi della cartella dei dati\n");
    const struct {
        const char *caso;
        std::function<void()> rovina;
        bool domanda; // asked about, or refused at once
    } casi[] = {
        {"removed", [&] { ASSERT_TRUE(QFile::remove(elenco)); }, true},
        {"emptied", [&] { scrivi(elenco, QByteArray()); }, true},
        {"random bytes", [&] { scrivi(elenco, byteCasuali()); }, true},
        {"a link to a file elsewhere",
         [&] {
             ASSERT_TRUE(QFile::remove(elenco));
             ASSERT_TRUE(QFile::link(fuori, elenco));
         },
         true},
        {"a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(elenco));
             ASSERT_TRUE(QDir().mkdir(elenco));
         },
         false},
    };
    const QByteArray buono = leggi(elenco);
    const QByteArray altrui = leggi(fuori);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        const QString copia = path + QStringLiteral(".copia");
        ASSERT_TRUE(QFile::rename(path, copia));
        c.rovina();
        const QStringList prima = vociDellaCartella(dataDir());
        const QByteArray elencoPrima = leggi(elenco);
        messages().clear();
        testsupport::answerNext({int(vb::No)});
        QString errore;
        EXPECT_FALSE(programma::prepareArchives(dataDir(), &errore));
        if (c.domanda) {
            ASSERT_EQ(messages().size(), 1);
            const MsgRecord &m = messages()[0];
            EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(path))) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(elenco))) << m.text.toStdString();
            EXPECT_EQ(m.style & 0xF00, int(vb::DefaultButton2)) << "No is the answer offered";
            EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(path))) << errore.toStdString();
        } else {
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(elenco))) << errore.toStdString();
        }
        // Nothing made, written or opened.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(vociDellaCartella(dataDir()), prima);
        EXPECT_EQ(leggi(elenco), elencoPrima);
        EXPECT_EQ(leggi(fuori), altrui);
        for (const QString &archivio : Schema::databases())
            EXPECT_FALSE(Database::isOpenDatabaseFile(Database::filePath(archivio)))
                << archivio.toStdString();
        Database::closeAll();
        if (QFileInfo(elenco).isDir() && !QFileInfo(elenco).isSymLink())
            ASSERT_TRUE(QDir(elenco).removeRecursively());
        else
            QFile::remove(elenco);
        scrivi(elenco, buono);
        ASSERT_TRUE(QFile::rename(copia, path));
    }
    // The operator's word with the list gone: the archive made anew and the
    // list written whole.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::remove(elenco));
    messages().clear();
    testsupport::answerNext({int(vb::Yes)});
    QString errore;
    ASSERT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(leggi(elenco), buono);
}

// A list that is a link is replaced by a file of the folder, never written
// through: the file it pointed to stays as it was. With every archive there
// nothing is asked.
TEST_F(ArchiviMancanti, AListThatIsALinkIsReplacedByAFileNeverWrittenThrough)
{
    const QString elenco = programma::archiveListFile(dataDir());
    const QByteArray buono = leggi(elenco);
    QTemporaryDir altrove;
    ASSERT_TRUE(altrove.isValid());
    const QString fuori = altrove.filePath(QStringLiteral("passwd"));
    const QByteArray altrui = "root:x:0:0:root:/root:/bin/bash\n";
    scrivi(fuori, altrui);
    ASSERT_TRUE(QFile::remove(elenco));
    ASSERT_TRUE(QFile::link(fuori, elenco));
    QString errore;
    ASSERT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(leggi(fuori), altrui);
    EXPECT_FALSE(QFileInfo(elenco).isSymLink());
    EXPECT_EQ(leggi(elenco), buono);
    // No name of its own left over by the write.
    EXPECT_TRUE(
        QDir(dataDir()).entryList({QStringLiteral(".ElencoArchivi*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
