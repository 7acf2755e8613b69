#pragma once
// "Elenco": the second listing filter, by supplier, dealer, finance company
// or agency. It stays open after FILTRA with what was typed; the listing
// window keeps the name and period of its own selection. Opened from the
// main window's menu "Altre funzioni", one entry per mode.
#include "FinestraFiltro.h"

class frmElenco1 : public FinestraFiltro
{
    Q_OBJECT
public:
    frmElenco1();

    // Sets the window up for mode "1" to "5": heading, names of the mode's
    // field among the dossiers, dates shown except in mode "1".
    void prepara(const QString &modo);
};
