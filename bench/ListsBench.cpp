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
// screenful turned into the grid's texts and painted as a plain program
// paints a table). "<name>_copia" runs the hand-written search on a
// copy of the table that holds only the grid's 16 columns, whose rows are a
// tenth as wide. The ratios are printed at the end, in CPU time: the
// machines that run this are often busy with other work.
//
// The costs that could grow with the table are set against the least plain
// SQLite needs for the same screen ("<name>_sqlite" again): a jump to the
// middle of the whole list against LIMIT 64 OFFSET n; a heading order
// against a count plus the first 64 rows in that order; a list opened at
// its last row (the whole table, the unsold list) against a count plus the
// last 64 rows, and the first 64 when the list shows them too; scrolling
// against a plain read that turns the same values into text. Where the
// list paints a screenful, its plain pair paints the same cells. A count
// the program keeps (the whole table's) is kept on the plain side too, and
// one it makes again (a search's, a selection's) is made again there.
// Run with --benchmark_repetitions=N: the table shows the fastest and the
// median repetition of each pair, and the peak memory of the cases that
// measure it ("peak_MiB", resident memory above what the case started with).
//
// Runs headless (offscreen) unless QT_QPA_PLATFORM says otherwise.
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <vector>
#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>
#include <type_traits>

#include "ArchivioPratiche.h"
#include "Collazione.h"
#include "Convert.h"
#include "Currency.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "DossierTables.h"
#include "Fonts.h"
#include "LetturaPratica.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "RegistersTables.h"
#include "Settings.h"
#include "SqlFunctions.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"
#include "FiltroElenchi.h"
#include "frmElenchi.h"

namespace {

const int kRows = archivio::righe();
constexpr int kScroll = 10000;
constexpr int kScreen = 64; // rows of a screenful, as the grid reads them
// Iterations of a case whose every step opens a list untimed: left to the
// library, a step of a millisecond behind an open of seconds would be run
// hundreds of times.
const int kPreparate = kRows >= 500000 ? 5 : 20;

// The grid's columns, for the plain side.
const char *const kColonne =
    "NumRif, NumReg, Targa, Marca, Modello, DataCarico, DataVendita, PrezzoAcquisto, "
    "PrezzoEsposto, PrezzoVendita, Fornitore, Rivenditore, DataScadenzaEsenzione, "
    "DataScadenzaComunicazione, IntCognome, Venduta";

struct Fixture {
    Fixture()
    {
        setMsgAnswerer([](const MsgRecord &) { return int(vb::OK); });
        auto pratiche = archivio::apri(archivio::cartella());
        // A narrow copy: the grid's columns only, with the indexes a
        // hand-written program would have.
        const char *plain =
            "CREATE TABLE IF NOT EXISTS Piana (IdPratica INTEGER PRIMARY KEY, NumRif INTEGER, NumReg TEXT "
            "COLLATE NOCASE, "
            "Targa TEXT COLLATE NOCASE, Marca TEXT COLLATE NOCASE, Modello TEXT COLLATE NOCASE, DataCarico, "
            "DataVendita, PrezzoAcquisto, PrezzoEsposto, PrezzoVendita, Fornitore TEXT COLLATE NOCASE, "
            "Rivenditore TEXT COLLATE NOCASE, DataScadenzaEsenzione, DataScadenzaComunicazione TEXT COLLATE "
            "NOCASE, IntCognome TEXT COLLATE NOCASE, Venduta);"
            "INSERT INTO Piana SELECT IdPratica, NumRif, NumReg, Targa, Marca, Modello, DataCarico, "
            "DataVendita, "
            "PrezzoAcquisto, PrezzoEsposto, PrezzoVendita, Fornitore, Rivenditore, DataScadenzaEsenzione, "
            "DataScadenzaComunicazione, IntCognome, Venduta FROM Pratica WHERE NOT EXISTS (SELECT 1 FROM "
            "Piana);"
            "CREATE INDEX IF NOT EXISTS PianaTarga ON Piana (Targa); CREATE INDEX IF NOT EXISTS PianaCognome "
            "ON Piana (IntCognome);"
            "CREATE INDEX IF NOT EXISTS PianaNumRif ON Piana (NumRif);";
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
    // The scroll bars shown or hidden for the rows found, as the event loop
    // does (a queued call) before the window is painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Every cell of `count` rows from `first`, as the grid asks for them when scrolled.
qint64 scorri(DBGrid *grid, int first, int count)
{
    QAbstractItemModel *m = grid->model();
    qint64 caratteri = 0;
    const int colonne = m->columnCount();
    // past the rows counted so far the view asks for the rest, as when scrolled there
    if (first + count > m->rowCount() && m->canFetchMore({}))
        m->fetchMore({});
    for (int r = first; r < first + count && r < m->rowCount(); ++r)
        for (int c = 0; c < colonne; ++c)
            caratteri += m->data(m->index(r, c), Qt::DisplayRole).toString().size();
    return caratteri;
}

// The window (or the grid, with its headings and scroll bars) painted now,
// as after a key: what the operator waits for.
void ridisegna(QWidget *w)
{
    w->repaint();
}

// The first screenful of cells, as the grid paints them after a search.
qint64 primaSchermata(DBGrid *grid)
{
    const qint64 n = scorri(grid, 0, kScreen);
    ridisegna(grid);
    return n;
}

// The grid moved to the screenful at `first` and painted there (PageDown,
// PageUp, a scroll bar dragged).
qint64 schermataA(DBGrid *grid, int first)
{
    grid->scrollTo(grid->model()->index(first, 0), QAbstractItemView::PositionAtTop);
    const qint64 n = scorri(grid, first, kScreen);
    ridisegna(grid);
    return n;
}

// The grid's columns of the row `st` stands on (the columns of kColonne,
// then possibly more), each turned into the text the grid shows: dates day
// first, amounts the Italian way with two decimals. The texts go to `celle`
// when given; the characters are returned.
qint64 testiRiga(sqlite3_stmt *st, std::vector<QString> *celle = nullptr)
{
    enum Tipo { Testo, Numero, Data, Importo, SiNo };
    static const Tipo tipi[] = {Numero,  Testo,   Testo, Testo, Testo, Data, Data,  Importo,
                                Importo, Importo, Testo, Testo, Data,  Data, Testo, SiNo};
    static const QLocale italiano(QLocale::Italian);
    qint64 caratteri = 0;
    for (int c = 0; c < int(std::size(tipi)); ++c) {
        QString testo;
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
        } else if (tipi[c] == Testo) {
            testo = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                      sqlite3_column_bytes(st, c));
        } else if (tipi[c] == Data) {
            const char *d = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            const char giorno[] = {d[8], d[9], '/', d[5], d[6], '/', d[0], d[1], d[2], d[3]};
            testo = QString::fromLatin1(giorno, 10);
        } else if (tipi[c] == Importo) {
            testo = italiano.toString(double(sqlite3_column_int64(st, c)) / 10000.0, 'f', 2);
        } else if (tipi[c] == SiNo) {
            testo = sqlite3_column_int(st, c) ? QStringLiteral("Sì") : QStringLiteral("No");
        } else {
            testo = QString::number(sqlite3_column_int64(st, c));
        }
        caratteri += testo.size();
        if (celle)
            celle->push_back(std::move(testo));
    }
    return caratteri;
}

// The texts of every row of `st` (testiRiga); those of the first `tenute`
// rows go to `celle`. The statement is reset.
qint64 testi(sqlite3_stmt *st, int *righe = nullptr, const std::function<void(sqlite3_stmt *)> &riga = {},
             std::vector<QString> *celle = nullptr, int tenute = 0)
{
    qint64 caratteri = 0;
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (riga)
            riga(st);
        caratteri += testiRiga(st, n < tenute ? celle : nullptr);
        ++n;
    }
    sqlite3_reset(st);
    if (righe)
        *righe = n;
    return caratteri;
}

// A screenful painted by hand, as a plain program paints a table: the
// headings and the cells' texts in the grid's font, column widths and row
// height, each within its cell, numbers to the right, with the lines
// between, and the scroll bars in the style's drawing, into an image the
// size of the grid. The geometry is the list window's, read once for each list.
class Tavola
{
public:
    static Tavola &una()
    {
        static Tavola t(apriLista<frmListInc>());
        return t;
    }
    // The unsold list's: a wider grid, without the sale price.
    static Tavola &giacenza()
    {
        static Tavola t(apriLista<frmListIncGiac>());
        return t;
    }
    // `celle`: the texts of rows, the grid's columns each, from `prima`;
    // `totali`, when known, the rows of the list: no vertical scroll bar
    // when they all fit, as in the grid.
    void dipingi(const std::vector<QString> &celle, int prima = 0, int totali = -1)
    {
        const int colonne = int(m_larghezze.size());
        QPainter p(&m_immagine);
        p.fillRect(m_immagine.rect(), Qt::white);
        p.setFont(m_carattere);
        p.setPen(Qt::black);
        int x = m_sinistra;
        for (int c = 0; c < colonne && x < m_immagine.width(); x += m_larghezze[size_t(c)], ++c)
            p.drawText(QRect(x + 2, 0, m_larghezze[size_t(c)] - 4, m_alto), Qt::AlignLeft | Qt::AlignVCenter,
                       m_titoli[size_t(c)]);
        const int righe = std::min(int(celle.size()) / colonne - prima, m_righe);
        for (int r = 0; r < righe; ++r) {
            const int y = m_alto + r * m_riga;
            x = m_sinistra;
            for (int c = 0; c < colonne && x < m_immagine.width(); x += m_larghezze[size_t(c)], ++c) {
                const QString &t = celle[size_t((prima + r) * colonne + c)];
                const bool numero = m_numeri[size_t(c)];
                p.drawText(QRect(x + 2, y, m_larghezze[size_t(c)] - 4, m_riga),
                           (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, t);
                p.drawLine(x, y + m_riga - 1, x + m_larghezze[size_t(c)] - 1, y + m_riga - 1);
            }
        }
        x = m_sinistra;
        for (int c = 0; c < colonne && x < m_immagine.width(); x += m_larghezze[size_t(c)], ++c)
            p.drawLine(x + m_larghezze[size_t(c)] - 1, 0, x + m_larghezze[size_t(c)] - 1,
                       m_alto + righe * m_riga);
        for (const QStyleOptionSlider &b : m_barre)
            if (b.orientation == Qt::Horizontal || totali < 0 || totali > m_intere)
                QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &b, &p);
    }

private:
    explicit Tavola(std::unique_ptr<ListaPratiche> w)
    {
        DBGrid *g = w->DBGrid1;
        m_immagine = QImage(g->size(), QImage::Format_ARGB32_Premultiplied);
        m_carattere = g->font();
        m_alto = g->horizontalHeader()->height();
        m_sinistra = g->verticalHeader()->width();
        m_riga = g->verticalHeader()->defaultSectionSize();
        m_righe = (g->viewport()->height() + m_riga - 1) / m_riga;
        m_intere = g->viewport()->height() / m_riga;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            m_larghezze.push_back(g->columnWidth(c));
            m_titoli.push_back(g->model()->headerData(c, Qt::Horizontal).toString());
            const QVariant a = g->model()->index(0, c).data(Qt::TextAlignmentRole);
            m_numeri.push_back((a.toInt() & Qt::AlignRight) != 0);
        }
        for (const QScrollBar *b : {g->horizontalScrollBar(), g->verticalScrollBar()}) {
            if (!b->isVisible())
                continue;
            QStyleOptionSlider o;
            o.initFrom(b);
            o.rect = QRect(b->mapTo(g, QPoint(0, 0)), b->size());
            o.subControls = QStyle::SC_All;
            o.orientation = b->orientation();
            o.minimum = b->minimum();
            o.maximum = b->maximum();
            o.sliderPosition = o.sliderValue = b->value();
            o.singleStep = b->singleStep();
            o.pageStep = b->pageStep();
            if (o.orientation == Qt::Horizontal)
                o.state |= QStyle::State_Horizontal;
            m_barre.push_back(o);
        }
    }
    QImage m_immagine;
    QFont m_carattere;
    int m_alto = 0, m_sinistra = 0, m_riga = 1, m_righe = 0, m_intere = 0;
    std::vector<int> m_larghezze;
    std::vector<QString> m_titoli;
    std::vector<char> m_numeri;
    std::vector<QStyleOptionSlider> m_barre;
};

// The texts of rows of kColonne's columns as the unsold list shows them: no
// sale price, and its two prices as plain numbers (no thousands' dots, no
// trailing zeros).
std::vector<QString> testiGiacenza(std::vector<QString> &&celle)
{
    constexpr size_t colonne = 16, vendita = 9;
    std::vector<QString> giacenza;
    giacenza.reserve(celle.size() / colonne * (colonne - 1));
    for (size_t i = 0; i < celle.size(); ++i) {
        if (i % colonne == vendita)
            continue;
        QString &t = celle[i];
        if (i % colonne == 7 || i % colonne == 8) {
            t.remove(QLatin1Char('.'));
            while (t.contains(QLatin1Char(',')) &&
                   (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char(','))))
                t.chop(1);
        }
        giacenza.push_back(std::move(t));
    }
    return giacenza;
}

