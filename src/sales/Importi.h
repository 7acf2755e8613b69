#pragma once
// Amounts typed in the sales windows, read the Italian way ("1.500,50",
// "1500,5", and "1500.50" with a decimal point) and shown "#,##0.00".
#include <QString>
#include <optional>

#include "Currency.h"

// The text as an amount "1.500,50"; an empty text stays empty and a text
// that is no amount comes back unchanged.
QString formattaImporto(const QString &testo);
// The amount a box holds; nothing for an empty box or a text that is no amount.
std::optional<Currency> leggiImporto(const QString &testo);
// An amount as the boxes show it, exact to the cent whatever its size.
QString mostraImporto(Currency importo);
// a + b; nothing when the sum is beyond what an amount holds.
std::optional<Currency> sommaImporti(Currency a, Currency b);
