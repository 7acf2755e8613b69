// The dossier window on a real database: numbering, saving with its dates and
// sold flag, cost sums, lire tooltips, keyboard moves and the invoice-tab lock.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "AnniDueCifre.h"
#include "DataControl.h"
#include "Form.h"
#include "Format.h"
#include "Importo.h"
#include "MsgBox.h"
#include "PraticaTestUtil.h"
#include "SSTab.h"
#include "VerificaCaselle.h"

using namespace praticatest;
using testsupport::messages;

namespace {

// Drives the dossier window as an operator would, then reads the Pratica table back, so that what
// is shown, stored and asked can be compared. A test typically adds rows with addPratica, opens
// the window with apri or nuovaPratica, changes boxes, saves or leaves, and checks with campo,
// contaPratiche and messages(). Answers must be queued with answerNext before the action that
// asks, and old messages cleared before new ones are counted. The fixture's salva(w) clicks
// Command(1), while w->salva() calls the window directly and returns whether the save went
// through. Text set with setText bypasses the keyboard, so tests about typing send key events to
// the focused box.
class PraticaWindow : public PraticaTest
{
protected:
    // Types into a box as the operator does and saves with "SALVA".
    void salva(frmPratica *w) { w->Command(1)->click(); }
};

} // namespace

// --- Numbering ----------------------------------------------------------------

TEST_F(PraticaWindow, NewDossierOnEmptyTableIsNumberOneDatedTodayAndStoredBySalva)
{
    frmPratica *w = form<frmPratica>();
    w->nuovaPratica();
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(w->Text(1)->text(), "1");
    EXPECT_EQ(w->txtFields(33)->text(), oggi);
    EXPECT_EQ(w->Text(10)->text(), "1");
    // Number and date are on screen already, yet the table is still empty: starting a dossier
    // reserves no row, and the record first appears with the save.
    EXPECT_EQ(contaPratiche(), 0);

    ASSERT_TRUE(w->salva()) << messaggi();
    const QVariantMap p = ultimaPratica({"NumRif", "DataPratica1", "DataPratica", "IdPratica"});
    EXPECT_EQ(contaPratiche(), 1);
    EXPECT_EQ(p.value("NumRif").toInt(), 1);
    EXPECT_EQ(p.value("DataPratica1").toString(), oggi);
    // After the save the data control must stand on the stored record in Edit mode. Left in the
    // adding state, the second save further down would create a second dossier instead of changing
    // this one.
    ASSERT_NE(w->datPrimaryRS()->recordset(), nullptr);
    EXPECT_EQ(w->datPrimaryRS()->recordset()->value("IdPratica"), p.value("IdPratica"));
    EXPECT_EQ(w->datPrimaryRS()->recordset()->editMode(), EditMode::Edit);

    // Saved again, it stays one dossier.
    w->txtFields(27)->setText("AB123CD");
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(contaPratiche(), 1);
    EXPECT_EQ(campo(p.value("IdPratica"), "Targa"), QVariant(QString("AB123CD")));
}

TEST_F(PraticaWindow, NewDossierFollowsTheLastRecordOfTheWholeTableWhenSaved)
{
    // The highest number is deliberately not in the last row: with 50, 7 and 41 stored in that
    // order, the next number is 41 + 1 = 42, not 51, and not 8 from the dossier on screen.
    addPratica({{"NumRif", 50}, {"Targa", "AA111AA"}});
    const QVariant aperta = addPratica({{"NumRif", 7}, {"Targa", "BB222BB"}});
    addPratica({{"NumRif", 41}, {"Targa", "CC333CC"}});

    // The window shows one dossier chosen from a list: the number still
    // comes from the last record of the table, whatever stands before it.
    frmPratica *w = apri(aperta);
    ASSERT_EQ(w->txtFields(27)->text(), "BB222BB");
    w->nuovaPratica();
    EXPECT_EQ(w->Text(1)->text(), "42");
    EXPECT_EQ(w->txtFields(27)->text(), "");
    // The dossier that was open keeps its plate: clearing the boxes for a new one must not be
    // written back to the record they showed before.
    EXPECT_EQ(campo(aperta, "Targa"), QVariant(QString("BB222BB")));

    // Another dossier stored meanwhile: the save takes the number after it.
    addPratica({{"NumRif", 42}, {"Targa", "DD444DD"}});
    // The number shown is provisional. It is worked out again on saving, so with 42 now taken in
    // the last row the dossier is stored as 43 and the box is updated to match.
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(ultimaPratica({"NumRif"}).value("NumRif").toInt(), 43);
    EXPECT_EQ(w->Text(1)->text(), "43");

    w->nuovaPratica();
    EXPECT_EQ(w->Text(1)->text(), "44");
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(ultimaPratica({"NumRif"}).value("NumRif").toInt(), 44);
    // Four rows came from addPratica and two from the window's saves, so neither save overwrote a
    // row or added a spare one.
    EXPECT_EQ(contaPratiche(), 6);
}

