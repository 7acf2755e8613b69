// The main window's menu "Altre funzioni": each entry opens its window where
// and as its own opener would, with the boxes that opener fills.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "DataControl.h"
#include "PictureButton.h"
#include "Recordset.h"
#include "ShellTestUtil.h"

#include "FinestraFiltro.h"
#include "TextBox.h"
#include "frmAbout.h"
#include "frmAutentica.h"
#include "frmElenchi.h"
#include "frmElencoClienti.h"
#include "frmElenco.h"
#include "frmElenco1.h"
#include "frmEsenzione.h"
#include "frmEsenzione1.h"
#include "frmModello.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"
#include "frmRivenditori.h"
#include "frmSceltaAnno.h"
#include "frmSceltaScadenze.h"
#include "frmStampante.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// Every test starts from a main window already started and shown, with no message pending. A test
// adds the rows it needs, calls scegli() to choose a menu entry, then aperta() to get the window
// that entry should have opened, and checks its boxes, place and records.
class AltreFunzioni : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
        m = form<MDIForm1>();
        // A fatal failure here makes googletest skip the test body, so no test runs against a main
        // window that did not start.
        ASSERT_TRUE(m->avvia());
        m->show();
        // Drops whatever the start left, because the tests below count messages and must see only
        // those raised by the entry they choose.
        messages().clear();
    }

    // Chooses an entry by object name through its action, as a click would. An ASSERT that fails
    // here returns from this method only: the test goes on, and it is the aperta() that follows
    // which finds the window missing.
    void scegli(const char *name)
    {
        QAction *a = m->voce(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        // A disabled action emits nothing when triggered, so without this check the failure would
        // show up later as a window that never opened.
        ASSERT_TRUE(a->isEnabled()) << name;
        // The action must sit in "Altre funzioni" itself; one found by name but placed in another
        // menu fails here.
        ASSERT_TRUE(m->mnuAltreFunzioni->actions().contains(a)) << name;
        a->trigger();
        testsupport::pump();
    }

    static void addPratica(const QVariantMap &values) { addRow("Pratiche.mdb", "Pratica", values); }

    MDIForm1 *m = nullptr;
};

// Returns the open window of type T, or null after recording a failure marked with caso. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value, so callers must check
// the pointer before using it.
template <class T> T *aperta(const char *caso)
{
    EXPECT_TRUE(formLoaded<T>()) << caso;
    // formLoaded() is asked before form<T>(), since form<T>() is also how a window no entry has
    // opened is first obtained. Called first, it could hide an entry that did nothing.
    if (!formLoaded<T>())
        return nullptr;
    T *w = form<T>();
    EXPECT_TRUE(w->isVisible()) << caso;
    return w;
}

} // namespace

TEST_F(AltreFunzioni, MenuHoldsAnEntryForEachWayIn)
{
    ASSERT_NE(m->menuBar, nullptr);
    EXPECT_EQ(m->mnuAltreFunzioni->title(), QStringLiteral("&Altre funzioni"));
    QStringList nomi;
    // Separators are left out, while the order of the entries counts: adding, renaming or moving
    // an entry means changing the list below as well.
    for (QAction *a : m->mnuAltreFunzioni->actions())
        if (!a->isSeparator())
            nomi << a->objectName();
    EXPECT_EQ(nomi, QStringList({"mnuRivenditori", "mnuElencoClienti", "mnuSceltaScadenze", "mnuResidenza",
                                 "mnuRappresentante", "mnuModello", "mnuEsenzioneManuale", "mnuAciCorrente",
                                 "mnuScadenzaBollo", "mnuContoVendita", "mnuElenco1Fornitore",
                                 "mnuElenco1Giacenza", "mnuElenco1Venduti", "mnuElenco1Finanziaria",
                                 "mnuElenco1Agenzia", "mnuUtente", "mnuStampante", "mnuInformazioni"}));
}

