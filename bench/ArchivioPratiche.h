#pragma once
// The dossier archive the list and print benchmarks run on: RUK_BENCH_ROWS
// dossiers (100,000 unless told) in `Pratica` of Pratiche.mdb, each with the
// fields a real dossier fills (about 50 of 125: purchase, vehicle, supplier,
// prices, and for the 60 % sold the sale and the customer), so that the
// table is as wide as a real archive's and outgrows the memory map as one
// does.
//
// With RUK_BENCH_DIR set, the archive is kept in <dir>/pratiche-italiane-<rows> and
// reused by later runs; otherwise it lives in a temporary folder for the run.
// It is written as a bulk load: the program makes the file with its tables
// and indexes, the indexes are set aside, the rows go in through one
// prepared statement in one transaction, and the same indexes are made again
// over them. A million dossiers take a few minutes and little memory, and
// the program's first open finds every index it wants already there.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>
#include <sqlite3.h>

#include "Convert.h"
#include "Currency.h"
#include "Database.h"
#include "DossierTables.h"
#include "RegistersTables.h"
#include "Schema.h"
#include "Settings.h"

namespace archivio {

inline int righe()
{
    return qEnvironmentVariableIsSet("RUK_BENCH_ROWS") ? qEnvironmentVariableIntValue("RUK_BENCH_ROWS")
                                                       : 100000;
}

// What an Italian dealer's archive holds: a make with an accent among the
// plain ones, surnames with apostrophes and accents, towns ending in an
// accented letter or with an apostrophe, in about the shares a real archive
// has them (each name drawn evenly from its list: CITROËN one make in 18,
// an accented surname one in 12, one with an apostrophe one in 8, an
// accented or apostrophed town 5 in 12, supplier 2 in 5).
inline const char *const kMarche[] = {
    "FIAT",    "ALFA ROMEO", "LANCIA", "VOLKSWAGEN", "AUDI",          "BMW",  "FORD",  "OPEL", "RENAULT",
    "PEUGEOT", "CITROËN",    "TOYOTA", "NISSAN",     "MERCEDES-BENZ", "SEAT", "SKODA", "KIA",  "HYUNDAI"};
inline const char *const kModelli[] = {
    "PUNTO", "PANDA", "GIULIETTA", "YPSILON", "GOLF",  "POLO",     "A3",    "SERIE 1", "FIESTA",  "CORSA",
    "CLIO",  "208",   "C3",        "YARIS",   "MICRA", "CLASSE A", "IBIZA", "FABIA",   "PICANTO", "I10"};
inline const char *const kCognomi[] = {"ROSSI",    "RUSSO",   "FERRARI",  "ESPOSITO",   "BIANCHI", "ROMANO",
                                       "COLOMBO",  "RICCI",   "MARINO",   "GRECO",      "BRUNO",   "GALLO",
                                       "CONTI",    "DE LUCA", "COSTA",    "GIORDANO",   "MANCINI", "RIZZO",
                                       "LOMBARDI", "D'AMICO", "D'ANGELO", "DELL'ACQUA", "NICOLÒ",  "MOLÈ"};
inline const char *const kCitta[] = {"MILANO", "TORINO", "BERGAMO", "BRESCIA",           "VERONA",
                                     "PADOVA", "FORLÌ",  "CANTÙ",   "SAN DONÀ DI PIAVE", "L'AQUILA",
                                     "NARDÒ",  "BOLOGNA"};
inline const char *const kFornitori[] = {"AUTOSALONE",
                                         "AUTO MILANO",
                                         "CAR CENTER",
                                         "MOTORI ITALIA",
                                         "AUTOTRADE",
                                         "RIVENDITA USATO",
                                         "CONCESSIONARIA DELL'ADDA",
                                         "AUTO FORLÌ",
                                         "VEICOLI D'OCCASIONE",
                                         "AUTOCARROZZERIA CANTÙ"};

// The same makes and models with an accent, in upper and lower case, for
// an archive where a given share of them is accented (RUK_BENCH_ACCENTI,
// rows in 100; 100: every make and every model of the unsold list's order).
inline const char *const kMarcheAccentate[] = {
    "FIÀT",    "ALFA ROMÈO", "LÀNCIA", "Volkswagèn", "AÙDI",          "BMW È", "Ford ò", "ÒPEL", "RENÀULT",
    "PEUGÈOT", "CITROËN",    "TÒYOTA", "NISSÀN",     "MERCÉDES-BENZ", "SÉAT",  "ŠKODA",  "KÌA",  "HYUNDÀI"};
inline const char *const kModelliAccentati[] = {
    "PÙNTO", "PANDÀ", "GIULIÉTTA", "YPSILÒN", "GÒLF",  "PÒLO",     "À3",    "SÉRIE 1", "FIÈSTA",  "CÒRSA",
    "CLÌO",  "208 È", "C3 ÉLYSÉE", "Yàris",   "MÌCRA", "CLASSE À", "IBÌZA", "FÀBIA",   "PICÀNTO", "ì10"};
static_assert(std::size(kMarcheAccentate) == std::size(kMarche));
static_assert(std::size(kModelliAccentati) == std::size(kModelli));

inline int accentati()
{
    return qBound(0, qEnvironmentVariableIntValue("RUK_BENCH_ACCENTI"), 100);
}

// Drawn as scelto draws it (the same names for the same stream), the
// accented form taken by a stream of its own.
template <size_t N>
QString sceltoAccentato(const char *const (&nomi)[N], const char *const (&accentate)[N],
                        QRandomGenerator &rnd, QRandomGenerator &accento)
{
    const int i = rnd.bounded(int(N));
    return QString::fromUtf8(int(accento.bounded(100)) < accentati() ? accentate[i] : nomi[i]);
}

template <size_t N> QString scelto(const char *const (&nomi)[N], QRandomGenerator &rnd)
{
    return QString::fromUtf8(nomi[rnd.bounded(int(N))]);
}

// The folder of the archive (kept for the run).
inline QString cartella()
{
    static std::unique_ptr<QTemporaryDir> temporanea;
    const QString dir = qEnvironmentVariable("RUK_BENCH_DIR");
    if (!dir.isEmpty()) {
        // the archive with Italian names: one written before them is not reused
        const QString c = QDir(dir).filePath(
            accentati() ? QStringLiteral("pratiche-italiane-%1-accenti%2").arg(righe()).arg(accentati())
                        : QStringLiteral("pratiche-italiane-%1").arg(righe()));
        QDir().mkpath(c);
        return c;
    }
    if (!temporanea)
        temporanea = std::make_unique<QTemporaryDir>();
    return temporanea->path();
}

// The periods and names the listings select by, written once into an
// archive made without them: car-tax expiry, and for the sold the delivery
// note to an agency, a dealer for a third, a finance company for a quarter.
inline void completa(Database &pratiche, const QString &cartella)
{
    const QString fatto = QDir(cartella).filePath(QStringLiteral("periodi"));
    if (QFile::exists(fatto))
        return;
    std::fprintf(stderr, "Periodi e nomi degli elenchi in %s...\n", qPrintable(cartella));
    char *errore = nullptr;
    if (sqlite3_exec(
            pratiche.handle(),
            "UPDATE Pratica SET DataScadenzaBollo = date(DataCarico, '+' || (rowid % 400) || ' days'), "
            "DataCdp = CASE WHEN Venduta <> 0 THEN date(DataVendita, '+10 days') END, "
            "Agenzia = CASE WHEN Venduta <> 0 THEN 'AGENZIA ' || (rowid % 40) END, "
            "Rivenditore = CASE WHEN Venduta <> 0 AND rowid % 3 = 0 THEN 'RIVENDITORE ' || (rowid % 200) "
            "END, "
            "Finanziaria = CASE WHEN Venduta <> 0 AND rowid % 4 = 0 THEN 'FINANZIARIA ' || (rowid % 12) END",
            nullptr, nullptr, &errore) != SQLITE_OK) {
        std::fprintf(stderr, "Periodi: %s\n", errore);
        sqlite3_free(errore);
        return;
    }
    QFile f(fatto);
    f.open(QIODevice::WriteOnly);
}

// Opens the archive of `cartella`, writing its dossiers first when the
// folder does not hold them yet.
inline DatabasePtr apri(const QString &cartella)
{
    Settings::instance().useMemoryOnly();
    Settings::instance().setDataFolder(cartella);
    Database::setFolder(cartella);
    registri::declareRegistersTables();
    pratica::declareDossierTables();
    const QString pronto = QDir(cartella).filePath(QStringLiteral("pronto"));
    const bool esiste = QFile::exists(pronto);
    auto pratiche = Database::open(QStringLiteral("Pratiche.mdb"));
    pratiche->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (esiste) {
        completa(*pratiche, cartella);
        return pratiche;
    }
    const int n = righe();
    std::fprintf(stderr, "Archivio di %d pratiche in %s...\n", n, qPrintable(cartella));
    QRandomGenerator rnd(42), accento(43);
    const QStringList campi = {"NumRif",
                               "NumReg",
                               "DataPratica",
                               "DataCarico1",
                               "DataCarico",
                               "Canale",
                               "NumeroFatturaAcquisto",
                               "DataFatturaAcquisto",
                               "Marca",
                               "Modello",
                               "Targa",
                               "Categoria",
                               "DataScadenzaEsenzione",
                               "Fornitore",
                               "IndirizzoFornitore",
                               "CittaFornitore",
                               "CapFornitore",
                               "ProvFornitore",
                               "PiFornitore",
                               "Telaio",
                               "Cilindrata",
                               "Kw",
                               "Km",
                               "Alimentazione",
                               "DataImmatricolazione",
                               "Colore",
                               "DataScadenzaRevisione",
                               "Accessori",
                               "Venduta",
                               "PrezzoAcquisto",
                               "PrezzoTrasporto",
                               "CostiRiparazioni",
                               "TotaliSpese",
                               "PrezzoEsposto",
                               "DataVendita",
                               "PrezzoVendita",
                               "NumFatturaVendita",
                               "DataFattVendita",
                               "TipoPagamento",
                               "IntCognome",
                               "IntNome",
                               "CodFiscIntestatario",
                               "IndirizzoIntestatario",
                               "CittaIntestatario",
                               "CapIntestatario",
                               "ProvIntestatario",
                               "TelIntestatario",
                               "NascitaIntestatario",
                               "SessoIntestatario",
                               "DataPassaggio",
                               "DataScadenzaComunicazione"};
    // The periods and names the listings select by (see completa), in the
    // same rows: the counter gives dossier i the rowid i.
    const QStringList periodi = {"DataScadenzaBollo", "DataCdp", "Agenzia", "Rivenditore", "Finanziaria"};
    const TableDef tabella = *Schema::table(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"));
    std::vector<FieldDef> tipi;
    QStringList colonne, segni;
    for (const QString &c : campi + periodi) {
        tipi.push_back(*tabella.field(c));
        colonne << QLatin1Char('"') + c + QLatin1Char('"');
        segni << QStringLiteral("?");
    }
    const QByteArray insert = QStringLiteral("INSERT INTO \"Pratica\" (%1) VALUES (%2)")
                                  .arg(colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")))
                                  .toUtf8();
    auto lettera = [&rnd] { return QChar(QLatin1Char(char('A' + rnd.bounded(26)))); };
    auto cifre = [&rnd](int quante) {
        QString s;
        for (int k = 0; k < quante; ++k)
            s += QChar(QLatin1Char(char('0' + rnd.bounded(10))));
        return s;
    };
    auto importo = [](qint64 centesimi) { return QVariant::fromValue(Currency::fromCents(centesimi)); };
    sqlite3 *h = pratiche->handle();
    auto esegui = [h](const QByteArray &sql) {
        char *errore = nullptr;
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &errore) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.constData(), errore);
            sqlite3_free(errore);
            std::exit(1);
        }
    };
    // The table's indexes, as the program made them, set aside until the rows are in.
    std::vector<QByteArray> indici;
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(
            h,
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Pratica' "
            "AND sql IS NOT NULL",
            -1, &st, nullptr);
        std::vector<QByteArray> nomi;
        while (sqlite3_step(st) == SQLITE_ROW) {
            nomi.push_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            indici.push_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        for (const QByteArray &nome : nomi)
            esegui("DROP INDEX \"" + nome + "\"");
    }
    esegui("PRAGMA cache_size=-262144");
    esegui("BEGIN IMMEDIATE");
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(h, insert.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", insert.constData(), sqlite3_errmsg(h));
        std::exit(1);
    }
    for (int i = 1; i <= n; ++i) {
        const QString targa = QString(lettera()) + lettera() +
                              QStringLiteral("%1").arg(rnd.bounded(1000), 3, 10, QLatin1Char('0')) +
                              lettera() + lettera();
        const QDate carico = QDate(2010, 1, 1).addDays(rnd.bounded(5000));
        const bool venduta = rnd.bounded(10) < 6;
        const QDate vendita = carico.addDays(rnd.bounded(200));
        const qint64 prezzo = 100000 + rnd.bounded(3000000);
        const QString cognome = QStringLiteral("%1 %2").arg(scelto(kCognomi, rnd)).arg(rnd.bounded(1000));
        const QString citta = scelto(kCitta, rnd);
        auto seVenduta = [venduta](const QVariant &v) { return venduta ? v : QVariant(); };
        const QVariantList v = {
            i,
            QString::number(i),
            carico,
            carico.toString(QStringLiteral("dd/MM/yyyy")),
            carico,
            QStringLiteral("CANALE %1").arg(rnd.bounded(5)),
            QStringLiteral("F%1").arg(i),
            carico,
            sceltoAccentato(kMarche, kMarcheAccentate, rnd, accento),
            sceltoAccentato(kModelli, kModelliAccentati, rnd, accento),
            targa,
            QStringLiteral("AV"), // the code the window offers (the field holds 10)
            carico.addYears(1),
            QStringLiteral("%1 %2").arg(scelto(kFornitori, rnd)).arg(rnd.bounded(30)),
            QStringLiteral("VIA DEI FORNITORI %1").arg(rnd.bounded(200)),
            citta,
            cifre(5),
            QStringLiteral("MI"),
            cifre(11),
            QStringLiteral("ZFA%1").arg(rnd.bounded(100000000), 9, 10, QLatin1Char('0')),
            QString::number(1000 + rnd.bounded(2000)),
            QString::number(40 + rnd.bounded(150)),
            QString::number(rnd.bounded(200000)),
            QStringLiteral("BENZINA"),
            carico.addYears(-rnd.bounded(8)),
            QStringLiteral("GRIGIO METALLIZZATO"),
            carico.addYears(2),
            QStringLiteral("Climatizzatore, radio, cerchi in lega, sensori di parcheggio."),
            venduta,
            importo(prezzo),
            importo(15000),
            importo(rnd.bounded(100000)),
            importo(prezzo + 20000),
            importo(prezzo * 12 / 10),
            seVenduta(vendita),
            seVenduta(importo(prezzo * 11 / 10)),
            seVenduta(QString::number(i)),
            seVenduta(vendita),
            seVenduta(QStringLiteral("Bonifico bancario")),
            seVenduta(cognome),
            seVenduta(QStringLiteral("MARIO")),
            seVenduta(QString(QStringLiteral("RSSMRA80A01F205") + lettera())),
            seVenduta(QStringLiteral("VIA ROMA %1").arg(rnd.bounded(200))),
            seVenduta(citta),
            seVenduta(cifre(5)),
            seVenduta(QStringLiteral("MI")),
            seVenduta(QString(QStringLiteral("02 ") + cifre(7))),
            seVenduta(QDate(1950, 1, 1).addDays(rnd.bounded(20000))),
            seVenduta(QStringLiteral("M")),
            seVenduta(vendita.addDays(10)),
            seVenduta(vendita.addDays(60).toString(QStringLiteral("dd/MM/yyyy"))),
            // completa's periods and names
            carico.addDays(i % 400),
            seVenduta(vendita.addDays(10)),
            seVenduta(QStringLiteral("AGENZIA %1").arg(i % 40)),
            venduta && i % 3 == 0 ? QVariant(QStringLiteral("RIVENDITORE %1").arg(i % 200)) : QVariant(),
            venduta && i % 4 == 0 ? QVariant(QStringLiteral("FINANZIARIA %1").arg(i % 12)) : QVariant(),
        };
        // as the program stores what it is handed: each value converted to its field
        for (int k = 0; k < v.size(); ++k)
            dataconv::bind(st, k + 1, dataconv::toField(tipi[size_t(k)], v[k], false));
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "Pratica %d: %s\n", i, sqlite3_errmsg(h));
            std::exit(1);
        }
        sqlite3_reset(st);
        if (i % 100000 == 0)
            std::fprintf(stderr, "  %d pratiche\n", i);
    }
    sqlite3_finalize(st);
    std::fprintf(stderr, "Indici...\n");
    for (const QByteArray &indice : indici)
        esegui(indice);
    esegui("COMMIT");
    esegui("PRAGMA cache_size=-2000");
    pratiche.reset();
    Database::closeAll();
    pratiche = Database::open(QStringLiteral("Pratiche.mdb"));
    pratiche->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    for (const char *segno : {"pronto", "periodi"}) {
        QFile f(QDir(cartella).filePath(QString::fromLatin1(segno)));
        f.open(QIODevice::WriteOnly);
    }
    return pratiche;
}

