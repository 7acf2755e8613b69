#pragma once
// The main window's listing buttons: each opens the filter window in its
// mode or the listing window on its selection. Keyed by the button's name
// ("cmdListino", "cmdGiacCanale" ...).
#include <QList>
#include <QString>
#include <QStringList>

namespace elenchi {

// The buttons this area serves, in the main window's order.
QStringList pulsantiElenchi();
// Runs the launcher of a button or menu entry; false for a name that is
// none of them.
bool lanciaElenco(const QString &pulsante);

// The listings no button opens, as entries of the main window's menu "Altre
// funzioni": the key lanciaElenco() takes and the entry's caption.
struct VoceElenco {
    QString chiave;
    QString titolo;
};
QList<VoceElenco> vociElenchi();

} // namespace elenchi
