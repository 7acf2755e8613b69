// Keys and clicks that must not lose work: the lists open on their search
// box, a reservation typed after "Aggiungi" is stored or dropped as the
// operator answers, a click hides either pick grid of the rental window,
// and a register customer's province reaches the boxes as its code.
#include <QApplication>
#include <QTest>

#include "ClienteScelto.h"
#include "ContrattiTables.h"
#include "DBGrid.h"
#include "NoleggioLogic.h"
#include "SSTab.h"
#include "SalesTestUtil.h"
#include "frmElContratti.h"
#include "frmElencoPratiche.h"
#include "frmPraticaNolo.h"
#include "frmPrenotazione.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"
#include "frmClientiListe.h"

using namespace salestest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// Shared steps for tests that drive the windows with real key and mouse events, which depend on a
// window being shown and active and on queued events having run.
class LavoroDigitato : public SalesTest
{
protected:
    void SetUp() override
    {
        // The contract tables are declared before the base set-up runs, so that anything it
        // prepares from the declared tables can include them.
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
    // Showing a window is not enough for the focus checks: QApplication::focusWidget() answers
    // only for the active window. The window is therefore made active, and the queued events are
    // run before the test goes on.
    static void mostra(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        testsupport::pump();
    }
    // A scroll area takes its mouse events on the viewport, and visualRect() gives viewport
    // coordinates, so the click lands in the middle of the row's first cell. The row must exist:
    // an invalid index has an empty rectangle and the click would miss it.
    static void clicca(DBGrid *g, int riga)
    {
        const QModelIndex i = g->model()->index(riga, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        testsupport::pump();
    }
};

TEST_F(LavoroDigitato, ListsOpenOnTheirSearchBoxAndEnterEnterDeletesNothing)
{
    // Each archive holds exactly one row, so a delete set off by the two Enter keys would take the
    // count checked below from 1 to 0.
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 1}, {QStringLiteral("Nominativo"), QStringLiteral("Rossi")}});
    addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
           {{QStringLiteral("NLettera"), 1}, {QStringLiteral("Cognome"), QStringLiteral("Rossi")}});
    const struct {
        const char *archivio, *tabella;
        std::function<ElencoRicerca *()> apri;
    } casi[] = {
        {"Contratti.mdb", "Contratti", [] { return static_cast<ElencoRicerca *>(form<frmElContratti>()); }},
        {"Noleggio.mdb", "Noleggio", [] { return static_cast<ElencoRicerca *>(form<frmElencoPratiche>()); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        ElencoRicerca *l = c.apri();
        mostra(l);
        EXPECT_TRUE(l->Picture5->isVisible());
        EXPECT_EQ(l->focusWidget(), l->RicercaTxt);
        EXPECT_EQ(l->Label2->text(), l->config().chiavi.first().prompt);
        // Enter, Enter on the focus: a search, never a delete.
        QTest::keyClick(l->focusWidget(), Qt::Key_Return);
        // The first Enter may have moved the focus, so the second goes to whichever widget has it
        // now, as it would for an operator pressing the key twice. With no focused widget there is
        // nothing to press.
        if (QWidget *f = QApplication::focusWidget())
            QTest::keyClick(f, Qt::Key_Return);
        testsupport::pump();
        const QString archivio = QString::fromUtf8(c.archivio);
        EXPECT_EQ(
            leggi(archivio, QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(c.tabella)))
                .toInt(),
            1);
        // The count alone would miss a delete that was asked about and declined, so even the
        // question must not have appeared.
        for (const MsgRecord &m : messages())
            EXPECT_FALSE(m.text.startsWith(QStringLiteral("Cancellare"))) << m.text.toStdString();
        l->unload();
        testsupport::pump();
        messages().clear();
    }
}

