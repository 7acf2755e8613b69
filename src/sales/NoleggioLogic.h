#pragma once
// The work of the rental window without its widgets: a new letter, what the
// customer and vehicle picks copy into which box, and the kilometres given
// back to the fleet.
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Database;
class Recordset;

namespace noleggio {

// Stores a new letter numbered one above the highest `NLettera` of the
// table and dated today, in one transaction; returns its `IdNoleggio`.
// Throws DbError.
QVariant nuovaLettera(Database &db);

// Box index of txtFields (or -1 for Text1, the customer key) and its text.
using Copia = QList<std::pair<int, QString>>;
constexpr int kText1 = -1;

// The customer of the current record of `clienti`: each field in its box,
// Null as empty, a field that cannot be read as empty.
Copia copiaCliente(const Recordset &clienti);
// The fleet vehicle of the current record of `veicoli`: description, plate,
// daily rate as the total, colour, fuel, kilometres and category.
Copia copiaVeicolo(const Recordset &veicoli);

enum class EsitoKm { Aggiornato, SenzaChilometri, SenzaVeicolo, NonTrovato, PiuVeicoli };
// Writes `km` into the fleet vehicle of the letter: the one of key
// `idVeicolo` when the letter has it, else the only vehicle whose plate is
// `targa` (exact, trimmed, any case). Writes nothing otherwise.
EsitoKm aggiornaChilometri(Database &veicoli, const QVariant &idVeicolo, const QString &targa,
                           const QString &km);
QString messaggioKm(EsitoKm esito);

} // namespace noleggio