TEST_F(PraticaWindow, NewDossierLeftUntouchedStoresNothing)
{
    frmPratica *w = form<frmPratica>();
    w->nuovaPratica();
    w->nuovaPratica(); // a second press drops the first
    // The number is still 1 after the second press because the dropped dossier left no row behind
    // to count from.
    EXPECT_EQ(w->Text(1)->text(), "1");
    EXPECT_TRUE(w->unload());
    testsupport::pump();
    EXPECT_EQ(contaPratiche(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

// Tabbing through a new dossier writes its sums into SPESE TOTALI and
// PREZZO ESPOSTO, which is no typing: closed, it asks nothing and stores nothing.
TEST_F(PraticaWindow, NewDossierTabbedThroughAsksNothingAndStoresNothing)
{
    frmPratica *w = form<frmPratica>();
    w->nuovaPratica();
    w->show();
    // Tab goes to whichever widget has the focus at that moment, and just while it belongs to this
    // window. If the window never gets the focus this loop does nothing, which is why the
    // focus-out events below are sent to the cost boxes directly.
    for (int i = 0; i < 150; ++i)
        if (QWidget *f = QApplication::focusWidget(); f && f->window() == w)
            QTest::keyClick(f, Qt::Key_Tab);
    for (int costo : {61, 43, 44, 45, 63})
        lasciaCasella(w->txtFields(costo));
    // Empty costs add up to zero, shown as 0,00. The two sums being filled proves that the
    // calculation ran, so the touched() check that follows means something: boxes written by the
    // program do not count as edits.
    EXPECT_EQ(w->txtFields(46)->text(), "0,00");
    EXPECT_EQ(w->txtFields(68)->text(), "0,00");
    EXPECT_FALSE(w->datPrimaryRS()->touched());
    messages().clear();
    EXPECT_TRUE(w->unload());
    testsupport::pump();
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(contaPratiche(), 0);
}

TEST_F(PraticaWindow, NewDossierTypedInAsksOnClose)
{
    struct Caso {
        int risposta;
        bool chiusa;
        int pratiche;
    };
    // Yes stores the dossier and closes, No closes with nothing stored, Cancel keeps the window
    // open with nothing stored. The last column is the row count expected in a table that starts
    // each case empty.
    const Caso casi[] = {{vb::Yes, true, 1}, {vb::No, true, 0}, {vb::Cancel, false, 0}};
    for (const Caso &c : casi) {
        frmPratica *w = form<frmPratica>();
        w->nuovaPratica();
        w->txtFields(27)->setText("AB123CD");
        messages().clear();
        // The answer has to be queued before unload(), because the question is asked and answered
        // inside that call.
        testsupport::answerNext({c.risposta});
        EXPECT_EQ(w->unload(), c.chiusa) << c.risposta;
        testsupport::pump();
        ASSERT_EQ(messages().size(), 1) << messaggi();
        EXPECT_EQ(messages().first().text, "La nuova pratica non è stata salvata.\nSalvarla ???");
        EXPECT_EQ(contaPratiche(), c.pratiche) << c.risposta;
        // After Cancel the window is still loaded with the typed plate. It is closed here with No,
        // so that the form asked for by a later case would not inherit this dossier.
        if (!c.chiusa) {
            EXPECT_EQ(w->txtFields(27)->text(), "AB123CD");
            testsupport::answerNext({vb::No});
            EXPECT_TRUE(w->unload());
            testsupport::pump();
        }
        // The Yes case leaves a row behind; without this the counts expected for No and Cancel
        // would be one too high.
        Database::open(pratiche())->execute("delete from Pratica");
    }
}

// --- Opening from a search list ---------------------------------------------------

TEST_F(PraticaWindow, OpenedFromAListFillsTheDateBoxesFromTheDateFields)
{
    // The text twin DataCarico1 holds 1/2/23 while the date field holds 1 February 2023. The box
    // must show 01/02/2023, which tells that it was filled from the date field and not from the
    // text.
    const QVariant id = addPratica({{"NumRif", 3},
                                    {"DataCarico", QDate(2023, 2, 1)},
                                    {"DataCarico1", "1/2/23"},
                                    {"DataImmatricolazione", QDate(2019, 6, 30)},
                                    {"DataCdp", QDate(2023, 3, 4)}});
    frmPratica *w = form<frmPratica>();
    w->apriPratica(id, "3");
    EXPECT_EQ(w->txtFields(52)->text(), "01/02/2023");
    EXPECT_EQ(w->txtFields(65)->text(), "30/06/2019");
    EXPECT_EQ(w->txtFields(83)->text(), "04/03/2023");
    EXPECT_EQ(w->Text(10)->text(), "3");
    EXPECT_TRUE(w->isVisible());

    // The unbound registration box does not carry over into the next dossier.
    const QVariant senza = addPratica({{"NumRif", 4}});
    w->apriPratica(senza, "2");
    EXPECT_EQ(w->txtFields(65)->text(), "");
    ASSERT_TRUE(w->salva()) << messaggi();
    // The check after saving matters as much as the empty box: a date left over from the previous
    // dossier would be written into this one, since the save stores that box without a binding.
    EXPECT_FALSE(campo(senza, "DataImmatricolazione").isValid());
}

// --- Dates written on save ------------------------------------------------------------

TEST_F(PraticaWindow, SaveWritesEachDateFieldFromItsBox)
{
    // The registration date is stored beforehand so that the empty box in the table below has
    // something to erase; on a blank field, writing nothing and clearing would look the same.
    const QVariant id = addPratica({{"NumRif", 1}, {"DataImmatricolazione", QDate(2010, 1, 1)}});
    frmPratica *w = apri(id);
    struct Caso {
        const char *box;
        const char *testo;
        const char *campo;
        QVariant atteso;
    };
    // Boxes are read day first, so 1/2/2020 is 1 February. RepertorioAcquisto is the odd one out:
    // it takes its text as it stands, without being read as a date.
    const Caso casi[] = {
        {"txtFields(33)", "1/2/2020", "DataPratica", QDate(2020, 2, 1)},
        {"txtFields(41)", "PROT-9", "RepertorioAcquisto", QString("PROT-9")},
        {"txtFields(52)", "02/02/2020", "DataCarico", QDate(2020, 2, 2)},
        {"txtFields(60)", "03/02/2020", "DataFatturaAcquisto", QDate(2020, 2, 3)},
        {"txtFields(65)", "", "DataImmatricolazione", QVariant()},
        {"txtFields(69)", "04/02/2020", "DataScadenzaGaranzia", QDate(2020, 2, 4)},
        {"txtFields(70)", "05/02/2020", "DataScadenzaRevisione", QDate(2020, 2, 5)},
        {"txtFields(71)", "06/02/2020", "DataScadenzaBollo", QDate(2020, 2, 6)},
        {"txtFields(72)", "30/04/2020", "DataScadenzaEsenzione", QDate(2020, 4, 30)},
        {"txtFields(74)", "05/03/2021", "DataVendita", QDate(2021, 3, 5)},
        {"txtFields(75)", "15/03/2021", "DataFattVendita", QDate(2021, 3, 15)},
        {"txtFields(80)", "20/03/2021", "DataPassaggio", QDate(2021, 3, 20)},
        {"txtFields(88)", "31/8/2021", "DataScadenzaComunicazione", QDate(2021, 8, 31)},
        {"txtDataNascita", "3/4/1970", "NascitaIntestatario", QDate(1970, 4, 3)},
    };
    // The boxes are filled together and saved once, so a date written into a neighbour's field
    // shows up when the fields are read back one by one.
    for (const Caso &c : casi)
        box(w, c.box)->setText(c.testo);
    salva(w);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    for (const Caso &c : casi)
        EXPECT_EQ(campo(id, c.campo), c.atteso) << c.campo;
    // The text twins keep the text as typed.
    EXPECT_EQ(campo(id, "DataVendita1"), QVariant(QString("05/03/2021")));
    // The same box feeds two fields: DataPratica gets the date 1 February 2020, while this one
    // keeps 1/2/2020 without padding the day and month.
    EXPECT_EQ(campo(id, "DataPratica1"), QVariant(QString("1/2/2020")));
}

TEST_F(PraticaWindow, ABoxThatHoldsNoDateStopsTheSaveAndNamesTheBox)
{
    const QVariant id = addPratica({{"NumRif", 1},
                                    {"DataPratica", QDate(2019, 1, 1)},
                                    {"DataVendita", QDate(2019, 5, 5)},
                                    {"Modello", "PANDA"}});
    frmPratica *w = apri(id);
    // The valid date, the emptied date and the new model surround the one bad value. Any of them
    // found in the record after the refusal would mean that the save had written before checking
    // the whole window.
    w->txtFields(33)->setText("02/02/2022");
    w->txtFields(69)->setText("fine mese");
    w->txtFields(74)->setText("");
    w->Text(7)->setText("PUNTO");

    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_TRUE(messages().first().text.contains("SCADENZA GAR.")) << messages().first().text.toStdString();
    EXPECT_TRUE(messages().first().text.contains("fine mese"));
    // Nothing at all was stored: neither the dates before the bad one nor the boxes.
    EXPECT_EQ(campo(id, "DataPratica"), QVariant(QDate(2019, 1, 1)));
    EXPECT_EQ(campo(id, "DataVendita"), QVariant(QDate(2019, 5, 5)));
    EXPECT_EQ(campo(id, "Modello"), QVariant(QString("PANDA")));
    // Mended, the same dossier is stored whole.
    w->txtFields(69)->setText("31/12/2022");
    // With the bad box mended the earlier edits go through too: the refusal left them on screen,
    // so the model becomes PUNTO and the emptied sale date is cleared in the record.
    EXPECT_TRUE(w->salva());
    EXPECT_EQ(campo(id, "DataScadenzaGaranzia"), QVariant(QDate(2022, 12, 31)));
    EXPECT_EQ(campo(id, "Modello"), QVariant(QString("PUNTO")));
    EXPECT_FALSE(campo(id, "DataVendita").isValid());
}

// A two-digit year typed in an expiry is ahead, in the buyer's birth date
// behind, in any other date as always: in the box once left and in the
// record alike.
TEST_F(PraticaWindow, TwoDigitYearsReadAsTheDateKindSays)
{
    using testsupport::annoDiNascita;
    using testsupport::annoDiScadenza;
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    struct Caso {
        const char *box;
        const char *digitato;
        const char *campo;
        QDate atteso;
    };
    // The expected years for expiry and birth dates come from helpers, so the century is not fixed
    // here. The last row is the contrast: 30 in an ordinary date is 1930. Digits without
    // separators, such as 311230, are read as day, month, year.
    const Caso casi[] = {
        {"txtFields(69)", "311230", "DataScadenzaGaranzia", QDate(annoDiScadenza(30), 12, 31)},
        {"txtFields(70)", "1/6/99", "DataScadenzaRevisione", QDate(annoDiScadenza(99), 6, 1)},
        {"txtFields(71)", "010145", "DataScadenzaBollo", QDate(annoDiScadenza(45), 1, 1)},
        {"txtFields(88)", "31/8/40", "DataScadenzaComunicazione", QDate(annoDiScadenza(40), 8, 31)},
        {"txtDataNascita", "020228", "NascitaIntestatario", QDate(annoDiNascita(28), 2, 2)},
        {"txtFields(33)", "311230", "DataPratica", QDate(1930, 12, 31)},
    };
    for (const Caso &c : casi) {
        QLineEdit *b = box(w, c.box);
        b->clear();
        QTest::keyClicks(b, c.digitato);
        // Leaving the box is what rewrites the typed digits as a full date. The save that follows
        // then reads the four-digit form, and the last loop checks that the same year reached the
        // record.
        lasciaCasella(b);
        EXPECT_EQ(b->text(), dataconv::formatDate(c.atteso)) << c.box;
    }
    salva(w);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    for (const Caso &c : casi)
        EXPECT_EQ(campo(id, c.campo), QVariant(c.atteso)) << c.campo;
}

// The running sums read each cost as SALVA does: a value it would refuse,
// typed so far, leaves them as they were before the box was typed in; a
// refused value is named and selected, so the next key replaces it.
TEST_F(PraticaWindow, CostSumsTakeOnlyWhatSalvaTakes)
{
    // The dossier starts with a purchase price of 1.000,00 and a transport cost of 50,00. Typing
    // 10 as the transfer cost gives 10 + 50 = 60,00 of expenses and 1.000 + 60 = 1.060,00 as the
    // price shown.
    const QVariant id = addPratica({{"NumRif", 1},
                                    {"PrezzoAcquisto", QVariant::fromValue(Currency::fromCents(100000))},
                                    {"PrezzoTrasporto", QVariant::fromValue(Currency::fromCents(5000))}});
    frmPratica *w = apri(id);
    w->show();
    QApplication::setActiveWindow(w);
    // Focus moves, key events and the selection checked below depend on the window being active,
    // so the test stops here if it does not become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QLineEdit *passaggio = w->txtFields(43);
    QLineEdit *spese = w->txtFields(46);
    QLineEdit *esposto = w->txtFields(68);
    verificacaselle::vaiAllaCasella(passaggio);
    passaggio->selectAll();
    QTest::keyClicks(passaggio, "10");
    EXPECT_EQ(spese->text(), "60,00");
    EXPECT_EQ(esposto->text(), "1.060,00");
    // Left and entered again: "as they were" is what the box held then.
    verificacaselle::vaiAllaCasella(w->txtFields(44));
    verificacaselle::vaiAllaCasella(passaggio);
    // One value has a blank inside, the other a sign with no whole digits. Both must leave the
    // sums at 60,00 and 1.060,00, the figures for the 10 that the box held when it was entered,
    // even though the box now shows something else.
    for (const char *rifiutato : {"1 234,56", "-,5"}) {
        SCOPED_TRACE(rifiutato);
        messages().clear();
        passaggio->selectAll();
        QTest::keyClicks(passaggio, rifiutato);
        EXPECT_EQ(spese->text(), "60,00");
        EXPECT_EQ(esposto->text(), "1.060,00");
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1) << messaggi();
        EXPECT_TRUE(messages().first().text.contains("\"COSTO PASSAGGIO\"")) << messaggi();
        // The refused save brings the operator back to the box with the whole text selected. The
        // second value and the final amount are typed over it.
        EXPECT_EQ(QApplication::focusWidget(), passaggio);
        EXPECT_EQ(passaggio->selectedText(), rifiutato);
    }
    // There is no selectAll here on purpose: the selection left by the refused save must let the
    // first key replace the old text. Then 1.234,56 + 50 = 1.284,56, and with the purchase price
    // 2.284,56.
    QTest::keyClicks(passaggio, "1234,56");
    EXPECT_EQ(passaggio->text(), "1234,56");
    EXPECT_EQ(spese->text(), "1.284,56");
    EXPECT_EQ(esposto->text(), "2.284,56");
    EXPECT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(campo(id, "TotaliSpese").value<Currency>(), Currency::fromCents(128456));
}

TEST_F(PraticaWindow, BadDirectDateOrAmountStopsTheSave)
{
    const QVariant id =
        addPratica({{"NumRif", 1}, {"PrezzoAcquisto", QVariant::fromValue(Currency::fromCents(100000))}});
    frmPratica *w = apri(id);
    // The month and year are plausible and just the day is impossible, so a check of the shape
    // alone would let this through.
    w->txtFields(84)->setText("32/01/2022");
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_TRUE(messages().last().text.contains("DATA ATTO VENDITA"));

    w->txtFields(84)->setText("31/01/2022");
    // With the date mended the save gets as far as the amount. The messages are not cleared in
    // between, so the count grows to 2 and last() is the refusal of the amount.
    w->txtFields(61)->setText("mille");
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_TRUE(messages().last().text.contains("PREZZO ACQUISTO"));
    // The price is still the stored 1.000,00: text that is no amount must not turn into zero or an
    // empty field.
    EXPECT_EQ(campo(id, "PrezzoAcquisto").value<Currency>(), Currency::fromCents(100000));
}

TEST_F(PraticaWindow, ARefusedSaveSaysSo)
{
    const QVariant id = addPratica({{"NumRif", 1}, {"Modello", "PANDA"}});
    frmPratica *w = apri(id);
    // The triggers are installed after the row is added and opened, because from here on inserts
    // and updates on the table are aborted, including those of addPratica.
    refuseWrites(pratiche(), "Pratica");
    w->Text(7)->setText("PUNTO");
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_TRUE(messages().first().text.contains("NON è stata salvata"))
        << messages().first().text.toStdString();
    EXPECT_EQ(campo(id, "Modello"), QVariant(QString("PANDA")));
    // The record keeps PANDA but the box keeps PUNTO, so the operator does not lose the edit and
    // can try again.
    EXPECT_EQ(w->Text(7)->text(), "PUNTO");
}

TEST_F(PraticaWindow, MemoBoxesKeepTheirLines)
{
    const QVariant id = addPratica({{"NumRif", 1}, {"Accessori", "Clima\r\nRadio"}});
    frmPratica *w = apri(id);
    ASSERT_NE(w->memo("Text4"), nullptr);
    // The stored \r\n becomes a plain \n in the widget. A stray \r left in the text would show up
    // in this comparison.
    EXPECT_EQ(w->memo("Text4")->toPlainText(), "Clima\nRadio");

    const struct {
        const char *box;
        const char *campo;
    } memo[] = {{"Text2", "Lavori"},
                {"Text4", "Accessori"},
                {"Text6", "Optional"},
                {"txtFields(42)", "TipoPagamento"},
                {"txtFields(89)", "NotePermuta"}};
    for (const auto &m : memo) {
        ASSERT_NE(w->memo(m.box), nullptr) << m.box;
        // The field name goes into the text so that two memos bound the wrong way round are told
        // apart, and the blank middle line checks that empty lines survive.
        w->memo(m.box)->setPlainText(QStringLiteral("%1 uno\n\ntre").arg(m.campo));
    }
    ASSERT_TRUE(w->salva()) << messaggi();
    for (const auto &m : memo)
        EXPECT_EQ(campo(id, m.campo), QVariant(QStringLiteral("%1 uno\r\n\r\ntre").arg(m.campo))) << m.box;

    // An emptied memo is stored as no value at all, not as an empty string; isValid() on the field
    // read back tells the two apart.
    w->memo("Text2")->clear();
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_FALSE(campo(id, "Lavori").isValid());

    // Reopening reads the record again, so the text seen now comes from the table with its \r\n
    // turned back into \n, not from what the widget still held.
    w->apriPratica(id, "2");
    EXPECT_EQ(w->memo("txtFields(89)")->toPlainText(), "NotePermuta uno\n\ntre");
    EXPECT_EQ(w->memo("Text2")->toPlainText(), "");
}

// A value pasted or typed with blanks at its ends is stored without them,
// whichever one-line box holds it; a memo keeps its text.
TEST_F(PraticaWindow, OneLineBoxesStoreNoBlankAtTheirEnds)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    const struct {
        const char *box;
        const char *dato;
        bool incollato;
        const char *campo;
        const char *salvato;
    } casi[] = {
        {"Text7", "Giulietta ", true, "Modello", "Giulietta"},
        {"txtFields(0)", "  R-12 ", true, "NumReg", "R-12"},
        {"txtCognome", " Bis ", false, "IntCognome", "Bis"},
        {"txtFields(22)", "\tFiat\t", true, "MarcaPermuta", "Fiat"},
    };
    for (const auto &c : casi) {
        QLineEdit *b = box(w, c.box);
        ASSERT_NE(b, nullptr) << c.box;
        b->selectAll();
        // Pasting and typing reach the box by different routes, and a tab can enter by paste where
        // a typed Tab key would move the focus, so the table says which route a value takes.
        if (c.incollato) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.dato));
            QTest::keySequence(b, QKeySequence::Paste);
        } else {
            QTest::keyClicks(b, QString::fromUtf8(c.dato));
        }
    }
    // One save covers the four boxes. What is compared afterwards is the field, so the test does
    // not say when the blanks are removed, just that they are gone once stored.
    ASSERT_TRUE(w->salva()) << messaggi();
    for (const auto &c : casi)
        EXPECT_EQ(campo(id, c.campo), QVariant(QString::fromUtf8(c.salvato))) << c.box;
}

