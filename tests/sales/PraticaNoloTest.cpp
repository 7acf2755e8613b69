// The rental window on a real data folder: a new letter's number, the
// customer and vehicle picks, amounts whatever the operator does, the
// kilometres given back to the vehicle of the letter, and the save.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "Currency.h"
#include "DBGrid.h"
#include "SSTab.h"
#include "SalesTestUtil.h"
#include "frmElencoPratiche.h"
#include "frmPraticaNolo.h"

using namespace salestest;

namespace {

// The helpers split what is checked in two: campo and leggi read the tables in the data folder,
// while idCorrente and the txtFields boxes give what the window holds. A value seen on screen
// therefore proves nothing about storage until the matching campo or leggi check passes as well.
class PraticaNolo : public SalesTest
{
protected:
    // EXPECT_TRUE is used here because the ASSERT macros of GoogleTest return without a value and
    // so need a void function. A letter that cannot be begun is recorded as a failure, but the
    // test goes on with the window.
    frmPraticaNolo *nuova()
    {
        frmPraticaNolo *w = form<frmPraticaNolo>();
        EXPECT_TRUE(w->nuovaLettera());
        w->show();
        return w;
    }
    // The column name is pasted between square brackets because an SQL placeholder can stand for a
    // value only, never for a column. The id does go through the placeholder. Callers must pass a
    // plain column name of Noleggio.
    static QVariant campo(const QString &nome, const QVariant &id)
    {
        return leggi(QStringLiteral("Noleggio.mdb"),
                     QStringLiteral("select [%1] from [Noleggio] where [IdNoleggio] = ?").arg(nome), {id});
    }
    static QVariant idCorrente(frmPraticaNolo *w)
    {
        return w->datPrimaryRS->recordset()->value(QStringLiteral("IdNoleggio"));
    }
    // The kilometres are passed as text and compared as text later, so "1.500" has to come back
    // with its point. Leaving out the last argument stores an invalid QVariant as the daily rate,
    // which the pick test relies on to see an empty amount box.
    static QVariant veicolo(const char *marca, const char *modello, const char *targa, const char *km,
                            const QVariant &giornaliero = QVariant())
    {
        return addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
                      {{QStringLiteral("Marca"), QString::fromUtf8(marca)},
                       {QStringLiteral("Modello"), QString::fromUtf8(modello)},
                       {QStringLiteral("Targa"), QString::fromUtf8(targa)},
                       {QStringLiteral("Km"), QString::fromUtf8(km)},
                       {QStringLiteral("Colore"), QStringLiteral("Blu")},
                       {QStringLiteral("Alimentazione"), QStringLiteral("Diesel")},
                       {QStringLiteral("Categoria"), QStringLiteral("B")},
                       {QStringLiteral("ImportoGiornaliero"), giornaliero}},
                      QStringLiteral("IdVeicolo"));
    }
};

TEST_F(PraticaNolo, NewLetterIsOneAboveTheHighestOfTheWholeTable)
{
    // The order 7, 3 matters. One above the highest gives 8, whereas one above the row added last
    // would give 4 and a number taken from the row count would give 3, so the three ways of
    // numbering can be told apart.
    for (int n : {7, 3})
        addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"), {{QStringLiteral("NLettera"), n}});
    // The list sorted so that the last row holds 3 must not matter.
    frmPraticaNolo *w = nuova();
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("8"));
    EXPECT_EQ(w->txtFields(1)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Nothing is written before "Salva".
    EXPECT_EQ(
        leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(), 2);
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select max([NLettera]) from [Noleggio]"))
                  .toInt(),
              8);
    EXPECT_EQ(campo(QStringLiteral("DataLettera"), idCorrente(w)).toString(),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The letter just stored holds 8 and is now the highest, so the next one begun in the same
    // window must show 9. Had the save not reached the table, 8 would appear again.
    EXPECT_TRUE(w->nuovaLettera());
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("9"));
    EXPECT_EQ(w->SSTab1->tab(), 0);
}

