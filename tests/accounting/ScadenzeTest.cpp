// Registration numbers, the instalments of an invoice, and the deadline
// filter's cases.
#include <tuple>

#include <QApplication>
#include <QTest>

#include "AnniDueCifre.h"
#include "LegamiSani.h"
#include "ContabilitaTestUtil.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "FrmElencoScadenze.h"
#include "Scadenze.h"
#include "Scadenziario.h"
#include "frmScadenzeAttive.h"
#include "frmSceltaScadenze.h"
#include "frmFatturaVeicoli.h"
#include "RegistriFatture.h"

using namespace registrifatture;

using namespace contabilitatest;

namespace {

// Names invoice 12 of 2024 by window, register, number and year only. It carries no customer, date
// or total, and it does not put the invoice in the register: a test that needs it stored must also
// call fatturaMemorizzata().
const FatturaPerScadenze fattura12{QStringLiteral("frmFatturaVeicoli"), RegistroFatture::FattureIva,
                                   QStringLiteral("12"), QStringLiteral("2024")};

// Stores the invoice that fattura12 names. The 20.000,00 is the ceiling against which
// InstalmentRows measures its amounts, and the customer and date are what the stored instalments
// are expected to carry, so changing a value here changes those expectations too. It is distinct
// from scadenze::fatturaMemorizzata, which looks an invoice up.
void fatturaMemorizzata()
{
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 12},
            {"TipoFattura", "2024"},
            {"DataFattura", g(5, 3, 2024)},
            {"Cliente", "D'AMICO NICOLÒ"},
            {"Totale", "20.000,00"}});
}

} // namespace

// Adds three receivables to books in different states: empty, holding a gap and an unnumbered row,
// and searched down to no visible row. The numbers must run 1, 8, 9, so the next number comes from
// the stored table and not from what the grid shows.
TEST_F(Contabilita, NumbersFollowTheHighestOfTheWholeBook)
{
    frmScadenziarioAtt *w = form<frmScadenziarioAtt>();
    w->show();
    // An empty book.
    w->aggiungi();
    EXPECT_EQ(w->txtFields(0)->text(), "1");
    w->MaskEdBox2->setText("10/04/2024");
    w->MaskEdBox3->setText("100,00");
    w->Text2->setText("ROSSI");
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").last()["Numero Registrazione"].toInt(), 1);

    // Rows without a number (older instalments) and a book sorted so that a
    // low number stands last, or searched down to nothing.
    {
        // The guard lives only as long as this block, so both rows are written under it and the
        // salva() calls below are not.
        const testsupport::ScritturaDiPrima diPrima;
        addRow("scadenze.mdb", "Crediti",
               {{"Numero Registrazione", 7}, {"Debitore", "ROMA SRL"}, {"Importo", 5}});
        // No registration number at all, and the largest amount in the book: neither may disturb
        // the count, which has to go on from 7.
        addRow("scadenze.mdb", "Crediti", {{"Debitore", "BIANCHI"}, {"Importo", 900}});
    }
    w->ordina(w->DBGrid1->columnCount() - 1); // Importo: the row numbered 1 stands last
    w->aggiungi();
    w->MaskEdBox2->setText("11/04/2024");
    w->MaskEdBox3->setText("100,00");
    ASSERT_TRUE(w->salva());
    // The highest stored number is 7, so the new one is 8; counting the rows, three before this
    // one, would have given 4.
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").last()["Numero Registrazione"].toInt(), 8);

    // Answers the question that trova() asks. No debtor has this name, so the grid is left with no
    // rows, and the answerer is reset straight afterwards so that no later question gets the same
    // reply.
    setInputAnswerer([](const QString &) { return QStringLiteral("NESSUNO"); });
    w->trova();
    setInputAnswerer({});
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 0);
    w->aggiungi();
    w->MaskEdBox2->setText("12/04/2024");
    w->MaskEdBox3->setText("100,00");
    w->Text2->setText("NESSUNO");
    ASSERT_TRUE(w->salva());
    // The grid was showing nothing when this row was added, yet the number follows the 8 stored
    // before. A count started from the visible rows would have begun again at 1.
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").last()["Numero Registrazione"].toInt(), 9);
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").last()["Tipo Registrazione"].toString(), "A");
    w->unload();
}

