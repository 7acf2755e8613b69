// An invoice's instalments go with it: the delete question names them, and
// invoice and instalments are deleted both or neither, in every invoice
// window and after a crash between the two files.
#include <QApplication>
#include <QTest>

#include "ContabilitaTestUtil.h"
#include "DataControl.h"
#include "FinestraFattura.h"
#include "RegistriFatture.h"
#include "MsgBox.h"
#include "RateFattura.h"
#include "RecordAltrove.h"
#include "Scadenziario.h"
#include "Scadenze.h"
#include "StorageFaults.h"

using namespace registrifatture;

using namespace contabilitatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// Invoice 1/2026 of every register, each for another customer, with the
// instalments given to the register named.
void fattureConRate(RegistroFatture conRate, const QList<std::pair<QDate, qint64>> &rate)
{
    // The customer names hold apostrophes, an accented capital and a long company name, so the SQL
    // and the wording of the question are tried with them as well. The order of this table is also
    // the order in which the instalments are stored, and the lists of expected leftovers below
    // rely on it.
    const std::pair<RegistroFatture, const char *> registri[] = {
        {RegistroFatture::FattureIva, "D'AMICO NICOLÒ"},
        {RegistroFatture::FattureIva1, "CARROZZERIA SANT'ELIA DI PIERFRANCESCO DELL'ACQUA S.N.C."},
        {RegistroFatture::FattureEsenti, "BIANCHI ANNA"}};
    for (const auto &[registro, cliente] : registri) {
        addRow(databaseRegistro(registro), tabellaRegistro(registro),
               {{"NumeroFattura", 1},
                {"TipoFattura", "2026"},
                {"DataFattura", g(5, 3, 2026)},
                {"FlagFattura", registro == RegistroFatture::FattureEsenti ? "3" : "1"},
                {"Cliente", QString::fromUtf8(cliente)},
                {"Imponibile", "12.345.678,90"},
                {"Totale", "12.345.678,90"}});
        // The invoice is read back from its register because salvaRate wants the stored invoice,
        // so addRow has to come first. A failed ASSERT here leaves just this helper: the calling
        // test goes on and fails later on its own checks.
        const auto f = scadenze::fatturaMemorizzata(registro, "1", "2026");
        ASSERT_TRUE(f);
        QList<scadenze::RataLetta> lette;
        // The register under test gets the given instalments, numbered from the list's size before
        // the append: 1, then 2, then 3. The other two get one instalment of 7 due on 31/12/2026,
        // so every leftover of another register can be told by that date.
        if (registro == conRate)
            for (const auto &[data, euro] : rate)
                lette.append(
                    {int(lette.size()) + 1, data, Currency::fromUnits(euro), QStringLiteral("Rata")});
        else
            lette.append({1, g(31, 12, 2026), Currency::fromUnits(7), {}});
        scadenze::salvaRate(*f, lette, g(5, 3, 2026));
    }
}

// Reduces each stored receivable to its invoice and due date, such as "1/P/2026 31/12/2026". The
// rows keep the order rowsOf gives them, so comparing with a list checks the order too.
QStringList rateRimaste()
{
    QStringList out;
    for (const QVariantMap &r : rowsOf("scadenze.mdb", "Crediti"))
        out << r["IdFattura"].toString() + QLatin1Char(' ') + r["Scadenza"].toDate().toString("dd/MM/yyyy");
    return out;
}

// Opens the register's window on its last invoice. With one invoice in the register, that is
// invoice 1.
FormFattura *apriFinestra(RegistroFatture r)
{
    FormFattura *w = testsupport::finestraFattura(r);
    w->vaiAllUltima();
    return w;
}

} // namespace

