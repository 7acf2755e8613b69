#pragma once
// What an invoice type does, one row per type code, whole: how each invoice
// window offers it and fills it by the plate look-up (with the totals the
// look-up runs and the electronic invoice that writes it), the boxes its
// total counts, the totals each amount box runs, whose price it takes, the
// code the dossier's invoice tab writes, rental, the share of the taxable
// amount under withholding, and what its paper prints as "Totale Fattura"
// and as the amount outside VAT. Every reader (the windows' option panels,
// the plate look-up, the totals, the checks, the links, the paper and the
// electronic invoice) takes its type from here; a code that two windows
// offer differently keeps each window's variant in its row.
#include <QList>
#include <QString>
#include <optional>

#include "Currency.h"
#include "RegistriFatture.h"

namespace regolefatture {

using registrifatture::RegistroFatture;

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

// An amount box of the stored invoice, as the paper names it.
enum class ImportoTipo { Nessuno, Imponibile, Esente, Totale };

// How one window offers the type and how its plate look-up fills it.
struct InFinestra {
    int opzione = 0;         // OptionN of the register's window; 0: no option
    QString didascalia = {}; // the option's caption, trailing blanks included
    StatoOpzione stato = StatoOpzione::Attiva;
    std::optional<RicercaTipo> ricerca = std::nullopt; // nullopt: no plate look-up
    bool segnaVenduta = false;                         // the dossier found is marked sold
    // The totals the look-up runs at the end; nullopt for none.
    std::optional<ProceduraTotali> procedura = std::nullopt;
    VarianteElettronica variante = VarianteElettronica::Nessuna;
};

struct RegolaTipo {
    QString codice; // FlagFattura
    FormulaTotale formula;
    AzioniCasella esente = {}, imponibile = {}, iva = {}, ritenuta = {};
    PrezzoPratica prezzo = PrezzoPratica::Trovata;
    SchedaFattura pratica = SchedaFattura::Nessuna;
    bool noleggio = false; // bills a rental letter, not a dossier
    // The withholding is on 1/quotaRitenuta of the taxable amount; 0: the
    // type computes none.
    int quotaRitenuta = 0;
    // The code of the section the paper prints (its summary rows); empty for none.
    QString sezioneStampata = {};
    ImportoTipo totaleFattura = ImportoTipo::Totale; // the paper's "Totale Fattura"
    ImportoTipo fuoriIva = ImportoTipo::Nessuno;     // outside VAT, for the stamp duty
    // Each window that knows the code; nullopt: that register has no such type.
    std::optional<InFinestra> veicoli = std::nullopt, provvigioni = std::nullopt, margine = std::nullopt;

    const std::optional<InFinestra> &in(RegistroFatture r) const;
};

// Every type code an invoice register knows, once.
const QList<RegolaTipo> &regoleTipi();
// The row of a code, compared as a whole text (" 2" is not "2"); nullptr
// for a code no register knows.
const RegolaTipo *regolaTipo(const QString &codice);

// A type as one window offers it: its row with that window's variant.
struct TipoRegistro : InFinestra {
    QString codice;                     // FlagFattura
    const RegolaTipo *regola = nullptr; // the whole row
};
// The types of a register, in the order its window shows the options (the
// codes it has no option for last).
const QList<TipoRegistro> &tipiRegistro(RegistroFatture r);
// The type of a code in a register (compared as a whole text: " 2" and "02"
// are not "2"); nullptr when the register has none.
const TipoRegistro *tipoRegistro(RegistroFatture r, const QString &codice);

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

// The share of the taxable amount the type's withholding is on (2: a half,
// 5: a fifth); 0 for a type that computes none (the code read without blanks).
int quotaRitenuta(const QString &tipo);

// The share of `codice` set to `quota` for as long as the object lives: the
// tests prove with it that every reader takes the share from the row.
class QuotaRitenutaProvvisoria
{
public:
    QuotaRitenutaProvvisoria(const QString &codice, int quota);
    ~QuotaRitenutaProvvisoria();
    QuotaRitenutaProvvisoria(const QuotaRitenutaProvvisoria &) = delete;
    QuotaRitenutaProvvisoria &operator=(const QuotaRitenutaProvvisoria &) = delete;

private:
    QString m_codice;
    int m_prima;
};

// The withholding rate the stored amounts give, in percent with two
// decimals: RITENUTA ÷ IMPONIBILE × 100, or on 1/quota of IMPONIBILE when
// the rate is named on that share ("23 % sul 50 % imponibile"). Paper, file
// and every check read the rate here. nullopt when either amount is missing
// or IMPONIBILE is zero.
std::optional<Currency> aliquotaRitenuta(const std::optional<Currency> &imponibile,
                                         const std::optional<Currency> &ritenuta, int quota = 1);

} // namespace regolefatture
