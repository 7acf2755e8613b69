// Access's own forms rewritten as SQLite reads them: dates, LIKE patterns,
// the & of texts, TOP and the numbered parameters.
#include "SqlTranslator.h"

namespace sqltraduttore {

// Builds the pattern twice in one pass, with and without backslash escapes, because only at the
// end is it known whether an ESCAPE clause is needed. `AB*?` gives `AB%_` and no escape; `50%*`
// gives `50\%%` with `escape` true, the first % being a plain character.
QString likePattern(const QString &p, bool &escape)
{
    QString plain, escaped;
    escape = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('*')) {
            plain += QLatin1Char('%');
            escaped += QLatin1Char('%');
        } else if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            plain += QLatin1Char('_');
            escaped += QLatin1Char('_');
        } else if (c == QLatin1Char('[')) {
            const int close = int(p.indexOf(QLatin1Char(']'), i + 1));
            // For `[*]` at i = 0 the bracket closes at 2, so exactly one character lies between.
            // An unclosed bracket gives -1 and falls to the last branch, as a plain character.
            if (close == i + 2) { // [*] [?] [#] [[]: the character itself
                const QChar lit = p[i + 1];
                plain += lit;
                if (lit == QLatin1Char('%') || lit == QLatin1Char('_') || lit == QLatin1Char('\\')) {
                    escape = true;
                    escaped += QLatin1Char('\\');
                }
                escaped += lit;
                i = close;
            } else if (close > i) { // a class of characters: any one
                plain += QLatin1Char('_');
                escaped += QLatin1Char('_');
                i = close;
            } else {
                plain += c;
                escaped += c;
            }
        } else if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            escape = true;
            plain += c;
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\\')) {
            // Does not set `escape`: without an ESCAPE clause SQLite reads a backslash as itself.
            // It is doubled in the other copy in case a % or _ elsewhere calls for the clause.
            plain += c;
            escaped += QLatin1String("\\\\");
        } else {
            plain += c;
            escaped += c;
        }
    }
    return escape ? escaped : plain;
}

// DATEVALUE('dd/mm/yyyy') with a literal becomes the literal date.
void Translator::foldDateValue()
{
    // Only a call on a single string literal is folded; one on a column or a parameter stays as it
    // is. CDATE is treated alike.
    for (size_t i = 0; i + 3 < toks.size(); ++i) {
        if ((isKeywordName(toks[i], "DATEVALUE") || isKeywordName(toks[i], "CDATE")) &&
            toks[i + 1].kind == T::LParen && toks[i + 2].kind == T::Str && toks[i + 3].kind == T::RParen) {
            const auto d = dataconv::parseDate(toks[i + 2].text);
            // syntax() throws and does not return, so the date is present below.
            if (!d)
                syntax(QStringLiteral("data non valida '%1'").arg(toks[i + 2].text),
                       render(toks, 0, toks.size()));
            // The literal takes the place and the spacing of the function name. The other three
            // tokens are only marked, which keeps the indices of this loop valid until compact().
            Tok lit = toks[i + 2];
            lit.text = QString::fromLatin1(dataconv::dateToStorage(*d));
            lit.space = toks[i].space;
            toks[i] = lit;
            toks[i + 1].kind = T::Gone;
            toks[i + 2].kind = T::Gone;
            toks[i + 3].kind = T::Gone;
        }
    }
    compact();
}

