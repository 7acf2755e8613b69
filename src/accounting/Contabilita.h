#pragma once

namespace scadenze {
// What the rest of the program reaches of the deadlines and the cash book.

// Sets the hooks through which the invoice windows open the instalment
// window and the customer and supplier registers fill their page
// "CONTABILE". Run once at start-up, before those windows are made.
void collegaContabilita();

// The main window's buttons.
void apriPrimaNota();      // "PRIMA NOTA"
void apriSceltaLibri();    // "INSERIMENTO SCADENZE"
void apriSceltaScadenze(); // "ELABORA SCADENZE"

} // namespace scadenze
