/*
 * Reads a rewritten SELECT token by token and records in SqlText what can be told of it: the
 * select list, and for a plain query on one table its clauses as separate texts. analyseSelect
 * finds the clause keywords outside parentheses, describes the items and stops when the query is
 * not plain. From a WHERE it then renders further variants by swapping the opening text of marked
 * comparisons. These are made on copies of the tokens, so the plain `where` is not affected.
 */
#include "SqlSelect.h"

namespace sqltok {

namespace {

// Splits the select list at depth-0 commas.
std::vector<std::pair<size_t, size_t>> splitItems(const std::vector<Tok> &toks, size_t from, size_t to)
{
    // Each pair is a half-open range of token indexes without its comma: `a, f(b, c)` gives two
    // items, because the second comma lies at depth 1.
    std::vector<std::pair<size_t, size_t>> out;
    int depth = 0;
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        if (toks[i].kind == T::LParen)
            ++depth;
        else if (toks[i].kind == T::RParen)
            --depth;
        else if (toks[i].kind == T::Comma && depth == 0) {
            out.emplace_back(start, i);
            start = i + 1;
        }
    }
    if (start < to)
        out.emplace_back(start, to);
    return out;
}

// True when the select list between `from` and `to` sums up its rows (an
// aggregate outside any subquery): its one row is no row of the table.
bool aggregates(const std::vector<Tok> &toks, size_t from, size_t to)
{
    std::vector<bool> subquery; // per open parenthesis: it opens a SELECT
    for (size_t i = from; i < to; ++i) {
        const Tok &t = toks[i];
        if (t.kind == T::LParen) {
            // The mark also covers whatever is nested inside, so `(select max(x) from t)` does not
            // count while `(max(x))` does.
            subquery.push_back(i + 1 < to && isKeyword(toks[i + 1], "SELECT"));
            continue;
        }
        if (t.kind == T::RParen) {
            if (!subquery.empty())
                subquery.pop_back();
            continue;
        }
        if (t.kind != T::Ident || i + 1 >= to || toks[i + 1].kind != T::LParen ||
            std::find(subquery.begin(), subquery.end(), true) != subquery.end())
            continue;
        for (const char *fn : {"COUNT", "SUM", "AVG", "TOTAL", "GROUP_CONCAT", "FIRST", "LAST"})
            if (isKeyword(t, fn))
                return true;
        if (isKeyword(t, "MIN") || isKeyword(t, "MAX")) {
            // with one argument; with more it is the smaller (larger) of them
            int depth = 0;
            bool more = false;
            // k starts on the opening parenthesis, so the function's own commas are at depth 1:
            // `max(a, b)` has one, `max(f(a, b))` has none.
            for (size_t k = i + 1; k < to; ++k) {
                if (toks[k].kind == T::LParen)
                    ++depth;
                else if (toks[k].kind == T::RParen && --depth == 0)
                    break;
                else if (toks[k].kind == T::Comma && depth == 1)
                    more = true;
            }
            if (!more)
                return true;
        }
    }
    return false;
}

// The tokens after the opening of a rewritten comparison at `at`, up to its
// closing parenthesis, gone: its range is left alone.
void dropComparison(std::vector<Tok> &toks, size_t at)
{
    // The token at `at` stands for the opening parenthesis, hence one open to begin with. The one
    // that closes it is kept.
    int inside = 1;
    for (size_t i = at + 1; i < toks.size(); ++i) {
        if (toks[i].kind == T::LParen)
            ++inside;
        else if (toks[i].kind == T::RParen && --inside == 0)
            break;
        // Marked and not erased, so token indexes stay valid; render skips these.
        toks[i].kind = T::Gone;
    }
}

} // namespace

