// The row at each position in every mode, and moving between them.
#include "RecordsetImpl.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::quoteIdent;
using dataimpl::Stmt;

namespace {

// An order no index serves costs a pass over every row at each read,
// however few rows it keeps: the first read of either end keeps three
// screenfuls (the first one and the next two PageDowns), each later one
// three times what the end holds.
constexpr int kFirstWindow = 3 * kEnds;
constexpr int kWindowGrowth = 3;
// Rows a walk read as asked reads at once when a scroll goes on (what the
// row cache holds of them leaves room for the screenful shown).
constexpr int kScrollAhead = 4 * kEnds;

} // namespace

void Recordset::Impl::resolveFirst()
{
    if (!firstPending)
        return;
    firstPending = false;
    if (const auto f = first())
        setCurrent(*f);
    else
        setBof();
}

namespace {

// Rowids in ascending order. A search's keys come from its index as one run
// for each value found, which a comparison sort gains nothing from: many
// keys are sorted by their distance from the least, 11 bits at a time.
void sortRowids(std::vector<Rowid> &keys)
{
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    constexpr int kBits = 11;
    constexpr quint64 kMask = (quint64(1) << kBits) - 1;
    if (keys.size() < (size_t(1) << kBits)) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    const auto [least, most] = std::minmax_element(keys.begin(), keys.end());
    const quint64 base = quint64(*least), width = quint64(*most) - base;
    std::vector<Rowid> buffer(keys.size());
    std::vector<size_t> start(kMask + 1);
    for (int shift = 0; shift < 64 && (width >> shift) != 0; shift += kBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const Rowid k : keys)
            ++start[((quint64(k) - base) >> shift) & kMask];
        size_t at = 0;
        for (size_t &s : start)
            at += std::exchange(s, at);
        for (const Rowid k : keys)
            buffer[start[((quint64(k) - base) >> shift) & kMask]++] = k;
        keys.swap(buffer);
    }
}

} // namespace

void Recordset::Impl::buildKeys()
{
    keys.clear();
    if (mode == Mode::Material) {
        keysValid = true;
        return;
    }
    // Without an order the rows of an index range come in table order:
    // sorted here, or SQLite would walk the table to give that order.
    // (a wide range without an order: one pass gives the table order itself)
    const bool pass = order.isEmpty() && wideRangeByIndex();
    if (merged && !order.isEmpty()) {
        // (a condition read in one pass anyway: that pass, not a walk of
        // every key of the index reading the table for each)
        if (where.isEmpty() || !countScansTheTable() || !sortEveryKeyInPass())
            buildMergedKeys();
    } else if (!pass && readFewRows()) {
        // a look-up's few rows, read with their keys
    } else {
        // (a prefix search: its two halves, each from its own index, sorted here)
        const QString split = order.isEmpty() ? splitRowids(pass) : QString();
        const QString sql =
            !split.isEmpty()
                ? split
                : QStringLiteral("SELECT rowid FROM %1%2%3%4")
                      .arg(from, pass ? QStringLiteral(" NOT INDEXED") : QString(),
                           pass ? scanWhereClause() : whereClause(),
                           order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + withTies(order));
        Stmt s(dd, sql);
        bindSource(s);
        while (s.step())
            keys.push_back(s.int64(0));
    }
    if (order.isEmpty())
        sortRowids(keys);
    keys.insert(keys.end(), added.begin(), added.end());
    keysValid = true;
    clearEnds();
}

void Recordset::Impl::ensureKeys()
{
    if (!keysValid)
        buildKeys();
}

void Recordset::Impl::clearEnds()
{
    head.clear();
    tail.clear();
    headRead = tailRead = false;
    keyCount.reset();
    headKey.reset();
    tailKey.reset();
    kmid.clear();
    kmidStart = 0;
    kmidFirst.reset();
    kmidLast.reset();
    std::fill(std::begin(walkChunk), std::end(walkChunk), kEnds);
}

namespace {

// The order's terms, split at the commas outside brackets, quotes and calls.
QStringList orderTerms(const QString &order)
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

// The same order backwards: Null comes first going up, so last going down.
QString reversedOrder(const QString &order)
{
    QStringList out;
    for (QString t : orderTerms(order)) {
        const QString upper = t.toUpper();
        if (upper.endsWith(QLatin1String(" DESC")))
            t.chop(5);
        else if (upper.endsWith(QLatin1String(" ASC")))
            t = t.chopped(4) + QStringLiteral(" DESC");
        else
            t += QStringLiteral(" DESC");
        out.append(t.trimmed());
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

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

KeyPtr rsimpl::keyOf(sqlite3_stmt *s, int first, int nTerms)
{
    auto k = std::make_shared<KeyValues>();
    for (int i = first; i < first + nTerms; ++i)
        k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
    k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, 0)));
    return k;
}

