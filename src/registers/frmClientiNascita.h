#pragma once
// The birth-place look-up of the customer register on the municipalities
// (`Comuni` of Comuni.mdb, index COMUNI2L on the name): the first
// municipality whose name sorts at or after the typed text.
#include <QString>

class Recordset;

namespace registri {

struct EsitoComune {
    bool trovato = false; // a municipality sorts at or after the text
    bool inizia = false;  // and its name begins with the text (any case)
    QString nome;         // COMU_DESCR
    QString provincia;    // COMU_PROV
    QString codice;       // COMU_COD, the cadastral code
};

// `comuni` is a table recordset; the index is chosen here. `testo` is
// trimmed by the caller and not empty. Throws DbError.
EsitoComune cercaComune(Recordset &comuni, const QString &testo);

} // namespace registri
