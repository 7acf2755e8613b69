#pragma once
// The invoice of the dossier window's invoice tab on paper, drawn with the
// page every window uses for an invoice made on a dossier's tab.
#include "PaginaFatturaPratica.h"

class frmPratica;

using fatture::condizioniGeneraliVendita;
using fatture::DatiStampaFatturaPratica;
using fatture::StampaFatturaPratica;

namespace pratica {

// The boxes of the window as they stand. The issuer and the letterhead are
// not boxes of the window: the tab's "Stampa Fattura" adds them at print time.
DatiStampaFatturaPratica datiStampaFatturaPratica(const frmPratica *w);
} // namespace pratica
