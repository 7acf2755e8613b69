// Parameters and literals given the type of the column they are compared
// with or stored into.
#include "SqlTranslator.h"

namespace sqltraduttore {

// Turns literals into the stored form of the column they are compared with or inserted into, and
// records that column's type and name for parameters. hints() walks the token list, finds
// comparisons, BETWEEN, IN and INSERT, locates the value with valueAt() and passes it to
// convertLiteral(), which rewrites the token or hands a parameter to hintParam(). Column tokens
// must already carry fieldType and fieldName, and paramTypes and paramFields their full size,
// since nothing here sets or grows them.
bool isCompare(const Tok &t)
{
    if (t.kind != T::Op)
        return false;
    static const QSet<QString> ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("==")};
    return ops.contains(t.text);
}

void Translator::hintParam(const Tok &p, FieldType type, const QString &field)
{
    const int idx = p.param - m_firstParam;
    // The first hint wins: a parameter already typed by an earlier comparison keeps that type and
    // field. With m_firstParam 3, parameter 5 is entry 2 of both lists.
    if (idx >= 0 && idx < paramTypes.size() && !paramTypes[idx]) {
        paramTypes[idx] = type;
        paramFields[idx] = field;
    }
}

// A literal compared with (or stored into) a field of `type`.
void Translator::convertLiteral(size_t i, FieldType type, const QString &field)
{
    Tok &t = toks[i];
    // A minus is a sign only when no value stands before it: in `x = -5` it belongs to the number,
    // in `a - 5` it is a subtraction and must stay.
    const bool negated = i > 0 && toks[i - 1].kind == T::Op && toks[i - 1].text == QLatin1String("-") &&
                         t.kind == T::Num && (i < 2 || !isValueEnd(toks[i - 2]));
    if (t.kind == T::Num && type == FieldType::Currency) {
        const auto c = Currency::fromString((negated ? QStringLiteral("-") : QString()) + t.text);
        if (c) {
            t.text = QString::number(c->raw());
            if (negated) {
                // The sign is now part of the number's text, so the minus token is blanked and its
                // leading space moves to the number. Text that does not parse as currency leaves
                // both tokens as they were.
                toks[i - 1].kind = T::Gone;
                t.space = toks[i - 1].space;
            }
        }
    } else if (t.kind == T::Num && type == FieldType::YesNo) {
        // Yes written as -1 becomes 1; other numbers keep their sign.
        if (negated && t.text == QLatin1String("1")) {
            toks[i - 1].kind = T::Gone;
            t.space = toks[i - 1].space;
        }
    } else if (t.kind == T::Str && type == FieldType::DateTime) {
        const auto dt = dataconv::parseDateTime(t.text);
        if (dt)
            t.text = QString::fromLatin1(dataconv::dateTimeToStorage(*dt));
    } else if (t.kind == T::Param) {
        hintParam(t, type, field);
    }
}

bool Translator::isValueEnd(const Tok &t)
{
    return t.kind == T::Num || t.kind == T::Str || t.kind == T::QIdent || t.kind == T::RParen ||
           t.kind == T::Param || (t.kind == T::Ident && !isKeywordTok(t));
}

// The literal or parameter at i (skipping a leading minus); npos if none.
size_t Translator::valueAt(size_t i) const
{
    if (i >= toks.size())
        return size_t(-1);
    // The index returned is the number's, and convertLiteral() looks back for the minus itself. A
    // minus before a parameter gives npos.
    if (toks[i].kind == T::Op && toks[i].text == QLatin1String("-") && i + 1 < toks.size() &&
        toks[i + 1].kind == T::Num)
        return i + 1;
    if (toks[i].kind == T::Num || toks[i].kind == T::Str || toks[i].kind == T::Param)
        return i;
    return size_t(-1);
}

// `col op ?` alone between AND, OR, NOT or parentheses, the column a
// date and the parameter bound as one (a date's text, never a number's).
void Translator::markStoredCompare(size_t op, size_t v)
{
    Tok &col = toks[op - 1];
    // The caller must have checked col.fieldType, which is dereferenced here unchecked.
    if (*col.fieldType != FieldType::DateTime || toks[v].kind != T::Param || v != op + 1 ||
        (col.kind != T::QIdent && col.kind != T::Ident))
        return;
    const int idx = toks[v].param - m_firstParam;
    // Needs convertLiteral() to have run first, as that records the type. A parameter an earlier
    // hint typed otherwise is not marked.
    if (idx < 0 || idx >= paramTypes.size() || paramTypes[idx] != FieldType::DateTime)
        return;
    auto bounds = [](const Tok &t) {
        return t.kind == T::LParen || t.kind == T::RParen || t.kind == T::Semi || isKeyword(t, "AND") ||
               isKeyword(t, "OR") || isKeyword(t, "NOT") || isKeyword(t, "WHERE") || isKeyword(t, "ORDER") ||
               isKeyword(t, "GROUP") || isKeyword(t, "LIMIT");
    };
    // The start and end of the statement count as bounds too. `d = ? + 1` is not marked, because a
    // plus follows the parameter.
    if ((op >= 2 && !bounds(toks[op - 2])) || (v + 1 < toks.size() && !bounds(toks[v + 1])))
        return;
    col.storedCompare = true;
}