// The steps share one table and build on each other. Its count starts at 2 and goes to 3 after
// Yes, stays 3 after No and Cancel, becomes 4 when Chiudi is answered Yes, stays 4 for the
// untouched addition and ends at 5 after Salva. Moving a step changes every later number.
TEST_F(LavoroDigitato, AReservationTypedAndLeftIsStoredOrDroppedAsAnswered)
{
    addRow(QStringLiteral("Archivio.mdb"), QStringLiteral("Prenotazione"),
           {{QStringLiteral("Marca"), QStringLiteral("Fiat")},
            {QStringLiteral("Cliente"), QStringLiteral("Bianchi")}});
    addRow(QStringLiteral("Archivio.mdb"), QStringLiteral("Prenotazione"),
           {{QStringLiteral("Marca"), QStringLiteral("Lancia")},
            {QStringLiteral("Cliente"), QStringLiteral("Verdi")}});
    const auto conta = [] {
        return leggi(QStringLiteral("Archivio.mdb"), QStringLiteral("select count(*) from [Prenotazione]"))
            .toInt();
    };
    // The name is bound as a parameter, so the apostrophe in "Dell'Acqua" needs no doubling.
    // Counting rows tells a reservation stored once from one lost or stored twice.
    const auto cliente = [](const char *nome) {
        return leggi(QStringLiteral("Archivio.mdb"),
                     QStringLiteral("select count(*) from [Prenotazione] where [Cliente] = ?"),
                     {QString::fromUtf8(nome)})
            .toInt();
    };
    frmPrenotazione *w = form<frmPrenotazione>();
    mostra(w);

    // A grid click, answered Yes: stored with its date and colour, as "Salva" does.
    w->aggiungi();
    w->Text3->setText(QStringLiteral("Alfa Romeo"));
    w->txtFields(0)->setText(QStringLiteral("Dell'Acqua"));
    messages().clear();
    answerNext({vb::Yes});
    clicca(w->DBGrid1, 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains(QStringLiteral("Salvarla")));
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(cliente("Dell'Acqua"), 1);
    // The date was not typed by the test, so finding today's here shows that answering Yes to the
    // question fills it in. The name sits inside the SQL text this time, hence its doubled
    // apostrophe.
    EXPECT_EQ(
        leggi(QStringLiteral("Archivio.mdb"),
              QStringLiteral("select [DataPrenota] from [Prenotazione] where [Cliente] = 'Dell''Acqua'"))
            .toDate(),
        QDate::currentDate());
    // Command1 serves as the sign that no addition is pending: it is enabled again after Yes and
    // No, and stays disabled after Cancel.
    EXPECT_TRUE(w->Command1->isEnabled());

    // Answered No: dropped, the row clicked is shown.
    w->aggiungi();
    w->txtFields(0)->setText(QStringLiteral("Scartato"));
    answerNext({vb::No});
    clicca(w->DBGrid1, 0);
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(cliente("Scartato"), 0);
    EXPECT_TRUE(w->Command1->isEnabled());

    // Answered Cancel: the addition stays on screen with its text.
    w->aggiungi();
    w->txtFields(0)->setText(QStringLiteral("Resta"));
    answerNext({vb::Cancel});
    clicca(w->DBGrid1, 0);
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("Resta"));
    EXPECT_FALSE(w->Command1->isEnabled());

    // "Chiudi": Cancel keeps the window open, Yes stores and closes.
    answerNext({vb::Cancel});
    w->Command3->click();
    testsupport::pump();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(conta(), 3);
    answerNext({vb::Yes});
    w->Command3->click();
    testsupport::pump();
    EXPECT_EQ(cliente("Resta"), 1);
    EXPECT_EQ(conta(), 4);
    // The stored reservations behind the additions are as they were.
    EXPECT_EQ(cliente("Bianchi"), 1);
    EXPECT_EQ(cliente("Verdi"), 1);

    // Nothing typed: no question, nothing stored.
    w = form<frmPrenotazione>();
    mostra(w);
    w->aggiungi();
    messages().clear();
    w->Command3->click();
    testsupport::pump();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(conta(), 4);

    // "Salva" on a table with rows: the row shown before stays as it was.
    w = form<frmPrenotazione>();
    mostra(w);
    w->aggiungi();
    w->txtFields(0)->setText(QStringLiteral("Con Salva"));
    // No answer is queued after this save, because a stored addition is no longer pending when the
    // window closes. The count of 5, one more than before, shows that closing does not store it a
    // second time.
    ASSERT_TRUE(w->salva());
    w->Command3->click();
    testsupport::pump();
    EXPECT_EQ(conta(), 5);
    EXPECT_EQ(cliente("Con Salva"), 1);
    EXPECT_EQ(cliente("Bianchi"), 1);
}

