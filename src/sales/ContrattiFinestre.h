#pragma once

namespace vendite {
// How the rest of the program reaches the contracts and reservations.

// Makes the dossier's "CONTRATTO" open the contract window on the dossier
// shown. Called once at start-up.
void collegaContratti();
// The main window's "CONTRATTI": the list, every contract, the last current.
void apriElencoContratti();
// The main window's "PRENOTAZIONI".
void apriPrenotazioni();

} // namespace vendite
