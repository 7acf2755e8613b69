#include "CompilaDocumento.h"

#include <QDir>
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

// A document only shown still needs a file for the program that shows it:
// a private one in the temporary folder, left for that program to read.
QString scriviTemporaneo(RtfTemplate &doc, const QString &modello)
{
    QTemporaryFile f(QDir::temp().filePath(QFileInfo(modello).completeBaseName() + "-XXXXXX.rtf"));
    f.setAutoRemove(false);
    if (!f.open() || f.write(doc.rtf()) != doc.rtf().size()) {
        f.remove();
        return {};
    }
    f.close();
    return f.fileName();
}

} // namespace

QString percorsoDocumento(const QString &nomeFile)
{
    return QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Docs/") + nomeFile);
}

bool CompilaDocumento(const QString &modello, const Sostituzioni &elenco, const QString &nomeFile)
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
            MsgBox(QStringLiteral("Nome del documento non valido: %1 (non puo' contenere / \\ o ..)!!!")
                       .arg(nomeFile),
                   vb::Critical);
            return false;
        }
        percorso = percorsoDocumento(nomeFile);
        if (!QFileInfo(percorso).absoluteDir().exists()) {
            MsgBox(QStringLiteral("Manca la cartella Docs: il documento non e' stato salvato!!!"),
                   vb::Critical);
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
