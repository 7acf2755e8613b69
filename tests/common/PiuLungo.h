#pragma once
// The longest text a checked box of each kind takes, as the operator types
// it: what a round of "every box filled to the brim" puts in.
#include <QString>

#include "NumeroSuccessivo.h"
#include "VerificaCaselle.h"

namespace testsupport {

// Empty for a kind without a longest text (a text, a memo). An amount takes
// twelve digits unless its box says otherwise, a weight six.
inline QString piuLungo(verificacaselle::Tipo tipo, const verificacaselle::Limiti &limiti = {})
{
    using verificacaselle::Tipo;
    switch (tipo) {
    case Tipo::Importo:
        return verificacaselle::massimoConCifre(limiti.cifre > 0 ? limiti.cifre : 12, 2);
    case Tipo::ImportoConSegno:
        return QLatin1Char('-') + verificacaselle::massimoConCifre(limiti.cifre > 0 ? limiti.cifre : 12, 2);
    case Tipo::Data:
        return QStringLiteral("31/12/9999");
    case Tipo::Ora:
        return QStringLiteral("23:59");
    case Tipo::MeseAnno:
        return QStringLiteral("12/9999");
    case Tipo::Chilometri:
    case Tipo::Quantita:
        // Kilometres kept in a text field: as many digits as it holds.
        if (limiti.caratteri > 0 && limiti.caratteri < 10)
            return QString(limiti.caratteri, QLatin1Char('9'));
        return QStringLiteral("2.147.483.647");
    case Tipo::Peso:
        return verificacaselle::massimoConCifre(6, 2);
    case Tipo::Percentuale:
        return QStringLiteral("100,00");
    case Tipo::Numero:
        return QString::number(limiti.massimo > 0 ? limiti.massimo : kNumeroMassimo);
    case Tipo::Anno:
        return QStringLiteral("9999");
    case Tipo::Testo:
    case Tipo::Memo:
        break;
    }
    return {};
}

} // namespace testsupport
