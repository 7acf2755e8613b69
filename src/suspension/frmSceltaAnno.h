#pragma once
// "Seleziona Quadrimestre": the way into the suspension lists. The operator
// types a year and a period, creates its header ("Nuova Esenzione") or
// opens the list window on it ("Modifica/Stampa Esenzione"). The list
// window keeps the period it was opened with, so this window may close.
#include "Form.h"

class QLineEdit;
class QPushButton;

class frmSceltaAnno : public Form
{
    Q_OBJECT
public:
    frmSceltaAnno();

    QLineEdit *TxtAnno = nullptr;
    QLineEdit *TxtQuadri = nullptr;
    QPushButton *Command1 = nullptr; // "Nuova Esenzione"
    QPushButton *Command2 = nullptr; // "Modifica/Stampa Esenzione"
    QPushButton *Command3 = nullptr; // "Chiudi"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void creaControlli();
    void collega();
    void nuovaEsenzione();
    void modificaEsenzione();
};
