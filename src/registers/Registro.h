#pragma once
// The shared design of the small registers (suppliers, agencies, channels,
// dealers): one table of Tabelle.mdb bound to the boxes txtFields and to the
// grid DBGrid1, and the five buttons that add, modify, delete, save and
// close. Each register window places one Registro and gives its settings.
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "DataControl.h"
#include "Form.h"
#include "TextBox.h"

class DBGrid;
class EvidenziaCampo;

// The three data-control events of the register design, for any data
// control: Error shows "Data error event hit err:" and the error text,
// Reposition puts the pointer back and shows "Record: n", Validate shows
// the hourglass.
void gestisciEventiDati(DataControl *dc);

struct RegistroConfig {
    QString tabella;          // table of Tabelle.mdb, also the record source
    QString ordinamento;      // column-heading sort text; empty = no sort
    QString captionElimina;   // "&Elimina" or "Elimina"
    QColor coloreFocus;       // focus colour of the highlight
    bool soloCanale = false;  // the channel register: one box, "Canale"
    QString suffissoCampi;    // " del fornitore" after the box tooltips; empty = none
    QString tooltipGriglia;   // empty = none
    QString suffissoPulsanti; // " un fornitore" after the first four button tooltips
};

class Registro : public QWidget
{
    Q_OBJECT
public:
    Registro(Form *owner, const RegistroConfig &config, QWidget *parent = nullptr);

    // Controls, under the names other windows and the tests use.
    DataControl *datPrimaryRS = nullptr;
    ControlArray<TextBox> txtFields;
    ControlArray<QLabel> lblLabels;
    DBGrid *DBGrid1 = nullptr;
    QToolButton *cmdInserisci = nullptr;
    QToolButton *cmdModifica = nullptr;
    QToolButton *cmdCancella = nullptr;
    QToolButton *cmdAggiorna = nullptr;
    QToolButton *cmdChiudi = nullptr;

    const RegistroConfig &config() const { return m_config; }
    EvidenziaCampo *evidenziaCampo() const { return m_evidenzia; }

    // The handlers of the five buttons and of the grid's heading.
    void aggiungi();
    void modifica();
    void salva();
    void elimina();
    void chiudi();
    void ordinaPerColonna(int colIndex);

    void AbilitaCampi();
    void DisabilitaCampi();

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    // The indexes of the boxes the buttons enable and disable.
    QList<int> campi() const;

    Form *m_owner;
    RegistroConfig m_config;
    EvidenziaCampo *m_evidenzia = nullptr;
};
