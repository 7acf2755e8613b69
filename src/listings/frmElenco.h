#pragma once
// "Elenco": the filter of the dossier listings opened by the main window's
// listing buttons. FILTRA hands the selection, its title, the listing code
// and the period and channel typed here to frmElenchi, then closes.
#include "FinestraFiltro.h"

class frmElenco : public FinestraFiltro
{
    Q_OBJECT
public:
    frmElenco();

    // The channel buttons: the channels of Canali in the list, the dates
    // shown or hidden.
    void caricaCanali(bool conDate);
};
