// The cash book, its pickers and printout, the account statements of the
// two registers, and the deadline list's printout.
#include <QDir>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>

#include "LegamiSani.h"
#include "ContabilitaTestUtil.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "FrmElencoScadenze.h"
#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "Registro.h"
#include "SSTab.h"
#include "SchedaContabile.h"
#include "Scadenze.h"
#include "frmCercaCliente.h"
#include "frmCercaFornitori.h"
#include "frmClienti.h"
#include "frmFornitori.h"
#include "frmPrimaNota.h"

using namespace contabilitatest;

namespace {

// Adds numbered movements with dates that grow by a day: number 1 is dated 2 January 2024, falls
// due on 2 February and has a Dare of 10, while number 41 falls due on 13 March with 410. Avere is
// left out unless extra supplies it.
void movimenti(int quanti, const QVariantMap &extra = {})
{
    for (int i = 1; i <= quanti; ++i) {
        QVariantMap m = {{"DataMovimento", g(1, 1, 2024).addDays(i)},
                         {"Nominativo", QStringLiteral("CLIENTE %1").arg(i)},
                         {"Descrizione", QStringLiteral("MOVIMENTO %1").arg(i)},
                         {"ScadenzaOp", g(1, 2, 2024).addDays(i)},
                         {"Dare", 10 * i}};
        // QVariantMap::insert replaces the value of an existing key, so an entry in extra
        // overrides the default of the same name as well as adding new fields.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            m.insert(it.key(), it.value());
        addRow("PrimaNota.mdb", "PrimaNota", m);
    }
}

// Keeps the order in which the texts were recorded, so first() on the result is the first text
// printed on that page. A page without text gives an empty list.
QList<PrintItem> testiPagina(const PrintRecorder &rec, int pagina)
{
    QList<PrintItem> out;
    for (const PrintItem &i : rec.texts())
        if (i.page == pagina)
            out << i;
    return out;
}

// The cash book opened on a period and printed, as an operator does it.
frmPrimaNota *stampaPrimaNota(const char *dal, const char *al)
{
    // The form is returned still open and the caller has to unload it. The filter is checked with
    // EXPECT because the fatal ASSERT macros of GoogleTest cannot be used in a function that
    // returns a value.
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->Text1->setText(QString::fromLatin1(dal));
    w->Text2->setText(QString::fromLatin1(al));
    EXPECT_TRUE(w->filtra());
    w->stampa();
    return w;
}

} // namespace

// Follows the form through its states: nothing to work on, then a movement in entry with Picture1
// enabled and cmdChiudi disabled, then saved with cmdChiudi enabled again.
TEST_F(Contabilita, CashBookOpensEmptyAndKeepsAMovement)
{
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 0);
    EXPECT_FALSE(w->Picture1->isEnabled());
    // Nothing to modify, print or save yet.
    testsupport::messages().clear();
    w->modifica();
    // Saving with no movement in entry fails silently: the only message expected below is the one
    // given by modifica.
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(messageTexts(), (QStringList{"Nessun movimento da modificare !!!"}));

    w->cmdInserisci->click();
    EXPECT_TRUE(w->Picture1->isEnabled());
    EXPECT_FALSE(w->cmdChiudi->isEnabled());
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(w->txtFields(0)->text(), oggi);
    EXPECT_EQ(w->txtFields(5)->text(), oggi);
    // Entry 12 of the list is the operation type whose text, trailing space included, is read back
    // from the table below.
    w->Combo2->setCurrentIndex(12);
    w->txtFields(1)->setText("D'ANGELO");
    // The dot groups thousands and the comma starts the cents, so the text must be stored as
    // 123456 cents.
    w->txtFields(6)->setText("1.234,56");
    ASSERT_TRUE(w->salva());
    const QList<QVariantMap> r = rowsOf("PrimaNota.mdb", "PrimaNota");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["TipoOperazione"].toString(), "Incasso acconto su fattura ");
    EXPECT_EQ(r[0]["Dare"].value<Currency>(), Currency::fromCents(123456));
    EXPECT_EQ(r[0]["DataMovimento"].toDate(), QDate::currentDate());
    // An amount box left empty is stored as null and not as zero, which keeps "no amount" apart
    // from an amount of 0,00.
    EXPECT_TRUE(r[0]["Avere"].isNull());
    EXPECT_TRUE(w->cmdChiudi->isEnabled());
    w->unload();
}

// Aggi&ungi and M&odifica put the focus on the movement's date with its
// text selected, as Tab does: the date typed replaces the one proposed
// instead of running on after it.
TEST_F(Contabilita, ADateTypedAfterAggiungiOrModificaReplacesTheOneShown)
{
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->activateWindow();
    // The key presses below go to the application's focus widget, which is null while no window of
    // the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const struct {
        Qt::Key tasto;
        const char *scritta;
    } passi[] = {{Qt::Key_U, "10/12/2026"}, {Qt::Key_O, "11/12/2026"}};
    // The first pass adds a movement and the second modifies that same one. That is why a single
    // row is expected at the end, with the second date.
    for (const auto &p : passi) {
        SCOPED_TRACE(p.scritta);
        QTest::keyClick(QApplication::focusWidget(), p.tasto, Qt::AltModifier);
        // An access key presses its button a moment later, as a click shows.
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->Picture1->isEnabled(); }));
        testsupport::pump();
        ASSERT_EQ(QApplication::focusWidget(), w->txtFields(0));
        QTest::keyClicks(w->txtFields(0), QString::fromLatin1(p.scritta));
        // The whole text is compared, so a date added to the end of the proposed one, or cut short
        // by it, would fail here.
        EXPECT_EQ(w->txtFields(0)->text(), QString::fromLatin1(p.scritta));
        w->Combo2->setCurrentIndex(12);
        w->txtFields(1)->setText(QStringLiteral("Ferrè Lucìa"));
        w->txtFields(6)->setText(QStringLiteral("100,00"));
        ASSERT_TRUE(w->salva());
    }
    const QList<QVariantMap> r = rowsOf("PrimaNota.mdb", "PrimaNota");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["DataMovimento"].toDate(), QDate(2026, 12, 11));
    w->unload();
}

