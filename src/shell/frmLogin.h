#pragma once
// The start-up window: asks the access password. A correct one opens the
// main window; a wrong one ends the program.
#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public Form
{
    Q_OBJECT
public:
    frmLogin();

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *PasswordText = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *Picture1 = nullptr;
    QPushButton *EnterButton = nullptr;

protected:
    bool queryUnload() override;

private:
    void createControls();
    void createConnections();
    void Form_Load();

    // The password check of both the button and Enter.
    void EnterButton_Click();
    void apriFinestraPrincipale();

    bool m_accettato = false;
};
