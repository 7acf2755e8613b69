#pragma once
// The shared design of the registers (suppliers, agencies, channels,
// dealers, the rental fleet): one table bound to the boxes txtFields, the
// check boxes Check and the grid DBGrid1, and the five buttons that add,
// modify, delete, save and close. Each register window places one Registro
// and gives its settings; without a field table it is a name-and-address
// register of Tabelle.mdb (or the one-box channel register).
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QSize>
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "DBGrid.h"
#include "DataControl.h"
#include "Form.h"
#include "TextBox.h"

class EvidenziaCampo;

namespace registri {

namespace casellaregistro {
// Box numbers (txtFields(n)) the register itself knows: the boxes of the
// name-and-address register and of the channel register, the first box of
// every register (the focus of an add or an edit) and the hidden key.
enum CasellaRegistro : int {
    PrimaCasella = 0,
    Denominazione = 0,
    Indirizzo = 1,
    Citta = 2,
    Cap = 3,
    Provincia = 4,
    Telefono = 5,
    Fax = 6,
    Cellulare = 7,
    CodFisc = 8,
    PIva = 9,
    Canale = 0,
    Codice = 100,
};
} // namespace casellaregistro

// A box: its index in txtFields, field, label, length, tooltip (followed by
// the register's suffissoCampi), and where box and label sit (twips).
struct CampoRegistro {
    int indice;
    QString campo;
    QString etichetta;
    int maxLength;
    QString tooltip;
    QRect casella;
    QRect posEtichetta;
    Qt::Alignment allinea = Qt::AlignLeft;
    // Non-empty: the box holds an amount that is never negative, shown
    // "#,##0.00", and is named so in a refusal (VerificaCaselle.h).
    QString importo;
    // Non-empty: the box holds kilometres, a whole number within the one
    // bound kilometres have everywhere ("12000" or "12.000"), and is named
    // so in a refusal.
    QString numero = {};
};

// A check box: its index in Check (named Check<n>), field, label and places.
struct SpuntaRegistro {
    int n;
    QString campo;
    QString etichetta;
    QRect casella;
    QRect posEtichetta;
};

struct RegistroConfig {
    QString database = QStringLiteral("Tabelle.mdb");
    QString tabella;          // also the record source
    QString ordinamento;      // column-heading sort text; empty = no sort
    QString captionElimina;   // "E&limina"
    QColor coloreFocus;       // focus colour of the highlight
    bool soloCanale = false;  // the channel register: one box, "Canale"
    QString suffissoCampi;    // " del fornitore" after the box tooltips; empty = none
    QString tooltipGriglia;   // empty = none
    QString suffissoPulsanti; // " un fornitore" after the first four button tooltips

    // The boxes, check boxes and grid columns; no boxes: those of the
    // name-and-address register (or of the channel register), placed by it.
    QList<registri::CampoRegistro> campi;
    QList<registri::SpuntaRegistro> spunte;
    QList<GridColumn> colonne;
    QString campoCodice;                 // bound to the hidden box casellaregistro::Codice; empty = none
    bool caselleInConsultazione = false; // boxes open while browsing too
    // Captions of the five buttons; "Salva" before "Elimina" in the row if asked.
    QString captionModifica = QStringLiteral("&Modifica");
    QString captionSalva = QStringLiteral("&Salva");
    QString captionChiudi = QStringLiteral("&Chiudi");
    bool salvaPrimaDiElimina = false;
    bool tooltipPulsanti = true;
    // Places, twips: grid, data control, the first button and the step to the next, the whole.
    QRect griglia;
    QRect dati;
    QString captionDati; // the data control's caption before the first move
    QRect primoPulsante;
    int passoPulsanti = 0;
    QSize dimensione;
    // Given more room than `dimensione` (a maximised window), the grid takes
    // it and the data control and buttons stay below it; else a fixed size.
    bool allargabile = false;
    // "Nessun ... !!!" when there is no record to modify or delete; empty = says nothing.
    QString nessunoDaModificare;
    QString nessunoDaEliminare;
    QString nomeRecord = QStringLiteral("record"); // in the failure messages
};

} // namespace registri

class Registro : public QWidget
{
    Q_OBJECT
public:
    Registro(Form *owner, const registri::RegistroConfig &config, QWidget *parent = nullptr);

    // Controls, under the names other windows and the tests use.
    DataControl *datPrimaryRS = nullptr;
    ControlArray<TextBox> txtFields;
    ControlArray<QLabel> lblLabels;
    ControlArray<QCheckBox> Check;
    DBGrid *DBGrid1 = nullptr; // registro, the register's rows
    QToolButton *cmdInserisci = nullptr;
    QToolButton *cmdModifica = nullptr;
    QToolButton *cmdCancella = nullptr;
    QToolButton *cmdAggiorna = nullptr;
    QToolButton *cmdChiudi = nullptr;

    const registri::RegistroConfig &config() const { return m_config; }
    EvidenziaCampo *evidenziaCampo() const { return m_evidenzia; }

    // The handlers of the five buttons and of the grid's heading.
    void aggiungi();
    void modifica();
    bool salva(); // false when nothing was stored
    void elimina();
    void chiudi();
    void ordinaPerColonna(int colIndex);

    void AbilitaCampi();
    void DisabilitaCampi();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    // The indexes of the boxes the buttons enable and disable.
    QList<int> campi() const;
    // The boxes holding an amount or a count that is not one; the first
    // named in a message, the focus put on it. Run before every write.
    bool importiValidi();
    void mostraImporti();

    Form *m_owner;
    registri::RegistroConfig m_config;
    EvidenziaCampo *m_evidenzia = nullptr;
};
