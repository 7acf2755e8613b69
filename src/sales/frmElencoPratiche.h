#pragma once
// "Elenco Pratiche Noleggio": the rental letters, the search list
// (ElencoRicerca.h) over `Noleggio` with four keys; "Elimina" asks first,
// "Visualizza" opens the letter in frmPraticaNolo, "Fine" closes.
#include <QString>
#include <optional>

#include "ElencoRicerca.h"

class frmElencoPratiche : public ElencoRicerca
{
    Q_OBJECT
public:
    frmElencoPratiche();

    // Keys 1 N° Pratica, 2 Targa, 6 Veicolo, 7 Cliente: typed text is a
    // bound value and every character of it plain.
    static Config configurazione();

protected:
    bool apri(const QVariant &id) override;
};
