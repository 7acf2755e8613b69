#include "CompilaDocumento.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryFile>

#include "Desktop.h"
#include "MsgBox.h"
#include "RtfTemplate.h"
#include "Settings.h"

namespace {

QString inDataFolder(const QString &name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(Settings::instance().dataFolder()).filePath(name);
}

// A file read by the program that shows it may be removed once that
// program had time to open it, unless the word processor still holds it.
constexpr qint64 secondiPerAprire = 120;

bool ancoraAperto(const QFileInfo &f)
{
    // LibreOffice and OpenOffice keep a lock file beside what they have open.
    return QFileInfo::exists(f.dir().filePath(QStringLiteral(".~lock.") + f.fileName() + QLatin1Char('#')));
}

void pulisci(const QDir &cartella)
{
    const QDateTime limite = QDateTime::currentDateTime().addSecs(-secondiPerAprire);
    for (const QFileInfo &f : cartella.entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
        if (f.lastModified() < limite && !ancoraAperto(f))
            QFile::remove(f.filePath());
    }
}

// A document only shown still needs a file for the program that shows it:
// a private one among the program's own temporary files, where the older
// ones no longer open are removed each time.
QString scriviTemporaneo(RtfTemplate &doc, const QString &modello)
{
    const QString percorso = modelli::cartellaDocumentiDaMostrare();
    const bool nuova = !QFileInfo::exists(percorso);
    if (!QDir().mkpath(percorso))
        return {};
    if (nuova)
        QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir cartella(percorso);
    pulisci(cartella);
    QTemporaryFile f(cartella.filePath(QFileInfo(modello).completeBaseName() + "-XXXXXX.rtf"));
    f.setAutoRemove(false);
    if (!f.open() || f.write(doc.rtf()) != doc.rtf().size()) {
        f.remove();
        return {};
    }
    f.close();
    return f.fileName();
}

} // namespace

namespace modelli {

QString cartellaDocumentiDaMostrare()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir(Settings::instance().configFolder()).filePath(QStringLiteral("cache"));
    return QDir(base).filePath(QStringLiteral("documenti"));
}

QString percorsoDocumento(const QString &nomeFile)
{
    return QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Docs/") + nomeFile);
}

} // namespace modelli

bool CompilaDocumento(const QString &modello, const modelli::Sostituzioni &elenco, const QString &nomeFile)
{
    const QString percorsoModello = inDataFolder(modello);
    RtfTemplate doc;
    if (!doc.load(percorsoModello)) {
        MsgBox(QStringLiteral("Impossibile aprire il modello %1: %2!!!").arg(modello, doc.errorString()),
               vb::Critical);
        return false;
    }
    for (const auto &[segnaposto, valore] : elenco)
        doc.replaceFirst(segnaposto, valore);

    QString percorso;
    if (nomeFile.isEmpty()) {
        percorso = scriviTemporaneo(doc, modello);
        if (percorso.isEmpty()) {
            MsgBox(QStringLiteral("Impossibile preparare il documento da visualizzare!!!"), vb::Critical);
            return false;
        }
    } else {
        if (!nomeFileSicuro(nomeFile)) {
            MsgBox(QStringLiteral("Nome del documento non valido: %1 (non puo' contenere / o \\ e non puo' "
                                  "essere . o ..)!!!")
                       .arg(nomeFile),
                   vb::Critical);
            return false;
        }
        if (lunghezzaNomeFile(nomeFile) > lunghezzaMassimaNomeFile) {
            MsgBox(QStringLiteral("Il nome del documento e' troppo lungo: puo' avere al massimo %1 caratteri "
                                  "(le lettere accentate contano doppio)!!!")
                       .arg(lunghezzaMassimaNomeFile),
                   vb::Critical);
            return false;
        }
        percorso = modelli::percorsoDocumento(nomeFile);
        if (!QFileInfo(percorso).absoluteDir().exists()) {
            MsgBox(QStringLiteral("Manca la cartella Docs: il documento non e' stato salvato!!!"),
                   vb::Critical);
            return false;
        }
        // A word processor that holds the file open keeps its own copy: one
        // written beneath it now would be lost, or overwritten, unseen.
        if (ancoraAperto(QFileInfo(percorso))) {
            MsgBox(QStringLiteral("Il documento %1 e' aperto in un altro programma: chiuderlo e ripetere "
                                  "l'operazione. Il documento non e' stato salvato!!!")
                       .arg(QDir::toNativeSeparators(percorso)),
                   vb::Exclamation);
            return false;
        }
        // A link would carry the document out of Docs, onto whatever it
        // points at; a folder of the document's name cannot be replaced.
        const QFileInfo destinazione(percorso);
        if (destinazione.isSymLink() || (destinazione.exists() && !destinazione.isFile())) {
            MsgBox(QStringLiteral("Il documento %1 non e' un file della cartella Docs: rinominarlo o "
                                  "rimuoverlo e ripetere l'operazione. Il documento non e' stato salvato!!!")
                       .arg(QDir::toNativeSeparators(percorso)),
                   vb::Exclamation);
            return false;
        }
        if (!doc.save(percorso)) {
            MsgBox(
                QStringLiteral("Impossibile salvare il documento %1: %2!!!").arg(percorso, doc.errorString()),
                vb::Critical);
            return false;
        }
    }
    if (!openWithDefaultProgram(percorso)) {
        MsgBox(QStringLiteral("Impossibile aprire il documento %1 con il programma predefinito!!!")
                   .arg(percorso),
               vb::Exclamation);
        return false;
    }
    return true;
}