// Runs several searches in a row on one open window of payables, checking after each how many rows
// are left and whether the user is told that nothing matched.
TEST_F(Contabilita, SearchTakesApostrophesAndThePayablesSayWhenNothingIsFound)
{
    for (const char *debitore : {"D'AMICO SRL", "ROSSI", "roma srl"})
        addRow("scadenze.mdb", "Debiti",
               {{"Debitore", debitore}, {"Scadenza", QDate(2024, 5, 31)}, {"Importo", 10}});
    frmScadenziarioPass *w = form<frmScadenziarioPass>();
    w->show();
    // "RO" finds both ROSSI and roma srl, so case does not count. "50%" matches none of the three
    // names and brings the message, while an answer of blanks alone is expected to leave no rows
    // and say nothing.
    const struct {
        const char *risposta;
        int righe;
        bool messaggio;
    } casi[] = {{"d'amico", 1, false}, {"RO", 2, false}, {"50%", 0, true}, {"   ", 0, false}};
    // The window is shared by the cases, so each search starts from the list the one before it
    // left; only the messages are cleared in between.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.risposta);
        testsupport::messages().clear();
        setInputAnswerer([&c](const QString &) { return QString::fromUtf8(c.risposta); });
        w->trova();
        EXPECT_EQ(w->DBGrid1->rowCountShown(), c.righe);
        EXPECT_EQ(messageTexts(),
                  c.messaggio ? QStringList{"Il Fornitore cercato non è in elenco !!"} : QStringList{});
    }
    // The last answerer still refers to an entry of casi, which ends with this test, so it must
    // not outlive it.
    setInputAnswerer({});
    w->unload();
}

// Fills the instalment window from a table of cases and checks the message, the return value of
// salva() and the number of rows stored. Saving is all or nothing: one bad row keeps the good ones
// out too.
TEST_F(Contabilita, InstalmentRows)
{
    // Stored once for all the cases, since the loop empties only the instalments and leaves the
    // invoice register alone.
    fatturaMemorizzata();
    struct Caso {
        const char *nome;
        QList<QStringList> righe; // date, amount, note per row
        int memorizzate;
        const char *messaggio;
    };
    // A row with an empty date is passed over even when it has an amount and a note, but a single
    // space counts as a date and is refused. In the negative case 20.610,00 less 610,00 makes
    // exactly 20.000,00, so a check on the sum alone would let it through: the sign has to be
    // refused by itself.
    const Caso casi[] = {
        {"rows 2 and 5, one-digit day",
         {{"", "10", "x"},
          {"5/4/2024", "1.234,56", "prima"},
          {"", "", ""},
          {"", "", ""},
          {"30/05/2024", "0", ""}},
         2,
         ""},
        {"no dated row", {{"", "10", "x"}}, 0, ""},
        {"a bad date stores nothing",
         {{"05/04/2024", "10", ""}, {"31/02/2024", "10", ""}},
         0,
         "Riga 2: data di scadenza non valida !!!\nNessuna scadenza memorizzata."},
        {"a bad amount stores nothing",
         {{"05/04/2024", "dieci", ""}},
         0,
         "Riga 1: importo non valido !!!\nNessuna scadenza memorizzata."},
        {"a blank is no date",
         {{" ", "10", ""}},
         0,
         "Riga 1: data di scadenza non valida !!!\nNessuna scadenza memorizzata."},
        // Instalments belong to their invoice: no sign, and together at most its total.
        {"a negative amount stores nothing",
         {{"05/04/2024", "20.610,00", ""}, {"05/05/2024", "-610,00", ""}},
         0,
         "Riga 2: l'importo -610,00 della casella IMPORTO non ha segno: scrivere l'importo senza il meno "
         "!!!\nNessuna scadenza memorizzata."},
        {"the whole total in two rows",
         {{"05/04/2024", "10.000,00", ""}, {"05/05/2024", "10.000,00", ""}},
         2,
         ""},
        {"a cent past the total stores nothing",
         {{"05/04/2024", "10.000,00", ""}, {"05/05/2024", "10.000,01", ""}},
         0,
         "L'importo 10.000,01 della casella IMPORTO della riga 2 supera quanto resta da pagare della fattura "
         "12/2024: il suo totale è 20.000,00, le altre scadenze fanno 10.000,00, restano 10.000,00 !!!\n"
         "Nessuna scadenza memorizzata."},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Instalments left by the case before would use up part of the invoice's 20.000,00 and
        // spoil the count of rows.
        Database::open("scadenze.mdb")->execute("delete from [Crediti]");
        testsupport::messages().clear();
        frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
        for (int r = 0; r < c.righe.size(); ++r) {
            // The boxes are numbered by column, seven to each: dates 1 to 7, amounts 8 to 14,
            // notes 15 to 21. With r counted from 0, the fifth row (r = 4) uses boxes 5, 12 and
            // 19.
            w->Text(r + 1)->setText(c.righe[r][0]);
            w->Text(r + 8)->setText(c.righe[r][1]);
            w->Text(r + 15)->setText(c.righe[r][2]);
        }
        const bool chiusa = w->salva();
        EXPECT_EQ(messageTexts().join("|"), QString::fromUtf8(c.messaggio));
        // True does not mean that something was stored: with no dated row salva() also succeeds,
        // without a message and with no rows in the book.
        EXPECT_EQ(chiusa, QString::fromUtf8(c.messaggio).isEmpty());
        const QList<QVariantMap> crediti = rowsOf("scadenze.mdb", "Crediti");
        // In the bad date case the first row is valid, and the count must still be 0.
        EXPECT_EQ(crediti.size(), c.memorizzate);
        // After a refusal the window stays open with its contents, so it is closed here; otherwise
        // the next case would not start from a fresh one.
        if (!chiusa)
            w->unload();
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmScadenzeAttive>());
    }
    // The first case's records, checked whole.
    Database::open("scadenze.mdb")->execute("delete from [Crediti]");
    // Gives the book a highest number of 4, so the two instalments must become 5 and 6. It is also
    // the first record read back, which is why the checks below begin at index 1.
    addRow("scadenze.mdb", "Crediti",
           {{"Numero Registrazione", 4}, {"Scadenza", QDate(2024, 3, 31)}, {"Importo", 0}});
    frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
    w->Text(2)->setText("5/4/2024");
    w->Text(9)->setText("1.234,56");
    w->Text(16)->setText("prima");
    // Only the date is filled in on this row. Its amount must be stored as zero and its note as
    // null, not as an empty text.
    w->Text(5)->setText("30/05/2024");
    ASSERT_TRUE(w->salva());
    const QList<QVariantMap> crediti = rowsOf("scadenze.mdb", "Crediti");
    ASSERT_EQ(crediti.size(), 3);
    EXPECT_EQ(crediti[1]["Numero Registrazione"].toInt(), 5);
    EXPECT_EQ(crediti[2]["Numero Registrazione"].toInt(), 6);
    EXPECT_EQ(crediti[1]["Scadenza"].toDate(), g(5, 4, 2024));
    EXPECT_EQ(crediti[1]["Importo"].value<Currency>(), Currency::fromCents(123456));
    EXPECT_EQ(crediti[1]["Note"].toString(), "prima");
    EXPECT_EQ(crediti[2]["Importo"].value<Currency>(), Currency());
    EXPECT_TRUE(crediti[2]["Note"].isNull());
    // IdFattura joins number and year, while TipoFattura holds the year alone. The invoice's date
    // and customer are not in fattura12, so they can only come from the stored invoice;
    // Registrazione is the day of saving.
    for (int i : {1, 2}) {
        EXPECT_EQ(crediti[i]["Tipo Registrazione"].toString(), "A");
        EXPECT_EQ(crediti[i]["IdFattura"].toString(), "12/2024");
        EXPECT_EQ(crediti[i]["TipoFattura"].toString(), "2024");
        EXPECT_EQ(crediti[i]["DataFattura"].toDate(), g(5, 3, 2024));
        EXPECT_EQ(crediti[i]["Debitore"].toString(), "D'AMICO NICOLÒ");
        EXPECT_EQ(crediti[i]["Registrazione"].toDate(), QDate::currentDate());
    }
}

