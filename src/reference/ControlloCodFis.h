#pragma once
// The check character of an Italian fiscal code: the standard's tables of
// values for odd and even places and the letter their sum gives. The code
// calculator and the electronic invoice's check both count by these.
#include <QChar>
#include <QString>
#include <optional>

namespace codfis {

// The value of a character of the first fifteen in the check sum; odd
// places are the 1st, 3rd … 15th. nullopt for a character the tables do not
// hold (only digits and capital letters are there).
std::optional<int> valoreNelControllo(QChar c, bool postoDispari);

// The check letter for a sum of the fifteen values.
QChar letteraDiControllo(int somma);

} // namespace codfis
