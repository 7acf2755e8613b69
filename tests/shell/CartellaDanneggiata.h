#pragma once
// Damage done to a data folder from outside, as a file manager, a backup tool
// or `dd` would, for the tests that start the program on it afterwards.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include "LetturaFile.h"

namespace shelltest {

// `bytes` as the whole of the file at `path`; false when it cannot be written.
inline bool scriviFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The files of `dir` whose names begin with `inizio`, hidden ones too.
inline QStringList fileAccanto(const QString &dir, const QString &inizio)
{
    return QDir(dir).entryList({inizio + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System,
                               QDir::Name);
}

// The whole tree of `da` copied to `a`.
inline void copiaCartella(const QString &da, const QString &a)
{
    QDir().mkpath(a);
    QDirIterator it(da, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString dest = QDir(a).filePath(QDir(da).relativeFilePath(f.filePath()));
        if (f.isDir())
            QDir().mkpath(dest);
        else
            QFile::copy(f.filePath(), dest);
    }
}

// The log a program killed with its work unsaved leaves beside `archivio`:
// a row added and not yet written back into the file.
inline QByteArray registroRimasto(const QString &archivio)
{
    const QString copia = archivio + QStringLiteral(".copia");
    QFile::remove(copia);
    QFile::copy(archivio, copia);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(copia).constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                 "CREATE TABLE IF NOT EXISTS rimasto(x); INSERT INTO rimasto VALUES('fattura 83');",
                 nullptr, nullptr, nullptr);
    const QByteArray log = leggi(copia + QStringLiteral("-wal"));
    sqlite3_close(db);
    for (const char *s : {"", "-wal", "-shm"})
        QFile::remove(copia + QLatin1String(s));
    return log;
}

// Two pages in the middle of `table`'s rows overwritten from outside, as
// `dd conv=notrunc` does, its log written back first: the file opens, the
// rows on those pages do not read.
inline bool sovrascriviPagineDi(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    QList<qint64> pagine;
    qint64 misura = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT pageno, pgsize FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                               "ORDER BY pageno",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray nome = table.toUtf8();
            sqlite3_bind_text(st, 1, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                pagine.append(sqlite3_column_int64(st, 0));
                misura = sqlite3_column_int64(st, 1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (pagine.size() < 4 || misura < 512)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray rumore(int(misura), '\0');
    for (int i = 0; i < rumore.size(); ++i)
        rumore[i] = char((i * 37 + 11) % 251);
    for (qint64 pagina : {pagine.at(pagine.size() / 2), pagine.at(pagine.size() / 2 + 1)}) {
        f.seek((pagina - 1) * misura);
        f.write(rumore);
    }
    return true;
}

} // namespace shelltest
