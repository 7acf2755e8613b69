/*
 * Connects the accounting windows with the rest of the program through two hooks, and opens three
 * of them on request.
 */
#include "Contabilita.h"

#include "AggiungiScadenze.h"
#include "PaginaContabile.h"
#include "SchedaContabile.h"
#include "frmPrimaNota.h"
#include "frmScadenzeAttive.h"
#include "frmSceltaScadenze.h"
#include "frmscadenzascelta.h"

namespace scadenze {

namespace {
void mostraScadenze(const FatturaPerScadenze &fattura)
{
    frmScadenzeAttive::apri(fattura);
}
} // namespace

void collegaContabilita()
{
    setRiceviScadenze(&mostraScadenze);
    registri::setRiempiPaginaContabile(&SchedaContabile::riempi);
}

void apriPrimaNota()
{
    frmPrimaNota *w = form<frmPrimaNota>();
    w->vaiAllUltimo();
    w->mostraDavanti(0, 0);
}

void apriSceltaLibri()
{
    // Must be asked before form() fetches the window, which is loaded from then on. Only a new
    // window is centred; one already open stays where the user put it.
    const bool nuova = !formLoaded<frmscadenzascelta>();
    frmscadenzascelta *w = form<frmscadenzascelta>();
    if (nuova)
        w->centerOnScreen();
    w->mostraDavanti();
}

void apriSceltaScadenze()
{
    frmSceltaScadenze *w = form<frmSceltaScadenze>();
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
    w->mostraDavanti();
}

} // namespace scadenze
