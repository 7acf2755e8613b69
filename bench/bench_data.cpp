// The data layer against plain SQLite on the dossier archive of the list
// benchmarks (ArchivioPratiche.h): 100,000 dossiers (or RUK_BENCH_ROWS) of
// the real table, with its index on the plate, as the finds search it. Each
// run works on a fresh copy of the kept archive: the adds below grow it.
//
// Both sides open the same file with the same connection functions (the
// comparison without regard to case and accents, LIKE, DATEVALUE) and the
// same pragmas, and turn what they read into the same typed values; the
// plain side keeps its statements prepared. What is left is the recordset's
// own cost.
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "ArchivioPratiche.h"
#include "Convert.h"
#include "Database.h"
#include "Recordset.h"
#include "Schema.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"

namespace {

// Set before main() runs, and ahead of kScroll below, which is computed from it: constants of one
// file are initialised in the order they are declared.
const int kRows = archivio::righe();
// Caps the scroll at the archive's size, so no loop reads past the last row: with 2,000 rows it
// walks 2,000, although the benchmark names still say 10000.
const int kScroll = std::min(10000, kRows);
constexpr int kAdds = 1000;

// The scrolled columns: what a grid of dossiers shows.
const QStringList &gridColumns()
{
    // Built once and shared by both sides, so each reads the same ten columns in the same order.
    static const QStringList c{"NumRif",     "Targa",       "Marca",          "Modello",       "Fornitore",
                               "DataCarico", "DataVendita", "PrezzoAcquisto", "PrezzoVendita", "Venduta"};
    return c;
}

// One row's values for every field but the counter, as the windows hand them over.
QVariantList rowValues(const TableDef &t, int n, QRandomGenerator &rnd)
{
    // With three letters, three digits and a letter drawn from only five letters, generated plates
    // can repeat.
    static const char letters[] = "ABCDE";
    QVariantList v;
    for (const FieldDef &f : t.fields) {
        // The counter gets no value and takes no place in the list. The add benchmarks skip it in
        // the same way when they collect the field names, and that keeps value k beside name k.
        if (f.type == FieldType::Counter)
            continue;
        if (f.name == QLatin1String("NumRif")) {
            v.append(n);
            continue;
        }
        if (f.name == QLatin1String("Targa")) {
            QString plate;
            for (int k = 0; k < 3; ++k)
                plate += QLatin1Char(letters[rnd.bounded(5)]);
            // The number's last three digits, padded with zeros: n = 100042 gives "042", and so a
            // plate such as "ABC042D".
            plate += QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
            plate += QLatin1Char(letters[rnd.bounded(5)]);
            v.append(plate);
            continue;
        }
        switch (f.type) {
        case FieldType::Text:
            // Cut to the field's declared size, so a long field name or number cannot make the
            // value longer than its column.
            v.append(
                QStringLiteral("%1 %2 valore %3").arg(f.name).arg(n).arg(rnd.bounded(100000)).left(f.size));
            break;
        case FieldType::Memo:
            v.append(
                QStringLiteral("Annotazioni della pratica %1, riga di testo più lunga del solito.").arg(n));
            break;
        case FieldType::DateTime:
            // bounded(3650) yields 0 to 3649, so the dates run from 1 January 2015 to 28 December
            // 2024.
            v.append(QDate(2015, 1, 1).addDays(rnd.bounded(3650)));
            break;
        case FieldType::Currency:
            // Drawn in whole cents, from 0.00 to 49,999.99, so no amount carries a binary
            // fraction.
            v.append(QVariant::fromValue(Currency::fromCents(rnd.bounded(5000000))));
            break;
        case FieldType::Long:
            v.append(int(rnd.bounded(100000)));
            break;
        case FieldType::YesNo:
            v.append(rnd.bounded(2) == 1);
            break;
        default:
            v.append(rnd.generateDouble() * 1000.0);
            break;
        }
    }
    return v;
}

// The state all benchmarks share: the temporary copy of the archive, the data layer's connection
// to it and a second, plain connection to the same file. The order of the members matters. The
// folder must exist before the archive is copied into it, and since members are destroyed in
// reverse, db lets go of its connection before the folder is removed.
struct Fixture {
    QTemporaryDir dir;
    DatabasePtr db = archivio::copia(dir.path());
    TableDef table = *Schema::table(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
    sqlite3 *plain = nullptr;
    QString target; // a plate near the end, for the finds

    Fixture()
    {
        // Takes the plate of the dossier numbered nine tenths of the way through: 90,000 when
        // there are 100,000 rows. Read once here, so the lookup stays out of the timed loops.
        target =
            db->scalar(QStringLiteral("select [Targa] from [Pratica] where [NumRif] = ?"), {kRows * 9 / 10})
                .toString();
        // Opened after db has made the copy, since this needs the file in place. NOMUTEX drops
        // SQLite's own locking of the connection, so only one thread at a time may use it.
        sqlite3_open_v2(Database::filePath(QStringLiteral("Pratiche.mdb")).toUtf8().constData(), &plain,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // Must come before the first statement is prepared: SQLite resolves functions and
        // collations while preparing, and a statement naming an unknown one fails there.
        sqlfn::registerAll(plain);
        // A negative cache_size counts KiB, so this is about 16 MB of page cache; mmap_size is 256
        // MiB.
        sqlite3_exec(plain,
                     "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16000; PRAGMA temp_store=MEMORY; "
                     "PRAGMA mmap_size=268435456;",
                     nullptr, nullptr, nullptr);
    }
    // The statements cached by Prepared are never finalized. sqlite3_close_v2 accepts that and
    // defers the real close, where sqlite3_close would refuse with SQLITE_BUSY.
    ~Fixture() { sqlite3_close_v2(plain); }
};

Fixture &fx()
{
    // Built at the first call. The benchmarks reach it before their timed loop, so copying the
    // archive and opening the connections are not measured.
    static Fixture f;
    return f;
}

// A prepared statement kept for the whole run, as a careful plain program
// would; reset when the scope ends, so no read stays open.
class Prepared
{
public:
    // Looks the statement up by its SQL text and prepares it only the first time. Two live objects
    // with the same text would share one statement and disturb each other's position and bindings,
    // so keep only one per text in a scope.
    explicit Prepared(const char *sql)
    {
        static std::map<std::string, sqlite3_stmt *> cache;
        // A reference into the map, so the prepare below writes the new statement straight into
        // the cache. A new key starts as null, and that is what triggers the prepare.
        sqlite3_stmt *&st = cache[sql];
        if (!st)
            sqlite3_prepare_v3(fx().plain, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        m_st = st;
    }
    ~Prepared()
    {
        // The reset ends the read or write the statement still holds. Clearing the bindings is a
        // separate step, because a reset alone keeps the old values for the next user of the
        // statement.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    // Lets a Prepared be passed directly to the sqlite3_* calls and to dataconv.
    operator sqlite3_stmt *() const { return m_st; }

private:
    // Borrowed from the cache, which is why the destructor resets it and does not finalize it.
    sqlite3_stmt *m_st;
};

void bindText(sqlite3_stmt *st, int i, const QString &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, since b is gone when this
    // function returns. Parameter numbers start at 1.
    const QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ------------------------------------------------------- open + MoveLast

// The table's count as a careful plain program keeps it, as the data layer
// keeps its own: counted again only when the file changed since (another
// connection's write, or one of its own).
qint64 keptCount()
{
    // -1 marks a count not yet taken, so the first call always counts.
    static qint64 rows = -1, version = -1, changes = -1;
    sqlite3 *h = fx().plain;
    // data_version moves only when another connection changes the file, so this connection's own
    // writes are watched through sqlite3_total_changes64. Either one alone would miss half the
    // cases: after 1,000 plain inserts the version is unchanged, but the total has grown by 1,000
    // and the rows are counted again.
    Prepared v("PRAGMA data_version");
    const qint64 now = sqlite3_step(v) == SQLITE_ROW ? sqlite3_column_int64(v, 0) : -1;
    const qint64 own = sqlite3_total_changes64(h);
    if (rows < 0 || now != version || own != changes) {
        Prepared count("SELECT count(*) FROM \"Pratica\"");
        rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
        version = now;
        changes = own;
    }
    return rows;
}

// Opens a new recordset in each iteration, so the figure covers the opening, the jump to the last
// row, one value read and the count. DoNotOptimize keeps the compiler from dropping reads whose
// results go unused.
void OpenMoveLast_recordset(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        auto rs = f.db->openRecordset(QStringLiteral("select * from [Pratica]"));
        rs->moveLast();
        benchmark::DoNotOptimize(rs->value(QStringLiteral("Targa")));
        benchmark::DoNotOptimize(rs->recordCount());
    }
}

void OpenMoveLast_sqlite(benchmark::State &state)
{
    Fixture &f = fx();
    (void)f;
    for (auto _ : state) {
        // Descending rowid with LIMIT 1 reaches the last row from the end of the table, without
        // walking through the others.
        Prepared last("SELECT \"Targa\" FROM \"Pratica\" ORDER BY rowid DESC LIMIT 1");
        sqlite3_step(last);
        benchmark::DoNotOptimize(dataconv::read(last, 0, dataconv::Kind::Text));
        benchmark::DoNotOptimize(keptCount());
    }
}

// ------------------------------------------------------------ FindFirst

void FindFirst_recordset(benchmark::State &state)
{
    Fixture &f = fx();
    // Opened once outside the loop: only the search and the reading of one value are timed.
    auto rs = f.db->openRecordset(QStringLiteral("Pratica"));
    for (auto _ : state) {
        if (!rs->findFirst(QStringLiteral("[Targa] = ?"), {f.target}))
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(rs->value(QStringLiteral("NumRif")));
    }
}

void FindFirst_sqlite(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        // The plate may occur more than once; ordering by rowid makes this the first match in
        // table order.
        Prepared st("SELECT \"NumRif\" FROM \"Pratica\" WHERE \"Targa\" = ?1 ORDER BY rowid LIMIT 1");
        bindText(st, 1, f.target);
        if (sqlite3_step(st) != SQLITE_ROW)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(dataconv::read(st, 0, dataconv::Kind::Int));
    }
}

// ------------------------------------------------- prefix search (LIKE ?)

void PrefixSearch_recordset(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        // Opened inside the loop, because here the query itself is the search being measured.
        auto rs =
            f.db->openRecordset(QStringLiteral("SELECT * FROM [Pratica] where [Targa] like ? ESCAPE '\\'"),
                                RecordsetType::Dynaset, {likePrefix(QStringLiteral("ab"))});
        benchmark::DoNotOptimize(rs->recordCount());
        benchmark::DoNotOptimize(rs->value(QStringLiteral("Targa")));
    }
}

// By hand, the prefix is the range of the plate's index (the stored order
// ignores the case of ASCII letters), as the list benchmark searches: a plain
// LIKE would go through the connection's own like(), which no index serves.
void PrefixSearch_sqlite(benchmark::State &state)
{
    Fixture &f = fx();
    (void)f;
    for (auto _ : state) {
        // A half-open range stands for the prefix "ab": "AB123C" falls inside, "AC000A" is already
        // out. One statement gives the count and a second the first row, matching the two things
        // the recordset side reads.
        Prepared count("SELECT count(*) FROM \"Pratica\" WHERE \"Targa\" >= ?1 AND \"Targa\" < ?2");
        bindText(count, 1, QStringLiteral("ab"));
        bindText(count, 2, QStringLiteral("ac"));
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
        Prepared first("SELECT \"Targa\" FROM \"Pratica\" WHERE \"Targa\" >= ?1 AND \"Targa\" < ?2 ORDER BY "
                       "rowid LIMIT 1");
        bindText(first, 1, QStringLiteral("ab"));
        bindText(first, 2, QStringLiteral("ac"));
        sqlite3_step(first);
        benchmark::DoNotOptimize(dataconv::read(first, 0, dataconv::Kind::Text));
    }
}

// --------------------------------------------------- scrolling 10,000 rows

dataconv::Kind kindOfColumn(const QString &name)
{
    // The result is used without a null check, so the name must be a field of Pratica.
    const FieldDef *f = fx().table.field(name);
    return dataconv::kindOf(f->type);
}

void ScrollGrid_recordset(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        auto rs = f.db->openRecordset(QStringLiteral("Pratica"));
        // Column positions are resolved once per opening; the inner loop then reads by row and
        // column number alone, 100,000 values for 10,000 rows of ten columns.
        std::vector<int> cols;
        for (const QString &c : gridColumns())
            cols.push_back(rs->fieldIndex(c));
        for (int pos = 0; pos < kScroll; ++pos)
            for (int c : cols)
                benchmark::DoNotOptimize(rs->valueAt(pos, c));
    }
}

// The other way of reading the same cells: the current row advances with moveNext() and each value
// is asked for by name, so the name lookup is part of the cost.
void ScrollMoveNext_recordset(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        auto rs = f.db->openRecordset(QStringLiteral("Pratica"));
        for (int n = 0; n < kScroll; ++n) {
            for (const QString &c : gridColumns())
                benchmark::DoNotOptimize(rs->value(c));
            rs->moveNext();
        }
    }
}

// The plain counterpart of both scrolls. The SQL and the kinds are prepared before the timed loop,
// which only steps through the rows and converts each cell to the type its field declares.
void scrollPlain(benchmark::State &state)
{
    std::vector<dataconv::Kind> kinds;
    QStringList quoted;
    for (const QString &c : gridColumns()) {
        // kinds and quoted grow together, so position i in the result row and kinds[i] are the
        // same column.
        kinds.push_back(kindOfColumn(c));
        quoted.append(QLatin1Char('"') + c + QLatin1Char('"'));
    }
    const std::string sql = QStringLiteral("SELECT %1 FROM \"Pratica\" ORDER BY rowid LIMIT %2")
                                .arg(quoted.join(QStringLiteral(", ")))
                                .arg(kScroll)
                                .toStdString();
    for (auto _ : state) {
        Prepared st(sql.c_str());
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < int(kinds.size()); ++i)
                benchmark::DoNotOptimize(dataconv::read(st, i, kinds[size_t(i)]));
    }
}

