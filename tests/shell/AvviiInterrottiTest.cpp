// A hundred starts of a damaged data folder, each killed at a random point of
// the start (one left to run to its end): another process, this test program
// run again, starts as the program does (the folder, the password file, the
// log-in, the archives, the main window, the check of every archive). Whatever
// the point, no archive is made anew, no leftover log is lost or read into a
// new file, nothing is written into a damaged archive and a damaged password
// file stays as it was.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "CartellaDanneggiata.h"
#include "ControlloArchivi.h"
#include "DataFolderLock.h"
#include "DataFolderSetup.h"
#include "Database.h"
#include "Form.h"
#include "MsgBox.h"
#include "PasswordFile.h"
#include "Schema.h"
#include "Settings.h"
#include "Shell.h"
#include "ShellCommon.h"
#include "TutteLeTabelle.h"
#include "frmLogin.h"

namespace {

constexpr int kAvviato = 79;   // the main window open, every archive checked
constexpr int kRifiutato = 80; // the start refused, the operator told why
// Starts after each kind of damage, in two halves run side by side.
constexpr int kAvvii = 100;
constexpr int kMeta = kAvvii / 2;

const char *const kCartella = "RUK_PROVA_AVVIO";
const char *const kPassword = "ruk";

QString filePassword(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("Utpw.pd"));
}

QString vecchiaPassword(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("vecchia/Utpw.pd"));
}

// A start of the folder `dir` in another process. `uccidiDopoMs` < 0: left to
// its end; else killed then, if still running. The exit code, or -1 when
// killed; `detto`: what the operator was told.
int avvio(const QString &dir, int uccidiDopoMs, qint64 *durataMs = nullptr, QString *detto = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCartella), dir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFileInfo(dir).absolutePath());
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!detto)
        p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FiglioAvvio.*")});
    if (!p.waitForStarted(60000))
        return -2;
    if (uccidiDopoMs >= 0 && !p.waitForFinished(uccidiDopoMs)) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(60000);
        return -1;
    }
    // Left to its end: ends by itself, however slow the machine.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(240000))
        return -3;
    if (durataMs)
        *durataMs = t.elapsed();
    if (detto)
        *detto = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void scrivi(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(shelltest::scriviFile(path, bytes)) << path.toStdString();
}

// Two pages in the middle of the file overwritten from outside.
void sovrascriviMeta(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pagine = f.size() / 4096;
    ASSERT_GT(pagine, 8);
    f.seek((pagine / 2) * 4096);
    QByteArray rumore(2 * 4096, '\0');
    for (int i = 0; i < rumore.size(); ++i)
        rumore[i] = char((i * 37 + 11) % 251);
    f.write(rumore);
}

} // namespace

// The child: starts the folder as the program does, answers every question
// with its default button, as Enter does, and types the password. Skipped
// when run on its own.
TEST(FiglioAvvio, AvviaComeIlProgramma)
{
    const QString dir = qEnvironmentVariable(kCartella);
    if (dir.isEmpty())
        GTEST_SKIP() << "run by the start tests as another process";
    const auto detto = [](const QString &testo) { std::fprintf(stderr, "detto: %s\n", qPrintable(testo)); };
    setMsgAnswerer([detto](const MsgRecord &m) {
        detto(m.text);
        const int pulsanti = m.style & 7;
        if (pulsanti == vb::YesNo || pulsanti == vb::YesNoCancel)
            return (m.style & vb::DefaultButton2) ? int(vb::No) : int(vb::Yes);
        return int(vb::OK);
    });
    programma::g_endProgram = [](int code) {
        std::fflush(stderr);
        ::_exit(code == 0 ? kAvviato : kRifiutato);
    };
    Settings::instance().setPasswordFile(filePassword(dir));
    Database::setFolder(dir);
    programma::DataFolderLock lock;
    QString errore;
    const auto rifiuta = [detto](const QString &perche) {
        detto(perche);
        std::fflush(stderr);
        ::_exit(kRifiutato);
    };
    if (!programma::prepareDataFolder(dir, &errore, &lock))
        rifiuta(errore);
    errore = programma::PasswordFile(filePassword(dir)).prepare(vecchiaPassword(dir));
    if (!errore.isEmpty())
        rifiuta(errore);
    programma::dopoLAccesso([dir, rifiuta] {
        QString e;
        if (!programma::preparaArchiviDellAvvio(dir, &e))
            rifiuta(e);
        return true;
    });
    frmLogin *login = form<frmLogin>();
    login->show();
    login->PasswordText->setText(QString::fromLatin1(kPassword));
    login->EnterButton->click();
    // The main window is open: the start ends once every archive is checked.
    const bool controllati = QTest::qWaitFor(
        [] {
            for (QObject *o : QCoreApplication::instance()->children())
                if (auto *c = dynamic_cast<programma::ControlloArchivi *>(o); c && c->finito())
                    return true;
            return false;
        },
        200000);
    std::fflush(stderr);
    ::_exit(controllati ? kAvviato : 1);
}

