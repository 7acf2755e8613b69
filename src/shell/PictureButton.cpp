/*
 * Paints a push button in two passes: the style draws the bare button, then the icon and the
 * wrapped caption are painted over it. The constructor stores both in QPushButton's own properties
 * and paintEvent reads them back each time, so the usual setters keep working.
 */
#include "PictureButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QString &caption, const QString &picture, QWidget *parent)
    : QPushButton(caption, parent)
{
    setIcon(QIcon(picture));
    setIconSize(QSize(48, 48));
    setToolTip(caption);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Emptied in the option only; otherwise the style would draw its own caption and icon under
    // the ones painted below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);

    const int margin = 4;
    const int shift = isDown() ? 1 : 0;
    const QRect inner = rect().adjusted(margin + shift, margin + shift, -margin + shift, -margin + shift);
    // The picture gets at most half the inner height: a 100 by 100 button leaves 92 by 92 inside,
    // so a 48 by 48 icon is given 48 by 46.
    const QSize pic = iconSize().boundedTo(QSize(inner.width(), inner.height() / 2));
    const QRect picRect(inner.left() + (inner.width() - pic.width()) / 2, inner.top() + 2, pic.width(),
                        pic.height());
    icon().paint(&p, picRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const QRect textRect(inner.left(), picRect.bottom() + 4, inner.width(),
                         inner.bottom() - picRect.bottom() - 4);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
}
