#include "PrintWait.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>

namespace {

bool widgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

PrintWait::PrintWait(const QString &text, int showAfterMs) : m_text(text), m_showAfterMs(showAfterMs)
{
    m_since.start();
    if (showAfterMs <= 0)
        tick();
}

PrintWait::~PrintWait()
{
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
}

void PrintWait::tick()
{
    if (!widgets())
        return;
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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::function<void()> PrintWait::callback()
{
    if (!widgets())
        return {};
    return [this] { tick(); };
}
