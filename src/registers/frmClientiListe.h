#pragma once
// The fixed lists of the customer register. Each starts with an empty entry;
// the others are the two-letter code, " - " and the name ("IT - ITALIA",
// "AG - Agrigento"), and the field keeps the whole entry.
#include <QStringList>

// The countries (`Nazione`), in the order of their codes.
const QStringList &vociNazione();
// The Italian provinces (`Provincia`, `Provincia1`), in the order of their names.
const QStringList &vociProvincia();
