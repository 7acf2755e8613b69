// The operation code of a list row is A, V or R: every writer refuses any
// other naming the row, the grid and the manual list refuse it on entry;
// the file names the company as the list window's boxes show it; the count
// box keeps one format.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DBGrid.h"
#include "DataControl.h"
#include "FileEsenzione.h"
#include "SuspensionTestUtil.h"
#include "frmEsenzione.h"
#include "frmEsenzione1.h"

using namespace sosptest;
using namespace esenzione;
using testsupport::answerNext;
using testsupport::child;

namespace {

// The code is a QVariant so that a test can pass a Null as well as text. The other fields are
// valid, so a refusal can come from the code alone.
RigaEsenzione riga(const QVariant &op, const char *targa)
{
    RigaEsenzione r;
    r.operazione = op;
    r.targa = QString::fromLatin1(targa);
    r.categoria = "AV";
    r.categoria1 = "AUTOVETTURA";
    r.dataCarico = QDate(2026, 3, 2);
    r.dataScarico = QDate(2026, 3, 2);
    r.cfFornitore = "01234567890";
    r.provincia = "NA";
    r.repertorio = "12";
    return r;
}

// One table row keyed by column name. It belongs to period 1 of 2026, so a test has to open that
// same period to see it in the window.
QVariantMap memorizzata(const char *op, const char *targa)
{
    return {{"Operazione", op},
            {"Targa", targa},
            {"Anno", "2026"},
            {"Quadrimestre", "1"},
            {"Categoria", "AV"},
            {"Categoria1", "AUTOVETTURA"},
            {"DataCarico", QDate(2026, 3, 2)},
            {"DataScarico", QDate(2026, 3, 2)},
            {"CfFornitore", "01234567890"},
            {"Provincia", "NA"},
            {"RepertorioNotaio", "12"}};
}

// An unreadable file gives an empty array, the same as an empty file.
QByteArray contenuto(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Operazioni : public SuspensionTest
{
protected:
    QString path(const char *nome) const { return QDir(dataDir()).filePath(QString::fromLatin1(nome)); }
};

} // namespace

TEST_F(Operazioni, EveryWriterRefusesACodeOtherThanAVOrRNamingTheRow)
{
    TestataEsenzione t;
    t.denominazione = "AUTO D'ANGELO SRL";
    t.provincia = "BN";
    t.comune = "Benevento";
    t.cf = "01234567890";
    const DatiAzienda azienda;
    // The four writers take different arguments, so each is wrapped to the same call with a path
    // and rows. The header and the company are captured by reference and stay the same throughout.
    const std::function<EsitoFile(const QString &, const QList<RigaEsenzione> &)> scrittori[] = {
        [&](const QString &p, const QList<RigaEsenzione> &r) { return scriviSosptac(p, t, r); },
        [](const QString &p, const QList<RigaEsenzione> &r) { return scriviCsv(p, r); },
        [&](const QString &p, const QList<RigaEsenzione> &r) {
            return scriviSospBollo(p, azienda, t, "", r);
        },
        [](const QString &p, const QList<RigaEsenzione> &r) { return scriviAci(p, r); },
    };
    // In the same order as the writers above: the index s pairs a writer with its file, so a new
    // one has to be added at the same place in both arrays.
    const char *file[] = {"Sosptac0.ssp", "Esenzione20261.csv", "SospBollo.xlsx", "Sospensione20261.xlsx"};
    // The code is compared as it stands: a small "a" and an "A" after a blank are refused, not
    // tidied up by the writer.
    const QVariant cattivi[] = {QVariant(),          QString(),           QStringLiteral(" "),
                                QStringLiteral("a"), QStringLiteral("X"), QStringLiteral(" A")};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(file[s]);
        const QString p = path(file[s]);
        // One row for each valid code shows that all three are accepted, and leaves the file that
        // the refusals must not touch.
        ASSERT_TRUE(scrittori[s](p, {riga("A", "AA111AA"), riga("V", "BB222BB"), riga("R", "CC333CC")}).ok);
        const QByteArray prima = contenuto(p);
        for (const QVariant &op : cattivi) {
            SCOPED_TRACE("\"" + op.toString().toStdString() + "\"");
            // The bad row comes second, after a good one, so a writer that stores rows as it goes
            // would already have changed the file. The plate is quoted in the message with its
            // blanks.
            const EsitoFile e = scrittori[s](p, {riga("A", "AA111AA"), riga(op, "ZZ 999 ZZ")});
            EXPECT_FALSE(e.ok);
            // A Null code reads as empty text, so Null and "" give the same message.
            EXPECT_EQ(e.messaggio.toStdString(),
                      QStringLiteral("Riga 2 (targa ZZ 999 ZZ), campo Op.: il codice operazione \"%1\" non è "
                                     "valido, scrivere A, V o R. Nessun file scritto.")
                          .arg(op.toString())
                          .toStdString());
            EXPECT_EQ(contenuto(p), prima);
        }
    }
}

