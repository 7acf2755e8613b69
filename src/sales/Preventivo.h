#pragma once
// The quote without its window: the total of its seven prices and the
// values of the document "Preventivo.rtf".
#include <QHash>
#include <QString>
#include <QStringList>

#include "CompilaDocumento.h"

namespace vendite {

namespace casellapreventivo {
// Box numbers (txtFields(n)) of the quote window.
enum CasellaPreventivo : int {
    Nominativo = 0, // field Intestatario
    Indirizzo = 1,
    Citta = 2,
    Cap = 3,
    Provincia = 4,
    Telefono = 5,
    Cellulare = 6,
    NumeroPreventivo = 7,
    DataPreventivo = 8,
    Descrizione1 = 9, // the seven lines: Descrizione1 … Descrizione7
    Descrizione7 = 15,
    Prezzo1 = 16, // their prices: Prezzo1 … Prezzo7
    Prezzo7 = 22,
    Totale = 23,
    Pagamento = 24, // several lines
    Veicolo = 25,   // several lines
    Codice = 100,   // hidden, the key
};
// The boxes of line `riga` (1 … 7).
constexpr int rigaDescrizione(int riga)
{
    return Descrizione1 + riga - 1;
}
constexpr int rigaPrezzo(int riga)
{
    return Prezzo1 + riga - 1;
}
} // namespace casellapreventivo

// The sum of the prices read the Italian way, "#,##0.00"; empty boxes
// count nothing. Nothing when a price is no amount (its index in *errato)
// or the sum is beyond what an amount holds (*errato = -1).
std::optional<QString> totalePreventivo(const QStringList &prezzi, int *errato = nullptr);
// The total the window shows while the quote is typed: a price that is no
// amount counts 0. Nothing when the sum is beyond what an amount holds.
std::optional<QString> totaleSulloSchermo(const QStringList &prezzi);

// The 23 placeholders in document order, from the boxes by casellapreventivo
// number as shown; prices and total as amounts, the other texts as typed.
modelli::Sostituzioni sostituzioniPreventivo(const QHash<int, QString> &caselle);

} // namespace vendite
