#pragma once
// "Elenco Pratiche": every dossier, opened by "ELABORA TOTALI". Maximised,
// white; "Visualizza" opens the dossier in mode "2".
#include "ListaPratiche.h"

class frmListInc : public ListaPratiche
{
    Q_OBJECT
public:
    explicit frmListInc(QWidget *parent = nullptr);
};