// Walks both pickers on one movement. The keys checked follow the order in which the rows are
// added: L'ANCORA SRL is customer 3, D'AMICO customer 1 and L'AUTO SRL supplier 1. Box 15 holds
// the customer's key and box 16 the supplier's.
TEST_F(Contabilita, CashBookPickersLinkACustomerAndASupplier)
{
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'AMICO"}, {"Nome", "NICOLÒ"}});
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "DAMIANI"}, {"Nome", "ANNA"}});
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "L'ANCORA SRL"}, {"Cognome", "DAMASCO"}, {"Nome", "PIA"}});
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "L'AUTO SRL"}});
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "LAURO SPA"}});
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->aggiungi();
    // A company's customer is found by its person's surname too, and the
    // movement names the company.
    w->txtFields(1)->setText("damas");
    // This text decides which picker cerca opens: "Attivo" the customers, "Passivo" the suppliers.
    w->Combo1->setEditText("Attivo");
    w->cerca();
    ASSERT_TRUE(formLoaded<frmCercaCliente>());
    // Text1 reads 1 although the customer linked below has key 3, so the two numbers must not be
    // taken for each other.
    EXPECT_EQ(form<frmCercaCliente>()->Text1->text(), "1");
    testsupport::messages().clear();
    // No answer has been queued, and the question then counts as accepted: the picker closes and
    // the name and key reach the movement.
    form<frmCercaCliente>()->inserisci();
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].text, "Memorizzare il cliente in prima nota ???");
    EXPECT_FALSE(formLoaded<frmCercaCliente>());
    EXPECT_EQ(w->txtFields(1)->text(), "L'ANCORA SRL");
    EXPECT_EQ(w->txtFields(15)->text(), "3");

    // The apostrophe is part of the search text: "d'am" has to find D'AMICO and leave DAMIANI out,
    // and it must not upset the query. Case makes no difference.
    w->txtFields(1)->setText("d'am");
    w->Combo1->setEditText("Attivo");
    w->cerca();
    ASSERT_TRUE(formLoaded<frmCercaCliente>());
    frmCercaCliente *c = form<frmCercaCliente>();
    EXPECT_EQ(c->DBGrid1->rowCountShown(), 1);
    c->inserisci();
    EXPECT_EQ(w->txtFields(1)->text(), "D'AMICO NICOLÒ");
    EXPECT_EQ(w->txtFields(15)->text(), "1");

    // The same check for suppliers: "L'AU" matches L'AUTO SRL but not LAURO SPA.
    w->txtFields(1)->setText("L'AU");
    w->Combo1->setEditText("Passivo");
    w->cerca();
    ASSERT_TRUE(formLoaded<frmCercaFornitori>());
    frmCercaFornitori *f = form<frmCercaFornitori>();
    EXPECT_EQ(f->DBGrid1->rowCountShown(), 1);
    // No leaves the picker open and the movement as it was.
    testsupport::answerNext({vb::No});
    f->inserisci();
    EXPECT_TRUE(formLoaded<frmCercaFornitori>());
    EXPECT_EQ(w->txtFields(16)->text(), "");
    // The queued No served for one question only, so this second attempt is accepted and writes
    // the link.
    f->inserisci();
    EXPECT_EQ(w->txtFields(1)->text(), "L'AUTO SRL");
    EXPECT_EQ(w->txtFields(16)->text(), "1");
    // Both links stay.
    EXPECT_EQ(w->txtFields(15)->text(), "1");
    // Another text in the box, or none, opens nothing and says which box chooses.
    testsupport::pump();
    // The comparison with "Attivo" and "Passivo" respects case, so "attivo" is refused just like
    // an empty box. The message count shows that each refusal is told once.
    for (const char *testo : {"attivo", ""}) {
        testsupport::messages().clear();
        w->Combo1->setEditText(testo);
        w->cerca();
        EXPECT_FALSE(formLoaded<frmCercaCliente>()) << testo;
        EXPECT_FALSE(formLoaded<frmCercaFornitori>()) << testo;
        ASSERT_EQ(testsupport::messages().size(), 1) << testo;
        EXPECT_TRUE(testsupport::messages()[0].text.contains("\"Attivo / Passivo\""))
            << testsupport::messages()[0].text.toStdString();
    }
    // The loop above left the box empty, so a valid choice is put back before saving.
    w->Combo1->setEditText("Attivo");
    ASSERT_TRUE(w->salva());
    // QList::value gives an empty map when the table has no row, so a missing record shows up as
    // failed comparisons instead of an index out of range.
    const QVariantMap r = rowsOf("PrimaNota.mdb", "PrimaNota").value(0);
    EXPECT_EQ(r["CodCli"].toInt(), 1);
    EXPECT_EQ(r["CodFor"].toInt(), 1);
    w->unload();
}

