// Both dossier lists on 150 dossiers of a real Italian stock: every cell the
// grid shows is its recordset's value in the column's format, over the
// blocks of rows the grid reads, and again after each way the rows change.
#include <QHeaderView>
#include <QTest>
#include <functional>

#include "Currency.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "GrigliaComeRecordset.h"
#include "PraticaTestUtil.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"

using namespace praticatest;

namespace {

// Fixture that fills the stock and compares a grid with its recordset. archivio() runs first, then
// the test calls differenze() after each step; an empty list from it means that the cells read
// agree.
class ListeCelle : public PraticaTest
{
protected:
    // Dossiers whose every shown column varies: accented makes and surnames,
    // apostrophes, long names, empty cells, large amounts and cents.
    void archivio()
    {
        // The moduli below match the array lengths. Since 6 and 5 share no factor, makes and
        // models pair up in 30 ways before repeating: dossier 1 is a FIAT DOBLÒ, dossier 7 a FIAT
        // OCTAVIA.
        const char *marche[] = {"CITROËN", "FIAT", "ŠKODA", "ALFA ROMEO", "D'ANGELO MOTORI", "ÀBARTH"};
        const char *modelli[] = {"C3 AIRCROSS", "DOBLÒ CARGO 1.6 MJT", "OCTAVIA WAGON",
                                 "GIULIETTA 1.6 JTDm DISTINCTIVE SPORTIVA EDIZIONE SPECIALE", "595 TURISMO"};
        const char *clienti[] = {"NICOLÒ", "D'ANNUNZIO", "MOLÈ", "DELL'ACQUA BIANCHI", "ROSSI"};
        const char *fornitori[] = {"AUTO FORLÌ S.R.L.", "VEICOLI D'OCCASIONE", "CONCESSIONARIA SANT'EUFEMIA"};
        for (int i = 1; i <= 150; ++i) {
            // Numbers run from 1001 to 1149 and the last dossier gets 2000000000, a ten-digit
            // value that still fits a signed 32-bit integer.
            QVariantMap r{{"NumRif", i == 150 ? 2000000000 : 1000 + i},
                          {"Targa", QStringLiteral("G%1ZT").arg(i, 4, 10, QLatin1Char('0'))},
                          {"Marca", QString::fromUtf8(marche[i % 6])},
                          {"Modello", QString::fromUtf8(modelli[i % 5])},
                          {"Venduta", i % 3 == 0}};
            // A field whose test fails is left out of the map, not set to an empty text. The
            // different moduli spread the gaps: dossier 28 lacks both NumReg and DataCarico,
            // dossier 7 has a DataCarico but no NumReg.
            if (i % 7)
                r["NumReg"] = QStringLiteral("REG/%1'B").arg(i);
            // Day 1 + i % 28 goes from 1 to 28 and so exists in every month. Dossier 150 gets 11
            // July 2020.
            if (i % 4)
                r["DataCarico"] = QDate(2020 + i % 6, 1 + i % 12, 1 + i % 28);
            if (i % 3 == 0)
                r["DataVendita"] = QDate(2024, 1 + i % 12, 1 + i % 27);
            // The cast comes before the product because 150 * 98765432 is 14814814800, beyond a
            // 32-bit int.
            if (i % 5)
                r["PrezzoAcquisto"] = QVariant::fromValue(Currency::fromRaw(qint64(i) * 98765432));
            if (i % 6)
                r["PrezzoEsposto"] = QVariant::fromValue(Currency::fromRaw(qint64(i) * 1000000 + 5000));
            if (i % 3 == 0)
                r["PrezzoVendita"] =
                    QVariant::fromValue(Currency::fromRaw(i == 150 ? 99999999990000 : 123450000));
            if (i % 2)
                r["Fornitore"] = QString::fromUtf8(fornitori[i % 3]);
            if (i % 9 == 0)
                r["Rivenditore"] = QStringLiteral("AUTOSALONE DELL'EMILIA DI NICOLÒ & C.");
            if (i % 8 == 0)
                r["DataScadenzaEsenzione"] = QDate(2027, 12, 31);
            if (i % 10 == 0)
                r["DataScadenzaComunicazione"] = QStringLiteral("31/12/2027");
            if (i % 3 == 0)
                r["IntCognome"] = QString::fromUtf8(clienti[i % 5]);
            addPratica(r);
        }
    }

    // Every row, read as the grid is scrolled: from the end (where the list
    // opens), from the first row down, then a jump to the middle.
    static QStringList differenze(ListaPratiche *w)
    {
        DBGrid *g = w->DBGrid1;
        // Counted again at each call, as the steps add and remove rows. With 150 rows the bounds
        // are 130 to 150, then the whole grid, then 75 to 85; the clamps keep them inside a
        // shorter list.
        const int n = g->rowCountShown();
        QStringList out = testsupport::differenzeDalRecordset(g, std::max(0, n - 20), n);
        out += testsupport::differenzeDalRecordset(g);
        out += testsupport::differenzeDalRecordset(g, n / 2, std::min(n, n / 2 + 10));
        return out;
    }
};

} // namespace

