#pragma once
// A private CUPS scheduler for tests: its own configuration, spool and logs in
// a temporary folder, listening only on a local socket there, with cups-pdf
// queues ("RukPDF" without margins, "RukMargini" with 4.2 mm sides and 6.4 mm
// top and bottom on A4, "RukStorta" with four unequal margins: 3.5 mm left,
// 4.2 mm top, 7.1 mm right, 14.1 mm bottom) and "RukMuta", whose device never
// answers. libcups in this process is pointed at it. Jobs are
// sent by a user unknown to the system, so that cups-pdf writes them into
// its anonymous folder, where output() finds them by their unique title.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class CupsServer
{
public:
    static constexpr const char *anonymousFolder = "/var/spool/cups-pdf/ANONYMOUS";

    // Why a server cannot run here; empty when it can.
    static QString cannotRun()
    {
        for (const char *f : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
                              "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd", "/usr/bin/pdftoppm"})
            if (!QFileInfo::exists(QString::fromLatin1(f)))
                return QStringLiteral("%1 is missing (scripts/install-deps.sh --test installs cups, "
                                      "printer-driver-cups-pdf and poppler-utils)")
                    .arg(QString::fromLatin1(f));
        if (geteuid() != 0)
            return QStringLiteral("the cups-pdf backend runs only for a scheduler started as root");
        return {};
    }

    CupsServer() : m_dir(QDir::tempPath() + QStringLiteral("/ruk-cups-XXXXXX")) {}
    ~CupsServer() { stop(); }

    // A word unique to this server, for job titles.
    QString token() const { return QFileInfo(m_dir.path()).fileName().remove(QLatin1Char('-')); }
    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString log() const
    {
        QFile f(m_dir.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
    }

    // Writes the configuration, starts the scheduler and adds the queues.
    bool setUp(QString *error)
    {
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        const QString d = m_dir.path();
        // Filters run as the scheduler's user "lp": they must reach the spool.
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
        for (const char *sub : {"spool", "tmp", "cache", "state", "log", "ppd"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        chmod(QFile::encodeName(d + QStringLiteral("/tmp")).constData(), 01777);
        write(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1\n"
                                                           "LogLevel debug\n"
                                                           "Browsing No\n"
                                                           "WebInterface No\n"
                                                           "DefaultAuthType None\n"
                                                           "JobRetryLimit 0\n"
                                                           "DirtyCleanInterval 0\n"
                                                           "<Location />\n  Order allow,deny\n  Allow all\n"
                                                           "</Location>\n"
                                                           "<Policy default>\n  <Limit All>\n"
                                                           "    Order deny,allow\n  </Limit>\n</Policy>\n")
                                                .arg(socket()));
        write(QStringLiteral("cups-files.conf"), QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\n"
                                                                "TempDir %1/tmp\nCacheDir %1/cache\n"
                                                                "StateDir %1/state\n"
                                                                "AccessLog %1/log/access_log\n"
                                                                "ErrorLog %1/log/error_log\n"
                                                                "PageLog %1/log/page_log\n"
                                                                "SystemGroup root\n")
                                                     .arg(d));
        // The same driver with an unprintable margin on A4.
        QFile ppd(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"));
        if (!ppd.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("cannot read the cups-pdf driver"));
        QByteArray margini = ppd.readAll();
        margini.replace("*ImageableArea A4/A4: \"0 0 595 842\"", "*ImageableArea A4/A4: \"12 18 583 824\"");
        QFile out(d + QStringLiteral("/ppd/margini.ppd"));
        if (!out.open(QIODevice::WriteOnly) || out.write(margini) != margini.size())
            return fail(error, QStringLiteral("cannot write the driver with margins"));
        out.close();
        margini.replace("*ImageableArea A4/A4: \"12 18 583 824\"", "*ImageableArea A4/A4: \"10 40 575 830\"");
        QFile storta(d + QStringLiteral("/ppd/storta.ppd"));
        if (!storta.open(QIODevice::WriteOnly) || storta.write(margini) != margini.size())
            return fail(error, QStringLiteral("cannot write the driver with unequal margins"));
        storta.close();

        if (!start(error))
            return false;
        cupsSetServer(QFile::encodeName(socket()).constData());
        cupsSetUser("ruk-prova-stampa");
        return lpadmin({QStringLiteral("-p"), QStringLiteral("RukPDF"), QStringLiteral("-E"),
                        QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                        QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")},
                       error) &&
               lpadmin({QStringLiteral("-p"), QStringLiteral("RukMargini"), QStringLiteral("-E"),
                        QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                        d + QStringLiteral("/ppd/margini.ppd")},
                       error) &&
               lpadmin({QStringLiteral("-p"), QStringLiteral("RukStorta"), QStringLiteral("-E"),
                        QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                        d + QStringLiteral("/ppd/storta.ppd")},
                       error) &&
               // Nothing listens on port 1: the device never answers.
               lpadmin({QStringLiteral("-p"), QStringLiteral("RukMuta"), QStringLiteral("-E"),
                        QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:1"), QStringLiteral("-P"),
                        QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")},
                       error);
    }

    bool start(QString *error)
    {
        m_cupsd = std::make_unique<QProcess>();
        m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd->start(QStringLiteral("/usr/sbin/cupsd"),
                       {QStringLiteral("-f"), QStringLiteral("-c"),
                        m_dir.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                        m_dir.filePath(QStringLiteral("cups-files.conf"))});
        // The limits only end a wait that went wrong: a loaded machine may
        // take long to start the scheduler, and the loop ends once it answers.
        if (!m_cupsd->waitForStarted(120000))
            return fail(error, QStringLiteral("cupsd did not start"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 180000) {
            if (http_t *h = httpConnect2(QFile::encodeName(socket()).constData(), 0, nullptr, AF_UNSPEC,
                                         HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr)) {
                httpClose(h);
                return true;
            }
            if (m_cupsd->state() == QProcess::NotRunning)
                return fail(error,
                            QStringLiteral("cupsd ended: ") + QString::fromUtf8(m_cupsd->readAll()) + log());
            QThread::msleep(50);
        }
        return fail(error, QStringLiteral("cupsd does not answer"));
    }

    void stop()
    {
        if (!m_cupsd)
            return;
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(15000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(5000);
        }
        m_cupsd.reset();
    }

    // Stops the scheduler's process where it is, or lets it go on: stopped,
    // it still accepts connections and never answers.
    void pause(bool on)
    {
        if (m_cupsd && m_cupsd->processId() > 0)
            ::kill(pid_t(m_cupsd->processId()), on ? SIGSTOP : SIGCONT);
    }

    // Runs one of the CUPS administration commands on this server.
    bool admin(const QString &program, QStringList args, QString *error = nullptr)
    {
        args.prepend(socket());
        args.prepend(QStringLiteral("-h"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return fail(error, program + QStringLiteral(": ") + QString::fromUtf8(p.readAll()));
        return true;
    }

    struct Job {
        int id = 0;
        QString title;
        int state = 0;
    };
    // A job of a queue by its id (id 0 when there is none).
    static Job job(const QString &queue, int id)
    {
        cups_job_t *jobs = nullptr;
        const int n =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        Job found;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == id)
                found = {jobs[i].id, QString::fromUtf8(jobs[i].title), int(jobs[i].state)};
        cupsFreeJobs(n, jobs);
        return found;
    }
    // The newest job of a queue (id 0 when none).
    static Job lastJob(const QString &queue)
    {
        cups_job_t *jobs = nullptr;
        const int n =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        Job last;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id > last.id)
                last = {jobs[i].id, QString::fromUtf8(jobs[i].title), int(jobs[i].state)};
        cupsFreeJobs(n, jobs);
        return last;
    }
    // The jobs of a queue whose name begins with the title, in any state.
    static QList<Job> jobsTitled(const QString &queue, const QString &title)
    {
        cups_job_t *jobs = nullptr;
        const int n =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        QList<Job> found;
        for (int i = 0; i < n; ++i)
            if (QString::fromUtf8(jobs[i].title).startsWith(title))
                found.append({jobs[i].id, QString::fromUtf8(jobs[i].title), int(jobs[i].state)});
        cupsFreeJobs(n, jobs);
        return found;
    }
    // Waits for a job to end; its final state (0 when the time ran out).
    static int waitJob(const QString &queue, int id, int ms = 90000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const Job j = job(queue, id);
            if (j.id == id && j.state >= IPP_JSTATE_STOPPED)
                return j.state;
            QThread::msleep(100);
        }
        return 0;
    }

    // A job title unique to this server and call: what, then a word that
    // cups-pdf keeps in its file name.
    QString uniqueTitle(const QString &what)
    {
        return what + QStringLiteral(" %1n%2").arg(token()).arg(++m_titles);
    }

    // The PDF cups-pdf wrote for the job titled uniqueTitle(); empty when none
    // within ms, which by default is far from what a loaded machine takes to
    // print (the wait ends once the file is there). The job's name may carry
    // the time after the title.
    QString output(const QString &title, int ms = 180000)
    {
        const QString word = title.section(QLatin1Char(' '), -1) + QLatin1Char('_');
        QElapsedTimer t;
        t.start();
        do {
            for (const QFileInfo &f : QDir(QString::fromLatin1(anonymousFolder)).entryInfoList(QDir::Files))
                if (f.fileName().contains(word)) {
                    m_outputs.append(f.filePath());
                    return f.filePath();
                }
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return {};
    }
    void removeOutputs()
    {
        for (const QString &f : m_outputs)
            QFile::remove(f);
        m_outputs.clear();
    }

private:
    static bool fail(QString *error, const QString &text)
    {
        if (error)
            *error = text;
        return false;
    }
    bool lpadmin(const QStringList &args, QString *error)
    {
        return admin(QStringLiteral("/usr/sbin/lpadmin"), args, error);
    }
    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_cupsd;
    QStringList m_outputs;
    int m_titles = 0;
};
