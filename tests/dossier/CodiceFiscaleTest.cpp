// The fiscal-code window on a real municipalities table: the birth-place
// completion, "&Elabora" with its copy into the dossier by mode, the date
// check, the keyboard moves and the printout of the window.
#include <QFocusEvent>
#include <QTest>

#include "CalcoloCodFis.h"
#include "PraticaTestUtil.h"
#include "PrintRecorder.h"
#include "frmCodiceFiscale.h"

using namespace praticatest;
using testsupport::messages;

namespace {

// The text colour the tests expect for a place that matches no town and for a birth date that is
// no date; both are read back through colore.
const QColor rossoScuro(128, 0, 0);

// Fixture for the fiscal-code window. The towns are chosen to compete: two begin with R and three
// with PESC, so a test can move from one completion to another or leave several candidates open.
class CodiceFiscale : public PraticaTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes before the rows, and TearDown undoes things in the opposite order.
        // ROMA is added before RAVENNA on purpose of no test, yet "r" must complete to RAVENNA:
        // the completion follows the order of the names, not that of the rows.
        PraticaTest::SetUp();
        for (const QVariantMap &c :
             {QVariantMap{{"COMU_DESCR", "ROMA"}, {"COMU_PROV", "RM"}, {"COMU_COD", "H501"}},
              QVariantMap{{"COMU_DESCR", "RAVENNA"}, {"COMU_PROV", "RA"}, {"COMU_COD", "H199"}},
              QVariantMap{{"COMU_DESCR", "MILANO"}, {"COMU_PROV", "MI"}, {"COMU_COD", "F205"}},
              QVariantMap{{"COMU_DESCR", "PESCAGLIA"}, {"COMU_PROV", "LU"}, {"COMU_COD", "G480"}},
              QVariantMap{{"COMU_DESCR", "PESCARA"}, {"COMU_PROV", "PE"}, {"COMU_COD", "G482"}},
              QVariantMap{{"COMU_DESCR", "PESCASSEROLI"}, {"COMU_PROV", "AQ"}, {"COMU_COD", "G484"}}})
            addRow("Comuni.mdb", "Comuni", c);
    }
    void TearDown() override
    {
        // The chooser is static, so it outlives the window. One test installs a lambda that holds
        // references to its own local variables; left in place, it would be called in a later test
        // after those variables are gone.
        frmCodiceFiscale::setSceltaComune({});
        PraticaTest::TearDown();
    }

    // Reads the Text role of the box's palette, the place where the window shows a mismatch; black
    // is the normal state.
    static QColor colore(QLineEdit *box) { return box->palette().color(QPalette::Text); }
    // The operator leaves the box (Tab, a click elsewhere).
    static void lascia(QLineEdit *box)
    {
        // The event is sent straight to the box and handled before sendEvent returns, so it can
        // live on the stack. The focus itself is not moved, and the test can go on typing in the
        // same box.
        QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &uscita);
    }

    // Fills the person and the birth date as the operator types them.
    static void persona(frmCodiceFiscale *cf, const QString &data)
    {
        // The boxes are filled with setText, not with keys, so the town code is given here by hand
        // instead of coming from a completion. Tests of the completion clear Text1 and type into
        // it afterwards.
        cf->txtCognome->setText("Rossi");
        cf->txtNome->setText("Maria");
        cf->Text4->setText("f");
        cf->Text1->setText("ROMA");
        // The blanks around the code are deliberate: the expected results are computed with plain
        // "H501", so they must not change the fiscal code.
        cf->Text3->setText(" H501 ");
        cf->txtDataNascita->setText(data);
    }

    // The dossier window showing a dossier whose supplier code is typed.
    frmPratica *dossier()
    {
        frmPratica *w = apri(addPratica({{"NumRif", 1}}));
        // A recognisable old value, so that a copy from the fiscal-code window shows as a change
        // and a missing copy shows as this text.
        w->txtFields(1)->setText("CODICE DI PRIMA");
        return w;
    }
};

} // namespace

// --- Birth-place completion -------------------------------------------------------

