// The invoice tab of the dossier window on real registers: creation, the
// price boxes' totals, saving into the chosen register and the dossier marks.
#include <QApplication>
#include <QKeySequence>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include "FatturaPraticaTestUtil.h"

using namespace fatturatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// An empty subclass of the shared fixture: it adds nothing, but gives these tests a suite name of
// their own while the helpers and set-up stay in the base class.
class FatturaPraticaWindow : public FatturaPraticaTest
{
};

// Compared whole, exclamation marks included: the save test expects exactly this text, and the
// refused-write test expects anything but it.
const char *const kCreata = "FATTURA CREATA CON SUCCESSO !!!!";

} // namespace

// --- Creation ------------------------------------------------------------------

TEST_F(FatturaPraticaWindow, CreationWithoutARegisterAsksForOneAndChangesNothing)
{
    frmPratica *w = apriVendita();
    crea(w);
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_EQ(messages()[0].text, "Contrassegnare il numero di Archivio");
    // Before creation the number, year and date boxes hold one space, while the description box is
    // truly empty. Code that asks whether an invoice has a number must therefore trim, or it takes
    // the space for content.
    EXPECT_EQ(t(w, 29), " ");
    EXPECT_EQ(t(w, 30), " ");
    EXPECT_EQ(t(w, 31), " ");
    EXPECT_EQ(t(w, 15), "");
    EXPECT_EQ(t(w, 20), "0,00");
    EXPECT_EQ(t(w, 25), "0,00");
}

TEST_F(FatturaPraticaWindow, OnlyTheFirstRegisterCanBeChosen)
{
    frmPratica *w = apriVendita();
    EXPECT_TRUE(w->Option(16)->isEnabled());
    EXPECT_FALSE(w->Option(17)->isEnabled());
    EXPECT_FALSE(w->Option(18)->isEnabled());
    // The buttons stay enabled whatever the register choice, so a click without a register has to
    // be answered with a message, as the test above expects.
    for (int n : {4, 16, 17})
        EXPECT_TRUE(w->Command(n)->isEnabled()) << n;
}

TEST_F(FatturaPraticaWindow, CreationOnAnEmptyRegisterFillsTheTabFromTheDossier)
{
    frmPratica *w = apriVendita(10000);
    archivio1(w);
    crea(w);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(t(w, 29), "1");
    EXPECT_EQ(t(w, 30), annoCorrente());
    EXPECT_EQ(t(w, 31), oggi());
    EXPECT_EQ(t(w, 15), "Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123");
    EXPECT_EQ(t(w, 20), "10.000,00");
    EXPECT_EQ(t(w, 25), "10.000,00");
    // VAT is 22% of the taxable amount: 10.000,00 x 0,22 = 2.200,00, and the two together make
    // 12.200,00.
    EXPECT_EQ(t(w, 27), "2.200,00");
    EXPECT_EQ(t(w, 28), "12.200,00");
    // Creation only fills the boxes. The record is written by the save, so a created invoice that
    // is never saved leaves no row behind.
    EXPECT_TRUE(fattureIva().isEmpty());
}

TEST_F(FatturaPraticaWindow, CreationGoesOnFromTheLastRecordAndKeepsItsYear)
{
    // The year of today's date, not the highest number of the register:
    // 50 is of last year.
    const QString annoPrima = QString::number(QDate::currentDate().year() - 1);
    // The higher number goes in first and belongs to last year. Numbering from the register's
    // maximum would give 51; going on from the 41 added after it gives 42.
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 50}, {"TipoFattura", annoPrima}});
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 41}, {"TipoFattura", annoCorrente()}});
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    EXPECT_EQ(t(w, 29), "42");
    EXPECT_EQ(t(w, 30), annoCorrente());
    EXPECT_EQ(t(w, 31), oggi());
}

TEST_F(FatturaPraticaWindow, CreationAfterALastRecordWithoutNumberStartsFromOne)
{
    // The row has a year but no NumeroFattura at all. The missing number has to count as zero,
    // which makes the next one 0 + 1 = 1.
    addRow("FattureIva.mdb", "FattureIva", {{"TipoFattura", annoCorrente()}});
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    EXPECT_EQ(t(w, 29), "1");
    EXPECT_EQ(t(w, 30), annoCorrente());
}

