// The program itself, started on a damaged data folder on an X server under
// a window manager, as the operator starts it: the password typed into the
// log-in window, every question answered with its default button (Enter),
// the main window closed with Alt+F4. Each start is killed at a random
// moment of what a whole start takes (one of each kind runs to its end).
// Whatever the moment, no archive is made anew, no leftover log is lost or
// read into a new file, nothing is written into a damaged archive and a
// damaged password file stays as it was. Run by ctest "avvii_del_programma"
// (RUK_AVVII_PER_DANNO starts of each kind, 4 unless set); skipped headless.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

#include "CartellaDanneggiata.h"
#include "Database.h"

using namespace shelltest;

namespace {

const char *const kPassword = "ruk";
constexpr int kUcciso = -1;
constexpr int kAppeso = -2;

int avviiPerDanno()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("RUK_AVVII_PER_DANNO", &ok);
    return ok && n > 0 ? n : 4;
}

// xdotool's output; an X call that hangs is given up after `limiteMs`.
QString xdo(const QStringList &args, int limiteMs = 20000)
{
    QProcess x;
    x.setStandardErrorFile(QProcess::nullDevice());
    x.start(QStringLiteral("xdotool"), args);
    if (!x.waitForFinished(limiteMs)) {
        x.kill();
        x.waitForFinished(5000);
    }
    return QString::fromUtf8(x.readAllStandardOutput());
}

// The window manager puts window `id` in front with the keyboard; true once
// it says so. Only asked: on a loaded machine the answer comes late, and
// the caller asks again rather than send keys to whatever has the focus.
bool davanti(const QString &id)
{
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    return xdo({QStringLiteral("getactivewindow")}).trimmed() == id;
}

// Keys to the window in front, alone in their xdotool call and never cut
// short: an xdotool killed between pressing a modifier and letting it go
// would leave it down, and the password typed after it would not be the
// password. A modifier left down all the same is let go first.
void premi(const QStringList &tasti)
{
    constexpr int kMaiTroncato = 120000;
    xdo({QStringLiteral("keyup"), QStringLiteral("Control_L"), QStringLiteral("Control_R"),
         QStringLiteral("Alt_L"), QStringLiteral("Alt_R"), QStringLiteral("Shift_L"),
         QStringLiteral("Shift_R")},
        kMaiTroncato);
    xdo(QStringList{QStringLiteral("key")} + tasti, kMaiTroncato);
}

// The password, typed into the window in front.
void scrivi(const QString &testo)
{
    xdo({QStringLiteral("type"), testo}, 120000);
}

struct Finestra {
    QString id;
    QString titolo;
};

// The windows of process `pid` on screen.
QList<Finestra> finestreDi(qint64 pid)
{
    QList<Finestra> out;
    const QStringList ids = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &id : ids)
        out.append({id, xdo({QStringLiteral("getwindowname"), id}).trimmed()});
    return out;
}

bool finestraPrincipale(const QString &titolo)
{
    return titolo.startsWith(QStringLiteral("SOFTWARE RUK"));
}

const QString kAccesso = QStringLiteral("Accesso Ruk");

// What one start showed and how it ended.
struct Avvio {
    int esito = kAppeso;     // the exit code, kUcciso when killed
    bool accesso = false;    // the log-in window stood
    bool principale = false; // the main window stood
    QStringList riquadri;    // the titles of the boxes shown, in order
    qint64 durata = 0;
    QString fermo; // a start given up: the windows on screen then, and the one in front
};

