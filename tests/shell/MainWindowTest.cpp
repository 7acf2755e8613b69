/*
 * Drives the main window through its launcher buttons and checks what start-up loads, which window
 * and record a button brings up, and how the program end treats unsaved work. A test first writes
 * the rows it needs, then starts the window through avviata(), or calls avvia() itself where the
 * start is what it examines, and presses buttons by name through premi(). The order matters: rows
 * and answers to questions must be in place before the call that reads them. Results are read back
 * from the opened forms, from the tables, and from the recorded messages() and endings().
 */
#include <QGroupBox>
#include <QLineEdit>

#include "DataControl.h"
#include "Generale.h"
#include "MDIForm1.h"
#include "PictureButton.h"
#include "ShellTestUtil.h"
#include "frmGestPass.h"
#include "frmPost.h"
#include "frmTabPostit.h"

#include "Format.h"
#include "Registro.h"
#include "frmAgenzie.h"
#include "frmClienti.h"
#include "frmCodiceFiscale.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"
#include "frmPratica.h"
#include "frmCanali.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"
#include "frmFornitori.h"
#include "frmIntestazione.h"
#include "frmParametri.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// Gives every test a Parametri row, since avvia() refuses to start without one. The helpers below
// share the start, the failed start and the button press, so a test holds only its own data and
// expectations.
class MainWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
    }

    // Starts the window before showing it, because notes reopened by avvia() stay hidden until the
    // main window appears. A refused start is recorded as a failure but does not stop the test,
    // since EXPECT_TRUE lets the code go on.
    static MDIForm1 *avviata()
    {
        MDIForm1 *m = form<MDIForm1>();
        EXPECT_TRUE(m->avvia());
        m->show();
        return m;
    }

    // To be called after the test has spoiled the data that start-up needs. It expects avvia() to
    // return false with exactly one critical message, and the notes to be left unopened.
    static void expectStartUpFails()
    {
        MDIForm1 *m = form<MDIForm1>();
        EXPECT_FALSE(m->avvia());
        // Must be an ASSERT: messages()[0] below would read past the end of an empty list.
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Impossibile avviare il programma:\n")));
        // The style is a set of combined flags, so it is masked and only the bits of vb::Critical
        // are compared.
        EXPECT_EQ(messages()[0].style & vb::Critical, vb::Critical);
        EXPECT_FALSE(m->note().aperto());
    }

    // The ASSERTs leave only this helper, not the test that called it, so callers check for
    // themselves that the expected window is loaded. Testing isEnabled() first turns a disabled
    // button into a reported failure, because click() on one silently does nothing.
    static void premi(MDIForm1 *m, const char *name)
    {
        PictureButton *b = m->pulsante(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
};

TEST_F(MainWindowTest, StartUpLoadsRatesCaptionAndOpenNotes)
{
    addRow("Tabelle.mdb", "Intestazione", {{"Ragione Sociale", "Autosalone Rossi S.r.l."}});
    // The four notes cover the values of Status: "S" and "s" count as open, "N" and a blank do
    // not. Of the codes 1 to 4, only 1 and 3 are therefore expected on screen.
    addPostit(1, QStringLiteral("S"));
    addPostit(2, QStringLiteral("N"));
    addPostit(3, QStringLiteral("s"));
    addPostit(4, QStringLiteral(" "));

    MDIForm1 *m = avviata();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Autosalone Rossi S.r.l."));
    EXPECT_EQ(parametriLavoro().iva, 22.0);
    EXPECT_EQ(parametriLavoro().ritenuta, 23.0);
    ASSERT_TRUE(m->note().aperto());
    QList<int> open;
    for (frmPost *w : frmPost::aperte())
        open << w->codice();
    // QList equality also compares order, so the notes must be listed as 1, then 3.
    EXPECT_EQ(open, QList<int>({1, 3}));
    EXPECT_TRUE(messages().isEmpty());
}

// The notes float over the main window: the ones reopened while it loads
// appear only after it, so that they are not left behind it.
TEST_F(MainWindowTest, NotesOpenedAtStartUpStayAboveTheMainWindow)
{
    addPostit(1, QStringLiteral("S"));
    MDIForm1 *m = form<MDIForm1>();
    ASSERT_TRUE(m->avvia());
    ASSERT_EQ(frmPost::aperte().size(), 1);
    frmPost *nota = frmPost::aperte().first();
    // Checked between avvia() and show(): the note already exists here but must not be visible
    // yet.
    EXPECT_FALSE(nota->isVisible());

    m->show();
    // Pending events are run first, so that a note whose showing is queued behind the main window
    // has had its turn.
    testsupport::pump();
    EXPECT_TRUE(nota->isVisible());
    EXPECT_EQ(nota->parentWidget(), m);
    // A widget with a parent is normally drawn inside it; this confirms that the note has an owner
    // and is still a window of its own.
    EXPECT_TRUE(nota->isWindow());
    EXPECT_EQ(nota->windowType(), Qt::Dialog); // kept above its owner

    // A note made later is shown at once, over the same window.
    premi(m, "Command21");
    ASSERT_EQ(frmPost::aperte().size(), 2);
    EXPECT_TRUE(frmPost::aperte().last()->isVisible());
    EXPECT_EQ(frmPost::aperte().last()->parentWidget(), m);
}

// No Intestazione row is added here, so start-up has no company name to put in the title.
TEST_F(MainWindowTest, EmptyHeaderKeepsTheInitialCaption)
{
    MDIForm1 *m = avviata();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("SOFTWARE RUK"));
}

