#include "ControlloFattura.h"

#include <QRegularExpression>

#include "Conversions.h"

namespace fatture {

namespace {

// A thousand billion euro: far above any invoice, and well inside what the
// register's amount columns and the exact sums of the totals hold.
constexpr std::int64_t kImportoMassimo = 1'000'000'000'000LL * 10000;

const QString kZero = QStringLiteral("0");

std::optional<Currency> importoRegistrabile(const QString &testo)
{
    const auto importo = leggiImporto(testo);
    if (!importo || importo->raw() >= kImportoMassimo || importo->raw() <= -kImportoMassimo)
        return std::nullopt;
    return importo;
}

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

RifiutoFattura rifiuto(CasellaFattura c, const QString &testo)
{
    const QString casella = nomeCasella(c);
    switch (c) {
    case CasellaFattura::Numero:
        return {c, QStringLiteral("Il numero «%1» della casella %2 non è valido: scrivere un numero intero "
                                  "da 1 a 99999999 !!!")
                       .arg(testo, casella)};
    case CasellaFattura::Anno:
        return {c, QStringLiteral("L'anno «%1» della casella %2 non è valido: scrivere l'anno di quattro "
                                  "cifre !!!")
                       .arg(testo, casella)};
    case CasellaFattura::Data:
        // An invoice needs its date: a blank box is refused too.
        if (testo.trimmed().isEmpty())
            return {c, QStringLiteral("La casella %1 è vuota: una fattura deve avere la sua data, scrivere "
                                      "una data gg/mm/aaaa !!!")
                           .arg(casella)};
        return {c, QStringLiteral("La data «%1» della casella %2 non è valida: scrivere una data gg/mm/aaaa "
                                  "!!!")
                       .arg(testo, casella)};
    default:
        break;
    }
    if (leggiImporto(testo))
        return {c, QStringLiteral("L'importo «%1» della casella %2 è troppo grande per essere registrato !!!")
                       .arg(testo, casella)};
    return {c, QStringLiteral("L'importo «%1» della casella %2 non è un numero !!!").arg(testo, casella)};
}

} // namespace

std::optional<QString> importoDaRegistrare(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return QString();
    const auto importo = importoRegistrabile(testo);
    if (!importo)
        return std::nullopt;
    const QString scritto = formatoImporto(importo->rounded(2));
    if (testo.trimmed() == kZero && importo->raw() == 0)
        return kZero;
    return scritto;
}

QString importoAlCentesimo(const QString &testo)
{
    const auto importo = importoRegistrabile(testo);
    if (!importo || importo->rounded(2) == *importo)
        return testo;
    return formatoImporto(importo->rounded(2));
}

EsitoControllo controllaFattura(const TestiFattura &testi)
{
    EsitoControllo esito;
    ValoriFattura &v = esito.valori;

    static const QRegularExpression cifre(QStringLiteral("^[0-9]{1,8}$"));
    const QString numero = testi.numero.trimmed();
    if (!cifre.match(numero).hasMatch() || numero.toLongLong() <= 0) {
        esito.rifiuto = rifiuto(CasellaFattura::Numero, testi.numero);
        return esito;
    }
    v.numero = numero.toLongLong();

    static const QRegularExpression anno(QStringLiteral("^[0-9]{4}$"));
    v.anno = testi.anno.trimmed();
    if (!anno.match(v.anno).hasMatch()) {
        esito.rifiuto = rifiuto(CasellaFattura::Anno, testi.anno);
        return esito;
    }

    v.data = testi.data.trimmed().isEmpty() ? std::nullopt : parseDate(testi.data);
    if (!v.data) {
        esito.rifiuto = rifiuto(CasellaFattura::Data, testi.data);
        return esito;
    }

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
    const auto pagamento = importoDaRegistrare(testi.importoPagamento);
    if (!pagamento) {
        esito.rifiuto = rifiuto(CasellaFattura::ImportoPagamento, testi.importoPagamento);
        return esito;
    }
    v.importoPagamento = *pagamento;
    return esito;
}

} // namespace fatture
