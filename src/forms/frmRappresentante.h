#pragma once
// The self-certification of the legal representative of a company. The
// main window's menu "Altre funzioni" opens it.
#include "Dichiarazione.h"

class frmRappresentante : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmRappresentante(QWidget *parent = nullptr);
};
