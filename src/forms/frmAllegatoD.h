#pragma once
// The declaration of Annex D to circular B64/2000: a vehicle bought in
// another EU country, new or used, its VAT paid, its invoice and kilometres.
#include "Dichiarazione.h"

class frmAllegatoD : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmAllegatoD(QWidget *parent = nullptr);
};