// A WHERE whose one prefix search is ANDed with the other terms (no OR or
// NOT around it) is also written as its two halves (SqlText::whereAscii).
void splitSearch(const std::vector<Tok> &toks, size_t from, size_t to, SqlText &r)
{
    int depth = 0;
    size_t at = 0, found = 0;
    for (size_t i = from; i < to; ++i) {
        const Tok &t = toks[i];
        if (!t.asciiOpen.isEmpty()) {
            // The search must be a whole term of the AND chain: first in the WHERE or right after
            // an AND, outside parentheses. Otherwise `r` is left as it was.
            if (depth != 0 || (i > from && !isKeyword(toks[i - 1], "AND")))
                return;
            at = i;
            ++found;
        }
        // An OR inside parentheses does no harm; one at depth 0 ends the attempt even after the
        // search was found. `IS NOT` is one operator and negates no term, so `a IS NOT NULL AND b
        // LIKE ?` can still be split.
        if (t.kind == T::LParen)
            ++depth;
        else if (t.kind == T::RParen)
            --depth;
        else if (depth == 0 &&
                 (isKeyword(t, "OR") || (isKeyword(t, "NOT") && !(i > from && isKeyword(toks[i - 1], "IS")))))
            return;
    }
    if (found != 1)
        return;
    std::vector<Tok> half(toks.begin() + from, toks.begin() + to);
    // The copy begins at `from`, so the index shifts: with from 10 and at 14 the opening is
    // half[4].
    Tok &open = half[at - from];
    const QString nonAscii = open.nonAsciiOpen, rangeOpen = open.rangeOpen;
    open.text = open.asciiOpen;
    r.whereAscii = render(half, 0, half.size());
    open.text = nonAscii;
    r.whereNonAscii = render(half, 0, half.size());
    // The range alone: the comparison up to its closing parenthesis dropped.
    open.text = rangeOpen;
    // This must follow the renderings of the two halves, which still need the comparison's tokens.
    // The point form below wants them gone as well.
    dropComparison(half, at - from);
    r.whereAsciiRange = render(half, 0, half.size());
    r.splitPattern = open.derivedLow;
    if (open.equalityOpen) {
        open.text = open.asciiPointOpen;
        r.whereAsciiPoint = render(half, 0, half.size());
        r.pointLow = open.pointLow;
    }
}

