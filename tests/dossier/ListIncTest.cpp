// The dossier search lists on a real database: opening, the ten search keys
// with typed text that must stay text, the column-heading order, "Elimina"
// and "Visualizza" into the dossier window.
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <functional>

#include "DBGrid.h"
#include "DataControl.h"
#include "PraticaTestUtil.h"
#include "SqlFunctions.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"

using namespace praticatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

class ListInc : public PraticaTest
{
protected:
    // The dossier numbers the grid shows, top to bottom.
    static QList<int> numeri(ListaPratiche *w)
    {
        QList<int> out;
        for (int r = 0; r < w->DBGrid1->rowCountShown(); ++r)
            out << w->DBGrid1->cellText(r, 0).toInt();
        return out;
    }

    static QList<int> ordinati(QList<int> l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }

    // Key button, typed text, Enter: as the operator searches.
    static void cerca(ListaPratiche *w, int codice, const QString &testo)
    {
        w->Command(codice)->click();
        w->RicercaTxt->setText(testo);
        QTest::keyClick(w->RicercaTxt, Qt::Key_Return);
    }

    static QVariant corrente(ListaPratiche *w, const QString &field)
    {
        Recordset *rs = w->DataList->recordset();
        if (!rs || rs->eof() || rs->bof())
            return QStringLiteral("<nessuna>");
        return rs->value(field);
    }

    // The unsold list of 400 dossiers, three in four unsold, with makes
    // accented and not and these models, read whole both ways.
    void stockInOrdineItaliano(const std::array<const char *, 5> &modelli)
    {
        const char *marche[] = {"CITROËN", "FIAT",     "Citroen", "ŠKODA", "ALFA ROMEO",
                                "SKODA",   "D'ANGELO", "ÀBARTH",  "DR"};
        struct Riga {
            int numero;
            QByteArray marca, modello;
        };
        std::vector<Riga> attese;
        for (int i = 1; i <= 400; ++i) {
            const char *marca = marche[i % 9], *modello = modelli[(i / 9) % 5];
            const bool venduta = i % 4 == 0;
            addPratica({{"NumRif", i},
                        {"Marca", QString::fromUtf8(marca)},
                        {"Modello", QString::fromUtf8(modello)},
                        {"Venduta", venduta}});
            if (!venduta)
                attese.push_back({i, marca, modello});
        }
        auto confronta = [](const QByteArray &a, const QByteArray &b) {
            return sqlfn::compareText(a.constData(), int(a.size()), b.constData(), int(b.size()));
        };
        std::stable_sort(attese.begin(), attese.end(), [&](const Riga &a, const Riga &b) {
            const int c = confronta(a.marca, b.marca);
            return c != 0 ? c < 0 : confronta(a.modello, b.modello) < 0;
        });
        QList<int> numeriAttesi;
        for (const Riga &r : attese)
            numeriAttesi << r.numero;

        frmListIncGiac *w = apriLista<frmListIncGiac>();
        const int n = int(attese.size());
        ASSERT_EQ(w->DBGrid1->rowCountShown(), n);
        EXPECT_EQ(corrente(w, "NumRif").toInt(), numeriAttesi.last());
        QList<int> dalFondo;
        for (int r = n - 1; r >= 0; --r)
            dalFondo.prepend(w->DBGrid1->cellText(r, 0).toInt());
        EXPECT_EQ(dalFondo, numeriAttesi);
        EXPECT_EQ(numeri(w), numeriAttesi);
    }

    // A small stock: sold and unsold, names with apostrophes and wildcards.
    void archivio()
    {
        const QVariantMap righe[] = {
            {{"NumRif", 12},
             {"Targa", "AB123CD"},
             {"Marca", "FIAT"},
             {"Modello", "PUNTO"},
             {"IntCognome", "D'AMICO"},
             {"Fornitore", "ROSSI AUTO"},
             {"Telaio", "ZFA100"},
             {"Venduta", true},
             {"DataVendita", QDate(2024, 3, 5)}},
            {{"NumRif", 120},
             {"Targa", "AB999ZZ"},
             {"Marca", "ALFA ROMEO"},
             {"Modello", "GIULIA"},
             {"IntCognome", "DAMIANI"},
             {"GiaTarga", "ROMA1234"},
             {"Venduta", false},
             {"DataVendita", QDate(2023, 1, 10)}},
            {{"NumRif", 7},
             {"Targa", "XY000AA"},
             {"Marca", "A*UTO"},
             {"Modello", "100%"},
             {"Fornitore", "O'BRIEN CARS"},
             {"TargaPermuta", "AB'77"},
             {"Venduta", false},
             {"NumeroFatturaAcquisto", "F_10"}},
            {{"NumRif", 3},
             {"Targa", "ab555ee"},
             {"Marca", "FIAT"},
             {"Modello", "PANDA"},
             {"NumeroFatturaAcquisto", "F210"},
             {"Venduta", false},
             {"DataVendita", QDate(2022, 6, 1)}},
        };
        for (const QVariantMap &r : righe)
            addPratica(r);
    }
};

} // namespace

// --- Opening ------------------------------------------------------------------

TEST_F(ListInc, OpensOnTheWholeTableWithTheLastRowCurrent)
{
    archivio();
    frmListInc *w = apriLista<frmListInc>();
    EXPECT_EQ(w->windowTitle(), "Elenco Pratiche");
    EXPECT_EQ(numeri(w), QList<int>({12, 120, 7, 3}));
    EXPECT_EQ(corrente(w, "NumRif").toInt(), 3);
    EXPECT_EQ(w->DBGrid1->row(), 3);
    EXPECT_FALSE(w->Picture5->isVisible());
    EXPECT_EQ(w->DBGrid1->columnCount(), 16);
    EXPECT_EQ(w->DBGrid1->columns().at(9).caption, "Prezzo Vendita");
}

