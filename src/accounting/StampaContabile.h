#pragma once
// Cash-book movements without a window: reading them from a record set
// without moving its current record, the balance of a statement, and the
// two list printouts on landscape A4 (the cash book and the account
// statements): title at 5 mm, bold headings at 15 mm, a rule at 19 mm,
// lines every 4 mm from 23 mm, 40 lines a page, "Pagina n. " at the foot.
// A page is started only for a line that needs it.
#include <QList>
#include <QString>
#include <optional>

#include "Currency.h"

class Recordset;
class Stampa;

namespace scadenze {

struct Movimento {
    QString dataMovimento; // "dd/mm/yyyy"
    QString nominativo;
    QString causale;
    QString descrizione;
    QString numero; // Noperazione
    QString istituto;
    QString scadenza; // ScadenzaOp, "dd/mm/yyyy"
    std::optional<Currency> dare;
    std::optional<Currency> avere;
};

// Every row of `rs`, read by position. Throws DbError when it cannot be read.
QList<Movimento> leggiMovimenti(const Recordset &rs);
// Dare less Avere; an empty amount adds nothing. nullopt when the balance,
// on the way or at the end, is beyond what an amount holds.
std::optional<Currency> saldoMovimenti(const QList<Movimento> &movimenti);
// The position of the movement at which the balance can no longer be held;
// -1 when it can be held to the end.
qsizetype movimentoOltreIlSaldo(const QList<Movimento> &movimenti);

constexpr int righePerPaginaContabile = 40;

// "Stampa Contabile  dal <dal> al <al>": the cash book's nine columns.
bool stampaPrimaNota(Stampa &s, float margineSinistro, const QString &dal, const QString &al,
                     const QList<Movimento> &movimenti);

enum class Conto { Cliente, Fornitore };
// "Stampa Contabile Cliente:  <nome>": seven columns and, on the last page,
// "SALDO " with the balance of the lines printed.
bool stampaEstrattoConto(Stampa &s, float margineSinistro, Conto conto, const QString &nome,
                         const QList<Movimento> &movimenti);

} // namespace scadenze