TEST_F(CodiceFiscale, PlaceCompletesWhileTypingForward)
{
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    QTest::keyClicks(cf->Text1, "r");
    // Both RAVENNA and ROMA begin with "r"; the first in name order is taken. The typed "r"
    // becomes the list's capital, and the selection starts at 1, just after it, so the next key
    // overwrites the proposed part.
    EXPECT_EQ(cf->Text1->text(), "RAVENNA");
    EXPECT_EQ(cf->Text1->selectionStart(), 1);
    EXPECT_EQ(cf->Text1->selectedText(), "AVENNA");
    EXPECT_EQ(cf->Text2->text(), "RA");
    EXPECT_EQ(cf->Text3->text(), "H199");

    // The next letter replaces the completed part and completes again.
    QTest::keyClicks(cf->Text1, "o");
    // The "o" replaces the selected "AVENNA", which leaves "ro"; ROMA is the one name that fits,
    // with "MA" selected after the two typed letters.
    EXPECT_EQ(cf->Text1->text(), "ROMA");
    EXPECT_EQ(cf->Text1->selectedText(), "MA");
    EXPECT_EQ(cf->Text2->text(), "RM");
    EXPECT_EQ(cf->Text3->text(), "H501");
    EXPECT_EQ(colore(cf->Text1), QColor(Qt::black));

    // A letter typed over the whole text is shorter than the text before:
    // nothing is completed at that key, the next one completes again.
    cf->Text1->selectAll();
    QTest::keyClicks(cf->Text1, "r");
    EXPECT_EQ(cf->Text1->text(), "r");
    QTest::keyClicks(cf->Text1, "a");
    EXPECT_EQ(cf->Text1->text(), "RAVENNA");
    EXPECT_EQ(cf->Text1->selectedText(), "VENNA");

    // Leaving the list while typing: nothing told, so every key reaches the
    // box, which holds the letters as typed; "?" at every key, dark red.
    QTest::keyClicks(cf->Text1, "x");
    // "rax" falls between RAVENNA and ROMA: a name still follows it in the list, but does not
    // begin with it. That is the mismatch case, unlike text that comes after the last name.
    EXPECT_EQ(cf->Text1->text(), "rax");
    EXPECT_EQ(cf->Text1->cursorPosition(), 3);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(cf->Text2->text(), "?");
    EXPECT_EQ(cf->Text3->text(), "?");
    EXPECT_EQ(colore(cf->Text1), rossoScuro);
    // Emptied by hand so that the "?" found below proves the box is written again at a later
    // mismatching key, not left over from the first.
    cf->Text2->setText("");
    QTest::keyClicks(cf->Text1, "yw");
    EXPECT_EQ(cf->Text1->text(), "raxyw");
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(cf->Text2->text(), "?");

    // Told once the box is left.
    lascia(cf->Text1);
    // Three mismatching keys were typed, yet leaving the box gives one message.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, "Comune non in elenco");
    EXPECT_EQ(messages().first().style, vb::OKOnly);
    EXPECT_EQ(cf->Text1->text(), "raxyw");

    // Deleting never completes: black again, the boxes keep "?".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(cf->Text1, Qt::Key_Backspace);
    // Three deletions take "raxyw" back to "ra". RAVENNA would fit again, but text that gets
    // shorter is left as it is.
    EXPECT_EQ(cf->Text1->text(), "ra");
    EXPECT_EQ(colore(cf->Text1), QColor(Qt::black));
    EXPECT_EQ(cf->Text3->text(), "?");
    lascia(cf->Text1);
    // Still the one message from before: with the mismatch gone, leaving the box tells nothing.
    // The list is not cleared in this test, so the counts add up.
    EXPECT_EQ(messages().size(), 1);

    // The next mismatch is told again, when the box is left again.
    QTest::keyClicks(cf->Text1, "z");
    EXPECT_EQ(messages().size(), 1);
    lascia(cf->Text1);
    EXPECT_EQ(messages().size(), 2);
}