// The two halves of a 14.640,00 invoice typed with a fraction of a cent are
// stored in whole cents, so the book adds them up to the invoice again.
TEST_F(Contabilita, InstalmentsAreStoredInWholeCents)
{
    // This invoice's total of 20.000,00 stands well above the two amounts, so the ceiling plays no
    // part and only the rounding is tested.
    fatturaMemorizzata();
    frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
    w->Text(1)->setText("5/4/2024");
    w->Text(8)->setText("7320,005");
    w->Text(2)->setText("5/5/2024");
    w->Text(9)->setText("7319,995");
    ASSERT_TRUE(w->salva());
    const QList<QVariantMap> crediti = rowsOf("scadenze.mdb", "Crediti");
    ASSERT_EQ(crediti.size(), 2);
    // Half a cent is rounded up: 7320,005 becomes 732001 cents, and 7319,995 becomes 732000 cents.
    EXPECT_EQ(crediti[0]["Importo"].value<Currency>(), Currency::fromCents(732001));
    EXPECT_EQ(crediti[1]["Importo"].value<Currency>(), Currency::fromCents(732000));
    testsupport::pump();
}

// The register starts without invoice 12, so the save must be refused; storing the invoice while
// the window is open must then be enough for the same save to succeed.
TEST_F(Contabilita, InstalmentsOfAnInvoiceNotStoredAreRefused)
{
    testsupport::messages().clear();
    frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
    w->Text(1)->setText("05/04/2024");
    // The date is valid, so the missing invoice is the only thing that can stop the save.
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(messageTexts(),
              QStringList{"La fattura n. 12/2024 non è memorizzata: salvare prima la fattura !!!"});
    EXPECT_TRUE(rowsOf("scadenze.mdb", "Crediti").isEmpty());
    // Once stored, the same window stores it.
    fatturaMemorizzata();
    // Nothing is typed again: the refusal kept the date, and the invoice is looked up at each
    // save, not just once when the window opens. The empty amount does not prevent storing.
    EXPECT_TRUE(w->salva());
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").size(), 1);
}

