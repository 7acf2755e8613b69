/*
 * One password box and one button: a press tries the change, and the window closes only once the
 * new password is stored.
 */
#pragma once
// Changes the access password.
#include "Form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmGestPass : public Form
{
    Q_OBJECT
public:
    frmGestPass();

    QLabel *Image1 = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdAggiungiPassword = nullptr;

private:
    void createControls();
    void createConnections();
    void cmdAggiungiPassword_Click();
};
