#pragma once
// Fixture of the deadline and cash-book tests: a data folder with every
// table, the hooks installed as at start-up, and helpers to store rows and
// read them back.
#include <QDate>
#include <QVariantMap>

#include "AccountingTables.h"
#include "DossierTables.h"
#include "InvoicingTables.h"
#include "RegistersTables.h"
#include "Contabilita.h"
#include "Database.h"
#include "Recordset.h"
#include "TestSupport.h"

namespace contabilitatest {

using testsupport::addRow;
using testsupport::messageTexts;
using testsupport::rowsOf;

inline QDate g(int d, int m, int y)
{
    return QDate(y, m, d);
}

class Contabilita : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        testsupport::initHeadless();
        registri::declareRegistersTables();
        declareInvoicingTables();
        pratica::declareDossierTables();
        scadenze::declareAccountingTables();
        scadenze::collegaContabilita();
        WindowTest::SetUp();
    }
};

} // namespace contabilitatest
