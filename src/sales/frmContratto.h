#pragma once
// "Contratto": one sales contract of `Contratti`, kept by the data control
// datPrimaryRS on one contract at a time. Made from the dossier on screen
// (apriDaPratica: a new record) or reopened from the contract list
// (apriContratto); the boxes of a stored contract take typing as shown, the
// first change opening it for a change. Nothing is stored until "Salva" is
// confirmed, and every way out asks about what was typed as Salva judges it.
// "Stampa Contratto" writes the stored contract's document from
// "Contratto.rtf" into Docs: changes typed since are stored first or given
// up, as the operator says.
//
// The window also holds the printed purchase order with the general
// conditions of sale, followed by the customer's consent document
// (StampaOrdineAcquisto -> StampaCondizioniGenerali -> ApriConsenso),
// started by "Stampa Ordine" beside the notes.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "Consenso.h"
#include "Contratto.h"
#include "Form.h"
#include "Stampa.h"
#include "TextBox.h"

class DataControl;
class EvidenziaCampo;
class QPlainTextEdit;
struct PraticaSnapshot;

class frmContratto : public Form
{
    Q_OBJECT
public:
    explicit frmContratto(QWidget *parent = nullptr);

    // A new contract proposed from the dossier: the dossier's values, the
    // company's town, today and the number it would get now. Not stored.
    // The contract on screen, typed and not stored, is asked about first;
    // false when the operator stays on it.
    bool apriDaPratica(const PraticaSnapshot &pratica);
    // A stored contract, the one on screen asked about first as above;
    // false when it stays, or (with a message) when the other is not there.
    bool apriContratto(int idAcquisto);

    // The contract as the boxes show it.
    vendite::DatiContratto dati() const;

    // Controls, under the names the tests and other windows use.
    ControlArray<TextBox> txtFields;     // box numbers of vendite::casellacontratto::NumeroCasella
    QComboBox *Combo1 = nullptr;         // kind of identity document
    TextBox *Text1 = nullptr;            // IdAcquisto (hidden)
    QPushButton *cmdUpdate = nullptr;    // "Salva"
    QPushButton *Command4 = nullptr;     // "Stampa Contratto"
    QPushButton *Command7 = nullptr;     // "Uscita"
    QPushButton *cmdOrdine = nullptr;    // "Stampa Ordine": order, conditions, consent
    DataControl *datPrimaryRS = nullptr; // the contract (Contratti.mdb, Contratti), one at a time
    DataControl *Data1 = nullptr;        // the company header (Tabelle.mdb, Intestazione)
    QLabel *Image1 = nullptr;            // the logo printed on the order (Marchio.bmp)

    // Handlers.
    bool salva();           // false when nothing was stored
    bool stampaContratto(); // the contract document; false when nothing was written
    void stampaOrdine();    // the purchase order chain, from the boxes as shown
    void lasciaCasella();   // total recomputed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createConnections();
    void caricaImmagini();
    vendite::TitolareDati titolare();
    // The key of the stored contract on screen; 0 for a new one or none.
    int idAcquisto() const;
    // Before the contract on screen is left for another: asked about, over
    // this window, when typed. False when it stays.
    bool lascia();
    // A stored contract, as stored, stands on screen to print (asked as a
    // way out asks when new or changed); false when nothing is to be printed.
    bool memorizzatoPerStampa();
    // The boxes checked as Salva checks them: false, with the wrong box
    // named and focused, when one holds no valid value; else the contract as
    // it would be stored goes to *verificato.
    bool verifica(vendite::DatiContratto *verificato);

    // The purchase order, the general conditions and the consent document,
    // one after the other.
    void StampaOrdineAcquisto();
    void StampaCondizioniGenerali();
    void ApriConsenso();
    // A new contract on screen with `d` and the window's proposals, untouched;
    // false when it could not start (what stood on screen stays).
    bool nuovoContratto(vendite::DatiContratto d);
    // The boxes show `d` (a field it lacks left as shown).
    void scrivi(const vendite::DatiContratto &d);
    // The buttons and the keys' box as the record's state allows them.
    void secondoLoStato();
    void invio(int casella);

    EvidenziaCampo *m_evidenzia = nullptr;
    QPlainTextEdit *m_pagamento = nullptr; // casellacontratto::TipoPagamento
    // The number proposed to the new contract on screen.
    std::optional<QString> m_numeroProposto;

    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;
};