// One start of the program on `dir`, driven as the operator does. Killed
// after `uccidiDopoMs` (< 0: left to its end). With the main window open the
// program is closed once the box titled `attendi` (if any) was answered;
// `conLaPrincipale` runs once then, before the close.
Avvio avvia(const QString &dir, const QString &casa, int uccidiDopoMs, const QString &attendi = {},
            const std::function<void(qint64 pid)> &conLaPrincipale = {})
{
    Avvio a;
    QDir().mkpath(casa);
    QFile::setPermissions(casa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("RUK_DATA"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), casa);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), casa + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(RUK_PROGRAMMA), {QStringLiteral("--data"), dir});
    if (!p.waitForStarted(60000))
        return a;
    const qint64 pid = p.processId();
    const auto uccidi = [&p, pid] {
        ::kill(pid_t(pid), SIGKILL);
        p.waitForFinished(60000);
    };
    QSet<QString> visti;
    QHash<QString, qint64> premuto;
    qint64 digitato = -1;
    qint64 chiuso = -1;
    bool atteso = attendi.isEmpty();
    bool fatto = !conLaPrincipale;
    // Each step is given again if its window still stands long after it.
    const auto ancora = [&t](qint64 quando) { return quando < 0 || t.elapsed() - quando > 15000; };
    for (;;) {
        if (uccidiDopoMs >= 0 && t.elapsed() >= uccidiDopoMs) {
            uccidi();
            a.esito = kUcciso;
            return a;
        }
        const int attesa =
            uccidiDopoMs >= 0 ? int(qBound(qint64(1), uccidiDopoMs - t.elapsed(), qint64(25))) : 25;
        if (p.waitForFinished(attesa) || p.state() == QProcess::NotRunning)
            break;
        // A start that never ends: far past anything a loaded machine takes.
        if (t.elapsed() > 240000) {
            const QString attiva = xdo({QStringLiteral("getactivewindow")}).trimmed();
            a.fermo = QStringLiteral("in front %1 (%2); on screen:")
                          .arg(attiva, xdo({QStringLiteral("getwindowname"), attiva}).trimmed());
            for (const Finestra &f : finestreDi(pid))
                a.fermo += QStringLiteral(" %1 (%2)").arg(f.id, f.titolo);
            uccidi();
            return a;
        }
        const QList<Finestra> finestre = finestreDi(pid);
        bool riquadro = false;
        for (const Finestra &f : finestre) {
            if (f.titolo == kAccesso || finestraPrincipale(f.titolo))
                continue;
            riquadro = true;
            if (!visti.contains(f.id)) {
                visti.insert(f.id);
                a.riquadri << f.titolo;
                atteso = atteso || f.titolo == attendi;
            }
            if (ancora(premuto.value(f.id, -1)) && davanti(f.id)) {
                premi({QStringLiteral("Return")});
                premuto.insert(f.id, t.elapsed());
            }
        }
        if (riquadro)
            continue;
        for (const Finestra &f : finestre) {
            if (f.titolo == kAccesso) {
                a.accesso = true;
                if (ancora(digitato) && davanti(f.id)) {
                    premi({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
                    scrivi(QString::fromLatin1(kPassword));
                    premi({QStringLiteral("Return")});
                    digitato = t.elapsed();
                }
            } else if (finestraPrincipale(f.titolo)) {
                a.principale = true;
                if (!fatto) {
                    conLaPrincipale(pid);
                    fatto = true;
                }
                if (atteso && ancora(chiuso) && davanti(f.id)) {
                    premi({QStringLiteral("alt+F4")});
                    chiuso = t.elapsed();
                }
            }
        }
    }
    a.durata = t.elapsed();
    a.esito = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : kUcciso;
    return a;
}

QByteArray impronta(const QString &path)
{
    return QCryptographicHash::hash(leggi(path), QCryptographicHash::Sha256);
}

// The archives of the folder, by name.
QStringList archivi(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden, QDir::Name);
}

QString casaDi(const QString &dir)
{
    return dir + QStringLiteral("-casa");
}

QString filePassword(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("Utpw.pd"));
}

QString vecchiaPassword(const QString &dir)
{
    return QDir(casaDi(dir)).filePath(QStringLiteral(".config/ruk/Utpw.pd"));
}

// A kind of damage done to a copy of a model folder; `verifica` runs after
// every start, `rimetti` puts back what a start may rightly have changed
// (a log put aside) before the next one.
struct Danno {
    const char *nome;
    const char *modello; // "chiuso": closed in order; "ucciso": killed with its windows open
    bool avviato;        // the main window opens at a start left to its end
    const char *attendi; // the box said before the close, if the main window opens
    std::function<void(const QString &dir)> fai;
    std::function<void(const QString &dir)> verifica;
    std::function<void(const QString &dir)> rimetti;
};

