// A window's own Elimina leaves a record that another window shows with
// typed changes: that window's Salva would find it gone and lose the work.
// The refusal names the window; without changes there, or on another
// record, the delete goes on.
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

TEST_F(EliminaApertoAltrove, ARecordOpenWithChangesElsewhereIsNotDeleted)
{
    const struct {
        const char *caso;
        const char *apertoSu; // the record the other window shows
        const char *digitato; // typed there; nullptr: nothing
        bool cancellato;
    } casi[] = {
        {"changes on the same record", "Beta", "Beta Ü modificato", false},
        {"the same record, untouched", "Beta", nullptr, true},
        {"changes on another record", "Gamma", "Gamma cambiato", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        if (stored(QStringLiteral("Beta"), QStringLiteral("Nome")).toString() != QLatin1String("Beta"))
            add({{"Nome", "Beta"}});
        Scheda altra(QStringLiteral("Anagrafica dell'Articolo"));
        altra.show();
        altra.vaiA(QString::fromUtf8(c.apertoSu));
        if (c.digitato)
            altra.nome->setText(QString::fromUtf8(c.digitato));
        Scheda elenco(QStringLiteral("Elenco Articoli"));
        elenco.show();
        elenco.vaiA(QStringLiteral("Beta"));

        messages().clear();
        EXPECT_EQ(elenco.dati->remove(), c.cancellato);
        EXPECT_EQ(stored(QStringLiteral("Beta"), QStringLiteral("Nome")).toString() != QLatin1String("Beta"),
                  c.cancellato);
        if (!c.cancellato) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages()[0].text, Form::messaggioApertoConModifiche("Anagrafica dell'Articolo"));
            EXPECT_EQ(altra.nome->text(), QString::fromUtf8(c.digitato));
        }
        testsupport::answerNext(QList<int>(4, vb::No));
        altra.close();
        elenco.close();
    }
}
