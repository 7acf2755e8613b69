#pragma once
#include "PagineDichiarazioni.h"

struct CampioneStampa;

namespace moduli {

// The declarations and official forms in the program's list of printouts.
void registraStampeModuli();

// Every box of the declarations, by its field's name, as a sample fills it:
// what the list's sample printout shows, and what a test types into the
// declaration windows.
Valori valoriCampione(const CampioneStampa &c);

} // namespace moduli
