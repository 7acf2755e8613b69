#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>
#include <gtest/gtest.h>

#include "Allegati.h"
#include "AllegatiPanel.h"
#include "ArchiveLocks.h"
#include "Database.h"
#include "Desktop.h"
#include "DossierTables.h"
#include "JpegTestDecoder.h"
#include "ScanTestDevice.h"
#include "TestSupport.h"

using testsupport::answerNext;
using testsupport::child;
using testsupport::lockedFilesIn;
using testsupport::messages;
using testsupport::readFromOtherProcess;

namespace {

// Returns void because ASSERT_TRUE leaves a function with a plain return. A failed open is
// therefore recorded as a failure but ends this helper alone; the calling test carries on. The
// data is on disk once the QFile is destroyed at the end of the function.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// A file that cannot be opened reads as an empty array, the same as an empty file. Comparing the
// result with some non-empty text therefore also proves that the file exists.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A scanner that hands over a fixed page, or fails as told.
Allegati::Acquisizione fakeScanner(scansione::EsitoScansione esito, int *calls = nullptr)
{
    // The counter's address is captured by value, so the int must outlive the returned function.
    // It goes up on every call, whatever the outcome, which lets a test prove that the scanner was
    // never started.
    return [esito, calls](const QString &bmp) {
        if (calls)
            ++*calls;
        // A page is written for Fatto alone. Its 40 by 30 pixels are the size the JPEG test
        // expects back after the conversion.
        if (esito == scansione::EsitoScansione::Fatto) {
            QImage page(40, 30, QImage::Format_RGB888);
            page.fill(qRgb(250, 250, 240));
            page.save(bmp, "BMP");
            return scansione::RisultatoScansione{esito, {}};
        }
        // A cancelled scan carries no text, other failures carry one. The text has no "!!!" here:
        // Allegati adds it, as the expected "Nessuno scanner trovato!!!" shows.
        return scansione::RisultatoScansione{
            esito, esito == scansione::EsitoScansione::Annullato ? QString() : "Nessuno scanner trovato"};
    };
}

// Shared ground for the tests: source holds the file to import, apart from Img, and opened keeps,
// in order, the paths handed to the file opener. Both are members, so every test starts with fresh
// ones.
class AllegatiTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because img() is built from dataDir(). If Img cannot be made,
        // the fatal assertion in SetUp keeps the test body from running.
        DataFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(img()));
        // Records the path in place of starting a viewer, and returns true so that apri() can
        // report success.
        setFileOpener([this](const QString &path) {
            opened.append(path);
            return true;
        });
        writeFile(source.filePath("scelto.pdf"), "%PDF-1.4 libretto");
    }
    void TearDown() override
    {
        // The opener set in SetUp holds a pointer to this fixture, which is destroyed after the
        // test. Replacing it with one that captures nothing leaves no dangling pointer behind in
        // the global setting.
        setFileOpener([](const QString &) { return true; });
        DataFolderTest::TearDown();
    }
    QString img() const { return QDir(dataDir()).filePath("Img"); }
    QString inImg(const QString &name) const { return QDir(img()).filePath(name); }

    QTemporaryDir source;
    QStringList opened;
};

TEST_F(AllegatiTest, NamesDropBlanksFromThePlateAndFromScannedDocuments)
{
    // Imported PDFs keep the blanks of the document name and lose those of the plate; scans lose
    // both, trailing ones included. An empty document name still yields "_AB123CD.jpg", because
    // these functions build names and leave refusing to the import and scan calls.
    EXPECT_EQ(Allegati::nomePdf("carta di circolazione", "AB 123 CD"), "carta di circolazione_AB123CD.pdf");
    EXPECT_EQ(Allegati::nomeScansione("carta di circolazione", "AB 123 CD "),
              "cartadicircolazione_AB123CD.jpg");
    EXPECT_EQ(Allegati::nomeScansione("", "AB123CD"), "_AB123CD.jpg");
}