TEST_F(LavoroDigitato, AClickHidesEitherPickGridTheEmptyOneToo)
{
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    mostra(w);
    // Tab 2 is opened for vehicle box 39 and tab 0 for customer box 10, each before its box is
    // given the focus. Enter in the box is what opens the matching pick grid.
    w->SSTab1->setTab(2);
    w->txtFields(39)->setFocus();
    QTest::keyClick(w->txtFields(39), Qt::Key_Return); // no vehicle in the fleet
    ASSERT_TRUE(w->DBGrid2->isVisible());
    EXPECT_EQ(w->DBGrid2->rowCountShown(), 0);
    // With no rows there is no cell rectangle to aim at, so the click goes to a fixed point inside
    // the viewport. A grid that reacted only to clicks on a row would stay open here.
    QTest::mouseClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(w->DBGrid2->isVisible());

    addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
           {{QStringLiteral("Cognome"), QStringLiteral("ROSSI")}});
    w->SSTab1->setTab(0);
    w->txtFields(10)->setFocus();
    QTest::keyClick(w->txtFields(10), Qt::Key_Return);
    ASSERT_TRUE(w->DBGrid1->isVisible());
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                      w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 0)).center());
    EXPECT_FALSE(w->DBGrid1->isVisible());
    EXPECT_EQ(w->txtFields(10)->text(), QString()); // a click copies nothing
}

TEST_F(LavoroDigitato, AQuoteOrTransportDocumentAddedAndClosedIsStoredOrDroppedAsAnswered)
{
    // One set of cases runs against two windows. The functions look up the form at each call
    // instead of keeping a pointer, because most cases close the window and the next one opens it
    // again.
    struct Finestra {
        const char *nome, *archivio, *tabella, *campo;
        std::function<Form *()> apri; // shown, with "Aggiungi" pressed
        std::function<QLineEdit *()> casella;
        std::function<QPushButton *()> chiudi;
    };
    const Finestra finestre[] = {
        {"quote", "Preventivi.mdb", "Preventivi", "Intestatario",
         [] {
             frmPreventivi *w = form<frmPreventivi>();
             mostra(w);
             w->aggiungi();
             return static_cast<Form *>(w);
         },
         [] { return static_cast<QLineEdit *>(form<frmPreventivi>()->txtFields(0)); },
         [] { return form<frmPreventivi>()->cmdChiudi; }},
        {"transport", "Trasporto.mdb", "Trasporto", "Cliente",
         [] {
             frmTrasporto *w = form<frmTrasporto>();
             mostra(w);
             EXPECT_TRUE(w->aggiungi());
             return static_cast<Form *>(w);
         },
         [] { return static_cast<QLineEdit *>(form<frmTrasporto>()->txtFields(4)); },
         [] { return form<frmTrasporto>()->cmdChiudi; }},
    };
    // The cases run in order on the same table, and only the last stores a row, so the expected
    // count is 0 until then and 1 after it. The list of answers also gives the number of questions
    // expected: none when nothing was typed.
    const struct {
        const char *caso, *digitato;
        QList<int> risposte;
        bool resta;
        int record;
    } casi[] = {
        {"untouched", "", {}, false, 0},
        {"typed, No", "Bianchi", {vb::No}, false, 0},
        {"typed, Cancel", "Verdi", {vb::Cancel}, true, 0},
        {"typed, Yes", "D'Annunzio Nicolò", {vb::Yes}, false, 1},
    };
    for (const Finestra &f : finestre) {
        const QString archivio = QString::fromUtf8(f.archivio);
        const QString conta = QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(f.tabella));
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ", " + c.caso);
            Form *w = f.apri();
            if (*c.digitato)
                f.casella()->setText(QString::fromUtf8(c.digitato));
            // Messages are cleared after the window is opened and filled in, so that the count
            // below covers the close alone. The answers are queued before the click because the
            // question is asked while the click is being handled.
            messages().clear();
            for (int r : c.risposte)
                answerNext({r});
            f.chiudi()->click();
            testsupport::pump();
            EXPECT_EQ(messages().size(), c.risposte.size())
                << testsupport::messageTexts().join("\n").toStdString();
            EXPECT_EQ(w->isVisible(), c.resta);
            EXPECT_EQ(leggi(archivio, conta).toInt(), c.record);
            // After Cancel the typed text must still be in its box. The window is then closed with
            // No, so that the next case starts from a closed window and a table that is still
            // empty.
            if (c.resta) {
                EXPECT_EQ(f.casella()->text(), QString::fromUtf8(c.digitato));
                answerNext({vb::No});
                f.chiudi()->click();
                testsupport::pump();
                EXPECT_FALSE(w->isVisible());
                EXPECT_EQ(leggi(archivio, conta).toInt(), 0);
            }
        }
        // Looking the row up by the full name shows that the apostrophe and the accented letter
        // were stored unchanged, and that the typed box fed the expected column.
        EXPECT_EQ(leggi(archivio,
                        QStringLiteral("select count(*) from [%1] where [%2] = ?")
                            .arg(QString::fromUtf8(f.tabella), QString::fromUtf8(f.campo)),
                        {QStringLiteral("D'Annunzio Nicolò")})
                      .toInt(),
                  1);
    }
}

