#pragma once
// The shell's fixture: a data folder with every database, the password file
// inside it, the program's end and the colour dialog recorded instead of run.
#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QDialog>
#include <QTimer>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QVariantMap>
#include <optional>

#include "DataControl.h"
#include "Database.h"
#include "AccountingTables.h"
#include "ArchivioConcessionario.h"
#include "Contabilita.h"
#include "ContrattiFinestre.h"
#include "ContrattiTables.h"
#include "DossierTables.h"
#include "FormsTables.h"
#include "InvoicingTables.h"
#include "SalesTables.h"
#include "Form.h"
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
#include "TutteLeTabelle.h"
#include "frmAutoNoleggio.h"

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

// Every table of the program declared and the windows linked as the
// program's start links them: for the walks over the program's windows.
class ProgrammaTest : public ShellTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        ShellTest::SetUp();
        vendite::collegaContratti();
        vendite::collegaFlotta();
    }
};

// A dealer's archive: the company, two customers, suppliers, agencies,
// channels, and vehicles in stock, one sold.
inline void archivioConcessionario()
{
    testsupport::parametriConcessionario();
    testsupport::intestazioneConcessionario();
    const QString cliente = testsupport::clienteConcessionario();
    addRow("Clienti.mdb", "Clienti",
           {{"Cognome", "Dell'Acqua Bianchi"},
            {"Nome", "Maria Grazia"},
            {"Indirizzo", "Corso Vittorio Emanuele II"},
            {"CAP", "80121"},
            {"Città", "Napoli"},
            {"Provincia", "NA - Napoli"}});
    for (const char *t : {"Fornitori", "Agenzie"}) {
        addRow("Tabelle.mdb", t,
               {{"Denominazione", "Autoricambi Città di Castello S.r.l."},
                {"Indirizzo", "Viale Europa 7"},
                {"Citta", "Città di Castello"},
                {"Cap", "06012"},
                {"Provincia", "PG"},
                {"PIva", "02345678901"}});
        addRow("Tabelle.mdb", t, {{"Denominazione", "Pratiche Auto Sant'Eufemia"}, {"Citta", "Brescia"}});
    }
    addRow("Veicoli.mdb", "Veicoli",
           {{"Marca", "FIAT"},
            {"Modello", "Doblò Cargo 1.6 MJT"},
            {"Targa", "GK318ZT"},
            {"Km", 48250},
            {"ImportoGiornaliero", 65.5}});
    addRow("Veicoli.mdb", "Veicoli",
           {{"Marca", "CITROËN"},
            {"Modello", "Berlingo Van"},
            {"Targa", "FY902LM"},
            {"Km", 112300},
            {"ImportoGiornaliero", 58}});
    addRow("Tabelle.mdb", "Canali", {{"Canale", "Vendita diretta"}});
    addRow("Tabelle.mdb", "Canali", {{"Canale", "Concessionaria Lancia Ferrara"}});
    for (const auto &[rif, targa, venduta] :
         {std::tuple{201, "EE201EE", false}, std::tuple{202, "FG202HK", true}})
        testsupport::praticaConcessionario(rif, QString::fromLatin1(targa), cliente,
                                           {{"Marca", "ALFA ROMEO"},
                                            {"Modello", "GIULIETTA 1.6 JTDm Distinctive"},
                                            {"Telaio", QStringLiteral("ZAR94000007%1").arg(rif)},
                                            {"PrezzoAcquisto", 12500},
                                            {"PrezzoVendita", 15900},
                                            {"DataCarico", QDate(2026, 3, 2)},
                                            // Its written form, as every save of the dossier stores it.
                                            {"DataCarico1", "02/03/2026"},
                                            {"Venduta", venduta}});
}

// Opens the window `l` opens from `m`, as the operator's click does, and
// brings it in front; nullptr when none came up.
inline Form *apriDaLanciatore(MDIForm1 &m, const Lanciatore &l)
{
    QSet<QWidget *> prima;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            prima.insert(w);
    lancia(m, l);
    testsupport::pump();
    Form *nuova = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (f && f != &m && f->isVisible() && !prima.contains(f) && (!nuova || f->isActiveWindow()))
            nuova = f;
    }
    if (nuova) {
        nuova->activateWindow();
        (void)QTest::qWaitForWindowActive(nuova, 1000);
    }
    return nuova;
}

// While it lives, every dialog of its own a window opens (a file or folder
// chooser) is closed as Annulla, so a walk over every window never waits on one.
class DialoghiAnnullati
{
public:
    DialoghiAnnullati()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Whether `b` is in view in `w` once the tabs that hold it are turned to it.
inline bool inVistaGirandoSchede(const QWidget *b, const QWidget *w)
{
    for (const QWidget *p = b; p && p != w; p = p->parentWidget()) {
        const QWidget *pila = p->parentWidget();
        const bool pagina = pila && qobject_cast<const QTabWidget *>(pila->parentWidget());
        if (p->isHidden() && !pagina)
            return false;
    }
    return true;
}

// The first enabled button whose caption is one of `inizi`, else the
// first whose caption starts with one ("Aggiungi" before "Aggiungi Scadenze").
inline QAbstractButton *pulsante(QWidget *w, std::initializer_list<const char *> inizi)
{
    QAbstractButton *primo = nullptr;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
            continue;
        if (qobject_cast<DataControl *>(b->parentWidget()))
            continue;
        const QString t = b->text().remove(QLatin1Char('&')).trimmed().toLower();
        if (inVistaGirandoSchede(b, w) && b->isEnabled())
            for (const char *i : inizi) {
                if (t == QLatin1String(i))
                    return b;
                if (!primo && t.startsWith(QLatin1String(i)))
                    primo = b;
            }
    }
    return primo;
}

// The edit button of the window's record ("M&odifica", "MODIFICA"): its
// caption is Modifica alone. A command that only begins with the word
// ("&Modifica Password", "Modifica/Stampa Esenzione") does something of its
// own, stores a password or opens another window, and edits no record.
inline QAbstractButton *pulsanteModifica(QWidget *w)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
            continue;
        if (qobject_cast<DataControl *>(b->parentWidget()))
            continue;
        if (inVistaGirandoSchede(b, w) && b->isEnabled() &&
            b->text()
                    .remove(QLatin1Char('&'))
                    .trimmed()
                    .compare(QLatin1String("modifica"), Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

// A window that adds a record of a type the operator chooses first (the
// invoice windows): the free type where there is one, which takes every
// amount as typed, else the first.
inline void scegliTipo(QWidget *w)
{
    QList<QRadioButton *> tipi;
    for (QRadioButton *r : w->findChildren<QRadioButton *>()) {
        if (!r->isVisibleTo(w) || !r->isEnabled())
            continue;
        if (r->isChecked())
            return;
        tipi << r;
    }
    if (tipi.isEmpty())
        return;
    QRadioButton *scelto = tipi.first();
    for (QRadioButton *r : tipi)
        if (r->text().contains(QLatin1String("libera"), Qt::CaseInsensitive))
            scelto = r;
    scelto->click();
    testsupport::pump();
}

} // namespace shelltest