// The archive in `dove` for a run that writes to it: a copy of the kept one
// (SQLite's own backup, so a large archive is copied, not written again),
// or one written there when no archive is kept.
inline DatabasePtr copia(const QString &dove)
{
    if (qEnvironmentVariableIsEmpty("RUK_BENCH_DIR"))
        return apri(dove);
    apri(cartella()).reset();
    Database::closeAll();
    const QString da = Database::filePath(QStringLiteral("Pratiche.mdb"));
    const QString a = QDir(dove).filePath(QFileInfo(da).fileName());
    sqlite3 *origine = nullptr, *copia = nullptr;
    sqlite3_open_v2(da.toUtf8().constData(), &origine, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(a.toUtf8().constData(), &copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(copia, "main", origine, "main");
    const int esito = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(copia);
    sqlite3_backup_finish(b);
    if (esito != SQLITE_DONE) {
        std::fprintf(stderr, "Copia di %s: %s\n", qPrintable(da), sqlite3_errmsg(copia));
        std::exit(1);
    }
    sqlite3_close_v2(copia);
    sqlite3_close_v2(origine);
    for (const char *segno : {"pronto", "periodi"}) {
        QFile f(QDir(dove).filePath(QString::fromLatin1(segno)));
        f.open(QIODevice::WriteOnly);
    }
    return apri(dove);
}

} // namespace archivio
