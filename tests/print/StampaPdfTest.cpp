// Printouts without a printer: one PDF per job in <data>/Stampe, checked with
// poppler's pdftotext (positions), pdffonts (embedded faces) and pdftoppm
// (line widths).
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <csignal>
#include <iostream>
#include <optional>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Desktop.h"
#include "PdfText.h"
#include "PrintOutputs.h"
#include "Printer.h"
#include "Settings.h"
#include "Stampa.h"
#include "TestSupport.h"

namespace {

using namespace pdftext;

// A small file system that is full: a tmpfs mounted for the test (as root)
// filled up. Where nothing can be mounted, the process may write files of a
// kilobyte only, which fails the same way.
struct FullFolder {
    explicit FullFolder(const QString &where) : path(where)
    {
        QDir().mkpath(path);
        QProcess mount;
        if (geteuid() == 0) {
            mount.start(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=256k"), QStringLiteral("tmpfs"), path});
            mounted = mount.waitForFinished(30000) && mount.exitCode() == 0;
        }
        QDir().mkpath(path + QStringLiteral("/Stampe"));
        if (!mounted) {
            signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            small.rlim_cur = 1024;
            limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
            if (!limited)
                why = QStringLiteral("neither a small file system nor a file size limit is possible here");
            return;
        }
        QFile filler(path + QStringLiteral("/riempitivo"));
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        filler.close();
    }
    ~FullFolder()
    {
        if (limited)
            setrlimit(RLIMIT_FSIZE, &saved);
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
    QString path;
    QString why;
    bool mounted = false;
    bool limited = false;
    rlimit saved{};
};

class StampaPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Printer::instance().setRecorder(nullptr);
        Printer::instance().restoreDefaults();
        Settings::instance().setDataFolder(dir.path());
        // PDFs asked for: with no name, a default queue of this machine would print.
        Settings::instance().setPrinterName(QString::fromLatin1(pdfPrinterName));
        testsupport::messages().clear();
    }
    void TearDown() override
    {
        Printer::instance().restoreDefaults();
        Settings::instance().setOpenPdfAfterPrint(false);
        setFileOpener([](const QString &) { return true; });
    }
    QStringList pdfs() const
    {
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
    s.Titolo(QStringLiteral("Scheda pratica 12"));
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
    s.PrintLeft(16, 220, "Seconda\r\npagina", 0, 0);
    ASSERT_TRUE(s.EndDoc());

    const QString file = Printer::instance().lastPdfFile();
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_EQ(QFileInfo(file).fileName(), pdfs().first());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Scheda pratica 12 \d{8}-\d{6}\.pdf$)"))
                    .match(pdfs().first())
                    .hasMatch())
        << pdfs().first().toStdString();
    EXPECT_EQ(opened, QStringList({file}));
    EXPECT_TRUE(testsupport::messages().isEmpty());