// A search by hand as a plain program writes it: the rows found counted
// through the index, the first screenful read as texts and painted. The
// list shows what it finds in table order, so the first screenful is the
// first rows found in that order: their keys from the index, then the rows.
// `giacenza`: as the unsold list shows them, in its grid.
int cercaPiana(const char *tabella, const char *where, const QList<QByteArray> &valori, bool giacenza,
               qint64 &letti, std::vector<QString> *mostrate = nullptr)
{
    sqlite3 *h = fx().db->handle();
    const QByteArray conta = QByteArray("SELECT count(*) FROM ") + tabella + " WHERE " + where;
    const QByteArray primi = QByteArray("SELECT ") + kColonne + " FROM " + tabella +
                             " WHERE rowid IN (SELECT rowid FROM " + tabella + " WHERE " + where +
                             " ORDER BY rowid LIMIT " + QByteArray::number(kScreen) + ") ORDER BY rowid";
    auto prepara = [&](const QByteArray &sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return static_cast<sqlite3_stmt *>(nullptr);
        for (int i = 0; i < valori.size(); ++i)
            sqlite3_bind_text(st, i + 1, valori[i].constData(), int(valori[i].size()), SQLITE_TRANSIENT);
        return st;
    };
    sqlite3_stmt *st = prepara(conta);
    if (!st)
        return -1;
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    std::vector<QString> celle;
    if ((st = prepara(primi)))
        while (sqlite3_step(st) == SQLITE_ROW)
            letti += testiRiga(st, &celle);
    sqlite3_finalize(st);
    if (giacenza)
        celle = testiGiacenza(std::move(celle));
    (giacenza ? Tavola::giacenza() : Tavola::una()).dipingi(celle, 0, n);
    if (mostrate)
        *mostrate = std::move(celle);
    return n;
}

// Resident memory in KiB ("VmRSS" or "VmHWM" of this process).
long memoriaKiB(const char *voce)
{
    std::ifstream f("/proc/self/status");
    std::string riga;
    const size_t n = std::strlen(voce);
    while (std::getline(f, riga))
        if (riga.compare(0, n, voce) == 0)
            return std::atol(riga.c_str() + n);
    return -1;
}

// The peak of resident memory from now on, above what is resident now.
class PiccoMemoria
{
public:
    PiccoMemoria()
    {
        malloc_trim(0); // memory freed before is given back, so that using it again shows
        std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM to VmRSS
        m_inizio = memoriaKiB("VmRSS:");
    }
    double mib() const { return double(std::max(0L, memoriaKiB("VmHWM:") - m_inizio)) / 1024.0; }

private:
    long m_inizio = 0;
};

