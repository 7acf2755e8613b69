// One pass over a recordset's rows from the first (a printout of a long
// list): the source read forward by one statement where the recordset reads
// it as stored now, its rows by position where it holds them itself.
#include "RecordsetImpl.h"

#include "Convert.h"

using dataimpl::Stmt;

struct Recordset::Pass::Impl {
    const Recordset *rs = nullptr;
    QList<int> fields;
    // one statement read forward
    DatabasePtr db; // keeps the connection of the statement
    std::unique_ptr<Stmt> stmt;
    std::vector<std::pair<int, dataconv::Kind>> columns; // per field: its column (-1 none) and kind
    // by position
    int pos = 0;
    static constexpr int kBlock = 256;
    bool done = false;

    bool nextRow(QVariantList &values)
    {
        if (!stmt->step())
            return false;
        values.resize(fields.size());
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const auto [column, kind] = columns[size_t(k)];
            values[k] = column < 0 ? QVariant() : dataconv::read(*stmt, column, kind);
        }
        return true;
    }

    bool nextByPosition(QVariantList &values)
    {
        Recordset::Impl &r = *rs->d;
        r.fresh();
        if (!r.at(pos))
            return false;
        if (pos % kBlock == 0)
            rs->prefetch(pos, kBlock, fields);
        values.resize(fields.size());
        for (qsizetype k = 0; k < fields.size(); ++k)
            values[k] = fields[k] < 0 ? QVariant() : rs->valueAt(pos, fields[k]);
        ++pos;
        return true;
    }
};

Recordset::Pass::Pass() : d(std::make_unique<Impl>()) {}
Recordset::Pass::~Pass() = default;

bool Recordset::Pass::next(QVariantList &values)
{
    if (d->done)
        return false;
    const bool row = d->stmt ? d->nextRow(values) : d->nextByPosition(values);
    if (!row) {
        d->done = true;
        d->stmt.reset();
    }
    return row;
}

std::unique_ptr<Recordset::Pass> Recordset::readPass(const QList<int> &fields) const
{
    d->fresh();
    std::unique_ptr<Pass> pass(new Pass);
    Pass::Impl &p = *pass->d;
    p.rs = this;
    p.fields = fields;
    // Rows added here, or every key of an order already read, are the
    // recordset's own: those are read by position.
    const bool stored = d->added.empty() &&
                        (d->mode == Impl::Mode::Natural || (d->mode == Impl::Mode::Keyset && !d->keysValid));
    if (!stored)
        return pass;
    QString cols;
    int column = 0;
    for (int fi : fields) {
        if (fi < 0 || fi >= int(d->fields().size())) {
            p.columns.push_back({-1, dataconv::Kind::Auto});
            continue;
        }
        const rsimpl::Field &f = d->fields()[size_t(fi)];
        cols += (column ? QStringLiteral(", ") : QString()) + f.expr;
        p.columns.push_back({column++, f.kind});
    }
    if (cols.isEmpty())
        cols = QStringLiteral("rowid");
    QString sql;
    if (d->mode == Impl::Mode::Natural) {
        // The rows there were when it opened, in table order.
        d->settleHwm();
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid <= %3%4 ORDER BY rowid")
                  .arg(cols, d->from, d->p(1), d->andWhere());
    } else {
        sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                  .arg(cols, d->from, d->whereClause(),
                       d->order.isEmpty() ? QStringLiteral("rowid") : Impl::withTies(d->order));
    }
    p.db = d->db;
    p.stmt = std::make_unique<Stmt>(d->dd, sql);
    d->bindSource(*p.stmt);
    if (d->mode == Impl::Mode::Natural)
        p.stmt->bindInt(d->param(1), d->hwm);
    return pass;
}
