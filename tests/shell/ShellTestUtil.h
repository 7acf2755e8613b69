#pragma once
// The shell's fixture: a data folder with every database, the password file
// inside it, the program's end and the colour dialog recorded instead of run.
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QMenu>
#include <QVariantMap>
#include <optional>

#include "Database.h"
#include "AccountingTables.h"
#include "Contabilita.h"
#include "ContrattiTables.h"
#include "DossierTables.h"
#include "FormsTables.h"
#include "InvoicingTables.h"
#include "SalesTables.h"
#include "Form.h"
#include "InvoicingTables.h"
#include "FinestreDelProgramma.h"
#include "MDIForm1.h"
#include "PictureButton.h"
#include "Postit.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "Settings.h"
#include "ShellCommon.h"
#include "ShellTables.h"
#include "SuspensionTables.h"
#include "TestSupport.h"

namespace shelltest {

using testsupport::lancia;
using testsupport::Lanciatore;
using testsupport::lanciatoriDelProgramma;

using testsupport::addRow;

inline QList<int> &endings()
{
    static QList<int> list;
    return list;
}

inline void recordEnd(int code)
{
    endings().append(code);
}

// What the colour dialog answers next; nullopt is Cancel.
inline std::optional<QColor> &nextColour()
{
    static std::optional<QColor> c;
    return c;
}

class ShellTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        programma::declareShellTables();
        riferimenti::declareReferenceTables();
        registri::declareRegistersTables();
        declareInvoicingTables();
        pratica::declareDossierTables();
        vendite::declareSalesTables();
        vendite::declareContrattiTables();
        moduli::declareFormsTables();
        scadenze::declareAccountingTables();
        esenzione::declareSuspensionTables();
        DataFolderTest::SetUp();
        // As the program's start sets it.
        scadenze::collegaContabilita();
        Settings::instance().setPasswordFile(QDir(dataDir()).filePath(QStringLiteral("config/Utpw.pd")));
        endings().clear();
        programma::g_endProgram = &recordEnd;
        nextColour().reset();
        programma::setColorPicker([](const QColor &, QWidget *) { return nextColour(); });
    }

    void TearDown() override
    {
        if (formLoaded<MDIForm1>())
            form<MDIForm1>()->note().chiudi();
        // Shown or not, every window goes: the next test makes its own.
        WindowTest::TearDown();
    }

    static int rowCount(const QString &db, const QString &table)
    {
        return Database::open(db)->openRecordset(table, RecordsetType::Snapshot)->recordCount();
    }

    // The Postit record of note `codice`, field by field.
    static QVariant postitField(int codice, const QString &field)
    {
        auto rs = Database::open(QStringLiteral("Postit.mdb"))
                      ->openRecordset(QStringLiteral("select * from Postit where Codice = ?"),
                                      RecordsetType::Snapshot, {codice});
        if (rs->recordCount() == 0)
            return {};
        rs->moveFirst();
        return rs->value(field);
    }

    static void addPostit(int codice, const QString &status, const QString &text = {})
    {
        addRow(QStringLiteral("Postit.mdb"), QStringLiteral("Postit"),
               {{"Codice", codice},
                {"Status", status},
                {"postit", text},
                {"Colore", postit::lightYellow},
                {"pTop", postit::defaultTop},
                {"pLeft", postit::defaultLeft},
                {"pWidth", postit::defaultWidth},
                {"pHeight", postit::defaultHeight}});
    }

    static void addParametri()
    {
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"),
               {{"Ritenuta di acconto", 23}, {"IVA", 22}, {"IVADisabili", 4}, {"Euro", true}});
    }

    static QString passwordFile() { return Settings::instance().passwordFile(); }
};

} // namespace shelltest
