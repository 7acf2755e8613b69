#pragma once
// "Prenota": the vehicles customers ask to reserve, table `Prenotazione` of
// Archivio.mdb, in a grid; "Aggiungi" and "Salva" alternate, "Elimina"
// deletes at once, "Stampa" prints the list, "Chiudi" closes. A reservation
// typed after "Aggiungi" and left unsaved (a grid click, "Chiudi") is stored
// or dropped as the operator answers, like an edit of a stored one.
#include <QComboBox>
#include <QPushButton>

#include "DataControl.h"
#include "Form.h"
#include "TextBox.h"

class DBGrid;
class EvidenziaCampo;

class frmPrenotazione : public Form
{
    Q_OBJECT
public:
    explicit frmPrenotazione(QWidget *parent = nullptr);

    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr;         // prenotazioni
    TextBox *Text1 = nullptr;          // IdPrenota (hidden)
    TextBox *Text3 = nullptr;          // Marca
    TextBox *Text4 = nullptr;          // Modello
    QComboBox *Combo1 = nullptr;       // colour
    QComboBox *Combo2 = nullptr;       // paint, bound to no field
    ControlArray<TextBox> txtFields;   // 0-6: the customer
    QPushButton *Command1 = nullptr;   // "Aggiungi"
    QPushButton *Command2 = nullptr;   // "Salva"
    QPushButton *Command3 = nullptr;   // "Chiudi"
    ControlArray<QPushButton> Command; // 3 "Elimina", 8 "Stampa"

    void aggiungi();
    bool salva();
    void elimina();
    bool stampa();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool registra(); // stores the reservation shown, which stays shown
    void aggiornaPulsanti();

    void createControls();
    void createBindings();
    void createConnections();

    EvidenziaCampo *m_evidenzia = nullptr;
};
