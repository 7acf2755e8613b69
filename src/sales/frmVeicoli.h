#pragma once
// "Veicoli": the rental fleet register, a Registro (Registro.h) over
// `Veicoli` of Veicoli.mdb with nine boxes (the daily rate an amount) and
// eight check boxes; the grid right of the boxes is sorted by its headings.
#include <QCheckBox>
#include <QToolButton>

#include "Form.h"
#include "Registro.h"
#include "TextBox.h"

class DataControl;
class DBGrid;

namespace vendite::casellaveicolo {
// The fleet register's numbered boxes, txtFields(n): the constant is n.
enum CasellaVeicolo : int {
    Marca = 0,
    Modello = 1,
    Targa = 2,
    Colore = 3,
    Telaio = 4,
    Alimentazione = 5,
    Km = 14,
    ImportoGiornaliero = 20,
    Categoria = 30,
};
} // namespace vendite::casellaveicolo

class frmVeicoli : public Form
{
    Q_OBJECT
public:
    frmVeicoli();

    static registri::RegistroConfig configurazione();

    Registro *registro = nullptr;

    // The register's handlers and controls, under the window's own names.
    void aggiungi() { registro->aggiungi(); }
    void modifica() { registro->modifica(); }
    bool salva() { return registro->salva(); }
    void elimina() { registro->elimina(); }
    void chiudi() { registro->chiudi(); }
    void ordinaPerColonna(int colIndex) { registro->ordinaPerColonna(colIndex); }

    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr;       // veicoli
    ControlArray<TextBox> txtFields; // box numbers of vendite::casellaveicolo::CasellaVeicolo
    ControlArray<QCheckBox> Check;   // Check(1) … Check(8), named Check1 … Check8
    QToolButton *cmdInserisci = nullptr;
    QToolButton *cmdModifica = nullptr;
    QToolButton *cmdAggiorna = nullptr;
    QToolButton *cmdCancella = nullptr;
    QToolButton *cmdChiudi = nullptr;

private:
    void createControls();
};