// Same work as ScrollMoveNext_sqlite, registered under its own name so that each recordset scroll
// finds a partner in the ratio table.
void ScrollGrid_sqlite(benchmark::State &state)
{
    scrollPlain(state);
}

void ScrollMoveNext_sqlite(benchmark::State &state)
{
    scrollPlain(state);
}

// ------------------------------------------------- 1,000 AddNew + Update

void AddNewUpdate_recordset(benchmark::State &state)
{
    Fixture &f = fx();
    // Seeded with the same number as the plain side, so both insert identical rows. They are
    // generated before the loop to keep that cost out of the timing.
    QRandomGenerator rnd(7);
    std::vector<QVariantList> rows;
    // Numbers continue from kRows. Each iteration adds the same 1,000 rows again, so the table
    // keeps growing while the benchmark runs.
    for (int i = 0; i < kAdds; ++i)
        rows.push_back(rowValues(f.table, kRows + i, rnd));
    QStringList names;
    for (const FieldDef &fd : f.table.fields)
        if (fd.type != FieldType::Counter)
            names.append(fd.name);
    for (auto _ : state) {
        auto rs = f.db->openRecordset(QStringLiteral("Pratica"));
        for (const QVariantList &row : rows) {
            rs->addNew();
            for (int k = 0; k < names.size(); ++k)
                rs->setValue(names[k], row[k]);
            rs->update();
        }
    }
}

