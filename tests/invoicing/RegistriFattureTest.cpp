// The invoice registers are named once: each has its own file and mark, the
// program declares each one's table with the same fields.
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
        EXPECT_EQ(&datiRegistro(r.registro), &r);
        EXPECT_EQ(databaseRegistro(r.registro), r.database);
        EXPECT_EQ(tabellaRegistro(r.registro), r.tabella);
        EXPECT_EQ(marcaRegistro(r.registro), r.marca);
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