// Pasted text: MODELLO keeps one line, the run of line breaks a blank; a
// memo box keeps its lines.
TEST_F(PraticaWindow, APastedLineBreakLeavesNoOneLineBoxButStaysInAMemo)
{
    const QVariant id = addPratica({{"NumRif", 1}, {"Marca", "Alfa Romeo"}});
    frmPratica *w = apri(id);
    auto *modello = w->findChild<QLineEdit *>(casellapratica::Modello);
    ASSERT_NE(modello, nullptr);
    const auto incolla = [](QWidget *box, const QString &testo) {
        QGuiApplication::clipboard()->setText(testo);
        QTest::keySequence(box, QKeySequence::Paste);
        // The clipboard is shared by the whole application, so it is emptied after the paste to
        // keep this text out of later ones.
        QGuiApplication::clipboard()->clear();
    };
    // Two line breaks in a row become one blank, not two, the control character disappears and the
    // final break leaves nothing at the end, giving exactly Giulietta Veloce.
    incolla(modello, QStringLiteral("Giulietta\r\n\r\nVeloce\x01\n"));
    EXPECT_EQ(modello->text(), "Giulietta Veloce");
    incolla(w->memo("Text4"), QStringLiteral("Clima\nRadio"));
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(campo(id, "Modello"), QVariant(QStringLiteral("Giulietta Veloce")));
    EXPECT_EQ(campo(id, "Accessori"), QVariant(QStringLiteral("Clima\r\nRadio")));
}

