// Reservations: add, save, delete and the printed list.
#include <QDate>
#include <QTest>
#include <cmath>

#include "ContrattiTables.h"
#include "DataControl.h"
#include "Database.h"
#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "Prenotazioni.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "ValoriLunghi.h"
#include "frmPrenotazione.h"

namespace {

// Drives the reservation window and its printed list, then checks the results outside the window.
// Values typed in the form's boxes go through salva into Archivio.mdb and are mostly read back
// with a fresh recordset or with conta, so the checks look at what was stored and not just at what
// the screen shows. The printing tests run inside a ScopedPrintRecorder and inspect the recorded
// pages, texts and positions. Where the window asks a question, its answer is queued before the
// action that raises it.
class PrenotazioneTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables();
        WindowTest::SetUp();
    }
};

// Counts the rows in the table itself, so a save or delete that changed just the screen would not
// alter the result.
int conta()
{
    return Database::open("Archivio.mdb")->scalar("select count(*) from Prenotazione").toInt();
}

} // namespace

TEST_F(PrenotazioneTest, AddSaveDelete)
{
    frmPrenotazione *w = form<frmPrenotazione>();
    w->show();
    // No background picture in the data folder: the window's own colour.
    EXPECT_TRUE(w->palette().brush(QPalette::Window).texture().isNull());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x00));
    // Chosen before aggiungi on purpose: the new reservation must keep this finish, which later
    // becomes the second half of the stored colour.
    w->Combo2->setCurrentText("Metallizzato");
    w->aggiungi();
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(w->Combo2->currentText(), "Metallizzato");
    w->Text3->setText("Alfa Romeo");
    w->Combo1->setCurrentText("Rosso");
    // The apostrophe and the accented letter must both come back unchanged from the database.
    w->txtFields(0)->setText("Dell'Acqua Nicolò");
    ASSERT_TRUE(w->salva());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Text1->text().isEmpty());
    auto rs = Database::open("Archivio.mdb")->openRecordset("Prenotazione");
    ASSERT_FALSE(rs->eof());
    // The colour is Combo1, one space, then Combo2: "Rosso" + " " + "Metallizzato".
    EXPECT_EQ(rs->value("Colore").toString(), "Rosso Metallizzato");
    EXPECT_EQ(rs->value("Cliente").toString(), "Dell'Acqua Nicolò");
    EXPECT_EQ(rs->value("Modello").toString(), "");
    EXPECT_EQ(rs->value("DataPrenota").toDate(), QDate::currentDate());

    // Empty boxes: a single blank colour.
    w->Combo2->setCurrentText("");
    // Combo2 had to be emptied first because aggiungi leaves its text alone. With both halves
    // empty the stored colour is just the joining space.
    w->aggiungi();
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(w->datPrimaryRS->recordset()->value("Colore").toString(), " ");

    w->elimina();
    EXPECT_EQ(conta(), 1);
}

// A stored reservation changed on screen is stored by "Salva" as it is,
// with its date and colour untouched; Salva is usable only while there is
// something to store.
TEST_F(PrenotazioneTest, SalvaStoresAStoredReservationChangedOnScreen)
{
    frmPrenotazione *w = form<frmPrenotazione>();
    w->show();
    w->aggiungi();
    w->Text3->setText("Citroën");
    w->Combo1->setCurrentText("Blu");
    ASSERT_TRUE(w->salva());
    // Moves the date away from today behind the window's back, so a save that stamped the current
    // date again would show up below. The refresh then brings the changed row onto the screen,
    // with nothing yet to store.
    Database::open("Archivio.mdb")->execute("update Prenotazione set DataPrenota = ?", {QDate(2025, 3, 15)});
    w->datPrimaryRS->refresh();
    EXPECT_FALSE(w->Command2->isEnabled());

    w->txtFields(0)->setText("D'Angelo Niccolò");
    EXPECT_TRUE(w->Command2->isEnabled());
    // Goes through the button and not through salva, so the link between the two is tested as
    // well.
    w->Command2->click();
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty()) << testsupport::messageTexts().join(" | ").toStdString();
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_EQ(conta(), 1);
    auto rs = Database::open("Archivio.mdb")->openRecordset("Prenotazione");
    EXPECT_EQ(rs->value("Cliente").toString(), "D'Angelo Niccolò");
    // The trailing space comes from joining "Blu" to an empty finish, and saving the changed
    // customer must not trim it.
    EXPECT_EQ(rs->value("Colore").toString(), "Blu ");
    EXPECT_EQ(rs->value("DataPrenota").toDate(), QDate(2025, 3, 15));
}

