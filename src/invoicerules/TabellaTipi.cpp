/*
 * Keeps one row per invoice type, with its total formula, the steps its amount boxes trigger and
 * its variant in each window, and answers questions about a type from that row.
 * costruisciTabella() runs once, on first use, and tabella() holds the result for the rest of the
 * program. tipiRegistro() derives a sorted list per window whose entries point back into the rows,
 * so the rows must stay where they are in memory. QuotaRitenutaProvvisoria is the one place that
 * changes the table, and it puts the old value back when it is destroyed.
 */
#include "TabellaTipi.h"

#include <algorithm>
#include <utility>

#include "Importo.h"

namespace regolefatture {

namespace {

using P = ProceduraTotali;
using V = VarianteElettronica;
using I = ImportoTipo;

// The first value is the step for leaving the box, the second the one for the send event;
// azioneEvento() picks between them. Here both run the same procedure.
AzioniCasella sempre(P p)
{
    return {AzioneTotali{p}, AzioneTotali{p}};
}
// With nothing in the second place, azioneEvento() gives nullopt for the send event and the totals
// stay as they are.
AzioniCasella lasciando(P p)
{
    return {AzioneTotali{p}, std::nullopt};
}
// The mirror case: leaving the box triggers nothing.
AzioniCasella conInvio(P p)
{
    return {std::nullopt, AzioneTotali{p}};
}

// The first flag counts ESENTE, the second subtracts RITENUTA; taxable amount and VAT are in every
// formula. With 100 taxable, 22 VAT, 10 exempt and 5 withheld, the four constants give 122, 117,
// 132 and 127.
constexpr FormulaTotale kSoloIva{false, false};
constexpr FormulaTotale kConRitenuta{false, true};
constexpr FormulaTotale kConEsente{true, false};
constexpr FormulaTotale kTutto{true, true};

// The look-ups, by what they refuse and copy.
RicercaTipo ricercaNoleggio()
{
    return {Sezione::Noleggio};
}
// A sale that refuses the dossiers of the other scheme; the two plain sales
// copy the payment notes and start the description.
RicercaTipo ricercaVendita(bool rifiutaMargine, bool venditaUsato = false)
{
    // One flag sets both the scheme that is refused and the message that names the other invoice
    // to use, so the two cannot drift apart. Without venditaUsato the starting description stays
    // empty.
    return {Sezione::Vendita, rifiutaMargine,
            rifiutaMargine ? QStringLiteral("Utilizzare Fattura con Margine !!!!")
                           : QStringLiteral("Utilizzare Fattura con Iva !!!!"),
            venditaUsato, venditaUsato ? QStringLiteral("VENDITA VEICOLO USATO ") : QString()};
}
// The flag is set for type "8" in both windows and for type "10" in the vehicle window only.
RicercaTipo ricercaDossier(bool totaleDaImportoPagamento = false)
{
    return {Sezione::Dossier, false, {}, false, {}, totaleDaImportoPagamento};
}
RicercaTipo ricercaProvvigioni()
{
    return {Sezione::Provvigioni, false, {}, false, QStringLiteral("PROVVIGIONI SU VENDITA VEICOLO ")};
}
RicercaTipo ricercaLibera()
{
    return {Sezione::Libera};
}
RicercaTipo ricercaFinanziaria()
{
    return {Sezione::Finanziaria};
}

constexpr StatoOpzione Disattivata = StatoOpzione::Disattivata;
constexpr StatoOpzione Nascosta = StatoOpzione::Nascosta;
constexpr StatoOpzione Attiva = StatoOpzione::Attiva;

// An option of a window.
InFinestra opzione(int n, const char *didascalia, std::optional<RicercaTipo> ricerca, bool venduta,
                   std::optional<P> procedura, V variante, StatoOpzione stato = Attiva)
{
    // Captions arrive as narrow literals and are decoded as UTF-8. The number n fixes the place in
    // the panel; codes without an option use 0 and do not come through here.
    return {n, QString::fromUtf8(didascalia), stato, std::move(ricerca), venduta, procedura, variante};
}

// The same option in the other window, but for what `cambia` changes.
template <class Cambia> InFinestra salvo(InFinestra f, Cambia cambia)
{
    // The parameter is a copy, so the change leaves the caller's option as it was and the same
    // value can still be given to the other window.
    cambia(f);
    return f;
}

// The rows in the order of the vehicle window's panel, then its codes
// without an option. Each window's own variant where they differ: the
// commission window's "1" is its free invoice, "9" adds the VAT to the
// price, "10" leaves the total to the operator, "5" and "15" print their
// legal reference in their file; the margin-scheme window writes "3" and
// reads the "12" stored before it.
QList<RegolaTipo> costruisciTabella()
{
    const auto uguale = [](InFinestra f) { return std::pair{f, f}; };
    QList<RegolaTipo> tipi;
    // Adds one row. A window passed as nullopt does not know the type at all, which differs from
    // an option that is hidden or disabled. The margin-scheme window defaults to nullopt, and the
    // rows "3" and "12" are the ones that fill it.
    const auto riga = [&tipi](RegolaTipo r, std::optional<InFinestra> veicoli,
                              std::optional<InFinestra> provv, std::optional<InFinestra> margine = {}) {
        r.veicoli = std::move(veicoli);
        r.provvigioni = std::move(provv);
        r.margine = std::move(margine);
        tipi.append(std::move(r));
    };
    // For types both windows offer: the pair holds the vehicle variant first and the commission
    // variant second.
    const auto entrambe = [&riga](RegolaTipo r, std::pair<InFinestra, InFinestra> f) {
        riga(std::move(r), std::move(f.first), std::move(f.second));
    };

    // The commission window has no variant of this type, so tipoRegistro() returns nullptr for
    // "20" there. This is also the row codiceNoleggio() finds by its rental flag.
    riga({.codice = "20", .formula = kSoloIva, .noleggio = true, .sezioneStampata = "2"},
         opzione(1, "FATTURA NOLEGGIO", ricercaNoleggio(), false, P::Noleggio, V::ConIva), std::nullopt);
    // The pratica mark makes this the row codiceDellaPratica(true) returns; the margin row below
    // carries the other mark.
    entrambe({.codice = "2", .formula = kSoloIva, .pratica = SchedaFattura::ConIva, .sezioneStampata = "2"},
             uguale(opzione(2, "FATTURA IVA ", ricercaVendita(true, true), true, P::Iva, V::ConIva)));
    {
        const InFinestra f =
            opzione(3, "FATTURA MARGINE", ricercaVendita(false, true), true, P::Margine, V::Margine);
        // The margin-scheme window works with this type but has no option for it: number 0 and no
        // caption, with the look-up and procedure kept from the shared variant.
        InFinestra m = f;
        m.opzione = 0;
        m.didascalia.clear();
        riga({.codice = "3", .formula = kSoloIva, .pratica = SchedaFattura::Margine, .sezioneStampata = "3"},
             f, f, m);
    }
    // Commissions: a VAT typed by hand goes into the total at once.
    entrambe({.codice = "4",
              .formula = kConRitenuta,
              .esente = sempre(P::Provvigioni),
              .imponibile = sempre(P::Provvigioni),
              .iva = {AzioneTotali{P::Provvigioni, true, P::RicalcolaProvvigioni},
                      AzioneTotali{P::RicalcolaProvvigioni}},
              .ritenuta = sempre(P::RicalcolaProvvigioni),
              .quotaRitenuta = 2,
              .sezioneStampata = "4"},
             uguale(opzione(4, "FATTURA PROVVIGIONI", ricercaProvvigioni(), true, P::Provvigioni,
                            V::Provvigioni)));
    // No procedure is attached to the option itself; the totals of this type are worked out by the
    // box events in the row. The two windows differ only in the electronic variant.
    const InFinestra f5 = opzione(5, "FATTURA PROVVIGIONI FINANZIARIA IMP. 50%", ricercaFinanziaria(), false,
                                  std::nullopt, V::Finanziaria50);
    // A quotaRitenuta of 2 means the withholding is reckoned on half the taxable amount, in line
    // with the 50% in the caption.
    riga({.codice = "5",
          .formula = kConRitenuta,
          .esente = sempre(P::Finanziaria50),
          .imponibile = sempre(P::Finanziaria50),
          .iva = {AzioneTotali{P::Finanziaria50}, AzioneTotali{P::RicalcolaFinanziaria50}},
          .ritenuta = sempre(P::RicalcolaFinanziaria50),
          .quotaRitenuta = 2,
          .sezioneStampata = "5",
          .totaleFattura = I::Imponibile,
          .fuoriIva = I::Imponibile},
         f5, salvo(f5, [](InFinestra &f) { f.variante = V::Finanziaria50Provvigioni; }));
    entrambe({.codice = "6", .formula = kConEsente, .sezioneStampata = "6"},
             uguale(opzione(6, "FATTURA ESPORTAZIONI EXTRA CEE", ricercaDossier(), true, P::NonImponibile,
                            V::EsportazioneExtraCee)));
    entrambe({.codice = "7", .formula = kConEsente, .sezioneStampata = "7"},
             uguale(opzione(7, "FATTURA ESPORTAZIONI INTRA CEE", ricercaDossier(), true, P::NonImponibile,
                            V::CessioneIntraCee)));
    entrambe({.codice = "8",
              .formula = kConEsente,
              .esente = sempre(P::SpeseAgenzia),
              .sezioneStampata = "8",
              .fuoriIva = I::Esente},
             uguale(opzione(8, "FATTURA SPESE AGENZIA", ricercaDossier(true), true, P::SpeseAgenzia,
                            V::SpeseAgenzia)));
    const InFinestra f9 =
        opzione(9, "FATTURA DISABILI LEGGE 104", ricercaVendita(true), true, P::Disabili, V::Disabili);
    riga({.codice = "9", .formula = kSoloIva, .sezioneStampata = "9"}, f9,
         salvo(f9, [](InFinestra &f) { f.procedura = P::DisabiliAggiunta; }));
    const InFinestra f10 = opzione(10, "FATTURA SPESE AGENZIA DISABILI LEGGE 104", ricercaDossier(true), true,
                                   P::SpeseAgenziaDisabili, V::SpeseAgenziaDisabili);
    riga({.codice = "10",
          .formula = kConEsente,
          .esente = sempre(P::SpeseAgenziaDisabili),
          .sezioneStampata = "10",
          .fuoriIva = I::Esente},
         f10, salvo(f10, [](InFinestra &f) { f.ricerca = ricercaDossier(); }));
    // The vehicle window shows this option disabled while the commission window has it active, so
    // the state belongs to the window and not to the type.
    const InFinestra f11 = opzione(11, "FATTURA CON DICHIARAZIONE DI INTENTO", ricercaDossier(), true,
                                   P::NonImponibile, V::Nessuna, Disattivata);
    riga({.codice = "11", .formula = kConEsente, .sezioneStampata = "11"}, f11,
         salvo(f11, [](InFinestra &f) { f.stato = Attiva; }));
    // All three windows know this type: hidden in the vehicle window, a normal option in the
    // commission window, and number 0 in the margin-scheme window. Its ESENTE box acts on leaving
    // only.
    riga({.codice = "12",
          .formula = kConEsente,
          .esente = lasciando(P::MargineEsente),
          .sezioneStampata = "12",
          .fuoriIva = I::Esente},
         opzione(12, "FATTURA CONTRIBUTO ECOBONUS", ricercaVendita(false), true, P::MargineEsente, V::Nessuna,
                 Nascosta),
         opzione(12, "FATTURA MARGINE *", ricercaVendita(false), true, P::MargineEsente, V::Nessuna),
         InFinestra{0, {}, Attiva, ricercaVendita(false), true, P::MargineEsente, V::Nessuna});
    // The free invoice of the vehicle window.
    riga({.codice = "30", .formula = kTutto, .sezioneStampata = "1", .fuoriIva = I::Esente},
         opzione(13, "FATTURA LIBERA", ricercaLibera(), false, std::nullopt, V::Libera), std::nullopt);
    // Hidden in the vehicle window and active in the commission window. The type is still listed
    // for both, so tipoRegistro() finds a stored "14" in either.
    const InFinestra f14 = opzione(14, "FATTURA ART. 13 DEL DPR 633/72 ", ricercaVendita(true), true,
                                   P::Art13, V::Nessuna, Nascosta);
    riga({.codice = "14", .formula = kConEsente, .sezioneStampata = "14", .fuoriIva = I::Esente}, f14,
         salvo(f14, [](InFinestra &f) { f.stato = Attiva; }));
    const InFinestra f15 = opzione(15, "FATTURA PROVVIGIONI FINANZIARIA IMP. 20%", ricercaFinanziaria(),
                                   false, std::nullopt, V::Finanziaria20);
    // A quotaRitenuta of 5 stands for one fifth, the 20% of the caption. ESENTE acts on the send
    // event only, while the other three boxes act on both events.
    riga({.codice = "15",
          .formula = kConRitenuta,
          .esente = conInvio(P::Finanziaria20),
          .imponibile = sempre(P::Finanziaria20),
          .iva = sempre(P::Finanziaria20),
          .ritenuta = sempre(P::Finanziaria20),
          .quotaRitenuta = 5,
          .sezioneStampata = "15",
          .totaleFattura = I::Imponibile,
          .fuoriIva = I::Imponibile},
         f15, salvo(f15, [](InFinestra &f) { f.variante = V::Finanziaria20Provvigioni; }));
    entrambe({.codice = "16", .formula = kConEsente, .sezioneStampata = "16", .fuoriIva = I::Esente},
             uguale(opzione(16, "FATTURA ART. 15 DEL DPR 633/72 ", ricercaVendita(true), true,
                            P::NonImponibile, V::Art15)));
    // A VAT sale typed by hand in the vehicle window, the dossier's price for
    // the totals; the commission window's option looks the dossier up. Its
    // total counts an exempt amount: one typed before the plate stays inside
    // the price, as when the Esente box is left.
    riga({.codice = "13",
          .formula = kConEsente,
          .esente = lasciando(P::IvaEsente),
          .prezzo = PrezzoPratica::Cercata,
          .sezioneStampata = "13",
          .fuoriIva = I::Esente},
         InFinestra{0, {}, Attiva, RicercaTipo{Sezione::IvaEsente}, false, std::nullopt, V::Nessuna},
         opzione(13, "FATTURA IVA *", ricercaVendita(true), true, P::IvaEsente, V::Nessuna));
    // The commission window's free invoice, filed in the vehicle register by older copies.
    riga({.codice = "1", .formula = kTutto, .sezioneStampata = "1", .fuoriIva = I::Esente},
         InFinestra{0, {}, Attiva, std::nullopt, false, std::nullopt, V::Libera},
         opzione(1, "FATTURA LIBERA", ricercaLibera(), false, std::nullopt, V::Libera));
    return tipi;
}

} // namespace

// The vehicle case breaks out to the final return, so a value outside the enumeration also gets
// the vehicle variant. The result is empty when the window does not know the type.
const std::optional<InFinestra> &RegolaTipo::in(RegistroFatture r) const
{
    switch (r) {
    case RegistroFatture::FattureIva:
        break;
    case RegistroFatture::FattureIva1:
        return provvigioni;
    case RegistroFatture::FattureEsenti:
        return margine;
    }
    return veicoli;
}

namespace {
// Kept inside this namespace because it hands out the table for writing; other code reads it
// through regoleTipi().
QList<RegolaTipo> &tabella()
{
    static QList<RegolaTipo> tipi = costruisciTabella();
    return tipi;
}
} // namespace

const QList<RegolaTipo> &regoleTipi()
{
    return tabella();
}

// The old quota is read before the loop overwrites it, so the destructor can put it back. The
// change is made in the shared table: while the object lives, quotaRitenuta() returns the new
// value to every caller. A code that matches no row changes nothing.
QuotaRitenutaProvvisoria::QuotaRitenutaProvvisoria(const QString &codice, int quota)
    : m_codice(codice), m_prima(quotaRitenuta(codice))
{
    // Looping over the list as const keeps QList from detaching. If the list were shared, a detach
    // would move the rows to new storage and leave the pointers held by tipiRegistro() on the old
    // ones. The const_cast is allowed because the list itself is not const.
    for (const RegolaTipo &t : std::as_const(tabella()))
        if (t.codice == codice)
            const_cast<RegolaTipo &>(t).quotaRitenuta = quota;
}

// Writes back the quota saved at construction. Objects nested on the same code must end in reverse
// order, as scopes do, or an inner value would be restored last.
QuotaRitenutaProvvisoria::~QuotaRitenutaProvvisoria()
{
    for (const RegolaTipo &t : std::as_const(tabella()))
        if (t.codice == m_codice)
            const_cast<RegolaTipo &>(t).quotaRitenuta = m_prima;
}

// Codes are compared exactly, so a caller with text from a box must trim it first, as
// formulaDelTipo() and quotaRitenuta() do. The pointer leads into the static table and stays
// usable after the call.
const RegolaTipo *regolaTipo(const QString &codice)
{
    for (const RegolaTipo &t : regoleTipi())
        if (t.codice == codice)
            return &t;
    return nullptr;
}

namespace {

// A window's types: its options in panel order, then the codes it has no option for.
QList<TipoRegistro> tipiDellaFinestra(RegistroFatture r)
{
    QList<TipoRegistro> out;
    // Each entry copies the window's variant but only points to the row, so a temporary
    // withholding quota is visible through the pointer.
    for (const RegolaTipo &t : regoleTipi())
        if (const auto &f = t.in(r))
            out.append(TipoRegistro{*f, t.codice, &t});
    // Number 0 is ranked as 1000 to put codes without an option last. The sort is stable, so equal
    // ranks keep table order: the vehicle window ends with "13" and then "1".
    std::stable_sort(out.begin(), out.end(), [](const TipoRegistro &a, const TipoRegistro &b) {
        return (a.opzione == 0 ? 1000 : a.opzione) < (b.opzione == 0 ? 1000 : b.opzione);
    });
    return out;
}

} // namespace

const QList<TipoRegistro> &tipiRegistro(RegistroFatture r)
{
    // The three lists are built together on the first call and not again, so the references
    // returned stay good for the rest of the program.
    static const QList<TipoRegistro> veicoli = tipiDellaFinestra(RegistroFatture::FattureIva);
    static const QList<TipoRegistro> provvigioni = tipiDellaFinestra(RegistroFatture::FattureIva1);
    static const QList<TipoRegistro> margine = tipiDellaFinestra(RegistroFatture::FattureEsenti);
    switch (r) {
    case RegistroFatture::FattureIva:
        break;
    case RegistroFatture::FattureIva1:
        return provvigioni;
    case RegistroFatture::FattureEsenti:
        return margine;
    }
    return veicoli;
}

// Unlike regolaTipo(), this finds only types the given window knows: "30" is found for the vehicle
// register and gives nullptr for the commission one.
const TipoRegistro *tipoRegistro(RegistroFatture r, const QString &codice)
{
    for (const TipoRegistro &t : tipiRegistro(r))
        if (t.codice == codice)
            return &t;
    return nullptr;
}

FormulaTotale formulaDelTipo(const QString &tipo)
{
    const RegolaTipo *t = regolaTipo(tipo.trimmed());
    // An unknown type counts every part, so an exempt amount or a withholding is not dropped from
    // its total.
    return t ? t->formula : kTutto;
}

QString formulaTotale(const QString &tipo)
{
    // Built from the same flags as the sum, so text and arithmetic agree: "4" gives "IMPONIBILE +
    // IVA - RITENUTA" and "8" gives "IMPONIBILE + IVA + ESENTE".
    const FormulaTotale f = formulaDelTipo(tipo);
    QString testo = QStringLiteral("IMPONIBILE + IVA");
    if (f.esente)
        testo += QStringLiteral(" + ESENTE");
    if (f.ritenuta)
        testo += QStringLiteral(" - RITENUTA");
    return testo;
}

std::optional<AzioneTotali> azioneEvento(const QString &tipo, CasellaTotali casella, EventoCasella evento)
{
    const RegolaTipo *t = regolaTipo(tipo);
    if (!t)
        return std::nullopt;
    // ESENTE is the starting choice and the switch replaces it for the other boxes. Example: for
    // type "15" leaving ESENTE gives nullopt, while the send event gives Finanziaria20.
    const AzioniCasella *azioni = &t->esente;
    switch (casella) {
    case CasellaTotali::Esente:
        break;
    case CasellaTotali::Imponibile:
        azioni = &t->imponibile;
        break;
    case CasellaTotali::Iva:
        azioni = &t->iva;
        break;
    case CasellaTotali::Ritenuta:
        azioni = &t->ritenuta;
        break;
    }
    return evento == EventoCasella::Uscita ? azioni->uscita : azioni->invio;
}

QString codiceDellaPratica(bool conIva)
{
    const SchedaFattura cercata = conIva ? SchedaFattura::ConIva : SchedaFattura::Margine;
    // The first match wins, so each mark may stand on one row only. As the table is, true gives
    // "2" and false gives "3".
    for (const RegolaTipo &t : regoleTipi())
        if (t.pratica == cercata)
            return t.codice;
    return {};
}

QString codiceNoleggio()
{
    // Taken from the flag, not from a fixed code, so only the table row needs changing; at present
    // this is "20".
    for (const RegolaTipo &t : regoleTipi())
        if (t.noleggio)
            return t.codice;
    return {};
}

bool diNoleggio(const QString &codice)
{
    const RegolaTipo *t = regolaTipo(codice);
    // An unknown code is simply not a rental.
    return t && t->noleggio;
}

int quotaRitenuta(const QString &tipo)
{
    const RegolaTipo *t = regolaTipo(tipo.trimmed());
    // Zero for an unknown type makes aliquotaRitenuta() return nullopt, so no rate is derived for
    // it.
    return t ? t->quotaRitenuta : 0;
}

std::optional<Currency> aliquotaRitenuta(const std::optional<Currency> &imponibile,
                                         const std::optional<Currency> &ritenuta, int quota)
{
    // A zero taxable amount is refused before it becomes the divisor, and a quota of zero or less
    // means no rate can be worked out.
    if (!imponibile || !ritenuta || imponibile->raw() == 0 || quota <= 0)
        return std::nullopt;
    // Recovers the percentage from the amounts: 100 times the quota, times withholding over
    // taxable amount. With 1000 taxable, 115 withheld and quota 2 this is 200 * 115 / 1000 = 23,
    // the rate on the half that is subject to it. The quota is widened first so the product is
    // taken in 64 bits.
    return importo::proporzione(Currency::fromUnits(100 * std::int64_t(quota)), ritenuta->raw(),
                                imponibile->raw());
}

} // namespace regolefatture
