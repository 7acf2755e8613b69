#pragma once
// "CERCA LOCALITA": the place picker of the dossier's five address blocks,
// over `Codici` of Cap.mdb. The dossier window sets Data1's record source
// (the places whose name begins with the block's town), refreshes it,
// writes the block's mode into Text1, places the picker and shows it.
// "Inserisci" copies the current place's name, postcode and province into
// the block's boxes and closes; "Chiudi" closes.
//
// The modes 1 … 5 are the blocks supplier, dealer, buyer, agency and
// trade-in (caselleDelModo()).
#include <QPushButton>
#include <array>
#include <optional>

#include "CasellePratica.h"
#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;

class frmCercaLocalita : public Form
{
    Q_OBJECT
public:
    explicit frmCercaLocalita(QWidget *parent = nullptr);

    DataControl *Data1 = nullptr;    // codici, `Codici` of Cap.mdb
    DBGrid *DBGrid1 = nullptr;       // localita
    TextBox *Text1 = nullptr;        // the mode (hidden)
    QPushButton *Command1 = nullptr; // inserisci
    QPushButton *Command2 = nullptr; // chiudi

    // The dossier boxes a mode fills with Località, Cap and Provincia.
    static std::optional<std::array<casellapratica::Numero, 3>> caselleDelModo(int modo);

    // "Inserisci": false when nothing was copied (no place chosen); the
    // picker then stays open.
    bool inserisci();
    // "Chiudi".
    void chiudi();

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
};
