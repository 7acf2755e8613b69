/*
 * Checks the dossier's documents, which are made by replacing %Name% placeholders in RTF templates
 * with values from a dossier snapshot and the company's heading. The fixture copies the shipped
 * templates into the data folder and swaps the file opener for one that records paths, so a test
 * calls a document function, reads the file left in Docs as plain text and looks at the recorded
 * path. The opener's answer and the shared message list expose the failures: a document that
 * cannot be written, and one that is written but cannot be shown.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "DocumentiPratica.h"
#include "Desktop.h"
#include "RtfTestReader.h"
#include "TestSupport.h"

using namespace documentipratica;
using testsupport::messages;

namespace {

const QString kTemplates = QStringLiteral(RUK_SOURCE_DIR "/resources/templates");

// EXPECT rather than ASSERT, since the function returns a value: a file that cannot be opened is
// reported with its path and the caller's checks go on.
QString readText(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return rtftest::toText(f.readAll());
}

// The accented letters and the braces of the address are the hard cases: RTF delimits groups with
// braces, so an unescaped value would damage the text read back. No value holds a percent sign,
// which the search for leftover placeholders relies on.
PraticaSnapshot valori()
{
    PraticaSnapshot v;
    v.numRif = "12";
    v.intCognome = "Rossi";
    v.intNome = QString::fromUtf8("Niccolò");
    v.luogoIntestatario = QString::fromUtf8("Forlì");
    v.nascitaIntestatario = "01/02/1970";
    v.cittaIntestatario = "Torino";
    v.indirizzoIntestatario = "Via {Roma} 1";
    v.marca = "FIAT";
    v.modello = "Panda";
    v.targa = "AB123CD";
    v.telaio = "ZFA123";
    v.dataImmatricolazione = "03/04/2015";
    v.km = "85.000";
    v.dataVendita = "05/06/2024";
    v.marcaPermuta = "LANCIA";
    v.targaPermuta = "ZZ999ZZ";
    v.fornitore = "Verdi Srl";
    v.cittaFornitore = "Asti";
    v.indirizzoFornitore = "Corso Alfieri 2";
    v.piFornitore = "01234567890";
    v.cv = "69";
    return v;
}

Intestazione intestazione()
{
    return {"Auto Ruk Srl", "Mario Bianchi", "Bianchi", "Mario", "Via Po 3", "Torino"};
}

class RtfDocumentiTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The lambda captures this, so TearDown has to install another opener before the fixture
        // goes away. openerAnswer is read at each call, so a test can change it after SetUp.
        setFileOpener([this](const QString &path) {
            opened.append(path);
            return openerAnswer;
        });
        for (const QString &name : QDir(kTemplates).entryList({"*.rtf"}))
            QFile::copy(kTemplates + "/" + name, QDir(dataDir()).filePath(name));
    }
    void TearDown() override
    {
        setFileOpener([](const QString &) { return true; });
        DataFolderTest::TearDown();
    }
    QString docs() const { return QDir(dataDir()).filePath("Docs"); }

    QStringList opened;
    bool openerAnswer = true;
};

// Every shipped template holds each placeholder of its list in its body, and
// once filled no placeholder is left.
TEST_F(RtfDocumentiTest, ShippedTemplatesHoldEveryPlaceholderOfTheirList)
{
    const QDateTime now(QDate(2024, 6, 5), QTime(9, 30));
    const struct {
        QString modello;
        modelli::Sostituzioni elenco;
    } cases[] = {
        {modelloResponsabilita, responsabilita(valori(), intestazione(), now)},
        {modelloGaranzia, garanzia(valori(), intestazione())},
        {modelloPermuta, permuta(valori(), intestazione())},
        {modelloProcura, procura(valori(), intestazione())},
        {modelloSchedaGaranzia, {}},
    };
    // Only the keys of each list are compared with the template; the values and the fixed moment
    // play no part here.
    for (const auto &c : cases) {
        const QString text = readText(QDir(dataDir()).filePath(c.modello));
        ASSERT_FALSE(text.isEmpty()) << c.modello.toStdString();
        for (const auto &[placeholder, value] : c.elenco)
            EXPECT_EQ(text.count(placeholder), 1)
                << c.modello.toStdString() << " " << placeholder.toStdString();
        // Nothing in the template looks like a placeholder the list lacks.
        const QRegularExpression any("%[A-Za-z]+%");
        // The reverse check: for the guarantee sheet the list is empty, so a single %word% in its
        // text fails.
        auto it = any.globalMatch(text);
        while (it.hasNext()) {
            const QString found = it.next().captured();
            EXPECT_TRUE(std::any_of(c.elenco.begin(), c.elenco.end(),
                                    [&](const auto &p) { return p.first == found; }))
                << c.modello.toStdString() << " has " << found.toStdString();
        }
    }
}

TEST_F(RtfDocumentiTest, ResponsibilityDeclarationIsSavedInDocsAndOpened)
{
    // Docs has to exist beforehand: the noDocsFolder case below shows that a missing folder is a
    // failure.
    ASSERT_TRUE(QDir().mkpath(docs()));
    ASSERT_TRUE(dichiarazioneResponsabilita(valori(), intestazione()));
    const QString out = QDir(docs()).filePath("12_responsabilita.doc");
    ASSERT_EQ(opened, QStringList{out});
    EXPECT_TRUE(messages().isEmpty());
    const QString text = readText(out);
    EXPECT_TRUE(
        text.contains(QString::fromUtf8("Il/La sottoscritto/a Rossi Niccolò, nato/a a Forlì il 01/02/1970, "
                                        "residente a Torino in Via {Roma} 1,")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("il veicolo FIAT Panda targato AB123CD, numero di telaio ZFA123"));
    EXPECT_TRUE(text.contains("Torino " + QDate::currentDate().toString("dd/MM/yyyy")));
    EXPECT_FALSE(text.contains('%'));

    // Pressed again: the file is replaced.
    PraticaSnapshot v = valori();
    // The reference number stays 12, so the second call targets the same file name and only the
    // plate tells the two contents apart.
    v.targa = "EF456GH";
    ASSERT_TRUE(dichiarazioneResponsabilita(v, intestazione()));
    EXPECT_TRUE(readText(out).contains("targato EF456GH"));
}

// The company named in the guarantee and the trade-in declaration: its
// parts joined by one blank, an empty surname and first name (a company) or
// business name (a sole trader) leaving none.
TEST_F(RtfDocumentiTest, TheSellerIsNamedWithOneBlankBetweenItsParts)
{
    ASSERT_TRUE(QDir().mkpath(docs()));
    const struct {
        Intestazione ditta;
        const char *venditore;
    } casi[] = {
        {{"Auto Ruk Srl", "", "", "", "Via Po 3", "Torino"}, "Auto Ruk Srl - Via Po 3 - Torino"},
        {{"", "Mario Bianchi", "Bianchi", "Mario", "Via Po 3", "Torino"},
         "Bianchi Mario - Via Po 3 - Torino"},
        {{"Auto Ruk Srl ", "", "", "Mario", "Via Po 3", "Torino"}, "Auto Ruk Srl Mario - Via Po 3 - Torino"},
    };
    // The third case has a blank at the end of the business name and a first name but no surname:
    // "Auto Ruk Srl " and "Mario" must still meet with one blank.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.venditore);
        ASSERT_TRUE(certificatoGaranzia(valori(), c.ditta));
        const QString garanzia = readText(QDir(docs()).filePath("12_garanzia.doc"));
        EXPECT_TRUE(garanzia.contains(QString::fromUtf8(c.venditore))) << garanzia.toStdString();
        EXPECT_TRUE(garanzia.contains("Rossi " + QString::fromUtf8("Niccolò") + " Via {Roma} 1 Torino"));
        ASSERT_TRUE(dichiarazionePermuta(valori(), c.ditta));
        const QString permuta = readText(QDir(docs()).filePath("12_permuta.doc"));
        EXPECT_TRUE(permuta.contains(QString::fromUtf8(c.venditore))) << permuta.toStdString();
    }
}

TEST_F(RtfDocumentiTest, GuaranteeSheetIsOnlyShown)
{
    ASSERT_TRUE(schedaGaranzia());
    ASSERT_EQ(opened.size(), 1);
    // The viewer gets a copy outside the data folder, not the template itself; the test therefore
    // deletes that copy on its own.
    EXPECT_FALSE(opened[0].startsWith(dataDir()));
    EXPECT_TRUE(opened[0].endsWith(".rtf"));
    EXPECT_EQ(readText(opened[0]), readText(QDir(dataDir()).filePath(modelloSchedaGaranzia)));
    QFile::remove(opened[0]);
    EXPECT_FALSE(QDir(docs()).exists());
}

TEST_F(RtfDocumentiTest, FailuresAreToldAndNothingIsOpened)
{
    const struct {
        const char *name;
        bool makeDocs;
        QString modello;
        QString numRif;
    } cases[] = {
        {"noDocsFolder", false, modelloPermuta, "12"},
        {"missingTemplate", true, "Manca.rtf", "12"},
        {"outputNameLeavingDocs", true, modelloPermuta, "../../Tabelle"},
        {"outputNameWithBackslash", true, modelloPermuta, "..\\x"},
    };
    // Each case starts from its own state: Docs removed and made again if wanted, messages and
    // recorded paths emptied, or the counts below would include the previous case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(docs()).removeRecursively();
        if (c.makeDocs) {
            ASSERT_TRUE(QDir().mkpath(docs()));
        }
        messages().clear();
        opened.clear();
        EXPECT_FALSE(CompilaDocumento(c.modello, permuta(valori(), intestazione()),
                                      nomeDocumento(c.numRif, "permuta")));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.endsWith("!!!")) << messages()[0].text.toStdString();
        EXPECT_TRUE(opened.isEmpty());
    }
    // Seen from Docs, ../../Tabelle_permuta.doc resolves to a file beside the data folder; it must
    // not have been written.
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath("../Tabelle_permuta.doc")));
}

TEST_F(RtfDocumentiTest, ViewerThatCannotStartIsTold)
{
    ASSERT_TRUE(QDir().mkpath(docs()));
    // When the opener refuses, the document is already on disk: the result is false and one
    // message appears, yet 12_permuta.doc stays in Docs.
    openerAnswer = false;
    EXPECT_FALSE(dichiarazionePermuta(valori(), intestazione()));
    EXPECT_TRUE(QFile::exists(QDir(docs()).filePath("12_permuta.doc")));
    ASSERT_EQ(messages().size(), 1);
}

TEST(RtfDocumentiLists, DeclarationPlaceWithoutTownIsABlankAndTheDate)
{
    // The blank between town and date is kept when the town is empty, giving " 05/06/2024".
    // Entries are checked by position, so adding or moving a placeholder in the list shifts the
    // indexes 8 and 9.
    Intestazione h = intestazione();
    h.citta.clear();
    const modelli::Sostituzioni r = responsabilita(valori(), h, QDateTime(QDate(2024, 6, 5), QTime(14, 7)));
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r[8], std::make_pair(QString("%Luogo%"), QString(" 05/06/2024")));
    EXPECT_EQ(r[9], std::make_pair(QString("%Ora%"), QString("14:07")));
    EXPECT_EQ(nomeDocumento("", "responsabilita"), "_responsabilita.doc");
}

} // namespace
