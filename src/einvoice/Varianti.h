#pragma once
// The invoice types of each register that have an electronic invoice, and
// the variant of the common tree that writes each.
#include <QString>

#include "CostruzioneFattura.h"
#include "DatiFatturaElettronica.h"

namespace fatturapa {

// The writers of the vehicle and rental invoice window, one per type.
namespace varianti {
const Variante &conIva(); // "20", "2"
// The free invoice: as conIva, and the Esente field, when it holds an
// amount, as a line excluded under art. 15 (N1), as the agency fees keep it.
const Variante &libera();               // "1", "30"; the commission window's "1"
const Variante &margine();              // "3"
const Variante &provvigioni();          // "4"
const Variante &finanziaria50();        // "5"
const Variante &esportazioneExtraCee(); // "6"
const Variante &cessioneIntraCee();     // "7"
const Variante &speseAgenzia();         // "8"
const Variante &disabili();             // "9"
const Variante &speseAgenziaDisabili(); // "10"
const Variante &finanziaria20();        // "15"
const Variante &art15();                // "16"

// The commission window's finance commissions: as above, with the legal
// reference that window prints.
const Variante &finanziaria50Provvigioni(); // "5"
const Variante &finanziaria20Provvigioni(); // "15"

// The dossier's own invoice: one line per described line of the tab
// (Descrizione1 to Descrizione5 with Costo to Costo4), at the VAT rate or
// under the margin scheme. A price on a line without a description, or
// lines that do not add up to the stored taxable amount, are refused.
const Variante &praticaIva();     // "2"
const Variante &praticaMargine(); // "3"
} // namespace varianti

// The variant the type table (TabellaTipi.h) names, in the window of `registro`, for an
// invoice of type `flag` (compared as a whole text: " 2" and "02" are not
// "2") filed in `registro`; nullptr when that type has no electronic invoice.
const Variante *varianteDelTipo(registrifatture::RegistroFatture registro, const QString &flag);

// The variant that writes an invoice the dossier window stored (in either
// register) with type `flag`; nullptr for any other type.
const Variante *varianteDellaPratica(const QString &flag);

} // namespace fatturapa
