#pragma once
// The form plates, fiscal codes and VAT numbers are compared in (upper case,
// no blanks: sqlfn::chiaveIdentificativo) as the SQL function the indexes of
// their look-ups are on. Registered by the program and by the SQLite
// extension (estensione/) from this one source: an index on it is read alike
// by both. Neither Qt's headers nor SQLite's here.
#include <string>

namespace chiaveid {

// The name carries the version: an index made on one form is never read by
// a tool that knows another. A change of the form takes the next number, and
// the program makes those indexes anew at its start.
inline constexpr int kVersione = 1;
inline constexpr const char *kFunzione = "chiaveidentificativo_1";
inline constexpr const char *kPrefissoFunzione = "chiaveidentificativo_";

// The form of a UTF-8 text, in UTF-8.
std::string forma(const char *testo, int bytes);

} // namespace chiaveid