// Instalments written and not stored are never dropped without a word:
// Escape, the close box and a refused SALVA followed by Escape ask first,
// keeping them by default; untouched, the window closes asking nothing.
TEST_F(Contabilita, ClosingWithInstalmentsWrittenAsksFirst)
{
    frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
    QApplication::setActiveWindow(w);
    // The keys below are sent to the window's focus widget, so the window must be active before
    // that widget is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    testsupport::messages().clear();
    QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty());
    EXPECT_FALSE(formLoaded<frmScadenzeAttive>());

    // One box of each kind, each in a different row: the date of row 1, the amount of row 2 and
    // the note of row 7. Any one of them alone must count as work not saved.
    const struct {
        const char *nome;
        int casella;
        const char *testo;
    } casi[] = {{"a date", 1, "30/04/2024"}, {"an amount", 9, "250"}, {"a note", 21, "saldo"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        w = frmScadenzeAttive::apri(fattura12);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Typing then replaces whatever the box already shows instead of being added to it.
        w->Text(c.casella)->selectAll();
        QTest::keyClicks(w->Text(c.casella), QString::fromUtf8(c.testo));
        // SALVA refused (the invoice is not stored), then Escape and the close box: No keeps them.
        testsupport::messages().clear();
        // The amount and the note stand in rows without a date, which salva() would pass over if
        // the invoice were stored. They are refused here as well, so the invoice is checked before
        // the rows. These cases therefore need the invoice to stay out of the register until the
        // loop is over.
        EXPECT_FALSE(w->salva());
        for (int via = 0; via < 2; ++via) {
            // The answer has to be waiting before the key or the close, because the question comes
            // up while they are being handled.
            testsupport::answerNext({vb::No});
            if (via == 0)
                QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
            else
                w->close();
            testsupport::pump();
            ASSERT_TRUE(formLoaded<frmScadenzeAttive>());
            EXPECT_EQ(w->Text(c.casella)->text(), QString::fromUtf8(c.testo));
        }
        // One message from the refused save and one question from each of the two attempts to
        // close, in that order.
        ASSERT_EQ(testsupport::messages().size(), 3);
        EXPECT_TRUE(testsupport::messages()[0].text.contains("salvare prima la fattura"));
        EXPECT_EQ(testsupport::messages()[1].text,
                  "Le scadenze scritte non sono state salvate: chiudendo la finestra vanno perse.\n"
                  "Chiudere senza salvarle ???");
        // In a Yes, No, Cancel box the second button is No, so pressing Enter by habit keeps the
        // work.
        EXPECT_TRUE(testsupport::messages()[1].style & vb::DefaultButton2);
        // Sì drops the work: No by default, and an Annulla that stays.
        EXPECT_EQ(testsupport::messages()[1].style & 7, vb::YesNoCancel);
        // Sì: closed, nothing stored.
        testsupport::answerNext({vb::Yes});
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmScadenzeAttive>());
    }
    EXPECT_TRUE(rowsOf("scadenze.mdb", "Crediti").isEmpty());
    // Stored by SALVA: closed with no question.
    fatturaMemorizzata();
    w = frmScadenzeAttive::apri(fattura12);
    w->Text(1)->setText("30/04/2024");
    testsupport::messages().clear();
    // A successful save closes the window by itself, and since the work is now in the book no
    // question may appear.
    EXPECT_TRUE(w->salva());
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty());
    EXPECT_FALSE(formLoaded<frmScadenzeAttive>());
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").size(), 1);
}

// Enter and Tab walk alike: date, amount and note of a row, then the next
// row, SALVA after the last, so a note typed lands in its note; Escape then
// closes the window as nothing was typed.
TEST_F(Contabilita, EnterAndTabWalkDateAmountNoteRowByRow)
{
    for (const Qt::Key tasto : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(tasto == Qt::Key_Tab ? "Tab" : "Enter");
        frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->Text(1)->setFocus(Qt::TabFocusReason);
        QStringList visitate;
        // Seven rows of three boxes make 21 stops. The name is noted before the key is pressed, so
        // the list holds the boxes that were left, and after the last press the focus is on the
        // button.
        for (int i = 0; i < 21; ++i) {
            QWidget *f = w->focusWidget();
            ASSERT_NE(f, nullptr);
            visitate << f->objectName();
            QTest::keyClick(f, tasto);
        }
        // The names show the walk going across the columns: from date 1 to amount 8 to note 15,
        // then back to date 2. Following the box numbers would have given Text1, Text2, Text3.
        EXPECT_EQ(visitate.mid(0, 4), (QStringList{"Text1", "Text8", "Text15", "Text2"}));
        EXPECT_EQ(visitate.last(), "Text21");
        EXPECT_EQ(w->focusWidget(), w->Command1);
        // Enter in the last note only moves the focus to the button and must not press it as well,
        // which could have closed the window.
        EXPECT_TRUE(formLoaded<frmScadenzeAttive>());
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmScadenzeAttive>());
    }
    EXPECT_TRUE(rowsOf("scadenze.mdb", "Crediti").isEmpty());
}

