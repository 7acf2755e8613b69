#pragma once
// The work of the rental window without its widgets: what the customer and
// vehicle picks copy into which box, and the kilometres given back to the
// fleet.
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Database;
class Recordset;

namespace noleggio {

// Box index of txtFields (or kText1, the customer key, kIdVeicolo, the fleet
// vehicle key) and its text.
using Copia = QList<std::pair<int, QString>>;
constexpr int kText1 = -1;
constexpr int kIdVeicolo = -2;

// A field of a picked record and the box it goes to.
enum class Forma { Testo, Data, MeseAnno, Importo, Provincia };
struct CampoCopiato {
    int casella;
    const char *campo;
    Forma forma = Forma::Testo;
    const char *seguito = nullptr; // a second field, joined with a blank
};

// A look-up of the rental window: the table, the field the typed text must
// begin, and what a pick copies.
struct Elenco {
    const char *tabella;
    const char *chiave;
    QList<CampoCopiato> campi;
};
// Customers by VAT number: every field of the renter and the billing data.
const Elenco &elencoClienti();
// Fleet vehicles by make: description, plate, daily rate as the total,
// colour, fuel, kilometres, category and the key.
const Elenco &elencoVeicoli();

// The bound query of a look-up; its one value is likeSearch(typed text).
QString sqlElenco(const Elenco &elenco);
// The query of a look-up with an empty search box: every record, also those
// whose key field is empty (Null), which no like pattern matches.
QString sqlElencoIntero(const Elenco &elenco);
// The current record of `rs` copied as `elenco` says: Null as empty, a field
// that cannot be read as empty.
Copia copia(const Recordset &rs, const Elenco &elenco);

enum class EsitoKm { Aggiornato, SenzaChilometri, SenzaVeicolo, NonTrovato, PiuVeicoli };
// Writes `km` into the fleet vehicle of the letter: the one of key
// `idVeicolo` when the letter has it, else the only vehicle whose plate is
// `targa` (exact, trimmed, any case). Writes nothing otherwise.
EsitoKm aggiornaChilometri(Database &veicoli, const QVariant &idVeicolo, const QString &targa,
                           const QString &km);
QString messaggioKm(EsitoKm esito);

} // namespace noleggio
