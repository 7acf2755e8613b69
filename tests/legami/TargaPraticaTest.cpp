// A dossier's new plate and its car-tax suspension rows are stored both or
// neither: a dossier write that fails carries the rows back, and a stop
// between the two archives' commits (as a crash) is completed or undone at
// the next start.
#include "Legami.h"
#include "Database.h"
#include "FermataDiProva.h"
#include "LegamiSani.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"

using testsupport::addRow;
using testsupport::rowsOf;

namespace {

class TargaPratica : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        DataFolderTest::SetUp();
        addRow("Pratiche.mdb", "Pratica",
               {{"NumRif", 7}, {"Targa", "GH 901 JK"}, {"Marca", "ALFA ROMEO"}, {"Modello", "Giulietta"}});
        for (const char *quadrimestre : {"1", "2"})
            addRow("Esenzione.mdb", "Esenzione",
                   {{"Targa", "GH 901 JK"}, {"Anno", "2026"}, {"Quadrimestre", quadrimestre}});
        // Another vehicle's row stays as it is.
        addRow("Pratiche.mdb", "Pratica", {{"NumRif", 8}, {"Targa", "ZA555ZZ"}, {"Marca", "ŠKODA"}});
        addRow("Esenzione.mdb", "Esenzione", {{"Targa", "ZA555ZZ"}, {"Anno", "2026"}, {"Quadrimestre", "1"}});
    }
    // The dossier as stored and with the plate `nuova`.
    static std::pair<legami::Riga, legami::Riga> righe(const QString &nuova)
    {
        const legami::Riga prima = rowsOf("Pratiche.mdb", "select * from Pratica where NumRif = 7").value(0);
        legami::Riga dopo = prima;
        dopo.insert("Targa", nuova);
        return {prima, dopo};
    }

    // The plate changed to `nuova`, the dossier written by `scrivi`.
    static void cambia(const QString &nuova, const std::function<void()> &scrivi)
    {
        const auto [prima, dopo] = righe(nuova);
        legami::scriviConLegami(*Database::open("Pratiche.mdb"), "Pratica", prima, dopo, scrivi);
    }

    static void scriviTarga(const QString &t)
    {
        Database::open("Pratiche.mdb")->execute("update Pratica set Targa = ? where NumRif = 7", {t});
    }

    // The dossier's plate, then the plates of the suspension rows.
    static QStringList targhe()
    {
        QStringList out;
        out << rowsOf("Pratiche.mdb", "select * from Pratica where NumRif = 7")
                   .value(0)
                   .value("Targa")
                   .toString();
        for (const QVariantMap &r : rowsOf("Esenzione.mdb", "select * from Esenzione order by Targa"))
            out << r["Targa"].toString();
        return out;
    }
};

// Stored in the one form, as typed with blanks.
const QStringList kPrima{"GH901JK", "GH901JK", "GH901JK", "ZA555ZZ"};
const QStringList kDopo{"GH902JK", "GH902JK", "GH902JK", "ZA555ZZ"};

} // namespace

TEST_F(TargaPratica, UnaPraticaCheNonSiScriveRimetteLeRighe)
{
    EXPECT_THROW(cambia("GH902JK", [] { throw DbError("Spazio su disco esaurito"); }), DbError);
    EXPECT_EQ(targhe(), kPrima);
    EXPECT_EQ(legami::completaCambiInSospeso(), 0);

    cambia("GH902JK", [] { scriviTarga("GH902JK"); });
    EXPECT_EQ(targhe(), kDopo);
    EXPECT_EQ(testsupport::legamiRotti(), QString());
    // The same plate written otherwise is no change: nothing to carry.
    const auto [prima, dopo] = righe(" gh 902 jk");
    EXPECT_TRUE(legami::pianoDelCambio("Pratiche.mdb", "Pratica", prima, dopo).vuoto());
}

TEST_F(TargaPratica, UnaFermataTraIDueCommitSiCompletaOSiDisfaAllaPartenza)
{
    const struct {
        const char *punto;
        QStringList dopo; // after the next start
    } casi[] = {
        {"figli-portati", kPrima}, // the rows changed, the dossier not: they go back
        {"padre-cambiato", kDopo}, // the dossier written too: the change is whole
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.punto);
        {
            const testsupport::FermataAl fermata("CambioLegami", c.punto);
            EXPECT_THROW(cambia("GH902JK", [] { scriviTarga("GH902JK"); }), testsupport::Fermata);
        }
        EXPECT_GT(legami::completaCambiInSospeso(), 0);
        EXPECT_EQ(targhe(), c.dopo);
        EXPECT_EQ(testsupport::legamiRotti(), QString());
        EXPECT_EQ(legami::completaCambiInSospeso(), 0);
        if (targhe() == kDopo)
            cambia("GH 901 JK", [] { scriviTarga("GH 901 JK"); });
        ASSERT_EQ(targhe(), kPrima);
    }
}

// A suspension row whose plate was typed in lower case with a no-break blank
// (pasted from a document) is the dossier's: stored in the one form, and
// found by the link as the look-ups compare plates.
TEST_F(TargaPratica, UnaRigaScrittaInAltraFormaEDellaPratica)
{
    addRow("Esenzione.mdb", "Esenzione",
           {{"Targa", QStringLiteral("gh\u00a0901 jk")}, {"Anno", "2026"}, {"Quadrimestre", "3"}});
    const legami::Legame *sospensioni = nullptr;
    for (const legami::Legame &l : legami::tuttiILegami())
        if (l.figlio.tabella == QLatin1String("Esenzione"))
            sospensioni = &l;
    ASSERT_TRUE(sospensioni);
    const auto [prima, dopo] = righe("GH902JK");
    EXPECT_EQ(legami::figliDelLegame(*sospensioni, prima).size(), 3);
    cambia("GH902JK", [] { scriviTarga("GH902JK"); });
    EXPECT_EQ(targhe(), (QStringList{"GH902JK", "GH902JK", "GH902JK", "GH902JK", "ZA555ZZ"}));
}
