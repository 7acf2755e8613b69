#pragma once
// The dossier's two buttons of the car-tax suspension list: "INSERISCI IN
// ESENZIONE" (Command8) and "COMUNICAZIONE VENDITA" (Command15).
class frmPratica;

void collegaEsenzione(frmPratica *w);
