// The search list on a small table: the three ways a key compares the typed
// text, a list's fixed condition, the messages each list gives, and what
// "Visualizza" hands to the window it opens.
#include <QHeaderView>
#include <QTest>
#include <memory>

#include "ElencoRicerca.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"

using namespace platformtest;
using testsupport::answerNext;
using testsupport::messages;
using Confronto = ElencoRicerca::Confronto;

namespace {

// The key numbers 1 to 4 are what the cases pass to Command() and ricerca(), so renumbering a key
// breaks them. An empty filtro means a list with no fixed condition.
ElencoRicerca::Config configurazione(const QString &filtro = QString())
{
    ElencoRicerca::Config c;
    c.database = kDb;
    c.tabella = QStringLiteral("Articoli");
    c.filtro = filtro;
    // Keys 2 and 3 share field and kind, so the same text must give the same pattern through
    // either. Key 4 names a field that Articoli does not have: its SQL can be built, but running
    // it fails.
    c.chiavi = {
        {1, QStringLiteral("Quantità"), QStringLiteral("INSERIRE LA QUANTITA'"), QStringLiteral("Quantita"),
         Confronto::Numero},
        {2, QStringLiteral("Nome"), QStringLiteral("INSERIRE IL NOME"), QStringLiteral("Nome"),
         Confronto::Prefisso},
        {3, QStringLiteral("Nome esatto"), QStringLiteral("INSERIRE IL NOME"), QStringLiteral("Nome"),
         Confronto::Prefisso},
        {4, QStringLiteral("Nessuno"), QStringLiteral("CAMPO CHE NON C'E'"), QStringLiteral("Nessuno"),
         Confronto::Prefisso},
    };
    // Nome must stay the first column: nomi() reads column 0 and the heading check clicks section
    // 0.
    c.colonne = {{QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 2000},
                 {QStringLiteral("Quantità"), QStringLiteral("Quantita"), {}, 1000}};
    c.campoId = QStringLiteral("Codice");
    c.numeroNonValido = QStringLiteral("La quantità deve essere un numero intero !!!");
    c.nessunaScelta = QStringLiteral("Nessun articolo selezionato !!!");
    c.domandaElimina = QStringLiteral("Cancellare questo articolo ???");
    c.archivio = QStringLiteral("archivio degli articoli");
    return c;
}

// Here apri() only records the id it is given and reports success, so aperti tells which rows
// would have been opened and no window appears.
class Elenco : public ElencoRicerca
{
public:
    explicit Elenco(Config c) : ElencoRicerca(std::move(c)) {}
    QVariantList aperti;

protected:
    bool apri(const QVariant &id) override
    {
        aperti << id;
        return true;
    }
};

class ElencoRicercaTest : public ArticoliTest
{
protected:
    void SetUp() override
    {
        ArticoliTest::SetUp();
        // Each name holds something a pattern could misread: a literal '*', a literal '_' and a
        // leading blank. With the base table's Alfa, Beta and Gamma they make the six rows count()
        // expects.
        add({{"Nome", "A*FA"}, {"Quantita", 12}, {"Attivo", true}});
        add({{"Nome", "B_TA"}, {"Attivo", false}});
        add({{"Nome", " Delta"}});
    }

