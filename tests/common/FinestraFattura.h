#pragma once
// The invoice window of a register, for the tests that take every register:
// each window is paired with the register its own configuration names, so a
// window that changes register follows. Header only: the test programs that
// include it link the invoice windows.
#include "Form.h"
#include "RegistriFatture.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"

namespace testsupport {

// The register's invoice window, shown; nullptr for a register no window keeps.
inline FormFattura *finestraFattura(registrifatture::RegistroFatture r)
{
    FormFattura *w = nullptr;
    if (frmFatturaVeicoli::configurazione().registro == r)
        w = form<frmFatturaVeicoli>();
    else if (frmFatturaIva1::configurazione().registro == r)
        w = form<frmFatturaIva1>();
    else if (frmFatturaSenza::configurazione().registro == r)
        w = form<frmFatturaSenza>();
    if (w)
        w->show();
    return w;
}

} // namespace testsupport
