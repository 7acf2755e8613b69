// Printouts on real print queues: a private CUPS scheduler with cups-pdf
// queues (CupsServer.h). The page a queue prints is compared with the
// program's own PDF of the same printout, words and line widths; failures of
// the service and of the queue name are reported, and a job the queue has not
// printed is never reported as printed.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "CupsServer.h"
#include "Desktop.h"
#include "PdfText.h"
#include "PrintService.h"
#include "Printer.h"
#include "Settings.h"
#include "Stampa.h"
#include "TestSupport.h"

using namespace pdftext;

namespace {

// Runs `scatta` after `attesa` on a thread of its own, unless dismissed
// first.
class Guardiano
{
public:
    Guardiano(std::function<void()> scatta, std::chrono::milliseconds attesa)
        : m_thread([this, scatta = std::move(scatta), attesa] {
              std::unique_lock<std::mutex> l(m_mutex);
              if (!m_cv.wait_for(l, attesa, [this] { return m_congedato; })) {
                  m_scattato = true;
                  scatta();
              }
          })
    {
    }
    ~Guardiano() { congeda(); }
    Guardiano(const Guardiano &) = delete;
    Guardiano &operator=(const Guardiano &) = delete;
    // Whether it had gone off before being dismissed.
    bool congeda()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_congedato = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_scattato;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_congedato = false;
    bool m_scattato = false;
    std::thread m_thread; // last: starts once the rest is made
};

// A print service that takes every connection and never answers: a local
// socket nobody reads. Unlike a stopped scheduler it cannot answer late, go
// away or be slow to stop, whatever the machine's load.
class ServizioMuto
{
public:
    ServizioMuto()
    {
        m_path = m_dir.filePath(QStringLiteral("muto.sock"));
        const QByteArray path = QFile::encodeName(m_path);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        if (!m_dir.isValid() || size_t(path.size()) >= sizeof addr.sun_path)
            return;
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && (::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
                          ::listen(m_fd, 128) != 0)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ServizioMuto() { taci(); }
    ServizioMuto(const ServizioMuto &) = delete;
    ServizioMuto &operator=(const ServizioMuto &) = delete;
    bool pronto() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Closed: whoever still waits is cut off at once.
    void taci()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_fd = -1;
};

class StampaCupsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString why = CupsServer::cannotRun();
        if (!why.isEmpty()) {
            skipReason = why;
            return;
        }
        server = new CupsServer;
        QString error;
        if (!server->setUp(&error))
            setUpError = error + QStringLiteral("\n") + server->log();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << "no CUPS scheduler here: " << skipReason.toStdString();
        ASSERT_TRUE(setUpError.isEmpty()) << setUpError.toStdString();
        ASSERT_TRUE(dir.isValid());
        Printer::instance().setRecorder(nullptr);
        Printer::instance().restoreDefaults();
        Settings::instance().setDataFolder(dir.path());
        Settings::instance().setOpenPdfAfterPrint(false);
        testsupport::messages().clear();
        // A working queue completes its job well within this, even on a loaded machine.
        Printer::instance().setJobWaitMs(120000);
    }
    void TearDown() override
    {
        printservice::setAfterSendHook({});
        Printer::instance().restoreDefaults();
        Printer::instance().setJobWaitMs(15000);
        Settings::instance().setPrinterName(QString());
        if (server) {
            // A test that stopped half-way leaves no queue paused and no job waiting.
            server->admin(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("RukPDF")});
            server->admin(QStringLiteral("/usr/sbin/cupsaccept"), {QStringLiteral("RukPDF")});
            server->admin(QStringLiteral("/usr/bin/cancel"),
                          {QStringLiteral("-a"), QStringLiteral("RukMuta")});
            server->removeOutputs();
        }
    }
    // A working queue made the service's default.
    static bool codaPredefinita(const QString &queue)
    {
        return server->admin(QStringLiteral("/usr/sbin/lpadmin"),
                             {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                              QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")}) &&
               server->admin(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-d"), queue});
    }
    QStringList pdfs() const
    {
        return QDir(dir.filePath(QStringLiteral("Stampe"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    // A page of words and of rules 1, 2, 3, 5 and 10 pixels wide; also the
    // dossier sheet's thin-and-thick pair and a dashed rule.
    static void pagina(Stampa &s, const QString &titolo)
    {
        s.Titolo(titolo);
        s.FontName("Arial");
        s.FontBold(true);
        s.Fontsize(15);
        s.PrintLeft(75, 15, "SCHEDA PRATICA", 0, 0);
        s.FontBold(false);
        s.Fontsize(10);
        s.PrintLeft(16, 50, "Riferimento Pratica : 12", 0, 0);
        s.PrintLeft(130, 50, "Targa : AB123CD", 0, 0);
        s.PrintRight(190, 60, "1.234,56", 0, 0);
        s.PrintCentre(105, 70, "Perché l'età conta", 0);
        s.FontItalic(true);
        s.Fontsize(8);
        s.PrintLeft(16, 80, "condizioni generali di vendita", 0, 0);
        const qint16 widths[] = {1, 2, 3, 5, 10};
        for (int i = 0; i < 5; ++i) {
            s.DrawWidth(widths[i]);
            s.PrintShape(20, float(100 + 10 * i), 170, 0, 0);
        }
        s.DrawWidth(1);
        s.PrintShape(15, 160, 180, 0, 0);
        s.DrawWidth(3);
        s.PrintShape(15, 161, 180, 0, 0);
        s.DrawWidth(1);
        s.DrawStyle(1);
        s.PrintShape(15, 180, 180, 0, 0);
        s.DrawStyle(0);
        s.PrintShape(30, 200, 60, 30, 5);
    }

    // Prints the page on the queue and returns what the queue printed.
    QString suCoda(const QString &queue, const QString &what, int *jobId = nullptr)
    {
        Settings::instance().setPrinterName(queue);
        Stampa s;
        const QString title = server->uniqueTitle(what);
        pagina(s, title);
        EXPECT_TRUE(s.EndDoc()) << server->log().toStdString();
        const CupsServer::Job job = CupsServer::lastJob(queue);
        if (jobId)
            *jobId = job.id;
        EXPECT_EQ(CupsServer::waitJob(queue, job.id), IPP_JSTATE_COMPLETED) << server->log().toStdString();
        return server->output(title);
    }
    QString suPdf(const QString &what)
    {
        Settings::instance().setPrinterName(QString::fromLatin1(pdfPrinterName));
        Stampa s;
        pagina(s, server->uniqueTitle(what));
        EXPECT_TRUE(s.EndDoc());
        return Printer::instance().lastPdfFile();
    }

    static inline CupsServer *server = nullptr;
    static inline QString skipReason;
    static inline QString setUpError;
    QTemporaryDir dir;
};

TEST_F(StampaCupsTest, AQueuePrintsTheWordsAndLinesOfItsPdf)
{
    const QString own = suPdf(QStringLiteral("Confronto"));
    ASSERT_FALSE(own.isEmpty());
    const QList<Word> expected = words(own);
    ASSERT_GE(expected.size(), 12);
    const Raster ownPage = render(own, 1, 600);
    ASSERT_GT(ownPage.width, 0);

    for (const QString &queue : {QStringLiteral("RukPDF"), QStringLiteral("RukMargini")}) {
        SCOPED_TRACE(queue.toStdString());
        Settings::instance().setPrinterName(queue);
        const bool margini = queue == QLatin1String("RukMargini");
        const Stampa misura; // the queue's unprintable margins: 12 pt at the sides, 18 pt top and bottom
        EXPECT_NEAR(misura.OffsetX(), margini ? -12 * 25.4 / 72 : 0, 0.01);
        EXPECT_NEAR(misura.OffsetY(), margini ? -18 * 25.4 / 72 : 0, 0.01);
        EXPECT_NEAR(misura.PageWidth(), 210, 0.05);
        const QString printed = suCoda(queue, QStringLiteral("Confronto"));
        ASSERT_FALSE(printed.isEmpty()) << "cups-pdf wrote nothing\n" << server->log().toStdString();
        // cups-pdf's file holds the page as the queue's filters made it,
        // where the text may no longer be readable: words are compared by
        // their ink on the rendered pages.
        const Raster page = render(printed, 1, 600);
        ASSERT_GT(page.width, 0);
        double worst = 0;
        QString worstWord;
        for (const Word &w : expected) {
            const QRectF area =
                QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax)).adjusted(-0.5, -0.5, 0.5, 0.5);
            const auto mine = inkBox(ownPage, area);
            const auto theirs = inkBox(page, area);
            ASSERT_TRUE(mine.has_value()) << w.text.toStdString();
            ASSERT_TRUE(theirs.has_value()) << w.text.toStdString() << " missing on the queue's page";
            const double offset = std::max(
                {std::abs(theirs->left() - mine->left()), std::abs(theirs->top() - mine->top()),
                 std::abs(theirs->right() - mine->right()), std::abs(theirs->bottom() - mine->bottom())});
            if (offset > worst) {
                worst = offset;
                worstWord = w.text;
            }
        }
        // A few pixels of 1/600 inch: glyphs rasterised from other outlines.
        EXPECT_LT(worst, 0.2) << worstWord.toStdString();
        std::cout << queue.toStdString() << ": " << expected.size() << " words, largest ink offset " << worst
                  << " mm (" << worstWord.toStdString() << ")\n";

        const double onePixel = 25.4 / 600;
        struct Rule {
            double y;
            int drawWidth;
        };
        const Rule rules[] = {{100, 1}, {110, 2}, {120, 3}, {130, 5}, {140, 10}, {160, 1}, {161, 3}};
        for (const Rule &r : rules) {
            const auto mine = ruleThickness(ownPage, 100, r.y);
            const auto theirs = ruleThickness(page, 100, r.y);
            ASSERT_TRUE(mine && theirs) << "rule at " << r.y;
            EXPECT_NEAR(*mine, r.drawWidth * 25.4 / 300, 1.01 * onePixel) << "PDF, rule at " << r.y;
            EXPECT_NEAR(*theirs, *mine, 1.01 * onePixel) << "queue, rule at " << r.y;
            std::cout << queue.toStdString() << ": DrawWidth " << r.drawWidth << " at y " << r.y << ": PDF "
                      << *mine << " mm, queue " << *theirs << " mm\n";
        }
        // The dashed rule has gaps on paper too.
        int changes = 0;
        const double pxPerMm = 600 / 25.4;
        const int y = int(180 * pxPerMm);
        for (int x = int(20 * pxPerMm); x < int(190 * pxPerMm); ++x) {
            bool dark = false;
            for (int dy = -2; dy <= 2; ++dy)
                dark = dark || page.dark(x, y + dy);
            bool before = false;
            for (int dy = -2; dy <= 2; ++dy)
                before = before || page.dark(x - 1, y + dy);
            changes += dark != before;
        }
        EXPECT_GT(changes, 20);
    }
}

// The job carries the name its PDF would have: the printout's and its time.
TEST_F(StampaCupsTest, TheJobIsNamedByItsPrintout)
{
    Settings::instance().setPrinterName(QStringLiteral("RukPDF"));
    Stampa s;
    const QString unico = server->uniqueTitle(QStringLiteral("Fattura 3/2026"));
    s.Titolo(unico);
    s.PrintLeft(20, 20, "uno", 0, 0);
    ASSERT_TRUE(s.EndDoc());
    const CupsServer::Job job = CupsServer::lastJob(QStringLiteral("RukPDF"));
    const QString atteso = QString(unico).replace(u'/', u'-');
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^%1 \\d{8}-\\d{6}$").arg(QRegularExpression::escape(atteso)))
            .match(job.title)
            .hasMatch())
        << job.title.toStdString();
    EXPECT_EQ(CupsServer::waitJob(QStringLiteral("RukPDF"), job.id), IPP_JSTATE_COMPLETED);
    // cups-pdf names its file after the job
    const QString file = server->output(unico);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Fattura_3-2026_")))
        << file.toStdString();
}

// With queues present, a name the service does not know is reported once, as
// an unavailable printer, and nothing is printed anywhere.
TEST_F(StampaCupsTest, AnUnknownNameIsReportedAndPrintsNowhere)
{
    const int before = CupsServer::lastJob(QStringLiteral("RukPDF")).id;
    Settings::instance().setPrinterName(QStringLiteral("Stampante Inesistente"));
    Stampa s;
    s.PrintLeft(10, 10, "uno", 0, 0);
    s.PrintLeft(10, 20, "due", 0, 0);
    EXPECT_FALSE(s.EndDoc());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].title, "VaziVezuz");
    EXPECT_TRUE(testsupport::messages()[0].text.contains(
        QStringLiteral("Stampante \"Stampante Inesistente\" non disponibile")))
        << testsupport::messages()[0].text.toStdString();
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(CupsServer::lastJob(QStringLiteral("RukPDF")).id, before);
}

// A job the queue never receives is reported, and the operator may keep the
// printout as a PDF; when the service is back, the next printout prints.
TEST_F(StampaCupsTest, AJobThatNeverReachesTheQueueIsReportedAndCanBeKept)
{
    struct Case {
        const char *what;
        std::function<void()> breakIt, mendIt;
        const char *reason;
        const char *keeperSays; // the queue keeper's own words, shown too
    };
    const Case cases[] = {
        {"servizio fermo", [] { server->stop(); },
         [] {
             QString error;
             ASSERT_TRUE(server->start(&error)) << error.toStdString();
         },
         "il servizio di stampa non risponde", nullptr},
        {"coda che rifiuta",
         [] {
             server->admin(
                 QStringLiteral("/usr/sbin/cupsreject"),
                 {QStringLiteral("-r"), QStringLiteral("in manutenzione"), QStringLiteral("RukPDF")});
         },
         [] { server->admin(QStringLiteral("/usr/sbin/cupsaccept"), {QStringLiteral("RukPDF")}); },
         "il servizio di stampa ha rifiutato il lavoro: la stampante non accetta lavori (",
         "(in manutenzione)"},
    };
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Settings::instance().setPrinterName(QStringLiteral("RukPDF"));
        Stampa s; // made while the service runs
        c.breakIt();
        for (const int answer : {int(vb::Yes), int(vb::No)}) {
            testsupport::messages().clear();
            testsupport::answerNext({answer});
            const QStringList before = pdfs();
            s.Titolo(QStringLiteral("Scheda pratica 12"));
            s.PrintLeft(20, 20, "Riferimento Pratica : 12", 0, 0);
            s.PrintShape(15, 30, 180, 0, 0);
            EXPECT_FALSE(s.EndDoc());
            ASSERT_EQ(testsupport::messages().size(), 1);
            const MsgRecord &m = testsupport::messages()[0];
            EXPECT_TRUE(m.text.startsWith(
                QStringLiteral("La stampa \"Scheda pratica 12\" non è arrivata alla stampante \"RukPDF\": ") +
                QString::fromUtf8(c.reason)))
                << m.text.toStdString();
            if (c.keeperSays) {
                EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.keeperSays))) << m.text.toStdString();
            }
            EXPECT_TRUE(m.text.endsWith(QStringLiteral("Salvare la stampa come PDF nella cartella Stampe?")));
            EXPECT_EQ(m.style & 7, int(vb::YesNo));
            if (answer == vb::Yes) {
                ASSERT_EQ(pdfs().size(), before.size() + 1);
                QStringList now = pdfs();
                for (const QString &f : before)
                    now.removeAll(f);
                const QList<Word> kept = words(dir.filePath(QStringLiteral("Stampe/") + now.first()));
                const Word *w = find(kept, QStringLiteral("Riferimento"));
                ASSERT_NE(w, nullptr);
                EXPECT_NEAR(w->xMin, 20, 0.5);
            } else {
                EXPECT_EQ(pdfs(), before);
            }
        }
        c.mendIt();
        testsupport::messages().clear();
        const QString printed = suCoda(QStringLiteral("RukPDF"), QStringLiteral("Ritorno"));
        EXPECT_TRUE(testsupport::messages().isEmpty());
        const Raster page = render(printed, 1, 600);
        ASSERT_GT(page.width, 0) << printed.toStdString();
        EXPECT_TRUE(inkBox(page, QRectF(130, 50, 30, 5)).has_value()); // "Targa : AB123CD"
    }
    for (const QFileInfo &f :
         QDir(QString::fromLatin1(CupsServer::anonymousFolder)).entryInfoList(QDir::Files))
        if (f.fileName().startsWith(QStringLiteral("Scheda_pratica_12_")) && f.lastModified() >= started)
            QFile::remove(f.filePath());
}

