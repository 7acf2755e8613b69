#pragma once

namespace scadenze {
// Declares the receivables and payables (`Crediti`, `Debiti` of
// scadenze.mdb) and the cash book (`PrimaNota` of PrimaNota.mdb), with the
// tables their pickers read. Idempotent.
void declareAccountingTables();

} // namespace scadenze
