#pragma once
// The declaration of Annex D to circular B64/2000: a vehicle bought in
// another EU country, new or used, its VAT paid, its invoice and kilometres.
#include <QStringList>

#include "Dichiarazione.h"

namespace moduli {

// The vehicle line as it prints: one line when it fits on the paper, else
// two, broken before "targato" (or "telaio", or at a blank) so that the
// plate is never lost; a second line still too long prints smaller.
QStringList righeVeicoloAllegatoD(const QString &veicolo);
// The page as it prints: a vehicle line that takes two lines takes them
// above its rule.
QList<VoceStampa> paginaAllegatoDStampata(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
} // namespace moduli

class frmAllegatoD : public Dichiarazione
{
    Q_OBJECT
public:
    explicit frmAllegatoD(QWidget *parent = nullptr);
};
