// temporary: screenshots
#include <QApplication>
#include <QScreen>
#include "ContabilitaTestUtil.h"
#include "DBGrid.h"
#include "Scadenziario.h"
#include "frmPrimaNota.h"
#include "frmClienti.h"
#include "frmFornitori.h"
#include "SSTab.h"
using namespace contabilitatest;
// The rows go in before form<>() is called for a window, so the pictures have data to show. The
// two schedule rows share Numero Registrazione 1 because they sit in different tables, Crediti and
// Debiti.
TEST_F(Contabilita, ZzSchermate)
{
    aggiungi("scadenze.mdb", "Crediti", {{"Numero Registrazione", 1}, {"Debitore", "ROSSI"}, {"Importo", 1234.56}, {"Scadenza", g(1, 4, 2024)}});
    aggiungi("scadenze.mdb", "Debiti", {{"Numero Registrazione", 1}, {"Debitore", "ROSSI"}, {"Importo", 10000}, {"Scadenza", g(1, 4, 2024)}});
    aggiungi("PrimaNota.mdb", "PrimaNota", {{"DataMovimento", g(1,4,2024)}, {"Nominativo", "ROSSI"}, {"Descrizione", "Acconto"}, {"Dare", 1234.56}, {"Avere", 10000}, {"CodCli", 1}});
    aggiungi("Clienti.mdb", "Clienti", {{"Cognome", "ROSSI"}, {"Nome", "MARIO"}});
    // The explicit initializer_list type gives three unrelated window classes one pointer type, so
    // one loop serves them. All three windows are obtained before the first is shown.
    for (auto *w : std::initializer_list<QWidget*>{form<frmScadenziarioAtt>(), form<frmScadenziarioPass>(), form<frmPrimaNota>()}) {
        // Events are pumped between show() and grab(), so that layout and data loading queued by
        // show() can run before the picture is taken. The object name becomes the file name, so it
        // must differ from window to window. save() creates no folders: /tmp/x has to exist
        // beforehand.
        w->show();
        testsupport::pump();
        w->grab().save(QStringLiteral("/tmp/x/%1.png").arg(w->objectName()));
    }
    auto *c = form<frmClienti>();
    c->show();
    testsupport::pump();
    c->grab().save("/tmp/x/clienti.png");
}
#include <QScrollArea>
#include <QScrollBar>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
TEST_F(Contabilita, ZzMisure)
{
    auto *c = form<frmClienti>();
    c->show();
    for (QSize s : {QSize(1000, 700), QSize(1280, 800)}) {
        // showNormal() comes before resize() because a maximized window would not keep the size
        // asked for.
        c->showNormal();
        c->resize(s);
        testsupport::pump();
        auto *area = c->findChild<QScrollArea *>();
        // hbar prints 1 or 0. Reading it beside the tab's minimum width and the viewport's width
        // tells whether the content had to scroll sideways at this size.
        printf("size %dx%d: min hint %d x %d; hbar %d; viewport %d\n", s.width(), s.height(), c->SSTab1->minimumSizeHint().width(),
               c->SSTab1->minimumSizeHint().height(), area->horizontalScrollBar()->isVisible(), area->viewport()->width());
        QGroupBox *gb = nullptr;
        for (auto *x : c->findChildren<QGroupBox *>()) if (x->title() == "DATI CLIENTE") gb = x;
        auto *g = static_cast<QGridLayout *>(gb->layout());
        // The minimum of a column is the widest minimumSizeHint of the widgets in it. A widget
        // spanning two columns is returned for both and counts in full in each; cells that are
        // empty or hold a nested layout add nothing.
        for (int col = 0; col < g->columnCount(); ++col) {
            int w = 0;
            for (int r = 0; r < g->rowCount(); ++r)
                if (auto *it = g->itemAtPosition(r, col); it && it->widget())
                    w = std::max(w, it->widget()->minimumSizeHint().width());
            // Row 1 stands for the whole column, since a grid column has one width in every row.
            printf("  col %d min %d actual %d\n", col, w, g->cellRect(1, col).width());
        }
        printf(" spacing %d margins %d\n", g->horizontalSpacing(), g->contentsMargins().left());
    }
}
TEST_F(Contabilita, ZzContabile)
{
    aggiungi("Clienti.mdb", "Clienti", {{"Cognome", "ROSSI"}, {"Nome", "MARIO"}});
    // One movement carries both CodCli and CodFor, so the same row serves the customer's and the
    // supplier's accounts tab. Both codes are written by hand as 1, not read back from the rows
    // added beside it.
    aggiungi("PrimaNota.mdb", "PrimaNota", {{"DataMovimento", g(1,4,2024)}, {"Nominativo", "ROSSI"}, {"Descrizione", "Acconto sulla fattura 12"}, {"Dare", 1234.56}, {"Avere", 10000}, {"CodCli", 1}, {"CodFor", 1}});
    aggiungi("Tabelle.mdb", "Fornitori", {{"Denominazione", "FORN SRL"}});
    auto *c = form<frmClienti>();
    c->show(); c->showNormal(); c->resize(1280, 800);
    // Changing the index moves the tab; click is then emitted by hand with the same index, so that
    // whatever is connected to it runs as well. The accounts tab is number 2 here and number 1 in
    // the suppliers' window.
    c->SSTab1->setCurrentIndex(2); emit c->SSTab1->click(2);
    testsupport::pump();
    c->grab().save("/tmp/x/clienti_contabile.png");
    auto *f = form<frmFornitori>();
    f->show(); f->showNormal(); f->resize(1280, 800);
    f->SSTab1->setCurrentIndex(1); emit f->SSTab1->click(1);
    testsupport::pump();
    f->grab().save("/tmp/x/fornitori_contabile.png");
}
TEST_F(Contabilita, ZzClienti)
{
    aggiungi("Clienti.mdb", "Clienti", {{"Cognome", "ROSSI"}, {"Nome", "MARIO"}, {"Denominazione", "ROSSI AUTO SRL"}, {"CFisc", "RSSMRA80A01H501U"}, {"Pec", "rossi@pec.it"}});
    auto *c = form<frmClienti>();
    for (QSize s : {QSize(1000, 700), QSize(1280, 800)}) {
        c->show(); c->showNormal(); c->resize(s);
        testsupport::pump();
        // The width is part of the name, giving clienti_1000.png and clienti_1280.png, so the
        // second pass does not overwrite the first.
        c->grab().save(QStringLiteral("/tmp/x/clienti_%1.png").arg(s.width()));
    }
}
