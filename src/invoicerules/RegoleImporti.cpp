/*
 * Checks an invoice's amounts, year and addressee and words each refusal for the operator.
 * controllaImporti() takes the type's formula from the type table, leaves the wording of a wrong
 * total to totaleNonTorna() and the VAT check to ivaNonTorna(). The checks change nothing: an
 * empty string or nullopt means the rule holds. Sums are optional because an amount can overflow,
 * and an overflow counts as a disagreement.
 */
#include "RegoleImporti.h"

#include "Importo.h"
#include "TabellaTipi.h"

namespace regolefatture {

std::optional<RifiutoImporto> controllaImporti(const QString &tipo, const ImportiFattura &i,
                                               const QString &aliquotaIva)
{
    // An unknown type gets the formula with every part, so its ESENTE is accepted here.
    const FormulaTotale formula = formulaDelTipo(tipo);
    // An exempt amount the type's total leaves out is in no file either:
    // only the paper would show it.
    if (!formula.esente && i.esente != Currency())
        return RifiutoImporto{
            CasellaImporto::Esente,
            QStringLiteral("Questo tipo di fattura non ha importo ESENTE: il suo totale (%1) e la "
                           "fattura elettronica non lo contano. Lasciare vuota la casella "
                           "ESENTE !!!")
                .arg(formulaTotale(tipo))};
    // What is stored adds up: the total is what its parts make by the
    // type's own formula, to the cent.
    const auto parti = importo::somma({i.imponibile, i.iva, formula.esente ? i.esente : Currency(),
                                       formula.ritenuta ? -i.ritenuta : Currency()});
    // Example for a type with withholding: 100.00 + 22.00 - 10.00 must equal a total of 112.00.
    if (!parti || *parti != i.totale)
        return RifiutoImporto{CasellaImporto::Totale, totaleNonTorna(i.totale, formulaTotale(tipo), parti)};
    // The VAT is checked as the electronic invoice checks it, at the type's rate.
    if (!aliquotaIva.trimmed().isEmpty())
        if (const QString iva = ivaNonTorna(i.imponibile, i.iva, aliquotaIva); !iva.isEmpty())
            return RifiutoImporto{CasellaImporto::Iva, iva};
    return std::nullopt;
}

QString totaleNonTorna(Currency totale, const QString &formula, const std::optional<Currency> &parti)
{
    return QStringLiteral("Il TOTALE %1 non torna: %2 fa %3 !!! Correggere gli importi.")
        .arg(importo::mostra(totale), formula,
             parti ? importo::mostra(*parti) : QStringLiteral("più di quanto un importo può tenere"));
}

QString ivaNonTorna(Currency imponibile, Currency iva, const QString &testoAliquota)
{
    // Each step runs only if the one before gave a value, so an unreadable rate ends in the
    // refusal, with the rate shown as typed and "?" for the expected VAT.
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    const auto attesa = aliquota ? importo::iva(imponibile, *aliquota) : std::nullopt;
    const auto scarto = attesa ? importo::differenza(iva, *attesa) : std::nullopt;
    // Both limits are included: on 100.00 at 22 the expected VAT is 22.00, so 21.00 and 23.00 pass
    // while 23.01 is refused.
    if (scarto && *scarto <= Currency::fromUnits(1) && *scarto >= Currency::fromUnits(-1))
        return {};
    return QStringLiteral(
               "L'IVA %1 non corrisponde all'IMPONIBILE %2 all'aliquota del %3 %: dovrebbe essere %4 "
               "!!! Correggere gli importi.")
        .arg(importo::mostra(iva), importo::mostra(imponibile),
             aliquota ? importo::mostra(*aliquota) : testoAliquota.trimmed(),
             attesa ? importo::mostra(*attesa) : QStringLiteral("?"));
}

QString annoNonDellaData(const QString &anno, const QDate &data, const QString &testoData,
                         const QString &casellaAnno, const QString &casellaData)
{
    // The comparison is between texts: "26" does not match 2026. An invalid date has year 0 in Qt,
    // so a real year does not agree with it.
    if (anno.trimmed() == QString::number(data.year()))
        return {};
    return QStringLiteral("L'anno %1 della casella %2 non è l'anno della casella %3 (%4): il numero di una "
                          "fattura è dell'anno della sua data, correggere l'anno o la data !!!")
        .arg(anno.trimmed(), casellaAnno, casellaData, testoData.trimmed());
}

QString clienteMancante(const QString &cliente, const QString &casella)
{
    if (!cliente.trimmed().isEmpty())
        return {};
    return QStringLiteral("La fattura non indica il cliente: scrivere %1 prima di salvarla !!!\n"
                          "Una fattura senza intestatario non può avere la sua fattura elettronica e "
                          "il suo numero non si può dare ad altri.")
        .arg(casella);
}

QString righeInDisaccordo(const std::array<std::optional<Currency>, 5> &costi, const CaselleTotali &totali)
{
    // An empty line price counts as zero. Once the sum overflows it stays empty and the remaining
    // prices are skipped, so the case is reported after the loop. Example: 1000.00 and 200.00 make
    // 1200.00, and with a VAT of 264.00 the total must be 1464.00.
    std::optional<Currency> somma = Currency();
    for (const std::optional<Currency> &c : costi)
        if (somma)
            somma = importo::somma(*somma, c.value_or(Currency()));
    const std::optional<Currency> imponibile = importo::leggi(totali.imponibile);
    const std::optional<Currency> iva =
        totali.iva.trimmed().isEmpty() ? std::optional<Currency>(Currency()) : importo::leggi(totali.iva);
    const std::optional<Currency> totale = importo::leggi(totali.totale);
    const QString dove = QStringLiteral("Le righe di questa fattura, fatta dalla scheda FATTURAZIONE della "
                                        "pratica, si cambiano nella pratica: ");
    if (!somma)
        return dove + QStringLiteral("la loro somma è più di quanto un importo può tenere !!!");
    if (!imponibile || *imponibile != *somma)
        return dove + QStringLiteral("sommano %1 ma l'IMPONIBILE è %2 !!!")
                          .arg(importo::mostra(*somma),
                               imponibile ? importo::mostra(*imponibile) : totali.imponibile);
    // The taxable amount is present here, since the check above returns otherwise. A sum that
    // overflows compares unequal to a total that was read.
    if (!iva || !totale || importo::somma(*imponibile, *iva) != totale)
        return dove + QStringLiteral("il TOTALE %1 non è l'IMPONIBILE %2 più l'IVA %3 !!!")
                          .arg(totali.totale, importo::mostra(*imponibile), totali.iva);
    return {};
}

NumeriTabella numerazioneFatture(const QString &tabella, const QString &anno)
{
    // The values are given by position, so they must follow the member order of NumeriTabella.
    return {tabella,
            QStringLiteral("NumeroFattura"),
            kNumeroFatturaMassimo,
            QStringLiteral("TipoFattura"),
            anno,
            QStringLiteral("un'altra fattura"),
            {}};
}

} // namespace regolefatture
