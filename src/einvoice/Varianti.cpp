/*
 * Describes the kinds of electronic invoice as constant data and picks the one that belongs to an
 * invoice type. Each function in varianti builds its Variante on the first call and returns the
 * same object from then on. The small builders set fields that belong together, and whatever they
 * leave alone keeps the default of Variante. The two dossier variants are copies of ordinary ones
 * that also take righePratica() as their source of lines. The lookups at the end go through the
 * tables of regolefatture and return null when a type has no variant.
 */
#include "Varianti.h"

#include "Format.h"
#include "Importo.h"
#include "TabellaTipi.h"

namespace fatturapa {

namespace {

// The variants copy these strings when they are first built, so they must not be requested while
// static objects of another source file are still being constructed.
const QString kRifDisabili = QStringLiteral("ART. 1C 1-2- L. 97/86 E ART. 8 3 L. 449/97");
const QString kRifSpese = QStringLiteral("ESENTE EX ART.15 D.P.R. 633/72");

QString italiano(Currency c)
{
    return ::importo::mostra(c);
}

Variante base(const char *nome)
{
    // conIva() consists of this and nothing more, so a change to the defaults of Variante changes
    // that kind of invoice directly.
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
    // margine() and finanziaria() pass Imponibile; the export, intra-Community and article 15
    // variants pass Esente.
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
    // The reduced rate needs its legal reference on the fee itself, while the ordinary rate leaves
    // it unset. The same flag, reversed, goes into the exempt line below.
    const bool disabili = aliquota == Variante::Aliquota::Disabili;
    if (disabili)
        v.riferimentoNormativo = kRifDisabili;
    // The values fill the members in the order RigaEsente declares them, so reordering that type
    // would change their meaning here.
    v.rigaEsente =
        Variante::RigaEsente{QStringLiteral("SPESE BOLLI"), QStringLiteral("N1"), !disabili, kRifSpese};
    return v;
}

// Finance commissions: exempt, with withholding; Totale is net of it.
Variante finanziaria(const char *nome, const char *riferimento)
{
    // The zero rate, the nature and the absent chargeability come from senzaIva(); only
    // withholding and the kind of total are added on top.
    Variante v = senzaIva(nome, "N4", QString::fromLatin1(riferimento), Variante::Importo::Imponibile);
    v.ritenuta = true;
    v.totale = Variante::Totale::Riepiloghi;
    return v;
}

// The dossier tab's lines: line 1 is the stored description of the
// vehicle, lines 2 to 5 only where a description was typed; each keeps
// the number of its box. Their sum must be the stored taxable amount, so
// that lines and summary always agree with the invoice.
QList<Riga> righePratica(const DatiFatturaElettronica &dati, const Variante &v, QStringList &errori)
{
    const DocumentoFattura &f = dati.fattura;
    QList<Riga> out;
    // One rate serves all five lines, and looking it up before the loop keeps a problem with it
    // from being reported once per line.
    const Currency aliquota = aliquotaVariante(dati, v.aliquota, errori);
    Currency somma;
    for (int i = 0; i < 5; ++i) {
        const QString descrizione = i == 0 ? f.descrizione1 : f.descrizioniAltre[size_t(i - 1)];
        const std::optional<Currency> costo = f.costi[size_t(i)];
        // The first line is never skipped, even with a blank description, so the result always has
        // at least one entry.
        if (i > 0 && descrizione.trimmed().isEmpty()) {
            // A price without a description would silently drop out of the sum, so it is reported.
            // A price that is missing or zero just means the box is unused.
            if (costo && *costo != Currency())
                errori << QStringLiteral("Fattura, riga %1: ha un prezzo ma nessuna descrizione").arg(i + 1);
            continue;
        }
        Riga r;
        // Skipped boxes leave gaps: with only boxes 1 and 4 filled the lines are numbered 1 and 4.
        r.linea.numero = i + 1;
        r.linea.descrizione = descrizioneLinea(
            QStringLiteral("Fattura, descrizione della riga %1").arg(i + 1), descrizione, errori);
        // The missing price then counts as zero, so the loop can go on and report the problems of
        // the other lines as well.
        if (!costo)
            errori << QStringLiteral("Fattura, prezzo della riga %1: mancante").arg(i + 1);
        // Rounded before it is added, so the sum is made of the same amounts the lines show. Two
        // prices of 10.004 give 20.00, not 20.01.
        r.linea.prezzo = costo.value_or(Currency()).rounded(2);
        aggiungiImporto(somma, r.linea.prezzo, QStringLiteral("Fattura, somma delle righe"), errori);
        r.linea.aliquota = aliquota;
        r.linea.natura = v.aliquota == Variante::Aliquota::Zero ? v.natura : QString();
        r.esigibilitaImmediata = v.esigibilitaImmediata;
        r.riferimentoNormativo = v.riferimentoNormativo;
        // The stored VAT goes with the first line; the summary adds them up.
        if (v.aliquota != Variante::Aliquota::Zero)
            r.imposta =
                out.isEmpty() ? importoRichiesto(QStringLiteral("Fattura, IVA"), f.iva, errori) : Currency();
        out.append(r);
    }
    // Kept apart from errori so that the test below reacts only to these two amounts and not to
    // problems already found in the lines.
    QStringList propri;
    const Currency imponibile = importoRichiesto(QStringLiteral("Fattura, imponibile"), f.imponibile, propri);
    const Currency totale = importoRichiesto(QStringLiteral("Fattura, totale"), f.totale, propri);
    Currency imposta;
    // The whole VAT was put on the first line, so that entry alone gives the invoice's VAT. At a
    // zero rate it stays zero, and the total must then equal the taxable amount.
    if (v.aliquota != Variante::Aliquota::Zero && !out.isEmpty() && out.first().imposta)
        imposta = *out.first().imposta;
    errori << propri;
    // Without both amounts the comparisons would only add misleading messages. The lines are
    // returned even when there are errors, so the caller has to look at errori.
    if (!propri.isEmpty())
        return out;
    // At most one of the two mismatches is reported, the lines first. Lines of 100.00 and 50.00
    // need a taxable amount of 150.00, and with 33.00 of VAT the total has to be 183.00.
    if (somma != imponibile)
        errori << QStringLiteral("Fattura: le righe sommano %1 ma l'imponibile è %2: correggere i prezzi e "
                                 "salvare di nuovo la fattura")
                      .arg(italiano(somma), italiano(imponibile));
    else if (::importo::somma(imponibile, imposta) != totale)
        errori << QStringLiteral("Fattura: il totale %1 non è l'imponibile %2 più l'IVA %3: correggere e "
                                 "salvare di nuovo la fattura")
                      .arg(italiano(totale), italiano(imponibile), italiano(imposta));
    return out;
}

// Takes its argument by value, so the shared constant it is given stays unchanged and only the
// copy gets the other source of lines.
Variante pratica(Variante v)
{
    v.righe = righePratica;
    return v;
}

} // namespace

namespace varianti {

const Variante &conIva()
{
    static const Variante v = base("CreaFatturaElettronicaIva");
    return v;
}

const Variante &libera()
{
    static const Variante v = [] {
        Variante l = base("CreaFatturaElettronicaLibera");
        // Sets one more value than speseAgenziaCon() does; the agency variants leave that member
        // at its default.
        l.rigaEsente = Variante::RigaEsente{QStringLiteral("IMPORTO ESENTE ART. 15 D.P.R. 633/72"),
                                            QStringLiteral("N1"), true, kRifSpese, true};
        l.totale = Variante::Totale::NettoRitenuta;
        return l;
    }();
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
        // Has the withholding and the kind of total of finanziaria(), but keeps the default rate
        // where that one has none.
        Variante p = base("CreaFatturaElettronicaProvvigioni");
        p.ritenuta = true;
        p.totale = Variante::Totale::Riepiloghi;
        return p;
    }();
    return v;
}

const Variante &finanziaria50()
{
    static const Variante v =
        finanziaria("CreaFatturaElettronicaFinanziaria50", "ESENTE IVA ART. 10 punti 1 e 9  DPR 633/72");
    return v;
}

const Variante &finanziaria20()
{
    // Differs from finanziaria50() only in its name and in the spelling of the reference; the
    // percentage itself is not set here.
    static const Variante v =
        finanziaria("CreaFatturaElettronicaFinanziaria20", "ESENTE IVA ART. 10 PUNTI 1 E 9 DPR 633/72");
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

const Variante &finanziaria50Provvigioni()
{
    // Carries the same name as finanziaria50() and differs only in the wording of the reference,
    // so a variant's name does not identify it uniquely.
    static const Variante v =
        finanziaria("CreaFatturaElettronicaFinanziaria50", "ESENTE IVA ART. 10 PUNTO 1 E 9 DPR 633/72");
    return v;
}

const Variante &finanziaria20Provvigioni()
{
    static const Variante v =
        finanziaria("CreaFatturaElettronicaFinanziaria20", "ESENTE IVA ART. 10 PUNTO 1 E 9 DPR 633/72");
    return v;
}

const Variante &praticaIva()
{
    // Calling conIva() here makes sure the original is built before it is copied. The copy keeps
    // the original's name.
    static const Variante v = pratica(conIva());
    return v;
}

const Variante &praticaMargine()
{
    static const Variante v = pratica(margine());
    return v;
}

} // namespace varianti

namespace {

// The writer the type table names.
const Variante *scrittore(regolefatture::VarianteElettronica v)
{
    using namespace varianti;
    using V = regolefatture::VarianteElettronica;
    // There is no default case, so the compiler can warn when a new enumerator is not handled. The
    // return after the switch covers values outside the enumeration.
    switch (v) {
    case V::Nessuna:
        return nullptr;
    case V::ConIva:
        return &conIva();
    case V::Libera:
        return &libera();
    case V::Margine:
        return &margine();
    case V::Provvigioni:
        return &provvigioni();
    case V::Finanziaria50:
        return &finanziaria50();
    case V::EsportazioneExtraCee:
        return &esportazioneExtraCee();
    case V::CessioneIntraCee:
        return &cessioneIntraCee();
    case V::SpeseAgenzia:
        return &speseAgenzia();
    case V::Disabili:
        return &disabili();
    case V::SpeseAgenziaDisabili:
        return &speseAgenziaDisabili();
    case V::Finanziaria20:
        return &finanziaria20();
    case V::Art15:
        return &art15();
    case V::Finanziaria50Provvigioni:
        return &finanziaria50Provvigioni();
    case V::Finanziaria20Provvigioni:
        return &finanziaria20Provvigioni();
    }
    return nullptr;
}

} // namespace

// Null has two causes that the caller cannot tell apart: the table has no entry for this register
// and flag, or the entry names no variant. Otherwise the pointer refers to a static object, which
// lasts for the whole run and must not be deleted.
const Variante *varianteDelTipo(registrifatture::RegistroFatture registro, const QString &flag)
{
    const regolefatture::TipoRegistro *t = regolefatture::tipoRegistro(registro, flag);
    return t ? scrittore(t->variante) : nullptr;
}

const Variante *varianteDellaPratica(const QString &flag)
{
    // The dossier's tab writes the codes the invoice types' table gives it.
    const regolefatture::RegolaTipo *t = regolefatture::regolaTipo(flag);
    // An unknown flag is treated like a type without a dossier tab, so both end in null.
    switch (t ? t->pratica : regolefatture::SchedaFattura::Nessuna) {
    case regolefatture::SchedaFattura::ConIva:
        return &varianti::praticaIva();
    case regolefatture::SchedaFattura::Margine:
        return &varianti::praticaMargine();
    case regolefatture::SchedaFattura::Nessuna:
        break;
    }
    return nullptr;
}

} // namespace fatturapa
