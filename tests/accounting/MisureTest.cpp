// The account statement at the registers' normal size: its grid uses the
// page's width and shows every column whole.
#include <QHeaderView>
#include <QScrollBar>

#include "ContabilitaTestUtil.h"
#include "DBGrid.h"
#include "SSTab.h"
#include "SchedaContabile.h"
#include "frmClienti.h"
#include "frmFornitori.h"

using namespace contabilitatest;

namespace {

// Every column lies inside the viewport and is wide enough for its heading
// and its cells.
void colonneVisibili(DBGrid *g)
{
    // A visible scroll bar would mean the columns together are wider than the viewport, so the
    // per-column checks below start from a grid that needs no scrolling.
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    const QFontMetrics fm = g->fontMetrics();
    for (int c = 0; c < g->columnCount(); ++c) {
        SCOPED_TRACE(g->columns().at(c).caption.toStdString());
        EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width());
        const QString titolo = g->model()->headerData(c, Qt::Horizontal).toString();
        // Six pixels beyond the heading's text are required as margin, and the cells in the loop
        // below must meet the same limit. The widest text of a column therefore sets its least
        // width.
        EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(titolo) + 6);
        for (int r = 0; r < g->rowCountShown(); ++r)
            EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(g->cellText(r, c)) + 6)
                << g->cellText(r, c).toStdString();
    }
}

} // namespace

TEST_F(Contabilita, StatementGridsShowEveryColumnAtNormalSize)
{
    addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "L'AUTO SRL"}});
    addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'AMICO"}, {"Nome", "NICOLÒ"}});
    // Every movement carries both keys, so the one supplier and the one customer each show the
    // same 30 rows. The amounts have seven digits before the comma to make the columns work for
    // their width.
    for (int i = 0; i < 30; ++i)
        addRow("PrimaNota.mdb", "PrimaNota",
               {{"CodFor", 1},
                {"CodCli", 1},
                {"DataMovimento", g(28, 12, 2024)},
                {"Descrizione", QStringLiteral("Saldo fattura %1").arg(i)},
                {"Dare", 1234567.89},
                {"Avere", 9876543.21}});
    frmFornitori *f = form<frmFornitori>();
    frmClienti *c = form<frmClienti>();
    const struct {
        const char *nome;
        Form *finestra;
        SSTab *schede;
        int tab;
    } casi[] = {{"supplier", f, f->SSTab1, 1}, {"customer", c, c->SSTab1, 2}};
    for (const auto &k : casi) {
        // Both sizes are tried on the same open window before it is unloaded, so the second pass
        // measures a grid laid out again after a resize.
        for (const QSize misura : {QSize(1280, 800), QSize(tw(15000), tw(10500))}) {
            SCOPED_TRACE(std::string(k.nome) + " " + std::to_string(misura.width()));
            k.finestra->show();
            k.finestra->showNormal();
            k.finestra->resize(misura);
            k.schede->setTab(k.tab);
            testsupport::pump();
            SchedaContabile *s = k.finestra->findChild<SchedaContabile *>();
            ASSERT_NE(s, nullptr);
            // With no rows the cell loop in colonneVisibili would pass without measuring anything,
            // so the count is settled first.
            ASSERT_EQ(s->DBGrid2->rowCountShown(), 30);
            colonneVisibili(s->DBGrid2);
            // The boxes stand beside the grid, inside the page.
            EXPECT_GE(s->txtFields(28)->mapTo(s, QPoint()).x(), s->DBGrid2->geometry().right());
            // The right edge of the box is mapped to window coordinates, since the box sits inside
            // nested pages and its own x would say nothing about the window.
            EXPECT_LE(s->txtFields(28)->mapTo(k.finestra, QPoint(s->txtFields(28)->width(), 0)).x(),
                      k.finestra->width());
        }
        k.finestra->unload();
        testsupport::pump();
    }
}