// A paused queue keeps the job and prints it when it resumes. Offered as a
// PDF, the job is cancelled when the PDF is kept: one copy either way.
TEST_F(StampaCupsTest, APausedQueuePrintsItsJobOnceWhenItResumes)
{
    const QString queue = QStringLiteral("RukPDF");
    Settings::instance().setPrinterName(queue);
    ASSERT_TRUE(server->admin(QStringLiteral("/usr/sbin/cupsdisable"), {queue}));
    QString titoli[2];
    int jobs[2] = {0, 0};
    for (const int answer : {int(vb::No), int(vb::Yes)}) {
        SCOPED_TRACE(answer == vb::Yes ? "kept as PDF" : "left in the queue");
        const int k = answer == vb::Yes;
        testsupport::messages().clear();
        testsupport::answerNext({answer});
        Stampa s;
        titoli[k] = server->uniqueTitle(QStringLiteral("Pausa"));
        pagina(s, titoli[k]);
        EXPECT_FALSE(s.EndDoc());
        ASSERT_EQ(testsupport::messages().size(), 1);
        const QString text = testsupport::messages()[0].text;
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("La stampa \"%1\" è stata inviata alla stampante, non ancora "
                                           "stampata: la stampante \"RukPDF\" è in pausa: il lavoro resta "
                                           "in coda e sarà stampato quando la stampante riprenderà")
                                .arg(titoli[k])))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(
            "Annullare il lavoro in coda e salvare la stampa come PDF nella cartella Stampe?")));
        jobs[k] = CupsServer::lastJob(queue).id;
        EXPECT_EQ(pdfs().size(), size_t(k));
    }
    EXPECT_EQ(CupsServer::job(queue, jobs[0]).state, IPP_JSTATE_PENDING);
    EXPECT_EQ(CupsServer::job(queue, jobs[1]).state, IPP_JSTATE_CANCELED);
    ASSERT_TRUE(server->admin(QStringLiteral("/usr/sbin/cupsenable"), {queue}));
    EXPECT_EQ(CupsServer::waitJob(queue, jobs[0]), IPP_JSTATE_COMPLETED) << server->log().toStdString();
    EXPECT_FALSE(server->output(titoli[0]).isEmpty());
    EXPECT_TRUE(server->output(titoli[1], 2000).isEmpty()); // the kept one never printed
}