// The stored letter has number 4, so the first new one shows 5. A letter dropped with No does not
// use up its number, and the next one shows 5 again. "Verdi" is saved under 5 after the Cancel,
// which makes the last letter 6 and the final count 3: "Rossi", "Verdi" and "D'Annunzio".
TEST_F(LavoroDigitato, ANewRentalLetterLeftUnsavedIsDroppedOrStoredAsAnswered)
{
    addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
           {{QStringLiteral("NLettera"), 4}, {QStringLiteral("Cognome"), QStringLiteral("Rossi")}});
    const auto lettere = [] {
        return leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]"))
            .toInt();
    };
    const auto cognome = [](const char *c) {
        return leggi(QStringLiteral("Noleggio.mdb"),
                     QStringLiteral("select count(*) from [Noleggio] where [Cognome] = ?"),
                     {QString::fromUtf8(c)})
            .toInt();
    };
    const struct {
        const char *caso;
        const char *digitato; // nothing typed: no question
        QList<int> risposte;
        bool resta;  // the window stays open on the letter
        int lettere; // after the close (none is written before "Salva")
        int numero;  // of the new letter
    } casi[] = {
        {"untouched", "", {}, false, 1, 5},
        {"typed, No", "Bianchi", {vb::No}, false, 1, 5},
        {"typed, Cancel", "Verdi", {vb::Cancel}, true, 1, 5},
        {"typed, Yes", "D'Annunzio", {vb::Yes}, false, 3, 6},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        frmPraticaNolo *w = form<frmPraticaNolo>();
        ASSERT_TRUE(w->nuovaLettera());
        mostra(w);
        EXPECT_EQ(w->txtFields(0)->text(), QString::number(c.numero));
        // The box is left alone when there is nothing to type, so the first case tests a letter
        // exactly as the window prepared it, with its number already filled in.
        if (*c.digitato)
            w->txtFields(10)->setText(QString::fromUtf8(c.digitato));
        messages().clear();
        for (int r : c.risposte)
            answerNext({r});
        w->cmdChiudi->click();
        testsupport::pump();
        EXPECT_EQ(messages().size(), c.risposte.size());
        EXPECT_EQ(w->isVisible(), c.resta);
        EXPECT_EQ(lettere(), c.lettere);
        if (c.resta) {
            // "Salva" then stores it, and the close asks nothing more.
            ASSERT_TRUE(w->salva());
            messages().clear();
            w->cmdChiudi->click();
            testsupport::pump();
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(cognome(c.digitato), 1);
        }
    }
    EXPECT_EQ(cognome("D'Annunzio"), 1);
    EXPECT_EQ(cognome("Bianchi"), 0);
}

// A new letter lives only in the window until it is saved. The count must therefore stay at 1 at
// each stage: after the second letter is begun, after it is typed in and after the program's end
// is signalled.
TEST_F(LavoroDigitato, ANewRentalLetterIsNotLeftBehindWhenTheProgramEndsAtOnce)
{
    const auto cognome = [](const char *c) {
        return leggi(QStringLiteral("Noleggio.mdb"),
                     QStringLiteral("select count(*) from [Noleggio] where [Cognome] = ?"),
                     {QString::fromUtf8(c)})
            .toInt();
    };
    const auto lettere = [] {
        return leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]"))
            .toInt();
    };
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    mostra(w);
    w->txtFields(10)->setText(QStringLiteral("Bianchi"));
    ASSERT_TRUE(w->salva());
    // Begun, untouched or typed: the file holds only the stored letter, so
    // a program killed now leaves nothing behind.
    ASSERT_TRUE(w->nuovaLettera());
    EXPECT_EQ(lettere(), 1);
    w->txtFields(10)->setText(QStringLiteral("Verdi"));
    EXPECT_EQ(lettere(), 1);
    messages().clear();
    // "USCITA PROGRAMMA" ends the event loop without closing the windows.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The signal was invoked directly, so the slots connected directly to it have already run.
    // "Verdi" must not have been stored by them, and no question may appear, since nobody could
    // answer it while the program ends.
    EXPECT_EQ(lettere(), 1);
    EXPECT_EQ(cognome("Bianchi"), 1);
    EXPECT_TRUE(messages().isEmpty());
}