// Each register goes through the same three attempts on one open window: answered No, accepted but
// refused by the register, accepted and carried out. The order matters, since the last attempt
// removes the invoice that the first two need.
TEST_F(Contabilita, DeletingAnInvoiceNamesItsInstalmentsAndTakesThemWithIt)
{
    const struct {
        RegistroFatture registro;
        QList<std::pair<QDate, qint64>> rate;
        QString questa;    // the number as printed
        // Written in the order fattureConRate stores them: FattureIva, FattureIva1, FattureEsenti,
        // without the register under test.
        QStringList altre; // the other registers' instalments, which stay
        // A piece of the question, searched for inside the whole message. The first two cases fix
        // the plural and the singular wording with the full lines; the third looks at the count
        // alone.
        QString nellaDomanda;
    } casi[] = {
        {RegistroFatture::FattureIva,
         {{g(30, 4, 2026), 6'172'839}, {g(31, 5, 2026), 6'172'839}},
         "1/2026",
         {"1/P/2026 31/12/2026", "1/M/2026 31/12/2026"},
         "Con la fattura si cancellano anche le sue 2 scadenze:\n- scadenza 30/04/2026: € 6.172.839,00, di "
         "D'AMICO NICOLÒ\n- scadenza 31/05/2026: € 6.172.839,00, di D'AMICO NICOLÒ"},
        {RegistroFatture::FattureIva1,
         {{g(30, 4, 2026), 100}},
         "1/P/2026",
         {"1/2026 31/12/2026", "1/M/2026 31/12/2026"},
         "Con la fattura si cancella anche la sua scadenza:\n- scadenza 30/04/2026: € 100,00, di CARROZZERIA "
         "SANT'ELIA DI PIERFRANCESCO DELL'ACQUA S.N.C."},
        {RegistroFatture::FattureEsenti,
         {{g(30, 4, 2026), 1}, {g(30, 5, 2026), 2}, {g(30, 6, 2026), 3}},
         "1/M/2026",
         {"1/2026 31/12/2026", "1/P/2026 31/12/2026"},
         "le sue 3 scadenze"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.questa.toStdString());
        // The window of the previous case is closed before its tables are emptied under it. The
        // emptying is needed because a case deletes the invoice of one register and leaves those
        // of the other two, which would otherwise be stored twice.
        testsupport::closeAllForms();
        for (RegistroFatture r :
             {RegistroFatture::FattureIva, RegistroFatture::FattureIva1, RegistroFatture::FattureEsenti})
            Database::open(databaseRegistro(r))->execute("delete from [" + tabellaRegistro(r) + "]");
        Database::open("scadenze.mdb")->execute("delete from [Crediti]");
        fattureConRate(c.registro, c.rate);
        FormFattura *w = apriFinestra(c.registro);
        // The box shows the bare number, "1", while the printed form also carries the year and,
        // for two registers, a letter. The test stops here if the window is on another record,
        // since the clicks below delete the one shown.
        ASSERT_EQ(w->txtFields(0)->text(), "1");

        // No: the invoice and every instalment stay.
        messages().clear();
        // The reply is queued before the click because the question is asked and answered while
        // click() runs.
        answerNext({vb::No});
        w->Command4->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith("Cancellare questa fattura ???"));
        EXPECT_TRUE(messages()[0].text.contains(c.nellaDomanda)) << messages()[0].text.toStdString();
        EXPECT_EQ(rowsOf(databaseRegistro(c.registro), tabellaRegistro(c.registro)).size(), 1);
        // The invoice's own instalments plus one for each of the other two registers: 2 + 2 = 4 in
        // the first case.
        EXPECT_EQ(rateRimaste().size(), c.rate.size() + 2);

        // A register that refuses the delete keeps the instalments too.
        {
            // The register refuses commits as long as this object lives. The block ends right
            // after the click, so the accepted delete further down finds a register that commits
            // again.
            testsupport::CommitRifiutato rifiuto(databaseRegistro(c.registro));
            messages().clear();
            answerNext({vb::Yes});
            w->Command4->click();
        }
        // The question first, then the reason of the failure.
        ASSERT_EQ(messages().size(), 2);
        EXPECT_TRUE(messages()[1].text.startsWith("Cancellazione non riuscita:"));
        EXPECT_EQ(rowsOf(databaseRegistro(c.registro), tabellaRegistro(c.registro)).size(), 1);
        EXPECT_EQ(rateRimaste().size(), c.rate.size() + 2);
        // No note of moved instalments may stay behind once they are back in Crediti: a leftover
        // row would be taken up by completaRateInSospeso at the next start.
        EXPECT_EQ(Database::open("scadenze.mdb")->scalar("select count(*) from [RateInSospeso]").toInt(), 0);

        // Yes: the invoice and its own instalments go, the other registers' invoice 1 keep theirs.
        messages().clear();
        answerNext({vb::Yes});
        w->Command4->click();
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(rowsOf(databaseRegistro(c.registro), tabellaRegistro(c.registro)).isEmpty());
        // Invoice 1 exists in all three registers, so a delete that matched on number and year
        // alone would empty this list. What tells them apart is the letter in IdFattura.
        EXPECT_EQ(rateRimaste(), c.altre);
        EXPECT_EQ(Database::open("scadenze.mdb")->scalar("select count(*) from [RateInSospeso]").toInt(), 0);
    }
}