// Document names and plates that would lead outside Img, and names too long
// for the file system, are refused with a message saying why, naming the box
// of the document's name (import and scan have one each), and nothing is
// written anywhere; a ".." inside a name leads nowhere and is taken.
TEST_F(AllegatiTest, NamesLeadingOutsideImgOrTooLongAreRefused)
{
    // %1: the box, %2: the name typed.
    const QString separatori =
        "Nome del documento non valido (senza / o \\, e non solo . o ..) nella casella \"%1\": %2 !!!";
    const QString targaSeparatori = "La targa non puo' contenere / o \\ e non puo' essere . o ..!!!";
    // 255 characters at most: "_AB123CD.pdf" takes 12 of them.
    const QString lungo = "Nome del documento troppo lungo (al massimo 243 caratteri: il file, con targa ed "
                          "estensione, al massimo 255) nella casella \"%1\" !!!";
    // Accented letters count double because the limit is in bytes: 122 times "à" is 244 bytes in
    // UTF-8, and with the 12 of "_AB123CD.pdf" that makes 256, one over 255. 243 plain letters
    // give exactly 255 and pass, 244 give 256 and fail.
    const QString lungoAccentato =
        "Nome del documento troppo lungo (al massimo 243 caratteri: il file, con targa ed estensione, al "
        "massimo 255; le lettere accentate contano doppio) nella casella \"%1\" !!!";
    // One row per pair of document name and plate, used for both an import and a scan. For
    // accepted rows the message stays empty and is not looked at; for refused rows it is the
    // template, filled in further down.
    const struct {
        QString documento;
        QString targa;
        bool accepted;
        QString message;
    } cases[] = {
        {"libretto", "AB 123 CD", true, {}},
        {"carta di circolazione", "AB123CD", true, {}},
        {"libretto.v2", "AB123CD", true, {}},
        {"rev..2", "AB123CD", true, {}},
        {"...", "AB123CD", true, {}},
        {QString(243, 'x'), "AB123CD", true, {}},
        {"../Tabelle", "AB123CD", false, separatori},
        {"..", "AB123CD", false, separatori},
        {".", "AB123CD", false, separatori},
        {"sub/libretto", "AB123CD", false, separatori},
        {"sub\\libretto", "AB123CD", false, separatori},
        {"/etc/passwd", "AB123CD", false, separatori},
        {"libretto", "../../x", false, targaSeparatori},
        {"libretto", "AB/123", false, targaSeparatori},
        {"libretto", "AB\\123", false, targaSeparatori},
        {"libretto", "..", false, targaSeparatori},
        {QString(244, 'x'), "AB123CD", false, lungo},
        {QString(250, 'x'), "AB123CD", false, lungo},
        {QString(122, QChar(0xE0)), "AB123CD", false, lungoAccentato},
    };
    const Allegati allegati;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.documento.left(20) + " / " + c.targa).toStdString());
        // Img starts empty in every round. Files left by the row before would be counted with the
        // new ones, since most rows share the plate AB123CD, and could bring up the replace
        // question.
        QDir(img()).removeRecursively();
        QDir().mkpath(img());
        messages().clear();
        const QString origine = source.filePath("scelto.pdf");
        const Allegati::Esito pdf = allegati.importaPdf(c.documento, c.targa, origine);
        const Allegati::Scansione scan =
            allegati.scansiona(c.documento, c.targa, fakeScanner(scansione::EsitoScansione::Fatto));
        if (c.accepted) {
            EXPECT_EQ(pdf, Allegati::Esito::Fatto) << testsupport::messageTexts().join("|").toStdString();
            EXPECT_EQ(scan.esito, Allegati::Esito::Fatto);
            // One PDF and one JPEG, and no leftover beside them. Hidden files must be included:
            // the document "..." becomes "..._AB123CD.pdf", which starts with a dot and so is
            // hidden on Unix.
            EXPECT_EQ(QDir(img()).entryList(QDir::Files | QDir::Hidden).size(), 2);
            EXPECT_EQ(allegati.elenco(c.targa).size(), 2);
        } else {
            // The message tells which part was refused. A bad document name gives NomeRifiutato, a
            // bad plate the plain Rifiutato, and callers can tell the two apart.
            const bool nome = c.message != targaSeparatori;
            const auto esito = nome ? Allegati::Esito::NomeRifiutato : Allegati::Esito::Rifiutato;
            EXPECT_EQ(pdf, esito);
            EXPECT_EQ(scan.esito, esito);
            // Uses replace and not arg because the templates differ: the too-long ones have no %2,
            // and replace simply finds nothing there. The plate message has no box to name, so it
            // is expected twice in the same words.
            const auto testo = [&](const QString &casella) {
                return nome ? QString(c.message).replace("%1", casella).replace("%2", c.documento)
                            : c.message;
            };
            // Exactly two messages, in the order of the calls: the import's with its box, then the
            // scan's with its own.
            EXPECT_EQ(testsupport::messageTexts(),
                      QStringList({testo(Allegati::kCasellaImportato), testo(Allegati::kCasellaScansione)}));
            EXPECT_TRUE(QDir(img()).entryList(QDir::Files).isEmpty());
        }
    }
    // Nothing landed next to Img or above the data folder.
    EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf", "*.jpg"}, QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath("../x.pdf")));
}

