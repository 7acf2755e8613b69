#include "PrintWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

constexpr const char *kRisponde = "rispondeDuranteLaStampa";

bool widgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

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
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->window()->property(kRisponde).toBool();
    if (auto *finestra = qobject_cast<QWindow *>(o)) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == finestra)
                return w->property(kRisponde).toBool();
    }
    return false;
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
    return [this] { tick(); };
}

void PrintWait::rispondeDuranteLaStampa(QWidget *window)
{
    window->setProperty(kRisponde, true);
}
