// The dossier window's document buttons fill the templates from its boxes
// and from the company header.
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QPushButton>

#include "CompilaDocumento.h"
#include "Desktop.h"
#include "PraticaTestUtil.h"
#include "RtfTestReader.h"

using namespace praticatest;

namespace {

const QString kTemplates = QStringLiteral(RUK_SOURCE_DIR "/resources/templates");

// Fixture with the templates in the data folder, a Docs folder for the results and a file opener
// that records paths instead of starting a program. The tests press the window's buttons, then
// look at what was written and what was opened.
class PraticaDocumenti : public PraticaTest
{
protected:
    void SetUp() override
    {
        PraticaTest::SetUp();
        QDir(dataDir()).mkpath(QStringLiteral("Docs"));
        for (const QString &name : QDir(kTemplates).entryList({QStringLiteral("*.rtf")}))
            QFile::copy(kTemplates + "/" + name, QDir(dataDir()).filePath(name));
        // The lambda holds this, so TearDown() must replace it before the fixture is destroyed.
        setFileOpener([this](const QString &path) {
            opened.append(path);
            return true;
        });
    }
    void TearDown() override
    {
        setFileOpener([](const QString &) { return true; });
        PraticaTest::TearDown();
    }
    // Called by the tests that need a company header; the others run without one. The row leaves
    // surname and name unset, which the check on the guarantee's seller line depends on.
    static void intestazione()
    {
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{QStringLiteral("Ragione Sociale"), QStringLiteral("Auto Rossi S.r.l.")},
                {QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1")},
                {QStringLiteral("Città"), QStringLiteral("Forlì")}});
    }
    // A missing or unreadable file gives an empty text, so it is the caller's contains() check
    // that fails. The .doc files are read as RTF.
    QString documento(const QString &name) const
    {
        QFile f(QDir(dataDir()).filePath(QStringLiteral("Docs/") + name));
        return f.open(QIODevice::ReadOnly) ? rtftest::toText(f.readAll()) : QString();
    }

    QStringList opened;
};

TEST_F(PraticaDocumenti, ResponsibilityDeclarationCarriesTheBoxesAsShown)
{
    intestazione();
    // NumRif becomes the prefix of the written file, 7_responsabilita.doc. Braces delimit groups
    // in RTF, so {x} comes back whole if it was escaped on the way in.
    const QVariant id = addPratica({{QStringLiteral("NumRif"), 7},
                                    {QStringLiteral("Targa"), QStringLiteral("AB123CD")},
                                    {QStringLiteral("IntCognome"), QStringLiteral("D'Amico {x}")}});
    frmPratica *w = apri(id);
    w->Command(5)->click();

    const QString testo = documento(QStringLiteral("7_responsabilita.doc"));
    EXPECT_TRUE(testo.contains(QStringLiteral("AB123CD"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("D'Amico {x}"))) << testo.toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("Docs/7_responsabilita.doc")));

    // the guarantee names the seller from the company header, one blank
    // before the hyphen: the header's empty surname and name leave none
    w->Command(6)->click();
    const QString garanzia = documento(QStringLiteral("7_garanzia.doc"));
    EXPECT_TRUE(garanzia.contains(QStringLiteral("Auto Rossi S.r.l. - Via Roma 1 - Forlì")))
        << garanzia.toStdString();
}

TEST_F(PraticaDocumenti, WithoutACompanyHeaderNothingIsWritten)
{
    const QVariant id = addPratica({{QStringLiteral("NumRif"), 8}});
    frmPratica *w = apri(id);
    for (int bottone : {5, 6, 9}) {
        // Cleared before each press so that a count of 1 belongs to this button alone.
        testsupport::messages().clear();
        w->Command(bottone)->click();
        ASSERT_EQ(testsupport::messages().size(), 1) << bottone;
        EXPECT_TRUE(
            testsupport::messages().first().text.startsWith(QStringLiteral("Intestazione della ditta")));
    }
    // SetUp() created Docs, so an empty folder here means that none of the three presses left a
    // file.
    EXPECT_TRUE(QDir(QDir(dataDir()).filePath(QStringLiteral("Docs"))).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PraticaDocumenti, BlankGuaranteeSheetIsOnlyShown)
{
    // No header is added here: this button works without one, unlike the three above.
    const QVariant id = addPratica({{QStringLiteral("NumRif"), 9}});
    frmPratica *w = apri(id);
    w->Command(10)->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened.first().contains(QStringLiteral("/Docs/")));
    EXPECT_TRUE(QDir(QDir(dataDir()).filePath(QStringLiteral("Docs"))).isEmpty());
}

// "SCHEDA GARANZIA" writes among the program's own temporary files, never in
// the system's, and each press removes the older sheets no longer open.
TEST_F(PraticaDocumenti, GuaranteeSheetsDoNotPileUp)
{
    QTemporaryDir sistema, proprie;
    const QByteArray tmpPrima = qgetenv("TMPDIR"), cachePrima = qgetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", sistema.path().toUtf8());
    qputenv("XDG_CACHE_HOME", proprie.path().toUtf8());
    // Declared after the two temporary folders, so it is destroyed first: the variables are put
    // back before the folders are deleted, even when an ASSERT returns early.
    const auto ripristina = qScopeGuard([&] {
        qputenv("TMPDIR", tmpPrima);
        qputenv("XDG_CACHE_HOME", cachePrima);
    });
    // Checked before any press, as the rest would otherwise write and delete sheets outside the
    // temporary folder.
    ASSERT_TRUE(modelli::cartellaDocumentiDaMostrare().startsWith(proprie.path()));
    const QStringList tmpIniziale = QDir(sistema.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    frmPratica *w = apri(addPratica({{QStringLiteral("NumRif"), 9}}));
    for (int i = 0; i < 3; ++i)
        w->Command(10)->click();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(QDir(sistema.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tmpIniziale);
    const QDir cartella(modelli::cartellaDocumentiDaMostrare());
    for (const QString &f : opened)
        EXPECT_EQ(QFileInfo(f).absolutePath(), cartella.absolutePath());
    // The three sheets just written all remain: a press spares recent ones.
    EXPECT_EQ(cartella.entryList({QStringLiteral("*.rtf")}, QDir::Files).size(), 3);

    // An hour later: the sheet still open in the word processor stays, the
    // others go when the next one is written.
    const QDateTime ora_fa = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &f : opened) {
        QFile file(f);
        // setFileTime() needs an open file, and ReadWrite opens it without truncating.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(ora_fa, QFileDevice::FileModificationTime));
    }
    const QString aperto = QFileInfo(opened[1]).fileName();
    // The name follows the lock file a word processor puts beside an open document; an empty one
    // is enough to mark the sheet as open. Ending in #, it is not matched by *.rtf below.
    QFile lock(cartella.filePath(QStringLiteral(".~lock.") + aperto + QLatin1Char('#')));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    w->Command(10)->click();
    ASSERT_EQ(opened.size(), 4);
    // Of four sheets two are left: the locked opened[1] and the new opened[3]. They are sorted
    // because the listing is by name, not by age.
    QStringList attesi{aperto, QFileInfo(opened[3]).fileName()};
    attesi.sort();
    EXPECT_EQ(cartella.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name), attesi);
    EXPECT_EQ(QDir(sistema.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tmpIniziale);
}

} // namespace
