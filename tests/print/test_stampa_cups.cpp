// Printouts on real print queues: a private CUPS scheduler with cups-pdf
// queues (CupsServer.h). The page a queue prints is compared with the
// program's own PDF of the same printout, words and line widths; failures of
// the service and of the queue name are reported.
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

#include "CupsServer.h"
#include "Desktop.h"
#include "PdfText.h"
#include "Printer.h"
#include "Settings.h"
#include "Stampa.h"
#include "TestSupport.h"

using namespace pdftext;

namespace {

// A single scheduler is started for the whole suite and shared through the static server, while
// each test gets its own temporary folder. suPdf and suCoda send the same pagina to the program's
// PDF and to a queue, so the two results can be compared. The printer name, the print settings and
// the message list are global to the process, so SetUp and TearDown put them back around each
// test.
class StampaCupsTest : public ::testing::Test
{
protected:
    // Runs once before the first test. It only records what went wrong: a machine that cannot run
    // CUPS fills skipReason and leaves server null, while a scheduler that fails to start fills
    // setUpError and keeps server, so its log can be quoted and the object deleted later. SetUp
    // turns these into a skip or a failure.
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
    // The skip and the setup failure come before anything else: either one ends SetUp, and
    // googletest then leaves out the test body, so the bodies may use server without checking it.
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
    }
    // googletest calls this even after a skip or a failed SetUp, hence the check on server, which
    // is null when CUPS cannot run here. Clearing the printer name keeps a queue chosen by one
    // test from reaching the next.
    void TearDown() override
    {
        Printer::instance().restoreDefaults();
        Settings::instance().setPrinterName(QString());
        if (server)
            server->removeOutputs();
    }
    // Names only, without the folder, of the PDFs in Stampe under this test's data folder. An
    // empty list means that no printout was saved there.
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
        // Rules at y 100, 110, 120, 130 and 140 mm. The rules table in the comparison test repeats
        // these positions and widths, so a change here has to be made there too.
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
        // Back to the solid style, so that only the rule at y 180 is dashed.
        s.DrawStyle(0);
        s.PrintShape(30, 200, 60, 30, 5);
    }

    // Prints the page on the queue and returns what the queue printed.
    QString suCoda(const QString &queue, const QString &what, int *jobId = nullptr)
    {
        // Chosen before the Stampa is made, because its offsets follow the queue set at that
        // moment, as misura shows in the first test.
        Settings::instance().setPrinterName(queue);
        Stampa s;
        const QString title = server->uniqueTitle(what);
        pagina(s, title);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a failure the code runs on, so callers check the file or the
        // rendered page they get.
        EXPECT_TRUE(s.EndDoc()) << server->log().toStdString();
        // Taken right after EndDoc, so the newest job on the queue is this printout; another job
        // sent in between would be mistaken for it.
        const CupsServer::Job job = CupsServer::lastJob(queue);
        if (jobId)
            *jobId = job.id;
        // The output is looked up only after the job has ended, because printing goes on in the
        // service after EndDoc returns.
        EXPECT_EQ(CupsServer::waitJob(queue, job.id), IPP_JSTATE_COMPLETED) << server->log().toStdString();
        return server->output(title);
    }
    QString suPdf(const QString &what)
    {
        // With no printer name the printout goes to a PDF file, whose path Printer keeps as the
        // last one written.
        Settings::instance().setPrinterName(QString());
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
    // pagina writes 17 pieces of text separated by spaces. The floor of 12 keeps the word loop
    // below from passing on an empty or nearly empty list.
    ASSERT_GE(expected.size(), 12);
    const Raster ownPage = render(own, 1, 600);
    ASSERT_GT(ownPage.width, 0);

    for (const QString &queue : {QStringLiteral("RukPDF"), QStringLiteral("RukMargini")}) {
        SCOPED_TRACE(queue.toStdString());
        Settings::instance().setPrinterName(queue);
        const bool margini = queue == QLatin1String("RukMargini");
        const Stampa misura; // the queue's unprintable margins: 12 pt at the sides, 18 pt top and bottom
        // Points to millimetres: 12 * 25.4 / 72 is 4.23 mm at the sides and 18 * 25.4 / 72 is 6.35
        // mm at the top, both negative. RukPDF has no margins, so its offsets are 0.
        EXPECT_NEAR(misura.OffsetX(), margini ? -12 * 25.4 / 72 : 0, 0.01);
        EXPECT_NEAR(misura.OffsetY(), margini ? -18 * 25.4 / 72 : 0, 0.01);
        // The full A4 width on both queues: the unprintable margins move the offsets but do not
        // shrink the page width.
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
            // The word's box in the program's PDF, widened by half a millimetre on each side. Both
            // pages are searched in this same window, so ink shifted by less than that is still
            // found whole, well beyond the 0.2 mm accepted below.
            const QRectF area =
                QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax)).adjusted(-0.5, -0.5, 0.5, 0.5);
            const auto mine = inkBox(ownPage, area);
            const auto theirs = inkBox(page, area);
            ASSERT_TRUE(mine.has_value()) << w.text.toStdString();
            ASSERT_TRUE(theirs.has_value()) << w.text.toStdString() << " missing on the queue's page";
            // The largest of the four edge differences, so a word that is shifted and one that has
            // grown or shrunk both count. Left edges 0.04 mm apart and right edges 0.12 mm apart
            // give 0.12.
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
            // Measured at x 100 mm, which lies inside each of the listed rules. The dashed rule is
            // left out, since a gap could fall there.
            const auto mine = ruleThickness(ownPage, 100, r.y);
            const auto theirs = ruleThickness(page, 100, r.y);
            ASSERT_TRUE(mine && theirs) << "rule at " << r.y;
            // One unit of DrawWidth is 1/300 inch, two pixels at 600 dpi: width 1 should measure
            // 0.085 mm and width 10 0.847 mm. The tolerance is one pixel, 0.042 mm, with a
            // hundredth more for rounding.
            EXPECT_NEAR(*mine, r.drawWidth * 25.4 / 300, 1.01 * onePixel) << "PDF, rule at " << r.y;
            // Compared with the measured PDF and not with the nominal width, so this shows only
            // what the queue changed.
            EXPECT_NEAR(*theirs, *mine, 1.01 * onePixel) << "queue, rule at " << r.y;
            std::cout << queue.toStdString() << ": DrawWidth " << r.drawWidth << " at y " << r.y << ": PDF "
                      << *mine << " mm, queue " << *theirs << " mm\n";
        }
        // The dashed rule has gaps on paper too.
        int changes = 0;
        const double pxPerMm = 600 / 25.4;
        // At 23.6 pixels per millimetre this is row 4251. The scan reads two rows above and below
        // it, so a line displaced by a pixel or two is still met.
        const int y = int(180 * pxPerMm);
        for (int x = int(20 * pxPerMm); x < int(190 * pxPerMm); ++x) {
            bool dark = false;
            for (int dy = -2; dy <= 2; ++dy)
                dark = dark || page.dark(x, y + dy);
            bool before = false;
            for (int dy = -2; dy <= 2; ++dy)
                before = before || page.dark(x - 1, y + dy);
            // Counts each passage between ink and blank from one column to the next. A solid rule,
            // or none at all, gives no changes along this stretch; more than 20 means at least ten
            // separate dashes.
            changes += dark != before;
        }
        EXPECT_GT(changes, 20);
    }
}