// The picker finds a customer by the name the register shows: a company
// without a surname by its name, a person by the surname.
TEST_F(Contabilita, CashBookPickerReachesACompanyWithoutSurname)
{
    // Three kinds of customer are needed: a company with no surname, a person with no company
    // name, and a person whose company name is only blanks. The last must be treated as having
    // none.
    addRow("Clienti.mdb", "Clienti", {{"Denominazione", "Officina D'Angelo S.n.c."}});
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "OFFIDA"}, {"Nome", "RITA"}});
    addRow("Clienti.mdb", "Clienti", {{"Denominazione", "  "}, {"Cognome", "D'ANGELO"}, {"Nome", "ELIO"}});
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->aggiungi();
    struct Caso {
        const char *digitato;
        QStringList denominazioni; // column 0 of the picker, in table order
        QStringList cognomi;       // column 1
    };
    // The text is matched from the start of the name and without regard to case. "offi" finds the
    // company by its name and OFFIDA by surname, "d'ang" finds only the person because the company
    // has D'Angelo in the middle, and "angelo" starts no name and finds nobody.
    const Caso casi[] = {
        {"offi", {"Officina D'Angelo S.n.c.", ""}, {"", "OFFIDA"}},
        {"OFFICINA D'", {"Officina D'Angelo S.n.c."}, {""}},
        {"d'ang", {"  "}, {"D'ANGELO"}},
        {"angelo", {}, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        w->txtFields(1)->setText(QString::fromUtf8(c.digitato));
        w->Combo1->setEditText("Attivo");
        w->cerca();
        ASSERT_TRUE(formLoaded<frmCercaCliente>());
        frmCercaCliente *p = form<frmCercaCliente>();
        // The columns are collected row by row and compared as whole lists, so an extra row, a
        // missing one or a change of order all fail. A field without a value is expected as an
        // empty text.
        QStringList denominazioni, cognomi;
        for (int r = 0; r < p->DBGrid1->rowCountShown(); ++r) {
            denominazioni << p->DBGrid1->cellText(r, 0);
            cognomi << p->DBGrid1->cellText(r, 1);
        }
        EXPECT_EQ(denominazioni, c.denominazioni);
        EXPECT_EQ(cognomi, c.cognomi);
        // The picker is closed before the next search, so that each case looks at rows found for
        // its own text and not at those of the case before.
        p->unload();
        testsupport::pump();
    }

    // Linked: the movement names the company and keeps its key, so its
    // account statement finds it.
    w->txtFields(1)->setText("officina");
    w->Combo1->setEditText("Attivo");
    w->cerca();
    form<frmCercaCliente>()->inserisci();
    EXPECT_EQ(w->txtFields(1)->text(), "Officina D'Angelo S.n.c.");
    EXPECT_EQ(w->txtFields(15)->text(), "1");
    // The operation type and an amount are filled in before the save, as in the other tests that
    // store a movement.
    w->Combo2->setCurrentIndex(12);
    w->txtFields(6)->setText("10,00");
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(rowsOf("PrimaNota.mdb", "PrimaNota").value(0)["CodCli"].toInt(), 1);
    w->unload();
}

// The printout's title names the period: a DAL or AL that is no date is
// refused by its name, nothing printed and the focus in it; a date typed
// short prints in its written form, empty boxes print empty.
TEST_F(Contabilita, CashBookPrintoutRefusesABoundThatIsNoDate)
{
    // The two movements fall due on 2 and 3 February 2024, inside the one period that prints with
    // dates.
    movimenti(2);
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->show();
    // The refusal is checked by where the focus lands, and focusWidget() only reports a widget of
    // the active window.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const struct {
        const char *dal, *al;
        const char *rifiuto; // the box named; empty: printed
        const char *titolo;
    } casi[] = {
        {"12", "13", "DAL", nullptr},
        {"01/02/2024", "13", "AL", nullptr},
        {"", "31/02/2024", "AL", nullptr},
        {"010224", "29/2/24", nullptr, "Stampa Contabile  dal 01/02/2024 al 29/02/2024"},
        {"", "", nullptr, "Stampa Contabile  dal  al "},
    };
    // In the first case both boxes are wrong and only DAL is named, so DAL is examined first. An
    // empty box is no error: with DAL empty the refusal goes to AL, where 31/02/2024 has the form
    // of a date but is no day. "010224" and "29/2/24" are completed to 01/02/2024 and 29/02/2024.
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.dal) + " - " + c.al);
        testsupport::messages().clear();
        w->Text1->setText(c.dal);
        w->Text2->setText(c.al);
        // A new recorder for each case keeps the job count at zero or one, whatever the cases
        // before it printed.
        ScopedPrintRecorder rec;
        w->Command4->click();
        if (c.rifiuto) {
            EXPECT_TRUE(rec.jobs().isEmpty());
            ASSERT_EQ(messageTexts().size(), 1);
            EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("\"%1\"").arg(c.rifiuto)))
                << messageTexts().first().toStdString();
            // One side is made a std::string so that the characters are compared; two plain C
            // strings would only have their addresses compared.
            EXPECT_EQ(QApplication::focusWidget(), c.rifiuto == std::string("DAL") ? w->Text1 : w->Text2);
        } else {
            EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('|').toStdString();
            ASSERT_EQ(rec.jobs().size(), 1);
            EXPECT_NE(rec.findText(c.titolo), nullptr) << c.titolo;
        }
    }
    w->unload();
}

