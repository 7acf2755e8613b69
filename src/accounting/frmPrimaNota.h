#pragma once
// The cash book "PrimaNota": the movements of `PrimaNota` (PrimaNota.mdb)
// bound to the entry panel and the grid, with the counterparty pickers, the
// filter by due date and the printout. It opens on an empty book too; a new
// movement is stored only by "&Salva", and printing leaves the current
// movement where it was.
#include <QComboBox>
#include <QPushButton>
#include <memory>

#include "Form.h"
#include "TextBox.h"

namespace registri {
struct ClienteScelto;
}
class DataControl;
class DBGrid;
class Stampa;

namespace contabilita::casellaprimanota {
// The cash book's numbered boxes, txtFields(n): the constant is n.
enum CasellaPrimaNota : int {
    DataMovimento = 0,
    Nominativo = 1,
    Descrizione = 2,
    NOperazione = 3, // field Noperazione
    Istituto = 4,
    ScadenzaOperazione = 5, // field ScadenzaOp
    Dare = 6,
    Avere = 7,
    CodCli = 15, // hidden: the customer key
    CodFor = 16, // hidden: the supplier key
};
} // namespace contabilita::casellaprimanota

class frmPrimaNota : public Form
{
    Q_OBJECT
public:
    frmPrimaNota();
    ~frmPrimaNota() override;

    enum class Stato { Consultazione, Aggiunta, Modifica };

    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr;       // movimenti
    QWidget *Picture1 = nullptr;     // entry panel
    ControlArray<TextBox> txtFields; // box numbers of contabilita::casellaprimanota::CasellaPrimaNota
    QComboBox *Combo1 = nullptr;     // "Attivo" / "Passivo"
    QComboBox *Combo2 = nullptr;     // causale
    QPushButton *Command1 = nullptr; // counterparty search
    TextBox *Text1 = nullptr;        // DAL
    TextBox *Text2 = nullptr;        // AL
    QPushButton *Command2 = nullptr; // "&Filtra"
    QPushButton *Command4 = nullptr; // "Stampa Contabile"
    QPushButton *cmdInserisci = nullptr, *cmdModifica = nullptr, *cmdAggiorna = nullptr,
                *cmdCancella = nullptr, *cmdChiudi = nullptr;

    static QStringList causali();

    // Opening by the main window: the last movement current, when there is one.
    void vaiAllUltimo();

    Stato stato() const { return m_stato; }
    void aggiungi();
    void modifica();
    bool salva();
    void elimina();
    void cerca();
    bool filtra();
    void stampa();

    // The customer picker's copy.
    void impostaCliente(const registri::ClienteScelto &cliente);
    // The supplier picker's copy.
    void impostaFornitore(const QString &denominazione, const QString &codice);

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void AbilitaPulsanti();
    void DisabilitaPulsanti();

    Stato m_stato = Stato::Consultazione;
    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 15;
    float LarghezzaUtile = 0;
};
