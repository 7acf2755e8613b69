#include "TipiRegistro.h"

namespace registrifatture {

namespace {

using P = ProceduraTotali;
using V = VarianteElettronica;

// The look-ups, by what they refuse and copy.
RicercaTipo noleggio()
{
    return {Sezione::Noleggio};
}
// A sale that refuses the dossiers of the other scheme; the two plain sales
// copy the payment notes and start the description.
RicercaTipo vendita(bool rifiutaMargine, bool venditaUsato = false)
{
    return {Sezione::Vendita, rifiutaMargine,
            rifiutaMargine ? QStringLiteral("Utilizzare Fattura con Margine !!!!")
                           : QStringLiteral("Utilizzare Fattura con Iva !!!!"),
            venditaUsato, venditaUsato ? QStringLiteral("VENDITA VEICOLO USATO ") : QString()};
}
RicercaTipo dossier(bool totaleDaImportoPagamento = false)
{
    return {Sezione::Dossier, false, {}, false, {}, totaleDaImportoPagamento};
}
RicercaTipo provvigioni()
{
    return {Sezione::Provvigioni, false, {}, false, QStringLiteral("PROVVIGIONI SU VENDITA VEICOLO ")};
}
RicercaTipo libera()
{
    return {Sezione::Libera};
}
RicercaTipo finanziaria()
{
    return {Sezione::Finanziaria};
}

constexpr StatoOpzione Disattivata = StatoOpzione::Disattivata;
constexpr StatoOpzione Nascosta = StatoOpzione::Nascosta;
constexpr StatoOpzione Attiva = StatoOpzione::Attiva;

// Vehicle and rental invoices: the sixteen options in panel order, then the
// codes its window has no option for.
const QList<TipoRegistro> &veicoli()
{
    static const QList<TipoRegistro> tipi = {
        // code  option caption  state  look-up  sold  totals  electronic  printed
        {"20", 1, "FATTURA NOLEGGIO", Attiva, noleggio(), false, P::Noleggio, V::ConIva, "2"},
        {"2", 2, "FATTURA IVA ", Attiva, vendita(true, true), true, P::Iva, V::ConIva, "2"},
        {"3", 3, "FATTURA MARGINE", Attiva, vendita(false, true), true, P::Margine, V::Margine, "3"},
        {"4", 4, "FATTURA PROVVIGIONI", Attiva, provvigioni(), true, P::Provvigioni, V::Provvigioni, "4"},
        {"5", 5, "FATTURA PROVVIGIONI FINANZIARIA IMP. 50%", Attiva, finanziaria(), false, std::nullopt,
         V::Finanziaria50, "5"},
        {"6", 6, "FATTURA ESPORTAZIONI EXTRA CEE", Attiva, dossier(), true, P::NonImponibile,
         V::EsportazioneExtraCee, "6"},
        {"7", 7, "FATTURA ESPORTAZIONI INTRA CEE", Attiva, dossier(), true, P::NonImponibile,
         V::CessioneIntraCee, "7"},
        {"8", 8, "FATTURA SPESE AGENZIA", Attiva, dossier(true), true, P::SpeseAgenzia, V::SpeseAgenzia, "8"},
        {"9", 9, "FATTURA DISABILI LEGGE 104", Attiva, vendita(true), true, P::Disabili, V::Disabili, "9"},
        {"10", 10, "FATTURA SPESE AGENZIA DISABILI LEGGE 104", Attiva, dossier(true), true,
         P::SpeseAgenziaDisabili, V::SpeseAgenziaDisabili, "10"},
        {"11", 11, "FATTURA CON DICHIARAZIONE DI INTENTO", Disattivata, dossier(), true, P::NonImponibile,
         V::Nessuna, "11"},
        {"12", 12, "FATTURA CONTRIBUTO ECOBONUS", Nascosta, vendita(false), true, P::MargineEsente,
         V::Nessuna, "12"},
        {"30", 13, "FATTURA LIBERA", Attiva, libera(), false, std::nullopt, V::Libera, "1"},
        {"14", 14, "FATTURA ART. 13 DEL DPR 633/72 ", Nascosta, vendita(true), true, P::Art13, V::Nessuna,
         "14"},
        {"15", 15, "FATTURA PROVVIGIONI FINANZIARIA IMP. 20%", Attiva, finanziaria(), false, std::nullopt,
         V::Finanziaria20, "15"},
        {"16", 16, "FATTURA ART. 15 DEL DPR 633/72 ", Attiva, vendita(true), true, P::NonImponibile, V::Art15,
         "16"},
        // VAT sale typed by hand, the dossier's price for the totals.
        {"13", 0, {}, Attiva, RicercaTipo{Sezione::IvaEsente}, false, std::nullopt, V::Nessuna, "13"},
        // The free invoice of the commission window, filed here by older copies.
        {"1", 0, {}, Attiva, std::nullopt, false, std::nullopt, V::Libera, "1"},
    };
    return tipi;
}

// Commission invoices: codes "1" to "16", each its own option. As the
// vehicle window, but "1" is the free invoice, "13" a VAT sale without the
// payment notes, "9" adds the VAT to the price, "10" leaves the total to the
// operator, and "11" to "14" have no electronic invoice.
const QList<TipoRegistro> &provvigioniRegistro()
{
    static const QList<TipoRegistro> tipi = {
        {"1", 1, "FATTURA LIBERA", Attiva, libera(), false, std::nullopt, V::Libera, "1"},
        {"2", 2, "FATTURA IVA ", Attiva, vendita(true, true), true, P::Iva, V::ConIva, "2"},
        {"3", 3, "FATTURA MARGINE", Attiva, vendita(false, true), true, P::Margine, V::Margine, "3"},
        {"4", 4, "FATTURA PROVVIGIONI", Attiva, provvigioni(), true, P::Provvigioni, V::Provvigioni, "4"},
        {"5", 5, "FATTURA PROVVIGIONI FINANZIARIA IMP. 50%", Attiva, finanziaria(), false, std::nullopt,
         V::Finanziaria50Provvigioni, "5"},
        {"6", 6, "FATTURA ESPORTAZIONI EXTRA CEE", Attiva, dossier(), true, P::NonImponibile,
         V::EsportazioneExtraCee, "6"},
        {"7", 7, "FATTURA ESPORTAZIONI INTRA CEE", Attiva, dossier(), true, P::NonImponibile,
         V::CessioneIntraCee, "7"},
        {"8", 8, "FATTURA SPESE AGENZIA", Attiva, dossier(true), true, P::SpeseAgenzia, V::SpeseAgenzia, "8"},
        {"9", 9, "FATTURA DISABILI LEGGE 104", Attiva, vendita(true), true, P::DisabiliAggiunta, V::Disabili,
         "9"},
        {"10", 10, "FATTURA SPESE AGENZIA DISABILI LEGGE 104", Attiva, dossier(), true,
         P::SpeseAgenziaDisabili, V::SpeseAgenziaDisabili, "10"},
        {"11", 11, "FATTURA CON DICHIARAZIONE DI INTENTO", Attiva, dossier(), true, P::NonImponibile,
         V::Nessuna, "11"},
        {"12", 12, "FATTURA MARGINE *", Attiva, vendita(false), true, P::MargineEsente, V::Nessuna, "12"},
        // Its total counts an exempt amount: one typed before the plate
        // stays inside the price, as when the Esente box is left.
        {"13", 13, "FATTURA IVA *", Attiva, vendita(true), true, P::IvaEsente, V::Nessuna, "13"},
        {"14", 14, "FATTURA ART. 13 DEL DPR 633/72 ", Attiva, vendita(true), true, P::Art13, V::Nessuna,
         "14"},
        {"15", 15, "FATTURA PROVVIGIONI FINANZIARIA IMP. 20%", Attiva, finanziaria(), false, std::nullopt,
         V::Finanziaria20Provvigioni, "15"},
        {"16", 16, "FATTURA ART. 15 DEL DPR 633/72 ", Attiva, vendita(true), true, P::NonImponibile, V::Art15,
         "16"},
    };
    return tipi;
}

// Margin-scheme invoices: the window of one type writes "3"; "12" is read
// from the invoices stored before it.
const QList<TipoRegistro> &margineRegistro()
{
    static const QList<TipoRegistro> tipi = {
        {"3", 0, {}, Attiva, vendita(false, true), true, P::Margine, V::Margine, "3"},
        {"12", 0, {}, Attiva, vendita(false), true, P::MargineEsente, V::Nessuna, "12"},
    };
    return tipi;
}

} // namespace

bool tipoDocumentoDelCessionario(const QString &tipoDocumento)
{
    const QString codice = tipoDocumento.trimmed().left(4);
    bool ok = false;
    const int n = codice.mid(2).toInt(&ok);
    return codice.startsWith(QLatin1String("TD")) && codice.size() == 4 && ok && n >= 16 && n <= 23;
}

QString rifiutoTipoDocumento(const QString &tipoDocumento)
{
    if (!tipoDocumentoDelCessionario(tipoDocumento))
        return {};
    return QStringLiteral("Il TIPO DOCUMENTO «%1» lo emette chi acquista (integrazione, autofattura o "
                          "estrazione da deposito): una fattura della ditta che vende non lo può avere. "
                          "Scegliere un altro tipo di documento !!!")
        .arg(tipoDocumento.trimmed());
}

const QList<TipoRegistro> &tipiRegistro(RegistroFatture r)
{
    switch (r) {
    case RegistroFatture::FattureIva:
        break;
    case RegistroFatture::FattureIva1:
        return provvigioniRegistro();
    case RegistroFatture::FattureEsenti:
        return margineRegistro();
    }
    return veicoli();
}

const TipoRegistro *tipoRegistro(RegistroFatture r, const QString &codice)
{
    for (const TipoRegistro &t : tipiRegistro(r))
        if (t.codice == codice)
            return &t;
    return nullptr;
}

} // namespace registrifatture
