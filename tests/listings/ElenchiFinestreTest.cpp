// The filter and listing windows as the operator uses them: the main
// window's buttons, FILTRA, the title kept by the listing window, a failed
// selection, an empty listing, the parameters' VAT rate, and one PDF per
// orientation.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "DBGrid.h"
#include "DataControl.h"
#include "ElenchiTestUtil.h"
#include "FiltroElenchi.h"
#include "Lanciatori.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "frmElenchi.h"
#include "frmElenco.h"
#include "frmElenco1.h"

using namespace elenchitest;
using namespace elenchi;
using testsupport::messages;

class ElenchiFinestre : public ElenchiTest
{
protected:
    // Types into the box as the operator would, which setText does not do. Everything is selected
    // first, since Delete alone would remove one character; an empty testo therefore just empties
    // the box.
    static void scrivi(QLineEdit *box, const QString &testo)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, testo);
    }
    static QStringList colonna(DBGrid *g, int col)
    {
        QStringList out;
        for (int r = 0; r < g->rowCountShown(); ++r)
            out << g->cellText(r, col);
        return out;
    }
};

TEST_F(ElenchiFinestre, EveryButtonOpensItsWindow)
{
    // A null intestazione marks the buttons that open the listing at once; for them only modo is
    // compared, with the code in Text1, and the other fields are not read. Three buttons share the
    // heading ELENCO VEICOLI VENDUTI, so there the mode in Text3, empty, 5000 or 6000, is what
    // tells them apart.
    struct Caso {
        const char *pulsante;
        const char *intestazione; // of the filter; nullptr: the listing window opens
        const char *modo;
        bool canali, date;
        int top, left;
    } casi[] = {
        {"cmdGiacAnnuali", "VEICOLI IN GIACENZA", "10000", false, true, 3600, 7000},
        {"cmdGiacCanale", "ELENCO PER CANALE", "4", true, false, 3600, 7000},
        {"cmdAcqDate", "Elenco Acquisti", "2000", false, true, 3500, 7000},
        {"CMDaCQiVA", "Elenco con IVA", "100", false, true, 3500, 6000},
        {"cmdAcqMargine", "Elenco acquisti con margine", "200", false, true, 3500, 7000},
        {"cmdAcqCanale", "Elenco Acquisti x canale", "8000", true, true, 3500, 7000},
        {"cmdVenditeDate", "ELENCO VEICOLI VENDUTI", "", false, true, 3500, 6000},
        {"cmdElencoVenditeIva", "ELENCO VEICOLI VENDUTI", "5000", false, true, 3500, 6000},
        {"cmdElencoVenditeMargine", "ELENCO VEICOLI VENDUTI", "6000", false, true, 3500, 6000},
        {"cmdVenditeCanale", "Elenco Vendite x canale", "9000", true, true, 3500, 6000},
        {"cmdListino", nullptr, "0", false, false, 0, 0},
        {"cmdGiacIva", nullptr, "18", false, false, 0, 0},
        {"cmdGiacMargine", nullptr, "19", false, false, 0, 0},
    };
    // Ties the table to the real buttons: one added to pulsantiElenchi without a row here fails at
    // this line.
    EXPECT_EQ(pulsantiElenchi().size(), int(std::size(casi)));
    // Each button pressed twice, the filter left open in between: the
    // channels are listed once and nothing of the previous button stays.
    for (int volta = 0; volta < 2; ++volta)
        for (const Caso &c : casi) {
            SCOPED_TRACE(c.pulsante);
            ASSERT_TRUE(lanciaElenco(QString::fromLatin1(c.pulsante)));
            if (!c.intestazione) {
                frmElenchi *w = form<frmElenchi>();
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->Text1->text(), QString::fromLatin1(c.modo));
                EXPECT_EQ(w->top(), 0);
                continue;
            }
            frmElenco *f = form<frmElenco>();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->Label3->text(), QString::fromUtf8(c.intestazione));
            EXPECT_EQ(f->Text3->text(), QString::fromLatin1(c.modo));
            // A child widget counts as visible only when its window is shown too. Rows with
            // opposite flags follow one another, so a box left over from the previous button is
            // noticed: after cmdGiacCanale the channels must go and the dates come back.
            EXPECT_EQ(f->Combo1->isVisible(), c.canali);
            EXPECT_EQ(f->Text1->isVisible(), c.date);
            EXPECT_EQ(f->Label2->isVisible(), c.date);
            if (c.canali) {
                QStringList voci;
                for (int i = 0; i < f->Combo1->count(); ++i)
                    voci << f->Combo1->itemText(i);
                // Compared whole, so a channel list filled again without being emptied would show
                // four entries on a later press.
                EXPECT_EQ(voci, (QStringList{"SEDE", "L'AQUILA"}));
            }
            EXPECT_EQ(f->top(), c.top);
            EXPECT_EQ(f->left(), c.left);
        }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ElenchiFinestre, FiltraHandsThePeriodAndChannelToTheListing)
{
    lanciaElenco(QStringLiteral("cmdVenditeCanale"));
    frmElenco *f = form<frmElenco>();
    EXPECT_EQ(f->Text1->text(), QStringLiteral("01/01/1980"));
    EXPECT_EQ(f->Text2->text(), oggi());
    f->Combo1->setFocus();
    QTest::keyClicks(f->Combo1->lineEdit(), QStringLiteral("L'AQUILA"));
    scrivi(f->Text1, QStringLiteral("01/01/2024"));
    scrivi(f->Text2, QStringLiteral("31/01/2024"));
    f->Command1->click();
    testsupport::pump();
    // formLoaded only asks; form creates the window when there is none, so calling it here would
    // bring the filter back.
    EXPECT_FALSE(formLoaded<frmElenco>());
    frmElenchi *w = form<frmElenchi>();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label1->text(),
              QStringLiteral("Elenco veicoli venduti dal 01/01/2024 al 31/01/2024 per L'AQUILA"));
    EXPECT_EQ(colonna(w->DBGrid1, 4), QStringList{"CD222CC"});

    // The filter opened again, and changed without FILTRA, leaves the printed title alone.
    lanciaElenco(QStringLiteral("cmdVenditeCanale"));
    scrivi(form<frmElenco>()->Text1, QStringLiteral("01/06/2025"));
    form<frmElenco>()->Command2->click();
    testsupport::pump();
    ScopedPrintRecorder rec;
    w->Command1->click();
    // In a recorded line the text is the seventh field, as in T|L|25|15|8|B|Veicolo, and section
    // from 6 takes all the rest, bars included. value(0) gives an empty string when nothing was
    // printed, so the comparison fails instead of reading past the list. The printed title begins
    // with Totale where the window's begins with Elenco.
    EXPECT_EQ(printLines(rec, 1).value(0).section('|', 6),
              QStringLiteral("Totale veicoli venduti dal 01/01/2024 al 31/01/2024 per L'AQUILA"));
    EXPECT_TRUE(messages().isEmpty());
}

