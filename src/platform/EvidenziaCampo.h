#pragma once
// The focus highlight of entry boxes: the box that receives the focus takes
// the window's focus colour and its text is selected up to the box's
// maximum length; the box highlighted before turns white again as soon as
// anything else of its window takes the focus (another box, a button, a
// grid, a combo box): the highlight is where the focus is.
//
// Usage, in a window's createConnections():
//   m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
//   for (QLineEdit *box : txtFields.items()) m_evidenzia->track(box);
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

class EvidenziaCampo : public QObject
{
    Q_OBJECT
public:
    // `window` owns the highlighter; `focusColour` is the window's setting.
    EvidenziaCampo(QWidget *window, const QColor &focusColour);

    // The two focus colours in use: light cyan (&HFFFFC0) and the system
    // colour of window backgrounds (&H80000005).
    static QColor azzurro();
    static QColor coloreFinestra();
    // The colour a box goes back to.
    static QColor bianco();

    QColor focusColour() const { return m_colour; }

    // Runs the highlight whenever `box` receives the focus. Takes QLineEdit,
    // QPlainTextEdit and QTextEdit (the last two have no maximum length).
    void track(QWidget *box);
    bool isTracked(QWidget *box) const;

    // The highlight itself, for the box that has just received the focus.
    void evidenzia(QWidget *box);

    // The box highlighted last (nullptr until the first one).
    QWidget *remembered() const { return m_remembered; }

private:
    void onFocusChanged(QWidget *old, QWidget *now);

    QColor m_colour;
    QSet<QWidget *> m_tracked;
    QPointer<QWidget> m_remembered;
};