TEST_F(PraticaNolo, TheNumberIsGivenWhenTheLetterIsStored)
{
    addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"), {{QStringLiteral("NLettera"), 7}});
    // Two letters begun at once (a second window stands for another
    // workstation on the same data folder): both show 8 while typed; the
    // one stored first takes 8, the other 9, whatever order they were begun.
    frmPraticaNolo *prima = nuova();
    // This window is built directly because form hands back the rental window already open, which
    // would leave a single letter under two names. The unique_ptr owns it and destroys it when the
    // test ends.
    auto seconda = std::make_unique<frmPraticaNolo>();
    ASSERT_TRUE(seconda->nuovaLettera());
    EXPECT_EQ(prima->txtFields(0)->text(), QStringLiteral("8"));
    EXPECT_EQ(seconda->txtFields(0)->text(), QStringLiteral("8"));
    prima->txtFields(10)->setText(QStringLiteral("Prima"));
    seconda->txtFields(10)->setText(QStringLiteral("Seconda"));
    ASSERT_TRUE(seconda->salva());
    ASSERT_TRUE(prima->salva());
    // Looks the number up by surname in the table, not in the window. This works because the two
    // letters carry different surnames; the row numbered 7 has none and cannot be found by
    // mistake.
    const auto numero = [](const char *cognome) {
        return leggi(QStringLiteral("Noleggio.mdb"),
                     QStringLiteral("select [NLettera] from [Noleggio] where [Cognome] = ?"),
                     {QString::fromUtf8(cognome)})
            .toInt();
    };
    // The saves ran in the opposite order to the beginnings. When seconda is stored the highest
    // number is 7, so it takes 8; when prima follows, the highest is 8, so its provisional 8
    // becomes 9.
    EXPECT_EQ(numero("Seconda"), 8);
    EXPECT_EQ(numero("Prima"), 9);
    EXPECT_EQ(prima->txtFields(0)->text(), QStringLiteral("9")); // the box shows the number stored
    EXPECT_EQ(seconda->txtFields(0)->text(), QStringLiteral("8"));
    // Three distinct numbers, 7, 8 and 9, show that the two letters did not end up sharing the 8
    // that both windows displayed.
    EXPECT_EQ(leggi(QStringLiteral("Noleggio.mdb"),
                    QStringLiteral("select count(distinct [NLettera]) from [Noleggio]"))
                  .toInt(),
              3);

    // A stored letter saved again keeps its number.
    prima->txtFields(11)->setText(QStringLiteral("Mario"));
    // By now 9 is the highest number in the table, so numbering the letter again on this save
    // would turn it into 10. The row count staying at 3 shows that the save updated the row
    // instead of adding another.
    ASSERT_TRUE(prima->salva());
    EXPECT_EQ(numero("Prima"), 9);
    EXPECT_EQ(
        leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(), 3);
}