// By keyboard alone: the filter opens on DAL with its proposal selected, so
// the dates typed replace the proposals, and Enter in either box runs FILTRA.
TEST_F(ElenchiFinestre, TypedDatesReplaceTheProposalsAndEnterFilters)
{
    // With Enter in AL both dates are typed; with Enter in DAL the second box keeps its proposal,
    // so the title must end the period with today's date.
    for (const bool invioInDal : {false, true}) {
        SCOPED_TRACE(invioInDal ? "Enter in DAL" : "Enter in AL");
        lanciaElenco(QStringLiteral("cmdVenditeDate"));
        frmElenco *f = form<frmElenco>();
        QApplication::setActiveWindow(f);
        // A focus widget exists only in the active window, and the keys below are sent to whatever
        // has the focus, so the test cannot go on before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        ASSERT_EQ(QApplication::focusWidget(), f->Text1);
        // No selectAll here, unlike scrivi: if the proposal were not already selected, the typed
        // date would mix with 01/01/1980 instead of replacing it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01/01/2024"));
        if (!invioInDal) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), f->Text2);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31/01/2024"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmElenco>());
        frmElenchi *w = form<frmElenchi>();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Label1->text().contains(
            QStringLiteral("dal 01/01/2024 al %1").arg(invioInDal ? oggi() : QStringLiteral("31/01/2024"))))
            << w->Label1->text().toStdString();
    }
    EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join(" | ").toStdString();
}