TEST_F(FatturaPraticaWindow, CreationForAMarginVehicleMakesTheSalePriceTheTotal)
{
    frmPratica *w = apriVendita(8500, true);
    // The second argument of apriVendita must have ticked the margin box by now, otherwise the
    // totals below would be those of an ordinary VAT sale.
    ASSERT_EQ(w->Check(4)->checkState(), Qt::Checked);
    archivio1(w);
    crea(w);
    EXPECT_EQ(t(w, 20), "8.500,00");
    EXPECT_EQ(t(w, 25), "8.500,00");
    // No VAT is worked out on top for a margin vehicle: the VAT box reads zero and the total
    // equals the price, where the 22% rule would have given 10.370,00.
    EXPECT_EQ(t(w, 27), "0,00");
    EXPECT_EQ(t(w, 28), "8.500,00");
}

TEST_F(FatturaPraticaWindow, CreationTotalsIgnoreLinesTwoToFiveUntilAPriceBoxIsLeft)
{
    frmPratica *w = apriVendita(10000);
    // setText changes the box without the focus ever leaving it, so no recalculation runs and
    // creation meets a second line that the totals do not yet count.
    w->Text(21)->setText("1.000,00");
    archivio1(w);
    crea(w);
    EXPECT_EQ(t(w, 21), "1.000,00");
    EXPECT_EQ(t(w, 25), "10.000,00");
    // Box 24 itself is untouched; leaving it is enough, since the recalculation reads all the
    // price lines: 10.000,00 + 1.000,00 = 11.000,00, VAT 2.420,00, total 13.420,00.
    lasciaCasella(w->Text(24));
    EXPECT_EQ(t(w, 25), "11.000,00");
    EXPECT_EQ(t(w, 27), "2.420,00");
    EXPECT_EQ(t(w, 28), "13.420,00");
}

// --- Price boxes ------------------------------------------------------------------

