/*
 * Exercises a customer form that turns a typed birth place into a municipality and computes the
 * Italian tax code from it. The fixture fills a small municipality table before each test; the
 * tests then add customers, open the form, drive its widgets and compare boxes, colours, logged
 * messages and stored columns. One test calls the look-up directly, the others reach it through
 * the button cmdElabora. The message log is shared by the form and the checks, so a test that
 * counts messages clears it at the point where its count must start from zero.
 */
#include <QTest>

#include "DataControl.h"
#include "RegisterTestUtil.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "frmClienti.h"
#include "frmClientiNascita.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

const QString kDb = QStringLiteral("Clienti.mdb");
// Text colours of the birth place box: dark blue after loading, black when the name is completed
// or the look-up finds nothing at all, dark red when it lands on a name that does not begin with
// the typed text.
const QColor nero(0, 0, 0);
const QColor rossoScuro(128, 0, 0);
const QColor bluScuro(0, 0, 192);

class ClientiCodiceFiscale : public RegistriTest
{
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the base set-up has to be called explicitly.
        RegistriTest::SetUp();
        // Stored out of name order: the look-up goes by the index.
        comune("ROVIGO", "RO", "H620");
        comune("ROMA", "RM", "H501");
        comune("RIETI", "RI", "H282");
        comune("ROMAGNANO SESIA", "NO", "H502");
    }

    static void comune(const char *nome, const char *prov, const char *cod)
    {
        addRow("Comuni.mdb", "Comuni", {{"COMU_DESCR", nome}, {"COMU_PROV", prov}, {"COMU_COD", cod}});
    }
    static QColor colore(QLineEdit *box) { return box->palette().color(QPalette::Text); }
    // Counts by exact text, so the longer message that starts with "Comune di nascita non in
    // elenco" is not included. The comparison yields 0 or 1, which is added to the total.
    static int avvisiComune()
    {
        int n = 0;
        for (const MsgRecord &m : messages())
            n += m.text == "Comune non in elenco";
        return n;
    }
};

