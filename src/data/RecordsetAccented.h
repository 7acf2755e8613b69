#pragma once
// What the files of the merged walk share (private to src/data): how two
// values of one term compare, a text's sameness in the stored order, and
// the big accented texts kept on the connection.
#include "RecordsetImpl.h"

namespace rsimpl {

// Rows of one accented text read with the others of a range; past this
// many the text is a group read a window at a time.
constexpr int kBigGroup = 256;

// The same text in the stored order (ASCII letters of either case alike).
inline bool sameStored(const QByteArray &a, const char *b, int nb)
{
    return a.size() == nb && sqlite3_strnicmp(a.constData(), b, nb) == 0;
}

// Two values of one term as SQLite orders them; texts of the program's
// order by its comparison, other texts byte by byte.
int compareValue(sqlite3_value *x, sqlite3_value *y, bool programsText);

// The texts of an index kept as big, while this connection has written
// nothing since (another's commits are looked for as a list reads its
// accented texts).
const QSet<QByteArray> *keptBig(Database::Impl *dd, const QString &index);
bool isKeptBig(Database::Impl *dd, const QString &index, const char *t, int nb);

// (`stamps` gives what the texts are kept at, when they were not kept yet)
template <class Stamps>
void keepBig(Database::Impl *dd, const QString &index, const QByteArray &text, Stamps stamps)
{
    if (!keptBig(dd, index))
        dd->bigAccented.insert(index, {stamps(), {}});
    dd->bigAccented[index].texts.insert(text.toLower());
}

} // namespace rsimpl