TEST_F(PrenotazioneTest, PrintedListBreaksAfter72Rows)
{
    // These sizes sit around the page break: 0 rows still print one page, 72 rows already give
    // two, and 73 put a row on the second. The break therefore comes as soon as row 72 is printed,
    // without waiting for another row.
    for (int n : {0, 72, 73}) {
        QList<vendite::RigaPrenotazione> righe;
        for (int i = 0; i < n; ++i)
            righe.append({"Fiat", QString::number(i), "Rosso", "Cliente", "0547"});
        ScopedPrintRecorder rec;
        ASSERT_TRUE(vendite::stampaPrenotazioni(righe));
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_EQ(rec.jobs().first().pages, n < 72 ? 1 : 2) << n;
        EXPECT_TRUE(rec.findText("Elenco Veicoli in Prenotazione"));
        const QStringList testi = rec.textStrings();
        // The two rules, 105 and 130 characters long, are expected once a page. The count matches
        // whole strings, so the shorter rule is not also found inside the longer one.
        EXPECT_EQ(testi.count(QString(105, QChar(0xAF))), n < 72 ? 1 : 2) << n;
        EXPECT_EQ(testi.count(QString(130, QChar(0xAF))), n < 72 ? 1 : 2) << n;
        if (n == 73) {
            // Models are numbered from 0, so "Fiat 72" is the 73rd row, and it must be neither
            // lost nor repeated at the break.
            EXPECT_EQ(testi.count("Fiat 72"), 1);
        }
    }
}

// Long values keep to their columns and to the paper: the vehicle and its
// colour are cut at the next column, the customer and the telephone print
// whole, smaller.
TEST_F(PrenotazioneTest, LongValuesKeepToTheirColumns)
{
    namespace l = testsupport::lunghi;
    const vendite::RigaPrenotazione riga{
        l::marca, l::modello, QStringLiteral("Grigio Vesuvio metallizzato perlato tristrato"),
        l::cognome + QLatin1Char(' ') + l::nome, QStringLiteral("+39 0871 123456789 int. 1234")};
    ScopedPrintRecorder rec;
    // The same row is printed twice so that a value running into the row below would be caught as
    // an overlap, as would one running into the next column.
    ASSERT_TRUE(vendite::stampaPrenotazioni({riga, riga}));
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
    // There are 1440 twips and 25.4 mm to an inch, so the column at 4000 twips starts at about
    // 70.56 mm.
    const auto mm = [](int twips) { return twips * 25.4 / 1440.0; };
    struct Colonna {
        int da, a; // twips
        QString testo;
        bool intero;
    };
    // Each column ends where the next begins. The last one ends at 11306 twips, about 199.4 mm,
    // inside the 210 mm sheet.
    const Colonna colonne[] = {{600, 4000, riga.marca + QLatin1Char(' ') + riga.modello, false},
                               {4000, 7000, riga.colore, false},
                               {7000, 9500, riga.cliente, true},
                               {9500, 11306, riga.telefono, true}};
    for (const Colonna &c : colonne) {
        SCOPED_TRACE(c.testo.toStdString());
        // Counts the pieces found in this column over both rows. A cut value gives exactly 2; a
        // whole one gives 2 to 8, for one to four lines a row, and an odd count would mean the two
        // identical rows were split differently.
        int trovati = 0;
        for (const PrintItem &i : rec.texts()) {
            const bool testata = QStringList{"Veicolo", "Colore", "Cliente", "Telefono"}.contains(i.text);
            // Headings and rules can start at the same left edge as the values, so they are left
            // out by their text; the remaining items are matched to the column by position, with
            // 0.01 mm of slack for rounding.
            if (testata || std::abs(i.xMm - mm(c.da)) > 0.01 || i.text.startsWith(QChar(0xAF)))
                continue;
            ++trovati;
            EXPECT_LE(i.xMm + i.wMm, mm(c.a) + 0.01);
            // A whole value may be split over lines, so each piece is looked for inside the full
            // text and must not end in an ellipsis. A cut value must be the beginning of the text
            // plus the ellipsis, with more than ten characters in all, so a column cut down to
            // almost nothing fails.
            if (c.intero) // whole, on one line or more
                EXPECT_TRUE(c.testo.contains(i.text) && !i.text.endsWith(QChar(0x2026)))
                    << i.text.toStdString();
            else // cut at its end, with the mark that tells so
                EXPECT_TRUE(i.text.endsWith(QChar(0x2026)) && c.testo.startsWith(i.text.chopped(1)) &&
                            i.text.size() > 10)
                    << i.text.toStdString();
        }
        // One line a row; the customer's name may take up to four.
        if (c.intero)
            EXPECT_TRUE(trovati >= 2 && trovati <= 8 && trovati % 2 == 0) << trovati;
        else
            EXPECT_EQ(trovati, 2);
    }
}