// Joins filter, printout and editing, because all three work on the same recordset: a refused
// filter must leave the rows alone, and printing must leave the current row where it was.
TEST_F(Contabilita, CashBookFilterBoundsAndPrintoutPages)
{
    movimenti(41);
    // Due in 2030, this row lies outside the period used below. It shows whether the filter is in
    // force: 42 rows without it, 41 with it.
    addRow("PrimaNota.mdb", "PrimaNota", {{"Nominativo", "SENZA IMPORTI"}, {"ScadenzaOp", g(1, 1, 2030)}});
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    testsupport::messages().clear();
    w->Text1->setText("31/02/2024");
    w->Text2->setText("31/12/2024");
    // The date typed in DAL does not exist. The filter is refused with a message and the grid
    // still shows all 42 rows.
    EXPECT_FALSE(w->filtra());
    EXPECT_EQ(messageTexts(), QStringList{"Data DAL non valida !!!"});
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 42);
    // Both bounds included: the 2nd to the 42nd of February.
    w->Text1->setText("02/02/2024");
    w->Text2->setText("13/03/2024");
    // The period is applied to ScadenzaOp and not to DataMovimento. By due date all 41 movements
    // fit, from 2 February to 13 March; by movement date, which ends on 11 February, only the last
    // ten would.
    ASSERT_TRUE(w->filtra());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 41);

    // Positions count from zero, so this is the third row, MOVIMENTO 3. It is the one modified
    // after the printout.
    w->datPrimaryRS->setAbsolutePosition(2);
    ScopedPrintRecorder rec;
    w->stampa();
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_EQ(rec.jobs()[0].pages, 2);
    const PrintItem *titolo = rec.findText("Stampa Contabile  dal 02/02/2024 al 13/03/2024");
    ASSERT_NE(titolo, nullptr);
    EXPECT_EQ(titolo->fontSize, 10);
    // 40 lines on the first page, one on the second; its foot in Arial 7.
    int righe1 = 0, righe2 = 0;
    // Each movement prints its description once, so counting these texts counts the lines.
    // Whatever is not on page 1 is counted with the second page.
    for (const PrintItem &i : rec.texts())
        if (i.text.startsWith("MOVIMENTO"))
            (i.page == 1 ? righe1 : righe2)++;
    EXPECT_EQ(righe1, 40);
    EXPECT_EQ(righe2, 1);
    const PrintItem *piede1 = rec.findText("Pagina n. 1");
    const PrintItem *piede2 = rec.findText("Pagina n. 2");
    ASSERT_NE(piede1, nullptr);
    ASSERT_NE(piede2, nullptr);
    // The foot differs between the pages, size 8 on the full one and 7 on the last, so both are
    // checked.
    EXPECT_EQ(piede1->fontSize, 8);
    EXPECT_EQ(piede2->fontSize, 7);
    EXPECT_NEAR(piede1->yMm, 200, 0.5);
    // This is the Dare of movement 41, ten times its number, and so the only line left for the
    // second page.
    const PrintItem *ultimo = rec.findText("410,00");
    ASSERT_NE(ultimo, nullptr);
    EXPECT_EQ(ultimo->page, 2);
    EXPECT_NEAR(ultimo->yMm, 23, 0.5);
    // Amounts are aligned on the right, so the edge is found by adding the text's width to its
    // start.
    EXPECT_NEAR(ultimo->xMm + ultimo->wMm, 257, 0.5);
    QList<double> regole;
    // A rule may be recorded as a line or as a thin rectangle, and its right end is read
    // differently: x2 for a line, start plus width for a rectangle.
    for (const PrintItem &i : rec.items())
        if (i.kind == PrintItem::Line || i.kind == PrintItem::Rect)
            regole << (i.kind == PrintItem::Line ? i.x2Mm : i.xMm + i.wMm);
    EXPECT_EQ(regole.size(), 2);
    // EXPECT_EQ lets the test go on after a failure, so the size is tested again before the two
    // elements are read.
    if (regole.size() == 2) {
        EXPECT_NEAR(regole[0], 280, 0.5);
        EXPECT_NEAR(regole[1], 285, 0.5);
    }
    // The movement chosen before printing is still current.
    EXPECT_EQ(w->datPrimaryRS->recordset()->absolutePosition(), 2);
    w->modifica();
    EXPECT_EQ(w->stato(), frmPrimaNota::Stato::Modifica);
    w->txtFields(2)->setText("CORRETTO");
    ASSERT_TRUE(w->salva());
    // Index 2 in the whole table is the same movement as position 2 under the filter, because only
    // the last row added was filtered out.
    EXPECT_EQ(rowsOf("PrimaNota.mdb", "PrimaNota")[2]["Descrizione"].toString(), "CORRETTO");
    w->unload();
}

