// Every list and every look-up box of the program, found in the program
// itself: the windows of the main window's buttons and of "Altre funzioni"
// (the list the whole-program tests walk), each opened on an archive of
// RUK_BENCH_ROWS dossiers (ArchivioPratiche.h) whose other tables hold a
// tenth as many rows each. Nothing here names a window, a grid or a box:
// one added later is measured as soon as the main window opens it.
//
// Each grid of each window is timed at what the operator does with it: the
// window opened on fresh connections ("Apri") and opened again ("Riapri"),
// each ending when the window is shown and painted (one that does not come
// up is an error, never a time); a click on each heading that sorts,
// PageDown, Ctrl+End, the scroll bar dragged, a text typed into the
// window's search box, and SALVA on a record chosen in it. SALVA is timed
// only where it stores a change: the record's text boxes are tried in the
// order declared (a box the kind of which refuses what the archive holds
// is given a valid text first; boxes locked until "Modifica" are opened)
// until the caught statements write the record's table; a list whose save
// cannot be made to write is named, with the messages that refused it.
// Each box the operator types into whose text, once confirmed, reads an
// archive is a look-up box, timed at a value that exists ("Esistente": the
// box is first run with a probe, and the value is taken from the table and
// column its own statement compares the probe with, from a row of a list
// of the window that reads that table or from rows spread over the
// table), a beginning of it ("Inizio") and one that does not exist
// ("Assente"); an "Esistente" is kept only when a statement with the value
// read a row. A box a list's button shows (its search keys) is found by
// pressing each button that neither deletes, prints, stores nor closes.
// Every picker the program declares is timed at its list of a beginning.
//
// The plain pair of each case ("<case>_sqlite") is the same work as a plain
// Qt program with SQLite does it: the statements the program ran for that
// action, caught as SQLite ran them (with their values), run on connections
// of its own that load the collation's extension (and the Access functions
// the translated statements name), each read for one page at most. For
// "Apri" and "Riapri" the plain program then builds, shows and paints a
// window of the same shape as the program's (copied once, at discovery):
// for each widget a standard Qt widget of the same kind (QLineEdit, QLabel,
// QPushButton, QComboBox, QCheckBox, QTabWidget pages, a QTableView on a
// QStandardItemModel holding the page read) at the same place with the same
// text; this is also the plain program the start-up is compared with. For
// the steps on an open window (the program's window repainted whole after
// each) it keeps such a window of the window's shape after the step, puts
// the rows its list shows (or the largest page read) into its first list
// and repaints it whole; a step with no window paints those rows as a ruled
// table.
//
// The discovery honours --benchmark_filter: a window none of whose cases
// the filter can match is not opened. At a million dossiers each case gets
// three timed iterations over the repetitions.
//
// RUK_BENCH_VERIFICA=1 checks instead that every window of the program with
// a grid, and every picker it declares, is measured: one iteration each, on
// whatever archive RUK_BENCH_ROWS asks for; the program ends with 1 and
// names what is not ("MANCA"). What is measured otherwise than asked, and
// why, is said in every run ("SENZA": a save every check of which refuses
// the record, a box with no value of its column in the rows it reads);
// RUK_BENCH_SONDA=1 adds the statements of the texts tried on such a box.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "ArchivioPratiche.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "FinestreDelProgramma.h"
#include "Form.h"
#include "Legami.h"
#include "MDIForm1.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "Schema.h"
#include "Settings.h"
#include "SqlFunctions.h"
#include "SqlTranslate.h"
#include "TextBox.h"
#include "VerificaCaselle.h"
#include "TutteLeTabelle.h"
#include "ContrattiFinestre.h"
#include "frmAutoNoleggio.h"
#include "Contabilita.h"

namespace {

constexpr int kPagina = 64; // rows of a screenful, as a grid reads them

bool verifica()
{
    return qEnvironmentVariableIsSet("RUK_BENCH_VERIFICA");
}

// What the command line asks of the benchmark library, read before it
// takes its arguments away.
struct Richiesta {
    QString filtro;
    int ripetizioni = 1;
};

Richiesta &richiesta()
{
    static Richiesta r;
    return r;
}

void leggiRichiesta(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--benchmark_filter=")))
            richiesta().filtro = a.mid(a.indexOf(QLatin1Char('=')) + 1);
        else if (a.startsWith(QLatin1String("--benchmark_repetitions=")))
            richiesta().ripetizioni = std::max(1, a.mid(a.indexOf(QLatin1Char('=')) + 1).toInt());
    }
}

// A window is opened untimed before each case: a fixed count of iterations
// keeps a step of a millisecond from being run thousands of times; at a
// million dossiers each case gets three over its repetitions.
// RUK_BENCH_ITERAZIONI sets it for a run in a hurry.
int iterazioni()
{
    if (verifica())
        return 1;
    if (const int n = qEnvironmentVariableIntValue("RUK_BENCH_ITERAZIONI"); n > 0)
        return n;
    if (archivio::righe() >= 500000)
        return (3 + richiesta().ripetizioni - 1) / richiesta().ripetizioni;
    return 15;
}

// Whether the filter can match a case of window `finestra`: one that
// names windows (their beginnings) and not this one rules it out; any
// other filter keeps every window.
bool finestraChiesta(const QString &finestra, const QStringList &tutte)
{
    const QString f = richiesta().filtro;
    if (f.isEmpty() || f.startsWith(QLatin1Char('-')))
        return true;
    const QRegularExpression re(f);
    if (!re.isValid())
        return true;
    const auto puo = [&re](const QString &nome) {
        const QString s = nome + QLatin1Char('/');
        return re.match(s).hasMatch() ||
               re.match(s, 0, QRegularExpression::PartialPreferCompleteMatch).hasPartialMatch();
    };
    if (puo(finestra))
        return true;
    const bool nominaFinestre =
        std::any_of(tutte.begin(), tutte.end(), puo) ||
        re.match(QStringLiteral("Picker:"), 0, QRegularExpression::PartialPreferCompleteMatch)
            .hasPartialMatch() ||
        re.match(QStringLiteral("Picker:")).hasMatch();
    return !nominaFinestre;
}

// ---------------------------------------------------------------------------
// The statements the program runs, as SQLite runs them.

struct Istruzione {
    std::string file;
    std::string sql; // with its values
    int righe = 0;   // rows the program read
    bool lettura = true;
};

struct Registro {
    bool attivo = false;
    std::vector<Istruzione> istruzioni;
    std::unordered_map<sqlite3_stmt *, size_t> inCorso;
};

Registro &registro()
{
    static Registro r;
    return r;
}

int traccia(unsigned tipo, void *, void *p, void *x)
{
    Registro &r = registro();
    if (!r.attivo)
        return 0;
    auto *st = static_cast<sqlite3_stmt *>(p);
    if (tipo == SQLITE_TRACE_STMT) {
        const char *testo = static_cast<const char *>(x);
        r.inCorso.erase(st);
        // a trigger's statement: the plain side's write runs it too
        if (!testo || std::strncmp(testo, "--", 2) == 0)
            return 0;
        char *sql = sqlite3_expanded_sql(st);
        if (!sql)
            return 0;
        sqlite3 *db = sqlite3_db_handle(st);
        const char *file = sqlite3_db_filename(db, "main");
        r.istruzioni.push_back({file ? file : "", sql, 0, sqlite3_stmt_readonly(st) != 0});
        sqlite3_free(sql);
        r.inCorso[st] = r.istruzioni.size() - 1;
    } else if (tipo == SQLITE_TRACE_ROW) {
        const auto it = r.inCorso.find(st);
        if (it != r.inCorso.end())
            ++r.istruzioni[it->second].righe;
    }
    return 0;
}

bool &connessionePiana()
{
    static bool piana = false;
    return piana;
}

// Every connection the program opens is followed (never the plain side's).
int segui(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    if (!connessionePiana())
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, traccia, nullptr);
    return SQLITE_OK;
}

template <class F> std::vector<Istruzione> cattura(F &&lavoro)
{
    Registro &r = registro();
    r.istruzioni.clear();
    r.inCorso.clear();
    r.attivo = true;
    lavoro();
    r.attivo = false;
    r.inCorso.clear();
    return std::move(r.istruzioni);
}

bool legge(const std::vector<Istruzione> &v)
{
    return std::any_of(v.begin(), v.end(), [](const Istruzione &i) {
        return i.lettura && i.sql.find("sqlite_") == std::string::npos && i.sql.rfind("PRAGMA", 0) != 0;
    });
}

// ---------------------------------------------------------------------------
// The plain program: its own connections, the extension loaded, the same
// statements, one page each.

class Piano
{
public:
    ~Piano() { chiudi(); }

    void chiudi()
    {
        for (auto &[k, st] : m_istruzioni)
            sqlite3_finalize(st);
        m_istruzioni.clear();
        for (auto &[f, db] : m_connessioni)
            sqlite3_close_v2(db);
        m_connessioni.clear();
    }

