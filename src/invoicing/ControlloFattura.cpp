/*
 * Turns the typed boxes of an invoice into the values the register keeps, or into a refusal that
 * names one box and says why. controllaFattura() runs the checks in a fixed order and stops at the
 * first that fails; each later check relies on values already normalised by the earlier ones. The
 * box declarations and importoDaRegistrare() are shared with the invoice windows, so that both
 * judge a text alike. The description has a check of its own, which controllaFattura() does not
 * run.
 */
#include "ControlloFattura.h"

#include <algorithm>

#include "Conversions.h"
#include "CostruzioneFattura.h"
#include "Importo.h"
#include "StampaFattura.h"
#include "VerificaCaselle.h"

namespace fatture {

using regolefatture::CaselleTotali;

namespace {

// A thousand billion euro: far above any invoice, and well inside what the
// register's amount columns and the exact sums of the totals hold.
constexpr std::int64_t kImportoMassimo = 1'000'000'000'000LL * 10000;

// raw() counts ten-thousandths, hence the factor 10000 in the bound. The bound itself is refused
// on either side: 1.000.000.000.000 is too much, one ten-thousandth less is accepted.
std::optional<Currency> importoRegistrabile(const QString &testo)
{
    const auto letto = importo::leggi(testo);
    if (!letto || letto->raw() >= kImportoMassimo || letto->raw() <= -kImportoMassimo)
        return std::nullopt;
    return letto;
}

// These names reach the operator in the messages, so they must match the labels in the window.
// With no default case, a compiler's switch warning can point out a new box left without a name.
QString nomeCasella(CasellaFattura c)
{
    switch (c) {
    case CasellaFattura::Numero:
        return QStringLiteral("N° FATTURA");
    case CasellaFattura::Anno:
        return QStringLiteral("anno (accanto a N° FATTURA)");
    case CasellaFattura::Data:
        return QStringLiteral("DATA");
    case CasellaFattura::Imponibile:
        return QStringLiteral("IMPONIBILE");
    case CasellaFattura::Esente:
        return QStringLiteral("ESENTE");
    case CasellaFattura::Iva:
        return QStringLiteral("IVA");
    case CasellaFattura::Ritenuta:
        return QStringLiteral("RITENUTA");
    case CasellaFattura::Totale:
        return QStringLiteral("TOTALE");
    case CasellaFattura::ImportoPagamento:
        return QStringLiteral("IMPORTO PAGAMENTO");
    }
    return {};
}

// The box's text as its declaration reads it: its stored form, or the
// message that refuses it. A number and a year must be there.
std::optional<QString> letto(const verificacaselle::DichiarazioneCasella &d, const QString &testo,
                             CasellaFattura c, std::optional<RifiutoFattura> &rifiuto)
{
    // normalizza() gives an empty text for a blank box, which is valid in itself; the reset makes
    // it a refusal, because number and year are required. rifiuto is written only on failure.
    std::optional<QString> v = verificacaselle::normalizza(d.tipo, testo, d.limiti);
    if (v && v->isEmpty())
        v.reset();
    if (!v)
        rifiuto = RifiutoFattura{c, verificacaselle::messaggio(d.tipo, d.nome, testo, d.limiti)};
    return v;
}

// Used for the date and the amounts; a box other than Data gets the message for a signed amount.
RifiutoFattura rifiuto(CasellaFattura c, const QString &testo)
{
    const QString casella = nomeCasella(c);
    switch (c) {
    case CasellaFattura::Data:
        // An invoice needs its date: a blank box is refused too.
        if (testo.trimmed().isEmpty())
            return {c, QStringLiteral("La casella %1 è vuota: una fattura deve avere la sua data, scrivere "
                                      "una data gg/mm/aaaa !!!")
                           .arg(casella)};
        return {c, dataconv::notADate(casella, testo)};
    default:
        break;
    }
    return {c, verificacaselle::messaggio(verificacaselle::Tipo::ImportoConSegno, casella, testo)};
}

} // namespace

// letto() passes these limits both to the check and to the message, so a number past the maximum
// is refused with the bound that was applied.
verificacaselle::DichiarazioneCasella dichiarazioneNumero()
{
    verificacaselle::DichiarazioneCasella d{nomeCasella(CasellaFattura::Numero),
                                            verificacaselle::Tipo::Numero};
    d.limiti.massimo = regolefatture::kNumeroFatturaMassimo;
    return d;
}

verificacaselle::DichiarazioneCasella dichiarazioneAnno()
{
    return {nomeCasella(CasellaFattura::Anno), verificacaselle::Tipo::Anno};
}

std::optional<QString> importoDaRegistrare(const QString &testo)
{
    // The invoice windows declare their amount boxes so: one rule for both.
    return verificacaselle::normalizza(verificacaselle::Tipo::ImportoConSegno, testo);
}

// Text that is no amount, or is out of bounds, comes back as typed, and is left for
// controllaFattura() to refuse.
QString importoAlCentesimo(const QString &testo)
{
    const auto letto = importoRegistrabile(testo);
    const auto decimale = dataconv::normaliseNumber(testo);
    if (!letto || !decimale)
        return testo;
    // Counts the decimals in the normalised form, which uses a point: "12.345" has 6 - 2 - 1 = 3
    // and is rewritten, "12.5" has 4 - 2 - 1 = 1 and keeps the operator's own text.
    const qsizetype punto = decimale->indexOf('.');
    if (punto < 0 || decimale->size() - punto - 1 <= 2)
        return testo;
    return importo::mostra(*letto);
}

EsitoControllo controllaFattura(const TestiFattura &testi)
{
    // On a refusal valori holds whatever was read up to then, so look at rifiuto before using it.
    EsitoControllo esito;
    ValoriFattura &v = esito.valori;

    const std::optional<QString> numero =
        letto(dichiarazioneNumero(), testi.numero, CasellaFattura::Numero, esito.rifiuto);
    if (!numero)
        return esito;
    v.numero = numero->toLongLong();
    const std::optional<QString> anno =
        letto(dichiarazioneAnno(), testi.anno, CasellaFattura::Anno, esito.rifiuto);
    if (!anno)
        return esito;
    v.anno = *anno;

    // A blank box and an unreadable date both end without a value; rifiuto() looks at the text
    // again to choose between their two messages.
    v.data = testi.data.trimmed().isEmpty() ? std::nullopt : parseDate(testi.data);
    if (!v.data) {
        esito.rifiuto = rifiuto(CasellaFattura::Data, testi.data);
        return esito;
    }
    // The number is counted within its date's year: 6/2025 dated 2026 would
    // stand in the wrong year's sequence.
    if (const QString diverso =
            regolefatture::annoNonDellaData(v.anno, *v.data, testi.data, nomeCasella(CasellaFattura::Anno),
                                            nomeCasella(CasellaFattura::Data));
        !diverso.isEmpty()) {
        // The text is empty when the year agrees with the date. A mismatch is refused on the year
        // box, not on DATA.
        esito.rifiuto = {CasellaFattura::Anno, diverso};
        return esito;
    }

    // Pairs each box with its member, so that one loop reads testi.totali and writes v.totali. The
    // order decides which bad amount is reported first, and the test for an invoice without
    // amounts goes over the same table.
    const std::pair<CasellaFattura, QString CaselleTotali::*> importi[] = {
        {CasellaFattura::Imponibile, &CaselleTotali::imponibile},
        {CasellaFattura::Esente, &CaselleTotali::esente},
        {CasellaFattura::Iva, &CaselleTotali::iva},
        {CasellaFattura::Ritenuta, &CaselleTotali::ritenuta},
        {CasellaFattura::Totale, &CaselleTotali::totale},
    };
    for (const auto &[casella, campo] : importi) {
        const auto scritto = importoDaRegistrare(testi.totali.*campo);
        if (!scritto) {
            esito.rifiuto = rifiuto(casella, testi.totali.*campo);
            return esito;
        }
        v.totali.*campo = *scritto;
    }
    // An invoice of nothing is no invoice, though its empty boxes add up.
    const bool senzaImporti = std::all_of(std::begin(importi), std::end(importi), [&v](const auto &i) {
        // Blank and zero both count as nothing, while a negative amount counts as an amount. The
        // payment is not in the table, so it cannot save an invoice whose other boxes are empty.
        const auto letto = importo::leggi(v.totali.*(i.second));
        return !letto || letto->raw() == 0;
    });
    if (senzaImporti) {
        esito.rifiuto = {
            CasellaFattura::Totale,
            QStringLiteral("La fattura non ha nessun importo: scrivere il TOTALE e gli importi che "
                           "lo formano !!!")};
        return esito;
    }
    // The amounts' own rules, as every place that stores an invoice runs them.
    auto valore = [&v](QString CaselleTotali::*campo) {
        // Reads the normalised amounts, not the typed ones, so the rules judge the figures that
        // will be stored: 100,004 is checked as 100,00. A blank box counts as zero.
        return importo::leggi(v.totali.*campo).value_or(Currency());
    };
    // The values are matched by position and share one type, so a swapped pair would compile and
    // upset the formula.
    const regolefatture::ImportiFattura importiFattura{
        valore(&CaselleTotali::imponibile), valore(&CaselleTotali::esente), valore(&CaselleTotali::iva),
        valore(&CaselleTotali::ritenuta), valore(&CaselleTotali::totale)};
    if (const auto r = regolefatture::controllaImporti(testi.tipo, importiFattura, testi.aliquotaIva)) {
        using regolefatture::CasellaImporto;
        // A refusal that is on neither Esente nor Iva is shown on the total.
        const CasellaFattura casella = r->casella == CasellaImporto::Esente ? CasellaFattura::Esente
                                       : r->casella == CasellaImporto::Iva  ? CasellaFattura::Iva
                                                                            : CasellaFattura::Totale;
        esito.rifiuto = {casella, r->messaggio};
        return esito;
    }
    // Checked last, so an error in the payment shows only once the invoice's own amounts agree.
    const auto pagamento = importoDaRegistrare(testi.importoPagamento);
    if (!pagamento) {
        esito.rifiuto = rifiuto(CasellaFattura::ImportoPagamento, testi.importoPagamento);
        return esito;
    }
    v.importoPagamento = *pagamento;
    return esito;
}

// An empty result means accepted, and so does a blank description. The electronic limit is tested
// before the paper one, so a text that breaks both is reported with its length.
QString descrizioneRifiutata(const QString &descrizione)
{
    if (descrizione.trimmed().isEmpty())
        return {};
    // Without a value the length test is skipped, and the check against the printed box still
    // runs.
    const auto lunghezza = fatturapa::lunghezzaDescrizioneLinea(descrizione);
    if (lunghezza && *lunghezza > fatturapa::kMassimoDescrizioneLinea)
        return QStringLiteral("La casella DESCRIZIONE ha %1 caratteri: la fattura elettronica ne porta al "
                              "massimo %2. Accorciare la descrizione !!!")
            .arg(*lunghezza)
            .arg(fatturapa::kMassimoDescrizioneLinea);
    if (!descrizioneStaSullaCarta(descrizione))
        return QStringLiteral("La casella DESCRIZIONE non sta nella fattura stampata: accorciare la "
                              "descrizione o scriverla su meno righe !!!");
    return {};
}

} // namespace fatture
