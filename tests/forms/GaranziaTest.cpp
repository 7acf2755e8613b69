// The document of the TT2120 data: the template filled through the RTF
// filler, saved in Docs under a safe name made from the agency's town.
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>

#include "FormsTestUtil.h"
#include "Garanzia1.h"
#include "RtfTemplate.h"
#include "frmModTT.h"

using namespace formstest;

// Dots, blanks, hyphens and underscores inside a name survive, as in San.Marco_1, while
// separators, apostrophes and leading dots go: ../../etc/passwd becomes etcpasswd. A town with
// nothing left, or an empty one, still gives a name, _Garanzia1.doc.
TEST(Garanzia1Nome, TheTownKeepsOnlySafeCharacters)
{
    const struct {
        const char *citta;
        const char *nome;
    } casi[] = {
        {"Roma", "Roma_Garanzia1.doc"},
        {"Reggio nell'Emilia", "Reggio nellEmilia_Garanzia1.doc"},
        {"../../etc/passwd", "etcpasswd_Garanzia1.doc"},
        {"..", "_Garanzia1.doc"},
        {"", "_Garanzia1.doc"},
        {"Forlì-Cesena", "Forlì-Cesena_Garanzia1.doc"},
        {"C:\\Windows\\x*?<>|\"", "CWindowsx_Garanzia1.doc"},
        {"San.Marco_1", "San.Marco_1_Garanzia1.doc"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(garanzia1::nomeFile(QString::fromUtf8(c.citta)), QString::fromUtf8(c.nome)) << c.citta;
}

class Garanzia1Documento : public FormsTest
{
};

TEST_F(Garanzia1Documento, TheTemplateIsFilledInOrderAndSavedInDocs)
{
    QDir(dataDir()).mkpath("Docs");
    QFile modello(QDir(dataDir()).filePath("Garanzia1.rtf"));
    ASSERT_TRUE(modello.open(QIODevice::WriteOnly));
    // Residenza stands here three times to show that a marker is replaced once per value supplied
    // and not throughout the text.
    modello.write("{\\rtf1\\ansi %Provinciale%|%Nominativo%|%Residenza%|%Nascita%|%Datanascita%|%Residenza%|"
                  "%Residenza%|%Societa%|%Marca%|%Destinazione%|%Uso%|%Targa%|%Consulenza%|%Operazione%}");
    // Closing flushes the template to disk, which must happen before the window reads it.
    modello.close();

    auto *w = new frmModTT;
    w->setTesto("UfficioProvinciale", "Napoli");
    w->setTesto("Sottoscritto", "D'ANGELO {LUCìA}");
    w->setTesto("LuogoResidenza", "Napoli in Via Verdi 3");
    w->setTesto("Targa", "AB123CD");
    ASSERT_TRUE(w->CompilaGaranzia1());
    // The name comes from the agency's town, Roma, and not from the Napoli typed as provincial
    // office.
    const QString file = QDir(dataDir()).filePath("Docs/Roma_Garanzia1.doc");
    RtfTemplate fatto;
    ASSERT_TRUE(fatto.load(file));
    const QString t = fatto.text();
    // Values escaped; the third "%Residenza%" stays; Destinazione is one blank.
    EXPECT_TRUE(
        t.contains("Napoli|D'ANGELO \\{LUC\\u236\\'ecA\\}|Napoli in Via Verdi 3|||Napoli in Via Verdi 3|"
                   "%Residenza%||| ||AB123CD||}"))
        << t.toStdString();
    EXPECT_TRUE(messages().isEmpty());
    w->unload();
}

TEST_F(Garanzia1Documento, WithoutTheTemplateItSaysSoAndWritesNothing)
{
    // Docs exists, so the missing template is the one thing that can stop the document.
    QDir(dataDir()).mkpath("Docs");
    auto *w = new frmModTT;
    EXPECT_FALSE(w->CompilaGaranzia1());
    // Fatal, because the next line indexes the first message.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("Garanzia1.rtf"));
    EXPECT_TRUE(QDir(QDir(dataDir()).filePath("Docs")).entryList(QDir::Files).isEmpty());
    w->unload();
}

// The window's own button makes the document, and stands clear of every
// other control of the delegation.
TEST_F(Garanzia1Documento, TheButtonOfTheWindowMakesTheDocument)
{
    QDir(dataDir()).mkpath("Docs");
    QFile modello(QDir(dataDir()).filePath("Garanzia1.rtf"));
    ASSERT_TRUE(modello.open(QIODevice::WriteOnly));
    // A template with a single marker is enough: values whose markers are absent are passed over
    // without a message.
    modello.write("{\\rtf1\\ansi %Targa%}");
    modello.close();

    auto *w = new frmModTT;
    // The window must be shown first, since isVisible() is false for children of a hidden window
    // and the overlap loop would skip them all.
    w->show();
    auto *b = w->findChild<QPushButton *>("cmdGaranzia");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, w->cmdGaranzia);
    // Qt marks the shortcut letter with an ampersand inside the text, so it is removed before
    // comparing.
    EXPECT_EQ(b->text().remove(QLatin1Char('&')), "DOCUMENTO GARANZIA");
    EXPECT_TRUE(b->isVisible());
    // A widget's own geometry is relative to its parent; mapping both rectangles to the window
    // makes controls in different containers comparable.
    const QRect dove(b->mapTo(w, QPoint(0, 0)), b->size());
    EXPECT_TRUE(w->rect().contains(dove));
    for (QWidget *altro : w->findChildren<QWidget *>()) {
        // Containers of the button and its own children overlap it by nature, and hidden widgets
        // cover nothing. Frames whose name starts with Picture are left out as well, but a frame
        // with another name is still checked.
        if (altro == b || !altro->isVisible() || altro->isAncestorOf(b) || b->isAncestorOf(altro) ||
            (qobject_cast<QFrame *>(altro) && altro->objectName().startsWith("Picture")))
            continue;
        const QRect r(altro->mapTo(w, QPoint(0, 0)), altro->size());
        EXPECT_FALSE(r.intersects(dove)) << altro->objectName().toStdString();
    }

    w->setTesto("Targa", "AB123CD");
    b->click();
    RtfTemplate fatto;
    ASSERT_TRUE(fatto.load(QDir(dataDir()).filePath("Docs/Roma_Garanzia1.doc")));
    EXPECT_TRUE(fatto.text().contains("AB123CD"));
    EXPECT_TRUE(messages().isEmpty());
    w->unload();
}
