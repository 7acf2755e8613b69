// A connection's statements and what it tells of its file: execute and
// scalar, the tables and their fields, the change counters.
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

// Returns the counter as it stands, without the noticeOthers() call that dataVersion() makes
// first.
quint64 Database::changeCount() const
{
    return d->dataVersion();
}

// Calls noticeOthers() before the counter is read, so whatever that call updates is already in the
// number returned.
quint64 Database::dataVersion() const
{
    d->noticeOthers();
    return d->dataVersion();
}

QString Database::name() const
{
    return d->name;
}

QString Database::path() const
{
    return d->path;
}

sqlite3 *Database::handle() const
{
    return d->db;
}

// Runs one statement to its end and returns SQLite's count of changed rows. That count is left
// untouched by statements other than INSERT, UPDATE and DELETE, so after a CREATE it says nothing
// of it.
int Database::execute(const QString &sql, const QVariantList &params)
{
    d->reopenIfWritable();
    d->ensureSchema();
    const SqlText t = d->translate(sql);
    const QVariantList values = d->convertParams(t, params);
    Impl::CountsAcross counts;
    // The first word, upper-cased: " insert into T" gives "INSERT". It chooses the savepoint and
    // the name refresh below; whether the statement writes is asked of SQLite.
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    // A row written outside a transaction gets one, so that the rules of
    // the stored data judge it before it is in the file.
    std::optional<dataimpl::Savepoint> sp;
    {
        // The block ends the statement's life before the savepoint is committed.
        Stmt st(d.get(), t.sql);
        if (!sqlite3_stmt_readonly(st)) {
            counts = d->countsBefore(t.sql);
            d->beforeWrite(&t.sql);
            // Inside an open savepoint these checks are skipped and no further savepoint is made.
            if (d->savepointDepth == 0) {
                // Thrown before the first step, so nothing of this statement has run.
                if (const QString why = walIndexUnwritable(d->path); !why.isEmpty())
                    throw DbError(why, 3027, d->path);
                d->checkFile();
                d->refuseIfFaulty();
                if (regolescritture::attuale().controlla &&
                    (head == QLatin1String("INSERT") || head == QLatin1String("UPDATE") ||
                     head == QLatin1String("DELETE") || head == QLatin1String("REPLACE")))
                    sp.emplace(d.get());
            }
        }
        st.bindAll(values);
        // Rows the statement may yield are discarded; stepping goes on until it is finished.
        while (st.step()) {
        }
    }
    // Taken before the commit, so that no statement run there can replace the count.
    const int cambiate = sqlite3_changes(d->db);
    if (sp)
        sp->commit();
    d->countsAfter(counts);
    if (head == QLatin1String("CREATE") || head == QLatin1String("ALTER") || head == QLatin1String("DROP"))
        d->invalidateNames();
    return cambiate;
}

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    d->ensureSchema();
    const SqlText t = d->translate(sql);
    const QVariantList values = d->convertParams(t, params);
    Stmt st(d.get(), t.sql);
    if (!sqlite3_stmt_readonly(st))
        d->beforeWrite(&t.sql);
    st.bindAll(values);
    if (!st.step())
        return {};
    // The type is sought in three places, each only if the one before left it Auto: the declared
    // type, which SQLite gives only for a plain column, then the translated item's type, then the
    // table's own column.
    dataconv::Kind kind = dataconv::kindOfDecl(sqlite3_column_decltype(st, 0));
    if (kind == dataconv::Kind::Auto && !t.itemTypes.isEmpty() && t.itemTypes[0])
        kind = dataconv::kindOf(*t.itemTypes[0]);
    if (kind == dataconv::Kind::Auto && t.simpleSelect && !t.selectStar && !t.itemColumns.isEmpty()) {
        const auto info = d->tableInfo(t.table);
        const ColumnInfo *c = info ? info->column(t.itemColumns[0]) : nullptr;
        if (c)
            kind = c->kind;
    }
    return dataconv::read(st, 0, kind);
}

QStringList Database::tableNames() const
{
    // Fills the cache the loop below reads.
    d->loadTables();
    QStringList out;
    for (const auto &t : d->tableCache)
        out.append(t->name);
    out.sort(Qt::CaseInsensitive);
    return out;
}

QList<FieldDef> Database::fields(const QString &table) const
{
    const auto info = d->tableInfo(table);
    // An unknown table is an error, not an empty list.
    if (!info)
        throw DbError(QStringLiteral("La tabella %1 non esiste nel file %2.")
                          .arg(table, QDir::toNativeSeparators(d->path)),
                      3078);
    QList<FieldDef> out;
    for (const ColumnInfo &c : info->cols)
        out.append(c.def);
    return out;
}
