#include "DatabaseGuasti.h"
#include "MotivoDiSistema.h"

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
#include "InterruzioneDiProva.h"
#include "SqlFunctions.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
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

#include "Database.h"

namespace guasti {

// The file's size and first 100 bytes, read through SQLite's own
// descriptor: closing another one would drop the locks SQLite holds.
bool readHeader(sqlite3 *db, QByteArray *header, qint64 *size)
{
    sqlite3_file *f = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        return false;
    sqlite3_int64 n = 0;
    if (f->pMethods->xFileSize(f, &n) != SQLITE_OK)
        return false;
    *size = n;
    header->resize(100);
    const int rc = f->pMethods->xRead(f, header->data(), 100, 0);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        header->clear(); // shorter than a header
        return true;
    }
    return rc == SQLITE_OK;
}

quint32 bigEndian(const QByteArray &h, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(h.at(at + i));
    return v;
}

// A header the file could have: the format's mark, the connection's page
// size, and every page it counts present.
bool plausible(const QByteArray &h, qint64 size, int pageSize)
{
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3", 16)))
        return false;
    const quint32 ps = bigEndian(h, 16, 2);
    if (int(ps == 1 ? 65536 : ps) != pageSize)
        return false;
    // The page count is valid when written with the change counter.
    const quint32 pages = bigEndian(h, 28, 4);
    if (pages > 0 && bigEndian(h, 92, 4) == bigEndian(h, 24, 4))
        return size >= qint64(pages) * pageSize;
    return size >= pageSize;
}

int pageSizeOf(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int ps = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        ps = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return ps;
}

// The whole file read by a connection of its own, whose pages come from
// the disk (and the log), not from what another connection keeps.
bool readsWhole(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_stmt *st = nullptr;
        // (the indexes on the program's collation are read too)
        ok = sqlfn::registerAll(db) == SQLITE_OK &&
             sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return ok;
}

// ---- a wal-index that can no longer be written
//
// SQLite keeps a log's index in the archive's -shm file, mapped into memory.
// Once that file cannot be written (made immutable, cut short, its disk
// gone) the next store into the mapping is a bus error, which would end the
// program with every window's typed work. The handler below gives the
// faulting page a private copy, so the store completes in this process's
// memory, and notes the file: the archive is then refused for writing, as
// any damaged one, while its windows keep what was typed. Everything it
// calls is safe in a signal handler (no allocation, no lock).

constexpr int kShmFaultSlots = 16;
constexpr int kShmPathMax = 4096;
char g_shmFaulted[kShmFaultSlots][kShmPathMax];
std::atomic<int> g_shmFaultCount{0};
struct sigaction g_busBefore;
long g_pageSize = 4096;

bool endsWith(const char *s, size_t n, const char *tail)
{
    const size_t t = strlen(tail);
    return n >= t && memcmp(s + n - t, tail, t) == 0;
}

unsigned long parseHex(const char *&p, const char *end)
{
    unsigned long v = 0;
    for (; p < end; ++p) {
        const char c = *p;
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            break;
        v = v * 16 + unsigned(d);
    }
    return v;
}

// The file mapped at `addr` when it is a wal-index ("…-shm"), copied into
// out; false otherwise. Reads /proc/self/maps with plain system calls.
bool shmMappedAt(unsigned long addr, char *out, size_t outSize)
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    static char line[kShmPathMax + 256];
    static char chunk[4096];
    size_t len = 0;
    bool found = false;
    ssize_t n;
    while (!found && (n = ::read(fd, chunk, sizeof chunk)) > 0)
        for (ssize_t i = 0; i < n && !found; ++i) {
            if (chunk[i] != '\n') {
                if (len < sizeof line - 1)
                    line[len++] = chunk[i];
                continue;
            }
            const char *p = line;
            const char *const end = line + len;
            const unsigned long from = parseHex(p, end);
            if (p < end && *p == '-')
                ++p;
            const unsigned long to = parseHex(p, end);
            if (addr >= from && addr < to) {
                // Five fields (range, rights, offset, device, inode), then the path.
                int fields = 0;
                for (; p < end && fields < 4; ++p)
                    if (*p == ' ' && p + 1 < end && p[1] != ' ')
                        ++fields;
                while (p < end && *p != ' ')
                    ++p;
                while (p < end && *p == ' ')
                    ++p;
                size_t pathLen = size_t(end - p);
                if (endsWith(p, pathLen, " (deleted)"))
                    pathLen -= 10;
                if (endsWith(p, pathLen, "-shm") && pathLen < outSize) {
                    memcpy(out, p, pathLen);
                    out[pathLen] = '\0';
                    found = true;
                }
                len = 0;
                break;
            }
            len = 0;
        }
    ::close(fd);
    return found;
}

