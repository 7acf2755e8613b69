#pragma once
// The main window's listing buttons: each opens the filter window in its
// mode or the listing window on its selection. Keyed by the button's name
// ("cmdListino", "cmdGiacCanale" ...).
#include <QString>
#include <QStringList>

// The buttons this area serves, in the main window's order.
QStringList pulsantiElenchi();
// Runs the launcher of a button; false for a name that is none of them.
bool lanciaElenco(const QString &pulsante);
