// The program's collation and identifier form as a SQLite extension: the
// sqlite3 shell and other SQLite tools read, write and check the archives
// after
//   .load /path/of/ruk/ruk_italiano
// Without it they stop at the first index on the collation ("no such
// collation sequence: ITALIANO_2") or on the identifier form ("no such
// function: chiaveidentificativo_1") rather than read it in another order.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <string>

#include "../ChiaveIdentificativo.h"
#include "../Collazione.h"

namespace {

void chiave(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto *testo = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const std::string forma = chiaveid::forma(testo ? testo : "", sqlite3_value_bytes(argv[0]));
    sqlite3_result_text(ctx, forma.data(), int(forma.size()), SQLITE_TRANSIENT);
}

int registra(sqlite3 *db, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc =
        sqlite3_create_collation(db, collazione::kNome, SQLITE_UTF8, nullptr, collazione::confrontaPerSqlite);
    if (rc != SQLITE_OK)
        return rc;
    // the indexes of plates' look-ups are on it
    return sqlite3_create_function(db, chiaveid::kFunzione, 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, chiave,
                                   nullptr, nullptr);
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
