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
    DataControl *Data1 = nullptr;
    DataControl *&datFlag = Data1; // the numbered control by what it holds: `Flag` of ParFat.mdb
    TextBox *Text1 = nullptr;      // Ritenuta di acconto
    TextBox *&txtRitenuta = Text1;
    TextBox *Text2 = nullptr; // IVA
    TextBox *&txtIva = Text2;
    TextBox *Text4 = nullptr; // IVADisabili
    TextBox *&txtIvaDisabili = Text4;
    TextBox *Text5 = nullptr; // IdPaese
    TextBox *&txtIdPaese = Text5;
    TextBox *Text6 = nullptr; // CodiceTrasmittente
    TextBox *&txtCodiceTrasmittente = Text6;
    QPlainTextEdit *Text7 = nullptr; // Versione, several lines
    QPlainTextEdit *&txtVersione = Text7;
    QPlainTextEdit *Text3 = nullptr; // Flag, several lines
    QPlainTextEdit *&txtFlag = Text3;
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
