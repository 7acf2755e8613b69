// Deleting a stored invoice, planned without a window: which dossiers it
// still sells, whether another stored invoice keeps them sold, and the marks
// each answer leaves on them.
#include <gtest/gtest.h>

#include "CancellazioneFattura.h"
#include "Database.h"
#include "DossierTables.h"
#include "InvoicingTables.h"
#include "Recordset.h"
#include "TestSupport.h"

using namespace registrifatture;

using namespace fatture;

namespace {

// Tests a deletion in its two halves. pianoCancellazione reads dossiers and invoices, inserted
// here directly with SQL, and says which dossiers the invoice sells, which other invoice still
// sells them and whether to ask the operator. marchiDopoCancellazione then turns a plan and the
// operator's answer into the dossier's new marks; its test builds the plans by hand and needs no
// stored data. An empty result there means that the marks stay as they are.
class CancellazioneFattura : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        // In front of :: only namespaces and types are looked up, so the fixture's own function
        // pratica does not hide the namespace.
        pratica::declareDossierTables();
        declareInvoicingTables();
        DataFolderTest::SetUp();
    }

    // A dossier sold to Nicolò D'Alessandro; `riferimento` names the invoice that sells it.
    static QVariant pratica(const QString &numRif, const QString &targa, const QVariant &riferimento)
    {
        auto db = Database::open("Pratiche.mdb");
        // The dossier is marked as sold whatever its reference says. The doubled apostrophe in the
        // literal stores D'Alessandro.
        db->execute("insert into [Pratica] ([NumRif], [Targa], [Venduta], [NumFatturaVendita], "
                    "[IntCognome], [IntNome]) values (?, ?, 1, ?, 'D''Alessandro', 'Nicolò')",
                    {numRif, targa, riferimento});
        // The row just inserted has the highest id, so the maximum is its own.
        return db->scalar("select max([IdPratica]) from [Pratica]");
    }

    // TipoFattura holds the year here, fixed to 2026; the invoice type goes into FlagFattura,
    // which is why tipo is bound last. The table name is put in with arg() because SQL cannot bind
    // a name.
    static void fattura(RegistroFatture registro, int numero, const QString &numRif, const QString &tipo,
                        const QDate &data)
    {
        Database::open(databaseRegistro(registro))
            ->execute(QString("insert into [%1] ([NumeroFattura], [TipoFattura], [DataFattura], "
                              "[Riferimento Pratica], [FlagFattura], [Cliente]) values (?, '2026', ?, ?, ?, "
                              "'D''Alessandro Nicolò')")
                          .arg(tabellaRegistro(registro)),
                      {numero, data, numRif, tipo});
    }
};

// Fixes the year to 2026, the one fattura() stores.
FatturaDaCancellare daCancellare(RegistroFatture registro, const QString &numero, const QString &numRif,
                                 const QString &tipo)
{
    return {registro, numero, QStringLiteral("2026"), numRif, tipo};
}

} // namespace

