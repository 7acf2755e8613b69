#pragma once
// Access SQL as the windows write it → SQLite SQL.
//   [Name With Blanks] → "Name With Blanks" (spelt as declared)
//   True/False → 1/0, #mm/dd/yyyy# → 'yyyy-mm-dd', DATEVALUE('dd/mm/yyyy') → 'yyyy-mm-dd'
//   "text" → 'text', a & b → IFNULL(a,'') || IFNULL(b,'')
//   LIKE 'AB*?' → LIKE 'AB%_' (with ESCAPE '\' when the pattern holds % or _)
//   SELECT TOP n … → … LIMIT n; ? → ?1, ?2 … in order.
//   A text column compared, ordered or grouped → "Col" COLLATE ITALIAN (the
//   stored schema names only built-in collations; the program's comparison
//   ignores case and accents).
//   "Col" LIKE v / "Col" = v on a column with a range index (Field::ranged)
//   → an index range of the stored order, or a text beyond ASCII, AND the
//   comparison itself: (((Col >= ?lo AND Col <= ?hi) OR nonAscii(Col) > 0)
//   AND Col LIKE v); ?lo and ?hi are added parameters (SqlText::derived).
//   "Col" LIKE v on a column of an index on the collation (Field::collated)
//   → ((Col COLLATE ITALIANO_2 >= ?lo AND Col COLLATE ITALIANO_2 < ?hi) AND
//   (?ex OR Col LIKE v)): the range of that index (sqlfn::collatedRange),
//   ?ex 1 where the range alone holds the matches (a prefix).
//   UCase(Trim(Col)) = v (or Upper) on a column with a trimmed index
//   (Field::trimRanged) → the same with the range on trim(Col).
// Values bound to a ? compared with a known field are converted to that
// field's kind (a "05/03/2021" text for a date field, 12.5 for a Currency
// field), and so are number literals for Currency and Yes/No fields.
#include <QList>
#include <QString>
#include <QVariantList>
#include <QStringList>
#include <optional>

#include "Schema.h"

// What the translator knows of the names in a database.
class SqlNames
{
public:
    virtual ~SqlNames() = default;
    // Declared spelling of a table; empty when unknown.
    virtual QString table(const QString &name) const = 0;
    // Declared spelling and kind of a field of one of `tables` (all tables of
    // the database when `tables` names none it knows).
    struct Field {
        QString name;
        FieldType type = FieldType::Text;
        QString table;
        // A text column with an index in stored order and two on its texts
        // beyond ASCII (sqlfn::nonAsciiExpr, and the texts themselves under
        // sqlfn::accentedCond): searches become index ranges.
        bool ranged = false;
        // The first field of an index: equality with a value reads that index.
        bool indexed = false;
        // Ranged, and with an index on its trimmed text in the stored order
        // (sqlfn::trimmedExpr): UCase(Trim(Col)) = v becomes a range of it.
        bool trimRanged = false;
        // The first field of an index on the program's collation: a LIKE on
        // it becomes a range of that index, in the collation's own order.
        bool collated = false;
    };
    virtual std::optional<Field> field(const QStringList &tables, const QString &name) const = 0;
};

struct SqlText {
    QString sql; // SQLite text, parameters numbered ?1 … ?n
    int paramCount = 0;
    QList<std::optional<FieldType>> paramTypes; // one per parameter
    QStringList paramFields;                    // the field each is compared with
    QStringList tables;                         // tables named by the statement

    // Parameters the translation added: the bounds of an index range,
    // computed from the value compared (a parameter, or a literal).
    struct Derived {
        int param = 0;   // 0-based among the statement's parameters
        int source = -1; // 0-based parameter compared, -1: `literal`
        QString literal;
        bool like = false; // LIKE pattern, else equality
        QChar escape;
        bool high = false; // upper bound, else lower
        // A range of the program's collation (sqlfn::collatedRange), else
        // of the stored order.
        bool collated = false;
        // Not a bound: 1 where that range holds exactly the pattern's
        // matches (sqlfn::collatedRangeExact), so that the LIKE beside it
        // is not evaluated row by row; 0 otherwise.
        bool exact = false;
    };
    QList<Derived> derived;
    // The condition holds an index range or an indexed equality: its rows
    // are better read through the index than in table order.
    bool rangeSearch = false;
    // Among them an equality (a look-up): its few rows are best found by
    // the index even where the first in table order is wanted.
    bool equalitySearch = false;