// Runs the same statement page inside both registers, since supplier and customer differ only in
// the tab, the title and the key that selects the movements.
TEST_F(Contabilita, StatementsBalanceWithEmptyAmountsAndAreReadOnly)
{
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "L'AUTO SRL"}});
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "ALTRO"}});
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'AMICO"}, {"Nome", "NICOLÒ"}});
    // The balance is Dare less Avere with a missing amount counted as nothing: 100 - 250,50 + 0 =
    // -150,50. The fourth movement belongs to supplier 2 only, so its 999 must appear in neither
    // statement.
    const QVariantMap mov[] = {
        {{"CodFor", 1}, {"CodCli", 1}, {"Descrizione", "SOLO DARE"}, {"Dare", 100}},
        {{"CodFor", 1}, {"CodCli", 1}, {"Descrizione", "SOLO AVERE"}, {"Avere", 250.5}},
        {{"CodFor", 1}, {"CodCli", 1}, {"Descrizione", "NESSUNO"}},
        {{"CodFor", 2}, {"Descrizione", "ALTRUI"}, {"Dare", 999}},
    };
    for (const QVariantMap &m : mov)
        addRow("PrimaNota.mdb", "PrimaNota", m);

    struct Caso {
        const char *nome;
        Form *finestra;
        SSTab *schede;
        int tabContabile;
        const char *titolo;
    };
    frmFornitori *f = form<frmFornitori>();
    frmClienti *c = form<frmClienti>();
    const Caso casi[] = {
        {"supplier", f, f->SSTab1, 1, "Stampa Contabile Fornitore:  L'AUTO SRL"},
        {"customer", c, c->SSTab1, 2, "Stampa Contabile Cliente:  D'AMICO NICOLÒ"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        k.finestra->show();
        SchedaContabile *s = k.finestra->findChild<SchedaContabile *>();
        ASSERT_NE(s, nullptr);
        // Opening this tab is what fills the statement for the register's current record, so rows
        // and balance are read only after it.
        k.schede->setTab(k.tabContabile);
        EXPECT_EQ(s->DBGrid2->rowCountShown(), 3);
        EXPECT_EQ(s->txtFields(34)->text(), "-150,50");
        // The test goes over all the boxes of the control array, so a box added later has to be
        // read-only too.
        for (TextBox *t : s->txtFields.items())
            EXPECT_TRUE(t->isReadOnly()) << t->objectName().toStdString();

        ScopedPrintRecorder rec;
        s->stampa();
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_NE(rec.findText(QString::fromUtf8(k.titolo)), nullptr);
        const PrintItem *saldo = rec.findText("SALDO -150,50");
        ASSERT_NE(saldo, nullptr);
        EXPECT_TRUE(saldo->bold);
        EXPECT_EQ(saldo->fontSize, 12);
        EXPECT_NEAR(saldo->xMm, 245, 0.5);
        // The amount of the other supplier must be missing from the paper as well as from the
        // grid.
        EXPECT_EQ(rec.findText("999,00"), nullptr);
        // Another account: its own balance, never the previous one.
        k.schede->setTab(0);
        k.finestra->unload();
        testsupport::pump();
    }
    frmFornitori *f2 = form<frmFornitori>();
    f2->show();
    // The second supplier, ALTRO, is chosen before its statement is opened. His one movement has
    // only a Dare, so the balance is that amount with no minus sign.
    f2->registro->datPrimaryRS->moveLast();
    f2->SSTab1->setTab(1);
    SchedaContabile *s = f2->findChild<SchedaContabile *>();
    EXPECT_EQ(s->txtFields(34)->text(), "999,00");
    f2->unload();
}

TEST_F(Contabilita, DeadlineListPrintsThirtyNineRowsAPage)
{
    // Rows with no amount, as an earlier program stored them.
    const testsupport::ScritturaDiPrima diPrima;
    // The deadlines run day by day from 1 January to 9 February 2024, all within the filter's wide
    // period. Only the first has an amount; the other 39 must still take up a line each.
    for (int i = 0; i < 40; ++i)
        addRow("scadenze.mdb", "Crediti",
               {{"Debitore", QStringLiteral("D'AMICO %1").arg(i)},
                {"Scadenza", g(1, 1, 2024).addDays(i)},
                {"IdFattura", "7"},
                {"Importo", i == 0 ? QVariant(1234.56) : QVariant()}});
    FrmElencoScadenze *l = form<FrmElencoScadenze>();
    QString errore;
    // The result of queryFiltro is dereferenced at once, so the bounds given here have to be valid
    // dates.
    l->mostra(*scadenze::queryFiltro({false, false, {}, "01/01/1980", "31/12/2050"}, &errore));
    ScopedPrintRecorder rec;
    l->stampa();
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_EQ(rec.jobs()[0].pages, 2);
    int righe1 = 0, righe2 = 0;
    for (const PrintItem &i : rec.texts())
        if (i.text.startsWith("D'AMICO"))
            (i.page == 1 ? righe1 : righe2)++;
    EXPECT_EQ(righe1, 39);
    EXPECT_EQ(righe2, 1);
    EXPECT_NE(rec.findText("1.234,56"), nullptr);
    // The list's title is the first text on the second page too, so the heading is printed again
    // at each page break.
    EXPECT_EQ(testiPagina(rec, 2).first().text, "Elenco Scadenze");
    l->unload();
}

