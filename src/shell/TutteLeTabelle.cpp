/*
 * Calls the declare function of each area, one after another, and reports no result of its own.
 * preparaArchiviDellAvvio runs it just before prepareArchives, so a new area's call belongs here
 * to be declared by then.
 */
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
    pratica::declareDossierTables();
    declareInvoicingTables();
    fatturaelettronica::declareEinvoiceTables();
    moduli::declareFormsTables();
    vendite::declareSalesTables();
    scadenze::declareAccountingTables();
    esenzione::declareSuspensionTables();
    vendite::declareContrattiTables();
}

} // namespace programma
