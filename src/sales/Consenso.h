#pragma once
// The customer's consent to the processing of personal data, shown after
// the purchase order is printed: the template "Consenso.Rtf" of the data
// folder filled with the customer of the contract on screen and the
// company that processes the data. The document is only shown, never
// stored: each showing is made afresh from the boxes.
#include <QDate>
#include <QString>

#include "CompilaDocumento.h"
#include "Contratto.h"

namespace vendite {

struct TitolareDati {
    QString denominazione; // business name, else the owner's name
    QString citta;
};

// The replacements of the consent document, in order, one per placeholder.
modelli::Sostituzioni sostituzioniConsenso(const DatiContratto &d, const TitolareDati &titolare,
                                           const QDate &oggi);

} // namespace vendite
