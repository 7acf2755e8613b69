// The wait for the print service: the operator's clicks and keys that come
// while it lasts are dropped, not held back to run once it is over, so a
// print button pressed again during a job prints nothing more; a window
// that answers during the wait (a printout's "Annulla") is answered at once.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

#include "PrintWait.h"

namespace {

// A window with a print button that counts its prints.
struct Finestra {
    QWidget window;
    QPushButton *stampa = new QPushButton(QStringLiteral("Stampa"), &window);
    int stampe = 0;
    Finestra()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(stampa);
        QObject::connect(stampa, &QPushButton::clicked, stampa, [this] { ++stampe; });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        stampa->setFocus();
    }
};

struct Gesto {
    const char *nome;
    std::function<void(QPushButton *)> fai;
};

const Gesto gesti[] = {
    {"un clic sul pulsante", [](QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }},
    {"un clic che arriva dal sistema alla finestra",
     [](QPushButton *b) {
         QTest::mouseClick(b->window()->windowHandle(), Qt::LeftButton, {},
                           b->mapTo(b->window(), b->rect().center()));
     }},
    {"la barra spaziatrice", [](QPushButton *b) { QTest::keyClick(b, Qt::Key_Space); }},
    {"la barra dal sistema",
     [](QPushButton *b) { QTest::keyClick(b->window()->windowHandle(), Qt::Key_Space); }},
};

} // namespace

TEST(AttesaStampa, UnGestoDuranteLAttesaNonStampaNulla)
{
    for (const Gesto &g : gesti) {
        SCOPED_TRACE(g.nome);
        Finestra f;
        // The gesture works outside a wait.
        g.fai(f.stampa);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.stampe, 1);
        {
            PrintWait attesa(QStringLiteral("Attendere: invio della stampa…"), 0);
            // The gesture comes while the service is awaited, twice.
            QTimer::singleShot(0, f.stampa, [&] { g.fai(f.stampa); });
            attesa.tick();
            g.fai(f.stampa);
            attesa.tick();
            EXPECT_EQ(f.stampe, 1);
        }
        // Nothing of it runs once the wait is over.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.stampe, 1);
        g.fai(f.stampa);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.stampe, 2);
    }
}

TEST(AttesaStampa, LAnnullaDiUnaStampaInCorsoRispondeSubito)
{
    Finestra f;
    QDialog avanzamento;
    auto *annulla = new QPushButton(QStringLiteral("Annulla"), &avanzamento);
    bool annullata = false;
    QObject::connect(annulla, &QPushButton::clicked, &avanzamento, [&] { annullata = true; });
    PrintWait::rispondeDuranteLaStampa(&avanzamento);
    avanzamento.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&avanzamento));
    PrintWait attesa(QStringLiteral("Attendere: invio della stampa…"), 0);
    QTimer::singleShot(0, annulla, [&] {
        QTest::mouseClick(annulla, Qt::LeftButton);
        QTest::mouseClick(f.stampa, Qt::LeftButton);
    });
    attesa.tick();
    EXPECT_TRUE(annullata);
    EXPECT_EQ(f.stampe, 0);
}
