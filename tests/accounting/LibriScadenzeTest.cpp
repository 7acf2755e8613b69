// The receivables and payables books: a save that fails keeps what was
// typed, bad values are refused naming the box, Tab leaves the notes, and
// amounts show formatted.
#include <QApplication>
#include <QStyle>
#include <QTest>

#include "ContabilitaTestUtil.h"
#include "Currency.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "StorageFaults.h"
#include "FormatoMostrato.h"
#include "Scadenziario.h"
#include "frmPrimaNota.h"

using namespace contabilitatest;

namespace {

// What a user types for one deadline, as text in Italian form. Scadenza, importo and dataFattura
// have their stored values written out in memorizzato, so a test that changes one of these three
// has to check the stored row by itself.
struct Digitato {
    QString scadenza = QStringLiteral("10/04/2024");
    QString importo = QStringLiteral("1.234,56");
    // A stored invoice (fatturaDelLibro below): a receivable names no other.
    QString fattura = QStringLiteral("12/2024");
    QString dataFattura = QStringLiteral("05/03/2024");
    QString nome = QStringLiteral("D'AMICO NICOLÒ");
    // Two lines, so that the line break is checked on its way to the table: the box holds "\n",
    // the stored note "\r\n".
    QString note = QStringLiteral("prima rata\nbonifico");
};

// Fills the six boxes of either book through their common base class. It neither starts a new
// deadline nor saves: callers do aggiungi() or choose a record first.
void digita(Scadenziario *w, const Digitato &d)
{
    w->MaskEdBox2->setText(d.scadenza);
    w->MaskEdBox3->setText(d.importo);
    w->Text3->setText(d.fattura);
    w->MaskEdBox1->setText(d.dataFattura);
    w->Text2->setText(d.nome);
    w->Note->setPlainText(d.note);
}

// The order is the one restaDigitato uses for the expected values; the two lists have to change
// together.
QStringList caselle(Scadenziario *w)
{
    return {w->MaskEdBox2->text(), w->MaskEdBox3->text(), w->Text3->text(),
            w->MaskEdBox1->text(), w->Text2->text(),      w->Note->toPlainText()};
}

// Joins the six boxes into one text, so a single failure shows them side by side. It looks at the
// window alone, not at the table.
void restaDigitato(Scadenziario *w, const Digitato &d)
{
    EXPECT_EQ(caselle(w).join("|").toStdString(),
              QStringList({d.scadenza, d.importo, d.fattura, d.dataFattura, d.nome, d.note})
                  .join("|")
                  .toStdString());
}

// Compares a stored row with the default Digitato: "1.234,56" must be 123456 cents and
// "10/04/2024" the 10th of April. Both tables use the same field names, so it serves receivables
// and payables alike.
void memorizzato(const QVariantMap &r, const Digitato &d)
{
    EXPECT_EQ(r["Scadenza"].toDate(), g(10, 4, 2024));
    EXPECT_EQ(r["Importo"].value<Currency>(), Currency::fromCents(123456));
    EXPECT_EQ(r["IdFattura"].toString(), d.fattura);
    EXPECT_EQ(r["DataFattura"].toDate(), g(5, 3, 2024));
    EXPECT_EQ(r["Debitore"].toString(), d.nome);
    // replace() changes the string it is called on, so it works on a copy of the note.
    EXPECT_EQ(r["Note"].toString(), QString(d.note).replace("\n", "\r\n"));
}

// The vehicle invoice the receivables typed name: its customer, date and
// total are theirs.
void fatturaDelLibro()
{
    // Number 12 and type 2024 in this register make the "12/2024" that Digitato names. The
    // customer and the date are the same as there, and the total leaves room for the instalment of
    // 1.234,56.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 12},
            {"TipoFattura", "2024"},
            {"DataFattura", g(5, 3, 2024)},
            {"Cliente", "D'AMICO NICOLÒ"},
            {"Totale", "50.000,00"}});
}

} // namespace

