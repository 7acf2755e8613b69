// The dossier search lists on a `Pratica` table of 100,000 dossiers (or
// RUK_BENCH_ROWS), through the real windows: opening a list as the main
// window does, the searches an operator runs most (plate, surname, dossier
// number), a column-heading order, and scrolling 10,000 rows through the
// grid's model.
//
// Each search ("<name>": the search and its first screenful of cells, as
// the window shows them; "<name>_recordset": the same statement through the
// data layer alone) is set against the same search written by hand on plain
// SQLite ("<name>_sqlite": the program's own table and its index, as the
// sqlite3 shell would run it; one pass over the matching rows, the first
// screenful read whole). "<name>_copia" runs the hand-written search on a
// copy of the table that holds only the grid's 16 columns, whose rows are a
// tenth as wide. The ratios are printed at the end, in CPU time: the
// machines that run this are often busy with other work.
//
// Runs headless (offscreen) unless QT_QPA_PLATFORM says otherwise.
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>

#include "Currency.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "DossierTables.h"
#include "Fonts.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "RegistersTables.h"
#include "Settings.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"

namespace {

const int kRows =
    qEnvironmentVariableIsSet("RUK_BENCH_ROWS") ? qEnvironmentVariableIntValue("RUK_BENCH_ROWS") : 100000;
constexpr int kScroll = 10000;
constexpr int kScreen = 64; // rows of a screenful, as the grid reads them

// The grid's columns, for the plain side.
const char *const kColonne =
    "NumRif, NumReg, Targa, Marca, Modello, DataCarico, DataVendita, PrezzoAcquisto, "
    "PrezzoEsposto, PrezzoVendita, Fornitore, Rivenditore, DataScadenzaEsenzione, "
    "DataScadenzaComunicazione, IntCognome, Venduta";

const char *const kMarche[] = {"FIAT",   "ALFA ROMEO",    "LANCIA",  "VOLKSWAGEN", "AUDI",    "BMW",
                               "FORD",   "OPEL",          "RENAULT", "PEUGEOT",    "CITROEN", "TOYOTA",
                               "NISSAN", "MERCEDES-BENZ", "SEAT",    "SKODA",      "KIA",     "HYUNDAI"};
const char *const kModelli[] = {"PUNTO",   "PANDA",    "GIULIETTA", "YPSILON", "GOLF",    "POLO", "A3",
                                "SERIE 1", "FIESTA",   "CORSA",     "CLIO",    "208",     "C3",   "YARIS",
                                "MICRA",   "CLASSE A", "IBIZA",     "FABIA",   "PICANTO", "I10"};
const char *const kCognomi[] = {"ROSSI", "RUSSO",    "FERRARI", "ESPOSITO", "BIANCHI",  "ROMANO", "COLOMBO",
                                "RICCI", "MARINO",   "GRECO",   "BRUNO",    "GALLO",    "CONTI",  "DE LUCA",
                                "COSTA", "GIORDANO", "MANCINI", "RIZZO",    "LOMBARDI", "D'AMICO"};

struct Fixture {
    QTemporaryDir dir;

