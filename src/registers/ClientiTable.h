#pragma once

namespace registri {

// Declares `Clienti` of Clienti.mdb, the end customers: the register edits
// it, the customer picker, the invoices, the cash book, the electronic
// invoices and the rentals read it. Part of declareRegistersTables.
void declareClientiTable();

} // namespace registri
