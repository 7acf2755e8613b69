#include "TotaliFattura.h"

#include "Importo.h"

namespace regolefatture {

namespace {

// Raw units of Currency in one percent.
constexpr std::int64_t kUnPercento = 10000;

QString scrivi(Currency c)
{
    return importo::mostra(importo::alCent(c));
}

// The exempt part and the withholding of a new invoice start empty: an
// empty box counts as nothing, a text that is not an amount still stops.
std::optional<Currency> leggiOZero(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return Currency();
    return importo::leggi(testo);
}

const QString kZero = QStringLiteral("0");
const QString kZeroDecimali = QStringLiteral("0,00");

// The VAT of a split is what the taxable amount leaves of the gross, so that
// exempt part, taxable amount and VAT always add up to the total to the cent.
bool scriviScorporo(Currency totale, Currency esente, Currency aliquota, CaselleTotali &c)
{
    const auto lordo = importo::differenza(totale, esente);
    const auto parti = lordo ? importo::scorpora(*lordo, aliquota) : std::nullopt;
    if (!parti)
        return false;
    c.imponibile = scrivi(parti->imponibile);
    c.iva = scrivi(parti->iva);
    return true;
}

// VAT inside a gross: Totale, then Imponibile and Iva from Totale.
bool scorporo(const QString &testoAliquota, const std::optional<Currency> &lordo, CaselleTotali &c)
{
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    if (!aliquota || !lordo)
        return false;
    if (lordo->raw() == 0) {
        c.imponibile = c.iva = c.totale = kZero;
        return true;
    }
    const Currency totale = importo::alCent(*lordo);
    c.totale = scrivi(totale);
    return scriviScorporo(totale, Currency(), *aliquota, c);
}

// VAT inside Totale less Esente, as the boxes hold them.
bool scorporoSpese(const QString &testoAliquota, CaselleTotali &c)
{
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    const auto totale = importo::leggi(c.totale);
    const auto esente = leggiOZero(c.esente);
    if (!aliquota || !totale || !esente)
        return false;
    const auto ritenuta = leggiOZero(c.ritenuta);
    if (!ritenuta)
        return false;
    c.ritenuta = scrivi(*ritenuta);
    if (!scriviScorporo(*totale, *esente, *aliquota, c))
        return false;
    c.totale = scrivi(*totale);
    return true;
}

// The share of the taxable amount under withholding of the type whose
// Imponibile runs the procedure.
int quotaDellaProcedura(ProceduraTotali procedura)
{
    for (const RegolaTipo &t : regoleTipi())
        if (t.quotaRitenuta > 0 && t.imponibile.uscita && t.imponibile.uscita->procedura == procedura)
            return t.quotaRitenuta;
    return 0;
}

// The commission types: VAT at `aliquotaIva` (none when nullopt), withholding
// at the withholding rate on the type's share of the taxable amount; Totale
// from the rounded boxes, so that it is what they add up to.
bool provvigioni(ProceduraTotali procedura, const std::optional<Currency> &aliquotaIva, bool conIva,
                 const IngressiTotali &in, CaselleTotali &c)
{
    const int quota = quotaDellaProcedura(procedura);
    if (quota == 0)
        return false;
    const auto imponibile = importo::leggi(c.imponibile);
    if (!imponibile)
        return false;
    if (conIva && !aliquotaIva)
        return false;
    if (!in.aliquotaRitenuta)
        return false;
    const auto iva = conIva ? importo::iva(*imponibile, *aliquotaIva) : std::optional<Currency>(Currency());
    const auto ritenuta =
        importo::proporzione(*imponibile, in.aliquotaRitenuta->raw(), quota * 100 * kUnPercento);
    const auto totale =
        importo::somma({imponibile, iva, ritenuta ? std::optional<Currency>(-*ritenuta) : std::nullopt});
    if (!totale)
        return false;
    c.imponibile = scrivi(*imponibile);
    c.iva = conIva ? scrivi(*iva) : kZeroDecimali;
    c.ritenuta = scrivi(*ritenuta);
    c.totale = scrivi(*totale);
    return true;
}

bool ricalcolaTotale(CaselleTotali &c)
{
    const auto imponibile = importo::leggi(c.imponibile);
    const auto iva = importo::leggi(c.iva);
    const auto ritenuta = importo::leggi(c.ritenuta);
    if (!imponibile || !iva || !ritenuta)
        return false;
    const auto totale = importo::somma({*imponibile, *iva, -*ritenuta});
    if (!totale)
        return false;
    c.imponibile = scrivi(*imponibile);
    c.iva = scrivi(*iva);
    c.ritenuta = scrivi(*ritenuta);
    c.totale = scrivi(*totale);
    return true;
}

// A gross of zero puts "0" in the boxes of the type: true when it did.
bool lordoZero(const Currency &lordo, CaselleTotali &c)
{
    if (lordo.raw() != 0)
        return false;
    c.imponibile = c.iva = c.totale = kZero;
    return true;
}

// The VAT at the rate added to the price.
bool ivaAggiunta(const QString &testoAliquota, const std::optional<Currency> &lordo, CaselleTotali &c)
{
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    if (!aliquota || !lordo)
        return false;
    if (lordoZero(*lordo, c))
        return true;
    const auto conIva = aggiungiIva(importo::alCent(*lordo), *aliquota);
    if (!conIva)
        return false;
    c.imponibile = scrivi(conIva->imponibile);
    c.iva = scrivi(conIva->iva);
    c.totale = scrivi(conIva->totale);
    return true;
}

// The price is the total; VAT inside what Esente leaves of it.
bool scorporoEsente(const QString &testoAliquota, const std::optional<Currency> &lordo, CaselleTotali &c)
{
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    if (!aliquota || !lordo)
        return false;
    if (lordoZero(*lordo, c))
        return true;
    const Currency totale = importo::alCent(*lordo);
    c.totale = scrivi(totale);
    const auto esente = leggiOZero(c.esente);
    if (!esente)
        return false;
    return scriviScorporo(totale, *esente, *aliquota, c);
}

bool margine(const std::optional<Currency> &lordo, CaselleTotali &c)
{
    if (!lordo)
        return false;
    if (lordoZero(*lordo, c))
        return true;
    c.imponibile = scrivi(*lordo);
    c.iva = kZeroDecimali;
    c.totale = scrivi(*lordo);
    return true;
}

// The price is the total; the taxable amount what Esente leaves of it.
bool margineEsente(const std::optional<Currency> &lordo, CaselleTotali &c)
{
    if (!lordo)
        return false;
    if (lordoZero(*lordo, c))
        return true;
    const Currency totale = importo::alCent(*lordo);
    c.totale = scrivi(totale);
    const auto esente = leggiOZero(c.esente);
    if (!esente)
        return false;
    const auto imponibile = importo::differenza(totale, *esente);
    if (!imponibile)
        return false;
    c.imponibile = scrivi(*imponibile);
    c.iva = kZeroDecimali;
    return true;
}

// The whole price outside VAT.
bool nonImponibile(const std::optional<Currency> &lordo, CaselleTotali &c)
{
    if (!lordo)
        return false;
    if (lordo->raw() == 0) {
        c.esente = c.imponibile = c.iva = c.totale = kZero;
        return true;
    }
    c.esente = scrivi(*lordo);
    c.imponibile = kZeroDecimali;
    c.iva = kZeroDecimali;
    c.totale = scrivi(*lordo);
    return true;
}

bool art13(const QString &testoAliquota, const std::optional<Currency> &lordo, CaselleTotali &c)
{
    if (!lordo)
        return false;
    if (lordoZero(*lordo, c))
        return true;
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    if (!aliquota)
        return false;
    // 40 % of the price bears VAT, 60 % is exempt: the price divided by
    // 1 + 40 % of the rate (1,088 at 22 %) splits into the three parts,
    // which add up to the price again.
    const Currency totale = importo::alCent(*lordo);
    const std::int64_t den = 1000 * kUnPercento + 4 * aliquota->raw(); // (1 + 0,4 r/100) × 1000 %
    const auto imponibile = importo::proporzione(totale, 400 * kUnPercento, den);
    const auto esente = importo::proporzione(totale, 600 * kUnPercento, den);
    const auto iva = importo::somma({std::optional<Currency>(totale),
                                     imponibile ? std::optional<Currency>(-*imponibile) : std::nullopt,
                                     esente ? std::optional<Currency>(-*esente) : std::nullopt});
    if (!iva)
        return false;
    c.imponibile = scrivi(*imponibile);
    c.esente = scrivi(*esente);
    c.totale = scrivi(totale);
    c.iva = scrivi(*iva);
    return true;
}

} // namespace

std::optional<IvaAggiunta> aggiungiIva(Currency imponibile, Currency aliquota)
{
    const auto iva = importo::iva(imponibile, aliquota);
    const auto totale = importo::somma({std::optional<Currency>(imponibile), iva});
    if (!totale)
        return std::nullopt;
    return IvaAggiunta{imponibile, *iva, *totale};
}

bool calcolaTotali(ProceduraTotali procedura, const IngressiTotali &in, CaselleTotali &c)
{
    switch (procedura) {
    case ProceduraTotali::Noleggio:
    case ProceduraTotali::Iva:
        return scorporo(in.aliquotaIva, in.lordo, c);
    case ProceduraTotali::Disabili:
        return scorporo(in.aliquotaDisabili, in.lordo, c);
    case ProceduraTotali::DisabiliAggiunta:
        return ivaAggiunta(in.aliquotaDisabili, in.lordo, c);
    case ProceduraTotali::SpeseAgenzia:
        return scorporoSpese(in.aliquotaIva, c);
    case ProceduraTotali::SpeseAgenziaDisabili:
        return scorporoSpese(in.aliquotaDisabili, c);
    case ProceduraTotali::IvaEsente:
        return scorporoEsente(in.aliquotaIva, in.lordo, c);
    case ProceduraTotali::Margine:
        return margine(in.lordo, c);
    case ProceduraTotali::MargineEsente:
        return margineEsente(in.lordo, c);
    case ProceduraTotali::NonImponibile:
        return nonImponibile(in.lordo, c);
    case ProceduraTotali::Art13:
        return art13(in.aliquotaIva, in.lordo, c);
    case ProceduraTotali::Provvigioni:
        return provvigioni(procedura, in.aliquotaProvvigioni, true, in, c);
    case ProceduraTotali::Finanziaria50:
    case ProceduraTotali::Finanziaria20:
        return provvigioni(procedura, std::nullopt, false, in, c);
    case ProceduraTotali::RicalcolaProvvigioni:
    case ProceduraTotali::RicalcolaFinanziaria50:
        return ricalcolaTotale(c);
    }
    return false;
}

std::optional<ProceduraTotali> proceduraDellaRicerca(const QString &tipo)
{
    const auto *t = regolefatture::tipoRegistro(registrifatture::RegistroFatture::FattureIva, tipo);
    return t ? t->procedura : std::nullopt;
}

bool ivaMancante(const QString &iva)
{
    const auto letta = importo::leggi(iva);
    return !letta || letta->raw() == 0;
}

} // namespace regolefatture
