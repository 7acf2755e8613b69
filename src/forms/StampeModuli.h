#pragma once

namespace moduli {

// The declarations and official forms in the program's list of printouts.
void registraStampeModuli();

} // namespace moduli