// A plain statement on the program's connection, prepared once per run.
sqlite3_stmt *preparata(const char *sql)
{
    static std::map<std::string, sqlite3_stmt *> tutte;
    sqlite3_stmt *&st = tutte[sql];
    if (!st &&
        sqlite3_prepare_v3(fx().db->handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(fx().db->handle()));
    return st;
}

// The whole table's count as a careful plain program keeps it, as the
// program keeps its own: counted again only when the file changed since
// (another connection's write, or one of its own).
qint64 contaTenuta()
{
    static qint64 righe = -1, versione = -1, scritture = -1;
    sqlite3 *h = fx().db->handle();
    sqlite3_stmt *v = preparata("PRAGMA data_version");
    const qint64 ora = sqlite3_step(v) == SQLITE_ROW ? sqlite3_column_int64(v, 0) : -1;
    sqlite3_reset(v);
    const qint64 proprie = sqlite3_total_changes64(h);
    if (righe < 0 || ora != versione || proprie != scritture) {
        sqlite3_stmt *c = preparata("SELECT count(*) FROM Pratica");
        righe = sqlite3_step(c) == SQLITE_ROW ? sqlite3_column_int64(c, 0) : 0;
        sqlite3_reset(c);
        versione = ora;
        scritture = proprie;
    }
    return righe;
}

// A count and the first screenful in an order, its texts painted, as a
// plain program shows a list: what a heading order or the unsold list needs
// at least. The whole table's count is kept, as the program keeps it.
// `alContrario` (the unsold list, which the main window opens at its last
// row): the last screenful in `alContrario`, the reverse order, is read and
// painted first, in the unsold list's grid.
void contaEPrimi(benchmark::State &state, const char *where, const char *ordine,
                 const char *alContrario = nullptr)
{
    fx();
    const QByteArray dove = where ? QByteArray(" WHERE ") + where : QByteArray();
    const QByteArray conta = "SELECT count(*) FROM Pratica" + dove;
    const QByteArray primi = QByteArray("SELECT ") + kColonne + " FROM Pratica" + dove + " ORDER BY " +
                             ordine + ", rowid LIMIT " + QByteArray::number(kScreen);
    const QByteArray ultimi = alContrario
                                  ? QByteArray("SELECT ") + kColonne + " FROM Pratica" + dove + " ORDER BY " +
                                        alContrario + ", rowid DESC LIMIT " + QByteArray::number(kScreen)
                                  : QByteArray();
    Tavola &tavola = alContrario ? Tavola::giacenza() : Tavola::una();
    if (alContrario) {
        // the plain order must show the unsold list's first screenful: said once when it does not
        auto w = apriLista<frmListIncGiac>();
        QAbstractItemModel *m = w->DBGrid1->model();
        scorri(w->DBGrid1, 0, kScreen);
        std::vector<QString> griglia, piane;
        for (int r = 0; r < kScreen && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                griglia.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString());
        testi(preparata(primi.constData()), nullptr, {}, &piane, kScreen);
        if (testiGiacenza(std::move(piane)) != griglia)
            std::fprintf(stderr, "ORDER BY %s: the unsold list shows other rows than the plain order\n",
                         ordine);
    }
    qint64 letti = 0, quante = 0;
    double picco = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        state.PauseTiming();
        PiccoMemoria m;
        state.ResumeTiming();
        if (where) {
            sqlite3_stmt *c = preparata(conta.constData());
            if (sqlite3_step(c) == SQLITE_ROW)
                quante = sqlite3_column_int64(c, 0);
            sqlite3_reset(c);
        } else {
            quante = contaTenuta();
        }
        if (alContrario) {
            celle.clear();
            letti += testi(preparata(ultimi.constData()), nullptr, {}, &celle, kScreen);
            tavola.dipingi(testiGiacenza(std::move(celle)), 0, int(quante));
        }
        celle.clear();
        letti += testi(preparata(primi.constData()), nullptr, {}, &celle, kScreen);
        if (alContrario)
            tavola.dipingi(testiGiacenza(std::move(celle)), 0, int(quante));
        else
            tavola.dipingi(celle);
        state.PauseTiming();
        picco = std::max(picco, m.mib());
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(letti);
    state.counters["rows"] = double(quante);
    state.counters["peak_MiB"] = picco;
}

// A list search as the operator runs it: which list, the key, the text.
struct Ricerca {
    bool giacenza;
    int codice;
    QString testo;
};

// The plain search must find what the list finds and show the same first
// screenful: said once per search when it does not.
void comeLaLista(const Ricerca &r, const char *where, const QList<QByteArray> &valori)
{
    static std::set<QString> viste;
    if (!viste.insert(QString::fromLatin1(where) + r.testo).second)
        return;
    std::unique_ptr<ListaPratiche> w;
    if (r.giacenza)
        w = apriLista<frmListIncGiac>();
    else
        w = apriLista<frmListInc>();
    cerca(w.get(), r.codice, r.testo);
    QAbstractItemModel *m = w->DBGrid1->model();
    std::vector<QString> lista;
    for (int riga = 0; riga < kScreen && riga < m->rowCount(); ++riga)
        for (int c = 0; c < m->columnCount(); ++c)
            lista.push_back(m->data(m->index(riga, c), Qt::DisplayRole).toString());
    qint64 letti = 0;
    std::vector<QString> piane;
    const int n = cercaPiana("Pratica", where, valori, r.giacenza, letti, &piane);
    if (n != w->DBGrid1->rowCountShown() || piane != lista)
        std::fprintf(stderr, "%s: the list finds %d rows, the plain search %d; first screenful %s\n", where,
                     w->DBGrid1->rowCountShown(), n, piane == lista ? "the same" : "different");
}

void piana(benchmark::State &state, const Ricerca &ricerca, const char *where,
           const QList<QByteArray> &valori, const char *tabella = "Pratica")
{
    fx();
    comeLaLista(ricerca, where, valori);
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
        trovate = cercaPiana(tabella, where, valori, ricerca.giacenza, letti);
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

// The unsold list opened as the main window opens it, measured with its
// peak memory; `prima` written first, untimed, by this program: nothing,
// a save of one dossier's kilometres (no row of the list moves) or one
// dossier sold, then put back on sale at the next open (a row leaves the
// list, then comes back). The plain pairs count and read the ends as at
// any open.
enum class Prima { Niente, Salva, Vendi };

void apriGiacenza(benchmark::State &state, Prima prima)
{
    fx();
    int id = 1;
    int volte = 0;
    double picco = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (prima != Prima::Niente) {
            Database::Transaction tx(*fx().db);
            if (prima == Prima::Vendi) {
                const bool venduta =
                    fx().db->scalar(QStringLiteral("SELECT Venduta FROM Pratica WHERE IdPratica = ?"), {id})
                        .toBool();
                fx().db->execute(QStringLiteral("UPDATE Pratica SET Venduta = ? WHERE IdPratica = ?"),
                                 {!venduta, id});
            } else {
                fx().db->execute(QStringLiteral("UPDATE Pratica SET Km = ? WHERE IdPratica = ?"),
                                 {QString::number(id % 200000), id});
            }
            tx.commit();
        }
        PiccoMemoria m;
        state.ResumeTiming();
        auto w = apriLista<frmListIncGiac>();
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
        state.PauseTiming();
        picco = std::max(picco, m.mib());
        w.reset();
        if (prima == Prima::Salva || ++volte % 2 == 0) // (the sold one back on sale first)
            id = id % kRows + 7919;
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = picco;
}

void ListIncGiac_OpenUnsoldByMakeAndModel(benchmark::State &state)
{
    apriGiacenza(state, Prima::Niente);
}

void ListIncGiac_OpenAfterASave(benchmark::State &state)
{
    apriGiacenza(state, Prima::Salva);
}

void ListIncGiac_OpenAfterASale(benchmark::State &state)
{
    apriGiacenza(state, Prima::Vendi);
}

// SALVA of a dossier with a list open: the unsold list (make and model
// order) or the whole list, each at its last row as the main window opens
// it. The dossier's row is written in one transaction on the program's
// connection, as the dossier window writes it; every list open on it
// settles what it shows before the write. "_sqlite": the same write alone.
// (`intestazione`: that heading clicked first, its first screenful shown)
template <class L> void salvaConLista(benchmark::State &state, int intestazione = -1)
{
    fx();
    int id = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<L>();
        if (intestazione >= 0) {
            Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(intestazione);
            primaSchermata(w->DBGrid1);
        }
        state.ResumeTiming();
        Database::Transaction tx(*fx().db);
        fx().db->execute(QStringLiteral("UPDATE Pratica SET Km = ? WHERE IdPratica = ?"),
                         {QString::number(id % 200000), id});
        tx.commit();
        state.PauseTiming();
        w.reset();
        id = id % kRows + 7919;
        state.ResumeTiming();
    }
}

void ListIncGiac_Save(benchmark::State &state)
{
    salvaConLista<frmListIncGiac>(state);
}

void ListInc_Save(benchmark::State &state)
{
    salvaConLista<frmListInc>(state);
}

// SALVA of the dossier the list shows current with MARCA changed (the
// order's first column), written through a recordset of its own as the
// dossier window writes it, then the list's screenful drawn again with it.
// "_sqlite": the same UPDATE alone.
template <class L> void salvaMarca(benchmark::State &state)
{
    fx();
    int volta = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<L>();
        const QVariant id = w->DataList->recordset()->value(QStringLiteral("IdPratica"));
        state.ResumeTiming();
        {
            Database::Transaction tx(*fx().db);
            auto rs = fx().db->openRecordset(QStringLiteral("select * from [Pratica] where [IdPratica] = ?"),
                                             RecordsetType::Dynaset, {id});
            rs->edit();
            rs->setValue(QStringLiteral("Marca"),
                         ++volta % 2 ? QStringLiteral("Ábaco") : QStringLiteral("Zèta"));
            rs->update();
            tx.commit();
        }
        ridisegna(w.get());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void ListIncGiac_SaveMake(benchmark::State &state)
{
    salvaMarca<frmListIncGiac>(state);
}

void ListInc_SaveMake(benchmark::State &state)
{
    salvaMarca<frmListInc>(state);
}

// (`giacenza`: the unsold list's last screenful in make and model order,
// else the whole list's in table order, read again and painted)
void salvaMarcaPiano(benchmark::State &state, bool giacenza)
{
    fx();
    int volta = 0;
    sqlite3 *h = fx().db->handle();
    const int id = kRows - 1;
    static const QByteArray ultime =
        QByteArray("SELECT ") + kColonne +
        " FROM Pratica WHERE Venduta = 0 ORDER BY Marca COLLATE ITALIANO_2 DESC, Modello COLLATE ITALIANO_2 "
        "DESC, rowid DESC LIMIT " +
        QByteArray::number(kScreen);
    static const QByteArray ultimeTutte = QByteArray("SELECT ") + kColonne +
                                          " FROM Pratica ORDER BY rowid DESC LIMIT " +
                                          QByteArray::number(kScreen);
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = preparata("UPDATE Pratica SET Marca = ?1 WHERE IdPratica = ?2");
        const QByteArray marca = (++volta % 2 ? QStringLiteral("Ábaco") : QStringLiteral("Zèta")).toUtf8();
        sqlite3_bind_text(st, 1, marca.constData(), int(marca.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, id);
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt *sc = preparata(giacenza ? ultime.constData() : ultimeTutte.constData());
        celle.clear();
        caratteri += testi(sc, nullptr, {}, &celle, kScreen);
        if (giacenza)
            Tavola::giacenza().dipingi(testiGiacenza(std::move(celle)));
        else
            Tavola::una().dipingi(celle);
    }
    benchmark::DoNotOptimize(caratteri);
}

void ListIncGiac_SaveMake_sqlite(benchmark::State &state)
{
    salvaMarcaPiano(state, true);
}

void ListInc_SaveMake_sqlite(benchmark::State &state)
{
    salvaMarcaPiano(state, false);
}

void salvaPiano(benchmark::State &state)
{
    fx();
    int id = 1;
    sqlite3 *h = fx().db->handle();
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = preparata("UPDATE Pratica SET Km = ?1 WHERE IdPratica = ?2");
        const QByteArray km = QByteArray::number(id % 200000);
        sqlite3_bind_text(st, 1, km.constData(), int(km.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, id);
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        id = id % kRows + 7919;
    }
}

void ListIncGiac_Save_sqlite(benchmark::State &state)
{
    salvaPiano(state);
}

void ListInc_Save_sqlite(benchmark::State &state)
{
    salvaPiano(state);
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

// An accented surname's first letters (NICOLÒ).
void ListInc_SearchAccentedSurname(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    int trovate = 0;
    for (auto _ : state) {
        cerca(w.get(), 7, QStringLiteral("NICOL"));
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    trovate = w->DBGrid1->rowCountShown();
    state.counters["rows"] = trovate;
}

// A surname typed with its accent, in lower case ("molè", "nicolò"): the
// accented rows found through the index of the accented texts.
void cercaConAccento(benchmark::State &state, const QString &testo)
{
    fx();
    auto w = apriLista<frmListInc>();
    for (auto _ : state) {
        cerca(w.get(), 7, testo);
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    state.counters["rows"] = w->DBGrid1->rowCountShown();
}

void ListInc_SearchTypedAccentMole(benchmark::State &state)
{
    cercaConAccento(state, QStringLiteral("molè"));
}

void ListInc_SearchTypedAccentNicolo(benchmark::State &state)
{
    cercaConAccento(state, QStringLiteral("nicolò"));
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
    double picco = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PiccoMemoria m;
        state.ResumeTiming();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(6);
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
        state.PauseTiming();
        picco = std::max(picco, m.mib());
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = picco;
}

// A heading clicked, its first screenful, then PageDown past it: the grid
// reads ahead of what it paints, so the two are timed together against the
// count and the first two screenfuls.
void intestazioneEPagina(benchmark::State &state, int colonna)
{
    fx();
    auto w = apriLista<frmListInc>();
    qint64 caratteri = 0;
    for (auto _ : state) {
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(colonna);
        caratteri += primaSchermata(w->DBGrid1);
        caratteri += schermataA(w->DBGrid1, kScreen);
    }
    benchmark::DoNotOptimize(caratteri);
}

// "Consegna": a date, indexed.
void ListInc_HeadingPageDown(benchmark::State &state)
{
    intestazioneEPagina(state, 6);
}

// "Marca": a text column holding CITROËN among the plain makes.
void ListInc_AccentedHeadingPageDown(benchmark::State &state)
{
    intestazioneEPagina(state, 3);
}

// "Cliente": the customer's surname, NICOLÒ and MOLÈ among the plain ones,
// empty for the unsold.
void ListInc_AccentedSurnameHeadingPageDown(benchmark::State &state)
{
    intestazioneEPagina(state, 14);
}

// "Prezzo Acquisto": a heading with no index of its own.
void ListInc_UnindexedHeadingPageDown(benchmark::State &state)
{
    intestazioneEPagina(state, 7);
}

// 10,000 rows of the "Consegna" order from its start, through the grid.
void ListInc_HeadingScroll10000Rows(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    qint64 caratteri = 0;
    for (auto _ : state) {
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(6);
        caratteri += primaSchermata(w->DBGrid1);
        caratteri += scorri(w->DBGrid1, 0, kScroll);
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

// The unsold list opened (at its last row, as the main window opens it),
// then PageUp past the last screenful.
void ListIncGiac_PageUpFromEnd(benchmark::State &state)
{
    fx();
    qint64 caratteri = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<frmListIncGiac>();
        const int ultima = w->DBGrid1->rowCountShown() - kScreen;
        caratteri += schermataA(w->DBGrid1, ultima);
        state.ResumeTiming();
        caratteri += schermataA(w->DBGrid1, std::max(0, ultima - kScreen));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(caratteri);
}

// "ELABORA TOTALI", then the scroll bar dragged to the middle: the screenful
// there, on a list just opened (a list that has read its rows is no test).
void ListInc_JumpToMiddle(benchmark::State &state)
{
    fx();
    qint64 caratteri = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<frmListInc>();
        QScrollBar *barra = w->DBGrid1->verticalScrollBar();
        const int meta = w->DBGrid1->rowCountShown() / 2;
        state.ResumeTiming();
        barra->setValue(barra->maximum() / 2);
        caratteri += scorri(w->DBGrid1, meta, kScreen);
        ridisegna(w->DBGrid1);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(caratteri);
}

// 10,000 rows of every column, from the middle of the table, through the
// grid's model as the view reads them while scrolling.
void ListInc_Scroll10000Rows(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    qint64 caratteri = scorri(w->DBGrid1, kRows / 2 - kScreen, kScreen); // already there
    int primo = kRows / 2;
    for (auto _ : state) {
        // A new stretch each time, so rows read before do not help.
        caratteri += scorri(w->DBGrid1, primo, kScroll);
        primo = (primo + kScroll) % (kRows - kScroll);
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

// The unsold list scrolled 10,000 rows at a time from its first row on,
// each stretch new, set against the same rows read in order by hand.
void ListIncGiac_Scroll10000Rows(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListIncGiac>();
    qint64 caratteri = 0;
    int primo = 0;
    const int righe = w->DBGrid1->rowCountShown();
    for (auto _ : state) {
        caratteri += scorri(w->DBGrid1, primo, kScroll);
        primo += kScroll;
        if (primo + kScroll > righe)
            primo = 0;
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

// --- a descending order, the listings' FILTRA, a chooser, plate look-ups ------

// The grid's columns of `count` rows from `primo` of a recordset, as values.
qint64 valori(Recordset &rs, int primo, int count)
{
    static const QStringList colonne = QString::fromLatin1(kColonne).split(QStringLiteral(", "));
    std::vector<int> campi;
    for (const QString &c : colonne)
        campi.push_back(rs.fieldIndex(c));
    qint64 letti = 0;
    for (int p = primo; p < primo + count; ++p)
        for (int f : campi)
            letti += rs.valueAt(p, f).isNull() ? 0 : 1;
    return letti;
}

const QString kDiscendente = QStringLiteral("select * from [Pratica] order by [DataVendita] desc");

// The whole table latest sale first: the count and the grid's columns of
// its first `righe` rows.
void discendente(benchmark::State &state, int righe)
{
    fx();
    qint64 letti = 0;
    for (auto _ : state) {
        auto rs = fx().db->openRecordset(kDiscendente);
        letti += rs->recordCount();
        letti += valori(*rs, 0, righe);
    }
    benchmark::DoNotOptimize(letti);
    if (righe > 2 * kScreen)
        state.SetItemsProcessed(state.iterations() * righe);
}

void Desc_FirstScreen(benchmark::State &state)
{
    discendente(state, kScreen);
}
// ... and the screenful past it (PageDown)
void Desc_PageDown(benchmark::State &state)
{
    discendente(state, 2 * kScreen);
}
// ... and 10,000 rows of it from the first
void Desc_Scroll10000Rows(benchmark::State &state)
{
    discendente(state, kScroll);
}

// FILTRA in the listing window: the selection of `modo` opened, its count
// and first screenful painted.
void filtra(benchmark::State &state, bool elenco1, const char *modo, const char *canale)
{
    fx();
    const elenchi::FiltroElenco f{QString::fromLatin1(modo), QStringLiteral("01/01/1980"),
                                  QStringLiteral("31/12/2030"), QString::fromLatin1(canale)};
    const elenchi::EsitoFiltro e =
        elenchi::preparaFiltro(elenco1 ? elenchi::modiElenco1() : elenchi::modiElenco(), f);
    const auto *s = std::get_if<elenchi::SelezioneElenco>(&e);
    if (!s) {
        state.SkipWithError("filtro non valido");
        return;
    }
    auto w = std::make_unique<frmElenchi>();
    w->show();
    qint64 letti = 0;
    int righe = 0;
    for (auto _ : state) {
        w->apri(*s);
        if (Recordset *rs = w->Data1->openedRecordset()) {
            righe = rs->recordCount();
            letti += valori(*rs, 0, std::min(kScreen, righe));
        }
        ridisegna(w.get());
    }
    benchmark::DoNotOptimize(letti);
    state.counters["rows"] = righe;
}

void Filtra_StockByLoadDate(benchmark::State &state)
{
    filtra(state, false, "10000", "");
}
void Filtra_CarTaxExpiry(benchmark::State &state)
{
    filtra(state, false, "3", "");
}
void Filtra_PurchasesByInvoiceDate(benchmark::State &state)
{
    filtra(state, false, "8000", "CANALE 1");
}
void Filtra_DeliveryNotesToAnAgency(benchmark::State &state)
{
    filtra(state, true, "5", "AGENZIA 1*");
}

// A listing chooser filled: every supplier once, in order.
void Chooser_Suppliers(benchmark::State &state)
{
    fx();
    int n = 0;
    for (auto _ : state) {
        auto rs = fx().db->openRecordset(
            QStringLiteral("select distinct [Fornitore] from [Pratica] order by [Fornitore]"),
            RecordsetType::Snapshot);
        n = 0;
        for (; !rs->eof(); rs->moveNext())
            n += rs->value(0).isNull() ? 0 : 1;
    }
    state.counters["rows"] = n;
}

// A plate in the middle of the archive.
QString targaDiMezzo()
{
    return fx()
        .db->scalar(QStringLiteral("select [Targa] from [Pratica] where [IdPratica] = ?"), {kRows / 2})
        .toString();
}

// The forms' and the transport document's look-up: the plate typed with a blank.
void Plate_TrimmedLookUp(benchmark::State &state)
{
    fx();
    const QString targa = targaDiMezzo().toLower() + QLatin1Char(' ');
    qint64 letti = 0;
    for (auto _ : state) {
        auto rs =
            fx().db->openRecordset(QStringLiteral("select * from [Pratica] where UCase(Trim([Targa])) = ?"),
                                   RecordsetType::Snapshot, {targa.trimmed().toUpper()});
        for (int p = 0; !rs->eof(); rs->moveNext(), ++p)
            letti += valori(*rs, p, 1);
    }
    benchmark::DoNotOptimize(letti);
}

// Every plate box's look-up (letturapratica::chiaviConTarga): a plate
// stored, typed in lower case with blanks, and one that is not.
void pratichePerTarga(benchmark::State &state, const QString &targa)
{
    fx();
    qint64 trovate = 0;
    for (auto _ : state)
        trovate += letturapratica::chiaviConTarga(*fx().db, QStringLiteral("Pratica"),
                                                  QStringLiteral("IdPratica"), targa)
                       .size();
    benchmark::DoNotOptimize(trovate);
}

void Plate_LookUp(benchmark::State &state)
{
    pratichePerTarga(state, targaDiMezzo().toLower().insert(2, QLatin1Char(' ')));
}

void Plate_LookUpMissing(benchmark::State &state)
{
    pratichePerTarga(state, QStringLiteral("qq 999 qq"));
}

// The invoice windows' find on the table.
void Plate_FindFirst(benchmark::State &state)
{
    fx();
    const QString targa = targaDiMezzo();
    auto rs = fx().db->openRecordset(QStringLiteral("Pratica"), RecordsetType::Table);
    int trovate = 0;
    for (auto _ : state)
        trovate += rs->findFirst(QStringLiteral("[Targa] = ?"), {targa}) ? 1 : 0;
    benchmark::DoNotOptimize(trovate);
}

} // namespace

// "ELABORA TOTALI" at its last row: the whole table's count (kept, as the
// program keeps it) and the last screenful in table order, painted.
void ListInc_OpenOnWholeTable_sqlite(benchmark::State &state)
{
    fx();
    static const QByteArray sql = QByteArray("SELECT ") + kColonne +
                                  " FROM Pratica ORDER BY rowid DESC LIMIT " + QByteArray::number(kScreen);
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        const qint64 righe = contaTenuta();
        celle.clear();
        caratteri += righe + testi(preparata(sql.constData()), nullptr, {}, &celle, kScreen);
        Tavola::una().dipingi(celle, 0, int(righe));
    }
    benchmark::DoNotOptimize(caratteri);
}

void ListInc_JumpToMiddle_sqlite(benchmark::State &state)
{
    fx();
    const QByteArray sql = QByteArray("SELECT ") + kColonne + " FROM Pratica ORDER BY rowid LIMIT " +
                           QByteArray::number(kScreen) + " OFFSET ?1";
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        sqlite3_stmt *st = preparata(sql.constData());
        sqlite3_bind_int(st, 1, kRows / 2);
        celle.clear();
        caratteri += testi(st, nullptr, {}, &celle, kScreen);
        Tavola::una().dipingi(celle);
    }
    benchmark::DoNotOptimize(caratteri);
}

void ListInc_HeadingOrder_sqlite(benchmark::State &state)
{
    contaEPrimi(state, nullptr, "DataVendita");
}

// The unsold list's order in the program's collation, as the plain program
// asks its indexes for it.
const char *const kMarcaModello = "Marca COLLATE ITALIANO_2, Modello COLLATE ITALIANO_2";
const char *const kMarcaModelloDesc = "Marca COLLATE ITALIANO_2 DESC, Modello COLLATE ITALIANO_2 DESC";

void ListIncGiac_OpenUnsoldByMakeAndModel_sqlite(benchmark::State &state)
{
    contaEPrimi(state, "Venduta = 0", kMarcaModello, kMarcaModelloDesc);
}

void ListIncGiac_OpenAfterASave_sqlite(benchmark::State &state)
{
    contaEPrimi(state, "Venduta = 0", kMarcaModello, kMarcaModelloDesc);
}

void ListIncGiac_OpenAfterASale_sqlite(benchmark::State &state)
{
    contaEPrimi(state, "Venduta = 0", kMarcaModello, kMarcaModelloDesc);
}

// The grid's columns of `count` rows after `primo` in table order, as texts
// (to `celle` when given).
qint64 testiPiani(int primo, int count, std::vector<QString> *celle = nullptr)
{
    static const QByteArray sql =
        QByteArray("SELECT ") + kColonne + " FROM Pratica WHERE rowid > ?1 ORDER BY rowid LIMIT ?2";
    sqlite3_stmt *st = preparata(sql.constData());
    sqlite3_bind_int(st, 1, primo);
    sqlite3_bind_int(st, 2, count);
    return testi(st, nullptr, {}, celle, celle ? count : 0);
}

// The first two screenfuls in the order of the heading `colonna`, with the
// count (kept). The plain order must show what the list shows: said once
// when it does not (an order the program sorts otherwise than SQLite's
// NOCASE shows other rows, but reads as many).
void intestazioneEPaginaPiana(benchmark::State &state, int colonna, const char *ordine)
{
    fx();
    const QByteArray sql = QByteArray("SELECT ") + kColonne + " FROM Pratica ORDER BY " + ordine +
                           ", rowid LIMIT " + QByteArray::number(2 * kScreen);
    qint64 caratteri = 0;
    std::vector<QString> celle;
    {
        auto w = apriLista<frmListInc>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(colonna);
        QAbstractItemModel *m = w->DBGrid1->model();
        scorri(w->DBGrid1, 0, 2 * kScreen);
        std::vector<QString> griglia;
        for (int r = 0; r < 2 * kScreen && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                griglia.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString());
        testi(preparata(sql.constData()), nullptr, {}, &celle, 2 * kScreen);
        if (griglia != celle)
            std::fprintf(stderr, "ORDER BY %s: the grid shows other rows than the plain order\n", ordine);
    }
    for (auto _ : state) {
        caratteri += contaTenuta();
        celle.clear();
        caratteri += testi(preparata(sql.constData()), nullptr, {}, &celle, 2 * kScreen);
        Tavola::una().dipingi(celle);
        Tavola::una().dipingi(celle, kScreen);
    }
    benchmark::DoNotOptimize(caratteri);
}

void ListInc_HeadingPageDown_sqlite(benchmark::State &state)
{
    intestazioneEPaginaPiana(state, 6, "DataVendita");
}
void ListInc_AccentedHeadingPageDown_sqlite(benchmark::State &state)
{
    intestazioneEPaginaPiana(state, 3, "Marca");
}
void ListInc_AccentedSurnameHeadingPageDown_sqlite(benchmark::State &state)
{
    intestazioneEPaginaPiana(state, 14, "IntCognome");
}
void ListInc_UnindexedHeadingPageDown_sqlite(benchmark::State &state)
{
    intestazioneEPaginaPiana(state, 7, "PrezzoAcquisto");
}

void ListInc_HeadingScroll10000Rows_sqlite(benchmark::State &state)
{
    fx();
    static const QByteArray sql = QByteArray("SELECT ") + kColonne +
                                  " FROM Pratica ORDER BY DataVendita, rowid LIMIT " +
                                  QByteArray::number(kScroll);
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        caratteri += contaTenuta();
        celle.clear();
        caratteri += testi(preparata(sql.constData()), nullptr, {}, &celle, kScreen);
        Tavola::una().dipingi(celle);
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

// The screenful before the last in the unsold list's order, on a list just
// opened at its end as a plain program opens it, untimed as the program's
// opening is: the count (whose pass over the table leaves in the page cache
// what the program's count leaves) and the last screenful.
void ListIncGiac_PageUpFromEnd_sqlite(benchmark::State &state)
{
    fx();
    static const QByteArray ultima = QByteArray("SELECT ") + kColonne +
                                     " FROM Pratica WHERE Venduta = 0 ORDER BY Marca COLLATE ITALIANO_2 "
                                     "DESC, Modello COLLATE ITALIANO_2 DESC, "
                                     "rowid DESC LIMIT 64";
    static const QByteArray precedente = ultima + " OFFSET 64";
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_stmt *c = preparata("SELECT count(*) FROM Pratica WHERE Venduta = 0");
        if (sqlite3_step(c) == SQLITE_ROW)
            caratteri += sqlite3_column_int64(c, 0);
        sqlite3_reset(c);
        celle.clear();
        caratteri += testi(preparata(ultima.constData()), nullptr, {}, &celle, kScreen);
        Tavola::giacenza().dipingi(testiGiacenza(std::move(celle)));
        state.ResumeTiming();
        celle.clear();
        caratteri += testi(preparata(precedente.constData()), nullptr, {}, &celle, kScreen);
        Tavola::giacenza().dipingi(testiGiacenza(std::move(celle)));
    }
    benchmark::DoNotOptimize(caratteri);
}

// The unsold list's rows in order, 10,000 at a time after the last row read
// (by its key), from the first row on.
void ListIncGiac_Scroll10000Rows_sqlite(benchmark::State &state)
{
    fx();
    static const QByteArray primi =
        QByteArray("SELECT ") + kColonne +
        ", rowid FROM Pratica WHERE Venduta = 0 ORDER BY Marca, Modello, rowid LIMIT " +
        QByteArray::number(kScroll);
    static const QByteArray dopo =
        QByteArray("SELECT ") + kColonne +
        ", rowid FROM Pratica WHERE Venduta = 0 AND (Marca, Modello, rowid) > (?1, ?2, "
        "?3) ORDER BY Marca, Modello, rowid LIMIT " +
        QByteArray::number(kScroll);
    qint64 caratteri = 0;
    QByteArray marca, modello;
    qint64 rowid = -1;
    for (auto _ : state) {
        sqlite3_stmt *st = preparata(rowid < 0 ? primi.constData() : dopo.constData());
        if (rowid >= 0) {
            sqlite3_bind_text(st, 1, marca.constData(), int(marca.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, modello.constData(), int(modello.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, rowid);
        }
        // the last row's key, read as the rows go
        int n = 0;
        caratteri += testi(st, &n, [&](sqlite3_stmt *r) {
            marca = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(r, 3)));
            modello = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(r, 4)));
            rowid = sqlite3_column_int64(r, 16);
        });
        if (n < kScroll)
            rowid = -1;
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

void ListInc_Scroll10000Rows_sqlite(benchmark::State &state)
{
    fx();
    {
        // the same texts as the grid's, cell by cell
        auto w = apriLista<frmListInc>();
        QAbstractItemModel *m = w->DBGrid1->model();
        scorri(w->DBGrid1, kRows / 2, kScreen);
        std::vector<QString> griglia, piani;
        for (int r = kRows / 2; r < kRows / 2 + kScreen && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                griglia.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString());
        testiPiani(kRows / 2, kScreen, &piani);
        if (griglia != piani)
            std::fprintf(stderr,
                         "Scroll: the grid shows other texts than the plain read (%zu and %zu cells)\n",
                         griglia.size(), piani.size());
    }
    qint64 caratteri = 0;
    int primo = kRows / 2;
    for (auto _ : state) {
        caratteri += testiPiani(primo, kScroll);
        primo = (primo + kScroll) % (kRows - kScroll);
    }
    benchmark::DoNotOptimize(caratteri);
    state.SetItemsProcessed(state.iterations() * kScroll);
}

void ListInc_SearchPlatePrefix_sqlite(benchmark::State &state)
{
    piana(state, {false, 2, QStringLiteral("AB1")}, "Targa >= ?1 AND Targa < ?2", {"AB1", "AB2"});
}
void ListInc_SearchSurnamePrefix_sqlite(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("ROSSI")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {"ROSSI", "ROSSJ"});
}
void ListInc_SearchSurnameWithApostrophe_sqlite(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("D'AM")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {"D'AM", "D'AN"});
}
void ListInc_SearchAccentedSurname_sqlite(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("NICOL")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {"NICOL", "NICOM"});
}
// A plain program finds the accented surname through its own index only
// as stored, in capitals (È and Ò sort just before É and Ó).
void ListInc_SearchTypedAccentMole_sqlite(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("molè")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {QStringLiteral("MOLÈ").toUtf8(), QStringLiteral("MOLÉ").toUtf8()});
}
void ListInc_SearchTypedAccentNicolo_sqlite(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("nicolò")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {QStringLiteral("NICOLÒ").toUtf8(), QStringLiteral("NICOLÓ").toUtf8()});
}
void ListInc_SearchDossierNumber_sqlite(benchmark::State &state)
{
    piana(state, {false, 1, QString::number(kRows * 9 / 10)}, "NumRif = ?1",
          {QByteArray::number(kRows * 9 / 10)});
}
void ListIncGiac_SearchPlatePrefix_sqlite(benchmark::State &state)
{
    piana(state, {true, 2, QStringLiteral("AB")}, "Venduta = 0 AND Targa >= ?1 AND Targa < ?2", {"AB", "AC"});
}
void ListInc_SearchPlatePrefix_copia(benchmark::State &state)
{
    piana(state, {false, 2, QStringLiteral("AB1")}, "Targa >= ?1 AND Targa < ?2", {"AB1", "AB2"}, "Piana");
}
void ListInc_SearchSurnamePrefix_copia(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("ROSSI")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {"ROSSI", "ROSSJ"}, "Piana");
}
void ListInc_SearchSurnameWithApostrophe_copia(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("D'AM")}, "IntCognome >= ?1 AND IntCognome < ?2", {"D'AM", "D'AN"},
          "Piana");
}
void ListInc_SearchAccentedSurname_copia(benchmark::State &state)
{
    piana(state, {false, 7, QStringLiteral("NICOL")}, "IntCognome >= ?1 AND IntCognome < ?2",
          {"NICOL", "NICOM"}, "Piana");
}
void ListInc_SearchDossierNumber_copia(benchmark::State &state)
{
    piana(state, {false, 1, QString::number(kRows * 9 / 10)}, "NumRif = ?1",
          {QByteArray::number(kRows * 9 / 10)}, "Piana");
}
void ListIncGiac_SearchPlatePrefix_copia(benchmark::State &state)
{
    piana(state, {true, 2, QStringLiteral("AB")}, "Venduta = 0 AND Targa >= ?1 AND Targa < ?2", {"AB", "AC"},
          "Piana");
}

