/*
 * Writes one sale as four rows held together by repeated values, with no key read back. The
 * invoice is "12 2026" in the dossier and "12/2026" in the instalments.
 */
#include "ArchivioVenduto.h"

#include <QDate>

#include "TestSupport.h"

namespace testsupport {

void scriviVenditaConRate(const QString &cliente, const QVariant &codiceCliente)
{
    addRow("Pratiche.mdb", "Pratica",
           {{"NumRif", 5},
            {"Targa", "ST678UV"},
            {"Marca", "ALFA ROMEO"},
            {"NumFatturaVendita", "12 2026"},
            {"DataFattVendita", QDate(2026, 3, 4)},
            {"Venduta", true}});
    QVariantMap fattura{
        {"NumeroFattura", 12}, {"TipoFattura", "2026"},      {"DataFattura", QDate(2026, 3, 4)},
        {"Targa", "ST678UV"},  {"Riferimento Pratica", "5"}, {"FlagFattura", "3"},
        {"Cliente", cliente},  {"Totale", "2.440,00"}};
    // With the default argument the column is left out of the row altogether.
    if (codiceCliente.isValid())
        fattura.insert("CodiceCliente", codiceCliente);
    addRow("FattureIva.mdb", "FattureIva", fattura);
    // The month serves as registration number, 4 and 5, and two instalments of 1220 make the total
    // of 2.440,00.
    for (const QDate &scadenza : {QDate(2026, 4, 30), QDate(2026, 5, 31)})
        addRow("scadenze.mdb", "Crediti",
               {{"Numero Registrazione", scadenza.month()},
                {"IdFattura", "12/2026"},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 4)},
                {"Debitore", cliente},
                {"Scadenza", scadenza},
                {"Importo", 1220}});
}

} // namespace testsupport