TEST_F(FatturaPraticaWindow, LeavingAPriceBoxFormatsItAndRecomputesTheTotals)
{
    frmPratica *w = apriVendita();
    // Typed without separators or with a single decimal, the amounts are rewritten in Italian
    // form, point for thousands and comma for decimals. The sums then are 1.000,00 + 500,50 =
    // 1.500,50, VAT 330,11 and total 1.830,61.
    prezzo(w, 20, "1000");
    prezzo(w, 22, "500,5");
    EXPECT_EQ(t(w, 20), "1.000,00");
    EXPECT_EQ(t(w, 22), "500,50");
    EXPECT_EQ(t(w, 25), "1.500,50");
    EXPECT_EQ(t(w, 27), "330,11");
    EXPECT_EQ(t(w, 28), "1.830,61");

    // Letters stay as typed and the taxable amount stays as it was.
    prezzo(w, 23, "cento");
    EXPECT_EQ(t(w, 23), "cento");
    EXPECT_EQ(t(w, 25), "1.500,50");
    EXPECT_EQ(t(w, 28), "1.830,61");
    // Leaving the box with letters in it is silent. The complaint comes only when the invoice is
    // saved, as APriceThatIsNoNumberStopsTheSave checks.
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(FatturaPraticaWindow, MarginTotalsAddWhatTheVatBoxHolds)
{
    frmPratica *w = apriVendita(0, true);
    // Put in by hand because margin totals never calculate this box, they only read it: 100,50 +
    // 200,25 = 300,75, plus the 10,00 found here makes 310,75.
    w->Text(27)->setText("10,00");
    prezzo(w, 20, "100,50");
    prezzo(w, 21, "200,25");
    EXPECT_EQ(t(w, 25), "300,75");
    EXPECT_EQ(t(w, 27), "10,00");
    EXPECT_EQ(t(w, 28), "310,75");
}

TEST_F(FatturaPraticaWindow, TickingTheMarginBoxAloneRecomputesNothing)
{
    frmPratica *w = apriVendita();
    prezzo(w, 20, "1.000,00");
    ASSERT_EQ(t(w, 28), "1.220,00");
    w->Check(4)->setCheckState(Qt::Checked);
    EXPECT_EQ(t(w, 28), "1.220,00");
    // This is the first recalculation under the margin rule. It neither clears nor recalculates
    // the VAT box, so the amount left from the ordinary sale goes on counting.
    lasciaCasella(w->Text(20));
    EXPECT_EQ(t(w, 28), "1.220,00"); // 1.000,00 + the 220,00 still in the VAT box
    EXPECT_EQ(t(w, 27), "220,00");
}

// --- Saving -------------------------------------------------------------------------

TEST_F(FatturaPraticaWindow, SavedVatInvoiceFieldByFieldAndTheDossierMarks)
{
    frmPratica *w = apriVendita(10000);
    archivio1(w);
    crea(w);
    scrivi(w, "Text16", "Passaggio di proprietà");
    // prezzo also leaves the box, so the totals are up to date before the save: 10.000,00 +
    // 12.500,00 = 22.500,00, VAT 4.950,00, total 27.450,00.
    prezzo(w, 21, "12.500,00");
    scrivi(w, "txtFields(57)", "non salvato");
    scrivi(w, "Text26", "5");
    salvaFattura(w);

    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_EQ(messages()[0].text, kCreata);
    // The list needs a name because f below refers to an element inside it and must not outlive
    // it.
    const QList<QVariantMap> fatture = fattureIva();
    ASSERT_EQ(fatture.size(), 1);
    const QVariantMap &f = fatture[0];
    EXPECT_EQ(f.value("NumeroFattura").toInt(), 1);
    EXPECT_EQ(f.value("TipoFattura"), QVariant(annoCorrente()));
    EXPECT_EQ(f.value("DataFattura").toDate(), QDate::currentDate());
    EXPECT_EQ(f.value("Riferimento Pratica"), QVariant("7"));
    EXPECT_EQ(f.value("Targa"), QVariant("AB123CD"));
    EXPECT_EQ(f.value("Cliente"), QVariant("ROSSI MARIO"));
    EXPECT_EQ(f.value("IndirizzoCliente"), QVariant("VIA ROMA 1"));
    EXPECT_EQ(f.value("CittaCliente"), QVariant("ROMA"));
    EXPECT_EQ(f.value("CapCliente"), QVariant("00100"));
    EXPECT_EQ(f.value("ProvCliente"), QVariant("RM"));
    EXPECT_EQ(f.value("PIvaCliente"), QVariant("01234567890"));
    EXPECT_EQ(f.value("CodFiscCliente"), QVariant("RSSMRA80A01H501U"));
    EXPECT_EQ(f.value("TipoPagamento"), QVariant("Bonifico a 30 giorni"));
    // The buyer goes with the invoice.
    EXPECT_EQ(f.value("CodiceCliente"), QVariant("5"));
    EXPECT_EQ(f.value("Descrizione1"),
              QVariant("Vendita veicolo:FIAT PANDA - Targa: AB123CD - Telaio n°: ZFA123"));
    EXPECT_EQ(f.value("Descrizione2"), QVariant("Passaggio di proprietà"));
    // A description line left blank is stored as an empty string, unlike the fields the tab never
    // writes, which come back as invalid variants further down.
    EXPECT_EQ(f.value("Descrizione3"), QVariant(""));
    // Line prices are stored as currency amounts, and an unused line as zero. Imponibile, Iva and
    // Totale are stored as the formatted text of their boxes, so the two groups need different
    // comparisons.
    EXPECT_EQ(f.value("Costo").value<Currency>(), Currency::fromUnits(10000));
    EXPECT_EQ(f.value("Costo1").value<Currency>(), Currency::fromUnits(12500));
    EXPECT_EQ(f.value("Costo2").value<Currency>(), Currency());
    // The flag follows the margin box: "2" for this ordinary VAT invoice, "3" in the tests that
    // save a margin vehicle, whichever register takes it.
    EXPECT_EQ(f.value("FlagFattura"), QVariant("2"));
    EXPECT_EQ(f.value("Imponibile"), QVariant("22.500,00"));
    EXPECT_EQ(f.value("Iva"), QVariant("4.950,00"));
    EXPECT_EQ(f.value("Totale"), QVariant("27.450,00"));
    // What the electronic invoice is made from goes with it: an invoice;
    // no payment was chosen on the tab.
    EXPECT_EQ(f.value("TipoDocumento"), QVariant("TD01 - Fattura"));
    // Fields the tab does not write stay empty.
    for (const char *vuoto : {"Marca", "Modello", "Telaio", "Esente", "Ritenuta", "CondizioniPagamento",
                              "ModalitaPagamento", "ImportoPagamento", "Finanziaria"})
        EXPECT_FALSE(f.value(vuoto).isValid()) << vuoto;
    EXPECT_TRUE(fattureEsenti().isEmpty());

    // The dossier's sale reference is number/year, with the invoice date in its own field. The
    // tests of failed saves expect both fields to stay empty.
    EXPECT_EQ(w->txtFields(26)->text(), "1/" + annoCorrente());
    EXPECT_EQ(w->txtFields(75)->text(), oggi());
    // The dossier's sale marks are stored with the invoice, and its own save keeps them.
    EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant("1/" + annoCorrente()));
    EXPECT_EQ(campo(m_id, "DataFattVendita1"), QVariant(oggi()));
    ASSERT_TRUE(w->salva()) << messaggi();
    EXPECT_EQ(campo(m_id, "NumFatturaVendita"), QVariant("1/" + annoCorrente()));
    EXPECT_EQ(campo(m_id, "DataFattVendita1"), QVariant(oggi()));
}