// A device that never answers: the job waits in the queue and the operator
// is told so, with the queue's state in Italian; never that it printed.
// The device never answers: the job is in progress, being sent to it. It is
// reported as not yet printed and never offered as a PDF, which would make
// the printout twice once the device takes it.
TEST_F(StampaCupsTest, AJobOnADeviceThatNeverAnswersIsReportedAsPrintingWithoutAnOffer)
{
    const QString queue = QStringLiteral("RukMuta");
    Settings::instance().setPrinterName(queue);
    // Long enough for a loaded machine to hand the job to the device:
    // before, it is only waiting in the queue.
    Printer::instance().setJobWaitMs(20000);
    testsupport::messages().clear();
    // Meanwhile the event loop runs (the windows keep drawing) and a small
    // window names the printout awaited.
    // Looked at all along: when it shows depends on the machine, not what it says.
    QStringList attese;
    QTimer guarda;
    guarda.setInterval(100);
    QObject::connect(&guarda, &QTimer::timeout, [&attese] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AttesaStampa") && w->isVisible())
                if (const QString t = qobject_cast<QLabel *>(w)->text(); !attese.contains(t))
                    attese << t;
    });
    guarda.start();
    Stampa s;
    pagina(s, QStringLiteral("Scheda pratica 12"));
    EXPECT_FALSE(s.EndDoc());
    guarda.stop();
    EXPECT_TRUE(attese.contains(
        QStringLiteral("Attendere: invio della stampa \"Scheda pratica 12\" alla stampante \"RukMuta\"…")))
        << attese.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(testsupport::messages().size(), 1);
    const QString text = testsupport::messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral(
        "La stampa \"Scheda pratica 12\" è in corso sulla stampante \"RukMuta\", non ancora completata: ")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("PDF"))) << text.toStdString();
    EXPECT_EQ(testsupport::messages()[0].style & 0xF, int(vb::OKOnly));
    const CupsServer::Job job = CupsServer::lastJob(queue);
    EXPECT_EQ(job.state, int(IPP_JSTATE_PROCESSING));
    EXPECT_TRUE(pdfs().isEmpty());
    server->admin(QStringLiteral("/usr/bin/cancel"), {QStringLiteral("-a"), queue});
}

