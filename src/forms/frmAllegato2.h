#pragma once
// The declaration of Annex 2 to circular B59/2000: the declarant bought the
// vehicle in Italy from the agency.
#include "Dichiarazione.h"

class frmAllegato2 : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmAllegato2(QWidget *parent = nullptr);
};
