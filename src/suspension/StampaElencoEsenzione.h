#pragma once
// The printed list "Comunicazione Sospensioni Bollo Auto": on the first
// page the title, the date, the dealer's and the payment data and the
// headings, then one numbered line per row, 48 on the first page and 60 on
// each further one. Plain data in, one print job out.
#include <QDate>
#include <QList>
#include <QString>

#include "Esenzione.h"

class Stampa;

namespace esenzione {

// The window's boxes as they stand when printing.
struct DatiStampaEsenzione {
    QString denominazione;
    QString comune;
    QString partitaIva;
    QString provincia;
    QString importo;
    QString quietanza;
    QString dataVersamento;
    QDate oggi = QDate::currentDate();
};

// Draws and ends the job. The caller refuses an empty list first.
// `margineSinistro` and `larghezzaUtile` as the page set-up gave them.
void stampaElencoEsenzione(Stampa &s, float margineSinistro, float larghezzaUtile,
                           const DatiStampaEsenzione &dati, const QList<RigaEsenzione> &righe);

} // namespace esenzione
