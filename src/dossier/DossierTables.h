#pragma once

namespace pratica {

// Declares the dossier table `Pratica` of Pratiche.mdb. The dossier window
// also opens the registers', the places' and the invoice registers' tables,
// which their own areas declare. Called once at start-up (see Schema.h).
void declareDossierTables();
} // namespace pratica
