#pragma once
// The rental contract's test sheet: a ruler of digits across the top and
// the rows of the form numbered down the side, 3 mm apart, to see where the
// printer puts a text before the contract is printed on it. Printed in the
// printer's own font, on the contract's page (portrait A4).
#include <QList>

#include "ContrattoNoleggio.h"

class Stampa;

namespace vendite {

// The texts of the sheet, in printing order: the ruler at (1, 9), then the
// numbers 1 to 95 at x = 30 from y = 0 down.
QList<VoceContratto> vociProva();

// One job of one page; false when it did not reach its output (the operator
// has been told).
bool StampaProva(Stampa &stampa);

} // namespace vendite
