#pragma once
// The printed transport document: one portrait A4 page with the logo, the
// consignee, number and date, the description and quantity box and the
// transport box with its signatures. Values are the window's texts as shown.
#include <QImage>
#include <QString>

#include "Emittente.h"

class Stampa;

namespace vendite {

struct DatiBolla {
    QString cliente, indirizzo, cap, citta, provincia, piva, codFisc;
    QString numero, tipo, data;
    QString descrizione, quantita;
    QString mezzo, aspetto, causale, colli, peso, dataTrasporto, oraTrasporto;
    QString vettore, indirizzoVettore;
    QImage logo;     // the company's own letterhead, null for none
    Emittente ditta; // Intestazione, printed in its place
};

// "dd/mm/yyyy" for a date text; empty stays empty, other text unchanged.
QString dataBolla(const QString &testo);

// False when the page did not reach its output; the operator has been told.
bool StampaBolla(Stampa &stampa, const DatiBolla &d);

} // namespace vendite
