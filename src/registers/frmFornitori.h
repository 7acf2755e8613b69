#pragma once
// The supplier register: the register design on the tab "FORNITORE"; the
// tab "CONTABILE" holds the supplier's cash-book statement.
#include "Form.h"

class Registro;
class SSTab;

class frmFornitori : public Form
{
    Q_OBJECT
public:
    frmFornitori();

    Registro *registro = nullptr;
    SSTab *SSTab1 = nullptr;
    // The page of the tab "CONTABILE", filled by the cash book.
    QWidget *tabContabile = nullptr;

private:
    void createControls();
};
