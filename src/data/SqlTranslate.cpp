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

namespace {

enum class T { Ident, QIdent, Str, Num, Param, Op, LParen, RParen, Comma, Dot, Semi, Other, Gone };

struct Tok {
    T kind = T::Other;
    QString text; // identifier, unquoted name, string content, number, operator
    bool space = false;
    std::optional<FieldType> fieldType; // a resolved field
    QString fieldName;
    int param = 0;           // 1-based number of a '?'
    bool inserted = false;   // IFNULL wrapping added here
    bool tablePos = false;   // names a table
    bool ranged = false;     // a column with a range index (SqlNames::Field::ranged)
    bool indexed = false;    // the first field of an index
    bool trimRanged = false; // a column with a trimmed range index (SqlNames::Field::trimRanged)
    bool noCollate = false;  // compared in stored order on purpose
    QString table;           // the table of a resolved field
    // the opening of a prefix search's range: its text for the ASCII range
    // alone and for the rows beyond ASCII outside it
    QString asciiOpen, nonAsciiOpen;
    // the ASCII range with no comparison after it, and the search's lower
    // bound among the derived parameters
    QString rangeOpen;
    int derivedLow = -1;
    bool equalityOpen = false; // the opening of an equality's range (split for a find only)
    // the opening of an equality's range without its rows beyond ASCII
    // (SqlText::whereAsciiOnly), and of its range of one value
    QString asciiOnlyOpen, asciiPointOpen;
    int pointLow = -1; // its lower bound among the derived parameters
    // a date column compared with a date parameter (SqlText::whereScan)
    bool storedCompare = false;
};

const QSet<QString> &keywords()
{
    static const QSet<QString> k = {
        QStringLiteral("SELECT"),      QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("AND"),         QStringLiteral("OR"),        QStringLiteral("NOT"),
        QStringLiteral("LIKE"),        QStringLiteral("IS"),        QStringLiteral("NULL"),
        QStringLiteral("IN"),          QStringLiteral("BETWEEN"),   QStringLiteral("ORDER"),
        QStringLiteral("BY"),          QStringLiteral("GROUP"),     QStringLiteral("HAVING"),
        QStringLiteral("ASC"),         QStringLiteral("DESC"),      QStringLiteral("DISTINCT"),
        QStringLiteral("DISTINCTROW"), QStringLiteral("AS"),        QStringLiteral("ON"),
        QStringLiteral("JOIN"),        QStringLiteral("INNER"),     QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),       QStringLiteral("OUTER"),     QStringLiteral("CROSS"),
        QStringLiteral("UNION"),       QStringLiteral("ALL"),       QStringLiteral("TOP"),
        QStringLiteral("INTO"),        QStringLiteral("VALUES"),    QStringLiteral("SET"),
        QStringLiteral("UPDATE"),      QStringLiteral("DELETE"),    QStringLiteral("INSERT"),
        QStringLiteral("CREATE"),      QStringLiteral("TABLE"),     QStringLiteral("INDEX"),
        QStringLiteral("ESCAPE"),      QStringLiteral("CASE"),      QStringLiteral("WHEN"),
        QStringLiteral("THEN"),        QStringLiteral("ELSE"),      QStringLiteral("END"),
        QStringLiteral("EXISTS"),      QStringLiteral("TRUE"),      QStringLiteral("FALSE"),
        QStringLiteral("LIMIT"),       QStringLiteral("OFFSET"),    QStringLiteral("PRAGMA"),
        QStringLiteral("DROP"),        QStringLiteral("ALTER"),     QStringLiteral("ADD"),
        QStringLiteral("COLUMN"),      QStringLiteral("PRIMARY"),   QStringLiteral("KEY"),
        QStringLiteral("UNIQUE"),      QStringLiteral("DEFAULT"),   QStringLiteral("COLLATE"),
        QStringLiteral("MOD"),         QStringLiteral("REPLACE"),   QStringLiteral("WITH"),
        QStringLiteral("EXCEPT"),      QStringLiteral("INTERSECT"), QStringLiteral("GLOB"),
        QStringLiteral("CAST"),        QStringLiteral("IF"),        QStringLiteral("TEMP"),
        QStringLiteral("VIEW"),        QStringLiteral("TRIGGER"),   QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"),      QStringLiteral("ROLLBACK"),  QStringLiteral("SAVEPOINT"),
        QStringLiteral("RELEASE"),     QStringLiteral("VACUUM"),    QStringLiteral("ANALYZE"),
        QStringLiteral("REINDEX"),     QStringLiteral("EXPLAIN"),   QStringLiteral("USING"),
        QStringLiteral("NATURAL"),     QStringLiteral("ROWID"),     QStringLiteral("ISNULL"),
        QStringLiteral("NOTNULL"),     QStringLiteral("REGEXP"),    QStringLiteral("MATCH"),
        QStringLiteral("RETURNING"),
    };
    return k;
}

