#pragma once
// The one place the program declares its tables: every area's, once, before
// any database opens, so that a new data folder gets every database and no
// window needs to declare what it opens.

namespace programma {

void declareAllTables();

} // namespace programma