// A due date and an amount are shown as SALVA reads them once their box is
// left by Tab: the date written out, its two-digit year ahead, the amount
// with its cents. A date SALVA refuses stays as typed for the row's
// message, a note as it is; an amount left at nought is nothing written.
TEST_F(Contabilita, InstalmentBoxesShowTheValueSalvaReadsOnceLeft)
{
    using testsupport::annoDiScadenza;
    fatturaMemorizzata();
    frmScadenzeAttive *w = frmScadenzeAttive::apri(fattura12);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Boxes 1, 8 and 15 make up row 1, and 2 and 9 row 2, so what is typed here is also what the
    // save further down stores. The expected years come from annoDiScadenza, so no century is
    // written into the test. "310326" shows that a date may be typed without separators.
    const struct {
        int casella;
        const char *digitato;
        QString mostrato;
    } casi[] = {
        {1, "310326", QStringLiteral("31/03/%1").arg(annoDiScadenza(26))},
        {2, "5/4/99", QStringLiteral("05/04/%1").arg(annoDiScadenza(99))},
        {3, "31/02/2026", QStringLiteral("31/02/2026")},
        {8, "5000", QStringLiteral("5.000,00")},
        {9, "1234,5", QStringLiteral("1.234,50")},
        // An amount box takes no letters: it keeps its nought.
        {10, "dieci", QStringLiteral("0,00")},
        {15, "saldo 30/4", QStringLiteral("saldo 30/4")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        TextBox *b = w->Text(c.casella);
        b->setFocus(Qt::TabFocusReason);
        b->selectAll();
        QTest::keyClicks(b, QString::fromUtf8(c.digitato));
        QTest::keyClick(b, Qt::Key_Tab);
        // The value is rewritten when the box is left, so the text is worth checking only once the
        // focus has really moved on.
        EXPECT_NE(w->focusWidget(), b);
        EXPECT_EQ(b->text(), c.mostrato);
    }
    // What is shown is what SALVA stores.
    w->Text(3)->clear();
    // Row 3 held the impossible 31/02/2026, which would have made the whole save fail. With its
    // date cleared, the 0,00 left in its amount box is passed over, and only rows 1 and 2 are
    // stored: 5.000,00 and 1.234,50, within the invoice's total.
    ASSERT_TRUE(w->salva()) << messageTexts().join("|").toStdString();
    const QList<QVariantMap> crediti = rowsOf("scadenze.mdb", "Crediti");
    ASSERT_EQ(crediti.size(), 2);
    EXPECT_EQ(crediti[0]["Scadenza"].toDate(), QDate(annoDiScadenza(26), 3, 31));
    EXPECT_EQ(crediti[0]["Importo"].value<Currency>(), Currency::fromCents(500000));
    EXPECT_EQ(crediti[0]["Note"].toString(), "saldo 30/4");
    EXPECT_EQ(crediti[1]["Scadenza"].toDate(), QDate(annoDiScadenza(99), 4, 5));
    EXPECT_EQ(crediti[1]["Importo"].value<Currency>(), Currency::fromCents(123450));
    testsupport::pump();

    // Walked through by Tab alone, every amount shown as nought: closed
    // asking nothing.
    w = frmScadenzeAttive::apri(fattura12);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Text(1)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 21; ++i)
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    // Shows that the walk did change the amount box, so the silent close below proves that a
    // nought filled in by the window is not taken for something the user wrote.
    EXPECT_EQ(w->Text(8)->text(), "0,00");
    testsupport::messages().clear();
    QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty()) << messageTexts().join("|").toStdString();
    EXPECT_FALSE(formLoaded<frmScadenzeAttive>());
}

