// The data folder copied and put back as users do it, with ordinary file
// operations, then started by the program's own start: a copy taken after a
// crash opens with every acknowledged save; an older copy put back (over
// the files, by rename, whole or in part) never gets a newer log read into
// it, and the log put aside is told; whatever the case, each archive reads
// whole and the links across archives hold or are named. A kill anywhere in
// the orderly end loses nothing.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ArchivioLegato.h"
#include "CartellaDanneggiata.h"
#include "ChiusuraArchivi.h"
#include "ControlloArchivi.h"
#include "DataFolderSetup.h"
#include "Database.h"
#include "Legami.h"
#include "PasswordFile.h"
#include "Schema.h"
#include "ShellTestUtil.h"
#include "VenditaPratica.h"

using namespace shelltest;
using testsupport::messages;

namespace {

const char *const kCartellaFine = "RUK_PROVA_FINE";
constexpr int kClientiFine = 1500;

// The rows of `table` in the archive at `path`, as another program reads them.
qint64 righe(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM \"") + table + '"';
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return n;
}

// Every file of `da` written into the file of the same name in `a`, as a
// plain copy over existing files does; `soloArchivi`: the .db files only.
void copiaSopra(const QString &da, const QString &a, bool soloArchivi)
{
    for (const QFileInfo &f : QDir(da).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (soloArchivi && f.suffix() != QLatin1String("db"))
            continue;
        ASSERT_TRUE(scriviFile(QDir(a).filePath(f.fileName()), leggi(f.filePath())))
            << f.fileName().toStdString();
    }
}

// A dossier sold by invoice `numero` of the vehicle register: the
// dossier's archive and the invoice's, stored as one.
void vendi(int numRif, int numero)
{
    const QString targa = QStringLiteral("GH%1JK").arg(numRif, 3, 10, QLatin1Char('0'));
    const QVariant id = addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                               {{"NumRif", numRif}, {"Targa", targa}}, "IdPratica");
    auto registro = Database::open(QStringLiteral("FattureIva.mdb"));
    fatture::salvaFatturaEPratiche(
        *registro, {id},
        [numero](const fatture::MarchiPratica &) {
            return fatture::MarchiPratica{1, QStringLiteral("%1 2026").arg(numero), QDate(2026, 5, 6),
                                          QStringLiteral("06/05/2026"), true};
        },
        [&] {
            registro->execute(
                QStringLiteral("insert into [FattureIva] ([NumeroFattura], [TipoFattura], "
                               "[DataFattura], [Riferimento Pratica], [Targa]) values (?, '2026', ?, ?, ?)"),
                {numero, QDate(2026, 5, 6), QString::number(numRif), targa});
        });
}

// The logs put aside in `dir`.
QStringList registriDaParte(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*-wal.non-salvato-*")}, QDir::Files);
}

class CopieERipristini : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QString errore;
        ASSERT_TRUE(programma::prepareArchives(dataDir(), &errore)) << errore.toStdString();
        messages().clear();
    }

    // The folder `dir` started as the program starts it; what it said.
    bool avvia(const QString &dir, QString *errore)
    {
        Database::closeAll();
        chiudiArchiviAllaFine();
        messages().clear();
        return programma::prepareArchives(dir, errore);
    }

    // Every archive of `dir` reads whole.
    static void integri(const QString &dir)
    {
        for (const QString &nome : Schema::databases()) {
            const QString path = QDir(dir).filePath(QFileInfo(Database::filePath(nome)).fileName());
            if (QFileInfo::exists(path)) {
                EXPECT_EQ(Database::quickCheck(path), QString()) << path.toStdString();
            }
        }
    }

    // The check after the log-in, its links included.
    static QStringList rottureDopoLAccesso(const QString &dir)
    {
        QStringList archivi;
        for (const QString &nome : Schema::databases())
            archivi << QDir(dir).filePath(QFileInfo(Database::filePath(nome)).fileName());
        programma::ControlloArchivi controllo(archivi);
        controllo.verificaAncheILegami(true);
        controllo.avvia();
        EXPECT_TRUE(QTest::qWaitFor([&] { return controllo.finito(); }, 120000));
        return controllo.rotture();
    }
};

} // namespace

