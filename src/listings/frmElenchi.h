#pragma once
// "ELENCO": one listing of dossiers in a grid under a large title, and its
// printout. Openers hand over the selection, the title, the listing code and
// the filter context the printed titles name; "Stampa" prints the listing of
// the code, "Chiudi" closes.
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "ElencoStampa.h"
#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class Stampa;
namespace elenchi {
struct SelezioneElenco;
}

class frmElenchi : public Form
{
    Q_OBJECT
public:
    frmElenchi();
    ~frmElenchi() override;

    // Runs the selection and shows its rows under the title. False (with the
    // reason shown) when the selection cannot be read: the window then keeps
    // the listing it had, title and code included.
    bool apri(const elenchi::SelezioneElenco &selezione);

    // The listing code as "Stampa" reads it: the number at the start of Text1.
    int codice() const;
    const elenchi::ContestoFiltro &contesto() const { return m_contesto; }
    // What a printout of the current listing reads besides its rows (title,
    // context, current row); the rate is the caller's.
    elenchi::DatiElenco datiStampa() const;
    // The listing's rows, read from the grid's recordset as they are printed;
    // nullptr when the window has no rows to read.
    std::unique_ptr<elenchi::RigheElenco> righeStampa() const;

    // Controls, under their names.
    QLabel *Label1 = nullptr;
    QLabel *&lblTitolo = Label1;     // the listing's title
    QPushButton *Command1 = nullptr; // "Stampa"
    QPushButton *&cmdStampa = Command1;
    QPushButton *Command2 = nullptr; // "Chiudi"
    DBGrid *DBGrid1 = nullptr;       // pratiche
    TextBox *Text1 = nullptr;
    TextBox *&txtCodice = Text1;  // the listing's code (hidden)
    DataControl *Data1 = nullptr; // pratiche, the dossiers listed (Pratiche.mdb)

    // The handlers.
    void Command1_Click();
    void Command2_Click();

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;
    elenchi::ContestoFiltro m_contesto;
};

namespace elenchi {

// The VAT rate of the working parameters (field Iva of the first record of
// Parametri, Tabelle.mdb), percent; nullopt when it cannot be read.
std::optional<Currency> aliquotaParametri();

} // namespace elenchi
