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

class SalesTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        declareRegistersTables();
        declareDossierTables();
        vendite::declareSalesTables();
        DataFolderTest::SetUp();
        testsupport::messages().clear();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form *>(w)) {
                for (DataControl *dc : f->findChildren<DataControl *>())
                    dc->updateControls();
                f->unload();
            }
        testsupport::pump();
        DataFolderTest::TearDown();
    }

    // Stores one row; returns its key (the counter field).
    static QVariant aggiungi(const QString &database, const QString &tabella, const QVariantMap &valori,
                             const QString &chiave = {})
    {
        auto db = Database::open(database);
        auto rs = db->openRecordset(tabella, RecordsetType::Table);
        rs->addNew();
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            rs->setValue(it.key(), it.value());
        rs->update();
        if (chiave.isEmpty())
            return {};
        rs->setBookmark(rs->lastModified());
        return rs->value(chiave);
    }

    static QVariant leggi(const QString &database, const QString &sql, const QVariantList &params = {})
    {
        return Database::open(database)->scalar(sql, params);
    }

    static QStringList testiMessaggi()
    {
        QStringList out;
        for (const MsgRecord &m : testsupport::messages())
            out << m.text;
        return out;
    }
};

} // namespace salestest