// --- their plain pairs -----------------------------------------------------------

// The grid's columns of every row of `st` as typed values, as the data
// layer hands them over (`valori` on the program's side). The statement is
// reset.
qint64 valoriPiani(sqlite3_stmt *st)
{
    static const std::vector<dataconv::Kind> tipi = [] {
        const TableDef tabella = *Schema::table(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
        std::vector<dataconv::Kind> t;
        for (const QString &c : QString::fromLatin1(kColonne).split(QStringLiteral(", ")))
            t.push_back(dataconv::kindOf(tabella.field(c)->type));
        return t;
    }();
    qint64 letti = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < int(tipi.size()); ++c)
            letti += dataconv::read(st, c, tipi[size_t(c)]).isNull() ? 0 : 1;
    sqlite3_reset(st);
    return letti;
}

// A count of `where` and the grid's columns of the first `righe` rows in `ordine`.
// The count, then the first rows turned into texts (or, `tipizzati`, into
// typed values), as one iteration of a plain pair; the count read last is
// returned.
int contaPoiPrimi(benchmark::State &state, const QByteArray &conta, const QByteArray &primi,
                  const QList<QByteArray> &valori, bool tipizzati = false)
{
    qint64 caratteri = 0;
    int righe = 0;
    for (auto _ : state) {
        for (const QByteArray *sql : {&conta, &primi}) {
            if (sql->isEmpty()) {
                righe = int(contaTenuta());
                continue;
            }
            sqlite3_stmt *st = preparata(sql->constData());
            for (int i = 0; i < valori.size(); ++i)
                sqlite3_bind_text(st, i + 1, valori[i].constData(), int(valori[i].size()), SQLITE_TRANSIENT);
            if (sql == &conta) {
                sqlite3_step(st);
                righe = sqlite3_column_int(st, 0);
                sqlite3_reset(st);
            } else {
                caratteri += tipizzati ? valoriPiani(st) : testi(st);
            }
        }
    }
    benchmark::DoNotOptimize(caratteri);
    return righe;
}

// The plain pair of a recordset read in an order: its count and the typed
// values of its first rows.
void contaEPrimiValori(benchmark::State &state, const char *where, const char *ordine, int righe,
                       const QList<QByteArray> &valori = {})
{
    fx();
    const QByteArray dove = where ? QByteArray(" WHERE ") + where : QByteArray();
    // the whole table's count kept, as the program keeps it
    const QByteArray conta = where ? "SELECT count(*) FROM Pratica" + dove : QByteArray();
    const QByteArray primi = QByteArray("SELECT ") + kColonne + " FROM Pratica" + dove + " ORDER BY " +
                             ordine + " LIMIT " + QByteArray::number(righe);
    contaPoiPrimi(state, conta, primi, valori, true);
}

void Desc_FirstScreen_sqlite(benchmark::State &state)
{
    contaEPrimiValori(state, nullptr, "DataVendita DESC, rowid DESC", kScreen);
}
void Desc_PageDown_sqlite(benchmark::State &state)
{
    contaEPrimiValori(state, nullptr, "DataVendita DESC, rowid DESC", 2 * kScreen);
}
void Desc_Scroll10000Rows_sqlite(benchmark::State &state)
{
    contaEPrimiValori(state, nullptr, "DataVendita DESC, rowid DESC", kScroll);
    state.SetItemsProcessed(state.iterations() * kScroll);
}
// One plain pass for FILTRA: the count read over the whole table (no
// index), then the first screenful as a plain program reads it: in an order
// its date's index serves, or in table order from the start of the table.
void unaPassata(benchmark::State &state, const char *where, const char *primiDa, const char *ordine,
                const QList<QByteArray> &valori)
{
    fx();
    const QByteArray conta = QByteArray("SELECT count(*) FROM Pratica NOT INDEXED WHERE ") + where;
    const QByteArray primi = QByteArray("SELECT ") + kColonne + " FROM Pratica " + primiDa + " WHERE " +
                             where + " ORDER BY " + ordine + " LIMIT " + QByteArray::number(kScreen);
    state.counters["rows"] = contaPoiPrimi(state, conta, primi, valori);
}