TEST_F(Contabilita, BooksKeepWhatWasTypedWhenTheDiskIsFull)
{
    fatturaDelLibro();
    // Crediti starts with a deadline numbered 3 and Debiti with none, which is why the new
    // deadline is expected to take number 4 in one book and 1 in the other.
    addRow("scadenze.mdb", "Crediti",
           {{"Numero Registrazione", 3}, {"Debitore", "ROSSI"}, {"Importo", 5}, {"Scadenza", g(1, 4, 2024)}});
    // Armed around single calls of salva() and disarmed straight after, so the reads that check
    // the table and the final retry work on a disk with room.
    testsupport::DiscoPieno disco("scadenze.mdb");
    for (bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "payables" : "receivables");
        Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                  : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        const char *tabella = passive ? "Debiti" : "Crediti";
        const int prima = rowsOf("scadenze.mdb", tabella).size();

        // A new deadline.
        w->aggiungi();
        Digitato d;
        digita(w, d);
        testsupport::messages().clear();
        disco.pieno(true);
        EXPECT_FALSE(w->salva());
        disco.pieno(false);
        // Shows that the save failed because writes were really refused. Without it, a save turned
        // down for another reason could pass for the full disk.
        ASSERT_GT(disco.rifiutate(), 0);
        ASSERT_EQ(messageTexts().size(), 1);
        EXPECT_TRUE(messageTexts().first().contains("Spazio su disco esaurito"))
            << messageTexts().first().toStdString();
        restaDigitato(w, d);
        // The window must still be adding: the retry below has to store this same deadline as a
        // new row.
        EXPECT_TRUE(w->inAggiunta());
        EXPECT_EQ(rowsOf("scadenze.mdb", tabella).size(), prima);
        // A second failure says the same and still keeps everything.
        testsupport::messages().clear();
        disco.pieno(true);
        EXPECT_FALSE(w->salva());
        disco.pieno(false);
        EXPECT_EQ(messageTexts().size(), 1);
        restaDigitato(w, d);

        testsupport::messages().clear();
        // Nothing is typed again before this save, so the row checked next comes from what the
        // window kept through two failures.
        ASSERT_TRUE(w->salva());
        EXPECT_EQ(messageTexts(), QStringList{});
        QList<QVariantMap> tutte = rowsOf("scadenze.mdb", tabella);
        ASSERT_EQ(tutte.size(), prima + 1);
        memorizzato(tutte.last(), d);
        EXPECT_EQ(tutte.last()["Numero Registrazione"].toInt(), passive ? 1 : 4);

        // A change to a stored deadline (its debtor is its invoice's).
        d.importo = QStringLiteral("99,90");
        d.note = QStringLiteral("seconda rata");
        w->MaskEdBox3->setText(d.importo);
        w->Note->setPlainText(d.note);
        testsupport::messages().clear();
        disco.pieno(true);
        EXPECT_FALSE(w->salva());
        disco.pieno(false);
        EXPECT_EQ(messageTexts().size(), 1);
        // After a failed save the book must still be on its record; this message would mean that
        // it had lost it.
        for (const QString &t : messageTexts())
            EXPECT_FALSE(t.contains("Nessun record corrente")) << t.toStdString();
        EXPECT_EQ(w->MaskEdBox3->text(), d.importo);
        EXPECT_EQ(w->Text2->text(), d.nome);
        EXPECT_EQ(rowsOf("scadenze.mdb", tabella).last()["Debitore"].toString(), "D'AMICO NICOLÒ");
        testsupport::messages().clear();
        ASSERT_TRUE(w->salva());
        EXPECT_EQ(messageTexts(), QStringList{});
        tutte = rowsOf("scadenze.mdb", tabella);
        // Still one row more than at the start: the second save changed the deadline and did not
        // add another.
        ASSERT_EQ(tutte.size(), prima + 1);
        EXPECT_EQ(tutte.last()["Note"].toString(), "seconda rata");
        EXPECT_EQ(tutte.last()["Importo"].value<Currency>(), Currency::fromCents(9990));
        // The window goes before the next book opens, and pump() lets its closing be processed.
        w->unload();
        testsupport::pump();
    }
}

