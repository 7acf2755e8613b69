#pragma once
// The tokens of Access SQL as the translator (SqlTranslate.cpp) reads, marks
// and writes them back: a statement is cut into tokens once, rewritten in
// place (a rewritten token carries what it learnt), and rendered as SQLite
// text. Private to the data layer.
#include <QString>
#include <optional>
#include <vector>

#include "Schema.h"

namespace sqltok {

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
    bool collated = false;   // the first field of an index on the collation (SqlNames::Field::collated)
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

// The identifier `kw` (a keyword), in any case.
bool isKeyword(const Tok &t, const char *kw);
// An identifier that is an SQL keyword.
bool isKeywordTok(const Tok &t);
// Throws the DbError of a statement Access would not read (3075).
[[noreturn]] void syntax(const QString &what, const QString &sql);

// Access SQL → tokens: names ([…] or `…` quoted), strings ("…" or '…'), #dates#
// as stored texts, numbers, ? parameters, operators; throws on an unclosed one.
std::vector<Tok> tokenize(const QString &s);

QString quoteString(const QString &text);
QString renderTok(const Tok &t);
// SQLite text of the tokens [from, to), spaced as SQL reads best.
QString render(const std::vector<Tok> &toks, size_t from, size_t to);

} // namespace sqltok