void Filtra_StockByLoadDate_sqlite(benchmark::State &state)
{
    unaPassata(state, "Venduta = 0 AND DataCarico >= ?1 AND DataCarico < ?2",
               "INDEXED BY \"Pratica.DataCarico\"", "DataCarico, rowid", {"1980-01-01", "2031-01-01"});
}
void Filtra_CarTaxExpiry_sqlite(benchmark::State &state)
{
    unaPassata(state, "Venduta = 0 AND DataScadenzaBollo >= ?1 AND DataScadenzaBollo < ?2",
               "INDEXED BY \"Pratica.DataScadenzaBollo\"", "DataScadenzaBollo, rowid",
               {"1980-01-01", "2031-01-01"});
}
void Filtra_PurchasesByInvoiceDate_sqlite(benchmark::State &state)
{
    unaPassata(state, "DataFatturaAcquisto >= ?1 AND DataFatturaAcquisto < ?2 AND Canale = ?3",
               "INDEXED BY \"Pratica.DataFatturaAcquisto\"", "DataFatturaAcquisto, rowid",
               {"1980-01-01", "2031-01-01", "CANALE 1"});
}
void Filtra_DeliveryNotesToAnAgency_sqlite(benchmark::State &state)
{
    // no order: the rows in table order
    unaPassata(state, "Venduta = 1 AND DataCdp >= ?1 AND DataCdp < ?2 AND Agenzia >= ?3 AND Agenzia < ?4",
               "NOT INDEXED", "rowid", {"1980-01-01", "2031-01-01", "AGENZIA 1", "AGENZIA 2"});
}
void Chooser_Suppliers_sqlite(benchmark::State &state)
{
    fx();
    int n = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = preparata("SELECT DISTINCT Fornitore FROM Pratica ORDER BY Fornitore");
        n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_type(st, 0) == SQLITE_NULL ? 0 : 1;
        sqlite3_reset(st);
    }
    state.counters["rows"] = n;
}
void Plate_TrimmedLookUp_sqlite(benchmark::State &state)
{
    fx();
    const QByteArray targa = targaDiMezzo().toUtf8();
    const QByteArray sql = QByteArray("SELECT ") + kColonne + " FROM Pratica WHERE Targa = ?1";
    qint64 caratteri = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = preparata(sql.constData());
        sqlite3_bind_text(st, 1, targa.constData(), int(targa.size()), SQLITE_TRANSIENT);
        caratteri += testi(st);
    }
    benchmark::DoNotOptimize(caratteri);
}
void chiaviPiane(benchmark::State &state, const QString &targa)
{
    fx();
    const QByteArray chiave = sqlfn::chiaveIdentificativo(targa).toUtf8();
    const QByteArray sql =
        QByteArray("SELECT IdPratica FROM Pratica WHERE ") + sqlfn::kFunzioneChiave + "(Targa) = ?1";
    qint64 trovate = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = preparata(sql.constData());
        sqlite3_bind_text(st, 1, chiave.constData(), int(chiave.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            ++trovate;
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(trovate);
}
void Plate_LookUp_sqlite(benchmark::State &state)
{
    chiaviPiane(state, targaDiMezzo());
}
void Plate_LookUpMissing_sqlite(benchmark::State &state)
{
    chiaviPiane(state, QStringLiteral("QQ999QQ"));
}
void Plate_FindFirst_sqlite(benchmark::State &state)
{
    fx();
    const QByteArray targa = targaDiMezzo().toUtf8();
    int trovate = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = preparata("SELECT rowid FROM Pratica WHERE Targa = ?1 ORDER BY rowid LIMIT 1");
        sqlite3_bind_text(st, 1, targa.constData(), int(targa.size()), SQLITE_TRANSIENT);
        trovate += sqlite3_step(st) == SQLITE_ROW ? 1 : 0;
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(trovate);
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
        letti += rs->recordCount(); // the list shows how many it found, as its plain pair counts them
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
void ListInc_SearchAccentedSurname_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [IntCognome] like ? ESCAPE '\\'", QStringLiteral("NICOL%"));
}
void ListInc_SearchTypedAccentMole_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [IntCognome] like ? ESCAPE '\\'", QStringLiteral("molè%"));
}
void ListInc_SearchTypedAccentNicolo_recordset(benchmark::State &state)
{
    strato(state, "SELECT * FROM [Pratica] where [IntCognome] like ? ESCAPE '\\'", QStringLiteral("nicolò%"));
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

// A jump and a PageDown into one accented make or surname thousands of
// dossiers hold (CITROËN, NICOLÒ): the heading clicked on a list just
// opened (untimed), the scroll bar dragged to a screenful, then PageDown.
// SQLite's NOCASE puts these texts where the program's order puts them
// (no plain text sorts between), so the plain pair shows the same rows.

// Rows before the first with `testo` in the order of `colonna`, and its own.
std::pair<int, int> righeAccentate(const char *colonna, const char *testo)
{
    const QByteArray sql = QByteArray("SELECT sum(") + colonna + " IS NULL OR " + colonna + " < ?1), sum(" +
                           colonna + " = ?1) FROM Pratica";
    sqlite3_stmt *st = preparata(sql.constData());
    sqlite3_bind_text(st, 1, testo, -1, SQLITE_TRANSIENT);
    std::pair<int, int> n;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
    sqlite3_reset(st);
    return n;
}

// The heading `colonna` of the list L clicked, the screenful at `primo`
// then the next.
template <class L> void saltoNellaLista(benchmark::State &state, int colonna, int primo)
{
    qint64 caratteri = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<L>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(colonna);
        caratteri += primaSchermata(w->DBGrid1);
        state.ResumeTiming();
        caratteri += schermataA(w->DBGrid1, primo);
        caratteri += schermataA(w->DBGrid1, primo + kScreen);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(caratteri);
}

// As above, then a jump `piu` rows further on and the next screenful.
template <class L> void dueSaltiNellaLista(benchmark::State &state, int colonna, int primo, int piu)
{
    qint64 caratteri = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<L>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(colonna);
        caratteri += primaSchermata(w->DBGrid1);
        state.ResumeTiming();
        for (const int d : {0, piu}) {
            caratteri += schermataA(w->DBGrid1, primo + d);
            caratteri += schermataA(w->DBGrid1, primo + d + kScreen);
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(caratteri);
}

// The screenful at `primo` of the heading `colonna`, then the next.
void saltoEPagina(benchmark::State &state, int colonna, int primo)
{
    fx();
    saltoNellaLista<frmListInc>(state, colonna, primo);
}

// The order key and rowid of the last row a plain pair read, selected after
// the shown columns: where its next screenful starts.
struct UltimaChiave {
    QByteArray testo;
    qint64 id = 0;
    const int colonna = int(QByteArray(kColonne).count(',')) + 1;

    void leggi(sqlite3_stmt *st)
    {
        testo = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, colonna)),
                           sqlite3_column_bytes(st, colonna));
        id = sqlite3_column_int64(st, colonna + 1);
    }
    void lega(sqlite3_stmt *st) const
    {
        sqlite3_bind_text(st, 1, testo.constData(), int(testo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, id);
    }
};

// The plain pair: the count (kept), the screenful at `primo` by OFFSET, the
// next one from the last row's key. The plain rows must be the grid's: said
// once when they are not.
void saltoEPaginaPiana(benchmark::State &state, int colonna, const char *ordine, int primo)
{
    fx();
    const QByteArray colonne = QByteArray("SELECT ") + kColonne + ", " + ordine + ", rowid FROM Pratica ";
    const QByteArray salto =
        colonne + "ORDER BY " + ordine + ", rowid LIMIT " + QByteArray::number(kScreen) + " OFFSET ?1";
    const QByteArray pagina = colonne + "WHERE (" + ordine + ", rowid) > (?1, ?2) ORDER BY " + ordine +
                              ", rowid LIMIT " + QByteArray::number(kScreen);
    UltimaChiave ultima;
    const auto chiave = [&ultima](sqlite3_stmt *st) { ultima.leggi(st); };
    // Both screenfuls' texts into `celle`, each painted when the rows are known.
    auto dueSchermate = [&](std::vector<QString> &celle, qint64 righe) {
        qint64 n = 0;
        sqlite3_stmt *st = preparata(salto.constData());
        sqlite3_bind_int(st, 1, primo);
        n += testi(st, nullptr, chiave, &celle, kScreen);
        if (righe >= 0)
            Tavola::una().dipingi(celle, 0, int(righe));
        sqlite3_stmt *dopo = preparata(pagina.constData());
        ultima.lega(dopo);
        n += testi(dopo, nullptr, chiave, &celle, kScreen);
        if (righe >= 0)
            Tavola::una().dipingi(celle, kScreen, int(righe));
        return n;
    };
    {
        auto w = apriLista<frmListInc>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(colonna);
        QAbstractItemModel *m = w->DBGrid1->model();
        scorri(w->DBGrid1, primo, 2 * kScreen);
        std::vector<QString> griglia, piane;
        for (int r = primo; r < primo + 2 * kScreen && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                griglia.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString());
        dueSchermate(piane, -1);
        if (griglia != piane)
            std::fprintf(stderr, "ORDER BY %s at %d: the grid shows other rows than the plain order\n",
                         ordine, primo);
    }
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        const qint64 righe = contaTenuta();
        celle.clear();
        caratteri += righe + dueSchermate(celle, righe);
    }
    benchmark::DoNotOptimize(caratteri);
}

// "Marca": the screenful before CITROËN, then PageDown into it.
int primaDiCitroen()
{
    return righeAccentate("Marca", "CITROËN").first - kScreen;
}
// "Marca": a screenful in the middle of CITROËN's rows, then PageDown.
int dentroCitroen()
{
    const auto [prima, sue] = righeAccentate("Marca", "CITROËN");
    return prima + sue / 2;
}
// "Cliente": the screenful before NICOLÒ, then PageDown into it.
int primaDiNicolo()
{
    return righeAccentate("IntCognome", "NICOLÒ").first - kScreen;
}

void ListInc_AccentedMakeJumpAndPageDown(benchmark::State &state)
{
    saltoEPagina(state, 3, primaDiCitroen());
}
void ListInc_AccentedMakeJumpInsideAndPageDown(benchmark::State &state)
{
    saltoEPagina(state, 3, dentroCitroen());
}
void ListInc_AccentedSurnameJumpAndPageDown(benchmark::State &state)
{
    saltoEPagina(state, 14, primaDiNicolo());
}
void ListInc_AccentedMakeJumpAndPageDown_sqlite(benchmark::State &state)
{
    saltoEPaginaPiana(state, 3, "Marca", primaDiCitroen());
}
void ListInc_AccentedMakeJumpInsideAndPageDown_sqlite(benchmark::State &state)
{
    saltoEPaginaPiana(state, 3, "Marca", dentroCitroen());
}
void ListInc_AccentedSurnameJumpAndPageDown_sqlite(benchmark::State &state)
{
    saltoEPaginaPiana(state, 14, "IntCognome", primaDiNicolo());
}

// Jumps into an accented order beyond those above. In the unsold list
// ("Venduta" = 0, which every read and count takes), the "Fornitore"
// heading once the unsold dossiers' suppliers hold more accented texts than
// a jump counts one by one (the archive's 30 "AUTO FORLÌ n" and 30
// "AUTOCARROZZERIA CANTÙ n", and 40 more of these), a jump far enough from
// the list's start to be counted rather than read. In the whole list, the "Cliente" heading once some
// surnames begin with an accented letter ("ÈRBA"), which SQLite's NOCASE
// stores after every other text. As above, the plain pair reads the same
// screenful by OFFSET under the same condition, then the next one from its
// last row's key, with the count of the rows as the list has it at the
// jump (the unsold list's made then, the whole table's kept).

constexpr int kFornitoreInGiacenza = 9; // (no sale price among the unsold)
constexpr int kCliente = 14;

// Rows of `campo`'s order before the first `testo` in the stored order, under `where`.
int righePrimaDi(const char *campo, const char *testo, const char *where)
{
    const QByteArray sql = QByteArray("SELECT count(*) FROM Pratica WHERE (") + where + ") AND (" + campo +
                           " IS NULL OR " + campo + " < ?1)";
    sqlite3_stmt *st = preparata(sql.constData());
    sqlite3_bind_text(st, 1, testo, -1, SQLITE_TRANSIENT);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_reset(st);
    return n;
}

