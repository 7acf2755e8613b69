#pragma once
// "Pratica Noleggio": one rental letter of `Noleggio`, opened by the main
// window on a new letter or by the rental list on a chosen one. The renter
// is picked from the customers, the vehicle from the fleet; the return
// kilometres go back to the vehicle picked; the contract prints from the
// boxes as shown.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>
#include <memory>

#include "ContrattoNoleggio.h"
#include "Form.h"
#include "NoleggioLogic.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class EvidenziaCampo;
class SSTab;
class Stampa;

class frmPraticaNolo : public Form
{
    Q_OBJECT
public:
    frmPraticaNolo();
    ~frmPraticaNolo() override;

    // Openers: a new letter (numbered at once, kept only when "Salva" stores
    // it: left untouched it is dropped, typed in the operator is asked), or a
    // stored one by its key. False, with a message, when it cannot be read.
    bool nuovaLettera();
    bool apriLettera(const QVariant &idNoleggio);

    // The text of box n of txtFields, single-line or not, and setting it.
    QString testo(int n) const;
    void imposta(int n, const QString &t);
    QWidget *casella(int n) const;

    // The amount boxes.
    static const QList<int> &caselleImporto();

    // Handlers.
    bool salva();
    void chiudi();
    void stampaContratto();
    void stampaProva(); // the printer's test sheet ("Stampa Prova")
    void aggiornaChilometri();
    void cercaCliente();  // Enter in the surname box
    void cercaVeicolo();  // Enter in the vehicle box
    void scegliCliente(); // Enter in the customer grid
    void scegliVeicolo(); // Enter in the vehicle grid
    void formattaImporti();
    vendite::DatiContrattoNoleggio datiContratto() const;

    DataControl *datPrimaryRS = nullptr;
    DataControl *Data1 = nullptr; // customers
    DataControl *Data2 = nullptr; // fleet
    ControlArray<TextBox> txtFields;
    ControlArray<QPlainTextEdit> txtMemo; // boxes 3, 38, 57, 67, named txtFields(n)
    TextBox *Text1 = nullptr;             // customer key
    TextBox *IdVeicolo = nullptr;         // fleet vehicle key, hidden
    QCheckBox *Check1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    DBGrid *DBGrid2 = nullptr;
    SSTab *SSTab1 = nullptr;
    QPushButton *cmdAggiorna = nullptr;
    QPushButton *cmdChiudi = nullptr;
    QPushButton *Command1 = nullptr; // "Stampa contratto"
    QPushButton *Command4 = nullptr; // "Aggiorna Chilometri"
    QPushButton *Command5 = nullptr; // "Stampa Prova"
    QLabel *Picture5 = nullptr;      // header picture of the contract

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;
    bool queryUnload() override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void caricaTestata();

    // A look-up: the list it fills, its grid, the box whose text the list's
    // key must begin with, what a pick copies, where the focus goes after,
    // and the message for a pick from an empty list (none: the grid closes).
    struct Ricerca {
        DataControl *dati;
        DBGrid *griglia;
        QLineEdit *chiave;
        const noleggio::Elenco *elenco;
        QWidget *poi;
        QString vuoto;
    };
    Ricerca ricercaCliente() const;
    Ricerca ricercaVeicolo() const;
    void cerca(const Ricerca &r);
    void scegli(const Ricerca &r);
    bool leggiRecord(const QString &sql, const QVariantList &params);
    // The boxes of a date, time, amount, card expiry or kilometres, checked
    // before every write of the letter and stored in their one form.
    bool controlla();
    // Before the window leaves a new letter never saved: true when it may go
    // (stored on Yes, dropped untouched or on No), false to stay on it.
    bool lasciaLetteraNuova();
    // When the program ends: the new letter never saved is removed, unasked.
    void scartaLetteraNuova();
    // Removes the new letter, the boxes back on the stored record. Throws DbError.
    void eliminaLetteraNuova();

    QVariant m_nuova; // key of the new letter not yet saved by "Salva"

    EvidenziaCampo *m_evidenzia = nullptr;
};