    Fixture()
    {
        Settings::instance().useMemoryOnly();
        Settings::instance().setDataFolder(dir.path());
        Database::setFolder(dir.path());
        declareRegistersTables();
        declareDossierTables();
        setMsgAnswerer([](const MsgRecord &) { return int(vb::OK); });

        auto pratiche = Database::open(QStringLiteral("Pratiche.mdb"));
        pratiche->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        QRandomGenerator rnd(42);
        const QString insert = QStringLiteral(
            "INSERT INTO [Pratica] ([NumRif], [NumReg], [Targa], [GiaTarga], [Marca], [Modello], [Telaio], "
            "[Fornitore], [Rivenditore], [IntCognome], [NumeroFatturaAcquisto], [DataCarico], [DataCarico1], "
            "[DataVendita], [DataScadenzaEsenzione], [PrezzoAcquisto], [PrezzoEsposto], [PrezzoVendita], "
            "[Venduta]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        auto lettera = [&rnd] { return QChar(QLatin1Char(char('A' + rnd.bounded(26)))); };
        Database::Transaction tx(*pratiche);
        for (int n = 1; n <= kRows; ++n) {
            const QString targa = QString(lettera()) + lettera() +
                                  QStringLiteral("%1").arg(rnd.bounded(1000), 3, 10, QLatin1Char('0')) +
                                  lettera() + lettera();
            const QDate carico = QDate(2010, 1, 1).addDays(rnd.bounded(5000));
            const bool venduta = rnd.bounded(10) < 6;
            const QVariant vendita = venduta ? QVariant(carico.addDays(rnd.bounded(200))) : QVariant();
            const QString cognome = venduta ? QStringLiteral("%1 %2")
                                                  .arg(QLatin1String(kCognomi[rnd.bounded(20)]))
                                                  .arg(rnd.bounded(1000))
                                            : QString();
            const qint64 prezzo = 100000 + rnd.bounded(3000000);
            pratiche->execute(
                insert,
                {n, QString::number(n), targa, QVariant(), QLatin1String(kMarche[rnd.bounded(18)]),
                 QLatin1String(kModelli[rnd.bounded(20)]),
                 QStringLiteral("ZFA%1").arg(rnd.bounded(100000000), 9, 10, QLatin1Char('0')),
                 QStringLiteral("FORNITORE %1").arg(rnd.bounded(300)), QVariant(),
                 cognome.isEmpty() ? QVariant() : QVariant(cognome), QStringLiteral("F%1").arg(n), carico,
                 carico.toString(QStringLiteral("dd/MM/yyyy")), vendita, carico.addYears(1),
                 QVariant::fromValue(Currency::fromCents(prezzo)),
                 QVariant::fromValue(Currency::fromCents(prezzo * 12 / 10)),
                 venduta ? QVariant::fromValue(Currency::fromCents(prezzo * 11 / 10)) : QVariant(), venduta});
        }
        tx.commit();
        // A narrow copy: the grid's columns only, with the indexes a
        // hand-written program would have.
        const char *plain =
            "CREATE TABLE Piana (IdPratica INTEGER PRIMARY KEY, NumRif INTEGER, NumReg TEXT COLLATE NOCASE, "
            "Targa TEXT COLLATE NOCASE, Marca TEXT COLLATE NOCASE, Modello TEXT COLLATE NOCASE, DataCarico, "
            "DataVendita, PrezzoAcquisto, PrezzoEsposto, PrezzoVendita, Fornitore TEXT COLLATE NOCASE, "
            "Rivenditore TEXT COLLATE NOCASE, DataScadenzaEsenzione, DataScadenzaComunicazione TEXT COLLATE "
            "NOCASE, IntCognome TEXT COLLATE NOCASE, Venduta);"
            "INSERT INTO Piana SELECT IdPratica, NumRif, NumReg, Targa, Marca, Modello, DataCarico, "
            "DataVendita, "
            "PrezzoAcquisto, PrezzoEsposto, PrezzoVendita, Fornitore, Rivenditore, DataScadenzaEsenzione, "
            "DataScadenzaComunicazione, IntCognome, Venduta FROM Pratica;"
            "CREATE INDEX PianaTarga ON Piana (Targa); CREATE INDEX PianaCognome ON Piana (IntCognome);"
            "CREATE INDEX PianaNumRif ON Piana (NumRif);";
        if (sqlite3_exec(pratiche->handle(), plain, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "Piana: %s\n", sqlite3_errmsg(pratiche->handle()));
        this->db = pratiche;
    }
    DatabasePtr db;
};

Fixture &fx()
{
    static Fixture f;
    return f;
}

// The main window's "ELABORA TOTALI" / "ELABORA GIACENZA": DataList to its
// last record, the window at 0, 0, shown and painted.
template <class L> std::unique_ptr<L> apriLista()
{
    auto w = std::make_unique<L>();
    if (Recordset *rs = w->DataList->recordset()) {
        rs->moveLast();
        w->DataList->reposition();
    }
    w->moveTwips(0, 0);
    w->show();
    QApplication::processEvents();
    return w;
}

void cerca(ListaPratiche *w, int codice, const QString &testo)
{
    w->Command(codice)->click();
    w->RicercaTxt->setText(testo);
    w->cerca();
}

// Every cell of `count` rows from `first`, as the grid asks for them when scrolled.
qint64 scorri(DBGrid *grid, int first, int count)
{
    QAbstractItemModel *m = grid->model();
    qint64 caratteri = 0;
    const int colonne = m->columnCount();
    for (int r = first; r < first + count && r < m->rowCount(); ++r)
        for (int c = 0; c < colonne; ++c)
            caratteri += m->data(m->index(r, c), Qt::DisplayRole).toString().size();
    return caratteri;
}

// The first screenful of cells, as the grid paints them after a search.
qint64 primaSchermata(DBGrid *grid)
{
    return scorri(grid, 0, kScreen);
}

// A search by hand: every matching row stepped, the first screenful read.
int cercaPiana(const char *tabella, const char *where, const QList<QByteArray> &valori, qint64 &letti)
{
    sqlite3 *h = fx().db->handle();
    const QByteArray sql = QByteArray("SELECT ") + kColonne + " FROM " + tabella + " WHERE " + where;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 0; i < valori.size(); ++i)
        sqlite3_bind_text(st, i + 1, valori[i].constData(), int(valori[i].size()), SQLITE_TRANSIENT);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (n < kScreen)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                letti += sqlite3_column_bytes(st, c);
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

void piana(benchmark::State &state, const char *where, const QList<QByteArray> &valori,
           const char *tabella = "Pratica")
{
    fx();
    {
        // The plan, once: the hand-written search must go through its index.
        static std::set<QByteArray> shown;
        const QByteArray plan = QByteArray("EXPLAIN QUERY PLAN SELECT * FROM ") + tabella + " WHERE " + where;
        sqlite3_stmt *st = nullptr;
        if (shown.insert(plan).second &&
            sqlite3_prepare_v2(fx().db->handle(), plan.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                std::fprintf(stderr, "%s %s: %s\n", tabella, where,
                             reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
    qint64 letti = 0;
    int trovate = 0;
    for (auto _ : state)
        trovate = cercaPiana(tabella, where, valori, letti);
    benchmark::DoNotOptimize(letti);
    state.counters["rows"] = trovate;
}

void ListInc_OpenOnWholeTable(benchmark::State &state)
{
    fx();
    for (auto _ : state) {
        auto w = apriLista<frmListInc>();
        benchmark::DoNotOptimize(w->DBGrid1->rowCountShown());
    }
}

void ListIncGiac_OpenUnsoldByMakeAndModel(benchmark::State &state)
{
    fx();
    for (auto _ : state) {
        auto w = apriLista<frmListIncGiac>();
        benchmark::DoNotOptimize(w->DBGrid1->rowCountShown());
    }
}

// A plate's first characters: a handful of rows out of 100,000.
void ListInc_SearchPlatePrefix(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    int trovate = 0;
    for (auto _ : state) {
        cerca(w.get(), 2, QStringLiteral("AB1"));
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    trovate = w->DBGrid1->rowCountShown();
    state.counters["rows"] = trovate;
}

// A common surname: thousands of rows.
void ListInc_SearchSurnamePrefix(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    int trovate = 0;
    for (auto _ : state) {
        cerca(w.get(), 7, QStringLiteral("ROSSI"));
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    trovate = w->DBGrid1->rowCountShown();
    state.counters["rows"] = trovate;
}

void ListInc_SearchSurnameWithApostrophe(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    int trovate = 0;
    for (auto _ : state) {
        cerca(w.get(), 7, QStringLiteral("D'AM"));
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    trovate = w->DBGrid1->rowCountShown();
    state.counters["rows"] = trovate;
}

void ListInc_SearchDossierNumber(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    for (auto _ : state) {
        cerca(w.get(), 1, QString::number(kRows * 9 / 10));
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
}

void ListIncGiac_SearchPlatePrefix(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListIncGiac>();
    int trovate = 0;
    for (auto _ : state) {
        cerca(w.get(), 2, QStringLiteral("AB"));
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    trovate = w->DBGrid1->rowCountShown();
    state.counters["rows"] = trovate;
}

// "Consegna" heading: the whole table ordered by delivery date.
void ListInc_HeadingOrder(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    for (auto _ : state) {
        emit w->DBGrid1->horizontalHeader()->sectionClicked(6);
        benchmark::DoNotOptimize(w->DBGrid1->rowCountShown());
    }
}

// 10,000 rows of every column, from the middle of the table, through the
// grid's model as the view reads them while scrolling.
void ListInc_Scroll10000Rows(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    qint64 caratteri = 0;
    int primo = kRows / 2;
    for (auto _ : state) {
        // A new stretch each time, so rows read before do not help.
        caratteri += scorri(w->DBGrid1, primo, kScroll);
        primo = (primo + kScroll) % (kRows - kScroll);
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

void ListIncGiac_Scroll10000Rows(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListIncGiac>();
    qint64 caratteri = 0;
    int primo = 0;
    const int righe = w->DBGrid1->rowCountShown();
    for (auto _ : state) {
        caratteri += scorri(w->DBGrid1, primo, kScroll);
        primo = (primo + kScroll) % std::max(1, righe - kScroll);
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

} // namespace

void ListInc_SearchPlatePrefix_sqlite(benchmark::State &state)
{
    piana(state, "Targa >= ?1 AND Targa < ?2", {"AB1", "AB2"});
}
void ListInc_SearchSurnamePrefix_sqlite(benchmark::State &state)
{
    piana(state, "IntCognome >= ?1 AND IntCognome < ?2", {"ROSSI", "ROSSJ"});
}
void ListInc_SearchSurnameWithApostrophe_sqlite(benchmark::State &state)
{
    piana(state, "IntCognome >= ?1 AND IntCognome < ?2", {"D'AM", "D'AN"});
}
void ListInc_SearchDossierNumber_sqlite(benchmark::State &state)
{
    piana(state, "NumRif = ?1", {QByteArray::number(kRows * 9 / 10)});
}
void ListIncGiac_SearchPlatePrefix_sqlite(benchmark::State &state)
{
    piana(state, "Venduta = 0 AND Targa >= ?1 AND Targa < ?2", {"AB", "AC"});
}
void ListInc_SearchPlatePrefix_copia(benchmark::State &state)
{
    piana(state, "Targa >= ?1 AND Targa < ?2", {"AB1", "AB2"}, "Piana");
}
void ListInc_SearchSurnamePrefix_copia(benchmark::State &state)
{
    piana(state, "IntCognome >= ?1 AND IntCognome < ?2", {"ROSSI", "ROSSJ"}, "Piana");
}
void ListInc_SearchSurnameWithApostrophe_copia(benchmark::State &state)
{
    piana(state, "IntCognome >= ?1 AND IntCognome < ?2", {"D'AM", "D'AN"}, "Piana");
}
void ListInc_SearchDossierNumber_copia(benchmark::State &state)
{
    piana(state, "NumRif = ?1", {QByteArray::number(kRows * 9 / 10)}, "Piana");
}
void ListIncGiac_SearchPlatePrefix_copia(benchmark::State &state)
{
    piana(state, "Venduta = 0 AND Targa >= ?1 AND Targa < ?2", {"AB", "AC"}, "Piana");
}

// The same searches through the data layer alone, as the list sends them
// (its statement, its bound value), without the window and the grid: the
// matching keys, then the grid's columns of the first screenful as values.
void strato(benchmark::State &state, const char *sql, const QVariant &valore)
{
    fx();
    const QString testo = QString::fromUtf8(sql);
    const QStringList colonne = QString::fromLatin1(kColonne).split(QStringLiteral(", "));
    qint64 letti = 0;
    int trovate = 0;
    for (auto _ : state) {
        auto rs = fx().db->openRecordset(testo, RecordsetType::Dynaset, {valore});
        std::vector<int> campi;
        for (const QString &c : colonne)
            campi.push_back(rs->fieldIndex(c));
        int n = 0;
        for (; n < kScreen && !rs->eof(); ++n, rs->moveNext())
            for (int f : campi)
                letti += rs->value(f).isNull() ? 0 : 1;
        trovate = n;
    }
    benchmark::DoNotOptimize(letti);
    state.counters["rows"] = trovate;
}

void ListInc_SearchPlatePrefix_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [Targa] like ? ESCAPE '\\'", QStringLiteral("AB1%"));
}
void ListInc_SearchSurnamePrefix_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [IntCognome] like ? ESCAPE '\\'", QStringLiteral("ROSSI%"));
}
void ListInc_SearchSurnameWithApostrophe_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [IntCognome] like ? ESCAPE '\\'", QStringLiteral("D'AM%"));
}
void ListInc_SearchDossierNumber_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [NumRif] = ?", qint64(kRows * 9 / 10));
}
void ListIncGiac_SearchPlatePrefix_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [Venduta] = false and [Targa] like ? ESCAPE '\\'",
           QStringLiteral("AB%"));
}

// Prints each list search, and the data layer's part of it, against its
// plain counterpart.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                // The fastest of the repetitions: what other work on the
                // machine adds only ever slows a run down.
                const double t = r.GetAdjustedCPUTime();
                auto [it, added] = m_times.emplace(r.run_name.str(), t);
                if (!added)
                    it->second = std::min(it->second, t);
            }
    }
    void printRatios() const
    {
        std::printf("\n%-40s %10s %8s %14s %8s %12s %12s\n", "search (CPU time)", "list (ms)", "ratio",
                    "recordset (ms)", "ratio", "SQLite (ms)", "copy (ms)");
        auto time = [this](const std::string &name) {
            const auto it = m_times.find(name);
            return it == m_times.end() ? 0.0 : it->second;
        };
        for (const auto &[name, t] : m_times) {
            const double plain = time(name + "_sqlite");
            if (plain <= 0)
                continue;
            const double r = time(name + "_recordset");
            std::printf("%-40s %10.3f %7.2fx %14.3f %7.2fx %12.3f %12.3f\n", name.c_str(), t, t / plain, r,
                        r / plain, plain, time(name + "_copia"));
        }
    }

private:
    std::map<std::string, double> m_times;
};

BENCHMARK(ListInc_OpenOnWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_OpenUnsoldByMakeAndModel)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_HeadingOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_Scroll10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_Scroll10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix_recordset)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fx(); // the rows first, so that a profile of one search holds that search only
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
