#include "SqlTranslate.h"

#include <QDate>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "Convert.h"
#include "Currency.h"
#include "DataInternal.h"
#include "Database.h"
#include "SqlFunctions.h"
#include "SqlSelect.h"
#include "SqlTokens.h"

namespace {

using dataimpl::quoteIdent;
using namespace sqltok;

// Access pattern → SQL pattern; sets `escape` when it needs ESCAPE '\'.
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
            plain += c;
            escaped += QLatin1String("\\\\");
        } else {
            plain += c;
            escaped += c;
        }
    }
    return escape ? escaped : plain;
}

bool isCompare(const Tok &t)
{
    if (t.kind != T::Op)
        return false;
    static const QSet<QString> ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("==")};
    return ops.contains(t.text);
}

class Translator
{
public:
    Translator(const SqlNames *names, int firstParam)
        : m_firstParam(firstParam), m_names(names), m_nextParam(firstParam)
    {
    }

    std::vector<Tok> toks;
    QStringList tables;
    QList<std::optional<FieldType>> paramTypes;
    QStringList paramFields;

    void findTables()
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
            if (isKeyword(t, "FROM") || isKeyword(t, "JOIN") || isKeyword(t, "UPDATE") ||
                isKeyword(t, "INTO") || isKeyword(t, "TABLE")) {
                inFrom = isKeyword(t, "FROM");
                fromDepth = depth;
                size_t j = i + 1;
                if (isKeyword(t, "TABLE") && j + 2 < toks.size() && isKeyword(toks[j], "IF"))
                    j += 3; // IF NOT EXISTS
                if (j < toks.size() && (toks[j].kind == T::Ident || toks[j].kind == T::QIdent) &&
                    !isKeywordTok(toks[j]))
                    markTable(j);
                continue;
            }
            if (inFrom && depth == fromDepth && t.kind == T::Comma && i + 1 < toks.size() &&
                (toks[i + 1].kind == T::Ident || toks[i + 1].kind == T::QIdent))
                markTable(i + 1);
            if (inFrom && nameTok && isKeywordTok(t) && !isKeyword(t, "AS"))
                inFrom = false;
        }
    }

    void markTable(size_t j)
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

    void resolveNames()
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
            if (!m_names)
                continue;
            if (beforeDot && !afterDot) {
                const QString canon = m_names->table(t.text);
                if (!canon.isEmpty()) {
                    t.kind = T::QIdent;
                    t.text = canon;
                }
                continue;
            }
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

    // DATEVALUE('dd/mm/yyyy') with a literal becomes the literal date.
    void foldDateValue()
    {
        for (size_t i = 0; i + 3 < toks.size(); ++i) {
            if ((isKeywordName(toks[i], "DATEVALUE") || isKeywordName(toks[i], "CDATE")) &&
                toks[i + 1].kind == T::LParen && toks[i + 2].kind == T::Str &&
                toks[i + 3].kind == T::RParen) {
                const auto d = dataconv::parseDate(toks[i + 2].text);
                if (!d)
                    syntax(QStringLiteral("data non valida '%1'").arg(toks[i + 2].text),
                           render(toks, 0, toks.size()));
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

    static bool isKeywordName(const Tok &t, const char *name)
    {
        return t.kind == T::Ident && t.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

    void convertLike()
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
                toks.insert(toks.begin() + long(i) + 2, {kw, e});
            }
        }
    }

    // Start of the operand that ends at `end` (inclusive); npos when none.
    size_t operandStart(size_t end) const
    {
        const Tok &t = toks[end];
        if (t.kind == T::RParen) {
            int depth = 0;
            for (size_t k = end + 1; k-- > 0;) {
                if (toks[k].kind == T::RParen)
                    ++depth;
                else if (toks[k].kind == T::LParen && --depth == 0) {
                    if (k > 0 && toks[k - 1].kind == T::Ident && !isKeywordTok(toks[k - 1]))
                        return k - 1;
                    return k;
                }
            }
            return size_t(-1);
        }
        if (t.kind == T::Ident || t.kind == T::QIdent) {
            size_t k = end;
            while (k >= 2 && toks[k - 1].kind == T::Dot &&
                   (toks[k - 2].kind == T::Ident || toks[k - 2].kind == T::QIdent))
                k -= 2;
            return k;
        }
        if (t.kind == T::Str || t.kind == T::Num || t.kind == T::Param)
            return end;
        return size_t(-1);
    }

    size_t operandEnd(size_t start) const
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
    void convertConcat()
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
            if (re != size_t(-1) && !toks[rs].inserted && toks[rs].kind != T::Str && toks[rs].kind != T::Num)
                wrap(rs, re);
            const size_t le = i - 1;
            const size_t ls = operandStart(le);
            if (ls != size_t(-1) && !toks[ls].inserted && toks[le].kind != T::Str &&
                toks[le].kind != T::Num) {
                wrap(ls, le);
                i += 5; // tokens added before the operator
            }
        }
    }

    void wrap(size_t from, size_t to)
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
        toks.insert(toks.begin() + long(to) + 1, {comma, empty, close});
        toks.insert(toks.begin() + long(from), {fn, open});
    }

    // SELECT TOP n … → SELECT … LIMIT n
    void convertTop()
    {
        if (toks.empty() || !isKeyword(toks[0], "SELECT"))
            return;
        size_t i = 1;
        if (i < toks.size() && (isKeyword(toks[i], "DISTINCT") || isKeyword(toks[i], "ALL")))
            ++i;
        if (i + 1 < toks.size() && isKeyword(toks[i], "TOP") && toks[i + 1].kind == T::Num) {
            const QString n = toks[i + 1].text;
            toks[i].kind = T::Gone;
            toks[i + 1].kind = T::Gone;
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

    void numberParams()
    {
        for (Tok &t : toks) {
            if (t.kind != T::Param)
                continue;
            if (t.text.size() > 1) {
                t.param = t.text.mid(1).toInt();
            } else {
                t.param = m_nextParam++;
            }
            while (paramTypes.size() < t.param - m_firstParam + 1) {
                paramTypes.append(std::nullopt);
                paramFields.append(QString());
            }
        }
    }

    void hintParam(const Tok &p, FieldType type, const QString &field)
    {
        const int idx = p.param - m_firstParam;
        if (idx >= 0 && idx < paramTypes.size() && !paramTypes[idx]) {
            paramTypes[idx] = type;
            paramFields[idx] = field;
        }
    }

    // A literal compared with (or stored into) a field of `type`.
    void convertLiteral(size_t i, FieldType type, const QString &field)
    {
        Tok &t = toks[i];
        const bool negated = i > 0 && toks[i - 1].kind == T::Op && toks[i - 1].text == QLatin1String("-") &&
                             t.kind == T::Num && (i < 2 || !isValueEnd(toks[i - 2]));
        if (t.kind == T::Num && type == FieldType::Currency) {
            const auto c = Currency::fromString((negated ? QStringLiteral("-") : QString()) + t.text);
            if (c) {
                t.text = QString::number(c->raw());
                if (negated) {
                    toks[i - 1].kind = T::Gone;
                    t.space = toks[i - 1].space;
                }
            }
        } else if (t.kind == T::Num && type == FieldType::YesNo) {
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

    static bool isValueEnd(const Tok &t)
    {
        return t.kind == T::Num || t.kind == T::Str || t.kind == T::QIdent || t.kind == T::RParen ||
               t.kind == T::Param || (t.kind == T::Ident && !isKeywordTok(t));
    }

    // The literal or parameter at i (skipping a leading minus); npos if none.
    size_t valueAt(size_t i) const
    {
        if (i >= toks.size())
            return size_t(-1);
        if (toks[i].kind == T::Op && toks[i].text == QLatin1String("-") && i + 1 < toks.size() &&
            toks[i + 1].kind == T::Num)
            return i + 1;
        if (toks[i].kind == T::Num || toks[i].kind == T::Str || toks[i].kind == T::Param)
            return i;
        return size_t(-1);
    }

    // `col op ?` alone between AND, OR, NOT or parentheses, the column a
    // date and the parameter bound as one (a date's text, never a number's).
    void markStoredCompare(size_t op, size_t v)
    {
        Tok &col = toks[op - 1];
        if (*col.fieldType != FieldType::DateTime || toks[v].kind != T::Param || v != op + 1 ||
            (col.kind != T::QIdent && col.kind != T::Ident))
            return;
        const int idx = toks[v].param - m_firstParam;
        if (idx < 0 || idx >= paramTypes.size() || paramTypes[idx] != FieldType::DateTime)
            return;
        auto bounds = [](const Tok &t) {
            return t.kind == T::LParen || t.kind == T::RParen || t.kind == T::Semi || isKeyword(t, "AND") ||
                   isKeyword(t, "OR") || isKeyword(t, "NOT") || isKeyword(t, "WHERE") ||
                   isKeyword(t, "ORDER") || isKeyword(t, "GROUP") || isKeyword(t, "LIMIT");
        };
        if ((op >= 2 && !bounds(toks[op - 2])) || (v + 1 < toks.size() && !bounds(toks[v + 1])))
            return;
        col.storedCompare = true;
    }

    void hints()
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
                    size_t v = i - 1;
                    if (toks[v].kind == T::Num || toks[v].kind == T::Str || toks[v].kind == T::Param)
                        convertLiteral(v, ft, fn);
                }
            } else if (isKeyword(t, "BETWEEN") && i > 0) {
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
                        k = v;
                    }
                }
            } else if (isKeyword(t, "INSERT")) {
                hintInsert(i);
            }
        }
        compact();
    }

    void hintInsert(size_t i)
    {
        size_t k = i;
        while (k < toks.size() && toks[k].kind != T::LParen)
            ++k;
        std::vector<std::optional<FieldType>> cols;
        QStringList names;
        for (++k; k < toks.size() && toks[k].kind != T::RParen; ++k)
            if (toks[k].kind == T::QIdent || toks[k].kind == T::Ident) {
                cols.push_back(toks[k].fieldType);
                names.append(toks[k].fieldName);
            }
        while (k < toks.size() && !isKeyword(toks[k], "VALUES"))
            ++k;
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
            if (depth == 0 && v.kind == T::Comma) {
                ++col;
                fresh = true;
                continue;
            }
            if (fresh && depth == 0) {
                fresh = false;
                const size_t at = valueAt(k);
                if (at != size_t(-1) && col < cols.size() && cols[col] &&
                    (at + 1 >= toks.size() || toks[at + 1].kind == T::Comma ||
                     toks[at + 1].kind == T::RParen)) {
                    convertLiteral(at, *cols[col], names[int(col)]);
                    k = at;
                }
            }
        }
    }

    static bool isText(const Tok &t)
    {
        return t.kind == T::QIdent && t.fieldType &&
               (*t.fieldType == FieldType::Text || *t.fieldType == FieldType::Memo);
    }

    // Where a condition may start and end: a rewritten comparison stands
    // alone between these.
    static bool opensCondition(const Tok &t)
    {
        return t.kind == T::LParen || isKeyword(t, "WHERE") || isKeyword(t, "AND") || isKeyword(t, "OR") ||
               isKeyword(t, "NOT") || isKeyword(t, "ON");
    }
    static bool closesCondition(const Tok &t)
    {
        return t.kind == T::RParen || t.kind == T::Semi || isKeyword(t, "AND") || isKeyword(t, "OR") ||
               isKeyword(t, "ORDER") || isKeyword(t, "GROUP") || isKeyword(t, "LIMIT") ||
               isKeyword(t, "UNION") || isKeyword(t, "HAVING");
    }

    QList<SqlText::Derived> derived;
    bool rangeSearch = false;
    bool equalitySearch = false;
    // An equality on a ranged column written as its two halves too (a find's
    // criteria): its ASCII range read from the column's index alone.
    bool splitEqualities = false;
    // SqlText::asciiProbe: the one column whose equalities were rewritten.
    QString asciiProbe;
    int asciiColumns = 0;

    // "Col" LIKE v [ESCAPE 'c'] and "Col" = v on a ranged column: an index
    // range in stored order, or a text beyond ASCII, then the comparison.
    void rangeSearches()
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
                    const QString range =
                        QStringLiteral("%1 >= ?%2 AND %1 <= ?%3").arg(key).arg(lo).arg(lo + 1);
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
    int limiti(const Tok &value, QChar escape, bool like, bool collated)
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

    void collatedRange(std::vector<Tok> &out, size_t i, size_t end)
    {
        const Tok &col = toks[i];
        const Tok &value = toks[i + 2];
        QChar escape;
        if (end == i + 5)
            escape = toks[i + 4].text.isEmpty() ? QChar() : toks[i + 4].text.at(0);
        const int lo = limiti(value, escape, true, true);
        const QString key =
            quoteIdent(col.text) + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kCollation);
        Tok open;
        open.kind = T::LParen;
        open.space = toks[i].space;
        open.text = QStringLiteral("((%1 >= ?%2 AND %1 < ?%3) AND ").arg(key).arg(lo).arg(lo + 1);
        out.push_back(open);
        for (size_t k = i; k < end; ++k)
            out.push_back(toks[k]);
        Tok close;
        close.kind = T::RParen;
        close.text = QStringLiteral(")");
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
    static QString accentedCandidates(const QString &table, const QString &column, int lo,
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
    size_t trimmedAt(size_t i) const
    {
        if (i + 8 >= toks.size() || (i > 0 && !opensCondition(toks[i - 1])))
            return 0;
        if (!isKeyword(toks[i], "UCASE") && !isKeyword(toks[i], "UPPER"))
            return 0;
        const Tok &col = toks[i + 4];
        if (toks[i + 1].kind != T::LParen || !isKeyword(toks[i + 2], "TRIM") ||
            toks[i + 3].kind != T::LParen || col.kind != T::QIdent || !col.trimRanged ||
            toks[i + 5].kind != T::RParen || toks[i + 6].kind != T::RParen)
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
    bool indexedEquality(size_t i) const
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
    size_t rangeAt(size_t i) const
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

    // Every text column compared, ordered or grouped in the program's way.
    // Not where a name is only a name: the select list (it would rename the
    // result; DISTINCT apart), a column being set or created, nor LIKE,
    // which folds texts itself.
    void addCollations()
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
            distinct =
                toks.size() > 1 && (isKeyword(toks[1], "DISTINCT") || isKeyword(toks[1], "DISTINCTROW"));
            int depth = 0;
            listEnd = toks.size();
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

    void compact()
    {
        std::vector<Tok> out;
        out.reserve(toks.size());
        for (Tok &t : toks)
            if (t.kind != T::Gone)
                out.push_back(std::move(t));
        toks.swap(out);
    }

    int m_firstParam;

private:
    const SqlNames *m_names;
    int m_nextParam;
};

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
    if (tr.asciiColumns == 1)
        r.asciiProbe = tr.asciiProbe;
    if (statement)
        analyseSelect(tr.toks, r);
    return r;
}

} // namespace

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
    while (values.size() < t.paramCount)
        values.append(QVariant());
    // A range's two bounds come from one value: its range is made once.
    const SqlText::Derived *madeFor = nullptr;
    sqlfn::AsciiRange r;
    for (const SqlText::Derived &d : t.derived) {
        QVariant v = d.source < 0 ? QVariant(d.literal) : values.value(d.source);
        if (dataconv::isNull(v)) {
            values[d.param] = QVariant();
            continue;
        }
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