    bool isSelect = false;
    // A plain select of one table: SELECT list FROM table [WHERE …] [ORDER BY …].
    bool simpleSelect = false;
    QString table;      // declared spelling
    QString fromClause; // rendered table reference (with its alias)
    // The WHERE split at its one prefix search ANDed with the rest: the rows
    // of the search's index range, then the rows beyond ASCII outside it
    // that can match (a few ranges of the index of the accented texts).
    // Together the same rows once each; empty where it cannot be split.
    QString whereAscii, whereNonAscii;
    // whereAscii without the search's own LIKE, for a pattern that is a
    // prefix alone (sqlfn::prefixOnly): the range holds exactly its matches.
    // splitPattern: the search's lower bound in `derived`, naming its value.
    QString whereAsciiRange;
    int splitPattern = -1;
    // The equalities (and trimmed look-ups) of one column read its rows
    // beyond ASCII too: asciiProbe reads one of them, if the column holds
    // any; where it holds none, whereAsciiOnly is the same condition
    // without them. Empty when none or more than one column is searched so.
    QString asciiProbe, whereAsciiOnly;
    // whereAsciiOnly (of a statement) or whereAsciiRange (of a split
    // equality) for one equality whose range is one value (its bounds, at
    // pointLow in `derived`, the same): that value's index entries, which
    // come in table order. On a column of ASCII texts alone they are
    // exactly the texts the comparison finds (an ASCII text compares in the
    // stored order as in the program's, and UCase and Trim change nothing
    // the range does not already read).
    QString whereAsciiPoint;
    int pointLow = -1;
    bool selectStar = false;
    QStringList items;                         // rendered select items (empty when selectStar)
    QStringList itemNames;                     // field name of each item (alias, column or ExprN)
    QList<std::optional<FieldType>> itemTypes; // known kind of each item
    QStringList itemColumns;                   // the plain column an item reads, else empty
    QString where;                             // rendered condition, empty when none
    // The condition for a pass over the table, where it differs: a date
    // column compared with a date parameter as `+"Col" >= ?n`. Its TEXT
    // values never read as numbers (SQLite stores those as numbers), nor do
    // the dates bound, so the comparison finds the same rows without trying
    // each row's date as a number; only an index is lost, which a pass does
    // not use.
    QString whereScan;
    QString orderBy; // rendered order list, empty when none
};

// Translates `access`. Throws DbError on an unterminated literal.
SqlText translateSql(const QString &access, const SqlNames *names = nullptr);

// A criteria text (FindFirst, a WHERE without the keyword) translated the
// same way; `firstParam` numbers its parameters from there.
SqlText translateCriteria(const QString &criteria, const SqlNames *names, const QStringList &tables,
                          int firstParam = 1);

// A typed prefix for `LIKE ? ESCAPE '\'`: its \ % _ escaped, '%' appended.
// Every character plain: for code's own prefixes, never a search box.
QString likePrefix(const QString &typed);
// The typed text without its trailing blanks; leading blanks stay.
QString senzaBlanchiFinali(const QString &typed);
// The operator's wildcards, the one rule of every search box and typed
// filter, for `LIKE ? ESCAPE '\'`: '*' any run of characters, '?' and '#'
// any one character, "[x]" the character x itself ("[*]" a star), "[..]"
// any one character; \ % _ and an unclosed '[' are plain characters. The
// pattern matches the whole text.
QString likeDigitato(const QString &typed);
// A search box's text: what begins with it, under the rule above
// (likeDigitato plus a final '%').
QString likeSearch(const QString &typed);
// A picker's list: the rows of `tabella` where any of `campi` (the
// program's own names) begins with the typed text, under the search-box
// rule above. A Null is an empty text, never a reason to hide a row: a text
// that every text begins with ("", "*") lists every row of the table, those
// whose fields are Null included. `sql` is a whole select; `valori` its
// bound values, one per field.
struct RicercaPicker {
    QString sql;
    QVariantList valori;
};
// `tabella` and `campi` (or some of them) must be a picker of
// pickerDelProgramma(): any other throws std::logic_error, so that no
// picker escapes the checks that take the whole list.
RicercaPicker ricercaPicker(const QString &tabella, const QStringList &campi, const QString &typed);
// Every picker of the program, each once: where the operator opens it, the
// table it lists and the fields a typed beginning is looked for in.
struct PickerDichiarato {
    QString nome;
    QString tabella;
    QStringList campi;
};
const QList<PickerDichiarato> &pickerDelProgramma();
// Fills the added parameters of `t` (SqlText::derived) into `values`, which
// holds the statement's own parameters.
void fillDerived(const SqlText &t, QVariantList &values);
// Any typed text for `LIKE ? ESCAPE '\'` matching it exactly.
QString likeEscape(const QString &typed);