// A backup taken after an orderly end, then a day's work (a customer, a
// dossier sold, its invoice and instalments, in three archives) left in
// the logs by a crash. Each way the folder is copied or put back.
TEST_F(CopieERipristini, ACrashCopyKeepsEverySaveAndAnOlderCopyPutBackIsNeverFedANewerLog)
{
    testsupport::archivioLegato();
    Database::closeAll();
    chiudiArchiviAllaFine();
    QTemporaryDir tmp;
    const QString copia = tmp.filePath(QStringLiteral("copia"));
    copiaCartella(dataDir(), copia);
    const QString clienti = QDir(dataDir()).filePath(QStringLiteral("Clienti.db"));
    const QString fatture = QDir(dataDir()).filePath(QStringLiteral("FattureIva.db"));
    const QString scadenze = QDir(dataDir()).filePath(QStringLiteral("scadenze.db"));
    const qint64 clientiPrima = righe(clienti, "Clienti");
    const qint64 fatturePrima = righe(fatture, "FattureIva");
    const qint64 ratePrima = righe(scadenze, "Crediti");
    // A day's work: customers, an invoice and its two instalments.
    const auto lavoro = [](int nuovi, int numero) {
        for (int i = 0; i < nuovi; ++i)
            addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
                   {{"Cognome", QStringLiteral("D'Annunzio %1").arg(i)}, {"Nome", "Nicolò"}});
        addRow(QStringLiteral("FattureIva.mdb"), QStringLiteral("FattureIva"),
               {{"NumeroFattura", numero},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 5, 6)},
                {"Totale", "1.000,00"}});
        for (const int mese : {6, 7})
            addRow(QStringLiteral("scadenze.mdb"), QStringLiteral("Crediti"),
                   {{"Numero Registrazione", numero * 100 + mese},
                    {"Tipo Registrazione", "A"},
                    {"IdFattura",
                     registrifatture::numeroDocumento(registrifatture::RegistroFatture::FattureIva,
                                                      QString::number(numero), QStringLiteral("2026"))},
                    {"TipoFattura", "2026"},
                    {"DataFattura", QDate(2026, 5, 6)},
                    {"Scadenza", QDate(2026, mese, 30)},
                    {"Importo", 500}});
    };
    // One day ended in order after the backup, the next one by a crash:
    // its saves, acknowledged, in the logs only.
    Database::setFolder(dataDir());
    lavoro(5, 39);
    Database::closeAll();
    chiudiArchiviAllaFine();
    lavoro(30, 40);
    ASSERT_TRUE(QFileInfo(fatture + QStringLiteral("-wal")).size() > 0);
    const QString crash = tmp.filePath(QStringLiteral("crash"));
    copiaCartella(dataDir(), crash);

    struct Caso {
        const char *nome;
        std::function<void(const QString &dir)> fai;
        QStringList vecchi; // the archives put back older: their logs aside and told
    };
    const Caso casi[] = {
        // A stale record of an older version beside them changes nothing.
        {"the crash copy, whole",
         [](const QString &dir) {
             scriviFile(QDir(dir).filePath(QStringLiteral("IdentitaArchivi.txt")),
                        "Clienti.db\t1\t2\t3\t1\n");
         },
         {}},
        {"the backup copied over the crashed folder",
         [&copia](const QString &dir) { copiaSopra(copia, dir, false); },
         {"Clienti.db", "FattureIva.db", "scadenze.db"}},
        {"only the backup's archives copied over it",
         [&copia](const QString &dir) { copiaSopra(copia, dir, true); },
         {"Clienti.db", "FattureIva.db", "scadenze.db"}},
        {"the invoice archive alone put back by rename",
         [&copia](const QString &dir) {
             QFile::copy(QDir(copia).filePath(QStringLiteral("FattureIva.db")),
                         QDir(dir).filePath(QStringLiteral("vecchio.db")));
             ASSERT_EQ(
                 ::rename(QFile::encodeName(QDir(dir).filePath(QStringLiteral("vecchio.db"))).constData(),
                          QFile::encodeName(QDir(dir).filePath(QStringLiteral("FattureIva.db"))).constData()),
                 0);
         },
         {"FattureIva.db"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString dir =
            tmp.filePath(QString::fromUtf8(c.nome).replace(QLatin1Char(' '), QLatin1Char('_')));
        copiaCartella(crash, dir);
        c.fai(dir);
        if (HasFatalFailure())
            return;
        QString errore;
        ASSERT_TRUE(avvia(dir, &errore)) << errore.toStdString();
        const QStringList daParte = registriDaParte(dir);
        EXPECT_EQ(daParte.size(), c.vecchi.size()) << daParte.join(QLatin1Char(' ')).toStdString();
        if (c.vecchi.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        } else {
            // Told before anything else: which, where the log is, what to do.
            ASSERT_EQ(messages().size(), 1);
            const QString &testo = messages().first().text;
            for (const QString &f : daParte)
                EXPECT_TRUE(testo.contains(QDir::toNativeSeparators(QDir(dir).filePath(f))))
                    << testo.toStdString();
            for (const QString &a : c.vecchi)
                EXPECT_TRUE(testo.contains(QDir::toNativeSeparators(QDir(dir).filePath(a))))
                    << testo.toStdString();
            EXPECT_TRUE(testo.contains(QStringLiteral("NON sono negli archivi")));
            EXPECT_TRUE(testo.contains(QStringLiteral("stessa copia di sicurezza")));
            EXPECT_TRUE(programma::verificaLegamiDopoLAvvio());
        }
        // Every save where its archive's log was read; the backup's content where it was put back.
        const auto atteso = [&c](const char *archivio, qint64 prima, qint64 giorno) {
            return c.vecchi.contains(QString::fromLatin1(archivio)) ? prima : prima + 2 * giorno;
        };
        Database::closeAll();
        chiudiArchiviAllaFine();
        EXPECT_EQ(righe(QDir(dir).filePath(QStringLiteral("Clienti.db")), "Clienti"),
                  clientiPrima + (c.vecchi.contains(QStringLiteral("Clienti.db")) ? 0 : 35));
        EXPECT_EQ(righe(QDir(dir).filePath(QStringLiteral("FattureIva.db")), "FattureIva"),
                  atteso("FattureIva.db", fatturePrima, 1));
        EXPECT_EQ(righe(QDir(dir).filePath(QStringLiteral("scadenze.db")), "Crediti"),
                  atteso("scadenze.db", ratePrima, 2));
        integri(dir);
        // The links: whole, or what disagrees named (instalments of an invoice not there).
        Database::setFolder(dir);
        const QStringList rotture = rottureDopoLAccesso(dir);
        if (c.vecchi == QStringList{QStringLiteral("FattureIva.db")})
            EXPECT_FALSE(rotture.isEmpty());
        else
            EXPECT_TRUE(rotture.isEmpty()) << rotture.join(QLatin1Char('\n')).toStdString();
        // A second start says nothing more.
        ASSERT_TRUE(avvia(dir, &errore)) << errore.toStdString();
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(registriDaParte(dir), daParte);
    }
    Database::setFolder(dataDir());
}

// A sale stored before the backup and one after it, the day ended in
// order. One archive of a sale put back alone from the backup, no log
// beside it, is told at the start, and the links after the log-in name
// what disagrees; the whole folder put back, or an archive that took part
// in no such save, says nothing. Told once: the start after says nothing.
TEST_F(CopieERipristini, AnArchivePutBackAloneFromAnOlderCopyIsTold)
{
    testsupport::archivioLegato();
    vendi(30, 501);
    Database::closeAll();
    chiudiArchiviAllaFine();
    QTemporaryDir tmp;
    const QString copia = tmp.filePath(QStringLiteral("copia"));
    copiaCartella(dataDir(), copia);
    Database::setFolder(dataDir());
    vendi(31, 502);
    addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
           {{"Cognome", "Dell'Orto"}, {"Nome", "Nicolò"}});
    Database::closeAll();
    chiudiArchiviAllaFine();
    const QString dopo = tmp.filePath(QStringLiteral("dopo"));
    copiaCartella(dataDir(), dopo);

    const auto rimetti = [&copia](const QStringList &archivi) {
        return [&copia, archivi](const QString &dir) {
            for (const QString &a : archivi)
                ASSERT_TRUE(scriviFile(QDir(dir).filePath(a), leggi(QDir(copia).filePath(a))));
        };
    };
    const struct {
        const char *nome;
        std::function<void(const QString &dir)> fai;
        QStringList vecchi; // told, each with the one it is older than
        QStringList avanti;
        bool rotture;
    } casi[] = {
        {"the invoice archive alone",
         rimetti({QStringLiteral("FattureIva.db")}),
         {QStringLiteral("FattureIva.db")},
         {QStringLiteral("Pratiche.db")},
         true},
        {"the dossier archive alone",
         rimetti({QStringLiteral("Pratiche.db")}),
         {QStringLiteral("Pratiche.db")},
         {QStringLiteral("FattureIva.db")},
         true},
        {"the whole folder", [&copia](const QString &dir) { copiaSopra(copia, dir, false); }, {}, {}, false},
        {"the customers alone", rimetti({QStringLiteral("Clienti.db")}), {}, {}, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString dir =
            tmp.filePath(QString::fromUtf8(c.nome).replace(QLatin1Char(' '), QLatin1Char('_')));
        copiaCartella(dopo, dir);
        c.fai(dir);
        if (HasFatalFailure())
            return;
        QString errore;
        ASSERT_TRUE(avvia(dir, &errore)) << errore.toStdString();
        EXPECT_TRUE(registriDaParte(dir).isEmpty());
        if (c.vecchi.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
            EXPECT_FALSE(programma::verificaLegamiDopoLAvvio());
        } else {
            ASSERT_EQ(messages().size(), 1);
            const QString &testo = messages().first().text;
            for (const QString &a : c.vecchi + c.avanti)
                EXPECT_TRUE(testo.contains(QDir::toNativeSeparators(QDir(dir).filePath(a))))
                    << testo.toStdString();
            for (const QString &a : {QStringLiteral("Clienti.db"), QStringLiteral("scadenze.db")})
                EXPECT_FALSE(testo.contains(a)) << testo.toStdString();
            EXPECT_TRUE(testo.contains(QStringLiteral("più vecchi degli altri")));
            EXPECT_TRUE(testo.contains(QStringLiteral("NON sono in")));
            EXPECT_TRUE(testo.contains(QStringLiteral("ripristinare tutti gli archivi dalla stessa copia")));
            EXPECT_TRUE(programma::verificaLegamiDopoLAvvio());
        }
        integri(dir);
        // The links: the sale after the backup is half there (a dossier
        // naming an invoice not there, or an invoice naming a dossier).
        const QStringList rotture = rottureDopoLAccesso(dir);
        if (c.rotture) {
            EXPECT_FALSE(rotture.isEmpty());
        } else {
            EXPECT_TRUE(rotture.isEmpty()) << rotture.join(QLatin1Char('\n')).toStdString();
        }
        // The start goes on; the next one says nothing more.
        fatture::completaOperazioniInSospeso();
        ASSERT_TRUE(avvia(dir, &errore)) << errore.toStdString();
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    }
    Database::setFolder(dataDir());
}

// A folder holding records never gets an archive made anew in silence,
// whatever its list says; one filled from outside missing does not stop the
// start; a special file where a file is expected is refused by name at once.
TEST_F(CopieERipristini, TheArchivesAFolderMustHoldComeFromTheProgramAndSpecialFilesAreRefused)
{
    testsupport::archivioLegato();
    Database::closeAll();
    chiudiArchiviAllaFine();
    const QString elenco = programma::archiveListFile(dataDir());
    const QString fatture = QDir(dataDir()).filePath(QStringLiteral("FattureIva.db"));
    const QString salvato = fatture + QStringLiteral(".salvato");
    ASSERT_TRUE(QFile::rename(fatture, salvato));
    const QByteArray buono = leggi(elenco);
    const QByteArray intestazione = "# Ruk: archivi della cartella dei dati\n";
    for (const QByteArray &lista : {QByteArray(intestazione + "Archivio.db\nCap.db\nClienti.db\nComuni.db\n"),
                                    intestazione, QByteArray("Clienti.db\n")}) {
        SCOPED_TRACE(lista.toStdString());
        ASSERT_TRUE(scriviFile(elenco, lista));
        QString errore;
        testsupport::answerNext({int(vb::No)});
        EXPECT_FALSE(avvia(dataDir(), &errore));
        EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(fatture))) << errore.toStdString();
        EXPECT_FALSE(QFileInfo::exists(fatture));
    }
    ASSERT_TRUE(QFile::rename(salvato, fatture));
    ASSERT_TRUE(scriviFile(elenco, buono));
    // Read only, filled from outside: made empty, the start goes on.
    const QString esterno = QDir(dataDir()).filePath(QStringLiteral("Fatture.db"));
    ASSERT_TRUE(QFile::remove(esterno));
    QString errore;
    EXPECT_TRUE(avvia(dataDir(), &errore)) << errore.toStdString();
    EXPECT_TRUE(messages().isEmpty());
    // A pipe in place of the list or of an archive: refused by name, no wait.
    Database::closeAll();
    chiudiArchiviAllaFine();
    for (const QString &file : {elenco, fatture}) {
        SCOPED_TRACE(file.toStdString());
        const QString via = file + QStringLiteral(".via");
        ASSERT_TRUE(QFile::rename(file, via));
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        errore.clear();
        EXPECT_FALSE(avvia(dataDir(), &errore));
        EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(file))) << errore.toStdString();
        EXPECT_TRUE(errore.contains(QStringLiteral("file speciale"))) << errore.toStdString();
        Database::closeAll();
        chiudiArchiviAllaFine();
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::rename(via, file));
    }
    // And in place of the password file, before the log-in reads it.
    const QString password = QDir(dataDir()).filePath(QStringLiteral("Utpw.pd"));
    QFile::remove(password);
    ASSERT_EQ(::mkfifo(QFile::encodeName(password).constData(), 0600), 0);
    errore = programma::PasswordFile(password).prepare(
        QDir(dataDir()).filePath(QStringLiteral("vecchia/Utpw.pd")));
    EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(password))) << errore.toStdString();
    EXPECT_TRUE(errore.contains(QStringLiteral("file speciale"))) << errore.toStdString();
}