TEST_F(Operazioni, TheGridRefusesAnEmptiedCodeAndTakesSmallLetters)
{
    // The header and the rows are stored before the window opens their period, so the grid finds
    // them.
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(memorizzata("A", "AA111AA"));
    addEsenzione(memorizzata("V", "BB222BB"));
    frmEsenzione *l = form<frmEsenzione>();
    l->apri({"2026", "1"});
    // The editor can take the keyboard focus only in an active window, and the search for it below
    // relies on that focus.
    QApplication::setActiveWindow(l);
    DBGrid *g = l->DBGrid1;
    // Types into the code column as a user would, through the grid's own editor, so that its key
    // handling and its checks on leaving the cell both run.
    const auto scrivi = [&](int riga, const QString &testo) {
        const QModelIndex cella = g->model()->index(riga, 0);
        g->setCurrentIndex(cella);
        g->edit(cella);
        // The editor is looked for as the cell's widget, then as the focused widget, and last
        // among the children of the viewport, since a view need not report it as an index widget.
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(cella) ? g->indexWidget(cella)
                                                                       : g->viewport()->focusWidget());
        if (!editor)
            editor = g->viewport()->findChild<QLineEdit *>();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return;
        // The old code is deleted first, so an empty testo followed by Return means an emptied
        // cell and not an untouched one.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, testo);
        QTest::keyClick(editor, Qt::Key_Return);
        testsupport::pump();
    };
    // The cases run in order on the same two rows. The letter x gives the message for an empty
    // code, since the key does not go in and the cell stays emptied. Twice V must survive; then r
    // is stored as R, and the last case turns V into A.
    const struct {
        int riga;
        const char *digitato;
        const char *memorizzato;
        const char *messaggio;
    } casi[] = {
        {1, "", "V",
         "Riga 2 (targa BB222BB), campo Op.: il codice operazione \"\" non è valido, scrivere A, V o R. La "
         "riga "
         "non è stata modificata !!!"},
        {1, "x", "V",
         "Riga 2 (targa BB222BB), campo Op.: il codice operazione \"\" non è valido, scrivere A, V o R. La "
         "riga "
         "non è stata modificata !!!"},
        {0, "r", "R", ""},
        {1, "A", "A", ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        messages().clear();
        scrivi(c.riga, QString::fromLatin1(c.digitato));
        QStringList testi;
        for (const MsgRecord &m : messages())
            testi << m.text;
        // Joining the texts checks their number as well: an accepted code must give an empty
        // string, and a second message would show after a bar.
        EXPECT_EQ(testi.join("|").toStdString(), c.messaggio);
        l->Data2->moveFirst(); // leaves the row: a pending write would be stored now
        // Ordered by key, so that the index of the stored row matches the row typed into.
        const auto righe = righeTabella("select * from [Esenzione] order by [IdEsenzione]");
        EXPECT_EQ(righe[c.riga]["Operazione"].toString().toStdString(), c.memorizzato);
    }
}

TEST_F(Operazioni, TheManualListTakesOnlyAVOrR)
{
    ASSERT_TRUE(creaTestata({"2026", "2"}).memorizzata);
    frmEsenzione1 *w = form<frmEsenzione1>();
    w->apri({"2026", "2"});
    QApplication::setActiveWindow(w);
    w->cmdInserisci->click();
    QLineEdit *op = w->Txtfields(0);
    // Typed: other letters and blanks do not go in, small letters become capitals.
    for (const auto &[tasti, atteso] : {std::pair{"x", ""}, {" ", ""}, {"1", ""}, {"v", "V"}}) {
        // Emptied for each key, so a refused one shows as empty text and not as what an earlier
        // key left.
        op->clear();
        QTest::keyClicks(op, QString::fromLatin1(tasti));
        EXPECT_EQ(op->text(), atteso) << tasti;
    }
    // Whatever reaches the box otherwise is refused on saving, and the entry stays.
    w->Txtfields(1)->setText("XX000XX");
    for (const char *cattivo : {"", " ", "x"}) {
        SCOPED_TRACE(cattivo);
        // Setting the text goes round the typing rules tested above, so the check made on saving
        // has to catch it.
        op->setText(QString::fromLatin1(cattivo));
        messages().clear();
        // The click first asks for confirmation, which is answered yes here; the refusal is
        // therefore the second message.
        answerNext({vb::Yes});
        w->Command1->click();
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(
            messages()[1].text,
            QStringLiteral("OP.: il codice operazione \"%1\" non è valido, scrivere A, V o R. La voce non "
                           "è stata salvata !!!")
                .arg(QString::fromLatin1(cattivo)));
        EXPECT_TRUE(righeTabella().isEmpty());
        // The counter, the plate and the enabled code box together show that the entry is still
        // open and nothing was counted.
        EXPECT_EQ(w->Text10->text(), "0000");
        EXPECT_EQ(w->Txtfields(1)->text(), "XX000XX");
        EXPECT_TRUE(op->isEnabled());
    }
    // The same entry is saved after correcting the code alone, so the refusals left it usable and
    // the plate did not have to be typed again.
    op->setText("R");
    answerNext({vb::Yes});
    w->Command1->click();
    ASSERT_EQ(righeTabella().size(), 1);
    EXPECT_EQ(righeTabella()[0]["Operazione"], "R");
    EXPECT_EQ(w->Text10->text(), "0001");
}