KeyPtr rsimpl::keyOfColumns(sqlite3_stmt *s, const std::vector<int> &columns)
{
    auto k = std::make_shared<KeyValues>();
    k->v.reserve(columns.size() + 1);
    for (const int c : columns)
        k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
    k->v.push_back(sqlite3_value_dup(sqlite3_column_value(s, 0)));
    return k;
}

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
    foldOrder.clear();
    folded.clear();
    foldColumns.clear();
    if (asked.isEmpty() || !info)
        return asked;
    static const QRegularExpression re(
        QStringLiteral("^\"([^\"]+)\"\\s+COLLATE\\s+%1((?:\\s+(?:ASC|DESC))?)$")
            .arg(QLatin1String(sqlfn::kCollation)),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral("^\"([^\"]+)\"(?:\\s+(?:ASC|DESC))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out, fold;
    bool changed = false;
    bool mergeable = true; // every other term a column whose values the merge compares as SQLite does
    for (const QString &t : orderTerms(asked)) {
        const auto m = re.match(t);
        const dataimpl::ColumnInfo *c = m.hasMatch() ? info->column(m.captured(1)) : nullptr;
        if (c && c->ranged) {
            const QString stored = quoteIdent(c->name) + QStringLiteral(" COLLATE ") +
                                   QLatin1String(sqlfn::kStoredCollation) + m.captured(2);
            fold.append(stored);
            folded.push_back(1);
            if (asciiOnly(*info, *c)) {
                out.append(stored);
                changed = true;
                continue;
            }
            foldColumns.append(quoteIdent(c->name));
            out.append(t);
            continue;
        }
        const auto b = bare.match(t);
        const dataimpl::ColumnInfo *col = b.hasMatch() ? info->column(b.captured(1)) : nullptr;
        mergeable = mergeable && col && col->def.type != FieldType::Text && col->def.type != FieldType::Memo;
        fold.append(t);
        folded.push_back(0);
        out.append(t);
    }
    if (mergeable && !foldColumns.isEmpty())
        foldOrder = fold.join(QStringLiteral(", "));
    else
        folded.clear();
    return changed ? out.join(QStringLiteral(", ")) : asked;
}

void Recordset::Impl::chooseOrder()
{
    if (mode != Mode::Keyset) {
        order = orderAsked;
        foldOrder.clear();
        folded.clear();
        foldColumns.clear();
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
        foldOrder = known->foldOrder;
        folded = known->folded;
        foldColumns = known->foldColumns;
        return;
    }
    order = indexableOrder(orderAsked);
    RecordsetShape::OrderChoice c{orderAsked,  order,       foldOrder,   folded,
                                  foldColumns, now.version, now.changes, now.fileVersion};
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
    merged = false;
    accented.clear();
    if (order.isEmpty() || order.contains(QLatin1String("NULLS"), Qt::CaseInsensitive))
        return false;
    std::vector<RecordsetShape::WalkPlan> *plans = shape ? &shape->walkPlans : nullptr;
    const RecordsetShape::WalkPlan *plan = nullptr;
    if (plans)
        for (const RecordsetShape::WalkPlan &p : *plans)
            if (p.order == order && p.foldOrder == foldOrder)
                plan = &p;
    RecordsetShape::WalkPlan planned;
    if (!plan) {
        // Only an order read from an index: any other is sorted whole each time.
        auto byIndex = [this] {
            Stmt explain(dd, QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM %1%2 ORDER BY %3")
                                 .arg(from, walkWhereClause(), withTies(walkOrder())));
            while (explain.step())
                if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(explain, 3)))
                        .contains(QLatin1String("TEMP B-TREE")))
                    return false;
            return true;
        };
        planned.order = order;
        planned.foldOrder = foldOrder;
        planned.walkable = byIndex();
        if (!planned.walkable && !foldOrder.isEmpty()) {
            merged = true;
            planned.walkable = planned.merged = byIndex();
            merged = false;
        }
        if (planned.walkable)
            planned.terms = parseTerms(planned.merged ? foldOrder : order);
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
    merged = plan->merged;
    walkTerms = plan->terms;
    const bool keysKnown = keysValid;
    if (merged)
        readAccented();
    if (keysValid && !keysKnown) { // every key sorted in the pass that counted them
        walkable = false;
        merged = false;
        accented.clear();
        return false;
    }
    walkable = true;
    return true;
}

std::vector<Rowid> Recordset::Impl::orderQuery(bool reversed, int limit, KeyPtr *lastKey)
{
    // Keys only when the order is sorted whole: a sorter would carry every
    // row's columns. (A walk reads the order the index serves.)
    const QString &o = lastKey ? walkOrder() : order;
    const bool walked = lastKey != nullptr;
    static const std::vector<int> none;
    const std::vector<int> &columns = walked ? usedList : none;
    std::vector<RecordsetShape::EndSql> *known = shape ? &shape->endSqls : nullptr;
    const QString *sql = nullptr;
    if (known)
        for (const RecordsetShape::EndSql &e : *known)
            if (e.limit == limit && e.reversed == reversed && e.walked == walked && e.merged == merged &&
                e.used == columns && e.order == o && e.asked == order) {
                sql = &e.sql;
                break;
            }
    // Either end of one accented column: walked from a key before its
    // first row (before the Nulls going up the texts, past every text going
    // down them), as a walk from a key steps over the index's stretches of
    // accented texts: those that open the index going up; going down, those
    // whose first letter is accented, which are stored after every ASCII
    // text (Ctrl+End on an ascending heading reads none of their rows).
    if (merged && walked && walkTerms.size() == 1)
        return endPastAccented(!reversed, limit, *lastKey);
    QString made;
    if (!sql) {
        made = QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4 LIMIT %5")
                   .arg(walked ? walkColumns() : QString(), from, walked ? walkWhereClause() : whereClause(),
                        reversed ? reversedOrder(withTies(o)) : withTies(o), QString::number(limit));
        if (known) {
            if (known->size() >= 32)
                known->clear();
            known->push_back({o, order, columns, limit, reversed, walked, merged, made});
        }
        sql = &made;
    }
    Stmt s(dd, *sql);
    bindSource(s);
    std::vector<Rowid> out;
    if (!lastKey) {
        while (s.step())
            out.push_back(s.int64(0));
        return out;
    }
    if (merged) {
        std::vector<KeyPtr> rowKeys;
        readWalk(s, limit, out, *lastKey, nullptr, &rowKeys);
        return mergeAccented(out, rowKeys, nullptr, !reversed, limit, limit, *lastKey);
    }
    if (!readWalk(s, limit, out, *lastKey))
        *lastKey = keyOfRow(out.back());
    return out;
}

