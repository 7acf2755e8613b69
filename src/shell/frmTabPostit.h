#pragma once
// The table of post-it notes: every note listed, shown or hidden by a
// double-click on "Visualizza", deleted with "Elimina Memo". Shown modal.
#include "Form.h"

class DataControl;
class DBGrid;
class QPushButton;

class frmTabPostit : public Form
{
    Q_OBJECT
public:
    frmTabPostit();

    DataControl *Data1 = nullptr;    // postit, `Postit` of Postit.mdb
    DBGrid *DBGrid1 = nullptr;       // postit
    QPushButton *Command1 = nullptr; // "Chiudi"
    QPushButton *Command2 = nullptr; // "Elimina Memo"

protected:
    void showEvent(QShowEvent *e) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    void Form_Load();
    void DBGrid1_DblClick();
    void Command1_Click();
    void Command2_Click();
    bool m_loaded = false;
};
