#pragma once
// The register of the sales and purchase channels: one box, no sort.
#include "Form.h"

class Registro;

class frmCanali : public Form
{
    Q_OBJECT
public:
    frmCanali();

    Registro *registro = nullptr;

private:
    void createControls();
};