// Runs the filter's query directly, without its window. The amounts 1 to 6 serve as names for the
// rows, 1 to 4 receivables and 5 and 6 payables, so each case can list the rows it expects.
TEST_F(Contabilita, FilterCases)
{
    addRow("scadenze.mdb", "Crediti", {{"Debitore", "D'AMICO"}, {"Scadenza", g(1, 1, 1980)}, {"Importo", 1}});
    // Falls on the last day of the default period, as the row before falls on the first, so both
    // bounds must be included. The row dated 01/01/2051 lies one day beyond.
    addRow("scadenze.mdb", "Crediti",
           {{"Debitore", "d'amico"}, {"Scadenza", g(31, 12, 2050)}, {"Importo", 2}});
    // Begins with the same name as the two rows above; a search for D'Amico must leave it out,
    // because names are compared whole.
    addRow("scadenze.mdb", "Crediti",
           {{"Debitore", "D'AMICO SRL"}, {"Scadenza", g(15, 6, 2024)}, {"Importo", 3}});
    addRow("scadenze.mdb", "Crediti", {{"Debitore", "ROSSI"}, {"Scadenza", g(1, 1, 2051)}, {"Importo", 4}});
    addRow("scadenze.mdb", "Debiti", {{"Debitore", "ROSSI"}, {"Scadenza", g(30, 6, 2024)}, {"Importo", 5}});
    addRow("scadenze.mdb", "Debiti", {{"Debitore", "50%"}, {"Scadenza", g(1, 7, 2024)}, {"Importo", 6}});
    struct Caso {
        const char *nome;
        bool passive;
        bool perNome;
        const char *chi;
        const char *dal;
        const char *al;
        // Serves for both outcomes: amounts joined by commas when there is a query, or the single
        // error text when there is none.
        const char *importi; // of the rows selected, or the message
    };
    const Caso casi[] = {
        {"every receivable of the default period", false, false, "", "01/01/1980", "31/12/2050", "1,2,3"},
        {"both bounds included", false, false, "", "15/06/2024", "15/06/2024", "3"},
        {"a day after, into 2051", false, false, "", "16/06/2024", "01/01/2051", "2,4"},
        {"one debtor, any case, with its apostrophe", false, true, "D'Amico", "01/01/1980", "31/12/2050",
         "1,2"},
        {"a name is matched whole", false, true, "ROSS", "01/01/1980", "31/12/2099", ""},
        {"payables", true, false, "", "30/06/2024", "01/07/2024", "5,6"},
        {"a creditor whose name holds %", true, true, "50%", "01/01/1980", "31/12/2050", "6"},
        {"a bad starting date", false, false, "", "31/02/2024", "31/12/2050", "Data iniziale non valida !!!"},
        {"an emptied end date", true, true, "ROSSI", "01/01/1980", "", "Data finale non valida !!!"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QString errore;
        // No query comes back when a date is not valid, and errore then says which of the two it
        // was. An empty end date is refused like a wrong one and is not read as an open period.
        const auto q = scadenze::queryFiltro({c.passive, c.perNome, QString::fromUtf8(c.chi),
                                              QString::fromUtf8(c.dal), QString::fromUtf8(c.al)},
                                             &errore);
        QStringList importi;
        if (!q) {
            importi << errore;
        } else {
            // The values travel in parametri beside the SQL text, so the two must be passed on
            // together.
            auto rs =
                Database::open("scadenze.mdb")->openRecordset(q->sql, RecordsetType::Snapshot, q->parametri);
            for (int i = 0; i < rs->recordCount(); ++i)
                importi << QString::number(
                    rs->valueAt(i, rs->fieldIndex("Importo")).value<Currency>().toDouble());
            // Sorted so that the order in which the rows are read does not matter. It is a sort of
            // texts, which agrees with the numbers only while the amounts have one digit.
            importi.sort();
        }
        EXPECT_EQ(importi.join(","), QString::fromUtf8(c.importi));
    }
}

// Drives the filter window with clicks and keys: a choice not yet complete, dates filled in and
// emptied by a tick, a second case chosen after a first, and a date removed while the list is
// open.
TEST_F(Contabilita, FilterWindowShowsTheLastCaseAndRefusesBadDates)
{
    addRow("scadenze.mdb", "Crediti", {{"Debitore", "D'AMICO"}, {"Scadenza", g(1, 1, 2024)}, {"Importo", 1}});
    addRow("scadenze.mdb", "Debiti", {{"Debitore", "ROSSI"}, {"Scadenza", g(1, 1, 2024)}, {"Importo", 5}});
    frmSceltaScadenze *w = form<frmSceltaScadenze>();
    w->show();
    // ROSSI has only a payable here, so a single entry shows that this box offers the names of the
    // receivables alone.
    EXPECT_EQ(w->Combo2->count(), 1);
    EXPECT_EQ(w->Combo2->itemText(0), "D'AMICO");
    // The window opens on ATTIVE, not on a date that ticking a case overwrites.
    EXPECT_EQ(w->focusWidget(), w->Check1);
    // Nothing chosen, or only "ATTIVE": no list, and the window says so.
    for (int i = 0; i < 2; ++i) {
        testsupport::messages().clear();
        EXPECT_FALSE(w->filtra());
        EXPECT_EQ(messageTexts(), QStringList{"Scegliere ATTIVE o PASSIVE e, sotto, TUTTE o un nominativo."});
        EXPECT_FALSE(formLoaded<FrmElencoScadenze>());
        // The first turn runs with nothing ticked, the second with this box alone; both must give
        // the same message and open no list.
        if (i == 0)
            w->Check1->click();
    }
    w->Check2->click();
    EXPECT_EQ(w->Text4->text(), "01/01/1980");
    EXPECT_EQ(w->Text3->text(), "31/12/2050");
    // Unticking takes back the dates that the tick had filled in, so no period is left behind from
    // a choice that was withdrawn.
    w->Check2->click();
    EXPECT_EQ(w->Text4->text(), "");
    w->Check3->click();
    w->Combo2->setEditText("D'AMICO");
    // Made after a receivable by name was already chosen. The list must show ROSSI, the payable,
    // and not D'AMICO, so the later choice replaces the earlier one.
    w->Check4->click();
    w->Check5->click();
    // Enter in the last box runs the filter.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    testsupport::pump();
    ASSERT_TRUE(formLoaded<FrmElencoScadenze>());
    FrmElencoScadenze *l = form<FrmElencoScadenze>();
    ASSERT_EQ(l->DBGrid1->rowCountShown(), 1);
    EXPECT_EQ(l->DBGrid1->cellText(0, 1), "ROSSI");
    testsupport::messages().clear();
    // Empties the end date, the same box in which Enter ran the filter. The refusal comes from
    // filtra() itself, and the list already open is closed separately below.
    w->Text1->setText("");
    EXPECT_FALSE(w->filtra());
    EXPECT_EQ(messageTexts(), QStringList{"Data finale non valida !!!"});
    l->unload();
    w->unload();
}

// Follows an invoice from its own window to the instalments and on to the receivables book,
// checking that the instalment window keeps the invoice it was opened for, and that the book then
// counts and picks from what was stored.
TEST_F(Contabilita, InstalmentsFromTheInvoiceWindowKeepItsInvoiceWhenItCloses)
{
    // A second invoice is added after this one, so that the invoice window has another record to
    // move to.
    fatturaMemorizzata();
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 13},
            {"TipoFattura", "2024"},
            {"DataFattura", g(6, 3, 2024)},
            {"Cliente", "ROSSI"}});
    frmFatturaVeicoli *f = form<frmFatturaVeicoli>();
    f->show();
    f->datPrimaryRS->moveFirst();
    ASSERT_EQ(f->txtFields(0)->text(), "12");
    // The button stands in the panel that "Mo&difica" enables.
    f->Command1->click();
    ASSERT_TRUE(f->Command3->isEnabled());
    f->Command3->click();
    ASSERT_TRUE(formLoaded<frmScadenzeAttive>());
    frmScadenzeAttive *w = form<frmScadenzeAttive>();
    EXPECT_EQ(w->Text22->text(), "1");
    // The invoice window moves on and closes: the instalments keep invoice 12.
    f->datPrimaryRS->moveLast();
    f->unload();
    testsupport::pump();
    w->Text(1)->setText("30/04/2024");
    w->Text(8)->setText("500");
    // By now the invoice window has moved to invoice 13 and been closed, so a save that still read
    // from it could not give invoice 12 and its customer.
    ASSERT_TRUE(w->salva());
    const QList<QVariantMap> crediti = rowsOf("scadenze.mdb", "Crediti");
    ASSERT_EQ(crediti.size(), 1);
    EXPECT_EQ(crediti[0]["IdFattura"].toString(), "12/2024");
    EXPECT_EQ(crediti[0]["Debitore"].toString(), "D'AMICO NICOLÒ");
    // The book lists it and adds after it.
    frmScadenziarioAtt *libro = form<frmScadenziarioAtt>();
    libro->show();
    EXPECT_EQ(libro->DBGrid1->rowCountShown(), 1);
    libro->aggiungi();
    // The instalment saved above took number 1 through another window, and the book counts on from
    // it.
    EXPECT_EQ(libro->txtFields(0)->text(), "2");
    // The receivables' picker lists the stored invoices.
    libro->scegliFattura();
    EXPECT_TRUE(libro->DBGrid2->isVisibleTo(libro));
    EXPECT_FALSE(libro->DBGrid3->isVisibleTo(libro));
    // Copies the grid's current row into the entry boxes: number and year joined, the year alone,
    // customer and date. The pick also puts the grid away again.
    libro->copiaDa(libro->DBGrid2);
    EXPECT_EQ(libro->Text3->text(), "13/2024");
    EXPECT_EQ(libro->Text1->text(), "2024");
    EXPECT_EQ(libro->Text2->text(), "ROSSI");
    EXPECT_EQ(libro->MaskEdBox1->text(), "06/03/2024");
    EXPECT_FALSE(libro->DBGrid2->isVisibleTo(libro));
    libro->MaskEdBox2->setText("01/05/2024");
    // Invoice 13 was added without a total, and a nought keeps its instalments from adding up to
    // anything.
    libro->MaskEdBox3->setText("0,00");
    ASSERT_TRUE(libro->salva());
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").last()["Numero Registrazione"].toInt(), 2);
    libro->unload();
}