// A service that accepts connections and never answers: every request gives
// up after its own time limit. A named queue is "the print service does not
// answer" with the PDF offered, never an unknown printer; the system's
// default printer makes a PDF and says so. The service is a socket nobody
// reads, so nothing in it depends on how fast the machine is: the program
// can only give up, however late, and the guard is minutes away.
TEST_F(StampaCupsTest, AServiceThatDoesNotAnswerIsToldWithinTheTimeLimit)
{
    ServizioMuto muto;
    ASSERT_TRUE(muto.pronto()) << strerror(errno);
    printservice::setRequestLimitMs(1500);
    struct Caso {
        const char *nome;
        QString stampante;
        int risposta; // to the offer of a PDF; -1: none expected
        bool stampata;
        QString messaggio;
    };
    const Caso casi[] = {
        {"named queue", QStringLiteral("RukPDF"), int(vb::Yes), false,
         QStringLiteral(
             "La stampa \"Muto\" non è arrivata alla stampante \"RukPDF\": il servizio di stampa non "
             "risponde\n\nSalvare la stampa come PDF nella cartella Stampe?")},
        {"system default", QString(), -1, true,
         QStringLiteral("Il servizio di stampa non risponde: la stampa è stata salvata come PDF in ")},
    };
    const QByteArray servizio = cupsServer();
    cupsSetServer(QFile::encodeName(muto.path()).constData());
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Settings::instance().setPrinterName(c.stampante);
        testsupport::messages().clear();
        if (c.risposta >= 0)
            testsupport::answerNext({c.risposta});
        const qsizetype prima = pdfs().size();
        bool stampata = false;
        bool lasciatoDalGuardiano = false;
        {
            // A call waiting for its answer would wait for good: minutes on,
            // the guard cuts the service off.
            Guardiano guardiano([&muto] { muto.taci(); }, std::chrono::minutes(4));
            Stampa s;
            pagina(s, QStringLiteral("Muto"));
            stampata = s.EndDoc();
            lasciatoDalGuardiano = guardiano.congeda();
        }
        EXPECT_EQ(stampata, c.stampata);
        // The look-ups of the queue and the sending, each cut at its limit:
        // the call gave up on its own while the service still held it.
        EXPECT_FALSE(lasciatoDalGuardiano);
        ASSERT_EQ(testsupport::messages().size(), 1);
        const QString text = testsupport::messages()[0].text;
        EXPECT_TRUE(text.startsWith(c.messaggio)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("non disponibile"))) << text.toStdString();
        EXPECT_EQ(pdfs().size(), prima + 1);
    }
    cupsSetServer(servizio.constData());
    printservice::setRequestLimitMs(4000);
}

