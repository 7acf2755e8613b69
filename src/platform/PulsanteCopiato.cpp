/*
 * Paints a push button from a picture kept by disegni::Copie, so that the style need not draw it
 * at each paint. fondo first looks for one opaque colour under the button; without one, or when no
 * picture comes back, the ordinary QPushButton painting runs. stessoPulsante decides whether two
 * buttons look alike, so an option that changes the look has to be part of its comparison.
 */
#include "PulsanteCopiato.h"
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionButton>
#include "DisegniTenuti.h"

namespace {

bool stessoPulsante(const QStyleOptionButton &a, const QStyleOptionButton &b)
{
    // Size is compared but not position, so equal buttons in different places count as the same.
    // Icons are compared by cacheKey because QIcon has no equality operator.
    return a.rect.size() == b.rect.size() && a.state == b.state && a.features == b.features &&
           a.direction == b.direction && a.text == b.text && a.iconSize == b.iconSize &&
           a.icon.cacheKey() == b.icon.cacheKey() && a.fontMetrics.fontDpi() == b.fontMetrics.fontDpi() &&
           a.fontMetrics == b.fontMetrics && a.palette == b.palette;
}

} // namespace

QColor PulsanteCopiato::fondo() const
{
    // The dots per inch a picture is drawn at: a caption in points would
    // come out another size on a screen with others.
    static const int dpiImmagine = QImage(1, 1, QImage::Format_ARGB32_Premultiplied).logicalDpiY();
    if (testAttribute(Qt::WA_StyleSheet) || logicalDpiY() != dpiImmagine || logicalDpiX() != dpiImmagine)
        return {};
    // Climbs from the button to the first widget that fills its background, or to the window. A
    // button in a plain QWidget that fills nothing gets the window's colour; a subclass of QWidget
    // in between ends the search, as it may paint something of its own.
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            // A gradient, a texture or a translucent colour gives no single colour to put under
            // the picture.
            const QBrush sfondo = w->palette().brush(w->backgroundRole());
            if (sfondo.style() != Qt::SolidPattern || sfondo.color().alpha() != 255 ||
                w->testAttribute(Qt::WA_TranslucentBackground) || w->testAttribute(Qt::WA_NoSystemBackground))
                return {};
            return sfondo.color();
        }
        // between the button and the background only widgets that paint nothing
        if (w != this && w->metaObject() != &QWidget::staticMetaObject)
            return {};
    }
    return {};
}

void PulsanteCopiato::paintEvent(QPaintEvent *event)
{
    const QColor sotto = fondo();
    if (!sotto.isValid()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QStyle *stile = style();
    const QImage *fatta = disegni::Copie<QStyleOptionButton, stessoPulsante, 64>::di(
        stile, devicePixelRatio(), opt,
        [&](QPainter *q) {
            // as a painter on the button starts
            q->setPen(QPen(palette().brush(foregroundRole()), 1));
            q->setBackground(palette().brush(backgroundRole()));
            q->setFont(font());
            stile->drawControl(QStyle::CE_PushButton, &opt, q, this);
        },
        sotto);
    if (!fatta) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, *fatta);
}
