#include "AvanzamentoLavoro.h"

#include <sqlite3.h>
#include <utility>

namespace avanzamento {

namespace {

Ricevente &ricevente()
{
    static Ricevente r;
    return r;
}

// SQLite virtual machine steps between two looks at the clock, and the
// time between two calls of the receiver while a step runs.
constexpr int kIstruzioni = 20000;
constexpr qint64 kIntervalloMs = 50;

} // namespace

Ricevente imposta(Ricevente r)
{
    return std::exchange(ricevente(), std::move(r));
}

Lavoro::Lavoro(sqlite3 *db, QString cosa, int totale)
    : m_db(db), m_cosa(std::move(cosa)), m_totale(totale), m_attivo(bool(ricevente()) && totale > 0)
{
    if (!m_attivo)
        return;
    m_ultimo.start();
    ricevente()(m_cosa, 0, m_totale);
    sqlite3_progress_handler(m_db, kIstruzioni, &Lavoro::mentre, this);
}

Lavoro::~Lavoro()
{
    if (!m_attivo)
        return;
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (const Ricevente &r = ricevente())
        r(m_cosa, m_totale, m_totale);
}

void Lavoro::passo(int fatti)
{
    m_fatti = fatti;
    if (!m_attivo)
        return;
    m_ultimo.restart();
    if (const Ricevente &r = ricevente())
        r(m_cosa, fatti, m_totale);
}

int Lavoro::mentre(void *self)
{
    auto *l = static_cast<Lavoro *>(self);
    if (l->m_ultimo.elapsed() >= kIntervalloMs) {
        l->m_ultimo.restart();
        if (const Ricevente &r = ricevente())
            r(l->m_cosa, l->m_fatti, l->m_totale);
    }
    return 0; // never interrupts the statement
}

} // namespace avanzamento