TEST_F(FatturaPraticaWindow, MarginVehicleSavedInTheFirstRegisterStoresNoVat)
{
    frmPratica *w = apriVendita(8500, true);
    archivio1(w);
    // Must be in the box before creation, which reads it. Creation takes the sale price as the
    // total and works backwards, 8.500,00 - 300,00 = 8.200,00 taxable, whereas leaving a price box
    // adds the VAT box on top of the prices.
    w->Text(27)->setText("300,00");
    crea(w);
    salvaFattura(w);
    const QList<QVariantMap> fatture = fattureIva();
    ASSERT_EQ(fatture.size(), 1) << messaggi();
    EXPECT_EQ(fatture[0].value("FlagFattura"), QVariant("3"));
    EXPECT_EQ(fatture[0].value("Totale"), QVariant("8.500,00"));
    EXPECT_EQ(fatture[0].value("Imponibile"), QVariant("8.200,00"));
    // The 300,00 only lowers the taxable amount; the Iva field itself is left unset, not stored as
    // zero.
    EXPECT_FALSE(fatture[0].value("Iva").isValid());
}

TEST_F(FatturaPraticaWindow, SavingWithoutARegisterStoresNothing)
{
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    // A checked radio button in an exclusive group ignores setChecked(false), so exclusivity has
    // to be switched off first. The register is cleared only after creation, which would itself
    // refuse to run without one.
    w->Option(16)->setAutoExclusive(false);
    w->Option(16)->setChecked(false);
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1) << messaggi();
    EXPECT_EQ(messages()[0].text, "Contrassegnare il numero di Archivio");
    EXPECT_TRUE(fattureIva().isEmpty());
    EXPECT_TRUE(fattureEsenti().isEmpty());
    EXPECT_EQ(w->txtFields(26)->text(), "");
    EXPECT_EQ(w->txtFields(75)->text(), "");
}

TEST_F(FatturaPraticaWindow, TheThirdRegisterTakesMarginInvoicesWhenItCanBeChosen)
{
    frmPratica *w = apriVendita(8000, true);
    // Added when the window is already open, so the 10 expected below shows that the last number
    // is read at creation and not when the dossier is opened.
    addRow("FattureEsenti.mdb", "FattureEsenti", {{"NumeroFattura", 9}, {"TipoFattura", annoCorrente()}});
    // Disabled in the window: chosen here as code could.
    w->Option(18)->setEnabled(true);
    w->Option(18)->setChecked(true);
    crea(w);
    EXPECT_EQ(t(w, 29), "10");
    EXPECT_EQ(t(w, 30), annoCorrente());
    // This register has its own wording, one item per line with CR LF breaks, where the first
    // register puts the whole description on a single line.
    EXPECT_EQ(
        t(w, 15),
        "Vi emettiamo fattura per vendita veicolo:\r\nFIAT PANDA\r\nTarga: AB123CD\r\nTelaio n°: ZFA123");
    EXPECT_EQ(t(w, 28), "8.000,00");
    salvaFattura(w);
    EXPECT_TRUE(fattureIva().isEmpty());
    const QList<QVariantMap> esenti = fattureEsenti();
    // Two rows: the one numbered 9 added above at index 0, and the new invoice after it at index
    // 1.
    ASSERT_EQ(esenti.size(), 2) << messaggi();
    EXPECT_EQ(esenti[1].value("NumeroFattura").toInt(), 10);
    EXPECT_EQ(esenti[1].value("FlagFattura"), QVariant("3"));
    EXPECT_EQ(esenti[1].value("Totale"), QVariant("8.000,00"));
    EXPECT_FALSE(esenti[1].value("Iva").isValid());
    // The margin-scheme register's mark names the register in the sale reference.
    EXPECT_EQ(w->txtFields(26)->text(), "10/M/" + annoCorrente());
}

