// Searches by a text column made index ranges, with the accented texts
// read from their own index.
#include "SqlTranslator.h"

namespace sqltraduttore {

bool Translator::isText(const Tok &t)
{
    return t.kind == T::QIdent && t.fieldType &&
           (*t.fieldType == FieldType::Text || *t.fieldType == FieldType::Memo);
}

// Where a condition may start and end: a rewritten comparison stands
// alone between these.
bool Translator::opensCondition(const Tok &t)
{
    return t.kind == T::LParen || isKeyword(t, "WHERE") || isKeyword(t, "AND") || isKeyword(t, "OR") ||
           isKeyword(t, "NOT") || isKeyword(t, "ON");
}

bool Translator::closesCondition(const Tok &t)
{
    return t.kind == T::RParen || t.kind == T::Semi || isKeyword(t, "AND") || isKeyword(t, "OR") ||
           isKeyword(t, "ORDER") || isKeyword(t, "GROUP") || isKeyword(t, "LIMIT") || isKeyword(t, "UNION") ||
           isKeyword(t, "HAVING");
}

// "Col" LIKE v [ESCAPE 'c'] and "Col" = v on a ranged column: an index
// range in stored order, or a text beyond ASCII, then the comparison.
void Translator::rangeSearches()
{
    if (!toks.empty() && (isKeyword(toks[0], "CREATE") || isKeyword(toks[0], "INSERT")))
        return;
    std::vector<Tok> out;
    out.reserve(toks.size());
    size_t i = 0;
    while (i < toks.size()) {
        if (indexedEquality(i))
            rangeSearch = equalitySearch = true;
        const size_t trimmedEnd = trimmedAt(i);
        const size_t end = trimmedEnd ? trimmedEnd : rangeAt(i);
        if (end == 0) {
            out.push_back(toks[i++]);
            continue;
        }
        const bool trimmed = trimmedEnd != 0;
        const Tok &col = trimmed ? toks[i + 4] : toks[i];
        const bool like = !trimmed && isKeyword(toks[i + 1], "LIKE");
        if (!trimmed && col.collated) {
            if (like)
                collatedRange(out, i, end);
            else
                for (size_t k = i; k < end; ++k) // the index on the collation serves it as it is
                    out.push_back(toks[k]);
            rangeSearch = true;
            equalitySearch = equalitySearch || !like;
            i = end;
            continue;
        }
        if (!col.ranged) {
            out.push_back(toks[i++]);
            continue;
        }
        const Tok &value = trimmed ? toks[i + 8] : toks[i + 2];
        QChar escape;
        if (like && end == i + 5)
            escape = toks[i + 4].text.isEmpty() ? QChar() : toks[i + 4].text.at(0);
        const int lo = limiti(value, escape, like, false);
        const QString c = quoteIdent(col.text);
        const QString key = trimmed ? sqlfn::trimmedExpr(c) : c;
        // One opening token for the one closing below, so that the
        // clauses after the condition are still found at their depth.
        Tok open;
        open.kind = T::LParen;
        open.space = toks[i].space;
        open.text = QStringLiteral("(((%1 >= ?%2 AND %1 <= ?%3) OR %4 > 0) AND ")
                        .arg(key)
                        .arg(lo)
                        .arg(lo + 1)
                        .arg(sqlfn::nonAsciiExpr(c));
        if (like) {
            const QString range = QStringLiteral("%1 >= ?%2 AND %1 <= ?%3").arg(key).arg(lo).arg(lo + 1);
            open.asciiOpen = QStringLiteral("((%1) AND ").arg(range);
            open.rangeOpen = QStringLiteral("((%1) ").arg(range);
            open.derivedLow = int(derived.size()) - 2;
            open.nonAsciiOpen =
                QStringLiteral("((%1 IN (%2)) AND ")
                    .arg(c, accentedCandidates(
                                col.table, col.text, lo,
                                QStringLiteral("NOT (%1) AND %2").arg(range, render(toks, i, end))));
        } else {
            // Where the column holds no text beyond ASCII, the range alone.
            open.asciiOnlyOpen =
                QStringLiteral("((%1 >= ?%2 AND %1 <= ?%3) AND ").arg(key).arg(lo).arg(lo + 1);
            const QString probe = QStringLiteral("SELECT 1 FROM %1 WHERE %2 > 0 LIMIT 1")
                                      .arg(quoteIdent(col.table), sqlfn::nonAsciiExpr(c));
            if (probe != asciiProbe)
                ++asciiColumns;
            asciiProbe = probe;
            open.asciiPointOpen = QStringLiteral("((%1 = ?%2) ").arg(key).arg(lo);
            open.pointLow = int(derived.size()) - 2;
            if (!trimmed && splitEqualities) {
                // The texts beyond ASCII outside the range are those of the
                // index the OR above reads.
                const QString range = QStringLiteral("%1 >= ?%2 AND %1 <= ?%3").arg(key).arg(lo).arg(lo + 1);
                open.asciiOpen = QStringLiteral("((%1) AND ").arg(range);
                open.rangeOpen = QStringLiteral("((%1) ").arg(range);
                open.derivedLow = int(derived.size()) - 2;
                open.nonAsciiOpen =
                    QStringLiteral("((%1 > 0 AND NOT (%2)) AND ").arg(sqlfn::nonAsciiExpr(c), range);
                open.equalityOpen = true;
            }
        }
        out.push_back(open);
        for (size_t k = i; k < end; ++k)
            out.push_back(toks[k]);
        Tok close;
        close.kind = T::RParen;
        close.text = QStringLiteral(")");
        out.push_back(close);
        rangeSearch = true;
        equalitySearch = equalitySearch || !like;
        i = end;
    }
    toks.swap(out);
}

// "Col" LIKE v at i..end on a column of an index on the collation: the
// range of that index the pattern's literal start gives, then the LIKE.
// The two parameters derived from `value` that bound its range (low,
// high), added after the statement's own; returns the low one's number.
int Translator::limiti(const Tok &value, QChar escape, bool like, bool collated)
{
    const int lo = m_firstParam + int(paramTypes.size());
    for (int k = 0; k < 2; ++k) {
        SqlText::Derived d;
        d.param = lo - m_firstParam + k;
        if (value.kind == T::Param)
            d.source = value.param - m_firstParam;
        else
            d.literal = value.text;
        d.like = like;
        d.escape = escape;
        d.high = k == 1;
        d.collated = collated;
        derived.append(d);
        paramTypes.append(std::nullopt);
        paramFields.append(QString());
    }
    return lo;
}

void Translator::collatedRange(std::vector<Tok> &out, size_t i, size_t end)
{
    const Tok &col = toks[i];
    const Tok &value = toks[i + 2];
    QChar escape;
    if (end == i + 5)
        escape = toks[i + 4].text.isEmpty() ? QChar() : toks[i + 4].text.at(0);
    const int lo = limiti(value, escape, true, true);
    // Where the range alone holds the matches (a prefix), the LIKE is
    // not evaluated for each row of it.
    SqlText::Derived exact = derived.constLast();
    exact.param = lo + 2 - m_firstParam;
    exact.high = false;
    exact.exact = true;
    derived.append(exact);
    paramTypes.append(std::nullopt);
    paramFields.append(QString());
    const QString key = quoteIdent(col.text) + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kCollation);
    Tok open;
    open.kind = T::LParen;
    open.space = toks[i].space;
    open.text =
        QStringLiteral("((%1 >= ?%2 AND %1 < ?%3) AND (?%4 OR ").arg(key).arg(lo).arg(lo + 1).arg(lo + 2);
    out.push_back(open);
    for (size_t k = i; k < end; ++k)
        out.push_back(toks[k]);
    Tok close;
    close.kind = T::RParen;
    close.text = QStringLiteral("))");
    out.push_back(close);
}

