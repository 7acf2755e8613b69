// A button painted from its kept picture looks as the style draws a plain
// push button, through a run of states (a picture kept for one state never
// shows for another) and on any background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <functional>

#include "PulsanteCopiato.h"
#include "TestSupport.h"

namespace {

// What the window shows where `b` is.
QImage aspetto(QWidget *finestra, QWidget *b)
{
    testsupport::pump();
    return finestra->grab(QRect(b->mapTo(finestra, QPoint(0, 0)), b->size())).toImage();
}

} // namespace

TEST(PulsanteCopiato, LooksAsAPlainButtonInEveryStateAndOnAnyBackground)
{
    QPixmap trama(8, 8);
    trama.fill(QColor(0xD4, 0xD0, 0xC8));
    {
        QPainter p(&trama);
        p.fillRect(0, 0, 4, 4, QColor(0x80, 0x00, 0x00));
    }
    const struct {
        const char *nome;
        QBrush brush;
    } fondi[] = {
        {"tinta unita", QColor(0xC0, 0xFF, 0xC0)},
        {"figura", QBrush(trama)},
    };
    // Each step is taken on both buttons, one after the other.
    const struct {
        const char *nome;
        std::function<void(QPushButton *)> passo;
    } passi[] = {
        {"a riposo", [](QPushButton *) {}},
        {"premuto", [](QPushButton *b) { b->setDown(true); }},
        {"rilasciato", [](QPushButton *b) { b->setDown(false); }},
        {"disattivato", [](QPushButton *b) { b->setEnabled(false); }},
        {"riattivato", [](QPushButton *b) { b->setEnabled(true); }},
        {"predefinito", [](QPushButton *b) { b->setDefault(true); }},
        {"scelto",
         [](QPushButton *b) {
             b->setCheckable(true);
             b->setChecked(true);
         }},
        {"didascalia lunga",
         [](QPushButton *b) {
             b->setText(QStringLiteral("DELL'ORTO SANT'AGATA DE' GOTI - CITROËN € 1.234.567,89"));
         }},
        {"senza figura", [](QPushButton *b) { b->setIcon(QIcon()); }},
        {"col fuoco",
         [](QPushButton *b) {
             b->setFocusPolicy(Qt::StrongFocus);
             b->setFocus(Qt::TabFocusReason);
         }},
    };
    for (const auto &f : fondi) {
        SCOPED_TRACE(f.nome);
        QWidget finestra;
        QPalette pal = finestra.palette();
        pal.setBrush(QPalette::Window, f.brush);
        finestra.setPalette(pal);
        finestra.setAutoFillBackground(true);
        finestra.resize(700, 120);
        auto *barra = new QWidget(&finestra); // paints nothing of its own, as a list's bar
        barra->setGeometry(5, 5, 690, 110);
        const QIcon figura = finestra.style()->standardIcon(QStyle::SP_TrashIcon);
        QPushButton *semplice = new QPushButton(figura, QStringLiteral("Visualizza"), barra);
        QPushButton *copiato = new PulsanteCopiato(figura, QStringLiteral("Visualizza"), barra);
        QFont grassetto = barra->font(); // not the application's: the picture's painter must take it
        grassetto.setBold(true);
        grassetto.setPointSizeF(11.5);
        for (QPushButton *b : {semplice, copiato}) {
            b->setIconSize(QSize(32, 32));
            b->setFont(grassetto);
            b->setAutoDefault(true);
            b->setFocusPolicy(Qt::NoFocus); // the focus only where a step puts it
            // one at a time on the same spot: the style's drawing may depend on it
            b->setGeometry(3, 3, 330, 46);
        }
        copiato->hide();
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));

        for (const auto &p : passi) {
            SCOPED_TRACE(p.nome);
            copiato->hide();
            semplice->show();
            p.passo(semplice);
            const QImage attesa = aspetto(&finestra, semplice);
            semplice->hide();
            copiato->show();
            p.passo(copiato);
            // drawn and kept, or copied from a picture kept before
            EXPECT_EQ(aspetto(&finestra, copiato), attesa);
            copiato->update();
            EXPECT_EQ(aspetto(&finestra, copiato), attesa);
        }
    }
}
