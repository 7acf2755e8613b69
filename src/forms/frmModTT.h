#pragma once
// The TT2120 delegation: the owner entrusts a consultancy office with the
// formalities of an operation on the vehicle. CompilaGaranzia1 makes the
// word-processor document of the same data; the button cmdGaranzia, under
// the boxes, runs it.
#include "Dichiarazione.h"

class QPushButton;

class frmModTT : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmModTT(QWidget *parent = nullptr);

    // The document "Garanzia1.rtf" filled with the boxes, saved in Docs as the
    // agency's town followed by "_Garanzia1.doc" and opened. False when it
    // could not be made (the operator has been told).
    bool CompilaGaranzia1();

    QPushButton *cmdGaranzia = nullptr; // "DOCUMENTO GARANZIA"
};