TEST_F(ListInc, StockListShowsOnlyUnsoldByMakeAndModel)
{
    archivio();
    frmListIncGiac *w = apriLista<frmListIncGiac>();
    // A*UTO, ALFA ROMEO, FIAT PANDA; the sold FIAT PUNTO is left out.
    EXPECT_EQ(numeri(w), QList<int>({7, 120, 3}));
    EXPECT_EQ(corrente(w, "NumRif").toInt(), 3);
    EXPECT_EQ(w->DBGrid1->columnCount(), 15);
    for (const GridColumn &c : w->DBGrid1->columns())
        EXPECT_NE(c.caption, "Prezzo Vendita");
}

// Makes with and without their accent (a tie in the program's order, by
// dossier), among plain ones: the unsold list shows them in the Italian
// order from its first row down and from its last row up, more rows than
// a screenful either way. With the models accented too, and with plain
// models only, as most archives hold them.
TEST_F(ListInc, StockListKeepsTheItalianOrderOfAccentedMakes)
{
    stockInOrdineItaliano({"C3", "PANDA", "ËLAN", "GIULIA", "c3"});
}

TEST_F(ListInc, StockListKeepsTheItalianOrderOfAccentedMakesWithPlainModels)
{
    stockInOrdineItaliano({"C3", "PANDA", "500L", "GIULIA", "c3"});
}

TEST_F(ListInc, HeadingsAndButtonsAreReadableWhole)
{
    frmListInc *tutte = apriLista<frmListInc>();
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    for (ListaPratiche *w : {static_cast<ListaPratiche *>(tutte), static_cast<ListaPratiche *>(giacenza)}) {
        QHeaderView *testate = w->DBGrid1->horizontalHeader();
        for (int i = 0; i < w->DBGrid1->columnCount(); ++i) {
            const QString testo = w->DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(testate->sectionSize(i), testate->fontMetrics().horizontalAdvance(testo))
                << testo.toStdString();
        }
        for (int n : {0, 11, 12})
            EXPECT_GE(w->Command(n)->width(), w->Command(n)->sizeHint().width()) << n;
    }
    // The unsold list opens no narrower than its button bar, so the window
    // is not widened (and moved off its place) when it is shown.
    EXPECT_GE(giacenza->width(), giacenza->minimumSizeHint().width());
}

TEST_F(ListInc, PricesFormattedOnlyInTheFullList)
{
    addPratica({{"NumRif", 1}, {"PrezzoAcquisto", 12500.5}, {"PrezzoEsposto", 15000}, {"Venduta", false}});
    frmListInc *tutte = apriLista<frmListInc>();
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 7), "12.500,50");
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 8), "15.000,00");
    EXPECT_EQ(tutte->DBGrid1->cellText(0, 15), "No");
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 7), "12500,5");
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 8), "15000");
}

// --- Search keys ----------------------------------------------------------------

