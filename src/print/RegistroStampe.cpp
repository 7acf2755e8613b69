/*
 * Keeps one process-wide list of printouts, unique by name; the three registration functions
 * differ only in the flags they set.
 */
#include "RegistroStampe.h"

namespace {

// Built on first use, so registrations made during static initialisation find it ready.
QList<StampaRegistrata> &registro()
{
    static QList<StampaRegistrata> r;
    return r;
}

void aggiungi(StampaRegistrata voce)
{
    for (StampaRegistrata &s : registro())
        if (s.nome == voce.nome) {
            // The routine and flags are replaced too, but the entry keeps its old place in the
            // order.
            s = std::move(voce);
            return;
        }
    registro().append(std::move(voce));
}

} // namespace

void registraStampa(const QString &nome, std::function<void(Stampa &, const CampioneStampa &)> stampa,
                    bool provaStampante)
{
    aggiungi({nome, std::move(stampa), provaStampante, false, false});
}

void registraDocumentoATerzi(const QString &nome,
                             std::function<void(Stampa &, const CampioneStampa &)> stampa)
{
    aggiungi({nome, std::move(stampa), false, true, false});
}

void registraFinestraStampata(const QString &nome,
                              std::function<void(Stampa &, const CampioneStampa &)> stampa)
{
    aggiungi({nome, std::move(stampa), false, false, true});
}

const QList<StampaRegistrata> &stampeRegistrate()
{
    // This is the live list: registering while looping over it can invalidate the iterators.
    return registro();
}