TEST_F(Contabilita, CashBookPrintsOnePdf)
{
    movimenti(3);
    // Without a recorder the printer writes a real PDF, which this test needs. The defaults are
    // restored so that settings left by other printouts do not affect it.
    Printer::instance().setRecorder(nullptr);
    Printer::instance().restoreDefaults();
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    w->Text1->setText("01/01/2024");
    w->Text2->setText("31/12/2024");
    w->stampa();
    const QString file = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));
    QProcess p;
    // The pdftotext program must be installed and on the path: if it cannot start, waitForFinished
    // returns false and the test stops. The final dash sends the text to standard output, and
    // -layout keeps the columns in place.
    p.start("pdftotext", {"-layout", file, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    // The title has two spaces before "dal", but text extracted from a PDF may space words
    // differently, so one or more are accepted.
    EXPECT_TRUE(testo.contains(QRegularExpression("Stampa Contabile +dal 01/01/2024 al 31/12/2024")))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains("MOVIMENTO 3"));
    EXPECT_TRUE(testo.contains("Pagina n. 1"));
    w->unload();
}

// An empty period is a document too: its page with title, headings, rule,
// page number and, for an account, a balance of 0,00.
TEST_F(Contabilita, EmptyPeriodsPrintTheirPage)
{
    // The only customer has no movements, and neither the cash book nor the deadlines get a row,
    // so all three printouts start from nothing.
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "SENZA MOVIMENTI"}});
    struct Caso {
        const char *nome;
        std::function<void()> stampa;
        QStringList testi; // among those printed
        QString assente;   // a message not given
    };
    // The forms are kept outside the cases because the functions capture these pointers by
    // reference: each one opens its form when called, and the forms are unloaded together after
    // the loop.
    frmPrimaNota *w = nullptr;
    frmClienti *c = nullptr;
    FrmElencoScadenze *l = nullptr;
    const Caso casi[] = {
        {"cash book",
         [&] { w = stampaPrimaNota("01/01/2024", "31/01/2024"); },
         {"Stampa Contabile  dal 01/01/2024 al 31/01/2024", "Data Mov.", "Avere", "Pagina n. 1"},
         "Nessun movimento da stampare !!!"},
        {"customer statement",
         [&] {
             c = form<frmClienti>();
             c->show();
             c->SSTab1->setTab(2);
             c->findChild<SchedaContabile *>()->stampa();
         },
         {"Stampa Contabile Cliente:  SENZA MOVIMENTI", "Data Movimento", "Banca", "SALDO 0,00",
          "Pagina n. 1"},
         "Nessun movimento da stampare !!!"},
        {"deadlines",
         [&] {
             l = form<FrmElencoScadenze>();
             QString errore;
             l->mostra(*scadenze::queryFiltro({false, false, {}, "01/01/1980", "31/12/2050"}, &errore));
             l->stampa();
         },
         {"Elenco Scadenze", "Scadenza", "Nominativo", "Importo"},
         "Nessuna scadenza da stampare !!!"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        testsupport::messages().clear();
        ScopedPrintRecorder rec;
        k.stampa();
        // The check is for this one message and not for silence, so another message would not fail
        // the case.
        EXPECT_FALSE(messageTexts().contains(k.assente));
        ASSERT_EQ(rec.jobs().size(), 1);
        // A job that was started but not closed would also be in the list, so its end is checked
        // apart from its page count.
        EXPECT_TRUE(rec.jobs()[0].ended);
        EXPECT_EQ(rec.jobs()[0].pages, 1);
        for (const QString &t : k.testi)
            EXPECT_NE(rec.findText(t), nullptr) << t.toStdString();
        int regole = 0;
        // The comparison adds 1 for each rule or rectangle and 0 for any other item.
        for (const PrintItem &i : rec.items())
            regole += i.kind == PrintItem::Rect || i.kind == PrintItem::Line;
        EXPECT_GE(regole, 1);
    }
    w->unload();
    c->SSTab1->setTab(0);
    c->unload();
    l->unload();
}

