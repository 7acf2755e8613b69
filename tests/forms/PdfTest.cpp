// Each form once as a PDF, as it goes out when no printer is set: the file
// lands in Stampe and its words stand where the page puts them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "Dichiarazione.h"
#include "FormsTestUtil.h"
#include "Printer.h"
#include "frmAllegato2.h"
#include "frmAllegatoD.h"
#include "frmEsenzioneIpt.h"
#include "frmModTT.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"
#include "frmTargaProva.h"
#include "frmUtility.h"

using namespace formstest;

namespace {

struct Parola {
    QString testo;
    double x, y; // mm, top-left
};

// Runs pdftotext on the file and returns its words in the order the tool lists them. The list is
// empty if the tool can't start, takes more than 60 seconds or exits with an error, so callers
// must check for that before searching.
QList<Parola> parole(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Captures 1 and 2 are the left and top edges and capture 3 is the word; the right and bottom
    // edges are matched but dropped.
    static const QRegularExpression tag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    // pdftotext gives positions in points, 72 to the inch, so an xMin of 283.5 becomes about 100
    // mm.
    constexpr double mmPerPt = 25.4 / 72;
    QList<Parola> out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out << Parola{m.captured(3), m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt};
    }
    return out;
}

class Pdf : public FormsTest
{
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Done after the base SetUp, so that no recorder is in place when the forms print.
        Printer::instance().setRecorder(nullptr);
        Printer::instance().restoreDefaults();
        addPratica(praticaCompleta());
    }
    void TearDown() override
    {
        // The Printer is a single shared instance that outlives the test, so its settings are put
        // back before the next one runs.
        Printer::instance().restoreDefaults();
        FormsTest::TearDown();
    }
    // The PDF just written, kept in RUK_FORMS_PDF when that folder is set.
    QString ultimo(const QString &nome)
    {
        const QString file = Printer::instance().lastPdfFile();
        EXPECT_TRUE(QFile::exists(file)) << nome.toStdString();
        EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));
        const QString copia = qEnvironmentVariable("RUK_FORMS_PDF");
        if (!copia.isEmpty()) {
            // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
            QFile::remove(QDir(copia).filePath(nome + ".pdf"));
            QFile::copy(file, QDir(copia).filePath(nome + ".pdf"));
        }
        return file;
    }
};

} // namespace

TEST_F(Pdf, EveryDeclarationFilledFromAPlateAndPrinted)
{
    // Positions are in mm from the top left of the page; a negative x means only the height is
    // checked, as for DELEGO.
    const struct {
        std::function<Dichiarazione *()> apri;
        const char *parola;
        double x, y;
        const char *file; // how the PDF in Stampe is named
    } casi[] = {
        {[] { return new frmTargaProva; }, "DELEGO", -1, 140, "Delega Targa Prova "},
        {[] { return new frmAllegatoD; }, "Allegato", 150, 10, "Dichiarazione Sostitutiva"},
        {[] { return new frmAllegato2; }, "Allegato", 150, 10, "Dichiarazione Sostitutiva"},
        {[] { return new frmEsenzioneIpt; }, "DICHIARA", 95, 130, "Dichiarazione esenzione IPT "},
        {[] { return new frmModTT; }, "DA", 20, 18, "Modello TT2120 "},
        {[] { return new frmResidenza; }, "DICHIARA", 95, 123, "Dichiarazione di residenza "},
        {[] { return new frmRappresentante; }, "DICHIARA", 95, 119, "Dichiarazione legale rappresentante "},
    };
    for (const auto &c : casi) {
        Dichiarazione *w = c.apri();
        w->show();
        const QString nome = w->objectName();
        SCOPED_TRACE(nome.toStdString());
        w->Targa->setText("AB123CD");
        lasciaTarga(w->Targa);
        // Fills Qualita only if the form left it empty; otherwise the same text is written back.
        w->setTesto("Qualita", w->testo("Qualita").isEmpty() ? "Luca D'Amico" : w->testo("Qualita"));
        w->cdmStampa->click();
        const QString file = ultimo(nome);
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String(c.file))) << file.toStdString();
        const QList<Parola> p = parole(file);
        ASSERT_FALSE(p.isEmpty()) << "pdftotext produced nothing";
        bool trovata = false;
        for (const Parola &x : p) {
            // The whole word must match, and only its first occurrence is measured: a later "DA"
            // on the page doesn't count. With 95 expected, 94.2 to 95.8 passes.
            if (x.testo == QLatin1String(c.parola)) {
                trovata = true;
                if (c.x >= 0) {
                    EXPECT_NEAR(x.x, c.x, 0.8);
                }
                EXPECT_NEAR(x.y, c.y, 0.8);
                break;
            }
        }
        EXPECT_TRUE(trovata) << c.parola;
        w->unload();
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Pdf, TheCertificateLayoutAsShown)
{
    frmUtility *u = form<frmUtility>();
    QStringList v;
    // Gives 23 distinct values, VALORE0 to VALORE22, so each can be told apart on the page.
    for (int i = 0; i <= 22; ++i)
        v << QStringLiteral("VALORE%1").arg(i);
    ASSERT_TRUE(u->mostraRichiesta(v));
    u->Command3->click();
    // The returned path isn't needed: ultimo itself checks that the file exists under Stampe.
    ultimo("frmUtility");
    u->unload();
}
