#pragma once

namespace vendite {

// Declares `Contratti` of Contratti.mdb (sales contracts) and `Prenotazione`
// of Archivio.mdb (vehicle reservations). Called once at start-up (see Schema.h).
void declareContrattiTables();

} // namespace vendite
