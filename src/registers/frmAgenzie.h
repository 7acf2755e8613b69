#pragma once
// The register of the registration agencies.
#include "Form.h"

class Registro;

class frmAgenzie : public Form
{
    Q_OBJECT
public:
    frmAgenzie();

    Registro *registro = nullptr;

private:
    void createControls();
};