    // The cells read; empty with `errore` set when a statement failed.
    std::vector<std::string> esegui(const std::vector<Istruzione> &v, int *colonne, std::string *errore)
    {
        std::vector<std::string> celle;
        for (const Istruzione &i : v) {
            sqlite3_stmt *st = istruzione(i, errore);
            if (!st)
                return {};
            const int limite = i.lettura ? std::max(1, std::min(i.righe, kPagina)) : INT32_MAX;
            int lette = 0, rc = SQLITE_ROW;
            const int n = sqlite3_column_count(st);
            std::vector<std::string> queste;
            while (lette < limite && (rc = sqlite3_step(st)) == SQLITE_ROW) {
                ++lette;
                for (int c = 0; c < n; ++c) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                    queste.emplace_back(t ? t : "");
                }
            }
            // the screenful is the largest page read
            if (queste.size() > celle.size()) {
                celle = std::move(queste);
                *colonne = n;
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                *errore = i.sql + ": " + sqlite3_errmsg(sqlite3_db_handle(st));
                sqlite3_reset(st);
                return {};
            }
            sqlite3_reset(st);
        }
        return celle;
    }

    // Values of `colonna` (not empty) from rows spread over `tabella`, its
    // middle first.
    QStringList valoriSparsi(const std::string &file, const QString &tabella, const QString &colonna)
    {
        std::string errore;
        sqlite3 *db = connessione(file, &errore);
        QStringList out;
        for (const char *dove : {"1 / 2", "1 / 3", "2 / 3", "1 / 4", "3 / 4", "1 / 8"}) {
            const QByteArray sql =
                QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid >= (SELECT min(rowid) + (max(rowid) - "
                               "min(rowid)) * %3 FROM \"%2\") AND trim(\"%1\") <> '' ORDER BY rowid LIMIT 1")
                    .arg(colonna, tabella, QLatin1String(dove))
                    .toUtf8();
            sqlite3_stmt *st = nullptr;
            if (db && sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                if (const QString v =
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                            .trimmed();
                    !v.isEmpty() && !out.contains(v))
                    out << v;
            sqlite3_finalize(st);
        }
        return out;
    }

private:
    sqlite3 *connessione(const std::string &file, std::string *errore)
    {
        const auto it = m_connessioni.find(file);
        if (it != m_connessioni.end())
            return it->second;
        sqlite3 *db = nullptr;
        connessionePiana() = true;
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        connessionePiana() = false;
        if (rc != SQLITE_OK) {
            *errore = file + ": " + sqlite3_errmsg(db);
            sqlite3_close_v2(db);
            return nullptr;
        }
        sqlite3_busy_timeout(db, 5000);
        // The translated statements name the program's Access functions
        // (ucase, likeaccess...): a program of this archive has them; the
        // collation and the identifier form come from the extension.
        sqlfn::registerAll(db);
        sqlite3_enable_load_extension(db, 1);
        char *msg = nullptr;
        if (sqlite3_load_extension(db, RUK_ESTENSIONE, nullptr, &msg) != SQLITE_OK) {
            *errore = std::string("extension: ") + (msg ? msg : "?");
            sqlite3_free(msg);
            sqlite3_close_v2(db);
            return nullptr;
        }
        m_connessioni[file] = db;
        return db;
    }

    sqlite3_stmt *istruzione(const Istruzione &i, std::string *errore)
    {
        sqlite3 *db = connessione(i.file, errore);
        if (!db)
            return nullptr;
        const auto chiave = std::make_pair(db, i.sql);
        const auto it = m_istruzioni.find(chiave);
        if (it != m_istruzioni.end())
            return it->second;
        // The data layer's probe of a range it is about to walk is its own
        // bookkeeping: a plain program walks the range alone.
        static const QRegularExpression sonda(QStringLiteral("rangeprobe\\([^)]*\\) AND "));
        const std::string sql = QString::fromStdString(i.sql).remove(sonda).toStdString();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK ||
            !st) {
            *errore = i.sql + ": " + sqlite3_errmsg(db);
            sqlite3_finalize(st);
            return nullptr;
        }
        m_istruzioni[chiave] = st;
        return st;
    }

    std::map<std::string, sqlite3 *> m_connessioni;
    std::map<std::pair<sqlite3 *, std::string>, sqlite3_stmt *> m_istruzioni;
};

Piano &piano()
{
    static Piano p;
    return p;
}

// The cells as a plain program paints a screenful of them: a table of
// ruled cells, the text of each.
void dipingi(const std::vector<std::string> &celle, int colonne)
{
    static QImage immagine(1280, 800, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.setPen(Qt::gray);
    colonne = std::max(colonne, 1);
    const int larga = std::max(1280 / colonne, 40), alta = 16;
    for (size_t k = 0; k < celle.size() && k < size_t(kPagina * colonne); ++k) {
        const QRect cella((int(k) % colonne) * larga, (int(k) / colonne) * alta, larga, alta);
        p.drawRect(cella);
        p.drawText(cella.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(celle[k]));
    }
}

// ---------------------------------------------------------------------------
// The archive: the dossiers of ArchivioPratiche.h, every other archive the
// program has, and in every other table a tenth as many rows as dossiers.

// Tables of one record (the dealer's parameters and name).
bool unaRiga(const TableDef &t)
{
    return t.name.compare(QLatin1String("Parametri"), Qt::CaseInsensitive) == 0 ||
           t.name.compare(QLatin1String("Intestazione"), Qt::CaseInsensitive) == 0;
}

const char *const kNomi[] = {"ROSSI", "D'AMICO",     "NICOLÒ",   "Müller", "ÇELIK",    "Ελληνικά",
                             "Ωμέγα", "ПЕТРОВ",      "Ёлкин",    "FORLÌ",  "CANTÙ",    "L'AQUILA",
                             "Åberg", "Łukasiewicz", "ĐORĐEVIĆ", "Søren",  "ESPOSITO", "DE LUCA"};

QVariant valore(const FieldDef &f, int i, QRandomGenerator &rnd)
{
    switch (f.type) {
    case FieldType::Counter:
        return {};
    case FieldType::Byte:
        return i % 200;
    case FieldType::Integer:
        return i % 30000;
    case FieldType::Long:
        return i;
    case FieldType::Single:
    case FieldType::Double:
        return double(rnd.bounded(100000)) / 100.0;
    case FieldType::Currency:
        return QVariant::fromValue(Currency::fromCents(rnd.bounded(10000000)));
    case FieldType::DateTime:
        return QDate(2010, 1, 1).addDays(rnd.bounded(6000));
    case FieldType::YesNo:
        return rnd.bounded(2) == 1;
    case FieldType::Memo:
        return QStringLiteral("Nota %1 di prova, con accenti: già più là.").arg(i);
    case FieldType::Text:
        break;
    }
    // a text column that holds a date or an amount holds one as typed
    const auto nomeHa = [&f](const char *parte) {
        return f.name.contains(QLatin1String(parte), Qt::CaseInsensitive);
    };
    QString s;
    if (nomeHa("Data") || nomeHa("Scadenza"))
        s = QDate(2010, 1, 1).addDays(rnd.bounded(6000)).toString(QStringLiteral("dd/MM/yyyy"));
    else if (nomeHa("Prezzo") || nomeHa("Importo") || nomeHa("Totale") || nomeHa("Iva") || nomeHa("Km"))
        s = QString::number(rnd.bounded(100000));
    else if (f.identificativo == Identificativo::PartitaIva)
        s = QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'));
    else if (f.identificativo == Identificativo::CodiceDestinatario)
        s = QStringLiteral("%1").arg(i % 10000000, 7, 10, QLatin1Char('0'));
    else if (f.identificativo == Identificativo::Codice)
        s = QStringLiteral("RS%1X").arg(i, 7, 10, QLatin1Char('0'));
    else
        s = QStringLiteral("%1 %2").arg(QString::fromUtf8(kNomi[rnd.bounded(int(std::size(kNomi)))])).arg(i);
    return f.size > 0 ? s.left(f.size) : s;
}

void riempi(const QString &cartella)
{
    const QString fatto = QDir(cartella).filePath(QStringLiteral("ogni-tabella"));
    if (QFile::exists(fatto))
        return;
    const int n = std::max(archivio::righe() / 10, 10);
    std::fprintf(stderr, "Le altre tabelle, %d righe ciascuna...\n", n);
    QRandomGenerator rnd(7);
    for (const QString &nome : Schema::databases()) {
        auto db = Database::open(nome);
        sqlite3 *h = db->handle();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const TableDef &t : Schema::tables(nome)) {
            if (t.name.compare(QLatin1String("Pratica"), Qt::CaseInsensitive) == 0 ||
                t.name == kTabellaNumeriTenuti)
                continue;
            const QByteArray conta = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t.name).toUtf8();
            sqlite3_stmt *st = nullptr;
            int gia = 0;
            if (sqlite3_prepare_v2(h, conta.constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                gia = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            if (gia > 0)
                continue;
            std::vector<const FieldDef *> campi;
            QStringList colonne, segni;
            for (const FieldDef &f : t.fields)
                if (f.type != FieldType::Counter) {
                    campi.push_back(&f);
                    colonne << QLatin1Char('"') + f.name + QLatin1Char('"');
                    segni << QStringLiteral("?");
                }
            if (campi.empty())
                continue;
            const QByteArray insert =
                QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(t.name, colonne.join(QLatin1Char(',')), segni.join(QLatin1Char(',')))
                    .toUtf8();
            if (sqlite3_prepare_v2(h, insert.constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s: %s\n", insert.constData(), sqlite3_errmsg(h));
                continue;
            }
            const int quante = unaRiga(t) ? 1 : n;
            for (int i = 1; i <= quante; ++i) {
                for (size_t k = 0; k < campi.size(); ++k)
                    dataconv::bind(st, int(k) + 1,
                                   dataconv::toField(*campi[k], valore(*campi[k], i, rnd), false));
                if (sqlite3_step(st) != SQLITE_DONE) {
                    // a rule of the archive refused it: the table keeps what went in
                    std::fprintf(stderr, "%s.%s: %s\n", qPrintable(nome), qPrintable(t.name),
                                 sqlite3_errmsg(h));
                    sqlite3_reset(st);
                    break;
                }
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    QFile f(fatto);
    f.open(QIODevice::WriteOnly);
}

// A question is answered No (nothing typed here is kept by a question),
// any other message OK.
QStringList &messaggi()
{
    static QStringList m;
    return m;
}

int risposta(const MsgRecord &m)
{
    if (messaggi().size() < 8)
        messaggi() << m.text.simplified();
    switch (m.style & 7) {
    case vb::YesNo:
    case vb::YesNoCancel:
        return vb::No;
    case vb::OKCancel:
        return vb::Cancel;
    default:
        return vb::OK;
    }
}

// A dialog of its own (a picker of several records, a file chooser) is
// closed as Annulla as soon as it shows.
class DialoghiChiusi : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *d = qobject_cast<QDialog *>(o); d && d->isModal())
                QTimer::singleShot(0, d, &QDialog::reject);
        return false;
    }
};

MDIForm1 *&principale()
{
    static MDIForm1 *m = nullptr;
    return m;
}

void pompa()
{
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void prepara()
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(segui));
    setMsgAnswerer(risposta);
    const QString cartella = archivio::cartella();
    archivio::apri(cartella).reset();
    Database::closeAll();
    Settings::instance().setOpenPdfAfterPrint(false);
    Settings::instance().setPrinterName(QStringLiteral("PDF"));
    programma::declareAllTables();
    // every archive of the program beside the dossiers, made as a first start makes them
    Database::createAll();
    QDir::setCurrent(cartella);
    riempi(cartella);
    vendite::collegaContratti();
    vendite::collegaFlotta();
    scadenze::collegaContabilita();
    legami::sorvegliaLegami();
    qApp->installEventFilter(new DialoghiChiusi(qApp));
    MDIForm1 *m = form<MDIForm1>();
    if (!m->avvia()) {
        std::fprintf(stderr, "La finestra principale non parte\n");
        std::exit(1);
    }
    m->show();
    principale() = m;
    pompa();
}

// ---------------------------------------------------------------------------
// The windows, their grids and boxes.

using testsupport::Lanciatore;

Form *apri(const Lanciatore &l)
{
    QSet<QWidget *> prima;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            prima.insert(w);
    testsupport::lancia(*principale(), l);
    pompa();
    Form *nuova = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (f && f != principale() && f->isVisible() && !prima.contains(f) && (!nuova || f->isActiveWindow()))
            nuova = f;
    }
    if (nuova)
        nuova->activateWindow();
    return nuova;
}

