#pragma once
// The rental letters: table `Noleggio` of Noleggio.mdb, one record a rental
// dossier, with its whole field list. The rentals own it; the invoice window
// reads a letter by its number to invoice it.
#include "Schema.h"

// Declares `Noleggio`. Idempotent.
void declareNoleggioTable();

// The table's declaration, in record order.
TableDef tabellaNoleggio();