TEST_F(MainWindowTest, NoParametriRecordStopsTheStartUp)
{
    // Takes away the row that SetUp() added, leaving the table present but empty.
    Database::open(QStringLiteral("Tabelle.mdb"))->execute(QStringLiteral("DELETE FROM [Parametri]"));
    expectStartUpFails();
}

TEST_F(MainWindowTest, MissingTabelleStopsTheStartUp)
{
    const QString file = Database::filePath(QStringLiteral("Tabelle.mdb"));
    // Connections are closed before the removal, so that none still holds the file or serves data
    // from it.
    Database::closeAll();
    ASSERT_TRUE(QFile::remove(file));
    expectStartUpFails();
    EXPECT_FALSE(QFileInfo::exists(file)) << "the start-up must not make an empty archive";
}

// Checks the built layout alone: avvia() is not called, so no captions or states here depend on
// loaded data.
TEST_F(MainWindowTest, FramesAndButtonsAsDesigned)
{
    MDIForm1 *m = form<MDIForm1>();
    // Each list is in reading order and must hold every button of its frame; an added, removed or
    // moved button means changing it here too.
    const std::pair<const char *, QStringList> frames[] = {
        {"Frame1", {"FORNITORI", "CLIENTI", "AGENZIE", "CANALI", "PARAMETRI LAVORO", "INTESTAZIONE"}},
        {"Frame3",
         {"INSERIMENTO PRATICA", "ELENCO GIACENZE ANNUALI", "ELENCO ACQUISTI MARGINE", "ELABORA GIACENZA",
          "ELENCO GIACENZE PER CANALE", "ELENCO ACQUISTI CANALE", "ELABORA TOTALI", "ELENCO GIACENZE CON IVA",
          "ELENCO VENDITE TRA DUE DATE", "PREVENTIVI", "ELENCO GIACENZE CON MARGINE", "ELENCO VENDITE IVA",
          "PRENOTAZIONI", "ELENCO ACQUISTI TRA DUE DATE", "ELENCO VENDITE MARGINE", "CONTRATTI",
          "ELENCO ACQUISTI IVA", "ELENCO VENDITE CANALE"}},
        {"Frame4", {"INSERIMENTO PRATICA NOLEGGIO", "ELABORA NOLEGGIO", "VEICOLI IN NOLEGGIO"}},
        {"Frame5",
         {"LISTINO VEICOLI", "STAMPA B59/2000", "STAMPA B64/2000", "DELEGA TARGA PROVA", "MODELLO TT/2120",
          "ESENZIONE IPT"}},
        {"Frame6", {"ESENZIONE"}},
        {"Frame8", {"DOCUMENTO DI TRASPORTO"}},
        {"Frame2",
         {"FATTURE IVA", "FATTURE MARGINE", "FATTURE PROVVIGIONI", "PRIMA NOTA", "INSERIMENTO SCADENZE",
          "ELABORA SCADENZE"}},
        {"Frame7",
         {"AUTENTICAZIONE PROGRAMMA", "INSERISCI POSTIT", "VISUALIZZA ELENCO POSTIT", "CODICI FISCALI"}},
    };
    for (const auto &[name, captions] : frames) {
        SCOPED_TRACE(name);
        auto *frame = m->Picture1->findChild<QGroupBox *>(QString::fromLatin1(name));
        ASSERT_NE(frame, nullptr);
        // Row by row, left to right: the reading order of the panel.
        QList<PictureButton *> buttons = frame->findChildren<PictureButton *>();
        // findChildren() gives no order by position, so the buttons are sorted by y and then by x.
        // A button at x 200, y 0 comes before one at x 0, y 100. Buttons of one row must share the
        // same y exactly, or the captions come out in another order.
        std::sort(buttons.begin(), buttons.end(),
                  [](auto *a, auto *b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
        QStringList shown;
        for (PictureButton *b : buttons) {
            shown << b->text();
            EXPECT_EQ(b->size(), QSize(tw(1680), tw(1590)));
            EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
            // geometry() is relative to the button's parent and rect() to the frame itself, so the
            // two compare correctly as long as the buttons are direct children of the frame.
            EXPECT_TRUE(frame->rect().contains(b->geometry())) << b->text().toStdString();
        }
        EXPECT_EQ(shown, captions);
    }
    PictureButton *uscita = m->pulsante(QStringLiteral("Command2"));
    ASSERT_NE(uscita, nullptr);
    // text() returns a copy, so removing the mnemonic mark leaves the button's own caption alone.
    EXPECT_EQ(uscita->text().remove(QLatin1Char('&')), QStringLiteral("USCITA PROGRAMMA"));
    EXPECT_EQ(uscita->geometry(), QRect(tw(17145), tw(225), tw(1680), tw(10230)));
    // Rentals, fleet, quotes and transport documents are in use.
    for (const char *inUso :
         {"cmdInsNoleggio", "cmdElaboraNoleggio", "Command1", "cmdPreventivi", "cmdTrasporto"})
        EXPECT_TRUE(m->pulsante(QString::fromLatin1(inUso))->isEnabled()) << inUso;
}

TEST_F(MainWindowTest, PlainLaunchersShowTheirWindowAtTheTopLeft)
{
    MDIForm1 *m = avviata();
    // form<T>() creates a window that does not exist yet. Each entry therefore asks
    // formLoaded<T>() first, so a button that opened nothing yields null instead of a window made
    // by the test.
    const std::pair<const char *, std::function<Form *()>> launchers[] = {
        {"cmdFornitori", [] { return formLoaded<frmFornitori>() ? form<frmFornitori>() : nullptr; }},
        {"cmdAgenzie", [] { return formLoaded<frmAgenzie>() ? form<frmAgenzie>() : nullptr; }},
        {"cmdCanali", [] { return formLoaded<frmCanali>() ? form<frmCanali>() : nullptr; }},
        {"cmdParametri", [] { return formLoaded<frmParametri>() ? form<frmParametri>() : nullptr; }},
        {"cmdClienti", [] { return formLoaded<frmClienti>() ? form<frmClienti>() : nullptr; }},
    };
    for (const auto &[button, window] : launchers) {
        SCOPED_TRACE(button);
        premi(m, button);
        Form *w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->top(), 0);
        EXPECT_EQ(w->left(), 0);
        // Pressed again it brings back the same window to its place.
        w->moveTwips(3000, 2000);
        premi(m, button);
        // The same pointer shows that the second press reused the window and did not build
        // another.
        EXPECT_EQ(window(), w);
        EXPECT_EQ(w->left(), 0);
    }
}

TEST_F(MainWindowTest, FattureIvaShowsTheLastInvoiceAtTheTopLeft)
{
    // Twelve rows rather than nine or fewer: sorted as text, the numbers would end on 9, while the
    // last invoice is 12.
    for (int n = 1; n <= 12; ++n)
        addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", n}, {"TipoFattura", "2026"}});
    MDIForm1 *m = avviata();
    premi(m, "Command13");
    ASSERT_TRUE(formLoaded<frmFatturaVeicoli>());
    frmFatturaVeicoli *w = form<frmFatturaVeicoli>();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->top(), 0);
    EXPECT_EQ(w->left(), 0);
    EXPECT_EQ(w->txtFields(0)->text(), "12");
    w->unload();
}