// Every window the case opened goes, with No to any question.
void chiudiTutte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(w); f && f != principale() && f->isVisible())
            if (!f->unload())
                f->hide(); // kept by a refusal of what discovery typed
    pompa();
}

QList<DBGrid *> griglie(Form *w)
{
    QList<DBGrid *> out;
    for (DBGrid *g : w->findChildren<DBGrid *>())
        if (g->dataSource())
            out << g;
    return out;
}

// ---------------------------------------------------------------------------
// The plain window: the shape of the program's window (each widget's kind,
// place and text, copied once), built of standard Qt widgets.

struct Forma {
    enum Tipo {
        Contenitore,
        Gruppo,
        Schede,
        Griglia,
        Elenco,
        Combo,
        Spunta,
        Radio,
        Pulsante,
        Casella,
        Memo,
        Etichetta
    } tipo = Contenitore;
    QRect posto;
    QString testo;
    QStringList voci;               // the pages' titles, a combo's or a list's items, a grid's headings
    int griglia = -1;               // a grid's place among the window's grids
    std::vector<std::string> celle; // a grid's cells in view
    std::vector<Forma> figli;       // a tab widget's: its pages
};

void copiaFigli(const QWidget *w, const QList<DBGrid *> &tutte, std::vector<Forma> &out);

Forma copia(const QWidget *w, const QList<DBGrid *> &tutte)
{
    Forma f;
    f.posto = w->geometry();
    if (auto *t = qobject_cast<const QTabWidget *>(w)) {
        f.tipo = Forma::Schede;
        for (int i = 0; i < t->count(); ++i) {
            f.voci << t->tabText(i);
            Forma pagina;
            pagina.posto = t->widget(i)->geometry();
            copiaFigli(t->widget(i), tutte, pagina.figli);
            f.figli.push_back(std::move(pagina));
        }
    } else if (auto *g = qobject_cast<const DBGrid *>(w)) {
        f.tipo = Forma::Griglia;
        f.griglia = int(tutte.indexOf(const_cast<DBGrid *>(g)));
        const QAbstractItemModel *m = g->model();
        const int colonne = m ? m->columnCount() : 0;
        for (int c = 0; c < colonne; ++c)
            f.voci << m->headerData(c, Qt::Horizontal).toString();
        const int da = std::max(0, g->rowAt(0));
        for (int r = da; m && r < m->rowCount() && r < da + kPagina; ++r)
            for (int c = 0; c < colonne; ++c)
                f.celle.push_back(g->cellText(r, c).toStdString());
    } else if (auto *v = qobject_cast<const QAbstractItemView *>(w)) {
        f.tipo = Forma::Elenco;
        for (int r = 0; v->model() && r < v->model()->rowCount() && r < kPagina; ++r)
            f.voci << v->model()->index(r, 0).data().toString();
    } else if (auto *c = qobject_cast<const QComboBox *>(w)) {
        f.tipo = Forma::Combo;
        f.testo = c->currentText();
        for (int i = 0; i < c->count(); ++i)
            f.voci << c->itemText(i);
    } else if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        f.tipo = qobject_cast<const QCheckBox *>(w)      ? Forma::Spunta
                 : qobject_cast<const QRadioButton *>(w) ? Forma::Radio
                                                         : Forma::Pulsante;
        f.testo = b->text();
    } else if (auto *e = qobject_cast<const QLineEdit *>(w)) {
        f.tipo = Forma::Casella;
        f.testo = e->text();
    } else if (auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
        f.tipo = Forma::Memo;
        f.testo = p->toPlainText();
    } else if (auto *x = qobject_cast<const QTextEdit *>(w)) {
        f.tipo = Forma::Memo;
        f.testo = x->toPlainText();
    } else if (auto *l = qobject_cast<const QLabel *>(w)) {
        f.tipo = Forma::Etichetta;
        f.testo = l->text();
    } else {
        auto *gb = qobject_cast<const QGroupBox *>(w);
        f.tipo = gb ? Forma::Gruppo : Forma::Contenitore;
        f.testo = gb ? gb->title() : QString();
        copiaFigli(w, tutte, f.figli);
    }
    return f;
}

void copiaFigli(const QWidget *w, const QList<DBGrid *> &tutte, std::vector<Forma> &out)
{
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow() && !c->isHidden())
            out.push_back(copia(c, tutte));
}

Forma formaDi(Form *w)
{
    Forma f;
    f.posto = w->geometry();
    f.testo = w->windowTitle();
    copiaFigli(w, griglie(w), f.figli);
    return f;
}

