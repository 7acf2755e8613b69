// The certificate layout editor: the drag held inside the surface, the
// grab point kept under the pointer, positions stored and read back, the
// failure of "Salva" told, "Stampa" without the button bar, long captions
// shown whole.
#include <QDir>
#include <QMouseEvent>

#include "FormsTestUtil.h"
#include "LayoutCertificato.h"
#include "PrintLayoutChecks.h"
#include "Printer.h"
#include "frmUtility.h"
#include "frmUtility1.h"

using namespace formstest;

TEST(LayoutTrascina, TheLabelStaysInsideTheSurface)
{
    const QSize finestra(15255, 12690);
    const QSize etichetta(1905, 255);
    const struct {
        QPoint posizione, mouse, grab;
        QPoint atteso;
        const char *caso;
    } casi[] = {
        {{480, 3690}, {400, 200}, {300, 100}, {580, 3790}, "the grab point stays under the pointer"},
        {{480, 3690}, {-2000, 100}, {300, 100}, {0, 3690}, "past the left edge"},
        {{480, 300}, {300, -900}, {300, 100}, {480, 0}, "past the top edge"},
        {{14000, 3690}, {3000, 100}, {300, 100}, {15255 - 1905, 3690}, "past the right edge"},
        {{480, 12000}, {300, 2000}, {300, 100}, {480, 12690 - 255}, "past the bottom edge"},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, "at the corner"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(layout::trascina(c.posizione, etichetta, c.mouse, c.grab, finestra, 0), c.atteso) << c.caso;
    // frmUtility1 is shorter; a margin keeps room at the edges.
    EXPECT_EQ(layout::trascina({480, 10000}, etichetta, {300, 5000}, {300, 100}, {15255, 10815}, 0),
              QPoint(480, 10815 - 255));
    EXPECT_EQ(layout::trascina({14000, 100}, etichetta, {3000, 0}, {0, 0}, finestra, 60),
              QPoint(15255 - 1905 - 60, 100));
    // A label as large as the surface does not move.
    EXPECT_EQ(layout::trascina({10, 10}, QSize(15255, 255), {500, 0}, {0, 0}, finestra, 0), QPoint(10, 10));
}

TEST(LayoutTrascina, HalvesRoundToTheEvenNeighbour)
{
    EXPECT_EQ(layout::arrotonda(100.5), 100);
    EXPECT_EQ(layout::arrotonda(101.5), 102);
    EXPECT_EQ(layout::arrotonda(99.4), 99);
    EXPECT_EQ(layout::arrotonda(-0.5), 0);
}

class Layout : public FormsTest
{
protected:
    static void premi(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)), b, b, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void muovi(QWidget *w, QPoint p, Qt::MouseButtons b)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, b,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static QStringList valori()
    {
        QStringList v;
        for (int i = 0; i <= 22; ++i)
            v << QStringLiteral("v%1").arg(i);
        return v;
    }
};

TEST_F(Layout, DragOnlyWithTheLeftButtonAlone)
{
    frmUtility *u = form<frmUtility>();
    ASSERT_TRUE(u->mostraRichiesta(valori()));
    QLabel *l = u->Label(9);
    const QPoint prima = l->pos();
    premi(l, QPoint(20, 6));
    muovi(l, QPoint(30, 10), Qt::NoButton);
    muovi(l, QPoint(30, 10), Qt::RightButton);
    muovi(l, QPoint(30, 10), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(l->pos(), prima);
    muovi(l, QPoint(30, 10), Qt::LeftButton);
    EXPECT_EQ(l->pos(), prima + QPoint(10, 4));
    // Far beyond the right and bottom edges: touching them.
    muovi(l, QPoint(5000, 5000), Qt::LeftButton);
    EXPECT_EQ(l->geometry().right() + 1, u->superficie()->width());
    EXPECT_EQ(l->geometry().bottom() + 1, u->superficie()->height());
}

TEST_F(Layout, SaveAndReloadThePositionsOfEachTableAlone)
{
    frmUtility *u = form<frmUtility>();
    ASSERT_TRUE(u->mostraRichiesta(valori()));
    // The first opening made the row from the designed places.
    EXPECT_EQ(layout::leggiPosizioni("Flag"), layout::posizioniDisegno());
    u->posiziona(9, 4005, 600);
    u->posiziona(23, 9990, 1200);
    ASSERT_TRUE(u->Command1->isEnabled());
    u->Command1->click();
    EXPECT_TRUE(messages().isEmpty());
    const QList<layout::Posizione> salvate = layout::leggiPosizioni("Flag");
    EXPECT_EQ(salvate[8], (layout::Posizione{4005, 600})); // Label9 is the ninth in the working order
    EXPECT_EQ(salvate[22], (layout::Posizione{9990, 1200}));
    {
        auto rs = Database::open("Coordinate.mdb")->openRecordset("Flag", RecordsetType::Snapshot);
        EXPECT_EQ(rs->value("CodiceFiscx").toDouble(), 4005.0);
        EXPECT_EQ(rs->value("CodiceFiscY").toDouble(), 600.0);
        EXPECT_EQ(rs->recordCount(), 1);
    }
    // Flag1 is untouched.
    EXPECT_EQ(layout::leggiPosizioni("Flag1"), layout::posizioniDisegno());

    // Closed without "Salva", a drag is lost; opened again, the stored places.
    u->posiziona(9, 100, 100);
    u->Command2->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmUtility>());
    frmUtility *di_nuovo = form<frmUtility>();
    ASSERT_TRUE(di_nuovo->mostraRichiesta(valori()));
    EXPECT_EQ(di_nuovo->Label(9)->pos(), QPoint(tw(600), tw(4005)));
    EXPECT_EQ(di_nuovo->Label(23)->pos(), QPoint(tw(1200), tw(9990)));
}

