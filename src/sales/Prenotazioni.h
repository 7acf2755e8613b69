#pragma once
// The printed list of reservations ("Elenco Veicoli in Prenotazione"):
// plain rows in, one print job out through the print layer. The first page
// holds the title, the heading line and up to 72 rows; every further page
// six empty lines, the heading line and up to 72 rows; each page ends with
// a rule. Returns false when the job could not be sent (the operator has
// been told by the print layer).
#include <QList>
#include <QString>

namespace vendite {

struct RigaPrenotazione {
    QString marca, modello, colore, cliente, telefono;
};

constexpr int righePerPagina = 72;

bool stampaPrenotazioni(const QList<RigaPrenotazione> &righe);

} // namespace vendite
