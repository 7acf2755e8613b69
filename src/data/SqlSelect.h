#pragma once
// What the translator learns of a SELECT once it is rewritten (SqlText's
// isSelect, table, select list, where, order, and a prefix search's two
// halves). Private to the data layer.
#include <vector>

#include "SqlTokens.h"
#include "SqlTranslate.h"

namespace sqltok {

// Fills `r`'s description of a plain select; leaves it for anything else.
void analyseSelect(const std::vector<Tok> &toks, SqlText &r);
// A WHERE (tokens [from, to)) whose one prefix search is ANDed with the
// other terms is also written as its two halves (SqlText::whereAscii).
void splitSearch(const std::vector<Tok> &toks, size_t from, size_t to, SqlText &r);

} // namespace sqltok
