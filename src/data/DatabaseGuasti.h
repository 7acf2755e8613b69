#pragma once
// What tells an archive that cannot be trusted or written: its header and a
// whole read, a wal-index that can no longer be written (guarded against the
// bus error), the archives found damaged in this run. Private to Database.cpp.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstddef>

struct sqlite3;

namespace guasti {

// The file's size and first 100 bytes, read through SQLite's own descriptor.
bool readHeader(sqlite3 *db, QByteArray *header, qint64 *size);
// A header the file could have (the format's mark, the page size, every page present).
bool plausible(const QByteArray &h, qint64 size, int pageSize);
int pageSizeOf(sqlite3 *db);
// The whole file read by a connection of its own (quick_check).
bool readsWhole(const QString &path);

bool endsWith(const char *s, size_t n, const char *tail);
// Installs, once, the handler that keeps a store into a faulted wal-index in memory.
void guardWalIndexes();
// Whether a store into the wal-index `shm` faulted in this process.
bool walIndexFaulted(const QString &shm);
// Forgets the fault of a wal-index no connection of this process has open.
void forgetWalIndexFault(const QString &shm);
// Why the wal-index beside `path` cannot be written now; empty when it can.
QString walIndexUnwritable(const QString &path);

// The archives found damaged in this run, by damagedKey(), with what to say.
QHash<QString, QString> &damagedArchives();
// The file itself as it was found, not its name.
QString damagedKey(const QString &path);
// Why the archive at `path` cannot be written now; empty when nothing is seen.
QString writeFault(const QString &path);

} // namespace guasti