TEST_F(Layout, ASaveThatFailsSaysSo)
{
    frmUtility1 *u = form<frmUtility1>();
    ASSERT_TRUE(u->mostraRichiesta(valori()));
    // The database file turned into something that cannot be opened.
    Database::closeAll();
    const QString file = Database::filePath("Coordinate.mdb");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    u->posiziona(9, 4005, 600);
    EXPECT_FALSE(u->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("Posizioni non salvate: ")) << messages()[0].text.toStdString();
    EXPECT_TRUE(u->isVisible());
}

TEST_F(Layout, StampaPrintsTheSurfaceWithoutTheButtonBar)
{
    ScopedPrintRecorder rec;
    frmUtility *u = form<frmUtility>();
    ASSERT_TRUE(u->mostraRichiesta(valori()));
    u->Command3->click();
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_TRUE(rec.jobs()[0].ended);
    ASSERT_EQ(rec.items().size(), 1);
    EXPECT_EQ(rec.items()[0].kind, PrintItem::Picture);
    EXPECT_EQ(rec.items()[0].pictureSize, u->superficie()->size());
    EXPECT_TRUE(u->Picture1->isVisible());
    EXPECT_EQ(layout::leggiPosizioni("Flag"), layout::posizioniDisegno());
}

// The picture printed is the surface as shown: a long caption takes more
// lines below its place, a word wider than its label widens it (a label
// aligned to the right keeps the end of its text where it was put), and the
// places the operator gave are what "Salva" stores.
TEST_F(Layout, ALongCaptionShowsWholeAndThePlacesStay)
{
    frmUtility *u = form<frmUtility>();
    QStringList v = valori();
    v[5] = QStringLiteral("Società in accomandita semplice di Rossi Mario e figli dell'Alto Sangro");
    v[3] = QStringLiteral("Dell'Acqua Sforza Visconti di Modrone Castelbarco Sant'Ambrogio della Gherardesca "
                          "Sanseverino di Bisignano");
    v[17] = QStringLiteral("dellacqua.giovanni.battista@autotrasportisangro.it");
    ASSERT_TRUE(u->mostraRichiesta(v));
    EXPECT_EQ(testsupport::etichetteTagliate(u->superficie()), QStringList());
    const auto disegno = [](int label) {
        for (const layout::Etichetta &e : layout::etichette())
            if (e.label == label)
                return e;
        return layout::Etichetta{};
    };
    struct Caso {
        int label;
        const char *caso;
        bool piuAlta, piuLarga;
    } casi[] = {
        {6, "a company's name in a narrow label on the right", true, false},
        {5, "a surname longer than its line", true, false},
        {19, "one word wider than its label on the right", false, true},
        {9, "a short value", false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.caso);
        const layout::Etichetta e = disegno(c.label);
        const QRect r = u->Label(c.label)->geometry();
        EXPECT_EQ(r.top(), tw(e.top));
        EXPECT_EQ(r.height() > tw(e.height), c.piuAlta);
        EXPECT_EQ(r.width() > tw(e.width), c.piuLarga);
        // The end of a text aligned to the right stays where it was put.
        EXPECT_EQ(e.destra ? r.right() : r.left(), e.destra ? tw(e.left) + tw(e.width) - 1 : tw(e.left));
    }
    EXPECT_EQ(u->posizioni(), layout::posizioniDisegno());
    // Shown again with short values, each label has its designed size again.
    ASSERT_TRUE(u->mostraRichiesta(valori()));
    EXPECT_EQ(u->Label(19)->geometry(), QRect(tw(9960), tw(4680), tw(1365), tw(255)));
    EXPECT_EQ(u->posizioni(), layout::posizioniDisegno());
    u->Command1->click();
    EXPECT_EQ(layout::leggiPosizioni("Flag"), layout::posizioniDisegno());
}
