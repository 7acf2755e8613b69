#pragma once
// The trade-plate delegation: the owner of the agency lets a named person
// drive with the agency's trade plate. The operator types every box.
#include "Dichiarazione.h"

class frmTargaProva : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmTargaProva(QWidget *parent = nullptr);
};
