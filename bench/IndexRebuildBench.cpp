// The first start of the program on an archive of the earlier form: the
// dossier archive of the list benchmarks (ArchivioPratiche.h) copied, its
// indexes in the Italian collation dropped, then opened by the program,
// whose upgrade makes them again ("IndexRebuild/recordset"). "/sqlite": a
// plain program with the same collation makes the same indexes with the
// same statements in one transaction. The copy and the drop are untimed.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "ArchivioPratiche.h"
#include "Database.h"
#include "SqlFunctions.h"

namespace {

// The archive's file, copied into `dir` without its indexes in the
// collation; the statements that made them.
QStringList archivioSenzaIndiciItaliani(const QTemporaryDir &dir, QString &file)
{
    archivio::copia(dir.path()).reset();
    Database::closeAll();
    file = Database::filePath(QStringLiteral("Pratiche.mdb"));
    sqlite3 *h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlfn::registerAll(h);
    QStringList made, names;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql LIKE '%COLLATE "
                       "ITALIANO!_%' ESCAPE '!'",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        made << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    for (const QString &n : names) {
        const QByteArray drop = "DROP INDEX \"" + n.toUtf8() + '"';
        sqlite3_exec(h, drop.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(h);
    return made;
}

void IndexRebuild_recordset(benchmark::State &state)
{
    int indici = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QString file;
        indici = int(archivioSenzaIndiciItaliani(dir, file).size());
        state.ResumeTiming();
        auto pratiche = Database::open(QStringLiteral("Pratiche.mdb"));
        state.PauseTiming();
        pratiche.reset();
        Database::closeAll();
        state.ResumeTiming();
    }
    state.counters["indexes"] = indici;
}

void IndexRebuild_sqlite(benchmark::State &state)
{
    int indici = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QString file;
        const QStringList made = archivioSenzaIndiciItaliani(dir, file);
        indici = int(made.size());
        state.ResumeTiming();
        sqlite3 *h = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlfn::registerAll(h);
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const QString &sql : made)
            if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(h);
    }
    state.counters["indexes"] = indici;
}

} // namespace

BENCHMARK(IndexRebuild_recordset)
    ->Name("IndexRebuild/recordset")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(IndexRebuild_sqlite)->Name("IndexRebuild/sqlite")->Unit(benchmark::kMillisecond)->Iterations(1);