TEST_F(AllegatiTest, ImportCopiesThePdfUnderTheDocumentNameAndListsIt)
{
    const Allegati allegati;
    // No name, blanks alone, a name behind an invisible mark: refused alike.
    for (const QString &vuoto : QStringList{QString(), QStringLiteral(" "), QStringLiteral("   "),
                                            QString(QChar(0x200B)) + QStringLiteral("libretto"),
                                            QString(QChar(0xFEFF)) + QStringLiteral("libretto")}) {
        messages().clear();
        // puoImportare() checks name and plate without a source file, so a caller can refuse
        // before asking the operator to choose one.
        EXPECT_EQ(allegati.puoImportare(vuoto, "AB123CD"), Allegati::Esito::NomeRifiutato)
            << vuoto.toStdString();
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Inserisci il nome del documento importato!!!!"});
    }
    messages().clear();
    EXPECT_EQ(allegati.puoImportare("", "AB123CD"), Allegati::Esito::NomeRifiutato);
    // An empty source path stands for a file dialog closed without a choice: it is reported as
    // cancelled, with a message, and not as an error. The message of the call above is still in
    // the list, hence two texts.
    EXPECT_EQ(allegati.importaPdf("libretto", "AB 123 CD", ""), Allegati::Esito::Annullato);
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList({"Inserisci il nome del documento importato!!!!", "Hai premuto Annulla"}));
    EXPECT_TRUE(QDir(img()).isEmpty());

    messages().clear();
    ASSERT_EQ(allegati.importaPdf("libretto", "AB 123 CD", source.filePath("scelto.pdf")),
              Allegati::Esito::Fatto);
    EXPECT_EQ(testsupport::messageTexts(), QStringList({"File copiato correttamente!!!"}));
    EXPECT_EQ(contents(inImg("libretto_AB123CD.pdf")), "%PDF-1.4 libretto");
    // The plate is given with blanks and still finds the file stored without them, so listing and
    // naming shorten it the same way.
    EXPECT_EQ(allegati.elenco("AB 123 CD"), QStringList({"libretto_AB123CD.pdf"}));
}

TEST_F(AllegatiTest, ExistingCopyIsReplacedOnlyWhenTheOperatorConfirms)
{
    const Allegati allegati;
    writeFile(inImg("libretto_AB123CD.pdf"), "earlier copy");

    // The answer must be queued before the call, since importaPdf() asks its question while it
    // runs.
    answerNext({vb::No});
    EXPECT_EQ(allegati.importaPdf("libretto", "AB123CD", source.filePath("scelto.pdf")),
              Allegati::Esito::Annullato);
    // Fatal, because the lines below index the first message and would read past the end of an
    // empty list.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Il file libretto_AB123CD.pdf esiste gia'. Sostituirlo ???");
    // The low three bits of a message box style hold the button set; the mask drops the icon and
    // default-button bits, so the check is about Yes and No buttons alone.
    EXPECT_EQ(messages()[0].style & 7, int(vb::YesNo));
    EXPECT_EQ(contents(inImg("libretto_AB123CD.pdf")), "earlier copy");

    messages().clear();
    answerNext({vb::Yes});
    EXPECT_EQ(allegati.importaPdf("libretto", "AB123CD", source.filePath("scelto.pdf")),
              Allegati::Esito::Fatto);
    EXPECT_EQ(contents(inImg("libretto_AB123CD.pdf")), "%PDF-1.4 libretto");

    // The attachment chosen as its own source is left as it is.
    messages().clear();
    // Source and target are the same path here. Removing the target before copying would destroy
    // the only copy, so the call has to report success with the content unchanged.
    EXPECT_EQ(allegati.importaPdf("libretto", "AB123CD", inImg("libretto_AB123CD.pdf")),
              Allegati::Esito::Fatto);
    EXPECT_EQ(contents(inImg("libretto_AB123CD.pdf")), "%PDF-1.4 libretto");
}

