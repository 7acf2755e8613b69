#pragma once

// Declares the dossier table `Pratica` of Pratiche.mdb, with the tables of
// the registers that the dossier window looks names and places up in.
// Idempotent; windows call it before opening their databases.
void declareDossierTables();