TEST_F(PraticaNolo, CustomerLookUpByVatNumberAndPickCopiesEveryField)
{
    addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
           {{QStringLiteral("Cognome"), QStringLiteral("ROSSI")},
            {QStringLiteral("PIva"), QStringLiteral("99999999999")}});
    const QVariant id = addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
                               {{QStringLiteral("Cognome"), QStringLiteral("D'ANGELO")},
                                {QStringLiteral("Nome"), QStringLiteral("Niccolò")},
                                {QStringLiteral("PIva"), QStringLiteral("01234567890")},
                                {QStringLiteral("Città"), QStringLiteral("L'Aquila")},
                                {QStringLiteral("CAP"), QStringLiteral("67100")},
                                {QStringLiteral("DataNascita"), QDate(1980, 2, 1)},
                                {QStringLiteral("ScadenzaCarta"), QDate(2027, 5, 31)},
                                {QStringLiteral("CodiceConvenzione"), QStringLiteral("MCD1")}},
                               QStringLiteral("IdCliente"));
    frmPraticaNolo *w = nuova();
    // Leftover text in a box that the pick must overwrite: it has to become "Niccolò", which shows
    // that the copy replaces what was typed before and does not just fill empty boxes.
    w->txtFields(11)->setText(QStringLiteral("resta?"));
    // The search text goes in box 9, but Enter is pressed in box 10, which is still empty. "0123"
    // is the start of 01234567890 and not of 99999999999, so exactly one of the two customers is
    // listed.
    w->txtFields(9)->setText(QStringLiteral("0123"));
    w->txtFields(10)->setFocus();
    QTest::keyClick(w->txtFields(10), Qt::Key_Return);
    ASSERT_TRUE(w->DBGrid1->isVisible());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 1);
    EXPECT_TRUE(w->DBGrid1->horizontalHeader()->isHidden()); // a plain pick list
    EXPECT_TRUE(w->DBGrid1->verticalHeader()->isHidden());
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    EXPECT_FALSE(w->DBGrid1->isVisible());
    // On from the surname box in Tab order, never up to the memo.
    EXPECT_EQ(w->focusWidget(), fermataDopo(w->txtFields(10), true));
    EXPECT_NE(w->focusWidget(), w->txtMemo(3));
    EXPECT_EQ(w->Text1->text(), id.toString());
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("D'ANGELO"));
    EXPECT_EQ(w->txtFields(11)->text(), QStringLiteral("Niccolò"));
    // One customer column feeds two boxes: Città goes to both 6 and 14. The dates below differ in
    // form too: the birth date keeps its day, while 31 May 2027 is cut to month and year,
    // "05/2027".
    EXPECT_EQ(w->txtFields(6)->text(), QStringLiteral("L'Aquila"));
    EXPECT_EQ(w->txtFields(14)->text(), QStringLiteral("L'Aquila"));
    EXPECT_EQ(w->txtFields(13)->text(), QStringLiteral("01/02/1980"));
    EXPECT_EQ(w->txtFields(63)->text(), QStringLiteral("05/2027"));
    EXPECT_EQ(w->txtFields(43)->text(), QStringLiteral("MCD1"));
    EXPECT_EQ(w->txtFields(12)->text(), QString()); // Null gives an empty box

    // A wildcard typed in the VAT box is a plain character: nobody matches.
    w->txtFields(9)->setText(QStringLiteral("%"));
    // Box 10 still holds D'ANGELO from the pick, a surname that exists in the table, yet the list
    // comes up empty. The text in the VAT box therefore has to hold for a customer to be listed,
    // whatever the surname box contains.
    QTest::keyClick(w->txtFields(10), Qt::Key_Return);
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 0);
    QTest::keyClick(w->DBGrid1, Qt::Key_A); // a letter closes without copying
    EXPECT_FALSE(w->DBGrid1->isVisible());
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("D'ANGELO"));
}

TEST_F(PraticaNolo, VehiclePickFillsSevenBoxesAndKilometresGoBackToThatVehicle)
{
    veicolo("FIAT", "Panda", "AB123CD", "1000", QVariant::fromValue(Currency::fromUnits(45)));
    // With one plate shared by two vehicles, the plate cannot say which of them gets the
    // kilometres. Only the identity remembered from the pick can, and that is what the later
    // checks on Punto and Panda depend on.
    const QVariant secondo = veicolo("FIAT", "Punto", "AB123CD", "2000"); // the same plate
    veicolo("LANCIA", "Ypsilon", "ZZ999ZZ", "3000");

    frmPraticaNolo *w = nuova();
    w->SSTab1->setTab(2);
    // Part of the make in lower case is enough: "fia" finds both FIAT rows and leaves out LANCIA.
    // The first row is current when the list opens, so Enter takes Panda with its rate of 45
    // units, shown as "45,00".
    w->txtFields(39)->setText(QStringLiteral("fia"));
    QTest::keyClick(w->txtFields(39), Qt::Key_Return);
    ASSERT_TRUE(w->DBGrid2->isVisible());
    EXPECT_EQ(w->DBGrid2->rowCountShown(), 2);
    QTest::keyClick(w->DBGrid2, Qt::Key_A); // only Enter acts
    EXPECT_TRUE(w->DBGrid2->isVisible());
    QTest::keyClick(w->DBGrid2, Qt::Key_Return);
    EXPECT_EQ(w->txtFields(39)->text(), QStringLiteral("FIAT Panda"));
    EXPECT_EQ(w->txtFields(58)->text(), QStringLiteral("45,00"));
    EXPECT_EQ(w->txtFields(44)->text(), QStringLiteral("1000"));
    EXPECT_EQ(w->txtFields(54)->text(), QStringLiteral("B"));

    // The second FIAT, picked: it alone receives the kilometres.
    w->txtFields(39)->setText(QStringLiteral("FIAT"));
    QTest::keyClick(w->txtFields(39), Qt::Key_Return);
    // Positions count from zero, so 1 is Punto. The grid's selected row and the recordset's
    // current record are both moved, so that the highlighted line and the record being picked are
    // the same vehicle.
    w->DBGrid2->selectRow(1);
    w->Data2->recordset()->setAbsolutePosition(1);
    QTest::keyClick(w->DBGrid2, Qt::Key_Return);
    EXPECT_EQ(w->txtFields(39)->text(), QStringLiteral("FIAT Punto"));
    // Box 58 held "45,00" from the first pick. It must be emptied, not left alone, or Panda's rate
    // would be charged on Punto's letter.
    EXPECT_EQ(w->txtFields(58)->text(), QString()); // no daily rate
    w->txtFields(45)->setText(QStringLiteral("2500"));
    // The letter is stored first: the fleet takes only stored kilometres.
    testsupport::answerNext({vb::Yes});
    w->Command4->click();
    const auto km = [](const char *modello) {
        return leggi(QStringLiteral("Veicoli.mdb"),
                     QStringLiteral("select [Km] from [Veicoli] where [Modello] = ?"),
                     {QString::fromUtf8(modello)})
            .toString();
    };
    EXPECT_EQ(km("Punto"), QStringLiteral("2500"));
    EXPECT_EQ(km("Panda"), QStringLiteral("1000"));
    EXPECT_EQ(km("Ypsilon"), QStringLiteral("3000"));
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(campo(QStringLiteral("IdVeicolo"), idCorrente(w)).toInt(), secondo.toInt());
}