std::vector<Rowid> Recordset::Impl::orderAt(int p, int limit, KeyPtr &firstKey, KeyPtr &lastKey)
{
    if (merged)
        return mergedAt(p, limit, firstKey, lastKey);
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
                   .arg(walkColumns(), from, whereClause(), withTies(order), QString::number(limit),
                        QString::number(p)));
    bindSource(s);
    std::vector<Rowid> out;
    if (!readWalk(s, limit, out, lastKey, &firstKey))
        lastKey = keyOfRow(out.back());
    return out;
}

std::vector<int> Recordset::Impl::termColumns() const
{
    std::vector<int> out;
    out.reserve(walkTerms.size());
    int next = 1 + int(usedList.size());
    // (a term that names a used column and a collation has that column's values)
    static const QRegularExpression collated(QStringLiteral("^(.+?)\\s+COLLATE\\s+\\w+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const OrderTerm &t : walkTerms) {
        const auto m = collated.match(t.expr);
        const QString bare = m.hasMatch() ? m.captured(1) : t.expr;
        int at = -1;
        for (size_t k = 0; k < usedList.size() && at < 0; ++k) {
            const QString &e = fields()[size_t(usedList[k])].expr;
            if (e == t.expr || e == bare)
                at = 1 + int(k);
        }
        out.push_back(at >= 0 ? at : next++);
    }
    return out;
}

QString Recordset::Impl::walkColumns(bool withUsed) const
{
    if (!withUsed) {
        QString cols;
        for (const OrderTerm &t : walkTerms)
            cols += QStringLiteral(", ") + t.expr;
        return cols;
    }
    // the terms not already read as a used column (see termColumns)
    QString cols = usedColumns();
    const std::vector<int> at = termColumns();
    const int firstTerm = 1 + int(usedList.size());
    for (size_t i = 0; i < walkTerms.size(); ++i)
        if (at[i] >= firstTerm)
            cols += QStringLiteral(", ") + walkTerms[i].expr;
    return cols;
}

const Recordset::Impl::WalkText &Recordset::Impl::walkTextNow()
{
    WalkText &w = walkText;
    if (w.made && w.merged == merged && w.used == usedList && w.order == order && w.walkOrder == walkOrder())
        return w;
    w.order = order;
    w.walkOrder = walkOrder();
    w.used = usedList;
    w.merged = merged;
    const RecordsetShape::WalkSql *kept = nullptr;
    if (shape)
        for (const RecordsetShape::WalkSql &e : shape->walkSqls)
            if (e.merged == merged && e.used == usedList && e.order == order && e.walkOrder == w.walkOrder) {
                kept = &e;
                break;
            }
    if (kept) {
        w.cols = kept->cols;
        w.forward = kept->forward;
        w.back = kept->back;
    } else {
        w.cols = walkColumns();
        w.forward = withTies(w.walkOrder);
        w.back = reversedOrder(w.forward);
        if (shape) {
            if (shape->walkSqls.size() >= 16)
                shape->walkSqls.clear();
            shape->walkSqls.push_back({order, w.walkOrder, usedList, merged, w.cols, w.forward, w.back});
        }
    }
    w.tiesDown = tiesGoDown(order);
    w.column = termColumns();
    w.made = true;
    return w;
}

bool Recordset::Impl::readWalk(Stmt &s, int limit, std::vector<Rowid> &out, KeyPtr &lastKey, KeyPtr *firstKey,
                               std::vector<KeyPtr> *rowKeys)
{
    // The rows' used columns go to the cache in the same pass (a grid asks
    // for them next), not read again by rowid.
    const std::vector<int> &columns = walkTextNow().column;
    const Layout *layout = usedList.empty() ? nullptr : layoutFor(false).get();
    if (layout)
        makeRoom(size_t(limit));
    // A key is taken of the last row only (its values go with the next step).
    int left = limit;
    // (rows come in order: once one is keyed for the accented ones ahead, every one after it)
    bool keyEach = !walkKeysAtEnds;
    while (left > 0 && s.step()) {
        const Rowid r = s.int64(0);
        out.push_back(r);
        if (layout)
            storeRow(s, r, usedList, layout);
        if (rowKeys) {
            if (!keyEach && walkKeysFrom)
                keyEach = firstTermWay(sqlite3_column_value(s, columns[0]), walkKeysFrom->v[0],
                                       walkKeysForward) >= 0;
            rowKeys->push_back(!keyEach && left != limit && left != 1 ? nullptr : keyOfColumns(s, columns));
            if (firstKey && left == limit)
                *firstKey = rowKeys->back();
            if (--left == 0)
                lastKey = rowKeys->back();
            continue;
        }
        if (firstKey && left == limit)
            *firstKey = keyOfColumns(s, columns);
        if (--left == 0)
            lastKey = keyOfColumns(s, columns);
    }
    return left == 0 || left == limit;
}

KeyPtr Recordset::Impl::keyOfRow(Rowid r)
{
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid = %3").arg(walkColumns(false), from, p(1)));
    bindSource(s);
    s.bindInt(param(1), r);
    if (!s.step())
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    return keyOf(s, 1, int(walkTerms.size()));
}

std::vector<Rowid> Recordset::Impl::walk(KeyPtr start, bool forward, int limit, KeyPtr &lastKey)
{
    if (!merged)
        return walkIndex(*start, forward, limit, lastKey, nullptr);
    // The index's rows after the key as the stored order compares it, and
    // the accented ones after it.
    const KeyPtr bound = foldedKey(*start);
    std::vector<KeyPtr> rowKeys;
    const Ahead ahead = accentedAhead(*start, forward);
    walkKeysAtEnds = !ahead.any || ahead.from != nullptr;
    walkKeysFrom = ahead.from;
    walkKeysForward = forward;
    const auto done = qScopeGuard([this] {
        walkKeysAtEnds = false;
        walkKeysFrom.reset();
    });
    // Inside a run of accented rows: the index's next row first, which the
    // run's rows may fill the stretch before (a stretch of the index's
    // rows would be read again by the next stretch).
    if (limit > 1 && accentedRunAt(*start, forward)) {
        // (the same row as for an earlier start of the run while nothing is written: no row between)
        RunNext &kept = runNext;
        const int way = forward ? 1 : -1;
        std::vector<Rowid> indexRows;
        if (kept.from && kept.version == dd->dataVersion() && kept.forward == forward &&
            way * compareKeys(kept.from->v.data(), start->v.data()) <= 0 &&
            (!kept.next || way * compareKeys(start->v.data(), kept.next->v.data()) < 0)) {
            if (kept.next) {
                indexRows.push_back(sqlite3_value_int64(kept.next->v.back()));
                rowKeys.push_back(kept.next);
            }
        } else {
            indexRows = walkPastGroups(*bound, forward, 1, rowKeys);
            kept = {start, indexRows.empty() ? nullptr : rowKeys.front(), dd->dataVersion(), forward};
        }
        KeyPtr last = lastKey;
        std::vector<Rowid> out = mergeAccented(indexRows, rowKeys, start.get(), forward, limit, 1, last);
        if (int(out.size()) == limit || indexRows.empty()) {
            lastKey = last;
            return out;
        }
        rowKeys.clear();
    }
    std::vector<Rowid> indexRows = walkPastGroups(*bound, forward, limit, rowKeys);
    if (!rowKeys.empty())
        rowKeyAt(indexRows, rowKeys, rowKeys.size() - 1); // (the walk may end short of a stretch)
    return mergeAccented(indexRows, rowKeys, start.get(), forward, limit, limit, lastKey);
}

void Recordset::Impl::readAfterKey(const KeyValues &k, int firstTerm, int shift, bool forward, bool later,
                                   bool withKeyRow, const AfterKeyRead &query,
                                   const std::function<bool()> &enough) const
{
    // The rows after a key are, in order: those equal to it in every term
    // with a later rowid, then those equal in the terms before the last
    // and later in the last, and so on up to those later in term `firstTerm`
    // (the terms before it are the caller's to hold). Each is one read of
    // the index from an equality and a bound; the values' parameters come
    // after the caller's first `shift` ones.
    const int nt = int(walkTerms.size());
    auto at = [&](const std::vector<sqlite3_value *> &values) { return p(int(values.size()) + shift); };
    for (int level = nt; level >= firstTerm && !enough(); --level) {
        QStringList eq;
        std::vector<sqlite3_value *> values;
        for (int j = firstTerm; j < level; ++j) {
            const QString e = QLatin1Char('(') + walkTerms[size_t(j)].expr + QLatin1Char(')');
            sqlite3_value *v = k.v[size_t(j)];
            if (sqlite3_value_type(v) == SQLITE_NULL) {
                eq << e + QStringLiteral(" IS NULL");
            } else {
                values.push_back(v);
                eq << e + QStringLiteral(" = ") + at(values);
            }
        }
        sqlite3_value *v = k.v[size_t(level)];
        if (level == nt) {
            values.push_back(v);
            const QString op =
                QLatin1String(later ? ">" : "<") + (withKeyRow ? QStringLiteral("=") : QString());
            query(eq + QStringList{QStringLiteral("rowid %1 %2").arg(op, at(values))}, values);
            continue;
        }
        const QString e = QLatin1Char('(') + walkTerms[size_t(level)].expr + QLatin1Char(')');
        // Null comes first going up, last going down.
        const bool down = walkTerms[size_t(level)].desc == forward;
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            if (!down)
                query(eq + QStringList{e + QStringLiteral(" IS NOT NULL")}, values);
            continue;
        }
        values.push_back(v);
        query(eq + QStringList{e + (down ? QStringLiteral(" < ") : QStringLiteral(" > ")) + at(values)},
              values);
        if (down && !enough()) {
            values.pop_back();
            query(eq + QStringList{e + QStringLiteral(" IS NULL")}, values);
        }
    }
}

