#pragma once
// "Pratica Noleggio": one rental letter of `Noleggio`, opened by the main
// window on a new letter or by the rental list on a chosen one. The renter
// is picked from the customers, the vehicle from the fleet; the return
// kilometres go back to the vehicle picked; the contract prints from the
// boxes as shown (a new letter is stored first, to carry its number).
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

    // Openers: a new letter (nothing is written before "Salva", which gives
    // its number; left untouched it is dropped, typed in the operator is
    // asked), or a stored one by its key. The letter on screen is left first
    // as any way out leaves it. False when it stays, or, with a message, when
    // the letter cannot be read.
    bool nuovaLettera();
    bool apriLettera(const QVariant &idNoleggio);

    // The text of box n of txtFields, single-line or not, and setting it.
    QString testo(int n) const;
    void imposta(int n, const QString &t);
    QWidget *casella(int n) const;
    // Each box's kind and bounds, once.
    void dichiaraCaselle();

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
    ControlArray<QPlainTextEdit>
        txtMemo;                  // Memo1, NoteNoleggio, NotePeriodo, StatoVeicolo, named txtFields(n)
    TextBox *Text1 = nullptr;     // customer key
    TextBox *IdVeicolo = nullptr; // fleet vehicle key, hidden
    QCheckBox *Check1 = nullptr;
    QCheckBox *&chkFatturata = Check1;
    DBGrid *DBGrid1 = nullptr; // clienti, the pick list under the surname box
    DBGrid *DBGrid2 = nullptr; // flotta, the pick list under the vehicle box
    SSTab *SSTab1 = nullptr;
    SSTab *&tabPagine = SSTab1; // LOCATARIO, ALTRE GUIDE, DATI NOLEGGIO
    QPushButton *cmdAggiorna = nullptr;
    QPushButton *cmdChiudi = nullptr;
    QPushButton *Command1 = nullptr; // "Stampa contratto"
    QPushButton *Command4 = nullptr; // "Aggiorna Chilometri"
    QPushButton *Command5 = nullptr; // "Stampa Prova"
    QLabel *Picture5 = nullptr;      // header picture of the contract

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    // Before another letter is shown: the one on screen is left as any way
    // out leaves it; false when it stays.
    bool lasciaLettera();
    // Shows the stored letter of key `idNoleggio`, in edit; false when none.
    bool mostraLettera(const QVariant &idNoleggio);
    // A new letter not stored yet stands on screen.
    bool nuovaInCorso() const;
    // The boxes of a date, time, amount, card expiry or kilometres, checked
    // before every write of the letter and stored in their one form.
    bool controlla();

    EvidenziaCampo *m_evidenzia = nullptr;
};
