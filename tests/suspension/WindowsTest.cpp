// The windows as the operator uses them: the chooser, the list window with
// its edits, counters, printout, files and copy, and the manual list.
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "DBGrid.h"
#include "DataControl.h"
#include "Generale.h"
#include "PrintRecorder.h"
#include "SuspensionTestUtil.h"
#include "frmEsenzione.h"
#include "frmEsenzione1.h"
#include "frmSceltaAnno.h"

using namespace sosptest;
using namespace esenzione;
using testsupport::answerNext;
using testsupport::child;

namespace {

// Both dates are 2 March 2026 whatever year and quarter are passed, so a complete row prints
// 02/03/2026 twice. The printout test counts on that.
QVariantMap riga(const char *op, const char *targa, const char *anno = "2026", const char *q = "1")
{
    return {{"Operazione", op},
            {"Targa", targa},
            {"Anno", anno},
            {"Quadrimestre", q},
            {"Categoria", "AV"},
            {"Categoria1", "AUTOVETTURA"},
            {"DataCarico", QDate(2026, 3, 2)},
            {"DataScarico", QDate(2026, 3, 2)},
            {"CfFornitore", "01234567890"},
            {"Provincia", "NA"},
            {"RepertorioNotaio", "12"}};
}

class Windows : public SuspensionTest
{
protected:
    void TearDown() override
    {
        // The folder chooser is static and outlives a test. The copy test installs a lambda that
        // refers to its own local string, so an empty function has to replace it before another
        // test presses cmdCopia.
        SuspensionTest::TearDown();
        frmEsenzione::setSceltaCartella({});
    }

    // Shows the chooser and fills both boxes but presses nothing, so a test decides which button
    // meets the period.
    frmSceltaAnno *sceglie(const QString &anno, const QString &q)
    {
        frmSceltaAnno *s = form<frmSceltaAnno>();
        s->show();
        s->TxtAnno->setText(anno);
        s->TxtQuadri->setText(q);
        return s;
    }

    QPushButton *bottone(QWidget *w, const char *nome)
    {
        return child<QPushButton>(w, QString::fromLatin1(nome));
    }
};

} // namespace

// Walks the chooser from a refused period to an open list: first nothing may be stored or opened,
// then the header is made once, and at last the list shows that period's rows.
TEST_F(Windows, ChooserRefusesABadPeriodCreatesTheHeaderOnceAndOpensTheList)
{
    // "*" is no quarter. Each of the two buttons has to refuse it with one message, leaving no
    // header and no list window behind.
    frmSceltaAnno *s = sceglie("2026", "*");
    s->Command1->click();
    s->Command2->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0].text, messaggioPeriodoErrato());
    EXPECT_FALSE(formLoaded<frmEsenzione>());
    EXPECT_TRUE(righeTabella("select * from [Intese]").isEmpty());

    messages().clear();
    s->TxtQuadri->setText("1");
    // The first click creates the header and the second finds it there, so two messages go with a
    // single row in Intese.
    s->Command1->click();
    s->Command1->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Esenzione creata !! Cliccare sul tasto modifica "));
    EXPECT_EQ(messages()[1].text,
              QStringLiteral("Esenzione gia effettuata, usare il tasto MODIFICA ESENZIONE !!!"));
    const auto intese = righeTabella("select * from [Intese]");
    ASSERT_EQ(intese.size(), 1);
    // The two spaces at the end are part of the stored value: the fixture's company has a Ragione
    // Sociale but an empty Cognome and Nome.
    EXPECT_EQ(intese[0]["Denominazione"], QStringLiteral("AUTO D'ANGELO SRL  "));
    EXPECT_EQ(intese[0]["Comune"], QStringLiteral("Sant'Agata dè Goti"));
    // This is the fixture's Partita iva, not its Codice Fiscale, although both are filled in.
    EXPECT_EQ(intese[0]["Cf"], "01234567890");
    EXPECT_EQ(intese[0]["DataEsenzione"].toDate(), QDate::currentDate());

    // The first letter of the plate picks the operation, so the rows go in as V, A, V. The grid
    // must still show A1 first, which proves that the list has an order of its own.
    for (const char *t : {"V1", "A1", "V2"})
        addEsenzione(riga(t[0] == 'A' ? "A" : "V", t));
    // Same year, other quarter: if the list let it in, the grid would show 4 rows and the count
    // would be "0004".
    addEsenzione(riga("A", "ALTRO", "2026", "2"));
    // Enter in the year box moves to the period box.
    s->TxtAnno->setFocus();
    QTest::keyClick(s->TxtAnno, Qt::Key_Return);
    s->Command2->click();
    ASSERT_TRUE(formLoaded<frmEsenzione>());
    frmEsenzione *l = form<frmEsenzione>();
    EXPECT_EQ(l->periodo(), (Periodo{"2026", "1"}));
    EXPECT_EQ(l->DBGrid1->rowCountShown(), 3);
    EXPECT_EQ(l->DBGrid1->cellText(0, 1), "A1");
    // The count is text padded to four digits, so 3 rows read "0003".
    EXPECT_EQ(l->Txtfields(13)->text(), "0003");
    EXPECT_EQ(l->Txtfields(8)->text(), QStringLiteral("AUTO D'ANGELO SRL  "));
    EXPECT_EQ(l->Txtfields(10)->text(), QStringLiteral("Sant'Agata dè Goti"));
    // Rows count from 0, so 2 is the last of the three: the list opens on its last row. The
    // editing test below relies on this.
    EXPECT_EQ(l->DBGrid1->row(), 2);
}

