/*
 * Derives the option lists of the invoice windows from the register type table and finds a type by
 * option number or by code. The two window lists are built on first use and shared by reference
 * afterwards. The document-type list is fixed text in which a long caption runs over several
 * entries; an entry that starts with TD names a type, and the two functions at the end rely on
 * that prefix.
 */
#include "TipiFattura.h"

namespace fatture {

QList<TipoFattura> tipiFattura(registrifatture::RegistroFatture registro)
{
    QList<TipoFattura> tipi;
    // A table row with an option number of zero or below is left out; the others keep the order of
    // the table.
    for (const regolefatture::TipoRegistro &t : regolefatture::tipiRegistro(registro))
        if (t.opzione > 0)
            tipi.append({t.opzione, t.codice, t.didascalia, t.stato});
    return tipi;
}

const QList<TipoFattura> &tipiFatturaVeicoli()
{
    static const QList<TipoFattura> tipi = tipiFattura(registrifatture::RegistroFatture::FattureIva);
    return tipi;
}

const QList<TipoFattura> &tipiFatturaProvvigioni()
{
    static const QList<TipoFattura> tipi = tipiFattura(registrifatture::RegistroFatture::FattureIva1);
    return tipi;
}

// The result points into the list passed in, so it must not be used after that list is changed or
// destroyed. The first match wins.
const TipoFattura *tipoDellOpzione(const QList<TipoFattura> &tipi, int opzione)
{
    for (const TipoFattura &t : tipi)
        if (t.opzione == opzione)
            return &t;
    return nullptr;
}

const TipoFattura *tipoDelCodice(const QList<TipoFattura> &tipi, const QString &codice)
{
    for (const TipoFattura &t : tipi)
        if (t.codice == codice)
            return &t;
    return nullptr;
}

const QStringList &vociTipoDocumento()
{
    // The order matters: a fragment has to follow the entry it continues, because
    // tipoDocumentoDellaVoce walks backwards to find it. A new type must start with TD, and a new
    // fragment must not.
    static const QStringList voci = {
        QStringLiteral("TD01 - Fattura"),
        QStringLiteral("TD02 - Acconto/anticipo su fattura"),
        QStringLiteral("TD03 - Acconto/anticipo su parcella"),
        QStringLiteral("TD04 - Nota di credito"),
        QStringLiteral("TD05 - Nota di debito"),
        QStringLiteral("TD06 - Parcella"),
        QStringLiteral("TD16 - Integraione fattura reverse charge interno"),
        QStringLiteral("TD17 - Integrazione/autofattura per acquisto servizi"),
        QStringLiteral("dall’estero"),
        QStringLiteral("TD18 - Integrazione per acquisto di beni intracomunitari"),
        QStringLiteral("TD19 - Integrazione/autofattura per acquisto di beni ex"),
        QStringLiteral("art.17 c.2 DPR 633/72"),
        QStringLiteral("TD20 - Autofattura per regolarizzazione e integrazione"),
        QStringLiteral("delle fatture (art.6 c.8 d.lgs. 471/97 o art.46 c.5"),
        QStringLiteral("D.L. 331/93)"),
        QStringLiteral("TD21 - Autofattura per splafonamento"),
        QStringLiteral("TD22 - Estrazione beni da Deposito IVA"),
        QStringLiteral("TD23 - Estrazione beni da Deposito IVA con versamento"),
        QStringLiteral("dell’IVA"),
        QStringLiteral("TD24 - Fattura differita di cui all’art.21, comma 4, lett. a)"),
        QStringLiteral("TD25 - Fattura differita di cui all’art.21, comma 4, terzo"),
        QStringLiteral("periodo lett. b)"),
        QStringLiteral("TD26 - Cessione di beni ammortizzabili e per passaggi"),
        QStringLiteral("interni (ex art.36 DPR 633/72)"),
    };
    return voci;
}

bool tipoDocumentoMemorizzabile(const QString &voce)
{
    if (voce.isEmpty())
        return true;
    // Both tests are needed: the lookup rejects a free text such as "TD99", the prefix rejects
    // fragments, which are in the list too.
    return vociTipoDocumento().contains(voce) && voce.startsWith(QLatin1String("TD"));
}

QString tipoDocumentoDellaVoce(const QString &voce)
{
    const QStringList &voci = vociTipoDocumento();
    // For a text not in the list indexOf gives -1, so the loop does not run. For "D.L. 331/93)" it
    // starts at index 14, steps over the fragment at 13 and stops at the TD20 entry at 12.
    for (int i = int(voci.indexOf(voce)); i >= 0; --i)
        if (voci.at(i).startsWith(QLatin1String("TD")))
            return voci.at(i);
    return {};
}

} // namespace fatture