TEST_F(Contabilita, AnInvoiceWithoutInstalmentsAsksTheQuestionAlone)
{
    fattureConRate(RegistroFatture::FattureIva, {});
    // Makes sure that 1/2026 has no instalment, whatever salvaRate does with an empty list. The
    // other two registers keep theirs, so Crediti itself is not empty.
    Database::open("scadenze.mdb")->execute("delete from [Crediti] where [IdFattura] = '1/2026'");
    FormFattura *w = apriFinestra(RegistroFatture::FattureIva);
    messages().clear();
    answerNext({vb::Yes});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("Cancellare questa fattura ???\nFattura n° "));
    EXPECT_EQ(rateRimaste(), (QStringList{"1/P/2026 31/12/2026", "1/M/2026 31/12/2026"}));
}

// A crash between the two files: at the next start the instalments follow
// the invoice, gone when its delete was committed, back when it was not.
TEST_F(Contabilita, ADeleteCutShortIsCompletedOrUndoneAtTheNextStart)
{
    // Both runs start from the same note in RateInSospeso. What differs is whether the register
    // holds the mark of the same operation, and that alone decides which way the instalment goes.
    for (const bool fatturaCancellata : {true, false}) {
        SCOPED_TRACE(fatturaCancellata);
        Database::open("scadenze.mdb")->execute("delete from [Crediti]");
        auto scadenze = Database::open("scadenze.mdb");
        // The note as the delete leaves it once the instalments were moved.
        scadenze->execute("insert into [RateInSospeso] ([Operazione], [Registro], [Numero Registrazione], "
                          "[Tipo Registrazione], [IdFattura], [TipoFattura], [Scadenza], [Importo], "
                          "[Debitore]) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {"op-1", "FattureIva1.mdb", 4, "A", "9/P/2026", "2026", g(30, 4, 2026),
                           QVariant::fromValue(Currency::fromUnits(1500)), "D'AMICO NICOLÒ"});
        // The mark lives in the register's own file, beside the invoices, under the same operation
        // name as the note. Found there, it means that the invoice's delete was committed; absent,
        // the instalment has to come back.
        if (fatturaCancellata)
            Database::open("FattureIva1.mdb")
                ->execute("insert into [OperazioniRate] ([Operazione]) values (?)", {"op-1"});
        // One operation was pending, and it counts as 1 whether it is completed or undone.
        EXPECT_EQ(fatture::completaRateInSospeso(), 1);
        const QList<QVariantMap> crediti = rowsOf("scadenze.mdb", "Crediti");
        if (fatturaCancellata) {
            EXPECT_TRUE(crediti.isEmpty());
        } else {
            ASSERT_EQ(crediti.size(), 1);
            EXPECT_EQ(crediti[0]["IdFattura"].toString(), "9/P/2026");
            // The instalment returns under its old number 4, although Crediti is empty and a new
            // numbering would give another.
            EXPECT_EQ(crediti[0]["Numero Registrazione"].toInt(), 4);
            EXPECT_EQ(crediti[0]["Debitore"].toString(), "D'AMICO NICOLÒ");
            EXPECT_EQ(crediti[0]["Importo"].value<Currency>(), Currency::fromUnits(1500));
        }
        // Note and mark are both cleared, in two different files. A note left behind would be
        // worked on again at every start.
        EXPECT_EQ(scadenze->scalar("select count(*) from [RateInSospeso]").toInt(), 0);
        EXPECT_EQ(Database::open("FattureIva1.mdb")->scalar("select count(*) from [OperazioniRate]").toInt(),
                  0);
        // Nothing is left for a second start.
        EXPECT_EQ(fatture::completaRateInSospeso(), 0);
    }
}

