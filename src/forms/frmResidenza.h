#pragma once
// The self-certification of residence or registered office. The main
// window's menu "Altre funzioni" opens it.
#include "Dichiarazione.h"

class frmResidenza : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmResidenza(QWidget *parent = nullptr);
};