// Texts written into `campo` of some dossiers (`dove`) while a case runs,
// through the program's archive, put back as they were at its end.
class TestiScritti
{
public:
    TestiScritti(const char *campo, const char *testo, const char *dove) : m_campo(campo)
    {
        fx().db->execute(
            QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TestiTolti (r INTEGER PRIMARY KEY, c)"));
        fx().db->execute(
            QStringLiteral("INSERT OR IGNORE INTO TestiTolti SELECT rowid, [%1] FROM Pratica WHERE %2")
                .arg(m_campo, QString::fromUtf8(dove)));
        fx().db->execute(QStringLiteral("UPDATE Pratica SET [%1] = %2 WHERE %3")
                             .arg(m_campo, QString::fromUtf8(testo), QString::fromUtf8(dove)));
    }
    ~TestiScritti()
    {
        fx().db->execute(QStringLiteral("UPDATE Pratica SET [%1] = (SELECT c FROM TestiTolti WHERE r = "
                                        "Pratica.rowid) WHERE rowid IN (SELECT r FROM TestiTolti)")
                             .arg(m_campo));
        fx().db->execute(QStringLiteral("DELETE FROM TestiTolti"));
    }

private:
    QString m_campo;
};

// One unsold dossier in 500 from one of 40 more suppliers of one ASCII start.
TestiScritti altriFornitori()
{
    return TestiScritti("Fornitore", "'AUTOCARROZZERIA CANTÙ ' || (30 + rowid / 500 % 40)",
                        "Venduta = 0 AND rowid % 500 = 3");
}
// One customer in a thousand whose surname begins with an accented letter.
TestiScritti accentiInTesta()
{
    return TestiScritti("IntCognome",
                        "CASE rowid % 3 WHEN 0 THEN 'ÀLBERTI' WHEN 1 THEN 'ÈRBA' ELSE 'ÒRSOLA' END",
                        "rowid % 1000 = 7");
}
// Their rows before NICOLÒ in the program's order (ÀLBERTI and ÈRBA).
int accentiInTestaPrimaDiNicolo()
{
    sqlite3_stmt *st = preparata("SELECT count(*) FROM Pratica WHERE rowid % 1000 = 7 AND rowid % 3 <> 2");
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_reset(st);
    return n;
}

// The plain pair in `campo`'s order under `where`: the screenful at
// `offset` of the stored order (the grid's at `primo`), then the next from
// its last row's key. The plain rows must be the grid's: said once when
// they are not.
template <class L>
void saltoPiano(benchmark::State &state, int colonna, const char *campo, const char *where, int primo,
                int offset, int piu = 0)
{
    const bool giacenza = std::is_same_v<L, frmListIncGiac>;
    const QByteArray colonne = QByteArray("SELECT ") + kColonne + ", " + campo + ", rowid FROM Pratica ";
    const QByteArray salto = colonne + "WHERE " + where + " ORDER BY " + campo + ", rowid LIMIT " +
                             QByteArray::number(kScreen) + " OFFSET ?1";
    const QByteArray pagina = colonne + "WHERE (" + where + ") AND (" + campo +
                              ", rowid) > (?1, ?2) ORDER BY " + campo + ", rowid LIMIT " +
                              QByteArray::number(kScreen);
    const QByteArray conta = QByteArray("SELECT count(*) FROM Pratica WHERE ") + where;
    UltimaChiave ultima;
    const auto chiave = [&ultima](sqlite3_stmt *st) { ultima.leggi(st); };
    auto comeLaGriglia = [&](std::vector<QString> &&celle) {
        return giacenza ? testiGiacenza(std::move(celle)) : std::move(celle);
    };
    auto dueSchermate = [&](std::vector<QString> &prima, std::vector<QString> &dopo, int da) {
        qint64 n = 0;
        sqlite3_stmt *st = preparata(salto.constData());
        sqlite3_bind_int(st, 1, da);
        n += testi(st, nullptr, chiave, &prima, kScreen);
        sqlite3_stmt *seguito = preparata(pagina.constData());
        ultima.lega(seguito);
        n += testi(seguito, nullptr, chiave, &dopo, kScreen);
        return n;
    };
    // (a second jump `piu` rows further on, after the first's two screenfuls)
    std::vector<int> salti{0};
    if (piu != 0)
        salti.push_back(piu);
    Tavola &tavola = giacenza ? Tavola::giacenza() : Tavola::una();
    {
        auto w = apriLista<L>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(colonna);
        QAbstractItemModel *m = w->DBGrid1->model();
        for (const int d : salti) {
            scorri(w->DBGrid1, primo + d, 2 * kScreen);
            std::vector<QString> griglia, prima, dopo;
            for (int r = primo + d; r < primo + d + 2 * kScreen && r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    griglia.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString());
            dueSchermate(prima, dopo, offset + d);
            std::vector<QString> piane = comeLaGriglia(std::move(prima));
            const std::vector<QString> seconda = comeLaGriglia(std::move(dopo));
            piane.insert(piane.end(), seconda.begin(), seconda.end());
            if (griglia != piane)
                std::fprintf(stderr,
                             "IntCognome where %s at %d: the grid shows other rows than the plain order\n",
                             where, primo + d);
        }
    }
    qint64 caratteri = 0;
    for (auto _ : state) {
        // the whole table's count kept, a selection's made again: the list
        // makes it at the jump, when it first needs how many rows there are
        if (giacenza) {
            sqlite3_stmt *c = preparata(conta.constData());
            if (sqlite3_step(c) == SQLITE_ROW)
                caratteri += sqlite3_column_int64(c, 0);
            sqlite3_reset(c);
        } else {
            caratteri += contaTenuta();
        }
        for (const int d : salti) {
            std::vector<QString> prima, dopo;
            caratteri += dueSchermate(prima, dopo, offset + d);
            tavola.dipingi(comeLaGriglia(std::move(prima)));
            tavola.dipingi(comeLaGriglia(std::move(dopo)));
        }
    }
    benchmark::DoNotOptimize(caratteri);
}

// The unsold list, "Fornitore": the screenful before AUTOCARROZZERIA CANTÙ
// 5, then PageDown into it; among the archive's suppliers, then among 40 more.
void ListIncGiac_AccentedSupplierJumpAndPageDown(benchmark::State &state)
{
    fx();
    saltoNellaLista<frmListIncGiac>(state, kFornitoreInGiacenza,
                                    righePrimaDi("Fornitore", "AUTOCARROZZERIA CANTÙ 5", "Venduta = 0") -
                                        kScreen);
}
void ListIncGiac_AccentedSupplierJumpAndPageDown_sqlite(benchmark::State &state)
{
    fx();
    const int primo = righePrimaDi("Fornitore", "AUTOCARROZZERIA CANTÙ 5", "Venduta = 0") - kScreen;
    saltoPiano<frmListIncGiac>(state, kFornitoreInGiacenza, "Fornitore", "Venduta = 0", primo, primo);
}
void ListIncGiac_ManyAccentedSuppliersJumpAndPageDown(benchmark::State &state)
{
    fx();
    const TestiScritti fornitori = altriFornitori();
    saltoNellaLista<frmListIncGiac>(state, kFornitoreInGiacenza,
                                    righePrimaDi("Fornitore", "AUTOCARROZZERIA CANTÙ 5", "Venduta = 0") -
                                        kScreen);
}
void ListIncGiac_ManyAccentedSuppliersJumpAndPageDown_sqlite(benchmark::State &state)
{
    fx();
    const TestiScritti fornitori = altriFornitori();
    const int primo = righePrimaDi("Fornitore", "AUTOCARROZZERIA CANTÙ 5", "Venduta = 0") - kScreen;
    saltoPiano<frmListIncGiac>(state, kFornitoreInGiacenza, "Fornitore", "Venduta = 0", primo, primo);
}

// The whole list, "Cliente", with ÀLBERTI, ÈRBA and ÒRSOLA among the
// surnames: the screenful before NICOLÒ, then PageDown into it.
void ListInc_FirstLetterAccentJumpAndPageDown(benchmark::State &state)
{
    fx();
    const TestiScritti accenti = accentiInTesta();
    saltoNellaLista<frmListInc>(
        state, kCliente, righePrimaDi("IntCognome", "NICOLÒ", "1") + accentiInTestaPrimaDiNicolo() - kScreen);
}
void ListInc_FirstLetterAccentJumpAndPageDown_sqlite(benchmark::State &state)
{
    fx();
    const TestiScritti accenti = accentiInTesta();
    const int offset = righePrimaDi("IntCognome", "NICOLÒ", "1") - kScreen;
    saltoPiano<frmListInc>(state, kCliente, "IntCognome", "1", offset + accentiInTestaPrimaDiNicolo(),
                           offset);
}

// The unsold list, "Fornitore": the screenful at `primo`, then PageDown
// (and with `piu` a jump that many rows further on, then PageDown); the
// plain pair as above.
void saltoNeiFornitori(benchmark::State &state, int primo, int piu = 0)
{
    if (piu != 0)
        dueSaltiNellaLista<frmListIncGiac>(state, kFornitoreInGiacenza, primo, piu);
    else
        saltoNellaLista<frmListIncGiac>(state, kFornitoreInGiacenza, primo);
}
void saltoNeiFornitoriPiano(benchmark::State &state, int primo, int piu = 0)
{
    saltoPiano<frmListIncGiac>(state, kFornitoreInGiacenza, "Fornitore", "Venduta = 0", primo, primo, piu);
}

// A jump near the list's start: the screenful before AUTO FORLÌ 4 (about
// 3,200 rows in, every row before it an accented supplier).
int primaDiForli4()
{
    return righePrimaDi("Fornitore", "AUTO FORLÌ 4", "Venduta = 0") - kScreen;
}
void ListIncGiac_AccentedSupplierJumpNearTopAndPageDown(benchmark::State &state)
{
    fx();
    saltoNeiFornitori(state, primaDiForli4());
}
void ListIncGiac_AccentedSupplierJumpNearTopAndPageDown_sqlite(benchmark::State &state)
{
    fx();
    saltoNeiFornitoriPiano(state, primaDiForli4());
}

// A jump near the list's end: the screenful 200 rows before the last.
int primaDellaFine()
{
    return righePrimaDi("Fornitore", "\xFF", "Venduta = 0") - 200;
}
void ListIncGiac_AccentedSupplierJumpNearEndAndPageDown(benchmark::State &state)
{
    fx();
    saltoNeiFornitori(state, primaDellaFine());
}
void ListIncGiac_AccentedSupplierJumpNearEndAndPageDown_sqlite(benchmark::State &state)
{
    fx();
    saltoNeiFornitoriPiano(state, primaDellaFine());
}

// The jump near the start, then one 2,000 rows further on, near the first.
void ListIncGiac_AccentedSupplierJumpNearAnEarlierJump(benchmark::State &state)
{
    fx();
    saltoNeiFornitori(state, primaDiForli4(), 2000);
}
void ListIncGiac_AccentedSupplierJumpNearAnEarlierJump_sqlite(benchmark::State &state)
{
    fx();
    saltoNeiFornitoriPiano(state, primaDiForli4(), 2000);
}

// Every heading the dossier lists offer, each a case of its own registered
// from the window's own grid (registraOgniIntestazione), so that a column
// added to a list is benchmarked without a word here: on a list just
// opened, the heading clicked, its first screenful and PageDown
// ("<list>_EveryHeading/<field>"), or its first screenful and Ctrl+End to
// the last screenful of that order ("<list>_EveryHeadingEnd/<field>").
// Their plain pairs ("<list>_EveryHeading_sqlite/<field>", ...) read the
// same screenfuls with ORDER BY the field, rowid breaking ties, and LIMIT
// (DESC for the end), the list's filter as its WHERE, with one count (the
// whole table's kept, the unsold list's made again), and paint them.

// The heading `colonna` of a list, as its window orders by it
// (ElencoRicerca::ordinaPerColonna): the field, the table and the filter
// every query of the list keeps.
struct Intestazione {
    bool giacenza;
    int colonna;
    QByteArray campo, tabella, filtro;
};

// `count` rows of the grid from `first`, each cell's text.
std::vector<QString> righeGriglia(DBGrid *grid, int first, int count)
{
    QAbstractItemModel *m = grid->model();
    std::vector<QString> celle;
    for (int r = first; r < first + count && r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            celle.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString());
    return celle;
}

// Ctrl+End as the grid takes it from the keyboard, and the last screenful
// painted.
qint64 allaFine(DBGrid *grid)
{
    QKeyEvent tasto(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid, &tasto);
    const qint64 n = scorri(grid, std::max(0, grid->model()->rowCount() - kScreen), kScreen);
    ridisegna(grid);
    return n;
}

// The timed steps of a heading's cases are kept out of line, so that a
// profile can single them out (callgrind --toggle-collect).

// The heading clicked, its first screenful, then PageDown.
Q_NEVER_INLINE qint64 ordineEPaginaGriglia(DBGrid *grid, int colonna)
{
    Q_EMIT grid->horizontalHeader()->sectionClicked(colonna);
    return primaSchermata(grid) + schermataA(grid, kScreen);
}

// The heading clicked, its first screenful, then Ctrl+End.
Q_NEVER_INLINE qint64 ordineEFineGriglia(DBGrid *grid, int colonna)
{
    Q_EMIT grid->horizontalHeader()->sectionClicked(colonna);
    return primaSchermata(grid) + allaFine(grid);
}

// On a list just opened, the heading clicked, its first screenful, then
// PageDown or (`fine`) Ctrl+End: the whole way to the screenful, as the
// program may leave work of the click (a count) to the next key.
template <class L> void ogniIntestazione(benchmark::State &state, int colonna, bool fine)
{
    fx();
    qint64 caratteri = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = apriLista<L>();
        state.ResumeTiming();
        caratteri +=
            fine ? ordineEFineGriglia(w->DBGrid1, colonna) : ordineEPaginaGriglia(w->DBGrid1, colonna);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(caratteri);
}

// The plain side of a heading: its order's SQL and the list's count.
class OrdinePiano
{
public:
    explicit OrdinePiano(const Intestazione &i)
        : m_i(i), m_dove(i.filtro.isEmpty() ? QByteArray() : " WHERE " + i.filtro),
          m_tavola(i.giacenza ? Tavola::giacenza() : Tavola::una())
    {
    }
    // The first `righe` rows of the order, or the last ones (read backwards).
    QByteArray sql(int righe, bool ultime) const
    {
        const char *verso = ultime ? " DESC" : "";
        return QByteArray("SELECT ") + kColonne + " FROM " + m_i.tabella + m_dove + " ORDER BY \"" +
               m_i.campo + "\"" + verso + ", rowid" + verso + " LIMIT " + QByteArray::number(righe);
    }
    // The rows of the list: the whole table's kept, a filtered list's counted again.
    qint64 conta()
    {
        if (m_dove.isEmpty())
            return contaTenuta();
        const QByteArray sql = "SELECT count(*) FROM " + m_i.tabella + m_dove;
        sqlite3_stmt *c = preparata(sql.constData());
        const qint64 n = sqlite3_step(c) == SQLITE_ROW ? sqlite3_column_int64(c, 0) : 0;
        sqlite3_reset(c);
        return n;
    }
    // The texts of `righe` rows of `sql` as the list's grid shows them, in
    // the list's order (`ultime`: read backwards, turned round).
    qint64 leggi(const QByteArray &sql, int righe, bool ultime, std::vector<QString> &celle) const
    {
        celle.clear();
        const qint64 n = testi(preparata(sql.constData()), nullptr, {}, &celle, righe);
        if (ultime) {
            constexpr size_t colonne = 16; // kColonne's
            for (size_t a = 0, b = celle.size() / colonne; a + 1 < b; ++a, --b)
                std::swap_ranges(celle.begin() + long(a * colonne), celle.begin() + long((a + 1) * colonne),
                                 celle.begin() + long((b - 1) * colonne));
        }
        if (m_i.giacenza)
            celle = testiGiacenza(std::move(celle));
        return n;
    }
    Tavola &tavola() { return m_tavola; }
    // Said when the grid shows other rows than the plain order (a text the
    // program sorts otherwise than SQLite's NOCASE): the plain side still
    // reads as many.
    void comeLaGriglia(const std::vector<QString> &griglia, const std::vector<QString> &piane,
                       const char *schermata) const
    {
        if (griglia != piane)
            std::fprintf(stderr, "ORDER BY %s, %s list, %s: the grid shows other rows than the plain order\n",
                         m_i.campo.constData(), m_i.giacenza ? "unsold" : "whole", schermata);
    }

private:
    const Intestazione m_i;
    const QByteArray m_dove;
    Tavola &m_tavola;
};

// The count and the first two screenfuls, painted.
Q_NEVER_INLINE qint64 ordineEPaginaPiano(OrdinePiano &piano, const QByteArray &sql,
                                         std::vector<QString> &celle)
{
    const qint64 righe = piano.conta();
    const qint64 n = righe + piano.leggi(sql, 2 * kScreen, false, celle);
    piano.tavola().dipingi(celle, 0, int(righe));
    piano.tavola().dipingi(celle, kScreen, int(righe));
    return n;
}

// The count, the first screenful and the last one, painted.
Q_NEVER_INLINE qint64 ordineEFinePiano(OrdinePiano &piano, const QByteArray &primi, const QByteArray &ultimi,
                                       std::vector<QString> &celle)
{
    const qint64 righe = piano.conta();
    qint64 n = righe + piano.leggi(primi, kScreen, false, celle);
    piano.tavola().dipingi(celle, 0, int(righe));
    n += piano.leggi(ultimi, kScreen, true, celle);
    piano.tavola().dipingi(celle, 0, int(righe));
    return n;
}

// Whether the heading's plain order was set against the grid already: once
// for each heading and case, outside the timing, whatever the repetitions.
bool giaConfrontata(const Intestazione &i, const char *caso)
{
    static std::set<QByteArray> fatte;
    return !fatte.insert(i.campo + i.filtro + caso).second;
}

template <class L> void ogniIntestazionePiana(benchmark::State &state, const Intestazione &i)
{
    fx();
    OrdinePiano piano(i);
    const QByteArray sql = piano.sql(2 * kScreen, false);
    std::vector<QString> celle;
    if (!giaConfrontata(i, "page")) {
        auto w = apriLista<L>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(i.colonna);
        scorri(w->DBGrid1, 0, 2 * kScreen);
        piano.leggi(sql, 2 * kScreen, false, celle);
        piano.comeLaGriglia(righeGriglia(w->DBGrid1, 0, 2 * kScreen), celle, "first two screenfuls");
    }
    qint64 caratteri = 0;
    for (auto _ : state)
        caratteri += ordineEPaginaPiano(piano, sql, celle);
    benchmark::DoNotOptimize(caratteri);
}

template <class L> void ogniIntestazioneFinePiana(benchmark::State &state, const Intestazione &i)
{
    fx();
    OrdinePiano piano(i);
    const QByteArray primi = piano.sql(kScreen, false), ultimi = piano.sql(kScreen, true);
    std::vector<QString> celle;
    if (!giaConfrontata(i, "end")) {
        auto w = apriLista<L>();
        Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(i.colonna);
        primaSchermata(w->DBGrid1);
        allaFine(w->DBGrid1);
        const int righe = w->DBGrid1->model()->rowCount();
        if (righe != piano.conta())
            std::fprintf(stderr, "ORDER BY %s: Ctrl+End shows %d rows of %lld\n", i.campo.constData(), righe,
                         piano.conta());
        piano.leggi(ultimi, kScreen, true, celle);
        piano.comeLaGriglia(righeGriglia(w->DBGrid1, std::max(0, righe - kScreen), kScreen), celle,
                            "last screenful");
    }
    qint64 caratteri = 0;
    for (auto _ : state)
        caratteri += ordineEFinePiano(piano, primi, ultimi, celle);
    benchmark::DoNotOptimize(caratteri);
}

// The four cases of each heading of the list L, as its window shows them.
// Whether the plain way to a heading's screenfuls passes over the whole
// table: a sort the index does not serve, or a filtered list's count.
bool passaTutto(const Intestazione &i)
{
    if (!i.filtro.isEmpty())
        return true;
    const QByteArray piano = "EXPLAIN QUERY PLAN SELECT rowid FROM " + i.tabella + " ORDER BY \"" + i.campo +
                             "\", rowid LIMIT " + QByteArray::number(kScreen);
    sqlite3_stmt *st = nullptr;
    bool ordina = true;
    if (sqlite3_prepare_v2(fx().db->handle(), piano.constData(), -1, &st, nullptr) == SQLITE_OK) {
        ordina = false;
        while (sqlite3_step(st) == SQLITE_ROW)
            ordina = ordina ||
                     std::strstr(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)), "TEMP B-TREE");
    }
    sqlite3_finalize(st);
    return ordina;
}

