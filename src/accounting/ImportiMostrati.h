#pragma once
// Amount boxes bound to a record show their amount formatted ("#,##0.00",
// "###,###,###") while they have no focus, as a display format does: the
// box's text stays the value as the record holds it or as it was typed, so
// what is stored never passes through the display.
#include <QString>

class QLineEdit;

namespace contabilita {

// From now on `box` shows its amount in `formato` while it has no focus.
void mostraImporto(QLineEdit *box, const QString &formato);

// What the box shows: the formatted amount, or its own text while it has
// the focus, is empty, or holds no amount.
QString testoMostrato(const QLineEdit *box);

} // namespace contabilita