// Every box takes a value as its kind and field allow: kilometres a whole
// number as long as the field, plates and codes in their one form, texts
// the field's length, a pasted TAB a blank. What does not fit is refused
// naming the box, at the paste or at SALVA, never stored cut.
TEST_F(PraticaWindow, EachBoxStoresItsKindOrRefusesByName)
{
    struct Caso {
        const char *box;
        bool incollato;
        QString dato;
        const char *campo;
        QVariant salvato;     // what the field holds once SALVA stored it
        QString rifiuto = {}; // else the message, the box as it was
    };
    // Exactly the length that the box for MarcaPermuta accepts. The same text with one W more
    // makes 71 and is refused, so the pair pins the limit from both sides.
    const QString lungo = QString(70, QLatin1Char('W'));
    // Kilometres keep their dots and the dots count: 120.000 has 7 characters and fits, 1.234.567
    // has 9 and is refused. Codes lose their blanks before they are measured: 012 345 678 90 is 14
    // characters long but fits a limit of 11 as 01234567890. Plates are also put in capitals, so
    // ef 456 gh is stored as EF456GH.
    const Caso casi[] = {
        {"txtFields(55)", false, "120.000", "Km", QString("120.000")},
        {"txtFields(55)",
         false,
         "12mila",
         "Km",
         {},
         "Chilometri non validi nella casella \"KM\": 12mila !!!"},
        {"txtFields(55)",
         true,
         "1.234.567",
         "Km",
         {},
         "Testo incollato non preso. Chilometri non validi (al massimo 7 caratteri) nella casella \"KM\": "
         "1.234.567 !!!"},
        {"txtFields(19)", true, "ef 456 gh", "TargaPermuta", QString("EF456GH")},
        {"txtFields(10)", false, "rm 123456", "GiaTarga", QString("RM123456")},
        {"Text14", true, "rss mra 80a01 h501u", "CfNotaio", QString("RSSMRA80A01H501U")},
        {"txtFields(54)", true, "01234 567 897", "PIvaRivenditore", QString("01234567897")},
        // The supplier's VAT number is an Italian one; the buyer's box takes a fiscal code.
        {"txtFields(58)", true, "012 345 678 90", "PiFornitore", QString("01234567890")},
        {"txtFields(58)",
         true,
         "1234567890123456",
         "PiFornitore",
         {},
         "Il testo incollato è troppo lungo: non incollato nella casella \"PARTITA IVA\", che tiene al "
         "massimo 11 caratteri (sarebbero 16) !!!"},
        {"Text12", true, "RSSMRA80A01H501U", "PIvaIntestatario", QString("RSSMRA80A01H501U")},
        {"txtFields(22)", true, lungo, "MarcaPermuta", QString(lungo)},
        {"txtFields(22)",
         true,
         lungo + "W",
         "MarcaPermuta",
         {},
         "Il testo incollato è troppo lungo: non incollato nella casella \"VEICOLO MARCA\", che tiene al "
         "massimo 70 caratteri (sarebbero 71) !!!"},
        {"txtFields(11)", true, "Autosalone\tPaglia S.r.l.", "IntestatarioPermuta",
         QString("Autosalone Paglia S.r.l.")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.box) + " " + c.dato.toStdString());
        // Each case gets a fresh row without the field under test, so a refusal can be checked as
        // a field that is still empty.
        const QVariant id = addPratica({{"NumRif", 1}, {"Targa", "AB123CD"}, {"Marca", "CITROËN"}});
        frmPratica *w = apri(id);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto *box = w->findChild<QLineEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        verificacaselle::vaiAllaCasella(box);
        box->selectAll();
        messages().clear();
        if (c.incollato) {
            QGuiApplication::clipboard()->setText(c.dato);
            QTest::keySequence(box, QKeySequence::Paste);
        } else {
            QTest::keyClicks(box, c.dato);
        }
        // Pending events are handled before the save, so that whatever the paste or the typing set
        // off has run by the time SALVA is pressed.
        testsupport::pump();
        salva(w);
        testsupport::pump();
        if (c.rifiuto.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << messaggi();
            EXPECT_EQ(campo(id, c.campo), c.salvato);
        } else {
            // A refusal may come at the paste or at SALVA; the first message is compared,
            // whichever of the two raised it. The focus must still be in the box and its field
            // empty, which excludes a value stored cut.
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().first().text, c.rifiuto);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(campo(id, c.campo), QVariant());
        }
        // The window is closed while its record still exists; the table is emptied afterwards, so
        // the next case opens a new window on a new row.
        testsupport::closeAllForms();
        Database::open(pratiche())->execute("delete from Pratica");
    }
}

