#pragma once
// A bound box that shows its amount formatted ("#,##0.00", "###,###,###")
// while it has no focus, as a display format does: the box's text stays the
// value as the record holds it or as it was typed, so what is stored never
// passes through the display.
#include <QString>

class QLineEdit;

// From now on `box` shows its amount in `formato` while it has no focus.
void mostraFormattato(QLineEdit *box, const QString &formato);

// What the box shows: the formatted amount, or its own text while it has
// the focus, is empty, or holds no amount.
QString testoMostrato(const QLineEdit *box);
