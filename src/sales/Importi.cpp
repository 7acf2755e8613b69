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
    return Format(importo.toDouble(), QStringLiteral("#,##0.00"));
}

QString formattaImporto(const QString &testo)
{
    const std::optional<Currency> importo = leggiImporto(testo);
    return importo ? mostraImporto(*importo) : testo;
}
