#pragma once
namespace vendite {

// The sales and rental printouts in the program's list of printouts.
void registraStampeVendite();
} // namespace vendite
