#pragma once
// "Modifica / Stampa Pratiche da Scaricare": the list of one year and
// period. The grid edits the rows in place, "Elimina Pratica" deletes the
// current one; the boxes edit the period header's payment and the company
// header's town, tax identity and province. Its buttons print the list and
// write "Sosptac0.ssp" (19 buttons, one routine), the CSV file and the two
// workbooks, and copy the file to a folder the operator chooses.
//
// The window keeps the year and period it was opened with: the printout
// and every file are made from that period's rows, whatever the chooser
// shows later or whether it is still open.
#include <QList>
#include <functional>
#include <memory>

#include "Esenzione.h"
#include "Form.h"

class DataControl;
class DBGrid;
class QLineEdit;
class QPushButton;
class Stampa;

namespace esenzione::casellaesenzione {
// The suspension list's numbered boxes, Txtfields(n): the constant is n.
enum CasellaEsenzione : int {
    Denominazione = 8,
    Comune = 10,     // field Città
    PartitaIva = 11, // "CODICE FISCALE / PARTITA IVA"
    Provincia = 12,
    NRecords = 13, // "N° INSERIMENTI"
    Importo = 14,
    Quietanza = 15,
    DataVersamento = 16,
};
} // namespace esenzione::casellaesenzione

class frmEsenzione : public Form
{
    Q_OBJECT
public:
    frmEsenzione();
    ~frmEsenzione() override;

    // Opens the list of `periodo`: rows, header, count of rows; shows the window maximised.
    void apri(const esenzione::Periodo &periodo);
    esenzione::Periodo periodo() const { return m_periodo; }

    // The folder the file is copied to; tests answer it. Empty: cancelled.
    using SceltaCartella = std::function<QString(QWidget *parent)>;
    static void setSceltaCartella(SceltaCartella scelta);

    // The working folder's files.
    static QString percorsoSosptac();
    QString percorsoCsv() const;
    static QString percorsoSospBollo();
    QString percorsoAci() const;
    QString percorsoAciCorrente() const;

    // The ACI workbook of the period written straight into the working
    // folder (year, period, ".xlsx"); no button of the window runs it.
    void creaFileAciCorrente();

    DataControl *Data2 = nullptr;      // the rows
    DataControl *Data5 = nullptr;      // the period header
    DataControl *Data3 = nullptr;      // the company header
    DBGrid *DBGrid1 = nullptr;         // righe
    ControlArray<QLineEdit> Txtfields; // box numbers of esenzione::casellaesenzione::CasellaEsenzione
    QLineEdit *TxtData = nullptr;
    // The buttons that write "Sosptac0.ssp".
    QList<QPushButton *> bottoniFile;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void creaControlli();
    void creaDataControls();
    void creaBottoni();
    void collega();

    // IMPORTO DA PAGARE, checked before the header is written, whichever way.
    bool pagamentoValido();
    bool salvaPagamento();
    void ScaricaEsenzione();
    void ScaricaEsenzioneCsv();
    void ScaricaSospBollo();
    void ScaricaSospensioneAci();
    void scriviFileAci(const QString &percorso);
    void StampaEsenzione();
    void copiaFile();
    void eliminaRiga();
    void chiudi();
    bool leggi(QList<esenzione::RigaEsenzione> *righe);

    esenzione::Periodo m_periodo;
    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;
};
