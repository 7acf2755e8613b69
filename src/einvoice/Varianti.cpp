#include "Varianti.h"

namespace fatturapa {

namespace {

const QString kRifDisabili = QStringLiteral("ART. 1C 1-2- L. 97/86 E ART. 8 3 L. 449/97");
const QString kRifSpese = QStringLiteral("ESENTE EX ART.15 D.P.R. 633/72");

Variante base(const char *nome)
{
    Variante v;
    v.nome = QString::fromLatin1(nome);
    return v;
}

// No VAT: a zero rate with its nature and legal reference instead of the
// VAT chargeability. These types keep their amount in the Esente field,
// except the margin scheme, which keeps it in Imponibile.
Variante senzaIva(const char *nome, const char *natura, const QString &riferimento, Variante::Importo importo)
{
    Variante v = base(nome);
    v.aliquota = Variante::Aliquota::Zero;
    v.natura = QString::fromLatin1(natura);
    v.esigibilitaImmediata = false;
    v.riferimentoNormativo = riferimento;
    v.importo = importo;
    return v;
}

// Agency fees: the fee at the rate of the type, then the sum outside the
// VAT base as a line and summary of its own.
Variante speseAgenziaCon(const char *nome, Variante::Aliquota aliquota)
{
    Variante v = base(nome);
    v.aliquota = aliquota;
    v.esigibilitaImmediata = false;
    const bool disabili = aliquota == Variante::Aliquota::Disabili;
    if (disabili)
        v.riferimentoNormativo = kRifDisabili;
    v.rigaEsente =
        Variante::RigaEsente{QStringLiteral("SPESE BOLLI"), QStringLiteral("N1"), !disabili, kRifSpese};
    return v;
}

// Finance commissions: exempt, withholding on a share of the commission,
// virtual stamp duty; Totale is net of withholding.
Variante finanziaria(const char *nome, int quota, const char *riferimento)
{
    Variante v = senzaIva(nome, "N4", QString::fromLatin1(riferimento), Variante::Importo::Imponibile);
    v.quotaRitenuta = quota;
    v.bolloVirtuale = Currency::fromUnits(2);
    v.totale = Variante::Totale::Riepiloghi;
    return v;
}

} // namespace

namespace varianti {

const Variante &iva()
{
    static const Variante v = base("CreaFatturaElettronicaIva");
    return v;
}

const Variante &margine()
{
    static const Variante v =
        senzaIva("CreaFatturaElettronicaMargine", "N5", QStringLiteral("IVA ESENTE ART. 36 DL 41/95"),
                 Variante::Importo::Imponibile);
    return v;
}

const Variante &provvigioni()
{
    static const Variante v = [] {
        Variante p = base("CreaFatturaElettronicaProvvigioni");
        p.quotaRitenuta = 100;
        p.totale = Variante::Totale::Riepiloghi;
        return p;
    }();
    return v;
}

const Variante &finanziaria50()
{
    static const Variante v =
        finanziaria("CreaFatturaElettronicaFinanziaria50", 50, "ESENTE IVA ART. 10 punti 1 e 9  DPR 633/72");
    return v;
}

const Variante &finanziaria20()
{
    static const Variante v =
        finanziaria("CreaFatturaElettronicaFinanziaria20", 20, "ESENTE IVA ART. 10 PUNTI 1 E 9 DPR 633/72");
    return v;
}

const Variante &esportazioneExtraCee()
{
    static const Variante v =
        senzaIva("CreaFatturaElettronicaExtraCee", "N3.1",
                 QStringLiteral("IVA NON DEDUCIBILE AI SENSI ART. 8 DPR 633/72 - OPERAZIONE NON IMPONIBILE"),
                 Variante::Importo::Esente);
    return v;
}

const Variante &cessioneIntraCee()
{
    static const Variante v =
        senzaIva("CreaFatturaElettronicaIntraCee", "N3.2",
                 QStringLiteral("IVA NON DEDUCIBILE AI SENSI ART. 41 DPR 633/72 - OPERAZIONE NON IMPONIBILE"),
                 Variante::Importo::Esente);
    return v;
}

const Variante &art15()
{
    static const Variante v =
        senzaIva("CreaFatturaElettronicaArt15", "N1",
                 QStringLiteral("IVA NON IMPONIBILE AI SENSI ART. 15 DPR 633/72"), Variante::Importo::Esente);
    return v;
}

const Variante &speseAgenzia()
{
    static const Variante v =
        speseAgenziaCon("CreaFatturaElettronicaSpeseAgenzia", Variante::Aliquota::Ordinaria);
    return v;
}

const Variante &speseAgenziaDisabili()
{
    static const Variante v =
        speseAgenziaCon("CreaFatturaElettronicaSpeseAgenziaDisabili", Variante::Aliquota::Disabili);
    return v;
}

const Variante &disabili()
{
    static const Variante v = [] {
        Variante d = base("CreaFatturaElettronicaDisabili");
        d.aliquota = Variante::Aliquota::Disabili;
        d.riferimentoNormativo = kRifDisabili;
        return d;
    }();
    return v;
}

} // namespace varianti

namespace {

const Variante *fatturaVeicoli(const QString &flag)
{
    using namespace varianti;
    struct Voce {
        const char *codice;
        const Variante &(*variante)();
    };
    static const Voce tabella[] = {
        {"20", iva},
        {"1", iva},
        {"2", iva},
        {"3", margine},
        {"4", provvigioni},
        {"5", finanziaria50},
        {"6", esportazioneExtraCee},
        {"7", cessioneIntraCee},
        {"8", speseAgenzia},
        {"9", disabili},
        {"10", speseAgenziaDisabili},
        {"15", finanziaria20},
        {"16", art15},
        {"30", iva},
    };
    for (const Voce &v : tabella)
        if (flag == QLatin1String(v.codice))
            return &v.variante();
    return nullptr;
}

} // namespace

const Variante *varianteDelTipo(RegistroFatture registro, const QString &flag)
{
    switch (registro) {
    case RegistroFatture::FattureIva:
        return fatturaVeicoli(flag);
    // The commission and margin-scheme windows add their tables here.
    case RegistroFatture::FattureIva1:
    case RegistroFatture::FattureEsenti:
        return nullptr;
    }
    return nullptr;
}

} // namespace fatturapa
