#pragma once
// The car-tax suspension list in the program's list of printouts.
void registraStampeSospensioni();
