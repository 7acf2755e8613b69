#pragma once
// The self-certification of the legal representative of a company. No
// control opens it.
#include "Dichiarazione.h"

class frmRappresentante : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmRappresentante(QWidget *parent = nullptr);
};