// The accented texts of `column` that pass `test` (the LIKE itself,
// outside its ASCII range), tested in the index alone: the rows that
// hold them are then read by that text, never by a seek of the table
// for each. Candidates are the texts that can match a LIKE
// whose ASCII range is [?lo, ?hi], ?hi the parameter after ?lo (?lo is
// the LIKE's folded literal start). A text is an ASCII run, then its
// first character beyond ASCII. A run that begins with ?lo puts the
// text in that range already, but for a LIKE without wildcards (its
// range ?lo alone: "MOLE" and a combining accent still match "MOLE");
// otherwise the run is a start of ?lo (case aside) and that character
// comes next. So one range per start of ?lo (and ?lo itself without
// wildcards), each that start followed by any character beyond ASCII,
// read from the index of the accented texts: a few rows, where every
// accented text was read and compared before. ?lo beyond ASCII (no
// ASCII text can match): every accented text.
QString Translator::accentedCandidates(const QString &table, const QString &column, int lo,
                                       const QString &test)
{
    const QString t = quoteIdent(table), c = t + QLatin1Char('.') + quoteIdent(column);
    // The ranges start only when the column holds an accented text at
    // all: a column of plates (none) reads one index entry, not a range
    // for each start of ?lo (every accented value is a text, >= '').
    return QStringLiteral(
               "SELECT %6 FROM (WITH RECURSIVE k(n) AS (SELECT 0 WHERE EXISTS (SELECT 1 FROM %1 "
               "INDEXED BY %4 WHERE %5 AND %6 >= '') UNION ALL SELECT n + 1 FROM k "
               "WHERE n < length(?%2) AND ?%2 <> char(1114111)) SELECT CASE WHEN ?%2 = char(1114111) "
               "THEN '' ELSE substr(?%2, 1, n) || char(128) END AS da, substr(?%2, 1, n) || "
               "char(1114111) AS a FROM k WHERE n < length(?%2) OR ?%2 = ?%3 OR ?%2 = char(1114111)) "
               "AS r CROSS JOIN %1 INDEXED BY %4 WHERE %5 AND %6 >= r.da AND %6 <= r.a AND %7")
        .arg(t, QString::number(lo), QString::number(lo + 1),
             quoteIdent(dataimpl::accentedIndexName(table, column)), sqlfn::accentedCond(c), c, test);
}

