/*
 * Checks a focus tracker on line edits by moving the focus in a real, active window and reading
 * back what it leaves in each box: background colour, selection and cursor. The fixture builds the
 * window and registers three boxes with track(); the tests then move the focus through focus() or
 * a Tab key. The highlight follows the focus inside the window but survives the window losing
 * activation, and text is selected only in a box that was given a maximum length.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "EvidenziaCampo.h"

namespace {

QColor sfondo(QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

// A small window: three tracked boxes, a button and a combo box.
class EvidenziaCampoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        for (QLineEdit **b : {&a, &b40, &libero}) {
            *b = new QLineEdit(&window);
            layout->addWidget(*b);
        }
        // a and b40 get a maximum length; libero keeps QLineEdit's default and so stands for a box
        // without one.
        a->setMaxLength(10);
        a->setText("ABC");
        b40->setMaxLength(40);
        b40->setText("DODICI CARAT");
        libero->setText("SENZA LIMITE");
        button = new QPushButton("OK", &window);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        layout->addWidget(button);
        layout->addWidget(combo);
        evidenzia = new EvidenziaCampo(&window, EvidenziaCampo::azzurro());
        for (QLineEdit *box : {a, b40, libero})
            evidenzia->track(box);
        window.show();
        // Without an active window no widget has the focus, and the hasFocus() check in focus()
        // would fail.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A failed assertion in here ends only this helper, not the test that called it.
    void focus(QWidget *w, Qt::FocusReason reason = Qt::OtherFocusReason)
    {
        w->setFocus(reason);
        QApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
    }

    QWidget window;
    QLineEdit *a = nullptr, *b40 = nullptr, *libero = nullptr;
    QPushButton *button = nullptr;
    QComboBox *combo = nullptr;
    EvidenziaCampo *evidenzia = nullptr;
};

const QColor cyan(192, 255, 255);
const QColor white(255, 255, 255);

// The cyan highlight is where the focus is: whatever takes the focus from
// a highlighted box (a button, a combo box, a box not tracked, another
// tracked box) turns it white again.
TEST_F(EvidenziaCampoTest, HighlightFollowsTheFocus)
{
    auto *altro = new QLineEdit(&window);
    window.layout()->addWidget(altro);
    altro->show();
    const struct {
        const char *caso;
        QWidget *dopo;
        bool dopoAzzurro; // the control taking the focus is highlighted
    } casi[] = {
        {"button", button, false},
        {"combo box", combo, false},
        {"box not tracked", altro, false},
        {"tracked box", b40, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        focus(a);
        EXPECT_EQ(sfondo(a), cyan);
        EXPECT_EQ(evidenzia->remembered(), a);
        focus(c.dopo);
        EXPECT_EQ(sfondo(a), white);
        EXPECT_EQ(sfondo(c.dopo) == cyan, c.dopoAzzurro);
    }
    // A window left for another keeps its highlight, to show it on return.
    focus(a);
    // Only the active window changes here: a stays the focus widget of its own window, unlike in
    // the cases above.
    QWidget altra;
    altra.show();
    QApplication::setActiveWindow(&altra);
    QApplication::processEvents();
    EXPECT_EQ(sfondo(a), cyan);
}

TEST_F(EvidenziaCampoTest, SelectsUpToTheMaximumLengthWhateverWayTheFocusArrives)
{
    for (Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        SCOPED_TRACE(int(reason));
        // The focus must leave the box first, or setFocus() would change nothing and the selection
        // seen would be the previous round's.
        focus(button);
        focus(b40, reason);
        EXPECT_EQ(b40->selectedText(), "DODICI CARAT");
        EXPECT_EQ(b40->selectionStart(), 0);

        focus(button);
        focus(libero, reason);
        // QLineEdit selects its whole text by itself on Tab and Backtab, so for those reasons the
        // tracker has to undo that.
        EXPECT_FALSE(libero->hasSelectedText());
        EXPECT_EQ(libero->cursorPosition(), 0);
    }
}

TEST_F(EvidenziaCampoTest, TabKeyIntoABoxWithoutMaximumSelectsNothing)
{
    focus(b40);
    // Tab follows the order the boxes were made in, so b40 leads to libero.
    QTest::keyClick(b40, Qt::Key_Tab);
    ASSERT_TRUE(libero->hasFocus());
    EXPECT_EQ(sfondo(libero), cyan);
    EXPECT_FALSE(libero->hasSelectedText());
    EXPECT_EQ(sfondo(b40), white);
}

} // namespace
