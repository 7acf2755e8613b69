#pragma once
// The fixed lists of the customer register. Each starts with an empty entry;
// the others are the two-letter code, " - " and the name ("IT - ITALIA",
// "AG - Agrigento"), and the field keeps the whole entry.
#include <QString>
#include <QStringList>
#include <optional>

namespace registri {

// The countries (`Nazione`), in the order of their codes.
const QStringList &vociNazione();
// The Italian provinces (`Provincia`, `Provincia1`), in the order of their names.
const QStringList &vociProvincia();

// The entry of `voci` that a typed text names: the entry itself (any case,
// blanks around dropped) or its two-letter code ("it" gives "IT - ITALIA");
// the empty entry for an empty text; nullopt for any other text.
std::optional<QString> voceDellElenco(const QStringList &voci, const QString &testo);

// A province as its two-letter code: a code ("RM", "rm"), an entry of the
// list ("RM - Roma") or a province name of the list ("Roma", any case),
// blanks around it dropped, give "RM"; any other text gives the empty text.
QString siglaProvincia(const QString &testo);

} // namespace registri
