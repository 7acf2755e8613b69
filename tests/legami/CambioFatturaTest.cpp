// An invoice's new number carried to the records that name it, both or
// neither: a register write that fails carries them back, and a stop between
// the commits (as a crash) is completed or undone at the next start.
#include "Legami.h"
#include "ArchivioVenduto.h"
#include "Currency.h"
#include "Database.h"
#include "FermataDiProva.h"
#include "LegamiSani.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"

using testsupport::addRow;
using testsupport::rowsOf;

namespace {

class CambioFattura : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        DataFolderTest::SetUp();
        testsupport::scriviVenditaConRate("DELL'ORTO GIUSEPPINA");
        // Made from its dossier: its line amount is kept as an amount.
        Database::open("FattureIva.mdb")
            ->execute("update FattureIva set Costo = ?",
                      {QVariant::fromValue(Currency::fromCents(1234567890))});
    }

    // The invoice's row as the window reads it (its amounts as amounts) and
    // the same row under the number `numero`.
    static std::pair<legami::Riga, legami::Riga> righe(int numero = 15)
    {
        auto registro = Database::open("FattureIva.mdb");
        const auto rs = registro->openRecordset("FattureIva");
        const legami::Riga prima = legami::rigaCorrente(*rs);
        legami::Riga dopo = prima;
        dopo.insert("NumeroFattura", numero);
        return {prima, dopo};
    }

    static legami::Cambio piano(int numero = 15)
    {
        const auto [prima, dopo] = righe(numero);
        return legami::pianoDelCambio("FattureIva.mdb", "FattureIva", prima, dopo);
    }

    // The change to `numero`, the register written by `scrivi`.
    static void cambia(const std::function<void()> &scrivi, int numero = 15)
    {
        const auto [prima, dopo] = righe(numero);
        legami::scriviConLegami(*Database::open("FattureIva.mdb"), "FattureIva", prima, dopo, scrivi);
    }

    static void rinumera()
    {
        Database::open("FattureIva.mdb")->execute("update FattureIva set NumeroFattura = 15");
    }

    // The number the invoice, its instalments and its dossier carry.
    static QStringList numeri()
    {
        QStringList out;
        out << rowsOf("FattureIva.mdb", "FattureIva").value(0).value("NumeroFattura").toString();
        for (const QVariantMap &r : rowsOf("scadenze.mdb", "Crediti"))
            out << r["IdFattura"].toString();
        out << rowsOf("Pratiche.mdb", "Pratica").value(0).value("NumFatturaVendita").toString();
        return out;
    }
};

TEST_F(CambioFattura, IlPianoPortaLeScadenzeELaVendita)
{
    const legami::Cambio p = piano();
    EXPECT_TRUE(p.rifiuto.isEmpty()) << p.rifiuto.toStdString();
    EXPECT_EQ(p.portati.size(), 2);
    // A number already named by an instalment of no invoice would give it this invoice.
    addRow("scadenze.mdb", "Crediti",
           {{"IdFattura", "15/2026"},
            {"TipoFattura", "2026"},
            {"Debitore", "ROSSI"},
            {"Scadenza", QDate(2026, 5, 31)},
            {"Importo", 0}});
    EXPECT_TRUE(piano().rifiuto.contains("«15/2026»")) << piano().rifiuto.toStdString();
}

TEST_F(CambioFattura, UnRegistroCheNonSiScriveRimetteIFigli)
{
    EXPECT_THROW(cambia([] { throw DbError("Spazio su disco esaurito"); }), DbError);
    EXPECT_EQ(numeri(), (QStringList{"12", "12/2026", "12/2026", "12 2026"}));
    EXPECT_EQ(testsupport::legamiRotti(), QString());
    EXPECT_EQ(legami::completaCambiInSospeso(), 0);
}

TEST_F(CambioFattura, UnaFermataTraIDueCommitSiCompletaOSiDisfaAllaPartenza)
{
    const struct {
        const char *punto;
        QStringList dopo; // after the next start
    } casi[] = {
        // The children changed, the register not: they go back.
        {"figli-portati", {"12", "12/2026", "12/2026", "12 2026"}},
        // The register written too: the change is whole.
        {"padre-cambiato", {"15", "15/2026", "15/2026", "15 2026"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.punto);
        {
            const testsupport::FermataAl fermata("CambioLegami", c.punto);
            EXPECT_THROW(cambia(rinumera), testsupport::Fermata);
        }
        EXPECT_GT(legami::completaCambiInSospeso(), 0);
        EXPECT_EQ(numeri(), c.dopo);
        EXPECT_EQ(testsupport::legamiRotti(), QString());
        EXPECT_EQ(legami::completaCambiInSospeso(), 0);
        // Back to the start for the next case.
        if (numeri().first() == QLatin1String("15"))
            cambia(
                [] { Database::open("FattureIva.mdb")->execute("update FattureIva set NumeroFattura = 12"); },
                12);
        ASSERT_EQ(numeri(), (QStringList{"12", "12/2026", "12/2026", "12 2026"}));
    }
}

} // namespace
