// The invoice registers are named once: each has its own file and mark, the
// program declares each one's table with the same fields, and a number on
// paper or in a sale reference says which register it belongs to.
#include <QSet>
#include <gtest/gtest.h>

#include "InvoicingTables.h"
#include "RegistriFatture.h"
#include "Schema.h"

using namespace registrifatture;

TEST(RegistriFatture, EachRegisterIsNamedOnceAndDeclared)
{
    declareInvoicingTables();
    const QList<DatiRegistro> &registri = registriFatture();
    ASSERT_EQ(registri.size(), 3);
    QSet<QString> file, marche, etichette;
    for (const DatiRegistro &r : registri) {
        SCOPED_TRACE(r.database.toStdString());
        file.insert(r.database.toLower());
        marche.insert(r.marca);
        etichette.insert(r.etichetta);
        EXPECT_FALSE(r.etichetta.isEmpty());
        const TableDef *t = Schema::table(r.database, r.tabella);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fields.size(), campiFattura().size());
        // The sale reference of each register reads back as the same invoice.
        for (bool dallaPratica : {false, true}) {
            const RiferimentoFattura rif{r.registro, "41", "2026", dallaPratica};
            EXPECT_EQ(leggiRiferimento(testoRiferimento(rif)), rif);
        }
    }
    EXPECT_EQ(file.size(), registri.size());
    EXPECT_EQ(marche.size(), registri.size());
    EXPECT_EQ(etichette.size(), registri.size());
}

// Number 12 of 2026 exists in each register: on paper the mark tells them apart.
TEST(RegistriFatture, TheSameNumberOnPaperSaysItsRegister)
{
    const struct {
        RegistroFatture registro;
        const char *file;
        const char *conAnno;
        const char *senzaAnno;
    } casi[] = {
        {RegistroFatture::FattureIva, "FattureIva.mdb", "12/2026", "12"},
        {RegistroFatture::FattureIva1, "FattureIva1.mdb", "12/P/2026", "12/P"},
        {RegistroFatture::FattureEsenti, "FattureEsenti.mdb", "12/M/2026", "12/M"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(databaseRegistro(c.registro), QString::fromLatin1(c.file));
        EXPECT_EQ(numeroDocumento(c.registro, "12", "2026"), QString::fromLatin1(c.conAnno));
        EXPECT_EQ(numeroDocumento(c.registro, "12", ""), QString::fromLatin1(c.senzaAnno));
    }
}
