/*
 * Pairs the placeholders of a document template with named values and derives the output file's
 * name from a town.
 */
#include "Garanzia1.h"

namespace garanzia1 {

modelli::Sostituzioni sostituzioni(const moduli::Valori &v)
{
    // Placeholder and value names often differ: "%Societa%" takes Ditta and "%Marca%" takes
    // Veicolo.
    return {
        {"%Provinciale%", v.value("UfficioProvinciale")},
        {"%Nominativo%", v.value("Sottoscritto")},
        {"%Residenza%", v.value("LuogoResidenza")},
        {"%Nascita%", v.value("LuogoNascita")},
        {"%Datanascita%", v.value("DataNascita")},
        {"%Residenza%", v.value("LuogoResidenza")},
        {"%Societa%", v.value("Ditta")},
        {"%Marca%", v.value("Veicolo")},
        {"%Destinazione%", v.value("Destinazione")},
        {"%Uso%", v.value("Uso")},
        {"%Targa%", v.value("Targa")},
        {"%Consulenza%", v.value("StudioConsulenza")},
        {"%Operazione%", v.value("TipoConsulenza")},
    };
}

QString nomeFile(const QString &citta)
{
    // "../Roma" loses its slash here and its dots below, giving "Roma_Garanzia1.doc"; a town with
    // nothing left gives "_Garanzia1.doc".
    QString sicuro;
    for (const QChar c : citta) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u'-' || c == u'_')
            sicuro += c;
    }
    // "." and ".." name folders, and a leading dot hides the file.
    while (sicuro.startsWith(u'.'))
        sicuro.remove(0, 1);
    return sicuro + QStringLiteral("_Garanzia1.doc");
}

} // namespace garanzia1
