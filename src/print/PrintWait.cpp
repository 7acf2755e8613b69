/*
 * Keeps the windows drawing while a print is waited for, and drops the clicks and keys that could
 * start a second one. PrintWait covers one wait: it filters the whole application from
 * construction, tick() runs the pending events through that filter and shows a label when due, and
 * the destructor runs them once more. UnaRichiesta covers a job and a double click's time after
 * it: iniziato() notes the open windows, the filter checks input against them, and finito() drains
 * what is pending. Both let through the windows that carry the kRisponde property.
 */
#include "PrintWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

constexpr const char *kRisponde = "rispondeDuranteLaStampa";

// False with a plain core or GUI application, or none: the label, the filters and
// topLevelWidgets() need a QApplication.
bool widgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Paint, timer and mouse move events are not listed, so they pass and the windows keep drawing.
// InputMethod is listed because composed text can arrive without a key press.
bool input(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Whether the object belongs to a window that answers during a wait.
bool risponde(QObject *o)
{
    // An application filter sees input first at the native QWindow, then at the widget inside it.
    // Both must lead to the same mark, or a marked window would lose its input before its widget
    // got it.
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->window()->property(kRisponde).toBool();
    if (auto *finestra = qobject_cast<QWindow *>(o)) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == finestra)
                return w->property(kRisponde).toBool();
    }
    return false;
}

// The same two-way lookup as risponde(), giving the window itself. On null UnaRichiesta lets the
// event pass, while Filtro drops input it cannot place.
QWidget *finestraDi(QObject *o)
{
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->window();
    if (auto *finestra = qobject_cast<QWindow *>(o)) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == finestra)
                return w;
    }
    return nullptr;
}

// Drops the operator's input while a wait lasts, so that nothing is queued.
class Filtro : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override { return input(e->type()) && !risponde(o); }
};

} // namespace

PrintWait::PrintWait(const QString &text, int showAfterMs) : m_text(text), m_showAfterMs(showAfterMs)
{
    m_since.start();
    if (widgets()) {
        m_filtro = std::make_unique<Filtro>();
        QCoreApplication::instance()->installEventFilter(m_filtro.get());
    }
    if (showAfterMs <= 0)
        tick();
}

// The filter is a member, destroyed after this body, so it still works during the last
// processEvents(). A wait that never ticked runs no events here.
PrintWait::~PrintWait()
{
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
    // Input the system still holds for the windows goes now, while it is dropped.
    if (m_filtro && m_ticked)
        QCoreApplication::processEvents();
}

void PrintWait::tick()
{
    if (!widgets())
        return;
    m_ticked = true;
    // Made once, at the first tick past the limit: with showAfterMs 200, ticks at 180 and 200 ms
    // show nothing and then the label.
    if (!m_label && m_since.elapsed() >= m_showAfterMs) {
        m_label = std::make_unique<QLabel>(m_text);
        m_label->setObjectName(QStringLiteral("AttesaStampa"));
        m_label->setWindowTitle(QStringLiteral("Stampa"));
        m_label->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                Qt::WindowTitleHint);
        m_label->setMargin(16);
        m_label->adjustSize();
        if (const QScreen *schermo = QGuiApplication::primaryScreen())
            m_label->move(schermo->availableGeometry().center() - m_label->rect().center());
        m_label->show();
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_cursor = true;
    }
    // Everything is delivered: the filter drops the input as it comes.
    QCoreApplication::processEvents();
}

std::function<void()> PrintWait::callback()
{
    if (!widgets())
        return {};
    // The call holds this object's address, so it must not be used once the PrintWait is gone.
    return [this] { tick(); };
}

void PrintWait::rispondeDuranteLaStampa(QWidget *window)
{
    // The mark is read from window(), so it must be set on a top-level widget; it then covers its
    // children.
    window->setProperty(kRisponde, true);
}

namespace {

// What repeats a print request when it comes right after one: the second
// press of a double click, a key that presses the focused button.
bool ripete(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // The key counts only when the button itself gets it: Return in a text field passes.
        return qobject_cast<QAbstractButton *>(o) &&
               (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space);
    }
    default:
        return false;
    }
}

class UnaRichiesta : public QObject
{
public:
    static UnaRichiesta &istanza()
    {
        // Built at the first job and installed once; the application owns it. Callers check
        // widgets() first, since it needs the instance.
        static UnaRichiesta *u = [] {
            auto *g = new UnaRichiesta;
            g->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(g);
            return g;
        }();
        return *u;
    }

    void iniziato()
    {
        m_finestre.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            m_finestre.append(w);
        m_aperto = true;
        m_dopo.invalidate();
    }

    void finito()
    {
        // The events run below can lead back here; m_finendo stops that second entry. m_aperto
        // stays true until they are done, so the filter still drops their input.
        if (!m_aperto || m_finendo)
            return;
        m_finendo = true;
        // What the system holds for the windows goes now, while it is
        // dropped; a timer set for later waits for its time.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        m_finendo = false;
        m_aperto = false;
        m_dopo.start();
        m_rilascio.clear();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!input(e->type()) || (!m_aperto && !m_dopo.isValid()))
            return false;
        QWidget *finestra = finestraDi(o);
        if (!finestra || finestra->property(kRisponde).toBool() || !m_finestre.contains(finestra))
            return false;
        if (m_aperto)
            return true;
        // No timer closes the grace period: the first input for a noted window after it ends
        // clears the state and passes.
        if (m_dopo.elapsed() > QApplication::doubleClickInterval()) {
            m_dopo.invalidate();
            m_finestre.clear();
            m_rilascio.clear();
            return false;
        }
        // The release of a press dropped goes with it.
        if (e->type() == QEvent::MouseButtonRelease && m_rilascio == o) {
            m_rilascio.clear();
            return true;
        }
        if (!ripete(o, e))
            return false;
        if (e->type() == QEvent::MouseButtonDblClick)
            m_rilascio = o;
        return true;
    }

private:
    QList<QPointer<QWidget>> m_finestre; // open when the job began
    bool m_aperto = false;
    bool m_finendo = false;
    QElapsedTimer m_dopo; // since the job ended
    // The target of a dropped double click whose release is still to come; it becomes null if that
    // object is deleted.
    QPointer<QObject> m_rilascio;
};

} // namespace

void unarichiesta::lavoroIniziato()
{
    if (widgets())
        UnaRichiesta::istanza().iniziato();
}

// Does nothing when no request is open, so Printer::closeJob() may call it for a job that never
// started.
void unarichiesta::lavoroFinito()
{
    if (widgets())
        UnaRichiesta::istanza().finito();
}