    const QList<Word> list = words(file);
    ASSERT_FALSE(list.isEmpty()) << "pdftotext produced nothing";
    struct Expect {
        const char *text;
        int page;
        double left, top; // mm; left < 0: check the right end at -left instead
    };
    const Expect expected[] = {
        {"SCHEDA", 1, 75, 15},
        {"Spett.le", 1, 113, 65},
        {"1.500,00", 1, -190, 146},
        {"Seconda", 2, 16, 220},
        {"pagina", 2, 16, 220 + s.TextHeight("x")},
    };
    const double tol = 0.5;
    for (const Expect &e : expected) {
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
    EXPECT_NEAR((centre->xMin + centre->xMax) / 2, 105, tol);

    const QString fonts = run(QStringLiteral("pdffonts"), {file});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
}

TEST_F(StampaPdfTest, EachJobIsItsOwnFileAndAnAbandonedJobLeavesNone)
{
    Stampa s;
    s.PrintLeft(10, 10, "primo", 0, 0);
    s.EndDoc();
    s.PrintLeft(10, 10, "secondo", 0, 0);
    s.EndDoc();
    EXPECT_EQ(pdfs().size(), 2);
    s.PrintLeft(10, 10, "abbandonato", 0, 0);
    s.KillDoc();
    EXPECT_EQ(pdfs().size(), 2);
    EXPECT_TRUE(find(words(Printer::instance().lastPdfFile()), QStringLiteral("secondo")));
}

// Named after the printout and its time; a name taken in the same second gets
// a number, and a name never leaves Stampe.
TEST_F(StampaPdfTest, PdfsAreNamedAfterTheirPrintout)
{
    const QStringList titoli = {QStringLiteral("Fattura 3/2026"), QStringLiteral("Fattura 3/2026"),
                                QStringLiteral("../Elenco: \"Veicoli\""), QString()};
    Stampa s;
    for (const QString &t : titoli) {
        s.Titolo(t);
        s.PrintLeft(10, 10, "uno", 0, 0);
        ASSERT_TRUE(s.EndDoc());
    }
    const QString stampe = dir.filePath(QStringLiteral("Stampe"));
    QStringList nomi = pdfs();
    ASSERT_EQ(nomi.size(), 4) << nomi.join(", ").toStdString();
    const QStringList attesi = {QStringLiteral(R"(^Fattura 3-2026 \d{8}-\d{6}\.pdf$)"),
                                QStringLiteral(R"(^Fattura 3-2026 \d{8}-\d{6}(-2)?\.pdf$)"),
                                QStringLiteral(R"(^-Elenco Veicoli \d{8}-\d{6}\.pdf$)"),
                                QStringLiteral(R"(^Stampa \d{8}-\d{6}\.pdf$)")};
    for (const QString &re : attesi) {
        const auto hit = std::find_if(nomi.begin(), nomi.end(), [&re](const QString &n) {
            return QRegularExpression(re).match(n).hasMatch();
        });
        ASSERT_NE(hit, nomi.end()) << re.toStdString() << " among " << pdfs().join(", ").toStdString();
        nomi.erase(hit);
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 0);
    EXPECT_EQ(QFileInfo(Printer::instance().lastPdfFile()).absolutePath(),
              QFileInfo(stampe).absoluteFilePath());
}

TEST_F(StampaPdfTest, AFolderThatCannotBeMadeIsReportedOnceAndTheJobFails)
{
    // A file where the Stampe folder should be.
    QFile blocker(dir.filePath(QStringLiteral("Stampe")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Stampa s;
    s.PrintLeft(10, 10, "uno", 0, 0);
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
    EXPECT_EQ(testsupport::messages().size(), 1);
}

// With no print service at all, a printout for a named printer is drawn all
// the same: the operator is told and may keep it as a PDF.
TEST_F(StampaPdfTest, APrinterWithoutAServiceIsReportedAndThePrintoutCanBeKept)
{
    cupsSetServer(QFile::encodeName(dir.filePath(QStringLiteral("nessun-servizio.sock"))).constData());
    Settings::instance().setPrinterName(QStringLiteral("Ufficio"));
    for (const int answer : {int(vb::No), int(vb::Yes)}) {
        testsupport::messages().clear();
        testsupport::answerNext({answer});
        Stampa s;
        s.Titolo(QStringLiteral("Fattura 7/26"));
        s.PrintLeft(10, 10, "uno", 0, 0);
        s.PrintLeft(10, 20, "due", 0, 0);
        EXPECT_FALSE(s.EndDoc());
        ASSERT_EQ(testsupport::messages().size(), 1);
        EXPECT_TRUE(testsupport::messages()[0].text.startsWith(
            QStringLiteral("La stampa \"Fattura 7/26\" non è arrivata alla stampante \"Ufficio\": il "
                           "servizio di stampa non risponde")))
            << testsupport::messages()[0].text.toStdString();
        EXPECT_EQ(pdfs().size(), answer == vb::Yes ? 1 : 0);
    }
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(pdfs().first().startsWith(QStringLiteral("Fattura 7-26 "))) << pdfs().first().toStdString();
    const QList<Word> kept = words(dir.filePath(QStringLiteral("Stampe/") + pdfs().first()));
    ASSERT_NE(find(kept, QStringLiteral("due")), nullptr);
    EXPECT_NEAR(find(kept, QStringLiteral("due"))->xMin, 10, 0.5);

    // The system's printer asked for and no service: a PDF, and the operator
    // is told once where it went.
    Settings::instance().setPrinterName(QString());
    testsupport::messages().clear();
    Stampa s;
    s.Titolo(QStringLiteral("Senza stampante"));
    s.PrintLeft(10, 10, "tre", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].text,
              QStringLiteral("Il servizio di stampa non risponde: la stampa è stata salvata come PDF in ") +
                  QDir::toNativeSeparators(Printer::instance().lastPdfFile()));
    EXPECT_EQ(pdfs().size(), 2);
    EXPECT_TRUE(QFileInfo(Printer::instance().lastPdfFile())
                    .fileName()
                    .startsWith(QStringLiteral("Senza stampante ")));
    cupsSetServer(nullptr);
}

// A PDF appears in Stampe only complete: on a full disk the job fails, the
// operator is told, the caller gets false, and no file (not even a part) is left.
TEST_F(StampaPdfTest, AFullDiskLeavesNoHalfWrittenPdf)
{
    QStringList opened;
    Settings::instance().setOpenPdfAfterPrint(true);
    setFileOpener([&opened](const QString &path) {
        opened.append(path);
        return true;
    });
    FullFolder full(dir.filePath(QStringLiteral("pieno")));
    if (!full.why.isEmpty())
        GTEST_SKIP() << full.why.toStdString();
    Settings::instance().setDataFolder(full.path);

    Stampa s;
    s.Titolo(QStringLiteral("Scheda pratica 12"));
    s.PrintLeft(10, 10, "Una stampa che non ci sta", 0, 0);
    s.PrintShape(10, 20, 100, 0, 0);
    EXPECT_FALSE(s.EndDoc());
    ASSERT_EQ(testsupport::messages().size(), 1);
    const QString &text = testsupport::messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Impossibile scrivere il file"))) << text.toStdString();
    // The system's reason, in Italian with its own words.
    EXPECT_TRUE(full.mounted
                    ? text.contains(QStringLiteral("spazio esaurito sul disco (No space left on device)"))
                    : text.contains(QStringLiteral("file troppo grande per il disco (File too large)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("sconosciuto")) || text.contains(QStringLiteral("Unknown")));
    EXPECT_TRUE(QDir(full.path + QStringLiteral("/Stampe")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(Printer::instance().lastPdfFile().startsWith(full.path));
}

TEST_F(StampaPdfTest, APdfTheViewerCannotOpenIsReported)
{
    Settings::instance().setOpenPdfAfterPrint(true);
    setFileOpener([](const QString &) { return false; });
    Stampa s;
    s.PrintLeft(10, 10, "uno", 0, 0);
    EXPECT_TRUE(s.EndDoc()); // the printout is written all the same
    ASSERT_EQ(pdfs().size(), 1);
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].text,
              QStringLiteral("Impossibile aprire la stampa %1 con il programma predefinito!!!")
                  .arg(QDir::toNativeSeparators(Printer::instance().lastPdfFile())));
    EXPECT_EQ(testsupport::messages()[0].style, int(vb::Exclamation));
}

// One DrawWidth pixel is 1/300 inch on paper, as a printer's queue prints it.
TEST_F(StampaPdfTest, LineWidthsAreThreeHundredthsOfAnInchPerPixel)
{
    Stampa s;
    const qint16 widths[] = {1, 2, 3, 5, 10};
    for (int i = 0; i < 5; ++i) {
        s.DrawWidth(widths[i]);
        s.PrintShape(20, float(100 + 10 * i), 170, 0, 0);
    }
    ASSERT_TRUE(s.EndDoc());
    const Raster page = render(Printer::instance().lastPdfFile(), 1, 600);
    ASSERT_GT(page.width, 0);
    for (int i = 0; i < 5; ++i) {
        const auto t = ruleThickness(page, 100, 100 + 10 * i);
        ASSERT_TRUE(t.has_value());
        EXPECT_NEAR(*t, widths[i] * 25.4 / 300, 25.4 / 600 * 1.01) << "DrawWidth " << widths[i];
    }
}

// Bytes of the files the process has open inside a folder (Linux).
qint64 openBytesIn(const QString &folder)
{
    qint64 total = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &n : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden)) {
        const QFileInfo fd(fds.filePath(n));
        if (fd.symLinkTarget().startsWith(folder + QLatin1Char('/')))
            total += fd.size();
    }
    return total;
}

// A long printout goes to disk as it is drawn, not into memory, and shows in
// its folder only once complete; abandoned, it leaves nothing.
TEST_F(StampaPdfTest, ALongPrintoutIsWrittenToItsFolderAsItIsDrawn)
{
    const QDir stampe(dir.filePath(QStringLiteral("Stampe")));
    auto draw = [](Stampa &s, int pages) {
        for (int p = 1; p <= pages; ++p) {
            for (int r = 0; r < 60; ++r)
                s.PrintLeft(15, float(10 + 4 * r), QStringLiteral("riga %1 della pagina %2").arg(r).arg(p));
            if (p < pages)
                s.NewPage();
        }
    };
    Stampa s;
    s.Titolo(QStringLiteral("Elenco lungo"));
    draw(s, 120);
    const qint64 drawn = openBytesIn(stampe.absolutePath());
    EXPECT_TRUE(stampe.entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(s.EndDoc());
    // Most of it was on disk before the end.
    EXPECT_GT(drawn, QFileInfo(Printer::instance().lastPdfFile()).size() / 2);
    EXPECT_EQ(openBytesIn(stampe.absolutePath()), 0);
    ASSERT_EQ(stampe.entryList(QDir::Files | QDir::Hidden), pdfs());
    ASSERT_EQ(pdfs().size(), 1);
    const QList<Word> list = words(Printer::instance().lastPdfFile());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.last().page, 120);
    EXPECT_EQ(list.last().text, QStringLiteral("120"));

    draw(s, 120);
    s.KillDoc();
    EXPECT_EQ(openBytesIn(stampe.absolutePath()), 0);
    EXPECT_EQ(stampe.entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Faces and colours change back and forth between texts and shapes: each
// text is drawn in its own, whatever was drawn before it.
TEST_F(StampaPdfTest, EachTextKeepsItsFaceAndColourWhateverWasDrawnBefore)
{
    Stampa s;
    auto grande = [&s] {
        s.FontBold(true);
        s.Fontsize(16);
        s.ForeColor(0);
    };
    auto piccolo = [&s] {
        s.FontBold(false);
        s.Fontsize(8);
    };
    grande();
    s.PrintLeft(20, 20, "MMMM");
    piccolo();
    s.PrintLeft(20, 40, "MMMM");
    grande();
    s.PrintLeft(20, 60, "MMMM");
    // Yellow prints light in grey; a shape in between draws with its own black pen.
    s.ForeColor(0x00FFFF);
    s.PrintLeft(20, 80, "MMMM");
    s.DrawWidth(3);
    s.PrintShape(20, 95, 100, 0);
    s.PrintLeft(20, 100, "MMMM");
    s.ForeColor(0);
    s.PrintLeft(20, 120, "MMMM");
    ASSERT_TRUE(s.EndDoc());

    QList<Word> mmmm;
    for (const Word &w : words(Printer::instance().lastPdfFile()))
        if (w.text == QStringLiteral("MMMM"))
            mmmm.append(w);
    ASSERT_EQ(mmmm.size(), 6);
    const double wide = mmmm[0].xMax - mmmm[0].xMin;
    EXPECT_LT(mmmm[1].xMax - mmmm[1].xMin, wide * 0.6);
    for (int i : {2, 3, 4, 5})
        EXPECT_NEAR(mmmm[i].xMax - mmmm[i].xMin, wide, 0.05) << i;

    const Raster page = render(Printer::instance().lastPdfFile(), 1, 150);
    ASSERT_GT(page.width, 0);
    auto inked = [&page](double top) { return inkBox(page, QRectF(18, top, 60, 6)).has_value(); };
    EXPECT_TRUE(inked(20));
    EXPECT_FALSE(inked(80));
    EXPECT_FALSE(inked(100));
    EXPECT_TRUE(inked(120));
}

// The PDF draws every text as wide as the print layer measured it, in every
// face a printout asks for and at the fractional sizes a box shrinks a value
// to: a text placed by its right end ends there, one kept inside a box stays
// inside it, on the PDF as on the recording printer.
TEST_F(StampaPdfTest, EachTextIsAsWideOnThePdfAsItWasMeasured)
{
    struct Caso {
        const char *faccia;
        qint16 punti;
        bool grassetto, corsivo;
        const char *testo;
    };
    const Caso casi[] = {
        {"Arial", 10, false, false, "SanValentinoinAbruzzoCiterioreCepagattiRosciano"},
        {"Arial", 6, false, false, "IT60X0542811101000000123456"},
        {"Arial", 16, true, true, "ORDINE"},
        {"MS Sans Serif", 8, false, false, "Trinitàd’AgultueVignola"},
        {"Tahoma", 9, true, false, "PÀÈÉÌÒÙàèéìòù€"},
        {"Arial Narrow", 7, false, true, "Mercedes-BenzVeicoliCommerciali"},
        {"Times New Roman", 9, false, true, "Sant’EgidioallaVibrata1234/B"},
        {"Courier New", 11, true, false, "999.999.999,99"},
    };
    Stampa s;
    QList<double> larghezze;
    float y = 20;
    for (const Caso &c : casi) {
        s.FontName(QString::fromUtf8(c.faccia));
        s.Fontsize(c.punti);
        s.FontBold(c.grassetto);
        s.FontItalic(c.corsivo);
        larghezze << s.TextWidth(QString::fromUtf8(c.testo));
        s.PrintRight(195, y, QString::fromUtf8(c.testo));
        y += 12;
    }
    // Boxes too narrow for their value: the size goes down in quarter points.
    s.FontName(QStringLiteral("Arial"));
    s.FontBold(false);
    s.FontItalic(false);
    s.Fontsize(10);
    const QString iban = QStringLiteral("IT02L1234512345123456789012");
    const float scatole[] = {50, 47.3f, 41.1f, 35.7f};
    for (const float larga : scatole) {
        s.PrintBox(20, y, larga, iban, Stampa::BoxAlign::Left, 1, Stampa::BoxFit::Identificativo);
        s.PrintBox(20, y + 6, larga, iban, Stampa::BoxAlign::Right, 1, Stampa::BoxFit::Identificativo);
        y += 14;
    }
    ASSERT_TRUE(s.EndDoc());

    const QList<Word> list = words(Printer::instance().lastPdfFile());
    constexpr double tolleranza = 0.05; // mm
    for (int i = 0; i < int(std::size(casi)); ++i) {
        SCOPED_TRACE(casi[i].faccia);
        const Word *w = find(list, QString::fromUtf8(casi[i].testo));
        ASSERT_NE(w, nullptr) << casi[i].testo;
        EXPECT_NEAR(w->xMax, 195, tolleranza);
        EXPECT_NEAR(w->xMax - w->xMin, larghezze.at(i), tolleranza);
    }
    QList<Word> inScatola;
    for (const Word &w : list)
        if (w.text == iban)
            inScatola << w;
    ASSERT_EQ(inScatola.size(), 2 * int(std::size(scatole)));
    for (int i = 0; i < inScatola.size(); ++i) {
        const float larga = scatole[i / 2];
        SCOPED_TRACE(larga);
        EXPECT_GE(inScatola[i].xMin, 20 - tolleranza);
        EXPECT_LE(inScatola[i].xMax, 20 + larga + tolleranza);
        if (i % 2 == 1) {
            EXPECT_NEAR(inScatola[i].xMax, 20 + larga, tolleranza);
        }
        // Shrunk no further than needed: within a quarter point's width.
        EXPECT_GT(inScatola[i].xMax - inScatola[i].xMin, larga * 0.9);
    }
}

// While it lives, the files this thread makes and opens are made and opened
// as the user "nobody", root's right to pass over permissions set aside.
struct ComeNessuno {
    ComeNessuno() { riuscito = ::setfsuid(65534) >= 0 && ::setfsuid(65534) == 65534; }
    ~ComeNessuno() { ::setfsuid(0); }
    bool riuscito = false;
};

// A file the disk does not take is told with the true reason, the file
// named: the folder gone while the printout was drawn, a path longer than
// the disk takes, a folder the operator may not write into, a read-only
// disk. Nothing is left behind, and the next printout goes on.
TEST_F(StampaPdfTest, AFileTheDiskRefusesIsToldWithItsTrueReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the refusals are set up as root";
    struct Caso {
        const char *nome;
        const char *motivo; // %1: the Stampe folder
    };
    const Caso casi[] = {
        {"cartella tolta", "la cartella %1 non esiste (No such file or directory)"},
        {"percorso lungo", "percorso del file troppo lungo ("},
        {"senza permesso", "permesso negato nella cartella %1 (Permission denied)"},
        {"sola lettura", "disco in sola lettura (Read-only file system)"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString caso = QString::fromUtf8(c.nome);
        testsupport::messages().clear();
        QTemporaryDir cartella;
        ASSERT_TRUE(cartella.isValid());
        QString dati = cartella.path();
        if (caso == QStringLiteral("percorso lungo")) {
            // Folders of 200 characters, down to where a printout's name no longer fits.
            while (dati.toUtf8().size() < 3900)
                dati += QLatin1Char('/') + QString(200, QChar(char16_t(u'a' + dati.size() % 26)));
        }
        const QString stampe = dati + QStringLiteral("/Stampe");
        ASSERT_TRUE(QDir().mkpath(stampe));
        QFile::setPermissions(cartella.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther);
        Settings::instance().setDataFolder(dati);
        bool montata = false;
        if (caso == QStringLiteral("sola lettura")) {
            montata =
                QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), stampe}) == 0;
            if (!montata) {
                std::cout << "[ SALTATO  ] " << c.nome << ": nessun disco in sola lettura qui" << std::endl;
                continue;
            }
        }
        std::optional<ComeNessuno> nessuno;
        if (caso == QStringLiteral("senza permesso")) {
            nessuno.emplace();
            if (!nessuno->riuscito) {
                nessuno.reset();
                std::cout << "[ SALTATO  ] " << c.nome << ": setfsuid non riesce qui" << std::endl;
                continue;
            }
        }
        Stampa s;
        s.Titolo(QStringLiteral("Ordine d'acquisto Dell'Acqua Sforza Visconti di Modrone Castelbarco"));
        s.PrintLeft(10, 10, "uno", 0, 0);
        if (caso == QStringLiteral("cartella tolta")) {
            ASSERT_TRUE(QDir(stampe).removeRecursively());
        }
        s.PrintLeft(10, 20, "due", 0, 0);
        EXPECT_FALSE(s.EndDoc());
        nessuno.reset();
        ASSERT_EQ(testsupport::messages().size(), 1);
        const QString testo = testsupport::messages()[0].text;
        const QString motivo =
            QString::fromUtf8(c.motivo).replace(QStringLiteral("%1"), QDir::toNativeSeparators(stampe));
        EXPECT_TRUE(testo.startsWith(
            QStringLiteral("Impossibile scrivere il file ") + QDir::toNativeSeparators(stampe) +
            QStringLiteral("/Ordine dacquisto DellAcqua Sforza Visconti di Modrone Castelbarco ")))
            << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral(".pdf: ") + motivo)) << testo.toStdString();
        if (QFileInfo(stampe).isDir()) {
            EXPECT_TRUE(QDir(stampe).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
        if (montata)
            QProcess::execute(QStringLiteral("umount"), {stampe});
        Settings::instance().setDataFolder(dir.path());
    }
    // The next printout, to a folder that takes it, is written.
    Stampa s;
    s.PrintLeft(10, 10, "tre", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    EXPECT_EQ(pdfs().size(), 1);
}

// What only another kind of disk answers (a shared folder, a memory stick,
// a file system with short names): the reason follows the folder and the
// name, not the system's number alone.
TEST_F(StampaPdfTest, AReasonIsTheFoldersAndTheNamesWhateverTheNumberSays)
{
    const QString cartella = dir.path();
    const QString manca = dir.filePath(QStringLiteral("Stampe tolta"));
    const QString nome = QStringLiteral("/Fattura 3-2026 20261214-141800.pdf");
    const QString lungo = QLatin1Char('/') + QString(150, u'è') + QStringLiteral(".pdf");
    struct Caso {
        QString percorso;
        int numero;
        QString motivo;
    };
    const Caso casi[] = {
        // A disk that refuses a name may say only that it is not there.
        {cartella + nome, ENOENT,
         QStringLiteral("nome del file non ammesso dal disco (No such file or directory)")},
        {cartella + nome, EINVAL, QStringLiteral("nome del file non ammesso dal disco (Invalid argument)")},
        {cartella + nome, EILSEQ,
         QStringLiteral(
             "nome del file non ammesso dal disco (Invalid or incomplete multibyte or wide character)")},
        {manca + nome, ENOENT,
         QStringLiteral("la cartella %1 non esiste (No such file or directory)")
             .arg(QDir::toNativeSeparators(manca))},
        // A file drawn without a name that could not take its own: no number.
        {cartella + lungo, 0,
         QStringLiteral("nome del file troppo lungo per il disco (304 byte, al massimo 255)")},
        {cartella + lungo, ENOENT,
         QStringLiteral("nome del file troppo lungo per il disco (304 byte, al massimo 255) (No such file or "
                        "directory)")},
        // Shorter names than this disk's: the disk's own word.
        {cartella + nome, ENAMETOOLONG,
         QStringLiteral("nome del file troppo lungo per il disco (34 byte) (File name too long)")},
        {cartella + nome, EACCES,
         QStringLiteral("permesso negato nella cartella %1 (Permission denied)")
             .arg(QDir::toNativeSeparators(cartella))},
        {cartella + nome, ENOSPC, QStringLiteral("spazio esaurito sul disco (No space left on device)")},
        {cartella + nome, EDQUOT, QStringLiteral("spazio concesso sul disco esaurito (Disk quota exceeded)")},
        {cartella + nome, EROFS, QStringLiteral("disco in sola lettura (Read-only file system)")},
        {cartella + nome, EIO,
         QStringLiteral("errore di lettura o scrittura sul disco (Input/output error)")},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(pdfRefusalReason(c.percorso, c.numero), c.motivo)
            << c.percorso.toStdString() << " " << c.numero;
}

} // namespace
