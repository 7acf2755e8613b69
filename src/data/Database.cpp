#include "Database.h"
#include "ArchiviDanneggiati.h"
#include "ChiusuraArchivi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QSet>

#include "DataInternal.h"
#include "DatabaseGuasti.h"
#include "DatabaseIdentita.h"
#include "InterruzioneDiProva.h"
#include "LetturaSenzaAprire.h"
#include "MotivoDiSistema.h"
#include "RegoleScritture.h"
#include "SqlFunctions.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

using dataimpl::ColumnInfo;
using dataimpl::Stmt;
using dataimpl::TableInfo;
using namespace guasti;

namespace {

struct Registry {
    QString folder;
    QMap<QString, DatabasePtr> open; // by file path
    // The name a caller asked for → the path of its open database: an open
    // archive is found again without looking at the disk.
    QHash<QString, QString> asked;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Every connection, those kept by recordsets after closeAll() too. Never
// destroyed: a connection held by a global may close after static objects.
QSet<const Database *> &liveConnections()
{
    static auto *const live = new QSet<const Database *>;
    return *live;
}

// A pragma's number, -1 when it can't be read.
qint64 pragmaNumber(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Pages of the main file, its write-ahead log counted; 0 for an empty file.
qint64 pageCount(sqlite3 *db)
{
    return pragmaNumber(db, "PRAGMA page_count");
}

// The hidden name an archive is made under before it takes its own.
QString temporaryPathOf(const QString &path)
{
    const QFileInfo fi(path);
    return fi.dir().filePath(QLatin1Char('.') + fi.fileName() + QStringLiteral(".nuovo"));
}

// What an interrupted making left is not an archive: it goes.
void removeTemporary(const QString &temp)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
}

bool syncPath(const QString &path, bool directory)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Renames without ever replacing: an archive that appeared meanwhile stays.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that flag: the folder lock keeps others out.
    if (QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(a.constData(), b.constData()) == 0;
}

// What every connection is told before its first statement: extended
// error codes, names never taken for texts, a wait when the file is busy,
// the program's own SQL functions.
int setUpConnection(sqlite3 *db)
{
    sqlite3_extended_result_codes(db, 1);
    // "Name" is always a name: a misspelt field must fail, not compare as text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return sqlfn::registerAll(db);
}

// No memory map of the file: one cut short from outside would end the
// program (a bus error) where reads give an error the windows can report.
const char *const kWritablePragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                     "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-16000; "
                                     "PRAGMA mmap_size=0;";

// The log is written back into the file after a commit found the file
// sound, once it holds this many pages (SQLite's own default).
constexpr int kCheckpointPages = 1000;

// The archives whose log begins anew at the next write, of whichever
// connection: that write is preceded by the log's mark.
QSet<QString> &registriDaSegnare()
{
    static QSet<QString> paths;
    return paths;
}

// After each commit: the file written into is checked before the commit is
// reported; a fault fails the statement that committed (the rows stay in
// the log, which is never written back into that file).
int afterCommit(void *arg, sqlite3 *db, const char *, int pages)
{
    auto *d = static_cast<Database::Impl *>(arg);
    d->inCommit = true;
    const bool faulty = !d->checkFile().isEmpty();
    d->inCommit = false;
    if (faulty)
        return SQLITE_CORRUPT;
    if (pages >= kCheckpointPages) {
        int log = -1, copiate = -1;
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copiate);
        d->markFile();
        // All of it in the file: the next write may begin the log anew, and
        // the log must begin with its mark.
        if (log >= 0 && copiate == log)
            registriDaSegnare().insert(d->path);
    }
    return SQLITE_OK;
}

// Before a commit is written: a wal-index that faulted meanwhile turns it
// into a rollback, so nothing of it reaches the log.
int beforeCommit(void *arg)
{
    auto *d = static_cast<Database::Impl *>(arg);
    if (!walIndexFaulted(d->path + QStringLiteral("-shm")))
        return 0;
    d->checkFile(); // names the fault, with no statement run
    return 1;
}

// The fill of the archives createAll() is making.
const Database::Fill *g_fill = nullptr;

} // namespace

