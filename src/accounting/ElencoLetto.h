#pragma once
// A list the books only show: a hidden data control that never writes and
// its grid, which edits nothing.
#include <QList>
#include <QString>
#include <QVariantList>

#include "DBGrid.h"

class DataControl;
class QWidget;

namespace contabilita {

struct ElencoLetto {
    DataControl *dati = nullptr;
    DBGrid *griglia = nullptr;
};

// `Data1` on `database` (its record source `sorgente` with `parametri`,
// none when empty) and the grid `nomeGriglia` showing `colonne` of it.
ElencoLetto elencoLetto(QWidget *parent, const QString &database, const QString &sorgente,
                        const QVariantList &parametri, const QString &nomeGriglia,
                        const QList<GridColumn> &colonne);

} // namespace contabilita