// `prima`: the page the plain statements read, for the first grid when it
// holds more than the copied screen (its columns in `colonne`).
void costruisci(const Forma &f, QWidget *genitore, const std::vector<std::string> &prima, int colonne)
{
    QWidget *w = nullptr;
    switch (f.tipo) {
    case Forma::Contenitore:
        w = new QWidget(genitore);
        break;
    case Forma::Gruppo:
        w = new QGroupBox(f.testo, genitore);
        break;
    case Forma::Schede: {
        auto *t = new QTabWidget(genitore);
        for (size_t i = 0; i < f.figli.size(); ++i) {
            auto *pagina = new QWidget;
            for (const Forma &c : f.figli[i].figli)
                costruisci(c, pagina, prima, colonne);
            t->addTab(pagina, i < size_t(f.voci.size()) ? f.voci[qsizetype(i)] : QString());
        }
        t->setGeometry(f.posto);
        return;
    }
    case Forma::Griglia: {
        const bool letta = f.griglia == 0 && prima.size() > f.celle.size();
        const std::vector<std::string> &celle = letta ? prima : f.celle;
        const int n = std::max(1, letta ? colonne : int(f.voci.size()));
        auto *v = new QTableView(genitore);
        auto *m = new QStandardItemModel(int(celle.size()) / n, n, v);
        m->setHorizontalHeaderLabels(f.voci);
        for (size_t k = 0; k < celle.size(); ++k)
            m->setItem(int(k) / n, int(k) % n, new QStandardItem(QString::fromStdString(celle[k])));
        v->setModel(m);
        w = v;
        break;
    }
    case Forma::Elenco: {
        auto *l = new QListWidget(genitore);
        l->addItems(f.voci);
        w = l;
        break;
    }
    case Forma::Combo: {
        auto *c = new QComboBox(genitore);
        c->addItems(f.voci);
        c->setCurrentText(f.testo);
        w = c;
        break;
    }
    case Forma::Spunta:
        w = new QCheckBox(f.testo, genitore);
        break;
    case Forma::Radio:
        w = new QRadioButton(f.testo, genitore);
        break;
    case Forma::Pulsante:
        w = new QPushButton(f.testo, genitore);
        break;
    case Forma::Casella:
        w = new QLineEdit(f.testo, genitore);
        break;
    case Forma::Memo:
        w = new QPlainTextEdit(f.testo, genitore);
        break;
    case Forma::Etichetta:
        w = new QLabel(f.testo, genitore);
        break;
    }
    w->setGeometry(f.posto);
    for (const Forma &c : f.figli)
        costruisci(c, w, prima, colonne);
}

// Shown and painted as the operator sees it; false when it never came up.
bool mostrata(QWidget *w)
{
    if (!w->isVisible())
        return false;
    if (!w->windowHandle() || !w->windowHandle()->isExposed())
        if (!QTest::qWaitForWindowExposed(w, 5000))
            return false;
    w->repaint();
    return true;
}

// The boxes the operator can type into, in the window's order.
QList<QLineEdit *> caselle(Form *w)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(w) &&
            !qobject_cast<QAbstractItemView *>(e->parentWidget()) &&
            !e->parentWidget()->inherits("QAbstractSpinBox") && !e->parentWidget()->inherits("QComboBox"))
            out << e;
    return out;
}

QString nome(const QObject *o, int indice)
{
    return o->objectName().isEmpty() ? QStringLiteral("#%1").arg(indice) : o->objectName();
}

// SALVA of the window; `spento` too when it waits for a change to be typed.
QAbstractButton *pulsanteSalva(Form *w, bool spento = false)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString t = b->text().remove(QLatin1Char('&')).trimmed();
        if ((spento || b->isEnabled()) && b->isVisibleTo(w) &&
            t.compare(QLatin1String("SALVA"), Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

void scrivi(QWidget *w, const QString &testo);

// Every window but `w` and the main one goes, with No to any question.
void chiudiAltre(Form *w)
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(t); f && f != w && f != principale() && f->isVisible())
            if (!f->unload())
                f->hide(); // kept by a refusal of what discovery typed
    pompa();
}

// The window in front other than `w` and the main one.
Form *nuovaFinestra(Form *w)
{
    Form *nuova = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(t); f && f != w && f != principale() && f->isVisible())
            if (!nuova || f->isActiveWindow())
                nuova = f;
    return nuova;
}

// The record's text boxes a save may store, in the order declared: a
// line or a memo the operator types freely.
QList<QWidget *> testiDaCambiare(Form *w)
{
    QList<QWidget *> out;
    if (!w)
        return out;
    for (QWidget *c : verificacaselle::caselleDichiarate(w)) {
        const auto d = verificacaselle::dichiarazione(c);
        auto *e = qobject_cast<QLineEdit *>(c);
        auto *m = qobject_cast<QPlainTextEdit *>(c);
        if (!d || (d->tipo != verificacaselle::Tipo::Testo && d->tipo != verificacaselle::Tipo::Memo) ||
            !c->isEnabled() || !c->isVisibleTo(w) || (!e && !m) || (e && e->isReadOnly()) ||
            (m && m->isReadOnly()) || (e && identificativoDi(e) != FormaIdentificativo::Libera))
            continue;
        out << c;
    }
    // then the boxes that declare nothing, in the window's order
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (!verificacaselle::dichiarazione(e) && e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(w) &&
            identificativoDi(e) == FormaIdentificativo::Libera &&
            !qobject_cast<QAbstractItemView *>(e->parentWidget()) &&
            !e->parentWidget()->inherits("QAbstractSpinBox") && !e->parentWidget()->inherits("QComboBox"))
            out << e;
    return out;
}

// The box's last letter gets its case turned (with no letter, its last
// digit goes one up), typed as the operator types (an empty box gets a
// word): the record has a change to store. False when the box holds
// neither.
bool cambia(QWidget *box)
{
    auto *e = qobject_cast<QLineEdit *>(box);
    auto *m = qobject_cast<QPlainTextEdit *>(box);
    QString t = e ? e->text() : m ? m->toPlainText() : QString();
    if (t.trimmed().isEmpty())
        t = QStringLiteral("Prova");
    else {
        qsizetype i = t.size() - 1;
        while (i >= 0 && !t[i].isLetter())
            --i;
        // no letter: the last digit goes one up
        qsizetype j = t.size() - 1;
        while (i < 0 && j >= 0 && !t[j].isDigit())
            --j;
        if (i >= 0)
            t[i] = t[i].isUpper() ? t[i].toLower() : t[i].toUpper();
        else if (j >= 0)
            t[j] = QLatin1Char(char('0' + (t[j].digitValue() + 1) % 10));
        else
            return false;
    }
    box->setFocus(Qt::OtherFocusReason);
    if (e)
        e->selectAll();
    else
        m->selectAll();
    scrivi(box, t);
    return true;
}

// A declared box whose text its kind refuses (the archive's own data)
// gets a valid one, so that the save stores the change.
void ripara(Form *w)
{
    using verificacaselle::Tipo;
    for (QWidget *c : verificacaselle::caselleDichiarate(w)) {
        auto *e = qobject_cast<QLineEdit *>(c);
        const auto d = verificacaselle::dichiarazione(c);
        if (!e || !d || !e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(w) ||
            e->text().trimmed().isEmpty() || verificacaselle::normalizza(d->tipo, e->text(), d->limiti))
            continue;
        QString v;
        switch (d->tipo) {
        case Tipo::Importo:
        case Tipo::ImportoConSegno:
        case Tipo::Percentuale:
            v = QStringLiteral("1,00");
            break;
        case Tipo::Data:
            v = QStringLiteral("01/01/2024");
            break;
        case Tipo::Ora:
            v = QStringLiteral("10:00");
            break;
        case Tipo::MeseAnno:
            v = QStringLiteral("01/2030");
            break;
        case Tipo::Chilometri:
        case Tipo::Quantita:
        case Tipo::Peso:
        case Tipo::Numero:
            v = QStringLiteral("1");
            break;
        case Tipo::Anno:
            v = QStringLiteral("2024");
            break;
        case Tipo::Testo:
        case Tipo::Memo:
            if (d->limiti.caratteri > 0)
                v = e->text().left(d->limiti.caratteri);
            break;
        }
        if (v.isEmpty())
            continue;
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        scrivi(e, v);
    }
}

// The tables the window's data controls read.
QStringList tabelleDi(QWidget *w)
{
    static const QRegularExpression da(QStringLiteral("\\bFROM\\s+[\"\\[]?([^\"\\]\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QList<DataControl *> controlli = w->findChildren<DataControl *>();
    if (auto *d = qobject_cast<DataControl *>(w))
        controlli << d;
    for (DataControl *d : controlli) {
        const QString sorgente = d->recordSource().trimmed();
        const auto m = da.match(sorgente);
        const QString t = m.hasMatch()                          ? m.captured(1)
                          : sorgente.contains(QLatin1Char(' ')) ? QString()
                                                                : sorgente;
        if (!t.isEmpty() && !out.contains(t, Qt::CaseInsensitive))
            out << t;
    }
    return out;
}

// Whether the statements write a row of one of `tabelle`.
bool scrive(const std::vector<Istruzione> &v, const QStringList &tabelle)
{
    static const QRegularExpression scrittura(
        QStringLiteral("^\\s*(UPDATE|INSERT\\s+(OR\\s+\\w+\\s+)?INTO)\\s+\"?([^\"\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return std::any_of(v.begin(), v.end(), [&](const Istruzione &i) {
        const auto m = scrittura.match(QString::fromStdString(i.sql));
        return !i.lettura && m.hasMatch() &&
               (tabelle.isEmpty() ? m.captured(3) != kTabellaNumeriTenuti
                                  : tabelle.contains(m.captured(3), Qt::CaseInsensitive));
    });
}

// What a case does on an open window (or, for the opens, on none).
struct Passo {
    std::function<bool(Form *)> prima; // untimed; false: the case cannot run
    std::function<void(Form *)> fai;   // timed
};

struct Caso {
    std::string nome;
    Lanciatore lanciatore;
    enum Genere { Apri, Riapri, SullaFinestra, SenzaFinestra } genere = SullaFinestra;
    Passo passo;
    struct Pari {
        std::vector<Istruzione> istruzioni;
        // what the window's first list shows after it, painted too
        std::vector<std::string> schermo;
        int colonne = 1;
        Forma forma;          // an open's: the window's shape
        QStringList messaggi; // the messages shown

    } pari; // its plain pair
};

std::vector<Caso> &casi()
{
    static std::vector<Caso> c;
    return c;
}

// What the check of the list found missing.
QStringList &mancanti()
{
    static QStringList m;
    return m;
}

// What could not be measured as asked, and why (said, not failed: a check
// of the program or the archive's data refuses it).
QStringList &nonMisurati()
{
    static QStringList s;
    return s;
}

QStringList &errori()
{
    static QStringList e;
    return e;
}

DBGrid *griglia(Form *w, int k)
{
    const QList<DBGrid *> g = griglie(w);
    return k < g.size() ? g[k] : nullptr;
}

QLineEdit *casella(Form *w, int k)
{
    const QList<QLineEdit *> c = caselle(w);
    return k < c.size() ? c[k] : nullptr;
}

void tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, k, m);
}

