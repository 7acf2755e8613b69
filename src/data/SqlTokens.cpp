/*
 * Cuts an SQL text written the Access way into tokens and writes tokens back as SQL for SQLite.
 * tokenize strips the delimiters of bracketed names, strings and #dates#, so the code between the
 * two steps works on plain contents and the kind says what they are. renderTok puts the quotes
 * back by kind, and render joins the tokens with regular blanks. An unclosed delimiter or an
 * invalid date raises a DbError through syntax.
 */
#include "SqlTokens.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include "Convert.h"
#include "DataInternal.h"
#include "Database.h"

namespace sqltok {

using dataimpl::quoteIdent;

namespace {

// Words that, without brackets, are not taken for a column or an alias. Entries must be upper
// case: isKeywordTok upper-cases the token before looking it up, so a lower-case one would never
// match.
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

} // namespace

// [From] in brackets is a QIdent and so never a keyword, whatever its text.
bool isKeyword(const Tok &t, const char *kw)
{
    return t.kind == T::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

bool isKeywordTok(const Tok &t)
{
    return t.kind == T::Ident && keywords().contains(t.text.toUpper());
}

// tokenize relies on this not returning: after a failed check it goes straight on to use the
// position or the date that was checked.
[[noreturn]] void syntax(const QString &what, const QString &sql)
{
    throw DbError(QStringLiteral("Errore di sintassi nell'espressione SQL (%1): %2").arg(what, sql), 3075);
}

namespace {

bool identStart(QChar c)
{
    // Both halves of a surrogate pair are above 0x80, so a character outside the basic plane stays
    // within one name.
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
    // The first blank parts date from time; one before AM or PM stays in the time and is trimmed
    // further down.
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
        // Month first, whatever the locale: 3/4/2005 is 4 March.
        const int m = p[0].toInt(&ok1), day = p[1].toInt(&ok2);
        int y = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return std::nullopt;
        // Short years turn at 30: 29 is 2029 and 30 is 1930. The test is on the digits typed, so
        // 0029 stays the year 29.
        if (p[2].size() <= 2)
            y += y < 30 ? 2000 : 1900;
        d = QDate(y, m, day);
    } else {
        const auto parsed = dataconv::parseDate(datePart);
        if (parsed)
            d = *parsed;
    }
    // Catches a text parseDate could not read, where `d` was never set, as well as a day that does
    // not exist, such as 2/30/2020.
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
    // Twelve is the special case of the twelve-hour clock: 1:05 PM becomes 13:05, 12:05 PM stays
    // 12:05 and 12:05 AM becomes 0:05.
    if (pm && h < 12)
        h += 12;
    if (am && h == 12)
        h = 0;
    // QTime refuses an hour past 23 and a minute or second past 59, so 10:75 makes the whole
    // literal invalid.
    const QTime tm(h, mi, se);
    if (!tm.isValid())
        return std::nullopt;
    return dataconv::dateTimeToStorage(QDateTime(d, tm));
}

} // namespace

// The order of the branches counts: a '.' is tried as the start of a number before it is taken for
// a Dot. Each branch must leave `i` past what it read, or the loop would not end.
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
        // Whether blanks stood before the token; render asks for it around a minus sign.
        t.space = space;
        space = false;
        if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            // The first closing mark ends the name, so a name cannot contain its own.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const int j = int(s.indexOf(close, i + 1));
            if (j < 0)
                syntax(QStringLiteral("parentesi quadra non chiusa"), s);
            t.kind = T::QIdent;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Either quote opens a string, so "Rossi" is a text here and not a name as in standard
            // SQL. A doubled quote stands for one: 'dell''orto' gives dell'orto.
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
            // From here on a date is a string in its stored form, quoted by renderTok like the
            // others.
            t.kind = T::Str;
            t.text = QString::fromLatin1(*d);
            i = j + 1;
        } else if (c == QLatin1Char('?')) {
            // `param` is not set here, yet renderTok writes that number and not this text, so it
            // has to be assigned before rendering.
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
                // The exponent is taken only when a digit follows: 1e-3 is one number, while 12em
                // is the number 12 and the name em.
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
            // Pairs are tried before single characters, or `<=` would be cut into `<` and `=`.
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
                // A character outside this set, such as ':' or '@', is no error here: it is kept
                // with its text as Other.
                if (QStringLiteral("=<>+-*/&%\\^|~!").indexOf(c) < 0)
                    t.kind = T::Other;
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

QString quoteString(const QString &text)
{
    // Undoes what tokenize did to the quotes. A text that came in double quotes leaves in single
    // ones, which SQLite reads as a string.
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
        // With its number written out, the parameter keeps its value even where a rewritten
        // statement repeats or moves it.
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
        // Skipped before `prev` is set, so spacing depends on the neighbours that are really
        // written.
        if (t.kind == T::Gone)
            continue;
        // A blank is the default; it also keeps two minus signs from joining into `--`, which
        // starts a comment in SQL.
        bool space = !first;
        if (prev) {
            if (prev->kind == T::LParen || prev->kind == T::Dot)
                space = false;
            if (t.kind == T::RParen || t.kind == T::Comma || t.kind == T::Dot || t.kind == T::Semi)
                space = false;
            // A call is written `COUNT(*)`, while a keyword keeps its blank, as in `IN (1, 2)`.
            if (t.kind == T::LParen && prev->kind == T::Ident && !isKeywordTok(*prev))
                space = false;
            // A minus with no blank on either side stays on its number: `=-1` gives `= -1`, while
            // `= -1` gives `= - 1`, which has the same value.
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

} // namespace sqltok