// Invoice 1 of each register: the instalments, the deadline list and the
// receivables book's picker tell them apart by the number as printed.
TEST_F(Contabilita, InstalmentsOfThreeRegistersAreToldApart)
{
    // Each register is paired with the number as it is printed. Number, year, date, customer and
    // total are the same in all three, so nothing but the printed form can tell the invoices
    // apart.
    const std::pair<RegistroFatture, QString> registri[] = {{RegistroFatture::FattureIva, "1/2026"},
                                                            {RegistroFatture::FattureIva1, "1/P/2026"},
                                                            {RegistroFatture::FattureEsenti, "1/M/2026"}};
    for (const auto &[registro, stampato] : registri) {
        testsupport::addRow(databaseRegistro(registro), tabellaRegistro(registro),
                            {{"NumeroFattura", 1},
                             {"TipoFattura", "2026"},
                             {"DataFattura", g(5, 3, 2026)},
                             {"Cliente", "ROSSI"},
                             {"Totale", "100,00"}});
        // This is the program's own lookup and not the helper of the same name above. It builds
        // the printed number from the register, and salvaRate() then writes that number into
        // IdFattura.
        const auto f = scadenze::fatturaMemorizzata(registro, "1", "2026");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->numero, stampato);
        scadenze::salvaRate(*f, {{1, g(30, 4, 2026), Currency::fromUnits(100), {}}}, QDate::currentDate());
    }
    QStringList fatture;
    for (const QVariantMap &r : rowsOf("scadenze.mdb", "Crediti"))
        fatture << r["IdFattura"].toString();
    EXPECT_EQ(fatture, (QStringList{"1/2026", "1/P/2026", "1/M/2026"}));

    // The book's picker: each grid names its register, and a pick copies the number as printed.
    frmScadenziarioAtt *libro = form<frmScadenziarioAtt>();
    libro->show();
    libro->aggiungi();
    // The grids' numbers do not follow the order of the registers: DBGrid4 lists the second and
    // DBGrid3 the third.
    const std::tuple<DBGrid *, RegistroFatture, QString> griglie[] = {
        {libro->DBGrid2, RegistroFatture::FattureIva, "1/2026"},
        {libro->DBGrid4, RegistroFatture::FattureIva1, "1/P/2026"},
        {libro->DBGrid3, RegistroFatture::FattureEsenti, "1/M/2026"}};
    QStringList intestazioni;
    for (const auto &[griglia, registro, stampato] : griglie) {
        // The grid's name in this book says the register it lists.
        EXPECT_EQ(libro->grigliaFatture(registro), griglia) << stampato.toStdString();
        intestazioni << griglia->columns().at(0).caption;
        // Read again before the pick, because copiaDa() takes its values from the row the grid
        // stands on.
        griglia->dataSource()->refresh();
        libro->copiaDa(griglia);
        EXPECT_EQ(libro->Text3->text(), stampato);
    }
    intestazioni.removeDuplicates();
    // Removing duplicates changes the list in place, so three entries are left only if each grid
    // has a first heading of its own.
    EXPECT_EQ(intestazioni.size(), 3);
}