TEST_F(PraticaNolo, KilometresWithoutAPickedVehicleNeedOneExactPlate)
{
    veicolo("FIAT", "Panda", "AB123CD", "1000");
    veicolo("FIAT", "Punto", "AB123CDX", "2000");
    frmPraticaNolo *w = nuova();
    // The cases share one data folder and run in order, so the expected kilometres build up. The
    // three that change nothing come first and find Panda still at "1000"; the one that succeeds
    // must stay last, or the rows after it would need "1.500".
    const struct {
        const char *targa;
        const char *km;
        const char *panda;
        const char *punto;
    } casi[] = {
        {"", "5", "1000", "2000"},               // no plate: nobody
        {"ab123", "5", "1000", "2000"},          // a prefix is not the plate
        {"AB123CD", "", "1000", "2000"},         // no kilometres typed
        {" ab123cd ", "1.500", "1.500", "2000"}, // trimmed, any case
    };
    for (const auto &c : casi) {
        testsupport::messages().clear();
        w->txtFields(42)->setText(QString::fromUtf8(c.targa));
        // Each case alters the plate or the kilometres left by the one before, so the letter
        // counts as changed every time. That is why the save question is expected on each turn,
        // followed by one message on the outcome.
        w->txtFields(45)->setText(QString::fromUtf8(c.km));
        w->aggiornaChilometri();
        // The changed letter is stored first (Yes), then each says what happened.
        ASSERT_EQ(testsupport::messages().size(), 2) << c.targa;
        EXPECT_TRUE(testsupport::messages().first().text.endsWith("Salvare la pratica ???"));
        EXPECT_EQ(leggi(QStringLiteral("Veicoli.mdb"),
                        QStringLiteral("select [Km] from [Veicoli] where [Modello]='Panda'"))
                      .toString(),
                  QString::fromUtf8(c.panda))
            << c.targa;
        // Punto's plate AB123CDX begins with AB123CD, so its kilometres staying at "2000" in the
        // last case shows that the whole plate is compared and not just its beginning.
        EXPECT_EQ(leggi(QStringLiteral("Veicoli.mdb"),
                        QStringLiteral("select [Km] from [Veicoli] where [Modello]='Punto'"))
                      .toString(),
                  QString::fromUtf8(c.punto))
            << c.targa;
    }
}