// The child of the kill test: a day's work saved, then the orderly end.
// Skipped when run on its own.
TEST_F(CopieERipristini, FiglioFineOrdinata)
{
    const QString dir = qEnvironmentVariable(kCartellaFine);
    if (dir.isEmpty())
        GTEST_SKIP() << "run by the kill test as another process";
    QString errore;
    if (!programma::prepareArchives(dir, &errore))
        ::_exit(2);
    {
        auto db = Database::open(QStringLiteral("Clienti.mdb"));
        Database::Transaction t(*db);
        for (int i = 0; i < kClientiFine; ++i)
            db->execute(QStringLiteral("INSERT INTO [Clienti] ([Cognome], [Nome]) VALUES (?, ?)"),
                        {QStringLiteral("Sant'Agata %1").arg(i), QStringLiteral("Niccolò")});
        t.commit();
    }
    for (int i = 0; i < 40; ++i)
        addRow(QStringLiteral("Postit.mdb"), QStringLiteral("Postit"),
               {{"postit", QStringLiteral("nota %1").arg(i)}});
    // Every save acknowledged: from here on, the orderly end.
    std::fprintf(stderr, "salvato\n");
    std::fflush(stderr);
    Database::closeAll();
    chiudiArchiviAllaFine();
    ::_exit(0);
}

