/*
 * Pairs each placeholder of the consent document with its text, taken from the contract's boxes,
 * from the company's data and from the day passed in. It reads its arguments only and changes none
 * of them, so the caller decides which contract and which date are used.
 */
#include "Consenso.h"

#include "Parse.h"

namespace vendite {

using namespace casellacontratto;

// The place and date are the company's city and the day passed in, not LocalitaContratto and
// DataContratto: the consent is dated when it is shown.
modelli::Sostituzioni sostituzioniConsenso(const DatiContratto &d, const TitolareDati &titolare,
                                           const QDate &oggi)
{
    // The tax code comes from PIvaCliente, the box contrattoDaPratica fills with the holder's
    // codFiscIntestatario. The two dates pass through formaData, which leaves a text it cannot
    // read as it was typed.
    return {
        {QStringLiteral("%Titolare%"), titolare.denominazione},
        {QStringLiteral("%Nominativo%"), d[Nominativo]},
        {QStringLiteral("%LuogoNascita%"), d[ComuneNascita]},
        {QStringLiteral("%DataNascita%"), formaData(d[Natoil])},
        {QStringLiteral("%Residenza%"), d[Citta]},
        {QStringLiteral("%Indirizzo%"), d[Domicilio]},
        {QStringLiteral("%CodiceFiscale%"), d[PIvaCliente]},
        {QStringLiteral("%TipoDocumento%"), d[TipoDocumento]},
        {QStringLiteral("%NumeroDocumento%"), d[NDocumento]},
        {QStringLiteral("%RilasciatoDa%"), d[RilasciatoDa]},
        {QStringLiteral("%DataRilascio%"), formaData(d[RilasciatoIl])},
        {QStringLiteral("%Localita%"), titolare.citta},
        {QStringLiteral("%Data%"), dataconv::formatDate(oggi)},
    };
}

} // namespace vendite
