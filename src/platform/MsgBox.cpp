/*
 * Shows modal message and input boxes with Italian buttons and keeps the state of the hourglass
 * pointer. The style number packs three choices: the low three bits pick the buttons, bits 4 to 6
 * the icon, bits 8 and 9 the default button. An installed answerer is asked first and replaces the
 * box; with neither an answerer nor a widgets application, a fixed answer comes back. The
 * yes-or-no helpers go through MsgBox and so follow the same path.
 */
#include "MsgBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

namespace {

MsgAnswerer g_answerer;
InputAnswerer g_inputAnswerer;
// The state last asked for, recorded even without a GUI so that hourglassShown still answers.
bool g_hourglass = false;
// Whether setHourglass has a wait cursor on Qt's override stack; it keeps pushes and restores in
// pairs.
bool g_cursorPushed = false;

const QString kAppTitle = QStringLiteral("Ruk");

bool haveGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

struct ButtonSpec {
    const char *text;
    int result;
    QMessageBox::ButtonRole role;
};

// The order of the entries matters: MsgBox picks the default button by position and turns the
// clicked button into its result by the same index.
QList<ButtonSpec> buttonsFor(int style)
{
    switch (style & 7) {
    case vb::OKCancel:
        return {{"&OK", vb::OK, QMessageBox::AcceptRole}, {"&Annulla", vb::Cancel, QMessageBox::RejectRole}};
    case vb::AbortRetryIgnore:
        return {{"&Interrompi", vb::Abort, QMessageBox::RejectRole},
                {"&Riprova", vb::Retry, QMessageBox::AcceptRole},
                {"I&gnora", vb::Ignore, QMessageBox::AcceptRole}};
    case vb::YesNoCancel:
        return {{"&Sì", vb::Yes, QMessageBox::YesRole},
                {"&No", vb::No, QMessageBox::NoRole},
                {"&Annulla", vb::Cancel, QMessageBox::RejectRole}};
    case vb::YesNo:
        return {{"&Sì", vb::Yes, QMessageBox::YesRole}, {"&No", vb::No, QMessageBox::NoRole}};
    case vb::RetryCancel:
        return {{"&Riprova", vb::Retry, QMessageBox::AcceptRole},
                {"&Annulla", vb::Cancel, QMessageBox::RejectRole}};
    default:
        return {{"&OK", vb::OK, QMessageBox::AcceptRole}};
    }
}

QMessageBox::Icon iconFor(int style)
{
    // The mask keeps bits 4 to 6: YesNo 4 + Question 32 + DefaultButton2 256 is 292, and 292 &
    // 0x70 is 32, the question icon.
    switch (style & 0x70) {
    case vb::Critical:
        return QMessageBox::Critical;
    case vb::Question:
        return QMessageBox::Question;
    case vb::Exclamation:
        return QMessageBox::Warning;
    case vb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// While a box waits for the operator the pointer is the arrow, and the
// hourglass comes back afterwards.
struct ArrowWhileAsking {
    ArrowWhileAsking()
    {
        if (haveGui())
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // Pops just the arrow, so a wait cursor pushed earlier shows again.
    ~ArrowWhileAsking()
    {
        if (haveGui())
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking &) = delete;
    ArrowWhileAsking &operator=(const ArrowWhileAsking &) = delete;
};

} // namespace

int MsgBox(const QString &text, int style, const QString &title)
{
    const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    QWidget *sopra = widgets ? QApplication::activeWindow() : nullptr;
    if (g_answerer)
        return g_answerer(MsgRecord{text, style, title, sopra});
    // With no box to show, the default button plays no part: the styles with a Yes answer Yes, so
    // chiediCancellazione returns true here, and the others answer OK, even those that have no OK
    // button.
    if (!widgets)
        return (style & 7) == vb::YesNo || (style & 7) == vb::YesNoCancel ? int(vb::Yes) : int(vb::OK);

    QMessageBox box(sopra);
    box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
    box.setText(text);
    box.setIcon(iconFor(style));
    const QList<ButtonSpec> specs = buttonsFor(style);
    QList<QPushButton *> buttons;
    for (const ButtonSpec &s : specs)
        buttons.append(box.addButton(QString::fromUtf8(s.text), s.role));
    // DefaultButton2 is 256, and (256 >> 8) & 3 is 1, the second button; an index past the last
    // button falls back to the first.
    const int defaultIndex = (style >> 8) & 3;
    box.setDefaultButton(buttons.value(defaultIndex, buttons.first()));
    // Esc and the close box answer Annulla where there is one, or a lone OK. YesNo and
    // AbortRetryIgnore match neither case and are left to Qt's own choice of escape button.
    for (int i = 0; i < specs.size(); ++i)
        if (specs[i].result == vb::Cancel || (specs.size() == 1 && specs[i].result == vb::OK))
            box.setEscapeButton(buttons[i]);

    // Wide enough for the whole title, which window managers otherwise shorten.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        // A spacer of no height in a new last row, spanning all columns, is what makes the layout
        // keep that width.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

    ArrowWhileAsking arrow;
    box.exec();
    for (int i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return specs[i].result;
    // Reached when the box closed without one of the listed buttons; YesNo has no Annulla to
    // report, so it counts as No.
    return (style & 7) == vb::YesNo ? int(vb::No) : int(vb::Cancel);
}

bool chiediCancellazione(const QString &domanda, const QString &title)
{
    return MsgBox(domanda, vb::YesNo | vb::Question | vb::DefaultButton2, title) == vb::Yes;
}

QString testoCancellazione(const QString &domanda, const QString &cosa)
{
    return cosa.trimmed().isEmpty() ? domanda : domanda + QStringLiteral("\n") + cosa.trimmed();
}

bool chiediCancellazioneDi(const QString &domanda, const QString &cosa)
{
    return chiediCancellazione(testoCancellazione(domanda, cosa));
}

bool chiediSeAbbandonare(const QString &domanda, const QString &title)
{
    // Yes, No and Annulla: No by default, and Annulla stays as No does.
    return MsgBox(domanda, vb::YesNoCancel | vb::Question | vb::DefaultButton2, title) == vb::Yes;
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // The answerer gets the prompt alone; the title and the default text do not reach it.
    if (g_inputAnswerer)
        return g_inputAnswerer(prompt);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title.isEmpty() ? kAppTitle : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annulla"));
    ArrowWhileAsking arrow;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // An empty text confirmed with OK looks the same to the caller as a cancelled box.
    return dialog.textValue();
}

void setMsgAnswerer(MsgAnswerer answerer)
{
    g_answerer = std::move(answerer);
}

void setInputAnswerer(InputAnswerer answerer)
{
    g_inputAnswerer = std::move(answerer);
}

void setHourglass(bool on)
{
    g_hourglass = on;
    if (!haveGui())
        return;
    // Qt stacks override cursors, so without the flag two calls with true would need two restores.
    // With it the second true pushes nothing, and a false with nothing pushed does nothing.
    if (on && !g_cursorPushed) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursorPushed = true;
    } else if (!on && g_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        g_cursorPushed = false;
    }
}

bool hourglassShown()
{
    return g_hourglass;
}
