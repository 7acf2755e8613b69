#pragma once
// The program's orderly end: every connection, those the windows and their
// recordsets still hold included, is closed, its log written back into its
// archive and removed, so the archive files alone hold the data. Nothing is
// read or written after it.
void chiudiArchiviAllaFine();
