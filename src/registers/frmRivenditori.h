#pragma once
// The register of the dealers (table Clienti of Tabelle.mdb).
// Opened from the main window's menu "Altre funzioni".
#include "Form.h"

class Registro;

class frmRivenditori : public Form
{
    Q_OBJECT
public:
    frmRivenditori();

    Registro *registro = nullptr;

private:
    void createControls();
};
