/*
 * Runs a callback for a line edit when a key release finds its text different from the one last
 * remembered. Registering a box stores its callback and current text; focus entering the box
 * refreshes that text, and a completion stores it anew. Events are observed and passed on.
 */
#include "TypeAhead.h"

#include <QKeyEvent>
#include <QLineEdit>

TypeAhead::TypeAhead(QObject *parent) : QObject(parent) {}

void TypeAhead::segui(QLineEdit *box, std::function<void(QLineEdit *)> completa)
{
    m_caselle.insert(box, Casella{std::move(completa), box->text()});
    box->installEventFilter(this);
    // The table is keyed by bare pointer, so the entry must go with the box.
    connect(box, &QObject::destroyed, this, [this, box] { m_caselle.remove(box); });
}

bool TypeAhead::tastoSenzaTesto(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Insert:
        return true;
    default:
        return false;
    }
}

bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = m_caselle.find(watched);
    if (it == m_caselle.end())
        return QObject::eventFilter(watched, event);
    auto *box = static_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        // What the record showed is not typed: only what changes it from here is.
        it->visto = box->text();
        break;
    case QEvent::KeyRelease: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        // With "" remembered and a capital R typed, releasing Shift first stops here and leaves ""
        // remembered, so releasing R still completes.
        if (tastoSenzaTesto(ke) || box->text() == it->visto)
            break;
        // The handler may change other boxes or close the window: copy it first.
        const std::function<void(QLineEdit *)> completa = it->completa;
        completa(box);
        // Looked up again because the completion may have removed the entry; storing the completed
        // text keeps the next release from taking it for typing.
        if (const auto dopo = m_caselle.find(watched); dopo != m_caselle.end())
            dopo->visto = box->text();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
