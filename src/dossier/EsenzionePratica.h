#pragma once
// The dossier's two buttons of the car-tax suspension list: "INSERISCI IN
// ESENZIONE" (Command8) and "COMUNICAZIONE VENDITA" (Command15).
class frmPratica;

namespace pratica {
void collegaEsenzione(frmPratica *w);
} // namespace pratica
