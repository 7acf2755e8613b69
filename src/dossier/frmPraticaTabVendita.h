#pragma once
// Tab "DATI VENDITA" of the dossier window: sale, dealer and buyer, agency
// and transfer, and the document buttons.
#include <QWidget>

struct PraticaControlli;

class frmPraticaTabVendita : public QWidget
{
public:
    frmPraticaTabVendita(PraticaControlli &c, QWidget *parent);
};