// Every way out of a touched deadline asks first; "Sì" stores it as Salva
// does, so a full disk keeps the window open on what was typed, and the
// same way out stores it once there is room again.
TEST_F(Contabilita, BooksAskOnEveryWayOutAndAFailedSaveKeepsWhatWasTyped)
{
    fatturaDelLibro();
    addRow("scadenze.mdb", "Crediti",
           {{"Numero Registrazione", 3}, {"Debitore", "ROSSI"}, {"Importo", 5}, {"Scadenza", g(1, 4, 2024)}});
    testsupport::DiscoPieno disco("scadenze.mdb");
    // Each way out comes with what it does to the window when the save succeeds: the first two
    // close it, a move and a sort leave it open.
    const struct {
        const char *via;
        bool chiude;
        std::function<void(Scadenziario *)> esci;
    } vie[] = {
        {"Chiudi", true, [](Scadenziario *w) { w->cmdChiudi->click(); }},
        {"the close box", true, [](Scadenziario *w) { w->close(); }},
        {"a move", false, [](Scadenziario *w) { w->datPrimaryRS->moveFirst(); }},
        {"a sort", false, [](Scadenziario *w) { w->ordina(0); }},
    };
    // Eight passes, the four with a new deadline first. They leave their rows in Crediti, and the
    // passes on a stored deadline then work on the last of them.
    for (const bool nuova : {true, false})
        for (const auto &v : vie) {
            SCOPED_TRACE(std::string(v.via) + (nuova ? ", new" : ", stored"));
            Scadenziario *w = form<frmScadenziarioAtt>();
            w->show();
            testsupport::pump();
            Digitato d;
            if (nuova) {
                w->aggiungi();
            } else {
                w->datPrimaryRS->moveLast();
                // The rows left by the earlier passes hold the same values that digita is about to
                // write. The note, named after the way out, is what makes the record changed;
                // without it there would be nothing to ask about.
                d.note = QStringLiteral("rata ") + QString::fromUtf8(v.via);
            }
            digita(w, d);
            const int prima = rowsOf("scadenze.mdb", "Crediti").size();
            // A deadline not yet stored and a changed one are asked about in different words, and
            // the messages are compared whole.
            const QString domanda =
                nuova ? QStringLiteral("La nuova scadenza non è stata salvata.\nSalvarla ???")
                      : QStringLiteral("Salvare ???");

            // Annulla: nothing happens.
            testsupport::messages().clear();
            testsupport::answerNext({vb::Cancel});
            v.esci(w);
            testsupport::pump();
            // Exactly one message: the question comes once and Annulla adds nothing after it.
            EXPECT_EQ(messageTexts(), QStringList{domanda});
            ASSERT_TRUE(formLoaded<frmScadenziarioAtt>());
            restaDigitato(w, d);

            // Sì on a full disk: told why, the window stays as typed.
            testsupport::messages().clear();
            testsupport::answerNext({vb::Yes});
            // Armed after the boxes are filled and before the way out, so the refused writes are
            // those of the save that the Yes starts.
            disco.pieno(true);
            v.esci(w);
            testsupport::pump();
            disco.pieno(false);
            // Two messages in this order: the question, then why the save failed. The test stops
            // on any other number, as the checks below read the first and the last.
            ASSERT_EQ(messageTexts().size(), 2) << messageTexts().join("\n").toStdString();
            EXPECT_EQ(messageTexts().first(), domanda);
            EXPECT_TRUE(messageTexts().last().startsWith("Scadenza non salvata:\n"))
                << messageTexts().last().toStdString();
            EXPECT_TRUE(messageTexts().last().contains("Spazio su disco esaurito"))
                << messageTexts().last().toStdString();
            ASSERT_TRUE(formLoaded<frmScadenziarioAtt>());
            restaDigitato(w, d);
            // A failed save must not change the mode: a new deadline stays new and a stored one
            // stays stored, or the next Yes would write the wrong way.
            EXPECT_EQ(w->inAggiunta(), nuova);
            EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti").size(), prima);

            // Sì with room again: stored.
            testsupport::messages().clear();
            testsupport::answerNext({vb::Yes});
            v.esci(w);
            testsupport::pump();
            EXPECT_EQ(messageTexts(), QStringList{domanda});
            // With the deadline stored, the way out does what was asked of it: closed for Chiudi
            // and the close box, still loaded for the move and the sort.
            EXPECT_EQ(formLoaded<frmScadenziarioAtt>(), !v.chiude);
            const QList<QVariantMap> tutte = rowsOf("scadenze.mdb", "Crediti");
            // A new deadline adds a row, a changed one does not.
            ASSERT_EQ(tutte.size(), nuova ? prima + 1 : prima);
            memorizzato(tutte.last(), d);
            // A move or a sort leaves the window open, so it is unloaded here and the next pass
            // opens a new one.
            if (formLoaded<frmScadenziarioAtt>()) {
                w->unload();
                testsupport::pump();
            }
        }
}

TEST_F(Contabilita, BooksRefuseBadValuesNamingTheBox)
{
    struct Caso {
        const char *casella; // objectName
        const char *testo;
        const char *messaggio; // %1: the text
    };
    const char *data = "Data non valida (gg/mm/aaaa) nella casella \"DATA SCADENZA PAG.\": %1 !!!";
    const char *importo = "Importo non valido nella casella \"IMPORTO PAGAMENTO\": %1 !!!";
    // The dates cover a day that its month does not have, a word and a day 32. The amounts cover
    // letters, a number too large for a double (whose limit is about 1.8e308) and two decimal
    // commas.
    const Caso casi[] = {
        {"MaskEdBox2", "31/02/2026", data},
        {"MaskEdBox2", "domani", data},
        {"MaskEdBox3", "abc", importo},
        {"MaskEdBox3", "1e309", importo},
        {"MaskEdBox3", "12,3,4", importo},
        {"MaskEdBox1", "32/01/2024", "Data non valida (gg/mm/aaaa) nella casella \"DATA FATTURA\": %1 !!!"},
    };
    for (bool passive : {false, true}) {
        Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                  : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        const char *tabella = passive ? "Debiti" : "Crediti";
        for (const Caso &c : casi) {
            SCOPED_TRACE(std::string(tabella) + " " + c.casella + " " + c.testo);
            w->aggiungi();
            ASSERT_TRUE(w->inAggiunta());
            // The other boxes get good values first, so the bad text is what the message must be
            // about. Invoice 12/2024 is not stored in this test; the exact message expected below
            // shows that the box is reported ahead of it.
            digita(w, Digitato());
            auto *box = testsupport::child<QLineEdit>(w, QString::fromLatin1(c.casella));
            box->setText(QString::fromUtf8(c.testo));
            testsupport::messages().clear();
            EXPECT_FALSE(w->salva());
            // Compared whole, so a second message or a different wording fails as well.
            EXPECT_EQ(messageTexts().join("|").toStdString(),
                      QString(QStringLiteral("Scadenza non salvata:\n") +
                              QString::fromUtf8(c.messaggio).arg(QString::fromUtf8(c.testo)))
                          .toStdString());
            // The refused text stays in its box to be corrected; it is neither cleared nor turned
            // into something else.
            EXPECT_EQ(box->text(), QString::fromUtf8(c.testo));
            EXPECT_TRUE(w->inAggiunta());
            EXPECT_TRUE(rowsOf("scadenze.mdb", tabella).isEmpty());
            // Drops the refused deadline.
            w->elimina();
            // Dropping an unsaved deadline ends the adding, so the next case starts from a fresh
            // aggiungi() with an empty table.
            EXPECT_FALSE(w->inAggiunta());
        }
        w->unload();
        testsupport::pump();
    }
}

