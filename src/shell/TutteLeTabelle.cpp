#include "TutteLeTabelle.h"

#include "AccountingTables.h"
#include "ContrattiTables.h"
#include "DossierTables.h"
#include "FatturaElettronica.h"
#include "FormsTables.h"
#include "InvoicingTables.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "SalesTables.h"
#include "ShellTables.h"
#include "SuspensionTables.h"

namespace programma {

void declareAllTables()
{
    riferimenti::declareReferenceTables();
    registri::declareRegistersTables();
    declareShellTables();
    declareDossierTables();
    declareInvoicingTables();
    fatturaelettronica::declareEinvoiceTables();
    declareFormsTables();
    vendite::declareSalesTables();
    declareAccountingTables();
    esenzione::declareSuspensionTables();
    vendite::declareContrattiTables();
}

} // namespace programma
