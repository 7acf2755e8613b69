#pragma once
// The quote without its window: the total of its seven prices and the
// values of the document "Preventivo.rtf".
#include <QHash>
#include <QString>
#include <QStringList>

#include "CompilaDocumento.h"

namespace vendite {

// The sum of the prices read the Italian way, "#,##0.00"; empty boxes
// count nothing. Nothing when a price is no amount (its index in *errato)
// or the sum is beyond what an amount holds (*errato = -1).
std::optional<QString> totalePreventivo(const QStringList &prezzi, int *errato = nullptr);
// The total the window shows while the quote is typed: a price that is no
// amount counts 0. Nothing when the sum is beyond what an amount holds.
std::optional<QString> totaleSulloSchermo(const QStringList &prezzi);

// The 23 placeholders in document order, from the boxes txtFields(n) as
// shown; prices and total as amounts, the other texts as typed.
modelli::Sostituzioni sostituzioniPreventivo(const QHash<int, QString> &caselle);

} // namespace vendite
