#pragma once
// Tab "DATI PRATICA" of the dossier window: purchase, vehicle and costs.
#include <QWidget>

struct PraticaControlli;

class frmPraticaTabAcquisto : public QWidget
{
public:
    frmPraticaTabAcquisto(PraticaControlli &c, QWidget *parent);

    // The makes offered by the make box, in alphabetical order.
    static QStringList marche();
    static QStringList categorie();
    static QStringList colori();
};
