/*
 * Recognises the document type codes that the buyer issues and words the refusal for them.
 */
#include "TipiRegistro.h"

namespace registrifatture {

bool tipoDocumentoDelCessionario(const QString &tipoDocumento)
{
    // Only the first four characters count: an entry starting with "TD18" gives 18 and is in
    // range, while "TD1" fails on its length.
    const QString codice = tipoDocumento.trimmed().left(4);
    bool ok = false;
    const int n = codice.mid(2).toInt(&ok);
    return codice.startsWith(QLatin1String("TD")) && codice.size() == 4 && ok && n >= 16 && n <= 23;
}

QString rifiutoTipoDocumento(const QString &tipoDocumento)
{
    if (!tipoDocumentoDelCessionario(tipoDocumento))
        return {};
    return QStringLiteral("Il TIPO DOCUMENTO «%1» lo emette chi acquista (integrazione, autofattura o "
                          "estrazione da deposito): una fattura della ditta che vende non lo può avere. "
                          "Scegliere un altro tipo di documento !!!")
        .arg(tipoDocumento.trimmed());
}

} // namespace registrifatture
