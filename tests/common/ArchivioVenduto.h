#pragma once
// A data folder where one sale is named by every record it has: dossier 5
// (ST678UV) sold with invoice 12/2026 of the vehicle register, which names
// the dossier and the customer, and the invoice's two instalments of
// 1.220,00 (30/04/2026 and 31/05/2026) naming it and its customer.
#include <QString>
#include <QVariant>

namespace testsupport {

// `codiceCliente`: the invoice's CodiceCliente; left Null when not given.
void scriviVenditaConRate(const QString &cliente, const QVariant &codiceCliente = {});

} // namespace testsupport
