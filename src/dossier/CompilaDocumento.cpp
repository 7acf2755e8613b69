/*
 * Turns an RTF template and a list of placeholders with their values into a document and opens it
 * with the default program. CompilaDocumento does the whole run: it loads the template, puts the
 * values in, writes the result and opens it. The functions further down build the lists from the
 * dossier's values and the company header, then pass them on with a template and an output name.
 * Without an output name the document goes to a temporary file instead of the Docs folder.
 */
#include "CompilaDocumento.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "Allegati.h"
#include "Desktop.h"
#include "MsgBox.h"
#include "RtfTemplate.h"
#include "Settings.h"

namespace {

QString inDataFolder(const QString &name)
{
    // An absolute name is used as it is; a relative one is taken from the data folder.
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(Settings::instance().dataFolder()).filePath(name);
}

// A document only shown still needs a file for the program that shows it:
// a private one in the temporary folder, left for that program to read.
QString scriviTemporaneo(RtfTemplate &doc, const QString &modello)
{
    // Qt replaces XXXXXX with characters that make the name unique, so two showings of one
    // template get separate files: "Scheda Garanzia.rtf" becomes "Scheda Garanzia-" plus six
    // characters and ".rtf".
    QTemporaryFile f(QDir::temp().filePath(QFileInfo(modello).completeBaseName() + "-XXXXXX.rtf"));
    // Otherwise the destructor would delete the file on return, before the other program could
    // read it.
    f.setAutoRemove(false);
    // A short write counts as a failure too. With automatic removal off, the partial file must be
    // removed here, and the empty path tells the caller.
    if (!f.open() || f.write(doc.rtf()) != doc.rtf().size()) {
        f.remove();
        return {};
    }
    // Closing writes out what is still buffered before the path is handed to another program.
    f.close();
    return f.fileName();
}

} // namespace

// Only joins the path; CompilaDocumento checks the name with nomeSicuro before it calls this.
QString percorsoDocumento(const QString &nomeFile)
{
    return QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Docs/") + nomeFile);
}