// UCase(Trim("Col")) = value (or Upper) standing alone, Col with a
// trimmed index: the end (exclusive) of the comparison, 0 if none.
size_t Translator::trimmedAt(size_t i) const
{
    if (i + 8 >= toks.size() || (i > 0 && !opensCondition(toks[i - 1])))
        return 0;
    if (!isKeyword(toks[i], "UCASE") && !isKeyword(toks[i], "UPPER"))
        return 0;
    const Tok &col = toks[i + 4];
    if (toks[i + 1].kind != T::LParen || !isKeyword(toks[i + 2], "TRIM") || toks[i + 3].kind != T::LParen ||
        col.kind != T::QIdent || !col.trimRanged || toks[i + 5].kind != T::RParen ||
        toks[i + 6].kind != T::RParen)
        return 0;
    const Tok &op = toks[i + 7];
    const Tok &value = toks[i + 8];
    if (!(op.kind == T::Op && (op.text == QLatin1String("=") || op.text == QLatin1String("=="))) ||
        (value.kind != T::Param && value.kind != T::Str))
        return 0;
    if (i + 9 < toks.size() && !closesCondition(toks[i + 9]))
        return 0;
    return i + 9;
}

// "Col" = value standing alone, Col the first field of an index.
bool Translator::indexedEquality(size_t i) const
{
    const Tok &col = toks[i];
    if (col.kind != T::QIdent || !col.indexed || i + 2 >= toks.size())
        return false;
    if (i > 0 && !opensCondition(toks[i - 1]))
        return false;
    const Tok &op = toks[i + 1];
    const Tok &value = toks[i + 2];
    return op.kind == T::Op && (op.text == QLatin1String("=") || op.text == QLatin1String("==")) &&
           (value.kind == T::Param || value.kind == T::Str || value.kind == T::Num) &&
           (i + 3 >= toks.size() || closesCondition(toks[i + 3]));
}

// The end (exclusive) of a comparison rangeSearches() rewrites at i; 0 if none.
size_t Translator::rangeAt(size_t i) const
{
    const Tok &col = toks[i];
    if (!isText(col) || !(col.ranged || col.collated) || i + 2 >= toks.size())
        return 0;
    if (i > 0 && !opensCondition(toks[i - 1]))
        return 0;
    const Tok &op = toks[i + 1];
    const bool like = isKeyword(op, "LIKE");
    if (!like && !(op.kind == T::Op && (op.text == QLatin1String("=") || op.text == QLatin1String("=="))))
        return 0;
    const Tok &value = toks[i + 2];
    if (value.kind != T::Param && value.kind != T::Str)
        return 0;
    size_t end = i + 3;
    if (like && end + 1 < toks.size() && isKeyword(toks[end], "ESCAPE")) {
        if (toks[end + 1].kind != T::Str || toks[end + 1].text.size() != 1)
            return 0;
        end += 2;
    }
    if (end < toks.size() && !closesCondition(toks[end]))
        return 0;
    return end;
}

} // namespace sqltraduttore