TEST_F(ElenchiFinestre, AWrongDateKeepsTheFilterOpenAndTheListingUnchanged)
{
    // A listing is opened first, so that there is a title and a code to find unchanged after the
    // two refusals.
    lanciaElenco(QStringLiteral("cmdGiacIva"));
    frmElenchi *w = form<frmElenchi>();
    lanciaElenco(QStringLiteral("cmdElencoVenditeIva"));
    frmElenco *f = form<frmElenco>();
    scrivi(f->Text1, QString());
    f->Command1->click();
    // Well formed but not a day of the calendar, as February 2024 ends on the 29th.
    scrivi(f->Text1, QStringLiteral("31/02/2024"));
    f->Command1->click();
    testsupport::pump();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().at(0).text, QStringLiteral("Inserire le date per il filtro !!!!"));
    EXPECT_EQ(messages().at(1).text,
              QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DAL\": 31/02/2024 !!!"));
    EXPECT_TRUE(formLoaded<frmElenco>());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Elenco totale veicoli in giacenza con IVA"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("18"));
}

TEST_F(ElenchiFinestre, AFailedSelectionNeverShowsOldRowsUnderANewTitle)
{
    frmElenchi *w = form<frmElenchi>();
    SelezioneElenco buona{QStringLiteral("select * from [Pratica] where [Venduta] = False order by [Marca]"),
                          {},
                          QStringLiteral("Listino"),
                          QStringLiteral("0"),
                          {}};
    ASSERT_TRUE(w->apri(buona));
    // The column does not exist, so the database refuses the statement. Title, code and context
    // are all new, so a title or code taken over before the rows are read would show up below.
    SelezioneElenco guasta{QStringLiteral("select * from [Pratica] where [CampoInesistente] = ?"),
                           {1},
                           QStringLiteral("Elenco nuovo"),
                           QStringLiteral("2"),
                           {"01/01/2024", "31/01/2024", ""}};
    EXPECT_FALSE(w->apri(guasta));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(
        messages().first().text.startsWith(QStringLiteral("Impossibile leggere l'elenco delle pratiche")));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Listino"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(colonna(w->DBGrid1, 1), (QStringList{"ALFA ROMEO", "BMW"}));
}

