#pragma once
// The accounting printouts in the program's list of printouts.
void registraStampeContabilita();
