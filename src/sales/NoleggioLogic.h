#pragma once
// The work of the rental window without its widgets: what the customer and
// vehicle picks copy into which box, and the kilometres given back to the
// fleet.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

#include "SqlTranslate.h"

class Database;
class Recordset;

namespace noleggio {

// Box numbers (txtFields(n)) of the rental window, named after the field
// each binds.
namespace casellanoleggio {
enum CasellaNoleggio : int {
    NLettera = 0, // the letter number
    DataLettera = 1,
    AgenziaInizioNolo = 2,
    Memo1 = 3, // several lines
    Denominazione = 4,
    Indirizzo = 5,
    Citta = 6,
    Cap = 7,
    Provincia = 8,
    PIva = 9,
    Cognome = 10,
    Nome = 11,
    LuogoNascita = 12,
    DataNascita = 13,
    LuogoResidenza = 14,
    IndirizzoResidenza = 15,
    CapResidenza = 16,
    Cittadinanza = 17,
    TipoDocumento = 18,
    EnteRilascio = 19,
    NDocumento = 20,
    ScadenzaDocumento = 21,
    Telefono = 22,
    Cellulare = 23,
    CognomeGuidatore = 24,
    NomeGuidatore = 25,
    LuogoNascitaGuidatore = 26,
    DataNascitaGuidatore = 27,
    LuogoResidenzaGuidatore = 28,
    IndirizzoResidenzaGuidatore = 29,
    ProvinciaResidenzaGuidatore = 30,
    CittadinanzaGuidatore = 31,
    TipoDocumentoGuidatore = 32,
    EnteRilascioGuidatore = 33,
    NDocumentoGuidatore = 34,
    ScadenzaDocumentoGuidatore = 35,
    TelefonoGuidatore = 36,
    CellulareGuidatore = 37,
    NoteNoleggio = 38, // several lines
    Veicolo = 39,
    Colore = 40,
    Alimentazione = 41,
    Targa = 42,
    CodiceMCD = 43, // field "Codice MCD"
    KmVeicoloIniziali = 44,
    KmVeicoloConsegna = 45,
    CarburanteIniziale = 46,
    CarburanteConsegna = 47,
    LuogoRitiro = 48,
    DataRitiro = 49,
    OraRitiro = 50,
    LuogoConsegna = 51,
    DataConsegna = 52,
    OraConsegna = 53,
    CategoriaVeicolo = 54,
    PeriodoNoleggio = 55,
    LongRent = 56,
    NotePeriodo = 57, // several lines
    TotaleCostoNoleggio = 58,
    Caparra = 59,
    ModalitaPagamento = 60,
    CartaCredito = 61,
    NAutorizzazione = 62,
    ScadenzaCarta = 63,
    ImportoAutorizzato = 64,
    FranchigiaDanni = 65,
    FranchigiaFurto = 66,
    StatoVeicolo = 67, // several lines
    ProvinciaResidenza = 68,
};
} // namespace casellanoleggio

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

// The list of a look-up for the typed text (ricercaPicker): an empty box
// lists every record, those whose key field is Null included.
RicercaPicker ricercaElenco(const Elenco &elenco, const QString &digitato);
// The current record of `rs` copied as `elenco` says: Null as empty, a field
// that cannot be read as empty.
Copia copia(const Recordset &rs, const Elenco &elenco);

enum class EsitoKm { Aggiornato, SenzaChilometri, SenzaVeicolo, NonTrovato, PiuVeicoli, Indietro };
// Writes `km` into the fleet vehicle of the letter: the one of key
// `idVeicolo` when the letter has it, else the only vehicle whose plate is
// `targa` (compared upper-cased without blanks). Writes nothing otherwise, nor when
// `km` is less than the vehicle's kilometres (Indietro: an odometer never
// goes back), whose text then goes to *kmParco.
EsitoKm aggiornaChilometri(Database &veicoli, const QVariant &idVeicolo, const QString &targa,
                           const QString &km, QString *kmParco = nullptr);
// The message of an outcome; `km` and `kmParco` name the two counts of Indietro.
QString messaggioKm(EsitoKm esito, const QString &km = {}, const QString &kmParco = {});

} // namespace noleggio