TEST_F(PraticaNolo, AmountsAreReadTheItalianWayAndStoredWithoutATabChange)
{
    frmPraticaNolo *w = nuova();
    // The id is read while the letter is still unsaved and is used after salva to find the stored
    // row, so the key must be given when the letter is begun and must not change on saving.
    const QVariant id = idCorrente(w);
    // Here the point is the decimal mark, since two digits follow it. Once formatted, the same
    // amount reads "1.500,50", where the point separates the thousands and the comma the decimals;
    // the table holds 1500.5.
    w->txtFields(58)->setText(QStringLiteral("1500.50"));
    w->txtFields(64)->setText(QStringLiteral("1500"));
    w->txtFields(59)->setText(QStringLiteral("200"));
    w->txtFields(10)->setText(QStringLiteral("D'Àlvaro"));
    ASSERT_TRUE(w->salva()); // "Salva" at once, no tab change
    EXPECT_EQ(w->txtFields(58)->text(), QStringLiteral("1.500,50"));
    EXPECT_EQ(w->txtFields(64)->text(), QStringLiteral("1.500,00"));
    EXPECT_DOUBLE_EQ(campo(QStringLiteral("TotaleCostoNoleggio"), id).value<Currency>().toDouble(), 1500.5);
    EXPECT_DOUBLE_EQ(campo(QStringLiteral("Caparra"), id).value<Currency>().toDouble(), 200);
    EXPECT_EQ(campo(QStringLiteral("Cognome"), id).toString(), QStringLiteral("D'Àlvaro"));

    // A tab change formats once; again changes nothing.
    w->txtFields(65)->setText(QStringLiteral("1500.5"));
    // The second change of tab reads text already formatted. In "1.500,50" the point must now be
    // taken as a thousands separator; reading it as a decimal mark would shrink the amount, so the
    // text has to survive both changes unaltered.
    w->SSTab1->setTab(1);
    w->SSTab1->setTab(2);
    EXPECT_EQ(w->txtFields(65)->text(), QStringLiteral("1.500,50"));

    // A text that is no amount stops the save and stays on screen.
    testsupport::messages().clear();
    w->txtFields(66)->setText(QStringLiteral("dieci"));
    // A valid change is made next to the bad amount to show that a refused save is refused whole:
    // the table must keep the old surname even though that box could have been stored on its own.
    w->txtFields(10)->setText(QStringLiteral("NUOVO"));
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_TRUE(testsupport::messages().first().text.contains(QStringLiteral("Franchigia Furto")));
    EXPECT_EQ(w->txtFields(66)->text(), QStringLiteral("dieci"));
    EXPECT_EQ(campo(QStringLiteral("Cognome"), id).toString(), QStringLiteral("D'Àlvaro"));
}

TEST_F(PraticaNolo, OpensWithoutTheHeaderPicture)
{
    // The picture has to go before nuova opens the window. Its absence must reach both users of
    // the image, the Picture5 box and the contract data, as a null image and not as a failure to
    // open.
    QFile::remove(QDir(dataDir()).filePath(QStringLiteral("Testatanoleggio.jpg")));
    frmPraticaNolo *w = nuova();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Picture5->pixmap().isNull());
    EXPECT_TRUE(w->datiContratto().testata.isNull());
}

TEST_F(PraticaNolo, ListOpensTheChosenLetterAndSaysWhenItIsEmpty)
{
    frmElencoPratiche *l = form<frmElencoPratiche>();
    l->show();
    // The table is still empty, so there is no letter to open: the call returns false, gives one
    // message and leaves the rental window unloaded. The rows have to be added after this check.
    EXPECT_FALSE(l->visualizza());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_FALSE(formLoaded<frmPraticaNolo>());

    const QVariant uno = addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
                                {{QStringLiteral("NLettera"), 1},
                                 {QStringLiteral("Cognome"), QStringLiteral("O'NEIL")},
                                 {QStringLiteral("Targa"), QStringLiteral("AB_12")}},
                                QStringLiteral("IdNoleggio"));
    addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
           {{QStringLiteral("NLettera"), 12},
            {QStringLiteral("Cognome"), QStringLiteral("ONESTI")},
            {QStringLiteral("Targa"), QStringLiteral("ABC12")}});
    // Key 7 searches surnames from their beginning, 2 plates and 1 letter numbers. "ab_" must find
    // AB_12 alone, since an underscore taken as a wildcard would match ABC12 too. "12 " still
    // finds number 12, so the trailing space is dropped, but " on" finds nobody, so a leading one
    // counts. Empty text under key 6 lists nothing.
    const struct {
        int chiave;
        const char *testo;
        int righe;
    } ricerche[] = {
        {7, "o'n", 1}, {7, "ON", 1}, {7, "%", 0}, {2, "ab_", 1}, {2, "AB", 2},
        {1, "12 ", 1}, {1, "3", 0},  {6, "", 0},  {7, " on", 0},
    };
    for (const auto &r : ricerche) {
        l->sceltaChiave(r.chiave);
        l->RicercaTxt->setText(QString::fromUtf8(r.testo));
        QTest::keyClick(l->RicercaTxt, Qt::Key_Return);
        EXPECT_EQ(l->DBGrid1->rowCountShown(), r.righe) << r.chiave << " " << r.testo;
        EXPECT_FALSE(l->Picture5->isVisible());
    }
    // The search is repeated because the last one in the table left the list empty. Narrowed to
    // one row, the list has O'NEIL as its current record, which is the letter visualizza must
    // open.
    l->sceltaChiave(7);
    l->RicercaTxt->setText(QStringLiteral("o'n"));
    QTest::keyClick(l->RicercaTxt, Qt::Key_Return);
    ASSERT_TRUE(l->visualizza());
    frmPraticaNolo *w = form<frmPraticaNolo>();
    EXPECT_EQ(idCorrente(w), uno);
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("O'NEIL"));

    // "Elimina" asks; No keeps the letter.
    testsupport::answerNext({vb::No});
    l->elimina();
    EXPECT_EQ(
        leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(), 2);
}

