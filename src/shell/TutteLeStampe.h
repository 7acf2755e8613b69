#pragma once
namespace programma {

// Fills the program's list of printouts (RegistroStampe.h) with every
// area's printouts; called once when the program starts, and by whatever
// checks them all.
void registraTutteLeStampe();
} // namespace programma
