#include "ContrattiFinestre.h"

#include "DataControl.h"
#include "frmContratto.h"
#include "frmElContratti.h"
#include "frmPratica.h"
#include "frmPrenotazione.h"

namespace vendite {

namespace {

template <class T> void mostraInAlto(T *w)
{
    w->moveTwips(0, 0);
    w->mostraDavanti();
}

} // namespace

void collegaContratti()
{
    frmPratica::apriContratto() = [](const PraticaSnapshot &pratica) {
        frmContratto *w = form<frmContratto>();
        w->apriDaPratica(pratica);
        mostraInAlto(w);
    };
}

void apriElencoContratti()
{
    frmElContratti *w = form<frmElContratti>();
    // An empty or unreadable list still opens.
    w->DataList->moveLast();
    mostraInAlto(w);
}

void apriPrenotazioni()
{
    mostraInAlto(form<frmPrenotazione>());
}

} // namespace vendite
