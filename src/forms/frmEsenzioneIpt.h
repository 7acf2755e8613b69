#pragma once
// The dealer's declaration for the exemption from the provincial
// registration tax (IPT) on a used vehicle bought for resale.
#include "Dichiarazione.h"

class frmEsenzioneIpt : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmEsenzioneIpt(QWidget *parent = nullptr);
};
