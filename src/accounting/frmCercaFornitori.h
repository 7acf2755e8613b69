#pragma once
// The supplier picker "CERCA FORNITORE" of the cash book: "Inserisci", after
// a confirmation, copies the chosen supplier's name and code into the cash
// book that opened it.
#include <QPointer>
#include <QPushButton>

#include "Form.h"

class DataControl;
class DBGrid;
class frmPrimaNota;

class frmCercaFornitori : public Form
{
    Q_OBJECT
public:
    frmCercaFornitori();

    DataControl *Data1 = nullptr;    // fornitori, `Fornitori` of Tabelle.mdb, as searched
    DBGrid *DBGrid1 = nullptr;       // fornitori
    QPushButton *Command1 = nullptr; // "Inserisci"
    QPushButton *Command2 = nullptr; // "Chiudi"

    // The suppliers whose name begins with `prefisso`, for `primaNota`.
    void cerca(frmPrimaNota *primaNota, const QString &prefisso);
    void inserisci();

private:
    QPointer<frmPrimaNota> m_primaNota;
};
