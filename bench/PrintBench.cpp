// The stock listing printed from a `Pratica` table of 100,000 dossiers (or
// RUK_BENCH_ROWS), through the real listing window ("ELENCO", "Stampa"),
// against its limit: a plain program that runs the same query on plain
// SQLite and draws the same pages with QPainter into a PDF.
//
// The two run in pairs, RUK_BENCH_REPS times (5 unless told), alternating;
// the table gives for each the minimum and the median of the wall time, of
// the process's CPU time (the machines that run this are often busy with
// other work) and of the peak memory the run added to the process, under
// each what reading its rows alone takes (no page drawn), and the ratios of
// the program to its limit. A benchmark only: nothing here fails, but for
// the two printing different texts.
//
// Runs headless (offscreen) unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "ArchivioPratiche.h"
#include "Currency.h"
#include "Database.h"
#include "Desktop.h"
#include "DossierTables.h"
#include "FiltroElenchi.h"
#include "MsgBox.h"
#include "Printer.h"
#include "RegistersTables.h"
#include "Settings.h"
#include "frmElenchi.h"

namespace {

const int kRows = archivio::righe();
const int kReps =
    qEnvironmentVariableIsSet("RUK_BENCH_REPS") ? qEnvironmentVariableIntValue("RUK_BENCH_REPS") : 5;

// The archive (ArchivioPratiche.h), about 40 % of it unsold (the stock listing).
void riempi(const QString &cartella)
{
    setMsgAnswerer([](const MsgRecord &m) {
        std::fprintf(stderr, "messaggio: %s\n", m.text.toUtf8().constData());
        return int(vb::OK);
    });
    setFileOpener([](const QString &) { return true; });
    archivio::apri(cartella);
}

// --- measuring ----------------------------------------------------------------

double cpuSecondi()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A line of /proc/self/status in KiB.
long statusKib(const char *chiave)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char riga[256];
    long kib = -1;
    const size_t n = std::strlen(chiave);
    while (std::fgets(riga, sizeof riga, f))
        if (std::strncmp(riga, chiave, n) == 0 && riga[n] == ':') {
            kib = std::atol(riga + n + 1);
            break;
        }
    std::fclose(f);
    return kib;
}

