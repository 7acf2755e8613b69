#pragma once
// The book chooser "Scegli scadenze": one button per book; a click opens
// that book at the top-left corner and closes the chooser.
#include <QPushButton>

#include "Form.h"

class frmscadenzascelta : public Form
{
    Q_OBJECT
public:
    frmscadenzascelta();

    QPushButton *Command18 = nullptr; // "SCADENZE ATTIVE"
    QPushButton *Command1 = nullptr;  // "SCADENZE PASSIVE"

    void attive();
    void passive();

private:
    void createControls();
    void createConnections();
};
