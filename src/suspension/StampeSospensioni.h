#pragma once
namespace esenzione {

// The car-tax suspension list in the program's list of printouts.
void registraStampeSospensioni();
} // namespace esenzione