// The windows shown as they are, each at the place its own opener gives.
TEST_F(AltreFunzioni, PlainWindowsOpenWhereTheirOpenerPutsThem)
{
    // The window type is a template argument of aperta() and cannot be kept as data, so each case
    // carries a function that asks for its own type and returns it as a Form.
    struct Caso {
        const char *voce;
        std::function<Form *()> finestra;
        int top, left;
    };
    const Caso casi[] = {
        {"mnuRivenditori", [] { return aperta<frmRivenditori>("mnuRivenditori"); }, 500, 1500},
        {"mnuResidenza", [] { return aperta<frmResidenza>("mnuResidenza"); }, 0, 0},
        {"mnuRappresentante", [] { return aperta<frmRappresentante>("mnuRappresentante"); }, 0, 0},
        {"mnuModello", [] { return aperta<frmModello>("mnuModello"); }, 0, 0},
    };
    for (const Caso &c : casi) {
        scegli(c.voce);
        Form *w = c.finestra();
        ASSERT_NE(w, nullptr) << c.voce;
        EXPECT_EQ(w->top(), c.top) << c.voce;
        EXPECT_EQ(w->left(), c.left) << c.voce;
        // The messages are not cleared between cases, so this covers the entries chosen earlier in
        // the loop too.
        EXPECT_TRUE(messages().isEmpty()) << c.voce;
    }
    scegli("mnuSceltaScadenze");
    frmSceltaScadenze *s = aperta<frmSceltaScadenze>("mnuSceltaScadenze");
    ASSERT_NE(s, nullptr);
    // Opened maximized, so its state is checked here instead of a top and left.
    EXPECT_TRUE(s->windowState() & Qt::WindowMaximized);

    scegli("mnuInformazioni");
    frmAbout *about = aperta<frmAbout>("mnuInformazioni");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Informazioni su Ruk"));
}

// The buyers of the sold dossiers, each once.
TEST_F(AltreFunzioni, CustomerListShowsTheBuyersOfSoldDossiers)
{
    // Dossiers 1 and 2 share a buyer and 4 is not sold, so four rows must give two names.
    addPratica({{"NumRif", 1}, {"IntCognome", "ROSSI"}, {"IntNome", "MARIO"}, {"Venduta", true}});
    addPratica({{"NumRif", 2}, {"IntCognome", "ROSSI"}, {"IntNome", "MARIO"}, {"Venduta", true}});
    addPratica({{"NumRif", 3}, {"IntCognome", "BIANCHI"}, {"IntNome", "ANNA"}, {"Venduta", true}});
    addPratica({{"NumRif", 4}, {"IntCognome", "VERDI"}, {"Venduta", false}});

    scegli("mnuElencoClienti");
    frmElencoClienti *w = aperta<frmElencoClienti>("mnuElencoClienti");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Elenco Totale Clienti"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->top(), 0);
    EXPECT_EQ(w->left(), 0);
    Recordset *rs = w->Data1->recordset();
    ASSERT_NE(rs, nullptr);
    QStringList clienti;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        clienti << rs->value("IntCognome").toString() + " " + rs->value("IntNome").toString();
    // BIANCHI comes first although its dossier was added after the two of ROSSI: the list goes by
    // name, not by NumRif.
    EXPECT_EQ(clienti, QStringList({"BIANCHI ANNA", "ROSSI MARIO"}));
    w->Command2->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmElencoClienti>());
}

TEST_F(AltreFunzioni, UserRecordOpensInEdit)
{
    // The row is added before the entry is chosen, so the window has a user to load.
    addRow("Utente.mdb", "Us", {{"User", "mario"}});
    scegli("mnuUtente");
    frmAutentica *w = aperta<frmAutentica>("mnuUtente");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("mario"));
    ASSERT_NE(w->Data1->recordset(), nullptr);
    // The record is already in edit as the window opens, with no button pressed.
    EXPECT_EQ(w->Data1->recordset()->editMode(), EditMode::Edit);
}

