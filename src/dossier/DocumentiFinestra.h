#pragma once
// The dossier window's document buttons: the texts of its boxes and of the
// company header go into the RTF templates.
class frmPratica;

namespace pratica {

// Connects "DICH. RESPONSABILITA'", "SCHEDA GARANZIA", "GARANZIA" and
// "DICHIARAZIONE VEICOLO IN PERMUTA" and enables them.
void collegaDocumentiPratica(frmPratica *w);
} // namespace pratica
