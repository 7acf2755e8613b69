#pragma once
// "Elenco Pratiche" of the unsold dossiers (the stock), opened by "ELABORA
// GIACENZA": every query leaves out the sold ones. Normal size, orange;
// "Visualizza" opens the dossier in mode "3".
#include "ListaPratiche.h"

class frmListIncGiac : public ListaPratiche
{
    Q_OBJECT
public:
    explicit frmListIncGiac(QWidget *parent = nullptr);
};
