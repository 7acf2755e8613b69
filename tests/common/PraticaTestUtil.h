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
#include "StorageFaults.h"
#include "TestSupport.h"
#include "frmPratica.h"

namespace praticatest {

inline const QString pratiche()
{
    return QStringLiteral("Pratiche.mdb");
}

using testsupport::addRow;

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

using testsupport::refuseWrites;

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
class PraticaTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        // What the dossier window opens: its own table, the registers and
        // places it looks up, the invoice registers of its invoice tab.
        riferimenti::declareReferenceTables();
        registri::declareRegistersTables();
        declareInvoicingTables();
        pratica::declareDossierTables();
        DataFolderTest::SetUp();
    }
    // The shared dossier window, opened on the dossier with that key.
    frmPratica *apri(const QVariant &idPratica, const QString &modo = QStringLiteral("2"))
    {
        frmPratica *w = form<frmPratica>();
        w->apriPratica(idPratica, modo);
        return w;
    }
    QLineEdit *box(frmPratica *w, const QString &name) { return testsupport::child<QLineEdit>(w, name); }
    // Opens a list as the main window's "ELABORA TOTALI" and "ELABORA
    // GIACENZA" do: DataList to its last record, the window at the top-left.
    template <class L> L *apriLista()
    {
        L *w = form<L>();
        auto *dl = w->template control<DataControl>(QStringLiteral("DataList"));
        EXPECT_EQ(dl, w->DataList);
        if (Recordset *rs = dl ? dl->recordset() : nullptr; rs && rs->recordCount() > 0) {
            rs->moveLast();
            dl->reposition();
        }
        w->moveTwips(0, 0);
        w->show();
        return w;
    }
};

} // namespace praticatest