std::vector<Rowid> Recordset::Impl::walkIndex(const KeyValues &k, bool forward, int limit, KeyPtr &lastKey,
                                              std::vector<KeyPtr> *rowKeys)
{
    // (copies: a read below may make the texts again)
    const WalkText &text = walkTextNow();
    const QString cols = text.cols;
    const QString orderSql = forward ? text.forward : text.back;
    const QString rowsWalked = walkWhere(limit < kEnds || !accentFree(k, forward));
    const bool later = forward != text.tiesDown; // the ties after the key have greater rowids
    int stretch = kFirstChunk;
    while (stretch < limit)
        stretch *= 2;
    std::vector<Rowid> out;
    out.reserve(size_t(limit));
    bool keyed = true; // lastKey is the key of the last row read
    auto query = [&](const QStringList &conds, const std::vector<sqlite3_value *> &values) {
        QString w = conds.join(QStringLiteral(" AND "));
        if (!rowsWalked.isEmpty())
            w = QLatin1Char('(') + rowsWalked + QStringLiteral(") AND ") + w;
        // where a big group of accented texts stops the walk: a stored text,
        // bound (not where the key fixes the first term, short of the stop:
        // an index range ends at it, a row compared with it costs each row)
        const int stopAt = int(values.size()) + 1;
        const bool stops = walkStop && conds.size() == 1;
        if (stops)
            w += QStringLiteral(" AND (%1) %2 %3")
                     .arg(walkTerms[0].expr, walkStopUp ? QStringLiteral("<") : QStringLiteral(">"),
                          p(stopAt));
        // LIMIT is the walk's whole stretch rounded up, the rows read stop
        // at what is left: the statement is prepared once for every walk
        // about as long.
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                       .arg(cols, from, w, orderSql, QString::number(stretch)));
        bindSource(s);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_value(s, param(int(i) + 1), values[i]);
        if (stops)
            sqlite3_bind_text(s, param(stopAt), walkStop->constData(), int(walkStop->size()),
                              SQLITE_TRANSIENT);
        const size_t before = out.size();
        const bool whole = readWalk(s, limit - int(before), out, lastKey, nullptr, rowKeys);
        if (out.size() > before)
            keyed = whole;
    };
    readAfterKey(k, 0, 0, forward, later, false, query, [&] { return int(out.size()) >= limit; });
    if (!keyed && !rowKeys)
        lastKey = keyOfRow(out.back());
    return out;
}