// The record bar over a new letter typed in, answered Sì: the letter is
// stored and shown, its window and every other go on.
TEST_F(PraticaNolo, TheRecordBarOverATypedNewLetterStoresItAndStaysOnIt)
{
    for (const QString &freccia : {QStringLiteral("\u25C0"), QStringLiteral("\u25B6")}) {
        SCOPED_TRACE(freccia.toStdString());
        frmPraticaNolo *w = nuova();
        // The number is noted while the letter is only on screen. Nothing else is stored in
        // between, so the row must carry the same one; the second turn begins a new letter in a
        // table that already holds the first.
        const QString numero = w->txtFields(0)->text();
        w->txtFields(10)->setText(QStringLiteral("D'Alessandro"));
        QToolButton *pulsante = nullptr;
        for (QToolButton *b : w->datPrimaryRS->findChildren<QToolButton *>())
            if (b->text() == freccia)
                pulsante = b;
        ASSERT_NE(pulsante, nullptr);
        testsupport::messages().clear();
        testsupport::answerNext({vb::Yes});
        pulsante->click();
        testsupport::pump();
        ASSERT_TRUE(formLoaded<frmPraticaNolo>());
        ASSERT_EQ(testsupport::messages().size(), 1);
        EXPECT_EQ(testsupport::messages().first().text,
                  QStringLiteral("La nuova pratica di noleggio non è stata salvata.\nSalvarla ???"));
        EXPECT_EQ(campo(QStringLiteral("Cognome"), idCorrente(w)).toString(), QStringLiteral("D'Alessandro"));
        EXPECT_EQ(campo(QStringLiteral("NLettera"), idCorrente(w)).toString(), numero);
        EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("D'Alessandro"));
        // The record bar must no longer see unsaved changes, otherwise the next move or the
        // closing of the window would ask about a letter already stored.
        EXPECT_FALSE(w->datPrimaryRS->touched());
    }
    EXPECT_EQ(
        leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(), 2);
}