// --- Leaving the dossier with typed changes --------------------------------------------

TEST_F(PraticaWindow, LeavingStoresTypedChangesAsSalvaDoes)
{
    const QVariant altra = addPratica({{"NumRif", 9}});
    // Closed with "USCITA", or replaced by another dossier from a list.
    for (const bool uscita : {true, false}) {
        SCOPED_TRACE(uscita ? "USCITA" : "Visualizza");
        const QVariant id =
            addPratica({{"NumRif", 1}, {"DataVendita", QDate(2020, 1, 1)}, {"DataVendita1", "01/01/2020"}});
        frmPratica *w = apri(id);
        w->txtFields(74)->setText("10/12/2026");
        w->txtCognome()->setText("ROSSI");
        if (uscita) {
            w->Command(7)->click();
            testsupport::pump();
            EXPECT_FALSE(formLoaded<frmPratica>());
        } else {
            // Replacing the dossier must store the old one before loading the other. The other has
            // no sale date, so the empty box shows that the new record has been loaded and the
            // checks below read the old one from the table.
            ASSERT_TRUE(w->apriPratica(altra, "2"));
            EXPECT_EQ(w->txtFields(74)->text(), "");
        }
        EXPECT_TRUE(messages().isEmpty()) << messaggi();
        // The text and its date field agree, and the buyer makes it sold.
        EXPECT_EQ(campo(id, "DataVendita1"), QVariant(QString("10/12/2026")));
        EXPECT_EQ(campo(id, "DataVendita"), QVariant(QDate(2026, 12, 10)));
        // Venduta was not set when the row was added; it becomes true because the surname ROSSI
        // was typed, which shows that leaving runs the full save and not just a copy of the bound
        // boxes.
        EXPECT_EQ(campo(id, "Venduta"), QVariant(true));
    }
}

TEST_F(PraticaWindow, ChangesThatCannotBeStoredAreNeverStoredHalf)
{
    const QVariant id = addPratica({{"NumRif", 1}, {"Modello", "PANDA"}});
    frmPratica *w = apri(id);
    w->Text(7)->setText("PUNTO");
    // One valid change and one impossible date: the model alone could be stored, and the test
    // demands that it is not.
    w->txtFields(84)->setText("abc");

    // "No": the window stays with what was typed.
    testsupport::answerNext({vb::OK, vb::No});
    w->Command(7)->click();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_TRUE(messages().at(0).text.contains("DATA ATTO VENDITA"));
    // Its Sì drops the work: an Annulla stays beside No.
    EXPECT_EQ(messages().at(1).style & 7, vb::YesNoCancel);
    ASSERT_TRUE(formLoaded<frmPratica>());
    EXPECT_EQ(w->Text(7)->text(), "PUNTO");
    EXPECT_EQ(campo(id, "Modello"), QVariant(QString("PANDA")));

    // "Yes": the changes are dropped and the window closes.
    messages().clear();
    // OK answers the message naming the bad date and Yes agrees to drop the changes. The order
    // matters, because the refusal is shown before the question.
    testsupport::answerNext({vb::OK, vb::Yes});
    w->Command(7)->click();
    testsupport::pump();
    EXPECT_EQ(messages().size(), 2) << messaggi();
    EXPECT_FALSE(formLoaded<frmPratica>());
    EXPECT_EQ(campo(id, "Modello"), QVariant(QString("PANDA")));
    EXPECT_FALSE(campo(id, "DataRepertorioNotaio").isValid());
}

TEST_F(PraticaWindow, LeavingWithoutChangesWritesNothing)
{
    const QVariant id = addPratica({{"NumRif", 1}, {"Marca", "FIAT"}, {"SessoIntestatario", "F"}});
    const QVariant altra = addPratica({{"NumRif", 2}});
    frmPratica *w = apri(id);
    // With the triggers in place even an update that changes nothing would be refused and
    // reported. A silent exit therefore proves that no write was attempted, which comparing field
    // values could not show.
    refuseWrites(pratiche(), "Pratica");
    ASSERT_TRUE(w->apriPratica(altra, "2"));
    w->Command(7)->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmPratica>());
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

// --- Sold flag ---------------------------------------------------------------------

