// Printouts without a printer: one PDF per job in <data>/Stampe, checked with
// poppler's pdftotext (positions) and pdffonts (embedded faces).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Desktop.h"
#include "Printer.h"
#include "Settings.h"
#include "Stampa.h"
#include "TestSupport.h"

namespace {

// PDF measures in points, 72 to the inch of 25.4 mm, so a word at 212.6 pt comes out at 75 mm, the
// unit the print calls use.
constexpr double mmPerPt = 25.4 / 72;

// One word as laid out on the page, its box measured from the top left corner, with y growing
// downwards.
struct Word {
    int page;
    QString text;
    double xMin, yMin, xMax, yMax; // mm
};

// Returns standard output only. A program that cannot start, runs past 60 seconds or exits
// non-zero yields an empty string, so callers must treat empty output as a failure.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Words of every page with their boxes, from pdftotext -bbox.
QList<Word> words(const QString &pdf)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Page tags and words share one pattern so that a single pass meets them in document order;
    // groups 1 to 4 are the box, 5 the text. The text stays as the HTML has it, so an escaped
    // character such as an ampersand would not be decoded.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> result;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            // Counted before the page's words are read, so the first page is 1.
            ++page;
            continue;
        }
        result.append({page, m.captured(5), m.captured(1).toDouble() * mmPerPt,
                       m.captured(2).toDouble() * mmPerPt, m.captured(3).toDouble() * mmPerPt,
                       m.captured(4).toDouble() * mmPerPt});
    }
    return result;
}