bool isKeyword(const Tok &t, const char *kw)
{
    return t.kind == T::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

bool isKeywordTok(const Tok &t)
{
    return t.kind == T::Ident && keywords().contains(t.text.toUpper());
}

[[noreturn]] void syntax(const QString &what, const QString &sql)
{
    throw DbError(QStringLiteral("Errore di sintassi nell'espressione SQL (%1): %2").arg(what, sql), 3075);
}

bool identStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

// #mm/dd/yyyy [hh:nn[:ss] [AM|PM]]# or #yyyy-mm-dd …#, as Access SQL writes dates.
std::optional<QByteArray> accessDateLiteral(const QString &content)
{
    QString s = content.trimmed();
    QString datePart = s, timePart;
    const int blank = s.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        datePart = s.left(blank);
        timePart = s.mid(blank + 1).trimmed();
    }
    QDate d;
    if (datePart.contains(QLatin1Char('/'))) {
        const QStringList p = datePart.split(QLatin1Char('/'));
        if (p.size() != 3)
            return std::nullopt;
        bool ok1, ok2, ok3;
        const int m = p[0].toInt(&ok1), day = p[1].toInt(&ok2);
        int y = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return std::nullopt;
        if (p[2].size() <= 2)
            y += y < 30 ? 2000 : 1900;
        d = QDate(y, m, day);
    } else {
        const auto parsed = dataconv::parseDate(datePart);
        if (parsed)
            d = *parsed;
    }
    if (!d.isValid())
        return std::nullopt;
    if (timePart.isEmpty())
        return dataconv::dateToStorage(d);
    bool pm = false, am = false;
    if (timePart.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
        pm = true;
        timePart.chop(2);
    } else if (timePart.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) {
        am = true;
        timePart.chop(2);
    }
    const QStringList t = timePart.trimmed().split(QLatin1Char(':'));
    if (t.size() < 2 || t.size() > 3)
        return std::nullopt;
    int h = t[0].toInt(), mi = t[1].toInt(), se = t.size() == 3 ? t[2].toInt() : 0;
    if (pm && h < 12)
        h += 12;
    if (am && h == 12)
        h = 0;
    const QTime tm(h, mi, se);
    if (!tm.isValid())
        return std::nullopt;
    return dataconv::dateTimeToStorage(QDateTime(d, tm));
}

