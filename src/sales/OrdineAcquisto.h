#pragma once
// The printed purchase order of a sales contract: page 1 the order (the
// company's town and the date, the customer, the vehicle, the payment
// terms, eight amount rows and the notes), pages 2 and 3 the general
// conditions of sale closed by the date and the two signature lines. One
// print job: StampaOrdineAcquisto draws page 1 on the job's current page,
// StampaCondizioniGenerali starts a new page, draws pages 2 and 3 and ends
// the job.
//
// The values are the texts of the contract window's boxes as shown, saved
// or not. Empty boxes leave their fixed texts standing; an amount that is
// no number prints as typed, an empty one prints nothing above its rule.
// Every text keeps inside the page: the customer's sentences wrap, names,
// identifiers and amounts print smaller rather than be cut, and only the
// make and model, the payment terms and the notes are cut at their room.
// A drawing failure is told by the print layer and the next step goes on.
#include <QDate>
#include <QImage>
#include <QString>

#include "Contratto.h"
#include "Emittente.h"

class Stampa;

namespace vendite {

struct DatiOrdine {
    DatiContratto contratto; // the boxes as shown
    QString cittaAzienda;    // `Città` of the company header
    QDate oggi;              // the day of printing
    QImage logo;             // the company's own letterhead, null for none
    Emittente ditta;         // Intestazione, printed in the letterhead's place
    float margineSinistro = 15;
    float larghezzaUtile = 180;
};

// Page 1. Leaves italic on and bold off, Arial 9 pt.
void StampaOrdineAcquisto(Stampa &stampa, const DatiOrdine &d);
// Pages 2 and 3, then the end of the job; leaves the line spacing at 1 mm.
// False when the job did not reach its output (the operator has been told).
bool StampaCondizioniGenerali(Stampa &stampa, const DatiOrdine &d);

// The payment terms as printed lines: CR LF, a lone CR or a lone LF each
// break one line.
QString righePagamento(const QString &testo);

} // namespace vendite
