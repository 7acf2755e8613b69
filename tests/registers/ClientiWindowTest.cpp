/*
 * Drives the customer register window through its own widgets and checks both what the window
 * shows and what the Clienti table then holds. A test usually inserts its rows first, opens the
 * window with showForm, acts by clicks, keys or setText, and then compares boxes, list, record
 * caption and the values read back from the database. Messages raised by the window gather in the
 * shared messages() list, so a test clears it before a step whose messages it counts. An edit
 * opens with cmdInserisci or cmdModifica and ends with a cmdAggiorna that is accepted; a refused
 * save leaves it open. Tests that loop over several cases must therefore close the edit, and where
 * needed remove the rows, before the next case begins.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>

#include "AnniDueCifre.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "EvidenziaCampo.h"
#include "RegisterTestUtil.h"
#include "SSTab.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "frmClienti.h"
#include "frmClientiListe.h"
#include "Generale.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

// Both names go to the table helpers, but the SQL strings in the tests spell the table out as
// [Clienti], so a change of name has to be made in both places.
const QString kDb = QStringLiteral("Clienti.mdb");
const QString kTab = QStringLiteral("Clienti");

// Adds to the base fixture shortcuts bound to the customer table and readers of the window's
// state. They are static and get the window as an argument, so they carry nothing from one step to
// the next.
class ClientiWindow : public RegistriTest
{
protected:
    // Fields left out of the map are not given a value here. The search test relies on that: a
    // customer added with a Cognome alone is not found by any Denominazione key.
    static void cliente(const QVariantMap &valori) { addRow(kDb, kTab, valori); }
    // Goes to the table and not through the window, so text typed but not yet saved does not
    // appear in it.
    static QStringList stored(const QString &campo) { return column(kDb, kTab, campo); }

    // The rows the register lists, in its order.
    static QStringList elenco(frmClienti *w, const QString &campo)
    {
        QStringList out;
        // Each column is matched by its field name and not by a fixed index, so the result does
        // not depend on the order of the grid's columns. A field the grid does not show gives an
        // empty list, which looks the same as a list with no rows.
        for (int r = 0; r < w->DBGrid1->rowCountShown(); ++r) {
            const QList<GridColumn> cols = w->DBGrid1->columns();
            for (int c = 0; c < cols.size(); ++c)
                if (cols[c].field == campo)
                    out << w->DBGrid1->cellText(r, c);
        }
        return out;
    }

    // Tells whether the window is out of an edit. The four buttons go off with cmdInserisci or
    // cmdModifica and come back once a save is accepted, so the tests read true as "nothing
    // pending" and false as "edit still open".
    static bool pulsantiDiUscitaAttivi(frmClienti *w)
    {
        // One button gives the answer and the other three are compared with it, so a window that
        // switches just some of them fails here. The checks are EXPECT because ASSERT returns
        // without a value and does not compile in a function that returns bool.
        const bool a = w->cmdInserisci->isEnabled();
        EXPECT_EQ(w->cmdModifica->isEnabled(), a);
        EXPECT_EQ(w->cmdCancella->isEnabled(), a);
        EXPECT_EQ(w->cmdChiudi->isEnabled(), a);
        return a;
    }
};

TEST_F(ClientiWindow, AddTypedCustomerIsStoredWholeAndStaysCurrent)
{
    cliente({{"Cognome", "BIANCHI"}});
    frmClienti *w = showForm<frmClienti>();
    // The caption counts records from 1, whereas setAbsolutePosition, used further down, counts
    // rows from 0.
    EXPECT_EQ(w->datPrimaryRS->caption(), "Record: 1");
    EXPECT_TRUE(pulsantiDiUscitaAttivi(w));

    w->cmdInserisci->click();
    EXPECT_FALSE(pulsantiDiUscitaAttivi(w));
    EXPECT_TRUE(w->cmdAggiorna->isEnabled());
    EXPECT_TRUE(w->cmdCerca->isEnabled());
    EXPECT_TRUE(w->cmdElabora->isEnabled());
    // A new customer has the recipient code of private persons, selected.
    EXPECT_TRUE(w->txtFields(0)->hasFocus());
    EXPECT_EQ(w->txtFields(0)->text(), "0000000");
    // With the code selected, the first key typed in the box replaces it whole instead of being
    // added to it.
    EXPECT_EQ(w->txtFields(0)->selectedText(), "0000000");
    EXPECT_EQ(w->txtFields(30)->text(), "");

    QTest::keyClicks(w->txtFields(30), "ROSSI");
    QTest::keyClicks(w->txtFields(1), "MARIA");
    QTest::keyClicks(w->txtFields(3), "03/07/1980");
    QTest::keyClicks(w->txtFields(22), "RM");
    EXPECT_EQ(w->txtFields(8)->text(), "RM"); // the same field on the rental tab
    w->Combo1->setCurrentIndex(w->Combo1->findText("IT - ITALIA"));
    w->Combo2->setCurrentIndex(w->Combo2->findText("AG - Agrigento"));
    // A province outside the list is accepted and stored as typed. The country box is stricter: an
    // entry its list does not hold is refused at the save.
    w->Combo3->setEditText("XX - Altrove");
    // Box 16 stands on the second page while the first is in front. The keys are sent to the
    // widget itself, so the page need not be brought forward.
    QTest::keyClicks(w->txtFields(16), "31/12/2030");
    w->cmdAggiorna->click();

    // Should the save be refused, the text of the first message is printed with the failure and
    // tells why.
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    EXPECT_TRUE(pulsantiDiUscitaAttivi(w));
    EXPECT_EQ(stored("Cognome"), (QStringList{"BIANCHI", "ROSSI"}));
    // A recordset opened anew reads the values from the database, not from the window's own
    // current record, which could still hold what was typed.
    auto rs = Database::open(kDb)->openRecordset("select * from [Clienti] where [Cognome] = 'ROSSI'");
    EXPECT_EQ(rs->value("Nome").toString(), "MARIA");
    EXPECT_EQ(rs->value("CodiceDest").toString(), "0000000");
    // The day comes first: 03/07/1980 is the 3rd of July, which a month-first reading would turn
    // into the 7th of March.
    EXPECT_EQ(rs->value("DataNascita").toDate(), QDate(1980, 7, 3));
    EXPECT_EQ(rs->value("ProvinciaResidenza").toString(), "RM");
    EXPECT_EQ(rs->value("Nazione").toString(), "IT - ITALIA");
    EXPECT_EQ(rs->value("Provincia").toString(), "AG - Agrigento");
    EXPECT_EQ(rs->value("Provincia1").toString(), "XX - Altrove");
    EXPECT_EQ(rs->value("ScadenzaCarta").toDate(), QDate(2030, 12, 31));
    EXPECT_EQ(w->txtFields(30)->text(), "ROSSI");
    // BIANCHI is record 1 and the new customer follows as record 2, so the caption shows that the
    // window stayed on the row just stored instead of going back to the first.
    EXPECT_EQ(w->datPrimaryRS->caption(), "Record: 2");
}

// A surname pasted with line breaks (copied from a letter or a spreadsheet)
// is stored and listed on one line.
TEST_F(ClientiWindow, APastedLineBreakIsStoredAsABlank)
{
    frmClienti *w = showForm<frmClienti>();
    w->cmdInserisci->click();
    // The \r\n in the middle has to become one blank, not two, and the closing \n has to leave no
    // blank at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("D'ANNUNZIO\r\nCAPPELLI\n"));
    QTest::keySequence(w->txtFields(30), QKeySequence::Paste);
    // The clipboard outlives the test, so it is emptied as soon as the paste is done and cannot
    // feed a later one.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(w->txtFields(30)->text(), "D'ANNUNZIO CAPPELLI");
    w->cmdAggiorna->click();

    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    EXPECT_EQ(stored("Cognome"), QStringList{"D'ANNUNZIO CAPPELLI"});
    EXPECT_EQ(elenco(w, "Cognome"), QStringList{"D'ANNUNZIO CAPPELLI"});
}

TEST_F(ClientiWindow, ModifyChangesOnlyTheCurrentCustomerAndDeleteMovesOnWithoutAsking)
{
    for (const char *c : {"ALFA", "BETA", "GAMMA"})
        cliente({{"Cognome", c}});
    frmClienti *w = showForm<frmClienti>();
    // From ALFA to BETA, so that the edit has a neighbour on either side which must stay as it
    // was.
    w->datPrimaryRS->moveNext();

    w->cmdModifica->click();
    EXPECT_TRUE(w->Combo1->hasFocus());
    EXPECT_FALSE(pulsantiDiUscitaAttivi(w));
    w->txtFields(30)->setFocus();
    // With the old surname selected the keys replace it; without the selection BETA2 would be
    // inserted into BETA. The focus is set by hand because cmdModifica puts it in Combo1.
    w->txtFields(30)->selectAll();
    QTest::keyClicks(w->txtFields(30), "BETA2");
    w->cmdAggiorna->click();
    EXPECT_EQ(stored("Cognome"), (QStringList{"ALFA", "BETA2", "GAMMA"}));
    EXPECT_EQ(w->datPrimaryRS->caption(), "Record: 2");
    EXPECT_TRUE(pulsantiDiUscitaAttivi(w));

    // Deleting record 2 of ALFA, BETA2, GAMMA brings up the one after it, GAMMA. Deleting GAMMA,
    // then the last, falls back to ALFA. Neither click raises a question, as the empty message
    // list confirms at the end.
    w->cmdCancella->click();
    EXPECT_EQ(stored("Cognome"), (QStringList{"ALFA", "GAMMA"}));
    EXPECT_EQ(w->txtFields(30)->text(), "GAMMA");
    w->cmdCancella->click();
    EXPECT_EQ(w->txtFields(30)->text(), "ALFA");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ClientiWindow, ModifyOrDeleteWithNoCustomerSaysSo)
{
    struct Caso {
        bool cercaNulla; // an empty register, or a search that found nothing
    };
    for (const Caso c : {Caso{false}, Caso{true}}) {
        SCOPED_TRACE(c.cercaNulla ? "search found nothing" : "empty register");
        // The window of the previous pass has to go before the row is inserted and the form shown
        // again; otherwise the second pass would work on a window opened on the empty table.
        unloadForm<frmClienti>();
        if (c.cercaNulla)
            cliente({{"Cognome", "ROSSI"}});
        messages().clear();
        frmClienti *w = showForm<frmClienti>();
        if (c.cercaNulla) {
            w->cmdCerca->click();
            // Option2 searches the surname, Option1 the company name. No surname begins with
            // VERDI, so the window has no current customer although the table holds one.
            w->Option2->setChecked(true);
            w->RicercaTxt->setText("VERDI");
            w->cmdTrova->click();
        }

        w->cmdModifica->click();
        w->cmdCancella->click();
        // ASSERT rather than EXPECT, because the lines below index the list and would read past
        // its end if a message were lacking.
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages()[0].text, "Nessun cliente da modificare !!!");
        EXPECT_EQ(messages()[1].text, "Nessun cliente da eliminare !!!");
        EXPECT_TRUE(pulsantiDiUscitaAttivi(w));
        // After the fruitless search ROSSI must still be there: a delete with nothing listed must
        // not reach a row the search has hidden.
        EXPECT_EQ(rowCount(kDb, kTab), c.cercaNulla ? 1 : 0);
    }
}

TEST_F(ClientiWindow, RefusedOrInvalidSaveSaysSoAndKeepsWhatIsStored)
{
    cliente({{"Cognome", "ROSSI"}, {"DataNascita", QDate(1970, 1, 1)}});
    frmClienti *w = showForm<frmClienti>();

    // A birth date that is no date: refused by its box's name before the table sees it.
    w->cmdModifica->click();
    // The text has the right shape but February has no 31st, so checking the pattern dd/mm/yyyy
    // alone would let it through.
    w->txtFields(3)->setText("31/02/1980");
    w->cmdAggiorna->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text,
              "Data non valida (gg/mm/aaaa) nella casella \"DATA NASCITA\": 31/02/1980 !!!");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(3));
    // The table keeps the date it had, while the box goes on showing the refused one for the
    // operator to mend.
    EXPECT_EQ(regtest::firstValue(kDb, kTab, "DataNascita").toDate(), QDate(1970, 1, 1));
    EXPECT_FALSE(pulsantiDiUscitaAttivi(w));
    EXPECT_EQ(w->txtFields(3)->text(), "31/02/1980");

    // The database refuses the record.
    w->txtFields(3)->setText("01/01/1970");
    // Closes the first edit with the stored date put back. cmdInserisci is disabled while an edit
    // is open, so the part below could not start without this save.
    w->cmdAggiorna->click();
    ASSERT_TRUE(pulsantiDiUscitaAttivi(w));
    messages().clear();
    // Has to follow the save above, which must succeed; from here on the table refuses what the
    // window writes.
    refuseWrites(kDb, kTab);
    w->cmdInserisci->click();
    QTest::keyClicks(w->txtFields(30), "NUOVO");
    w->cmdAggiorna->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("non è stato salvato"));
    EXPECT_EQ(stored("Cognome"), QStringList{"ROSSI"});
    EXPECT_EQ(w->txtFields(30)->text(), "NUOVO");
    EXPECT_FALSE(pulsantiDiUscitaAttivi(w));
    // The recordset is still adding and NUOVO is still in its box, so the refusal loses nothing
    // and the save can be tried again.
    EXPECT_EQ(w->datPrimaryRS->recordset()->editMode(), EditMode::Add);
}

// Searches the same rows with many keys, taking in the characters that mean something in SQL text
// or in a LIKE pattern, and compares the listed names in order.
TEST_F(ClientiWindow, SearchTakesTheTypedTextAsAPrefixWithTheOperatorsWildcards)
{
    // The names hold an apostrophe, a quotation mark, %, * and _, so a key passed on without care
    // would break the query or match too much.
    for (const char *c : {"D'AMICO", "DAMIANI", "ROSSI", "rossetti", "RO%SSI", "RO*MA", "RO_SA", "RO\"MA"})
        cliente({{"Cognome", c}});
    // A company name with no surname: it begins with RO, yet the surname key "ro" must not list
    // it.
    cliente({{"Denominazione", "ROMA SRL"}});
    cliente({{"Denominazione", "O'HARA SPA"}, {"Cognome", "O'HARA"}});

    // The flag picks the field searched, chiave is the text typed, and attesi lists the names
    // expected, in the order the rows were inserted.
    struct Caso {
        bool denominazione;
        const char *chiave;
        QStringList attesi;
    };
    // In a key * stands for any run of characters, ? for a single one and [*] for a star itself,
    // whereas %, _ and the quotes count as themselves. So RO*MA finds both RO*MA and RO"MA, RO[*]
    // finds RO*MA alone, and RO_ finds RO_SA but not ROSSI. Upper and lower case match alike: "ro"
    // finds rossetti. A lone apostrophe begins no surname and must give an empty list, not an
    // error.
    const Caso casi[] = {
        {false, "D'A", {"D'AMICO"}},
        {false, "ro", {"ROSSI", "rossetti", "RO%SSI", "RO*MA", "RO_SA", "RO\"MA"}},
        {false, "RO%", {"RO%SSI"}},
        {false, "RO*MA", {"RO*MA", "RO\"MA"}}, // as the dossier lists take it
        {false, "RO[*]", {"RO*MA"}},
        {false, "RO?SA", {"RO_SA"}},
        {false, "*AMI", {"D'AMICO", "DAMIANI"}},
        {false, "RO_", {"RO_SA"}},
        {false, "RO\"", {"RO\"MA"}},
        {false, "rossi   ", {"ROSSI"}}, // trailing blanks do not count
        {false,
         "*",
         {"D'AMICO", "DAMIANI", "ROSSI", "rossetti", "RO%SSI", "RO*MA", "RO_SA", "RO\"MA", "O'HARA"}},
        {false, "'", {}},
        {true, "roma", {"ROMA SRL"}},
        {true, "O'", {"O'HARA SPA"}},
        {true, "", {"ROMA SRL", "O'HARA SPA"}}, // a Null field matches no key
    };
    frmClienti *w = showForm<frmClienti>();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.chiave);
        // One window serves all the cases. Each search has to start from the whole table and not
        // from the previous result: D'A leaves one row, and the "ro" after it must still find six.
        w->cmdCerca->click();
        EXPECT_TRUE(w->Picture5->isVisible());
        EXPECT_TRUE(w->RicercaTxt->hasFocus());
        (c.denominazione ? w->Option1 : w->Option2)->setChecked(true);
        w->RicercaTxt->setText(QString::fromUtf8(c.chiave));
        w->cmdTrova->click();
        // Picture5 appears with cmdCerca and has to be hidden again by cmdTrova, even when nothing
        // was found.
        EXPECT_FALSE(w->Picture5->isVisible());
        EXPECT_EQ(elenco(w, c.denominazione ? "Denominazione" : "Cognome"), c.attesi);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
}

TEST_F(ClientiWindow, SearchWithNoOptionChosenKeepsTheList)
{
    for (const char *c : {"ROSSI", "VERDI"})
        cliente({{"Cognome", c}});
    frmClienti *w = showForm<frmClienti>();
    const QString prima = w->datPrimaryRS->recordSource();
    w->cmdCerca->click();
    // Neither option is checked in a newly opened window, so cmdTrova has no field to search in.
    // With Option2 checked this key would have listed VERDI alone.
    w->RicercaTxt->setText("VER");
    w->cmdTrova->click();
    EXPECT_EQ(w->datPrimaryRS->recordSource(), prima);
    EXPECT_EQ(elenco(w, "Cognome"), (QStringList{"ROSSI", "VERDI"}));
    EXPECT_FALSE(w->Picture5->isVisible());
}

TEST_F(ClientiWindow, HeadingClickSortsTheCustomersByThatColumn)
{
    cliente({{"Cognome", "VERDI"}, {"Nome", "ANNA"}});
    cliente({{"Cognome", "BIANCHI"}, {"Nome", "ZENO"}});
    cliente({{"Cognome", "NERI"}, {"Nome", "LUCA"}});
    frmClienti *w = showForm<frmClienti>();
    QHeaderView *head = w->DBGrid1->horizontalHeader();
    // The click goes to the header's viewport, which is the widget that gets the mouse in a Qt
    // scroll area. The point lies a little inside section 1, the surname, because a press on the
    // border between two sections would take hold of it for resizing.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(1) + 5, head->height() / 2));
    // The statement is compared whole, the two blanks before the column name included.
    EXPECT_EQ(w->datPrimaryRS->recordSource(), "select * from [Clienti] order by  Cognome");
    EXPECT_EQ(elenco(w, "Cognome"), (QStringList{"BIANCHI", "NERI", "VERDI"}));
    // VERDI was current before the click. After it the window stands on the first row of the new
    // order, so the boxes and the caption follow the list.
    EXPECT_EQ(w->txtFields(30)->text(), "BIANCHI");
    EXPECT_EQ(w->datPrimaryRS->caption(), "Record: 1");
}

TEST_F(ClientiWindow, ListsHoldEveryCountryAndProvinceAfterAnEmptyEntry)
{
    const QStringList &paesi = vociNazione();
    const QStringList &province = vociProvincia();
    // The sizes count the empty entry, so there are 246 countries and 110 provinces. They are
    // asserted because first(), last() and the indexes below need lists that are not empty.
    ASSERT_EQ(paesi.size(), 247);
    ASSERT_EQ(province.size(), 111);
    EXPECT_EQ(paesi.first(), "");
    EXPECT_EQ(province.first(), "");
    for (const char *v :
         {"IT - ITALIA", "NN - NON CONOSCIUTO", "UN - PAESE INDETERMINATO", "NT - ZONA NEUTRA",
          "AE - EMIRATI ARABI (FEDERAZIONE DEGLI)", "WF -  WALLIS E FORTUNA (ISOLE)", "WS -  SAMOA"})
        EXPECT_TRUE(paesi.contains(QString::fromUtf8(v))) << v;
    for (const char *v : {"AQ - L'Aquila", "BZ - Bolzano/Bozen", "FC - Forlì-Cesena", "AG - Agrigento"})
        EXPECT_TRUE(province.contains(QString::fromUtf8(v))) << v;
    // Index 0 is the empty entry, so the real ones begin at 1.
    EXPECT_EQ(province[1], "AG - Agrigento");
    EXPECT_EQ(province.last(), "VT - Viterbo");
    EXPECT_EQ(paesi[1].left(2), "AD");
    EXPECT_EQ(paesi.last().left(2), "ZW");
    // Codes are unique and every entry reads code, " - ", name.
    for (const QStringList *l : {&paesi, &province}) {
        // A set keeps a repeated code once, so its size equals the number of real entries only if
        // all the codes differ: 246 for the countries and 110 for the provinces.
        QSet<QString> codici;
        for (int i = 1; i < l->size(); ++i) {
            // Codes are two letters wide, which puts the separator at index 2: mid(2, 3) of "AG -
            // Agrigento" is " - ". A second blank after it, as in "WS -  SAMOA", passes too.
            EXPECT_EQ(l->at(i).mid(2, 3), " - ") << l->at(i).toStdString();
            codici.insert(l->at(i).left(2));
        }
        EXPECT_EQ(codici.size(), l->size() - 1);
    }
    // An entry chosen in the box is stored whole, so the longest one, 33 characters, gives the
    // width the province fields have to hold.
    int piuLunga = 0;
    for (const QString &p : province)
        piuLunga = std::max<int>(piuLunga, p.size());
    EXPECT_EQ(piuLunga, 33);

    frmClienti *w = showForm<frmClienti>();
    // The boxes hold as many entries as the lists, so the empty one is there too and can be picked
    // to leave the field blank.
    EXPECT_EQ(w->Combo1->count(), 247);
    EXPECT_EQ(w->Combo2->count(), 111);
    EXPECT_EQ(w->Combo3->count(), 111);
    EXPECT_TRUE(w->Combo1->isEditable());
}

TEST_F(ClientiWindow, EveryBoxIsHighlightedButNotTheBirthPlaceOrTheLists)
{
    cliente({{"Cognome", "ROSSI"}});
    frmClienti *w = showForm<frmClienti>();
    EvidenziaCampo *ev = w->evidenziaCampo();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->focusColour(), QColor(192, 255, 255));
    // The boxes of the txtFields array are the tracked ones. The widgets checked next stand
    // outside that array and must keep their normal colour.
    for (TextBox *box : w->txtFields.items())
        EXPECT_TRUE(ev->isTracked(box)) << box->objectName().toStdString();
    // The list names its element type because the pointers are of different classes, from which
    // none could be deduced.
    for (QWidget *x : std::initializer_list<QWidget *>{w->txtNascita, w->RicercaTxt, w->txtCognome,
                                                       w->txtCodiceFiscale, w->Combo1, w->cboSesso})
        EXPECT_FALSE(ev->isTracked(x)) << x->objectName().toStdString();

    w->txtFields(30)->setFocus();
    EXPECT_EQ(w->txtFields(30)->palette().color(QPalette::Base), QColor(192, 255, 255));
    // Focus does two things to a tracked box: it colours the background and selects the text, so
    // that typing replaces the old value.
    EXPECT_EQ(w->txtFields(30)->selectedText(), "ROSSI");
}

TEST_F(ClientiWindow, CloseUnloadsAndTheNextOpeningStartsAfresh)
{
    frmClienti *w = showForm<frmClienti>();
    w->cboSesso->setCurrentText("F");
    w->cmdChiudi->click();
    // Lets the events queued by the close run before the test asks whether the form is gone.
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmClienti>());
    EXPECT_FALSE(hourglassShown());
    // The earlier pointer belongs to the window just unloaded, so w has to be taken again from
    // showForm before it is used.
    w = showForm<frmClienti>();
    // F was chosen before the close, so finding M shows that the new window takes nothing over
    // from the last one.
    EXPECT_EQ(w->cboSesso->currentText(), "M");
    EXPECT_EQ(w->cboSesso->count(), 2);
    EXPECT_FALSE(w->Picture5->isVisible());
    EXPECT_FALSE(w->Option1->isChecked());
    EXPECT_FALSE(w->Option2->isChecked());
    EXPECT_EQ(w->SSTab1->count(), 3);
    EXPECT_EQ(w->SSTab1->tabText(2), "CONTABILE");
}

// A page's buttons answer their keys from every page, as on the classic tab
// control: Alt+C closes the register from its rental and statement pages too.
TEST_F(ClientiWindow, AltCClosesFromEveryPage)
{
    for (int pagina = 0; pagina < 3; ++pagina) {
        SCOPED_TRACE(pagina);
        frmClienti *w = showForm<frmClienti>();
        w->activateWindow();
        // Qt matches shortcuts against the active window. If the window does not become active,
        // the test stops here instead of blaming the key.
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->SSTab1->setCurrentIndex(pagina);
        testsupport::pump();
        // A page may have no box to put the focus in, or the box found may stand on a page not in
        // front. The tab bar, visible from every page, then takes the focus instead.
        QWidget *fuoco = primaCasella(w);
        if (!fuoco || !fuoco->isVisible())
            fuoco = w->SSTab1->tabBar();
        fuoco->setFocus(Qt::TabFocusReason);
        // The name is copied before the key is sent, since the close may destroy the widget and
        // the failure text below still needs it.
        const std::string da = QApplication::focusWidget()->objectName().toStdString();
        // The window does not close within this call, so the loop below looks up to 50 times, 20
        // ms apart, and goes on as soon as the form is gone: one second at most.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        // A key shown on its page presses its button as a click shown.
        for (int i = 0; i < 50 && formLoaded<frmClienti>(); ++i)
            QTest::qWait(20);
        // If the key did not work the window is unloaded by hand, so that the next page is still
        // tried on a new one.
        EXPECT_FALSE(formLoaded<frmClienti>()) << w->SSTab1->tabText(pagina).toStdString() << " from " << da;
        if (formLoaded<frmClienti>())
            w->unload();
    }
}

} // namespace

// Measures the boxes at three window sizes and requires each to be wider than the digits it may
// hold, since a layout that shrinks them would hide part of a value without any error.
TEST_F(ClientiWindow, AtNormalSizeEveryBoxKeepsTheWidthItsLengthNeeds)
{
    addRow(kDb, "Clienti",
           {{"Cognome", "ROSSI"}, {"CFisc", "RSSMRA80A01H501U"}, {"PIva", "RSSMRA80A01H501U"}});
    frmClienti *w = showForm<frmClienti>();
    // Un-maximised: the window's own size, then a small screen's.
    const QSize misure[] = {QSize(tw(15000), tw(10500)), QSize(1280, 800), QSize(800, 600)};
    for (const QSize &misura : misure) {
        SCOPED_TRACE(misura.width());
        // Has to come before resize, because a maximised window would not keep the size asked for.
        w->showNormal();
        w->resize(misura);
        QTest::qWait(20);
        for (int pagina : {0, 1}) {
            w->SSTab1->setCurrentIndex(pagina);
            testsupport::pump();
            for (TextBox *box : w->findChildren<TextBox *>()) {
                // Boxes on the page not in front are left out, as their geometry may not be up to
                // date; a box with a maximum length of 0 gives no length to measure by.
                if (!box->isVisibleTo(w) || box->maxLength() == 0)
                    continue;
                SCOPED_TRACE(box->objectName().toStdString());
                // The width asked for stops at 16 digits. A box that takes 7 characters must be
                // wider than seven zeros, and one that takes 50 wider than sixteen, not fifty.
                const int cifre = std::min(box->maxLength(), 16);
                EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(QString(cifre, u'0')));
            }
        }
        // Box 26, measured next, stands on the first page, and the loop has left the second in
        // front.
        w->SSTab1->setCurrentIndex(0);
        // The whole fiscal code is readable: its text, the line edit's
        // margins and the frame.
        QLineEdit *cf = w->txtFields(26);
        // The style gives the frame of one side, so it is doubled below. With a frame of 2 pixels
        // the box needs 4 + 2 * 2 = 8 more than the text.
        const int cornice = cf->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, cf);
        EXPECT_GE(cf->width(), cf->fontMetrics().horizontalAdvance(cf->text()) + 4 + 2 * cornice);
    }
}

TEST_F(ClientiWindow, AtItsOwnSizeAndAt1280EveryColumnIsVisibleWithoutScrolling)
{
    // The row is filled in so that the grid has real text to measure its columns against.
    cliente({{"Denominazione", "ROSSI AUTOMOBILI SRL"},
             {"Cognome", "ROSSI"},
             {"Nome", "MARIO"},
             {"CFisc", "RSSMRA80A01H501U"},
             {"PIva", "RSSMRA80A01H501U"},
             {"Pec", "rossi@pec.it"}});
    frmClienti *w = showForm<frmClienti>();
    auto *area = w->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    for (const QSize &misura : {QSize(tw(15000), tw(10500)), QSize(1280, 800)}) {
        SCOPED_TRACE(misura.width());
        w->showNormal();
        w->resize(misura);
        // The new size reaches the layouts through the event loop; reading the geometry before
        // that would measure the old arrangement.
        testsupport::pump();
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_LE(w->SSTab1->width(), area->viewport()->width());
        // Every caption and box of the first page, the right-hand column
        // (CODICE DESTINATARIO, SESSO, PROVINCIA, PEC) included, lies inside
        // the window.
        for (QWidget *c : w->SSTab1->widget(0)->findChildren<QWidget *>()) {
            // Containers are passed over and just the captions and entry widgets are measured,
            // because a container may reach beyond its contents without hiding anything.
            if (!c->isVisibleTo(w) || (!qobject_cast<QLabel *>(c) && !qobject_cast<QLineEdit *>(c) &&
                                       !qobject_cast<QComboBox *>(c)))
                continue;
            if (c->parentWidget() && qobject_cast<QComboBox *>(c->parentWidget()))
                continue; // a combo's own line edit
            SCOPED_TRACE(c->objectName().toStdString() + " " +
                         (qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c)->text().toStdString() : ""));
            // mapTo adds up the offsets of all the containers in between, so widgets nested at
            // different depths are compared in the viewport's own coordinates. It needs the
            // viewport to be an ancestor of the widget.
            const QRect r(c->mapTo(area->viewport(), QPoint()), c->size());
            EXPECT_LE(r.right(), area->viewport()->width());
            if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty()) {
                // A caption may wrap between two words but not inside one, so it is enough that
                // each word fits the label's width by itself.
                for (const QString &parola : l->text().split(' '))
                    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(parola));
            }
        }
        // The customers' grid shows its three columns whole.
        DBGrid *g = w->DBGrid1;
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        for (int c = 0; c < g->columnCount(); ++c) {
            // The column's left edge plus its width is its right edge. Past the viewport's width
            // the column would be cut off, even with the scroll bar hidden.
            EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width());
            // A column can lie inside the view and still cut its text, so its width is also
            // compared with the cell of the one row.
            EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(g->cellText(0, c)));
        }
    }
}

// Tab follows the boxes as they stand, row by row, without skipping the
// birth place and the sex the fiscal code needs, then the card's boxes
// beside them, before the list and the buttons; Shift+Tab walks it back.
TEST_F(ClientiWindow, TabFollowsTheLayoutAndLeavesTheBoxesForTheButtons)
{
    cliente({{"Cognome", "BIANCHI"}});
    frmClienti *w = showForm<frmClienti>();
    QApplication::setActiveWindow(w);
    // QApplication::focusWidget() is null while no window of the application is active, and the
    // walk below reads it at each step.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdInserisci->click();

    // The 25 boxes of the customer in the order Tab must reach them, starting from Combo1.
    QList<QWidget *> attesa = {
        w->Combo1,        w->txtFields(23), w->txtFields(26), w->txtFields(0),  w->txtFields(18),
        w->txtFields(32), w->txtFields(30), w->txtFields(1),  w->txtNascita,    w->txtFields(22),
        w->txtFields(3),  w->cboSesso,      w->txtFields(19), w->txtFields(37), w->Combo2,
        w->txtFields(20), w->txtFields(21), w->txtFields(40), w->txtFields(41), w->Combo3,
        w->txtFields(39), w->txtFields(38), w->txtFields(4),  w->txtFields(5),  w->txtFields(24)};
    // Then the fiscal-code card beside them, boxes before the list and the buttons.
    attesa << w->txtCognome << w->txtNome << w->Text4;

    w->Combo1->setFocus();
    QList<QWidget *> visitate = {QApplication::focusWidget()};
    // Starts at 1 because Combo1 is already noted: 28 stops take 27 presses. Each key goes to the
    // widget that has the focus at that moment, so one skipped or extra stop shifts all the names
    // after it and shows in the comparison.
    for (int i = 1; i < attesa.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visitate << QApplication::focusWidget();
    }
    // Turns both walks into one line of names, so a failure prints where they part instead of two
    // lists of pointers. A step that left no widget focused is written as "(nessuno)".
    auto nomi = [](const QList<QWidget *> &l) {
        QStringList out;
        for (QWidget *x : l)
            out << (x ? x->objectName() : QStringLiteral("(nessuno)"));
        return out.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(nomi(visitate), nomi(attesa));

    // Back from the card to the last box, and from the sex to the birth place.
    attesa[25]->setFocus();
    // The customer's boxes take indexes 0 to 24, so index 25 is txtCognome, the first box of the
    // card, and the stop before it is box 24.
    QTest::keyClick(attesa[25], Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(24));
    w->cboSesso->setFocus();
    QTest::keyClick(w->cboSesso, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(3));
    // From the birth date two steps back: first to box 22, then to txtNascita.
    QTest::keyClick(w->txtFields(3), Qt::Key_Backtab);
    QTest::keyClick(w->txtFields(22), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w->txtNascita);
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
}

// A date the customer's boxes refuse is told with the form they want: a
// card expiry typed as on the card ("12/2026") is no date of the register.
// The box comes into view with the focus, on whichever page it stands.
TEST_F(ClientiWindow, ARefusedDateSaysTheFormTheBoxWants)
{
    cliente({{"Cognome", "ROSSI"}});
    frmClienti *w = showForm<frmClienti>();
    // Month and year alone are refused whether the month exists or not, 12/2026 as well as
    // 13/2026, so no day is filled in for the operator. The last number is the page on which the
    // box stands.
    const struct {
        int casella;
        const char *testo;
        const char *etichetta;
        int pagina;
    } casi[] = {
        {16, "12/2026", "SCADENZA CARTA", 1},
        {16, "13/2026", "SCADENZA CARTA", 1},
        {14, "31/02/2026", "SCADENZA DOCUMENTO", 1},
        {3, "1980", "DATA NASCITA", 0},
    };
    // One edit serves all the cases: each save is refused, so the edit is still open when the next
    // case begins.
    w->cmdModifica->click();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        // Salva is on the first page; the box may stand on another.
        w->SSTab1->setCurrentIndex(c.pagina == 0 ? 1 : 0);
        messages().clear();
        w->cmdAggiorna->click();
        ASSERT_EQ(messages().size(), 1);
        // The label is %2 and the typed text %1, so the text is passed first although the sentence
        // names the box before it.
        EXPECT_EQ(messages()[0].text.toStdString(),
                  QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"%2\": %1 !!!")
                      .arg(QString::fromUtf8(c.testo), QString::fromUtf8(c.etichetta))
                      .toStdString());
        // The other page was put in front before the save, so this index shows that the refusal
        // itself brought the right one forward.
        EXPECT_EQ(w->SSTab1->currentIndex(), c.pagina);
        EXPECT_EQ(QApplication::focusWidget(), w->txtFields(c.casella));
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        EXPECT_FALSE(pulsantiDiUscitaAttivi(w));
        // Emptied so that the next case has a single wrong box. A date left here could be the one
        // named instead, and two cases use the same box.
        w->txtFields(c.casella)->clear();
    }
    QTest::keyClicks(w->txtFields(16), "31/12/2026");
    messages().clear();
    w->cmdAggiorna->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    EXPECT_EQ(regtest::firstValue(kDb, kTab, "ScadenzaCarta").toDate(), QDate(2026, 12, 31));
}

// Two wrong boxes on two pages: the save names the first as the window
// reads, the first page before the second, and once that one is put right
// the next, its page brought forward.
TEST_F(ClientiWindow, ASaveNamesTheFirstWrongBoxInReadingOrder)
{
    cliente({{"Cognome", "D'ANTONI"}});
    frmClienti *w = showForm<frmClienti>();
    w->cmdModifica->click();
    w->txtFields(16)->setText("13/2026");
    // The replacement character makes the fiscal code one the save must refuse. This box is filled
    // after the expiry date and its page is then put behind, so neither the order of typing nor
    // the page in front can explain why it is named first.
    w->txtFields(26)->setText(QStringLiteral("DNTGNN80A01H50%1").arg(QChar(QChar::ReplacementCharacter)));
    w->SSTab1->setCurrentIndex(1);
    messages().clear();
    w->cmdAggiorna->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("\"CODICE FISCALE\"")) << messages()[0].text.toStdString();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(26));

    w->txtFields(26)->setText("DNTGNN80A01H501U");
    messages().clear();
    w->cmdAggiorna->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text,
              "Data non valida (gg/mm/aaaa) nella casella \"SCADENZA CARTA\": 13/2026 !!!");
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(16));
    // Two saves were refused, the second with a good fiscal code already in its box. The code must
    // still be absent from the table: one wrong box holds back the whole record.
    EXPECT_EQ(stored("CFisc"), QStringList{""});
}

// A date typed short, as a document or a card shows it, is the day it
// reads: the box shows it in full once stored, and the register holds that
// day, whichever page the box stands on.
TEST_F(ClientiWindow, AShortDateIsShownAndStoredInFull)
{
    cliente({{"Cognome", "DE' CONTI"}, {"DataNascita", QDate(1970, 1, 1)}});
    frmClienti *w = showForm<frmClienti>();
    // Without separators the digits are read by position: 29021996 is 29/02/1996, a leap day, and
    // 311229 is 31/12/2029. With dashes the year comes first. A year of two digits depends on the
    // box: 80 is 1980 for a birth, 27 is 2027 for an expiry.
    const struct {
        int casella;
        const char *campo;
        const char *digitato;
        const char *mostrato;
        QDate giorno;
    } casi[] = {
        {3, "DataNascita", "3/7/80", "03/07/1980", QDate(1980, 7, 3)},
        {3, "DataNascita", "29021996", "29/02/1996", QDate(1996, 2, 29)},
        {14, "ScadenzaDocumento", "1/1/27", "01/01/2027", QDate(2027, 1, 1)},
        {14, "ScadenzaDocumento", "9.9.29", "09/09/2029", QDate(2029, 9, 9)},
        {16, "ScadenzaCarta", "311229", "31/12/2029", QDate(2029, 12, 31)},
        {16, "ScadenzaCarta", "2031-06-30", "30/06/2031", QDate(2031, 6, 30)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        // The save of the previous case closed its edit, so each case opens one anew.
        w->cmdModifica->click();
        w->txtFields(c.casella)->selectAll();
        QTest::keyClicks(w->txtFields(c.casella), c.digitato);
        messages().clear();
        w->cmdAggiorna->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        // The box has to be rewritten by the save: what was typed as 3/7/80 reads 03/07/1980
        // afterwards.
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.mostrato));
        EXPECT_EQ(regtest::firstValue(kDb, kTab, c.campo).toDate(), c.giorno);
        EXPECT_TRUE(pulsantiDiUscitaAttivi(w));
    }
}

// A two-digit year in a document's or a card's expiry is read ahead, in the
// birth date behind: never an expiry in the past century, never a birth to come.
TEST_F(ClientiWindow, ATwoDigitYearIsReadAsTheDateKindSays)
{
    cliente({{"Cognome", "DE' CONTI"}, {"DataNascita", QDate(1970, 1, 1)}});
    frmClienti *w = showForm<frmClienti>();
    // The reading of two digits depends on today's date, so the expected years are worked out from
    // it and not written as fixed numbers.
    const int anno = QDate::currentDate().year();
    using testsupport::annoDiNascita;
    using testsupport::annoDiScadenza;
    // A birth on New Year's Day of next year's two digits: a century ago.
    const QByteArray annoProssimo = QDate(anno + 1, 1, 1).toString("ddMMyy").toLatin1();
    // With 2026 as the current year, annoProssimo is "010127" and the birth must be read as 1927,
    // not 2027. The case keeps just a pointer into that byte array, so the array has to live as
    // long as casi is used.
    const struct {
        int casella;
        const char *campo;
        const char *digitato;
        QDate giorno;
    } casi[] = {
        {14, "ScadenzaDocumento", "311230", QDate(annoDiScadenza(30), 12, 31)},
        {16, "ScadenzaCarta", "31/12/45", QDate(annoDiScadenza(45), 12, 31)},
        {3, "DataNascita", "010199", QDate(annoDiNascita(99), 1, 1)},
        {3, "DataNascita", annoProssimo.constData(), QDate(annoDiNascita((anno + 1) % 100), 1, 1)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        w->cmdModifica->click();
        w->txtFields(c.casella)->selectAll();
        QTest::keyClicks(w->txtFields(c.casella), c.digitato);
        messages().clear();
        w->cmdAggiorna->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        // The full year is compared in the box as well as in the table, so the operator sees which
        // century was taken.
        EXPECT_EQ(w->txtFields(c.casella)->text(), c.giorno.toString("dd/MM/yyyy"));
        EXPECT_EQ(regtest::firstValue(kDb, kTab, c.campo).toDate(), c.giorno);
    }
}

// Keys typed in the list neither edit a customer nor move to another: with
// a half-typed customer on screen nothing is written and nothing is told.
TEST_F(ClientiWindow, TypingInTheListNeitherEditsNorMoves)
{
    for (const char *d : {"1 ALFA SRL", "2 BETA SRL", "BETA SPA"})
        cliente({{"Denominazione", d}});
    frmClienti *w = showForm<frmClienti>();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (bool modifica : {false, true}) {
        SCOPED_TRACE(modifica ? "in modifica" : "in consultazione");
        // Both passes use the same window and start from the first record, which is the row the
        // checks below expect to find unmoved.
        w->datPrimaryRS->moveFirst();
        if (modifica) {
            w->cmdModifica->click();
            // Left unsaved on purpose of the check: an attempt to store this date would raise a
            // message, so an empty message list shows that the keys in the list did not try.
            w->txtFields(3)->setText("31/02/1980");
        }
        w->DBGrid1->setFocus();
        messages().clear();
        // A Qt item view normally jumps to a row whose text begins with the keys typed. Here 2 and
        // B begin the names of the other two rows, 9 begins none, and the blank could act on the
        // current cell.
        for (const char *tasti : {"2", "B", "9", " "})
            QTest::keyClicks(w->DBGrid1, tasti);
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        EXPECT_EQ(w->datPrimaryRS->caption(), "Record: 1");
        EXPECT_EQ(w->txtFields(18)->text(), "1 ALFA SRL");
        EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(stored("Denominazione"), (QStringList{"1 ALFA SRL", "2 BETA SRL", "BETA SPA"}));
        if (modifica) {
            EXPECT_EQ(w->txtFields(3)->text(), "31/02/1980");
        }
    }
}

// Closing on a customer being added: untouched it goes silently; touched the
// operator is asked, and every answer holds, even after a refused date (a
// second close asks again rather than drop what was typed).
TEST_F(ClientiWindow, ClosingOnATypedCustomerAsksAndEveryAnswerHolds)
{
    // risposte holds the answers given to the questions, chiusa what close() must return, and
    // salvati the surnames the table must hold afterwards. With the refused date the answer is yes
    // and still the window stays open, since the save did not go through.
    const struct {
        const char *caso;
        const char *data; // nullptr: nothing typed
        QList<int> risposte;
        bool chiusa;
        QStringList salvati;
    } casi[] = {
        {"non toccato", nullptr, {}, true, {}},
        {"No", "01/01/1980", {vb::No}, true, {}},
        {"Annulla", "01/01/1980", {vb::Cancel}, false, {}},
        {"Sì", "01/01/1980", {vb::Yes}, true, {"ROSSI"}},
        {"Sì su una data rifiutata", "31/02/1980", {vb::Yes}, false, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        frmClienti *w = showForm<frmClienti>();
        w->cmdInserisci->click();
        if (c.data) {
            QTest::keyClicks(w->txtFields(30), "ROSSI");
            QTest::keyClicks(w->txtFields(3), c.data);
        }
        messages().clear();
        // The answers have to be queued before close(), because the question is raised and
        // answered while that call is running.
        testsupport::answerNext(c.risposte);
        EXPECT_EQ(w->close(), c.chiusa);
        QStringList domande;
        for (const auto &m : messages())
            domande << m.text;
        // value(0) of an empty list is an empty string, so the untouched customer, for whom no
        // question may appear, is checked by the same line.
        EXPECT_EQ(domande.value(0), c.data ? "Salvare ???" : "") << domande.join('|').toStdString();
        EXPECT_EQ(stored("Cognome"), c.salvati);
        if (!c.chiusa) {
            EXPECT_EQ(w->txtFields(30)->text(), "ROSSI");
            EXPECT_EQ(w->txtFields(3)->text(), QString::fromUtf8(c.data));
            // Closed again: asked again, never dropped unasked.
            messages().clear();
            // Answering no is what lets the window go this time: the wrong date no longer matters
            // once the record is given up.
            testsupport::answerNext({vb::No});
            EXPECT_TRUE(w->close());
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages()[0].text, "Salvare ???");
        }
        unloadForm<frmClienti>();
        // Each case compares the whole column of surnames, so a row stored by one of them must not
        // be there for the next.
        Database::open(kDb)->execute("delete from [Clienti]");
    }
}

namespace {

// A save the register refuses leaves the operator where the fault is: the
// focus in the box named, and the list highlighting the customer being
// edited, whichever row it stands on and whatever else was typed; a new
// customer, on no row yet, leaves no other customer highlighted, and once
// stored it is the one highlighted.
TEST_F(ClientiWindow, ARefusedSaveFocusesTheNamedBoxAndTheListKeepsTheCustomer)
{
    // Row r of the list holds cognomi[r], so the row chosen in a case also fixes the surname
    // expected there.
    const QStringList cognomi = {"BIANCHI", "D'AMICO", "ESPOSITO", "FERRARI", "GALLO"};
    for (const QString &c : cognomi)
        cliente({{"Cognome", c}, {"Nome", "Niccolò"}});
    // riga counts from 0. For a new customer it is the row current before the insert, which must
    // lose its highlight.
    const struct {
        int riga;
        bool nuovo;
        int casella;
        const char *testo;
    } casi[] = {
        {0, false, 3, "31/02/1980"}, {2, false, 3, "32/13/1980"}, {4, false, 16, "13/2026"},
        {3, false, 14, "ieri"},      {2, true, 3, "31/02/1980"},  {0, true, 16, "13/2026"},
    };
    frmClienti *w = showForm<frmClienti>();
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.testo) + (c.nuovo ? ", new" : ", edited"));
        ASSERT_TRUE(w->datPrimaryRS->setAbsolutePosition(c.riga));
        // For an existing customer the surname is read once the position has moved and before the
        // edit opens, and is later written back unchanged.
        const QString cognome = c.nuovo ? QStringLiteral("ZANETTI DE' MEDICI") : w->txtFields(30)->text();
        (c.nuovo ? w->cmdInserisci : w->cmdModifica)->click();
        // A second field is changed too, so that the edit holds more than the wrong date when the
        // save is refused.
        w->txtFields(5)->setText(QStringLiteral("333 1234567"));
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        w->txtFields(30)->setText(cognome);
        messages().clear();
        w->cmdAggiorna->click();
        testsupport::pump();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith("Data non valida")) << messages()[0].text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->txtFields(c.casella));
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        EXPECT_EQ(w->txtFields(30)->text(), cognome);
        EXPECT_EQ(stored("Cognome"), cognomi);
        if (c.nuovo) {
            // No row belongs to the unsaved customer, so a highlight left on the earlier row would
            // point at somebody else.
            EXPECT_TRUE(w->DBGrid1->selectionModel()->selectedIndexes().isEmpty());
            // Put right and stored, the new customer is the one highlighted.
            w->txtFields(c.casella)->clear();
            w->cmdAggiorna->click();
            ASSERT_TRUE(w->DBGrid1->currentIndex().isValid());
            // Column 1 is the surname. The row is taken from the grid itself, so this checks that
            // the highlighted customer is the one just stored.
            EXPECT_EQ(w->DBGrid1->cellText(w->DBGrid1->currentIndex().row(), 1), cognome);
            // Takes the new customer out again, so that the next case finds the same five surnames
            // in the table.
            w->datPrimaryRS->remove();
            w->datPrimaryRS->moveFirst();
            continue;
        }
        ASSERT_TRUE(w->DBGrid1->currentIndex().isValid());
        EXPECT_EQ(w->DBGrid1->currentIndex().row(), c.riga);
        EXPECT_EQ(w->DBGrid1->cellText(c.riga, 1), cognome);
        // Puts the record's values back in the boxes in place of what was typed, so that the save
        // after it can close the edit and cmdModifica is enabled again for the next case.
        w->datPrimaryRS->updateControls();
        w->cmdAggiorna->click();
    }
}

} // namespace

// The country box keeps only entries of its list: a code or an entry in any
// case becomes the entry; anything else is refused naming the box, on Salva
// and on a move alike, and kept on screen.
TEST_F(ClientiWindow, TheCountryBoxTakesOnlyEntriesOfItsList)
{
    // " sm " is trimmed and matched as a code, and "de - germania" matches whatever its case. "IT
    // ITALIA" lacks the separator, "ITALIA" is a name without its code, and "XX - ALTROVE" has the
    // right form but is not in the list, so the three are refused. An empty country is allowed.
    const struct {
        const char *digitato;
        const char *registrato; // nullptr: refused
    } casi[] = {
        {"IT - ITALIA", "IT - ITALIA"}, {"de - germania", "DE - GERMANIA"},
        {" sm ", "SM - SAN MARINO"},    {"", ""},
        {"IT ITALIA", nullptr},         {"ITALIA", nullptr},
        {"XX - ALTROVE", nullptr},
    };
    frmClienti *w = showForm<frmClienti>();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(30), "D'ALESSANDRO");
        w->Combo1->setEditText(QString::fromUtf8(c.digitato));
        messages().clear();
        w->cmdAggiorna->click();
        // The surname is passed as a parameter, so its apostrophe needs no doubling in the SQL
        // text.
        auto rs = Database::open(kDb)->openRecordset("select * from [Clienti] where [Cognome] = ?",
                                                     RecordsetType::Snapshot, {"D'ALESSANDRO"});
        if (c.registrato) {
            EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
            ASSERT_FALSE(rs->eof());
            EXPECT_EQ(StrNonNull(rs->value("Nazione")), QString::fromUtf8(c.registrato));
        } else {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages()[0].text, QStringLiteral("La NAZIONE «%1» non è nell'elenco: scegliere una "
                                                         "nazione dell'elenco !!!")
                                              .arg(QString::fromUtf8(c.digitato)));
            EXPECT_TRUE(rs->eof());
            EXPECT_EQ(w->Combo1->currentText(), QString::fromUtf8(c.digitato));
            // Dropped, as the operator would after the refusal.
            w->Combo1->setEditText("IT - ITALIA");
            // With a listed country the save closes the edit; left open, it would keep
            // cmdInserisci disabled for the next case. The row stored here goes with the delete
            // below.
            w->cmdAggiorna->click();
        }
        Database::open(kDb)->execute("delete from [Clienti] where [Cognome] = ?", {"D'ALESSANDRO"});
        // The row was deleted straight in the database, so the window has to read its records
        // again before the next insert.
        w->datPrimaryRS->refresh();
    }
}

// A VAT number, a fiscal code and a recipient code in their one form, typed
// or pasted: the box shows it as typed, the save stores it (a VAT number
// without its NAZIONE's letters) and the box shows what is stored. Another
// country's letters and a recipient code no electronic invoice can carry
// are refused naming the boxes, nothing stored.
TEST_F(ClientiWindow, IdentificativiInUnaFormaSola)
{
    // Written past the window, so the values can be in a form the window itself does not save:
    // small letters, a country prefix and a blank.
    cliente({{"Cognome", "VERDI"}, {"PIva", "it 01234567897"}, {"CFisc", "vrdgpp80a01h501u"}});
    frmClienti *w = showForm<frmClienti>();
    // A value stored before reads back in its form.
    EXPECT_EQ(w->txtFields(casellacliente::PIva)->text(), "01234567897");
    EXPECT_EQ(w->txtFields(casellacliente::CFisc)->text(), "VRDGPP80A01H501U");

    // mostrato is what the box reads before the save, memorizzato what the table holds after it.
    // "de 123 456 789" is shown as DE123456789 and stored as 123456789, DE being the letters of
    // its country. CHE123456789 is stored whole. UFABC1 has six characters and is refused, while
    // the seven of 0000000 and XXXXXXX pass.
    const struct {
        const char *nome;
        const char *nazione;
        QString piva;
        bool incollato;
        const char *dest;
        QString mostrato, memorizzato; // memorizzato empty: refused
        QStringList caselle;
    } casi[] = {
        {"Italian VAT typed with its letters",
         "IT - ITALIA",
         "it 01234567897",
         false,
         "0000000",
         "IT01234567897",
         "01234567897",
         {}},
        {"German VAT pasted with blanks",
         "DE - GERMANIA",
         "de 123 456 789",
         true,
         "XXXXXXX",
         "DE123456789",
         "123456789",
         {}},
        {"Swiss number keeps its letters",
         "CH - SVIZZERA",
         "che 123 456 789",
         true,
         "XXXXXXX",
         "CHE123456789",
         "CHE123456789",
         {}},
        {"another country's letters",
         "IT - ITALIA",
         "DE123456789",
         false,
         "0000000",
         "DE123456789",
         {},
         {"\"PARTITA IVA\"", "\"NAZIONE\""}},
        {"a public office's code",
         "IT - ITALIA",
         "01234567897",
         false,
         "UFABC1",
         "01234567897",
         {},
         {"\"CODICE DESTINATARIO\""}},
    };
    // Starts at 1 for VERDI. Each case adds one, the refused ones too, since they are mended and
    // then saved.
    int memorizzati = 1;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        messages().clear();
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(30), "ROSSI");
        w->Combo1->setCurrentIndex(w->Combo1->findText(QString::fromUtf8(c.nazione)));
        // findText gives -1 for a country that is not in the list. Stopping here keeps that from
        // looking like a fault of the VAT number.
        ASSERT_GE(w->Combo1->currentIndex(), 0);
        w->txtFields(casellacliente::CodiceDest)->setText(QString::fromUtf8(c.dest));
        QLineEdit *piva = w->txtFields(casellacliente::PIva);
        piva->setFocus();
        if (c.incollato) {
            QGuiApplication::clipboard()->setText(c.piva);
            QTest::keySequence(piva, QKeySequence::Paste);
            QGuiApplication::clipboard()->clear();
        } else {
            QTest::keyClicks(piva, c.piva);
        }
        // Blanks and small letters are gone before the save, in the same way for keys and for a
        // paste.
        EXPECT_EQ(piva->text(), c.mostrato);
        w->cmdAggiorna->click();
        if (c.memorizzato.isEmpty()) {
            ASSERT_EQ(messages().size(), 1);
            for (const QString &casella : c.caselle)
                EXPECT_TRUE(messages()[0].text.contains(casella)) << messages()[0].text.toStdString();
            EXPECT_EQ(stored("Cognome").size(), memorizzati);
            EXPECT_FALSE(pulsantiDiUscitaAttivi(w));
            EXPECT_EQ(piva->text(), c.mostrato) << "what was typed stays";
            // Mended, the save goes through.
            messages().clear();
            // Both boxes are mended whichever was refused. The Italian number suits the refused
            // cases because both have IT - ITALIA as their country.
            piva->setText(QStringLiteral("01234567897"));
            w->txtFields(casellacliente::CodiceDest)->setText(QStringLiteral("0000000"));
            w->cmdAggiorna->click();
            EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
            ++memorizzati;
            continue;
        }
        EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
        ++memorizzati;
        // The highest IdCliente is taken as the row just saved, which holds as long as the numbers
        // grow with each insert.
        EXPECT_EQ(Database::open(kDb)
                      ->scalar(QStringLiteral("select PIva from Clienti where IdCliente = (select "
                                              "max(IdCliente) from Clienti)"))
                      .toString(),
                  c.memorizzato);
        // After the save the box follows the table: IT01234567897, as typed, now reads
        // 01234567897.
        EXPECT_EQ(piva->text(), c.memorizzato);
    }
}