TEST_F(CancellazioneFattura, PlansWhichDossiersStaySold)
{
    const QVariant venduta = pratica("101", "AB123CD", "7 2026");
    // The reference is written with a slash here and with a blank in the dossier above; both forms
    // have to lead to their invoice.
    const QVariant dallaScheda = pratica("102", "ZZ987YY", "8/2026");
    // Same number, another register: not this invoice.
    const QVariant provvigione = pratica("103", "CD456EF", "7 P 2026");
    // Same dossier number, sold by a later invoice.
    pratica("101", "EF789GH", "9 2026");
    // Two dossiers have the number 101. Only the one whose reference is "7 2026" belongs to this
    // invoice; the other, with "9 2026", must stay out of the plan.
    fattura(RegistroFatture::FattureIva, 7, "101", "2", QDate(2026, 3, 2));
    fattura(RegistroFatture::FattureIva, 8, "102", "2", QDate(2026, 3, 3));
    // A commission invoice of a dossier with no other sale left.
    fattura(RegistroFatture::FattureIva1, 7, "103", "4", QDate(2026, 3, 4));
    // Two invoices sell dossier 104; the later one keeps it sold after the other goes.
    const QVariant dueFatture = pratica("104", "GH012JK", "11 2026");
    fattura(RegistroFatture::FattureIva, 11, "104", "2", QDate(2026, 4, 1));
    // This invoice is in another register and still counts as a sale of dossier 104, so the plan
    // for invoice 11 must name it as "3 P 2026".
    fattura(RegistroFatture::FattureIva1, 3, "104", "8", QDate(2026, 5, 20));

    struct Caso {
        const char *nome;
        FatturaDaCancellare fattura;
        const QList<RegolaSezione> &sezioni;
        QList<QVariant> vendute;
        QStringList descrizioni;
        std::optional<QString> altra; // the reference that keeps them sold
        // True only when the invoice sells a dossier and no other invoice keeps it sold. An empty
        // list leaves nothing to ask, and dossier 104 stays sold without asking.
        bool chiede;
    };
    // The third row asks for number 7 of the commission register with dossier 101, whose
    // references carry no P, so nothing matches. The fifth differs from the first only in its
    // type, 30, and that alone empties the plan.
    const Caso casi[] = {
        {"the sale invoice of its dossier",
         daCancellare(RegistroFatture::FattureIva, "7", "101", "2"),
         sezioniVeicoli(),
         {venduta},
         {"n° 101 (targa AB123CD)"},
         std::nullopt,
         true},
        {"a reference the dossier's tab wrote",
         daCancellare(RegistroFatture::FattureIva, "8", "102", "2"),
         sezioniVeicoli(),
         {dallaScheda},
         {"n° 102 (targa ZZ987YY)"},
         std::nullopt,
         true},
        {"the same number of another register",
         daCancellare(RegistroFatture::FattureIva1, "7", "101", "4"),
         sezioniProvvigioni(),
         {},
         {},
         std::nullopt,
         false},
        {"a commission invoice",
         daCancellare(RegistroFatture::FattureIva1, "7", "103", "4"),
         sezioniProvvigioni(),
         {provvigione},
         {"n° 103 (targa CD456EF)"},
         std::nullopt,
         true},
        {"a type that sells no dossier",
         daCancellare(RegistroFatture::FattureIva, "7", "101", "30"),
         sezioniVeicoli(),
         {},
         {},
         std::nullopt,
         false},
        {"an invoice naming no dossier",
         daCancellare(RegistroFatture::FattureIva, "7", "", "2"),
         sezioniVeicoli(),
         {},
         {},
         std::nullopt,
         false},
        {"a dossier another invoice still sells",
         daCancellare(RegistroFatture::FattureIva, "11", "104", "2"),
         sezioniVeicoli(),
         {dueFatture},
         {"n° 104 (targa GH012JK)"},
         QString("3 P 2026"),
         false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const PianoCancellazione p = pianoCancellazione(c.fattura, c.sezioni);
        // Selling no dossier is not an error: the plan is just empty, and its first question is
        // still there.
        EXPECT_TRUE(p.errore.isEmpty()) << p.errore.toStdString();
        EXPECT_TRUE(p.domanda.startsWith("Cancellare questa fattura ???\nFattura n° "))
            << p.domanda.toStdString();
        EXPECT_EQ(p.vendute, c.vendute);
        EXPECT_EQ(p.descrizioni, c.descrizioni);
        // Has to stop the test on a mismatch, because p.altra is dereferenced next.
        ASSERT_EQ(p.altra.has_value(), c.altra.has_value());
        if (c.altra) {
            EXPECT_EQ(testoRiferimento(p.altra->riferimento), *c.altra);
        }
        EXPECT_EQ(p.chiedeVendita(), c.chiede);
        if (c.chiede) {
            EXPECT_TRUE(p.domandaVendita().startsWith("La pratica " + c.descrizioni.join(", ") +
                                                      " risulta venduta con questa fattura."));
        }
    }
}

TEST(MarchiDopoCancellazione, EachAnswerLeavesItsMarks)
{
    // The sale date is kept twice, as a date and as text, so both have to change together.
    const MarchiPratica prima{1, "7 2026", QDate(2026, 3, 2), "02/03/2026", true};
    PianoCancellazione senzaPratiche;
    PianoCancellazione unaPratica;
    unaPratica.vendute = {QVariant(101)};
    PianoCancellazione altraFattura = unaPratica;
    altraFattura.altra =
        FatturaDiVendita{{RegistroFatture::FattureEsenti, "4", "2026", true}, QDate(2026, 6, 9)};
    PianoCancellazione altraSenzaData = unaPratica;
    // The last flag picks how the reference is written: false gives "12 P 2026", while true in the
    // plan above gives "4/M/2026". The empty QVariant stands for an invoice with no date.
    altraSenzaData.altra = FatturaDiVendita{{RegistroFatture::FattureIva1, "12", "2026", false}, QVariant()};

    struct Caso {
        const char *nome;
        const PianoCancellazione &piano;
        bool togli;
        // No value means that nothing is to be written, which is not the same as marks reset to
        // zero and empty.
        std::optional<MarchiPratica> dopo;
    };
    // When another invoice sells the dossier, the answer does not count: the last row says false
    // and still gets the new reference. Having no date to offer, that invoice leaves the earlier
    // 02/03/2026 in both date marks.
    const Caso casi[] = {
        {"no dossier sold", senzaPratiche, true, std::nullopt},
        {"the operator keeps the sale", unaPratica, false, std::nullopt},
        {"the operator takes the sale off", unaPratica, true, MarchiPratica{0, {}, {}, {}, false}},
        {"another invoice sells it", altraFattura, true,
         MarchiPratica{1, "4/M/2026", QDate(2026, 6, 9), "09/06/2026", true}},
        {"another invoice with no date", altraSenzaData, false,
         MarchiPratica{1, "12 P 2026", QDate(2026, 3, 2), "02/03/2026", true}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const std::optional<MarchiPratica> dopo = marchiDopoCancellazione(c.piano, c.togli, prima);
        ASSERT_EQ(dopo.has_value(), c.dopo.has_value());
        // Both sides are known to agree by now, so past this point c.dopo has a value too.
        if (!dopo)
            continue;
        EXPECT_EQ(dopo->fatturaVendita, c.dopo->fatturaVendita);
        EXPECT_EQ(dopo->numFatturaVendita, c.dopo->numFatturaVendita);
        EXPECT_EQ(dopo->dataFattVendita, c.dopo->dataFattVendita);
        EXPECT_EQ(dopo->dataFattVendita1, c.dopo->dataFattVendita1);
        EXPECT_EQ(dopo->venduta, c.dopo->venduta);
    }
}