void Recordset::Impl::reach(int first, int last)
{
    // A range read going back (before the last rows read, or before a
    // stretch in the middle) is reached from its first row: asked for its
    // last, the walk would stop there and read the rest row by row.
    bool goBack = false;
    if (lazyKeys() && !keyPeek(first) && isWalkable()) {
        const bool fromHead = last < int(head.size()) + kReach && !(keyCount && last >= *keyCount);
        const bool afterMid = !kmid.empty() && first >= kmidStart;
        goBack = !fromHead && !afterMid;
    }
    walkExact = true;
    const auto done = qScopeGuard([this] { walkExact = false; });
    if (goBack)
        at(first);
    at(last);
}

std::optional<Rowid> Recordset::Impl::walkAt(int p)
{
    // Each stretch reads ahead for itself, a screenful first, then as far
    // again as it holds: rows asked one at a time read ever longer
    // stretches, and a stretch read from an end holds 64, 128, 256... rows,
    // whole screenfuls, not half a screenful more than shown. A range asked
    // at once (a grid's screenful) is read as asked: a PageUp at the end of
    // the list reads its screenful, not twice that. Once a stretch holds its
    // first screenfuls, a range asked at once is a scroll going on: it reads
    // a few screenfuls ahead, each read a seek and a statement fewer.
    auto grow = [this](Walk w, int need, int have) {
        if (walkExact)
            return have < kFirstWindow ? need : std::max(need, std::min(have, kScrollAhead));
        int &ahead = walkChunk[w];
        const int n = std::max(need, ahead);
        ahead = std::min(have + n, kMaxChunk);
        return n;
    };
    // from the first row on
    if (p < int(head.size()) + kReach && !(keyCount && p >= *keyCount) && !jumpCounts(p - int(head.size()))) {
        const int want = grow(WalkHead, p - int(head.size()) + 1, int(head.size()));
        const std::vector<Rowid> got =
            headKey ? walk(headKey, true, want, headKey) : orderQuery(false, want, &headKey);
        head.insert(head.end(), got.begin(), got.end());
        headRead = true;
        if (int(got.size()) < want) { // that is every row
            keys = head;
            keysValid = true;
            clearEnds();
        }
        return keyPeek(p);
    }
    const int n = keyTotal();
    if (p >= n)
        return std::nullopt;
    const int q = n - 1 - p; // from the last row back
    if (q < int(tail.size()) + kReach) {
        const int want = grow(WalkTail, q - int(tail.size()) + 1, int(tail.size()));
        const std::vector<Rowid> got =
            tailKey ? walk(tailKey, false, want, tailKey) : orderQuery(true, want, &tailKey);
        tail.insert(tail.end(), got.begin(), got.end());
        tailRead = true;
        if (int(tail.size()) > n) { // the count is already out of date
            buildKeys();
            return keyPeek(p);
        }
        return keyPeek(p);
    }
    const int midEnd = kmidStart + int(kmid.size());
    if (!kmid.empty() && p >= kmidStart - kReach && p < midEnd + kReach) {
        if (p < kmidStart) {
            const int want = std::min(grow(WalkMid, kmidStart - p, int(kmid.size())), kmidStart);
            const std::vector<Rowid> got = walk(kmidFirst, false, want, kmidFirst);
            kmid.insert(kmid.begin(), got.rbegin(), got.rend());
            kmidStart -= int(got.size());
        } else {
            const std::vector<Rowid> got =
                walk(kmidLast, true, grow(WalkMid, p - midEnd + 1, int(kmid.size())), kmidLast);
            kmid.insert(kmid.end(), got.begin(), got.end());
        }
        return keyPeek(p);
    }
    // far from what was read: a stretch of its own around p
    const int start = std::max(0, p - kEnds / 2);
    walkChunk[WalkMid] = kEnds;
    const std::vector<Rowid> got = orderAt(start, kEnds * 2, kmidFirst, kmidLast);
    kmid.assign(got.begin(), got.end());
    kmidStart = start;
    return keyPeek(p);
}