void onBusError(int sig, siginfo_t *info, void *context)
{
    static char path[kShmPathMax];
    static char copy[65536];
    const unsigned long addr = reinterpret_cast<unsigned long>(info->si_addr);
    const unsigned long page = addr & ~(unsigned long)(g_pageSize - 1);
    if (g_pageSize <= long(sizeof copy) && shmMappedAt(addr, path, sizeof path)) {
        // What the page held, when it can still be read; else zeros, which
        // SQLite takes for an index to build again from the log.
        iovec local{copy, size_t(g_pageSize)};
        iovec remote{reinterpret_cast<void *>(page), size_t(g_pageSize)};
        if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) != g_pageSize)
            memset(copy, 0, size_t(g_pageSize));
        void *const fresh = ::mmap(reinterpret_cast<void *>(page), size_t(g_pageSize), PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (fresh != MAP_FAILED) {
            memcpy(fresh, copy, size_t(g_pageSize));
            const int known = g_shmFaultCount.load();
            bool noted = false;
            for (int i = 0; i < known && !noted; ++i)
                noted = strcmp(g_shmFaulted[i], path) == 0;
            if (!noted && known < kShmFaultSlots) {
                memcpy(g_shmFaulted[known], path, strlen(path) + 1);
                g_shmFaultCount.store(known + 1);
            }
            return; // the store is made again, into the copy
        }
    }
    // Not a wal-index: what would have happened without this handler.
    ::sigaction(SIGBUS, &g_busBefore, nullptr);
    if (!(g_busBefore.sa_flags & SA_SIGINFO) && g_busBefore.sa_handler != SIG_DFL &&
        g_busBefore.sa_handler != SIG_IGN)
        g_busBefore.sa_handler(sig);
    else if ((g_busBefore.sa_flags & SA_SIGINFO) && g_busBefore.sa_sigaction)
        g_busBefore.sa_sigaction(sig, info, context);
}

void guardWalIndexes()
{
    static const bool installed = [] {
        g_pageSize = ::sysconf(_SC_PAGESIZE);
        struct sigaction sa = {};
        sa.sa_sigaction = &onBusError;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        return ::sigaction(SIGBUS, &sa, &g_busBefore) == 0;
    }();
    (void)installed;
}

// The slot of the wal-index `shm` among those that faulted, -1 when none.
int walIndexFaultSlot(const QString &shm);

// Whether a store into the wal-index `shm` faulted in this process.
bool walIndexFaulted(const QString &shm)
{
    return walIndexFaultSlot(shm) >= 0;
}

// A file opened again once no connection of this process has it open maps
// its index anew: what faulted before is behind it.
void forgetWalIndexFault(const QString &shm)
{
    const int slot = walIndexFaultSlot(shm);
    if (slot >= 0)
        g_shmFaulted[slot][0] = '\0';
}

int walIndexFaultSlot(const QString &shm)
{
    // As the kernel names a mapped file: its folder's links resolved.
    const QFileInfo info(shm);
    const QString folder = QDir(info.absolutePath()).canonicalPath();
    const QByteArray wanted = QFile::encodeName(
        folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName());
    const int known = g_shmFaultCount.load();
    for (int i = 0; i < known; ++i)
        if (wanted == g_shmFaulted[i])
            return i;
    return -1;
}

// Why the wal-index beside `path` cannot be written now; empty when it can
// or when there is none yet. Said before a write, so that the write is not
// even tried.
QString walIndexUnwritable(const QString &path)
{
    const QByteArray shm = QFile::encodeName(path + QStringLiteral("-shm"));
    if (::access(shm.constData(), F_OK) != 0 || ::access(shm.constData(), W_OK) == 0)
        return {};
    const int why = errno;
    const QString reason = why == EPERM    ? QStringLiteral("il file è bloccato contro le modifiche")
                           : why == EROFS  ? QStringLiteral("il disco è di sola lettura")
                           : why == EACCES ? QStringLiteral("il file è di sola lettura")
                                           : motivoDiSistema(why);
    return QStringLiteral(
               "Impossibile salvare nel file %1: il suo indice %2 non si può scrivere (%3). I dati "
               "non sono stati salvati.")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QFile::decodeName(shm)), reason);
}

// The archives found damaged in this run, by file path, with what to say.
QHash<QString, QString> &damagedArchives()
{
    static QHash<QString, QString> damaged;
    return damaged;
}

// The file itself as it was found, not its name: an archive restored or
// made anew under the name is another file, even where the system gives it
// the inode of the removed one or the restore writes into the same inode.
// Nothing is written into a damaged archive, so its size and time stay.
QString damagedKey(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QFileInfo(path).absoluteFilePath();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

// Why the archive at `path` cannot be written now, in words the operator
// can act on; empty when nothing of the kind is seen.
QString writeFault(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), F_OK) != 0)
        return QStringLiteral("il file non c'è più (rimosso o spostato)");
    const auto denied = [](int why) {
        return why == EROFS   ? QStringLiteral("il disco è di sola lettura")
               : why == EPERM ? QStringLiteral("il file è bloccato contro le modifiche")
                              : QStringLiteral("il file è di sola lettura");
    };
    if (::access(file.constData(), W_OK) != 0)
        return denied(errno);
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray beside = file + suffix;
        if (::access(beside.constData(), F_OK) == 0 && ::access(beside.constData(), W_OK) != 0)
            return QStringLiteral("%1 (%2)").arg(denied(errno),
                                                 QDir::toNativeSeparators(QFile::decodeName(beside)));
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK) != 0)
        return QStringLiteral("la cartella che lo contiene è di sola lettura");
    struct statvfs disk = {};
    if (::statvfs(folder.constData(), &disk) == 0 && quint64(disk.f_bavail) * disk.f_frsize < 1024 * 1024)
        return QStringLiteral("lo spazio sul disco è esaurito");
    return {};
}

} // namespace guasti