// Instalments above their invoice, from the invoice's side: a free invoice
// of 1.220,00 with one instalment of 1.220,00, changed to 122,00, is
// refused at Salva naming TOTALE and the instalment; the window keeps what
// was typed, the register and the book stay as they were.
TEST_F(Contabilita, UnTotaleSottoLeSueScadenzeERifiutato)
{
    // The figures agree with one another, 1.000,00 and 220,00 making 1.220,00, and the instalment
    // below covers the whole total, so any lower total falls under it.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 12},
            {"TipoFattura", "2026"},
            {"DataFattura", g(5, 3, 2026)},
            {"FlagFattura", "30"},
            {"TipoDocumento", "TD01 - Fattura"},
            {"Cliente", "BIANCHI ANNA"},
            {"Descrizione1", "Consulenza"},
            {"Imponibile", "1.000,00"},
            {"Iva", "220,00"},
            {"Totale", "1.220,00"}});
    // Tied to the invoice by the printed number in IdFattura, the same form that the instalment
    // window writes.
    addRow("scadenze.mdb", "Crediti",
           {{"Numero Registrazione", 1},
            {"IdFattura", "12/2026"},
            {"TipoFattura", "2026"},
            {"DataFattura", g(5, 3, 2026)},
            {"Debitore", "BIANCHI ANNA"},
            {"Scadenza", g(30, 4, 2026)},
            {"Importo", 1220}});
    frmFatturaVeicoli *f = form<frmFatturaVeicoli>();
    f->show();
    f->datPrimaryRS->moveFirst();
    ASSERT_EQ(f->txtFields(0)->text(), "12");
    testsupport::messages().clear();
    f->Command1->click();
    // The new figures also add up, 100,00 and 22,00 making 122,00, so the instalment is what
    // stands in the way of the save.
    f->Text3->setText("100,00");
    f->Text4->setText("22,00");
    f->Text5->setText("122,00");
    EXPECT_FALSE(f->salva());
    const QString detto = messageTexts().join('\n');
    // The message must give both amounts: "122,00" does not occur inside "1.220,00", so naming the
    // old total alone would not satisfy the check.
    for (const char *parte : {"TOTALE", "122,00", "1.220,00", "scadenza del 30/04/2026"})
        EXPECT_TRUE(detto.contains(QString::fromUtf8(parte))) << parte << "\n" << detto.toStdString();
    // The refusal has to come before anything is written: the register still holds the old total,
    // while the window goes on showing the new one for the user to correct.
    EXPECT_EQ(rowsOf("FattureIva.mdb", "FattureIva").value(0)["Totale"].toString(), "1.220,00");
    EXPECT_EQ(f->Text5->text(), "122,00");
    EXPECT_EQ(testsupport::regoleInfrante(), QString());
    f->unload();
}