namespace {

// An order term the program writes for a text column: "Col" COLLATE ITALIAN
// [ASC|DESC]. Its column and direction, or nothing for any other term.
struct TextTerm {
    QString column;
    bool desc = false;
};

std::optional<std::vector<TextTerm>> textTerms(const QString &order)
{
    static const QRegularExpression re(QStringLiteral("^(\"[^\"]+\")\\s+COLLATE\\s+%1(?:\\s+(ASC|DESC))?$")
                                           .arg(QLatin1String(sqlfn::kCollation)),
                                       QRegularExpression::CaseInsensitiveOption);
    std::vector<TextTerm> out;
    for (const QString &t : orderTerms(order)) {
        const auto m = re.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        out.push_back(
            {m.captured(1), m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return out;
}

struct EndRow {
    Rowid rowid;
    std::vector<std::optional<QByteArray>> texts;
};

} // namespace

bool Recordset::Impl::scanEnds()
{
    const auto terms = textTerms(order);
    if (!terms)
        return false;
    QString cols;
    for (const TextTerm &t : *terms)
        cols += QStringLiteral(", ") + t.column;
    Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2%3").arg(cols, from, whereClause()));
    bindSource(s);
    const int nt = int(terms->size());
    const int tie = tiesGoDown(order) ? -1 : 1;
    // <0 when the row of `s` comes before `e` in the order
    auto compareRow = [&](const EndRow &e, Rowid r) {
        for (int i = 0; i < nt; ++i) {
            const bool null = sqlite3_column_type(s, i + 1) == SQLITE_NULL;
            const auto &et = e.texts[size_t(i)];
            int c = 0;
            if (null || !et)
                c = null == !et ? 0 : null ? -1 : 1;
            else
                c = sqlfn::compareText(reinterpret_cast<const char *>(sqlite3_column_text(s, i + 1)),
                                       sqlite3_column_bytes(s, i + 1), et->constData(), int(et->size()));
            if (c != 0)
                return (*terms)[size_t(i)].desc ? -c : c;
        }
        return tie * (r < e.rowid ? -1 : r > e.rowid ? 1 : 0);
    };
    auto compareEnds = [&](const EndRow &a, const EndRow &b) {
        for (int i = 0; i < nt; ++i) {
            const auto &x = a.texts[size_t(i)], &y = b.texts[size_t(i)];
            int c = 0;
            if (!x || !y)
                c = !x == !y ? 0 : !x ? -1 : 1;
            else
                c = sqlfn::compareText(x->constData(), int(x->size()), y->constData(), int(y->size()));
            if (c != 0)
                return ((*terms)[size_t(i)].desc ? -c : c) < 0;
        }
        return tie > 0 ? a.rowid < b.rowid : a.rowid > b.rowid;
    };
    auto current = [&](Rowid r) {
        EndRow e{r, {}};
        for (int i = 0; i < nt; ++i)
            if (sqlite3_column_type(s, i + 1) == SQLITE_NULL)
                e.texts.emplace_back();
            else
                e.texts.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, i + 1)),
                                                sqlite3_column_bytes(s, i + 1)));
        return e;
    };
    // the first rows as a heap with the greatest on top, the last with the least
    std::vector<EndRow> first, last;
    auto later = [&](const EndRow &a, const EndRow &b) { return compareEnds(b, a); };
    int n = 0;
    while (s.step()) {
        for (int i = 0; i < nt; ++i) {
            const int kind = sqlite3_column_type(s, i + 1);
            if (kind != SQLITE_NULL && kind != SQLITE_TEXT)
                return false; // not a text: SQLite orders it
        }
        const Rowid r = s.int64(0);
        ++n;
        if (int(first.size()) < kFirstWindow) {
            first.push_back(current(r));
            std::push_heap(first.begin(), first.end(), compareEnds);
        } else if (compareRow(first.front(), r) < 0) {
            std::pop_heap(first.begin(), first.end(), compareEnds);
            first.back() = current(r);
            std::push_heap(first.begin(), first.end(), compareEnds);
        }
        if (int(last.size()) < kFirstWindow) {
            last.push_back(current(r));
            std::push_heap(last.begin(), last.end(), later);
        } else if (compareRow(last.front(), r) > 0) {
            std::pop_heap(last.begin(), last.end(), later);
            last.back() = current(r);
            std::push_heap(last.begin(), last.end(), later);
        }
    }
    std::sort(first.begin(), first.end(), compareEnds);
    std::sort(last.begin(), last.end(), later);
    head.clear();
    for (const EndRow &e : first)
        head.push_back(e.rowid);
    tail.clear();
    for (const EndRow &e : last)
        tail.push_back(e.rowid);
    headRead = tailRead = true;
    keyCount = n;
    if (n < kFirstWindow) { // that is every row
        keys = head;
        keysValid = true;
        clearEnds();
    }
    return true;
}

