// The program's collation as a SQLite extension: the sqlite3 shell and
// other SQLite tools read, write and check the archives after
//   .load /path/of/ruk/ruk_italiano
// Without it they stop at the first index on the collation ("no such
// collation sequence: ITALIANO_2") rather than read it in another order.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "../Collazione.h"

namespace {

int registra(sqlite3 *db, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation(db, collazione::kNome, SQLITE_UTF8, nullptr,
                                    collazione::confrontaPerSqlite);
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
