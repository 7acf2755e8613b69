#pragma once
// The quote printed on its page picture: the issuer under the picture's
// heading, number and date, the first line's description and price, and a
// box under that line. Nothing else of the quote is printed. Plain data in,
// one job out, portrait A4.
#include <QImage>
#include <QString>

#include "Emittente.h"

class Stampa;

namespace vendite {

struct DatiStampaPreventivo {
    QString numero, data;        // as shown
    QString descrizione, prezzo; // the first line, as shown
    QImage carta;                // page picture; a null image prints without it
    Emittente ditta;             // who issues the quote
    QImage marchio;              // the company's own letterhead, null for none
    float margineSinistro = 15;  // mm
    float larghezzaUtile = 180;  // mm
};

// False when the page did not reach its output; the operator has been told.
// The price prints as an amount ("1.500,00"); a text that is no amount as
// typed.
bool StampaPreventivo(Stampa &stampa, const DatiStampaPreventivo &d);

} // namespace vendite
