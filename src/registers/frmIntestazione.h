#pragma once
// The company header editor: the one record of Intestazione (Tabelle.mdb)
// bound to its boxes; "Salva / Chiudi" stores it and closes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Form.h"
#include "TextBox.h"

class DataControl;
class EvidenziaCampo;

class frmIntestazione : public Form
{
    Q_OBJECT
public:
    frmIntestazione();

    // What the opener does before showing the window: the header record in
    // edit, or a new record when the table is empty.
    void preparaRecord();

    DataControl *Data1 = nullptr;
    ControlArray<TextBox> txtFields;
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QPushButton *Command1 = nullptr;

    EvidenziaCampo *evidenziaCampo() const { return m_evidenzia; }

    void salvaChiudi();

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void caricaSfondo();

    EvidenziaCampo *m_evidenzia = nullptr;
};