// A period with rows but no header still shows how many rows it has; no
// header is made by closing the window.
TEST_F(Windows, ListWithoutHeaderShowsItsCount)
{
    for (const char *t : {"AA111AA", "BB222BB"})
        addEsenzione(riga("A", t));
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    // With no header to take a count from, the "0002" in the box has to come from the rows
    // themselves.
    EXPECT_EQ(l->DBGrid1->rowCountShown(), 2);
    EXPECT_EQ(l->Txtfields(13)->text(), "0002");
    l->unload();
    testsupport::pump();
    EXPECT_TRUE(righeTabella("select * from [Intese]").isEmpty());
}

// Follows one window from an edited cell through a deletion to the close, checking the database
// after each step and the header at the end.
TEST_F(Windows, ListWindowEditsDeletesCountsAndStoresTheHeaderOnClosing)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    for (const char *t : {"AA111AA", "BB222BB", "CC333CC"})
        addEsenzione(riga("A", t));
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    EXPECT_EQ(l->Txtfields(13)->text(), "0003");
    // A cell changed in place is stored.
    l->DBGrid1->setCol(1);
    // The window opened on its last row, so the new plate replaces CC333CC; column 1 holds the
    // plate.
    ASSERT_TRUE(l->DBGrid1->setText("CC 333 XY"));
    // Leaving the row is what stores the edited cell. The move also makes AA111AA the current row,
    // which is the one cmdElimina deletes next.
    l->Data2->moveFirst();
    EXPECT_EQ(righeTabella("select * from [Esenzione] where [Targa] = 'CC 333 XY'").size(), 1);
    // Elimina deletes the current row and lowers the count.
    bottone(l, "cmdElimina")->click();
    EXPECT_EQ(righeTabella().size(), 2);
    EXPECT_TRUE(righeTabella("select * from [Esenzione] where [Targa] = 'AA111AA'").isEmpty());
    EXPECT_EQ(l->Txtfields(13)->text(), "0002");
    l->Txtfields(14)->setText("250");
    l->Txtfields(15)->setText("778899");
    l->Txtfields(16)->setText("15/05/2026");
    // The town typed here goes to the company's data when the window closes, while the period's
    // header keeps the town it was created with.
    l->Txtfields(10)->setText(QStringLiteral("Benevento"));
    bottone(l, "cmdChiudi")->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmEsenzione>());
    const auto t = leggiTestata({"2026", "1"});
    ASSERT_TRUE(t.has_value());
    // The count is stored padded, as the box shows it: 3 rows less the deleted one give "0002".
    EXPECT_EQ(t->nRecords.toString(), "0002");
    EXPECT_EQ(t->importo.toString(), "250");
    EXPECT_EQ(t->quietanza.toString(), "778899");
    EXPECT_EQ(t->dataVersamento.toDate(), QDate(2026, 5, 15));
    EXPECT_EQ(t->comune.toString(), QStringLiteral("Sant'Agata dè Goti")); // the header's own copy stays
    EXPECT_EQ(leggiAzienda().citta, QStringLiteral("Benevento"));
}