// The filters no button opens: title, mode, the names of the mode's field,
// dates asked or not, placed at 3500, 6000.
TEST_F(AltreFunzioni, ListingFiltersOpenInTheirMode)
{
    // The two dossiers differ in Fornitore and share a Rivenditore, so the first mode must list
    // two names and the dealer modes one. The second dossier has no Finanziaria or Agenzia, which
    // leaves one name in each of those modes.
    addPratica({{"NumRif", 1},
                {"Fornitore", "Verdi Srl"},
                {"Rivenditore", "Auto Blu"},
                {"Finanziaria", "Fin"},
                {"Agenzia", "Agenzia Po"}});
    addPratica({{"NumRif", 2}, {"Fornitore", "Bianchi"}, {"Rivenditore", "Auto Blu"}});

    scegli("mnuScadenzaBollo");
    frmElenco *e = aperta<frmElenco>("mnuScadenzaBollo");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Label3->text(), QStringLiteral("SCADENZA BOLLO"));
    EXPECT_EQ(e->Text3->text(), QStringLiteral("3"));
    EXPECT_TRUE(e->Text1->isVisible());
    EXPECT_TRUE(e->Text2->isVisible());
    // This mode asks for dates only, so the box of names stays hidden.
    EXPECT_FALSE(e->Combo1->isVisible());
    EXPECT_EQ(e->top(), 3500);
    EXPECT_EQ(e->left(), 6000);

    // One row for each mode of frmElenco1: date says whether both date boxes show, nomi holds the
    // names expected in Combo1, in order.
    struct Caso {
        const char *voce;
        const char *titolo;
        const char *modo;
        bool date;
        QStringList nomi;
    };
    const Caso casi[] = {
        {"mnuElenco1Fornitore", "ELENCO IN CARICO DA FORNITORE", "1", false, {"Bianchi", "Verdi Srl"}},
        {"mnuElenco1Giacenza", "ELENCO VEICOLI IN CARICO A RIVENDITORE", "2", true, {"Auto Blu"}},
        {"mnuElenco1Venduti", "ELENCO VEICOLI VENDUTI DA RIVENDITORE", "3", true, {"Auto Blu"}},
        {"mnuElenco1Finanziaria", "ELENCO VEICOLI VENDUTI CON FINANZIARIA", "4", true, {"Fin"}},
        {"mnuElenco1Agenzia", "ELENCO C.D.P. CONSEGNATI AD AGENZIA", "5", true, {"Agenzia Po"}},
    };
    // The test does not close frmElenco1 between entries, so each choice must replace the title,
    // mode, date boxes and names of the one before. Names that piled up would show at the second
    // case, where "Bianchi" and "Verdi Srl" must be gone.
    for (const Caso &c : casi) {
        scegli(c.voce);
        frmElenco1 *w = aperta<frmElenco1>(c.voce);
        ASSERT_NE(w, nullptr) << c.voce;
        EXPECT_EQ(w->Label3->text(), QString::fromUtf8(c.titolo)) << c.voce;
        EXPECT_EQ(w->Text3->text(), QString::fromLatin1(c.modo)) << c.voce;
        EXPECT_EQ(w->Text1->isVisible(), c.date) << c.voce;
        EXPECT_EQ(w->Text2->isVisible(), c.date) << c.voce;
        QStringList nomi;
        // Blank entries are skipped, so the check holds whether or not the box offers an empty
        // choice.
        for (int i = 0; i < w->Combo1->count(); ++i)
            if (!w->Combo1->itemText(i).isEmpty())
                nomi << w->Combo1->itemText(i);
        EXPECT_EQ(nomi, c.nomi) << c.voce;
        EXPECT_EQ(w->top(), 3500) << c.voce;
        EXPECT_EQ(w->left(), 6000) << c.voce;
    }
}

// The consignment listing: the unsold vehicles held on consignment only.
TEST_F(AltreFunzioni, ConsignmentListingOpensOnItsVehicles)
{
    // The rows cover both conditions: 1 and 4 are on consignment and unsold, 2 is on consignment
    // but sold, 3 is unsold but not on consignment. Only 1 and 4 may be listed.
    addPratica({{"NumRif", 1}, {"Marca", "FIAT"}, {"ContoVendita", true}, {"Venduta", false}});
    addPratica({{"NumRif", 2}, {"Marca", "ALFA"}, {"ContoVendita", true}, {"Venduta", true}});
    addPratica({{"NumRif", 3}, {"Marca", "LANCIA"}, {"ContoVendita", false}, {"Venduta", false}});
    addPratica({{"NumRif", 4}, {"Marca", "AUDI"}, {"ContoVendita", true}, {"Venduta", false}});

    scegli("mnuContoVendita");
    frmElenchi *w = aperta<frmElenchi>("mnuContoVendita");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Elenco veicoli in conto vendita"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("4"));
    EXPECT_EQ(w->top(), 0);
    EXPECT_EQ(w->left(), 0);
    Recordset *rs = w->Data1->recordset();
    ASSERT_NE(rs, nullptr);
    QStringList marche;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        marche << rs->value("Marca").toString();
    // AUDI, dossier 4, comes before FIAT, dossier 1: the order is by Marca.
    EXPECT_EQ(marche, QStringList({"AUDI", "FIAT"}));
}

