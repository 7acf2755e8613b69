#pragma once
namespace fatture {

// The invoices of the three registers in the program's list of printouts.
void registraStampeFatture();
} // namespace fatture