namespace dataimpl {

QString nonAsciiIndexName(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column + QStringLiteral(".nonascii");
}

QString accentedIndexName(const QString &table, const QString &column)
{
    return nonAsciiIndexName(table, column) + QStringLiteral(".testi");
}

QString trimmedIndexName(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column + QStringLiteral(".trim");
}

QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace dataimpl

// ------------------------------------------------------------------ Impl

Database::Impl::~Impl()
{
    closeConnection();
}

void Database::Impl::closeConnection()
{
    finalizeIdle();
    if (!db)
        return;
    // A file damaged, replaced or removed meanwhile gets nothing written back.
    checkFile();
    // A statement still unfinished keeps the connection until it ends.
    sqlite3_close_v2(db);
    db = nullptr;
    if (fileGone)
        putLogAside();
}

void Database::Impl::putLogAside() const
{
    // Left in place, the log would be read into whatever file takes the
    // archive's name; it is kept beside it under a name of its own.
    const QString wal = path + QStringLiteral("-wal");
    struct stat st = {};
    if (walInode == 0 || ::stat(QFile::encodeName(wal).constData(), &st) != 0 ||
        quint64(st.st_dev) != walDevice || quint64(st.st_ino) != walInode)
        return;
    Database::putAside(wal);
}

void Database::Impl::watchFile()
{
    filePageSize = pageSizeOf(db);
    markFile();
    sqlite3_wal_hook(db, &afterCommit, this);
    sqlite3_commit_hook(db, &beforeCommit, this);
    sqlite3_update_hook(db, &dataimpl::notaScrittura, this);
}

void Database::Impl::markFile()
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    fileDevice = quint64(st.st_dev);
    fileInode = quint64(st.st_ino);
    if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &st) == 0) {
        walDevice = quint64(st.st_dev);
        walInode = quint64(st.st_ino);
    } else {
        walDevice = walInode = 0;
    }
    if (!readHeader(db, &fileHeader, &fileSize)) {
        fileHeader.clear();
        fileSize = -1;
    }
    // After the header: a commit of another connection between the two
    // reads leaves the version behind the header, and the next change is
    // read through.
    fileOthersVersion = othersVersion();
}

void Database::Impl::segnaSeServe()
{
    if (!db || !fileFault.isEmpty() || sqlite3_get_autocommit(db) == 0 ||
        sqlite3_db_readonly(db, "main") == 1 || !registriDaSegnare().contains(path))
        return;
    registriDaSegnare().remove(path);
    segnaRegistro();
}

void Database::Impl::segnaRegistro()
{
    const qint64 attuale = pragmaNumber(db, "PRAGMA user_version");
    if (attuale < 0)
        return;
    const QByteArray sql =
        "PRAGMA user_version = " + QByteArray::number(qint32(identita::segnoSeguente(quint32(attuale))));
    // Failed (a full disk), the log begins unmarked: the next start reads
    // it as SQLite would.
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

qint64 Database::Impl::othersVersion() const
{
    return pragmaNumber(db, "PRAGMA data_version");
}

int Database::Impl::logState() const
{
    if (walInode == 0)
        return 0;
    struct stat st = {};
    if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &st) != 0)
        return errno == ENOENT ? ENOENT : 0;
    return quint64(st.st_dev) == walDevice && quint64(st.st_ino) == walInode ? 0 : EEXIST;
}

