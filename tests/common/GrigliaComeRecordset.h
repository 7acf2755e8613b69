#pragma once
// What a grid shows, cell by cell, set against its recordset read by
// position: each shown column's value formatted with the column's pattern,
// and aligned right when it is a number.
#include <QAbstractItemModel>
#include <QStringList>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Format.h"
#include "Recordset.h"

namespace testsupport {

// The cells of `grid` that differ from their recordset's values, one line
// each ("riga 65, Marca: «…» invece di «…»"); rows `from` to `to` - 1 of
// those the grid shows (all when `to` < 0).
inline QStringList differenzeDalRecordset(DBGrid *grid, int from = 0, int to = -1)
{
    QStringList out;
    DataControl *dc = grid->dataSource();
    Recordset *rs = dc ? dc->openedRecordset() : nullptr;
    if (!rs)
        return out;
    QAbstractItemModel *m = grid->model();
    const QList<GridColumn> cols = grid->columns();
    if (to < 0 || to > m->rowCount())
        to = m->rowCount();
    for (int r = from; r < to; ++r)
        for (int c = 0; c < int(cols.size()); ++c) {
            if (!cols[c].visible || grid->isColumnHidden(c))
                continue;
            // the grid asked first, as the view asks it
            const QString mostrato = m->data(m->index(r, c), Qt::DisplayRole).toString();
            const auto allineato = Qt::Alignment(m->data(m->index(r, c), Qt::TextAlignmentRole).toInt());
            const int fi = rs->fieldIndex(cols[c].field);
            const QVariant v = fi < 0 ? QVariant() : rs->valueAt(r, fi);
            const QString atteso = Format(v, cols[c].format);
            if (mostrato != atteso)
                out << QStringLiteral("riga %1, %2: «%3» invece di «%4»")
                           .arg(r)
                           .arg(cols[c].caption, mostrato, atteso);
            const bool numero = !dataconv::isNull(v) && v.userType() != QMetaType::QString &&
                                v.userType() != QMetaType::Bool && IsNumeric(v);
            if (bool(allineato & Qt::AlignRight) != numero)
                out << QStringLiteral("riga %1, %2: «%3» allineato %4")
                           .arg(r)
                           .arg(cols[c].caption, mostrato, numero ? "a sinistra" : "a destra");
        }
    return out;
}

} // namespace testsupport
