#pragma once
// The translator of an Access statement into SQLite's, shared by its parts:
// the names and the program's collation (SqlTranslate.cpp), Access's own
// forms (SqlTranslateAccess.cpp), the parameters and literals given their
// column's type (SqlTranslateParams.cpp), and searches made index ranges
// (SqlTranslateRanges.cpp). Only src/data includes it.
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
#include "SqlTranslate.h"

namespace sqltraduttore {

using dataimpl::quoteIdent;
using namespace sqltok;

// Access pattern → SQL pattern; sets `escape` when it needs ESCAPE '\'.
QString likePattern(const QString &p, bool &escape);
// An operator that compares two values.
bool isCompare(const sqltok::Tok &t);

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

    void findTables();

    void markTable(size_t j);

    void resolveNames();

    // DATEVALUE('dd/mm/yyyy') with a literal becomes the literal date.
    void foldDateValue();

    static bool isKeywordName(const Tok &t, const char *name);

    void convertLike();

    // Start of the operand that ends at `end` (inclusive); npos when none.
    size_t operandStart(size_t end) const;

    size_t operandEnd(size_t start) const;

    // a & b → IFNULL(a,'') || IFNULL(b,''): Access joins Null as the empty text.
    void convertConcat();

    void wrap(size_t from, size_t to);

    // SELECT TOP n … → SELECT … LIMIT n
    void convertTop();

    void numberParams();

    void hintParam(const Tok &p, FieldType type, const QString &field);

    // A literal compared with (or stored into) a field of `type`.
    void convertLiteral(size_t i, FieldType type, const QString &field);

    static bool isValueEnd(const Tok &t);

    // The literal or parameter at i (skipping a leading minus); npos if none.
    size_t valueAt(size_t i) const;

    // `col op ?` alone between AND, OR, NOT or parentheses, the column a
    // date and the parameter bound as one (a date's text, never a number's).
    void markStoredCompare(size_t op, size_t v);

    void hints();

    void hintInsert(size_t i);

    static bool isText(const Tok &t);

    // Where a condition may start and end: a rewritten comparison stands
    // alone between these.
    static bool opensCondition(const Tok &t);
    static bool closesCondition(const Tok &t);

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
    void rangeSearches();

    // "Col" LIKE v at i..end on a column of an index on the collation: the
    // range of that index the pattern's literal start gives, then the LIKE.
    // The two parameters derived from `value` that bound its range (low,
    // high), added after the statement's own; returns the low one's number.
    int limiti(const Tok &value, QChar escape, bool like, bool collated);

    void collatedRange(std::vector<Tok> &out, size_t i, size_t end);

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
                                      const QString &test);

    // UCase(Trim("Col")) = value (or Upper) standing alone, Col with a
    // trimmed index: the end (exclusive) of the comparison, 0 if none.
    size_t trimmedAt(size_t i) const;

    // "Col" = value standing alone, Col the first field of an index.
    bool indexedEquality(size_t i) const;

    // The end (exclusive) of a comparison rangeSearches() rewrites at i; 0 if none.
    size_t rangeAt(size_t i) const;

    // Every text column compared, ordered or grouped in the program's way.
    // Not where a name is only a name: the select list (it would rename the
    // result; DISTINCT apart), a column being set or created, nor LIKE,
    // which folds texts itself.
    void addCollations();

    void compact();

    int m_firstParam;

private:
    const SqlNames *m_names;
    int m_nextParam;
};

} // namespace sqltraduttore
