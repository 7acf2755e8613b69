/*
 * Fills the amount boxes of an invoice and decides which calculation an event in a box starts.
 * Depending on the procedure, VAT is taken out of a gross price, added to a net one or left at
 * zero, or a commission is worked out with its withholding. Amounts are read from text, calculated
 * as Currency and written back as text rounded to the cent. A false result means that an input was
 * missing or unreadable or a calculation gave no result; some boxes may have been rewritten by
 * then. azioneEvento only names the procedure, which the caller then has to run through
 * calcolaTotali.
 */
#include "TotaliFattura.h"

#include "Importo.h"

namespace fatture {

namespace {

// Raw units of Currency in one percent.
constexpr std::int64_t kUnPercento = 10000;

// The rounding comes before the text is made, so a procedure that later reads the box again works
// with whole cents.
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

// Two texts for zero: a price of zero puts the plain "0" into the boxes, while a box that is zero
// by the rule of the procedure gets "0,00".
const QString kZero = QStringLiteral("0");
const QString kZeroDecimali = QStringLiteral("0,00");

// The VAT of a split is what the taxable amount leaves of the gross, so that
// exempt part, taxable amount and VAT always add up to the total to the cent.
bool scriviScorporo(Currency totale, Currency esente, Currency aliquota, CaselleTotali &c)
{
    const auto lordo = importo::differenza(totale, esente);
    // A total of 1.320,00 with 100,00 exempt leaves a gross of 1.220,00, which at 22 % splits into
    // 1.000,00 taxable and 220,00 VAT. If the difference or the split gives no result, both boxes
    // stay as they were.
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
    // A price of zero is settled without a split. The exempt and withholding boxes keep their
    // text.
    if (lordo->raw() == 0) {
        c.imponibile = c.iva = c.totale = kZero;
        return true;
    }
    // The price is rounded before the split, so that the parts add up to the total the box shows
    // and not to an amount with hidden decimals.
    const Currency totale = importo::alCent(*lordo);
    c.totale = scrivi(totale);
    return scriviScorporo(totale, Currency(), *aliquota, c);
}

// VAT inside Totale less Esente, as the boxes hold them.
bool scorporoSpese(const QString &testoAliquota, CaselleTotali &c)
{
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    // Totale is an input here, not a result: in.lordo is not used, and the box is only rewritten
    // in its usual form once the split has worked.
    const auto totale = importo::leggi(c.totale);
    const auto esente = leggiOZero(c.esente);
    if (!aliquota || !totale || !esente)
        return false;
    // The withholding takes no part in the split. It is read to stop on a bad text and to write it
    // back in the usual form, with an empty box becoming zero.
    const auto ritenuta = leggiOZero(c.ritenuta);
    if (!ritenuta)
        return false;
    c.ritenuta = scrivi(*ritenuta);
    if (!scriviScorporo(*totale, *esente, *aliquota, c))
        return false;
    c.totale = scrivi(*totale);
    return true;
}

// The commission types: VAT at `aliquotaIva` (none when nullopt), withholding
// at the withholding rate on 1/`quota` of the taxable amount; Totale from the
// rounded boxes, so that it is what they add up to.
bool provvigioni(const std::optional<Currency> &aliquotaIva, bool conIva, const IngressiTotali &in, int quota,
                 CaselleTotali &c)
{
    const auto imponibile = importo::leggi(c.imponibile);
    if (!imponibile)
        return false;
    // A missing rate is an error only when VAT is due; the two Finanziaria procedures pass none
    // and go on with zero VAT.
    if (conIva && !aliquotaIva)
        return false;
    if (!in.aliquotaRitenuta)
        return false;
    const auto iva = conIva ? importo::iva(*imponibile, *aliquotaIva) : std::optional<Currency>(Currency());
    // The withholding rate is divided by quota times one hundred percent. For 1.000,00 at a rate
    // of 23 %, quota 2 gives 1.000,00 × 23 / 200 = 115,00 and quota 5 gives 46,00.
    const auto ritenuta =
        importo::proporzione(*imponibile, in.aliquotaRitenuta->raw(), quota * 100 * kUnPercento);
    // The withholding enters with a minus: 1.000,00 + 220,00 - 115,00 gives 1.105,00. The lines
    // below open iva and ritenuta after checking the total alone, so they rely on somma giving no
    // result when one of its parts is missing.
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

// Keeps a VAT or a withholding typed by hand: no rate is used, and only the total is derived, as
// taxable amount plus VAT less withholding. With 1.000,00, 200,00 and 115,00 it is 1.085,00. No
// box is changed unless all three can be read and the sum has a result.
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

} // namespace

// The boxes in c are read as well as written: depending on the procedure Esente, Totale,
// Imponibile, Iva or Ritenuta is an input, so they must hold the current texts before the call.
bool calcolaTotali(ProceduraTotali procedura, const IngressiTotali &in, CaselleTotali &c)
{
    switch (procedura) {
    case ProceduraTotali::Noleggio:
    case ProceduraTotali::Iva:
        return scorporo(in.aliquotaIva, in.lordo, c);
    case ProceduraTotali::Disabili:
        return scorporo(in.aliquotaDisabili, in.lordo, c);
    // The price is the net amount here and VAT goes on top, while Disabili takes it out of the
    // price: at 4 %, 1.000,00 becomes a total of 1.040,00.
    case ProceduraTotali::DisabiliAggiunta: {
        const auto aliquota = importo::leggiAliquota(in.aliquotaDisabili);
        if (!aliquota || !in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        const Currency imponibile = importo::alCent(*in.lordo);
        const auto iva = importo::iva(imponibile, *aliquota);
        const auto totale = importo::somma({std::optional<Currency>(imponibile), iva});
        if (!totale)
            return false;
        c.imponibile = scrivi(imponibile);
        c.iva = scrivi(*iva);
        c.totale = scrivi(*totale);
        return true;
    }
    case ProceduraTotali::SpeseAgenzia:
        return scorporoSpese(in.aliquotaIva, c);
    case ProceduraTotali::SpeseAgenziaDisabili:
        return scorporoSpese(in.aliquotaDisabili, c);
    case ProceduraTotali::IvaEsente: {
        const auto aliquota = importo::leggiAliquota(in.aliquotaIva);
        if (!aliquota || !in.lordo)
            return false;
        if (in.lordo->raw() == 0) {
            c.imponibile = c.iva = c.totale = kZero;
            return true;
        }
        const Currency totale = importo::alCent(*in.lordo);
        // Totale is written before the exempt box is read, so it already shows the new price when
        // a bad text there stops the rest. MargineEsente keeps the same order.
        c.totale = scrivi(totale);
        const auto esente = leggiOZero(c.esente);
        if (!esente)
            return false;
        return scriviScorporo(totale, *esente, *aliquota, c);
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
        const Currency totale = importo::alCent(*in.lordo);
        c.totale = scrivi(totale);
        const auto esente = leggiOZero(c.esente);
        if (!esente)
            return false;
        // No rate is needed: a price of 1.000,00 with 200,00 exempt leaves 800,00 taxable, and the
        // VAT box is set to zero.
        const auto imponibile = importo::differenza(totale, *esente);
        if (!imponibile)
            return false;
        c.imponibile = scrivi(*imponibile);
        c.iva = kZeroDecimali;
        return true;
    }
    // The whole price is exempt, so this is the one procedure that also resets Esente when the
    // price is zero.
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
        const auto aliquota = importo::leggiAliquota(in.aliquotaIva);
        if (!aliquota)
            return false;
        // 40 % of the price bears VAT, 60 % is exempt: the price divided by
        // 1 + 40 % of the rate (1,088 at 22 %) splits into the three parts,
        // which add up to the price again.
        const Currency totale = importo::alCent(*in.lordo);
        // At 22 % the divisor is 10.000.000 + 4 × 220.000 = 10.880.000, so a price of 1.088,00
        // gives 400,00 taxable, 600,00 exempt and 88,00 VAT.
        const std::int64_t den = 1000 * kUnPercento + 4 * aliquota->raw(); // (1 + 0,4 r/100) × 1000 %
        const auto imponibile = importo::proporzione(totale, 400 * kUnPercento, den);
        const auto esente = importo::proporzione(totale, 600 * kUnPercento, den);
        // VAT is the remainder and is not calculated from the rate, so it absorbs the rounding of
        // the other two parts.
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
    // The number before c is the quota: the withholding falls on one half of the taxable amount
    // with 2 and on one fifth with 5.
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

// The type is looked up in the table of FattureIva. The result is empty both when no row is found
// and when the row has no procedure.
std::optional<ProceduraTotali> proceduraDellaRicerca(const QString &tipo)
{
    const auto *t = registrifatture::tipoRegistro(registrifatture::RegistroFatture::FattureIva, tipo);
    return t ? t->procedura : std::nullopt;
}

// An empty result means that the event starts no calculation. Leaving the box (Uscita) is told
// apart; any other event is treated alike.
std::optional<AzioneTotali> azioneEvento(const QString &tipo, CasellaTotali casella, EventoCasella evento)
{
    using P = ProceduraTotali;
    const bool uscita = evento == EventoCasella::Uscita;
    auto azione = [](P p, bool soloSeIvaMancante = false) {
        return std::optional<AzioneTotali>(AzioneTotali{p, soloSeIvaMancante, std::nullopt});
    };
    switch (casella) {
    case CasellaTotali::Esente:
        if (tipo == QLatin1String("4"))
            return azione(P::Provvigioni);
        if (tipo == QLatin1String("5"))
            return azione(P::Finanziaria50);
        // Type 15 reacts here to events other than leaving the box; types 12 and 13 below are the
        // reverse and react only on leaving.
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
    // Provvigioni would overwrite this box with VAT from the rate, so for type 4 leaving the box
    // asks for it only when VAT is missing. RicalcolaProvvigioni, which keeps the VAT as typed, is
    // returned beside it.
    case CasellaTotali::Iva:
        // A VAT typed by hand goes into the total at once, on Enter too.
        if (tipo == QLatin1String("4") && uscita)
            return AzioneTotali{P::Provvigioni, true, P::RicalcolaProvvigioni};
        if (tipo == QLatin1String("4"))
            return azione(P::RicalcolaProvvigioni);
        // Type 5 bears no VAT: leaving the box brings back 0,00 through Finanziaria50, while
        // another event keeps the typed VAT and renews the total.
        if (tipo == QLatin1String("5"))
            return azione(uscita ? P::Finanziaria50 : P::RicalcolaFinanziaria50);
        if (tipo == QLatin1String("15"))
            return azione(P::Finanziaria20);
        return std::nullopt;
    // For types 4 and 5 a withholding typed by hand is kept and the total follows it. Type 15 goes
    // through Finanziaria20, which works out the withholding from the rate again.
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
    // A text that cannot be read counts as missing, just like zero.
    const auto letta = importo::leggi(iva);
    return !letta || letta->raw() == 0;
}

} // namespace fatture
