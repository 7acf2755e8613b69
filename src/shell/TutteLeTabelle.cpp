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

void declareAllTables()
{
    declareReferenceTables();
    declareRegistersTables();
    declareShellTables();
    declareDossierTables();
    declareInvoicingTables();
    fatturaelettronica::declareEinvoiceTables();
    declareFormsTables();
    vendite::declareSalesTables();
    declareAccountingTables();
    declareSuspensionTables();
    vendite::declareContrattiTables();
}
