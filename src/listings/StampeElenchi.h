#pragma once
namespace elenchi {

// Every listing of the listing window in the program's list of printouts.
void registraStampeElenchi();
} // namespace elenchi