namespace {

// A kind of damage: made on a sound folder, then checked after every start,
// killed or not; `rimetti` puts the damage back as it was for the next start
// where a start may rightly have changed it (a log put aside).
struct Danno {
    const char *nome;
    int esito;        // of the start left to its end
    const char *dice; // what the operator is told then
    std::function<void(const QString &dir)> fai;
    std::function<void(const QString &dir)> verifica;
    std::function<void(const QString &dir)> rimetti;
};

class AvviiInterrotti : public ::testing::TestWithParam<int>
{
protected:
    // A sound folder, made by a first start run to its end, once for the run.
    static QString modello()
    {
        static QTemporaryDir tmp;
        static QString dir;
        if (dir.isEmpty()) {
            dir = tmp.filePath(QStringLiteral("modello"));
            const int esito = avvio(dir, -1);
            EXPECT_EQ(esito, kAvviato);
            if (esito != kAvviato)
                return {};
        }
        return dir;
    }
};

const QByteArray &registroDi(const QString &archivio)
{
    static QByteArray log;
    if (log.isEmpty())
        log = shelltest::registroRimasto(archivio);
    return log;
}

QList<Danno> danni()
{
    const QString fatture = QStringLiteral("FattureIva.db");
    const auto nonRifatto = [fatture](const QString &dir) {
        EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(fatture))) << "made anew";
        EXPECT_TRUE(shelltest::fileAccanto(dir, QStringLiteral(".") + fatture).isEmpty())
            << "a new one begun";
    };
    static QByteArray sano;
    static QByteArray password;
    return {
        {"ArchivioRimosso",
         kRifiutato,
         "FattureIva.db",
         [fatture](const QString &dir) {
             for (const char *s : {"", "-wal", "-shm"})
                 QFile::remove(QDir(dir).filePath(fatture + QLatin1String(s)));
         },
         nonRifatto,
         {}},
        {"ArchivioRimossoConIlSuoRegistro", kRifiutato, "FattureIva.db-wal.non-salvato-",
         [fatture](const QString &dir) {
             const QString file = QDir(dir).filePath(fatture);
             const QByteArray log = registroDi(file);
             ASSERT_GT(log.size(), 0);
             for (const char *s : {"", "-wal", "-shm"})
                 QFile::remove(file + QLatin1String(s));
             scrivi(file + QStringLiteral("-wal"), log);
         },
         [fatture, nonRifatto](const QString &dir) {
             nonRifatto(dir);
             // The log is where it was or put aside whole, never lost.
             int copie = 0;
             for (const QString &f : shelltest::fileAccanto(dir, fatture + QStringLiteral("-wal")))
                 if (shelltest::leggi(QDir(dir).filePath(f)) == registroDi({}))
                     ++copie;
             EXPECT_EQ(copie, 1) << shelltest::fileAccanto(dir, fatture).join(' ').toStdString();
         },
         [fatture](const QString &dir) {
             for (const QString &f : shelltest::fileAccanto(dir, fatture + QStringLiteral("-")))
                 QFile::remove(QDir(dir).filePath(f));
             scrivi(QDir(dir).filePath(fatture + QStringLiteral("-wal")), registroDi({}));
         }},
        {"PagineDiMezzoSovrascritte",
         kAvviato,
         "Comuni.db",
         [](const QString &dir) {
             const QString file = QDir(dir).filePath(QStringLiteral("Comuni.db"));
             sovrascriviMeta(file);
             sano = QCryptographicHash::hash(shelltest::leggi(file), QCryptographicHash::Sha256);
         },
         [](const QString &dir) {
             const QString file = QDir(dir).filePath(QStringLiteral("Comuni.db"));
             EXPECT_EQ(QCryptographicHash::hash(shelltest::leggi(file), QCryptographicHash::Sha256), sano)
                 << "written into";
             // Nothing waits in its log to be written back at the next start.
             EXPECT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
         },
         {}},
        {"PasswordVuota",
         kRifiutato,
         "Utpw.pd",
         [](const QString &dir) { scrivi(filePassword(dir), {}); },
         [](const QString &dir) { EXPECT_EQ(QFileInfo(filePassword(dir)).size(), 0); },
         {}},
        {"PasswordCollegamentoInterrotto",
         kRifiutato,
         "Utpw.pd",
         [](const QString &dir) {
             QFile::remove(filePassword(dir));
             ASSERT_TRUE(
                 QFile::link(QDir(dir).filePath(QStringLiteral("altrove/Utpw.pd")), filePassword(dir)));
         },
         [](const QString &dir) {
             EXPECT_TRUE(QFileInfo(filePassword(dir)).isSymLink());
             EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("altrove"))));
         },
         {}},
        {"PasswordIlleggibile",
         kRifiutato,
         "Utpw.pd",
         [](const QString &dir) {
             QFile::remove(filePassword(dir));
             ASSERT_TRUE(QDir().mkpath(filePassword(dir)));
         },
         [](const QString &dir) { EXPECT_TRUE(QFileInfo(filePassword(dir)).isDir()); },
         {}},
        {"PasswordTroncata",
         kRifiutato,
         "Utpw.pd",
         [](const QString &dir) {
             // Cut in the middle of its first hash.
             password = shelltest::leggi(filePassword(dir)).left(40);
             scrivi(filePassword(dir), password);
         },
         [](const QString &dir) { EXPECT_EQ(shelltest::leggi(filePassword(dir)), password); },
         {}},
    };
}

} // namespace

