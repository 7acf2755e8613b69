// The dossier window's look-ups: type-ahead on suppliers, dealers, agencies
// and places, and the launching of the place, customer and fiscal-code
// pickers.
#include "DataControl.h"
#include "MsgBox.h"
#include "PraticaTestUtil.h"
#include "frmCercaCliente.h"
#include "frmCercaLocalita.h"
#include "frmCodiceFiscale.h"

using namespace praticatest;
using testsupport::messages;

namespace {

// Types into the dossier window's boxes and presses its buttons with simulated events, then checks
// what the look-ups write back. The tests store their rows in the archive tables before they open
// the window, so a completion or a picker list can come only from known data. Type-ahead tests
// follow three things after a key: the text, the selected tail that the next key will replace, and
// the boxes filled from the matching row. Picker tests press a button, reach the picker through
// form<>() and read its data control, or let it hand a customer back and compare the buyer's
// boxes.
const QColor kNero(Qt::black);
// The warning colour: the supplier test expects it for "Rx", which no stored supplier starts with
// although SALA sorts after it. "ZZz", which sorts after both suppliers, stays black.
const QColor kRosso(128, 0, 0);

// Reads the colour from the box's palette, so a look-up's verdict is tested without drawing
// anything.
QColor colore(QLineEdit *box)
{
    return box->palette().color(QPalette::Text);
}

// Stores one row in a table of Tabelle.mdb, naming only the columns a test needs. A column left
// out is itself a case: the dealer below has no telephone.
void anagrafica(const char *tabella, const QVariantMap &valori)
{
    addRow("Tabelle.mdb", tabella, valori);
}

// Adds to PraticaTest the two steps repeated here: opening a nearly blank dossier and reading one
// column out of a picker's recordset.
class PraticaLookup : public PraticaTest
{
protected:
    // The dossier is stored first because apri() works from its id. Only NumRif is given, so
    // whatever a test finds in the supplier or buyer boxes was put there by the test or by a
    // look-up.
    frmPratica *finestra()
    {
        const QVariant id = addPratica({{"NumRif", 1}});
        return apri(id);
    }
    // Collects one column in the recordset's own order, so callers expecting several rows sort the
    // result. A missing recordset and an empty one both give an empty list. The walk moves the
    // control's current record and leaves it past the last row.
    QStringList righe(DataControl *dc, const QString &field)
    {
        QStringList out;
        Recordset *rs = dc->recordset();
        // Checked before moveFirst(), so the walk starts only when there is a row to stand on.
        if (!rs || rs->recordCount() == 0)
            return out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->value(field).toString();
        return out;
    }
};

} // namespace

