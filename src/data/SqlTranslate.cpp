// Access statements and criteria translated for SQLite: the steps in
// order, the names of tables and columns, the program's collation.
#include "SqlTranslate.h"

#include "SqlTranslator.h"

namespace sqltraduttore {

// Marks the table name that directly follows FROM, JOIN, UPDATE, INTO or TABLE, and the further
// names of a comma list after FROM. resolveNames needs both results: the tablePos marks, so that
// no table is looked up as a field, and `tables`, the scope where bare field names are searched.
void Translator::findTables()
{
    bool inFrom = false;
    int depth = 0, fromDepth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        Tok &t = toks[i];
        if (t.kind == T::LParen)
            ++depth;
        else if (t.kind == T::RParen)
            --depth;
        const bool nameTok = t.kind == T::Ident || t.kind == T::QIdent;
        if (isKeyword(t, "FROM") || isKeyword(t, "JOIN") || isKeyword(t, "UPDATE") || isKeyword(t, "INTO") ||
            isKeyword(t, "TABLE")) {
            // Only FROM opens a comma list. Its depth is kept so that in `FROM Clienti c, Ordini`
            // the comma brings in Ordini, while a comma inside deeper parentheses does not.
            inFrom = isKeyword(t, "FROM");
            fromDepth = depth;
            size_t j = i + 1;
            if (isKeyword(t, "TABLE") && j + 2 < toks.size() && isKeyword(toks[j], "IF"))
                j += 3; // IF NOT EXISTS
            // A parenthesis here is not a name and is passed over; the FROM of a subselect inside
            // it is met later in this same scan.
            if (j < toks.size() && (toks[j].kind == T::Ident || toks[j].kind == T::QIdent) &&
                !isKeywordTok(toks[j]))
                markTable(j);
            continue;
        }
        if (inFrom && depth == fromDepth && t.kind == T::Comma && i + 1 < toks.size() &&
            (toks[i + 1].kind == T::Ident || toks[i + 1].kind == T::QIdent))
            markTable(i + 1);
        // A keyword such as WHERE or ORDER closes the list, so later commas at that depth name no
        // tables. An alias is no keyword and leaves it open.
        if (inFrom && nameTok && isKeywordTok(t) && !isKeyword(t, "AS"))
            inFrom = false;
    }
}

// A name the database knows takes its declared spelling; an unknown one keeps its text but is
// marked and listed all the same.
void Translator::markTable(size_t j)
{
    Tok &t = toks[j];
    t.tablePos = true;
    QString canon = m_names ? m_names->table(t.text) : QString();
    if (!canon.isEmpty()) {
        t.kind = T::QIdent;
        t.text = canon;
    }
    if (!tables.contains(t.text, Qt::CaseInsensitive))
        tables.append(t.text);
}

// Gives each column token its declared spelling, kind and index flags. They travel on the token
// itself, so they survive the insertions and removals of the later steps, which shift every index.
void Translator::resolveNames()
{
    for (size_t i = 0; i < toks.size(); ++i) {
        Tok &t = toks[i];
        if (t.tablePos)
            continue;
        const bool afterDot = i > 0 && toks[i - 1].kind == T::Dot;
        const bool beforeDot = i + 1 < toks.size() && toks[i + 1].kind == T::Dot;
        const bool beforeParen = i + 1 < toks.size() && toks[i + 1].kind == T::LParen;
        if (t.kind == T::Ident) {
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                // After a dot or before a parenthesis the word is a column or a function, not the
                // constant, and keeps its text.
                if (!afterDot && !beforeParen) {
                    t.text = isKeyword(t, "TRUE") ? QStringLiteral("1") : QStringLiteral("0");
                    t.kind = T::Num;
                }
                continue;
            }
            if (isKeywordTok(t) || beforeParen)
                continue;
            // an alias after AS is a new name
            if (i > 0 && isKeyword(toks[i - 1], "AS"))
                continue;
        } else if (t.kind != T::QIdent) {
            continue;
        }
        // Placed after the constants on purpose: without a dictionary TRUE and FALSE are still
        // rewritten, and nothing else is.
        if (!m_names)
            continue;
        // The left part of `Clienti.Nome` is a table or an alias, never a field. An alias is
        // unknown to the dictionary and stays as written.
        if (beforeDot && !afterDot) {
            const QString canon = m_names->table(t.text);
            if (!canon.isEmpty()) {
                t.kind = T::QIdent;
                t.text = canon;
            }
            continue;
        }
        // A qualifier that names a known table narrows the search to that table. Behind an alias
        // the whole list is searched, as for a bare name.
        QStringList scope = tables;
        if (afterDot && i >= 2) {
            const QString canon = m_names->table(toks[i - 2].text);
            if (!canon.isEmpty())
                scope = QStringList{canon};
        }
        if (const auto f = m_names->field(scope, t.text)) {
            t.kind = T::QIdent;
            t.text = f->name;
            t.fieldType = f->type;
            t.fieldName = f->name;
            t.table = f->table;
            t.ranged = f->ranged;
            t.indexed = f->indexed;
            t.trimRanged = f->trimRanged;
            t.collated = f->collated;
        }
    }
}

