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

namespace registri::casellaintestazione {
// The company header's numbered boxes, txtFields(n): the constant is n.
enum CasellaIntestazione : int {
    RagioneSociale = 0,
    Cognome = 1,
    Nome = 2,
    CodiceEori = 3, // field Codice_EORI
    Indirizzo = 4,
    Civico = 5,
    Citta = 6, // field Città
    Provincia = 7,
    Nazione = 8,
    CodiceFiscale = 9,
    PartitaIva = 10,
    Telefono = 11,
    Cellulare = 12, // field Telefono1
    Fax = 13,
    Email = 14,
    Ufficio = 15,   // field ProvReg
    NumeroRea = 16, // field Rea
    CapitaleSociale = 17,
    Cap = 18,
};
} // namespace registri::casellaintestazione

class frmIntestazione : public Form
{
    Q_OBJECT
public:
    frmIntestazione();

    // What the opener does before showing the window: the header record in
    // edit, or a new record when the table is empty.
    void preparaRecord();

    DataControl *Data1 = nullptr; // intestazione
    // The numbered control by what it holds: `Intestazione` of Tabelle.mdb.
    ControlArray<TextBox> txtFields;
    QComboBox *Combo1 = nullptr;
    QComboBox *&cboRegimeFiscale = Combo1; // the numbered controls by what they hold
    QComboBox *Combo2 = nullptr;
    QComboBox *&cboSocioUnico = Combo2;
    QComboBox *Combo3 = nullptr;
    QComboBox *&cboStatoLiquidazione = Combo3;
    QPushButton *Command1 = nullptr; // salva chiudi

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