// The peak resident size starts again from the current one.
void azzeraPicco()
{
    // Memory the run before freed goes back first, so that it is not counted as free room.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The largest private (anonymous) resident size while it runs, sampled every
// few milliseconds: the pages of the archive that SQLite maps from the file
// count in the resident size but are the system's file cache, not the run's.
class PiccoAnonimo
{
public:
    PiccoAnonimo()
        : m_base(statusKib("RssAnon")), m_picco(m_base), m_campiona([this] {
              while (!m_fine.load()) {
                  m_picco = std::max(m_picco.load(), statusKib("RssAnon"));
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    double fine()
    {
        m_fine = true;
        m_campiona.join();
        m_picco = std::max(m_picco.load(), statusKib("RssAnon"));
        return double(m_picco.load() - m_base) / 1024.0;
    }

private:
    const long m_base;
    std::atomic<long> m_picco;
    std::atomic<bool> m_fine{false};
    std::thread m_campiona;
};

struct Misura {
    double secondi = 0;
    double cpu = 0;
    double piccoMib = 0;    // peak private memory the run added
    double piccoRssMib = 0; // peak resident size the run added, mapped file pages included
    int pagine = 0;
};

template <class F> Misura misura(F &&lavoro)
{
    Misura m;
    azzeraPicco();
    const long base = statusKib("VmRSS");
    PiccoAnonimo anonimo;
    const double cpu0 = cpuSecondi();
    QElapsedTimer t;
    t.start();
    m.pagine = lavoro();
    m.secondi = double(t.nsecsElapsed()) / 1e9;
    m.cpu = cpuSecondi() - cpu0;
    m.piccoMib = anonimo.fine();
    m.piccoRssMib = double(statusKib("VmHWM") - base) / 1024.0;
    return m;
}

// --- the program: the listing window -----------------------------------------------

int stampaDalProgramma()
{
    const elenchi::EsitoFiltro e = elenchi::preparaFiltro(
        elenchi::modiElenco(),
        {QStringLiteral("10000"), QStringLiteral("01/01/1980"), QStringLiteral("31/12/2030"), {}});
    const auto *s = std::get_if<elenchi::SelezioneElenco>(&e);
    if (!s)
        return -1;
    auto w = std::make_unique<frmElenchi>();
    if (!w->apri(*s))
        return -1;
    w->Command1->click();
    w.reset();
    QApplication::processEvents();
    return 0;
}

// What the printout reads: the window opened and every row read with the
// listing's fields, nothing printed.
int soloRighe()
{
    const elenchi::EsitoFiltro e = elenchi::preparaFiltro(
        elenchi::modiElenco(),
        {QStringLiteral("10000"), QStringLiteral("01/01/1980"), QStringLiteral("31/12/2030"), {}});
    auto w = std::make_unique<frmElenchi>();
    if (!w->apri(std::get<elenchi::SelezioneElenco>(e)))
        return -1;
    const std::unique_ptr<elenchi::RigheElenco> righe = w->righeStampa();
    const QStringList campi = elenchi::definizioneElenco(1)->campi;
    elenchi::RigaElenco r;
    qsizetype n = 0;
    while (righe->leggi(n, campi, r))
        ++n;
    return int(n);
}

// The words of pages `da`..`a` of a PDF (pdftotext), blanks and line ends
// aside: what both printouts must show alike.
QStringList paroleDi(const QString &pdf, int da, int a)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(da), QStringLiteral("-l"),
                                          QString::number(a), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000))
        return {QStringLiteral("(pdftotext non riuscito)")};
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// True when the two PDFs print the same words on their first two and last pages.
bool stessoTesto(const QString &programma, const QString &piana, int pagine)
{
    bool uguali = true;
    for (const auto &[da, a] : {std::pair{1, std::min(2, pagine)}, std::pair{pagine, pagine}}) {
        const QStringList x = paroleDi(programma, da, a), y = paroleDi(piana, da, a);
        if (x != y) {
            uguali = false;
            qsizetype k = 0;
            while (k < x.size() && k < y.size() && x[k] == y[k])
                ++k;
            std::fprintf(stderr, "Pagine %d-%d diverse dalla parola %lld: elenco \"%s\", QPainter \"%s\"\n",
                         da, a, static_cast<long long>(k), qPrintable(x.mid(k, 8).join(QLatin1Char(' '))),
                         qPrintable(y.mid(k, 8).join(QLatin1Char(' '))));
        }
    }
    return uguali;
}

// Pages of a PDF, counted after the run; the file is then removed.
int pagineDi(const QString &pdf)
{
    QFile f(pdf);
    int n = -1;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray b = f.readAll();
        n = int(b.count("/Type /Page\n") + b.count("/Type /Page\r") + b.count("/Type /Page>>") +
                b.count("/Type /Page "));
    }
    f.remove();
    return n;
}

// --- the limit: plain SQLite and QPainter ------------------------------------------

QString data(const unsigned char *iso)
{
    // Stored "yyyy-mm-dd[ hh:mm:ss]": printed dd/mm/yyyy.
    if (!iso || std::strlen(reinterpret_cast<const char *>(iso)) < 10)
        return {};
    const char *c = reinterpret_cast<const char *>(iso);
    const char out[] = {c[8], c[9], '/', c[5], c[6], '/', c[0], c[1], c[2], c[3]};
    return QString::fromLatin1(out, 10);
}

// An amount in cents as "12.345,60".
QString euro(qint64 c)
{
    QString intero = QString::number(std::llabs(c) / 100);
    for (qsizetype k = intero.size() - 3; k > 0; k -= 3)
        intero.insert(k, QLatin1Char('.'));
    return (c < 0 ? QStringLiteral("-") : QString()) + intero + QLatin1Char(',') +
           QStringLiteral("%1").arg(std::llabs(c) % 100, 2, 10, QLatin1Char('0'));
}

// A stored amount (ten-thousandths of a unit) printed, added to the cents.
QString importo(sqlite3_stmt *st, int colonna, qint64 *centesimi)
{
    if (sqlite3_column_type(st, colonna) == SQLITE_NULL)
        return {};
    const qint64 decimillesimi = sqlite3_column_int64(st, colonna);
    const qint64 c = (decimillesimi + (decimillesimi < 0 ? -50 : 50)) / 100;
    *centesimi += c;
    return euro(c);
}

// The plain query on a read-only connection of its own.
class QueryPiana
{
public:
    explicit QueryPiana(const QString &cartella)
    {
        if (sqlite3_open_v2(QDir(cartella).filePath(QStringLiteral("Pratiche.db")).toUtf8().constData(),
                            &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        sqlite3_prepare_v2(
            m_db,
            "SELECT Marca, Modello, Targa, DataImmatricolazione, DataCarico, PrezzoAcquisto FROM "
            "Pratica WHERE Venduta = 0 AND DataCarico >= '1980-01-01' AND DataCarico < '2030-12-31' "
            "ORDER BY DataCarico",
            -1, &st, nullptr);
    }
    ~QueryPiana()
    {
        sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    sqlite3_stmt *st = nullptr;

private:
    sqlite3 *m_db = nullptr;
};

QString campoTesto(sqlite3_stmt *st, int colonna)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, colonna)));
}