// The look-up ignores case and returns the first name in index order that is not before the text.
// ROMAX sorts after ROMAGNANO SESIA, so it lands on ROVIGO; ZZZ lies past the last name and finds
// nothing.
TEST_F(ClientiCodiceFiscale, LookUpFindsTheFirstNameAtOrAfterTheText)
{
    auto comuni = Database::open("Comuni.mdb")->openRecordset("Comuni", RecordsetType::Table);
    struct Caso {
        const char *testo;
        // True when some name lies at or after the text, even an unrelated one: "A" gives RIETI.
        bool trovato;
        // True only when the found name begins with the text; this separates a usable completion
        // from a mere neighbour.
        bool inizia;
        const char *nome;
    };
    const Caso casi[] = {
        {"rom", true, true, "ROMA"},
        {"ROMA", true, true, "ROMA"},
        {"ROMAG", true, true, "ROMAGNANO SESIA"},
        {"ROMAX", true, false, "ROVIGO"},
        {"A", true, false, "RIETI"},
        {"ZZZ", false, false, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        const EsitoComune e = cercaComune(*comuni, c.testo);
        EXPECT_EQ(e.trovato, c.trovato);
        EXPECT_EQ(e.inizia, c.inizia);
        EXPECT_EQ(e.nome, c.nome);
    }
}

// Steps run in order on one form, because the warning depends on the colour left by the step
// before: ROMAX warns when the box was black, but not when it is already red or still dark blue
// from loading.
TEST_F(ClientiCodiceFiscale, BirthPlaceTypeAheadCompletesColoursAndWarnsOnce)
{
    addRow(kDb, "Clienti", {{"Cognome", "ROSSI"}, {"Nome", "MARIA"}, {"DataNascita", QDate(1980, 7, 3)}});
    frmClienti *w = showForm<frmClienti>();
    EXPECT_EQ(colore(w->txtNascita), bluScuro);

    struct Passo {
        const char *digitato; // nullptr: the box as the previous step left it
        const char *mostrato;
        // The part added by the completion is left selected. The typed text is trimmed first: "
        // romag " counts as five characters, so the selection in ROMAGNANO SESIA starts at NANO.
        const char *selezione;
        QColor colore;
        const char *codice; // Text9
        int avvisi;         // "Comune non in elenco" so far
    };
    // Every look-up that names a municipality completes the box: no memory
    // of an earlier look-up decides it.
    const Passo passi[] = {
        {"rom", "ROMA", "A", nero, "H501", 0},
        {nullptr, "ROMA", "", nero, "H501", 0},
        {"ROMAX", "ROMAX", "", rossoScuro, "", 1},
        {"ROMAX", "ROMAX", "", rossoScuro, "", 1}, // already red: not again
        {"ZZZ", "ZZZ", "", nero, "", 1},
        {"rom", "ROMA", "A", nero, "H501", 1}, // shorter than ZZZ: completed all the same
        {"  romag ", "ROMAGNANO SESIA", "NANO SESIA", nero, "H502", 1},
        {"ro", "ROMA", "MA", nero, "H501", 1},
        {"", "", "", nero, "", 1},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.digitato ? p.digitato : "(again)");
        if (p.digitato)
            w->txtNascita->setText(QString::fromUtf8(p.digitato));
        // Clears the selection of the previous step, so that whatever is selected after the click
        // was selected by the click itself.
        w->txtNascita->deselect();
        w->cmdElabora->click();
        EXPECT_EQ(w->txtNascita->text(), p.mostrato);
        EXPECT_EQ(w->txtNascita->selectedText(), p.selezione);
        EXPECT_EQ(colore(w->txtNascita), p.colore);
        EXPECT_EQ(w->Text9->text(), p.codice);
        EXPECT_EQ(avvisiComune(), p.avvisi);
    }

    // The first birth place not found after loading turns the dark blue box
    // dark red without the message.
    unloadForm<frmClienti>();
    // Drops the warning logged by the steps above; otherwise the count of 0 below could not hold.
    messages().clear();
    w = showForm<frmClienti>();
    w->txtNascita->setText("ROMAX");
    w->cmdElabora->click();
    EXPECT_EQ(colore(w->txtNascita), rossoScuro);
    EXPECT_EQ(avvisiComune(), 0);
}