// A listing without rows is a document too (a nil VAT register): one page
// with its title, headings, rule, totals of 0,00 and page foot, no message.
TEST_F(ElenchiFinestre, AnEmptyListingPrintsItsPageWithTotalsOfNought)
{
    frmElenchi *w = form<frmElenchi>();
    // totale holds x, y and text. 279|198|0,00 asks for the items at height 198 and looks for one
    // at 279 that reads 0,00; the empty one of code 3 skips the search.
    const struct {
        const char *codice;
        const char *totale; // "x|y|text" of the totals line checked
    } casi[] = {
        {"500", "279|198|0,00"},
        {"2", "20|194|TOTALE IMPONIBILE ACQUISTI  0,00  -  TOTALE IVA ACQUISTI   0,00  -  TOTALE IMPONIBILE "
              "VENDITE   0,00  -  TOTALE IVA VENDITE   0,00"},
        {"1", "196|280|Valore Totale Magazzino  0,00"},
        {"3", ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.codice);
        ASSERT_TRUE(w->apri({QStringLiteral("select * from [Pratica] where [NumRif] = 99"),
                             {},
                             QStringLiteral("Vuoto"),
                             QString::fromLatin1(c.codice),
                             {QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"), {}}}));
        ScopedPrintRecorder rec;
        w->Command1->click();
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_TRUE(rec.jobs().first().ended);
        EXPECT_EQ(rec.jobs().first().pages, 1);
        const QStringList p = printLines(rec, 1);
        EXPECT_TRUE(p.value(0).startsWith(QStringLiteral("T|C|"))) << p.join('\n').toStdString();
        // The headings of code 2 are set in size 7, the others in 8. The QByteArray makes this a
        // comparison of texts, not of two pointers.
        EXPECT_TRUE(
            p.contains(QStringLiteral("T|L|25|15|%1|B|Veicolo").arg(c.codice == QByteArray("2") ? 7 : 8)));
        EXPECT_TRUE(riga(p, 23).isEmpty());
        if (*c.totale) {
            const QString t = QString::fromUtf8(c.totale);
            // riga gives the items at one height as a letter, x and text, for example R|279|0,00;
            // their second field is compared with the x of totale and the rest with its text.
            const QStringList linee = riga(p, t.section(QLatin1Char('|'), 1, 1).toDouble());
            bool trovata = false;
            for (const QString &l : linee)
                trovata =
                    trovata || (l.section(QLatin1Char('|'), 1, 1) == t.section(QLatin1Char('|'), 0, 0) &&
                                l.section(QLatin1Char('|'), 2) == t.section(QLatin1Char('|'), 2));
            EXPECT_TRUE(trovata) << p.join('\n').toStdString();
        }
        EXPECT_TRUE(p.last().contains(QStringLiteral("Pagina n. 1        Data di stampa ")));
    }

    // A code that names no listing prints nothing and says nothing.
    messages().clear();
    ASSERT_TRUE(
        w->apri({QStringLiteral("Pratica"), {}, QStringLiteral("Tutte"), QStringLiteral("77abc"), {}}));
    EXPECT_EQ(w->codice(), 77);
    ScopedPrintRecorder rec;
    w->Command1->click();
    EXPECT_TRUE(rec.jobs().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ElenchiFinestre, VatIsSplitAtTheParametersRate)
{
    // Set before anything is printed, so the split below works with 21: 1000 / 1,21 is 826,446,
    // rounded to 826,45, which leaves 173,55 of tax.
    impostaIva(21);
    lanciaElenco(QStringLiteral("cmdGiacIva"));
    ScopedPrintRecorder rec;
    form<frmElenchi>()->Command1->click();
    const QStringList p = printLines(rec, 1);
    // 1.000,00 at 21 %: 826,45 taxable and 173,55 VAT.
    EXPECT_TRUE(riga(p, 23).contains(QStringLiteral("R|255|173,55"))) << p.join('\n').toStdString();
    EXPECT_TRUE(riga(p, 194).contains(QStringLiteral("R|279|826,45")));

    // A rate that cannot be read stops the VAT listings with a message.
    Database::open(QStringLiteral("Tabelle.mdb"))->execute(QStringLiteral("delete from [Parametri]"));
    // Without clear the first job would still be counted. The listing is not opened again, so the
    // message shows that the rate is read at each print and not kept from the last one.
    rec.clear();
    form<frmElenchi>()->Command1->click();
    EXPECT_TRUE(rec.jobs().isEmpty());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.startsWith(QStringLiteral("Aliquota IVA dei parametri")));
}

TEST_F(ElenchiFinestre, TheSecondFilterStaysOpenAndListsEachNameOnce)
{
    frmElenco1 *f = form<frmElenco1>();
    // The second call must list the names afresh, not add them to the first list. GARAGE SUD also
    // has two sales in January and still appears once.
    f->prepara(QStringLiteral("3"));
    f->prepara(QStringLiteral("3"));
    QStringList voci;
    for (int i = 0; i < f->Combo1->count(); ++i)
        voci << f->Combo1->itemText(i);
    EXPECT_EQ(voci, QStringList{"GARAGE SUD"});
    EXPECT_EQ(f->Label3->text(), QStringLiteral("ELENCO VEICOLI VENDUTI DA RIVENDITORE"));
    f->Combo1->setEditText(QStringLiteral("GARAGE SUD"));
    f->Text1->setText(QStringLiteral("01/01/2024"));
    f->Text2->setText(QStringLiteral("31/01/2024"));
    // Called directly for its result, true when the selection was made. Unlike frmElenco, this
    // window stays loaded afterwards.
    EXPECT_TRUE(f->Command1_Click());
    EXPECT_TRUE(formLoaded<frmElenco1>());
    // Typing another name afterwards does not change the printed title.
    f->Combo1->setEditText(QStringLiteral("ALTRO"));
    ScopedPrintRecorder rec;
    form<frmElenchi>()->Command1->click();
    EXPECT_EQ(printLines(rec, 1).value(0).section('|', 6),
              QStringLiteral("Elenco Veicoli Venduti da GARAGE SUD dal 01/01/2024al 31/01/2024"));
}

// A word of a PDF, from pdftotext -bbox, in mm.
struct Parola {
    QString testo;
    double x, y, xMax;
};
// Runs pdftotext with its text on standard output and turns each word element into a Parola. The
// list is empty when the program does not start, takes more than a minute or ends with an error;
// the caller checks for that.
static QList<Parola> parole(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    static const QRegularExpression tag(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // The coordinates are in points of 1/72 inch: 72 of them make 25.4 mm.
    constexpr double mmPerPt = 25.4 / 72;
    QList<Parola> out;
    for (auto it = tag.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt,
                    m.captured(3).toDouble() * mmPerPt});
    }
    return out;
}

TEST_F(ElenchiFinestre, OnePdfPerOrientation)
{
    // The sign of x picks the check: 128.4 is a left edge, -279 a right edge at 279 mm, and
    // exactly -1 leaves the horizontal position out, as for Magazzino. Rows of one button must
    // stay together, since a printout is made whenever the button changes.
    struct Caso {
        const char *pulsante;
        const char *parola;
        double x; // left edge; < 0: right edge at -x
        double y;
    } casi[] = {
        {"cmdListino", "Listino", 128.4, 5},
        {"cmdListino", "12.500,00", -279, 23},
        {"cmdGiacAnnuali", "Veicoli", 89.5, 5},
        {"cmdGiacAnnuali", "Magazzino", -1, 280},
    };
    // Without a recorder the printer writes real PDF files. The defaults are restored here and at
    // the end, so that no setting passes from or to another test.
    Printer::instance().setRecorder(nullptr);
    Printer::instance().restoreDefaults();
    QString ultimo;
    QList<Parola> trovate;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.parola);
        const QString pulsante = QString::fromLatin1(c.pulsante);
        if (pulsante != ultimo) {
            lanciaElenco(pulsante);
            if (pulsante == QLatin1String("cmdGiacAnnuali"))
                form<frmElenco>()->Command1->click();
            form<frmElenchi>()->Command1->click();
            const QString file = Printer::instance().lastPdfFile();
            ASSERT_TRUE(QFile::exists(file));
            EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath(QStringLiteral("Stampe"))));
            trovate = parole(file);
            ASSERT_FALSE(trovate.isEmpty()) << "pdftotext produced nothing";
            ultimo = pulsante;
        }
        // The loop does not stop at a match, so the last of several equal words is the one
        // measured.
        const Parola *p = nullptr;
        for (const Parola &w : trovate)
            if (w.testo == QString::fromLatin1(c.parola))
                p = &w;
        ASSERT_NE(p, nullptr);
        if (c.x > 0) {
            EXPECT_NEAR(p->x, c.x, 1.5);
        } else if (c.x < -1) {
            EXPECT_NEAR(p->xMax, -c.x, 0.8);
        }
        EXPECT_NEAR(p->y, c.y, 1);
    }
    Printer::instance().restoreDefaults();
}

