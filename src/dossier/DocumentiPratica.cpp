#include "DocumentiPratica.h"

namespace documentipratica {

QString nomeDocumento(const QString &numRif, const QString &tipo)
{
    return numRif + "_" + tipo + ".doc";
}

modelli::Sostituzioni responsabilita(const DatiDocumento &v, const Intestazione &h, const QDateTime &adesso)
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

modelli::Sostituzioni garanzia(const DatiDocumento &v, const Intestazione &h)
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

modelli::Sostituzioni permuta(const DatiDocumento &v, const Intestazione &h)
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

modelli::Sostituzioni procura(const DatiDocumento &v, const Intestazione &h)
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

bool dichiarazioneResponsabilita(const DatiDocumento &v, const Intestazione &h)
{
    return CompilaDocumento(modelloResponsabilita, responsabilita(v, h, QDateTime::currentDateTime()),
                            nomeDocumento(v.numRif, "responsabilita"));
}

bool schedaGaranzia()
{
    return CompilaDocumento(modelloSchedaGaranzia, {});
}

bool certificatoGaranzia(const DatiDocumento &v, const Intestazione &h)
{
    return CompilaDocumento(modelloGaranzia, garanzia(v, h), nomeDocumento(v.numRif, "garanzia"));
}

bool dichiarazionePermuta(const DatiDocumento &v, const Intestazione &h)
{
    return CompilaDocumento(modelloPermuta, permuta(v, h), nomeDocumento(v.numRif, "permuta"));
}

} // namespace documentipratica