// One customer is added without a PIva and one vehicle without a Marca, the columns searched
// below. A plain SQL LIKE does not match a null column, even with a pattern that accepts any text,
// so an empty search must list such rows in some other way.
TEST_F(LavoroDigitato, AnEmptySearchBoxListsEveryCustomerAndVehicleTheyWithoutAKeyToo)
{
    addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
           {{QStringLiteral("Cognome"), QStringLiteral("D'Annunzio")},
            {QStringLiteral("Nome"), QStringLiteral("Nicolò")}});
    addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
           {{QStringLiteral("Cognome"), QStringLiteral("Bianchi")},
            {QStringLiteral("PIva"), QStringLiteral("01234567890")}});
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Modello"), QStringLiteral("Ypsilon")}});
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Marca"), QStringLiteral("Fiat")},
            {QStringLiteral("Modello"), QStringLiteral("Panda")}});
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    mostra(w);

    // The search matches the start of the number: "0123" finds 01234567890, while "9" finds
    // nothing although that number contains a 9. A match anywhere in the text would give 1 in the
    // last case.
    const struct {
        const char *partitaIva;
        int righe;
    } clienti[] = {{"", 2}, {"0123", 1}, {"9", 0}};
    for (const auto &c : clienti) {
        SCOPED_TRACE(c.partitaIva);
        w->SSTab1->setTab(0);
        // The search text goes into box 9, but Enter is pressed in box 10, so the customer list
        // must take other boxes into account than the one with the focus.
        w->txtFields(9)->setText(QString::fromUtf8(c.partitaIva));
        w->txtFields(10)->setFocus();
        QTest::keyClick(w->txtFields(10), Qt::Key_Return);
        ASSERT_TRUE(w->DBGrid1->isVisible());
        EXPECT_EQ(w->DBGrid1->rowCountShown(), c.righe);
        // Escape closes the list alone: the letter stays open.
        QTest::keyClick(w->DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(w->DBGrid1->isVisible());
        ASSERT_TRUE(w->isVisible());
    }

    const struct {
        const char *marca;
        int righe;
    } veicoli[] = {{"", 2}, {"Fi", 1}};
    for (const auto &v : veicoli) {
        SCOPED_TRACE(v.marca);
        w->SSTab1->setTab(2);
        w->txtFields(39)->setText(QString::fromUtf8(v.marca));
        w->txtFields(39)->setFocus();
        QTest::keyClick(w->txtFields(39), Qt::Key_Return);
        ASSERT_TRUE(w->DBGrid2->isVisible());
        EXPECT_EQ(w->DBGrid2->rowCountShown(), v.righe);
        // Hiding the grid by hand makes the next round's visibility check meaningful: the grid can
        // only be visible again if the new search opened it.
        w->DBGrid2->hide();
    }
}

TEST_F(LavoroDigitato, TheRegisterProvinceReachesEveryBoxAsItsCode)
{
    // The code is what stands before the first dash, trimmed and in capitals: "  pe - Pescara"
    // gives "PE". The second dash in "Forlì-Cesena" must not matter, a bare code passes unchanged
    // and an empty province stays empty.
    const struct {
        const char *stored, *code;
    } casi[] = {
        {"PE - Pescara", "PE"}, {"FC - Forlì-Cesena", "FC"}, {"PE", "PE"}, {"  pe - Pescara", "PE"}, {"", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(registri::siglaProvincia(QString::fromUtf8(c.stored)), QString::fromUtf8(c.code))
            << c.stored;

    // The rental window's pick: both province boxes take the code and the letter saves.
    addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
           {{QStringLiteral("Cognome"), QStringLiteral("D'ANNUNZIO")},
            {QStringLiteral("PIva"), QStringLiteral("01234567890")},
            {QStringLiteral("Provincia"), QStringLiteral("PE - Pescara")}});
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    mostra(w);
    w->txtFields(10)->setFocus();
    QTest::keyClick(w->txtFields(10), Qt::Key_Return);
    // Enter on the grid copies the chosen customer into the letter, whereas a mouse click only
    // hides the list. The search box was left empty, so the single customer is the row picked.
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w->txtFields(8)->text(), QStringLiteral("PE"));
    EXPECT_EQ(w->txtFields(68)->text(), QStringLiteral("PE"));
    // Clearing the messages first means that, if the save is refused, the failure text shows only
    // what the save itself said.
    messages().clear();
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join("\n").toStdString();
    EXPECT_EQ(leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select [Provincia] from [Noleggio]"))
                  .toString(),
              QStringLiteral("PE"));
    // The contract data is keyed by box number, so entry 8 must carry the same short code as box 8
    // and the stored column, not the register's long form.
    EXPECT_EQ(w->datiContratto().caselle.value(8), QStringLiteral("PE"));
}

} // namespace