// Typed quickly, the blank pressed before the letter before it is released:
// the blank stays, the completion goes on after it, and the town is found.
TEST_F(CodiceFiscale, BlankTypedQuicklyAfterACompletionStays)
{
    // Each pair shares its beginning up to a blank, and the wanted town is the second one. After
    // "san giorgio " the completion offers "A CREMANO" and must switch at the "d"; after
    // "castelnuovo di " it offers "CEVA" and must switch at the "v".
    for (const QVariantMap &c :
         {QVariantMap{{"COMU_DESCR", "SAN GIORGIO A CREMANO"}, {"COMU_PROV", "NA"}, {"COMU_COD", "H892"}},
          QVariantMap{{"COMU_DESCR", "SAN GIORGIO DI NOGARO"}, {"COMU_PROV", "UD"}, {"COMU_COD", "H895"}},
          QVariantMap{{"COMU_DESCR", "CASTELNUOVO DI CEVA"}, {"COMU_PROV", "CN"}, {"COMU_COD", "C243"}},
          QVariantMap{
              {"COMU_DESCR", "CASTELNUOVO DI VAL DI CECINA"}, {"COMU_PROV", "PI"}, {"COMU_COD", "C244"}}})
        addRow("Comuni.mdb", "Comuni", c);
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    const struct {
        const char *luogo, *provincia, *codice;
    } casi[] = {{"SAN GIORGIO DI NOGARO", "UD", "H895"}, {"CASTELNUOVO DI VAL DI CECINA", "PI", "C244"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.luogo);
        cf->Text1->clear();
        // The blank pressed while the letter before it is still held.
        const QByteArray tasti = QByteArray(c.luogo).toLower();
        for (int i = 0; i < tasti.size(); ++i) {
            // A letter followed by a blank is sent as an overlapping pair: both keys go down, then
            // the letter comes up first. At that release the blank is already in the box, and
            // handling the release must not remove it.
            if (i + 1 < tasti.size() && tasti.at(i + 1) == ' ') {
                QTest::keyPress(cf->Text1, tasti.at(i));
                QTest::keyPress(cf->Text1, ' ');
                QTest::keyRelease(cf->Text1, tasti.at(i));
                QTest::keyRelease(cf->Text1, ' ');
                // Skips the blank just sent. In "san giorgio" the pair is sent at i = 2, i becomes
                // 3 here and the loop goes on with the "g" at 4.
                ++i;
            } else {
                QTest::keyClick(cf->Text1, tasti.at(i));
            }
        }
        // The keys were lower case; the capitals come from the name in the list, which shows that
        // the last key still found the town.
        EXPECT_EQ(cf->Text1->text(), c.luogo);
        EXPECT_EQ(cf->Text2->text(), c.provincia);
        EXPECT_EQ(cf->Text3->text(), c.codice);
        EXPECT_EQ(colore(cf->Text1), QColor(Qt::black));
        lascia(cf->Text1);
        cf->txtCognome->setText("Rossi");
        cf->txtNome->setText("Maria");
        cf->Text4->setText("f");
        cf->txtDataNascita->setText("05/03/1980");
        EXPECT_TRUE(cf->elabora());
        // Here the town code comes from the typing alone, so a wrong match along the way would
        // give a different fiscal code.
        EXPECT_EQ(cf->txtCodiceFiscale->text(),
                  CalcoloCodFis("Rossi", "Maria", QDate(1980, 3, 5), "f", c.codice));
        EXPECT_TRUE(messages().isEmpty()) << messaggi();
    }
}