// A letter open in its window, changed or not, deleted from ELABORA
// NOLEGGIO: the question names the window, No by default; Sì deletes it and
// the window shows no letter, so that neither Salva nor Chiudi stores what
// is typed there afterwards.
TEST_F(PraticaNolo, ALetterDeletedFromTheListLeavesItsWindowWithNothingToStore)
{
    for (const bool digitata : {false, true}) {
        SCOPED_TRACE(digitata ? "typed in its window" : "untouched");
        const QVariant id = addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
                                   {{QStringLiteral("NLettera"), 4},
                                    {QStringLiteral("DataLettera"), QStringLiteral("05/03/2026")},
                                    {QStringLiteral("Cognome"), QStringLiteral("DELL'ACQUA")}},
                                   QStringLiteral("IdNoleggio"));
        frmPraticaNolo *w = form<frmPraticaNolo>();
        ASSERT_TRUE(w->apriLettera(id));
        w->show();
        if (digitata)
            w->txtFields(10)->setText(QStringLiteral("Dell'Acqua Ripamonti"));
        frmElencoPratiche *l = form<frmElencoPratiche>();
        l->show();
        // The list is placed on the letter by its id, because elimina acts on the list's current
        // record, not on the letter shown in the rental window.
        ASSERT_TRUE(l->DataList->findFirst(QStringLiteral("[IdNoleggio] = ?"), {id}));
        l->DataList->updateControls();
        testsupport::messages().clear();
        testsupport::answerNext({vb::Yes});
        l->elimina();
        testsupport::pump();
        ASSERT_EQ(testsupport::messages().size(), 1);
        EXPECT_TRUE(
            testsupport::messages()[0].text.contains(QStringLiteral("«%1»").arg(w->windowTitle().trimmed())))
            << testsupport::messages()[0].text.toStdString();
        EXPECT_EQ(testsupport::messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
        EXPECT_EQ(
            leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(),
            0);
        EXPECT_TRUE(w->txtFields(0)->text().isEmpty());
        EXPECT_TRUE(w->txtFields(10)->text().isEmpty());
        EXPECT_FALSE(w->datPrimaryRS->recordOnScreen());

        w->txtFields(10)->setText(QStringLiteral("Scritto dopo"));
        // Both answers are Yes on purpose: even an operator who agrees to every question must not
        // bring the deleted letter back. The save returns false, the window closes and the count
        // stays at zero.
        testsupport::answerNext({vb::Yes, vb::Yes});
        EXPECT_FALSE(w->salva());
        w->cmdChiudi->click();
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmPraticaNolo>());
        EXPECT_EQ(
            leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(),
            0);
        // The second turn must start with fresh windows, since the list is still open here. The
        // table needs no cleaning: the letter added in this turn has been deleted, so the next
        // count of zero holds too.
        testsupport::closeAllForms();
    }
}

// No on a new letter brings back the letter shown before Aggiungi; on an
// empty table, a fresh new letter with its number and date. Never a page
// that Salva calls empty and a way out stores.
TEST_F(PraticaNolo, NoOnANewLetterGoesBackToTheLetterShownBefore)
{
    const QVariant id = addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
                               {{QStringLiteral("NLettera"), 4},
                                {QStringLiteral("DataLettera"), QStringLiteral("05/03/2026")},
                                {QStringLiteral("Cognome"), QStringLiteral("DELL'ACQUA")}},
                               QStringLiteral("IdNoleggio"));
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->apriLettera(id));
    w->show();
    ASSERT_TRUE(w->nuovaLettera());
    w->txtFields(10)->setText(QStringLiteral("Sant'Elia"));
    testsupport::messages().clear();
    testsupport::answerNext({vb::No});
    // Moving the record is what raises the question about the unsaved letter. With No, the typed
    // surname is dropped and the window returns to letter 4, even though the move itself was only
    // a request for the first record.
    w->datPrimaryRS->moveFirst();
    testsupport::pump();
    EXPECT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(idCorrente(w), id);
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("4"));
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("DELL'ACQUA"));
    EXPECT_FALSE(w->datPrimaryRS->touched());
    testsupport::messages().clear();
    // Closing without a message is the real proof that nothing is pending: had the discarded
    // letter left a trace, Chiudi would ask about it, and the count could rise above 1.
    w->cmdChiudi->click();
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(
        leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(), 1);

    // The rows are deleted straight from the table once the window is closed, so the next letter
    // is begun with no earlier one to go back to.
    Database::open(QStringLiteral("Noleggio.mdb"))->execute(QStringLiteral("delete from Noleggio"));
    w = nuova();
    w->txtFields(10)->setText(QStringLiteral("Sant'Elia"));
    testsupport::answerNext({vb::No});
    w->datPrimaryRS->moveFirst();
    testsupport::pump();
    const Recordset *rs = w->datPrimaryRS->openedRecordset();
    ASSERT_NE(rs, nullptr);
    // Add mode means the window is on a new record not yet stored, so a later Salva has something
    // to write. The emptied surname shows that it is a fresh letter and not the refused one kept
    // alive.
    EXPECT_EQ(rs->editMode(), EditMode::Add);
    EXPECT_FALSE(w->txtFields(0)->text().isEmpty());
    EXPECT_EQ(w->txtFields(1)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(w->txtFields(10)->text().isEmpty());
    testsupport::messages().clear();
    w->cmdChiudi->click();
    testsupport::pump();
    // The number and date filled in by the window do not count as typing: leaving the fresh letter
    // asks nothing and writes no row.
    EXPECT_TRUE(testsupport::messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(
        leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]")).toInt(), 0);
}

} // namespace