TEST_F(PrenotazioneTest, WindowPrintsOnThePrinter)
{
    auto db = Database::open("Archivio.mdb");
    // Stored before the window is created, so what is printed comes from the table and not from
    // typed text.
    db->execute("insert into Prenotazione (Marca, Modello, Colore, Cliente, TelCliente) values "
                "('Lancia','Ypsilon','Nero ','Bianchi','333')");
    frmPrenotazione *w = form<frmPrenotazione>();
    w->show();
    ScopedPrintRecorder rec;
    ASSERT_TRUE(w->stampa());
    EXPECT_TRUE(rec.findText("Lancia Ypsilon"));
    EXPECT_TRUE(rec.findText("Bianchi"));
}

// Text typed in the boxes with no reservation on screen (none stored yet,
// or the last one deleted) and no "Aggiungi" is asked about on Chiudi and
// on the close box as a new reservation: Sì stores it as typed, No drops
// it, Annulla keeps the window on it.
TEST_F(PrenotazioneTest, TypedWithoutAggiungiIsAskedAboutOnEveryWayOut)
{
    const struct {
        const char *via;
        // Lambdas without captures convert to plain function pointers, which lets both ways out
        // share one table.
        void (*esci)(frmPrenotazione *);
    } vie[] = {
        {"Chiudi", [](frmPrenotazione *w) { w->Command3->click(); }},
        {"the close box", [](frmPrenotazione *w) { w->close(); }},
    };
    const struct {
        const char *caso;
        bool eliminata; // the last reservation deleted first
        int risposta;
        bool chiusa;
        // Rows expected in the table after the answer. The table is empty before typing starts,
        // even in the delete cases, so 1 can only be the typed reservation.
        int memorizzate;
    } casi[] = {
        {"Sì", false, vb::Yes, true, 1},
        {"No", false, vb::No, true, 0},
        {"Annulla", false, vb::Cancel, false, 0},
        {"Sì after a delete", true, vb::Yes, true, 1},
        {"No after a delete", true, vb::No, true, 0},
    };
    for (const auto &v : vie) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(v.via) + ", " + c.caso);
            // All ten combinations use the same table, so each starts by emptying it.
            Database::open("Archivio.mdb")->execute("delete from Prenotazione");
            if (c.eliminata)
                testsupport::addRow("Archivio.mdb", "Prenotazione",
                                    {{"Marca", "Lancia"}, {"Cliente", "Bianchi"}});
            frmPrenotazione *w = form<frmPrenotazione>();
            w->show();
            if (c.eliminata) {
                w->elimina();
                ASSERT_EQ(conta(), 0);
            }
            w->Text3->setText(QStringLiteral("Citroën"));
            w->Text4->setText(QStringLiteral("C5 Aircross Hybrid 225 ë-EAT8 Shine Pack"));
            w->txtFields(0)->setText(QStringLiteral("D'Annunzio Gabriele"));
            testsupport::messages().clear();
            // Queued before leaving, because the question comes up while v.esci is still running.
            testsupport::answerNext({c.risposta});
            v.esci(w);
            testsupport::pump();
            // Stops here if the count is wrong, since the next check reads the first message.
            ASSERT_EQ(testsupport::messages().size(), 1);
            EXPECT_EQ(testsupport::messages().at(0).text,
                      QStringLiteral("La nuova prenotazione non è stata salvata.\nSalvarla ora ???"));
            EXPECT_EQ(formLoaded<frmPrenotazione>(), !c.chiusa);
            EXPECT_EQ(conta(), c.memorizzate);
            if (c.memorizzate) {
                auto rs = Database::open("Archivio.mdb")->openRecordset("Prenotazione");
                EXPECT_EQ(rs->value("Marca").toString(), QStringLiteral("Citroën"));
                EXPECT_EQ(rs->value("Modello").toString(),
                          QStringLiteral("C5 Aircross Hybrid 225 ë-EAT8 Shine Pack"));
                EXPECT_EQ(rs->value("Cliente").toString(), QStringLiteral("D'Annunzio Gabriele"));
                // The date is filled in even though aggiungi was never called.
                EXPECT_EQ(rs->value("DataPrenota").toDate(), QDate::currentDate());
            }
            // After Annulla the window is still open with its text and can still save. It is then
            // closed with No, which needs a second queued answer, so the next combination starts
            // without a leftover window or row.
            if (!c.chiusa) {
                EXPECT_EQ(w->Text3->text(), QStringLiteral("Citroën"));
                EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("D'Annunzio Gabriele"));
                EXPECT_TRUE(w->Command2->isEnabled());
                testsupport::answerNext({vb::No});
                w->unload();
                testsupport::pump();
                EXPECT_FALSE(formLoaded<frmPrenotazione>());
                EXPECT_EQ(conta(), 0);
            }
        }
    }
}
