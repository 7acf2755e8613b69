#pragma once
// The reference tables of Italian places: the municipalities with their
// province and cadastral code (`Comuni` of Comuni.mdb) and the places with
// their postcodes (`Codici` of Cap.mdb). The program ships them filled.

#include <QString>

// Declares `Comuni` and `Codici`. Called once at start-up (see Schema.h).
void declareReferenceTables();

// Fills each of the two tables from the shipped list when it is empty; a
// table that holds any row is left as it is. Needs the two declared. Throws
// DbError.
void loadReferenceData(const QString &source = QStringLiteral(":/ruk/comuni.tsv"));
