/*
 * Finds a municipality by an indexed search on the recordset the caller supplies and returns its
 * name, province and code.
 */
#include "frmClientiNascita.h"

#include "Generale.h"
#include "Recordset.h"

namespace registri {

EsitoComune cercaComune(Recordset &comuni, const QString &testo)
{
    const QString indice = QStringLiteral("COMUNI2L");
    if (comuni.index() != indice)
        comuni.setIndex(indice);
    EsitoComune esito;
    esito.trovato = comuni.seek(QStringLiteral(">="), {testo}) && !comuni.eof();
    if (!esito.trovato)
        return esito;
    esito.nome = StrNonNull(comuni.value(QStringLiteral("COMU_DESCR")));
    esito.provincia = StrNonNull(comuni.value(QStringLiteral("COMU_PROV")));
    esito.codice = StrNonNull(comuni.value(QStringLiteral("COMU_COD")));
    // A typed "rom" landing on "Roma" gives true; landing on a later name that begins otherwise
    // gives false.
    esito.inizia = esito.nome.startsWith(testo, Qt::CaseInsensitive);
    return esito;
}

} // namespace registri
