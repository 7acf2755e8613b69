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

inline void aggiungi(const char *db, const char *table, const QVariantMap &values)
{
    auto rs = Database::open(QString::fromLatin1(db))->openRecordset(QString::fromLatin1(table));
    rs->addNew();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
}

// Every row of a table in table order, field by field.
inline QList<QVariantMap> righe(const char *db, const char *table)
{
    QList<QVariantMap> out;
    auto rs = Database::open(QString::fromLatin1(db))->openRecordset(QString::fromLatin1(table));
    const QStringList campi = rs->fieldNames();
    if (rs->recordCount() == 0)
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QVariantMap m;
        for (const QString &c : campi)
            m.insert(c, rs->value(c));
        out << m;
    }
    return out;
}

inline QDate g(int d, int m, int y)
{
    return QDate(y, m, d);
}

inline QStringList testi()
{
    QStringList out;
    for (const MsgRecord &m : testsupport::messages())
        out << m.text;
    return out;
}

class Contabilita : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        testsupport::initHeadless();
        registri::declareRegistersTables();
        declareInvoicingTables();
        declareDossierTables();
        declareAccountingTables();
        installaContabilita();
        DataFolderTest::SetUp();
    }
};

} // namespace contabilitatest