TEST_F(FatturaPraticaWindow, ASecondClickDoesNotStoreASecondCopy)
{
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    salvaFattura(w);
    ASSERT_EQ(fattureIva().size(), 1) << messaggi();
    // Messages pile up over the whole test, so the success message of the first save is dropped to
    // count only what the second click says.
    messages().clear();
    salvaFattura(w);
    EXPECT_EQ(fattureIva().size(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "La fattura n° 1/" + annoCorrente() + " è già stata salvata !!!");
    EXPECT_EQ(w->txtFields(26)->text(), "1/" + annoCorrente());

    // A new creation gives the next number, which saves.
    messages().clear();
    // Invoice 1 is now in the register, so creation goes on to 2 and the boxes no longer describe
    // a saved invoice. The dossier's reference then moves to the newer one.
    crea(w);
    salvaFattura(w);
    EXPECT_EQ(fattureIva().size(), 2);
    EXPECT_EQ(fattureIva()[1].value("NumeroFattura").toInt(), 2);
    EXPECT_EQ(w->txtFields(26)->text(), "2/" + annoCorrente());
}

TEST_F(FatturaPraticaWindow, ANumberTakenSinceCreationIsNotStoredTwice)
{
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    ASSERT_EQ(t(w, 29), "1");
    // Another window files invoice 1 meanwhile.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 1}, {"TipoFattura", annoCorrente()}, {"Cliente", "ALTRO"}});
    // The number was free when it was created, so the clash can only be found by looking at the
    // register again during the save. The single row left is the other window's, and the dossier
    // stays unmarked.
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("già usato da un'altra fattura")) << messaggi();
    EXPECT_EQ(fattureIva().size(), 1);
    EXPECT_EQ(w->txtFields(26)->text(), "");
}

TEST_F(FatturaPraticaWindow, TheNumberAndDateShownAreTheOnesStored)
{
    addRow("FattureIva.mdb", "FattureIva", {{"NumeroFattura", 5}, {"TipoFattura", "2026"}});
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    // Number and date are overwritten after creation, and the save has to take them from the boxes
    // instead of working them out again. A gap in the numbering is accepted.
    w->Text(29)->setText("77");
    w->Text(31)->setText("01/02/2026");
    salvaFattura(w);
    const QList<QVariantMap> fatture = fattureIva();
    ASSERT_EQ(fatture.size(), 2) << messaggi();
    EXPECT_EQ(fatture[1].value("NumeroFattura").toInt(), 77);
    EXPECT_EQ(fatture[1].value("TipoFattura"), QVariant("2026"));
    // The date text is read day first: 01/02/2026 is the first of February, not the second of
    // January.
    EXPECT_EQ(fatture[1].value("DataFattura").toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(w->txtFields(26)->text(), "77/2026");
    EXPECT_EQ(w->txtFields(75)->text(), "01/02/2026");
}

TEST_F(FatturaPraticaWindow, SavingBeforeCreatingStoresNothing)
{
    frmPratica *w = apriVendita();
    archivio1(w);
    // The register is chosen, so the missing number is the only thing that can stop this save, and
    // the message has to point to Crea Fattura.
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Premere prima Crea Fattura: la fattura non ha numero !!!");
    EXPECT_TRUE(fattureIva().isEmpty());
    EXPECT_EQ(w->txtFields(26)->text(), "");
}

TEST_F(FatturaPraticaWindow, APriceThatIsNoNumberStopsTheSave)
{
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    prezzo(w, 22, "cento");
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Importo non valido nella casella \"PREZZO riga 3\": cento !!!");
    EXPECT_TRUE(fattureIva().isEmpty());
    EXPECT_EQ(w->txtFields(26)->text(), "");
}