// Presses each file button in turn on one list, then checks the content of the last file written,
// the other exports and the copy.
TEST_F(Windows, EveryFileButtonWritesTheSameFileOfTheWindowsOwnPeriod)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(riga("V", "VV111VV"));
    addEsenzione(riga("A", "AA111AA"));
    // A row of quarter 2: it must not reach the file, even though the chooser is switched to that
    // quarter below.
    addEsenzione(riga("A", "ZZ999ZZ", "2026", "2"));
    frmSceltaAnno *s = sceglie("2026", "1");
    s->Command2->click();
    frmEsenzione *l = form<frmEsenzione>();
    // The chooser moved to another period, then closed: the list keeps its own.
    s->TxtQuadri->setText("2");
    s->unload();
    testsupport::pump();
    // The amount has a decimal comma and cents, so that the rounding in the file shows.
    l->Txtfields(14)->setText("120,50");
    // A wrong count on purpose: the file has to count the rows it writes, and both the box and the
    // header must be put right from 77 to "0002".
    l->Txtfields(13)->setText("77");
    ASSERT_EQ(l->bottoniFile.size(), 19);
    for (QPushButton *b : l->bottoniFile) {
        // The file of the previous button has to go first, or the exists check would pass for a
        // button that writes nothing.
        QFile::remove(frmEsenzione::percorsoSosptac());
        messages().clear();
        b->click();
        ASSERT_EQ(messages().size(), 1) << b->objectName().toStdString();
        EXPECT_EQ(messages()[0].text, QStringLiteral("Scarico Completato !!!!"));
        ASSERT_TRUE(QFile::exists(frmEsenzione::percorsoSosptac())) << b->objectName().toStdString();
    }
    QFile f(frmEsenzione::percorsoSosptac());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linee = f.readAll().split('\n');
    // Four parts: the header line, one line for each of the two rows of quarter 1, and what
    // follows the last line break.
    ASSERT_EQ(linee.size(), 4);
    EXPECT_EQ(linee[0].mid(114, 4), "0002"); // the records written, not the box
    // The amount takes nine digits right after the four of the count (114 + 4 = 118). 120,50 is
    // rounded to whole units, so it reads 000000121.
    EXPECT_EQ(linee[0].mid(118, 9), "000000121");
    // A row line begins with 3, the operation and the plate: "3" + "A" + "AA111AA". The A row
    // comes first although the V row was added before it.
    EXPECT_TRUE(linee[1].startsWith("3AAA111AA"));
    EXPECT_TRUE(linee[2].startsWith("3VVV111VV"));
    EXPECT_EQ(l->Txtfields(13)->text(), "0002");
    EXPECT_EQ(leggiTestata({"2026", "1"})->nRecords.toString(), "0002");

    messages().clear();
    // One message is expected from each of the three buttons, in the order of the clicks, so
    // messages()[1] belongs to Command9.
    bottone(l, "cmdCampania")->click();
    bottone(l, "Command9")->click();
    bottone(l, "Command4")->click();
    ASSERT_EQ(messages().size(), 3);
    EXPECT_EQ(messages()[1].text, QStringLiteral("Scarico Completato, file creato !!!!"));
    EXPECT_TRUE(QFile::exists(QDir(dataDir()).filePath("Esenzione20261.csv")));
    EXPECT_TRUE(QFile::exists(QDir(dataDir()).filePath("SospBollo.xlsx")));
    // Cell C2 of the first sheet holds the V row's plate, whereas the text file above puts the A
    // row first.
    EXPECT_EQ(leggiFoglio(QDir(dataDir()).filePath("Sospensioni/Sospensione20261.xlsx"), 1).value("C2"),
              "VV111VV");

    // The copy goes to the folder the operator chooses; cancelling copies nothing.
    QTemporaryDir altrove;
    QString scelta;
    // The lambda reads scelta by reference at each click: empty stands for a cancelled choice, and
    // the path assigned later is seen without installing it again.
    frmEsenzione::setSceltaCartella([&](QWidget *) { return scelta; });
    messages().clear();
    bottone(l, "cmdCopia")->click();
    EXPECT_TRUE(messages().isEmpty());
    scelta = altrove.path();
    bottone(l, "cmdCopia")->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Copia File Completato !!!!"));
    QFile copia(QDir(altrove.path()).filePath("Sosptac0.ssp"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    // f was read to its end above; without the rewind the second readAll would return nothing and
    // the comparison would fail.
    f.seek(0);
    EXPECT_EQ(copia.readAll(), f.readAll());
    messages().clear();
    bottone(l, "cmdMail")->click();
    EXPECT_TRUE(messages().isEmpty());
}

// Two refusals on one window: a file for a period that has a row but no header, then a printout
// for a period with no rows.
TEST_F(Windows, WithoutAHeaderTheFileIsRefusedAndAnEmptyListIsNotPrinted)
{
    addEsenzione(riga("A", "AA111AA"));
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    bottone(l, "cmdEsporta")->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("Nuova Esenzione")));
    EXPECT_FALSE(QFile::exists(frmEsenzione::percorsoSosptac()));

    ScopedPrintRecorder rec;
    messages().clear();
    // The same window is moved to a period without rows. The refusal has to come before a print
    // job starts, so the recorder must hold none.
    l->apri({"2025", "3"});
    bottone(l, "cmdStampa")->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Non ci sono pratiche da stampare")));
    EXPECT_TRUE(rec.jobs().isEmpty());
}

