// The dossier window's two buttons write the list's rows from the boxes on
// screen and say what happened.
#include <QComboBox>
#include <QPushButton>

#include "Esenzione.h"
#include "PraticaTestUtil.h"
#include "SuspensionTables.h"

using namespace praticatest;
using namespace esenzione;

namespace {

// Checks Command(8), the purchase, and Command(15), the sale, by reading rows back through
// leggiRighe, keyed by year and four-month period.
class DossierButtons : public PraticaTest
{
protected:
    void SetUp() override
    {
        // Declared ahead of the base SetUp, so the suspension tables are already known when the
        // fixture prepares its data.
        declareSuspensionTables();
        PraticaTest::SetUp();
    }
};

} // namespace

TEST_F(DossierButtons, PurchaseAndSaleButtonsStoreTheRowsOfTheBoxesOnScreen)
{
    const QVariant id = addPratica({{"Targa", "AB123CD"}});
    frmPratica *w = apri(id);
    ASSERT_TRUE(w->Command(8)->isEnabled());
    ASSERT_TRUE(w->Command(15)->isEnabled());
    // Typed with spaces on purpose: the stored row must hold AB123CD.
    w->txtFields(27)->setText("AB 123 CD");
    w->txtFields(72)->setText("31/08/2026");
    w->txtFields(60)->setText("02/05/2026");
    w->Combo(1)->setCurrentText("AV");
    w->Command(8)->click();
    ASSERT_EQ(testsupport::messages().size(), 1) << messaggi();
    EXPECT_EQ(testsupport::messages()[0].text, QStringLiteral("Pratica memorizzata correttamente"));
    // The period end 31/08/2026 closes May to August, so the purchase is looked up under period 2
    // of 2026.
    auto righe = leggiRighe({"2026", "2"});
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0].targa.toString(), "AB123CD");
    EXPECT_EQ(righe[0].categoria1.toString(), "AUTOVETTURA");

    // A sale whose period end is no period end is refused, and nothing is asked.
    testsupport::messages().clear();
    // 15/10/2026 closes no four-month period, whereas 31/12/2026 below closes the third.
    w->txtFields(88)->setText("15/10/2026");
    w->Command(15)->click();
    ASSERT_EQ(testsupport::messages().size(), 1) << messaggi();
    EXPECT_TRUE(testsupport::messages()[0].text.contains(QStringLiteral("non è stata scaricata")));
    w->txtFields(88)->setText("31/12/2026");
    w->txtFields(84)->setText("20/10/2026");
    testsupport::messages().clear();
    // The answer is queued before the click because the question comes up while the click is still
    // running; the confirmation follows as the second message.
    testsupport::answerNext({vb::Yes});
    w->Command(15)->click();
    ASSERT_EQ(testsupport::messages().size(), 2) << messaggi();
    EXPECT_EQ(testsupport::messages()[0].title, QStringLiteral("Esenzione"));
    EXPECT_EQ(testsupport::messages()[1].text, QStringLiteral("Pratica scaricata correttamente"));
    righe = leggiRighe({"2026", "3"});
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0].operazione.toString(), "V");
}

TEST_F(DossierButtons, ADossierNotSavedIsRefusedAndNothingStored)
{
    const QVariant id = addPratica({{"Targa", "AB123CD"}});
    frmPratica *w = apri(id);
    // Leaves the saved dossier for a new one, so the refusal must come from the unsaved state,
    // even though a saved record has the same plate.
    w->nuovaPratica();
    w->txtFields(27)->setText("AB 123 CD");
    w->txtFields(72)->setText("31/08/2026");
    w->txtFields(88)->setText("31/12/2026");
    for (QPushButton *b : {w->Command(8), w->Command(15)}) {
        // Emptied for each button, so that the count of one belongs to that click alone.
        testsupport::messages().clear();
        b->click();
        ASSERT_EQ(testsupport::messages().size(), 1) << messaggi();
        EXPECT_EQ(testsupport::messages()[0].text,
                  QStringLiteral("Salvare la pratica prima di inserirla in esenzione !!!"));
    }
    // Period 2 is where the purchase would have landed, period 3 the sale.
    EXPECT_TRUE(leggiRighe({"2026", "2"}).isEmpty());
    EXPECT_TRUE(leggiRighe({"2026", "3"}).isEmpty());
}