// What the plain printout reads: every row's texts made, nothing drawn.
int soloRighePiana(const QString &cartella)
{
    QueryPiana q(cartella);
    if (!q.st)
        return -1;
    int n = 0;
    qint64 totale = 0;
    qsizetype lunghezza = 0;
    while (sqlite3_step(q.st) == SQLITE_ROW) {
        lunghezza += QString(campoTesto(q.st, 0) + QLatin1Char(' ') + campoTesto(q.st, 1)).left(40).size() +
                     campoTesto(q.st, 2).size() + data(sqlite3_column_text(q.st, 3)).size() +
                     data(sqlite3_column_text(q.st, 4)).size() + importo(q.st, 5, &totale).size();
        ++n;
    }
    return lunghezza > 0 ? n : 0;
}

int stampaPiana(const QString &cartella)
{
    QueryPiana q(cartella);
    if (!q.st)
        return -1;
    sqlite3_stmt *st = q.st;

    QPdfWriter writer(QDir(cartella).filePath(QStringLiteral("piana.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter p(&writer);
    const double px = 1200 / 25.4;
    QFont normale(QStringLiteral("Liberation Sans"));
    normale.setPointSizeF(8);
    QFont grassetto = normale;
    grassetto.setBold(true);
    QFont titolo = normale;
    titolo.setPointSizeF(10);
    const QFontMetricsF fm(normale, &writer);
    const double ascesa = fm.ascent();
    auto testo = [&](double x, double y, const QString &t) {
        p.drawText(QPointF(x * px, y * px + ascesa), t);
    };
    auto destra = [&](double x, double y, const QString &t) {
        testo(x - fm.horizontalAdvance(t) / px, y, t);
    };
    auto centro = [&](double x, double y, const QString &t) {
        testo(x - QFontMetricsF(p.font(), &writer).horizontalAdvance(t) / px / 2, y, t);
    };
    int pagina = 1;
    auto testa = [&] {
        p.setFont(titolo);
        centro(105, 5, QStringLiteral("Veicoli in giacenza"));
        p.setFont(grassetto);
        testo(25, 15, QStringLiteral("Veicolo"));
        testo(93, 15, QStringLiteral("Targa"));
        testo(108, 15, QStringLiteral("Immatric."));
        testo(125, 15, QStringLiteral("Data Carico"));
        testo(187, 15, QStringLiteral("Costo"));
        p.setPen(QPen(Qt::black, 2 * 1200 / 300.0));
        p.drawLine(QPointF(15 * px, 19 * px), QPointF(195 * px, 19 * px));
        p.setFont(normale);
    };
    auto piede = [&] {
        centro(105, 287,
               QStringLiteral("Pagina n. %1        Data di stampa %2")
                   .arg(pagina)
                   .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    };
    testa();
    double y = 23;
    int numero = 1;
    qint64 totale = 0;
    const double larghezzaVeicolo = (93 - 25 - 1) * px;
    while (sqlite3_step(st) == SQLITE_ROW) {
        testo(15, y, QString::number(numero));
        QString veicolo = QString(campoTesto(st, 0) + QLatin1Char(' ') + campoTesto(st, 1)).left(40);
        while (!veicolo.isEmpty() && fm.horizontalAdvance(veicolo) > larghezzaVeicolo)
            veicolo.chop(1);
        testo(25, y, veicolo);
        testo(93, y, campoTesto(st, 2));
        testo(108, y, data(sqlite3_column_text(st, 3)));
        testo(125, y, data(sqlite3_column_text(st, 4)));
        destra(196, y, importo(st, 5, &totale));
        y += 4;
        ++numero;
        if (y >= 270) {
            piede();
            writer.newPage();
            ++pagina;
            testa();
            y = 23;
        }
    }
    QFont dodici = normale;
    dodici.setPointSizeF(12);
    p.setFont(dodici);
    const QString riga = QStringLiteral("Valore Totale Magazzino  ") + euro(totale);
    testo(196 - QFontMetricsF(dodici, &writer).horizontalAdvance(riga) / px, 280, riga);
    QFont sette = normale;
    sette.setPointSizeF(7);
    p.setFont(sette);
    piede();
    p.end();
    return pagina;
}

struct Serie {
    std::vector<double> secondi, cpu, picco, piccoRss;
    void aggiungi(const Misura &m)
    {
        secondi.push_back(m.secondi);
        cpu.push_back(m.cpu);
        picco.push_back(m.piccoMib);
        piccoRss.push_back(m.piccoRssMib);
    }
};

double minimo(std::vector<double> v)
{
    return *std::min_element(v.begin(), v.end());
}

double massimo(std::vector<double> v)
{
    return *std::max_element(v.begin(), v.end());
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    // One allocator set-up for both sides: each page's compression buffers
    // come from the heap and go back to it. By default glibc maps and unmaps
    // them, or trims the heap's top and grows it again, at every page, on
    // whichever side's heap happens to lie that way: seconds at 1,000,000
    // rows that measure neither printout.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    struct {
        QString p;
        QString path() const { return p; }
    } cartella{archivio::cartella()};
    std::printf("Archivio di %d pratiche...\n", kRows);
    std::fflush(stdout);
    riempi(cartella.path());

    Serie programma, piana, lettura, letturaPiana;
    int paginePrg = 0, paginePiana = 0;
    for (int r = 0; r < kReps; ++r) {
        const Misura a = misura([] { return stampaDalProgramma(); });
        const Misura b = misura([&] { return stampaPiana(cartella.path()); });
        lettura.aggiungi(misura([] { return soloRighe(); }));
        letturaPiana.aggiungi(misura([&] { return soloRighePiana(cartella.path()); }));
        programma.aggiungi(a);
        piana.aggiungi(b);
        if (r == 0 && !stessoTesto(Printer::instance().lastPdfFile(),
                                   QDir(cartella.path()).filePath(QStringLiteral("piana.pdf")), b.pagine)) {
            std::fprintf(stderr, "L'elenco e la stampa con QPainter non stampano lo stesso testo.\n");
            return 1;
        }
        paginePrg = pagineDi(Printer::instance().lastPdfFile());
        paginePiana = pagineDi(QDir(cartella.path()).filePath(QStringLiteral("piana.pdf")));
        std::printf(
            "  giro %d: elenco %.2f s (cpu %.2f s, %.0f MiB)  QPainter %.2f s (cpu %.2f s, %.0f MiB)\n",
            r + 1, a.secondi, a.cpu, a.piccoMib, b.secondi, b.cpu, b.piccoMib);
        std::fflush(stdout);
    }
    std::printf("\nElenco giacenza (codice 1) su %d pratiche, %d giri: pagine %d (QPainter %d)\n", kRows,
                kReps, paginePrg, paginePiana);
    // Memory: the peak of private memory each run added (median and largest
    // run), and the largest peak of the resident size, mapped file pages included.
    std::printf("%-22s %9s %9s %9s %9s %9s %9s %9s\n", "", "min s", "med s", "min cpu", "med cpu", "med MiB",
                "max MiB", "max RSS");
    auto riga = [](const char *nome, const Serie &s) {
        std::printf("%-22s %9.2f %9.2f %9.2f %9.2f %9.0f %9.0f %9.0f\n", nome, minimo(s.secondi),
                    mediana(s.secondi), minimo(s.cpu), mediana(s.cpu), mediana(s.picco), massimo(s.picco),
                    massimo(s.piccoRss));
    };
    riga("elenco_stampa", programma);
    riga("  di cui lettura righe", lettura);
    riga("elenco_stampa_qpainter", piana);
    riga("  di cui lettura righe", letturaPiana);
    std::printf("%-22s %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", "rapporto",
                minimo(programma.secondi) / minimo(piana.secondi),
                mediana(programma.secondi) / mediana(piana.secondi),
                minimo(programma.cpu) / minimo(piana.cpu), mediana(programma.cpu) / mediana(piana.cpu),
                mediana(programma.picco) / mediana(piana.picco),
                massimo(programma.picco) / massimo(piana.picco),
                massimo(programma.piccoRss) / massimo(piana.piccoRss));
    return 0;
}