TEST_F(PraticaWindow, SoldFlagFollowsTheBuyerSurname)
{
    // The sale invoice number is filled as well, to show that it does not keep the flag up: with
    // the surname emptied the dossier is unsold again.
    const QVariant id = addPratica(
        {{"NumRif", 1}, {"IntCognome", "ROSSI"}, {"Venduta", true}, {"NumFatturaVendita", "12 2024"}});
    frmPratica *w = apri(id);
    struct Caso {
        const char *cognome;
        bool venduta;
    };
    // Marked sold by an invoice window, an empty surname clears it again.
    for (const Caso &c : {Caso{"", false}, Caso{"BIANCHI", true}, Caso{"   ", false}}) {
        w->txtCognome()->setText(c.cognome);
        ASSERT_TRUE(w->salva()) << messaggi();
        EXPECT_EQ(campo(id, "Venduta"), QVariant(c.venduta)) << "'" << c.cognome << "'";
        EXPECT_EQ(w->Check(3)->checkState(), c.venduta ? Qt::Checked : Qt::Unchecked);
    }
}

TEST_F(PraticaWindow, ProvinceListEntryIsStoredAsItsCode)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    // As the customer picker writes it.
    w->txtFields(30)->setText("AG - Agrigento");
    // The box is reduced to the code as soon as the text is set, before the save, so the operator
    // sees what will be stored.
    EXPECT_EQ(w->txtFields(30)->text(), "AG");
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(campo(id, "ProvIntestatario"), QVariant(QString("AG")));
}

// --- Cost sums and lire tooltips --------------------------------------------------------------

TEST_F(PraticaWindow, CostSumsWhenABoxIsLeft)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    const QHash<int, QString> testi = {{43, "100"}, {44, "50"}, {63, "0"}, {61, "1000"}, {45, "300"}};
    // Filling the boxes from the program starts no calculation. The sums below still have to be
    // empty until one of the right boxes is left.
    for (auto it = testi.cbegin(); it != testi.cend(); ++it)
        w->txtFields(it.key())->setText(it.value());

    lasciaCasella(w->txtFields(61));
    EXPECT_EQ(w->txtFields(46)->text(), "");
    EXPECT_EQ(w->txtFields(68)->text(), "");

    // A sum shows as an amount typed in its box would, and as the lists show it.
    lasciaCasella(w->txtFields(44));
    // Expenses are 100 + 50 + 0 = 150; the price shown adds the purchase price and the margin, 150
    // + 1.000 + 300 = 1.450. Leaving the purchase price alone just before had calculated nothing.
    EXPECT_EQ(w->txtFields(46)->text(), "150,00");
    EXPECT_EQ(w->txtFields(68)->text(), "1.450,00");

    // Changing the purchase price changes nothing until the margin is left.
    w->txtFields(61)->setText("2000");
    lasciaCasella(w->txtFields(61));
    EXPECT_EQ(w->txtFields(68)->text(), "1.450,00");
    // A false total is placed in the box to see what the price is made of. Leaving the margin
    // gives 2.000 + 150 + 300 = 2.450, so the costs are added again; using this 0 would have given
    // 2.300. The box itself is not rewritten.
    w->txtFields(46)->setText("0");
    lasciaCasella(w->txtFields(45));
    EXPECT_EQ(w->txtFields(68)->text(), "2.450,00");
    EXPECT_EQ(w->txtFields(46)->text(), "0");

    ASSERT_TRUE(w->salva());
    EXPECT_EQ(campo(id, "PrezzoEsposto").value<Currency>(), Currency::fromCents(245000));

    // A price with thousands and cents, whole digits beyond what the box once took.
    w->txtFields(61)->setText("1.234.567,89");
    // An empty margin counts as zero. Expenses become 100 + 250 = 350,00 and the price shown
    // 1.234.567,89 + 350 = 1.234.917,89, with no rounding on the way.
    w->txtFields(45)->setText("");
    w->txtFields(44)->setText("250");
    lasciaCasella(w->txtFields(44));
    EXPECT_EQ(w->txtFields(46)->text(), "350,00");
    EXPECT_EQ(w->txtFields(68)->text(), "1.234.917,89");
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(campo(id, "PrezzoEsposto").value<Currency>(), Currency::fromCents(123491789));
    EXPECT_EQ(campo(id, "PrezzoAcquisto").value<Currency>(), Currency::fromCents(123456789));
}

