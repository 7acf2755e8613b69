#pragma once
namespace pratica {

// The dossier's printouts in the program's list of printouts.
void registraStampePratica();
} // namespace pratica