TEST_F(AllegatiTest, FailuresAreToldAndKeepWhatWasThere)
{
    const Allegati allegati;
    writeFile(inImg("libretto_AB123CD.pdf"), "earlier copy");
    // The source does not exist, while the target does. The operator's existing file must survive
    // a copy that fails after the replace question, so it may not be removed before the new
    // content is there.
    EXPECT_EQ(allegati.importaPdf("libretto", "AB123CD", source.filePath("manca.pdf")),
              Allegati::Esito::Errore);
    EXPECT_EQ(contents(inImg("libretto_AB123CD.pdf")), "earlier copy");
    ASSERT_EQ(messages().size(), 2); // the replace question, then the failure
    EXPECT_TRUE(messages()[1].text.startsWith("Impossibile copiare il file"));

    // With the Img folder gone both calls refuse, giving one message each. The result is Rifiutato
    // and not NomeRifiutato, because the name "libretto" is fine.
    QDir(img()).removeRecursively();
    messages().clear();
    EXPECT_EQ(allegati.puoImportare("libretto", "AB123CD"), Allegati::Esito::Rifiutato);
    EXPECT_EQ(allegati.scansiona("libretto", "AB123CD", fakeScanner(scansione::EsitoScansione::Fatto)).esito,
              Allegati::Esito::Rifiutato);
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[0].text.startsWith("Manca la cartella Img"));
}

TEST_F(AllegatiTest, ListShowsThePdfsAndPagesOfThePlateOnly)
{
    // Four names belong to the plate. The others each miss by one thing: "AB123CDE" has a letter
    // too many, "XAB123CD" has no underscore right before the plate, and ".txt" and ".pdf.bak" are
    // not accepted endings. The ending may be in capitals, as "X_AB123CD.PDF" shows.
    for (const char *name :
         {"libretto_AB123CD.pdf", "foto_AB123CD.jpg", "X_AB123CD.PDF", "_AB123CD.jpg", "altro_AB123CDE.pdf",
          "altro_XAB123CD.jpg", "note_AB123CD.txt", "libretto_AB123CD.pdf.bak"})
        writeFile(inImg(name), "x");
    // A folder with a fitting name: the list must hold files only.
    QDir(img()).mkdir("dir_AB123CD.pdf");
    // The order ignores case. By plain character codes "X" would come before "_" and the small
    // letters; here it comes last, after "libretto".
    EXPECT_EQ(Allegati().elenco("AB 123 CD"),
              QStringList({"_AB123CD.jpg", "foto_AB123CD.jpg", "libretto_AB123CD.pdf", "X_AB123CD.PDF"}));
    EXPECT_EQ(Allegati().elenco("../x"), QStringList());
}