TEST_F(StampaCupsTest, TheJobIsNamedByItsPrintout)
{
    // One second early, so that a file whose time is stored more coarsely than the clock still
    // counts as written by this test. Older files with the same name are left alone by the cleanup
    // at the end.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    Settings::instance().setPrinterName(QStringLiteral("RukPDF"));
    Stampa s;
    // A fixed title instead of one from uniqueTitle, because the job's name is compared with it
    // literally.
    s.Titolo(QStringLiteral("Scheda pratica 12"));
    s.PrintLeft(20, 20, "uno", 0, 0);
    ASSERT_TRUE(s.EndDoc());
    const CupsServer::Job job = CupsServer::lastJob(QStringLiteral("RukPDF"));
    EXPECT_EQ(job.title, "Scheda pratica 12");
    // Also makes the cleanup below effective: before the job is complete its file may not be there
    // yet.
    EXPECT_EQ(CupsServer::waitJob(QStringLiteral("RukPDF"), job.id), IPP_JSTATE_COMPLETED);
    // cups-pdf names its file after the job
    for (const QFileInfo &f :
         QDir(QString::fromLatin1(CupsServer::anonymousFolder)).entryInfoList(QDir::Files))
        if (f.fileName().startsWith(QStringLiteral("Scheda_pratica_12_")) && f.lastModified() >= started)
            QFile::remove(f.filePath());
}

// With queues present, a name the service does not know is reported once, as
// an unavailable printer, and nothing is printed anywhere.
TEST_F(StampaCupsTest, AnUnknownNameIsReportedAndPrintsNowhere)
{
    // The last job before the attempt. Finding the same id afterwards shows that the printout was
    // not sent to RukPDF instead.
    const int before = CupsServer::lastJob(QStringLiteral("RukPDF")).id;
    Settings::instance().setPrinterName(QStringLiteral("Stampante Inesistente"));
    Stampa s;
    s.PrintLeft(10, 10, "uno", 0, 0);
    // A second line on the same printout, so that a message for each print call would show up as
    // more than one.
    s.PrintLeft(10, 20, "due", 0, 0);
    EXPECT_FALSE(s.EndDoc());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].title, "VaziVezuz");
    EXPECT_TRUE(testsupport::messages()[0].text.contains(
        QStringLiteral("Stampante \"Stampante Inesistente\" non disponibile")))
        << testsupport::messages()[0].text.toStdString();
    // An unknown name does not fall back to a PDF either.
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(CupsServer::lastJob(QStringLiteral("RukPDF")).id, before);
}