// An amount typed with a fraction of a cent is stored rounded to the cent,
// so the grid and the box show the figure the book keeps.
TEST_F(Contabilita, BooksStoreWholeCents)
{
    for (bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "payables" : "receivables");
        Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                  : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        w->aggiungi();
        w->MaskEdBox2->setText("01/04/2024");
        // Half a cent goes up: 1500,555 is stored as 150056 cents and shown as "1.500,56". No
        // invoice is typed, so the receivables pass needs none in the registers.
        w->MaskEdBox3->setText("1500,555");
        w->Text2->setText("ROSSI");
        ASSERT_TRUE(w->salva());
        const QVariantMap r = rowsOf("scadenze.mdb", passive ? "Debiti" : "Crediti").first();
        EXPECT_EQ(r["Importo"].value<Currency>(), Currency::fromCents(150056));
        // The amount is the last column of both grids, and the saved row is the only one, hence
        // row 0.
        EXPECT_EQ(w->DBGrid1->cellText(0, w->DBGrid1->columnCount() - 1), "1.500,56");
        w->unload();
        testsupport::pump();
    }
}

TEST_F(Contabilita, TabInTheNotesMovesOn)
{
    for (bool passive : {false, true}) {
        Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                  : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        // Qt gives the keyboard focus to a widget of the active window, so without this
        // QApplication::focusWidget() could not tell where Tab went.
        QApplication::setActiveWindow(w);
        w->aggiungi();
        w->MaskEdBox2->setText("31/05/2024");
        // A deadline without an amount is refused, and zero counts as an amount, so this is enough
        // for the save below.
        w->MaskEdBox3->setText("0,00");
        w->Note->setFocus();
        QTest::keyClicks(w->Note, "rata");
        QTest::keyClick(w->Note, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), w->Note);
        // A text editor can take Tab as a character. The note must hold the four letters typed and
        // no tab after them.
        EXPECT_EQ(w->Note->toPlainText(), "rata");
        ASSERT_TRUE(w->salva());
        EXPECT_EQ(rowsOf("scadenze.mdb", passive ? "Debiti" : "Crediti").last()["Note"].toString(), "rata");
        w->unload();
        testsupport::pump();
    }
}

TEST_F(Contabilita, BookAmountsShowTheirFormatAndKeepTheirValue)
{
    addRow("scadenze.mdb", "Crediti",
           {{"Numero Registrazione", 1},
            {"Debitore", "ROSSI"},
            {"Importo", 1234.56},
            {"Scadenza", g(1, 4, 2024)}});
    addRow("scadenze.mdb", "Debiti",
           {{"Numero Registrazione", 1},
            {"Debitore", "ROSSI"},
            {"Importo", 10000},
            {"Scadenza", g(1, 4, 2024)}});
    // For one book: what the amount box shows without the focus, what the grid shows, and the
    // cents that must still be stored after a save.
    struct Caso {
        bool passive;
        const char *mostrato;
        const char *griglia;
        qint64 centesimi;
    };
    // The receivables box shows whole units, so 1234.56 reads "1.235" while the grid gives
    // "1.234,56". The payables box keeps two decimals, like its grid.
    for (const Caso &c :
         {Caso{false, "1.235", "1.234,56", 123456}, Caso{true, "10.000,00", "10.000,00", 1000000}}) {
        SCOPED_TRACE(c.passive ? "payables" : "receivables");
        Scadenziario *w = c.passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                    : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        QApplication::setActiveWindow(w);
        // The amount box shows its format while the focus is elsewhere, so the focus is first sent
        // to the name.
        w->Text2->setFocus();
        EXPECT_EQ(testoMostrato(w->MaskEdBox3), c.mostrato);
        EXPECT_EQ(w->DBGrid1->cellText(0, w->DBGrid1->columnCount() - 1), c.griglia);
        // With the focus the box shows the amount as it can be typed.
        w->MaskEdBox3->setFocus();
        EXPECT_EQ(testoMostrato(w->MaskEdBox3), w->MaskEdBox3->text());
        // The editable text has no thousands dots, while the formatted one does.
        EXPECT_FALSE(w->MaskEdBox3->text().contains('.'));
        // Another box changed and saved: the amount stays what it was.
        w->Text2->setText("ROSSI MARIO");
        ASSERT_TRUE(w->salva());
        const QVariantMap r = rowsOf("scadenze.mdb", c.passive ? "Debiti" : "Crediti").first();
        // The receivables box displayed "1.235" before this save. Storing that figure instead of
        // the value behind it would turn 123456 cents into 123500.
        EXPECT_EQ(r["Importo"].value<Currency>(), Currency::fromCents(c.centesimi));
        EXPECT_EQ(r["Debitore"].toString(), "ROSSI MARIO");
        // A typed amount shows formatted once the focus leaves it.
        w->MaskEdBox3->setFocus();
        w->MaskEdBox3->setText("2500,4");
        w->Text2->setFocus();
        // The same split between the books for a typed amount: 2500,4 shows as "2.500" in one and
        // "2.500,40" in the other.
        EXPECT_EQ(testoMostrato(w->MaskEdBox3), c.passive ? "2.500,40" : "2.500");
        // Text that is no amount has no format to show, so it must appear as typed and not as a
        // zero or an empty box.
        w->MaskEdBox3->setText("abc");
        EXPECT_EQ(testoMostrato(w->MaskEdBox3), "abc");
        w->elimina();
        w->unload();
        testsupport::pump();
    }
}