// Pins the page layout in millimetres. Rows are 4 mm apart: on page 1 the first is at 80 and the
// 48th at 80 + 47 * 4 = 268. Page 2 starts at 32, and 32 + 59 * 4 is 268 again, which is how sixty
// rows fit there.
TEST_F(Windows, PrintedListFillsFortyEightRowsThenSixtyAPage)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    // 49 rows are one more than page 1 holds, the smallest number that needs a second page. The
    // plates are padded to three digits, such as "AB 002 CD", so that their text order is also
    // their number order.
    for (int i = 1; i <= 49; ++i) {
        QVariantMap r =
            riga(i == 49 ? "V" : "A", qPrintable(QStringLiteral("AB %1 CD").arg(i, 3, 10, QChar('0'))));
        // Row 2 loses its unload date while its neighbours keep theirs, so a value carried over
        // from the row before would show up.
        if (i == 2)
            r.remove("DataScarico");
        addEsenzione(r);
    }
    ScopedPrintRecorder rec;
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    l->Txtfields(14)->setText("250");
    bottone(l, "cmdStampa")->click();
    ASSERT_EQ(rec.jobs().size(), 1);
    const RecordedJob &job = rec.jobs()[0];
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.pages, 2);
    // findText gives a null pointer when the text was not printed, so each result is asserted
    // before its position is read.
    const PrintItem *titolo = rec.findText("Comunicazione Sospensioni Bollo Auto");
    ASSERT_NE(titolo, nullptr);
    EXPECT_TRUE(titolo->bold);
    EXPECT_NEAR(titolo->yMm, 11, 0.01);
    // The amount is printed padded to seven digits: 250 becomes 0000250.
    ASSERT_NE(rec.findText("Importo: 0000250"), nullptr);
    ASSERT_NE(rec.findText(QStringLiteral("Denominazione: AUTO D'ANGELO SRL  ")), nullptr);
    ASSERT_NE(rec.findText("Data Versamento: "), nullptr);
    const PrintItem *primo = rec.findText("AB 001 CD");
    ASSERT_NE(primo, nullptr);
    EXPECT_NEAR(primo->yMm, 80, 0.01);
    EXPECT_NEAR(primo->xMm, 30, 0.01);
    const PrintItem *ultimo1 = rec.findText("AB 048 CD");
    ASSERT_NE(ultimo1, nullptr);
    EXPECT_NEAR(ultimo1->yMm, 268, 0.01);
    EXPECT_EQ(ultimo1->page, 1);
    const PrintItem *secondo = rec.findText("AB 049 CD");
    ASSERT_NE(secondo, nullptr);
    EXPECT_EQ(secondo->page, 2);
    EXPECT_NEAR(secondo->yMm, 32, 0.01);
    ASSERT_NE(rec.findText("Pag. 2"), nullptr);
    // The row without a unload date prints an empty cell, never another row's date.
    int dateRiga2 = 0;
    const PrintItem *riga2 = rec.findText("AB 002 CD");
    ASSERT_NE(riga2, nullptr);
    // The cells of one printed row share page and height, with 0.01 mm allowed for rounding. A
    // complete row would count 2 here, for the load and unload dates; row 2 has the load date
    // alone.
    for (const PrintItem &it : rec.texts())
        if (it.page == 1 && std::abs(it.yMm - riga2->yMm) < 0.01 && it.text == "02/03/2026")
            ++dateRiga2;
    EXPECT_EQ(dateRiga2, 1);
}

