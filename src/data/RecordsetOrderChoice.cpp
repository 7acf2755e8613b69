// Which way an order is read, chosen once per order: walked where an index
// serves it (a text column's index on the program's collation serves the
// Italian order as asked), or read by SQLite alone.
#include "RecordsetImpl.h"

#include <QRegularExpression>
#include <algorithm>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::quoteIdent;
using dataimpl::Stmt;

// The order's terms, split at the commas outside brackets, quotes and calls.
QStringList rsimpl::orderTerms(const QString &order)
{
    QStringList terms;
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < order.size(); ++i) {
        const QChar c = order[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            terms.append(order.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    terms.append(order.mid(start).trimmed());
    return terms;
}

bool Recordset::Impl::tiesGoDown(const QString &order)
{
    if (order.isEmpty())
        return false;
    for (const QString &t : orderTerms(order))
        if (!t.toUpper().endsWith(QLatin1String(" DESC")))
            return false;
    return true;
}

QString Recordset::Impl::withTies(const QString &order)
{
    // Ties go by rowid the way every term goes: an order all going down is
    // then its index read backwards, and the ascending list turned round.
    return order + (tiesGoDown(order) ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid"));
}

namespace {

// The order's terms with their directions (a term without one goes up).
std::vector<OrderTerm> parseTerms(const QString &order)
{
    std::vector<OrderTerm> out;
    for (QString t : orderTerms(order)) {
        OrderTerm term;
        const QString upper = t.toUpper();
        if (upper.endsWith(QLatin1String(" DESC"))) {
            t.chop(5);
            term.desc = true;
        } else if (upper.endsWith(QLatin1String(" ASC"))) {
            t.chop(4);
        }
        term.expr = t.trimmed();
        out.push_back(term);
    }
    return out;
}

} // namespace

bool Recordset::Impl::asciiOnly(const dataimpl::TableInfo &t, const dataimpl::ColumnInfo &c)
{
    if (!c.ranged)
        return false;
    // Its index on the texts beyond ASCII tells at once whether there is any.
    Stmt any(dd, QStringLiteral("SELECT 1 FROM %1 WHERE %2 > 0 LIMIT 1")
                     .arg(quoteIdent(t.name), sqlfn::nonAsciiExpr(quoteIdent(c.name))));
    return !any.step();
}

namespace {

// A chooser of one indexed column with texts beyond ASCII: the index it is
// read from gives the names each once in the stored order, a few hundred,
// and only those go through the program's comparison, merged and in order.
// Names the stored order holds apart and the program's does not (an accent,
// a case beyond ASCII) are one name, written as the first of them the index
// gives, as the statement read whole gives it: so only where the statement
// reads an index whose first key is the column in the stored order, and the
// names are read from that one.
QString distinctFromIndex(Database::Impl *dd, const QString &sql, const dataimpl::TableInfo &t,
                          const dataimpl::ColumnInfo &c)
{
    if (!c.ranged || !c.indexed)
        return sql;
    static const QRegularExpression one(
        QStringLiteral("^\\s*SELECT\\s+DISTINCT\\s+\"([^\"]+)\"\\s+COLLATE\\s+%1\\s+FROM\\s+(\"[^\"]+\")\\s+"
                       "ORDER\\s+BY\\s+\"([^\"]+)\"\\s+COLLATE\\s+%1(?:\\s+(?:ASC|DESC))?\\s*$")
            .arg(QLatin1String(sqlfn::kCollation)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = one.match(sql);
    if (!m.hasMatch() || t.column(m.captured(1)) != &c || t.column(m.captured(3)) != &c ||
        m.captured(2) != quoteIdent(t.name))
        return sql;
    // (prepared anew: a plan kept from before an index changed is the old one)
    QString index;
    sqlite3_stmt *plan = nullptr;
    const QByteArray explain = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    if (sqlite3_prepare_v2(dd->db, explain.constData(), int(explain.size()), &plan, nullptr) == SQLITE_OK) {
        const QString covering = QStringLiteral("SCAN %1 USING COVERING INDEX ").arg(t.name);
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const QString step =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
            if (step.startsWith(covering))
                index = step.mid(covering.size());
        }
    }
    sqlite3_finalize(plan);
    if (index.isEmpty())
        return sql;
    {
        Stmt key(dd, QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?1) WHERE seqno = 0"));
        key.bind(1, index);
        if (!key.step() ||
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(key, 0)))
                    .compare(c.name, Qt::CaseInsensitive) != 0 ||
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(key, 1)))
                    .compare(QLatin1String(sqlfn::kStoredCollation), Qt::CaseInsensitive) != 0)
            return sql;
    }
    return sql.left(m.capturedStart(2)) +
           QStringLiteral("(SELECT DISTINCT %1 FROM %2 INDEXED BY %3 ORDER BY %1)")
               .arg(quoteIdent(c.name), m.captured(2), quoteIdent(index)) +
           sql.mid(m.capturedEnd(2));
}

} // namespace