// A delete the register refuses puts the instalment back whole: every field
// Crediti has, filled to its size, comes back as it was.
TEST_F(Contabilita, AnInstalmentPutBackKeepsEveryFieldItHad)
{
    Database::open("scadenze.mdb")->execute("delete from [Crediti]");
    // The fields come from the declared schema and not from a list written here, so a field added
    // to Crediti later is filled and compared without touching this test.
    const TableDef *crediti = Schema::table("scadenze.mdb", "Crediti");
    ASSERT_TRUE(crediti);
    const QString testo = QString::fromUtf8("CARROZZERIA SANT'ELIA DI PIERFRANCESCO DELL'ACQUA S.N.C. — "
                                            "VIA DELL'ANNUNZIATA 12, SANT'AGATA DE' GOTI");
    // These two are fixed because the delete below looks for instalments of invoice 1 of 2026.
    // Filled with the sample text like the others, the row would not belong to that invoice.
    QVariantMap rata{{"IdFattura", "1/2026"}, {"TipoFattura", "2026"}};
    for (const FieldDef &f : crediti->fields) {
        if (rata.contains(f.name))
            continue;
        switch (f.type) {
        case FieldType::Text:
            // Cut to the size of the field; a field longer than the sample takes the sample whole.
            rata[f.name] = testo.left(f.size);
            break;
        case FieldType::Memo:
            rata[f.name] = testo.repeated(4);
            break;
        case FieldType::Long:
            rata[f.name] = 2147483;
            break;
        case FieldType::DateTime:
            rata[f.name] = QDateTime(g(29, 2, 2028), QTime(0, 0));
            break;
        case FieldType::Currency:
            rata[f.name] = QVariant::fromValue(Currency::fromUnits(98765432));
            break;
        // A field type with no sample value fails the test, so it cannot pass while leaving that
        // field out of the comparison.
        default:
            ADD_FAILURE() << "a field of a type this test does not fill: " << f.name.toStdString();
        }
    }
    addRow("scadenze.mdb", "Crediti", rata);
    // The reference is the row as the database returns it, so both sides of the final comparison
    // have gone through storage and hold the same kinds of value.
    const QList<QVariantMap> prima = rowsOf("scadenze.mdb", "Crediti");
    ASSERT_EQ(prima.size(), 1);

    auto registro = Database::open(databaseRegistro(RegistroFatture::FattureIva));
    // The last argument receives the work to run in the register's transaction. This one throws
    // without running it, as a register that refuses would, and the error must still reach the
    // caller after the instalment has been put back.
    EXPECT_THROW(fatture::cancellaConRate(
                     *registro, RegistroFatture::FattureIva, "1", "2026",
                     [](const std::function<void()> &) { throw DbError(QStringLiteral("Disco pieno")); }),
                 DbError);
    EXPECT_EQ(rowsOf("scadenze.mdb", "Crediti"), prima);
    EXPECT_EQ(Database::open("scadenze.mdb")->scalar("select count(*) from [RateInSospeso]").toInt(), 0);
}

