#pragma once
// The longest text a checked box of each kind takes, as the operator types
// it: what a round of "every box filled to the brim" puts in.
#include <QString>

#include "NumeroSuccessivo.h"
#include "VerificaCaselle.h"

namespace testsupport {

// "999.999.999.999,99" for twelve digits and two decimals.
inline QString noveConPunti(int cifre, int decimali)
{
    QString s;
    for (int i = 0; i < cifre; ++i) {
        if (i > 0 && (cifre - i) % 3 == 0)
            s += QLatin1Char('.');
        s += QLatin1Char('9');
    }
    if (decimali > 0)
        s += QLatin1Char(',') + QString(decimali, QLatin1Char('9'));
    return s;
}

// Empty for a kind without a longest text (a text, a memo). An amount takes
// twelve digits unless its box says otherwise, a weight six.
inline QString piuLungo(verificacaselle::Tipo tipo, const verificacaselle::Limiti &limiti = {})
{
    using verificacaselle::Tipo;
    switch (tipo) {
    case Tipo::Importo:
        return noveConPunti(limiti.cifre > 0 ? limiti.cifre : 12, 2);
    case Tipo::ImportoConSegno:
        return QLatin1Char('-') + noveConPunti(limiti.cifre > 0 ? limiti.cifre : 12, 2);
    case Tipo::Data:
        return QStringLiteral("31/12/9999");
    case Tipo::Ora:
        return QStringLiteral("23:59");
    case Tipo::MeseAnno:
        return QStringLiteral("12/9999");
    case Tipo::Chilometri:
    case Tipo::Quantita:
        return QStringLiteral("2.147.483.647");
    case Tipo::Peso:
        return noveConPunti(6, 2);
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