    std::unique_ptr<Elenco> apri(const ElencoRicerca::Config &c = configurazione())
    {
        auto w = std::make_unique<Elenco>(c);
        w->show();
        return w;
    }
    // Searches as the operator does: the key's button first, since it chooses the field and
    // comparison the text goes to, then the text, then Enter in the box.
    static void cerca(Elenco *w, int codice, const QString &testo)
    {
        w->Command(codice)->click();
        w->RicercaTxt->setText(testo);
        QTest::keyClick(w->RicercaTxt, Qt::Key_Return);
    }
    // Sorted so that the comparisons do not depend on row order. The sort goes by character code,
    // and expected lists must too: '_' comes before 'e', hence B_TA before Beta.
    static QStringList nomi(Elenco *w)
    {
        QStringList out;
        for (int r = 0; r < w->DBGrid1->rowCountShown(); ++r)
            out << w->DBGrid1->cellText(r, 0);
        out.sort();
        return out;
    }
};

TEST_F(ElencoRicercaTest, EachKeyBindsTheTypedTextAsItsKindSays)
{
    struct Caso {
        int codice;
        QString testo;
        std::optional<QVariant> valore; // nothing: no search
    };
    // The number key drops blanks at both ends and takes whole numbers only, so an empty text
    // gives no search. Prefix keys drop trailing blanks, turn '*' into '%' and '?' or '#' into
    // '_', then add a final '%': "A*b?  " becomes A%b_%. A backslash is doubled because it is the
    // escape character of the like.
    const Caso casi[] = {
        {1, "12  ", qint64(12)},
        {1, " 7", qint64(7)},
        {1, "1,5", std::nullopt},
        {1, "abc", std::nullopt},
        {1, "", std::nullopt},
        {1, "1 OR 1=1", std::nullopt},
        {2, "A*b?  ", QString("A%b_%")},   // the operator's wildcards
        {2, "5%_'", QString("5\\%\\_'%")}, // '%' '_' and apostrophes plain
        {2, " al", QString(" al%")},       // leading blanks kept
        {3, "A[*]b#", QString("A*b_%")},   // one rule for every key: [x] the character itself
        {3, "5%_\\", QString("5\\%\\_\\\\%")},
        {99, "x", std::nullopt}, // no such key
    };
    for (const QString &filtro : {QString(), QStringLiteral("[Attivo] = true")}) {
        const ElencoRicerca::Config c = configurazione(filtro);
        for (const Caso &k : casi) {
            SCOPED_TRACE(QStringLiteral("key %1 \"%2\" %3").arg(k.codice).arg(k.testo, filtro).toStdString());
            const auto q = ElencoRicerca::ricerca(c, k.codice, k.testo);
            // Stops here on a mismatch: past the next check both sides are known to hold a value,
            // which *k.valore needs.
            ASSERT_EQ(q.has_value(), k.valore.has_value());
            if (!q)
                continue;
            EXPECT_EQ(q->params, QVariantList{*k.valore});
            const QString campo = k.codice == 1 ? QStringLiteral("[Quantita] = ?")
                                                : QStringLiteral("[Nome] like ? ESCAPE '\\'");
            // With the filter, key 1 gives "where [Attivo] = true and [Quantita] = ?": the
            // condition comes first, and the typed text is found only in params.
            const QString dove = filtro.isEmpty() ? QString() : filtro + QStringLiteral(" and ");
            EXPECT_EQ(q->sql, QStringLiteral("SELECT * FROM [Articoli] where ") + dove + campo);
        }
        // The heading order keeps the list's condition.
        EXPECT_EQ(ElencoRicerca::ordinata(c, QStringLiteral("Nome")).sql,
                  filtro.isEmpty()
                      ? QStringLiteral("select * from [Articoli] order by [Nome]")
                      : QStringLiteral("select * from [Articoli] where [Attivo] = true order by [Nome]"));
    }
}

TEST_F(ElencoRicercaTest, SearchesFindWhatWasTypedWithinTheListsCondition)
{
    struct Caso {
        bool soloAttivi;
        int codice;
        QString testo;
        QStringList attesi;
    };
    // Matching ignores case: a*a becomes a%a% and finds both A*FA and Alfa. A group of several
    // characters matches any one, so [xy]eta finds Beta. An empty text is a valid prefix search, a
    // bare '%', and lists all that the condition admits. 7 is Gamma's quantity, yet Gamma is not
    // active and stays out.
    const Caso casi[] = {
        {false, 1, "12", {"A*FA"}},  {false, 2, "a*a", {"A*FA", "Alfa"}}, {false, 3, "a[*]", {"A*FA"}},
        {false, 3, "#lf", {"Alfa"}}, {false, 3, "[xy]eta", {"Beta"}},     {false, 2, "b?", {"B_TA", "Beta"}},
        {false, 2, "B_", {"B_TA"}},  {false, 3, "b_", {"B_TA"}},          {false, 2, " d", {" Delta"}},
        {false, 2, "d", {}},         {true, 2, "", {"A*FA", "Alfa"}},     {true, 3, "B", {}},
        {true, 1, "7", {}},
    };
    auto tutti = apri();
    auto attivi = apri(configurazione(QStringLiteral("[Attivo] = true")));
    for (const Caso &c : casi) {
        Elenco *w = c.soloAttivi ? attivi.get() : tutti.get();
        SCOPED_TRACE(QStringLiteral("key %1 \"%2\"").arg(c.codice).arg(c.testo).toStdString());
        cerca(w, c.codice, c.testo);
        EXPECT_EQ(nomi(w), c.attesi);
        EXPECT_TRUE(w->Picture5->isHidden());
        // The focus goes to Command(12) after a search, even one that finds no rows, so a second
        // Enter acts on the result.
        EXPECT_EQ(w->focusWidget(), w->Command(12));
    }
    // The last search left this list empty, so both names coming back show that a heading click
    // rereads the table with the fixed condition alone, without the typed text.
    Q_EMIT attivi->DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(nomi(attivi.get()), QStringList({"A*FA", "Alfa"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    EXPECT_EQ(count(), 6);
}

TEST_F(ElencoRicercaTest, ASearchThatCannotRunKeepsTheListAndThePanel)
{
    auto w = apri();
    cerca(w.get(), 2, "B");
    ASSERT_EQ(nomi(w.get()), QStringList({"B_TA", "Beta"}));
    struct Caso {
        int codice;
        QString testo;
        QString messaggio;
    };
    // The first is refused before any SQL exists, since ricerca() returns nothing for "tre"; the
    // second fails when the query runs, so only the start of its message is compared.
    const Caso casi[] = {
        {1, "tre", "La quantità deve essere un numero intero !!!"},
        {4, "x", "Ricerca non riuscita:"}, // a field the table lacks
    };
    for (const Caso &c : casi) {
        messages().clear();
        cerca(w.get(), c.codice, c.testo);
        ASSERT_EQ(messages().size(), 1) << c.testo.toStdString();
        EXPECT_TRUE(messages().first().text.startsWith(c.messaggio)) << messages().first().text.toStdString();
        EXPECT_EQ(nomi(w.get()), QStringList({"B_TA", "Beta"}));
        EXPECT_FALSE(w->Picture5->isHidden());
        EXPECT_EQ(w->RicercaTxt->text(), c.testo);
    }
}

TEST_F(ElencoRicercaTest, EliminaAndVisualizzaOnTheCurrentRowOnly)
{
    for (const QString &vuoto : {QString(), QStringLiteral("Nessun articolo da eliminare !!!")}) {
        SCOPED_TRACE(vuoto.toStdString());
        ElencoRicerca::Config c = configurazione();
        c.eliminaVuoto = vuoto;
        auto w = apri(c);
        cerca(w.get(), 2, "ZZZ");
        messages().clear();
        w->Command(11)->click();
        // An empty list asks nothing: it says so only when the list has its words.
        EXPECT_EQ(messages().size(), vuoto.isEmpty() ? 0 : 1);
        if (!vuoto.isEmpty()) {
            EXPECT_EQ(messages().first().text, vuoto);
        }
        messages().clear();
        EXPECT_FALSE(w->visualizza());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().first().text, "Nessun articolo selezionato !!!");
        EXPECT_TRUE(w->aperti.isEmpty());
        EXPECT_EQ(count(), 6);
    }

    auto w = apri();
    cerca(w.get(), 1, "7");
    // Read before the delete: afterwards stored() finds no row and returns "<nessun record>"
    // instead of an id.
    const QVariant gamma = stored("Gamma", "Codice");
    messages().clear();
    QTest::keyClick(w->Command(12), Qt::Key_Return); // the second Enter opens it
    EXPECT_EQ(w->aperti, QVariantList{gamma});
    answerNext({vb::No});
    w->Command(11)->click();
    ASSERT_EQ(messages().size(), 1);
    // The question names the row it deletes, the one highlighted.
    EXPECT_TRUE(messages().first().text.startsWith("Cancellare questo articolo ???\n"));
    EXPECT_TRUE(messages().first().text.contains("Gamma")) << messages().first().text.toStdString();
    EXPECT_EQ(count(), 6);
    answerNext({vb::Yes});
    w->Command(11)->click();
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(stored("Gamma", "Codice"), QStringLiteral("<nessun record>"));
}

// Set, the list shows its search panel on the first key each time the program
// shows it; unset, it opens on the list alone.
TEST_F(ElencoRicercaTest, OpeningOnTheFirstKeyIsTheListsSetting)
{
    auto semplice = apri();
    EXPECT_TRUE(semplice->Picture5->isHidden());

    ElencoRicerca::Config c = configurazione();
    c.apreSullaPrimaChiave = true;
    auto w = apri(c);
    EXPECT_FALSE(w->Picture5->isHidden());
    // Text1 holds the number of the key in use and Label2 its prompt, here those of key 1.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("INSERIRE LA QUANTITA'"));
    // Shown again (a letter closed over it), the list stays as the operator left it.
    w->chiudiRicerca();
    w->hide();
    w->show();
    EXPECT_TRUE(w->Picture5->isHidden());
}

} // namespace