// The service stops once it has the job: not reported as printed, and not
// offered as a PDF, since the job cannot be cancelled and prints when the
// service is back.
TEST_F(StampaCupsTest, AServiceThatStopsMidJobIsReportedAsNotYetPrinted)
{
    const QString queue = QStringLiteral("RukPDF");
    Settings::instance().setPrinterName(queue);
    ASSERT_TRUE(server->admin(QStringLiteral("/usr/sbin/cupsdisable"), {queue})); // the job stays pending
    printservice::setAfterSendHook([] { server->stop(); });
    Stampa s;
    const QString titolo = server->uniqueTitle(QStringLiteral("Servizio"));
    pagina(s, titolo);
    EXPECT_FALSE(s.EndDoc());
    printservice::setAfterSendHook({});
    ASSERT_EQ(testsupport::messages().size(), 1);
    const QString text = testsupport::messages()[0].text;
    EXPECT_TRUE(
        text.contains(QStringLiteral("La stampa \"%1\" è stata inviata alla stampante, non ancora stampata: "
                                     "il servizio di stampa non risponde più")
                          .arg(titolo)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("PDF")));
    EXPECT_TRUE(pdfs().isEmpty());

    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    ASSERT_TRUE(server->admin(QStringLiteral("/usr/sbin/cupsenable"), {queue}));
    server->admin(QStringLiteral("/usr/bin/cancel"), {QStringLiteral("-a"), queue});
}