// Exact match, first one in page order, null when absent. The pointer goes into the caller's list
// and is valid only while that list lives.
const Word *find(const QList<Word> &list, const QString &text)
{
    for (const Word &w : list)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Printer, Settings, the message list and the file opener outlive a single test, so they are reset
// around each one; the data folder is new every time.
class StampaPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Printer::instance().setRecorder(nullptr);
        Printer::instance().restoreDefaults();
        Settings::instance().setDataFolder(dir.path());
        // With no printer name the job becomes a PDF; a name is looked up as a printer instead.
        Settings::instance().setPrinterName(QString());
        testsupport::messages().clear();
    }
    void TearDown() override
    {
        Printer::instance().restoreDefaults();
        Settings::instance().setOpenPdfAfterPrint(false);
        // Replaces an opener that may still hold a reference to a finished test's local list.
        setFileOpener([](const QString &) { return true; });
    }
    QStringList pdfs() const
    {
        // A folder not yet made lists as empty, so this also works before the first job.
        return QDir(dir.filePath(QStringLiteral("Stampe"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    QTemporaryDir dir;
};

TEST_F(StampaPdfTest, TextLandsAtItsMillimetrePositionOnEachPage)
{
    QStringList opened;
    Settings::instance().setOpenPdfAfterPrint(true);
    setFileOpener([&opened](const QString &path) {
        opened.append(path);
        return true;
    });

    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0, LarghezzaUtile = 0;
    ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
    EXPECT_NEAR(LarghezzaUtile, 180, 0.001); // a PDF has no unprintable margin
    Stampa &s = *objStampa;
    s.FontName("Arial");
    s.FontBold(true);
    s.Fontsize(15);
    s.PrintLeft(75, 15, "SCHEDA", 0, 0);
    s.FontBold(false);
    s.Fontsize(10);
    s.PrintLeft(113, 65, "Spett.le", 0, 0);
    s.PrintRight(190, 146, "1.500,00", 0, 0);
    s.PrintCentre(105, 100, "CENTRO", 0);
    s.DrawWidth(3);
    s.PrintShape(15, 125, 180, 0, 0);
    s.PrintShape(20, 200, 40, 20, 5);
    s.NewPage();
    // The line break must start a second line at the same left edge, one text height lower.
    s.PrintLeft(16, 220, "Seconda\r\npagina", 0, 0);
    ASSERT_TRUE(s.EndDoc());

    const QString file = Printer::instance().lastPdfFile();
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_EQ(QFileInfo(file).fileName(), pdfs().first());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{8}-\d{6}-\d{3}\.pdf$)")).match(pdfs().first()).hasMatch());
    EXPECT_EQ(opened, QStringList({file}));
    EXPECT_TRUE(testsupport::messages().isEmpty());

    const QList<Word> list = words(file);
    ASSERT_FALSE(list.isEmpty()) << "pdftotext produced nothing";
    struct Expect {
        const char *text;
        int page;
        double left, top; // mm; left < 0: check the right end at -left instead
    };
    // A right-aligned text is known by its end: -190 makes the loop compare xMax with 190 and
    // ignore xMin.
    const Expect expected[] = {
        {"SCHEDA", 1, 75, 15},
        {"Spett.le", 1, 113, 65},
        {"1.500,00", 1, -190, 146},
        {"Seconda", 2, 16, 220},
        {"pagina", 2, 16, 220 + s.TextHeight("x")},
    };
    const double tol = 0.5;
    for (const Expect &e : expected) {
        // ASSERT rather than EXPECT, since the pointer is dereferenced just below.
        const Word *w = find(list, e.text);
        ASSERT_NE(w, nullptr) << e.text;
        EXPECT_EQ(w->page, e.page) << e.text;
        if (e.left >= 0)
            EXPECT_NEAR(w->xMin, e.left, tol) << e.text;
        else
            EXPECT_NEAR(w->xMax, -e.left, tol) << e.text;
        EXPECT_NEAR(w->yMin, e.top, tol) << e.text;
    }
    const Word *centre = find(list, QStringLiteral("CENTRO"));
    ASSERT_NE(centre, nullptr);
    // The middle of the box is compared, so the width of the text does not matter.
    EXPECT_NEAR((centre->xMin + centre->xMax) / 2, 105, tol);

    // Arial is expected to come out as Liberation Sans. The names are searched as substrings
    // because an embedded subset carries a prefix before the face name.
    const QString fonts = run(QStringLiteral("pdffonts"), {file});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
}

TEST_F(StampaPdfTest, EachJobIsItsOwnFileAndAnAbandonedJobLeavesNone)
{
    Stampa s;
    s.PrintLeft(10, 10, "primo", 0, 0);
    s.EndDoc();
    // The same object serves again: printing after EndDoc opens a new job with its own file.
    s.PrintLeft(10, 10, "secondo", 0, 0);
    s.EndDoc();
    EXPECT_EQ(pdfs().size(), 2);
    s.PrintLeft(10, 10, "abbandonato", 0, 0);
    s.KillDoc();
    EXPECT_EQ(pdfs().size(), 2);
    // The abandoned job must not replace the last file's name either. The list is a temporary, so
    // the pointer is only tested for null.
    EXPECT_TRUE(find(words(Printer::instance().lastPdfFile()), QStringLiteral("secondo")));
}

TEST_F(StampaPdfTest, AFolderThatCannotBeMadeIsReportedOnceAndTheJobFails)
{
    // A file where the Stampe folder should be.
    QFile blocker(dir.filePath(QStringLiteral("Stampe")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Stampa s;
    s.PrintLeft(10, 10, "uno", 0, 0);
    // Three print calls fail in the same job, yet only one message may appear.
    s.PrintLeft(10, 20, "due", 0, 0);
    s.PrintShape(10, 30, 100, 0, 0);
    EXPECT_FALSE(s.EndDoc());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].title, "VaziVezuz");
    EXPECT_TRUE(testsupport::messages()[0].text.contains(QStringLiteral("Stampe")));

    // The next job starts afresh once the folder can be made.
    QFile::remove(dir.filePath(QStringLiteral("Stampe")));
    s.PrintLeft(10, 10, "tre", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    EXPECT_EQ(pdfs().size(), 1);
    // The list was not cleared, so the count still at 1 shows that the good job added no message.
    EXPECT_EQ(testsupport::messages().size(), 1);
}

TEST_F(StampaPdfTest, AMissingPrinterIsReportedAndNoPdfIsMade)
{
    // A name that matches no printer must fail the job, not fall back to a PDF.
    Settings::instance().setPrinterName(QStringLiteral("Stampante Inesistente"));
    Stampa s;
    s.PrintLeft(10, 10, "uno", 0, 0);
    s.PrintLeft(10, 20, "due", 0, 0);
    EXPECT_FALSE(s.EndDoc());
    Settings::instance().setPrinterName(QString());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_TRUE(testsupport::messages()[0].text.contains(QStringLiteral("Stampante Inesistente")));
    EXPECT_TRUE(pdfs().isEmpty());
}

} // namespace
