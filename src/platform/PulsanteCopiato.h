#pragma once

#include <QColor>
#include <QPushButton>

// A push button painted from a kept picture of itself (disegni::Copie) when
// it stands on a plain background of one colour, as the buttons of a list's
// bar do: the style lays its caption and picture out anew at every paint.
// On any other background, or styled by a style sheet, the style draws it
// each time, as before.
class PulsanteCopiato : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The one colour under the button, invalid when it is not that plain.
    QColor fondo() const;
};
