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
#include "FinestreRaggiunte.h"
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

using testsupport::apriDaLanciatore;
using testsupport::inVistaGirandoSchede;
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

// The archive the walks over every window start from: the dealer's, a
// suspension period with its header and one entry, a deadline in each book
// naming no invoice, all of the year the choosers are given first, and the
// contract of the sold vehicle, so that the contracts' list opens one.
inline void archivioDelCammino()
{
    archivioConcessionario();
    addRow("Contratti.mdb", "Contratti",
           {{"NContratto", 1},
            {"DataContratto", "10/03/2026"},
            {"LocalitaContratto", "Forlì"},
            {"Marca", "ALFA ROMEO GIULIETTA 1.6 JTDm Distinctive"},
            {"Targa", "FG202HK"},
            {"Telaio", "ZAR94000007202"},
            {"Nominativo", "Dell'Acqua Bianchi Maria Grazia"},
            {"Citta", "Napoli"},
            {"ImportoConcordato", "15.900,00"},
            {"Opzione1", "Spese I.P.T (veicolo nuovo)"},
            {"Opzione1Costo", "0,00"},
            {"Opzione2Costo", "0,00"},
            {"Opzione3Costo", "0,00"},
            {"TotalePassaggio", "350,00"},
            {"TotalePrezzo", "16.250,00"},
            {"Nota1", "L'acquirente riceve n° 2 chiavi in dotazione del veicolo."}});
    const QString anno = QString::number(testsupport::kAnnoConDati);
    addRow("Esenzione.mdb", "Intese",
           {{"Anno", anno},
            {"Quadrimestre", "1"},
            {"Denominazione", "Autosalone Sant'Anna di Nicolò Fabbri & C. S.a.s."},
            {"Provincia", "FC"},
            {"Comune", "Forlì"},
            {"Cf", "01234567897"},
            {"NRecords", "0001"},
            {"Importo", "170"},
            {"DataEsenzione", QDate(testsupport::kAnnoConDati, 2, 2)}});
    addRow("Esenzione.mdb", "Esenzione",
           {{"Operazione", "A"},
            {"Targa", "EE201EE"},
            {"Anno", anno},
            {"Quadrimestre", "1"},
            {"Categoria", "AV"},
            {"DataCarico", QDate(testsupport::kAnnoConDati, 3, 2)},
            {"CfFornitore", "DNNNCL70A01L219V"},
            {"Provincia", "TO"}});
    for (const char *tabella : {"Crediti", "Debiti"})
        addRow("scadenze.mdb", tabella,
               {{"Numero Registrazione", 1},
                {"Debitore", "Autoricambi Città di Castello S.r.l."},
                {"Scadenza", QDate(testsupport::kAnnoConDati, 4, 30)},
                {"Importo", 350}});
}

// A walk over the windows a way in reaches (testsupport::Cammino), each
// reached from a fresh data folder holding `archivio()`.
class CamminoTest : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override { inizia(); }

    void TearDown() override
    {
        finisci();
        ShellTest::TearDown();
    }

    virtual void archivio() { archivioDelCammino(); }

    void inizia()
    {
        ProgrammaTest::SetUp();
        archivio();
        m_guardia.emplace();
    }

    void finisci()
    {
        m_guardia.reset();
        setMsgAnswerer({});
        testsupport::closeAllForms();
    }

    // A fresh data folder, every window closed.
    void daCapo()
    {
        finisci();
        ShellTest::TearDown();
        testsupport::initHeadless();
        inizia();
    }

    testsupport::Cammino cammino()
    {
        return testsupport::Cammino(GetParam(), [this] { daCapo(); });
    }

    std::optional<DialoghiAnnullati> m_guardia;
};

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