TEST_F(FatturaPraticaWindow, ASaveTheRegisterRefusesSaysSoAndLeavesTheDossierUnmarked)
{
    frmPratica *w = apriVendita();
    archivio1(w);
    crea(w);
    // Set after creation, so that only the write made by the save meets the refusal.
    refuseWrites("FattureIva.mdb", "FattureIva");
    salvaFattura(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("La fattura NON è stata salvata")) << messaggi();
    EXPECT_NE(messages()[0].text, kCreata);
    EXPECT_TRUE(fattureIva().isEmpty());
    // The dossier is marked only once the record is in the register; marking it earlier would
    // leave it naming an invoice that does not exist.
    EXPECT_EQ(w->txtFields(26)->text(), "");
    EXPECT_EQ(w->txtFields(75)->text(), "");
}

TEST_F(FatturaPraticaWindow, AttachingTwiceConnectsTheButtonsOnce)
{
    frmPratica *w = apriVendita();
    // The message count is the telling check here: with doubled connections one click would save
    // twice, the second attempt would be refused as already saved, and the register would still
    // hold one row but there would be two messages.
    pratica::collegaFatturaPratica(w);
    archivio1(w);
    crea(w);
    salvaFattura(w);
    EXPECT_EQ(fattureIva().size(), 1);
    EXPECT_EQ(messages().size(), 1) << messaggi();
}

// --- Keyboard ------------------------------------------------------------------

namespace {

// Gives the focus to a widget, sends it one key and returns whatever holds the focus afterwards,
// which may be null. It needs an active window, since the application reports a focus widget only
// for that one.
QWidget *tab(QWidget *da, Qt::Key tasto = Qt::Key_Tab)
{
    da->setFocus(Qt::TabFocusReason);
    QTest::keyClick(da, tasto);
    return QApplication::focusWidget();
}

// Shown and in front, as the operator has it.
bool attiva(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Activation is up to the window system and arrives later, so this waits for it and returns
    // false on a timeout. Callers assert the result because the key tests mean nothing without the
    // focus.
    return QTest::qWaitForWindowActive(w);
}

// Comparing names instead of pointers makes a failure readable, and a null widget gives "(none)"
// instead of a crash.
QString nome(const QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("(none)");
}

} // namespace

// Tab follows the order of the work: on FATTURAZIONE the register, then
// Crea Fattura; on DATI PRATICA the costs and prices, read after the
// vehicle's panel, before the buttons at that panel's foot, in their row.
TEST_F(FatturaPraticaWindow, TabFollowsTheOrderOfTheWork)
{
    frmPratica *w = apriVendita();
    ASSERT_TRUE(attiva(w));
    // The page has to be the current one before its widgets are used: those on a hidden page
    // cannot take the focus.
    w->SSTab1()->setCurrentIndex(4);
    testsupport::pump();
    EXPECT_EQ(nome(tab(w->Option(16))), nome(w->Command(16)));
    EXPECT_EQ(nome(tab(w->Command(16), Qt::Key_Backtab)), nome(w->Option(16)));

    w->SSTab1()->setCurrentIndex(0);
    testsupport::pump();
    auto *optional = w->findChild<QWidget *>(casellapratica::OptionalVeicolo);
    auto *lavori = w->findChild<QWidget *>(casellapratica::Lavori);
    ASSERT_NE(optional, nullptr);
    ASSERT_NE(lavori, nullptr);
    EXPECT_EQ(nome(tab(optional)), nome(w->txtFields(casellapratica::PrezzoAcquisto)));
    QStringList attesi, bottoni;
    // Tab skips hidden and disabled buttons, so only those that can be reached are expected, in
    // the order of this list.
    for (const char *b : {"Command1", "Command2", "Command7", "cmdFlotta"})
        if (auto *p = w->findChild<QPushButton *>(QString::fromLatin1(b));
            p && p->isVisible() && p->isEnabled())
            attesi << p->objectName();
    // Guards against a pass on an empty or nearly empty list, which would prove nothing about the
    // order.
    ASSERT_GE(attesi.size(), 3);
    // Each round tabs on from the widget just reached and adds one name, so the loop ends after as
    // many steps as there are expected buttons. A lost focus ends it early and the comparison
    // below then fails.
    for (QWidget *da = lavori; bottoni.size() < attesi.size();) {
        da = tab(da);
        if (!da)
            break;
        bottoni << da->objectName();
    }
    EXPECT_EQ(bottoni, attesi);
    w->close();
}