TEST_F(Operazioni, TheFileNamesTheCompanyAsTheBoxesShowIt)
{
    // A town the file's code page cannot hold, copied into the header when it was made.
    Database::open("Tabelle.mdb")->execute("update [Intestazione] set [Città] = 'Benevento ✓'");
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    // Three rows, so the count box shows 0003, and 0002 after one is deleted.
    addEsenzione(memorizzata("A", "AA111AA"));
    addEsenzione(memorizzata("V", "BB222BB"));
    addEsenzione(memorizzata("V", "CC333CC"));
    frmEsenzione *l = form<frmEsenzione>();
    l->apri({"2026", "1"});
    EXPECT_EQ(l->Txtfields(13)->text(), "0003");
    auto *crea = child<QPushButton>(l, "cmdEsporta");
    messages().clear();
    crea->click();
    ASSERT_EQ(messages().size(), 1);
    // The message names the box and quotes the value, so the user can find what to correct.
    EXPECT_TRUE(messages()[0].text.startsWith("Intestazione, campo COMUNE: \"Benevento ✓\""))
        << messages()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(frmEsenzione::percorsoSosptac()));

    // Corrected in the boxes, the town and the tax identity reach the file.
    l->Txtfields(10)->setText("Benevento");
    l->Txtfields(11)->setText("09876543210");
    l->Txtfields(12)->setText("BN");
    messages().clear();
    crea->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Scarico Completato !!!!");
    // The first line is the header record; the rows follow it.
    const QByteArray linea = contenuto(frmEsenzione::percorsoSosptac()).split('\n').first();
    // The pieces checked here are adjacent: 61+2=63 for the province, 63+35=98 for the town,
    // 98+16=114 for the tax code, then four digits of count. A change in one width moves
    // everything after it.
    EXPECT_EQ(linea.mid(61, 2), "BN");
    EXPECT_EQ(linea.mid(63, 35), QByteArray("Benevento").leftJustified(35, ' '));
    // A VAT number of 11 digits is filled with five blanks on the right.
    EXPECT_EQ(linea.mid(98, 16), QByteArray("09876543210").leftJustified(16, ' '));
    EXPECT_EQ(linea.mid(114, 4), "0003");

    // One format for the count box, whoever writes it.
    child<QPushButton>(l, "cmdElimina")->click();
    EXPECT_EQ(l->Txtfields(13)->text(), "0002");
    // Making the file writes the count box as well, so it is read again afterwards; the header
    // stored in the table must hold the same four digits.
    crea->click();
    EXPECT_EQ(l->Txtfields(13)->text(), "0002");
    EXPECT_EQ(leggiTestata({"2026", "1"})->nRecords.toString(), "0002");
}

TEST_F(Operazioni, ABadPaymentDateNamesItsBoxAndStaysTyped)
{
    ASSERT_TRUE(creaTestata({"2026", "1"}).memorizzata);
    addEsenzione(memorizzata("A", "AA111AA"));
    frmEsenzione *l = form<frmEsenzione>();
    l->apri({"2026", "1"});
    // February has no 31st: the text has the right shape, but it is not a date.
    l->Txtfields(16)->setText("31/02/2026");
    messages().clear();
    child<QPushButton>(l, "cmdEsporta")->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text.toStdString(),
              "Dati del pagamento non salvati: Data non valida (gg/mm/aaaa) "
              "nella casella \"DATA VERSAMENTO\": 31/02/2026 !!!");
    EXPECT_EQ(l->Txtfields(16)->text(), "31/02/2026");
    // The payment data are not saved, and the export stops there without making the file.
    EXPECT_FALSE(QFile::exists(frmEsenzione::percorsoSosptac()));
    l->Txtfields(16)->setText("28/02/2026");
    messages().clear();
    child<QPushButton>(l, "cmdEsporta")->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Scarico Completato !!!!");
    // The export button stores the payment date in the header before it reports success, so the
    // corrected date can be read back from the table.
    EXPECT_EQ(leggiTestata({"2026", "1"})->dataVersamento.toDate(), QDate(2026, 2, 28));
}