// The counters start from the header's stored values and change with each save and deletion, in
// the boxes and in the header alike.
TEST_F(Windows, ManualListStoresThePeriodAndKeepsTheCountersInStep)
{
    ASSERT_TRUE(creaTestata({"2026", "2"}).memorizzata);
    // The header claims 5 records while the table has no rows, which shows that the manual list
    // takes its counters from the header and doesn't count rows.
    Database::open("Esenzione.mdb")->execute("update [Intese] set [NRecords] = '0005', [Importo] = '100'");
    frmEsenzione1 *w = form<frmEsenzione1>();
    w->apri({"2026", "2"});
    EXPECT_EQ(w->Text10->text(), "0005");
    EXPECT_EQ(w->Text1->text(), "100,00");
    EXPECT_FALSE(w->Txtfields(0)->isEnabled());

    // No: nothing stored, boxes emptied and disabled.
    w->cmdInserisci->click();
    EXPECT_TRUE(w->Txtfields(0)->isEnabled());
    w->Txtfields(1)->setText("XX000XX");
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    answerNext({vb::No});
    w->Command1->click();
    EXPECT_TRUE(righeTabella().isEmpty());
    EXPECT_TRUE(w->Txtfields(1)->text().isEmpty());
    EXPECT_FALSE(w->Txtfields(1)->isEnabled());

    // Adds one entry as the operator would: new entry, boxes, Sì. Year and quarter are not typed
    // here, so the values checked below can come only from the window's period.
    const auto aggiungi = [&](const char *op, const char *targa) {
        w->cmdInserisci->click();
        w->Txtfields(0)->setText(op);
        w->Txtfields(1)->setText(targa);
        w->Txtfields(2)->setText("02/05/2026");
        w->Combo1->setCurrentText("AV");
        answerNext({vb::Yes});
        w->Command1->click();
    };
    aggiungi("A", "AA111AA");
    aggiungi("A", "BB222BB");
    aggiungi("V", "CC333CC");
    // 5 from the header plus 3 saved rows.
    EXPECT_EQ(w->Text10->text(), "0008");
    // An A row adds 170 and a V row nothing: 100 + 170 + 170 + 0 = 440. The deletion below shows
    // the same step, 440 - 170 = 270.
    EXPECT_EQ(w->Text1->text(), "440,00");
    // Ordered by its id, so righe[0] is the first entry saved.
    const auto righe = righeTabella("select * from [Esenzione] order by [IdEsenzione]");
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0]["Anno"], "2026");
    EXPECT_EQ(righe[0]["Quadrimestre"], "2");
    EXPECT_EQ(righe[0]["Categoria"], "AV");
    auto t = leggiTestata({"2026", "2"});
    EXPECT_EQ(t->nRecords.toString(), "0008");
    EXPECT_EQ(t->importo.toString(), "440,00");

    // Deleting an "A" row takes away what its save added, with the row.
    w->Data2->moveFirst();
    // The amounts below hold for an A row: deleting the V row would lower the count but should
    // leave the amount alone.
    ASSERT_EQ(StrNonNull(w->Data2->recordset()->value("Operazione")), "A");
    w->cmdElimina->click();
    EXPECT_EQ(righeTabella().size(), 2);
    EXPECT_EQ(w->Text10->text(), "0007");
    EXPECT_EQ(w->Text1->text(), "270,00");
    t = leggiTestata({"2026", "2"});
    EXPECT_EQ(t->nRecords.toString(), "0007");
    EXPECT_EQ(t->importo.toString(), "270,00");

    // Without a header nothing is stored and the counters stay.
    w->apri({"2025", "1"});
    aggiungi("A", "DD444DD");
    EXPECT_EQ(righeTabella().size(), 2);
    EXPECT_EQ(w->Text10->text(), "0000");
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().text.startsWith(QStringLiteral("Dati non salvati")));
}

// Checks the look of the list window's buttons: same size, inside the window, no two overlapping,
// and each with a picture of its own except Command4, which has a caption.
TEST_F(Windows, ButtonsShowTheirOwnPictureAndOnlyAciACaption)
{
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    const QList<QPushButton *> bottoni = l->findChildren<QPushButton *>();
    ASSERT_EQ(bottoni.size(), 27);
    const QRect area(0, 0, tw(19080), tw(10920));
    QList<QImage> figure;
    for (QPushButton *b : bottoni) {
        const std::string nome = b->objectName().toStdString();
        EXPECT_TRUE(b->toolTip().isEmpty()) << nome;
        // With neither text nor tooltip on a picture button, the accessible name is what tells a
        // screen reader which button it is.
        EXPECT_FALSE(b->accessibleName().isEmpty()) << nome;
        EXPECT_EQ(b->size(), QSize(tw(1680), tw(900))) << nome;
        EXPECT_TRUE(area.contains(b->geometry())) << nome;
        // A button always overlaps itself, so that pair is let through; the others are compared in
        // both directions.
        for (QPushButton *altro : bottoni)
            EXPECT_TRUE(altro == b || !altro->geometry().intersects(b->geometry()))
                << nome << " / " << altro->objectName().toStdString();
        // The caption is compared without its "&", which Qt reads as a shortcut mark. The continue
        // skips the picture checks, which would fail for a button without an icon.
        if (b->objectName() == QLatin1String("Command4")) {
            EXPECT_EQ(b->text().remove(QLatin1Char('&')), "ACI");
            EXPECT_TRUE(b->icon().isNull());
            EXPECT_EQ(b->font().family(), "Arial Black");
            EXPECT_EQ(b->font().pointSize(), 24);
            EXPECT_TRUE(b->font().italic());
            EXPECT_EQ(b->font().weight(), QFont::Black);
            continue;
        }
        EXPECT_TRUE(b->text().isEmpty()) << nome;
        EXPECT_EQ(b->iconSize(), QSize(100, 48)) << nome;
        // Asserted before the pixmap is taken, so that the images compared below are the pictures
        // at their real size.
        ASSERT_TRUE(b->icon().availableSizes().contains(QSize(100, 48))) << nome;
        const QImage figura = b->icon().pixmap(QSize(100, 48)).toImage();
        // QImage compares pixels, so a picture used twice is caught even when it was loaded
        // separately for each button.
        EXPECT_FALSE(figure.contains(figura)) << nome << " shows another button's picture";
        figure << figura;
    }
}

