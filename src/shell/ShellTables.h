#pragma once

// Declares the shell's tables: Postit of Postit.mdb and Us of Utente.mdb.
// Called once at start-up (see Schema.h).
namespace programma {

void declareShellTables();

} // namespace programma