QString Database::Impl::checkFile()
{
    if (!fileFault.isEmpty() || fileInode == 0 || !db)
        return fileFault;
    const QString file = QDir::toNativeSeparators(path);
    struct stat st = {};
    QByteArray header;
    qint64 size = -1;
    if (walIndexFaulted(path + QStringLiteral("-shm"))) {
        // Its index lives on in this process alone: nothing more goes into the file.
        fileFault = QStringLiteral("Impossibile scrivere nel file %1-shm, l'indice dell'archivio %1: il file "
                                   "non si può più modificare. Quanto salvato da ora non va nell'archivio: "
                                   "chiudere il programma, ripristinare il file e riaprirlo.")
                        .arg(file);
    } else if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        fileFault = QStringLiteral("Il file %1 non c'è più: l'archivio è stato rimosso o spostato mentre il "
                                   "programma era aperto. I dati non sono stati salvati.")
                        .arg(file);
        fileGone = true;
    } else if (quint64(st.st_dev) != fileDevice || quint64(st.st_ino) != fileInode) {
        fileGone = true;
        fileFault =
            QStringLiteral("Il file %1 è stato sostituito da un altro mentre il programma era aperto. "
                           "I dati non sono stati salvati: chiudere il programma e riaprirlo.")
                .arg(file);
    } else if (const int log = logState(); log != 0) {
        // The log is the archive's other half: what was saved since the
        // last write-back lives there alone.
        fileFault = QStringLiteral(
                        "Il file %1-wal, il registro delle modifiche dell'archivio %1, è stato %2 mentre il "
                        "programma era aperto. I dati non sono stati salvati: chiudere il programma e "
                        "riaprirlo.")
                        .arg(file, log == ENOENT ? QStringLiteral("rimosso") : QStringLiteral("sostituito"));
        // Removed, the log this connection wrote is still open here: what it
        // holds, saves already reported, goes into the archive now, which
        // is still the file opened, whole; a kill would lose it otherwise.
        if (log == ENOENT && !inCommit && sqlite3_get_autocommit(db) != 0 && readHeader(db, &header, &size) &&
            plausible(header, size, filePageSize))
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (!readHeader(db, &header, &size) || !plausible(header, size, filePageSize)) {
        fileFault = QStringLiteral("Il file %1 è danneggiato: è stato accorciato o sovrascritto mentre il "
                                   "programma era aperto. I dati non sono stati salvati; ripristinare "
                                   "l'archivio da una copia di sicurezza.")
                        .arg(file);
    } else if (header != fileHeader || size != fileSize) {
        // Written by someone else since: another connection that committed
        // meanwhile checkpointed its log (a copy or a cut from outside
        // commits nothing), else it is read through before it is trusted.
        const qint64 others = othersVersion();
        if ((others >= 0 && fileOthersVersion >= 0 && others != fileOthersVersion) || readsWhole(path))
            markFile();
        else
            fileFault =
                QStringLiteral("Il file %1 è danneggiato: è stato modificato dall'esterno "
                               "mentre il programma era aperto. I dati non sono stati salvati; ripristinare "
                               "l'archivio da una copia di sicurezza.")
                    .arg(file);
    } else {
        // Unchanged: another connection's commits so far are not what
        // changes it later.
        fileOthersVersion = othersVersion();
        // A log made after the file was noted is noted now.
        if (walInode == 0 && ::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &st) == 0) {
            walDevice = quint64(st.st_dev);
            walInode = quint64(st.st_ino);
        }
    }
    if (!fileFault.isEmpty())
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return fileFault;
}

void Database::Impl::refuseIfFaulty() const
{
    if (!fileFault.isEmpty())
        throw DbError(fileFault, 3049, path);
}

DbError Database::Impl::error(int rc, const QString &sql) const
{
    // Whatever failed on a file found damaged, the damage is what to tell.
    if (!fileFault.isEmpty())
        return DbError(fileFault, 3049, path);
    const QString file = QDir::toNativeSeparators(path);
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT: {
        static const QRegularExpression re(QStringLiteral("failed: (.*)$"));
        const auto m = re.match(msg);
        QString fields = m.hasMatch() ? m.captured(1) : msg;
        fields.replace(QRegularExpression(QStringLiteral("\\b[^ ,.]+\\.")), QString());
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return DbError(QStringLiteral("Impossibile salvare: il valore del campo %1 è già presente in un "
                                          "altro record.")
                               .arg(fields),
                           3022);
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            return DbError(
                QStringLiteral("Impossibile salvare: il campo %1 non può essere vuoto.").arg(fields), 3314);
        return DbError(
            QStringLiteral("Impossibile salvare: il record non rispetta le regole del database (%1).")
                .arg(msg),
            3317);
    }
    case SQLITE_FULL:
        return DbError(
            QStringLiteral("Spazio su disco esaurito: impossibile scrivere nel file %1.").arg(file), 3035,
            path);
    case SQLITE_READONLY: {
        const QString why = writeFault(path);
        if (!why.isEmpty())
            return DbError(QStringLiteral("Impossibile salvare nel file %1: %2.").arg(file, why), 3027, path);
        return DbError(QStringLiteral("Il file %1 è di sola lettura: impossibile salvare.").arg(file), 3027,
                       path);
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(QStringLiteral("Il file %1 è in uso da un altro programma: riprovare.").arg(file),
                       3260);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
        // Met by a read as by a write: said whole, and nothing more goes into it.
        const QString damaged =
            QStringLiteral(
                "Il file %1 è danneggiato o non è un database valido: ripristinare l'archivio da una "
                "copia di sicurezza. Non verrà scritto altro in questo archivio.")
                .arg(file);
        Database::setDamaged(path, damaged);
        return DbError(damaged, 3049, path);
    }
    case SQLITE_CANTOPEN:
        return DbError(QStringLiteral("Impossibile aprire il file %1.").arg(file), 3044, path);
    case SQLITE_IOERR: {
        const QString why = writeFault(path);
        if (!why.isEmpty())
            return DbError(QStringLiteral("Impossibile scrivere nel file %1: %2.").arg(file, why), 3043,
                           path);
        return DbError(QStringLiteral("Errore di lettura o scrittura sul file %1.").arg(file), 3043, path);
    }
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DbError(QStringLiteral("Accesso negato al file %1.").arg(file), 3051, path);
    case SQLITE_NOMEM:
        return DbError(QStringLiteral("Memoria insufficiente per il database %1.").arg(file), 7);
    case SQLITE_RANGE:
        return DbError(QStringLiteral("Numero di parametri errato per la richiesta: %1").arg(sql), 3061);
    default:
        break;
    }
    // An identifier refused by its column's rule: the refusal names the box.
    if (msg.startsWith(QLatin1String(identificativi::kRifiuto)))
        return DbError(msg, 3317);
    if (msg.startsWith(QLatin1String("no such table: ")))
        return DbError(QStringLiteral("La tabella %1 non esiste nel file %2.").arg(msg.mid(15), file), 3078);
    if (msg.startsWith(QLatin1String("no such column: ")))
        return DbError(QStringLiteral("Il campo %1 non esiste (richiesta: %2).").arg(msg.mid(16), sql), 3061);
    return DbError(
        QStringLiteral("Errore del database %1: %2%3")
            .arg(file, msg, sql.isEmpty() ? QString() : QStringLiteral(" (richiesta: %1)").arg(sql)),
        3000 + (rc & 0xFF));
}