// The window hands its rows over as they are printed, a block at a time:
// every row of a listing longer than a block prints once, in order, each
// with its own fields, and the supplier title of code 6 reads the row that
// is current in the grid, also far past the first block.
TEST_F(ElenchiFinestre, ALongListingPrintsEveryRowOnceInOrder)
{
    constexpr int quante = 600;
    {
        auto db = Database::open(QStringLiteral("Pratiche.mdb"));
        Database::Transaction tx(*db);
        // Every field carries its own n, so a row printed with a neighbour's plate or make is
        // recognised.
        for (int n = 1; n <= quante; ++n)
            db->execute(QStringLiteral("insert into [Pratica] ([NumRif], [Marca], [Targa], [Fornitore], "
                                       "[Venduta]) values (?, ?, ?, ?, ?)"),
                        {1000 + n, QStringLiteral("M%1").arg(n), QStringLiteral("T%1").arg(n),
                         QStringLiteral("F%1").arg(n), false});
        tx.commit();
    }
    frmElenchi *w = form<frmElenchi>();
    ASSERT_TRUE(w->apri({QStringLiteral("select * from [Pratica] where [NumRif] > 1000 order by [NumRif]"),
                         {},
                         QStringLiteral("Lunga"),
                         QStringLiteral("6"),
                         {}}));
    // Positions start at 0, so 456 is row 457, whose supplier F457 must be in the title of the
    // first page.
    w->Data1->openedRecordset()->setAbsolutePosition(456);
    ScopedPrintRecorder rec;
    w->Command1->click();
    ASSERT_EQ(rec.jobs().size(), 1);
    // Forty rows to a page: 600 / 40 is 15 full pages, and one more follows.
    EXPECT_EQ(rec.jobs().first().pages, quante / 40 + 1);
    QStringList numeri, veicoli, targhe;
    for (const PrintItem &i : rec.texts()) {
        // Rows lie from 23 up to, but not including, 180; headings, totals and foot are outside.
        // Within this band x tells the column: 15 the running number, 25 the vehicle, 70 the
        // plate. The vehicle is trimmed, as these dossiers are given a make but no model.
        if (i.yMm < 23 || i.yMm >= 180)
            continue;
        if (i.xMm == 15)
            numeri << i.text;
        else if (i.xMm == 25)
            veicoli << i.text.trimmed();
        else if (i.xMm == 70)
            targhe << i.text;
    }
    ASSERT_EQ(numeri.size(), quante);
    for (int n = 1; n <= quante; ++n) {
        // The running number counts from 1, whatever the NumRif, here 1001 to 1600. ASSERT stops
        // at the first wrong row; otherwise one lost row would report all those after it.
        ASSERT_EQ(numeri.at(n - 1), QString::number(n));
        ASSERT_EQ(veicoli.at(n - 1), QStringLiteral("M%1").arg(n));
        ASSERT_EQ(targhe.at(n - 1), QStringLiteral("T%1").arg(n));
    }
    EXPECT_EQ(printLines(rec, 1).value(0).section(QLatin1Char('|'), 6),
              QStringLiteral("Veicoli in giacenza acquistati da F457"));
    // By the second page printing has moved the current row on to the 41st, the first of that
    // page.
    EXPECT_EQ(printLines(rec, 2).value(0).section(QLatin1Char('|'), 6),
              QStringLiteral("Veicoli in giacenza acquistati da F41"));
}

