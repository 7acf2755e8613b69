#pragma once
// The document types an invoice register refuses. What each invoice type
// does, window by window, is the one type table (TabellaTipi.h).
#include <QString>

namespace registrifatture {

// A document type (its code, "TD18", or a list entry that starts with it)
// that the buyer issues: an integration, a self-invoice, an extraction from
// a VAT warehouse (TD16 to TD23). Written with the dealer as supplier it
// would say the dealer bought: every window keeps it in its list, Salva and
// the electronic invoice refuse it.
bool tipoDocumentoDelCessionario(const QString &tipoDocumento);
// Why Salva refuses such a document type, naming TIPO DOCUMENTO; empty
// for any other.
QString rifiutoTipoDocumento(const QString &tipoDocumento);

} // namespace registrifatture