// A service that hangs (its process stopped) while a printout is looked up
// and sent, and comes back once the program gave up: told that the printout
// did not arrive, nothing of it ever prints, and what it left in the queue is
// cancelled; the PDF kept is the only copy. While it waits, a small window
// says what is awaited, from the first look-up of the queue on.
TEST_F(StampaCupsTest, ARequestGivenUpOnAHungServiceNeverPrintsWhenItIsBack)
{
    printservice::setRequestLimitMs(1500);
    const QString queue = QStringLiteral("RukPDF");
    Settings::instance().setPrinterName(queue);
    testsupport::messages().clear();
    testsupport::answerNext({int(vb::Yes)});
    QStringList attese; // what the waiting window said, looked at while the program waited
    QTimer guarda;
    guarda.setInterval(100);
    QObject::connect(&guarda, &QTimer::timeout, [&attese] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AttesaStampa") && w->isVisible())
                if (const QString t = qobject_cast<QLabel *>(w)->text(); !attese.contains(t))
                    attese << t;
    });
    const QString titolo = server->uniqueTitle(QStringLiteral("Ripresa"));
    server->pause(true);
    guarda.start();
    bool stampata = true;
    {
        Stampa s; // looks the queue up
        pagina(s, titolo);
        stampata = s.EndDoc();
    }
    guarda.stop();
    server->pause(false);
    printservice::setRequestLimitMs(4000);
    EXPECT_FALSE(stampata);
    ASSERT_EQ(testsupport::messages().size(), 1);
    const QString text = testsupport::messages()[0].text;
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("La stampa \"%1\" non è arrivata alla stampante \"RukPDF\": il "
                                       "servizio di stampa non risponde")
                            .arg(titolo)))
        << text.toStdString();
    EXPECT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(attese.contains(QStringLiteral("Attendere: ricerca della stampante \"RukPDF\"…")))
        << attese.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(attese.contains(
        QStringLiteral("Attendere: invio della stampa \"%1\" alla stampante \"RukPDF\"…").arg(titolo)))
        << attese.join(QLatin1Char('|')).toStdString();

    // The service, back, has read what was sent to it while it hung: the
    // next printout prints, the one given up never does.
    // (Found by its title: the service may number the job it was sent while
    // it hung after this one.)
    const QString dopo = server->uniqueTitle(QStringLiteral("Dopo"));
    {
        Stampa s;
        pagina(s, dopo);
        EXPECT_TRUE(s.EndDoc()) << server->log().toStdString();
    }
    EXPECT_FALSE(server->output(dopo, 90000).isEmpty());
    QElapsedTimer t;
    t.start();
    QList<CupsServer::Job> lasciati = CupsServer::jobsTitled(queue, titolo + QLatin1Char(' '));
    const auto annullati = [&lasciati] {
        return std::all_of(lasciati.begin(), lasciati.end(),
                           [](const CupsServer::Job &j) { return j.state == IPP_JSTATE_CANCELED; });
    };
    while (!annullati() && t.elapsed() < 90000) {
        QThread::msleep(200);
        lasciati = CupsServer::jobsTitled(queue, titolo + QLatin1Char(' '));
    }
    for (const CupsServer::Job &j : lasciati)
        EXPECT_EQ(j.state, int(IPP_JSTATE_CANCELED)) << j.title.toStdString();
    EXPECT_TRUE(server->output(titolo, 2000).isEmpty());
}

