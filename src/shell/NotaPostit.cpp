/*
 * Converts stored colour numbers to QColor and back, and asks for a colour through an installed
 * picker or else Qt's dialog.
 */
#include "NotaPostit.h"

#include <QColorDialog>

namespace {

programma::ColorPicker &picker()
{
    static programma::ColorPicker p;
    return p;
}

} // namespace

QColor programma::coloreDaNumero(qint64 number)
{
    // Red is the lowest byte: 8454143 (0x80FFFF) gives red 255, green 255, blue 128; higher bits
    // are dropped.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

qint64 programma::numeroDaColore(const QColor &c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

void programma::setColorPicker(ColorPicker p)
{
    picker() = std::move(p);
}

std::optional<QColor> programma::scegliColore(const QColor &current, QWidget *parent)
{
    if (picker())
        return picker()(current, parent);
    const QColor c = QColorDialog::getColor(current, parent);
    // A cancelled dialog returns an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}