TEST_F(PraticaLookup, SupplierCompletedAsTyped)
{
    // SALA is there for its place in the alphabet: it sorts after "Rx", which makes that text a
    // failed match rather than one past the end of the table.
    anagrafica("Fornitori", {{"Denominazione", "SALA"}, {"Citta", "MILANO"}});
    anagrafica("Fornitori", {{"Denominazione", "ROSSI AUTO"},
                             {"Indirizzo", "VIA PO 3"},
                             {"Citta", "TORINO"},
                             {"Cap", "10100"},
                             {"Provincia", "TO"},
                             {"PIva", "01234567890"},
                             {"CodFisc", "RSSMRA70A01L219X"}});
    frmPratica *w = finestra();
    QLineEdit *fornitore = w->Text(5);

    // Without Shift this key types a small "r". The look-up swaps the whole text for the stored
    // name, which is why the box begins with a capital R.
    QTest::keyClick(fornitore, Qt::Key_R, Qt::NoModifier);
    EXPECT_EQ(fornitore->text(), "ROSSI AUTO");
    // The typed character stays outside the selection, so typing on overwrites the suggested tail
    // instead of adding to it.
    EXPECT_EQ(fornitore->selectedText(), "OSSI AUTO");
    EXPECT_EQ(colore(fornitore), kNero);
    EXPECT_EQ(w->txtFields(15)->text(), "VIA PO 3");
    EXPECT_EQ(w->txtFields(4)->text(), "TORINO");
    EXPECT_EQ(w->txtFields(5)->text(), "10100");
    EXPECT_EQ(w->txtFields(24)->text(), "TO");
    EXPECT_EQ(w->txtFields(58)->text(), "01234567890");
    EXPECT_EQ(w->txtFields(1)->text(), "RSSMRA70A01L219X");

    // The next key replaces the completion: no supplier starts so.
    w->txtFields(15)->setText("mio indirizzo");
    // The "x" replaces the selected "OSSI AUTO" and leaves "R" plus "x". The address was changed
    // by hand just before, to show that a failed look-up does not touch the supplier's other
    // boxes.
    QTest::keyClick(fornitore, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(fornitore->text(), "Rx");
    EXPECT_EQ(colore(fornitore), kRosso);
    EXPECT_EQ(w->txtFields(15)->text(), "mio indirizzo");

    // Deleting back: black again, nothing completed.
    QTest::keyClick(fornitore, Qt::Key_Backspace);
    // "R" would match ROSSI AUTO again, but completing after a deletion would put back what the
    // operator is trying to remove.
    EXPECT_EQ(fornitore->text(), "R");
    EXPECT_EQ(colore(fornitore), kNero);
    EXPECT_EQ(w->txtFields(15)->text(), "mio indirizzo");

    // Sorting after every supplier: black, nothing completed.
    fornitore->setText("ZZ");
    // setText() leaves the cursor at the end, so the key is appended to "ZZ".
    QTest::keyClick(fornitore, Qt::Key_Z, Qt::NoModifier);
    EXPECT_EQ(colore(fornitore), kNero);
    EXPECT_EQ(fornitore->text(), "ZZz");
}

// Types as the operator does: capitals with Shift held.
static void scrivi(QLineEdit *box, const char *testo)
{
    // Sends one key for each byte, so the text must be plain ASCII. QTest wraps a key sent with
    // ShiftModifier in a press and a release of Shift itself, which is the event the next test is
    // about.
    for (const char *c = testo; *c; ++c)
        QTest::keyClick(box, *c, QChar(*c).isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

// The selected tail must outlive keys that type nothing. After "Rossi " the tail "AUTO S.R.L." is
// selected; if Shift dropped that selection, the following "A" would be inserted beside the tail
// instead of replacing it.
TEST_F(PraticaLookup, ModifierAndNavigationKeysLeaveTheCompletionAlone)
{
    anagrafica("Fornitori", {{"Denominazione", "ROSSI AUTO S.R.L."}, {"Citta", "TORINO"}});
    anagrafica("Fornitori", {{"Denominazione", "SALA"}, {"Citta", "MILANO"}});
    frmPratica *w = finestra();
    QLineEdit *fornitore = w->Text(5);

    // Every capital comes with a press and a release of Shift.
    scrivi(fornitore, "Rossi Auto S.r.l");
    // Sixteen characters were typed and the stored name has seventeen, so only the final full stop
    // is still a suggestion.
    EXPECT_EQ(fornitore->text(), "ROSSI AUTO S.R.L.");
    EXPECT_EQ(fornitore->selectedText(), ".");
    scrivi(fornitore, ".");
    EXPECT_EQ(fornitore->text(), "ROSSI AUTO S.R.L.");
    EXPECT_EQ(w->txtFields(4)->text(), "TORINO");

    // Keys that change no text keep the selection they make.
    struct Tasto {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The whole selection expected after the key; an empty string means nothing is selected.
        const char *selezione;
    };
    // The order matters, since each key starts from the cursor the previous one left. End puts it
    // after the 17th character, Left moves it before the last full stop, and Shift+Home then
    // selects the first 16. The closing Ctrl+A prepares the replacement typed after the loop.
    const Tasto tasti[] = {
        {Qt::Key_A, Qt::ControlModifier, "ROSSI AUTO S.R.L."},
        {Qt::Key_Home, Qt::NoModifier, ""},
        {Qt::Key_End, Qt::ShiftModifier, "ROSSI AUTO S.R.L."},
        {Qt::Key_End, Qt::NoModifier, ""},
        {Qt::Key_Left, Qt::NoModifier, ""},
        {Qt::Key_Home, Qt::ShiftModifier, "ROSSI AUTO S.R.L"},
        {Qt::Key_Right, Qt::NoModifier, ""},
        {Qt::Key_Shift, Qt::NoModifier, ""},
        {Qt::Key_Control, Qt::NoModifier, ""},
        {Qt::Key_Alt, Qt::NoModifier, ""},
        {Qt::Key_A, Qt::ControlModifier, "ROSSI AUTO S.R.L."},
    };
    for (const Tasto &t : tasti) {
        SCOPED_TRACE(t.selezione);
        QTest::keyClick(fornitore, t.key, t.modifiers);
        EXPECT_EQ(fornitore->text(), "ROSSI AUTO S.R.L.");
        EXPECT_EQ(fornitore->selectedText(), t.selezione);
    }
    // The text selected with Ctrl+A is replaced by what is typed next.
    scrivi(fornitore, "Sa");
    // "S" replaces the selected name and is completed to SALA with "ALA" selected; "a" replaces
    // that tail and is completed again, leaving "LA".
    EXPECT_EQ(fornitore->text(), "SALA");
    EXPECT_EQ(fornitore->selectedText(), "LA");
    // The town follows the new supplier, so nothing of ROSSI AUTO's row remains in this box.
    EXPECT_EQ(w->txtFields(4)->text(), "MILANO");
}

TEST_F(PraticaLookup, DealerCompletedAgainAfterOpeningAndEmptyFieldsLeaveTheBoxes)
{
    // Dealers come from the Clienti table of Tabelle.mdb, not from the Clienti.mdb archive that
    // the customer picker tests fill.
    anagrafica("Clienti", {{"Denominazione", "AUTO BETA"},
                           {"Indirizzo", "CORSO ITALIA 9"},
                           {"Citta", "ASTI"},
                           {"Cap", "14100"},
                           {"Provincia", "AT"},
                           {"PIva", "09876543210"}});
    frmPratica *w = finestra();
    w->SSTab1()->setCurrentIndex(1);
    QLineEdit *rivenditore = w->txtFields(21);
    rivenditore->setText("AUTO BETA");
    // Telephone and address both hold old values before the look-up. The dealer's row has an
    // address but no telephone, so only the address may change.
    w->txtFields(56)->setText("011 555");
    w->txtFields(13)->setText("vecchio indirizzo");

    // Right after opening the tag is empty: the next typed key completes again.
    rivenditore->setText("AUTO BET");
    // The key makes the text equal to the full name, so the box alone cannot show that a look-up
    // ran. The replaced address and the filled town, province and VAT boxes do.
    QTest::keyClick(rivenditore, 'A', Qt::ShiftModifier);
    EXPECT_EQ(rivenditore->text(), "AUTO BETA");
    EXPECT_EQ(w->txtFields(13)->text(), "CORSO ITALIA 9");
    EXPECT_EQ(w->txtFields(23)->text(), "ASTI");
    EXPECT_EQ(w->txtFields(29)->text(), "AT");
    EXPECT_EQ(w->txtFields(54)->text(), "09876543210");
    // The dealer has no telephone: the box keeps its own.
    EXPECT_EQ(w->txtFields(56)->text(), "011 555");
}

TEST_F(PraticaLookup, AgencyAndBuyerTownAreCompletedWithoutRegardToCase)
{
    anagrafica("Agenzie",
               {{"Denominazione", "STUDIO ALFA"}, {"Citta", "BRA"}, {"Cap", "12042"}, {"Provincia", "CN"}});
    addRow("Cap.mdb", "Codici", {{"Località", "BARDONECCHIA"}, {"Cap", "10052"}, {"Provincia", "TO"}});
    frmPratica *w = finestra();

    // Each letter is a key of its own: "s" brings up the name, then "t" and "u" each replace the
    // selected tail. The result has the stored capitals, not the typed small letters.
    QTest::keyClicks(w->Text(3), "stu");
    EXPECT_EQ(w->Text(3)->text(), "STUDIO ALFA");
    EXPECT_EQ(w->Text(3)->selectedText(), "DIO ALFA");
    EXPECT_EQ(w->txtFields(38)->text(), "BRA");
    EXPECT_EQ(w->txtFields(40)->text(), "CN");

    QTest::keyClicks(w->txtFields(31), "Bard");
    EXPECT_EQ(w->txtFields(31)->text(), "BARDONECCHIA");
    EXPECT_EQ(w->txtFields(32)->text(), "10052");
    EXPECT_EQ(w->txtFields(30)->text(), "TO");
}

TEST_F(PraticaLookup, PlacePickerOpensOnTheTownTypedAndItsMode)
{
    // The three names probe characters with a meaning in SQL: an apostrophe ends a text literal,
    // and an underscore in a LIKE pattern stands for any one character.
    addRow("Cap.mdb", "Codici", {{"Località", "L'AQUILA"}, {"Cap", "67100"}, {"Provincia", "AQ"}});
    addRow("Cap.mdb", "Codici", {{"Località", "LATINA"}, {"Cap", "04100"}, {"Provincia", "LT"}});
    addRow("Cap.mdb", "Codici", {{"Località", "L_ALTRO"}, {"Cap", "00000"}, {"Provincia", "XX"}});
    frmPratica *w = finestra();
    // One press of a picker button: the button, the town box it reads, the text in that box, the
    // mode the picker must show and the places it must list.
    struct Caso {
        int bottone;
        int citta;
        const char *testo;
        const char *modo;
        QStringList attese;
    };
    // "la" must not find L'AQUILA, whose second character is the apostrophe. "L_" must find only
    // L_ALTRO; taken as a wildcard it would match all three. An empty box lists everything and
    // "ZZ" nothing. The expected names are in sorted order because the found ones are sorted
    // before the comparison.
    const Caso casi[] = {
        {21, 4, "l'a", "1", {"L'AQUILA"}},
        {22, 23, "la", "2", {"LATINA"}},
        {23, 31, "", "3", {"L'AQUILA", "LATINA", "L_ALTRO"}},
        {26, 38, "L_", "4", {"L_ALTRO"}},
        {25, 14, "ZZ", "5", {}},
    };
    for (const Caso &c : casi) {
        w->txtFields(c.citta)->setText(c.testo);
        w->Command(c.bottone)->click();
        // Checked before form<>(), which can also supply a picker that no button has opened, as
        // the customer picker test uses it.
        ASSERT_TRUE(formLoaded<frmCercaLocalita>());
        frmCercaLocalita *picker = form<frmCercaLocalita>();
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->control<QLineEdit>("Text1")->text(), c.modo);
        EXPECT_NEAR(picker->top(), 4000, 15); // a pixel is 15 twips
        EXPECT_NEAR(picker->left(), 3200, 15);
        QStringList trovate = righe(picker->control<DataControl>("Data1"), "Località");
        trovate.sort();
        // The loop does not close the picker between cases, so the list must be that of the latest
        // press and not of the one before.
        EXPECT_EQ(trovate, c.attese) << c.bottone;
    }
    // Finding no place, as with "ZZ", is shown by an empty list and not by a message.
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(PraticaLookup, CustomerPickerOnTheVatPrefixInTheDossierMode)
{
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "VERDI"}, {"PIva", "01111111111"}});
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "NERI"}, {"PIva", "02222222222"}});
    // No VAT number at all: this row must stay out of a prefix search and still appear when the
    // box is empty.
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "SENZA"}});
    frmPratica *w = finestra();

    // Another window left its own mode in the open picker.
    frmCercaCliente *picker = form<frmCercaCliente>();
    // A leftover "2" makes the later check for an empty mode meaningful, because the button has to
    // clear it.
    picker->control<QLineEdit>("Text1")->setText("2");

    w->Text(12)->setText("01");
    w->Command(18)->click();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->control<QLineEdit>("Text1")->text(), "");
    EXPECT_NEAR(picker->top(), 3000, 15);
    EXPECT_NEAR(picker->left(), 3200, 15);
    // "01" is matched from the start of the number: 01111111111 fits and 02222222222 does not.
    EXPECT_EQ(righe(picker->control<DataControl>("Data1"), "Cognome"), QStringList({"VERDI"}));

    // An empty VAT box lists every customer, the private one without a VAT
    // number too; an apostrophe is just a character.
    w->Text(12)->setText("");
    w->Command(18)->click();
    QStringList tutti = righe(picker->control<DataControl>("Data1"), "Cognome");
    tutti.sort();
    EXPECT_EQ(tutti, QStringList({"NERI", "SENZA", "VERDI"}));
    w->Text(12)->setText("0'1");
    w->Command(18)->click();
    // righe() also returns an empty list when there is no recordset, so the check for messages
    // that follows is needed to tell "no match" from a reported error.
    EXPECT_TRUE(righe(picker->control<DataControl>("Data1"), "Cognome").isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

// The picker hands the chosen customer back as a record; the dossier lays it
// out in the buyer's boxes: a company's name in the surname box.
TEST_F(PraticaLookup, PickedCustomerFillsEveryBuyerBox)
{
    // The fiscal code is also stored as the VAT number, so the prefix "RSS" can find this private
    // customer through the VAT box.
    addRow("Clienti.mdb", "Clienti",
           {{"Cognome", "ROSSI"},
            {"Nome", "MARIA"},
            {"Indirizzo", "VIA ROMA 1"},
            {"Città", "AGRIGENTO"},
            {"CAP", "92100"},
            {"Provincia", "AG - Agrigento"},
            {"Telefono", "0922 1"},
            {"DataNascita", QDate(1980, 7, 3)},
            {"LuogoNascita", "ROMA"},
            {"CFisc", "RSSMRA80L43H501I"},
            {"PIva", "RSSMRA80L43H501I"}});
    // Has a company name and a person's name together, to show which one the dossier takes.
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "ACME SRL"},
            {"Cognome", "BIANCHI"},
            {"Nome", "LUCA"},
            {"Provincia", "MI - Milano"},
            {"PIva", "01234567890"}});
    // Finds the generated id by surname, so the expected values need no fixed number. It reads the
    // first row without testing for an empty result: the surname must exist and be unique among
    // the rows above.
    const auto idCliente = [](const char *cognome) {
        auto rs = Database::open("Clienti.mdb")
                      ->openRecordset("select * from [Clienti] where [Cognome] = ?", RecordsetType::Snapshot,
                                      {QString::fromUtf8(cognome)});
        return rs->value("IdCliente").toString();
    };
    namespace C = casellapratica;
    struct Caso {
        const char *piva;
        QList<QPair<QString, QString>> attesi;
    };
    // Built after the rows are stored, because idCliente() queries them while the table is
    // initialised. ACME SRL is looked up as BIANCHI, its stored surname, and its first-name box
    // must be empty: neither LUCA nor the previous round's MARIA may show.
    const Caso casi[] = {
        {"RSS",
         {{C::IntCognome, "ROSSI"},
          {C::IntNome, "MARIA"},
          {C::CodIntestatario, idCliente("ROSSI")},
          {C::nome(C::IndirizzoIntestatario), "VIA ROMA 1"},
          {C::nome(C::CittaIntestatario), "AGRIGENTO"},
          {C::nome(C::CapIntestatario), "92100"},
          {C::nome(C::ProvIntestatario), "AG"}, // the window keeps the code of the list entry
          {C::nome(C::TelIntestatario), "0922 1"},
          {C::NascitaIntestatario, "03/07/1980"},
          {C::LuogoIntestatario, "ROMA"},
          {C::CodFiscIntestatario, "RSSMRA80L43H501I"},
          {C::PIvaIntestatario, "RSSMRA80L43H501I"}}},
        {"012",
         {{C::IntCognome, "ACME SRL"},
          {C::IntNome, ""},
          {C::CodIntestatario, idCliente("BIANCHI")},
          {C::nome(C::ProvIntestatario), "MI"},
          {C::PIvaIntestatario, "01234567890"}}},
    };
    frmPratica *w = finestra();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.piva);
        w->Text(12)->setText(c.piva);
        w->Command(18)->click();
        // Takes the picker's current customer. Each prefix matches one row only, so no row has to
        // be chosen first.
        form<frmCercaCliente>()->inserisci();
        // The picker has to be gone before the next round, whose button press then opens it
        // afresh.
        EXPECT_FALSE(formLoaded<frmCercaCliente>());
        for (const auto &[casella, valore] : c.attesi)
            EXPECT_EQ(C::testoCasella(w, casella), valore) << casella.toStdString();
    }
}