// A cost typed and the dossier stored at once, by each way there is: the
// sums stored are the ones the window showed, and they are the sums of the
// costs stored with them, whether or not the box typed in was ever left.
TEST_F(PraticaWindow, SumsStoredAsShownWhicheverWayTheDossierIsStored)
{
    const QVariant altra = addPratica({{"NumRif", 90}});
    struct Modo {
        const char *nome;
        std::function<void(frmPratica *)> salva;
        bool resta; // the window stays open, showing the dossier stored
    };
    const auto clic = [](QWidget *b) { QTest::mouseClick(b, Qt::LeftButton); };
    // resta is true for the two ways through SALVA and for opening another dossier, where the
    // window remains loaded. In that last case it shows the other record, which the check at the
    // end of the loop has to allow for.
    const Modo modi[] = {
        {"SALVA by mouse", [&](frmPratica *w) { clic(w->Command(1)); }, true},
        // SALVA has no access key: the dossier's other buttons hold S, A and V.
        {"Tab to SALVA and Space",
         [](frmPratica *w) {
             w->Command(1)->setFocus(Qt::TabFocusReason);
             QTest::keyClick(w->Command(1), Qt::Key_Space);
             // The button acts on a key press with some delay, so the event loop is given time to
             // run before the record is read.
             QTest::qWait(200);
         },
         true},
        {"USCITA by mouse", [&](frmPratica *w) { clic(w->Command(7)); }, false},
        {"Escape", [](frmPratica *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
        {"the window closed", [](frmPratica *w) { w->close(); }, false},
        {"another dossier opened from a list", [&](frmPratica *w) { w->apriPratica(altra, "2"); }, true},
    };
    for (const Modo &m : modi) {
        SCOPED_TRACE(m.nome);
        // The stored sums agree with the costs to begin with: 100 + 50 + 0 = 150, and 12.500 + 150
        // + 1.800 = 14.450. Old sums found after the save would thus be recognised.
        const QVariant id = addPratica({{"NumRif", 1},
                                        {"PrezzoAcquisto", 12500},
                                        {"PrezzoMiniPassaggio", 100},
                                        {"PrezzoTrasporto", 50},
                                        {"CostiRiparazioni", 0},
                                        {"Margine Guadagno", 1800},
                                        {"TotaliSpese", 150},
                                        {"PrezzoEsposto", 14450}});
        frmPratica *w = apri(id);
        // The page that holds SALVA is brought to the front first; a mouse click or a focus change
        // needs a visible button.
        w->SSTab1()->setCurrentWidget(w->Command(1)->parentWidget()->parentWidget());
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // The transport cost typed anew, its box never left.
        QLineEdit *trasporto = w->txtFields(44);
        trasporto->setFocus(Qt::MouseFocusReason);
        trasporto->selectAll();
        QTest::keyClicks(trasporto, "1.250,5");
        // The sums are read while the transport box still has the focus, so they come from the
        // typing itself: 100 + 1.250,50 = 1.350,50, and with price and margin 15.650,50.
        const QString spese = w->txtFields(46)->text(), esposto = w->txtFields(68)->text();
        EXPECT_EQ(spese, "1.350,50");
        EXPECT_EQ(esposto, "15.650,50");
        messages().clear();
        m.salva(w);
        testsupport::pump();
        EXPECT_TRUE(messages().isEmpty()) << messaggi();
        EXPECT_EQ(campo(id, "PrezzoTrasporto").value<Currency>(), Currency::fromCents(125050));
        // The stored amounts are put through the same formatting as the boxes and compared with
        // the text read before the save. That ties the record to what the operator saw, not just
        // to the right arithmetic.
        EXPECT_EQ(importo::mostra(campo(id, "TotaliSpese").value<Currency>()), spese);
        EXPECT_EQ(importo::mostra(campo(id, "PrezzoEsposto").value<Currency>()), esposto);
        // The key is compared because the window may now show the other dossier, whose sums are
        // not these. The recordset is tested for null before it is read.
        if (m.resta && formLoaded<frmPratica>() && w->datPrimaryRS()->recordset() &&
            w->datPrimaryRS()->recordset()->value("IdPratica") == id) {
            EXPECT_EQ(w->txtFields(46)->text(), spese);
            EXPECT_EQ(w->txtFields(68)->text(), esposto);
        }
        if (formLoaded<frmPratica>())
            w->unload();
        testsupport::pump();
        // Just the dossier of this case goes; number 90 must remain, as the key captured in altra
        // is used by the last way of leaving.
        Database::open(pratiche())->execute("delete from Pratica where NumRif = 1");
    }
}

// A dossier stored without its sums, its costs' boxes only passed through:
// the sums shown are worked out, but nobody typed, so no way of storing
// (Salva included) writes them, and no way out asks.
TEST_F(PraticaWindow, SumsWorkedOutOnADossierNobodyTypedIntoAreNotStored)
{
    struct Modo {
        const char *nome;
        std::function<void(frmPratica *)> salva;
    };
    const Modo modi[] = {
        {"SALVA", [](frmPratica *w) { w->Command(1)->click(); }},
        {"USCITA", [](frmPratica *w) { w->Command(7)->click(); }},
        {"Escape", [](frmPratica *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the window closed", [](frmPratica *w) { w->close(); }},
    };
    for (const Modo &m : modi) {
        SCOPED_TRACE(m.nome);
        // The two sums are missing from the row on purpose. With them stored, an unwanted write of
        // the same figures could not be noticed.
        const QVariant id = addPratica({{"NumRif", 1},
                                        {"PrezzoAcquisto", 12500},
                                        {"PrezzoMiniPassaggio", 100},
                                        {"PrezzoTrasporto", 50}});
        frmPratica *w = apri(id);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QLineEdit *trasporto = w->txtFields(44);
        trasporto->setFocus(Qt::TabFocusReason);
        // Moving the focus on leaves the transport box, which starts the calculation 100 + 50 =
        // 150.
        w->txtFields(45)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(w->txtFields(46)->text(), "150,00");
        // Together with the sum shown just above, this is the premise of the test: the boxes have
        // changed but nobody has typed. If either fails the case stops, since the checks below
        // would prove nothing.
        ASSERT_FALSE(w->datPrimaryRS()->qualcosaDigitato());
        messages().clear();
        m.salva(w);
        testsupport::pump();
        EXPECT_TRUE(messages().isEmpty()) << messaggi();
        // An invalid value means that the field is still empty. A stored 150 or even 0 would make
        // the dossier differ from what was last saved by hand.
        EXPECT_FALSE(campo(id, "TotaliSpese").isValid());
        EXPECT_FALSE(campo(id, "PrezzoEsposto").isValid());
        if (formLoaded<frmPratica>())
            w->unload();
        testsupport::pump();
        Database::open(pratiche())->execute("delete from Pratica where NumRif = 1");
    }
}

TEST_F(PraticaWindow, LireTooltipOnTheAmountBoxesOnly)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    QLineEdit *acquisto = w->txtFields(61);
    EXPECT_EQ(acquisto->toolTip(), "Digitare il prezzo di acquisto del veicolo");
    acquisto->setText("1000");
    mouseSopra(acquisto);
    // One euro is 1.936,27 lire, so 1000 gives 1.936.270. The conversion replaces the hint when
    // the mouse moves over the box, not when the text changes.
    EXPECT_EQ(acquisto->toolTip(), "Lire 1.936.270");
    acquisto->setText("non so");
    mouseSopra(acquisto);
    // Text that is no amount leaves the tooltip as it was, here the conversion of the previous
    // value, and raises no message.
    EXPECT_EQ(acquisto->toolTip(), "Lire 1.936.270");

    QLineEdit *margine = w->txtFields(45);
    margine->setText("1000");
    mouseSopra(margine);
    // The margin is an amount as well but has no conversion: it keeps its hint even after the
    // mouse has passed over it.
    EXPECT_EQ(margine->toolTip(), "Digitare il margine del guadagno");
}

// --- Keyboard moves and the invoice-tab lock ----------------------------------------------------

TEST_F(PraticaWindow, KeyboardMovesInTheChoiceBoxes)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    struct Caso {
        QWidget *da;
        Qt::Key tasto;
        QWidget *a;
    };
    const Caso casi[] = {
        {w->cboSesso(), Qt::Key_Return, w->txtNascita()},
        {w->Combo(3), Qt::Key_Enter, w->txtFields(65)},
    };
    for (const Caso &c : casi) {
        // A widget on a hidden tab page cannot take the focus, so the page holding the starting
        // box is selected first.
        w->SSTab1()->setCurrentWidget(c.da->parentWidget()->parentWidget());
        c.da->setFocus();
        QTest::keyClick(c.da, c.tasto);
        EXPECT_EQ(QApplication::focusWidget(), c.a) << c.da->objectName().toStdString();
    }
    // An arrow key is no typed character: the channel box keeps the focus.
    w->SSTab1()->setCurrentIndex(0);
    w->Combo(2)->setFocus();
    QTest::keyClick(w->Combo(2), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w->Combo(2));
}

// CANALE keeps what is typed in it, completes it from its list, and moves
// on to the next box with Tab, Enter or a pick from the list; Tab and
// Shift+Tab pass through it as through any box.
TEST_F(PraticaWindow, ChannelCompletesWhatIsTypedAndTabMovesAsEverywhere)
{
    // The channels are written before the window opens, so they are there when it fills its list.
    // Each starts with a different letter, so one key is enough to tell them apart.
    for (const char *canale : {"NEGOZIO", "SALONE", "WEB"})
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Canali"), {{"Canale", canale}});
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = apri(id);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->SSTab1()->setCurrentIndex(0);
    QComboBox *canale = w->Combo(2);
    QLineEdit *dataCarico = w->txtFields(52);
    QWidget *dopo = fermataSeguente(canale);
    ASSERT_NE(dopo, nullptr);
    // Forward and backward moves are told apart by where the focus lands, so the stop after the
    // channel box must not be the date box that comes before it.
    ASSERT_NE(dopo, dataCarico);
    // The date box is compared with this text after each case: a keystroke meant for the channel
    // that ends up there after a focus change would alter it.
    const QString data = dataCarico->text();

    struct Caso {
        const char *digitato;
        std::function<void()> esci; // nothing: the box keeps the focus
        QString resta;
        QWidget *fuoco;
    };
    // S is completed to SALONE and W to WEB. Nuovo canale begins with the same letter as NEGOZIO
    // but is not in the list, and must stay exactly as typed.
    const Caso casi[] = {
        {"SALONE", {}, "SALONE", canale},
        {"S", {}, "SALONE", canale},
        {"Nuovo canale", {}, "Nuovo canale", canale},
        {"W", [&] { QTest::keyClick(canale, Qt::Key_Tab); }, "WEB", dopo},
        {"NEG", [&] { QTest::keyClick(canale, Qt::Key_Return); }, "NEGOZIO", dopo},
        {"SAL", [&] { QTest::keyClick(canale, Qt::Key_Backtab); }, "SALONE", dataCarico},
    };
    for (const Caso &c : casi) {
        // The selected entry and the edit text are cleared separately, so that no channel from the
        // previous case is left for the typed text to mix with.
        canale->setCurrentIndex(-1);
        canale->setEditText(QString());
        canale->setFocus();
        QTest::keyClicks(canale, QString::fromUtf8(c.digitato));
        // An empty std::function tests as false, which marks the cases where nothing is pressed
        // after typing and the focus must stay put.
        if (c.esci)
            c.esci();
        testsupport::pump();
        EXPECT_EQ(canale->currentText(), c.resta) << c.digitato;
        EXPECT_EQ(QApplication::focusWidget(), c.fuoco)
            << c.digitato << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(dataCarico->text(), data) << c.digitato;
    }

    // Tab from DATA CARICO reaches CANALE and the next Tab leaves it.
    dataCarico->setFocus();
    QTest::keyClick(dataCarico, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), canale);
    QTest::keyClick(canale, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dopo);
    QTest::keyClick(dopo, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), canale);

    // A pick from the list with the keyboard: the list closes, the focus moves on.
    canale->setCurrentIndex(-1);
    canale->setEditText(QString());
    canale->showPopup();
    // End goes to the last entry of the open list, WEB, and Return picks it.
    QTest::keyClick(canale->view(), Qt::Key_End);
    QTest::keyClick(canale->view(), Qt::Key_Return);
    testsupport::pump();
    EXPECT_EQ(canale->currentText(), "WEB");
    // This asks the window for its own focus widget, not the application, so the check holds even
    // if closing the list has not yet made the window active again.
    EXPECT_EQ(w->focusWidget(), dopo);
    EXPECT_EQ(dataCarico->text(), data);
}

