/*
 * Keeps a dossier's attachments as files in the Img folder and finds them again by the tail of
 * their names. Import and scan take the same road: check the names, check the folder, ask before
 * replacing, then write the file. Messages to the operator are shown along the way, while the
 * returned Esito tells the caller how it ended. An object holds only the data folder's path, so
 * each call looks at the disk afresh. Listing, opening and deleting work on bare file names, which
 * are joined to Img only after nomeFileSicuro() has accepted them.
 */
#include "Allegati.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "Database.h"
#include "Desktop.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Settings.h"
#include "cDIBSection.h"

Allegati::Allegati(QString dataFolder) : m_dataFolder(std::move(dataFolder))
{
    // The folder is settled here once: a later change of the setting is seen only by an object
    // made after it.
    if (m_dataFolder.isEmpty())
        m_dataFolder = Settings::instance().dataFolder();
}

QString Allegati::cartellaImg() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("Img"));
}

// Both the names written and the tail elenco() looks for pass through here. Changing the result
// would leave files already in Img out of their plate's list.
QString Allegati::targaSenzaSpazi(const QString &targa)
{
    QString t = targa;
    return TogliSpazi(t);
}

// "LIBRETTO AUTO" with plate "AB 123 CD" gives "LIBRETTO AUTO_AB123CD.pdf".
QString Allegati::nomePdf(const QString &documento, const QString &targa)
{
    return documento + "_" + targaSenzaSpazi(targa) + ".pdf";
}

QString Allegati::nomeScansione(const QString &documento, const QString &targa)
{
    return targaSenzaSpazi(documento) + "_" + targaSenzaSpazi(targa) + ".jpg";
}

const QString Allegati::kCasellaImportato = QStringLiteral("INSERISCI IL NOME DEL DOCUMENTO IMPORTATO");
const QString Allegati::kCasellaScansione = QStringLiteral("INSERISCI IL NOME DEL DOCUMENTO");

// `nomeFile` is the file the document gives; `casella` the box its name was
// typed in.
Allegati::Esito Allegati::controllaNomi(const QString &documento, const QString &targa,
                                        const QString &nomeFile, const QString &casella) const
{
    // The separators are checked before the length, so a name that fails both is reported for the
    // first.
    if (!nomeFileSicuro(documento)) {
        MsgBox(QStringLiteral("Nome del documento non valido (senza / o \\, e non solo . o ..) nella casella "
                              "\"%1\": %2 !!!")
                   .arg(casella, documento),
               vb::Exclamation);
        return Esito::NomeRifiutato;
    }
    if (!nomeFileSicuro(targa)) {
        MsgBox(QStringLiteral("La targa non puo' contenere / o \\ e non puo' essere . o ..!!!"),
               vb::Exclamation);
        // Not NomeRifiutato: the plate is not typed in the document's box, and the caller would
        // send the operator to the wrong place.
        return Esito::Rifiutato;
    }
    // The whole file name is measured, with plate and extension, since that is what the file
    // system limits.
    if (lunghezzaNomeFile(nomeFile) > lunghezzaMassimaNomeFile) {
        // Room left for the document once the rest of the name is counted. With a limit of 100, a
        // file name of 110 and a document of 95, the rest takes 15 and 85 remain. A plate that
        // fills the limit alone would give a negative number, shown as 0.
        const int massimo = std::max(0, lunghezzaMassimaNomeFile - lunghezzaNomeFile(nomeFile) +
                                            lunghezzaNomeFile(documento));
        QString limiti =
            QStringLiteral("al massimo %1 caratteri: il file, con targa ed estensione, al massimo %2")
                .arg(massimo)
                .arg(lunghezzaMassimaNomeFile);
        // The two lengths differ when some character takes more than one unit in the file system,
        // and then the maximum just given is not a plain count of letters.
        if (lunghezzaNomeFile(documento) != documento.size())
            limiti += QStringLiteral("; le lettere accentate contano doppio");
        MsgBox(QStringLiteral("Nome del documento troppo lungo (%1) nella casella \"%2\" !!!")
                   .arg(limiti, casella),
               vb::Exclamation);
        return Esito::NomeRifiutato;
    }
    return Esito::Fatto;
}

bool Allegati::cartellaPresente() const
{
    // A plain file called Img counts as missing too. The folder is not created here.
    if (QFileInfo(cartellaImg()).isDir())
        return true;
    MsgBox(QStringLiteral("Manca la cartella Img: %1!!!").arg(QDir::toNativeSeparators(cartellaImg())),
           vb::Exclamation);
    return false;
}

