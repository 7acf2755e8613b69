#pragma once
// The main window: a panel of picture buttons grouped by area, from which
// every window is opened. Opening it prepares the program's shared state:
// the post-it notes, the working rates and the caption from the header.
#include "Form.h"
#include "Postit.h"

class DataControl;
class PictureButton;
class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QScrollArea;

class MDIForm1 : public Form
{
    Q_OBJECT
public:
    MDIForm1();

    // Opens the notes database, loads the working rates, the caption and the
    // notes left open. False when the program cannot start: the reason has
    // been shown and the caller ends the program.
    bool avvia();

    PictureButton *pulsante(const QString &name) const;
    // An entry of the menu "Altre funzioni" by its name ("mnuRivenditori").
    QAction *voce(const QString &name) const;
    // The notes of the run, opened by avvia().
    programma::ArchivioPostit &note() { return m_note; }

    QMenuBar *menuBar = nullptr;
    QMenu *mnuAltreFunzioni = nullptr;
    QScrollArea *area = nullptr;
    QWidget *Picture1 = nullptr;
    QWidget *&pnlPulsanti = Picture1; // the main page's buttons
    DataControl *Data1 = nullptr;     // intestazione, the company header

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void createControls();
    void createMenu();
    void createDataControls();
    void createConnections();
    void impostaIntestazione();

    // Launchers, one per button.
    void cmdFornitori_Click();
    void cmdClienti_Click();
    void cmdAgenzie_Click();
    void cmdCanali_Click();
    void cmdParametri_Click();
    void cmdIntestazione_Click();
    void cmdInserimentoPratica_Click();
    void cmdElaboraGiacenza_Click();
    void cmdElaboraTotali_Click();
    void Command13_Click(); // "FATTURE IVA"
    void Command14_Click(); // "FATTURE MARGINE"
    void Command16_Click(); // "FATTURE PROVVIGIONI"
    void cmdInsNoleggio_Click();
    void cmdElaboraNoleggio_Click();
    void Command1_Click(); // "VEICOLI IN NOLEGGIO"
    void cmdPreventivi_Click();
    void cmdTrasporto_Click();
    void Command20_Click(); // "CODICI FISCALI"
    void Command23_Click(); // "AUTENTICAZIONE PROGRAMMA"
    void Command21_Click(); // "INSERISCI POSTIT"
    void Command22_Click(); // "VISUALIZZA ELENCO POSTIT"
    void Command2_Click();  // "USCITA PROGRAMMA"
    // Closes every other open window as its close box does; false when one
    // stays open (the operator cancelled, or its work could not be stored).
    bool chiudiFinestre();
    void Command9_Click();  // "STAMPA B59/2000"
    void Command10_Click(); // "STAMPA B64/2000"
    void Command7_Click();  // "DELEGA TARGA PROVA"
    void Command12_Click(); // "MODELLO TT/2120"
    void Command11_Click(); // "ESENZIONE IPT"
    void Command5_Click();  // "ESENZIONE": the period chooser
    void cmdContratti_Click();
    void cmdPrenotazione_Click();

    // The menu "Altre funzioni": what no button opens and needs no open record.
    void mnuRivenditori_Click();
    void mnuElencoClienti_Click();
    void mnuSceltaScadenze_Click();
    void mnuResidenza_Click();
    void mnuRappresentante_Click();
    void mnuModello_Click();
    void mnuEsenzioneManuale_Click();
    void mnuAciCorrente_Click();
    void mnuUtente_Click();
    void mnuStampante_Click();
    void mnuInformazioni_Click();

    programma::ArchivioPostit m_note;
};
