#include "TotaliFattura.h"

#include <QVariant>

#include "Format.h"

namespace fatture {

namespace {

// Raw units of Currency (ten-thousandths) in one unit, and in one percent.
constexpr std::int64_t kUnita = 10000;
constexpr std::int64_t kCento = 100 * kUnita;

using Intero = __int128;

// An exact amount: num / den in raw units.
struct Frazione {
    Intero num;
    Intero den = 1;
};

// Rounded half away from zero to the cent.
Currency alCentesimo(Frazione f)
{
    if (f.den < 0) {
        f.num = -f.num;
        f.den = -f.den;
    }
    const Intero den = f.den * 100; // raw units per cent
    const Intero assoluto = f.num < 0 ? -f.num : f.num;
    Intero centesimi = (assoluto * 2 + den) / (den * 2);
    if (f.num < 0)
        centesimi = -centesimi;
    return Currency::fromCents(std::int64_t(centesimi));
}

QString scrivi(Frazione f)
{
    return formatoImporto(alCentesimo(f));
}
QString scrivi(Currency c)
{
    return formatoImporto(c.rounded(2));
}

// The exempt part and the withholding of a new invoice start empty: an
// empty box counts as nothing, a text that is not an amount still stops.
std::optional<Currency> leggiOZero(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return Currency();
    return leggiImporto(testo);
}

// The VAT of a split is what the rounded parts leave of the total, so that
// exempt part, taxable amount and VAT always add up to it to the cent.
Currency restoIva(Currency totale, Currency esente, Currency imponibile)
{
    return totale.rounded(2) - esente.rounded(2) - imponibile;
}

const QString kZero = QStringLiteral("0");
const QString kZeroDecimali = QStringLiteral("0,00");

// VAT inside a gross: Totale, then Imponibile from Totale, Iva from Imponibile.
bool scorporo(const QString &testoAliquota, const std::optional<Currency> &lordo, CaselleTotali &c)
{
    const auto aliquota = leggiImporto(testoAliquota);
    if (!aliquota || !lordo)
        return false;
    if (lordo->raw() == 0) {
        c.imponibile = c.iva = c.totale = kZero;
        return true;
    }
    c.totale = scrivi(*lordo);
    const Currency totale = *leggiImporto(c.totale);
    c.imponibile = scrivi(Frazione{Intero(totale.raw()) * kCento, Intero(aliquota->raw()) + kCento});
    c.iva = scrivi(restoIva(totale, Currency(), *leggiImporto(c.imponibile)));
    return true;
}

// VAT inside Totale less Esente, as the boxes hold them.
bool scorporoSpese(const QString &testoAliquota, CaselleTotali &c)
{
    const auto aliquota = leggiImporto(testoAliquota);
    const auto totale = leggiImporto(c.totale);
    const auto esente = leggiOZero(c.esente);
    if (!aliquota || !totale || !esente)
        return false;
    const auto ritenuta = leggiOZero(c.ritenuta);
    if (!ritenuta)
        return false;
    c.ritenuta = scrivi(*ritenuta);
    c.imponibile =
        scrivi(Frazione{Intero(totale->raw() - esente->raw()) * kCento, Intero(aliquota->raw()) + kCento});
    c.totale = scrivi(*totale);
    c.iva = scrivi(restoIva(*leggiImporto(c.totale), *esente, *leggiImporto(c.imponibile)));
    return true;
}

// The commission types: VAT at `aliquotaIva` (none when nullopt), withholding
// at `ritenuta` percent on 1/`quota` of the taxable amount; Totale from the
// exact values.
bool provvigioni(const std::optional<Currency> &aliquotaIva, bool conIva, const IngressiTotali &in, int quota,
                 CaselleTotali &c)
{
    const auto imponibile = leggiImporto(c.imponibile);
    if (!imponibile)
        return false;
    if (conIva && !aliquotaIva)
        return false;
    if (!in.aliquotaRitenuta)
        return false;
    const Intero i = imponibile->raw();
    // Over the common denominator quota * 100 %.
    const Intero den = Intero(quota) * kCento;
    const Intero iva = conIva ? i * aliquotaIva->raw() * quota : 0;
    const Intero ritenuta = i * in.aliquotaRitenuta->raw();
    c.imponibile = scrivi(*imponibile);
    c.iva = conIva ? scrivi(Frazione{iva, den}) : kZeroDecimali;
    c.ritenuta = scrivi(Frazione{ritenuta, den});
    c.totale = scrivi(Frazione{i * den + iva - ritenuta, den});
    return true;
}

bool ricalcolaTotale(CaselleTotali &c)
{
    const auto imponibile = leggiImporto(c.imponibile);
    const auto iva = leggiImporto(c.iva);
    const auto ritenuta = leggiImporto(c.ritenuta);
    if (!imponibile || !iva || !ritenuta)
        return false;
    c.imponibile = scrivi(*imponibile);
    c.iva = scrivi(*iva);
    c.ritenuta = scrivi(*ritenuta);
    c.totale = scrivi(*imponibile + *iva - *ritenuta);
    return true;
}

} // namespace

QString formatoImporto(Currency importo)
{
    return Format(QVariant::fromValue(importo), QStringLiteral("#,##0.00"));
}

std::optional<Currency> leggiImporto(const QString &testo)
{
    return parseAmount(testo);
}

bool calcolaTotali(ProceduraTotali procedura, const IngressiTotali &in, CaselleTotali &c)
{
    switch (procedura) {
    case ProceduraTotali::Noleggio:
    case ProceduraTotali::Iva:
        return scorporo(in.aliquotaIva, in.lordo, c);
    case ProceduraTotali::Disabili:
        return scorporo(in.aliquotaDisabili, in.lordo, c);
    case ProceduraTotali::DisabiliAggiunta: {
        const auto aliquota = leggiImporto(in.aliquotaDisabili);
        if (!aliquota || !in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        c.imponibile = scrivi(*in.lordo);
        const Currency imponibile = *leggiImporto(c.imponibile);
        c.iva = scrivi(Frazione{Intero(imponibile.raw()) * aliquota->raw(), kCento});
        c.totale = scrivi(imponibile + *leggiImporto(c.iva));
        return true;
    }
    case ProceduraTotali::SpeseAgenzia:
        return scorporoSpese(in.aliquotaIva, c);
    case ProceduraTotali::SpeseAgenziaDisabili:
        return scorporoSpese(in.aliquotaDisabili, c);
    case ProceduraTotali::IvaEsente: {
        const auto aliquota = leggiImporto(in.aliquotaIva);
        if (!aliquota || !in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        c.totale = scrivi(*in.lordo);
        const auto esente = leggiOZero(c.esente);
        if (!esente)
            return false;
        const Currency totale = *leggiImporto(c.totale);
        c.imponibile =
            scrivi(Frazione{Intero(totale.raw() - esente->raw()) * kCento, Intero(aliquota->raw()) + kCento});
        c.iva = scrivi(restoIva(totale, *esente, *leggiImporto(c.imponibile)));
        return true;
    }
    case ProceduraTotali::Margine:
        if (!in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        c.imponibile = scrivi(*in.lordo);
        c.iva = kZeroDecimali;
        c.totale = scrivi(*in.lordo);
        return true;
    case ProceduraTotali::MargineEsente: {
        if (!in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        c.totale = scrivi(*in.lordo);
        const auto esente = leggiOZero(c.esente);
        if (!esente)
            return false;
        c.imponibile = scrivi(*leggiImporto(c.totale) - *esente);
        c.iva = kZeroDecimali;
        return true;
    }
    case ProceduraTotali::NonImponibile:
        if (!in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.esente = c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        c.esente = scrivi(*in.lordo);
        c.imponibile = kZeroDecimali;
        c.iva = kZeroDecimali;
        c.totale = scrivi(*in.lordo);
        return true;
    case ProceduraTotali::Art13: {
        if (!in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        const auto aliquota = leggiImporto(in.aliquotaIva);
        if (!aliquota)
            return false;
        // 40 % of the price bears VAT, 60 % is exempt: the price divided by
        // 1 + 40 % of the rate (1,088 at 22 %) splits into the three parts,
        // which add up to the price again.
        const Intero p = in.lordo->raw();
        const Intero r = aliquota->raw();
        const Intero den = 10 * kCento + 4 * r; // (1 + 0,4 r/100) × 1000 %
        c.imponibile = scrivi(Frazione{p * 4 * kCento, den});
        c.esente = scrivi(Frazione{p * 6 * kCento, den});
        c.totale = scrivi(*in.lordo);
        c.iva =
            scrivi(restoIva(*leggiImporto(c.totale), *leggiImporto(c.esente), *leggiImporto(c.imponibile)));
        return true;
    }
    case ProceduraTotali::Provvigioni:
        return provvigioni(in.aliquotaProvvigioni, true, in, 2, c);
    case ProceduraTotali::Finanziaria50:
        return provvigioni(std::nullopt, false, in, 2, c);
    case ProceduraTotali::Finanziaria20:
        return provvigioni(std::nullopt, false, in, 5, c);
    case ProceduraTotali::RicalcolaProvvigioni:
    case ProceduraTotali::RicalcolaFinanziaria50:
        return ricalcolaTotale(c);
    }
    return false;
}

std::optional<ProceduraTotali> proceduraDellaRicerca(const QString &tipo)
{
    static const std::pair<const char *, ProceduraTotali> tabella[] = {
        {"20", ProceduraTotali::Noleggio},      {"2", ProceduraTotali::Iva},
        {"9", ProceduraTotali::Disabili},       {"3", ProceduraTotali::Margine},
        {"12", ProceduraTotali::MargineEsente}, {"14", ProceduraTotali::Art13},
        {"6", ProceduraTotali::NonImponibile},  {"7", ProceduraTotali::NonImponibile},
        {"11", ProceduraTotali::NonImponibile}, {"16", ProceduraTotali::NonImponibile},
        {"8", ProceduraTotali::SpeseAgenzia},   {"10", ProceduraTotali::SpeseAgenziaDisabili},
        {"4", ProceduraTotali::Provvigioni},
    };
    for (const auto &[codice, procedura] : tabella)
        if (tipo == QLatin1String(codice))
            return procedura;
    return std::nullopt;
}

std::optional<AzioneTotali> azioneEvento(const QString &tipo, CasellaTotali casella, EventoCasella evento)
{
    using P = ProceduraTotali;
    const bool uscita = evento == EventoCasella::Uscita;
    auto azione = [](P p, bool soloSeIvaMancante = false) {
        return std::optional<AzioneTotali>(AzioneTotali{p, soloSeIvaMancante});
    };
    switch (casella) {
    case CasellaTotali::Esente:
        if (tipo == QLatin1String("4"))
            return azione(P::Provvigioni);
        if (tipo == QLatin1String("5"))
            return azione(P::Finanziaria50);
        if (tipo == QLatin1String("15") && !uscita)
            return azione(P::Finanziaria20);
        if (tipo == QLatin1String("8"))
            return azione(P::SpeseAgenzia);
        if (tipo == QLatin1String("10"))
            return azione(P::SpeseAgenziaDisabili);
        if (tipo == QLatin1String("12") && uscita)
            return azione(P::MargineEsente);
        if (tipo == QLatin1String("13") && uscita)
            return azione(P::IvaEsente);
        return std::nullopt;
    case CasellaTotali::Imponibile:
        if (tipo == QLatin1String("4"))
            return azione(P::Provvigioni);
        if (tipo == QLatin1String("5"))
            return azione(P::Finanziaria50);
        if (tipo == QLatin1String("15"))
            return azione(P::Finanziaria20);
        return std::nullopt;
    case CasellaTotali::Iva:
        if (tipo == QLatin1String("4") && uscita)
            return azione(P::Provvigioni, true);
        if (tipo == QLatin1String("5"))
            return azione(uscita ? P::Finanziaria50 : P::RicalcolaFinanziaria50);
        if (tipo == QLatin1String("15"))
            return azione(P::Finanziaria20);
        return std::nullopt;
    case CasellaTotali::Ritenuta:
        if (tipo == QLatin1String("4"))
            return azione(P::RicalcolaProvvigioni);
        if (tipo == QLatin1String("5"))
            return azione(P::RicalcolaFinanziaria50);
        if (tipo == QLatin1String("15"))
            return azione(P::Finanziaria20);
        return std::nullopt;
    }
    return std::nullopt;
}

bool ivaMancante(const QString &iva)
{
    const auto importo = leggiImporto(iva);
    return !importo || importo->raw() == 0;
}

} // namespace fatture
