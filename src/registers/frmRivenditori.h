#pragma once
// The register of the dealers (table Clienti of Tabelle.mdb).
// No control of the program opens this window.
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
