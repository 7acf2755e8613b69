#pragma once
// The general conditions of sale printed after the purchase order: ten
// clauses of fixed lines, each line a printed line (no wrapping), the
// first line of a clause its heading. Clauses 1 to 6 fill page 2 of the
// order, 7 to 10 page 3, at the heights given here.
#include <QList>
#include <QString>
#include <QStringList>

namespace vendite {

struct Clausola {
    int pagina = 2; // page of the order's print job
    float y = 0;    // mm from the paper's top edge
    QStringList righe;
};

// The ten clauses; the vehicle (the contract's "Marca" box) ends line 3 of
// the first clause.
QList<Clausola> condizioniGenerali(const QString &veicolo);

} // namespace vendite
