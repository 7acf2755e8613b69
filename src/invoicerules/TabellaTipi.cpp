#include "TabellaTipi.h"

namespace regolefatture {

namespace {

using P = ProceduraTotali;

AzioniCasella sempre(P p)
{
    return {AzioneTotali{p}, AzioneTotali{p}};
}
AzioniCasella lasciando(P p)
{
    return {AzioneTotali{p}, std::nullopt};
}
AzioniCasella conInvio(P p)
{
    return {std::nullopt, AzioneTotali{p}};
}

constexpr FormulaTotale kSoloIva{false, false};
constexpr FormulaTotale kConRitenuta{false, true};
constexpr FormulaTotale kConEsente{true, false};
constexpr FormulaTotale kTutto{true, true};

} // namespace

const QList<RegolaTipo> &regoleTipi()
{
    static const QList<RegolaTipo> tipi = {
        // The free invoices: the commission window's "1", the vehicle window's "30".
        {"1", kTutto},
        {"30", kTutto},
        {"20", kSoloIva, {}, {}, {}, {}, PrezzoPratica::Trovata, SchedaFattura::Nessuna, true},
        {"2", kSoloIva, {}, {}, {}, {}, PrezzoPratica::Trovata, SchedaFattura::ConIva},
        {"3", kSoloIva, {}, {}, {}, {}, PrezzoPratica::Trovata, SchedaFattura::Margine},
        {"9", kSoloIva},
        // Commissions: a VAT typed by hand goes into the total at once.
        {"4",
         kConRitenuta,
         sempre(P::Provvigioni),
         sempre(P::Provvigioni),
         {AzioneTotali{P::Provvigioni, true, P::RicalcolaProvvigioni}, AzioneTotali{P::RicalcolaProvvigioni}},
         sempre(P::RicalcolaProvvigioni)},
        {"5",
         kConRitenuta,
         sempre(P::Finanziaria50),
         sempre(P::Finanziaria50),
         {AzioneTotali{P::Finanziaria50}, AzioneTotali{P::RicalcolaFinanziaria50}},
         sempre(P::RicalcolaFinanziaria50)},
        {"15", kConRitenuta, conInvio(P::Finanziaria20), sempre(P::Finanziaria20), sempre(P::Finanziaria20),
         sempre(P::Finanziaria20)},
        {"8", kConEsente, sempre(P::SpeseAgenzia)},
        {"10", kConEsente, sempre(P::SpeseAgenziaDisabili)},
        {"12", kConEsente, lasciando(P::MargineEsente)},
        {"13", kConEsente, lasciando(P::IvaEsente), {}, {}, {}, PrezzoPratica::Cercata},
        {"14", kConEsente},
        {"6", kConEsente},
        {"7", kConEsente},
        {"11", kConEsente},
        {"16", kConEsente},
    };
    return tipi;
}

const RegolaTipo *regolaTipo(const QString &codice)
{
    for (const RegolaTipo &t : regoleTipi())
        if (t.codice == codice)
            return &t;
    return nullptr;
}

FormulaTotale formulaDelTipo(const QString &tipo)
{
    const RegolaTipo *t = regolaTipo(tipo.trimmed());
    return t ? t->formula : kTutto;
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

std::optional<AzioneTotali> azioneEvento(const QString &tipo, CasellaTotali casella, EventoCasella evento)
{
    const RegolaTipo *t = regolaTipo(tipo);
    if (!t)
        return std::nullopt;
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
    for (const RegolaTipo &t : regoleTipi())
        if (t.pratica == cercata)
            return t.codice;
    return {};
}

QString codiceNoleggio()
{
    for (const RegolaTipo &t : regoleTipi())
        if (t.noleggio)
            return t.codice;
    return {};
}

bool diNoleggio(const QString &codice)
{
    const RegolaTipo *t = regolaTipo(codice);
    return t && t->noleggio;
}

} // namespace regolefatture