// Key by key, accented letters and other scripts too (QTest types ASCII only).
void scrivi(QWidget *w, const QString &testo)
{
    for (const QChar c : testo) {
        const int codice = c.toUpper().unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent giu(QEvent::KeyPress, codice, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &giu);
        QKeyEvent su(QEvent::KeyRelease, codice, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &su);
    }
}

// Types `testo` into the box as the operator does and confirms it (Enter,
// then Tab for a box that looks up when left).
void digita(QLineEdit *e, const QString &testo)
{
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    scrivi(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
    if (e->hasFocus())
        QTest::keyClick(e, Qt::Key_Tab);
}

// A value the archive holds in a column of a grid (a row in its middle),
// for the searches.
QString valoreDi(DBGrid *g, int colonna)
{
    const int righe = g->model() ? g->model()->rowCount() : 0;
    return righe ? g->cellText(righe / 2, colonna).trimmed() : QString();
}

// Values each look-up box is tried with: one of each identifier, plate and
// name column the archive holds (the box finds one of them).
QStringList valoriEsistenti()
{
    static const QStringList valori = [] {
        QStringList out;
        for (const QString &nome : Schema::databases())
            for (const TableDef &t : Schema::tables(nome))
                for (const FieldDef &f : t.fields) {
                    if (f.type != FieldType::Text)
                        continue;
                    const bool cercato = f.identificativo != Identificativo::Nessuno ||
                                         f.name.contains(QLatin1String("Targa"), Qt::CaseInsensitive) ||
                                         f.name.startsWith(QLatin1String("IdCliente"), Qt::CaseInsensitive);
                    if (!cercato)
                        continue;
                    auto db = Database::open(nome);
                    const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" <> '' "
                                                          "ORDER BY rowid LIMIT 1 OFFSET 5")
                                               .arg(f.name, t.name)
                                               .toUtf8();
                    sqlite3_stmt *st = nullptr;
                    if (sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
                        sqlite3_step(st) == SQLITE_ROW) {
                        const QString v =
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                        if (!v.isEmpty() && !out.contains(v))
                            out << v;
                    }
                    sqlite3_finalize(st);
                }
        return out;
    }();
    return valori;
}

int righeLette(const std::vector<Istruzione> &v)
{
    int n = 0;
    for (const Istruzione &i : v)
        if (i.lettura)
            n += i.righe;
    return n;
}

// The cells in view in the first list of `w` the operator sees (a list on
// a page in the background shows nothing), as its grid shows them.
void schermata(Form *w, Caso &c)
{
    c.pari.schermo.clear();
    DBGrid *g = nullptr;
    for (DBGrid *d : w ? griglie(w) : QList<DBGrid *>())
        if (!g && d->isVisibleTo(w))
            g = d;
    if (!g || !g->model())
        return;
    const int colonne = g->model()->columnCount();
    const int da = std::max(0, g->rowAt(0));
    const int righe = g->model()->rowCount();
    for (int r = da; r < righe && r < da + kPagina; ++r)
        for (int k = 0; k < colonne; ++k)
            c.pari.schermo.push_back(g->cellText(r, k).toStdString());
    c.pari.colonne = std::max(colonne, 1);
}

// Runs the case once with the statements caught: its plain pair. A case on
// a window runs on `w`, already open (the discovery reuses one window for
// all the cases of a grid or a box). False when it cannot run.
bool prova(Caso &c, Form *w)
{
    if (c.genere == Caso::Apri || c.genere == Caso::Riapri) {
        chiudiTutte();
        if (c.genere == Caso::Apri)
            Database::closeAll();
        else if (apri(c.lanciatore))
            chiudiTutte();
        else
            return false;
        Form *aperta = nullptr;
        bool su = false;
        c.pari.istruzioni = cattura([&] {
            aperta = apri(c.lanciatore);
            su = aperta && mostrata(aperta);
        });
        schermata(aperta, c);
        if (su)
            c.pari.forma = formaDi(aperta);
        chiudiTutte();
        return su;
    }
    if (!w || !c.passo.prima(w))
        return false;
    messaggi().clear();
    c.pari.istruzioni = cattura([&] {
        c.passo.fai(w);
        w->repaint();
        pompa();
    });
    c.pari.messaggi = messaggi();
    schermata(w, c);
    if (w->isVisible())
        c.pari.forma = formaDi(w);
    return true;
}

// The check runs the cases of a window one after the other on the window
// the first opened, as the discovery did; a timed case opens its own.
struct Tenuta {
    QString di;
    QPointer<Form> finestra;
};

Tenuta &tenuta()
{
    static Tenuta t;
    return t;
}

void programma(benchmark::State &s, const Caso &c)
{
    Tenuta &t = tenuta();
    // (a save opens the record afresh: it takes the list as the discovery left it)
    const bool salva = QString::fromStdString(c.nome).endsWith(QLatin1String("/Salva"));
    const bool riusa = verifica() && c.genere == Caso::SullaFinestra && !salva && t.finestra &&
                       t.finestra->isVisible() && t.di == c.lanciatore.nome;
    if (riusa)
        chiudiAltre(t.finestra);
    else
        chiudiTutte();
    if (c.genere == Caso::Apri || c.genere == Caso::Riapri) {
        for (auto _ : s) {
            s.PauseTiming();
            chiudiTutte();
            if (c.genere == Caso::Apri)
                Database::closeAll();
            s.ResumeTiming();
            Form *w = apri(c.lanciatore);
            if (!w || !mostrata(w)) {
                errori() << QString::fromStdString(c.nome + ": la finestra non si apre");
                s.SkipWithError("la finestra non si apre");
                break;
            }
        }
        chiudiTutte();
        return;
    }
    if (c.genere == Caso::SenzaFinestra) {
        for (auto _ : s)
            c.passo.fai(nullptr);
        return;
    }
    Form *w = riusa ? t.finestra.data() : apri(c.lanciatore);
    if (!w) {
        errori() << QString::fromStdString(c.nome + ": la finestra non si apre");
        s.SkipWithError("la finestra non si apre");
        return;
    }
    // a window another case left in a state of its own is opened afresh
    if (riusa && !c.passo.prima(w)) {
        chiudiTutte();
        w = apri(c.lanciatore);
        if (!w) {
            errori() << QString::fromStdString(c.nome + ": la finestra non si apre");
            s.SkipWithError("la finestra non si apre");
            return;
        }
    }
    for (auto _ : s) {
        s.PauseTiming();
        const bool pronta = c.passo.prima(w);
        s.ResumeTiming();
        if (!pronta) {
            errori() << QString::fromStdString(c.nome + ": la griglia o la casella non c'è più");
            s.SkipWithError("la finestra non ha più la griglia o la casella");
            break;
        }
        c.passo.fai(w);
        w->repaint();
        pompa();
    }
    if (verifica())
        t = {c.lanciatore.nome, w};
    else
        chiudiTutte();
}