// The printer choice: the system's queues, its default and "PDF"; OK keeps
// the choice in the settings, "Annulla" leaves them.
TEST_F(AltreFunzioni, PrinterChoiceKeepsTheChosenQueue)
{
    // leggiCode() gives a reference to the function that reads the queues. Replacing it fixes two
    // queues and a default, so the result does not depend on the printers of the machine running
    // the test.
    frmStampante::leggiCode() = [] { return frmStampante::Code{{"Ufficio", "Magazzino"}, "Ufficio"}; };
    Settings::instance().setPrinterName(QString());

    struct Caso {
        const char *voce; // the list entry chosen
        const char *bottone;
        const char *valore; // the setting afterwards
    };
    // The order of the cases matters, as each starts from the setting the previous one left. The
    // first stores "Magazzino", the second "PDF"; the third selects "Ufficio" but cancels, so
    // "PDF" must still be there.
    const Caso casi[] = {
        {"Magazzino", "cmdOK", "Magazzino"},
        {"PDF (un file per stampa nella cartella Stampe)", "cmdOK", "PDF"},
        {"Ufficio", "cmdAnnulla", "PDF"},
        {"Stampante predefinita del sistema (Ufficio)", "cmdOK", ""},
    };
    for (const Caso &c : casi) {
        scegli("mnuStampante");
        frmStampante *w = aperta<frmStampante>(c.voce);
        ASSERT_NE(w, nullptr);
        // The window is modal to the application, yet the choice of the entry returns at once,
        // which lets the test work its controls from here.
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        QStringList voci;
        for (int i = 0; i < w->List1->count(); ++i)
            voci << w->List1->item(i)->text();
        EXPECT_EQ(voci, QStringList({"Stampante predefinita del sistema (Ufficio)", "Ufficio", "Magazzino",
                                     "PDF (un file per stampa nella cartella Stampe)"}));
        // The entry of the setting is the one selected.
        const QString attuale = Settings::instance().printerName();
        // scelta() gives the value to be stored, not the text of the row: with the long PDF row
        // selected it is "PDF".
        EXPECT_EQ(w->scelta(), attuale) << c.voce;
        // An exact match is needed because "Ufficio" also appears inside the row of the system
        // default. The size check also guards the first() below, which must not be called on an
        // empty list.
        const auto trovate = w->List1->findItems(QString::fromUtf8(c.voce), Qt::MatchExactly);
        ASSERT_EQ(trovate.size(), 1) << c.voce;
        w->List1->setCurrentItem(trovate.first());
        w->findChild<QPushButton *>(QString::fromLatin1(c.bottone))->click();
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmStampante>()) << c.voce;
        EXPECT_EQ(Settings::instance().printerName(), QString::fromUtf8(c.valore)) << c.voce;
    }

    // A queue the system no longer has stays visible and selected.
    Settings::instance().setPrinterName("Vecchia");
    scegli("mnuStampante");
    frmStampante *w = aperta<frmStampante>("Vecchia");
    ASSERT_NE(w, nullptr);
    // The mark is part of the row's text only; the setting remains the bare "Vecchia", as checked
    // after Esc.
    EXPECT_EQ(w->List1->currentItem()->text(), QStringLiteral("Vecchia (non trovata)"));
    // Esc is Annulla: the setting stays.
    w->List1->setCurrentRow(0);
    // The selection was moved to the first row beforehand, so an Esc that saved would change the
    // setting and be noticed.
    QTest::keyClick(w->List1, Qt::Key_Escape);
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmStampante>());
    EXPECT_EQ(Settings::instance().printerName(), QStringLiteral("Vecchia"));

    // A print service that does not answer says so: the queue chosen is not
    // known to be gone.
    frmStampante::leggiCode() = [] { return frmStampante::Code{{}, {}, false}; };
    scegli("mnuStampante");
    w = aperta<frmStampante>("servizio muto");
    ASSERT_NE(w, nullptr);
    QStringList voci;
    for (int i = 0; i < w->List1->count(); ++i)
        voci << w->List1->item(i)->text();
    // With no answer, the rows of the queues disappear and PDF stays. The stored queue is still
    // offered, marked with the silent service instead of "non trovata", and the default row says
    // that prints will go to PDF files.
    EXPECT_EQ(voci,
              QStringList({"Stampante predefinita del sistema (il servizio di stampa non risponde: file PDF)",
                           "PDF (un file per stampa nella cartella Stampe)",
                           "Vecchia (il servizio di stampa non risponde)"}));
    EXPECT_EQ(w->List1->currentItem()->text(),
              QStringLiteral("Vecchia (il servizio di stampa non risponde)"));
    QTest::keyClick(w->List1, Qt::Key_Escape);
    testsupport::pump();
    // The reader is shared by the whole program and would outlive this test, so the silent service
    // is replaced by a plain Code before leaving.
    frmStampante::leggiCode() = [] { return frmStampante::Code{}; };
}

