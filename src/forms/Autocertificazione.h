#pragma once
// The two self-certifications, of residence and of a company's legal
// representative: one window but for their names, their title and the
// boxes after the person's birth. The plate's look-up fills the residence.
#include "Dichiarazione.h"

namespace moduli {

struct TitoloAutocertificazione {
    QString nome;       // window name
    QString nomeStampa; // the printout's name
    QString titolo;     // the framed title
    int titoloLeft = 0, titoloWidth = 0;
};

ConfigDichiarazione autocertificazione(const TitoloAutocertificazione &t,
                                       const QList<CasellaDichiarazione> &dopoLaNascita,
                                       decltype(ConfigDichiarazione::pagina) pagina, const QString &immagine);

} // namespace moduli