// The four cases of each heading of the list L, as its window shows them.
// Each step is on a list just opened: one step of a heading whose plain way
// passes over the whole table is timed alone at a million rows, a quick one
// a few times over (the same on both sides).
// "Cliente" with one surname in 12 written with an accent on its first
// letter (ÀLBERTI, ÈRBA, ÒRSOLA: stored after every plain surname, placed
// among the A's, E's and O's by the program's order): the heading clicked,
// its first screenful, then Ctrl+End.
TestiScritti accentiInTestaMolti()
{
    return TestiScritti("IntCognome",
                        "CASE rowid / 12 % 3 WHEN 0 THEN 'ÀLBERTI' WHEN 1 THEN 'ÈRBA' ELSE 'ÒRSOLA' END",
                        "rowid % 12 = 7");
}
void ListInc_FirstLetterAccentHeadingEnd(benchmark::State &state)
{
    fx();
    const TestiScritti accenti = accentiInTestaMolti();
    ogniIntestazione<frmListInc>(state, kCliente, true);
}
void ListInc_FirstLetterAccentHeadingEnd_sqlite(benchmark::State &state)
{
    fx();
    const TestiScritti accenti = accentiInTestaMolti();
    ogniIntestazioneFinePiana<frmListInc>(state, Intestazione{false, kCliente, "IntCognome", "Pratica", {}});
}

// SALVA of a dossier with the whole list open in make order (the "Marca"
// heading clicked, its first screenful shown), as ListInc_Save with the
// list in table order.
void ListInc_SaveInMakeOrder(benchmark::State &state)
{
    salvaConLista<frmListInc>(state, 3);
}

// Customers named LUCÀ and ZANÈ beside LUCARELLI and ZANETTI (one row in
// 24 each), for the surnames typed with their accent.
TestiScritti cognomiLucaZane()
{
    return TestiScritti(
        "IntCognome",
        "CASE rowid / 6 % 4 WHEN 0 THEN 'LUCÀ' WHEN 1 THEN 'ZANÈ' WHEN 2 THEN 'LUCARELLI' ELSE 'ZANETTI' END",
        "rowid % 6 = 5");
}
void ListInc_SearchTypedAccentLuca(benchmark::State &state)
{
    fx();
    const TestiScritti nomi = cognomiLucaZane();
    cercaConAccento(state, QStringLiteral("lucà"));
}
void ListInc_SearchTypedAccentZane(benchmark::State &state)
{
    fx();
    const TestiScritti nomi = cognomiLucaZane();
    cercaConAccento(state, QStringLiteral("zanè"));
}
// The program finds the plain spelling too (LUCARELLI for "lucà"): a plain
// program reads the two ranges of its index, the plain one and the stored
// capitals of the accented one.
const char *const kDueIntervalli =
    "(IntCognome >= ?1 AND IntCognome < ?2) OR (IntCognome >= ?3 AND IntCognome < ?4)";
void ListInc_SearchTypedAccentLuca_sqlite(benchmark::State &state)
{
    fx();
    const TestiScritti nomi = cognomiLucaZane();
    piana(state, {false, 7, QStringLiteral("lucà")}, kDueIntervalli,
          {"LUCA", "LUCB", QStringLiteral("LUCÀ").toUtf8(), QStringLiteral("LUCÁ").toUtf8()});
}
void ListInc_SearchTypedAccentZane_sqlite(benchmark::State &state)
{
    fx();
    const TestiScritti nomi = cognomiLucaZane();
    piana(state, {false, 7, QStringLiteral("zanè")}, kDueIntervalli,
          {"ZANE", "ZANF", QStringLiteral("ZANÈ").toUtf8(), QStringLiteral("ZANÉ").toUtf8()});
}

