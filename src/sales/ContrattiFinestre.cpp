#include "ContrattiFinestre.h"

#include "DataControl.h"
#include "frmContratto.h"
#include "frmElContratti.h"
#include "frmPratica.h"
#include "frmPrenotazione.h"

namespace vendite {

void collegaContratti()
{
    frmPratica::apriContratto() = [](const PraticaSnapshot &pratica) {
        frmContratto *w = form<frmContratto>();
        // Kept on the contract typed there, it comes to the front as well.
        w->apriDaPratica(pratica);
        w->mostraDavanti(0, 0);
    };
}

void apriElencoContratti()
{
    frmElContratti *w = form<frmElContratti>();
    // An empty or unreadable list still opens.
    w->DataList->moveLast();
    w->mostraDavanti(0, 0);
}

void apriPrenotazioni()
{
    form<frmPrenotazione>()->mostraDavanti(0, 0);
}

} // namespace vendite