// Every text column compared, ordered or grouped in the program's way.
// Not where a name is only a name: the select list (it would rename the
// result; DISTINCT apart), a column being set or created, nor LIKE,
// which folds texts itself.
void Translator::addCollations()
{
    if (toks.empty())
        return;
    const Tok &head = toks[0];
    const bool select = isKeyword(head, "SELECT");
    const bool update = isKeyword(head, "UPDATE");
    for (const char *kw : {"INSERT", "REPLACE", "CREATE", "ALTER", "DROP", "PRAGMA"})
        if (isKeyword(head, kw))
            return; // names, not comparisons
    bool distinct = false;
    size_t listEnd = 0; // select list: tokens [1, listEnd)
    if (select) {
        distinct = toks.size() > 1 && (isKeyword(toks[1], "DISTINCT") || isKeyword(toks[1], "DISTINCTROW"));
        int depth = 0;
        listEnd = toks.size();
        // Only a FROM outside parentheses ends the list, so a subselect among the items does not
        // cut it short. With no such FROM the list runs to the end.
        for (size_t k = 1; k < toks.size(); ++k) {
            if (toks[k].kind == T::LParen)
                ++depth;
            else if (toks[k].kind == T::RParen)
                --depth;
            else if (depth == 0 && isKeyword(toks[k], "FROM")) {
                listEnd = k;
                break;
            }
        }
    }
    // In an UPDATE the columns before the outer WHERE are being set, where a COLLATE would be a
    // syntax error. Other statements, and criteria, which have no head keyword, are open from the
    // start.
    bool inWhere = !update;
    int depth = 0;
    std::vector<Tok> out;
    out.reserve(toks.size() + 8);
    for (size_t k = 0; k < toks.size(); ++k) {
        const Tok &t = toks[k];
        if (t.kind == T::LParen)
            ++depth;
        else if (t.kind == T::RParen)
            --depth;
        if (update && depth == 0 && isKeyword(t, "WHERE"))
            inWhere = true;
        out.push_back(t);
        if (!isText(t) || t.noCollate || !inWhere)
            continue;
        if (select && k < listEnd && !distinct)
            continue;
        // Before a dot the token is only a qualifier, and a column that already carries a COLLATE
        // keeps that one.
        if (k + 1 < toks.size() &&
            (toks[k + 1].kind == T::Dot || isKeyword(toks[k + 1], "LIKE") ||
             isKeyword(toks[k + 1], "COLLATE") ||
             (isKeyword(toks[k + 1], "NOT") && k + 2 < toks.size() && isKeyword(toks[k + 2], "LIKE"))))
            continue;
        Tok kw;
        kw.kind = T::Ident;
        kw.text = QStringLiteral("COLLATE");
        kw.space = true;
        Tok name;
        name.kind = T::Ident;
        name.text = QString::fromLatin1(sqlfn::kCollation);
        name.space = true;
        out.push_back(kw);
        out.push_back(name);
    }
    toks.swap(out);
}

// Drops the tokens marked Gone. Positions taken before the call no longer hold after it.
void Translator::compact()
{
    std::vector<Tok> out;
    out.reserve(toks.size());
    for (Tok &t : toks)
        if (t.kind != T::Gone)
            out.push_back(std::move(t));
    toks.swap(out);
}

} // namespace sqltraduttore

using sqltraduttore::Translator;
using namespace sqltok;