// Every amount the IMPORTO PAGAMENTO box takes reads whole in the book's
// list, however wide: none shows as "#####".
TEST_F(Contabilita, BookListsShowTheLargestAmountWhole)
{
    const Currency importi[] = {Currency::fromCents(12345678900), Currency::fromCents(99999999999999)};
    for (const char *tabella : {"Crediti", "Debiti"})
        for (int i = 0; i < 2; ++i)
            addRow("scadenze.mdb", tabella,
                   {{"Numero Registrazione", i + 1},
                    {"Debitore", "CONCESSIONARIA DELL'ARDÈCHE"},
                    {"Importo", QVariant::fromValue(importi[i])},
                    {"Scadenza", g(1, 4, 2024)}});
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "payables" : "receivables");
        Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                  : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        DBGrid *g = w->DBGrid1;
        const int colonna = g->columnCount() - 1;
        // Qt's item views keep this margin on both sides of a cell's text. Taking it twice from
        // the column width gives the room the amount really has.
        const int margine = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        for (int riga = 0; riga < 2; ++riga) {
            const QString testo = g->cellText(riga, colonna);
            EXPECT_EQ(testo, riga ? QStringLiteral("999.999.999.999,99") : QStringLiteral("123.456.789,00"));
            // testoMostratoInCella gives what a cell of that width shows of the text, so getting
            // the same text back means that the amount fits whole.
            EXPECT_EQ(testoMostratoInCella(testo, g->font(), g->columnWidth(colonna) - 2 * margine), testo);
        }
        // Within the list: no column goes out of sight.
        int larghezza = 0;
        // Hidden columns count as zero. The sum must stay within the visible area, so the room for
        // wide amounts may not be gained by pushing another column out of the list.
        for (int c = 0; c < g->columnCount(); ++c)
            larghezza += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
        EXPECT_LE(larghezza, g->viewport()->width());
        w->unload();
        testsupport::pump();
    }
}

