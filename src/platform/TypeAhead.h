#pragma once
// Boxes that complete what the operator types from a register, on the
// release of each key. Only a release that changed the text runs the
// completion: releasing Shift, Ctrl or Alt, an arrow, Home, End or Page
// keys, or Ctrl+A and Ctrl+C, leave the text, the completion and the
// selection as they are, so a capital typed with Shift or a selection made
// with Ctrl+A is not undone.
#include <QHash>
#include <QObject>
#include <functional>

class QKeyEvent;
class QLineEdit;

class TypeAhead : public QObject
{
    Q_OBJECT
public:
    explicit TypeAhead(QObject *parent = nullptr);

    // `completa` runs after a key release that changed the text of `box`.
    void segui(QLineEdit *box, std::function<void(QLineEdit *)> completa);

    // Modifier and navigation keys: their release never runs a completion.
    static bool tastoSenzaTesto(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Casella {
        std::function<void(QLineEdit *)> completa;
        QString visto; // the text when the completion last ran or the box got the focus
    };
    QHash<QObject *, Casella> m_caselle;
};