// Types abbreviations key by key, saves, and checks that the full municipality name is stored
// rather than the typed text. The later entries are shorter than the first one, "romagnano", and
// must still be completed.
TEST_F(ClientiCodiceFiscale, TheStoredBirthPlaceIsTheOneTheCodeWasComputedFrom)
{
    comune("L'AQUILA", "AQ", "A345");
    // A foreign country sits in the same table as the municipalities, and its code goes into the
    // same place of the tax code: Z112 in MLLNNA90T52Z112M.
    comune("GERMANIA", "EE", "Z112");
    addRow(kDb, "Clienti", {{"Cognome", "ROSSI"}, {"Nome", "MARIO"}, {"DataNascita", QDate(1980, 1, 1)}});
    addRow(kDb, "Clienti", {{"Cognome", "Bianchi"}, {"Nome", "Anna"}, {"DataNascita", QDate(1980, 1, 1)}});
    addRow(kDb, "Clienti", {{"Cognome", "Muller"}, {"Nome", "Anna"}, {"DataNascita", QDate(1990, 12, 12)}});
    frmClienti *w = showForm<frmClienti>();

    // The first customer's look-up is a long one.
    w->txtNascita->setFocus();
    QTest::keyClicks(w->txtNascita, "romagnano");
    w->cmdElabora->click();
    EXPECT_EQ(w->txtNascita->text(), "ROMAGNANO SESIA");
    w->cmdAggiorna->click();

    struct Caso {
        const char *digitato;
        const char *sesso;
        const char *luogo;
        const char *codice;
    };
    const Caso casi[] = {
        {"l'aq", "F", "L'AQUILA", "BNCNNA80A41A345V"},
        {"Germ", "F", "GERMANIA", "MLLNNA90T52Z112M"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        // The save at the end of the previous round, or before the loop for the first one, has
        // already stored the customer being left.
        w->datPrimaryRS->moveNext();
        w->cboSesso->setCurrentText(c.sesso);
        w->txtNascita->setFocus();
        // Selects the whole box so that the keys typed next replace its content instead of being
        // added to it.
        QTest::keyClick(w->txtNascita, Qt::Key_A, Qt::ControlModifier);
        for (const char *k = c.digitato; *k; ++k)
            QTest::keyClick(w->txtNascita, *k, QChar(*k).isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        w->cmdElabora->click();
        EXPECT_EQ(w->txtNascita->text(), c.luogo);
        EXPECT_EQ(w->txtFields(26)->text(), c.codice);
        w->cmdAggiorna->click();
        ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
    }
    EXPECT_EQ(column(kDb, "Clienti", "LuogoNascita"),
              (QStringList{"ROMAGNANO SESIA", "L'AQUILA", "GERMANIA"}));
    // The first customer is left out with mid(1), as this test fixes only the place stored for
    // that row, not its code.
    EXPECT_EQ(column(kDb, "Clienti", "CFisc").mid(1), (QStringList{"BNCNNA80A41A345V", "MLLNNA90T52Z112M"}));
}

TEST_F(ClientiCodiceFiscale, ElaboraWritesTheCodeIntoTheCardTheTaxCodeAndTheVatNumber)
{
    addRow(kDb, "Clienti",
           {{"Cognome", "Rossi"},
            {"Nome", "Maria"},
            {"DataNascita", QDate(1980, 7, 3)},
            {"LuogoNascita", "roma"},
            {"ProvinciaResidenza", "XY"}});
    frmClienti *w = showForm<frmClienti>();
    w->cboSesso->setCurrentText("F");
    w->cmdElabora->click();

    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    EXPECT_EQ(w->txtCodiceFiscale->text(), "RSSMRA80L43H501I");
    // Boxes 26 and 23 are the ones saved to CFisc and PIva, as the stored values checked at the
    // end show.
    EXPECT_EQ(w->txtFields(26)->text(), "RSSMRA80L43H501I");
    EXPECT_EQ(w->txtFields(23)->text(), "RSSMRA80L43H501I");
    // The card: the province beside the birth place, not the municipality's.
    EXPECT_EQ(w->txtCognome->text(), "Rossi");
    EXPECT_EQ(w->txtNome->text(), "Maria");
    EXPECT_EQ(w->Text4->text(), "F");
    // The card keeps the place as it was stored, "roma", while the record is later saved with the
    // completed "ROMA".
    EXPECT_EQ(w->Text1->text(), "roma");
    EXPECT_EQ(w->Text2->text(), "XY");
    EXPECT_EQ(w->Text8->text(), "RM");
    EXPECT_EQ(w->txtDataNascita->text(), "03/07/1980");

    // Written only by "&Salva".
    EXPECT_EQ(firstValue(kDb, "Clienti", "CFisc"), QVariant());
    w->cmdAggiorna->click();
    EXPECT_EQ(firstValue(kDb, "Clienti", "CFisc").toString(), "RSSMRA80L43H501I");
    EXPECT_EQ(firstValue(kDb, "Clienti", "PIva").toString(), "RSSMRA80L43H501I");
    EXPECT_EQ(firstValue(kDb, "Clienti", "LuogoNascita").toString(), "ROMA");
}

// Each round first computes a valid code for customer one, so that a leftover exists, then makes
// the computation fail for customer two. The card's code must become empty, while the tax code and
// VAT number already in the record stay untouched.
TEST_F(ClientiCodiceFiscale, NoDateOrNoPlaceCopiesNoCodeLeftFromAnotherCustomer)
{
    addRow(kDb, "Clienti",
           {{"Cognome", "ROSSI"},
            {"Nome", "MARIO"},
            {"DataNascita", QDate(1980, 1, 1)},
            {"LuogoNascita", "ROMA"}});
    addRow(kDb, "Clienti",
           {{"Cognome", "VERDI"},
            {"Nome", "LUIGI"},
            {"LuogoNascita", "ROMA"},
            {"CFisc", "VECCHIO"},
            {"PIva", "01234567890"}});
    struct Caso {
        const char *data;
        const char *luogo;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"", "ROMA", "La data di nascita non e' valida."},
        {"31/02/1980", "ROMA", "La data di nascita non e' valida."},
        {"nato ieri", "ROMA", "La data di nascita non e' valida."},
        {"05/05/1985", "ZZZ", "Comune di nascita non in elenco: codice fiscale non calcolato !!!"},
        {"05/05/1985", "", "Comune di nascita non in elenco: codice fiscale non calcolato !!!"},
        {"05/05/1985", "ROMAX", "Comune non in elenco"}, // one message, not two
    };
    frmClienti *w = showForm<frmClienti>();
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.data) + " / " + c.luogo);
        w->datPrimaryRS->moveFirst();
        w->cmdElabora->click();
        ASSERT_EQ(w->txtFields(26)->text(), "RSSMRA80A01H501U");
        w->datPrimaryRS->moveNext();
        // Makes sure the move reached the second customer before its boxes are overwritten.
        ASSERT_EQ(w->txtFields(30)->text(), "VERDI");
        w->txtNascita->setText(QString::fromUtf8(c.luogo));
        w->txtFields(3)->setText(QString::fromUtf8(c.data));
        // Empties the log so that the size check below counts only what the failing click reports.
        messages().clear();

        w->cmdElabora->click();

        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, c.messaggio);
        EXPECT_EQ(w->txtCodiceFiscale->text(), "");
        EXPECT_EQ(w->txtFields(26)->text(), "VECCHIO");
        EXPECT_EQ(w->txtFields(23)->text(), "01234567890");
        // Reloads the boxes from the record, discarding the typed date and place. Moving to
        // another customer stores pending edits, so without this the next round's moveFirst would
        // carry them into the table.
        w->datPrimaryRS->updateControls();
    }
    // The first code is in the table although this test never presses cmdAggiorna: leaving the
    // record was enough to store it.
    EXPECT_EQ(column(kDb, "Clienti", "CFisc"), (QStringList{"RSSMRA80A01H501U", "VECCHIO"}));
}

