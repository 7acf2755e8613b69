#pragma once
// Message boxes with the system's texts, titles, icons and answers. Tests
// install an answerer so that windows run headless.
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace vb {
enum MsgStyle : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton1 = 0,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
    ApplicationModal = 0,
    SystemModal = 4096
};
enum MsgResult : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace vb

// What a message box was asked to show. `title` is as the caller gave it
// (empty when the caller gave none; the box then shows "Ruk"). `sopra` is
// the window the box comes up over: the active one when it was asked.
struct MsgRecord {
    QString text;
    int style;
    QString title;
    QPointer<QWidget> sopra;
};

// Shows a modal message box with Italian buttons ("OK", "Annulla", "Sì",
// "No", "Interrompi", "Riprova", "Ignora"); returns the vb::MsgResult of the
// button chosen. Title empty → the application name "Ruk".
int MsgBox(const QString &text, int style = vb::OKOnly, const QString &title = {});
// Asks whether to delete ("Cancellare questa fattura ???"): Yes and No,
// the question icon, the title (normally "Cancella") and No as the default
// button, so that only a deliberate Yes deletes and Enter keeps the record.
// True on Yes. Every delete question of the program is asked here.
bool chiediCancellazione(const QString &domanda, const QString &title = QStringLiteral("Cancella"));
// The same question naming what it deletes ("Fattura n° 2/2026"), on a
// line of its own under the question; an empty `cosa` asks the question alone.
bool chiediCancellazioneDi(const QString &domanda, const QString &cosa);
// The text of that question.
QString testoCancellazione(const QString &domanda, const QString &cosa);
// Asks whether to give up typed or stored work ("Abbandonarle ???"): Yes,
// No and Annulla, the question icon, No as the default button, so that
// Enter keeps the work. True on Yes. Every question whose Yes discards is
// asked here.
bool chiediSeAbbandonare(const QString &domanda, const QString &title = {});
// Asks for a text (InputBox); returns empty when cancelled.
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

// Tests: every MsgBox/InputBox goes to the answerer instead of the screen.
// An empty function restores the real boxes.
using MsgAnswerer = std::function<int(const MsgRecord &)>;
void setMsgAnswerer(MsgAnswerer answerer);
using InputAnswerer = std::function<QString(const QString &prompt)>;
void setInputAnswerer(InputAnswerer answerer);

// The hourglass pointer (MousePointer 11) and the default (0). A state,
// not a count: one setHourglass(false) restores the pointer whatever number
// of setHourglass(true) came before.
void setHourglass(bool on);
bool hourglassShown();