// An instalment shown in the receivables book, deleted with its invoice from
// the invoice window: the book has no record at once, its boxes empty and
// locked, one line naming the window it was deleted in; Salva has nothing
// to save and Chiudi asks nothing and stores nothing.
TEST_F(Contabilita, AnInstalmentDeletedWithItsInvoiceLeavesTheBookWithNoRecord)
{
    fattureConRate(RegistroFatture::FattureIva, {{g(30, 4, 2026), 100}});
    frmScadenziarioAtt *libro = form<frmScadenziarioAtt>();
    libro->show();
    // The book has to stand on the very instalment that is about to go; the check on Text3
    // confirms it before the invoice window is opened.
    ASSERT_TRUE(
        libro->datPrimaryRS->findFirst(QStringLiteral("[IdFattura] = ?"), {QStringLiteral("1/2026")}));
    ASSERT_EQ(libro->Text3->text(), QStringLiteral("1/2026"));
    FormFattura *w = apriFinestra(RegistroFatture::FattureIva);
    messages().clear();
    answerNext({vb::Yes});
    w->Command4->click();
    testsupport::pump();
    ASSERT_EQ(rateRimaste(), (QStringList{"1/P/2026 31/12/2026", "1/M/2026 31/12/2026"}));
    EXPECT_EQ(libro->datPrimaryRS->stato(), StatoRecord::Nessuno);
    EXPECT_EQ(libro->Text3->text(), QString());
    EXPECT_TRUE(libro->Text3->isReadOnly() || !libro->Text3->isEnabled());
    EXPECT_TRUE(recordaltrove::avvisoCancellato(libro).contains(
        QStringLiteral("«%1»").arg(w->windowTitle().trimmed())))
        << recordaltrove::avvisoCancellato(libro).toStdString();
    messages().clear();
    libro->salva();
    EXPECT_EQ(rateRimaste(), (QStringList{"1/P/2026 31/12/2026", "1/M/2026 31/12/2026"}));
    // A Yes is ready although no question is expected. Should the book ask to save, the answer
    // would store the row again and the comparison after closing would show it.
    answerNext({vb::Yes});
    libro->cmdChiudi->click();
    testsupport::pump();
    // The low three bits of a message style tell its set of buttons. The mask leaves out the icon
    // bits, so a save question is recognised whatever icon it shows.
    for (const MsgRecord &m : messages())
        EXPECT_NE(m.style & 7, int(vb::YesNoCancel)) << m.text.toStdString();
    EXPECT_EQ(rateRimaste(), (QStringList{"1/P/2026 31/12/2026", "1/M/2026 31/12/2026"}));
    EXPECT_FALSE(formLoaded<frmScadenziarioAtt>());
}

// No on a new deadline of an empty book: no record, and Salva and every
// way out agree that there is nothing to store.
TEST_F(Contabilita, NoOnANewDeadlineOfAnEmptyBookLeavesNothingForAWayOutToStore)
{
    Database::open("scadenze.mdb")->execute("delete from [Crediti]");
    frmScadenziarioAtt *libro = form<frmScadenziarioAtt>();
    libro->show();
    libro->aggiungi();
    libro->MaskEdBox2->setText(QStringLiteral("30/04/2026"));
    libro->MaskEdBox3->setText(QStringLiteral("100"));
    messages().clear();
    answerNext({vb::No});
    // Moving is a way out of the unsaved deadline, so it asks first. After No there is no stored
    // row to move to, and the book must end with no record.
    libro->datPrimaryRS->moveFirst();
    testsupport::pump();
    EXPECT_EQ(libro->datPrimaryRS->stato(), StatoRecord::Nessuno);
    // The date and amount typed above must no longer count as typed, or the next way out would ask
    // about them again.
    EXPECT_FALSE(libro->datPrimaryRS->qualcosaDigitato());
    messages().clear();
    // Once more a Yes with no question expected: a wrong question would show in the messages, and
    // a wrong save in the table.
    answerNext({vb::Yes});
    libro->cmdChiudi->click();
    testsupport::pump();
    EXPECT_EQ(testsupport::messageTexts(), QStringList());
    EXPECT_TRUE(rowsOf("scadenze.mdb", "Crediti").isEmpty());
}
