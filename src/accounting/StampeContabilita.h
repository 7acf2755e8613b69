#pragma once

namespace scadenze {
// The accounting printouts in the program's list of printouts.
void registraStampeContabilita();

} // namespace scadenze