// Closes the window by its button and by the window system, and checks that an empty date becomes
// today's while a date already there stays, such as 2 May 2026.
TEST_F(Windows, ClosingTheListWindowAnyWayDatesTheHeaderOnlyWhenUndated)
{
    const struct {
        const char *come;
        QVariant data;
        QDate attesa;
    } casi[] = {
        {"ESCI", QVariant(), QDate::currentDate()},
        {"window system", QVariant(), QDate::currentDate()},
        {"ESCI", QDate(2026, 5, 2), QDate(2026, 5, 2)},
    };
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    for (const auto &c : casi) {
        // The period's header is the one row in Intese, so the query needs no condition. Each pass
        // sets the date afresh, because the pass before has left one in it.
        auto rs = Database::open("Esenzione.mdb")->openRecordset("select * from [Intese]");
        rs->edit();
        rs->setValue("DataEsenzione", c.data);
        rs->update();
        // The recordset is released before the window opens and works on the same header.
        rs.reset();
        frmEsenzione *l = form<frmEsenzione>();
        l->apri({"2026", "1"});
        // The title bar offers no close button, but the window system can still ask the window to
        // close, which close() stands in for.
        EXPECT_FALSE(l->windowFlags() & Qt::WindowCloseButtonHint);
        if (QLatin1String(c.come) == QLatin1String("ESCI"))
            bottone(l, "cmdChiudi")->click();
        else
            l->close();
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmEsenzione>()) << c.come;
        EXPECT_EQ(leggiTestata({"2026", "1"})->dataEsenzione.toDate(), c.attesa) << c.come;
    }
}

namespace {

// IMPORTO DA PAGARE that is no amount reaches neither the header nor a
// file, whether "Crea file" or ESCI meets it; the box keeps it.
TEST_F(Windows, AnAmountToPayThatIsNoAmountIsNeverStored)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(riga("A", "AA111AA"));
    // A known amount in the header: it has to be still 100 after both refusals.
    Database::open("Esenzione.mdb")->execute("update [Intese] set [Importo] = '100'");
    const struct {
        const char *via;
        const char *bottone;
    } vie[] = {{"Crea file", "cmdEsporta"}, {"ESCI", "cmdChiudi"}};
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    // Both ways are tried on the same window, so a refusal that closed it would stop the test at
    // the formLoaded check.
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        l->Txtfields(14)->setText("abc");
        messages().clear();
        bottone(l, v.bottone)->click();
        testsupport::pump();
        ASSERT_TRUE(formLoaded<frmEsenzione>());
        ASSERT_FALSE(messages().isEmpty());
        // The last message is compared, so a question shown before the refusal doesn't disturb the
        // check.
        EXPECT_EQ(messages().last().text,
                  QStringLiteral("IMPORTO DA PAGARE: \"abc\" non è un importo di al massimo 9 cifre !!!"));
        EXPECT_EQ(leggiTestata({"2026", "1"})->importo.toString(), "100");
        EXPECT_EQ(l->Txtfields(14)->text(), "abc");
    }
    // With a good amount the same window must close and store it: the earlier refusals leave no
    // lasting block.
    l->Txtfields(14)->setText("250");
    bottone(l, "cmdChiudi")->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmEsenzione>());
    EXPECT_EQ(leggiTestata({"2026", "1"})->importo.toString(), "250");
}

// "Crea file" refused for a receipt number with letters: the focus goes to
// N° QUIETANZA, its text selected, so the digits typed next mend it.
TEST_F(Windows, ARefusedFilePutsTheFocusInTheBoxItNames)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(riga("A", "AA111AA"));
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    // The focus can be checked only in an active window; otherwise QApplication::focusWidget() may
    // be null.
    l->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(l));
    // The amount is a good one, so the receipt number is the value left to refuse.
    l->Txtfields(14)->setText("250");
    l->Txtfields(15)->setText("12A");
    QPushButton *crea = bottone(l, "cmdEsporta");
    // click() doesn't move the focus by itself. Placing it on the button first makes sure that
    // finding it in the box afterwards is the work of the refusal.
    crea->setFocus(Qt::TabFocusReason);
    messages().clear();
    crea->click();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("N° QUIETANZA")))
        << messages()[0].text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), l->Txtfields(15));
    EXPECT_EQ(l->Txtfields(15)->selectedText(), QStringLiteral("12A"));
    EXPECT_FALSE(QFile::exists(frmEsenzione::percorsoSosptac()));
}