TEST_F(MainWindowTest, CommissionAndMarginInvoicesShowTheirLastInvoiceAtTheTopLeft)
{
    // Each window keeps its own register.
    for (int n = 1; n <= 3; ++n)
        addRow("FattureIva1.mdb", "FattureIva", {{"NumeroFattura", n}, {"TipoFattura", "2026"}});
    for (int n = 1; n <= 5; ++n)
        addRow("FattureEsenti.mdb", "FattureEsenti", {{"NumeroFattura", n}, {"TipoFattura", "2026"}});
    MDIForm1 *m = avviata();
    premi(m, "Command16");
    ASSERT_TRUE(formLoaded<frmFatturaIva1>());
    frmFatturaIva1 *provvigioni = form<frmFatturaIva1>();
    EXPECT_TRUE(provvigioni->isVisible());
    EXPECT_EQ(provvigioni->top(), 0);
    EXPECT_EQ(provvigioni->left(), 0);
    EXPECT_EQ(provvigioni->txtFields(0)->text(), "3");
    premi(m, "Command14");
    ASSERT_TRUE(formLoaded<frmFatturaSenza>());
    frmFatturaSenza *margine = form<frmFatturaSenza>();
    EXPECT_TRUE(margine->isVisible());
    EXPECT_EQ(margine->top(), 0);
    EXPECT_EQ(margine->left(), 0);
    EXPECT_EQ(margine->txtFields(0)->text(), "5");
    provvigioni->unload();
    margine->unload();
}