void Database::Impl::reopenIfWritable()
{
    if (!db || activeStatements > 0 || savepointDepth > 0 || sqlite3_db_readonly(db, "main") != 1)
        return;
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s))
            return;
    sqlite3 *fresh = nullptr;
    const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &fresh,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
                    sqlite3_db_readonly(fresh, "main") == 0 && setUpConnection(fresh) == SQLITE_OK &&
                    sqlite3_exec(fresh, kWritablePragmas, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Still not writable: the write that follows says so.
        sqlite3_close_v2(fresh);
        return;
    }
    finalizeIdle();
    sqlite3_close_v2(db);
    db = fresh;
    watchFile();
    // What a read-only file kept from being done is done now.
    collationChecked = false;
    schemaGeneration = ~quint64(0);
    invalidateNames();
}

// -------------------------------------------------------------- Database

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    liveConnections().remove(this);
}

void Database::setFolder(const QString &dir)
{
    Registry &r = registry();
    const QString clean = QDir::cleanPath(dir);
    if (clean != r.folder)
        closeAll();
    r.folder = clean;
}

QString Database::folder()
{
    const Registry &r = registry();
    return r.folder.isEmpty() ? QDir::currentPath() : r.folder;
}

QString Database::filePath(const QString &accessName)
{
    QString n = accessName.trimmed();
    const QFileInfo fi(n);
    QString base = fi.fileName();
    if (base.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
        base.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        base = base.left(base.lastIndexOf(QLatin1Char('.')));
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
        return QDir::cleanPath(fi.absoluteDir().filePath(base + QStringLiteral(".db")));
    // The declared spelling wins over how a caller wrote it.
    for (const QString &declared : Schema::databases())
        if (Schema::sameDatabase(declared, base)) {
            base = QFileInfo(declared).fileName();
            if (base.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
                base.chop(4);
            break;
        }
    const QDir dir(folder());
    const QString exact = dir.filePath(base + QStringLiteral(".db"));
    if (!QFileInfo::exists(exact)) {
        const QStringList found = dir.entryList(QStringList{base + QStringLiteral(".db")}, QDir::Files);
        for (const QString &f : found)
            if (f.compare(base + QStringLiteral(".db"), Qt::CaseInsensitive) == 0)
                return dir.filePath(f);
    }
    return exact;
}

std::shared_ptr<Database> Database::open(const QString &accessName)
{
    registerCurrencyType();
    guardWalIndexes();
    Registry &r = registry();
    const auto known = r.asked.constFind(accessName);
    if (known != r.asked.constEnd()) {
        const auto it = r.open.constFind(*known);
        if (it != r.open.constEnd()) {
            (*it)->d->ensureSchema();
            return *it;
        }
    }
    const QString path = filePath(accessName);
    auto it = r.open.find(path);
    if (it != r.open.end()) {
        (*it)->d->ensureSchema();
        r.asked.insert(accessName, path);
        return *it;
    }
    DatabasePtr db(new Database());
    Impl &d = *db->d;
    d.path = path;
    {
        QString n = QFileInfo(path).fileName();
        n.chop(3);
        d.name = n + QStringLiteral(".mdb");
        for (const QString &declared : Schema::databases())
            if (Schema::sameDatabase(declared, n))
                d.name = declared;
    }
    const QString file = QDir::toNativeSeparators(path);
    const QFileInfo before(path);
    if (before.isDir())
        throw DbError(QStringLiteral("Impossibile aprire il file %1: è una cartella.").arg(file), 3044, path);
    identita::Registro statoLog = identita::Registro::Suo;
    {
        bool held = false;
        for (const Database *other : std::as_const(liveConnections()))
            held = held || (other->d->db && other->d->path == path);
        if (!held)
            forgetWalIndexFault(path + QStringLiteral("-shm"));
        // A log not begun on the file's content (an older copy put back)
        // is put aside before anything reads it.
        if (!held && before.exists())
            statoLog = identita::controllaLog(path, nullptr);
    }
    if (before.exists() && !before.isFile())
        throw DbError(QStringLiteral("Al posto dell'archivio %1 c'è un file speciale (una coda o un "
                                     "dispositivo), non un archivio: spostarlo, poi riavviare il programma.")
                          .arg(file),
                      3049, path);
    // Only a missing file is created: an existing one, even empty, is the
    // archive and is never started afresh.
    if (!before.exists() && !before.isSymLink())
        makeWhole(path, d.name, g_fill ? *g_fill : Fill());
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        if ((rc & 0xFF) == SQLITE_CANTOPEN)
            throw DbError(
                QStringLiteral("Il file %1 non si può leggere: è danneggiato o non accessibile.").arg(file),
                3049, path);
        const DbError e = d.error(rc);
        throw DbError(QStringLiteral("Impossibile aprire il database %1: %2").arg(file, e.message()),
                      e.code(), path);
    }
    rc = setUpConnection(d.db);
    if (rc != SQLITE_OK)
        d.fail(rc);
    // Reads the header and the schema: a damaged file fails here, untouched.
    rc = sqlite3_exec(d.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int code = rc & 0xFF;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw DbError(QStringLiteral("Il file %1 è danneggiato o non è un database valido.").arg(file),
                          3049, path);
        throw d.error(rc);
    }
    // Every archive the program made has at least its first page; an empty
    // one (0 bytes) is a damaged archive, not a new one.
    if (pageCount(d.db) == 0)
        throw DbError(
            QStringLiteral("Il file %1 è vuoto: l'archivio è danneggiato. Ripristinarlo da una copia "
                           "di sicurezza.")
                .arg(file),
            3049, path);
    // Another archive of the folder copied over this one: its tables are
    // never mixed with this archive's.
    if (const QString other = identita::archivioSbagliato(d.db, d.name, path); !other.isEmpty())
        throw DbError(other, 3049, path);
    const bool readOnly = sqlite3_db_readonly(d.db, "main") == 1;
    const char *pragmas = readOnly ? "PRAGMA synchronous=FULL; PRAGMA temp_store=MEMORY;" : kWritablePragmas;
    rc = sqlite3_exec(d.db, pragmas, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw d.error(rc);
    // Found its own: it says so from now on.
    if (!readOnly && !damagedArchives().contains(damagedKey(path)))
        identita::marca(d.db, d.name);
    d.watchFile();
    // Found damaged earlier in this run: read, never written into.
    if (const auto damaged = damagedArchives().constFind(damagedKey(path));
        damaged != damagedArchives().cend()) {
        d.fileFault = *damaged;
        sqlite3_db_config(d.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    // The log the first write begins begins with its mark; one begun
    // unmarked (an older version's) goes into the file first.
    if (!readOnly && d.fileFault.isEmpty() && statoLog != identita::Registro::Suo) {
        if (statoLog == identita::Registro::SenzaSegno) {
            sqlite3_wal_checkpoint_v2(d.db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            d.markFile();
        }
        registriDaSegnare().insert(path);
    }
    d.ensureSchema();
    r.open.insert(path, db);
    r.asked.insert(accessName, path);
    liveConnections().insert(db.get());
    return db;
}

void Database::makeWhole(const QString &path, const QString &name, const Fill &fill)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString temp = temporaryPathOf(path);
    // Each step of making an archive, where tests stage a crash.
    const auto step = [&](const char *punto) { interrompiPerProva(name, punto); };
    const auto failed = [&](const QString &why) {
        removeTemporary(temp);
        return DbError(QStringLiteral("Impossibile creare il database %1: %2").arg(file, why), 3044, path);
    };
    removeTemporary(temp);
    try {
        DatabasePtr db(new Database());
        Impl &d = *db->d;
        d.path = temp;
        d.name = name;
        int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &d.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            throw d.error(rc);
        // Private data: a new archive is its owner's alone, and SQLite gives
        // its journal, -wal and -shm the archive's own permissions.
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
        rc = setUpConnection(d.db);
        if (rc != SQLITE_OK)
            d.fail(rc);
        step("creato");
        // A plain journal while it is made: nothing but the one file to rename.
        d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        d.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        d.ensureSchema();
        // Every archive has at least its first page: an empty file is damage.
        if (pageCount(d.db) == 0)
            d.exec(QStringLiteral("PRAGMA user_version=1"));
        identita::marca(d.db, name);
        step("strutturato");
        if (fill)
            fill(*db);
        step("riempito");
    } catch (const DbError &e) {
        throw failed(e.message());
    }
    if (!syncPath(temp, false))
        throw failed(motivoDiSistema(errno));
    step("sincronizzato");
    // A log or index left beside the archive that is missing belongs to
    // that one: read into the new file it would mix the two.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo(path + QLatin1String(suffix)).exists() &&
            putAside(path + QLatin1String(suffix)).isEmpty())
            throw failed(QStringLiteral("impossibile mettere da parte il file %1")
                             .arg(QDir::toNativeSeparators(path + QLatin1String(suffix))));
    if (!renameNoReplace(temp, path))
        throw failed(motivoDiSistema(errno));
    step("rinominato");
    // The new name is kept by the folder too.
    syncPath(QFileInfo(path).absolutePath(), true);
}

QString Database::quickCheck(const QString &path, const std::atomic<bool> *stop)
{
    const QString file = QDir::toNativeSeparators(path);
    // SQLite's own words go to the log, not into the operator's sentence.
    const auto damaged = [&file](const QString &what) {
        qWarning("Controllo dell'archivio %s: %s", qPrintable(file), qPrintable(what));
        return QStringLiteral("L'archivio %1 è danneggiato: una parte dei suoi dati non si legge. Non verrà "
                              "scritto altro in questo archivio: chiudere il programma e ripristinare "
                              "l'archivio da una copia di sicurezza.")
            .arg(file);
    };
    sqlite3 *db = nullptr;
    // Opened as the program opens it, so that its log is read the same way;
    // it only reads, and its close writes nothing back into the file.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        // Gone or unreadable: the start and the windows say so when they open it.
        return {};
    }
    // The program's own functions, which its indexes may name.
    setUpConnection(db);
    if (stop)
        sqlite3_progress_handler(
            db, 1000, [](void *s) { return static_cast<const std::atomic<bool> *>(s)->load() ? 1 : 0; },
            const_cast<std::atomic<bool> *>(stop));
    sqlite3_stmt *st = nullptr;
    QString fault;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &st, nullptr);
    QStringList found;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            found.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    const int code = rc & 0xFF;
    const bool stopped = (stop && stop->load()) || code == SQLITE_INTERRUPT;
    if (!stopped) {
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            fault = damaged(QString::fromUtf8(sqlite3_errmsg(db)));
        else if (rc == SQLITE_DONE && !(found.size() == 1 && found.first() == QLatin1String("ok")))
            fault = damaged(found.join(QStringLiteral("; ")));
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return fault;
}

void Database::setDamaged(const QString &path, const QString &message)
{
    const QString key = damagedKey(path);
    damagedArchives().insert(key, message);
    for (const Database *db : std::as_const(liveConnections()))
        if (damagedKey(db->d->path) == key && db->d->fileFault.isEmpty()) {
            db->d->fileFault = message;
            if (db->d->db)
                sqlite3_db_config(db->d->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
}

QString dannoDellArchivio(const QString &path)
{
    return damagedArchives().value(damagedKey(path));
}

QString Database::putAside(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString stem = file + QStringLiteral(".non-salvato-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString aside = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        if (renameNoReplace(file, aside)) {
            syncPath(info.absolutePath(), true);
            return aside;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QStringList Database::mettiDaParteRegistroEstraneo(const QString &path)
{
    for (const Database *other : std::as_const(liveConnections()))
        if (other->d->db && other->d->path == path)
            return {};
    QStringList asides;
    identita::controllaLog(path, &asides);
    return asides;
}

namespace {

// A connection of its own on the archive at `path`, read before the program
// opens it: a log found stays as it was; one the read made goes with the
// close. Null when it cannot be opened.
sqlite3 *apriPerLeggere(const QString &path)
{
    sqlite3 *db = nullptr;
    const bool log = QFileInfo::exists(path + QStringLiteral("-wal"));
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, log ? 1 : 0, nullptr) == SQLITE_OK) {
        setUpConnection(db);
        return db;
    }
    sqlite3_close_v2(db);
    return nullptr;
}

} // namespace

int Database::haRecord(const QString &path, const QStringList &escluse)
{
    sqlite3 *db = apriPerLeggere(path);
    int found = -1;
    if (db) {
        sqlite3_stmt *st = nullptr;
        QStringList tables;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) ==
            SQLITE_OK) {
            found = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        }
        sqlite3_finalize(st);
        // One row is enough: a large archive is not read through.
        for (const QString &t : std::as_const(tables)) {
            if (found != 0 || t.startsWith(QLatin1String("sqlite_")) ||
                escluse.contains(t, Qt::CaseInsensitive))
                continue;
            const QByteArray sql = "SELECT EXISTS (SELECT 1 FROM " + dataimpl::quoteIdent(t).toUtf8() + ")";
            st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                found = sqlite3_column_int(st, 0) ? 1 : 0;
            else
                found = -1;
            sqlite3_finalize(st);
        }
    }
    sqlite3_close_v2(db);
    return found;
}

namespace letturasenzaaprire {

QList<QVariantMap> righeDellaTabella(const QString &path, const QString &tabella)
{
    QList<QVariantMap> out;
    sqlite3 *db = apriPerLeggere(path);
    if (!db)
        return out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "SELECT * FROM " + dataimpl::quoteIdent(tabella).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantMap riga;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QString nome = QString::fromUtf8(sqlite3_column_name(st, c));
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    riga.insert(nome, qint64(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    riga.insert(nome, sqlite3_column_double(st, c));
                    break;
                case SQLITE_NULL:
                    riga.insert(nome, QVariant());
                    break;
                default:
                    riga.insert(
                        nome, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
                }
            }
            out.append(riga);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

} // namespace letturasenzaaprire

void Database::createAll(const Fill &fill)
{
    const Fill *before = g_fill;
    g_fill = fill ? &fill : nullptr;
    try {
        for (const QString &name : Schema::databases())
            open(name);
    } catch (...) {
        g_fill = before;
        throw;
    }
    g_fill = before;
}

void chiudiArchiviAllaFine()
{
    Database::Impl::closeAtExit();
}

void Database::Impl::closeAtExit()
{
    Database::closeAll();
    const QSet<const Database *> all = liveConnections();
    for (const Database *db : all) {
        // One with a statement still at work is left to its owner.
        db->d->finalizeIdle();
        if (db->d->db && !sqlite3_next_stmt(db->d->db, nullptr))
            db->d->closeConnection();
    }
}

void Database::closeAll()
{
    registry().open.clear();
    registry().asked.clear();
}

bool Database::isOpenDatabaseFile(const QString &path)
{
    // Compared by device and inode: another spelling, a link or a
    // different case of the name is still the same file.
    const auto identity = [](const QString &p, struct stat *st) {
        return ::stat(QFile::encodeName(p).constData(), st) == 0;
    };
    struct stat wanted = {};
    if (!identity(path, &wanted))
        return false;
    for (const Database *db : std::as_const(liveConnections()))
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            if (!db->d->db)
                break;
            struct stat st = {};
            if (identity(db->d->path + QLatin1String(suffix), &st) && st.st_dev == wanted.st_dev &&
                st.st_ino == wanted.st_ino)
                return true;
        }
    return false;
}