TEST_F(Contabilita, CashBookNamesTheBoxOfABadValueAndShowsAmountsFormatted)
{
    // Stored before the cash book opens, so the window comes up with this movement in its boxes
    // and in the first row of its grid.
    addRow("PrimaNota.mdb", "PrimaNota",
           {{"DataMovimento", g(1, 4, 2024)}, {"Nominativo", "ROSSI"}, {"Dare", 1234.56}, {"Avere", 10000}});
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    EXPECT_EQ(testoMostrato(w->txtFields(6)), "1.234,56");
    EXPECT_EQ(testoMostrato(w->txtFields(7)), "10.000,00");
    EXPECT_EQ(w->DBGrid1->cellText(0, 2), "1.234,56");
    EXPECT_EQ(w->DBGrid1->cellText(0, 3), "10.000,00");

    // The number is the index of the box: 0 and 5 hold dates, 6 and 7 amounts. The message is
    // compared whole, and here it has no "Scadenza non salvata" line in front of it as in the two
    // books.
    const struct {
        int casella;
        const char *testo;
        const char *messaggio;
    } casi[] = {
        {0, "31/02/2026", "Data non valida (gg/mm/aaaa) nella casella \"Data Movimento\": 31/02/2026 !!!"},
        {5, "ieri", "Data non valida (gg/mm/aaaa) nella casella \"Scad. Operaz.\": ieri !!!"},
        {6, "abc", "Importo non valido nella casella \"Dare\": abc !!!"},
        {7, "1e309", "Importo non valido nella casella \"Avere\": 1e309 !!!"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        w->aggiungi();
        w->txtFields(1)->setText("BIANCHI");
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        testsupport::messages().clear();
        EXPECT_FALSE(w->salva());
        EXPECT_EQ(messageTexts().join("|").toStdString(), std::string(c.messaggio));
        // The window's own focusWidget() tells which of its boxes has the focus even when the
        // window is not the active one.
        EXPECT_EQ(w->focusWidget(), w->txtFields(c.casella));
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        EXPECT_EQ(w->txtFields(1)->text(), "BIANCHI");
        // Still the one movement stored at the start: the refused one left no row.
        EXPECT_EQ(rowsOf("PrimaNota.mdb", "PrimaNota").size(), 1);
        // Corrected, the same movement is stored.
        w->txtFields(c.casella)->setText(c.casella == 0 || c.casella == 5 ? "28/02/2026" : "5");
        ASSERT_TRUE(w->salva());
        EXPECT_EQ(rowsOf("PrimaNota.mdb", "PrimaNota").size(), 2);
        EXPECT_EQ(rowsOf("PrimaNota.mdb", "PrimaNota").last()["Nominativo"].toString(), "BIANCHI");
        // Each case expects to start from one stored movement, so the corrected one is removed.
        // The delete goes past the window, which has to be refreshed to stop showing it.
        Database::open("PrimaNota.mdb")->execute("delete from [PrimaNota] where [Nominativo] = 'BIANCHI'");
        w->datPrimaryRS->refresh();
    }
    w->unload();
}

TEST_F(Contabilita, LengthMessagesSaySingularForOneCharacter)
{
    // Works on the recordset with no window, so the messages checked are those of the storage
    // layer itself.
    auto rs = Database::open("scadenze.mdb")->openRecordset("Crediti");
    rs->addNew();
    const struct {
        const char *campo;
        const char *testo;
        const char *messaggio;
    } casi[] = {
        {"Tipo Registrazione", "AB",
         "Il testo è troppo lungo per il campo Tipo Registrazione: al massimo 1 carattere."},
        {"TipoFattura", "202425",
         "Il testo è troppo lungo per il campo TipoFattura: al massimo 5 caratteri."},
    };
    // The length is checked when the value is set, before any update: two characters for a field
    // of one, six for a field of five. Reaching the line after setValue means that the text was
    // accepted, which fails the test.
    for (const auto &c : casi) {
        try {
            rs->setValue(QString::fromUtf8(c.campo), QString::fromUtf8(c.testo));
            ADD_FAILURE() << c.campo;
        } catch (const DbError &e) {
            EXPECT_EQ(e.message().toStdString(), c.messaggio);
        }
    }
    // The new row was opened just to try the values; it is given up and nothing is stored.
    rs->cancelUpdate();
}

TEST_F(Contabilita, CashBookKeepsAMovementWhenTheDiskIsFull)
{
    testsupport::DiscoPieno disco("PrimaNota.mdb");
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->aggiungi();
    w->txtFields(1)->setText("ROSSI");
    w->txtFields(2)->setText("Acconto");
    w->txtFields(6)->setText("1.234,56");
    testsupport::messages().clear();
    disco.pieno(true);
    // The same promise as in the two books, for the cash book: the save reports the failure and
    // the movement stays in the boxes, still as a new one.
    EXPECT_FALSE(w->salva());
    disco.pieno(false);
    ASSERT_GT(disco.rifiutate(), 0);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().contains("Spazio su disco esaurito"))
        << messageTexts().first().toStdString();
    EXPECT_EQ(w->stato(), frmPrimaNota::Stato::Aggiunta);
    EXPECT_EQ(w->txtFields(1)->text(), "ROSSI");
    EXPECT_EQ(w->txtFields(6)->text(), "1.234,56");
    EXPECT_TRUE(rowsOf("PrimaNota.mdb", "PrimaNota").isEmpty());
    testsupport::messages().clear();
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(messageTexts(), QStringList{});
    const QList<QVariantMap> tutte = rowsOf("PrimaNota.mdb", "PrimaNota");
    // One row after a failed and a successful save: the first attempt left nothing that the second
    // could double.
    ASSERT_EQ(tutte.size(), 1);
    EXPECT_EQ(tutte[0]["Nominativo"].toString(), "ROSSI");
    EXPECT_EQ(tutte[0]["Descrizione"].toString(), "Acconto");
    EXPECT_EQ(tutte[0]["Dare"].value<Currency>(), Currency::fromCents(123456));
    w->unload();
}

