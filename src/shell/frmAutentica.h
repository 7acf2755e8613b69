#pragma once
// The user record of Utente.mdb: user name and password (kept as a salted
// hash; the password box starts empty and an empty box keeps the old one).
// The main window's menu "Altre funzioni" opens it.
#include "Form.h"

class DataControl;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAutentica : public Form
{
    Q_OBJECT
public:
    frmAutentica();

    // Opens the window on the user record, in edit.
    static frmAutentica *apri();

    DataControl *Data1 = nullptr; // utente, `Us` of Utente.mdb
    ControlArray<QLabel> lblLabels;
    QLineEdit *Text1 = nullptr;
    QLineEdit *&txtUtente = Text1; // USER ID
    QLineEdit *Text2 = nullptr;
    QLineEdit *&txtPassword = Text2;
    QPushButton *Command1 = nullptr; // salva

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void Form_Load();
    void Command1_Click();
    // "SALVA" without closing: the user, and the password when typed. False
    // when it could not be stored (the operator told why).
    bool salva();
};
