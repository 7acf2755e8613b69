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

    DataControl *Data1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    // The numbered controls by what they hold:
    DataControl *&datFornitori = Data1; // `Fornitori` of Tabelle.mdb, as searched
    DBGrid *&grigliaFornitori = DBGrid1;
    QPushButton *Command1 = nullptr; // "Inserisci"
    QPushButton *&cmdInserisci = Command1;
    QPushButton *Command2 = nullptr; // "Chiudi"
    QPushButton *&cmdChiudi = Command2;

    // The suppliers whose name begins with `prefisso`, for `primaNota`.
    void cerca(frmPrimaNota *primaNota, const QString &prefisso);
    void inserisci();

private:
    QPointer<frmPrimaNota> m_primaNota;
};