void semplice(benchmark::State &s, const Caso &c)
{
    std::string errore;
    // The statements, then the screen: the list's rows in view when the
    // window has one, else the largest page read.
    const auto passo = [&] {
        int colonne = 1;
        const auto celle = piano().esegui(c.pari.istruzioni, &colonne, &errore);
        if (c.pari.schermo.size() > celle.size())
            dipingi(c.pari.schermo, c.pari.colonne);
        else
            dipingi(celle, colonne);
    };
    if (c.genere == Caso::Apri || c.genere == Caso::Riapri) {
        // the same window, shown and painted, of standard widgets
        std::unique_ptr<QWidget> finestra;
        for (auto _ : s) {
            s.PauseTiming();
            finestra.reset();
            if (c.genere == Caso::Apri)
                piano().chiudi();
            s.ResumeTiming();
            int colonne = 1;
            const auto celle = piano().esegui(c.pari.istruzioni, &colonne, &errore);
            finestra = std::make_unique<QWidget>();
            finestra->setWindowTitle(c.pari.forma.testo);
            finestra->setGeometry(c.pari.forma.posto);
            for (const Forma &f : c.pari.forma.figli)
                costruisci(f, finestra.get(), celle, colonne);
            finestra->show();
            pompa();
            if (!mostrata(finestra.get())) {
                errore = "la finestra semplice non si apre";
                break;
            }
        }
        finestra.reset();
    } else if (!c.pari.forma.figli.empty()) {
        // The program repaints its whole window after the step: the plain
        // program repaints its own of the same shape, its first list given
        // the rows read.
        std::unique_ptr<QWidget> finestra = std::make_unique<QWidget>();
        finestra->setWindowTitle(c.pari.forma.testo);
        finestra->setGeometry(c.pari.forma.posto);
        for (const Forma &f : c.pari.forma.figli)
            costruisci(f, finestra.get(), c.pari.schermo, c.pari.colonne);
        finestra->show();
        pompa();
        QStandardItemModel *lista = nullptr;
        for (QTableView *v : finestra->findChildren<QTableView *>())
            if (!lista && v->isVisibleTo(finestra.get()))
                lista = qobject_cast<QStandardItemModel *>(v->model());
        if (!mostrata(finestra.get()))
            errore = "la finestra semplice non si apre";
        else
            for (auto _ : s) {
                int colonne = 1;
                const auto lette = piano().esegui(c.pari.istruzioni, &colonne, &errore);
                const bool schermo = c.pari.schermo.size() > lette.size();
                const std::vector<std::string> &celle = schermo ? c.pari.schermo : lette;
                const int n = std::max(1, schermo ? c.pari.colonne : colonne);
                if (lista) {
                    lista->setRowCount(int(celle.size()) / n);
                    lista->setColumnCount(std::max(n, lista->columnCount()));
                    for (size_t k = 0; k < celle.size(); ++k)
                        lista->setData(lista->index(int(k) / n, int(k) % n),
                                       QString::fromStdString(celle[k]));
                } else
                    dipingi(celle, n);
                finestra->repaint();
                pompa();
            }
    } else
        for (auto _ : s)
            passo();
    if (!errore.empty()) {
        errori() << QString::fromStdString(c.nome + "_sqlite: " + errore);
        s.SkipWithError(errore.c_str());
    }
    s.counters["statements"] = double(c.pari.istruzioni.size());
    s.counters["rows_read"] = double(righeLette(c.pari.istruzioni));
}

// ---------------------------------------------------------------------------
// The cases, found by opening each window of the main window's list.

bool aggiungi(Caso c, Form *w, bool serveLettura)
{
    if (!prova(c, w)) {
        mancanti() << QString::fromStdString(c.nome + ": non si può eseguire");
        return false;
    }
    if (serveLettura && !legge(c.pari.istruzioni))
        return false;
    casi().push_back(std::move(c));
    return true;
}

// The window of `l` open, with what a case before left in it, or opened again.
Form *finestraDi(const Lanciatore &l, QPointer<Form> &w)
{
    if (!w || !w->isVisible()) {
        chiudiTutte();
        w = apri(l);
    }
    return w;
}

void casiDellaGriglia(const Lanciatore &l, const std::string &finestra, int k)
{
    QPointer<Form> aperta;
    finestraDi(l, aperta);
    DBGrid *primo = aperta ? griglia(aperta, k) : nullptr;
    if (!primo) {
        mancanti() << QString::fromStdString(finestra + ": la griglia non torna");
        return;
    }
    const std::string base = finestra + "/" + nome(primo, k).toStdString();
    const auto conGriglia = [k](std::function<void(DBGrid *)> prima) {
        return [k, prima](Form *w) {
            DBGrid *g = griglia(w, k);
            if (g && prima)
                prima(g);
            return g != nullptr;
        };
    };
    const auto sullaGriglia = [k](std::function<void(DBGrid *)> fai) {
        return [k, fai](Form *w) { fai(griglia(w, k)); };
    };
    const auto inCima = [](DBGrid *g) { tasto(g, Qt::Key_Home, Qt::ControlModifier); };
    aggiungi({base + "/PageDown",
              l,
              Caso::SullaFinestra,
              {conGriglia(inCima), sullaGriglia([](DBGrid *g) { tasto(g, Qt::Key_PageDown); })},
              {}},
             finestraDi(l, aperta), false);
    aggiungi(
        {base + "/CtrlEnd",
         l,
         Caso::SullaFinestra,
         {conGriglia(inCima), sullaGriglia([](DBGrid *g) { tasto(g, Qt::Key_End, Qt::ControlModifier); })},
         {}},
        finestraDi(l, aperta), false);
    // The thumb let go at two thirds of the bar, from its top.
    aggiungi(
        {base + "/Trascina",
         l,
         Caso::SullaFinestra,
         {conGriglia([](DBGrid *g) { g->verticalScrollBar()->setValue(0); }), sullaGriglia([](DBGrid *g) {
              QScrollBar *b = g->verticalScrollBar();
              b->setSliderDown(true);
              b->setSliderPosition(b->maximum() * 2 / 3);
              b->setSliderDown(false);
          })},
         {}},
        finestraDi(l, aperta), false);
    // Each heading whose click reads the list again in its order.
    primo = finestraDi(l, aperta) ? griglia(aperta, k) : nullptr;
    const int colonne = primo && primo->model() ? primo->model()->columnCount() : 0;
    QStringList titoli;
    for (int c = 0; c < colonne; ++c)
        titoli << primo->model()->headerData(c, Qt::Horizontal).toString().simplified();
    for (int c = 0; c < colonne; ++c)
        aggiungi(
            {base + "/Intestazione:" + (titoli[c].isEmpty() ? QString::number(c) : titoli[c]).toStdString(),
             l,
             Caso::SullaFinestra,
             {conGriglia({}), sullaGriglia([c](DBGrid *g) { Q_EMIT g->headClick(c); })},
             {}},
            finestraDi(l, aperta), true);
    // SALVA on the record chosen in the list, one of its texts changed:
    // in the list's own window, or in the record's that Enter on the row
    // opens (as "Visualizza" does). The boxes are tried in order until a
    // save writes the record.
    const bool nellaLista = finestraDi(l, aperta) && pulsanteSalva(aperta);
    const auto record = [k, nellaLista](Form *w) -> Form * {
        DBGrid *gr = griglia(w, k);
        if (!gr)
            return nullptr;
        chiudiAltre(w);
        tasto(gr, Qt::Key_Home, Qt::ControlModifier);
        tasto(gr, Qt::Key_PageDown);
        if (!nellaLista)
            tasto(gr, Qt::Key_Return);
        Form *r = nellaLista ? w : nuovaFinestra(w);
        // a record whose boxes are locked until "Modifica"
        if (r && testiDaCambiare(r).isEmpty())
            for (QAbstractButton *b : r->findChildren<QAbstractButton *>())
                if (b->isEnabled() && b->isVisibleTo(r) &&
                    QString(b->text() + b->objectName())
                        .remove(QLatin1Char('&'))
                        .contains(QLatin1String("modific"), Qt::CaseInsensitive)) {
                    b->click();
                    pompa();
                    break;
                }
        return r && pulsanteSalva(r, true) ? r : nullptr;
    };
    const auto salva = [nellaLista](Form *w) {
        if (QAbstractButton *b = pulsanteSalva(nellaLista ? w : nuovaFinestra(w)))
            b->click();
    };
    Form *primoRecord = finestraDi(l, aperta) ? record(aperta) : nullptr;
    // a list that opens no record has no save of its own
    if (!primoRecord) {
        chiudiTutte();
        return;
    }
    const QStringList tabelle = tabelleDi(primoRecord) + tabelleDi(aperta);
    QStringList nomi;
    for (QWidget *t : testiDaCambiare(primoRecord))
        nomi << t->objectName();
    const int candidate = int(nomi.size());
    QStringList perche;
    bool scritto = false;
    QStringList ultimi;
    int uguali = 0;
    for (int b = 0; b < candidate && !scritto; ++b) {
        const auto scegli = [record, b](Form *w) {
            Form *r = record(w);
            if (!r)
                return false;
            ripara(r);
            const QList<QWidget *> t = testiDaCambiare(r);
            return b < t.size() && cambia(t[b]);
        };
        Caso c{base + "/Salva", l, Caso::SullaFinestra, {scegli, salva}, {}};
        if (!prova(c, finestraDi(l, aperta)))
            continue;
        const QString quale = b < nomi.size() && !nomi[b].isEmpty() ? nomi[b] : QString::number(b);
        if (scrive(c.pari.istruzioni, tabelle)) {
            casi().push_back(std::move(c));
            scritto = true;
        } else {
            // a check of the record, not of the box: the same refusal thrice
            if (!c.pari.messaggi.isEmpty() && c.pari.messaggi == ultimi && ++uguali >= 2) {
                perche << quale + QStringLiteral(": ") + c.pari.messaggi.join(QStringLiteral(" / "));
                break;
            }
            if (c.pari.messaggi != ultimi)
                uguali = 0;
            ultimi = c.pari.messaggi;
            perche << quale + QStringLiteral(": ") +
                          (c.pari.messaggi.isEmpty() ? QStringLiteral("nulla scritto")
                                                     : c.pari.messaggi.join(QStringLiteral(" / ")));
        }
    }
    if (!scritto)
        nonMisurati() << QString::fromStdString(base + "/Salva: nessun salvataggio scrive ") +
                             tabelle.join(QLatin1Char(',')) +
                             (candidate ? QStringLiteral(" (") + perche.join(QStringLiteral("; ")) +
                                              QLatin1Char(')')
                                        : QStringLiteral(" (nessuna casella di testo da cambiare)"));
    chiudiTutte();
}

