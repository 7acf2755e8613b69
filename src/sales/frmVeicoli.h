#pragma once
// "Veicoli": the rental fleet register over `Veicoli` of Veicoli.mdb, on
// the register design (add, modify, save, delete, close, a grid sorted by
// its headings, the data-control events of Registro.h).
#include <QCheckBox>
#include <QPushButton>

#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class EvidenziaCampo;

class frmVeicoli : public Form
{
    Q_OBJECT
public:
    frmVeicoli();

    void aggiungi();
    void modifica();
    bool salva();
    void elimina();
    void chiudi();
    void ordinaPerColonna(int colIndex);

    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr;
    ControlArray<TextBox> txtFields;
    ControlArray<QCheckBox> Check; // Check(1) … Check(8), named Check1 … Check8
    QPushButton *cmdInserisci = nullptr;
    QPushButton *cmdModifica = nullptr;
    QPushButton *cmdAggiorna = nullptr;
    QPushButton *cmdCancella = nullptr;
    QPushButton *cmdChiudi = nullptr;

protected:
    bool queryUnload() override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    EvidenziaCampo *m_evidenzia = nullptr;
};