const QString kFatture = QStringLiteral("FattureIva.db");
const QString kPratiche = QStringLiteral("Pratiche.db");

void rimuovi(const QString &dir, const QString &archivio, QStringList accanto)
{
    accanto.prepend(QString());
    for (const QString &s : accanto)
        QFile::remove(QDir(dir).filePath(archivio + s));
}

// The missing archive not made anew, nor one begun under another name.
void nonRifatto(const QString &dir)
{
    EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(kFatture))) << "made anew";
    EXPECT_TRUE(fileAccanto(dir, QStringLiteral(".") + kFatture).isEmpty()) << "a new one begun";
}

// The leftover log where it was or put aside whole, exactly once.
void registroTenuto(const QString &dir, const QByteArray &log)
{
    int copie = 0;
    for (const QString &f : fileAccanto(dir, kFatture + QStringLiteral("-wal")))
        copie += leggi(QDir(dir).filePath(f)) == log ? 1 : 0;
    EXPECT_EQ(copie, 1) << fileAccanto(dir, kFatture).join(QLatin1Char(' ')).toStdString();
}

void rimettiRegistro(const QString &dir, const QByteArray &log)
{
    for (const QString &f : fileAccanto(dir, kFatture + QStringLiteral("-wal")))
        QFile::remove(QDir(dir).filePath(f));
    ASSERT_TRUE(scriviFile(QDir(dir).filePath(kFatture + QStringLiteral("-wal")), log));
}

// Filled once per run: the states each kind compares against.
struct Stato {
    QByteArray registro;
    QByteArray pratiche;
    QByteArray password;
};

Stato &stato()
{
    static Stato s;
    return s;
}

