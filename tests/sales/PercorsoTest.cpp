// A walk through each window as the operator meets it: opened at its own
// size, at 1280x800 and maximised, typing with Shift and accents; the
// windows are saved as pictures when RUK_SCREENS names a folder.
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTest>

#include "SSTab.h"
#include "SalesTestUtil.h"
#include "frmAutoNoleggio.h"
#include "frmElencoPratiche.h"
#include "frmPraticaNolo.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"
#include "frmVeicoli.h"

using namespace salestest;

namespace {

class Percorso : public SalesTest
{
protected:
    static void foto(QWidget *w, const QString &nome)
    {
        testsupport::pump();
        const QByteArray cartella = qgetenv("RUK_SCREENS");
        if (!cartella.isEmpty())
            w->grab().save(QString::fromLocal8Bit(cartella) + QLatin1Char('/') + nome +
                           QStringLiteral(".png"));
    }
    // Normal size, 1280x800, maximised: every box stays inside the window.
    static void treMisure(QWidget *w, const QString &nome)
    {
        w->showNormal();
        foto(w, nome + QStringLiteral("_normale"));
        w->resize(1280, 800);
        foto(w, nome + QStringLiteral("_1280x800"));
        w->showMaximized();
        foto(w, nome + QStringLiteral("_massimizzata"));
        for (QLineEdit *b : w->findChildren<QLineEdit *>()) {
            if (b->isVisible()) {
                EXPECT_TRUE(w->rect().contains(b->mapTo(w, QPoint(0, 0)))) << b->objectName().toStdString();
            }
        }
    }
};

TEST_F(Percorso, EachWindowAsTheOperatorMeetsIt)
{
    frmPraticaNolo *n = form<frmPraticaNolo>();
    ASSERT_TRUE(n->nuovaLettera());
    n->show();
    n->txtFields(10)->setFocus();
    QTest::keyClicks(n->txtFields(10), QStringLiteral("D'AMICO"), Qt::ShiftModifier);
    n->txtFields(10)->insert(QStringLiteral(" Àlvaro"));
    QTest::keyClicks(n->txtFields(2), QStringLiteral("Agenzia dell'Aquila"));
    n->txtFields(2)->insert(QStringLiteral(" è aperta"));
    treMisure(n, QStringLiteral("noleggio_locatario"));
    n->SSTab1->setTab(2);
    n->txtFields(58)->setText(QStringLiteral("1500.50"));
    n->SSTab1->setTab(1);
    n->SSTab1->setTab(2);
    foto(n, QStringLiteral("noleggio_dati"));
    EXPECT_EQ(n->txtFields(58)->text(), QStringLiteral("1.500,50"));
    ASSERT_TRUE(n->salva());

    frmElencoPratiche *l = form<frmElencoPratiche>();
    treMisure(l, QStringLiteral("elenco_noleggio"));
    l->sceltaChiave(7);
    foto(l, QStringLiteral("elenco_ricerca"));

    frmVeicoli *v = form<frmVeicoli>();
    v->show();
    v->cmdInserisci->click();
    QTest::keyClicks(v->txtFields(0), QStringLiteral("CITRO"), Qt::ShiftModifier);
    v->txtFields(0)->insert(QStringLiteral("ËN"));
    foto(v, QStringLiteral("veicoli"));
    ASSERT_TRUE(v->salva());

    frmPreventivi *p = form<frmPreventivi>();
    treMisure(p, QStringLiteral("preventivi"));
    p->cmdInserisci->click();
    QTest::keyClicks(p->txtFields(0), QStringLiteral("Niccol"));
    p->txtFields(0)->insert(QStringLiteral("ò Dell'Orto"));
    p->SSTAB1->setTab(1);
    foto(p, QStringLiteral("preventivi_descrizioni"));

    // The picture stays in view on both tabs and hides no box.
    for (int scheda : {0, 1}) {
        p->SSTAB1->setTab(scheda);
        testsupport::pump();
        QWidget *sotto = p->Picture2->parentWidget();
        for (QWidget *b : p->SSTAB1->page(scheda)->findChildren<QWidget *>()) {
            if (!b->isVisible() || (!qobject_cast<QLineEdit *>(b) && !qobject_cast<QPlainTextEdit *>(b) &&
                                    !qobject_cast<QLabel *>(b)))
                continue;
            const QRect r(b->mapTo(sotto, QPoint(0, 0)), b->size());
            EXPECT_FALSE(r.intersects(p->Picture2->geometry())) << scheda << b->objectName().toStdString();
        }
    }

    frmTrasporto *t = form<frmTrasporto>();
    treMisure(t, QStringLiteral("trasporto"));

    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    a->show();
    foto(a, QStringLiteral("auto_noleggio"));
}

// Below 1280x800 the rental and quotes windows scroll: every box can be
// brought into view and keeps its size, and the rental buttons stay in sight.
TEST_F(Percorso, SmallScreensScrollTheBoxesIntoView)
{
    frmPraticaNolo *n = form<frmPraticaNolo>();
    ASSERT_TRUE(n->nuovaLettera());
    frmPreventivi *p = form<frmPreventivi>();
    const struct {
        Form *finestra;
        const char *nome;
        QWidget *pulsante; // must stay in sight without scrolling; nullptr: none
    } casi[] = {{n, "noleggio", n->cmdAggiorna}, {p, "preventivi", nullptr}};
    for (const auto &c : casi) {
        Form *w = c.finestra;
        w->showNormal();
        const QSize normale = w->size();
        w->resize(800, 500);
        foto(w, QString::fromLatin1(c.nome) + QStringLiteral("_800x500"));
        auto *area = w->findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr) << c.nome;
        EXPECT_GT(area->horizontalScrollBar()->maximum(), 0) << c.nome;
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << c.nome;
        if (c.pulsante) {
            EXPECT_TRUE(c.pulsante->isVisible()) << c.nome;
            EXPECT_TRUE(w->rect().contains(QRect(c.pulsante->mapTo(w, QPoint(0, 0)), c.pulsante->size())))
                << c.nome;
        }
        // Each box lies whole inside the scrolled contents, and focusing it
        // scrolls its text into view.
        QWidget *contenuto = area->widget();
        for (QLineEdit *b : contenuto->findChildren<QLineEdit *>()) {
            if (!b->isVisible())
                continue;
            const std::string nome = c.nome + std::string(" ") + b->objectName().toStdString();
            EXPECT_TRUE(contenuto->rect().contains(QRect(b->mapTo(contenuto, QPoint(0, 0)), b->size())))
                << nome;
            EXPECT_GE(b->height(), 18) << nome;
            area->ensureWidgetVisible(b, 0, 0);
            const QPoint inizio = b->mapTo(area->viewport(), QPoint(2, b->height() / 2));
            EXPECT_TRUE(area->viewport()->rect().contains(inizio)) << nome;
        }
        // Back at its own size nothing needs scrolling.
        w->resize(normale);
        testsupport::pump();
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << c.nome;
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << c.nome;
    }
}

} // namespace