// The manual suspension list needs a period: the list window's, else the one
// typed in the chooser; without one the chooser opens and says so.
TEST_F(AltreFunzioni, ManualSuspensionListOpensOnThePeriodChosen)
{
    // Neither the list window nor the chooser is open yet, so there is no period to be found.
    scegli("mnuEsenzioneManuale");
    EXPECT_FALSE(formLoaded<frmEsenzione1>());
    frmSceltaAnno *c = aperta<frmSceltaAnno>("senza periodo");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->top(), 3500);
    EXPECT_EQ(c->left(), 6000);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains("Seleziona Quadrimestre"));
    // Cleared so that the check at the end speaks of the second choice alone.
    messages().clear();

    // The chooser opened by the first attempt is still there. Typing in its boxes is enough: no
    // button of it is pressed before the entry is chosen again.
    c->TxtAnno->setText("2026");
    c->TxtQuadri->setText("2");
    scegli("mnuEsenzioneManuale");
    frmEsenzione1 *w = aperta<frmEsenzione1>("con periodo");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TxtAnno->text(), QStringLiteral("2026"));
    EXPECT_EQ(w->TxtQuadri->text(), QStringLiteral("2"));
    EXPECT_EQ(w->top(), 0);
    EXPECT_EQ(w->left(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

// The ACI workbook of the period straight into the working folder, written
// from the list window as its "ACI" button writes the one in Sospensioni.
TEST_F(AltreFunzioni, CurrentAciWorkbookIsWrittenFromTheListWindow)
{
    // With the list window not open the entry writes nothing: its one message points to
    // "Modifica/Stampa Esenzione", and the chooser opens.
    scegli("mnuAciCorrente");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains("Modifica/Stampa Esenzione"));
    EXPECT_TRUE(formLoaded<frmSceltaAnno>());
    messages().clear();

    addRow("Esenzione.mdb", "Esenzione",
           {{"Anno", "2026"}, {"Quadrimestre", "1"}, {"Operazione", "A"}, {"Targa", "AB 123 CD"}});
    form<frmEsenzione>()->apri({"2026", "1"});
    testsupport::pump();
    // The name is the year followed directly by the period: "2026" and "1" give 20261.xlsx, in the
    // data folder itself.
    const QString atteso = QDir(dataDir()).filePath("20261.xlsx");
    EXPECT_EQ(form<frmEsenzione>()->percorsoAciCorrente(), atteso);
    scegli("mnuAciCorrente");
    EXPECT_TRUE(QFileInfo(atteso).isFile());
    // The workbook in Sospensioni belongs to the window's own button, so choosing this entry must
    // not make it.
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDir()).filePath("Sospensioni/Sospensione20261.xlsx")));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, QStringLiteral("Scarico Completato, file creato !!!!"));
}

// The menu's access key is its own: the first Alt+A opens "Altre funzioni",
// and no button of the main window answers A (AGENZIE has a key of its own).
TEST_F(AltreFunzioni, AltAOpensTheMenuAtTheFirstPress)
{
    m->activateWindow();
    QApplication::setActiveWindow(m);
    // Qt matches access keys against the active window, so the key press below means nothing until
    // the main window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    QStringList conA;
    // When two widgets claim the same access key, Qt treats it as ambiguous and a press does not
    // simply activate one of them. A single button answering Alt+A would therefore keep the menu
    // from opening at the first press.
    for (QAbstractButton *b : m->findChildren<QAbstractButton *>())
        if (QKeySequence::mnemonic(b->text()) == QKeySequence(Qt::ALT | Qt::Key_A))
            conA << b->text();
    EXPECT_EQ(conA, QStringList());
    EXPECT_FALSE(QKeySequence::mnemonic(m->pulsante(QStringLiteral("cmdAgenzie"))->text()).isEmpty());
    QTest::keyClick(m, Qt::Key_A, Qt::AltModifier);
    testsupport::pump();
    EXPECT_EQ(QApplication::activePopupWidget(), m->mnuAltreFunzioni);
    // An open popup takes the keyboard and mouse, so it is closed before the test ends.
    if (QWidget *aperto = QApplication::activePopupWidget())
        aperto->close();
}