TEST_F(MainWindowTest, IntestazioneAddsTheHeaderWhenThereIsNone)
{
    MDIForm1 *m = avviata();
    premi(m, "cmdIntestazione");
    ASSERT_TRUE(formLoaded<frmIntestazione>());
    frmIntestazione *w = form<frmIntestazione>();
    EXPECT_TRUE(w->isVisible());
    // With no header row the window must open on a new record, ready to be filled in.
    EXPECT_EQ(w->Data1->recordset()->editMode(), EditMode::Add);
    // Unloading drops the unsaved new record before a row is written from outside, so the next
    // press has to look at the table again.
    w->unload();
    testsupport::pump();

    addRow("Tabelle.mdb", "Intestazione", {{"Ragione Sociale", "Ditta"}});
    premi(m, "cmdIntestazione");
    // The window is fetched again, because the earlier pointer belonged to the one that was
    // unloaded.
    w = form<frmIntestazione>();
    EXPECT_EQ(w->Data1->recordset()->editMode(), EditMode::Edit);
    EXPECT_EQ(w->Data1->recordset()->value("Ragione Sociale").toString(), QStringLiteral("Ditta"));
}

// Numbered one above the last dossier of the table in table order, whatever
// the dossier window shows; the dossier is stored by its first save, and
// left before that it stores nothing.
TEST_F(MainWindowTest, InserimentoPraticaNumbersFromTheLastDossierAndStoresOnSave)
{
    MDIForm1 *m = avviata();
    const QString oggi = Format(QDate::currentDate(), QStringLiteral("dd/mm/yyyy"));

    premi(m, "cmdInserimentoPratica");
    ASSERT_TRUE(formLoaded<frmPratica>());
    frmPratica *w = form<frmPratica>();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->top(), 0);
    EXPECT_EQ(w->left(), 0);
    EXPECT_EQ(w->Text(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtFields(33)->text(), oggi);
    EXPECT_EQ(w->Text(10)->text(), QStringLiteral("1"));
    // The number 1 is already on screen while the table is still empty: showing a new dossier
    // writes nothing.
    EXPECT_EQ(rowCount("Pratiche.mdb", "Pratica"), 0);

    // Closed without a save: no empty dossier is left in the table.
    EXPECT_TRUE(w->unload());
    testsupport::pump();
    EXPECT_EQ(rowCount("Pratiche.mdb", "Pratica"), 0);
    EXPECT_TRUE(messages().isEmpty());

    auto pratiche = Database::open(QStringLiteral("Pratiche.mdb"));
    // The higher number goes in first on purpose. The last row in table order is 41, so the next
    // dossier is 42; counting from the highest number would give 51.
    pratiche->execute(QStringLiteral("INSERT INTO [Pratica] ([NumRif]) VALUES (50)"));
    pratiche->execute(QStringLiteral("INSERT INTO [Pratica] ([NumRif]) VALUES (41)"));
    premi(m, "cmdInserimentoPratica");
    w = form<frmPratica>();
    EXPECT_EQ(w->Text(1)->text(), QStringLiteral("42"));
    // Pressed again before a save: still one new dossier, still 42.
    premi(m, "cmdInserimentoPratica");
    EXPECT_EQ(w->Text(1)->text(), QStringLiteral("42"));
    // Still only the rows 50 and 41, although the button was pressed twice.
    EXPECT_EQ(rowCount("Pratiche.mdb", "Pratica"), 2);
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(rowCount("Pratiche.mdb", "Pratica"), 3);
    // After the save the window stands on a stored record, so the next press starts another
    // dossier, numbered 43 from the 42 just stored.
    EXPECT_EQ(w->datPrimaryRS()->recordset()->editMode(), EditMode::Edit);
    premi(m, "cmdInserimentoPratica");
    EXPECT_EQ(w->Text(1)->text(), QStringLiteral("43"));
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(rowCount("Pratiche.mdb", "Pratica"), 4);
    EXPECT_EQ(pratiche->scalar(QStringLiteral("SELECT [DataPratica1] FROM [Pratica] WHERE [NumRif] = 43"))
                  .toString(),
              oggi);
}