// Queues with unequal margins, and a service that did not answer when the
// window opened or when it printed: every word lands where it does in the
// program's own PDF, on paper and in the kept PDF, in portrait and in
// landscape.
TEST_F(StampaCupsTest, WordsLandWhereThePrintoutPutsThemWhateverTheQueueAndItsState)
{
    struct Case {
        const char *what;
        const char *queue;
        int orientation;
        bool downWhenMade; // the service stopped when the object was made
        bool downWhenPrinting;
    };
    const Case cases[] = {
        {"storta verticale", "RukStorta", 1, false, false},
        {"storta orizzontale", "RukStorta", 2, false, false},
        {"margini orizzontale", "RukMargini", 2, false, false},
        {"servizio fermo all'apertura", "RukMargini", 1, true, false},
        {"servizio fermo alla stampa", "RukMargini", 1, false, true},
        {"servizio fermo alla stampa, orizzontale", "RukStorta", 2, false, true},
    };
    // A listing's page: its title at the very top, words near every edge.
    const auto disegna = [](Stampa &s, const QString &titolo, int orientation) {
        const bool landscape = orientation == 2;
        s.Titolo(titolo);
        s.Orientation(orientation);
        s.Fontsize(12);
        s.PrintCentre(landscape ? 148.5f : 105, 5, "TITOLO", 0);
        s.PrintLeft(20, 30, "Sinistra", 0, 0);
        s.PrintRight(landscape ? 277 : 190, 60, "Destra", 0, 0);
        s.PrintLeft(20, landscape ? 185 : 272, "Fondo", 0, 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString own = [&] {
            Settings::instance().setPrinterName(QString::fromLatin1(pdfPrinterName));
            Stampa s;
            disegna(s, server->uniqueTitle(QStringLiteral("Proprio")), c.orientation);
            EXPECT_TRUE(s.EndDoc());
            return Printer::instance().lastPdfFile();
        }();
        const QList<Word> expected = words(own);
        const Raster ownPage = render(own, 1, 300);
        ASSERT_GT(ownPage.width, 0);

        const QString queue = QString::fromUtf8(c.queue);
        Settings::instance().setPrinterName(queue);
        testsupport::messages().clear();
        const QStringList before = pdfs();
        QString error;
        if (c.downWhenMade)
            server->stop();
        Stampa s; // the window's object, made in portrait
        if (c.downWhenMade) {
            ASSERT_TRUE(server->start(&error)) << error.toStdString();
        }
        if (c.downWhenPrinting)
            server->stop();
        const QString titolo = server->uniqueTitle(QStringLiteral("Posizioni"));
        disegna(s, titolo, c.orientation);
        QString file;
        if (c.downWhenPrinting) {
            testsupport::answerNext({vb::Yes});
            EXPECT_FALSE(s.EndDoc());
            ASSERT_TRUE(server->start(&error)) << error.toStdString();
            QStringList now = pdfs();
            for (const QString &f : before)
                now.removeAll(f);
            ASSERT_EQ(now.size(), 1);
            file = dir.filePath(QStringLiteral("Stampe/") + now.first());
        } else {
            EXPECT_TRUE(s.EndDoc()) << server->log().toStdString();
            EXPECT_TRUE(testsupport::messages().isEmpty());
            // Read once written whole: the file is there while it is written.
            EXPECT_EQ(CupsServer::waitJob(queue, CupsServer::lastJob(queue).id), IPP_JSTATE_COMPLETED)
                << server->log().toStdString();
            file = server->output(titolo);
        }
        ASSERT_FALSE(file.isEmpty()) << server->log().toStdString();
        const Raster page = render(file, 1, 300);
        // A queue prints a landscape page turned a quarter anticlockwise on
        // portrait paper: its top along the paper's left edge.
        const bool turned = page.width == ownPage.height && page.width != ownPage.width;
        const double paperHeight = ownPage.width * 25.4 / ownPage.dpi;
        const auto onPaper = [&](const QRectF &r) {
            return turned ? QRectF(QPointF(r.top(), paperHeight - r.right()),
                                   QPointF(r.bottom(), paperHeight - r.left()))
                          : r;
        };
        ASSERT_TRUE(turned || (page.width == ownPage.width && page.height == ownPage.height));
        EXPECT_EQ(turned, c.orientation == 2 && !c.downWhenPrinting);
        for (const QString &text : {QStringLiteral("TITOLO"), QStringLiteral("Sinistra"),
                                    QStringLiteral("Destra"), QStringLiteral("Fondo")}) {
            const Word *w = find(expected, text);
            ASSERT_NE(w, nullptr) << text.toStdString();
            const QRectF area =
                QRectF(QPointF(w->xMin, w->yMin), QPointF(w->xMax, w->yMax)).adjusted(-2, -2, 2, 2);
            const auto ownInk = inkBox(ownPage, area);
            const auto theirs = inkBox(page, onPaper(area));
            ASSERT_TRUE(ownInk.has_value()) << text.toStdString();
            ASSERT_TRUE(theirs.has_value()) << text.toStdString() << " missing in " << file.toStdString();
            const QRectF mine = onPaper(*ownInk);
            EXPECT_NEAR(theirs->left(), mine.left(), 0.3) << text.toStdString();
            EXPECT_NEAR(theirs->top(), mine.top(), 0.3) << text.toStdString();
            EXPECT_NEAR(theirs->right(), mine.right(), 0.3) << text.toStdString();
            EXPECT_NEAR(theirs->bottom(), mine.bottom(), 0.3) << text.toStdString();
        }
    }
}

// With no printer named the service's default queue prints; "PDF" asks for
// PDFs; the setting is read for every printout.
TEST_F(StampaCupsTest, WithoutANameTheDefaultQueuePrints)
{
    const QString queue = QStringLiteral("RukPredefinita");
    ASSERT_TRUE(codaPredefinita(queue));
    Stampa s;
    struct Case {
        const char *setting;
        bool queued;
    };
    const Case cases[] = {{"", true}, {"PDF", false}, {"pdf", false}, {"", true}};
    int lastJob = CupsServer::lastJob(queue).id;
    size_t files = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        Settings::instance().setPrinterName(QString::fromUtf8(c.setting)); // changed while the program runs
        const QString titolo = server->uniqueTitle(QStringLiteral("Predefinita"));
        s.Titolo(titolo);
        s.PrintLeft(20, 20, "uno", 0, 0);
        EXPECT_TRUE(s.EndDoc()) << server->log().toStdString();
        const CupsServer::Job job = CupsServer::lastJob(queue);
        if (c.queued) {
            EXPECT_GT(job.id, lastJob);
            EXPECT_TRUE(job.title.startsWith(titolo + QLatin1Char(' '))) << job.title.toStdString();
            EXPECT_EQ(CupsServer::waitJob(queue, job.id), IPP_JSTATE_COMPLETED);
            EXPECT_FALSE(server->output(titolo).isEmpty());
        } else {
            EXPECT_EQ(job.id, lastJob);
            ++files;
        }
        lastJob = job.id;
        EXPECT_EQ(size_t(pdfs().size()), files);
    }
    server->admin(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-x"), queue});
    EXPECT_TRUE(printservice::defaultQueue().isEmpty());
}

// The default queue removed while the program runs: with no printer named,
// the next printout is kept as a PDF in Stampe and the operator is told so
// and where, once; the printout after it again, with nothing printed.
TEST_F(StampaCupsTest, ADefaultQueueRemovedWhileRunningLeavesAPdfAndSaysWhere)
{
    const QString queue = QStringLiteral("RukSparita");
    const int altraCoda = CupsServer::lastJob(QStringLiteral("RukPDF")).id;
    ASSERT_TRUE(codaPredefinita(queue));
    Settings::instance().setPrinterName(QString());
    Stampa s;
    const QString prima = server->uniqueTitle(QStringLiteral("Prima"));
    s.Titolo(prima);
    s.PrintLeft(20, 20, "uno", 0, 0);
    EXPECT_TRUE(s.EndDoc()) << server->log().toStdString();
    const CupsServer::Job job = CupsServer::lastJob(queue);
    EXPECT_EQ(CupsServer::waitJob(queue, job.id), IPP_JSTATE_COMPLETED);
    EXPECT_TRUE(testsupport::messages().isEmpty());

    ASSERT_TRUE(server->admin(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-x"), queue}));
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        testsupport::messages().clear();
        s.Titolo(QStringLiteral("Scheda pratica 12"));
        s.PrintLeft(20, 20, "Riferimento Pratica : 12", 0, 0);
        EXPECT_TRUE(s.EndDoc());
        ASSERT_EQ(pdfs().size(), volta);
        ASSERT_EQ(testsupport::messages().size(), 1);
        const QString atteso =
            QStringLiteral("La stampante predefinita \"RukSparita\" non è più disponibile: la stampa è stata "
                           "salvata come PDF in ") +
            QDir::toNativeSeparators(dir.filePath(QStringLiteral("Stampe")));
        EXPECT_TRUE(testsupport::messages()[0].text.startsWith(atteso))
            << testsupport::messages()[0].text.toStdString();
        const QString file = Printer::instance().lastPdfFile();
        EXPECT_TRUE(testsupport::messages()[0].text.contains(QDir::toNativeSeparators(file)));
        const Word *w = find(words(file), QStringLiteral("Riferimento"));
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->xMin, 20, 0.5);
    }
    EXPECT_EQ(CupsServer::lastJob(QStringLiteral("RukPDF")).id, altraCoda); // nothing printed elsewhere
    // PDFs asked for by name afterwards: nothing to tell.
    testsupport::messages().clear();
    Settings::instance().setPrinterName(QString::fromLatin1(pdfPrinterName));
    s.Titolo(QStringLiteral("Scheda pratica 13"));
    s.PrintLeft(20, 20, "Riferimento Pratica : 13", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    EXPECT_EQ(pdfs().size(), 3);
    EXPECT_TRUE(testsupport::messages().isEmpty()) << testsupport::messageTexts().join(" | ").toStdString();
}

// No printer named and no default queue on the machine: the printout is kept
// as a PDF in Stampe, and the operator is told so and where.
TEST_F(StampaCupsTest, WithNoPrinterAtAllThePdfIsNamed)
{
    Settings::instance().setPrinterName(QString());
    ASSERT_TRUE(printservice::defaultQueue().isEmpty());
    Stampa s;
    s.Titolo(QStringLiteral("Scheda pratica 14"));
    s.PrintLeft(20, 20, "Riferimento Pratica : 14", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    ASSERT_EQ(pdfs().size(), 1);
    ASSERT_EQ(testsupport::messages().size(), 1) << testsupport::messageTexts().join(" | ").toStdString();
    EXPECT_EQ(testsupport::messages()[0].text,
              QStringLiteral("Nessuna stampante scelta e nessuna stampante predefinita: la stampa è stata "
                             "salvata come PDF in ") +
                  QDir::toNativeSeparators(Printer::instance().lastPdfFile()));
}

// The default queue seen as the program starts and removed before its
// first printout: that printout, too, is kept as a PDF and the operator is
// told which printer is gone and where the file is.
TEST_F(StampaCupsTest, ADefaultQueueRemovedBeforeTheFirstPrintoutIsNamedToo)
{
    const QString queue = QStringLiteral("RukSparitaSubito");
    ASSERT_TRUE(codaPredefinita(queue));
    Settings::instance().setPrinterName(QString());
    Printer::instance().noteDefaultQueue(); // as the program starts
    while (!Printer::instance().defaultQueueNoted())
        QThread::msleep(20);
    ASSERT_TRUE(server->admin(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-x"), queue}));

    Stampa s;
    s.Titolo(QStringLiteral("Elenco veicoli"));
    s.PrintLeft(20, 20, "Listino veicoli", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    ASSERT_EQ(pdfs().size(), 1);
    ASSERT_EQ(testsupport::messages().size(), 1) << testsupport::messageTexts().join(" | ").toStdString();
    const QString file = QDir::toNativeSeparators(Printer::instance().lastPdfFile());
    const QString testo = testsupport::messages()[0].text;
    EXPECT_TRUE(testo.startsWith(QStringLiteral("La stampante predefinita \"RukSparitaSubito\" non è più "
                                                "disponibile: la stampa è stata salvata come PDF in ") +
                                 file))
        << testo.toStdString();
}

} // namespace