// Every picker of the two books takes its row by Enter, a click or a double
// click, and Tab from the box that showed it reaches it.
TEST_F(Contabilita, PickersTakeARowByEnterClickOrDoubleClickAndTabReachesThem)
{
    // Two rows in this register, so that picking the second one shows that the row chosen is taken
    // and not simply the first.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 4},
            {"TipoFattura", "2024"},
            {"DataFattura", g(6, 3, 2024)},
            {"Cliente", "ROSSI"}});
    addRow(
        "FattureIva.mdb", "FattureIva",
        {{"NumeroFattura", 5}, {"TipoFattura", "2024"}, {"DataFattura", g(7, 3, 2024)}, {"Cliente", "NERI"}});
    addRow("FattureIva1.mdb", "FattureIva",
           {{"NumeroFattura", 2},
            {"TipoFattura", "2024"},
            {"DataFattura", g(8, 3, 2024)},
            {"Cliente", "VERDI"}});
    addRow(
        "FattureEsenti.mdb", "FattureEsenti",
        {{"NumeroFattura", 9}, {"TipoFattura", "2023"}, {"DataFattura", g(9, 3, 2023)}, {"Cliente", "BLU"}});
    addRow("Pratiche.mdb", "Pratica",
           {{"Fornitore", "L'AUTO SRL"},
            {"NumeroFatturaAcquisto", "A1"},
            {"DataFatturaAcquisto", g(1, 2, 2024)}});
    addRow("Pratiche.mdb", "Pratica",
           {{"Fornitore", "LAURO SPA"},
            {"NumeroFatturaAcquisto", "B2"},
            {"DataFatturaAcquisto", g(2, 2, 2024)}});
    // Both names begin with "LA", the text typed below to open the list of suppliers, so both are
    // in it: LAURO SPA as row 0 and LAVA SNC as row 1.
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "LAURO SPA"}});
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "LAVA SNC"}});

    // Invio puts the focus on the list by hand and presses Enter; TabInvio has to get there with
    // Tab from the box that opened it.
    enum class Come { Invio, Clic, DoppioClic, TabInvio };
    struct Caso {
        bool passive;
        QString griglia;
        Come come;
        int riga;
        // The four boxes joined by bars after the pick. A dossier gives "A1||01/02/2024|L'AUTO
        // SRL", with the second place empty, and a supplier fills the name alone: "|||LAVA SNC".
        const char *atteso; // Text3|Text1|MaskEdBox1|Text2
    };
    // The pickers by what they hold: each register's invoices; the payables' dossiers and suppliers.
    using namespace registrifatture::controlliregistro;
    const QString iva = kGrigliaFattureIva, iva1 = kGrigliaFattureIva1, esenti = kGrigliaFattureEsenti;
    const QString pratiche = scadenze::controllipassivo::kGrigliaPratiche;
    const QString fornitori = scadenze::controllipassivo::kGrigliaFornitori;
    // The invoices of the second and third register come back with their letter, 2/P/2024 and
    // 9/M/2023, as IdFattura is written in the receivables.
    const Caso casi[] = {
        {false, iva, Come::Clic, 0, "4/2024|2024|06/03/2024|ROSSI"},
        {false, iva, Come::DoppioClic, 1, "5/2024|2024|07/03/2024|NERI"},
        {false, iva1, Come::Clic, 0, "2/P/2024|2024|08/03/2024|VERDI"},
        {false, esenti, Come::DoppioClic, 0, "9/M/2023|2023|09/03/2023|BLU"},
        {false, iva, Come::TabInvio, 1, "5/2024|2024|07/03/2024|NERI"},
        {true, pratiche, Come::Clic, 0, "A1||01/02/2024|L'AUTO SRL"},
        {true, pratiche, Come::DoppioClic, 1, "B2||02/02/2024|LAURO SPA"},
        {true, pratiche, Come::TabInvio, 1, "B2||02/02/2024|LAURO SPA"},
        {true, fornitori, Come::Clic, 1, "|||LAVA SNC"},
        {true, fornitori, Come::Invio, 0, "|||LAURO SPA"},
        {true, fornitori, Come::TabInvio, 1, "|||LAVA SNC"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.griglia.toStdString() + (c.passive ? " passive " : " attive ") +
                     std::to_string(int(c.come)) + " " + std::to_string(c.riga));
        Scadenziario *w = c.passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                    : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        QApplication::setActiveWindow(w);
        w->aggiungi();
        const bool fornitore = c.passive && c.griglia == fornitori;
        // The list of suppliers opens from the name box, the others from the invoice box. In both,
        // Enter is what shows the list.
        QLineEdit *apre = fornitore ? static_cast<QLineEdit *>(w->Text2) : w->Text3;
        if (fornitore)
            w->Text2->setText("LA");
        apre->setFocus();
        QTest::keyClick(apre, Qt::Key_Return);
        auto *g = w->findChild<DBGrid *>(c.griglia);
        // The test stops if the list is missing or hidden, since the click point and the keys
        // below need it on screen.
        ASSERT_TRUE(g && g->isVisible());
        // visualRect() is in the coordinates of the viewport, which is why the clicks are sent to
        // the viewport and not to the grid.
        const QPoint punto = g->visualRect(g->model()->index(c.riga, 0)).center();
        switch (c.come) {
        case Come::Invio:
            g->setFocus();
            g->setCurrentIndex(g->model()->index(c.riga, 0));
            QTest::keyClick(g, Qt::Key_Return);
            break;
        case Come::Clic:
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
            break;
        case Come::DoppioClic:
            // As the window system gives it: a click, then the second press.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
            // The first click may already have taken the row and closed the list; the second press
            // must not change the result.
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
            break;
        case Come::TabInvio:
            apre->setFocus();
            QTest::keyClick(apre, Qt::Key_Tab);
            // This is the point of the case: Tab from the box lands on the list and not on the
            // next box of the form.
            ASSERT_EQ(QApplication::focusWidget(), g);
            g->setCurrentIndex(g->model()->index(c.riga, 0));
            QTest::keyClick(g, Qt::Key_Return);
            break;
        }
        // Text1 can be null, and then counts as empty. An untouched date box shows its mask,
        // "__/__/____", which counts as empty too.
        const QString letto =
            QStringList{w->Text3->text(), w->Text1 ? w->Text1->text() : QString(),
                        w->MaskEdBox1->text().trimmed() == "__/__/____" ? QString() : w->MaskEdBox1->text(),
                        w->Text2->text()}
                .join("|");
        EXPECT_EQ(letto.toStdString(), c.atteso);
        for (const QString &nome : {iva, iva1, esenti, pratiche, fornitori}) {
            // Each window holds some of these lists, so a name that is not found is skipped. Those
            // that are there must all be closed once a row was taken.
            if (auto *altra = w->findChild<DBGrid *>(nome)) {
                EXPECT_FALSE(altra->isVisible()) << nome.toStdString();
            }
        }
        w->elimina(); // drops the new deadline
        w->unload();
        testsupport::pump();
    }
}