// The rows before the dossier `id` of make `marca` in make order, as a
// plain program counts them (two ranges of the make's index).
int righePrimaDellaMarca(const QString &marca, int id)
{
    const QByteArray m = marca.toUtf8();
    int n = 0;
    for (const char *sql :
         {"SELECT count(*) FROM Pratica WHERE Marca COLLATE ITALIANO_2 < ?1",
          "SELECT count(*) FROM Pratica WHERE Marca COLLATE ITALIANO_2 = ?1 AND rowid < ?2"}) {
        sqlite3_stmt *st = preparata(sql);
        sqlite3_bind_text(st, 1, m.constData(), int(m.size()), SQLITE_TRANSIENT);
        if (sqlite3_bind_parameter_count(st) > 1)
            sqlite3_bind_int(st, 2, id);
        if (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_int(st, 0);
        sqlite3_reset(st);
    }
    return n;
}

// Customers whose surname begins with a letter that folds to no ASCII
// letter (ØSTERGAARD, ßLER, ÆRØ, one row in 18 each): a prefix search on
// that letter. "_sqlite": a plain program reads the prefix's range of the
// same index, its upper bound the collation's own.
TestiScritti cognomiSenzaAscii()
{
    return TestiScritti("IntCognome",
                        "CASE rowid / 6 % 3 WHEN 0 THEN 'ØSTERGAARD' WHEN 1 THEN 'ßLER' ELSE 'ÆRØ' END",
                        "rowid % 6 = 5");
}
const char *const kIntervalloItaliano =
    "IntCognome COLLATE ITALIANO_2 >= ?1 AND IntCognome COLLATE ITALIANO_2 < ?2";
void cercaSenzaAscii(benchmark::State &state, const char *lettera, bool piano)
{
    fx();
    const TestiScritti nomi = cognomiSenzaAscii();
    const QString testo = QString::fromUtf8(lettera);
    if (!piano) {
        cercaConAccento(state, testo);
        return;
    }
    piana(state, {false, 7, testo}, kIntervalloItaliano,
          {testo.toUtf8(), (testo + QString::fromUcs4(&collazione::kOltre, 1)).toUtf8()});
}
void ListInc_SearchLetterOslash(benchmark::State &state)
{
    cercaSenzaAscii(state, "ø", false);
}
void ListInc_SearchLetterOslash_sqlite(benchmark::State &state)
{
    cercaSenzaAscii(state, "ø", true);
}
void ListInc_SearchLetterEszett(benchmark::State &state)
{
    cercaSenzaAscii(state, "ß", false);
}
void ListInc_SearchLetterEszett_sqlite(benchmark::State &state)
{
    cercaSenzaAscii(state, "ß", true);
}
void ListInc_SearchLetterAsh(benchmark::State &state)
{
    cercaSenzaAscii(state, "æ", false);
}
void ListInc_SearchLetterAsh_sqlite(benchmark::State &state)
{
    cercaSenzaAscii(state, "æ", true);
}

// SALVA that changes the make of the dossier current in the whole list in
// make order (the "Marca" heading clicked, the list on that dossier, as when
// it was opened from there); timed: the save and the list shown again as
// the dossier window leaves it, the dossier in its new place and the
// screenful from it painted. The make goes back and forth between an ASCII
// and an accented one, far apart in the order. "_sqlite": a plain program
// saves, counts the rows before the dossier's new place (the scroll bar)
// and reads the screenful from it.
const char *const kMarcheSalvate[] = {"ŠKODA", "ALFA ROMEO"};
void ListInc_SaveMakeInMakeOrder(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(3);
    primaSchermata(w->DBGrid1);
    const int id = 1 + kRows / 2;
    w->DataList->findFirst(QStringLiteral("[IdPratica] = ?"), {id});
    int giro = 0;
    qint64 caratteri = 0;
    for (auto _ : state) {
        const QString marca = QString::fromUtf8(kMarcheSalvate[giro++ % 2]);
        {
            Database::Transaction tx(*fx().db);
            fx().db->execute(QStringLiteral("UPDATE Pratica SET Marca = ? WHERE IdPratica = ?"), {marca, id});
            tx.commit();
        }
        w->DBGrid1->rebind();
        caratteri += schermataA(w->DBGrid1, w->DBGrid1->row());
        state.PauseTiming();
        const QString mostrata =
            w->DBGrid1->model()->data(w->DBGrid1->model()->index(w->DBGrid1->row(), 3)).toString();
        const int prima = righePrimaDellaMarca(marca, id);
        if (mostrata != marca || w->DBGrid1->row() != prima)
            std::fprintf(stderr, "SALVA: the list shows %s at row %d, the plain order has %s at %d\n",
                         qPrintable(mostrata), w->DBGrid1->row(), qPrintable(marca), prima);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(caratteri);
}
void ListInc_SaveMakeInMakeOrder_sqlite(benchmark::State &state)
{
    fx();
    const int id = 1 + kRows / 2;
    static const QByteArray schermata = QByteArray("SELECT ") + kColonne +
                                        " FROM Pratica WHERE Marca COLLATE ITALIANO_2 = ?1 AND rowid >= ?2 "
                                        "ORDER BY Marca COLLATE ITALIANO_2, rowid LIMIT " +
                                        QByteArray::number(kScreen);
    int giro = 0;
    qint64 caratteri = 0;
    std::vector<QString> celle;
    sqlite3 *h = fx().db->handle();
    for (auto _ : state) {
        const QByteArray marca(kMarcheSalvate[giro++ % 2]);
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = preparata("UPDATE Pratica SET Marca = ?1 WHERE IdPratica = ?2");
        sqlite3_bind_text(st, 1, marca.constData(), int(marca.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, id);
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        caratteri += righePrimaDellaMarca(QString::fromUtf8(marca), id);
        sqlite3_stmt *sc = preparata(schermata.constData());
        sqlite3_bind_text(sc, 1, marca.constData(), int(marca.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(sc, 2, id);
        celle.clear();
        caratteri += testi(sc, nullptr, {}, &celle, kScreen);
        Tavola::una().dipingi(celle);
    }
    benchmark::DoNotOptimize(caratteri);
}

// Another program (a second connection, as the sqlite3 shell) commits a new
// price for the dossier shown first while the whole list is open in make
// order; timed: the next paint of the first screenful, which must show it.
// "_sqlite": a plain program that looks at PRAGMA data_version and reads
// the screenful again.
sqlite3 *altroProgramma()
{
    static sqlite3 *altro = nullptr;
    if (!altro) {
        sqlite3_open_v2(sqlite3_db_filename(fx().db->handle(), "main"), &altro, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_busy_timeout(altro, 5000);
    }
    return altro;
}
void scriveAltroProgramma(const QByteArray &numero, int prezzo)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(altroProgramma(), "UPDATE Pratica SET PrezzoEsposto = ?1 WHERE NumRif = ?2", -1, &st,
                       nullptr);
    sqlite3_bind_int64(st, 1, qint64(prezzo) * 10000);
    sqlite3_bind_text(st, 2, numero.constData(), int(numero.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "altro programma: %s\n", sqlite3_errmsg(altroProgramma()));
    sqlite3_finalize(st);
}
void ListInc_OtherProgramsWriteSeen(benchmark::State &state)
{
    fx();
    auto w = apriLista<frmListInc>();
    Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(3);
    primaSchermata(w->DBGrid1);
    QAbstractItemModel *m = w->DBGrid1->model();
    const QByteArray numero = m->data(m->index(0, 0), Qt::DisplayRole).toString().toUtf8();
    int prezzo = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        scriveAltroProgramma(numero, ++prezzo);
        state.ResumeTiming();
        benchmark::DoNotOptimize(primaSchermata(w->DBGrid1));
    }
    // the price written last shown, as the grid writes an amount (#,##0.00)
    const QString atteso =
        QStringLiteral("%1.%2,00").arg(prezzo / 1000).arg(prezzo % 1000, 3, 10, QLatin1Char('0'));
    bool visto = false;
    for (int c = 0; c < m->columnCount(); ++c)
        visto = visto || m->data(m->index(0, c), Qt::DisplayRole).toString() == atteso;
    if (!visto)
        std::fprintf(stderr, "another program's price %s not shown on the first row\n", qPrintable(atteso));
}

void ListInc_OtherProgramsWriteSeen_sqlite(benchmark::State &state)
{
    fx();
    static const QByteArray sql = QByteArray("SELECT ") + kColonne +
                                  " FROM Pratica ORDER BY Marca, rowid LIMIT " + QByteArray::number(kScreen);
    QByteArray numero;
    {
        sqlite3_stmt *st = preparata(sql.constData());
        if (sqlite3_step(st) == SQLITE_ROW)
            numero = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
    }
    int prezzo = 20000;
    qint64 caratteri = 0;
    std::vector<QString> celle;
    for (auto _ : state) {
        state.PauseTiming();
        scriveAltroProgramma(numero, ++prezzo);
        state.ResumeTiming();
        sqlite3_stmt *v = preparata("PRAGMA data_version");
        sqlite3_step(v);
        caratteri += sqlite3_column_int64(v, 0);
        sqlite3_reset(v);
        celle.clear();
        caratteri += testi(preparata(sql.constData()), nullptr, {}, &celle, kScreen);
        Tavola::una().dipingi(celle);
    }
    benchmark::DoNotOptimize(caratteri);
}

template <class L> void registraOgniIntestazione(const QByteArray &lista)
{
    fx();
    const auto w = std::make_unique<L>();
    const QList<GridColumn> colonne = w->DBGrid1->columns();
    for (int c = 0; c < colonne.size(); ++c) {
        if (!colonne[c].visible)
            continue; // no heading to click
        const Intestazione i{w->soloInGiacenza(), c, colonne[c].field.toUtf8(), w->config().tabella.toUtf8(),
                             w->config().filtro.toUtf8()};
        const int iterazioni = passaTutto(i) ? (kRows >= 500000 ? 1 : 3) : 10;
        const auto registra = [&](const char *caso, auto corpo) {
            const QByteArray nome = lista + caso + '/' + i.campo;
            benchmark::RegisterBenchmark(nome.constData(), corpo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterazioni);
        };
        registra("_EveryHeading", [c](benchmark::State &s) { ogniIntestazione<L>(s, c, false); });
        registra("_EveryHeading_sqlite", [i](benchmark::State &s) { ogniIntestazionePiana<L>(s, i); });
        registra("_EveryHeadingEnd", [c](benchmark::State &s) { ogniIntestazione<L>(s, c, true); });
        registra("_EveryHeadingEnd_sqlite", [i](benchmark::State &s) { ogniIntestazioneFinePiana<L>(s, i); });
    }
}

// Prints each list search, and the data layer's part of it, against its
// plain counterpart: the fastest repetition (what other work on the machine
// adds only ever slows a run down) and the median one.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                // by the case's own name, without "/iterations:N"
                const std::string &name = r.run_name.function_name;
                m_times[name].push_back(r.GetAdjustedCPUTime());
                const auto it = r.counters.find("peak_MiB");
                if (it != r.counters.end()) {
                    auto [m, added] = m_peaks.emplace(name, double(it->second));
                    if (!added)
                        m->second = std::min(m->second, double(it->second));
                }
            }
    }
    void printRatios() const
    {
        std::printf("\n%-40s %10s %8s %10s %8s %14s %8s %12s %12s\n", "search (CPU time)", "list (ms)",
                    "ratio", "median", "ratio", "recordset (ms)", "ratio", "SQLite (ms)", "copy (ms)");
        for (const auto &[name, t] : m_times) {
            const double plain = lowest(coppia(name, "_sqlite"));
            if (plain <= 0)
                continue;
            const double list = lowest(name), r = lowest(coppia(name, "_recordset"));
            const double med = median(name), medPlain = median(coppia(name, "_sqlite"));
            std::printf("%-40s %10.3f %7.2fx %10.3f %7.2fx %14.3f %7.2fx %12.3f %12.3f\n", name.c_str(), list,
                        list / plain, med, medPlain > 0 ? med / medPlain : 0.0, r, r / plain, plain,
                        lowest(coppia(name, "_copia")));
        }
        bool header = false;
        for (const auto &[name, peak] : m_peaks) {
            const auto plain = m_peaks.find(coppia(name, "_sqlite"));
            if (plain == m_peaks.end())
                continue;
            if (!header)
                std::printf("\n%-40s %10s %12s %8s\n", "peak memory", "list (MiB)", "SQLite (MiB)", "ratio");
            header = true;
            // below a MiB the plain side only reuses memory it had: no ratio
            if (plain->second >= 1.0)
                std::printf("%-40s %10.1f %12.1f %7.2fx\n", name.c_str(), peak, plain->second,
                            peak / plain->second);
            else
                std::printf("%-40s %10.1f %12.1f %8s\n", name.c_str(), peak, plain->second, "-");
        }
    }

private:
    // The name of a case's pair: `piano` after its name, before the
    // "/<field>" of a case registered for each heading.
    static std::string coppia(const std::string &name, const char *piano)
    {
        const size_t barra = std::min(name.find('/'), name.size());
        return name.substr(0, barra) + piano + name.substr(barra);
    }
    double lowest(const std::string &name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : *std::min_element(it->second.begin(), it->second.end());
    }
    double median(const std::string &name) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end())
            return 0.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, double> m_peaks;
};

BENCHMARK(ListInc_OpenOnWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(Desc_FirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(Desc_PageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(Desc_Scroll10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_StockByLoadDate)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_CarTaxExpiry)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_PurchasesByInvoiceDate)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_DeliveryNotesToAnAgency)->Unit(benchmark::kMillisecond);
BENCHMARK(Chooser_Suppliers)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_TrimmedLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_FindFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(Desc_FirstScreen_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Desc_PageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Desc_Scroll10000Rows_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_StockByLoadDate_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_CarTaxExpiry_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_PurchasesByInvoiceDate_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Filtra_DeliveryNotesToAnAgency_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Chooser_Suppliers_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_TrimmedLookUp_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_FindFirst_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_LookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_LookUpMissing)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_LookUp_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Plate_LookUpMissing_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SaveMake)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_SaveMake)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_SaveMake_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SaveMake_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_OpenUnsoldByMakeAndModel)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_OpenAfterASave)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_OpenAfterASale)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_Save)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_Save)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_Save_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_Save_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchAccentedSurname)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentMole)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentNicolo)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentMole_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentNicolo_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentMole_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentNicolo_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_HeadingOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_HeadingPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_AccentedHeadingPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_AccentedSurnameHeadingPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_UnindexedHeadingPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_HeadingScroll10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_PageUpFromEnd)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_Scroll10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_JumpToMiddle)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_Scroll10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_OpenOnWholeTable_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_JumpToMiddle_sqlite)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_HeadingOrder_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_HeadingPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_AccentedHeadingPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_AccentedSurnameHeadingPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_UnindexedHeadingPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_HeadingScroll10000Rows_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_PageUpFromEnd_sqlite)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_Scroll10000Rows_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_OpenUnsoldByMakeAndModel_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_OpenAfterASave_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_OpenAfterASale_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_Scroll10000Rows_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchAccentedSurname_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchAccentedSurname_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix_copia)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchPlatePrefix_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnamePrefix_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchSurnameWithApostrophe_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchAccentedSurname_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchDossierNumber_recordset)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_SearchPlatePrefix_recordset)->Unit(benchmark::kMillisecond);

BENCHMARK(ListInc_AccentedMakeJumpAndPageDown)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_AccentedMakeJumpInsideAndPageDown)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_AccentedSurnameJumpAndPageDown)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_AccentedMakeJumpAndPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_AccentedMakeJumpInsideAndPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_AccentedSurnameJumpAndPageDown_sqlite)->Unit(benchmark::kMillisecond);

BENCHMARK(ListIncGiac_AccentedSupplierJumpAndPageDown)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListIncGiac_AccentedSupplierJumpAndPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIncGiac_ManyAccentedSuppliersJumpAndPageDown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPreparate);
BENCHMARK(ListIncGiac_ManyAccentedSuppliersJumpAndPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_FirstLetterAccentJumpAndPageDown)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_FirstLetterAccentJumpAndPageDown_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_FirstLetterAccentHeadingEnd)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_FirstLetterAccentHeadingEnd_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SaveInMakeOrder)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_SearchTypedAccentLuca)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentLuca_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentZane)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchTypedAccentZane_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_OtherProgramsWriteSeen)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_OtherProgramsWriteSeen_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchLetterOslash)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchLetterOslash_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchLetterEszett)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchLetterEszett_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchLetterAsh)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SearchLetterAsh_sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInc_SaveMakeInMakeOrder)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);
BENCHMARK(ListInc_SaveMakeInMakeOrder_sqlite)->Unit(benchmark::kMillisecond)->Iterations(kPreparate);

BENCHMARK(ListIncGiac_AccentedSupplierJumpNearTopAndPageDown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPreparate);
BENCHMARK(ListIncGiac_AccentedSupplierJumpNearTopAndPageDown_sqlite)->Unit(benchmark::kMillisecond);

BENCHMARK(ListIncGiac_AccentedSupplierJumpNearEndAndPageDown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPreparate);
BENCHMARK(ListIncGiac_AccentedSupplierJumpNearEndAndPageDown_sqlite)->Unit(benchmark::kMillisecond);

BENCHMARK(ListIncGiac_AccentedSupplierJumpNearAnEarlierJump)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPreparate);
BENCHMARK(ListIncGiac_AccentedSupplierJumpNearAnEarlierJump_sqlite)->Unit(benchmark::kMillisecond);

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
    registraOgniIntestazione<frmListInc>("ListInc");
    registraOgniIntestazione<frmListIncGiac>("ListIncGiac");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
