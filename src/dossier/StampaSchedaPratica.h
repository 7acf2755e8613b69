#pragma once
// The dossier sheet "SCHEDA PRATICA": one A4 page summarising the dossier
// shown in the window (purchase, sale with trade-in, repair notes).
#include <QString>

class Stampa;
class frmPratica;

// The dossier boxes the sheet prints, as they stand (unsaved edits included).
struct DatiSchedaPratica {
    QString numRif;                // Text1
    QString numReg;                // txtFields(0)
    QString marca;                 // Combo5
    QString modello;               // Text7
    QString targa;                 // txtFields(27)
    QString telaio;                // txtFields(2)
    QString dataImmatricolazione;  // txtFields(65)
    QString fornitore;             // Text5
    QString dataCarico;            // txtFields(52)
    QString prezzoAcquisto;        // txtFields(61)
    QString scadenzaBollo;         // txtFields(71)
    QString scadenzaEsenzione;     // txtFields(72)
    QString prezzoEsposto;         // txtFields(68)
    QString repertorioAcquisto;    // txtFields(41)
    QString numeroBolla;           // txtFields(53)
    QString numeroFatturaAcquisto; // txtFields(20)
    QString dataFatturaAcquisto;   // txtFields(60)
    QString cognome;               // txtCognome
    QString nome;                  // txtNome
    QString telefono;              // txtFields(35)
    QString dataVendita;           // txtFields(74)
    QString prezzoVendita;         // txtFields(76)
    QString finanziaria;           // txtFields(59)
    QString agenzia;               // Text3
    QString numFatturaVendita;     // txtFields(26)
    QString dataFatturaVendita;    // txtFields(75)
    QString dataAttoVendita;       // txtFields(84)
    QString repertorioNotaio;      // txtFields(48)
    QString scadenzaComunicazione; // txtFields(88)
    QString marcaPermuta;          // txtFields(22)
    QString modelloPermuta;        // txtFields(9)
    QString targaPermuta;          // txtFields(19)
    QString importoPermuta;        // txtFields(49)
    QString costiRiparazioni;      // txtFields(63)
    QString lavori;                // Text2, lines joined by CR LF
};

// Draws the sheet and ends the job; the rules run from the left margin
// across the usable width of the window's page set-up.
void StampaSchedaPratica(const DatiSchedaPratica &dati, Stampa &objStampa, float MargineSinistro,
                         float LarghezzaUtile);

DatiSchedaPratica datiSchedaPratica(const frmPratica *w);
// "STAMPA SCHEDA": the sheet of the dossier shown, through the window's print object.
void StampaSchedaPratica(frmPratica *w);
