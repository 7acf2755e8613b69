#include "RegistroStampe.h"

namespace {

QList<StampaRegistrata> &registro()
{
    static QList<StampaRegistrata> r;
    return r;
}

} // namespace

void registraStampa(const QString &nome, std::function<void(Stampa &, const CampioneStampa &)> stampa,
                    bool provaStampante)
{
    for (StampaRegistrata &s : registro())
        if (s.nome == nome) {
            s.stampa = std::move(stampa);
            s.provaStampante = provaStampante;
            return;
        }
    registro().append({nome, std::move(stampa), provaStampante});
}

const QList<StampaRegistrata> &stampeRegistrate()
{
    return registro();
}