// Escape stores the header through the same checks as Salva and Crea file:
// a receipt number the file refuses is refused there too, and the window
// stays as typed. A quarter with no header has no header to type into:
// nothing typed there becomes a row without its year and quarter.
TEST_F(Windows, EscapeChecksTheHeaderAsItsFileDoesAndAQuarterWithoutOneStoresNone)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(riga("A", "AA111AA"));
    const QString prima = leggiTestata({"2026", "1"})->quietanza.toString();
    form<frmEsenzione>()->apri({"2026", "1"});
    frmEsenzione *l = form<frmEsenzione>();
    l->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(l));
    l->Txtfields(15)->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(l->Txtfields(15), "Q-55");
    messages().clear();
    // The key goes to whichever widget has the focus, as from a keyboard. It is looked up again
    // for each Escape, since a refusal can move the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testsupport::pump();
    ASSERT_TRUE(formLoaded<frmEsenzione>());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("N° QUIETANZA")))
        << messages()[0].text.toStdString();
    EXPECT_EQ(leggiTestata({"2026", "1"})->quietanza.toString(), prima);
    EXPECT_EQ(l->Txtfields(15)->text(), QStringLiteral("Q-55"));
    l->Txtfields(15)->setText(QStringLiteral("55"));
    messages().clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmEsenzione>()) << testsupport::messageTexts().join(" | ").toStdString();
    EXPECT_EQ(leggiTestata({"2026", "1"})->quietanza.toString(), QStringLiteral("55"));

    // Opens a new recordset at each call, so the count after the close includes whatever the close
    // has stored.
    const auto testate = [] {
        return Database::open("Esenzione.mdb")
            ->openRecordset("Intese", RecordsetType::Snapshot)
            ->recordCount();
    };
    const int primaTestate = testate();
    form<frmEsenzione>()->apri({"2025", "3"});
    l = form<frmEsenzione>();
    l->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(l));
    QLineEdit *importo = l->Txtfields(14);
    // Either way of barring input will do; what counts is that the keys typed next leave the box
    // empty.
    EXPECT_TRUE(importo->isReadOnly() || !importo->isEnabled());
    importo->setFocus(Qt::OtherFocusReason);
    // Typed as keys because setText would also fill a read-only box and so prove nothing.
    QTest::keyClicks(importo, "250");
    EXPECT_EQ(importo->text(), QString());
    messages().clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmEsenzione>()) << testsupport::messageTexts().join(" | ").toStdString();
    EXPECT_EQ(testate(), primaTestate);
}

// A header kept open by a refused amount is never dropped by the next
// close: it asks again, and only No gives every typed value up, good ones
// included; Annulla and a Sì refused again keep the window as typed.
TEST_F(Windows, ClosingAgainAfterARefusedAmountAsksBeforeDroppingTheHeader)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(riga("A", "AA111AA"));
    const QString rifiuto =
        QStringLiteral("IMPORTO DA PAGARE: \"abc\" non è un importo di al massimo 9 cifre !!!");
    // Each way out is a function, so the same steps run for the button and for the close box. The
    // first captures this because bottone belongs to the fixture.
    const struct {
        const char *via;
        std::function<void(frmEsenzione *)> esci;
    } vie[] = {
        {"ESCI", [this](frmEsenzione *w) { bottone(w, "cmdChiudi")->click(); }},
        {"the close box", [](frmEsenzione *w) { w->close(); }},
    };
    const struct {
        const char *caso;
        int risposta;
        bool chiusa;
    } casi[] = {
        {"Annulla", vb::Cancel, false},
        {"Sì, refused again", vb::Yes, false},
        {"No", vb::No, true},
    };
    for (const auto &v : vie) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(v.via) + ", " + c.caso);
            // Reset for each case: a pass that ends with the corrected amount has stored its own
            // values, and the checks for 100 and 111 need the old ones.
            Database::open("Esenzione.mdb")
                ->execute("update [Intese] set [Importo] = '100', [Quietanza] = '111'");
            form<frmEsenzione>()->apri({"2026", "1"});
            frmEsenzione *l = form<frmEsenzione>();
            // A good receipt number beside a bad amount: it must not be stored on its own, so the
            // header still reads 111 after the refusal.
            l->Txtfields(15)->setText(QStringLiteral("4455001"));
            l->Txtfields(14)->setText("abc");
            messages().clear();
            v.esci(l);
            testsupport::pump();
            ASSERT_TRUE(formLoaded<frmEsenzione>());
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages().at(0).text, rifiuto);

            messages().clear();
            answerNext({c.risposta});
            v.esci(l);
            testsupport::pump();
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().at(0).text, QStringLiteral("Salvare ???"));
            // Sì tries to store again, and since the amount is still "abc" the same refusal
            // follows the question.
            if (c.risposta == vb::Yes) {
                EXPECT_EQ(messages().last().text, rifiuto);
            }
            EXPECT_EQ(formLoaded<frmEsenzione>(), !c.chiusa);
            const auto t = leggiTestata({"2026", "1"});
            EXPECT_EQ(t->importo.toString(), "100");
            EXPECT_EQ(t->quietanza.toString(), "111");
            // After No the window is gone, so l must not be used any more.
            if (c.chiusa)
                continue;
            EXPECT_EQ(l->Txtfields(14)->text(), "abc");
            EXPECT_EQ(l->Txtfields(15)->text(), QStringLiteral("4455001"));
            // Put right, the header is stored as typed on the way out.
            l->Txtfields(14)->setText("1.250");
            messages().clear();
            v.esci(l);
            testsupport::pump();
            EXPECT_FALSE(formLoaded<frmEsenzione>()) << testsupport::messageTexts().join(" | ").toStdString();
            EXPECT_EQ(leggiTestata({"2026", "1"})->quietanza.toString(), QStringLiteral("4455001"));
        }
    }
}

