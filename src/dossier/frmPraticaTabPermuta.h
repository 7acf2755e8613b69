#pragma once
// Tab "DATI PERMUTA" of the dossier window: the trade-in vehicle, the notes
// and the trade-in buttons.
#include <QWidget>

struct PraticaControlli;

class frmPraticaTabPermuta : public QWidget
{
public:
    frmPraticaTabPermuta(PraticaControlli &c, QWidget *parent);
};
