#pragma once

namespace vendite {
// The tables of the sales area: the rental letters (NoleggioTable.h), the
// rental fleet `Veicoli` of Veicoli.mdb, the quotes `Preventivi` of
// Preventivi.mdb and the transport documents `Trasporto` of Trasporto.mdb,
// with the tables of other areas that its windows read (customers, company
// header, dossiers). Idempotent.
void declareSalesTables();

} // namespace vendite