QList<Danno> danni()
{
    Stato &s = stato();
    const auto nessunaPassword = [](const QString &dir) {
        EXPECT_FALSE(QFileInfo::exists(vecchiaPassword(dir))) << "a password file made outside the folder";
    };
    return {
        {"RimossoDopoUnaChiusuraOrdinata",
         "chiuso",
         false,
         nullptr,
         [](const QString &dir) { rimuovi(dir, kFatture, {}); },
         nonRifatto,
         {}},
        {"RimossoDopoUnProgrammaUcciso",
         "ucciso",
         false,
         nullptr,
         // Its empty log goes with it; the index of the killed program stays.
         [](const QString &dir) { rimuovi(dir, kFatture, {QStringLiteral("-wal")}); },
         nonRifatto,
         {}},
        {"RimossoConIlSuoRegistroDopoUnProgrammaUcciso", "ucciso", false, nullptr,
         [&s](const QString &dir) {
             s.registro = registroRimasto(QDir(dir).filePath(kFatture));
             ASSERT_GT(s.registro.size(), 0);
             rimuovi(dir, kFatture, {QStringLiteral("-wal")});
             ASSERT_TRUE(scriviFile(QDir(dir).filePath(kFatture + QStringLiteral("-wal")), s.registro));
         },
         [&s](const QString &dir) {
             nonRifatto(dir);
             registroTenuto(dir, s.registro);
         },
         [&s](const QString &dir) { rimettiRegistro(dir, s.registro); }},
        {"RimossoMentreIlProgrammaEraApertoPoiChiusoInOrdine",
         "chiuso",
         false,
         nullptr,
         [](const QString &dir) {
             // Removed from outside while the program runs, then USCITA by Alt+F4.
             const Avvio a = avvia(dir, casaDi(dir), -1, {}, [dir](qint64) { rimuovi(dir, kFatture, {}); });
             EXPECT_EQ(a.esito, 0);
             EXPECT_TRUE(a.principale);
         },
         nonRifatto,
         {}},
        {"PagineDiMezzoSovrascritte",
         "chiuso",
         true,
         "Archivio danneggiato",
         [&s](const QString &dir) {
             Database::setFolder(dir);
             {
                 auto db = Database::open(QStringLiteral("Pratiche.mdb"));
                 Database::Transaction t(*db);
                 for (int n = 1; n <= 600; ++n)
                     db->execute(
                         QStringLiteral("INSERT INTO [Pratica] ([NumRif], [Targa], [Marca], [Modello]) "
                                        "VALUES (?, ?, ?, ?)"),
                         {n, QStringLiteral("EZ%1KM").arg(n, 3, 10, QLatin1Char('0')),
                          QStringLiteral("CITROËN"), QStringLiteral("C3 Aircross Shine")});
                 t.commit();
             }
             Database::closeAll();
             ASSERT_TRUE(sovrascriviPagineDi(QDir(dir).filePath(kPratiche), QStringLiteral("Pratica")));
             s.pratiche = impronta(QDir(dir).filePath(kPratiche));
         },
         [&s](const QString &dir) {
             const QString file = QDir(dir).filePath(kPratiche);
             EXPECT_EQ(impronta(file), s.pratiche) << "written into";
             // Nothing waits in its log to be written back at the next start.
             EXPECT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
         },
         {}},
        {"PasswordVuota",
         "chiuso",
         false,
         nullptr,
         [](const QString &dir) { ASSERT_TRUE(scriviFile(filePassword(dir), {})); },
         [nessunaPassword](const QString &dir) {
             EXPECT_TRUE(QFileInfo(filePassword(dir)).isFile());
             EXPECT_EQ(QFileInfo(filePassword(dir)).size(), 0);
             nessunaPassword(dir);
         },
         {}},
        {"PasswordVecchiaVuota",
         "chiuso",
         false,
         nullptr,
         // The data folder has none; the one of an older Ruk is empty.
         [](const QString &dir) {
             QFile::remove(filePassword(dir));
             QDir().mkpath(QFileInfo(vecchiaPassword(dir)).path());
             ASSERT_TRUE(scriviFile(vecchiaPassword(dir), {}));
         },
         [](const QString &dir) {
             EXPECT_FALSE(QFileInfo::exists(filePassword(dir))) << "carried over or made";
             EXPECT_EQ(QFileInfo(vecchiaPassword(dir)).size(), 0);
         },
         {}},
        {"PasswordIlleggibile",
         "chiuso",
         false,
         nullptr,
         [](const QString &dir) {
             QFile::remove(filePassword(dir));
             ASSERT_TRUE(QDir().mkpath(filePassword(dir)));
         },
         [nessunaPassword](const QString &dir) {
             EXPECT_TRUE(QFileInfo(filePassword(dir)).isDir());
             nessunaPassword(dir);
         },
         {}},
        {"PasswordCollegamentoInterrotto",
         "chiuso",
         false,
         nullptr,
         [](const QString &dir) {
             QFile::remove(filePassword(dir));
             ASSERT_TRUE(
                 QFile::link(QDir(dir).filePath(QStringLiteral("altrove/Utpw.pd")), filePassword(dir)));
         },
         [nessunaPassword](const QString &dir) {
             EXPECT_TRUE(QFileInfo(filePassword(dir)).isSymLink());
             EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("altrove"))))
                 << "its target made";
             nessunaPassword(dir);
         },
         {}},
        {"PasswordDanneggiata",
         "chiuso",
         false,
         nullptr,
         [&s](const QString &dir) {
             // Cut in the middle of its hash.
             s.password = leggi(filePassword(dir)).left(40);
             ASSERT_TRUE(scriviFile(filePassword(dir), s.password));
         },
         [&s, nessunaPassword](const QString &dir) {
             EXPECT_EQ(leggi(filePassword(dir)), s.password);
             nessunaPassword(dir);
         },
         {}},
    };
}

