#pragma once
// The deadline filter "Seleziona Scadenze": receivables or payables due in
// a period, for everybody or for one name, shown in the deadline list.
// Dates are checked before any query runs; names and dates reach the query
// as bound values.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "Form.h"
#include "TextBox.h"

class DataControl;

class frmSceltaScadenze : public Form
{
    Q_OBJECT
public:
    frmSceltaScadenze();

    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr, *Check5 = nullptr,
              *Check6 = nullptr;
    TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
            *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr;
    // The numbered controls by what they hold: ATTIVE and PASSIVE, each with
    // TUTTE (a period) or one name (a name and a period).
    QCheckBox *&chkAttive = Check1;
    QCheckBox *&chkAttiveTutte = Check2;
    TextBox *&txtAttiveTutteDal = Text4;
    TextBox *&txtAttiveTutteAl = Text3;
    QCheckBox *&chkDebitore = Check3;
    TextBox *&txtDebitoreDal = Text6;
    TextBox *&txtDebitoreAl = Text5;
    QCheckBox *&chkPassive = Check4;
    QCheckBox *&chkPassiveTutte = Check5;
    TextBox *&txtPassiveTutteDal = Text2;
    TextBox *&txtPassiveTutteAl = Text1;
    QCheckBox *&chkCreditore = Check6;
    TextBox *&txtCreditoreDal = Text8;
    TextBox *&txtCreditoreAl = Text7;
    QComboBox *Combo1 = nullptr; // creditors
    QComboBox *&cboCreditori = Combo1;
    QComboBox *Combo2 = nullptr; // debtors
    QComboBox *&cboDebitori = Combo2;
    QPushButton *cmdStampa = nullptr; // "Filtra"
    QPushButton *Command1 = nullptr;  // "Chiudi"

    // "Filtra": false when a date was refused (the list is then not shown).
    bool filtra();
    // Fills the name lists again.
    void caricaNomi();

private:
    void createControls();
    void createConnections();
};
