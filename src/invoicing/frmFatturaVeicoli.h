#pragma once
// "Fatture": the vehicle and rental invoices of FattureIva.mdb, sixteen
// types, filled from a dossier by plate, from a rental letter by number, or
// from a customer of the register.
#include "FormFattura.h"

class frmFatturaVeicoli : public FormFattura
{
    Q_OBJECT
public:
    frmFatturaVeicoli();

    static ConfigFattura configurazione();
};
