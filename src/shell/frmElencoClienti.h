#pragma once
// "Elenco Clienti": the buyers of the sold dossiers, each once, in a grid
// under the title label; the hidden Text1 holds the list's code. Opened
// from the main window's menu.
#include "Form.h"

class DataControl;
class DBGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class frmElencoClienti : public Form
{
    Q_OBJECT
public:
    frmElencoClienti();

    // The distinct buyers of the sold dossiers, under `titolo`, code `codice`.
    void apri(const QString &titolo, const QString &codice);

    QLabel *Label1 = nullptr;
    QLabel *&lblTitolo = Label1;
    QLineEdit *Text1 = nullptr;
    QLineEdit *&txtCodice = Text1;   // the list's code (hidden)
    DataControl *Data1 = nullptr;    // acquirenti, the buyers of sold dossiers (Pratiche.mdb)
    DBGrid *DBGrid1 = nullptr;       // acquirenti
    QPushButton *Command2 = nullptr; // "Chiudi"

private:
    void createControls();
    void createConnections();
};
