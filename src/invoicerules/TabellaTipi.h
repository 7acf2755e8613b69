#pragma once
// What an invoice type does with its money, one row per type code: the
// boxes its total counts, the totals procedure each amount box runs when it
// is left or Enter is pressed in it, what it takes from a dossier, the code
// the dossier's invoice tab writes, whether it bills a rental. The invoice
// windows, the dossier's invoice tab, the links and the plate look-up read
// their type here; the register-type table (TipiRegistro.h) says how each
// window offers it.
#include <QList>
#include <QString>
#include <optional>

#include "TipiRegistro.h"

namespace regolefatture {

using registrifatture::ProceduraTotali;

// Which boxes the total counts besides Imponibile and Iva: Esente added,
// Ritenuta taken off. A type whose total leaves Esente out has no exempt
// amount at all: neither its file nor its paper may show one.
struct FormulaTotale {
    bool esente = true;
    bool ritenuta = true;
};

// The amount boxes that the operator types into, and their two events.
enum class CasellaTotali { Esente, Imponibile, Iva, Ritenuta };
enum class EventoCasella { Uscita, Invio }; // leaving the box, Enter in it

// What an event of a box runs.
struct AzioneTotali {
    ProceduraTotali procedura;
    // Leaving the Iva box of a commission invoice: only when the VAT is
    // missing (ivaMancante) is the operator told and the procedure run;
    // a VAT present is kept and `seIvaPresente` brings the total in line.
    bool soloSeIvaMancante = false;
    std::optional<ProceduraTotali> seIvaPresente = std::nullopt;
};

// A box's two events; nullopt: the event runs nothing.
struct AzioniCasella {
    std::optional<AzioneTotali> uscita = std::nullopt;
    std::optional<AzioneTotali> invio = std::nullopt;
};

// Whose sale price the totals of the type take.
enum class PrezzoPratica {
    Trovata, // the dossier the plate look-up filled the invoice from
    Cercata, // the dossier looked up for its price alone (the invoice is typed by hand)
};

// What the dossier's own invoice tab writes as the invoice's type.
enum class SchedaFattura {
    Nessuna,
    ConIva,  // a sale with VAT
    Margine, // a sale under the margin scheme
};

struct RegolaTipo {
    QString codice; // FlagFattura
    FormulaTotale formula;
    AzioniCasella esente = {}, imponibile = {}, iva = {}, ritenuta = {};
    PrezzoPratica prezzo = PrezzoPratica::Trovata;
    SchedaFattura pratica = SchedaFattura::Nessuna;
    bool noleggio = false; // bills a rental letter, not a dossier
};

// Every type code an invoice register knows, once.
const QList<RegolaTipo> &regoleTipi();
// The row of a code, compared as a whole text (" 2" is not "2"); nullptr
// for a code no register knows.
const RegolaTipo *regolaTipo(const QString &codice);

// The type's formula (the code read without blanks); a code no register
// knows, as the free invoice, counts both Esente and Ritenuta.
FormulaTotale formulaDelTipo(const QString &tipo);
// The formula as a refusal names it: "IMPONIBILE + IVA - RITENUTA".
QString formulaTotale(const QString &tipo);

// What an event of a box runs for an invoice of type `tipo`.
std::optional<AzioneTotali> azioneEvento(const QString &tipo, CasellaTotali casella, EventoCasella evento);

// The code the dossier's invoice tab writes for a sale with VAT or under
// the margin scheme.
QString codiceDellaPratica(bool conIva);
// The code of a rental invoice, which names its letter, not a dossier.
QString codiceNoleggio();
// True for a type that bills a rental letter.
bool diNoleggio(const QString &codice);

} // namespace regolefatture
