// A delete of a record another window shows, with typed changes or not,
// asks first naming that window (No by default); Sì deletes it, and that
// window is left with no record: nothing its Salva or its close does stores
// one. Another record open there is no matter.
#include "DataControl.h"
#include "Form.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"
#include "TextBox.h"

using namespace platformtest;
using testsupport::messages;

namespace {

class Scheda : public Form
{
public:
    explicit Scheda(const QString &titolo)
    {
        setWindowTitle(titolo);
        dati = new DataControl(this);
        dati->setDatabaseName(kDb);
        dati->setRecordSource(QStringLiteral("Articoli"));
        nome = new TextBox(this);
        dati->bind(nome, QStringLiteral("Nome"));
    }
    void vaiA(const QString &n) { ASSERT_TRUE(dati->findFirst(QStringLiteral("[Nome] = ?"), {n})); }
    DataControl *dati;
    TextBox *nome;
};

class EliminaApertoAltrove : public ArticoliTest
{
};

} // namespace

TEST_F(EliminaApertoAltrove, TheDeleteQuestionNamesTheWindowAndLeavesItWithNoRecord)
{
    const struct {
        const char *caso;
        const char *apertoSu; // the record the other window shows
        const char *digitato; // typed there; nullptr: nothing
        int risposta;         // to the question naming the window; 0: none asked
        bool cancellato;
    } casi[] = {
        {"changes on the same record, No", "Beta", "Beta Ü modificato", vb::No, false},
        {"changes on the same record, Sì", "Beta", "Beta Ü modificato", vb::Yes, true},
        {"the same record, untouched, No", "Beta", nullptr, vb::No, false},
        {"the same record, untouched, Sì", "Beta", nullptr, vb::Yes, true},
        {"changes on another record", "Gamma", "Gamma cambiato", 0, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        if (stored(QStringLiteral("Beta"), QStringLiteral("Nome")).toString() != QLatin1String("Beta"))
            add({{"Nome", "Beta"}});
        const int prima = count();
        Scheda altra(QStringLiteral("Anagrafica dell'Articolo"));
        altra.show();
        altra.vaiA(QString::fromUtf8(c.apertoSu));
        if (c.digitato)
            altra.nome->setText(QString::fromUtf8(c.digitato));
        Scheda elenco(QStringLiteral("Elenco Articoli"));
        elenco.show();
        elenco.vaiA(QStringLiteral("Beta"));

        messages().clear();
        if (c.risposta)
            testsupport::answerNext({c.risposta});
        EXPECT_EQ(elenco.dati->remove(), c.cancellato);
        EXPECT_EQ(count(), c.cancellato ? prima - 1 : prima);
        if (c.risposta) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("«Anagrafica dell'Articolo»")));
            EXPECT_EQ(messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
        if (c.risposta == vb::Yes) {
            // The other window shows no record, and nothing it does stores one.
            EXPECT_TRUE(altra.nome->text().isEmpty());
            EXPECT_FALSE(altra.dati->recordOnScreen());
            altra.nome->setText(QStringLiteral("Scritto dopo"));
            messages().clear();
            EXPECT_FALSE(altra.dati->save(QStringLiteral("Non salvato.")));
            EXPECT_TRUE(altra.close());
            EXPECT_EQ(count(), prima - 1);
            EXPECT_EQ(stored(QStringLiteral("Scritto dopo"), QStringLiteral("Nome")).toString(),
                      "<nessun record>");
        } else if (c.digitato && c.risposta) {
            EXPECT_EQ(altra.nome->text(), QString::fromUtf8(c.digitato));
        }
        testsupport::answerNext(QList<int>(4, vb::No));
        altra.close();
        elenco.close();
    }
}
