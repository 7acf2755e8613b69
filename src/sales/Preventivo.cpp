/*
 * Computes a quote's total from its price texts and builds the placeholder list for its document.
 * Both work on the texts of the boxes, with the importo functions reading, adding and formatting
 * the amounts. The on-screen total filters its input first, then goes through the strict sum.
 */
#include "Preventivo.h"

#include "Importo.h"

namespace vendite {

std::optional<QString> totalePreventivo(const QStringList &prezzi, int *errato)
{
    Currency somma;
    for (int i = 0; i < prezzi.size(); ++i) {
        // Skipped before reading, so a blank box is not reported as a wrong price.
        if (prezzi.at(i).trimmed().isEmpty())
            continue;
        const std::optional<Currency> p = importo::leggi(prezzi.at(i));
        if (!p) {
            if (errato)
                *errato = i;
            return std::nullopt;
        }
        const std::optional<Currency> nuova = importo::somma(somma, *p);
        if (!nuova) {
            // -1 cannot be mistaken for a box index, which starts at 0. On success *errato is left
            // untouched, so test the result first.
            if (errato)
                *errato = -1;
            return std::nullopt;
        }
        somma = *nuova;
    }
    return importo::mostra(somma);
}

std::optional<QString> totaleSulloSchermo(const QStringList &prezzi)
{
    QStringList leggibili;
    // An unreadable price becomes an empty text, which the sum skips: "100,00", "abc", "50,00"
    // gives 150,00.
    for (const QString &p : prezzi)
        leggibili << (importo::leggi(p) ? p : QString());
    return totalePreventivo(leggibili);
}

modelli::Sostituzioni sostituzioniPreventivo(const QHash<int, QString> &c)
{
    modelli::Sostituzioni s = {
        {QStringLiteral("%NPreventivo%"), c.value(casellapreventivo::NumeroPreventivo)},
        {QStringLiteral("%DataPreventivo%"), c.value(casellapreventivo::DataPreventivo)},
        {QStringLiteral("%Nominativo%"), c.value(casellapreventivo::Nominativo)},
        {QStringLiteral("%Residenza%"), c.value(casellapreventivo::Citta)},
        {QStringLiteral("%IndirizzoResidenza%"), c.value(casellapreventivo::Indirizzo)},
        {QStringLiteral("%telefono%"), c.value(casellapreventivo::Cellulare)},
        {QStringLiteral("%Marca%"), c.value(casellapreventivo::Veicolo)},
        {QStringLiteral("%Pagamento%"), c.value(casellapreventivo::Pagamento)},
    };
    for (int n = 1; n <= 7; ++n) {
        // arg() replaces the "%1" and leaves the last percent sign: n = 3 gives "%Descrizione3%".
        s.append({QStringLiteral("%Descrizione%1%").arg(n), c.value(casellapreventivo::rigaDescrizione(n))});
        s.append({QStringLiteral("%Prezzo%1%").arg(n),
                  importo::riscrivi(c.value(casellapreventivo::rigaPrezzo(n)))});
    }
    s.append({QStringLiteral("%Totale%"), importo::riscrivi(c.value(casellapreventivo::Totale))});
    return s;
}

} // namespace vendite