// The lists open on their last record: table order for every dossier, make
// and model order of the unsold ones for the stock.
TEST_F(MainWindowTest, ListLaunchersOpenOnTheLastRecord)
{
    auto pratiche = Database::open(QStringLiteral("Pratiche.mdb"));
    // Number, make and sold flag. In table order the last row is 3, the sold Zeta. The stock
    // leaves that one out and sorts Alfa (2) before Fiat (1), so its last record is 1. The two
    // lists thus give different answers from the same rows.
    const char *rows[][3] = {{"1", "Fiat", "0"}, {"2", "Alfa", "0"}, {"3", "Zeta", "1"}};
    for (const auto &r : rows)
        pratiche->execute(
            QStringLiteral("INSERT INTO [Pratica] ([NumRif], [Marca], [Venduta]) VALUES (?, ?, ?)"),
            {QString::fromLatin1(r[0]).toInt(), QString::fromLatin1(r[1]), r[2][0] == '1'});
    MDIForm1 *m = avviata();

    premi(m, "cmdElaboraTotali");
    ASSERT_TRUE(formLoaded<frmListInc>());
    frmListInc *totali = form<frmListInc>();
    EXPECT_TRUE(totali->isVisible());
    EXPECT_EQ(totali->DataList->recordset()->value("NumRif").toInt(), 3);

    premi(m, "cmdElaboraGiacenza");
    ASSERT_TRUE(formLoaded<frmListIncGiac>());
    frmListIncGiac *giacenza = form<frmListIncGiac>();
    EXPECT_TRUE(giacenza->isVisible());
    EXPECT_EQ(giacenza->top(), 0);
    EXPECT_EQ(giacenza->left(), 0);
    EXPECT_EQ(giacenza->DataList->recordset()->value("NumRif").toInt(), 1);
}

TEST_F(MainWindowTest, CodiciFiscaliClearsAModeLeftByTheDossier)
{
    MDIForm1 *m = avviata();
    // left over from an opening by the dossier window
    form<frmCodiceFiscale>()->Text5->setText(QStringLiteral("1"));
    premi(m, "Command20");
    EXPECT_TRUE(form<frmCodiceFiscale>()->isVisible());
    // The "1" set before the press must be gone, or the window would open in the mode meant for
    // the dossier.
    EXPECT_EQ(form<frmCodiceFiscale>()->Text5->text(), QString());
}

TEST_F(MainWindowTest, PostitButtons)
{
    addPostit(1, QStringLiteral("N"));
    addPostit(2, QStringLiteral("S"));
    addPostit(5, QStringLiteral("N"));
    MDIForm1 *m = avviata();

    premi(m, "Command21");
    // The new note takes 6, one above the highest code 5, although only three notes exist. It is
    // stored as open straight away.
    EXPECT_EQ(postitField(6, "Status").toString(), QStringLiteral("S"));
    // Note 2, reopened at start-up, and the new note 6.
    EXPECT_EQ(frmPost::aperte().size(), 2);

    premi(m, "Command22");
    ASSERT_TRUE(formLoaded<frmTabPostit>());
    frmTabPostit *t = form<frmTabPostit>();
    EXPECT_TRUE(t->isVisible());
    // The window is modal, yet the press has already returned, so the launcher does not wait for
    // it to close. What follows the closing must therefore be triggered by the closing itself.
    EXPECT_TRUE(t->isModal());
    // Table closed: the notes as it left them (here note 5 set to "S" meanwhile).
    Database::open("Postit.mdb")->execute("UPDATE [Postit] SET [Status] = 'S' WHERE [Codice] = 5");
    t->Command1->click();
    testsupport::pump();
    QList<int> open;
    for (frmPost *w : frmPost::aperte())
        open << w->codice();
    // Note 5 joins because its Status was changed while the table was open; note 1 is still "N"
    // and stays closed.
    EXPECT_EQ(open, QList<int>({2, 5, 6}));
}

