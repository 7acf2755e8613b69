#pragma once

// Declares the shell's tables: Postit of Postit.mdb and Us of Utente.mdb.
// Idempotent; called before the shell's windows open their databases.
void declareShellTables();