// A long description or bank name stays in its column, an amount of any
// size prints whole at its right edge, and nothing leaves the paper.
TEST_F(Contabilita, CashBookAndStatementKeepLongValuesInTheirColumns)
{
    // Both texts are longer than their columns, and the Dare below is wider than its own at the
    // normal size, while the Avere of 12.200,00 fits. One movement thus tries cutting, shrinking
    // and plain printing together.
    const QString banca = "Cassa di Risparmio della Provincia di Chieti S.p.A. - Filiale di Pescara Centro";
    const QString descrizione = "Saldo fattura n. 123/2024 del 15/03/2024 per fornitura di ricambi e "
                                "manodopera officina esterna";
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'AMICO"}});
    addRow("PrimaNota.mdb", "PrimaNota",
           {{"CodCli", 1},
            {"DataMovimento", g(1, 3, 2024)},
            {"Nominativo", "Società Cooperativa Autotrasportatori Riuniti dell'Adriatico a r.l."},
            {"TipoOperazione", "Incasso acconto su fattura con assegno bancario non trasferibile"},
            {"Descrizione", descrizione},
            {"Noperazione", "EFF-2024-000123456789"},
            {"Istituto", banca},
            {"ScadenzaOp", g(15, 3, 2024)},
            {"Dare", 1234567890.12},
            {"Avere", 12200}});
    struct Caso {
        const char *nome;
        std::function<void()> stampa;
        double bordoAvere;
    };
    frmPrimaNota *w = nullptr;
    frmClienti *c = nullptr;
    // The right edge of Avere is expected at 277 mm in both printouts.
    const Caso casi[] = {
        {"cash book", [&] { w = stampaPrimaNota("01/01/2024", "31/12/2024"); }, 277},
        {"customer statement",
         [&] {
             c = form<frmClienti>();
             c->show();
             c->SSTab1->setTab(2);
             c->findChild<SchedaContabile *>()->stampa();
         },
         277},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        ScopedPrintRecorder rec;
        k.stampa();
        ASSERT_EQ(rec.jobs().size(), 1);
        // The size is that of A4 paper laid on its long side, in millimetres. The list returned
        // has to be empty: no texts over one another and none off the sheet.
        EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(297, 210)), QStringList());
        const PrintItem *avere = rec.findText("12.200,00");
        ASSERT_NE(avere, nullptr);
        // The tolerance is a hundredth of a millimetre, much tighter than the half millimetre used
        // elsewhere, since amounts of different widths have to line up on exactly this edge.
        EXPECT_NEAR(avere->xMm + avere->wMm, k.bordoAvere, 0.01);
        EXPECT_EQ(avere->fontSize, 8);
        const PrintItem *dare = rec.findText("1.234.567.890,12");
        ASSERT_NE(dare, nullptr);
        // A long amount is made to fit by a smaller type. It is never cut, because a figure with
        // digits missing would read as another amount: the text found above is the whole of it.
        EXPECT_LT(dare->fontSize, 8);
        // The bank is cut at its column, from its start.
        bool bancaTagliata = false;
        // A text counts as cut when it is a beginning of the bank's name but not the whole name. A
        // name printed in full, or cut at its start, would leave the flag false.
        for (const PrintItem &i : rec.texts())
            bancaTagliata |=
                i.text.startsWith("Cassa di Risparmio") && banca.startsWith(i.text) && i.text != banca;
        EXPECT_TRUE(bancaTagliata);
    }
    w->unload();
    c->unload();
}

// Amounts typed into the cash book are stored in whole cents, and one too
// large for an amount is refused naming its box.
TEST_F(Contabilita, CashBookStoresWholeCentsAndRefusesWhatAnAmountCannotHold)
{
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    // Half a cent goes up: 1234,565 is 123456,5 cents and becomes 123457, and 7320,005 becomes
    // 732001. An amount below half a cent, such as 0,004, is stored as zero and not refused.
    const struct {
        const char *dare;
        std::optional<qint64> centesimi; // stored; nullopt: refused
    } casi[] = {
        {"1234,565", 123457},
        {"7320,005", 732001},
        {"0,004", 0},
        {"999.999.999.999,99", 99999999999999},
        // Beyond the twelve digits an amount box takes: refused, never cut.
        {"1.000.000.000.000", std::nullopt},
    };
    // Counts the movements stored so far. Each accepted case must add exactly one row, and last()
    // then reads the row just written.
    int salvati = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.dare);
        w->cmdInserisci->click();
        w->Combo2->setCurrentIndex(12);
        w->txtFields(1)->setText("D'ANGELO");
        w->txtFields(6)->setText(QString::fromUtf8(c.dare));
        testsupport::messages().clear();
        EXPECT_EQ(w->salva(), c.centesimi.has_value());
        if (!c.centesimi) {
            ASSERT_EQ(messageTexts().size(), 1);
            // The message has to repeat the amount as it was typed, dots included, so that the
            // operator recognises it.
            EXPECT_TRUE(messageTexts()[0].contains(QString::fromUtf8(c.dare)))
                << messageTexts()[0].toStdString();
            break; // the last case: the movement stays in entry
        }
        const QList<QVariantMap> r = rowsOf("PrimaNota.mdb", "PrimaNota");
        ASSERT_EQ(r.size(), ++salvati);
        EXPECT_EQ(r.last()["Dare"].value<Currency>(), Currency::fromCents(*c.centesimi));
    }
    w->unload();
}

// Dare and Avere are the two sides, each its own column: an amount takes no
// sign, in either, and the refusal names the box.
TEST_F(Contabilita, CashBookAmountsTakeNoSign)
{
    scadenze::apriPrimaNota();
    frmPrimaNota *w = form<frmPrimaNota>();
    // Box 6 is Dare and box 7 is Avere. Both go through the same steps, the other box being left
    // empty each time.
    for (const auto &[casella, nome] : {std::pair{6, "Dare"}, std::pair{7, "Avere"}}) {
        SCOPED_TRACE(nome);
        w->cmdInserisci->click();
        w->Combo2->setCurrentIndex(12);
        w->txtFields(1)->setText("D'ANGELO");
        w->txtFields(casella)->setText("-150,00");
        testsupport::messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messageTexts().size(), 1);
        EXPECT_TRUE(messageTexts()[0].contains(nome)) << messageTexts()[0].toStdString();
        EXPECT_TRUE(rowsOf("PrimaNota.mdb", "PrimaNota").isEmpty());
        // The refused movement is still in entry, so the form is closed and the cash book opened
        // anew. The old pointer is of no use after that and has to be replaced before the next
        // pass.
        testsupport::closeAllForms();
        scadenze::apriPrimaNota();
        w = form<frmPrimaNota>();
    }
}

