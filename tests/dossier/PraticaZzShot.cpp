/*
 * Opens a stored dossier in its window, sizes it to 1500 by 820 and saves a picture of tabs 0 to 4
 * under /tmp; it asserts nothing.
 */
#include "PraticaTestUtil.h"
using namespace praticatest;
TEST_F(PraticaTest, ZzShot)
{
    const QVariant id = addPratica({{"NumRif", 12}, {"Targa", "AB123CD"}, {"Marca", "FIAT"}});
    frmPratica *w = apri(id);
    w->setWindowState(Qt::WindowNoState);
    w->resize(1500, 820);
    for (int i = 0; i < 5; ++i) {
        w->SSTab1()->setCurrentIndex(i);
        testsupport::pump();
        w->grab().save(QStringLiteral("/tmp/pratica_tab%1.png").arg(i));
    }
    std::printf("min %d x %d\n", w->minimumSizeHint().width(), w->minimumSizeHint().height());
}