TEST_P(AvviiInterrotti, NessunArchivioRifattoONessunDannoScritto)
{
    const QString sana = modello();
    ASSERT_FALSE(sana.isEmpty());
    const Danno danno = danni().at(GetParam() / 2);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.filePath(QStringLiteral("cartella"));
    shelltest::copiaCartella(sana, dir);
    danno.fai(dir);
    if (::testing::Test::HasFatalFailure())
        return;

    // Run to its end: the outcome, and how long a start takes here.
    qint64 durata = 0;
    QString detto;
    ASSERT_EQ(avvio(dir, -1, &durata, &detto), danno.esito) << detto.toStdString();
    // The file named, as the operator reads it.
    const bool nominato =
        detto.contains(QStringLiteral("detto: ")) && detto.contains(QString::fromUtf8(danno.dice));
    EXPECT_TRUE(nominato) << detto.toStdString();
    danno.verifica(dir);
    // Killed anywhere along that time, the same holds.
    QRandomGenerator caso(20260517u + quint32(GetParam()));
    for (int n = 1; n < kMeta && !::testing::Test::HasFailure(); ++n) {
        if (danno.rimetti)
            danno.rimetti(dir);
        const int dopo = int(caso.bounded(quint32(durata + 1)));
        SCOPED_TRACE("start " + std::to_string(n) + ", killed after " + std::to_string(dopo) + " ms");
        const int esito = avvio(dir, dopo);
        EXPECT_TRUE(esito == -1 || esito == danno.esito) << esito;
        danno.verifica(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Danni, AvviiInterrotti, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int> &p) {
                             return std::string(danni().at(p.param / 2).nome) + (p.param % 2 ? "_2" : "_1");
                         });
