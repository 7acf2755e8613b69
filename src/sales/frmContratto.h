#pragma once
// "Contratto": one sales contract of `Contratti`. Made from the dossier on
// screen (apriDaPratica) or reopened from the contract list (apriContratto);
// nothing is stored until "Salva" is confirmed. "Stampa Contratto" writes
// the stored contract's document from "Contratto.rtf" into Docs: changes
// typed since are stored first or given up, as the operator says.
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
#include "VitaRecord.h"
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
    ControlArray<TextBox> txtFields; // box numbers of vendite::casellacontratto::NumeroCasella
    QComboBox *Combo1 = nullptr;     // kind of identity document
    QComboBox *&cboTipoDocumento = Combo1;
    TextBox *Text1 = nullptr; // IdAcquisto (hidden)
    TextBox *&txtIdAcquisto = Text1;
    QPushButton *cmdUpdate = nullptr; // "Salva"
    QPushButton *Command4 = nullptr;  // "Stampa Contratto"
    QPushButton *&cmdStampaContratto = Command4;
    QPushButton *Command7 = nullptr; // "Uscita"
    QPushButton *&cmdUscita = Command7;
    QPushButton *cmdOrdine = nullptr; // "Stampa Ordine": order, conditions, consent
    DataControl *Data1 = nullptr;     // the company header (Tabelle.mdb, Intestazione)
    DataControl *&datIntestazione = Data1;
    QLabel *Image1 = nullptr; // the logo printed on the order (Marchio.bmp)
    QLabel *&imgMarchio = Image1;

    // Handlers.
    bool salva();           // false when nothing was stored
    bool stampaContratto(); // the contract document; false when nothing was written
    void stampaOrdine();    // the purchase order chain, from the boxes as shown
    void lasciaCasella();   // total recomputed

    // The contract on screen is that record (Contratti.mdb, IdAcquisto)
    // with changes not stored.
    bool conModifiche(const QString &database, const QString &campo, const QVariant &chiave) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool queryUnload() override;

private:
    void createControls();
    void createDataControls();
    void createConnections();
    void caricaImmagini();
    vendite::TitolareDati titolare();
    // The contract on screen may be left (asked about when typed and not stored).
    bool lascia();
    // A stored contract, as stored, stands on screen to print (asked as a
    // way out asks when new or changed); false when nothing is to be printed.
    bool memorizzatoPerStampa();
    bool leggi(int idAcquisto);
    // The boxes checked as Salva checks them: false, with the wrong box
    // named and focused, when one holds no valid value; else the contract as
    // it would be stored goes to *verificato.
    bool verifica(vendite::DatiContratto *verificato);

    // The purchase order, the general conditions and the consent document,
    // one after the other.
    void StampaOrdineAcquisto();
    void StampaCondizioniGenerali();
    void ApriConsenso();
    // Its contract deleted elsewhere: no box takes typing until another is shown.
    void bloccaCaselle(bool blocca);
    void mostra(const vendite::DatiContratto &d);
    void statoModifica();
    void invio(int casella);

    EvidenziaCampo *m_evidenzia = nullptr;
    QPlainTextEdit *m_pagamento = nullptr; // casellacontratto::TipoPagamento
    int m_idAcquisto = 0;
    // The contract shown was deleted from the list: nothing to store.
    bool m_senzaContratto = false;
    // The number proposed to the new contract on screen.
    std::optional<QString> m_numeroProposto;
    CaselleDigitate m_mostrato{nullptr}; // the boxes as shown or stored last

    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;
};