// An entry typed in the manual list is asked about on every way it is left
// (Chiudi, the close box, Aggiungi again); a wrong date is named by its box
// and keeps the window on the entry as typed.
TEST_F(Windows, ManualListAsksAboutAPendingEntryAndNamesAWrongDateByItsBox)
{
    // The header must exist, or the confirmed entry of the last case would be refused and no row
    // added.
    ASSERT_TRUE(creaTestata({"2026", "2"}).memorizzata);
    const struct {
        const char *via;
        std::function<void(frmEsenzione1 *)> esci;
        bool chiude; // else a new empty entry follows
    } vie[] = {
        {"Chiudi", [](frmEsenzione1 *w) { w->cmdChiudi->click(); }, true},
        {"the close box", [](frmEsenzione1 *w) { w->close(); }, true},
        {"Aggiungi", [](frmEsenzione1 *w) { w->cmdInserisci->click(); }, false},
    };
    // For each answer: whether the entry is given up or stored (lasciata), how many rows that
    // adds, and the last message. Where the question is the single message, first and last are the
    // same one.
    const struct {
        const char *caso;
        const char *data;
        int risposta;
        bool lasciata;
        int memorizzate;
        const char *ultimo; // the last message
    } casi[] = {
        {"Annulla", "02/05/2026", vb::Cancel, false, 0, "Salvare ???"},
        {"Sì, a wrong date", "31/02/2026", vb::Yes, false, 0,
         "Data non valida (gg/mm/aaaa) nella casella \"DATA CARICO\": 31/02/2026 !!!"},
        {"Sì, no such day", "32/13/2026", vb::Yes, false, 0,
         "Data non valida (gg/mm/aaaa) nella casella \"DATA CARICO\": 32/13/2026 !!!"},
        {"No", "02/05/2026", vb::No, true, 0, "Salvare ???"},
        {"Sì", "02/05/2026", vb::Yes, true, 1, "Salvare ???"},
    };
    // Each way out meets each answer, 3 by 5 passes, with the window opened afresh on the period
    // every time.
    for (const auto &v : vie) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(v.via) + ", " + c.caso);
            // Taken anew in each pass, because rows stored by earlier passes stay in the table.
            const qsizetype prima = righeTabella().size();
            frmEsenzione1 *w = form<frmEsenzione1>();
            w->apri({"2026", "2"});
            w->cmdInserisci->click();
            w->Txtfields(0)->setText("A");
            w->Txtfields(1)->setText("XX000XX");
            w->Txtfields(2)->setText(QString::fromUtf8(c.data));
            messages().clear();
            answerNext({c.risposta});
            v.esci(w);
            testsupport::pump();
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
            EXPECT_EQ(messages().last().text, QString::fromUtf8(c.ultimo));
            // The window goes only when the way out closes it and the entry was let go. "Aggiungi"
            // with No, for one, leaves it open with empty boxes.
            EXPECT_EQ(formLoaded<frmEsenzione1>(), !(v.chiude && c.lasciata));
            EXPECT_EQ(righeTabella().size(), prima + c.memorizzate);
            if (formLoaded<frmEsenzione1>()) {
                EXPECT_EQ(w->Txtfields(1)->text(), c.lasciata ? "" : "XX000XX");
                EXPECT_EQ(w->Txtfields(2)->text(), c.lasciata ? "" : c.data);
                EXPECT_TRUE(w->Txtfields(1)->isEnabled());
                // An entry still pending brings the question up again on the closing click, so No
                // is queued for it. After an entry that was let go no answer is needed, and the
                // close must be silent.
                if (!c.lasciata)
                    answerNext({vb::No});
                messages().clear();
                w->cmdChiudi->click();
                testsupport::pump();
                EXPECT_EQ(messages().size(), c.lasciata ? 0 : 1) << "an empty entry goes without a question";
                EXPECT_FALSE(formLoaded<frmEsenzione1>());
            }
        }
    }
}

} // namespace
