#pragma once
// The invoice registers. One record type, `FattureIva`, kept in three files
// (FattureIva.mdb: vehicle and rental invoices and those made from the
// dossier; FattureIva1.mdb: commission invoices; Fatture.mdb: read only), and
// the margin-scheme register `FattureEsenti` of FattureEsenti.mdb with the
// same fields. Each file keeps its own numbering.
#include <QList>

#include "Schema.h"

// Declares the four tables, and what keeps an invoice and its dossier's
// sold marks together (see VenditaPratica.h). The rental letters (Noleggio.mdb) that the
// rental invoices read are declared by their own area. Called once at
// start-up (see Schema.h).
void declareInvoicingTables();

// The fields of the invoice record, in record order.
QList<FieldDef> campiFattura();
