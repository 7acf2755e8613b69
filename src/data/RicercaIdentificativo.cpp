#include "RicercaIdentificativo.h"

#include <sqlite3.h>

#include <algorithm>

#include "DataInternal.h"
#include "SqlFunctions.h"

QList<QVariant> ricercaidentificativo::chiavi(Database &db, const QString &tabella, const QString &chiave,
                                              const QString &colonna, const QString &cercata)
{
    // Written as the index is, so that SQLite reads it: no collation of the
    // program's on the column inside the call.
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3(%4) = ?1 ORDER BY 1")
                               .arg(dataimpl::quoteIdent(chiave), dataimpl::quoteIdent(tabella),
                                    QLatin1String(sqlfn::kFunzioneChiave), dataimpl::quoteIdent(colonna))
                               .toUtf8();
    sqlite3 *h = db.handle();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(h)), 3000);
    const QByteArray valore = cercata.toUtf8();
    sqlite3_bind_text(st, 1, valore.constData(), int(valore.size()), SQLITE_TRANSIENT);
    QList<QVariant> out;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << (sqlite3_column_type(st, 0) == SQLITE_INTEGER
                    ? QVariant(qlonglong(sqlite3_column_int64(st, 0)))
                    : QVariant(
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))));
    const QString errore = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
    if (!errore.isEmpty())
        throw DbError(errore, 3000);
    return out;
}
