#pragma once
// Fixture and helpers of the dossier window tests: a data folder with the
// dossier's tables, rows written and read back, and the events the window
// reacts to.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVariantMap>
#include <sqlite3.h>

#include "DataControl.h"
#include "Database.h"
#include "DossierTables.h"
#include "Form.h"
#include "InvoicingTables.h"
#include "Recordset.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "SSTab.h"
#include "TestSupport.h"
#include "frmPratica.h"

namespace praticatest {

inline const QString pratiche()
{
    return QStringLiteral("Pratiche.mdb");
}

// Adds a row and returns its key (IdPratica, Codice ...), when it has one.
inline QVariant addRow(const QString &db, const QString &table, const QVariantMap &values,
                       const QString &key = {})
{
    auto rs = Database::open(db)->openRecordset(table);
    rs->addNew();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    if (key.isEmpty())
        return {};
    rs->setBookmark(rs->lastModified());
    return rs->value(key);
}

inline QVariant addPratica(const QVariantMap &values)
{
    return addRow(pratiche(), QStringLiteral("Pratica"), values, QStringLiteral("IdPratica"));
}

// One field of the dossier with that key.
inline QVariant campo(const QVariant &idPratica, const QString &field)
{
    auto rs = Database::open(pratiche())
                  ->openRecordset(QStringLiteral("select * from Pratica where [IdPratica] = ?"),
                                  RecordsetType::Snapshot, {idPratica});
    if (rs->eof())
        return QStringLiteral("<nessuna pratica>");
    return rs->value(field);
}

inline int contaPratiche()
{
    return Database::open(pratiche())
        ->openRecordset(QStringLiteral("Pratica"), RecordsetType::Snapshot)
        ->recordCount();
}

// The last dossier of the table, as a map of the fields asked for.
inline QVariantMap ultimaPratica(const QStringList &fields)
{
    QVariantMap out;
    auto rs = Database::open(pratiche())->openRecordset(QStringLiteral("Pratica"), RecordsetType::Snapshot);
    if (rs->recordCount() == 0)
        return out;
    rs->moveLast();
    for (const QString &f : fields)
        out.insert(f, rs->value(f));
    return out;
}

// Makes the database refuse every new or changed row of a table, as a
// table's own validation rules would.
inline void refuseWrites(const QString &db, const QString &table)
{
    sqlite3 *h = Database::open(db)->handle();
    const QString sql = QStringLiteral("CREATE TRIGGER rifiuta_ins BEFORE INSERT ON \"%1\" BEGIN SELECT "
                                       "RAISE(ABORT, 'record rifiutato'); END; "
                                       "CREATE TRIGGER rifiuta_upd BEFORE UPDATE ON \"%1\" BEGIN SELECT "
                                       "RAISE(ABORT, 'record rifiutato'); END;")
                            .arg(table);
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "");
}

// Every message shown, for failure reports.
inline std::string messaggi()
{
    QStringList out;
    for (const MsgRecord &m : testsupport::messages())
        out << QStringLiteral("[%1|%2]").arg(m.title, m.text);
    return out.join(QLatin1Char(' ')).toStdString();
}

// The box loses the focus to another box.
inline void lasciaCasella(QWidget *box)
{
    QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &ev);
}

inline void mouseSopra(QWidget *box)
{
    const QPointF p(3, 3);
    QMouseEvent ev(QEvent::MouseMove, p, box->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &ev);
}

// The dossier window, and the data folder it works in.
class PraticaTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        // What the dossier window opens: its own table, the registers and
        // places it looks up, the invoice registers of its invoice tab.
        riferimenti::declareReferenceTables();
        registri::declareRegistersTables();
        declareInvoicingTables();
        declareDossierTables();
        DataFolderTest::SetUp();
    }
    void TearDown() override
    {
        // Edits left on screen are dropped: closing must not store them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form *>(w)) {
                for (DataControl *dc : f->findChildren<DataControl *>())
                    dc->updateControls();
                f->unload();
            }
        testsupport::pump();
        DataFolderTest::TearDown();
    }

    // The shared dossier window, opened on the dossier with that key.
    frmPratica *apri(const QVariant &idPratica, const QString &modo = QStringLiteral("2"))
    {
        frmPratica *w = form<frmPratica>();
        w->apriPratica(idPratica, modo);
        return w;
    }
    QLineEdit *box(frmPratica *w, const QString &name) { return testsupport::child<QLineEdit>(w, name); }
};

} // namespace praticatest