namespace {

// A printer for a long listing that, once the progress window is up, sends
// it a Return and a space as the operator might type them on, presses its
// Annulla at a page or while the job is sent, and takes the job or not.
class StampanteProvata : public ScopedPrintRecorder
{
public:
    int annullaAllaPagina = 0; // 0: not while pages are drawn
    bool annullaNellInvio = false;
    // With false, endJob behaves as for a printer that was not reached: job aborted, error filled,
    // false returned.
    bool prende = true;
    // Filled by endJob with a text that does not fit the progress window; stays empty when it fits
    // or was not measured.
    QString tagliato;

    // Looked up afresh at each use, because the window may not be shown yet or may be gone; the
    // result is null then.
    static QWidget *avanzamento()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AvanzamentoStampa") && w->isVisible())
                return w;
        return nullptr;
    }
    static void annulla()
    {
        if (QWidget *w = avanzamento())
            w->findChild<QPushButton *>(QStringLiteral("Annulla"))->click();
    }
    // The page is counted before anything else, so annullaAllaPagina 6 acts while the sixth page
    // is being asked for, before the recorder has it.
    bool newPage(const PrinterSettings &s, QString *error) override
    {
        ++m_pagine;
        if (QWidget *w = avanzamento(); w && !m_tasti) {
            m_tasti = true;
            for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
                // Asked again for each key, since the first may move the focus. The keys go where
                // an operator's would: a focused Annulla would be pressed by the space.
                QWidget *dove = w->focusWidget() ? w->focusWidget() : w;
                QTest::keyClick(dove, k);
            }
        }
        if (m_pagine == annullaAllaPagina)
            annulla();
        return ScopedPrintRecorder::newPage(s, error);
    }
    bool endJob(QString *error) override
    {
        // By now the pages are drawn and the job is on its way, so Annulla comes too late to stop
        // it.
        if (annullaNellInvio) {
            annulla();
            // What the window says now, unless it shows it whole.
            if (QWidget *w = avanzamento()) {
                const auto *t = w->findChild<QLabel *>(QStringLiteral("Pagina"));
                const QRect spazio = t->contentsRect();
                // With the word wrap flag the text is broken at the label's width and grows in
                // height, without it in width; so both sizes are compared, and the label itself
                // must lie within the window.
                const QRect serve = t->fontMetrics().boundingRect(
                    spazio, int(Qt::AlignLeft) | (t->wordWrap() ? int(Qt::TextWordWrap) : 0), t->text());
                if (serve.width() > spazio.width() || serve.height() > spazio.height() ||
                    !w->rect().contains(t->geometry()))
                    tagliato = t->text();
            }
        }
        if (!prende) {
            ScopedPrintRecorder::abortJob();
            *error = QStringLiteral(
                "La stampa non è arrivata alla stampante \"Ufficio\": il servizio non risponde");
            return false;
        }
        return ScopedPrintRecorder::endJob(error);
    }

