#pragma once
// What a grid shows, cell by cell, set against its recordset read by
// position: each shown column's value formatted with the column's pattern,
// and aligned right when it is a number.
#include <QAbstractItemModel>
#include <QStringList>
#include <QStyle>

#include "CifreImporto.h"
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

// The amount columns of every grid of `finestra` (a Currency field, or a
// column shown with two decimals) too narrow for the largest amount a box
// takes, negative too: it would read "#####". One line each, "grid, column".
inline QStringList importiNonInteri(QWidget *finestra)
{
    QStringList out;
    const QVariant massimo = QVariant::fromValue(-verificacaselle::importoMassimo());
    for (DBGrid *g : finestra->findChildren<DBGrid *>()) {
        DataControl *dc = g->dataSource();
        const QList<GridColumn> cols = g->columns();
        const int margine = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        for (int c = 0; c < int(cols.size()); ++c) {
            const std::optional<FieldType> tipo = dc ? dc->fieldType(cols[c].field) : std::nullopt;
            const bool importo = tipo && (*tipo == FieldType::Currency ||
                                          (*tipo != FieldType::DateTime && cols[c].format.endsWith(".00")));
            if (!importo || !cols[c].visible || g->isColumnHidden(c))
                continue;
            const QString testo = cols[c].format.isEmpty() ? CStr(massimo) : Format(massimo, cols[c].format);
            if (testoMostratoInCella(testo, g->font(), g->columnWidth(c) - 2 * margine) != testo)
                out << g->objectName() + QStringLiteral(", ") + cols[c].caption;
        }
    }
    return out;
}

} // namespace testsupport
