#pragma once
// The dossier archive the list and print benchmarks run on: RUK_BENCH_ROWS
// dossiers (100,000 unless told) in `Pratica` of Pratiche.mdb, each with the
// fields a real dossier fills (about 50 of 125: purchase, vehicle, supplier,
// prices, and for the 60 % sold the sale and the customer), so that the
// table is as wide as a real archive's and outgrows the memory map as one
// does.
//
// With RUK_BENCH_DIR set, the archive is kept in <dir>/pratiche-italiane-<rows> and
// reused by later runs (it is written once: a large one takes minutes);
// otherwise it lives in a temporary folder for the run.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

#include "Currency.h"
#include "Database.h"
#include "DossierTables.h"
#include "RegistersTables.h"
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
        const QString c = QDir(dir).filePath(QStringLiteral("pratiche-italiane-%1").arg(righe()));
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
    QRandomGenerator rnd(42);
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
    QStringList colonne, segni;
    for (const QString &c : campi) {
        colonne << QLatin1Char('[') + c + QLatin1Char(']');
        segni << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO [Pratica] (%1) VALUES (%2)")
                               .arg(colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
    auto lettera = [&rnd] { return QChar(QLatin1Char(char('A' + rnd.bounded(26)))); };
    auto cifre = [&rnd](int quante) {
        QString s;
        for (int k = 0; k < quante; ++k)
            s += QChar(QLatin1Char(char('0' + rnd.bounded(10))));
        return s;
    };
    auto importo = [](qint64 centesimi) { return QVariant::fromValue(Currency::fromCents(centesimi)); };
    Database::Transaction tx(*pratiche);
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
            scelto(kMarche, rnd),
            scelto(kModelli, rnd),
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
        };
        pratiche->execute(insert, v);
    }
    tx.commit();
    QFile f(pronto);
    f.open(QIODevice::WriteOnly);
    completa(*pratiche, cartella);
    return pratiche;
}

} // namespace archivio
