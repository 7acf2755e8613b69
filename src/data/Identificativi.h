#pragma once
// Plates, fiscal codes and VAT numbers: the one form every comparison uses,
// and the form a column declared as an identifier stores. Qt Core only: the
// sqlite3 extension of src/data/estensione builds this file too, so the
// archives' own triggers (made by Database::Impl::upgrade) run in any tool.
#include <QString>

#include "Schema.h"

namespace sqlfn {

// A plate, a fiscal code or a VAT number as every look-up and link compares
// it: upper case in every script, without any blank, whatever blank it is
// ("ab 123 cd" → "AB123CD"). The SQL function chiaveidentificativo(x)
// gives the same for a stored value.
QString chiaveIdentificativo(const QString &testo);

} // namespace sqlfn

namespace identificativi {

// What a write of a declared column stores: the value in its form, or the
// refusal that names the box (and, for a VAT number, its NAZIONE's box).
struct Forma {
    QString valore;
    QString rifiuto; // empty when the value is stored
};

// The stored form of `valore` in a column of `forma`. `nazione` is the text
// of the VAT number's NAZIONE column ("IT - ITALIA"); `conNazione` false for
// a column that has none. Without a NAZIONE, or with one left empty, only
// an Italian number's "IT" goes and nothing is refused. `casella` and
// `casellaNazione` name the boxes in a refusal.
Forma formaMemorizzata(Identificativo forma, const QString &valore, const QString &nazione, bool conNazione,
                       const QString &casella, const QString &casellaNazione);

// The two letters a NAZIONE names ("IT - ITALIA" → "IT"); empty when it
// names none.
QString siglaNazione(const QString &nazione);

// Every refusal begins so; the data layer hands it on as it is.
inline constexpr const char *kRifiuto = "Impossibile salvare: ";

// The SQL function the archives' triggers call:
// formaidentificativo(valore, forma, nazione, conNazione, casella, casellaNazione, tollera)
// gives the stored form, or fails with the refusal; with `tollera` 1 a
// refused value comes back as it is (the one pass over the rows stored
// before the column was declared).
inline constexpr const char *kFunzioneSql = "formaidentificativo";
// What that function gives for its arguments: the value to store, or the
// refusal to fail with (never with `tollera`, which keeps a refused value).
Forma formaPerSql(int forma, const QString &valore, const QString &nazione, bool conNazione,
                  const QString &casella, const QString &casellaNazione, bool tollera);

} // namespace identificativi
