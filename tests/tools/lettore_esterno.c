/* Another program reading a database, as a backup or the sqlite3 shell
 * would: opens the file, runs one query, prints the first column of each
 * row, closes. Closing is what matters: the last connection of the folder
 * checkpoints and removes the write-ahead log.
 * It loads the program's collation as the shell does (.load), so that it
 * may write the tables whose indexes are on it.
 * Usage: lettore_esterno FILE SQL. Exit 0, or 1 with the error on stderr.
 * Usage: lettore_esterno FILE: a program that stays open, as the shell
 * does; each line of stdin is one statement, answered by its rows and a
 * line "." (or "!" and the error); the close comes when stdin ends. */
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

/* Runs `sql`, printing the first column of each row; SQLITE_DONE when whole. */
static int esegui(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = NULL;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, NULL);
    if (rc == SQLITE_OK && !st)
        return SQLITE_DONE; /* nothing but blanks */
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(st, 0);
        printf("%s\n", text ? (const char *)text : "");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "uso: %s FILE [SQL]\n", argv[0]);
        return 2;
    }
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : "apertura");
        sqlite3_close(db);
        return 1;
    }
    char *error = NULL;
    if (sqlite3_enable_load_extension(db, 1) != SQLITE_OK ||
        sqlite3_load_extension(db, RUK_ESTENSIONE_ITALIANO, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "%s\n", error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        sqlite3_close(db);
        return 1;
    }
    if (argc == 2) {
        static char line[65536];
        while (fgets(line, sizeof line, stdin)) {
            line[strcspn(line, "\n")] = '\0';
            if (esegui(db, line) == SQLITE_DONE)
                printf(".\n");
            else
                printf("!%s\n", sqlite3_errmsg(db));
            fflush(stdout);
        }
        return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
    }
    const int rc = esegui(db, argv[2]);
    if (rc != SQLITE_DONE)
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_DONE ? 0 : 1;
}