class AvviiDelProgramma : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (ctest avvii_del_programma)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool";
    }

    // The model folders, made once for the run by the program's own first
    // start: "chiuso" closed in order, "ucciso" then started again and killed
    // with its main window open.
    static QString modello(const QString &quale)
    {
        static QTemporaryDir tmp;
        static QHash<QString, QString> fatti;
        if (fatti.contains(quale))
            return fatti.value(quale);
        const QString dir = tmp.filePath(quale);
        if (quale == QLatin1String("chiuso")) {
            const Avvio a = avvia(dir, casaDi(dir), -1);
            EXPECT_EQ(a.esito, 0) << a.fermo.toStdString();
            EXPECT_TRUE(a.principale);
            if (a.esito != 0 || !a.principale)
                return {};
        } else {
            const QString chiuso = modello(QStringLiteral("chiuso"));
            if (chiuso.isEmpty())
                return {};
            copiaCartella(chiuso, dir);
            const Avvio a = avvia(dir, casaDi(dir), -1, {}, [](qint64 pid) { ::kill(pid_t(pid), SIGKILL); });
            EXPECT_TRUE(a.principale);
            EXPECT_TRUE(QFileInfo::exists(QDir(dir).filePath(kFatture + QStringLiteral("-shm"))));
        }
        fatti.insert(quale, dir);
        return dir;
    }
};

} // namespace

TEST_P(AvviiDelProgramma, NessunArchivioRifattoONessunDannoScritto)
{
    const Danno danno = danni().at(GetParam());
    const QString modelloDir = modello(QString::fromLatin1(danno.modello));
    ASSERT_FALSE(modelloDir.isEmpty());
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.filePath(QStringLiteral("cartella"));
    copiaCartella(modelloDir, dir);
    QDir().mkpath(casaDi(dir));
    danno.fai(dir);
    if (HasFatalFailure())
        return;
    const QStringList primaArchivi = archivi(dir);
    const auto verifica = [&] {
        EXPECT_EQ(archivi(dir), primaArchivi) << "an archive made anew or gone";
        danno.verifica(dir);
    };

    // Run to its end: what the operator met, and how long a start takes here.
    const QString attendi = danno.attendi ? QString::fromUtf8(danno.attendi) : QString();
    const Avvio intero = avvia(dir, casaDi(dir), -1, attendi);
    const std::string visto =
        QString(intero.riquadri.join(QStringLiteral(" | ")) + QLatin1Char(' ') + intero.fermo).toStdString();
    if (danno.avviato) {
        EXPECT_EQ(intero.esito, 0) << visto;
        EXPECT_TRUE(intero.principale) << visto;
        EXPECT_TRUE(intero.riquadri.contains(attendi)) << visto;
    } else {
        // Refused: told in a box, the program ends without its main window.
        EXPECT_EQ(intero.esito, 1) << visto;
        EXPECT_FALSE(intero.principale) << visto;
        EXPECT_FALSE(intero.riquadri.isEmpty());
        // A damaged password file is said before the log-in.
        if (QByteArray(danno.nome).startsWith("Password")) {
            EXPECT_FALSE(intero.accesso) << visto;
        }
    }
    verifica();
    if (HasFailure())
        return;

    QRandomGenerator caso(20261217u + quint32(GetParam()));
    const int avvii = avviiPerDanno();
    int uccisi = 0;
    for (int n = 1; n < avvii && !HasFailure(); ++n) {
        if (danno.rimetti)
            danno.rimetti(dir);
        const int dopo = int(caso.bounded(quint32(intero.durata + 1)));
        SCOPED_TRACE("start " + std::to_string(n) + ", killed after " + std::to_string(dopo) + " ms");
        const Avvio a = avvia(dir, casaDi(dir), dopo, attendi);
        EXPECT_TRUE(a.esito == kUcciso || a.esito == intero.esito) << a.esito << ' ' << a.fermo.toStdString();
        EXPECT_FALSE(!danno.avviato && a.principale) << "the main window opened";
        uccisi += a.esito == kUcciso ? 1 : 0;
        verifica();
    }
    std::printf("%s: %d starts, %d killed, a whole start %lld ms\n", danno.nome, avvii, uccisi,
                static_cast<long long>(intero.durata));
}

INSTANTIATE_TEST_SUITE_P(Danni, AvviiDelProgramma, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int> &p) {
                             return std::string(danni().at(p.param).nome);
                         });