TEST_F(ListInc, SearchKeysFindByNumberOrPrefix)
{
    archivio();
    struct Caso {
        bool giacenza;
        int codice;
        QString testo;
        QList<int> attese;
    };
    const Caso casi[] = {
        {false, 1, "12", {12}},         // not 120
        {false, 1, "12   ", {12}},      // trailing blanks dropped
        {false, 2, "AB", {12, 120, 3}}, // prefix, without regard to case
        {false, 2, "ab  ", {12, 120, 3}},
        {false, 3, "ROMA", {120}},
        {false, 4, "AB'", {7}}, // an apostrophe in a plate is a character
        {false, 5, "ZFA", {12}},
        {false, 6, "FIAT", {12, 3}},
        {false, 7, "D'A", {12}}, // not DAMIANI
        {false, 7, "DA", {120}},
        {false, 8, "O'BRIEN", {7}},
        {false, 9, "P", {12, 3}},
        {false, 10, "F_", {7}},     // '_' is not a wildcard
        {false, 6, "A*", {120, 7}}, // '*' typed is any run
        {false, 9, "100%", {7}},    // '%' is a character
        {false, 6, "*", {12, 120, 7, 3}},
        {false, 6, "%", {}},
        {false, 6, "", {12, 120, 7, 3}},
        {true, 6, "FIAT", {3}}, // the unsold list searches the unsold only
        {true, 1, "12", {}},
        {true, 2, "AB", {120, 3}},
    };
    frmListInc *tutte = apriLista<frmListInc>();
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    for (const Caso &c : casi) {
        ListaPratiche *w = c.giacenza ? static_cast<ListaPratiche *>(giacenza) : tutte;
        cerca(w, c.codice, c.testo);
        const auto descr = QStringLiteral("key %1 \"%2\"").arg(c.codice).arg(c.testo).toStdString();
        EXPECT_EQ(ordinati(numeri(w)), ordinati(c.attese)) << descr;
        EXPECT_FALSE(w->Picture5->isVisible()) << descr;
        EXPECT_EQ(w->focusWidget(), w->Command(12)) << descr;
        if (!c.attese.isEmpty()) {
            EXPECT_EQ(w->DBGrid1->row(), 0) << descr;
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    // The table is untouched by what was typed.
    EXPECT_EQ(contaPratiche(), 4);
}

TEST_F(ListInc, TypedStarAndQuestionMarkAreWildcards)
{
    const QVariantMap righe[] = {
        {{"NumRif", 21}, {"Targa", "GH189AA"}, {"Modello", "PUNTO 1.2"}, {"Venduta", false}},
        {{"NumRif", 22}, {"Targa", "GH289BB"}, {"Modello", "Golf 2.0 TDI"}, {"Venduta", true}},
        {{"NumRif", 23}, {"Targa", "gh1890"}, {"Modello", "GOLF GTI"}, {"Venduta", false}},
        {{"NumRif", 24}, {"Targa", "GH1X89"}, {"Modello", "1.2 FIRE"}, {"Venduta", false}},
        {{"NumRif", 25}, {"Targa", "G_1%89"}, {"Modello", "GOLF_TDI"}, {"Venduta", false}},
    };
    for (const QVariantMap &r : righe)
        addPratica(r);
    struct Caso {
        bool giacenza;
        int codice;
        QString testo;
        QList<int> attese;
    };
    const Caso casi[] = {
        {false, 9, "*1.2", {21, 24}},     {false, 9, "Golf*TDI", {22, 25}},
        {false, 9, "golf?tdi", {25}},     {false, 2, "GH?89", {21, 22, 23}},
        {false, 2, "gh1?", {21, 23, 24}}, {false, 2, "G_", {25}}, // '_' and '%' stay characters
        {false, 2, "G_1%", {25}},         {false, 9, "*TDI*", {22, 25}},
        {true, 2, "GH?89", {21, 23}},     {true, 9, "*1.2", {21, 24}},
    };
    frmListInc *tutte = apriLista<frmListInc>();
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    for (const Caso &c : casi) {
        ListaPratiche *w = c.giacenza ? static_cast<ListaPratiche *>(giacenza) : tutte;
        cerca(w, c.codice, c.testo);
        EXPECT_EQ(ordinati(numeri(w)), ordinati(c.attese))
            << QStringLiteral("key %1 \"%2\"").arg(c.codice).arg(c.testo).toStdString();
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    // Still a bound value: the statement is the same whatever is typed.
    const auto q = ListaPratiche::queryRicerca(2, QStringLiteral("A'B*"), false);
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->sql.contains(QStringLiteral("A'B")));
    EXPECT_EQ(q->params, QVariantList{QStringLiteral("A'B%%")});
}

// Every key of both lists reads the index of its field: a range of the
// stored order (texts) or an equality (the dossier number), never the table.
TEST_F(ListInc, EverySearchReadsTheIndexOfItsField)
{
    archivio();
    frmListInc *tutte = apriLista<frmListInc>();
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    sqlite3 *h = Database::open(pratiche())->handle();
    for (ListaPratiche *w : {static_cast<ListaPratiche *>(tutte), static_cast<ListaPratiche *>(giacenza)}) {
        for (const ListaPratiche::Chiave &k : ListaPratiche::chiavi()) {
            const bool numero = k.confronto == ElencoRicerca::Confronto::Numero;
            const auto plans = testsupport::plansOf(h, QStringLiteral("Pratica"), [&] {
                cerca(w, k.codice, numero ? QStringLiteral("12") : QStringLiteral("A*B"));
                w->DBGrid1->cellText(0, 0);
            });
            const std::string descr =
                (w == tutte ? "frmListInc " : "frmListIncGiac ") + k.campo.toStdString();
            int lette = 0;
            for (const auto &p : plans) {
                // (the few ranges of a search's accented half are generated rows, scanned)
                EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN Pratica"))) << descr << "\n"
                                                                              << p.sql.toStdString() << "\n"
                                                                              << p.plan.toStdString();
                if (!p.sql.section(QStringLiteral(" WHERE "), 1)
                         .contains(QLatin1Char('"') + k.campo + QLatin1Char('"')))
                    continue; // reads rows by key
                ++lette;
                EXPECT_TRUE(p.plan.contains(QStringLiteral("INDEX Pratica.") + k.campo))
                    << descr << "\n"
                    << p.sql.toStdString() << "\n"
                    << p.plan.toStdString();
            }
            EXPECT_GT(lette, 0) << descr;
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

// A dossier number, however many dossiers share it, shows each with what is
// stored at the time of the search: after a change, the next search shows it.
TEST_F(ListInc, ADossierNumberSearchShowsItsDossiersAsStoredNow)
{
    archivio();
    // 70 dossiers of one number: more than a screenful
    QStringList targhe500;
    for (int i = 0; i < 70; ++i) {
        const QString targa = QStringLiteral("FÒ%1MI").arg(i, 3, 10, QLatin1Char('0'));
        addPratica({{"NumRif", 500},
                    {"Targa", targa},
                    {"IntCognome", i % 2 ? QStringLiteral("NICOLÒ") : QStringLiteral("DELL'ACQUA")},
                    {"Venduta", false}});
        targhe500 << targa;
    }
    frmListInc *w = apriLista<frmListInc>();
    auto colonna = [&](int c) {
        QStringList out;
        for (int r = 0; r < w->DBGrid1->rowCountShown(); ++r)
            out << w->DBGrid1->cellText(r, c);
        return out;
    };
    constexpr int targa = 2, cliente = 14;
    struct Caso {
        const char *testo;
        QStringList targhe;
    };
    const Caso casi[] = {
        {"12", {"AB123CD"}}, {"  120", {"AB999ZZ"}}, {"999", {}},
        {"0", {}},           {"7", {"XY000AA"}},     {"500", targhe500},
    };
    for (const Caso &c : casi) {
        cerca(w, 1, QString::fromUtf8(c.testo));
        EXPECT_EQ(colonna(targa), c.targhe) << c.testo;
    }
    EXPECT_EQ(colonna(cliente).count(QStringLiteral("NICOLÒ")), 35);
    EXPECT_TRUE(messages().isEmpty()) << messaggi();

    // changed outside the list: the same search shows the dossier as it is now
    auto db = Database::open(pratiche());
    db->execute(
        QStringLiteral("UPDATE Pratica SET Targa = 'ZZ999ZZ', IntCognome = 'NICOLÒ' WHERE NumRif = 12"));
    db->execute(QStringLiteral("UPDATE Pratica SET NumRif = 501 WHERE Targa = ?"), {targhe500.first()});
    cerca(w, 1, QStringLiteral("12"));
    EXPECT_EQ(colonna(targa), QStringList{QStringLiteral("ZZ999ZZ")});
    EXPECT_EQ(colonna(cliente), QStringList{QStringLiteral("NICOLÒ")});
    cerca(w, 1, QStringLiteral("500"));
    EXPECT_EQ(colonna(targa), targhe500.mid(1));
    cerca(w, 1, QStringLiteral("501"));
    EXPECT_EQ(colonna(targa), targhe500.mid(0, 1));
    EXPECT_EQ(contaPratiche(), 74);
}

TEST_F(ListInc, DossierNumberThatIsNotANumberKeepsTheList)
{
    archivio();
    frmListInc *w = apriLista<frmListInc>();
    cerca(w, 6, "FIAT");
    for (const QString &testo :
         {QString(), QStringLiteral("abc"), QStringLiteral("1 OR 1=1"), QStringLiteral("12,5")}) {
        messages().clear();
        cerca(w, 1, testo);
        ASSERT_EQ(messages().size(), 1) << testo.toStdString();
        EXPECT_EQ(messages().first().text, "Il N° di pratica deve essere un numero intero !!!");
        EXPECT_EQ(ordinati(numeri(w)), QList<int>({3, 12})) << testo.toStdString();
        // The panel stays open on the text, to be corrected.
        EXPECT_FALSE(w->Picture5->isHidden());
        EXPECT_EQ(w->RicercaTxt->text(), testo);
    }
}

TEST_F(ListInc, KeyButtonsSetPromptAndCodeAndKeepTheText)
{
    archivio();
    frmListInc *w = apriLista<frmListInc>();
    EXPECT_EQ(w->Label1->text(), "RICERCA PER:");
    struct Bottone {
        int codice;
        const char *caption;
        const char *prompt;
    };
    const Bottone bottoni[] = {
        {1, "N° Pratica", "INSERIRE IL N° DI PRATICA"}, {2, "Targa", "INSERIRE LA TARGA"},
        {3, "Già Targa", "INSERIRE GIA' TARGA"},        {4, " Targa Permuta", "INSERIRE LA TARGA PERMUTA"},
        {5, "Telaio", "INSERIRE IL N° TELAIO"},         {6, "Marca", "INSERIRE LA MARCA"},
        {7, "Cliente", "INSERIRE IL COGNOME CLIENTE"},  {8, "Fornitore", "INSERIRE IL FORNITORE"},
        {9, "Modello", "INSERIRE IL MODELLO"},          {10, "N° Fattura", "INSERIRE IL N° FATTURA"},
    };
    w->RicercaTxt->setText("FI");
    for (const Bottone &b : bottoni) {
        QPushButton *p = testsupport::child<QPushButton>(w, QStringLiteral("Command(%1)").arg(b.codice));
        EXPECT_EQ(p->text().remove(QLatin1Char('&')), b.caption);
        p->click();
        EXPECT_FALSE(w->Picture5->isHidden());
        EXPECT_EQ(w->Label2->text(), b.prompt);
        EXPECT_EQ(w->Text1->text(), QString::number(b.codice));
        EXPECT_EQ(w->RicercaTxt->text(), "FI");
    }
    EXPECT_EQ(w->RicercaTxt->maxLength(), 40);

    // A double click closes the panel and leaves the grid as it was.
    w->Command(6)->click();
    QTest::mouseDClick(w->RicercaTxt, Qt::LeftButton);
    EXPECT_TRUE(w->Picture5->isHidden());
    EXPECT_EQ(numeri(w), QList<int>({12, 120, 7, 3}));
}

// --- Heading order --------------------------------------------------------------

TEST_F(ListInc, HeadingClickDropsTheSearchAndOrdersTheWholeList)
{
    archivio();
    frmListInc *tutte = apriLista<frmListInc>();
    cerca(tutte, 1, "12");
    ASSERT_EQ(numeri(tutte), QList<int>({12}));
    ASSERT_EQ(tutte->DBGrid1->columns().at(6).caption, "Consegna");
    Q_EMIT tutte->DBGrid1->horizontalHeader()->sectionClicked(6);
    // Without a delivery date first, then by date.
    EXPECT_EQ(numeri(tutte), QList<int>({7, 3, 120, 12}));
    EXPECT_EQ(tutte->DBGrid1->row(), 0);

    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    cerca(giacenza, 6, "FIAT");
    Q_EMIT giacenza->DBGrid1->horizontalHeader()->sectionClicked(0); // N° Rif.
    EXPECT_EQ(numeri(giacenza), QList<int>({3, 7, 120}));
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(ListInc, ReopeningKeepsTheSearchAndMovesToItsLastRow)
{
    archivio();
    frmListInc *w = apriLista<frmListInc>();
    cerca(w, 6, "FIAT");
    frmListInc *ancora = apriLista<frmListInc>();
    ASSERT_EQ(ancora, w);
    EXPECT_EQ(ordinati(numeri(w)), QList<int>({3, 12}));
    EXPECT_EQ(w->DBGrid1->row(), 1);

    // "Fine" unloads it; the next opening starts from the whole table.
    w->Command(0)->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmListInc>());
    EXPECT_EQ(numeri(apriLista<frmListInc>()), QList<int>({12, 120, 7, 3}));
}

// --- Elimina --------------------------------------------------------------------

TEST_F(ListInc, EliminaAsksAndDeletesOnlyOnYes)
{
    archivio();
    frmListInc *w = apriLista<frmListInc>();
    ASSERT_EQ(corrente(w, "NumRif").toInt(), 3);

    answerNext({vb::No});
    w->Command(11)->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.startsWith("Cancellare questa Pratica ???\n"));
    EXPECT_EQ(messages().first().title, "Cancella");
    EXPECT_EQ(messages().first().style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_EQ(contaPratiche(), 4);
    EXPECT_EQ(numeri(w), QList<int>({12, 120, 7, 3}));

    // Yes on the last row: gone, and the new last row is current.
    answerNext({vb::Yes});
    w->Command(11)->click();
    EXPECT_EQ(contaPratiche(), 3);
    EXPECT_EQ(numeri(w), QList<int>({12, 120, 7}));
    EXPECT_EQ(corrente(w, "NumRif").toInt(), 7);
    EXPECT_EQ(w->DBGrid1->row(), 2);

    // In the middle: the next row becomes current.
    ASSERT_TRUE(w->DataList->setAbsolutePosition(0));
    answerNext({vb::Yes});
    w->Command(11)->click();
    EXPECT_EQ(numeri(w), QList<int>({120, 7}));
    EXPECT_EQ(corrente(w, "NumRif").toInt(), 120);
}

TEST_F(ListInc, EliminaOnAnEmptyListAsksNothing)
{
    addPratica({{"NumRif", 1}, {"Marca", "FIAT"}});
    frmListInc *w = apriLista<frmListInc>();
    cerca(w, 6, "ZZZ");
    w->Command(11)->click();
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
    EXPECT_EQ(contaPratiche(), 1);
}

// --- Visualizza -----------------------------------------------------------------

TEST_F(ListInc, VisualizzaOpensTheDossierWithItsDateColumns)
{
    const QVariant conTutto = addPratica({
        {"NumRif", 5},
        {"Targa", "AA111AA"},
        {"DataVendita", QDate(2024, 3, 5)},
        {"DataVendita1", "testo libero"}, // the date column wins
        {"DataImmatricolazione", QDate(2019, 7, 1)},
        {"DataCdc", QDate(2024, 2, 2)},
        {"NascitaIntestatario", QDate(1970, 12, 31)},
        {"NascitaIntestatario1", "31/12/70"},
        {"DataCarico1", "01/01/2024"}, // no date column: the text twin stays
        {"Venduta", true},
    });
    const QVariant senzaImmatricolazione =
        addPratica({{"NumRif", 6}, {"Targa", "BB222BB"}, {"Venduta", false}});

    frmListInc *w = apriLista<frmListInc>();
    ASSERT_TRUE(w->DataList->setAbsolutePosition(0));
    w->Command(12)->click();
    ASSERT_TRUE(formLoaded<frmPratica>());
    frmPratica *p = form<frmPratica>();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Text(10)->text(), "2");
    EXPECT_EQ(p->txtFields(27)->text(), "AA111AA");
    EXPECT_EQ(p->txtFields(74)->text(), "05/03/2024");
    EXPECT_EQ(p->txtFields(65)->text(), "01/07/2019");
    EXPECT_EQ(p->txtFields(82)->text(), "02/02/2024");
    EXPECT_EQ(p->txtDataNascita()->text(), "31/12/1970");
    EXPECT_EQ(p->txtFields(52)->text(), "01/01/2024");
    EXPECT_EQ(p->top(), 0);
    EXPECT_EQ(p->left(), 0);
    ASSERT_NE(p->datPrimaryRS()->recordset(), nullptr);
    EXPECT_EQ(p->datPrimaryRS()->recordset()->value("IdPratica"), conTutto);
    EXPECT_EQ(p->datPrimaryRS()->recordset()->editMode(), EditMode::Edit);
    EXPECT_TRUE(w->isVisible()); // the list stays open

    // The next dossier has no registration date: box 65 is emptied.
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    giacenza->Command(12)->click();
    EXPECT_EQ(p->datPrimaryRS()->recordset()->value("IdPratica"), senzaImmatricolazione);
    EXPECT_EQ(p->txtFields(27)->text(), "BB222BB");
    EXPECT_EQ(p->txtFields(65)->text(), "");
    EXPECT_EQ(p->txtFields(74)->text(), "");
    EXPECT_EQ(p->Text(10)->text(), "3");
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(ListInc, SavingTheDossierRedrawsOnlyTheListThatOpenedIt)
{
    addPratica({{"NumRif", 1}, {"Marca", "FIAT"}, {"Venduta", false}});
    frmListInc *tutte = apriLista<frmListInc>();
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    giacenza->Command(12)->click();
    frmPratica *p = form<frmPratica>();
    QSignalSpy ridisegnoTutte(tutte->DBGrid1->model(), &QAbstractItemModel::modelReset);
    QSignalSpy ridisegnoGiacenza(giacenza->DBGrid1->model(), &QAbstractItemModel::modelReset);
    p->Combo(5)->setCurrentText("LANCIA");
    p->txtCognome()->setText("ROSSI"); // now sold
    ASSERT_TRUE(p->salva()) << messaggi();
    EXPECT_GE(ridisegnoGiacenza.count(), 1);
    EXPECT_EQ(ridisegnoTutte.count(), 0);
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 3), "LANCIA");
    // Sold now, it stays in the unsold list until the list's query is read again.
    EXPECT_EQ(giacenza->DBGrid1->rowCountShown(), 1);
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 14), "Sì");
    Q_EMIT giacenza->DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(giacenza->DBGrid1->rowCountShown(), 0);
}

// The unsold list closed and opened again after a dossier saved from it
// shows the unsold dossiers as stored: all of them after a new make, one
// fewer after a sale.
TEST_F(ListInc, TheUnsoldListOpenedAgainAfterASaveShowsTheUnsoldAsStored)
{
    const char *marche[] = {"FIAT", "ŠKODA", "ALFA ROMEO", "CITROËN", "LANCIA", "ÀBARTH", "D'ANGELO"};
    for (int i = 1; i <= 21; ++i)
        addPratica({{"NumRif", i}, {"Marca", QString::fromUtf8(marche[i % 7])}, {"Venduta", i % 3 == 0}});
    const auto invenduteOra = [] {
        QList<int> out;
        auto rs = Database::open(pratiche())
                      ->openRecordset(QStringLiteral("select NumRif from Pratica where Venduta = false"),
                                      RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("NumRif")).toInt();
        return ordinati(out);
    };
    const struct {
        const char *cosa;
        std::function<void(frmPratica *)> cambia;
        int invendute; // the unsold after the save
    } salvataggi[] = {
        {"una marca nuova", [](frmPratica *p) { p->Combo(5)->setCurrentText(QString::fromUtf8("Škoda")); },
         14},
        {"un'altra marca nuova",
         [](frmPratica *p) { p->Combo(5)->setCurrentText(QString::fromUtf8("ÀLFA")); }, 14},
        {"venduta a un cliente",
         [](frmPratica *p) { p->txtCognome()->setText(QStringLiteral("D'ANNUNZIO")); }, 13},
        {"venduta anche la seguente",
         [](frmPratica *p) { p->txtCognome()->setText(QStringLiteral("NICOLÒ")); }, 12},
    };
    ASSERT_EQ(invenduteOra().size(), 14);
    for (const auto &s : salvataggi) {
        SCOPED_TRACE(s.cosa);
        frmListIncGiac *w = apriLista<frmListIncGiac>();
        ASSERT_EQ(ordinati(numeri(w)), invenduteOra());
        ASSERT_TRUE(w->DataList->setAbsolutePosition(0));
        const int numero = corrente(w, "NumRif").toInt();
        w->Command(12)->click();
        frmPratica *p = form<frmPratica>();
        s.cambia(p);
        ASSERT_TRUE(p->salva()) << messaggi();
        w->Command(0)->click();
        testsupport::pump();
        ASSERT_FALSE(formLoaded<frmListIncGiac>());

        w = apriLista<frmListIncGiac>();
        const QList<int> mostrate = numeri(w);
        EXPECT_EQ(mostrate.size(), s.invendute);
        EXPECT_EQ(ordinati(mostrate), invenduteOra());
        EXPECT_EQ(mostrate.contains(numero), s.invendute == 14);
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

// A dossier opened from a list, the list closed, another dossier added, the
// first saved: the list is loaded again, hidden, with its load query, at the
// cost of its first page (nothing counted, no order read without a limit);
// opened from the main window it then shows every dossier its query finds now.
TEST_F(ListInc, AListClosedBeforeTheSaveIsLoadedAgainHiddenOnItsFirstPage)
{
    const char *marche[] = {"FIAT", "ŠKODA", "ALFA ROMEO", "CITROËN", "LANCIA", "ÀBARTH", "D'ANGELO"};
    for (int i = 1; i <= 300; ++i)
        addPratica({{"NumRif", i}, {"Marca", QString::fromUtf8(marche[i % 7])}, {"Venduta", i % 3 == 0}});
    const auto dellaLista = [](const char *dove) {
        QList<int> out;
        auto rs =
            Database::open(pratiche())
                ->openRecordset(QStringLiteral("select NumRif from Pratica %1").arg(QString::fromUtf8(dove)),
                                RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("NumRif")).toInt();
        return out;
    };
    struct Caso {
        const char *lista;
        std::function<ListaPratiche *()> apri;
        std::function<bool()> caricata;
        const char *ordine; // its load query's rows, in its order
    };
    const Caso casi[] = {
        {"frmListInc", [this] { return apriLista<frmListInc>(); }, [] { return formLoaded<frmListInc>(); },
         "order by rowid"},
        {"frmListIncGiac", [this] { return apriLista<frmListIncGiac>(); },
         [] { return formLoaded<frmListIncGiac>(); }, "where Venduta = false order by Marca, Modello, rowid"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.lista);
        ListaPratiche *w = c.apri();
        ASSERT_TRUE(w->DataList->setAbsolutePosition(10));
        w->Command(12)->click();
        frmPratica *p = form<frmPratica>();
        w->Command(0)->click();
        testsupport::pump();
        ASSERT_FALSE(c.caricata());
        // (a dossier added meanwhile: no count of the list is known any more)
        addPratica(
            {{"NumRif", 1000 + int(&c - casi)}, {"Marca", QStringLiteral("FIAT")}, {"Venduta", false}});
        p->txtCognome()->setText(QStringLiteral("ROSSI")); // sold now
        const auto piani =
            testsupport::everyPlanOf(Database::open(pratiche())->handle(), QStringLiteral("Pratica"),
                                     [&] { ASSERT_TRUE(p->salva()) << messaggi(); });
        ASSERT_TRUE(c.caricata());
        w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(c.lista))
                w = qobject_cast<ListaPratiche *>(t);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->isVisible());
        for (const auto &piano : piani) {
            EXPECT_FALSE(piano.sql.startsWith(QLatin1String("SELECT count(*)")) &&
                         piano.plan.contains(QLatin1String("SCAN")))
                << "counted: " << piano.sql.toStdString() << " (" << piano.plan.toStdString() << ")";
            EXPECT_FALSE(piano.sql.contains(QLatin1String("ORDER BY")) &&
                         !piano.sql.contains(QLatin1String("LIMIT")))
                << "the whole list read: " << piano.sql.toStdString();
        }
        const QList<int> ora = dellaLista(c.ordine);
        EXPECT_EQ(w->DBGrid1->cellText(0, 0).toInt(), ora.first());
        EXPECT_EQ(corrente(w, "NumRif").toInt(), ora.first());

        // "ELABORA TOTALI" / "ELABORA GIACENZA": the list as stored now, on its last row
        w = c.apri();
        EXPECT_EQ(numeri(w), ora);
        EXPECT_EQ(corrente(w, "NumRif").toInt(), ora.last());
        w->Command(0)->click();
        testsupport::pump();
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(ListInc, SavingTheMakeMovesTheDossierToItsPlaceInTheWholeListsOrder)
{
    const char *marche[] = {"FIAT", "ŠKODA", "ALFA ROMEO", "CITROËN", "LANCIA", "ÀBARTH"};
    for (int i = 1; i <= 6; ++i)
        addPratica({{"NumRif", i}, {"Marca", QString::fromUtf8(marche[i - 1])}, {"Venduta", i % 2 == 0}});
    frmListInc *tutte = apriLista<frmListInc>();
    Q_EMIT tutte->DBGrid1->horizontalHeader()->sectionClicked(3); // Marca
    // ÀBARTH, ALFA ROMEO, CITROËN, FIAT, LANCIA, ŠKODA
    ASSERT_EQ(numeri(tutte), QList<int>({6, 3, 4, 1, 5, 2}));
    ASSERT_TRUE(tutte->DataList->setAbsolutePosition(0));
    tutte->Command(12)->click();
    frmPratica *p = form<frmPratica>();
    p->Combo(5)->setCurrentText(QString::fromUtf8("Škoda"));
    ASSERT_TRUE(p->salva()) << messaggi();
    // at its place among the makes, still the list's current dossier
    EXPECT_EQ(numeri(tutte), QList<int>({3, 4, 1, 5, 2, 6}));
    EXPECT_EQ(corrente(tutte, "NumRif").toInt(), 6);
    EXPECT_EQ(tutte->DBGrid1->row(), 5);
    EXPECT_EQ(tutte->DBGrid1->cellText(5, 3), QString::fromUtf8("Škoda"));
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(ListInc, VisualizzaOnAnEmptyListOpensNothing)
{
    frmListInc *w = apriLista<frmListInc>();
    w->Command(12)->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, "Nessuna pratica selezionata !!!");
    EXPECT_FALSE(formLoaded<frmPratica>());
}

// --- Many rows ----------------------------------------------------------------

namespace {

// `n` dossiers numbered 1..n, a third of them sold, with accented makes,
// surnames with apostrophes and Italian plates.
void moltePratiche(int n)
{
    const char *marche[] = {"CITROËN", "FIAT", "ŠKODA", "ALFA ROMEO"};
    const char *cognomi[] = {"D'AMICO", "NICOLÒ", "DELL'ORTO SANT'AGATA DE' GOTI"};
    auto db = Database::open(pratiche());
    Database::Transaction tx(*db);
    for (int i = 1; i <= n; ++i)
        db->execute(QStringLiteral("INSERT INTO Pratica (NumRif, Targa, Marca, Modello, IntCognome, Venduta) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {i, QStringLiteral("AB%1CD").arg(i % 1000, 3, 10, QLatin1Char('0')),
                     QString::fromUtf8(marche[i % 4]), QStringLiteral("Modello %1").arg(i % 7),
                     QString::fromUtf8(cognomi[i % 3]), i % 3 == 0});
    tx.commit();
}

// What the grid shows agrees with its rows: a selector for each row, the
// current row the data control's record, and on screen.
void mostraLeSueRighe(ListaPratiche *w, int righe)
{
    testsupport::pump(); // laid out and painted, as the operator sees it
    DBGrid *g = w->DBGrid1;
    ASSERT_EQ(g->rowCountShown(), righe);
    EXPECT_EQ(g->model()->rowCount(), righe);
    EXPECT_EQ(g->verticalHeader()->count(), righe);
    EXPECT_EQ(g->verticalHeader()->parentWidget(), g);
    EXPECT_TRUE(g->verticalHeader()->isVisible());
    EXPECT_EQ(g->verticalHeader()->length(), righe * g->verticalHeader()->defaultSectionSize());
    const int r = g->row();
    ASSERT_GE(r, 0);
    Recordset *rs = w->DataList->recordset();
    ASSERT_TRUE(rs && !rs->eof() && !rs->bof());
    EXPECT_EQ(rs->value(QStringLiteral("NumRif")).toString(), g->cellText(r, 0));
    const QRect riga = g->visualRect(g->model()->index(r, 0));
    EXPECT_TRUE(riga.bottom() >= 0 && riga.top() < g->viewport()->height()) << r;
    // the selector of the current row is beside it
    const QHeaderView *s = g->verticalHeader();
    EXPECT_EQ(s->sectionViewportPosition(r), riga.top());
    EXPECT_EQ(s->logicalIndexAt(riga.center().y()), r);
}

// The row shown at the top of the grid.
int primaMostrata(DBGrid *g)
{
    return g->rowAt(1);
}

} // namespace

// A list of many dossiers opened, closed and opened again, then the unsold
// list and a grid without selectors: the row selectors of a closed list
// serve the next one, which still shows, scrolls and chooses every row.
TEST_F(ListInc, ManyDossiersOpenedAgainShowAndChooseEveryRow)
{
    constexpr int kRighe = 6000;
    moltePratiche(kRighe);
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        frmListInc *w = apriLista<frmListInc>();
        testsupport::pump();
        DBGrid *g = w->DBGrid1;
        mostraLeSueRighe(w, kRighe);
        EXPECT_EQ(g->row(), kRighe - 1);
        EXPECT_EQ(g->verticalScrollBar()->value(), g->verticalScrollBar()->maximum());

        // Ctrl+Home, Ctrl+End, PageUp, the wheel
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(g->row(), 0);
        EXPECT_EQ(primaMostrata(g), 0);
        EXPECT_EQ(corrente(w, "NumRif").toInt(), 1);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(g->row(), kRighe - 1);
        mostraLeSueRighe(w, kRighe);
        QTest::keyClick(g, Qt::Key_PageUp);
        EXPECT_LT(g->row(), kRighe - 5);
        mostraLeSueRighe(w, kRighe);
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        EXPECT_EQ(g->rowAt(g->viewport()->height() - 2), kRighe - 1);

        // a click on the last row, then on the selector of the row above it
        testsupport::pump();
        const QRect ultima = g->visualRect(g->model()->index(kRighe - 1, 3));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ultima.center());
        EXPECT_EQ(g->row(), kRighe - 1);
        EXPECT_EQ(corrente(w, "NumRif").toInt(), kRighe);
        QHeaderView *selettori = g->verticalHeader();
        testsupport::pump();
        QTest::mouseClick(selettori->viewport(), Qt::LeftButton, {},
                          QPoint(selettori->width() / 2, selettori->sectionViewportPosition(kRighe - 2) +
                                                             selettori->sectionSize(kRighe - 2) / 2));
        EXPECT_EQ(g->row(), kRighe - 2);
        EXPECT_EQ(corrente(w, "NumRif").toInt(), kRighe - 1);
        mostraLeSueRighe(w, kRighe);

        // a heading: the whole list by make, the first row current
        QHeaderView *titoli = g->horizontalHeader();
        QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                          QPoint(titoli->sectionViewportPosition(3) + 5, titoli->height() / 2));
        EXPECT_EQ(g->cellText(0, 3), QStringLiteral("ALFA ROMEO"));
        EXPECT_EQ(g->cellText(kRighe - 1, 3), QStringLiteral("ŠKODA"));
        EXPECT_EQ(g->row(), 0);
        mostraLeSueRighe(w, kRighe);

        // a search, then a dossier added and one deleted
        cerca(w, 6, QStringLiteral("FIAT"));
        mostraLeSueRighe(w, kRighe / 4);
        Q_EMIT titoli->sectionClicked(0);
        mostraLeSueRighe(w, kRighe);
        ASSERT_TRUE(w->DataList->addNew());
        ASSERT_TRUE(w->DataList->writeField(QStringLiteral("NumRif"), QString::number(kRighe + 1)));
        w->DataList->updateRecord();
        mostraLeSueRighe(w, kRighe + 1);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(corrente(w, "NumRif").toInt(), kRighe + 1);
        answerNext({vb::Yes});
        w->Command(11)->click();
        mostraLeSueRighe(w, kRighe);
        EXPECT_EQ(contaPratiche(), kRighe);

        w->Command(0)->click();
        testsupport::pump();
        ASSERT_FALSE(formLoaded<frmListInc>());
    }

    // The unsold list, a third fewer rows, at its last row.
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    testsupport::pump();
    mostraLeSueRighe(giacenza, kRighe - kRighe / 3);
    EXPECT_EQ(giacenza->DBGrid1->row(), kRighe - kRighe / 3 - 1);
    EXPECT_EQ(giacenza->DBGrid1->cellText(0, 3), QStringLiteral("ALFA ROMEO"));
    giacenza->Command(0)->click();
    testsupport::pump();

    // A grid that shows no selectors keeps them hidden.
    Form finestra;
    auto *dc = new DataControl(&finestra);
    dc->setDatabaseName(pratiche());
    dc->setRecordSource(QStringLiteral("Pratica"));
    auto *g = new DBGrid(&finestra);
    g->verticalHeader()->hide();
    g->setDataSource(dc);
    finestra.show();
    EXPECT_EQ(g->rowCountShown(), kRighe);
    EXPECT_TRUE(g->verticalHeader()->isHidden());
    EXPECT_EQ(g->verticalHeader()->count(), kRighe);
    EXPECT_EQ(messages().size(), 2) << messaggi(); // the two deletions asked
}
