#pragma once
// The invoice of the dossier window's invoice tab on paper, drawn with the
// page every window uses for an invoice made on a dossier's tab.
#include "PaginaFatturaPratica.h"

class frmPratica;

using fatture::condizioniGeneraliVendita;
using fatture::DatiStampaFatturaPratica;
using fatture::StampaFatturaPratica;

namespace pratica {

// The boxes of the window as they stand.
DatiStampaFatturaPratica datiStampaFatturaPratica(const frmPratica *w);
// "Stampa Fattura": the tab's invoice through the window's print object.
void StampaFatturaDellaPratica(frmPratica *w);
} // namespace pratica