QString Recordset::Impl::indexableSql(const QString &sql)
{
    const dataimpl::TableInfo *t = shape ? shape->materialInfo.get() : nullptr;
    static const QRegularExpression distinct(QStringLiteral("^\\s*SELECT\\s+DISTINCT\\s"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!t || !distinct.match(sql).hasMatch())
        return sql;
    const QString collate = QStringLiteral("\\s+COLLATE\\s+%1\\b").arg(QLatin1String(sqlfn::kCollation));
    // A column named alone in the select list or the order, never one
    // compared with a value: a value beyond ASCII would compare otherwise.
    static const QRegularExpression anyTerm(collate, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listed(
        QStringLiteral("(?:\\bDISTINCT|,|\\bBY)\\s*\"([^\"]+)\"") + collate +
            QStringLiteral("(?=\\s*(?:,|\\bFROM\\b|\\bASC\\b|\\bDESC\\b|\\bLIMIT\\b|$))"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype terms = 0;
    for (auto it = anyTerm.globalMatch(sql); it.hasNext(); it.next())
        ++terms;
    QString out;
    qsizetype copied = 0, done = 0;
    for (auto it = listed.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const dataimpl::ColumnInfo *c = t->column(m.captured(1));
        // Its index on the program's collation serves the statement as it is.
        if (c && c->collated)
            return sql;
        if (!c || !asciiOnly(*t, *c))
            return c ? distinctFromIndex(dd, sql, *t, *c) : sql;
        out += sql.mid(copied, m.capturedStart(1) - 1 - copied) + quoteIdent(c->name) +
               QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kStoredCollation);
        copied = m.capturedEnd();
        ++done;
    }
    if (done == 0 || done != terms)
        return sql;
    return out + sql.mid(copied);
}

QString Recordset::Impl::indexableOrder(const QString &asked)
{
    if (asked.isEmpty() || !info)
        return asked;
    static const QRegularExpression re(
        QStringLiteral("^\"([^\"]+)\"\\s+COLLATE\\s+%1((?:\\s+(?:ASC|DESC))?)$")
            .arg(QLatin1String(sqlfn::kCollation)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    bool changed = false;
    for (const QString &t : orderTerms(asked)) {
        const auto m = re.match(t);
        const dataimpl::ColumnInfo *c = m.hasMatch() ? info->column(m.captured(1)) : nullptr;
        // An index on the program's collation serves the term as asked; one
        // in the stored order alone, where the column's texts are ASCII.
        if (c && c->ranged && !c->collated && asciiOnly(*info, *c)) {
            out.append(quoteIdent(c->name) + QStringLiteral(" COLLATE ") +
                       QLatin1String(sqlfn::kStoredCollation) + m.captured(2));
            changed = true;
            continue;
        }
        out.append(t);
    }
    return changed ? out.join(QStringLiteral(", ")) : asked;
}

void Recordset::Impl::chooseOrder()
{
    if (mode != Mode::Keyset) {
        order = orderAsked;
        return;
    }
    // No order, or no table to read indexes of: nothing depends on the
    // data, so there are no stamps to read (a read of its own on the file).
    if (!shape || orderAsked.isEmpty() || !info) {
        order = indexableOrder(orderAsked);
        return;
    }
    const Database::Impl::TableCount now = tableStamps();
    std::vector<RecordsetShape::OrderChoice> &choices = shape->orderChoices;
    const auto known =
        std::find_if(choices.begin(), choices.end(),
                     [this](const RecordsetShape::OrderChoice &c) { return c.asked == orderAsked; });
    if (known != choices.end() && known->version == now.version && known->changes == now.changes &&
        known->fileVersion == now.fileVersion) {
        order = known->order;
        return;
    }
    order = indexableOrder(orderAsked);
    RecordsetShape::OrderChoice c{orderAsked, order, now.version, now.changes, now.fileVersion};
    if (known != choices.end())
        *known = std::move(c);
    else
        choices.push_back(std::move(c));
}

bool Recordset::Impl::isWalkable()
{
    if (walkable)
        return *walkable;
    walkable = false;
    if (order.isEmpty() || order.contains(QLatin1String("NULLS"), Qt::CaseInsensitive))
        return false;
    std::vector<RecordsetShape::WalkPlan> *plans = shape ? &shape->walkPlans : nullptr;
    const RecordsetShape::WalkPlan *plan = nullptr;
    if (plans)
        for (const RecordsetShape::WalkPlan &p : *plans)
            if (p.order == order)
                plan = &p;
    RecordsetShape::WalkPlan planned;
    if (!plan) {
        // Only an order read from an index: any other is sorted whole each time.
        auto byIndex = [this] {
            Stmt explain(dd, QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM %1%2 ORDER BY %3")
                                 .arg(from, walkWhereClause(), withTies(order)));
            while (explain.step())
                if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(explain, 3)))
                        .contains(QLatin1String("TEMP B-TREE")))
                    return false;
            return true;
        };
        planned.order = order;
        planned.walkable = byIndex();
        if (planned.walkable)
            planned.terms = parseTerms(order);
        if (plans) {
            if (plans->size() >= 32)
                plans->clear();
            plans->push_back(std::move(planned));
            plan = &plans->back();
        } else {
            plan = &planned;
        }
    }
    if (!plan->walkable)
        return false;
    walkTerms = plan->terms;
    walkable = true;
    return true;
}
