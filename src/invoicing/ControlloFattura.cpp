#include "ControlloFattura.h"

#include <algorithm>

#include "Conversions.h"
#include "CostruzioneFattura.h"
#include "Importo.h"
#include "NumerazioneFattura.h"
#include "StampaFattura.h"
#include "VerificaCaselle.h"

namespace fatture {

namespace {

// A thousand billion euro: far above any invoice, and well inside what the
// register's amount columns and the exact sums of the totals hold.
constexpr std::int64_t kImportoMassimo = 1'000'000'000'000LL * 10000;

std::optional<Currency> importoRegistrabile(const QString &testo)
{
    const auto letto = importo::leggi(testo);
    if (!letto || letto->raw() >= kImportoMassimo || letto->raw() <= -kImportoMassimo)
        return std::nullopt;
    return letto;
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

// The box's text as its declaration reads it: its stored form, or the
// message that refuses it. A number and a year must be there.
std::optional<QString> letto(const verificacaselle::DichiarazioneCasella &d, const QString &testo,
                             CasellaFattura c, std::optional<RifiutoFattura> &rifiuto)
{
    std::optional<QString> v = verificacaselle::normalizza(d.tipo, testo, d.limiti);
    if (v && v->isEmpty())
        v.reset();
    if (!v)
        rifiuto = RifiutoFattura{c, verificacaselle::messaggio(d.tipo, d.nome, testo, d.limiti)};
    return v;
}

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

verificacaselle::DichiarazioneCasella dichiarazioneNumero()
{
    verificacaselle::DichiarazioneCasella d{nomeCasella(CasellaFattura::Numero),
                                            verificacaselle::Tipo::Numero};
    d.limiti.massimo = numerazioneFatture(QString(), QString()).massimo;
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

QString importoAlCentesimo(const QString &testo)
{
    const auto letto = importoRegistrabile(testo);
    const auto decimale = dataconv::normaliseNumber(testo);
    if (!letto || !decimale)
        return testo;
    const qsizetype punto = decimale->indexOf('.');
    if (punto < 0 || decimale->size() - punto - 1 <= 2)
        return testo;
    return importo::mostra(*letto);
}

QString formulaTotale(const QString &tipo)
{
    const FormulaTotale f = formulaDelTipo(tipo);
    QString testo = QStringLiteral("IMPONIBILE + IVA");
    if (f.esente)
        testo += QStringLiteral(" + ESENTE");
    if (f.ritenuta)
        testo += QStringLiteral(" - RITENUTA");
    return testo;
}

FormulaTotale formulaDelTipo(const QString &tipo)
{
    static const std::pair<const char *, FormulaTotale> tabella[] = {
        {"2", {false, false}}, {"9", {false, false}}, {"20", {false, false}}, {"3", {false, false}},
        {"4", {false, true}},  {"5", {false, true}},  {"15", {false, true}},  {"8", {true, false}},
        {"10", {true, false}}, {"12", {true, false}}, {"13", {true, false}},  {"14", {true, false}},
        {"6", {true, false}},  {"7", {true, false}},  {"11", {true, false}},  {"16", {true, false}},
    };
    for (const auto &[codice, formula] : tabella)
        if (tipo.trimmed() == QLatin1String(codice))
            return formula;
    return {true, true};
}

QString annoNonDellaData(const QString &anno, const QDate &data, const QString &testoData,
                         const QString &casellaAnno, const QString &casellaData)
{
    if (anno.trimmed() == QString::number(data.year()))
        return {};
    return QStringLiteral("L'anno %1 della casella %2 non è l'anno della casella %3 (%4): il numero di una "
                          "fattura è dell'anno della sua data, correggere l'anno o la data !!!")
        .arg(anno.trimmed(), casellaAnno, casellaData, testoData.trimmed());
}

QString totaleNonTorna(Currency totale, const QString &formula, const std::optional<Currency> &parti)
{
    return QStringLiteral("Il TOTALE %1 non torna: %2 fa %3 !!! Correggere gli importi.")
        .arg(importo::mostra(totale), formula,
             parti ? importo::mostra(*parti) : QStringLiteral("più di quanto un importo può tenere"));
}

EsitoControllo controllaFattura(const TestiFattura &testi)
{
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

    v.data = testi.data.trimmed().isEmpty() ? std::nullopt : parseDate(testi.data);
    if (!v.data) {
        esito.rifiuto = rifiuto(CasellaFattura::Data, testi.data);
        return esito;
    }
    // The number is counted within its date's year: 6/2025 dated 2026 would
    // stand in the wrong year's sequence.
    if (const QString diverso =
            annoNonDellaData(v.anno, *v.data, testi.data, nomeCasella(CasellaFattura::Anno),
                             nomeCasella(CasellaFattura::Data));
        !diverso.isEmpty()) {
        esito.rifiuto = {CasellaFattura::Anno, diverso};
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
    // An invoice of nothing is no invoice, though its empty boxes add up.
    const bool senzaImporti = std::all_of(std::begin(importi), std::end(importi), [&v](const auto &i) {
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
    // What is stored adds up: the total is what its parts make by the
    // type's own formula, to the cent.
    const FormulaTotale formula = formulaDelTipo(testi.tipo);
    auto valore = [&v](QString CaselleTotali::*campo) {
        return importo::leggi(v.totali.*campo).value_or(Currency());
    };
    const auto parti = importo::somma({valore(&CaselleTotali::imponibile), valore(&CaselleTotali::iva),
                                       formula.esente ? valore(&CaselleTotali::esente) : Currency(),
                                       formula.ritenuta ? -valore(&CaselleTotali::ritenuta) : Currency()});
    // An exempt amount the type's total leaves out is in no file either:
    // only the paper would show it.
    if (!formula.esente && valore(&CaselleTotali::esente) != Currency()) {
        esito.rifiuto = {
            CasellaFattura::Esente,
            QStringLiteral("Questo tipo di fattura non ha importo ESENTE: il suo totale (%1) e la "
                           "fattura elettronica non lo contano. Lasciare vuota la casella "
                           "ESENTE !!!")
                .arg(formulaTotale(testi.tipo))};
        return esito;
    }
    const Currency totale = valore(&CaselleTotali::totale);
    if (!parti || *parti != totale) {
        esito.rifiuto = {CasellaFattura::Totale, totaleNonTorna(totale, formulaTotale(testi.tipo), parti)};
        return esito;
    }
    // The VAT is checked as the electronic invoice checks it, at the type's rate.
    if (!testi.aliquotaIva.trimmed().isEmpty()) {
        const QString iva =
            ivaNonTorna(valore(&CaselleTotali::imponibile), valore(&CaselleTotali::iva), testi.aliquotaIva);
        if (!iva.isEmpty()) {
            esito.rifiuto = {CasellaFattura::Iva, iva};
            return esito;
        }
    }
    const auto pagamento = importoDaRegistrare(testi.importoPagamento);
    if (!pagamento) {
        esito.rifiuto = rifiuto(CasellaFattura::ImportoPagamento, testi.importoPagamento);
        return esito;
    }
    v.importoPagamento = *pagamento;
    return esito;
}

QString ivaNonTorna(Currency imponibile, Currency iva, const QString &testoAliquota)
{
    const auto aliquota = importo::leggiAliquota(testoAliquota);
    const auto attesa = aliquota ? importo::iva(imponibile, *aliquota) : std::nullopt;
    const auto scarto = attesa ? importo::differenza(iva, *attesa) : std::nullopt;
    if (scarto && *scarto <= Currency::fromUnits(1) && *scarto >= Currency::fromUnits(-1))
        return {};
    return QStringLiteral(
               "L'IVA %1 non corrisponde all'IMPONIBILE %2 all'aliquota del %3 %: dovrebbe essere %4 "
               "!!! Correggere gli importi.")
        .arg(importo::mostra(iva), importo::mostra(imponibile),
             aliquota ? importo::mostra(*aliquota) : testoAliquota.trimmed(),
             attesa ? importo::mostra(*attesa) : QStringLiteral("?"));
}

QString descrizioneRifiutata(const QString &descrizione)
{
    if (descrizione.trimmed().isEmpty())
        return {};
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
    if (!iva || !totale || importo::somma(*imponibile, *iva) != totale)
        return dove + QStringLiteral("il TOTALE %1 non è l'IMPONIBILE %2 più l'IVA %3 !!!")
                          .arg(totali.totale, importo::mostra(*imponibile), totali.iva);
    return {};
}

} // namespace fatture
