/*
 * Makes SQLite storage fail on demand in three ways. DiscoPieno installs a default VFS that wraps
 * every file SQLite opens through it: calls are forwarded to the real file, except that writes to
 * the chosen databases return SQLITE_FULL while the disk is set as full. CommitRifiutato makes
 * commits fail through a hook on one connection, and refuseWrites makes a table reject rows
 * through triggers. The VFS callbacks are plain functions, so they share their state with
 * DiscoPieno through one global; connections are closed around each VFS swap so that the next open
 * uses the right one.
 */
#include "StorageFaults.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Database.h"

namespace testsupport {

namespace {

// One state for the whole process, so only one DiscoPieno may live at a time: a second would find
// the wrapper as the default VFS and take it for the real one.
struct Stato {
    sqlite3_vfs *vero = nullptr;
    sqlite3_vfs finto{};
    QList<QByteArray> archivi; // the databases' file names
    bool pieno = false;
    int rifiutate = 0;
};
Stato g;

// SQLite sees only base, which must stay the first member for the casts to hold. The real file's
// own structure lies right after this one, in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file *vero;
    bool sorvegliato;
};

sqlite3_file *vero(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->vero;
}

int chiudi(sqlite3_file *f)
{
    return vero(f)->pMethods->xClose(vero(f));
}
int leggi(sqlite3_file *f, void *buf, int n, sqlite3_int64 at)
{
    return vero(f)->pMethods->xRead(vero(f), buf, n, at);
}
// The only call that can be refused. Refusal happens before the real write, so the file keeps its
// old bytes; reads, truncation and syncs still go through.
int scrivi(sqlite3_file *f, const void *buf, int n, sqlite3_int64 at)
{
    if (g.pieno && reinterpret_cast<File *>(f)->sorvegliato) {
        ++g.rifiutate;
        return SQLITE_FULL;
    }
    return vero(f)->pMethods->xWrite(vero(f), buf, n, at);
}
int tronca(sqlite3_file *f, sqlite3_int64 size)
{
    return vero(f)->pMethods->xTruncate(vero(f), size);
}
int sincronizza(sqlite3_file *f, int flags)
{
    return vero(f)->pMethods->xSync(vero(f), flags);
}
int dimensione(sqlite3_file *f, sqlite3_int64 *size)
{
    return vero(f)->pMethods->xFileSize(vero(f), size);
}
int blocca(sqlite3_file *f, int l)
{
    return vero(f)->pMethods->xLock(vero(f), l);
}
int sblocca(sqlite3_file *f, int l)
{
    return vero(f)->pMethods->xUnlock(vero(f), l);
}
int bloccato(sqlite3_file *f, int *out)
{
    return vero(f)->pMethods->xCheckReservedLock(vero(f), out);
}
int controllo(sqlite3_file *f, int op, void *arg)
{
    return vero(f)->pMethods->xFileControl(vero(f), op, arg);
}
int settore(sqlite3_file *f)
{
    return vero(f)->pMethods->xSectorSize(vero(f));
}
int caratteristiche(sqlite3_file *f)
{
    return vero(f)->pMethods->xDeviceCharacteristics(vero(f));
}
int shmMap(sqlite3_file *f, int pg, int sz, int ext, void volatile **pp)
{
    return vero(f)->pMethods->xShmMap(vero(f), pg, sz, ext, pp);
}
int shmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return vero(f)->pMethods->xShmLock(vero(f), offset, n, flags);
}
void shmBarrier(sqlite3_file *f)
{
    vero(f)->pMethods->xShmBarrier(vero(f));
}
int shmUnmap(sqlite3_file *f, int del)
{
    return vero(f)->pMethods->xShmUnmap(vero(f), del);
}
int fetch(sqlite3_file *f, sqlite3_int64 at, int n, void **pp)
{
    return vero(f)->pMethods->xFetch(vero(f), at, n, pp);
}
int unfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    return vero(f)->pMethods->xUnfetch(vero(f), at, p);
}

// Entries follow the field order of sqlite3_io_methods. Version 3 announces the shared-memory and
// fetch calls, so the real file must provide them too.
const sqlite3_io_methods metodi = {
    3,         chiudi,  leggi,           scrivi, tronca,  sincronizza, dimensione, blocca, sblocca, bloccato,
    controllo, settore, caratteristiche, shmMap, shmLock, shmBarrier,  shmUnmap,   fetch,  unfetch};