namespace {

// Packs the translator's results once the tokens have their final form. A criteria text is not
// analysed as a select, so its select fields keep their defaults.
SqlText finish(Translator &tr, bool statement)
{
    SqlText r;
    r.sql = render(tr.toks, 0, tr.toks.size());
    r.paramTypes = tr.paramTypes;
    r.paramFields = tr.paramFields;
    r.paramCount = int(tr.paramTypes.size());
    r.tables = tr.tables;
    r.derived = tr.derived;
    r.rangeSearch = tr.rangeSearch;
    r.equalitySearch = tr.equalitySearch;
    // The probe speaks for one column only, so with none or several it stays empty.
    if (tr.asciiColumns == 1)
        r.asciiProbe = tr.asciiProbe;
    if (statement)
        analyseSelect(tr.toks, r);
    return r;
}

} // namespace

// The order matters: findTables fills the scope resolveNames searches, and addCollations comes
// last because it decides by the token that follows each column, which earlier steps may still
// change.
SqlText translateSql(const QString &access, const SqlNames *names)
{
    Translator tr(names, 1);
    tr.toks = tokenize(access);
    tr.findTables();
    tr.resolveNames();
    tr.foldDateValue();
    tr.convertLike();
    tr.convertConcat();
    tr.convertTop();
    tr.numberParams();
    tr.hints();
    tr.rangeSearches();
    tr.addCollations();
    return finish(tr, true);
}

// There is no FROM to read, so the caller gives the tables. With firstParam 3, the first bare `?`
// becomes ?3 but its type is entry 0 of paramTypes.
SqlText translateCriteria(const QString &criteria, const SqlNames *names, const QStringList &tables,
                          int firstParam)
{
    Translator tr(names, firstParam);
    tr.toks = tokenize(criteria);
    tr.tables = tables;
    tr.resolveNames();
    tr.foldDateValue();
    tr.convertLike();
    tr.convertConcat();
    tr.numberParams();
    tr.hints();
    tr.splitEqualities = true;
    tr.rangeSearches();
    tr.addCollations();
    SqlText r = finish(tr, false);
    // Only an equality alone is split: a find reads its halves as a union.
    int opens = 0;
    bool equality = false;
    for (const Tok &t : tr.toks)
        if (!t.asciiOpen.isEmpty()) {
            ++opens;
            // Holds the flag of the last opening met, which is enough because it is read only when
            // there is exactly one.
            equality = t.equalityOpen;
        }
    if (opens == 1 && equality)
        splitSearch(tr.toks, 0, tr.toks.size(), r);
    return r;
}

void fillDerived(const SqlText &t, QVariantList &values)
{
    if (t.derived.isEmpty())
        return;
    // The derived slots lie among the statement's parameters, so the list must reach paramCount
    // before values are written by index.
    while (values.size() < t.paramCount)
        values.append(QVariant());
    // A range's two bounds come from one value: its range is made once.
    const SqlText::Derived *madeFor = nullptr;
    sqlfn::AsciiRange r;
    for (const SqlText::Derived &d : t.derived) {
        QVariant v = d.source < 0 ? QVariant(d.literal) : values.value(d.source);
        // A comparison with Null is never true in SQL, so Null bounds let no row through the
        // range.
        if (dataconv::isNull(v)) {
            values[d.param] = QVariant();
            continue;
        }
        // Leaves the cached range alone, so this flag may stand between the two bounds of one
        // search without forcing a new computation.
        if (d.exact) {
            values[d.param] = sqlfn::collatedRangeExact(v.toString(), d.escape) ? 1 : 0;
            continue;
        }
        // Two literals share source -1 though their texts may differ, so a literal's range is made
        // anew each time. For a parameter, the upper bound reuses the range made for the lower
        // one.
        if (!madeFor || madeFor->source != d.source || d.source < 0 || madeFor->like != d.like ||
            madeFor->escape != d.escape || madeFor->collated != d.collated) {
            const QString text = v.toString();
            r = d.collated ? sqlfn::collatedRange(text, d.escape)
                : d.like   ? sqlfn::likeRange(text, d.escape)
                           : sqlfn::equalRange(text);
            madeFor = &d;
        }
        values[d.param] = d.high ? r.hi : r.lo;
    }
}
