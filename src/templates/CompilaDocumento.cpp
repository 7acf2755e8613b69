#include "CompilaDocumento.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryFile>

#include "Desktop.h"
#include "MsgBox.h"
#include "PrintWait.h"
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

// LibreOffice and OpenOffice keep a hidden lock file beside what they have
// open, and leave it behind when they end abnormally.
QString fileDiBlocco(const QFileInfo &f)
{
    return f.dir().filePath(QStringLiteral(".~lock.") + f.fileName() + QLatin1Char('#'));
}

bool ancoraAperto(const QFileInfo &f)
{
    return QFileInfo::exists(fileDiBlocco(f));
}

// Who the lock file says holds the document: ",name,user,host,date,..."
// read as " (aperto da name sul computer host il date)"; empty when it says
// nothing readable.
QString chiLoTiene(const QString &blocco)
{
    QFile f(blocco);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList campi = QString::fromUtf8(f.read(1024)).split(u',');
    const auto campo = [&](int i) { return i < campi.size() ? campi.at(i).trimmed() : QString(); };
    const QString chi = !campo(0).isEmpty() ? campo(0) : campo(1);
    QString out;
    if (!chi.isEmpty())
        out += QStringLiteral(" da ") + chi;
    if (!campo(2).isEmpty())
        out += QStringLiteral(" sul computer ") + campo(2);
    if (!campo(3).isEmpty())
        out += QStringLiteral(" il ") + campo(3);
    return out.isEmpty() ? out : QStringLiteral(" (aperto") + out + QLatin1Char(')');
}

// A document the word processor's lock file marks open: the operator is
// told what marks it, and a lock file left over by a word processor that
// ended abnormally is removed on their word (No by default). True when the
// document may be written.
bool bloccoTolto(const QString &percorso)
{
    const QString blocco = fileDiBlocco(QFileInfo(percorso));
    const int risposta =
        MsgBox(QStringLiteral(
                   "Il documento %1 risulta aperto nel programma di scrittura: accanto ad esso c'e' il suo "
                   "file di blocco %2%3.\n\nSe il documento non e' aperto in nessun programma, il file di "
                   "blocco e' rimasto da una chiusura anomala del programma di scrittura.\n\nEliminare il "
                   "file di blocco e continuare? (No: il documento non viene salvato)")
                   .arg(QDir::toNativeSeparators(percorso), QFileInfo(blocco).fileName(), chiLoTiene(blocco)),
               vb::YesNo | vb::Exclamation | vb::DefaultButton2);
    if (risposta != vb::Yes)
        return false;
    QFile f(blocco);
    if (!f.remove()) {
        MsgBox(QStringLiteral("Impossibile eliminare il file di blocco %1: %2. Il documento non e' stato "
                              "salvato!!!")
                   .arg(QDir::toNativeSeparators(blocco), f.errorString()),
               vb::Critical);
        return false;
    }
    return true;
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
    // A second press while the document is filled and opened fills and opens it once.
    const unarichiesta::Richiesta una;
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
        if (ancoraAperto(QFileInfo(percorso)) && !bloccoTolto(percorso))
            return false;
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