// Returns true only when the document was written and the request to open it succeeded. Each
// failure is shown to the operator here, so callers need no message of their own.
bool CompilaDocumento(const QString &modello, const Sostituzioni &elenco, const QString &nomeFile)
{
    const QString percorsoModello = inDataFolder(modello);
    RtfTemplate doc;
    if (!doc.load(percorsoModello)) {
        MsgBox(QStringLiteral("Impossibile aprire il modello %1: %2!!!").arg(modello, doc.errorString()),
               vb::Critical);
        return false;
    }
    // All values go into the document in memory, in list order, before either branch below writes
    // it.
    for (const auto &[segnaposto, valore] : elenco)
        doc.replaceFirst(segnaposto, valore);

    QString percorso;
    // An empty name means the document is only shown, as schedaGaranzia does.
    if (nomeFile.isEmpty()) {
        percorso = scriviTemporaneo(doc, modello);
        if (percorso.isEmpty()) {
            MsgBox(QStringLiteral("Impossibile preparare il documento da visualizzare!!!"), vb::Critical);
            return false;
        }
    } else {
        // The check must come before the name is joined to the folder. The name starts with the
        // dossier number as given, so by the rule in the message a number such as 12/3 is refused
        // here.
        if (!Allegati::nomeSicuro(nomeFile)) {
            MsgBox(QStringLiteral("Nome del documento non valido: %1 (non puo' contenere / \\ o ..)!!!")
                       .arg(nomeFile),
                   vb::Critical);
            return false;
        }
        percorso = percorsoDocumento(nomeFile);
        // The folder is not created here; its absence gets a message of its own, apart from other
        // save errors.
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
    // The file is already written at this point, so a false from here leaves it on disk.
    if (!openWithDefaultProgram(percorso)) {
        MsgBox(QStringLiteral("Impossibile aprire il documento %1 con il programma predefinito!!!")
                   .arg(percorso),
               vb::Exclamation);
        return false;
    }
    return true;
}

namespace DocumentiPratica {

// Number 120 and kind "garanzia" give "120_garanzia.doc". The same dossier and kind give the same
// name each time, so a later run writes to the same path.
QString nomeDocumento(const QString &numRif, const QString &tipo)
{
    return numRif + "_" + tipo + ".doc";
}

// Date and time come from the one instant passed in, so %Luogo% and %Ora% agree. HH:mm keeps
// leading zeros: seven minutes past nine is "09:07".
Sostituzioni responsabilita(const Valori &v, const Intestazione &h, const QDateTime &adesso)
{
    return {
        {"%Cliente%", v.cognome + " " + v.nome},
        {"%LuogoNascita%", v.luogoNascita},
        {"%DataNascita%", v.dataNascita},
        {"%Residenza%", v.cittaIntestatario},
        {"%Via%", v.indirizzoIntestatario},
        {"%Veicolo%", v.marca + " " + v.modello},
        {"%Targa%", v.targa},
        {"%Telaio%", v.telaio},
        {"%Luogo%", h.citta + " " + adesso.date().toString("dd/MM/yyyy")},
        {"%Ora%", adesso.time().toString("HH:mm")},
    };
}

Sostituzioni garanzia(const Valori &v, const Intestazione &h)
{
    return {
        {"%Venditrice%", h.ragioneSociale + " " + " - " + h.indirizzo + " - " + h.citta},
        {"%Acquirente%",
         v.cognome + " " + v.nome + " " + v.indirizzoIntestatario + " " + v.cittaIntestatario},
        {"%Veicolo%", v.marca + " " + v.modello},
        {"%Targa%", v.targa},
        {"%Telaio%", v.telaio},
        {"%Immatricolazione%", v.immatricolazione},
        {"%km%", v.km},
        {"%Consegna%", v.dataVendita},
    };
}

// %Veicolo% and %Targa% take the traded-in vehicle here, not the dossier's own as in the other
// lists.
Sostituzioni permuta(const Valori &v, const Intestazione &h)
{
    return {
        {"%Venditore%",
         h.ragioneSociale + " " + h.cognome + " " + h.nome + " - " + h.indirizzo + " - " + h.citta},
        {"%Cliente%", v.cognome + " " + v.nome},
        {"%LuogoNascita%", v.luogoNascita},
        {"%DataNascita%", v.dataNascita},
        {"%Residenza%", v.cittaIntestatario},
        {"%Via%", v.indirizzoIntestatario},
        {"%Veicolo%", v.marcaPermuta},
        {"%Targa%", v.targaPermuta},
    };
}

// %Residenza% and %Via% take the supplier's city and street here, where responsabilita and permuta
// put those of the intestatario.
Sostituzioni procura(const Valori &v, const Intestazione &h)
{
    return {
        {"%Fornitore%", v.fornitore},
        {"%Residenza%", v.cittaFornitore},
        {"%Via%", v.indirizzoFornitore},
        {"%CF%", v.piFornitore},
        {"%Venditore%", h.ragioneSociale + " " + h.nominativo + " - " + h.indirizzo + " - " + h.citta},
        {"%Veicolo%", v.marca + " " + v.modello},
        {"%Immatricolazione%", v.immatricolazione},
        {"%Targa%", v.targa},
        {"%Telaio%", v.telaio},
        {"%Cv%", v.cv},
    };
}

bool dichiarazioneResponsabilita(const Valori &v, const Intestazione &h)
{
    return CompilaDocumento(modelloResponsabilita, responsabilita(v, h, QDateTime::currentDateTime()),
                            nomeDocumento(v.numRif, "responsabilita"));
}

// With no values and no output name, the template is shown from a temporary copy and nothing is
// stored in Docs.
bool schedaGaranzia()
{
    return CompilaDocumento(modelloSchedaGaranzia, {});
}

bool certificatoGaranzia(const Valori &v, const Intestazione &h)
{
    return CompilaDocumento(modelloGaranzia, garanzia(v, h), nomeDocumento(v.numRif, "garanzia"));
}

bool dichiarazionePermuta(const Valori &v, const Intestazione &h)
{
    return CompilaDocumento(modelloPermuta, permuta(v, h), nomeDocumento(v.numRif, "permuta"));
}

bool procuraVendita(const Valori &v, const Intestazione &h)
{
    return CompilaDocumento(modelloProcura, procura(v, h), nomeDocumento(v.numRif, "procura"));
}

} // namespace DocumentiPratica