private:
    int m_pagine = 0;
    bool m_tasti = false;
};

// Annulla says what became of the printout: given up, or already sent and
// so not given up; a job that never reached the printer is told once, by
// the printer's own message. A Return or space reaching the progress window
// gives nothing up, and its text is read whole.
TEST_F(ElenchiFinestre, AnnullaSaysWhatBecameOfThePrintout)
{
    {
        // 300 dossiers make seven full pages and one of 20 rows, so an Annulla at page 6 falls
        // before the end.
        auto db = Database::open(QStringLiteral("Pratiche.mdb"));
        Database::Transaction tx(*db);
        for (int n = 1; n <= 300; ++n)
            db->execute(QStringLiteral("insert into [Pratica] ([NumRif], [Marca], [Targa], [Venduta]) "
                                       "values (?, ?, ?, ?)"),
                        {1000 + n, QStringLiteral("M%1").arg(n), QStringLiteral("T%1").arg(n), false});
        tx.commit();
    }
    // stampata says whether the job must come to its end, detti which messages must appear and no
    // others. Only their beginnings are given, as the printer's own message goes on with a reason.
    const struct {
        const char *caso;
        int allaPagina;
        bool nellInvio, prende;
        bool stampata;
        QStringList detti; // the messages' starts
    } casi[] = {
        {"solo Invio e spazio", 0, false, true, true, {}},
        {"Annulla a pagina 6",
         6,
         false,
         true,
         false,
         {QStringLiteral("La stampa è stata annullata: nulla è stato inviato alla stampante.")}},
        {"Annulla nell'invio, stampata",
         0,
         true,
         true,
         true,
         {QStringLiteral("La stampa è già stata inviata alla stampante: non è stata annullata.")}},
        {"Annulla nell'invio, non arrivata",
         0,
         true,
         false,
         false,
         {QStringLiteral("La stampa non è arrivata alla stampante \"Ufficio\"")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        frmElenchi *w = form<frmElenchi>();
        ASSERT_TRUE(
            w->apri({QStringLiteral("select * from [Pratica] where [NumRif] > 1000 order by [NumRif]"),
                     {},
                     QStringLiteral("Lunga"),
                     QStringLiteral("6"),
                     {}}));
        messages().clear();
        StampanteProvata p;
        p.annullaAllaPagina = c.allaPagina;
        p.annullaNellInvio = c.nellInvio;
        p.prende = c.prende;
        w->Command1->click();
        ASSERT_EQ(p.jobs().size(), 1);
        EXPECT_EQ(p.jobs().first().ended, c.stampata);
        if (c.stampata) {
            EXPECT_EQ(p.jobs().first().pages, 300 / 40 + 1);
        }
        QStringList detti;
        for (const auto &m : messages())
            detti << m.text;
        // A second message about the same failure would be caught here; the equal sizes also keep
        // at() below within both lists.
        ASSERT_EQ(detti.size(), c.detti.size()) << detti.join(" | ").toStdString();
        for (int i = 0; i < detti.size(); ++i)
            EXPECT_TRUE(detti.at(i).startsWith(c.detti.at(i))) << detti.at(i).toStdString();
        EXPECT_EQ(p.tagliato, QString());
    }
}

} // namespace