// The dossier's buttons have access keys unique in the window, SALVA and
// STAMPA SCHEDA among them, and one is left without only when every letter
// of its caption is another's: Alt+S on DATI PRATICA never reaches the
// invoice page's "Salva Fattura", and SALVA's own key presses SALVA.
TEST_F(FatturaPraticaWindow, AccessKeysBelongToThePageOnScreen)
{
    frmPratica *w = apriVendita();
    ASSERT_TRUE(attiva(w));
    QMap<QString, QString> tasti;
    QStringList senza, doppi;
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        // findChildren also returns buttons of other windows parented to this one, whose access
        // keys do not compete here; buttons without a caption have no letter to offer.
        if (b->window() != w || b->text().trimmed().isEmpty() || cancellazione(b))
            continue;
        // The mnemonic of a caption such as "&Salva" is the sequence Alt+S, and it is empty when
        // no letter is marked. The three branches sort buttons into those without a key, those
        // repeating a key and first holders.
        const QString k = QKeySequence::mnemonic(b->text()).toString();
        if (k.isEmpty())
            senza << b->text();
        else if (tasti.contains(k))
            doppi << tasti.value(k) + QStringLiteral(" / ") + b->text();
        else
            tasti.insert(k, b->text());
    }
    EXPECT_EQ(doppi, QStringList());
    for (const char *b : {"SALVA", "STAMPA SCHEDA"})
        EXPECT_FALSE(senza.contains(QString::fromLatin1(b))) << b;
    QSet<QChar> usate{QLatin1Char('L')};
    // Letters are taken not only by buttons: labels, check boxes and anything else with a text
    // property can hold one, so all of them count as used.
    for (QWidget *c : w->findChildren<QWidget *>())
        if (const QString t = c->property("text").toString(); t.contains(u'&'))
            if (const QKeySequence k = QKeySequence::mnemonic(t); !k.isEmpty())
                usate.insert(QChar(char16_t(k[0].key() & 0xffff)).toUpper());
    // Tab captions are not in a text property, so the loop above misses them and they are
    // collected here.
    for (QTabBar *barra : w->findChildren<QTabBar *>())
        for (int i = 0; i < barra->count(); ++i)
            if (const QKeySequence k = QKeySequence::mnemonic(barra->tabText(i)); !k.isEmpty())
                usate.insert(QChar(char16_t(k[0].key() & 0xffff)).toUpper());
    for (const QString &t : std::as_const(senza))
        for (const QChar c : t)
            EXPECT_TRUE(!c.isLetterOrNumber() || c.unicode() >= 0x80 || usate.contains(c.toUpper()))
                << t.toStdString() << ": " << QString(c).toStdString() << " free";
    w->SSTab1()->setCurrentIndex(0);
    testsupport::pump();
    int salvaFattura = 0, salva = 0;
    // The counters listen to pressed because an access key presses the button at once, while
    // clicked comes only with the later release.
    QObject::connect(w->Command(4), &QPushButton::pressed, w, [&salvaFattura] { ++salvaFattura; });
    QPushButton *pulsanteSalva = w->Command(1);
    QObject::connect(pulsanteSalva, &QPushButton::pressed, w, [&salva] { ++salva; });
    QTest::keyClick(w->txtFields(casellapratica::PrezzoAcquisto), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(salvaFattura, 0);
    // The key is read from the caption instead of being written here, so the test still holds if
    // SALVA is given another letter.
    const QKeySequence suo = QKeySequence::mnemonic(pulsanteSalva->text());
    ASSERT_FALSE(suo.isEmpty()) << pulsanteSalva->text().toStdString();
    // Queued before the key goes out, so that questions raised by the dossier's save find an
    // answer ready instead of holding up the test.
    answerNext({vb::No, vb::No, vb::No});
    QTest::keyClick(w->txtFields(casellapratica::PrezzoAcquisto), Qt::Key(suo[0].key()), Qt::AltModifier);
    EXPECT_EQ(salva, 1);
    EXPECT_EQ(salvaFattura, 0);
}