namespace {

// A deadline of either book with no due date or no amount is refused, by
// Salva and by the way-out question alike, naming the box; an amount of 0
// is one. What was typed stays.
TEST_F(Contabilita, UnaScadenzaHaLaSuaDataEIlSuoImporto)
{
    const struct {
        const char *quale;
        QString scadenza, importo, casella;
    } casi[] = {
        {"no date", QString(), QStringLiteral("100,00"), QStringLiteral("DATA SCADENZA PAG.")},
        {"no amount", QStringLiteral("10/04/2024"), QString(), QStringLiteral("IMPORTO PAGAMENTO")},
    };
    // Eight passes: two books, a missing date or a missing amount, and the save started by salva()
    // or by answering Yes on closing.
    for (const bool passive : {false, true})
        for (const auto &c : casi)
            for (const bool perDomanda : {false, true}) {
                SCOPED_TRACE(std::string(c.quale) + (passive ? ", payables" : ", receivables") +
                             (perDomanda ? ", way out" : ", Salva"));
                Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                          : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
                w->show();
                w->aggiungi();
                Digitato d;
                d.scadenza = c.scadenza;
                d.importo = c.importo;
                // No invoice is stored in this test and a receivable must name a stored one, so
                // invoice and date are left out. The missing date or amount is then what the
                // refusal is about.
                d.fattura.clear();
                d.dataFattura.clear();
                digita(w, d);
                testsupport::messages().clear();
                if (perDomanda) {
                    testsupport::answerNext({vb::Yes});
                    w->cmdChiudi->click();
                    testsupport::pump();
                    // A refused save must keep the window open. The window of the previous pass
                    // was unloaded, so whichever of the two is loaded is the one under test.
                    ASSERT_TRUE(formLoaded<frmScadenziarioAtt>() || formLoaded<frmScadenziarioPass>());
                } else {
                    EXPECT_FALSE(w->salva());
                }
                EXPECT_TRUE(messageTexts().join("\n").contains(c.casella))
                    << messageTexts().join("\n").toStdString();
                EXPECT_TRUE(rowsOf("scadenze.mdb", passive ? "Debiti" : "Crediti").isEmpty());
                // The text is compared when a date was typed. An empty date box may read as its
                // mask, so that case is let through.
                EXPECT_EQ(w->MaskEdBox2->text().trimmed() == c.scadenza.trimmed() || c.scadenza.isEmpty(),
                          true);
                // The same deadline is completed in the window that refused it. The amount of 0,00
                // must be accepted, since zero is an amount and an empty box is not.
                w->MaskEdBox2->setText(QStringLiteral("10/04/2024"));
                w->MaskEdBox3->setText(QStringLiteral("0,00"));
                EXPECT_TRUE(w->salva()) << messageTexts().join("\n").toStdString();
                EXPECT_EQ(rowsOf("scadenze.mdb", passive ? "Debiti" : "Crediti").size(), 1);
                // Emptied for the next pass, which expects no row after its refusal and exactly
                // one after the correction.
                Database::open("scadenze.mdb")
                    ->execute(passive ? "delete from Debiti" : "delete from Crediti");
                w->unload();
                testsupport::pump();
            }
}

} // namespace