TEST_F(ListeCelle, OgniCellaDelleDueListeEIlValoreDelRecordsetDopoOgniCambiamento)
{
    archivio();
    // The list is built before the first pass, so both windows are open from the start and the
    // second waits while the first goes through its steps. The casts give both elements one type.
    for (ListaPratiche *w : {static_cast<ListaPratiche *>(apriLista<frmListInc>()),
                             static_cast<ListaPratiche *>(apriLista<frmListIncGiac>())}) {
        SCOPED_TRACE(w->metaObject()->className());
        DataControl *dc = w->DataList;
        ASSERT_GT(w->DBGrid1->rowCountShown(), 64) << "fewer rows than a block";
        EXPECT_EQ(differenze(w), QStringList());

        // The dossier of a row stored by another recordset, as the dossier
        // window stores it while the list stays open: the rows around it
        // were shown before, and are shown again first.
        auto cambia = [&](int riga, const QVariantMap &valori) {
            Recordset *rs = dc->recordset();
            // A row index holds just for this list's order, so the key is taken before the edit
            // and finds the same dossier in the other recordset.
            const QVariant id = rs->valueAt(riga, rs->fieldIndex("IdPratica"));
            EXPECT_EQ(testsupport::differenzeDalRecordset(w->DBGrid1, riga - 3, riga + 3), QStringList());
            auto altro = dc->database()->openRecordset(QStringLiteral("Pratica"));
            ASSERT_TRUE(altro->findFirst(QStringLiteral("[IdPratica] = ?"), {id}));
            altro->edit();
            for (auto it = valori.begin(); it != valori.end(); ++it)
                altro->setValue(it.key(), it.value());
            altro->update();
            // No refresh is asked for between the update and this reading: the grid has to agree
            // with its recordset without one.
            const QStringList dopo = testsupport::differenzeDalRecordset(w->DBGrid1, riga - 3, riga + 3);
            EXPECT_EQ(dopo, QStringList());
        };
        // The steps run in this order and build on each other: the deletion, the sort and the
        // search meet the rows left by the earlier edits. The lambdas hold references to this
        // pass's variables and are used within it.
        const std::vector<std::pair<const char *, std::function<void()>>> passi = {
            {"modifica oltre il primo blocco",
             [&] {
                 cambia(70, {{"Marca", QString::fromUtf8("CITROËN")},
                             {"Modello", QStringLiteral("C'È ANCHE L'APOSTROFO")},
                             {"PrezzoAcquisto", QVariant::fromValue(Currency::fromRaw(123456789012345))},
                             {"DataCarico", QVariant()},
                             {"IntCognome", QVariant()}});
             }},
            {"modifica sul confine dei blocchi",
             [&] {
                 // Each edit reads three rows either side, so the bounds 60 to 66 and 61 to 67
                 // both straddle the boundary.
                 cambia(63, {{"Fornitore", QString::fromUtf8("ÉLAN D'ÎLE")},
                             {"DataVendita", QDate(2025, 2, 28)}});
                 cambia(64, {{"NumReg", QVariant()}, {"PrezzoEsposto", QVariant::fromValue(Currency())}});
             }},
            {"nuova pratica",
             [&] {
                 Recordset *rs = dc->recordset();
                 rs->addNew();
                 rs->setValue("NumRif", 5000);
                 rs->setValue("Marca", QString::fromUtf8("ŠKODA"));
                 rs->setValue("IntCognome", QString::fromUtf8("NICOLÒ"));
                 rs->setValue("DataCarico", QDate(2026, 12, 15));
                 rs->setValue("Venduta", false);
                 rs->update();
                 dc->refresh();
             }},
            {"eliminata",
             [&] {
                 dc->recordset()->setAbsolutePosition(100);
                 dc->reposition();
                 ASSERT_TRUE(dc->remove());
                 dc->moveAfterDelete();
             }},
            {"letta di nuovo", [&] { dc->refresh(); }},
            {"ordine di una colonna",
             [&] {
                 // Emitting the signal runs the connected slots as a header click would, with no
                 // mouse position to work out.
                 Q_EMIT w->DBGrid1->horizontalHeader()->sectionClicked(3); /* Marca */
             }},
            {"ricerca",
             [&] {
                 // The column button comes first, then the text, then Return, as a user would do
                 // it; differenze() counts the rows again, whatever the search leaves.
                 w->Command(6)->click(); // Marca
                 w->RicercaTxt->setText(QStringLiteral("CIT"));
                 QTest::keyClick(w->RicercaTxt, Qt::Key_Return);
             }},
        };
        for (const auto &[nome, passo] : passi) {
            SCOPED_TRACE(nome);
            passo();
            EXPECT_EQ(differenze(w), QStringList());
        }
        w->close();
    }
}
