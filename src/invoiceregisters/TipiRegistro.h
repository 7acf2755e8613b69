#pragma once
// What an invoice type does, one row per type code of each register: the
// option of its window, how the plate look-up fills it, whether it marks
// the dossier sold, the totals it runs, the electronic invoice that writes it
// and the section its paper invoice prints. The option panels, the plate
// look-up, the totals, the electronic invoice and the paper invoice all read
// their type here, so a type is answered in one place.
#include <QList>
#include <QString>
#include <optional>

#include "RegistriFatture.h"

namespace registrifatture {

// How an option button stands in its window.
enum class StatoOpzione {
    Attiva,      // shown and can be chosen
    Disattivata, // shown, cannot be chosen
    Nascosta     // neither shown nor chosen
};

// How the plate look-up fills an invoice of the type.
enum class Sezione {
    Noleggio,    // from the rental letter
    Vendita,     // from the dossier, its purchase scheme tested
    Dossier,     // from the dossier, no scheme test
    Provvigioni, // from the dossier, focus to Imponibile
    Libera,      // typed by hand
    Finanziaria, // typed by hand, fixed description
    IvaEsente,   // typed by hand; the dossier's price for the totals
};

// The totals procedures of an invoice window (TotaliFattura.h runs them).
enum class ProceduraTotali {
    Noleggio,               // "20": VAT inside the rental total
    Iva,                    // "2": VAT inside the sale price
    Disabili,               // "9": as "2" at the rate for disabled buyers
    DisabiliAggiunta,       // "9" of the commission window: that VAT added to the price
    SpeseAgenzia,           // "8": VAT inside Totale less Esente
    SpeseAgenziaDisabili,   // "10": as "8" at the rate for disabled buyers
    IvaEsente,              // "13": VAT inside the price less Esente
    Margine,                // "3"
    MargineEsente,          // "12"
    NonImponibile,          // "6", "7", "11", "16"
    Art13,                  // "14"
    Provvigioni,            // "4"
    RicalcolaProvvigioni,   // "4", VAT and withholding as typed
    Finanziaria50,          // "5"
    RicalcolaFinanziaria50, // "5", VAT and withholding as typed
    Finanziaria20,          // "15"
};

// The writer of the electronic invoice (the electronic invoice area holds
// each one).
enum class VarianteElettronica {
    Nessuna, // the type has no electronic invoice
    ConIva,
    Libera,
    Margine,
    Provvigioni,
    Finanziaria50,
    EsportazioneExtraCee,
    CessioneIntraCee,
    SpeseAgenzia,
    Disabili,
    SpeseAgenziaDisabili,
    Finanziaria20,
    Art15,
    Finanziaria50Provvigioni, // the commission window's, with its legal reference
    Finanziaria20Provvigioni,
};

// How the plate look-up fills the invoice, for a type that has a look-up.
struct RicercaTipo {
    Sezione sezione = Sezione::Libera;
    // Vendita: the dossiers refused, by IvaAcquisto (true: margin scheme).
    bool rifiutaMargine = false;
    QString messaggioRifiuto = {};
    bool copiaTipoPagamento = false;
    QString prefissoDescrizione = {};
    bool totaleDaImportoPagamento = false;
};

struct TipoRegistro {
    QString codice;          // FlagFattura
    int opzione = 0;         // OptionN of the register's window; 0: no option
    QString didascalia = {}; // the option's caption, trailing blanks included
    StatoOpzione stato = StatoOpzione::Attiva;
    std::optional<RicercaTipo> ricerca = std::nullopt; // nullopt: no plate look-up
    bool segnaVenduta = false;                         // the dossier found is marked sold
    // The totals the look-up runs at the end; nullopt for none.
    std::optional<ProceduraTotali> procedura = std::nullopt;
    VarianteElettronica variante = VarianteElettronica::Nessuna;
    // The code of the section the paper invoice prints; empty for none.
    QString sezioneStampata = {};
};

// A document type (its code, "TD18", or a list entry that starts with it)
// that the buyer issues: an integration, a self-invoice, an extraction from
// a VAT warehouse (TD16 to TD23). Written with the dealer as supplier it
// would say the dealer bought: every window keeps it in its list, Salva and
// the electronic invoice refuse it.
bool tipoDocumentoDelCessionario(const QString &tipoDocumento);
// Why Salva refuses such a document type, naming TIPO DOCUMENTO; empty
// for any other.
QString rifiutoTipoDocumento(const QString &tipoDocumento);

// The types of a register, in the order its window shows the options.
const QList<TipoRegistro> &tipiRegistro(RegistroFatture r);
// The type of a code in a register (compared as a whole text: " 2" and "02"
// are not "2"); nullptr when the register has none.
const TipoRegistro *tipoRegistro(RegistroFatture r, const QString &codice);

} // namespace registrifatture
