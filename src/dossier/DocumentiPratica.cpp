/*
 * Builds the replacement lists of the dossier documents from a PraticaSnapshot and the company
 * header, and starts their preparation. The list functions only map fields to placeholders and
 * read no window or clock. The bool functions pair a list with its template and output name, hand
 * them to CompilaDocumento and return its result.
 */
#include "DocumentiPratica.h"

#include "Emittente.h"
#include "Parse.h"

namespace documentipratica {

QString nomeDocumento(const QString &numRif, const QString &tipo)
{
    return numRif + "_" + tipo + ".doc";
}

// The instant is a parameter, so %Luogo% and %Ora% come from the same moment and the list depends
// only on its arguments.
modelli::Sostituzioni responsabilita(const PraticaSnapshot &p, const Intestazione &h, const QDateTime &adesso)
{
    return {
        {"%Cliente%", p.intCognome + " " + p.intNome},
        {"%LuogoNascita%", p.luogoIntestatario},
        {"%DataNascita%", p.nascitaIntestatario},
        {"%Residenza%", p.cittaIntestatario},
        {"%Via%", p.indirizzoIntestatario},
        {"%Veicolo%", p.marca + " " + p.modello},
        {"%Targa%", p.targa},
        {"%Telaio%", p.telaio},
        {"%Luogo%", h.citta + " " + dataconv::formatDate(adesso.date())},
        {"%Ora%", adesso.time().toString("HH:mm")},
    };
}

// Values are joined with fixed blanks: in %Acquirente% an empty field still leaves its separator,
// so an empty intNome puts two blanks between surname and street.
modelli::Sostituzioni garanzia(const PraticaSnapshot &p, const Intestazione &h)
{
    return {
        {"%Venditrice%",
         nomeDaParti({h.ragioneSociale, h.cognome, h.nome}) + " - " + h.indirizzo + " - " + h.citta},
        {"%Acquirente%",
         p.intCognome + " " + p.intNome + " " + p.indirizzoIntestatario + " " + p.cittaIntestatario},
        {"%Veicolo%", p.marca + " " + p.modello},
        {"%Targa%", p.targa},
        {"%Telaio%", p.telaio},
        {"%Immatricolazione%", p.dataImmatricolazione},
        {"%km%", p.km},
        {"%Consegna%", p.dataVendita},
    };
}

// The person is the dossier's intestatario, but %Veicolo% and %Targa% describe the vehicle traded
// in; %Veicolo% takes marcaPermuta alone, with no model.
modelli::Sostituzioni permuta(const PraticaSnapshot &p, const Intestazione &h)
{
    return {
        {"%Venditore%",
         nomeDaParti({h.ragioneSociale, h.cognome, h.nome}) + " - " + h.indirizzo + " - " + h.citta},
        {"%Cliente%", p.intCognome + " " + p.intNome},
        {"%LuogoNascita%", p.luogoIntestatario},
        {"%DataNascita%", p.nascitaIntestatario},
        {"%Residenza%", p.cittaIntestatario},
        {"%Via%", p.indirizzoIntestatario},
        {"%Veicolo%", p.marcaPermuta},
        {"%Targa%", p.targaPermuta},
    };
}

// The supplier fills the personal placeholders here, and the company is named with nominativo
// rather than with cognome and nome as in garanzia and permuta.
modelli::Sostituzioni procura(const PraticaSnapshot &p, const Intestazione &h)
{
    return {
        {"%Fornitore%", p.fornitore},
        {"%Residenza%", p.cittaFornitore},
        {"%Via%", p.indirizzoFornitore},
        {"%CF%", p.piFornitore},
        {"%Venditore%",
         nomeDaParti({h.ragioneSociale, h.nominativo}) + " - " + h.indirizzo + " - " + h.citta},
        {"%Veicolo%", p.marca + " " + p.modello},
        {"%Immatricolazione%", p.dataImmatricolazione},
        {"%Targa%", p.targa},
        {"%Telaio%", p.telaio},
        {"%Cv%", p.cv},
    };
}

// The clock is read once, here, and passed down to the list.
bool dichiarazioneResponsabilita(const PraticaSnapshot &p, const Intestazione &h)
{
    return CompilaDocumento(modelloResponsabilita, responsabilita(p, h, QDateTime::currentDateTime()),
                            nomeDocumento(p.numRif, "responsabilita"));
}

// The list is empty and no output name is passed, so this needs neither a dossier nor a header.
bool schedaGaranzia()
{
    return CompilaDocumento(modelloSchedaGaranzia, {});
}

bool certificatoGaranzia(const PraticaSnapshot &p, const Intestazione &h)
{
    return CompilaDocumento(modelloGaranzia, garanzia(p, h), nomeDocumento(p.numRif, "garanzia"));
}

// The output name uses the dossier's own numRif, although the vehicle in the document is the one
// traded in.
bool dichiarazionePermuta(const PraticaSnapshot &p, const Intestazione &h)
{
    return CompilaDocumento(modelloPermuta, permuta(p, h), nomeDocumento(p.numRif, "permuta"));
}

} // namespace documentipratica