TEST_F(PraticaLookup, PickedCustomerFillsTheBuyerWithTheProvinceCode)
{
    addRow("Clienti.mdb", "Clienti",
           {{"Cognome", "VERDI"},
            {"Nome", "ANNA"},
            {"PIva", "01111111111"},
            {"CFisc", "VRDNNA80A41A089X"},
            {"Città", "AGRIGENTO"},
            {"CAP", "92100"},
            {"Provincia", "AG - Agrigento"},
            {"DataNascita", QDate(1980, 1, 1)}});
    frmPratica *w = finestra();
    w->Text(12)->setText("011");
    w->Command(18)->click();
    form<frmCercaCliente>()->inserisci();
    EXPECT_EQ(w->txtCognome()->text(), "VERDI");
    EXPECT_EQ(w->txtNome()->text(), "ANNA");
    EXPECT_EQ(w->txtFields(31)->text(), "AGRIGENTO");
    EXPECT_EQ(w->txtFields(30)->text(), "AG");
    EXPECT_EQ(w->txtDataNascita()->text(), "01/01/1980");

    // Stops the test if the save fails, since the stored fields read below would then say nothing.
    ASSERT_TRUE(w->salva()) << messaggi();
    // finestra() does not return the id, so it is taken from the window's own recordset.
    const QVariant id = w->datPrimaryRS()->recordset()->value("IdPratica");
    // The short code must reach the table too, not just the box, and the birth date must be stored
    // as a date rather than as its text.
    EXPECT_EQ(campo(id, "ProvIntestatario"), QVariant(QString("AG")));
    EXPECT_EQ(campo(id, "NascitaIntestatario"), QVariant(QDate(1980, 1, 1)));
    // No sale date or price was entered: having a buyer is enough to mark the vehicle as sold.
    EXPECT_EQ(campo(id, "Venduta"), QVariant(true));
}

TEST_F(PraticaLookup, FiscalCodeWindowMarkedForTheSupplier)
{
    frmPratica *w = finestra();
    w->Command(13)->click();
    ASSERT_TRUE(formLoaded<frmCodiceFiscale>());
    frmCodiceFiscale *cf = form<frmCodiceFiscale>();
    EXPECT_TRUE(cf->isVisible());
    // The mark tells the window whom the code is for. The full walk through the windows shows the
    // computed code arriving in txtFields(1), the supplier's tax code box.
    EXPECT_EQ(cf->control<QLineEdit>("Text5")->text(), "1");
}