// The sex is a choice made on the form, not read from the customer: it starts as "M" on loading
// and survives a move. Both rows are identical, so the two codes differ only through it: day 03
// for a man, 43 for a woman, and with that the check character.
TEST_F(ClientiCodiceFiscale, SexChoiceStaysWhenMovingToAnotherCustomer)
{
    addRow(kDb, "Clienti",
           {{"Cognome", "ROSSI"},
            {"Nome", "MARIA"},
            {"DataNascita", QDate(1980, 7, 3)},
            {"LuogoNascita", "ROMA"}});
    addRow(kDb, "Clienti",
           {{"Cognome", "ROSSI"},
            {"Nome", "MARIA"},
            {"DataNascita", QDate(1980, 7, 3)},
            {"LuogoNascita", "ROMA"}});
    frmClienti *w = showForm<frmClienti>();
    EXPECT_EQ(w->cboSesso->currentText(), "M");
    w->cmdElabora->click();
    EXPECT_EQ(w->txtCodiceFiscale->text(), "RSSMRA80L03H501E"); // the man's day
    w->cboSesso->setCurrentText("F");
    w->datPrimaryRS->moveNext();
    EXPECT_EQ(w->cboSesso->currentText(), "F");
    w->cmdElabora->click();
    EXPECT_EQ(w->txtCodiceFiscale->text(), "RSSMRA80L43H501I");
}

} // namespace