// A job the queue never receives is reported, and the operator may keep the
// printout as a PDF; when the service is back, the next printout prints.
TEST_F(StampaCupsTest, AJobThatNeverReachesTheQueueIsReportedAndCanBeKept)
{
    // One way of losing a job: breakIt stops the service or the queue, mendIt undoes that, and
    // reason is the text expected in the message after the printer's name.
    struct Case {
        const char *what;
        std::function<void()> breakIt, mendIt;
        const char *reason;
    };
    const Case cases[] = {
        {"servizio fermo", [] { server->stop(); },
         [] {
             // The assertion leaves only this lambda, not the test; a restart that fails also
             // shows in the printout made after mendIt.
             QString error;
             ASSERT_TRUE(server->start(&error)) << error.toStdString();
         },
         "il servizio di stampa non risponde"},
        {"coda che rifiuta",
         [] { server->admin(QStringLiteral("/usr/sbin/cupsreject"), {QStringLiteral("RukPDF")}); },
         [] { server->admin(QStringLiteral("/usr/sbin/cupsaccept"), {QStringLiteral("RukPDF")}); },
         "il servizio di stampa ha rifiutato il lavoro"},
        // A paused printer keeps the job: it prints once the printer runs again.
        {"stampante ferma",
         [] { server->admin(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("RukPDF")}); },
         [] { server->admin(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("RukPDF")}); },
         "la stampante è ferma e il lavoro resta in coda"},
    };
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Settings::instance().setPrinterName(QStringLiteral("RukPDF"));
        Stampa s; // made while the service runs
        c.breakIt();
        // The same Stampa prints twice, once for each answer, so a failed EndDoc must leave it
        // ready for a new title and page.
        for (const int answer : {int(vb::Yes), int(vb::No)}) {
            testsupport::messages().clear();
            testsupport::answerNext({answer});
            // The folder keeps the PDFs saved in earlier cases, so the new file is found by
            // comparing with this list.
            const QStringList before = pdfs();
            s.Titolo(QStringLiteral("Scheda pratica 12"));
            s.PrintLeft(20, 20, "Riferimento Pratica : 12", 0, 0);
            s.PrintShape(15, 30, 180, 0, 0);
            // False even when the operator keeps the PDF: the printout still did not reach the
            // printer.
            EXPECT_FALSE(s.EndDoc());
            ASSERT_EQ(testsupport::messages().size(), 1);
            const MsgRecord &m = testsupport::messages()[0];
            EXPECT_TRUE(m.text.startsWith(
                QStringLiteral("La stampa \"Scheda pratica 12\" non è arrivata alla stampante \"RukPDF\": ") +
                QString::fromUtf8(c.reason)))
                << m.text.toStdString();
            EXPECT_TRUE(m.text.endsWith(QStringLiteral("Salvare la stampa come PDF nella cartella Stampe?")));
            // The low three bits of the message style hold the choice of buttons; the rest, such
            // as the icon, is not checked.
            EXPECT_EQ(m.style & 7, int(vb::YesNo));
            if (answer == vb::Yes) {
                ASSERT_EQ(pdfs().size(), before.size() + 1);
                QStringList now = pdfs();
                for (const QString &f : before)
                    now.removeAll(f);
                const QList<Word> kept = words(dir.filePath(QStringLiteral("Stampe/") + now.first()));
                const Word *w = find(kept, QStringLiteral("Riferimento"));
                ASSERT_NE(w, nullptr);
                // The saved PDF holds the page itself: the text stands at the 20 mm given to
                // PrintLeft.
                EXPECT_NEAR(w->xMin, 20, 0.5);
            } else {
                EXPECT_EQ(pdfs(), before);
            }
        }
        // Mended before the next case, which needs a working queue to make its Stampa. For the
        // paused printer this also releases the two jobs held during the answers, whichever answer
        // was given; the cleanup after the loop removes their files.
        c.mendIt();
        testsupport::messages().clear();
        // A new Stampa on the mended queue must print with no message. An empty result from suCoda
        // is caught by the width check on the rendered page.
        const QString printed = suCoda(QStringLiteral("RukPDF"), QStringLiteral("Ritorno"));
        EXPECT_TRUE(testsupport::messages().isEmpty());
        const Raster page = render(printed, 1, 600);
        ASSERT_GT(page.width, 0) << printed.toStdString();
        EXPECT_TRUE(inkBox(page, QRectF(130, 50, 30, 5)).has_value()); // "Targa : AB123CD"
    }
    // What the paused printer printed when it ran again.
    for (const QFileInfo &f :
         QDir(QString::fromLatin1(CupsServer::anonymousFolder)).entryInfoList(QDir::Files))
        if (f.fileName().startsWith(QStringLiteral("Scheda_pratica_12_")) && f.lastModified() >= started)
            QFile::remove(f.filePath());
}

} // namespace