// A quoted name is a QIdent and never matches, so a column [DateValue] is not taken for the
// function.
bool Translator::isKeywordName(const Tok &t, const char *name)
{
    return t.kind == T::Ident && t.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Rewrites only patterns written as literals; the text bound to a parameter is not known here.
void Translator::convertLike()
{
    for (size_t i = 0; i + 1 < toks.size(); ++i) {
        if (!isKeyword(toks[i], "LIKE") || toks[i + 1].kind != T::Str)
            continue;
        const bool hasEscape = i + 2 < toks.size() && isKeyword(toks[i + 2], "ESCAPE");
        if (hasEscape)
            continue; // written the SQL way already
        bool esc = false;
        toks[i + 1].text = likePattern(toks[i + 1].text, esc);
        if (esc) {
            Tok kw;
            kw.kind = T::Ident;
            kw.text = QStringLiteral("ESCAPE");
            kw.space = true;
            Tok e;
            e.kind = T::Str;
            e.text = QStringLiteral("\\");
            e.space = true;
            // The clause must follow its pattern directly: LIKE is at i, the pattern at i + 1, so
            // it goes in at i + 2.
            toks.insert(toks.begin() + long(i) + 2, {kw, e});
        }
    }
}

// Start of the operand that ends at `end` (inclusive); npos when none.
size_t Translator::operandStart(size_t end) const
{
    const Tok &t = toks[end];
    if (t.kind == T::RParen) {
        int depth = 0;
        // Tests k before decrementing it, so that index 0 is still visited and the unsigned
        // counter does not wrap inside the loop.
        for (size_t k = end + 1; k-- > 0;) {
            if (toks[k].kind == T::RParen)
                ++depth;
            else if (toks[k].kind == T::LParen && --depth == 0) {
                // The name before the parenthesis belongs to the operand, as in `Trim(a)`; a
                // keyword there does not, and the operand starts at the parenthesis.
                if (k > 0 && toks[k - 1].kind == T::Ident && !isKeywordTok(toks[k - 1]))
                    return k - 1;
                return k;
            }
        }
        return size_t(-1);
    }
    if (t.kind == T::Ident || t.kind == T::QIdent) {
        size_t k = end;
        // Steps back over qualifiers two tokens at a time: from Nome in `Clienti.Nome` to Clienti.
        while (k >= 2 && toks[k - 1].kind == T::Dot &&
               (toks[k - 2].kind == T::Ident || toks[k - 2].kind == T::QIdent))
            k -= 2;
        return k;
    }
    if (t.kind == T::Str || t.kind == T::Num || t.kind == T::Param)
        return end;
    return size_t(-1);
}

// The forward counterpart of operandStart: returns the last token of the operand, inclusive, or
// npos when there is none or its parenthesis never closes.
size_t Translator::operandEnd(size_t start) const
{
    if (start >= toks.size())
        return size_t(-1);
    const Tok &t = toks[start];
    auto closeOf = [this](size_t open) {
        int depth = 0;
        for (size_t k = open; k < toks.size(); ++k) {
            if (toks[k].kind == T::LParen)
                ++depth;
            else if (toks[k].kind == T::RParen && --depth == 0)
                return k;
        }
        return size_t(-1);
    };
    if (t.kind == T::LParen)
        return closeOf(start);
    if ((t.kind == T::Ident || t.kind == T::QIdent) && start + 1 < toks.size() &&
        toks[start + 1].kind == T::LParen && t.kind == T::Ident)
        return closeOf(start + 1);
    if (t.kind == T::Ident || t.kind == T::QIdent) {
        size_t k = start;
        while (k + 2 < toks.size() && toks[k + 1].kind == T::Dot &&
               (toks[k + 2].kind == T::Ident || toks[k + 2].kind == T::QIdent))
            k += 2;
        return k;
    }
    if (t.kind == T::Str || t.kind == T::Num || t.kind == T::Param)
        return start;
    return size_t(-1);
}

// a & b → IFNULL(a,'') || IFNULL(b,''): Access joins Null as the empty text.
void Translator::convertConcat()
{
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind != T::Op || toks[i].text != QLatin1String("&"))
            continue;
        toks[i].text = QStringLiteral("||");
        if (i == 0 || i + 1 >= toks.size())
            continue;
        // right operand first, so the left indices stay valid
        const size_t rs = i + 1;
        const size_t re = operandEnd(rs);
        // String and number literals cannot be Null and need no wrapping. The `inserted` mark
        // keeps an operand already wrapped, as in a chain a & b & c, from being wrapped again.
        if (re != size_t(-1) && !toks[rs].inserted && toks[rs].kind != T::Str && toks[rs].kind != T::Num)
            wrap(rs, re);
        const size_t le = i - 1;
        const size_t ls = operandStart(le);
        if (ls != size_t(-1) && !toks[ls].inserted && toks[le].kind != T::Str && toks[le].kind != T::Num) {
            wrap(ls, le);
            // In `a & b` the operator moves from index 1 to 6, behind IFNULL ( a , '' ), and the
            // scan must go on from there.
            i += 5; // tokens added before the operator
        }
    }
}

void Translator::wrap(size_t from, size_t to)
{
    Tok fn;
    fn.kind = T::Ident;
    fn.text = QStringLiteral("IFNULL");
    fn.space = toks[from].space;
    fn.inserted = true;
    Tok open;
    open.kind = T::LParen;
    open.text = QStringLiteral("(");
    Tok comma;
    comma.kind = T::Comma;
    comma.text = QStringLiteral(",");
    Tok empty;
    empty.kind = T::Str;
    Tok close;
    close.kind = T::RParen;
    close.text = QStringLiteral(")");
    // The tail goes in first: inserting at `from` would shift `to`. Each insertion asks for
    // begin() again, since the one before may have moved the storage.
    toks.insert(toks.begin() + long(to) + 1, {comma, empty, close});
    toks.insert(toks.begin() + long(from), {fn, open});
}

// SELECT TOP n … → SELECT … LIMIT n
void Translator::convertTop()
{
    if (toks.empty() || !isKeyword(toks[0], "SELECT"))
        return;
    size_t i = 1;
    if (i < toks.size() && (isKeyword(toks[i], "DISTINCT") || isKeyword(toks[i], "ALL")))
        ++i;
    // Only a TOP with a literal number at the head of the statement is converted.
    if (i + 1 < toks.size() && isKeyword(toks[i], "TOP") && toks[i + 1].kind == T::Num) {
        const QString n = toks[i + 1].text;
        toks[i].kind = T::Gone;
        toks[i + 1].kind = T::Gone;
        // SQLite wants LIMIT after ORDER BY, hence at the very end, but before a closing
        // semicolon: `SELECT TOP 5 Nome FROM Clienti ORDER BY Nome;` ends in `ORDER BY Nome LIMIT
        // 5;`.
        size_t endPos = toks.size();
        if (endPos > 0 && toks[endPos - 1].kind == T::Semi)
            --endPos;
        Tok lim;
        lim.kind = T::Ident;
        lim.text = QStringLiteral("LIMIT");
        lim.space = true;
        Tok num;
        num.kind = T::Num;
        num.text = n;
        num.space = true;
        toks.insert(toks.begin() + long(endPos), {lim, num});
        compact();
    }
}

void Translator::numberParams()
{
    for (Tok &t : toks) {
        if (t.kind != T::Param)
            continue;
        // A parameter written with its number, such as ?3, keeps it and does not advance the
        // counter for the bare ones.
        if (t.text.size() > 1) {
            t.param = t.text.mid(1).toInt();
        } else {
            t.param = m_nextParam++;
        }
        // The lists are indexed by number minus m_firstParam and grow to the highest number met,
        // with unknown types in between: a lone ?4 counted from 1 makes four entries. finish()
        // takes paramCount from this size.
        while (paramTypes.size() < t.param - m_firstParam + 1) {
            paramTypes.append(std::nullopt);
            paramFields.append(QString());
        }
    }
}

} // namespace sqltraduttore
