#pragma once
// The dossier sheet "SCHEDA PRATICA": one A4 page summarising the dossier
// shown in the window (purchase, sale with trade-in, repair notes).
#include <QString>

class Stampa;
class frmPratica;
struct PraticaSnapshot;

namespace pratica {

// The dossier boxes the sheet prints (named as casellapratica names them).

struct DatiSchedaPratica {
    QString numRif;                // NumRif
    QString numReg;                // NumReg
    QString marca;                 // Marca
    QString modello;               // Modello
    QString targa;                 // Targa
    QString telaio;                // Telaio
    QString dataImmatricolazione;  // DataImmatricolazione
    QString fornitore;             // Fornitore
    QString dataCarico;            // DataCarico
    QString prezzoAcquisto;        // PrezzoAcquisto
    QString scadenzaBollo;         // DataScadenzaBollo
    QString scadenzaEsenzione;     // DataScadenzaEsenzione
    QString prezzoEsposto;         // PrezzoEsposto
    QString repertorioAcquisto;    // RepertorioAcquisto
    QString numeroBolla;           // NumeroBollaAcquisto
    QString numeroFatturaAcquisto; // NumeroFatturaAcquisto
    QString dataFatturaAcquisto;   // DataFatturaAcquisto
    QString cognome;               // IntCognome
    QString nome;                  // IntNome
    QString telefono;              // TelIntestatario
    QString dataVendita;           // DataVendita
    QString prezzoVendita;         // PrezzoVendita
    QString finanziaria;           // Finanziaria
    QString agenzia;               // Agenzia
    QString numFatturaVendita;     // NumFatturaVendita
    QString dataFatturaVendita;    // DataFattVendita
    QString dataAttoVendita;       // DataRepertorioNotaio
    QString repertorioNotaio;      // RepertorioNotaio
    QString scadenzaComunicazione; // DataScadenzaComunicazione
    QString marcaPermuta;          // MarcaPermuta
    QString modelloPermuta;        // ModelloPermuta
    QString targaPermuta;          // TargaPermuta
    QString importoPermuta;        // ImportoPermuta
    QString costiRiparazioni;      // CostiRiparazioni
    QString lavori;                // Lavori, lines joined by CR LF
};

// Draws the sheet and ends the job; the rules run from the left margin
// across the usable width of the window's page set-up.
void StampaSchedaPratica(const DatiSchedaPratica &dati, Stampa &objStampa, float MargineSinistro,
                         float LarghezzaUtile);

// What the sheet prints of the dossier on screen.
DatiSchedaPratica datiSchedaPratica(const PraticaSnapshot &p);
// "STAMPA SCHEDA": the sheet of the dossier shown, through the window's print object.
void StampaSchedaPratica(frmPratica *w);
} // namespace pratica
