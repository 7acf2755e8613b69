#pragma once
// What an invoice window hands to the instalment window: the window that
// asked and its invoice, as plain values taken when the button is pressed,
// so that the instalments are filed against that invoice and no other,
// whatever the invoice windows show when they are saved.
#include <QString>

#include "StampaFattura.h"

namespace fatture {

struct RichiestaScadenze {
    FinestraFattura finestra = FinestraFattura::Veicoli;
    QString numero;   // NumeroFattura
    QString anno;     // TipoFattura, the year suffix
    QString data;     // DataFattura, "dd/mm/yyyy"
    QString debitore; // Cliente
    bool operator==(const RichiestaScadenze &) const = default;
};

} // namespace fatture