TEST_F(MainWindowTest, PasswordWindowAndProgramEnd)
{
    MDIForm1 *m = avviata();
    premi(m, "Command23");
    ASSERT_TRUE(formLoaded<frmGestPass>());
    EXPECT_TRUE(form<frmGestPass>()->isVisible());

    premi(m, "Command2");
    // Exactly one ending, with exit code 0: the open password window neither blocks the end nor
    // causes a second one.
    EXPECT_EQ(endings(), QList<int>({0}));
}

TEST_F(MainWindowTest, ProgramEndAsksEveryWindowWithTypedWorkFirst)
{
    MDIForm1 *m = avviata();
    frmAgenzie *a = form<frmAgenzie>();
    a->show();
    // A new record with text typed into it is what makes the window ask before it closes.
    a->registro->aggiungi();
    a->registro->txtFields(0)->setText(QStringLiteral("Agenzia Dell'Orto"));
    a->showMinimized();
    // Counts afresh at each call, so the same lambda serves before and after the save.
    const auto agenzie = [] {
        return Database::open(QStringLiteral("Tabelle.mdb"))
            ->scalar(QStringLiteral("select count(*) from [Agenzie]"))
            .toInt();
    };
    const int prima = agenzie();

    // Annulla: the program goes on, the work on screen.
    messages().clear();
    // The answer has to be queued before the press, since the question comes up while the click is
    // being handled.
    testsupport::answerNext({vb::Cancel});
    premi(m, "Command2");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
    EXPECT_TRUE(endings().isEmpty());
    // Checked before the pointer is used again: had the window closed, reading its box would touch
    // a form that is gone.
    ASSERT_TRUE(formLoaded<frmAgenzie>());
    EXPECT_EQ(a->registro->txtFields(0)->text(), QStringLiteral("Agenzia Dell'Orto"));
    // Asked about, the window came to the front: its work is seen, not left minimised.
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isMinimized());

    // Sì: stored, then the program ends.
    testsupport::answerNext({vb::Yes});
    premi(m, "Command2");
    testsupport::pump();
    // Exactly one row more: the cancelled first attempt stored nothing and the Yes stored the
    // agency once.
    EXPECT_EQ(agenzie(), prima + 1);
    EXPECT_EQ(endings(), QList<int>({0}));
}

// The window in front is asked about before any window behind it closes:
// Annulla leaves every window as it was.
TEST_F(MainWindowTest, ProgramEndAsksTheWindowInFrontFirst)
{
    MDIForm1 *m = avviata();
    // Two rounds with the roles swapped, so the result cannot come from the kind of window or the
    // order of creation: first the agencies hold the typed work, then the suppliers.
    for (int davanti = 0; davanti < 2; ++davanti) {
        frmAgenzie *a = form<frmAgenzie>();
        frmFornitori *f = form<frmFornitori>();
        // The one with typed work comes last to the front.
        Registro *dietro = davanti == 0 ? f->registro : a->registro;
        Registro *conLavoro = davanti == 0 ? a->registro : f->registro;
        // Raised in this order, the window with the typed work ends up in front of the other.
        static_cast<Form *>(dietro->window())->mostraDavanti();
        static_cast<Form *>(conLavoro->window())->mostraDavanti();
        conLavoro->aggiungi();
        conLavoro->txtFields(0)->setText(QStringLiteral("Dell'Orto & Figli S.r.l."));

        messages().clear();
        testsupport::answerNext({vb::Cancel});
        premi(m, "Command2");
        ASSERT_EQ(messages().size(), 1) << davanti;
        EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
        // The window behind has nothing to save and would close without a question. If it were
        // asked first, it would already be gone when Cancel is given.
        EXPECT_TRUE(dietro->window()->isVisible()) << davanti;
        EXPECT_TRUE(endings().isEmpty());

        testsupport::answerNext({vb::No});
        // The No discards the typed text so the window can close. Both windows are unloaded so
        // that the next round starts with no pending work left from this one.
        EXPECT_TRUE(static_cast<Form *>(conLavoro->window())->unload());
        EXPECT_TRUE(static_cast<Form *>(dietro->window())->unload());
        testsupport::pump();
    }
}

} // namespace
