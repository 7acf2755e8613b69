#pragma once
// The about box: the program's title and version.
// The main window's menu "Altre funzioni" opens it.
#include "Form.h"

class QFrame;
class QLabel;
class QPushButton;

class frmAbout : public Form
{
    Q_OBJECT
public:
    frmAbout();

    // No system-information tool on this platform: says so.
    void StartSysInfo();

    QLabel *Sfondo = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    ControlArray<QFrame> Line1;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void createControls();
    void createConnections();
    void Form_Load();
};
