#pragma once

namespace moduli {

// Declares the tables of the official forms: the ownership-certificate
// requests (Modello1 of Modelli.mdb) and the two layouts of the certificate
// (Flag and Flag1 of Coordinate.mdb). Idempotent.
void declareFormsTables();

} // namespace moduli