void AddNewUpdate_sqlite(benchmark::State &state)
{
    Fixture &f = fx();
    QRandomGenerator rnd(7);
    std::vector<QVariantList> rows;
    for (int i = 0; i < kAdds; ++i)
        rows.push_back(rowValues(f.table, kRows + i, rnd));
    QStringList cols, marks;
    for (const FieldDef &fd : f.table.fields)
        if (fd.type != FieldType::Counter) {
            cols.append(QLatin1Char('"') + fd.name + QLatin1Char('"'));
            // Numbered marks ?1, ?2 and so on: the size is read before the append, so the first
            // mark gets 1, in step with bind(st, k + 1, ...) below.
            marks.append(QLatin1Char('?') + QString::number(marks.size() + 1));
        }
    const std::string sql = QStringLiteral("INSERT INTO \"Pratica\" (%1) VALUES (%2)")
                                .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                .toStdString();
    for (auto _ : state) {
        for (const QVariantList &row : rows) {
            // One transaction for each row instead of one around the whole batch, so an iteration
            // pays for 1,000 commits.
            sqlite3_exec(f.plain, "BEGIN", nullptr, nullptr, nullptr);
            {
                // The inner block ends the life of st before COMMIT, so the insert is reset by
                // then even if its step failed.
                Prepared st(sql.c_str());
                for (int k = 0; k < row.size(); ++k)
                    dataconv::bind(st, k + 1, row[k]);
                if (sqlite3_step(st) != SQLITE_DONE)
                    state.SkipWithError(sqlite3_errmsg(f.plain));
            }
            sqlite3_exec(f.plain, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
}

} // namespace

// The part before "/recordset" or "/sqlite" must be identical within a pair, since the ratio table
// matches on it. Both sides also need the same time unit, or the ratio would compare different
// scales.
BENCHMARK(OpenMoveLast_recordset)->Name("OpenMoveLast/recordset")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenMoveLast_sqlite)->Name("OpenMoveLast/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(FindFirst_recordset)->Name("FindFirst/recordset")->Unit(benchmark::kMillisecond);
BENCHMARK(FindFirst_sqlite)->Name("FindFirst/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(PrefixSearch_recordset)->Name("PrefixSearch/recordset")->Unit(benchmark::kMillisecond);
BENCHMARK(PrefixSearch_sqlite)->Name("PrefixSearch/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollGrid_recordset)->Name("Scroll10000_valueAt/recordset")->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollGrid_sqlite)->Name("Scroll10000_valueAt/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollMoveNext_recordset)->Name("Scroll10000_moveNext/recordset")->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollMoveNext_sqlite)->Name("Scroll10000_moveNext/sqlite")->Unit(benchmark::kMillisecond);
// Registered last, so in the default order the adds run after the reads and do not enlarge the
// table under them.
BENCHMARK(AddNewUpdate_recordset)->Name("AddNewUpdate1000/recordset")->Unit(benchmark::kMillisecond);
BENCHMARK(AddNewUpdate_sqlite)->Name("AddNewUpdate1000/sqlite")->Unit(benchmark::kMillisecond);