// The database's own file or one of its logs ("-wal", "-journal", "-shm").
bool osservato(const char *percorso)
{
    const char *slash = std::strrchr(percorso, '/');
    const char *nome = slash ? slash + 1 : percorso;
    for (const QByteArray &a : std::as_const(g.archivi)) {
        const size_t n = size_t(a.size());
        // The character after the match must end the name or start a suffix: for Pratiche.mdb,
        // Pratiche.mdb-wal matches and Pratiche.mdbx does not. Folders are ignored.
        if (std::strncmp(nome, a.constData(), n) == 0 && (nome[n] == '\0' || nome[n] == '-'))
            return true;
    }
    return false;
}

int apri(sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->vero = reinterpret_cast<sqlite3_file *>(file + 1);
    // Temporary files come with a null name and are not watched. The choice is made once, at open,
    // so the list of names must be filled before then.
    file->sorvegliato = nome && osservato(nome);
    const int rc = g.vero->xOpen(g.vero, nome, file->vero, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null if
    // the real open set none.
    file->base.pMethods = file->vero->pMethods ? &metodi : nullptr;
    return rc;
}

} // namespace

DiscoPieno::DiscoPieno(const QString &database) : DiscoPieno(QStringList{database}) {}

DiscoPieno::DiscoPieno(const QStringList &databases)
{
    g.vero = sqlite3_vfs_find(nullptr);
    g.finto = *g.vero;
    g.finto.zName = "disco-pieno";
    // SQLite allocates this many bytes per file: room for the wrapper and the real structure
    // behind it.
    g.finto.szOsFile = int(sizeof(File)) + g.vero->szOsFile;
    g.finto.xOpen = apri;
    g.archivi.clear();
    for (const QString &d : databases)
        g.archivi << QFile::encodeName(QFileInfo(Database::filePath(d)).fileName());
    g.pieno = false;
    g.rifiutate = 0;
    // An open connection keeps the VFS it was opened with, so the databases must be closed to be
    // reopened through the wrapper.
    Database::closeAll();
    sqlite3_vfs_register(&g.finto, 1);
}

DiscoPieno::~DiscoPieno()
{
    // Closing may still write, for example a WAL checkpoint, so writes are let through first. The
    // wrapper is unregistered only once the files using it are closed.
    g.pieno = false;
    Database::closeAll();
    sqlite3_vfs_unregister(&g.finto);
    sqlite3_vfs_register(g.vero, 1);
}

// Takes effect from the next write, also on files already open. The count of refusals is not
// reset.
void DiscoPieno::pieno(bool si)
{
    g.pieno = si;
}

// Counts refused write calls since construction, not statements or rows.
int DiscoPieno::rifiutate() const
{
    return g.rifiutate;
}

CommitRifiutato::CommitRifiutato(const QString &database) : m_db(Database::open(database))
{
    // A non-zero result from the hook turns the commit into a rollback. It acts only on this
    // connection, which holds one hook at a time.
    sqlite3_commit_hook(
        m_db->handle(), [](void *) { return 1; }, nullptr);
}

CommitRifiutato::~CommitRifiutato()
{
    sqlite3_commit_hook(m_db->handle(), nullptr, nullptr);
}

// ABORT undoes the failing statement but leaves the transaction open; deletes still work. The
// table name also goes unquoted into the trigger names, so it must be a plain identifier: Pratica
// gives rifiuta_ins_Pratica. The triggers stay in the database until acceptWrites drops them, and
// a second call before that fails the test.
void refuseWrites(const QString &database, const QString &table)
{
    sqlite3 *h = Database::open(database)->handle();
    const QString sql = QStringLiteral("CREATE TRIGGER rifiuta_ins_%1 BEFORE INSERT ON \"%1\" BEGIN SELECT "
                                       "RAISE(ABORT, 'record rifiutato'); END; "
                                       "CREATE TRIGGER rifiuta_upd_%1 BEFORE UPDATE ON \"%1\" BEGIN SELECT "
                                       "RAISE(ABORT, 'record rifiutato'); END;")
                            .arg(table);
    char *err = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
}

// Needs both triggers in place: without IF EXISTS, dropping a missing one is an error and is
// reported as a test failure.
void acceptWrites(const QString &database, const QString &table)
{
    sqlite3 *h = Database::open(database)->handle();
    const QString sql =
        QStringLiteral("DROP TRIGGER rifiuta_ins_%1; DROP TRIGGER rifiuta_upd_%1;").arg(table);
    char *err = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
}

} // namespace testsupport