int Recordset::Impl::keyTotal()
{
    if (!lazyKeys()) {
        ensureKeys();
        return int(keys.size());
    }
    if (!keyCount)
        isWalkable(); // an order merged with its accented rows may count them in the same pass
    if (keysValid)
        return int(keys.size());
    if (!keyCount)
        keyCount = int(countAll());
    return *keyCount;
}

std::optional<Rowid> Recordset::Impl::keyPeek(int p) const
{
    if (p < 0)
        return std::nullopt;
    if (keysValid)
        return p < int(keys.size()) ? std::optional<Rowid>(keys[size_t(p)]) : std::nullopt;
    if (p < int(head.size()))
        return head[size_t(p)];
    if (keyCount && p < *keyCount && p >= *keyCount - int(tail.size()))
        return tail[size_t(*keyCount - 1 - p)];
    if (p >= kmidStart && p < kmidStart + int(kmid.size()))
        return kmid[size_t(p - kmidStart)];
    return std::nullopt;
}

std::optional<Rowid> Recordset::Impl::keyAt(int p)
{
    if (p < 0)
        return std::nullopt;
    if (lazyKeys()) {
        if (const auto r = keyPeek(p))
            return r;
        if (isWalkable())
            return walkAt(p);
        if (keysValid)
            return keyPeek(p);
        // texts only: both ends and the count at once
        if (p < kFirstWindow && !headRead && !tailRead && !keyCount && scanEnds())
            return keyAt(p);
        if (p < kFirstWindow && !headRead) {
            head = orderQuery(false, kFirstWindow);
            headRead = true;
            if (int(head.size()) < kFirstWindow) { // that is every row
                keys = head;
                keysValid = true;
                clearEnds();
            }
            return keyAt(p);
        }
        const int n = keyTotal();
        if (p >= n)
            return std::nullopt;
        // (an order that places its Nulls itself is not turned round here)
        const bool turns = !order.contains(QLatin1String("NULLS"), Qt::CaseInsensitive);
        if (p >= n - kFirstWindow && !tailRead && turns) {
            tail = orderQuery(true, kFirstWindow);
            tailRead = true;
            if (int(tail.size()) != std::min(n, kFirstWindow)) // the count is already out of date
                buildKeys();
            return keyAt(p);
        }
        // Further in: the first (or last) rows again, as far as p and
        // twice as far again as read so far, each read one pass keeping the
        // best rows: a screenful costs what the first rows up to it cost,
        // and every key is sorted only once the end nearer p is as far as
        // the middle.
        const int fromTail = n - 1 - p;
        const bool fromEnd = turns && fromTail < p;
        const int reach = fromEnd ? fromTail : p;
        std::vector<Rowid> &end = fromEnd ? tail : head;
        const int needed = reach + 1 + kEnds;
        const int half = n / 2 + kEnds;
        if (needed < half) {
            const int want =
                std::min(std::max({needed, int(end.size()) * kWindowGrowth, kFirstWindow}), half);
            std::vector<Rowid> got = orderQuery(fromEnd, want);
            if (int(got.size()) == want) {
                end.swap(got);
                (fromEnd ? tailRead : headRead) = true;
                if (const auto r = keyPeek(p))
                    return r;
            }
        }
        buildKeys();
    }
    ensureKeys();
    if (p < int(keys.size()))
        return keys[size_t(p)];
    return std::nullopt;
}

int Recordset::Impl::keyPosOf(Rowid r)
{
    if (lazyKeys()) {
        const auto h = std::find(head.begin(), head.end(), r);
        if (h != head.end())
            return int(h - head.begin());
        const auto t = std::find(tail.begin(), tail.end(), r);
        if (t != tail.end())
            return keyTotal() - 1 - int(t - tail.begin());
        const auto m = std::find(kmid.begin(), kmid.end(), r);
        if (m != kmid.end())
            return kmidStart + int(m - kmid.begin());
    }
    ensureKeys();
    const auto it = std::find(keys.begin(), keys.end(), r);
    return it == keys.end() ? -1 : int(it - keys.begin());
}

void Recordset::Impl::resetNav(bool keepPos)
{
    front.clear();
    back.clear();
    mid.clear();
    run.clear();
    frontDone = false;
    countN.reset();
    chunk = kFirstChunk;
    chunkBack = kFirstChunkBack;
    if (mode == Mode::Keyset) {
        keysValid = false;
        clearEnds();
        walkable.reset();
        merged = false;
        accented.clear();
        // what the texts hold now: an accented value added or gone
        chooseOrder();
    }
    if (!keepPos)
        pos = -1;
}

int Recordset::Impl::total()
{
    switch (mode) {
    case Mode::Natural:
        return nCount() + int(added.size());
    case Mode::Keyset:
        return keyTotal();
    case Mode::Material:
        return int(rows.size());
    }
    return 0;
}

