/*
 * Makes the accounting printouts runnable from a CampioneStampa alone. registraStampeContabilita
 * enters four of them by name; when one is run, its function builds c.righe rows from the sample
 * and passes them to the drawing function. The cash book and the two statements share movimenti(),
 * while the deadline list builds its own plain rows.
 */
#include "StampeContabilita.h"

#include "Importo.h"
#include "RegistroStampe.h"
#include "StampaContabile.h"
#include "StampaScadenze.h"

namespace scadenze {

namespace {

QString nominativo(const CampioneStampa &c)
{
    return c.cognome + QLatin1Char(' ') + c.nome;
}

// A movement per row, the last ones paid out, so that both columns and the
// balance hold the sample's amount.
QList<Movimento> movimenti(const CampioneStampa &c)
{
    QList<Movimento> list;
    // Every third row goes to avere and the others to dare: with six rows, rows 2 and 5 are avere
    // and the balance is twice the amount. Fewer than three rows leave avere empty.
    for (int i = 0; i < c.righe; ++i) {
        Movimento m;
        m.dataMovimento = c.data;
        m.nominativo = i % 2 ? c.ragioneSociale : nominativo(c);
        m.causale = QStringLiteral("Incasso fattura");
        m.descrizione = c.descrizione;
        m.numero = c.numero;
        m.istituto = c.ragioneSociale;
        m.scadenza = c.data;
        (i % 3 == 2 ? m.avere : m.dare) = c.importo;
        list.append(m);
    }
    return list;
}

} // namespace

void registraStampeContabilita()
{
    registraStampa(QStringLiteral("Prima nota"), [](Stampa &s, const CampioneStampa &c) {
        stampaPrimaNota(s, 15, c.data, c.data, movimenti(c));
    });
    registraStampa(QStringLiteral("Estratto conto cliente"), [](Stampa &s, const CampioneStampa &c) {
        stampaEstrattoConto(s, 15, Conto::Cliente, nominativo(c), movimenti(c));
    });
    registraStampa(QStringLiteral("Estratto conto fornitore"), [](Stampa &s, const CampioneStampa &c) {
        stampaEstrattoConto(s, 15, Conto::Fornitore, c.ragioneSociale, movimenti(c));
    });
    registraStampa(QStringLiteral("Scadenze"), [](Stampa &s, const CampioneStampa &c) {
        QList<RigaScadenza> righe;
        for (int i = 0; i < c.righe; ++i)
            righe.append({c.data, i % 2 ? c.ragioneSociale : nominativo(c), c.numero, c.data,
                          importo::mostra(c.importo)});
        stampaScadenze(s, righe);
    });
}

} // namespace scadenze