// True means the caller may write: either nothing has that name or the operator said yes. The
// second button, No, is the default, so a hasty Enter keeps the old file.
bool Allegati::confermaSostituzione(const QString &nomeFile) const
{
    if (!QFileInfo::exists(QDir(cartellaImg()).filePath(nomeFile)))
        return true;
    return MsgBox(QStringLiteral("Il file %1 esiste gia'. Sostituirlo ???").arg(nomeFile),
                  vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Conferma")) == vb::Yes;
}

QStringList Allegati::elenco(const QString &targa) const
{
    // The underscore belongs to the tail: without it plate "123CD" would also list
    // "X_AB123CD.pdf".
    const QString coda = "_" + targaSenzaSpazi(targa);
    QStringList out;
    if (!nomeFileSicuro(coda))
        return out;
    // A document name may begin with a dot: its files are listed too.
    const QStringList files =
        QDir(cartellaImg()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // Case is ignored, so a file copied in by hand as ".PDF" is listed as well. A missing Img
    // gives an empty list and no message.
    for (const QString &f : files) {
        if (f.endsWith(coda + ".pdf", Qt::CaseInsensitive) || f.endsWith(coda + ".jpg", Qt::CaseInsensitive))
            out.append(f);
    }
    return out;
}

bool Allegati::elimina(const QString &nomeFile) const
{
    // An empty name would leave the path at Img itself.
    if (nomeFile.isEmpty() || !nomeFileSicuro(nomeFile))
        return false;
    const QString path = QDir(cartellaImg()).filePath(nomeFile);
    // Only a regular file is removed; a folder of that name gives false.
    return QFileInfo(path).isFile() && QFile::remove(path);
}

bool Allegati::apri(const QString &nomeFile) const
{
    if (!nomeFileSicuro(nomeFile))
        return false;
    // No name means the folder, which is how the panel opens Img when no row is selected.
    const QString path = nomeFile.isEmpty() ? cartellaImg() : QDir(cartellaImg()).filePath(nomeFile);
    if (!QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("Il file %1 non esiste!!!").arg(QDir::toNativeSeparators(path)),
               vb::Exclamation);
        return false;
    }
    if (!openWithDefaultProgram(path)) {
        MsgBox(QStringLiteral("Impossibile aprire il file %1!!!").arg(QDir::toNativeSeparators(path)),
               vb::Exclamation);
        return false;
    }
    return true;
}

Allegati::Esito Allegati::puoImportare(const QString &documento, const QString &targa) const
{
    // Blanks alone, or a name that begins with a mark nobody sees, name no
    // document the operator could find again in the list.
    const bool invisibile = !documento.isEmpty() && (documento.at(0).category() == QChar::Other_Format ||
                                                     documento.at(0).category() == QChar::Other_Control);
    if (documento.trimmed().isEmpty() || invisibile) {
        MsgBox(QStringLiteral("Inserisci il nome del documento importato!!!!"));
        return Esito::NomeRifiutato;
    }
    // The name is checked in the form importaPdf() will write, so the length counted is the real
    // one.
    if (const Esito e = controllaNomi(documento, targa, nomePdf(documento, targa), kCasellaImportato);
        e != Esito::Fatto)
        return e;
    return cartellaPresente() ? Esito::Fatto : Esito::Rifiutato;
}

Allegati::Esito Allegati::importaPdf(const QString &documento, const QString &targa,
                                     const QString &origine) const
{
    // Checked again even after a caller's own puoImportare(): the folder or the plate may have
    // changed while the file dialog was open.
    if (const Esito e = puoImportare(documento, targa); e != Esito::Fatto)
        return e;
    if (origine.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Hai premuto Annulla"));
        return Esito::Annullato;
    }
    const QString nome = nomePdf(documento, targa);
    const QString destinazione = QDir(cartellaImg()).filePath(nome);
    const QFileInfo src(origine.trimmed());
    // Reading an archive apart from SQLite would drop its locks.
    if (Database::isOpenDatabaseFile(src.filePath())) {
        MsgBox(
            QStringLiteral("Il file %1 è un archivio del programma: non si può importare come documento!!!")
                .arg(QDir::toNativeSeparators(src.filePath())),
            vb::Exclamation);
        return Esito::Rifiutato;
    }
    // Canonical paths see through links and "..". Both files must exist first, because a missing
    // file has an empty canonical path and two of those would look equal. The test precedes the
    // question, so nobody is asked to replace a file with itself.
    if (src.exists() && QFileInfo(destinazione).exists() &&
        src.canonicalFilePath() == QFileInfo(destinazione).canonicalFilePath()) {
        // The chosen file is already the attachment: nothing to copy.
        MsgBox(QStringLiteral("File copiato correttamente!!!"));
        return Esito::Fatto;
    }
    if (!confermaSostituzione(nome))
        return Esito::Annullato;

    QFile in(src.filePath());
    // QSaveFile writes to a temporary file and takes the final name only at commit().
    QSaveFile out(destinazione);
    bool ok = src.isFile() && in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    // Copies in pieces of 1 MiB: a file of 2.5 MiB takes three rounds. An empty piece before the
    // end is a failed read, and stopping there also prevents an endless loop. An empty source
    // skips the loop and gives an empty copy.
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    if (!ok || !out.commit()) {
        out.cancelWriting();
        MsgBox(
            QStringLiteral("Impossibile copiare il file %1!!!").arg(QDir::toNativeSeparators(src.filePath())),
            vb::Exclamation);
        return Esito::Errore;
    }
    MsgBox(QStringLiteral("File copiato correttamente!!!"));
    return Esito::Fatto;
}

Allegati::Scansione Allegati::scansiona(const QString &documento, const QString &targa,
                                        const Acquisizione &acquisisci) const
{
    Scansione s;
    // Blanks go first, so the checks, the question and the saved file all see the same name.
    const QString doc = targaSenzaSpazi(documento);
    s.esito = controllaNomi(doc, targa, nomeScansione(doc, targa), kCasellaScansione);
    if (s.esito == Esito::Fatto && !cartellaPresente())
        s.esito = Esito::Rifiutato;
    if (s.esito != Esito::Fatto)
        return s;
    // From here on a bare return means Errore; the other outcomes are set explicitly.
    s.esito = Esito::Errore;
    // Said before the page is scanned: it could not be saved.
    if (QString manca; !JpegDisponibile(&manca)) {
        MsgBox(manca, vb::Exclamation);
        return s;
    }
    const QString nome = nomeScansione(doc, targa);
    // Asked before the scanner starts, so a refusal does not cost a scan.
    if (!confermaSostituzione(nome)) {
        s.esito = Esito::Annullato;
        return s;
    }

    // The page passes through a BMP file of our own, not in the data folder.
    QTemporaryDir tmp;
    // The folder and the BMP in it are deleted when tmp goes out of scope, whichever return is
    // taken.
    if (!tmp.isValid()) {
        MsgBox(QStringLiteral("Impossibile creare un file temporaneo per la scansione!!!"), vb::Exclamation);
        return s;
    }
    // Only the last extension is dropped: "A.B_X.jpg" becomes "A.B_X.bmp".
    const QString bmp = tmp.filePath(QFileInfo(nome).completeBaseName() + ".bmp");
    const scansione::RisultatoScansione r =
        acquisisci ? acquisisci(bmp) : scansione::acquisisciConDialogo(bmp);
    if (r.esito == scansione::EsitoScansione::Annullato) {
        s.esito = Esito::Annullato;
        return s;
    }
    if (r.esito != scansione::EsitoScansione::Fatto) {
        MsgBox(r.messaggio + "!!!", vb::Exclamation);
        return s;
    }

    QElapsedTimer clock;
    clock.start();
    if (!LoadDib(bmp))
        return s;
    const QString destinazione = QDir(cartellaImg()).filePath(nome);
    // The result is kept aside so that the image is released on failure as well as on success.
    const bool salvato = SaveJpeg(gDib(), destinazione);
    gDib().CleanUp(); // a page at scanner resolution is large: not kept after use
    if (!salvato) {
        MsgBox(QStringLiteral("Impossibile salvare l'immagine %1!!!")
                   .arg(QDir::toNativeSeparators(destinazione)),
               vb::Exclamation);
        return s;
    }
    QFile::remove(bmp);
    s.secondi = clock.nsecsElapsed() / 1e9;
    s.esito = Esito::Fatto;
    // Filled in only on success; the caller uses it to select the new page in the list.
    s.file = nome;
    return s;
}
