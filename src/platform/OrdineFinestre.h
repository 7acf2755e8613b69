#pragma once
// The order the program's windows stand in, as the operator last saw them.
#include <QList>

class Form;

// The windows shown now, the one last brought to the front or made active
// first: a way out that asks about each window's work asks about the one
// in front before those behind it.
QList<Form *> finestreDavantiPrima();