// The select list is described for a complex select too; simpleSelect, the table and the clause
// texts are filled only for a plain one.
void analyseSelect(const std::vector<Tok> &toks, SqlText &r)
{
    if (toks.empty() || !isKeyword(toks[0], "SELECT"))
        return;
    r.isSelect = true;
    size_t end = toks.size();
    while (end > 0 && toks[end - 1].kind == T::Semi)
        --end;
    // depth-0 clause keywords
    size_t from = 0, where = 0, order = 0;
    bool complex = false;
    int depth = 0;
    for (size_t i = 1; i < end; ++i) {
        const Tok &t = toks[i];
        if (t.kind == T::LParen) {
            ++depth;
            continue;
        }
        if (t.kind == T::RParen) {
            --depth;
            continue;
        }
        if (depth != 0 || t.kind != T::Ident)
            continue;
        // Zero means not seen, which is unambiguous because token 0 is SELECT. A WHERE is taken
        // only after FROM and before ORDER.
        if (isKeyword(t, "FROM") && !from)
            from = i;
        else if (isKeyword(t, "WHERE") && from && !where && !order)
            where = i;
        else if (isKeyword(t, "ORDER") && i + 1 < end && isKeyword(toks[i + 1], "BY") && from)
            order = i;
        else if (isKeyword(t, "GROUP") || isKeyword(t, "HAVING") || isKeyword(t, "UNION") ||
                 isKeyword(t, "LIMIT") || isKeyword(t, "JOIN") || isKeyword(t, "EXCEPT") ||
                 isKeyword(t, "INTERSECT") || isKeyword(t, "OFFSET"))
            complex = true;
        else if (i == 1 && (isKeyword(t, "DISTINCT") || isKeyword(t, "DISTINCTROW") || isKeyword(t, "TOP")))
            complex = true;
    }
    size_t listStart = 1;
    if (listStart < end && (isKeyword(toks[listStart], "ALL") || isKeyword(toks[listStart], "DISTINCT") ||
                            isKeyword(toks[listStart], "DISTINCTROW")))
        ++listStart;
    // Without FROM the list runs to the end: `select 1, 2` still gets its two items.
    if (!from) {
        complex = true;
        from = end;
    }
    // select items, names and kinds
    int exprNo = 1000;
    const auto items = splitItems(toks, listStart, from);
    if (items.size() == 1 && items[0].second - items[0].first == 1 && toks[items[0].first].kind == T::Op &&
        toks[items[0].first].text == QLatin1String("*")) {
        r.selectStar = true;
    } else {
        for (const auto &[a, b] : items) {
            size_t e = b;
            QString name;
            std::optional<FieldType> type;
            // The alias gives the name and is cut off the item: `Importo AS Totale` is rendered as
            // `Importo`, with name Totale and column Importo.
            if (e - a >= 3 && isKeyword(toks[e - 2], "AS") &&
                (toks[e - 1].kind == T::Ident || toks[e - 1].kind == T::QIdent ||
                 toks[e - 1].kind == T::Str)) {
                name = toks[e - 1].text;
                e -= 2;
            }
            if (e - a >= 3 && isKeyword(toks[e - 2], "COLLATE"))
                e -= 2; // a column of a DISTINCT list
            const size_t len = e - a;
            const Tok &last = toks[e - 1];
            QString column;
            // A bare column or `t.col`; its last token carries the field type. [Order] in brackets
            // is a column, an unbracketed NULL is not.
            if ((len == 1 || (len == 3 && toks[a + 1].kind == T::Dot)) &&
                (last.kind == T::QIdent || last.kind == T::Ident) && !isKeywordTok(last)) {
                if (name.isEmpty())
                    name = last.text;
                type = last.fieldType;
                column = last.text;
            } else if (len == 4 && toks[a].kind == T::Ident && toks[a + 1].kind == T::LParen &&
                       toks[a + 3].kind == T::RParen) {
                // Exactly `fn(x)`, four tokens; `sum(t.x)` is longer and gets no type. COUNT needs
                // no typed argument, so `count(*)` is a Long too.
                const QString fn = toks[a].text.toUpper();
                const Tok &arg = toks[a + 2];
                if (fn == QLatin1String("COUNT"))
                    type = FieldType::Long;
                else if (arg.fieldType && (fn == QLatin1String("SUM") || fn == QLatin1String("MIN") ||
                                           fn == QLatin1String("MAX") || fn == QLatin1String("FIRST") ||
                                           fn == QLatin1String("LAST")))
                    type = arg.fieldType;
                else if (arg.fieldType && fn == QLatin1String("AVG"))
                    type = *arg.fieldType == FieldType::Currency ? FieldType::Currency : FieldType::Double;
            }
            // Only unnamed expressions use up a number: `a, b+1, c*2` gives a, Expr1000, Expr1001.
            if (name.isEmpty())
                name = QStringLiteral("Expr%1").arg(exprNo++);
            r.items.append(render(toks, a, e));
            r.itemNames.append(name);
            r.itemTypes.append(type);
            r.itemColumns.append(column);
        }
    }
    if (where && where + 1 >= (order ? order : end))
        complex = true; // WHERE with nothing after it: let SQLite report it
    if (aggregates(toks, listStart, from))
        complex = true;
    if (complex)
        return;
    // FROM one table, with an optional alias
    const size_t fromEnd = where ? where : order ? order : end;
    // One token is a table, two a table and its alias, three a table, AS and the alias. `a, b` and
    // `x.y` also count three and are turned away because the middle one is not AS.
    const size_t n = fromEnd - from - 1;
    if (n < 1 || n > 3)
        return;
    const Tok &tab = toks[from + 1];
    if (tab.kind != T::Ident && tab.kind != T::QIdent)
        return;
    if (n == 2 && toks[from + 2].kind != T::Ident && toks[from + 2].kind != T::QIdent)
        return;
    if (n == 3 && !(isKeyword(toks[from + 2], "AS") &&
                    (toks[from + 3].kind == T::Ident || toks[from + 3].kind == T::QIdent)))
        return;
    if (n == 2 && isKeywordTok(toks[from + 2]))
        return;
    r.simpleSelect = true;
    r.table = tab.text;
    r.fromClause = render(toks, from + 1, fromEnd);
    if (where) {
        const size_t whereEnd = order ? order : end;
        r.where = render(toks, where + 1, whereEnd);
        std::vector<Tok> scan(toks.begin() + where + 1, toks.begin() + whereEnd);
        bool stored = false;
        for (Tok &t : scan)
            if (t.storedCompare) {
                // The unary plus keeps SQLite from using an index for that term. renderTok must
                // run while the token still has its own kind, so that a name gets its quotes; as
                // Other the finished text is written unchanged.
                t.text = QLatin1Char('+') + renderTok(t);
                t.kind = T::Other;
                stored = true;
            }
        if (stored)
            r.whereScan = render(scan, 0, scan.size());
        splitSearch(toks, where + 1, whereEnd, r);
        if (!r.asciiProbe.isEmpty()) {
            std::vector<Tok> ascii(toks.begin() + where + 1, toks.begin() + whereEnd);
            for (Tok &t : ascii)
                if (!t.asciiOnlyOpen.isEmpty())
                    t.text = t.asciiOnlyOpen;
            r.whereAsciiOnly = render(ascii, 0, ascii.size());
            // One such equality: the same as one index value, its comparison left out.
            size_t at = ascii.size();
            int opens = 0;
            for (size_t i = 0; i < ascii.size(); ++i)
                if (!ascii[i].asciiPointOpen.isEmpty()) {
                    at = i;
                    ++opens;
                }
            // With two such equalities `at` would name just the last, so no point form is made.
            // whereAsciiOnly has to be rendered before this, as the comparison is dropped from the
            // same copy. A point set by splitSearch is replaced.
            if (opens == 1) {
                ascii[at].text = ascii[at].asciiPointOpen;
                dropComparison(ascii, at);
                r.whereAsciiPoint = render(ascii, 0, ascii.size());
                r.pointLow = ascii[at].pointLow;
            }
        }
    }
    if (order)
        r.orderBy = render(toks, order + 2, end);
}

} // namespace sqltok