std::optional<Rowid> Recordset::Impl::at(int p)
{
    if (p < 0)
        return std::nullopt;
    switch (mode) {
    case Mode::Natural:
        return natAt(p);
    case Mode::Keyset:
        return keyAt(p);
    case Mode::Material:
        if (p < int(rows.size()))
            return Rowid(p) + 1;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Rowid> Recordset::Impl::peek(int p)
{
    if (mode == Mode::Natural)
        return natPeek(p);
    if (mode == Mode::Keyset)
        return keyPeek(p);
    return at(p);
}

int Recordset::Impl::knownPos(Rowid r)
{
    switch (mode) {
    case Mode::Natural:
        return natKnownPos(r);
    case Mode::Keyset:
        return posOf(r);
    case Mode::Material:
        return r >= 1 && r <= Rowid(rows.size()) ? int(r - 1) : -1;
    }
    return -1;
}

int Recordset::Impl::posOf(Rowid r)
{
    switch (mode) {
    case Mode::Natural:
        return natPosOf(r);
    case Mode::Keyset:
        return keyPosOf(r);
    case Mode::Material:
        return r >= 1 && r <= Rowid(rows.size()) ? int(r - 1) : -1;
    }
    return -1;
}

std::optional<Pos> Recordset::Impl::first()
{
    const auto r = at(0);
    if (!r)
        return std::nullopt;
    return Pos{*r, 0};
}

std::optional<Pos> Recordset::Impl::last()
{
    if (mode == Mode::Natural)
        return natLast();
    const int n = total();
    if (n == 0)
        return std::nullopt;
    return Pos{*at(n - 1), n - 1};
}

std::optional<Pos> Recordset::Impl::step(Rowid r, int at_, bool deleted, bool forward)
{
    if (mode == Mode::Natural)
        return natStep(r, at_, deleted, forward);
    if (at_ < 0)
        at_ = posOf(r);
    if (at_ < 0)
        return std::nullopt;
    const int np = forward ? (deleted ? at_ : at_ + 1) : at_ - 1;
    const auto x = at(np);
    if (!x)
        return std::nullopt;
    return Pos{*x, np};
}

void Recordset::Impl::removed(Rowid r, int at_)
{
    forget(r);
    if (mode == Mode::Natural) {
        natRemoved(r);
        return;
    }
    if (lazyKeys())
        clearEnds(); // read again when next asked for
    if (mode == Mode::Keyset && keysValid) {
        if (at_ < 0 || at_ >= int(keys.size()) || keys[size_t(at_)] != r)
            at_ = posOf(r);
        if (at_ >= 0)
            keys.erase(keys.begin() + at_);
    }
    auto a = std::lower_bound(added.begin(), added.end(), r);
    if (a != added.end() && *a == r)
        added.erase(a);
}

void Recordset::Impl::onAdded(Rowid r)
{
    if (mode == Mode::Natural) {
        natAdded(r);
        return;
    }
    if (live)
        return;
    added.push_back(r);
    if (keysValid)
        keys.push_back(r);
}

void Recordset::Impl::cancelEdit()
{
    if (edit == EditMode::None && buf.empty())
        return;
    if (edit == EditMode::Add) {
        st = saved.st;
        cur = saved.cur;
        pos = saved.pos;
        bofFlag = saved.bof;
        eofFlag = saved.eof;
    }
    edit = EditMode::None;
    buf.clear();
    dirty.clear();
}

void Recordset::Impl::setCurrent(const Pos &x)
{
    firstPending = false;
    st = St::Record;
    cur = x.rowid;
    pos = x.pos;
    bofFlag = eofFlag = false;
}

void Recordset::Impl::setBof()
{
    firstPending = false;
    st = St::Bof;
    pos = -1;
    bofFlag = true;
    eofFlag = isEmpty();
}

void Recordset::Impl::setEof()
{
    firstPending = false;
    st = St::Eof;
    pos = -1;
    eofFlag = true;
    bofFlag = isEmpty();
}

void Recordset::Impl::moveFirst()
{
    cancelEdit();
    if (const auto f = first())
        setCurrent(*f);
    else
        setBof();
}

void Recordset::Impl::moveLast()
{
    cancelEdit();
    if (const auto l = last())
        setCurrent(*l);
    else
        setEof();
}

void Recordset::Impl::moveNext()
{
    cancelEdit();
    switch (st) {
    case St::Bof:
        if (const auto f = first())
            setCurrent(*f);
        else
            setBof();
        return;
    case St::Eof:
        return;
    case St::Record:
    case St::Deleted:
        if (const auto n = step(cur, pos, st == St::Deleted, true))
            setCurrent(*n);
        else
            setEof();
        return;
    }
}

void Recordset::Impl::movePrevious()
{
    cancelEdit();
    switch (st) {
    case St::Eof:
        if (const auto l = last())
            setCurrent(*l);
        else
            setEof();
        return;
    case St::Bof:
        return;
    case St::Record:
    case St::Deleted:
        if (const auto n = step(cur, pos, st == St::Deleted, false))
            setCurrent(*n);
        else
            setBof();
        return;
    }
}

int Recordset::Impl::currentPos()
{
    if (st != St::Record)
        return -1;
    if (pos < 0)
        pos = posOf(cur);
    return pos;
}