// The buttons of a window that may show a search box: none that deletes,
// prints, stores or closes.
QList<QAbstractButton *> pulsanti(Form *w)
{
    static const char *const mai[] = {"ELIMIN", "CANCELL", "STAMP", "ESCI",
                                      "USCIT",  "CHIUDI",  "SALVA", "NUOV"};
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString t =
            QString(b->text() + QLatin1Char(' ') + b->toolTip()).remove(QLatin1Char('&')).toUpper();
        if (!b->isEnabled() || !b->isVisibleTo(w) || qobject_cast<DataControl *>(b->parentWidget()) ||
            std::any_of(std::begin(mai), std::end(mai),
                        [&t](const char *m) { return t.contains(QLatin1String(m)); }))
            continue;
        out << b;
    }
    return out;
}

// A box of the window: by its name, or its place among the boxes.
QLineEdit *trovaCasella(Form *w, const QString &nomeCasella, int k)
{
    if (nomeCasella.isEmpty())
        return casella(w, k);
    for (QLineEdit *e : caselle(w))
        if (e->objectName() == nomeCasella)
            return e;
    return nullptr;
}

// The table and column a look-up compares its text with: in the first
// statement that reads with the probe (or a beginning of it) as a value,
// the last column named before it.
struct Colonna {
    std::string file;
    QString tabella, colonna;
};

Colonna colonnaCercata(const std::vector<Istruzione> &v)
{
    static const QRegularExpression da(QStringLiteral("\\bFROM\\s+\"([^\"]+)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nome(QStringLiteral("\"([^\"]+)\""));
    for (const Istruzione &i : v) {
        const QString sql = QString::fromStdString(i.sql);
        qsizetype dove = -1;
        for (const char *sonda : {"'QZ", "'%QZ", "999999"})
            if (dove < 0)
                dove = sql.indexOf(QLatin1String(sonda), 0, Qt::CaseInsensitive);
        const auto t = da.match(sql);
        if (!i.lettura || dove < 0 || !t.hasMatch() || t.capturedStart() > dove)
            continue;
        QString colonna;
        for (auto it = nome.globalMatch(sql.left(dove), t.capturedEnd()); it.hasNext();)
            colonna = it.next().captured(1);
        if (!colonna.isEmpty())
            return {i.file, t.captured(1), colonna};
    }
    return {};
}

// The value of `colonna` in the middle row of the grid, when it lists `tabella`.
QString valoreNelMezzo(DBGrid *g, const QString &tabella, const QString &colonna)
{
    DataControl *d = g->dataSource();
    const QStringList t = d ? tabelleDi(d) : QStringList{};
    if (!t.contains(tabella, Qt::CaseInsensitive) || !g->model() || g->model()->rowCount() == 0)
        return {};
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() / 2, 0));
    pompa();
    Recordset *rs = d->openedRecordset();
    if (!rs || rs->eof() || !rs->fieldNames().contains(colonna, Qt::CaseInsensitive))
        return {};
    return rs->value(colonna).toString().trimmed();
}

// Whether a statement that compares with `valore` (as typed or in the
// identifiers' form) read a row.
bool trovaRiga(const std::vector<Istruzione> &v, const QString &valore)
{
    const QString compatto =
        valore.toUpper().remove(QLatin1Char(' ')).replace(QLatin1Char('\''), QLatin1String("''"));
    const QString tale = QString(valore).replace(QLatin1Char('\''), QLatin1String("''"));
    return std::any_of(v.begin(), v.end(), [&](const Istruzione &i) {
        const QString sql = QString::fromStdString(i.sql);
        return i.lettura && i.righe > 0 &&
               (sql.contains(tale, Qt::CaseInsensitive) || sql.contains(compatto, Qt::CaseInsensitive));
    });
}

// The window's boxes that read an archive once a text is confirmed in
// them: its look-up boxes and its search boxes (those a button shows),
// each at a value that is not in the archive, one that is and a beginning
// of it.
void casiDelleCaselle(const Lanciatore &l, const std::string &finestra)
{
    QPointer<Form> aperta;
    if (!finestraDi(l, aperta))
        return;
    // Values to try: the middle row of each of the window's lists, then
    // one of each identifier the archive holds.
    QStringList prove;
    for (DBGrid *gr : griglie(aperta)) {
        for (int c = 0; gr->model() && c < gr->model()->columnCount(); ++c)
            if (const QString v = valoreDi(gr, c); v.size() >= 3 && !prove.contains(v))
                prove << v;
        // and every field of the record it stands on, shown or not
        Recordset *rs = gr->dataSource()->openedRecordset();
        if (rs && !rs->eof())
            for (const QString &campo : rs->fieldNames())
                if (const QString v = rs->value(campo).toString().trimmed();
                    v.size() >= 3 && !prove.contains(v))
                    prove << v;
    }
    prove << valoriEsistenti();
    // The ways to a box: none (in sight at the open), or a button.
    struct Via {
        int pulsante;
        QString nome;
        int k;
    };
    QList<Via> vie;
    const QList<QLineEdit *> subito = caselle(aperta);
    for (int k = 0; k < subito.size(); ++k)
        vie.append({-1, subito[k]->objectName(), k});
    if (!griglie(aperta).isEmpty()) {
        const int quanti = int(pulsanti(aperta).size());
        for (int j = 0; j < quanti; ++j) {
            if (!finestraDi(l, aperta) || j >= pulsanti(aperta).size())
                break;
            QSet<QLineEdit *> prima;
            for (QLineEdit *e : caselle(aperta))
                prima.insert(e);
            chiudiAltre(aperta);
            pulsanti(aperta)[j]->click();
            pompa();
            if (!aperta || !aperta->isVisible() || nuovaFinestra(aperta)) {
                chiudiTutte();
                continue;
            }
            const QList<QLineEdit *> dopo = caselle(aperta);
            for (int k = 0; k < dopo.size(); ++k)
                if (!prima.contains(dopo[k])) {
                    vie.append({j, dopo[k]->objectName(), k});
                    // a search panel closes on Escape: the next button shows its own
                    QTest::keyClick(dopo[k], Qt::Key_Escape);
                }
            chiudiTutte();
        }
    }
    for (const Via &via : vie) {
        if (!finestraDi(l, aperta))
            return;
        const auto scatola = [via](Form *w) {
            if (via.pulsante >= 0 && via.pulsante < pulsanti(w).size()) {
                pulsanti(w)[via.pulsante]->click();
                pompa();
            }
            return trovaCasella(w, via.nome, via.k);
        };
        const QString casellaVia = via.nome.isEmpty() ? QStringLiteral("#%1").arg(via.k) : via.nome;
        const std::string base =
            finestra + "/" +
            (via.pulsante >= 0 ? QStringLiteral("%1@%2").arg(casellaVia).arg(via.pulsante) : casellaVia)
                .toStdString();
        const auto prima = [scatola](Form *w) {
            chiudiAltre(w);
            QLineEdit *e = scatola(w);
            if (e)
                e->clear();
            return e != nullptr;
        };
        const auto con = [via](const QString &t) {
            return [via, t](Form *w) {
                if (QLineEdit *e = trovaCasella(w, via.nome, via.k))
                    digita(e, t);
            };
        };
        // A box that reads nothing for any text is no look-up box. A text
        // missing from the archive: letters and digits, or digits alone
        // where a number is asked for.
        Caso assente{base + "/Assente", l, Caso::SullaFinestra, {prima, con(QStringLiteral("QZ999QZ"))}, {}};
        if (!prova(assente, finestraDi(l, aperta)) || !legge(assente.pari.istruzioni))
            assente = {
                base + "/Assente", l, Caso::SullaFinestra, {prima, con(QStringLiteral("999999999"))}, {}};
        const bool legge0 = prova(assente, finestraDi(l, aperta)) && legge(assente.pari.istruzioni);
        const int senza = legge0 ? righeLette(assente.pari.istruzioni) : 0;
        // The value is taken where the box's own look-up reads: the
        // column its statement compares the probe with, in its middle.
        // A list of the window that reads that table holds rows its other
        // conditions take: its middle row first.
        QStringList valori;
        const Colonna cercata = colonnaCercata(assente.pari.istruzioni);
        if (!cercata.colonna.isEmpty()) {
            if (finestraDi(l, aperta))
                for (DBGrid *gr : griglie(aperta))
                    if (const QString v = valoreNelMezzo(gr, cercata.tabella, cercata.colonna); !v.isEmpty())
                        valori << v;
            valori += piano().valoriSparsi(cercata.file, cercata.tabella, cercata.colonna);
        }
        // a box whose look-up names no column: the values the window and
        // the archive hold, forty at most (each one is a look-up)
        if (cercata.colonna.isEmpty())
            valori = prove.mid(0, 40);
        valori.removeDuplicates();
        QStringList sonde;
        QString trovato;
        int provati = 0;
        bool qualcosa = legge0;
        for (const QString &v : valori) {
            // a box that read nothing for a dozen texts is no look-up box
            if (++provati > 12 && !qualcosa)
                break;
            Caso c{base + "/Esistente", l, Caso::SullaFinestra, {prima, con(v)}, {}};
            const bool provato = prova(c, finestraDi(l, aperta));
            qualcosa = qualcosa || legge(c.pari.istruzioni);
            if (sonde.size() < 40)
                for (const Istruzione &i : c.pari.istruzioni)
                    sonde << QStringLiteral("%1 %2").arg(i.righe).arg(QString::fromStdString(i.sql));
            if (provato && legge(c.pari.istruzioni) && righeLette(c.pari.istruzioni) > senza &&
                trovaRiga(c.pari.istruzioni, v)) {
                trovato = v;
                if (legge0)
                    casi().push_back(std::move(assente));
                casi().push_back(std::move(c));
                break;
            }
        }
        if (trovato.isEmpty()) {
            // measured at a missing text only
            if (legge0)
                nonMisurati() << QString::fromStdString(base +
                                                        "/Esistente: nessun valore dell'archivio trovato") +
                                     QStringLiteral(" (%1.%2: %3)")
                                         .arg(cercata.tabella, cercata.colonna, valori.value(0));
            if (qEnvironmentVariableIsSet("RUK_BENCH_SONDA"))
                for (const QString &i : sonde)
                    std::fprintf(stderr, "  SONDA %s\n", qPrintable(i));
            continue;
        }
        aggiungi({base + "/Inizio", l, Caso::SullaFinestra, {prima, con(trovato.left(3))}, {}},
                 finestraDi(l, aperta), false);
    }
    chiudiTutte();
}

