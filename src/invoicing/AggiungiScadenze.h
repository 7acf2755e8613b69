#pragma once
// "Aggiungi Scadenze" of the invoice windows hands the invoice shown to the
// instalment window, which lives in an area that links this one: the area
// sets the receiver at start-up, and the button stays disabled without one.
#include <QString>

#include "RegistriFatture.h"

struct FatturaPerScadenze {
    QString finestra; // the invoice window's name ("frmFatturaVeicoli")
    RegistroFatture registro = RegistroFatture::FattureIva;
    QString numero; // txtFields(0)
    QString anno;   // txtFields(15)
};

using RiceviScadenze = void (*)(const FatturaPerScadenze &fattura);
void setRiceviScadenze(RiceviScadenze ricevi);
RiceviScadenze riceviScadenze();
