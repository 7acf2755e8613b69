#include "RegistroStampe.h"

namespace {

QList<StampaRegistrata> &registro()
{
    static QList<StampaRegistrata> r;
    return r;
}

} // namespace

void registraStampa(const QString &nome, std::function<void(Stampa &, const CampioneStampa &)> stampa)
{
    for (StampaRegistrata &s : registro())
        if (s.nome == nome) {
            s.stampa = std::move(stampa);
            return;
        }
    registro().append({nome, std::move(stampa)});
}

const QList<StampaRegistrata> &stampeRegistrate()
{
    return registro();
}
