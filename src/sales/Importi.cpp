/*
 * Reads typed text as an amount, writes an amount back as text and adds two amounts with an
 * overflow check.
 */
#include "Importi.h"

#include "Conversions.h"
#include "Format.h"

std::optional<Currency> leggiImporto(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return std::nullopt;
    return parseAmount(testo);
}

QString mostraImporto(Currency importo)
{
    // Through the exact amount: a double would lose the cents of large sums.
    return Format(QVariant::fromValue(importo), QStringLiteral("#,##0.00"));
}

QString formattaImporto(const QString &testo)
{
    const std::optional<Currency> importo = leggiImporto(testo);
    // Text that gives no amount, blanks included, goes back exactly as typed.
    return importo ? mostraImporto(*importo) : testo;
}

std::optional<Currency> sommaImporti(Currency a, Currency b)
{
    std::int64_t somma = 0;
    // Adding the raw 64-bit integers catches an overflow before a wrapped total can get out.
    if (__builtin_add_overflow(a.raw(), b.raw(), &somma))
        return std::nullopt;
    return Currency::fromRaw(somma);
}
