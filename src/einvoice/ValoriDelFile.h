#pragma once
// Checks and conversions of the values an electronic invoice carries:
// Italian VAT numbers and fiscal codes, country and province codes taken
// from the registers' list entries, and texts reduced to the characters
// the schema accepts.
#include <QString>
#include <optional>

namespace fatturapa {

// 11 digits with the right check digit.
bool partitaIvaValida(const QString &codice);
// A person's 16-character code with the right check character (letters in
// place of digits allowed), or a company's 11-digit code.
bool codiceFiscaleValido(const QString &codice);

// The two capital letters of a country or province as the registers keep
// it: "IT", "it", "IT - ITALIA", "FC - Forlì-Cesena". Empty text gives an
// empty code; nullopt when the text holds no code. A country written as
// "ITALIA" gives "IT".
std::optional<QString> codiceNazione(const QString &voce);
std::optional<QString> codiceProvincia(const QString &voce);

// A typed value as the file may carry it: line breaks and tabs become
// blanks, runs of blanks one blank, "€" "EUR", typographic quotes, dashes
// and ellipses plain ones, letters outside Latin-1 (or outside ASCII when
// `soloAscii`) lose their accents. nullopt when a character is still not
// allowed; `rifiutato` then holds it.
std::optional<QString> testoAmmesso(const QString &valore, bool soloAscii, QString *rifiutato = nullptr);

} // namespace fatturapa
