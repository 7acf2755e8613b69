#include "RicercaIdentificativo.h"

#include <sqlite3.h>

#include "DataInternal.h"
#include "SqlFunctions.h"

QList<QVariant> ricercaidentificativo::chiavi(Database &db, const QString &tabella, const QString &chiave,
                                              const QString &colonna, const QString &cercata)
{
    // Written as the index is, so that SQLite reads it: no collation of the
    // program's on the column inside the call. A box looks up at every key,
    // so the statement stays prepared on the connection between look-ups.
    // (the text kept between look-ups of one box: the connection finds its
    // statement by the text's address, without hashing it)
    struct Testo {
        QString tabella, chiave, colonna, sql;
    };
    thread_local Testo ultimo;
    if (ultimo.sql.isEmpty() || ultimo.tabella != tabella || ultimo.chiave != chiave ||
        ultimo.colonna != colonna)
        ultimo = {tabella, chiave, colonna,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3(%4) = ?1 ORDER BY 1")
                      .arg(dataimpl::quoteIdent(chiave), dataimpl::quoteIdent(tabella),
                           QLatin1String(sqlfn::kFunzioneChiave), dataimpl::quoteIdent(colonna))};
    const QString sql = ultimo.sql;
    const QByteArray valore = cercata.toUtf8(); // (bound without a copy: it outlives the statement's use)
    Database::Impl &d = db.inner();
    dataimpl::Stmt st(&d, sql);
    if (const int rc = sqlite3_bind_text(st, 1, valore.constData(), int(valore.size()), SQLITE_STATIC);
        rc != SQLITE_OK)
        d.fail(rc, sql);
    QList<QVariant> out;
    while (st.step())
        out << (sqlite3_column_type(st, 0) == SQLITE_INTEGER
                    ? QVariant(qlonglong(sqlite3_column_int64(st, 0)))
                    : QVariant(
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))));
    return out;
}