// The orderly end killed at a random point, many times: every save is in
// the folder, which starts with nothing put aside and reads whole.
TEST_F(CopieERipristini, AKillDuringTheOrderlyEndLosesNothing)
{
    Database::closeAll();
    chiudiArchiviAllaFine();
    QTemporaryDir tmp;
    const auto figlio = [&](const QString &dir, int uccidiDopoMs) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCartellaFine), dir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setReadChannel(QProcess::StandardError);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CopieERipristini.FiglioFineOrdinata")});
        EXPECT_TRUE(p.waitForStarted(60000));
        QByteArray detto;
        while (!detto.contains("salvato") && p.state() != QProcess::NotRunning && p.waitForReadyRead(120000))
            detto += p.readAllStandardError();
        EXPECT_TRUE(detto.contains("salvato")) << detto.toStdString();
        QElapsedTimer t;
        t.start();
        if (uccidiDopoMs >= 0 && !p.waitForFinished(uccidiDopoMs))
            ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(120000);
        return t.elapsed();
    };
    // Once to its end: how long the orderly end takes here.
    const QString prova = tmp.filePath(QStringLiteral("prova"));
    copiaCartella(dataDir(), prova);
    const qint64 durata = figlio(prova, -1);
    QRandomGenerator caso(20261218u);
    for (int n = 0; n < 12 && !HasFailure(); ++n) {
        const int dopo = int(caso.bounded(quint32(durata + 2)));
        SCOPED_TRACE("killed after " + std::to_string(dopo) + " ms");
        const QString dir = tmp.filePath(QStringLiteral("fine%1").arg(n));
        copiaCartella(dataDir(), dir);
        const qint64 prima = righe(QDir(dir).filePath(QStringLiteral("Clienti.db")), "Clienti");
        const qint64 postit = righe(QDir(dir).filePath(QStringLiteral("Postit.db")), "Postit");
        figlio(dir, dopo);
        QString errore;
        ASSERT_TRUE(avvia(dir, &errore)) << errore.toStdString();
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        EXPECT_TRUE(registriDaParte(dir).isEmpty());
        Database::closeAll();
        chiudiArchiviAllaFine();
        EXPECT_EQ(righe(QDir(dir).filePath(QStringLiteral("Clienti.db")), "Clienti"), prima + kClientiFine);
        EXPECT_EQ(righe(QDir(dir).filePath(QStringLiteral("Postit.db")), "Postit"), postit + 40);
        integri(dir);
    }
    Database::setFolder(dataDir());
}
