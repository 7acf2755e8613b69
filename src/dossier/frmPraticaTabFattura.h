#pragma once
// Tab "FATTURAZIONE" of the dossier window: register choice, number and
// date, five invoice lines, payment, totals and the invoice buttons.
#include <QWidget>

struct PraticaControlli;

class frmPraticaTabFattura : public QWidget
{
public:
    frmPraticaTabFattura(PraticaControlli &c, QWidget *parent);

private:
    // Command24: the electronic invoice of the invoice the tab saved.
    void creaFatturaElettronica();
};
