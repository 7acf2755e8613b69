// Documents filled from templates: a document the word processor holds open
// is never written beneath it, and the shipped templates keep a long value
// in its column.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "CompilaDocumento.h"
#include "Desktop.h"
#include "MsgBox.h"
#include "TestSupport.h"

using testsupport::messages;

namespace {

const QString kTemplates = QStringLiteral(RUK_SOURCE_DIR "/resources/templates");

class CompilaDocumentoTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        setFileOpener([this](const QString &path) {
            opened.append(path);
            return true;
        });
        messages().clear();
        QFile::copy(kTemplates + "/Permuta.rtf", QDir(dataDir()).filePath("Permuta.rtf"));
        ASSERT_TRUE(QDir().mkpath(docs()));
    }
    void TearDown() override
    {
        setFileOpener([](const QString &) { return true; });
        DataFolderTest::TearDown();
    }
    QString docs() const { return QDir(dataDir()).filePath("Docs"); }
    static QByteArray contenuto(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList opened;
};

} // namespace

// The word processor's lock file marks a document open: the operator is
// told so, naming the file and who holds it, and asked (No by default)
// whether it is one left over by a word processor that ended abnormally.
// No leaves everything as it was; Yes removes the lock file and goes on.
TEST_F(CompilaDocumentoTest, UnDocumentoApertoNelProgrammaDiScritturaNonVieneRiscritto)
{
    const QString documento = QDir(docs()).filePath("3_permuta.doc");
    const QString blocco = QDir(docs()).filePath(".~lock.3_permuta.doc#");
    const struct {
        const char *caso;
        bool aperto;
        int risposta;
        bool riscritto;
    } casi[] = {
        {"chiuso: sostituito", false, 0, true},
        {"aperto nel programma di scrittura: lasciato com'era", true, vb::No, false},
        {"file di blocco rimasto: tolto, e il documento sostituito", true, vb::Yes, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        messages().clear();
        opened.clear();
        {
            QFile f(documento);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("modificato a mano");
        }
        QFile::remove(blocco);
        if (c.aperto) {
            QFile f(blocco);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(",Mario,ufficio,17.12.2026 09:15,file:///home/mario/.config/libreoffice/4;");
            testsupport::answerNext({c.risposta});
        }
        const bool fatto = CompilaDocumento("Permuta.rtf", {{"%Cognome%", "Dell'Acqua"}}, "3_permuta.doc");
        EXPECT_EQ(fatto, c.riscritto);
        EXPECT_EQ(contenuto(documento) != "modificato a mano", c.riscritto);
        EXPECT_EQ(opened.isEmpty(), !c.riscritto);
        EXPECT_EQ(QFileInfo::exists(blocco), c.aperto && !c.riscritto);
        if (!c.aperto) {
            EXPECT_TRUE(messages().isEmpty());
        } else {
            ASSERT_EQ(messages().size(), 1);
            const QString &t = messages()[0].text;
            for (const char *detto :
                 {"3_permuta.doc", "aperto", ".~lock.3_permuta.doc#", "Mario", "ufficio", "chiusura anomala"})
                EXPECT_TRUE(t.contains(QString::fromUtf8(detto))) << detto << "\n" << t.toStdString();
            EXPECT_EQ(messages()[0].style, vb::YesNo | vb::Exclamation | vb::DefaultButton2);
        }
    }
}

// A document's name taken by a link (to a file outside Docs, or to none) or
// by a folder: nothing is written there nor through it, and the operator is
// told.
TEST_F(CompilaDocumentoTest, UnNomeCheNonEUnFileDiDocsNonVieneScritto)
{
    const QString documento = QDir(docs()).filePath("3_permuta.doc");
    const QString fuori = QDir(dataDir()).filePath("Tabelle-copia.mdb");
    {
        QFile f(fuori);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("archivio");
    }
    const struct {
        const char *caso;
        std::function<bool()> prepara;
    } casi[] = {
        {"collegamento a un file fuori da Docs", [&] { return QFile::link(fuori, documento); }},
        {"collegamento a nulla",
         [&] { return QFile::link(QDir(dataDir()).filePath("mancante.mdb"), documento); }},
        {"cartella", [&] { return QDir().mkpath(documento); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        QFile::remove(documento);
        QDir(documento).removeRecursively();
        messages().clear();
        opened.clear();
        ASSERT_TRUE(c.prepara());
        EXPECT_FALSE(CompilaDocumento("Permuta.rtf", {{"%Cognome%", "Dell'Acqua"}}, "3_permuta.doc"));
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(contenuto(fuori), "archivio");
        EXPECT_FALSE(QFileInfo::exists(QDir(dataDir()).filePath("mancante.mdb")));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.contains("3_permuta.doc")) << messages()[0].text.toStdString();
    }
    QFile::remove(documento);
    QDir(documento).removeRecursively();
}

// A paragraph "Etichetta:<tab>value" of a shipped template: the lines a long
// value wraps onto start at the tab, under the value, not under the label.
TEST(ModelliDiSerie, UnValoreLungoRestaNellaSuaColonna)
{
    const QRegularExpression paragrafo(QStringLiteral(R"(\\pard([^ ]*) [^\\]*:\\tab)"));
    int trovati = 0;
    for (const QString &nome : QDir(kTemplates).entryList({"*.rtf", "*.Rtf"}, QDir::Files)) {
        QFile f(QDir(kTemplates).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString testo = QString::fromLatin1(f.readAll());
        for (auto it = paragrafo.globalMatch(testo); it.hasNext();) {
            const QString comandi = it.next().captured(1);
            const QRegularExpressionMatch tab =
                QRegularExpression(QStringLiteral(R"(\\tx(\d+))")).match(comandi);
            if (!tab.hasMatch())
                continue;
            ++trovati;
            const QString n = tab.captured(1);
            SCOPED_TRACE(nome.toStdString() + ": " + comandi.toStdString());
            EXPECT_TRUE(comandi.contains(QStringLiteral("\\li") + n))
                << "manca il rientro \\li" << n.toStdString();
            EXPECT_TRUE(comandi.contains(QStringLiteral("\\fi-") + n)) << "manca \\fi-" << n.toStdString();
        }
    }
    EXPECT_GT(trovati, 0);
}
