#pragma once
// "Fatture": the commission and service invoices of FattureIva1.mdb, sixteen
// types, from the free invoice to a finance company's commission, filled
// from a dossier by plate or from a customer of the register.
#include "FormFattura.h"

class frmFatturaIva1 : public FormFattura
{
    Q_OBJECT
public:
    frmFatturaIva1();

    static ConfigFattura configurazione();
};
