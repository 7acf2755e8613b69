#pragma once
// The paper invoice of the three invoice windows (vehicle and rental,
// commission, margin scheme): one A4 page drawn through the window's own
// print object from a plain copy of what the window shows. Every window fills
// DatiStampaFattura from its boxes and calls StampaFattura with its kind; the
// page is the same for the same data from any window.
//
// Contract: prints the boxes' texts as they stand (saved or not); computes no
// amount and changes nothing. Amounts print as numbers grouped with two
// decimals ("1.234,50"); a text that is not a number prints as it is, an
// empty one prints nothing. An invoice with nothing in it prints nothing: the
// operator is told and no job starts. Failures of single drawings are shown
// by the print layer and the page goes on; a failed output is told by the
// print layer and StampaFattura returns false.
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

#include "DestinatarioStampa.h"
#include "Emittente.h"

#include "Currency.h"

class Stampa;

namespace fatture {

// The invoice windows. The type codes "20" (rental) and "30" (free invoice)
// belong to the vehicle window only.
enum class FinestraFattura {
    Veicoli,     // frmFatturaVeicoli
    Provvigioni, // frmFatturaIva1
    Margine,     // frmFatturaSenza
};

// The company (Intestazione). Printed in the logo's place when the window has
// no logo picture, so that the page always names the seller.
using IntestazioneStampa = ::Emittente;

// What an invoice window shows, box by box (texts as shown); the customer's
// address and tax codes from casellafattura's IndirizzoCliente … CodFiscCliente.
struct DatiStampaFattura : DestinatarioStampa {
    QImage logo;              // ImgLogo (Marchio.bmp)
    IntestazioneStampa ditta; // Data2 on Intestazione
    QString cliente;          // casellafattura::Cliente
    QString tipoDocumento;    // Combo1, "TD01 - Fattura"
    QString numero;           // casellafattura::NumeroFattura
    QString anno;             // casellafattura::AnnoFattura
    QString data;             // MaskEdBox1 as shown, "dd/mm/yyyy"
    QString descrizione;      // Text6, one or more lines
    QString tipo;             // Tipo (FlagFattura), compared as text
    QString imponibile;       // Text3
    QString esente;           // Text1
    QString iva;              // Text4
    QString ritenuta;         // Text7
    QString totale;           // Text5
    QString aliquotaIva;      // Text2 (IVA of Parametri)
    QString aliquotaDisabili; // Text8 (IVADisabili)
    QString pagamento;        // casellafattura::Note, one or more lines
};

// The type code whose summary and totals an invoice of this window prints,
// as the type table has it (TabellaTipi.h): the code itself, "2"
// for a rental and "1" for a free invoice of the vehicle window; a code the
// register has no type for prints its own section; empty when the code has
// no section (the page then prints its frames without values).
QString sezioneFattura(const QString &tipo, FinestraFattura finestra);

// The title line: "Fattura n.° ", "Nota di credito n.° " (TD04) or "Fattura in
// acconto n.° " (TD02), then number, " / ", the register's mark and " / "
// (commission "P", margin scheme "M"), year, "  del " and date.
QString titoloFattura(const DatiStampaFattura &dati, FinestraFattura finestra);

// The stamp duty the page prints: the electronic invoice's rule (2,00 above
// 77,47) on the amount of the invoice's type that is outside VAT; nullopt
// for none, and for a code without a section.
std::optional<Currency> bolloFattura(const DatiStampaFattura &dati, FinestraFattura finestra);

// Whether the description prints whole in its box on the page; what does
// not fit would be lost without a mark, so it is refused before it is stored.
bool descrizioneStaSullaCarta(const QString &descrizione);

// True when the window shows no invoice: no number, customer, description,
// type, amount or payment text.
bool fatturaVuota(const DatiStampaFattura &dati);

// Draws the page on objStampa and ends the job. False when nothing was
// printed (an empty invoice, after telling the operator) or the output failed.
bool StampaFattura(const DatiStampaFattura &dati, FinestraFattura finestra, Stampa &objStampa);

// "Stampa" of an invoice window: makes the window's print object at its first
// print and keeps it, then prints as above.
bool StampaFattura(const DatiStampaFattura &dati, FinestraFattura finestra,
                   std::unique_ptr<Stampa> &objStampa);

} // namespace fatture
