#pragma once
// Seeding and reading tables, and showing windows with the focus, for the
// register tests.
#include <QApplication>
#include <QTest>
#include <QVariantMap>
#include <sqlite3.h>

#include "Database.h"
#include "Form.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "StorageFaults.h"
#include "TestSupport.h"

namespace regtest {

using testsupport::addRow;

// Every row of a table in table order, one field.
inline QStringList column(const QString &db, const QString &table, const QString &field)
{
    QStringList out;
    auto rs = Database::open(db)->openRecordset(table, RecordsetType::Snapshot);
    if (rs->recordCount() == 0)
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->value(field).toString();
    return out;
}

inline QVariant firstValue(const QString &db, const QString &table, const QString &field)
{
    auto rs = Database::open(db)->openRecordset(table, RecordsetType::Snapshot);
    if (rs->recordCount() == 0)
        return {};
    rs->moveFirst();
    return rs->value(field);
}

inline int rowCount(const QString &db, const QString &table)
{
    return Database::open(db)->openRecordset(table, RecordsetType::Snapshot)->recordCount();
}

using testsupport::refuseWrites;

template <class T> T *showForm()
{
    T *w = form<T>();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

// Closes the window for good: a second close gives up changes that the
// first could not store.
template <class T> void unloadForm()
{
    // Kept open by a save that failed: the second time the operator gives
    // the typed work up.
    for (int i = 0; i < 2 && formLoaded<T>(); ++i) {
        if (i == 1)
            testsupport::answerNext({vb::No});
        form<T>()->unload();
        testsupport::answerNext({});
    }
    testsupport::pump();
}

// A data folder with the registers' and the reference tables; the windows
// left open close at the end.
class RegistriTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        riferimenti::declareReferenceTables();
        registri::declareRegistersTables();
        WindowTest::SetUp();
    }
};

inline bool anyMessageContains(const QString &text)
{
    for (const MsgRecord &m : testsupport::messages())
        if (m.text.contains(text))
            return true;
    return false;
}

} // namespace regtest
