#pragma once
// "Elenco Contratti": every sales contract, the search list (ElencoRicerca.h)
// over `Contratti` with six keys; "Elimina" asks first, "Visualizza" opens
// the contract in frmContratto, "Fine" closes.
#include <QString>
#include <optional>

#include "ElencoRicerca.h"

class frmElContratti : public ElencoRicerca
{
    Q_OBJECT
public:
    explicit frmElContratti(QWidget *parent = nullptr);

    static Config configurazione();
    // Trailing blanks dropped, leading kept; a number by equality, a text as
    // a prefix ('*' and '?' the operator's wildcards). Nothing for an unknown
    // key or a contract number that is not a whole number.
    static std::optional<Query> queryRicerca(int codice, const QString &testo);

protected:
    bool apri(const QVariant &id) override;
};
