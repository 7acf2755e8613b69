#pragma once
// "Fatture" with the banner "FATTURA IVA ASSOLTA": the margin-scheme vehicle
// invoices of FattureEsenti.mdb. Every new invoice is of type "3"; stored
// invoices of type "12" are looked up and totalled by their own rules.
#include "FormFattura.h"

class frmFatturaSenza : public FormFattura
{
    Q_OBJECT
public:
    frmFatturaSenza();

    static ConfigFattura configurazione();
};