TEST_F(PraticaWindow, InvoiceTabLockedOnceTheSaleInvoiceIsFilled)
{
    // The two dossiers differ in the sale invoice number. Opening them one after the other in the
    // same window shows both that a filled number locks the four panels and that the lock is
    // lifted for the next dossier.
    const QVariant fatturata = addPratica({{"NumRif", 1}, {"NumFatturaVendita", "12/2024"}});
    const QVariant libera = addPratica({{"NumRif", 2}});
    frmPratica *w = apri(fatturata);
    w->SSTab1()->setCurrentIndex(4);
    for (int n : {4, 7, 15, 17})
        EXPECT_FALSE(w->Picture(n)->isEnabled()) << n;

    w->apriPratica(libera, "2");
    w->SSTab1()->setCurrentIndex(1);
    for (int n : {4, 7, 15, 17})
        EXPECT_TRUE(w->Picture(n)->isEnabled()) << n;
    EXPECT_TRUE(w->Option(16)->isEnabled());
    EXPECT_FALSE(w->Option(17)->isEnabled());
    EXPECT_FALSE(w->Option(18)->isEnabled());
}

TEST_F(PraticaWindow, ButtonsHaveTheirCaptionsAndOnlyLaterWorkIsDisabled)
{
    frmPratica *w = form<frmPratica>();
    const QHash<int, QString> captions = {
        {2, "STAMPA SCHEDA"},          {3, "CONTRATTO"},
        {5, "DICH. RESPONSABILITA'"},  {6, "GARANZIA"},
        {8, "INSERISCI IN ESENZIONE"}, {9, "DICHIARAZIONE VEICOLO IN PERMUTA"},
        {10, "SCHEDA GARANZIA"},       {15, "COMUNICAZIONE VENDITA"},
        {16, "Crea Fattura"},          {4, "Salva Fattura"},
        {17, "Stampa Fattura"},        {24, "Crea Fattura Elettronica"}};
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        QPushButton *b = w->Command(it.key());
        ASSERT_NE(b, nullptr) << it.key();
        EXPECT_EQ(b->text(), it.value());
        // Command(3), CONTRATTO, is the one button expected to be disabled; the list is the place
        // to change when that state changes.
        const bool later = QList<int>{3}.contains(it.key());
        EXPECT_EQ(b->isEnabled(), !later) << it.key();
    }
    // These buttons are checked for being enabled but not for their captions, which is why they
    // are kept out of the table above.
    for (int n : {1, 7, 13, 18, 19, 21, 22, 23, 25, 26})
        EXPECT_TRUE(w->Command(n)->isEnabled()) << n;
}

namespace {

// DATA IMMATR. has no binding: a change in it alone is a change to the
// dossier all the same, stored on USCITA when valid, named when not.
TEST_F(PraticaWindow, AChangeOnlyInTheRegistrationDateIsNotDroppedOnLeaving)
{
    // A valid date is stored without a message. 31 February gives two, the refusal naming the box
    // and the question whether to drop the changes, and with No as the answer the window stays and
    // the field remains empty.
    const struct {
        const char *data;
        int messaggi;
        bool chiusa;
        QVariant stored;
    } casi[] = {
        {"15/03/2021", 0, true, QVariant(QDate(2021, 3, 15))},
        {"31/02/2021", 2, false, QVariant()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.data);
        const QVariant id = addPratica({{"NumRif", 1}, {"Targa", "AB123CD"}});
        frmPratica *w = apri(id);
        w->casella(casellapratica::DataImmatricolazione)->setText(QString::fromUtf8(c.data));
        messages().clear();
        // In the valid case nothing is asked and these answers go unused; the expected count of
        // messages is what tells the two paths apart.
        testsupport::answerNext({vb::OK, vb::No});
        w->Command(7)->click();
        testsupport::pump();
        EXPECT_EQ(messages().size(), c.messaggi) << messaggi();
        if (c.messaggi) {
            EXPECT_TRUE(messages().first().text.contains("IMMATR")) << messaggi();
        }
        EXPECT_EQ(formLoaded<frmPratica>(), !c.chiusa);
        EXPECT_EQ(campo(id, "DataImmatricolazione"), c.stored);
        // After the refusal the impossible date must still be in its box. The second attempt
        // answers Yes, dropping the change so that the window closes before its row is deleted.
        if (formLoaded<frmPratica>()) {
            EXPECT_EQ(w->casella(casellapratica::DataImmatricolazione)->text(), QString::fromUtf8(c.data));
            testsupport::answerNext({vb::OK, vb::Yes});
            w->Command(7)->click();
            testsupport::pump();
        }
        Database::open(pratiche())->execute("delete from Pratica");
    }
}

} // namespace