// Two Dare of 500.000.000.000.000,00 pass what a balance can hold: the
// statement shows no figure, never a wrapped one, says why and prints nothing.
TEST_F(Contabilita, StatementRefusesABalanceAnAmountCannotHold)
{
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'AMICO"}, {"Nome", "NICOLÒ"}});
    // Either amount alone can be held, and only their sum of 1.000.000.000.000.000 cannot. The
    // amounts are written straight to the table, since the cash book's boxes take no more than
    // twelve digits before the comma.
    for (int i = 0; i < 2; ++i)
        addRow("PrimaNota.mdb", "PrimaNota",
               {{"CodCli", 1},
                {"Descrizione", "GRANDE"},
                {"Dare", QVariant::fromValue(Currency::fromUnits(500'000'000'000'000LL))}});
    frmClienti *c = form<frmClienti>();
    c->show();
    SchedaContabile *s = c->findChild<SchedaContabile *>();
    ASSERT_NE(s, nullptr);
    // The message comes when the tab is opened, so the list is emptied just before and not after.
    testsupport::messages().clear();
    c->SSTab1->setTab(2);
    // The box stays empty: a zero or a partial sum would look like a real balance.
    EXPECT_EQ(s->txtFields(34)->text(), "");
    ASSERT_FALSE(messageTexts().isEmpty());
    EXPECT_TRUE(messageTexts().last().startsWith("Il Saldo dei movimenti di questo conto è troppo grande"));
    // A movement without a document number is named without an empty one.
    EXPECT_TRUE(messageTexts().last().contains("«GRANDE» (Dare ")) << messageTexts().last().toStdString();
    ScopedPrintRecorder rec;
    testsupport::messages().clear();
    // Printing tells the operator again, with one message, even though opening the tab already
    // did. No job is started, so no page without a balance comes out.
    s->stampa();
    EXPECT_TRUE(rec.jobs().isEmpty());
    EXPECT_EQ(messageTexts().size(), 1);
    c->SSTab1->setTab(0);
    c->unload();
}

// The statement's overflow names the movement from which the balance cannot
// be held, and says so once for the account, not at every page shown; another
// account, or the same one with other movements, is told again.
TEST_F(Contabilita, StatementOverflowNamesTheMovementOnce)
{
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'AMICO"}, {"Nome", "NICOLÒ"}});
    addRow("Clienti.mdb", "Clienti", {{"Denominazione", "CARROZZERIA SANT'ELIA S.N.C."}});
    // One such amount fits and two do not, so for each customer the second movement is the one
    // from which the balance fails, and the one the message must name.
    const Currency meta = Currency::fromUnits(500'000'000'000'000LL);
    for (const auto &[cliente, descrizione, numero, giorno] :
         {std::tuple{1, "ACCONTO", "A/1", 3}, std::tuple{1, "SALDO FURGONE", "B/2", 4},
          std::tuple{2, "RIMBORSO", "C/3", 5}, std::tuple{2, "STORNO", "C/4", 6}})
        addRow("PrimaNota.mdb", "PrimaNota",
               {{"CodCli", cliente},
                {"Descrizione", descrizione},
                {"Noperazione", numero},
                {"DataMovimento", g(giorno, 3, 2026)},
                {"Dare", QVariant::fromValue(meta)}});
    // The whole sentence is fixed here: the movement's date, description, document number and both
    // amounts, with "nessuno" standing for the missing Avere.
    const QString primo = QStringLiteral(
        "Il Saldo dei movimenti di questo conto è troppo grande per essere calcolato dal movimento del "
        "04/03/2026 «SALDO FURGONE» (N° Documento B/2, Dare 500.000.000.000.000,00, Avere nessuno): "
        "controllare gli importi Dare e Avere !!!");
    // For the second customer only the part that identifies the movement is compared, as the rest
    // of the sentence is covered by the first.
    const QString secondo = QStringLiteral("06/03/2026 «STORNO» (N° Documento C/4");
    frmClienti *c = form<frmClienti>();
    c->show();
    c->datPrimaryRS->moveFirst();
    QStringList detti;
    // Each customer's statement shown again and again: told once each.
    for (int cliente = 0; cliente < 2; ++cliente) {
        testsupport::messages().clear();
        // Going to tab 0 and back shows the statement again without changing account, and that
        // must not repeat the message.
        for (int volta = 0; volta < 3; ++volta) {
            c->SSTab1->setTab(2);
            c->SSTab1->setTab(0);
        }
        EXPECT_EQ(messageTexts().size(), 1) << messageTexts().join('|').toStdString();
        detti << messageTexts().value(0);
        // The register moves on while tab 0 is in front, so the next customer's statement is first
        // shown inside the next pass, after the messages have been cleared.
        c->datPrimaryRS->moveNext();
    }
    detti.sort();
    ASSERT_EQ(detti.size(), 2);
    // The checks do not depend on which customer the register shows first: each of the two
    // messages is looked for in either place.
    EXPECT_TRUE(detti.contains(primo)) << detti.join('|').toStdString();
    EXPECT_TRUE(detti[0].contains(secondo) || detti[1].contains(secondo)) << detti.join('|').toStdString();

    // Back to the first: told again, since another account was shown between.
    c->datPrimaryRS->moveFirst();
    testsupport::messages().clear();
    c->SSTab1->setTab(2);
    // Only the account shown last is remembered, not every account already told, so coming back to
    // the first gives its message once more.
    EXPECT_EQ(messageTexts().size(), 1);
    c->SSTab1->setTab(0);
    c->unload();
}
