// The program's collation and identifier form as a SQLite extension: the
// sqlite3 shell and other SQLite tools read, write and check the archives
// after
//   .load /path/of/ruk/ruk_italiano
// Without it they stop at the first index on the collation ("no such
// collation sequence: ITALIANO_2") or on the identifier form ("no such
// function: chiaveidentificativo_2") rather than read it in another order,
// and at the first write of an identifier ("no such function:
// formaidentificativo") rather than store it in another form.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "../ChiaveIdentificativo.h"
#include "../Collazione.h"
#include "../Identificativi.h"

namespace {

QString testo(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void risultato(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void chiave(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        risultato(ctx, sqlfn::chiaveIdentificativo(testo(argv[0])));
}

// The same as the program's (SqlFunctions.cpp), through the extension's routines.
void forma(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const identificativi::Forma f = identificativi::formaPerSql(
        sqlite3_value_int(argv[1]), testo(argv[0]), testo(argv[2]), sqlite3_value_int(argv[3]) != 0,
        testo(argv[4]), testo(argv[5]), sqlite3_value_int(argv[6]) != 0);
    if (!f.rifiuto.isEmpty()) {
        const QByteArray m = f.rifiuto.toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
        return;
    }
    risultato(ctx, f.valore);
}

int registra(sqlite3 *db, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc =
        sqlite3_create_collation(db, collazione::kNome, SQLITE_UTF8, nullptr, collazione::confrontaPerSqlite);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "chiaveidentificativo", 1, det, nullptr, chiave, nullptr, nullptr);
    // the indexes of plates' look-ups are on it
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, chiaveid::kFunzione, 1, det | SQLITE_INNOCUOUS, nullptr, chiave,
                                     nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, identificativi::kFunzioneSql, 7, det, nullptr, forma, nullptr,
                                     nullptr);
    return rc;
}

} // namespace

// The entry point SQLite derives from the file's name, and its generic one.
extern "C" __attribute__((visibility("default"))) int
sqlite3_rukitaliano_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    return registra(db, api);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3 *db, char **,
                                                                             const sqlite3_api_routines *api)
{
    return registra(db, api);
}