TEST_F(AllegatiTest, DeleteAndOpenStayInsideImg)
{
    writeFile(inImg("libretto_AB123CD.pdf"), "x");
    // This file sits one level above Img, so "../secret.pdf" names something that really exists.
    // The refusals below thus cannot be put down to a missing file.
    writeFile(QDir(dataDir()).filePath("secret.pdf"), "x");
    const Allegati allegati;

    EXPECT_FALSE(allegati.elimina("../secret.pdf"));
    EXPECT_FALSE(allegati.apri("../secret.pdf"));
    EXPECT_TRUE(QFile::exists(QDir(dataDir()).filePath("secret.pdf")));
    EXPECT_FALSE(allegati.elimina(""));
    EXPECT_FALSE(allegati.elimina("manca.pdf"));

    EXPECT_TRUE(allegati.apri("libretto_AB123CD.pdf"));
    // An empty name opens the Img folder itself, whereas elimina() refuses an empty name.
    EXPECT_TRUE(allegati.apri(""));
    // Just two entries: the path leading outside was turned down before it reached the opener.
    EXPECT_EQ(opened, QStringList({inImg("libretto_AB123CD.pdf"), img()}));
    // The refused and failed calls above report through their return value alone and show no
    // message box.
    EXPECT_TRUE(messages().isEmpty());

    EXPECT_TRUE(allegati.elimina("libretto_AB123CD.pdf"));
    EXPECT_FALSE(QFile::exists(inImg("libretto_AB123CD.pdf")));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AllegatiTest, ScannedPageIsStoredAsJpegAndStaysListed)
{
    const Allegati allegati;
    const Allegati::Scansione s = allegati.scansiona("carta di circolazione", "AB 123 CD",
                                                     fakeScanner(scansione::EsitoScansione::Fatto));
    ASSERT_EQ(s.esito, Allegati::Esito::Fatto);
    EXPECT_EQ(s.file, "cartadicircolazione_AB123CD.jpg");
    // Decoding the stored file proves it is a real JPEG and not the scanner's BMP under another
    // name.
    const jpegtest::Decoded j = jpegtest::decode(inImg(s.file));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.width, 40);
    EXPECT_EQ(j.height, 30);
    // The quantisation table stored in a JPEG depends on the quality it was saved with, so
    // matching the standard table for 75 pins the saving quality. A change of that setting makes
    // this line fail.
    EXPECT_EQ(j.luminanceTable, jpegtest::standardLuminanceTable(75));
    EXPECT_TRUE(messages().isEmpty());

    // Listed with the PDFs, and it can be opened and deleted later.
    writeFile(inImg("libretto_AB123CD.pdf"), "x");
    EXPECT_EQ(allegati.elenco("AB123CD"), QStringList({s.file, "libretto_AB123CD.pdf"}));
    EXPECT_TRUE(allegati.apri(s.file));
    EXPECT_TRUE(allegati.elimina(s.file));
    EXPECT_EQ(allegati.elenco("AB123CD"), QStringList({"libretto_AB123CD.pdf"}));
    // No temporary BMP is left in the data folder or Img.
    EXPECT_TRUE(QDir(dataDir()).entryList({"*.bmp"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(img()).entryList({"*.bmp"}, QDir::Files).isEmpty());
}

TEST_F(AllegatiTest, CancelledScanSaysNothingAndFailedScanIsTold)
{
    const Allegati allegati;
    // The operator cancelled the scan knowingly, so the result says Annullato and no message box
    // appears.
    EXPECT_EQ(allegati.scansiona("foto", "AB123CD", fakeScanner(scansione::EsitoScansione::Annullato)).esito,
              Allegati::Esito::Annullato);
    EXPECT_TRUE(messages().isEmpty());

    EXPECT_EQ(allegati.scansiona("foto", "AB123CD", fakeScanner(scansione::EsitoScansione::NoScanner)).esito,
              Allegati::Esito::Errore);
    EXPECT_EQ(testsupport::messageTexts(), QStringList({"Nessuno scanner trovato!!!"}));
    // Neither the cancelled nor the failed scan may leave a file behind, not even an empty one.
    EXPECT_TRUE(QDir(img()).isEmpty());
}

// The JPEG library is loaded by the first page saved. Without it the scan
// says which library to install before a page is scanned for nothing, and
// the page already in Img stays.
TEST_F(AllegatiTest, WithoutTheJpegLibraryTheScanNamesItBeforeScanning)
{
    // When the helper returns false the test ends here and counts as passed, with nothing checked.
    if (!testsupport::senzaLibreria("libjpeg.so.62"))
        return;
    writeFile(inImg("foto_AB123CD.jpg"), "earlier page");
    int calls = 0;
    // Two rounds, because the first attempt to load the library could leave something behind: the
    // second must give the same result and the same message. The counter runs across both and must
    // still be 0 at the end.
    for (int volta = 0; volta < 2; ++volta) {
        messages().clear();
        const Allegati::Scansione s =
            Allegati().scansiona("foto", "AB123CD", fakeScanner(scansione::EsitoScansione::Fatto, &calls));
        EXPECT_EQ(s.esito, Allegati::Esito::Errore);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(
            messages()[0].text.startsWith(QStringLiteral("Manca la libreria di sistema \"libjpeg.so.62\"")))
            << messages()[0].text.toStdString();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(contents(inImg("foto_AB123CD.jpg")), "earlier page");
    EXPECT_EQ(QDir(img()).entryList(QDir::Files), QStringList({"foto_AB123CD.jpg"}));
}

TEST_F(AllegatiTest, ExistingPageIsReplacedOnlyWhenTheOperatorConfirms)
{
    writeFile(inImg("foto_AB123CD.jpg"), "earlier page");
    int calls = 0;
    // The question comes before the scan: after No the scanner has not been called, so nobody
    // waits for a page that would be thrown away.
    answerNext({vb::No});
    EXPECT_EQ(
        Allegati().scansiona("foto", "AB123CD", fakeScanner(scansione::EsitoScansione::Fatto, &calls)).esito,
        Allegati::Esito::Annullato);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(contents(inImg("foto_AB123CD.jpg")), "earlier page");

    answerNext({vb::Yes});
    EXPECT_EQ(
        Allegati().scansiona("foto", "AB123CD", fakeScanner(scansione::EsitoScansione::Fatto, &calls)).esito,
        Allegati::Esito::Fatto);
    EXPECT_EQ(calls, 1);
    // The earlier content was plain text, which is no JPEG, so a successful decode shows that the
    // page was really replaced.
    EXPECT_TRUE(jpegtest::decode(inImg("foto_AB123CD.jpg")).ok);
}

TEST_F(AllegatiTest, ScanFromTheTestDeviceEndsInImg)
{
    scantest::SaneConfig::instance().write("mode Color\ntest-picture \"Color pattern\"");
    const Allegati::Scansione s = Allegati().scansiona(
        "libretto", "AB123CD", [](const QString &bmp) { return scansione::scanPage({}, bmp); });
    ASSERT_EQ(s.esito, Allegati::Esito::Fatto) << testsupport::messageTexts().join("; ").toStdString();
    EXPECT_TRUE(jpegtest::decode(inImg("libretto_AB123CD.jpg")).ok);
}

// ---- the panel --------------------------------------------------------------------

TEST_F(AllegatiTest, PanelImportsScansListsOpensAndDeletes)
{
    // The default locale belongs to the whole process. The member takes the current one before the
    // constructor body sets Italian, and the destructor puts it back even when an ASSERT leaves
    // the test early.
    struct LocaleGuard {
        QLocale before;
        LocaleGuard() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
        ~LocaleGuard() { QLocale::setDefault(before); }
    } italian;
    AllegatiPanel panel;
    QString targa = "AB 123 CD";
    // The panel is given a function and not a fixed plate. It reads the local variable by
    // reference, so changing targa later is enough for the next aggiorna() to show another plate.
    panel.setTarga([&] { return targa; });
    QString chosen = source.filePath("scelto.pdf");
    panel.setSceltaFile([&](QWidget *) { return chosen; });
    panel.setAcquisizione(fakeScanner(scansione::EsitoScansione::Fatto));
    auto *list = child<QListWidget>(&panel, "File1");
    ASSERT_TRUE(list);

    writeFile(inImg("vecchio_AB123CD.pdf"), "x");
    // The file was written behind the panel's back, so the list has to be re-read explicitly.
    // After the panel's own import, scan and delete the counts below change without this call.
    panel.aggiorna();
    EXPECT_EQ(list->count(), 1);

    child<QLineEdit>(&panel, "Text13")->setText("libretto");
    child<QPushButton>(&panel, "Command20")->click();
    EXPECT_EQ(testsupport::messageTexts(), QStringList({"File copiato correttamente!!!"}));
    EXPECT_EQ(list->count(), 2);

    child<QLineEdit>(&panel, "Text11")->setText("foto fronte");
    child<QPushButton>(&panel, "Command12")->click();
    ASSERT_EQ(list->count(), 3);
    // The page just scanned becomes the current row, which is what lets the open and delete
    // buttons further down act on it without a click in the list.
    EXPECT_EQ(list->currentItem()->text(), "fotofronte_AB123CD.jpg");
    // Only the shape is checked, digits with a comma and two decimals, as the value varies between
    // runs. The comma depends on the Italian locale set above.
    EXPECT_TRUE(QRegularExpression("^\\d+,\\d\\d$").match(child<QLabel>(&panel, "lblEnd")->text()).hasMatch())
        << child<QLabel>(&panel, "lblEnd")->text().toStdString();

    // A tab click re-reads the list: the scanned page is still there.
    panel.aggiorna();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentItem()->text(), "fotofronte_AB123CD.jpg");
    child<QPushButton>(&panel, "Command14")->click();
    EXPECT_EQ(opened, QStringList({inImg("fotofronte_AB123CD.jpg")}));

    child<QPushButton>(&panel, "Command11")->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_FALSE(QFile::exists(inImg("fotofronte_AB123CD.jpg")));

    // Nothing selected: deleting does nothing and says nothing.
    list->clearSelection();
    messages().clear();
    child<QPushButton>(&panel, "Command11")->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(messages().isEmpty());

    // Import without a name asks for one before any dialog.
    child<QLineEdit>(&panel, "Text13")->clear();
    // With an empty path the chooser would lead to "Hai premuto Annulla". That the list holds the
    // request for a name and nothing else shows that the import stopped before choosing a file.
    chosen.clear();
    child<QPushButton>(&panel, "Command20")->click();
    EXPECT_EQ(testsupport::messageTexts(), QStringList({"Inserisci il nome del documento importato!!!!"}));

    // A name too long for the file system is refused naming the box it was
    // typed in, which takes the focus; the import opens no dialog for it.
    panel.show();
    // QApplication::focusWidget() gives a widget only while a window of the program is active, so
    // the focus checks below need the panel shown and active first.
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    int dialoghi = 0;
    // Replaces the earlier chooser with one that counts its calls and would return a valid file,
    // so the refusal cannot come from a missing choice.
    panel.setSceltaFile([&](QWidget *) {
        ++dialoghi;
        return source.filePath("scelto.pdf");
    });
    for (const auto &[casella, pulsante, etichetta] :
         {std::tuple{"Text13", "Command20", Allegati::kCasellaImportato},
          std::tuple{"Text11", "Command12", Allegati::kCasellaScansione}}) {
        SCOPED_TRACE(casella);
        auto *box = child<QLineEdit>(&panel, casella);
        // 250 letters plus the 12 characters of "_AB123CD.pdf" make 262, over the limit of 255.
        box->setText(QString(250, 'x'));
        // Moves the focus away first. Otherwise the box might already have it, and the check below
        // would pass without the refusal doing anything.
        child<QPushButton>(&panel, "Command14")->setFocus();
        messages().clear();
        child<QPushButton>(&panel, pulsante)->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(
            messages()[0].text.startsWith("Nome del documento troppo lungo (al massimo 243 caratteri"))
            << messages()[0].text.toStdString();
        EXPECT_TRUE(messages()[0].text.endsWith(QStringLiteral(" nella casella \"%1\" !!!").arg(etichetta)))
            << messages()[0].text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(list->count(), 2);
    }
    EXPECT_EQ(dialoghi, 0);
    // The labels on screen and the messages use the same constants, so the box named in a refusal
    // can be found by its caption.
    EXPECT_EQ(child<QLabel>(&panel, "lblImportato")->text(), Allegati::kCasellaImportato);
    EXPECT_EQ(child<QLabel>(&panel, "lblScansione")->text(), Allegati::kCasellaScansione);

    // Another plate shows its own attachments only.
    targa = "ZZ999ZZ";
    panel.aggiorna();
    EXPECT_EQ(list->count(), 0);
}

// ---- the archives' locks ---------------------------------------------------------

// The file dialog of the import lists the data folder, where the archives are.
// Whatever it reads of the files it lists must leave SQLite's locks in place:
// if they drop, another program reading Pratiche.db removes the write-ahead
// log still in use and the next saves never reach the file.
TEST_F(AllegatiTest, ImportDialogLeavesTheArchivesLockedAndLaterSavesOnDisk)
{
    // The tables must be declared before createAll() builds the archives. The connection opened
    // next stays open to the end of the test, which keeps the locks held and the write-ahead log
    // in use.
    pratica::declareDossierTables();
    Database::createAll();
    auto db = Database::open("Pratiche.mdb");
    db->execute("INSERT INTO [Pratica] ([Targa]) VALUES (?)", {"AA111AA"});
    // Every file of the folder in the listing, journals included.
    for (const char *name : {"vecchio.pdf", "senza estensione", "Pratiche.db.bak"})
        writeFile(QDir(dataDir()).filePath(name), "%PDF-1.4");
    // The reference for the rest of the test, taken before the dialog opens. The check below
    // matters because two empty lists would compare equal and prove nothing.
    const QStringList inUse = lockedFilesIn(dataDir());
    ASSERT_TRUE(inUse.contains("Pratiche.db") && inUse.contains("Pratiche.db-shm"))
        << "the open archives are marked in use: " << inUse.join(", ").toStdString();

    AllegatiPanel panel;
    // No file chooser is set in this test, so the click opens the panel's own dialog.
    panel.setTarga([] { return QStringLiteral("AB123CD"); });
    child<QLineEdit>(&panel, "Text13")->setText("libretto");
    testsupport::DialogSeen seen;
    // Must be arranged before the click, which returns only after the dialog has closed.
    testsupport::cancelNextFileDialog(dataDir(), &seen);
    child<QPushButton>(&panel, "Command20")->click();
    EXPECT_GE(seen.listed, 2) << "the dialog listed the data folder: Img and the PDF";
    EXPECT_EQ(testsupport::messageTexts(), QStringList({"Hai premuto Annulla"}));
    // Checked both while the dialog is open and after it has closed. Under POSIX rules a process
    // loses its locks on a file as soon as it closes any descriptor of it, even one that SQLite
    // knows nothing about.
    EXPECT_EQ(seen.lockedWhileOpen, inUse);
    EXPECT_EQ(lockedFilesIn(dataDir()), inUse);

    // Another program reads the archive; the program then saves.
    const QString file = QDir(dataDir()).filePath("Pratiche.db");
    // The reader has to be another process: POSIX locks do not conflict within one process, so a
    // second connection here would not see what an outside program sees.
    EXPECT_EQ(readFromOtherProcess(file, "SELECT Targa FROM Pratica"), QStringList({"AA111AA"}));
    EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
    // The last SQLite connection to close a database removes its log. The file still being there
    // shows that the reader noticed this program's locks and did not take itself for the last one.
    EXPECT_TRUE(QFileInfo::exists(file + "-wal")) << "the reader left the log in use in place";
    db->execute("INSERT INTO [Pratica] ([Targa]) VALUES (?)", {"BB222BB"});
    EXPECT_EQ(readFromOtherProcess(file, "SELECT Targa FROM Pratica ORDER BY IdPratica"),
              QStringList({"AA111AA", "BB222BB"}))
        << "the save is in the file other programs read";
    EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
}

// An archive is no document: copying it would open and close it apart from
// SQLite, which drops its locks as the dialog would.
TEST_F(AllegatiTest, ArchivesAreNotImportedAsDocuments)
{
    pratica::declareDossierTables();
    Database::createAll();
    auto db = Database::open("Pratiche.mdb");
    db->execute("INSERT INTO [Pratica] ([Targa]) VALUES (?)", {"AA111AA"});
    const QStringList inUse = lockedFilesIn(dataDir());
    ASSERT_TRUE(inUse.contains("Pratiche.db") && inUse.contains("Pratiche.db-shm"));

    for (const char *name : {"Pratiche.db", "Pratiche.db-wal", "Pratiche.db-shm", "pratiche.DB"}) {
        SCOPED_TRACE(name);
        messages().clear();
        const QString path = QDir(dataDir()).filePath(name);
        if (!QFileInfo::exists(path))
            continue; // a file system that tells case apart has no "pratiche.DB"
        // Refused with the plain Rifiutato, since the document name is fine and the source is what
        // cannot be taken.
        EXPECT_EQ(Allegati().importaPdf("libretto", "AB123CD", path), Allegati::Esito::Rifiutato);
        EXPECT_EQ(testsupport::messageTexts(),
                  QStringList({QString("Il file %1 è un archivio del programma: non si può importare come "
                                       "documento!!!")
                                   .arg(QDir::toNativeSeparators(path))}));
        EXPECT_FALSE(QFileInfo::exists(inImg("libretto_AB123CD.pdf")));
        // Compared after every name, so a lock lost while handling one of the files is reported
        // under that name.
        EXPECT_EQ(lockedFilesIn(dataDir()), inUse);
    }
    // A copy of an archive elsewhere is a file like any other.
    const QString copy = source.filePath("copia.db");
    // The length is given because the text ends in a zero byte: without it the array would stop
    // there and hold 15 bytes, not the 16 that open an SQLite file.
    writeFile(copy, QByteArray("SQLite format 3\0", 16));
    messages().clear();
    // Neither the ".db" ending nor the SQLite header is a reason to refuse: what counts is being
    // one of the program's own archives.
    EXPECT_EQ(Allegati().importaPdf("copia", "AB123CD", copy), Allegati::Esito::Fatto);
}

} // namespace