TEST_F(CodiceFiscale, ShiftCtrlAndNavigationKeysKeepTheCompletedPlace)
{
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    // A capital: Shift is pressed before the letter and released after it.
    QTest::keyClick(cf->Text1, 'M', Qt::ShiftModifier);
    // The release of Shift arrives after the completion; if it were handled as typing, the text or
    // the selection could change.
    EXPECT_EQ(cf->Text1->text(), "MILANO");
    EXPECT_EQ(cf->Text1->selectedText(), "ILANO");
    QTest::keyClick(cf->Text1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cf->Text1->selectedText(), "MILANO");
    // End drops the selection, and no later key may bring it back, as a new completion would. Home
    // leaves the cursor at 0, and Alt and Shift do not move it.
    for (Qt::Key k : {Qt::Key_End, Qt::Key_Left, Qt::Key_Home, Qt::Key_Alt, Qt::Key_Shift}) {
        QTest::keyClick(cf->Text1, k);
        EXPECT_EQ(cf->Text1->text(), "MILANO");
        EXPECT_EQ(cf->Text1->selectedText(), "");
    }
    // Starts from the position 0 left by the loop, so the selection covers the whole name.
    QTest::keyClick(cf->Text1, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(cf->Text1->selectedText(), "MILANO");
    EXPECT_EQ(cf->Text3->text(), "F205");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CodiceFiscale, FirstMismatchAfterLoadingIsNotTold)
{
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    QTest::keyClicks(cf->Text1, "b");
    EXPECT_EQ(cf->Text1->text(), "b");
    // "b" comes before MILANO and no name begins with it, so it is a mismatch; the message waits
    // for the box to be left, which does not happen here.
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(cf->Text2->text(), "?");
    EXPECT_EQ(cf->Text3->text(), "?");
    EXPECT_EQ(colore(cf->Text1), rossoScuro);
}

TEST_F(CodiceFiscale, TextAfterEveryNameStaysBlackAndFillsNothing)
{
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    // A value no town has, to show that neither the typing nor the deletion writes to the box.
    cf->Text2->setText("XX");
    QTest::keyClicks(cf->Text1, "zz");
    // "zz" comes after ROMA, the last name, so there is no following name to compare with and the
    // text is not marked as a mismatch.
    EXPECT_EQ(cf->Text1->text(), "zz");
    EXPECT_EQ(cf->Text2->text(), "XX");
    EXPECT_EQ(colore(cf->Text1), QColor(Qt::black));
    EXPECT_TRUE(messages().isEmpty()) << messaggi();

    // Emptying the box changes nothing else.
    cf->Text1->selectAll();
    QTest::keyClick(cf->Text1, Qt::Key_Delete);
    EXPECT_EQ(cf->Text1->text(), "");
    EXPECT_EQ(cf->Text2->text(), "XX");
    EXPECT_EQ(colore(cf->Text1), QColor(Qt::black));
}

// --- Elabora and the dossier --------------------------------------------------------

TEST_F(CodiceFiscale, ElaboraComputesAndCopiesOnlyWhenTheDossierOpenedIt)
{
    frmPratica *w = dossier();
    w->Command(13)->click(); // "TROVA CODICE FISCALE"
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    // Text5 is the mark that the dossier opened the window: "1" after the dossier's button, empty
    // after apri(). It decides whether Elabora copies the code.
    ASSERT_EQ(cf->Text5->text(), "1");
    persona(cf, "05/03/1980");
    // The expected code comes from the same function the program has for it, so the test checks
    // what the window passes on and where the result goes, not the calculation.
    const QString atteso = CalcoloCodFis("Rossi", "Maria", QDate(1980, 3, 5), "f", "H501");
    cf->cmdElabora->click();
    EXPECT_EQ(cf->txtCodiceFiscale->text(), atteso);
    EXPECT_EQ(atteso.size(), 16);
    EXPECT_EQ(w->txtFields(1)->text(), atteso);

    // Opened again from the main window: a calculator, the dossier is left alone.
    w->txtFields(1)->setText("CODICE DEL FORNITORE");
    // apri() on the window already open clears the mark but keeps the boxes: surname, date and
    // town code are not typed again, and the next result still uses them.
    cf->apri();
    EXPECT_EQ(cf->Text5->text(), "");
    cf->txtNome->setText("Mario");
    cf->Text4->setText("M");
    cf->cmdElabora->click();
    EXPECT_EQ(cf->txtCodiceFiscale->text(), CalcoloCodFis("Rossi", "Mario", QDate(1980, 3, 5), "M", "H501"));
    EXPECT_EQ(w->txtFields(1)->text(), "CODICE DEL FORNITORE");
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

// A place that is no municipality of the list gives no code ("?" in the
// code box is never computed), and the dossier keeps its own.
TEST_F(CodiceFiscale, ElaboraRefusesAPlaceNotInTheList)
{
    frmPratica *w = dossier();
    w->Command(13)->click();
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    persona(cf, "05/03/1980");
    cf->cmdElabora->click();
    // A code must be in the box first, otherwise the empty box expected after each refusal would
    // prove nothing.
    ASSERT_EQ(cf->txtCodiceFiscale->text().size(), 16);
    w->txtFields(1)->setText("CODICE DEL FORNITORE");
    // The cases share one window, so the code box can still hold what the case before left there;
    // each place must be refused all the same. "ROMX" passes through ROMA before it stops
    // matching, and the empty string sends no key at all.
    for (const char *luogo : {"ROMX", "ZZ", "", "   "}) {
        SCOPED_TRACE(luogo);
        messages().clear();
        cf->Text1->clear();
        QTest::keyClicks(cf->Text1, QString::fromUtf8(luogo));
        EXPECT_FALSE(cf->elabora());
        // A refused place empties the result, while an invalid birth date leaves the earlier code
        // in the box.
        EXPECT_EQ(cf->txtCodiceFiscale->text(), "");
        EXPECT_EQ(w->txtFields(1)->text(), "CODICE DEL FORNITORE");
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().last().text,
                  "Comune di nascita non in elenco: codice fiscale non calcolato !!!");
    }
}

// Where several municipalities begin with what was typed, "&Elabora" asks
// which one; the completion's first name is never taken silently.
TEST_F(CodiceFiscale, SeveralPlacesBeginningWithTheTypedTextAreChosenByTheOperator)
{
    const QStringList pesc = {"PESCAGLIA", "PESCARA", "PESCASSEROLI"};
    struct Caso {
        const char *digitato;
        int scelta;          // the operator's answer; -1 none
        QStringList offerti; // the names offered; empty: not asked
        const char *comune;  // the code used; empty: nothing computed
        const char *luogo;   // the place shown after Elabora
    };
    // The answer is a position counted from 0 in the offered names: 1 gives PESCARA, 2
    // PESCASSEROLI. With -1 nothing is computed and the completed PESCAGLIA stays in view.
    // "pescar" and "ro" fit a single town, so no question is asked.
    const Caso casi[] = {
        {"pesc", 1, pesc, "G482", "PESCARA"},      {"pesc", 2, pesc, "G484", "PESCASSEROLI"},
        {"pesc", -1, pesc, "", "PESCAGLIA"},       {"pescar", 0, {}, "G482", "PESCARA"},
        {"PESCAGLIA", 0, {}, "G480", "PESCAGLIA"}, {"ro", 0, {}, "H501", "ROMA"},
    };
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        QStringList offerti;
        // The lambda is installed again for each case because it refers to that case's variables.
        // offerti stays empty if the chooser is not called, which is how "not asked" is checked.
        frmCodiceFiscale::setSceltaComune([&](const QStringList &nomi) {
            offerti = nomi;
            return c.scelta;
        });
        // Puts ROMA and its code back before the typing, so a case that failed to replace them
        // would compute with the wrong town.
        persona(cf, "05/03/1980");
        cf->Text1->clear();
        QTest::keyClicks(cf->Text1, QString::fromUtf8(c.digitato));
        const bool calcolato = cf->elabora();
        EXPECT_EQ(offerti, c.offerti);
        // An empty string has the terminating zero as its first character, so this is true just
        // for the cases that name a code.
        EXPECT_EQ(calcolato, *c.comune != 0);
        EXPECT_EQ(cf->Text1->text(), QString::fromUtf8(c.luogo));
        EXPECT_EQ(cf->txtCodiceFiscale->text(), *c.comune ? CalcoloCodFis("Rossi", "Maria", QDate(1980, 3, 5),
                                                                          "f", QString::fromUtf8(c.comune))
                                                          : QString());
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(CodiceFiscale, InvalidBirthDateCopiesNoPreviousCode)
{
    frmPratica *w = dossier();
    w->Command(13)->click();
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    persona(cf, "05/03/1980");
    cf->cmdElabora->click();
    const QString calcolato = cf->txtCodiceFiscale->text();
    ASSERT_EQ(w->txtFields(1)->text(), calcolato);

    w->txtFields(1)->setText("CODICE DEL FORNITORE");
    // A day that does not exist, a word and an empty box: each must give the one message and leave
    // both codes untouched.
    for (const QString &data : {QStringLiteral("31/02/1980"), QStringLiteral("ieri"), QString()}) {
        messages().clear();
        cf->txtDataNascita->setText(data);
        cf->cmdElabora->click();
        ASSERT_EQ(messages().size(), 1) << data.toStdString();
        EXPECT_EQ(messages().first().text, "La data di nascita non e' valida.");
        EXPECT_EQ(cf->txtCodiceFiscale->text(), calcolato);
        EXPECT_EQ(w->txtFields(1)->text(), "CODICE DEL FORNITORE") << data.toStdString();
    }
}

TEST_F(CodiceFiscale, CopyNeedsAnOpenDossierWindow)
{
    frmPratica *w = dossier();
    w->Command(13)->click();
    // The fiscal-code window stays open with its mark when the dossier goes. Elabora must then
    // still compute, and must not bring up a new dossier window to copy into.
    w->unload();
    testsupport::pump();
    ASSERT_FALSE(formLoaded<frmPratica>());
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    persona(cf, "05/03/1980");
    cf->cmdElabora->click();
    EXPECT_FALSE(cf->txtCodiceFiscale->text().isEmpty());
    EXPECT_FALSE(formLoaded<frmPratica>());
}

TEST_F(CodiceFiscale, ClosingForgetsTheMark)
{
    dossier()->Command(13)->click();
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    persona(cf, "05/03/1980");
    cf->Command1->click(); // "Es&ci"
    testsupport::pump();
    ASSERT_FALSE(formLoaded<frmCodiceFiscale>());
    // form builds a new window once the old one is gone, so mark, surname and code start empty.
    cf = form<frmCodiceFiscale>();
    EXPECT_EQ(cf->Text5->text(), "");
    EXPECT_EQ(cf->txtCognome->text(), "");
    EXPECT_EQ(cf->txtCodiceFiscale->text(), "");
}

// --- Date box, keyboard, printout -------------------------------------------------

TEST_F(CodiceFiscale, DateBoxTurnsDarkRedWhenLeftWithoutADate)
{
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    struct Caso {
        const char *testo;
        bool data;
    };
    // A short date with a two-digit year counts as a date; a bare year and an empty box do not.
    for (const Caso &c : {Caso{"05/03/1980", true}, Caso{"5/3/80", true}, Caso{"31/02/1980", false},
                          Caso{"", false}, Caso{"1980", false}}) {
        cf->txtDataNascita->setText(c.testo);
        lasciaCasella(cf->txtDataNascita);
        EXPECT_EQ(colore(cf->txtDataNascita), c.data ? QColor(Qt::black) : rossoScuro) << c.testo;
    }
    // Leaving the box changes the colour and nothing more; the message about the date belongs to
    // Elabora.
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(CodiceFiscale, EnterMovesThroughTheBoxesToElabora)
{
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    // The order Enter follows. Text3, the town code, is not in it: it is disabled and filled by
    // the completion.
    const QList<QWidget *> giro = {cf->txtCognome, cf->txtNome,        cf->Text4,
                                   cf->Text1,      cf->txtDataNascita, cf->cmdElabora};
    // Stops one short of the end, so Enter is not pressed on the Elabora button itself.
    for (int i = 0; i + 1 < giro.size(); ++i) {
        QTest::keyClick(giro[i], Qt::Key_Return);
        EXPECT_EQ(cf->focusWidget(), giro[i + 1]) << giro[i]->objectName().toStdString();
    }
    EXPECT_TRUE(cf->txtCodiceFiscale->isReadOnly());
    EXPECT_FALSE(cf->Text3->isEnabled());
    EXPECT_EQ(cf->Text4->maxLength(), 1);
    EXPECT_EQ(cf->Text1->maxLength(), 40);
}

TEST_F(CodiceFiscale, StampaPrintsTheWindowWithoutItsButtons)
{
    // Must exist before the print button is clicked, so that the job goes to the recorder.
    ScopedPrintRecorder stampante;
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    cf->apri();
    // Taken before printing, to compare with the background found afterwards.
    const QColor sfondo = cf->palette().color(QPalette::Window);
    cf->cmdStampa->click();
    ASSERT_EQ(stampante.jobs().size(), 1);
    EXPECT_TRUE(stampante.jobs().first().ended);
    ASSERT_EQ(stampante.items().size(), 1);
    EXPECT_EQ(stampante.items().first().kind, PrintItem::Picture);
    // The picture has the size of the whole window, so hiding the buttons must not shrink what is
    // printed.
    EXPECT_EQ(stampante.items().first().pictureSize, cf->size());
    // As shown again afterwards.
    EXPECT_TRUE(cf->Picture2->isVisible());
    EXPECT_EQ(cf->palette().color(QPalette::Window), sfondo);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}