// Every picker of the program, at a beginning of a value its register
// holds: the list it opens, read for a page.
void casiDeiPicker()
{
    for (const PickerDichiarato &p : pickerDelProgramma()) {
        const QString db = p.tabella == QLatin1String("Codici")    ? QStringLiteral("Cap.mdb")
                           : p.tabella == QLatin1String("Clienti") ? QStringLiteral("Clienti.mdb")
                                                                   : QString();
        QString archivio = db;
        if (archivio.isEmpty())
            for (const QString &nome : Schema::databases())
                if (Schema::table(nome, p.tabella))
                    archivio = nome;
        if (archivio.isEmpty()) {
            mancanti() << p.nome + QStringLiteral(": il registro non c'è");
            continue;
        }
        QString inizio;
        try {
            auto rs = Database::open(archivio)->openRecordset(p.tabella, RecordsetType::Snapshot);
            if (!rs->eof())
                inizio = rs->value(p.campi.first()).toString().left(3);
        } catch (const DbError &) {
        }
        const std::string base = "Picker:" + p.nome.toStdString();
        for (const auto &[caso, testo] :
             {std::pair{"/Inizio", inizio}, std::pair{"/Assente", QStringLiteral("QZ9")}}) {
            Caso c{base + caso,
                   {},
                   Caso::SenzaFinestra,
                   {{},
                    [archivio, p, t = testo](Form *) {
                        const RicercaPicker r = ricercaPicker(p.tabella, p.campi, t);
                        auto rs =
                            Database::open(archivio)->openRecordset(r.sql, RecordsetType::Dynaset, r.valori);
                        for (int k = 0; k < kPagina && !rs->eof(); ++k)
                            rs->moveNext();
                    }},
                   {}};
            c.pari.istruzioni = cattura([&c] { c.passo.fai(nullptr); });
            casi().push_back(std::move(c));
        }
    }
}

// The windows found with a grid.
std::set<std::string> &conGriglie()
{
    static std::set<std::string> s;
    return s;
}

// Every window of the program's list with its grids and boxes.
void trova()
{
    const QList<Lanciatore> lanciatori = testsupport::lanciatoriDelProgramma(*principale());
    QStringList nomi;
    for (const Lanciatore &l : lanciatori)
        nomi << l.nome;
    for (const Lanciatore &l : lanciatori) {
        if (!finestraChiesta(l.nome, nomi))
            continue;
        chiudiTutte();
        Form *w = apri(l);
        if (!w)
            continue; // a way in with no window of its own (the end, a note)
        const std::string finestra = l.nome.toStdString();
        const int g = int(griglie(w).size());
        std::fprintf(stderr, "  %s: %d griglie, %d caselle\n", finestra.c_str(), g, int(caselle(w).size()));
        chiudiTutte();
        if (g > 0)
            conGriglie().insert(finestra);
        if (g > 0) {
            aggiungi({finestra + "/Apri", l, Caso::Apri, {}, {}}, nullptr, false);
            aggiungi({finestra + "/Riapri", l, Caso::Riapri, {}, {}}, nullptr, false);
        }
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < g; ++k)
            casiDellaGriglia(l, finestra, k);
        const qint64 griglieMs = t.restart();
        casiDelleCaselle(l, finestra);
        std::fprintf(stderr, "  %s: griglie %lld ms, caselle %lld ms\n", finestra.c_str(), griglieMs,
                     t.elapsed());
    }
}

// The program's lists against what was measured: every window with a grid,
// every picker (its register read by a measured case).
void controlla()
{
    std::set<std::string> finestre;
    for (const Caso &c : casi())
        finestre.insert(c.nome.substr(0, c.nome.find('/')));
    for (const std::string &f : conGriglie())
        if (!finestre.count(f))
            mancanti() << QString::fromStdString(f + ": una lista non misurata");
    // A picker is measured when a case read its register by a typed
    // beginning of its fields.
    for (const PickerDichiarato &p : pickerDelProgramma()) {
        const bool letto = std::any_of(casi().begin(), casi().end(), [&](const Caso &c) {
            return std::any_of(c.pari.istruzioni.begin(), c.pari.istruzioni.end(), [&](const Istruzione &i) {
                const QString sql = QString::fromStdString(i.sql);
                if (!i.lettura || !sql.contains(p.tabella, Qt::CaseInsensitive) ||
                    !sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive))
                    return false;
                return std::all_of(p.campi.begin(), p.campi.end(),
                                   [&](const QString &f) { return sql.contains(f, Qt::CaseInsensitive); });
            });
        });
        if (!letto)
            mancanti() << p.nome + QStringLiteral(": il picker non è misurato");
    }
}

// RUK_BENCH_ISTRUZIONI=file: each case's statements, with the rows the
// program read from each, for finding what a slow case costs.
void scriviIstruzioni()
{
    const QString file = qEnvironmentVariable("RUK_BENCH_ISTRUZIONI");
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const Caso &c : casi()) {
        f.write(QByteArray::fromStdString(c.nome) + '\n');
        for (const Istruzione &i : c.pari.istruzioni)
            f.write("  " + QByteArray::number(i.righe) + "  " + QByteArray::fromStdString(i.sql) + '\n');
    }
}

void registra()
{
    // two boxes of one name in a window (in two frames) keep two cases
    std::set<std::string> visti;
    for (Caso &c : casi()) {
        for (int k = 2; !visti.insert(c.nome).second; ++k)
            c.nome = QStringLiteral("%1~%2").arg(QString::fromStdString(c.nome)).arg(k).toStdString();
        benchmark::RegisterBenchmark(c.nome.c_str(), [&c](benchmark::State &s) { programma(s, c); })
            ->Iterations(iterazioni())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((c.nome + "_sqlite").c_str(),
                                     [&c](benchmark::State &s) { semplice(s, c); })
            ->Iterations(iterazioni())
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    leggiRichiesta(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    prepara();
    std::fprintf(stderr, "Le liste e le caselle del programma...\n");
    trova();
    casiDeiPicker();
    if (verifica())
        controlla();
    registra();
    scriviIstruzioni();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    chiudiTutte();
    piano().chiudi();
    for (const QString &m : nonMisurati())
        std::fprintf(stderr, "SENZA %s\n", qPrintable(m));
    for (const QString &m : mancanti() + errori())
        std::fprintf(stderr, "MANCA %s\n", qPrintable(m));
    return verifica() && !(mancanti().isEmpty() && errori().isEmpty()) ? 1 : 0;
}
