/*
 * Builds a hidden, read-only data control and a non-editable grid bound to it, and hands both
 * back.
 */
#include "ElencoLetto.h"

#include "DataControl.h"

namespace contabilita {

ElencoLetto elencoLetto(QWidget *parent, const QString &database, const QString &sorgente,
                        const QVariantList &parametri, const QString &nomeGriglia,
                        const QList<GridColumn> &colonne)
{
    ElencoLetto e;
    e.dati = new DataControl(parent);
    e.dati->setObjectName(QStringLiteral("Data1"));
    e.dati->setDatabaseName(database);
    // Without a source the control is left for the caller to fill, as FrmElencoScadenze::mostra()
    // does once the filter is known.
    if (!sorgente.isEmpty())
        e.dati->setRecordSource(sorgente, parametri);
    e.dati->setReadOnly(true);
    e.dati->setVisible(false);
    e.dati->useStandardEvents();
    e.griglia = new DBGrid(parent);
    e.griglia->setObjectName(nomeGriglia);
    e.griglia->setDataSource(e.dati);
    e.griglia->setAllowUpdate(false);
    e.griglia->setColumns(colonne);
    return e;
}

} // namespace contabilita
