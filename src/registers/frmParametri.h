#pragma once
// The working-parameter editor: the first record of Parametri (Tabelle.mdb)
// and the additional invoice text Flag (ParFat.mdb). "Salva / Chiudi"
// stores what was typed and hides the window, which stays loaded.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Form.h"
#include "TextBox.h"

class DataControl;

class frmParametri : public Form
{
    Q_OBJECT
public:
    frmParametri();

    DataControl *Dataparametri = nullptr;
    DataControl *Data1 = nullptr;    // flag, `Flag` of ParFat.mdb
    TextBox *Text1 = nullptr;        // Ritenuta di acconto
    TextBox *Text2 = nullptr;        // IVA
    TextBox *Text4 = nullptr;        // IVADisabili
    TextBox *Text5 = nullptr;        // IdPaese
    TextBox *Text6 = nullptr;        // CodiceTrasmittente
    QPlainTextEdit *Text7 = nullptr; // Versione, several lines
    QPlainTextEdit *Text3 = nullptr; // Flag, several lines
    ControlArray<QPushButton> Command1;

    // Checks and stores what was typed. False, after telling the operator,
    // when a value is not acceptable or the database refuses it; what is
    // stored then stays as it was.
    bool salva();
    // "Salva / Chiudi".
    void salvaChiudi();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void caricaSfondo();
    void preparaDescrizione();

    void restaSulRecordScritto(DataControl *dc);
    bool salvaParametri();
    bool salvaFlag();
};
