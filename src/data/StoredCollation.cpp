// Files written before the stored schema named only built-in collations
// declared the program's own on every text column, so the sqlite3 shell and
// other tools failed on ordinary queries. The column declarations change in
// place and the indexes are rebuilt in the built-in order; the program's
// statements ask for its own comparison themselves (SqlTranslate.h).
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "DataInternal.h"
#include "SqlFunctions.h"

namespace dataimpl {

namespace {

const QRegularExpression &ownCollation()
{
    // (the versioned name, which indexes carry, is another name)
    static const QRegularExpression re(
        QStringLiteral("\\bCOLLATE\\s+([\"'`\\[]?)%1([\"'`\\]]?)(?![A-Za-z0-9_])")
            .arg(QString::fromLatin1(sqlfn::kOldCollation)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// "<file>.bak-<yyyymmdd>", or with "-2", "-3" … when that one exists.
QString backupPath(const QString &path)
{
    const QString base =
        path + QStringLiteral(".bak-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString candidate = base;
    for (int n = 2; QFile::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString quoteLiteral(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

void storeBuiltInCollations(Database::Impl *d)
{
    struct Entry {
        QString type, name, sql;
    };
    QList<Entry> entries;
    {
        Stmt st(d, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL"));
        while (st.step()) {
            auto text = [&st](int c) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            };
            QString sql = text(2);
            if (!sql.contains(ownCollation()))
                continue;
            sql.replace(ownCollation(),
                        QStringLiteral("COLLATE %1").arg(QString::fromLatin1(sqlfn::kStoredCollation)));
            entries.append({text(0), text(1), sql});
        }
    }
    if (entries.isEmpty())
        return;
    // A file that cannot be written is read as it is: the connection knows
    // the program's collation.
    if (sqlite3_db_readonly(d->db, "main") == 1)
        return;

    // The copy holds the file as it was, write-ahead log included.
    const QString copy = backupPath(d->path);
    d->exec(QStringLiteral("VACUUM INTO ") + quoteLiteral(copy));
    QFile::setPermissions(copy, QFile::permissions(d->path));

    d->exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        qint64 version = 0;
        {
            Stmt st(d, QStringLiteral("PRAGMA schema_version"));
            if (st.step())
                version = st.int64(0);
        }
        d->exec(QStringLiteral("PRAGMA writable_schema=ON"));
        {
            for (const Entry &e : entries) {
                Stmt st(d, QStringLiteral("UPDATE sqlite_master SET sql = ?1 WHERE type = ?2 AND name = ?3"));
                st.bind(1, e.sql);
                st.bind(2, e.type);
                st.bind(3, e.name);
                st.step();
            }
        }
        d->exec(QStringLiteral("PRAGMA schema_version=%1").arg(version + 1));
        d->exec(QStringLiteral("PRAGMA writable_schema=RESET"));
        // Every index again, in the order the schema now names.
        d->exec(QStringLiteral("REINDEX"));
        {
            Stmt st(d, QStringLiteral("PRAGMA quick_check(1)"));
            if (!st.step() || QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) !=
                                  QLatin1String("ok"))
                throw DbError(QStringLiteral("Conversione del file %1 non riuscita: il file resta com'era.")
                                  .arg(QDir::toNativeSeparators(d->path)),
                              3049);
        }
        d->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(d->db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
        d->invalidateNames();
        throw;
    }
    d->invalidateNames();
}

} // namespace dataimpl