void Translator::hints()
{
    for (size_t i = 0; i < toks.size(); ++i) {
        const Tok &t = toks[i];
        if (isCompare(t) && i > 0) {
            const Tok &left = toks[i - 1];
            if (left.fieldType) {
                const size_t v = valueAt(i + 1);
                if (v != size_t(-1)) {
                    convertLiteral(v, *left.fieldType, left.fieldName);
                    markStoredCompare(i, v);
                }
            } else if (i + 1 < toks.size() && toks[i + 1].fieldType &&
                       (i + 2 >= toks.size() || toks[i + 2].kind != T::Dot)) {
                const FieldType ft = *toks[i + 1].fieldType;
                const QString fn = toks[i + 1].fieldName;
                // The value sits right before the operator, so valueAt() is not needed; for `-5 <
                // col` convertLiteral() finds the minus one token back.
                size_t v = i - 1;
                if (toks[v].kind == T::Num || toks[v].kind == T::Str || toks[v].kind == T::Param)
                    convertLiteral(v, ft, fn);
            }
        } else if (isKeyword(t, "BETWEEN") && i > 0) {
            // For `col NOT BETWEEN` the column is one token further left.
            size_t f = i - 1;
            if (isKeyword(toks[f], "NOT") && f > 0)
                --f;
            if (!toks[f].fieldType)
                continue;
            const size_t a = valueAt(i + 1);
            if (a == size_t(-1))
                continue;
            convertLiteral(a, *toks[f].fieldType, toks[f].fieldName);
            if (a + 1 < toks.size() && isKeyword(toks[a + 1], "AND")) {
                const size_t b = valueAt(a + 2);
                if (b != size_t(-1))
                    convertLiteral(b, *toks[f].fieldType, toks[f].fieldName);
            }
        } else if (isKeyword(t, "IN") && i > 0 && i + 1 < toks.size() && toks[i + 1].kind == T::LParen) {
            size_t f = i - 1;
            if (isKeyword(toks[f], "NOT") && f > 0)
                --f;
            if (!toks[f].fieldType)
                continue;
            for (size_t k = i + 2; k < toks.size() && toks[k].kind != T::RParen; ++k) {
                const size_t v = valueAt(k);
                if (v != size_t(-1)) {
                    convertLiteral(v, *toks[f].fieldType, toks[f].fieldName);
                    // Resuming after the number keeps a negative one from being visited, and
                    // converted, twice.
                    k = v;
                }
            }
        } else if (isKeyword(t, "INSERT")) {
            hintInsert(i);
        }
    }
    // Tokens are only blanked during the walk, so indexes and references into toks hold until
    // here.
    compact();
}

void Translator::hintInsert(size_t i)
{
    size_t k = i;
    while (k < toks.size() && toks[k].kind != T::LParen)
        ++k;
    std::vector<std::optional<FieldType>> cols;
    QStringList names;
    for (++k; k < toks.size() && toks[k].kind != T::RParen; ++k)
        if (toks[k].kind == T::QIdent || toks[k].kind == T::Ident) {
            // Untyped columns are added as well, so that positions match those of the values.
            cols.push_back(toks[k].fieldType);
            names.append(toks[k].fieldName);
        }
    while (k < toks.size() && !isKeyword(toks[k], "VALUES"))
        ++k;
    // An INSERT without a VALUES list, such as one fed by a SELECT, gets no hints here.
    if (k + 1 >= toks.size() || toks[k + 1].kind != T::LParen)
        return;
    size_t col = 0;
    int depth = 0;
    bool fresh = true;
    for (k += 2; k < toks.size(); ++k) {
        const Tok &v = toks[k];
        if (v.kind == T::LParen)
            ++depth;
        if (v.kind == T::RParen && depth-- == 0)
            break;
        // Only commas outside nested parentheses move to the next column: in `(f(1, 2), 3)` the 3
        // belongs to the second.
        if (depth == 0 && v.kind == T::Comma) {
            ++col;
            fresh = true;
            continue;
        }
        if (fresh && depth == 0) {
            fresh = false;
            // Only a value that is a lone literal or parameter is converted; in `1 + 2` the token
            // after the 1 is neither a comma nor a closing parenthesis, so it stays.
            const size_t at = valueAt(k);
            if (at != size_t(-1) && col < cols.size() && cols[col] &&
                (at + 1 >= toks.size() || toks[at + 1].kind == T::Comma || toks[at + 1].kind == T::RParen)) {
                convertLiteral(at, *cols[col], names[int(col)]);
                k = at;
            }
        }
    }
}

} // namespace sqltraduttore
