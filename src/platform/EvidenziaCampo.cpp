#include "EvidenziaCampo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "TextBox.h"
#include "VerificaCaselle.h"
#include <algorithm>

namespace {

void coloraSfondo(QWidget *box, const QColor &colour)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, colour);
    box->setPalette(pal);
}

} // namespace

EvidenziaCampo::EvidenziaCampo(QWidget *window, const QColor &focusColour)
    : QObject(window), m_colour(focusColour)
{
    // focusChanged comes after the box has handled its own FocusIn, so the
    // selection set here is not undone by the box's own focus handling.
    connect(qApp, &QApplication::focusChanged, this, &EvidenziaCampo::onFocusChanged);
}

QColor EvidenziaCampo::azzurro()
{
    return QColor(192, 255, 255);
}

QColor EvidenziaCampo::coloreFinestra()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor EvidenziaCampo::bianco()
{
    return QColor(255, 255, 255);
}

void EvidenziaCampo::track(QWidget *box)
{
    if (!box || m_tracked.contains(box))
        return;
    m_tracked.insert(box);
    connect(box, &QObject::destroyed, this,
            [this](QObject *o) { m_tracked.remove(static_cast<QWidget *>(o)); });
}

bool EvidenziaCampo::isTracked(QWidget *box) const
{
    return m_tracked.contains(box);
}

void EvidenziaCampo::onFocusChanged(QWidget *, QWidget *now)
{
    if (now && m_tracked.contains(now)) {
        evidenzia(now);
        return;
    }
    // The focus gone to anything else of the window (a button, a grid, a
    // box of another kind): the highlight goes with it. A window left for
    // another (now is none) keeps it, to find it again on its return.
    if (now && m_remembered && !qobject_cast<QAbstractButton *>(m_remembered.data()) &&
        now->window() == m_remembered->window())
        coloraSfondo(m_remembered, bianco());
}

void EvidenziaCampo::evidenzia(QWidget *box)
{
    if (m_remembered && !qobject_cast<QAbstractButton *>(m_remembered.data()))
        coloraSfondo(m_remembered, bianco());
    m_remembered = box;
    if (!box || qobject_cast<QAbstractButton *>(box))
        return;
    coloraSfondo(box, m_colour);

    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        const int max = maxLengthOf(line);
        if (max <= 0 && verificacaselle::dichiarazione(line)) {
            // A box of a declared kind cuts nothing while typed, yet holds
            // one value: selected whole, so that typing replaces it.
            line->selectAll();
        } else if (max <= 0) {
            line->setCursorPosition(0);
            line->deselect();
        } else {
            line->setSelection(0, std::min<int>(max, line->text().size()));
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        QTextCursor c = plain->textCursor();
        c.movePosition(QTextCursor::Start);
        plain->setTextCursor(c);
    } else if (auto *rich = qobject_cast<QTextEdit *>(box)) {
        QTextCursor c = rich->textCursor();
        c.movePosition(QTextCursor::Start);
        rich->setTextCursor(c);
    }
}
