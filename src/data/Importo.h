#pragma once
// Amounts as the windows, the registers and the printouts handle them: the
// one place that reads a typed amount, shows it, adds amounts and splits
// VAT. Every amount it gives is whole cents, rounded once, half away from
// zero ("half up" on the figure without its sign). An amount or a sum that
// an amount cannot hold in whole cents is refused: nullopt, never a wrapped
// or saturated figure; the caller names the box in its message.
//
// Rates (VAT, withholding) are percentages with up to four decimals
// ("22", "22,5", "4,1234").
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

#include "Currency.h"

namespace importo {

// The largest amount held in whole cents: 922.337.203.685.477,58 (and its
// negative).
inline constexpr Currency kMassimo = Currency::fromRaw(9223372036854775800LL);

// A typed amount, read the Italian way ("1.234,56", "1234,565", "1234.56",
// "€ 5") and rounded to the cent; nullopt when the text is empty, is no
// amount, or is beyond kMassimo.
std::optional<Currency> leggi(const QString &testo);
// Why a typed text that leggi refuses is no amount, naming its box: a number
// beyond kMassimo is too large to be stored, anything else is no number.
QString rifiuto(const QString &testo, const QString &casella);
// A rate, kept to four decimals; nullopt when empty or no number.
std::optional<Currency> leggiAliquota(const QString &testo);
// An amount already held (a stored value) rounded to the cent.
Currency alCent(Currency c);
// A stored field (an amount or a rate) to the four decimals it holds: an
// amount, a number, or text read as a typed rate is. nullopt for Null and
// for a value that is no amount; a number beyond kMassimo is none either.
// alCent gives the amount to the cent.
std::optional<Currency> daValore(const QVariant &valore);

// The amount shown in a number pattern made of '#', '0', ',' (thousands,
// shown '.') and '.' (decimals, shown ','), with literal text before or
// after it: "#,##0.00" gives "1.234,57" and "-0,50"; "###,###,###" gives
// "1.235" and "" for zero; "€ #,##0.00" gives "€ 1.234,57". Rounded half
// away from zero to the pattern's decimals; a negative amount that rounds
// to zero shows no minus. The same text as Format gives for that pattern.
QString mostra(Currency c, const QString &formato = QStringLiteral("#,##0.00"));
// The same, and empty for no amount (a Null or unreadable field).
QString mostra(const std::optional<Currency> &c, const QString &formato = QStringLiteral("#,##0.00"));
// The amount as files write it (the electronic invoice): rounded to the
// cent, a point before two decimals, no grouping: "-1234.50".
QString decimale(Currency c);
// A box's text once left: an amount is shown "#,##0.00" (rounded to the
// cent); empty text or text that is no amount comes back unchanged.
QString riscrivi(const QString &testo);

// a + b, a - b, the sum of many: nullopt when the result is beyond kMassimo.
std::optional<Currency> somma(Currency a, Currency b);
std::optional<Currency> differenza(Currency a, Currency b);
std::optional<Currency> somma(std::initializer_list<Currency> addendi);
// The same over optional amounts: refused when any of them is.
std::optional<Currency> somma(std::initializer_list<std::optional<Currency>> addendi);

// VAT of a taxable amount at a rate in percent, rounded once to the cent.
std::optional<Currency> iva(Currency imponibile, Currency aliquota);
// The taxable amount inside a gross amount at a rate: gross × 100 / (100 +
// rate), rounded once to the cent. Its VAT is gross − taxable, so that the
// two always add up to the gross.
std::optional<Currency> imponibileDaLordo(Currency lordo, Currency aliquota);
// A gross amount split at a rate: the taxable amount as above and the VAT
// that is left of the gross.
struct Scorporo {
    Currency imponibile;
    Currency iva;
};
std::optional<Scorporo> scorpora(Currency lordo, Currency aliquota);
// amount × num / den, rounded once to the cent (den ≠ 0); nullopt when den
// is 0 or the result is beyond kMassimo.
std::optional<Currency> proporzione(Currency importo, std::int64_t num, std::int64_t den);

} // namespace importo