std::vector<Tok> tokenize(const QString &s)
{
    std::vector<Tok> out;
    const int n = int(s.size());
    int i = 0;
    bool space = false;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        Tok t;
        t.space = space;
        space = false;
        if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const int j = int(s.indexOf(close, i + 1));
            if (j < 0)
                syntax(QStringLiteral("parentesi quadra non chiusa"), s);
            t.kind = T::QIdent;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString content;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        content += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                content += s[j++];
            }
            if (!closed)
                syntax(QStringLiteral("stringa non chiusa"), s);
            t.kind = T::Str;
            t.text = content;
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const int j = int(s.indexOf(QLatin1Char('#'), i + 1));
            if (j < 0)
                syntax(QStringLiteral("data non chiusa"), s);
            const auto d = accessDateLiteral(s.mid(i + 1, j - i - 1));
            if (!d)
                syntax(QStringLiteral("data non valida #%1#").arg(s.mid(i + 1, j - i - 1)), s);
            t.kind = T::Str;
            t.text = QString::fromLatin1(*d);
            i = j + 1;
        } else if (c == QLatin1Char('?')) {
            t.kind = T::Param;
            t.text = QStringLiteral("?");
            ++i;
            // an explicit number (?3) keeps its place
            while (i < n && s[i].isDigit())
                t.text += s[i++];
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            t.kind = T::Num;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (identStart(c)) {
            int j = i + 1;
            while (j < n && identPart(s[j]))
                ++j;
            t.kind = T::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('(')) {
            t.kind = T::LParen;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = T::RParen;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = T::Comma;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char('.')) {
            t.kind = T::Dot;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(';')) {
            t.kind = T::Semi;
            t.text = c;
            ++i;
        } else {
            static const char *two[] = {"<=", ">=", "<>", "!=", "||", "==", "<<", ">>"};
            t.kind = T::Op;
            bool done = false;
            for (const char *op : two) {
                if (i + 1 < n && s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                    t.text = QString::fromLatin1(op);
                    i += 2;
                    done = true;
                    break;
                }
            }
            if (!done) {
                t.text = c;
                ++i;
                if (QStringLiteral("=<>+-*/&%\\^|~!").indexOf(c) < 0)
                    t.kind = T::Other;
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteString(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString renderTok(const Tok &t)
{
    switch (t.kind) {
    case T::QIdent:
        return quoteIdent(t.text);
    case T::Str:
        return quoteString(t.text);
    case T::Param:
        return QLatin1Char('?') + QString::number(t.param);
    default:
        return t.text;
    }
}

QString render(const std::vector<Tok> &toks, size_t from, size_t to)
{
    QString out;
    bool first = true;
    const Tok *prev = nullptr;
    for (size_t i = from; i < to && i < toks.size(); ++i) {
        const Tok &t = toks[i];
        if (t.kind == T::Gone)
            continue;
        bool space = !first;
        if (prev) {
            if (prev->kind == T::LParen || prev->kind == T::Dot)
                space = false;
            if (t.kind == T::RParen || t.kind == T::Comma || t.kind == T::Dot || t.kind == T::Semi)
                space = false;
            if (t.kind == T::LParen && prev->kind == T::Ident && !isKeywordTok(*prev))
                space = false;
            if (prev->kind == T::Op && prev->text == QLatin1String("-") && !prev->space && t.kind == T::Num &&
                !t.space)
                space = false;
        }
        if (space)
            out += QLatin1Char(' ');
        out += renderTok(t);
        first = false;
        prev = &t;
    }
    return out;
}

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
            const Tok &value = trimmed ? toks[i + 8] : toks[i + 2];
            QChar escape;
            if (like && end == i + 5)
                escape = toks[i + 4].text.isEmpty() ? QChar() : toks[i + 4].text.at(0);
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
                derived.append(d);
                paramTypes.append(std::nullopt);
                paramFields.append(QString());
            }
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
        if (!isText(col) || !col.ranged || i + 2 >= toks.size())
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

// Splits the select list at depth-0 commas.
std::vector<std::pair<size_t, size_t>> splitItems(const std::vector<Tok> &toks, size_t from, size_t to)
{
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
    int inside = 1;
    for (size_t i = at + 1; i < toks.size(); ++i) {
        if (toks[i].kind == T::LParen)
            ++inside;
        else if (toks[i].kind == T::RParen && --inside == 0)
            break;
        toks[i].kind = T::Gone;
    }
}

// A WHERE whose one prefix search is ANDed with the other terms (no OR or
// NOT around it) is also written as its two halves (SqlText::whereAscii).
void splitSearch(const std::vector<Tok> &toks, size_t from, size_t to, SqlText &r)
{
    int depth = 0;
    size_t at = 0, found = 0;
    for (size_t i = from; i < to; ++i) {
        const Tok &t = toks[i];
        if (!t.asciiOpen.isEmpty()) {
            if (depth != 0 || (i > from && !isKeyword(toks[i - 1], "AND")))
                return;
            at = i;
            ++found;
        }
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
    Tok &open = half[at - from];
    const QString nonAscii = open.nonAsciiOpen, rangeOpen = open.rangeOpen;
    open.text = open.asciiOpen;
    r.whereAscii = render(half, 0, half.size());
    open.text = nonAscii;
    r.whereNonAscii = render(half, 0, half.size());
    // The range alone: the comparison up to its closing parenthesis dropped.
    open.text = rangeOpen;
    dropComparison(half, at - from);
    r.whereAsciiRange = render(half, 0, half.size());
    r.splitPattern = open.derivedLow;
    if (open.equalityOpen) {
        open.text = open.asciiPointOpen;
        r.whereAsciiPoint = render(half, 0, half.size());
        r.pointLow = open.pointLow;
    }
}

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
            if ((len == 1 || (len == 3 && toks[a + 1].kind == T::Dot)) &&
                (last.kind == T::QIdent || last.kind == T::Ident) && !isKeywordTok(last)) {
                if (name.isEmpty())
                    name = last.text;
                type = last.fieldType;
                column = last.text;
            } else if (len == 4 && toks[a].kind == T::Ident && toks[a + 1].kind == T::LParen &&
                       toks[a + 3].kind == T::RParen) {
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

QString likeEscape(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likePrefix(const QString &typed)
{
    return likeEscape(typed) + QLatin1Char('%');
}

QString senzaBlanchiFinali(const QString &typed)
{
    qsizetype n = typed.size();
    while (n > 0 && typed.at(n - 1) == QLatin1Char(' '))
        --n;
    return typed.left(n);
}

QString likeDigitato(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            out += QLatin1Char('_');
        } else if (c == QLatin1Char('[') && typed.indexOf(QLatin1Char(']'), i + 1) > i + 1) {
            const qsizetype chiusa = typed.indexOf(QLatin1Char(']'), i + 1);
            if (chiusa == i + 2)
                out += likeEscape(typed.at(i + 1));
            else
                out += QLatin1Char('_');
            i = chiusa;
        } else {
            out += likeEscape(c);
        }
    }
    return out;
}

QString likeSearch(const QString &typed)
{
    return likeDigitato(typed) + QLatin1Char('%');
}

RicercaPicker ricercaPicker(const QString &tabella, const QStringList &campi, const QString &typed)
{
    const QList<PickerDichiarato> &dichiarati = pickerDelProgramma();
    if (std::none_of(dichiarati.cbegin(), dichiarati.cend(), [&](const PickerDichiarato &p) {
            return p.tabella.compare(tabella, Qt::CaseInsensitive) == 0 &&
                   std::all_of(campi.cbegin(), campi.cend(),
                               [&p](const QString &c) { return p.campi.contains(c, Qt::CaseInsensitive); });
        }))
        throw std::logic_error(QStringLiteral("Elenco di scelta non dichiarato: %1 (%2)")
                                   .arg(tabella, campi.join(QStringLiteral(", ")))
                                   .toStdString());
    RicercaPicker r{QStringLiteral("select * from [%1]").arg(tabella), {}};
    const QString modello = likeSearch(typed);
    // Only '%' left: every text matches, the empty one too, so a Null does.
    const bool tutte = std::all_of(modello.cbegin(), modello.cend(), [](QChar c) { return c == u'%'; });
    if (tutte || campi.isEmpty())
        return r;
    QStringList condizioni;
    for (const QString &campo : campi) {
        condizioni << QStringLiteral("[%1] like ? ESCAPE '\\'").arg(campo);
        r.valori << modello;
    }
    r.sql += QStringLiteral(" where ") + condizioni.join(QStringLiteral(" or "));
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
            madeFor->escape != d.escape) {
            const QString text = v.toString();
            r = d.like ? sqlfn::likeRange(text, d.escape) : sqlfn::equalRange(text);
            madeFor = &d;
        }
        values[d.param] = d.high ? r.hi : r.lo;
    }
}
