/*
 * Gives window tests a fixture that declares the table layouts before the data folder is set up,
 * and a helper to read one value back from an archive.
 */
#pragma once
// A data folder with the sales tables, and small helpers to store rows.
#include <QApplication>
#include <QVariantMap>

#include "DataControl.h"
#include "Database.h"
#include "Form.h"
#include "DossierTables.h"
#include "RegistersTables.h"
#include "SalesTables.h"
#include "TestSupport.h"

namespace salestest {

using testsupport::addRow;

class SalesTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        registri::declareRegistersTables();
        pratica::declareDossierTables();
        vendite::declareSalesTables();
        DataFolderTest::SetUp();
        // Cleared last, so a test sees no message left from before it.
        testsupport::messages().clear();
    }
    static QVariant leggi(const QString &database, const QString &sql, const QVariantList &params = {})
    {
        return Database::open(database)->scalar(sql, params);
    }
};

} // namespace salestest
