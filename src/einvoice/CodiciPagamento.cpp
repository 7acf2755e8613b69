/*
 * Supplies the fixed lists of payment terms and methods, each built on its first call and returned
 * by reference.
 */
#include "CodiciPagamento.h"

namespace fatturapa {

const QStringList &condizioniPagamento()
{
    // CostruzioneFattura.cpp takes the first four characters of the chosen entry as its code,
    // "TP02 - Pagamento completo" giving "TP02", so an entry must begin with the code itself.
    static const QStringList voci = {
        QStringLiteral("TP01 - Pagamento a rate"),
        QStringLiteral("TP02 - Pagamento completo"),
        QStringLiteral("TP03 - Anticipo"),
    };
    return voci;
}

const QStringList &modalitaPagamento()
{
    // An entry added here must also pass modalitaValida in CostruzioneFattura.cpp, which accepts
    // MP01 to MP23.
    static const QStringList voci = {
        QStringLiteral("MP01 - Contanti"),
        QStringLiteral("MP02 - Assegno"),
        QStringLiteral("MP03 - Assegno circolare"),
        QStringLiteral("MP04 - Contanti presso Tesoreria"),
        QStringLiteral("MP05 - Bonifico"),
        QStringLiteral("MP06 - Vaglia cambiario"),
        QStringLiteral("MP07 - Bollettino bancario"),
        QStringLiteral("MP08 - Carta di credito"),
        QStringLiteral("MP09 - RID"),
        QStringLiteral("MP10 - RID utenze"),
        QStringLiteral("MP11 - RID veloce"),
        QStringLiteral("MP12 - RIBA"),
        QStringLiteral("MP13 - MAV"),
        QStringLiteral("MP14 - Quietanza erario"),
        QStringLiteral("MP15 - Giroconto su conti di contabilità speciale"),
        QStringLiteral("MP16 - Domiciliazione bancaria"),
        QStringLiteral("MP17 - Domiciliazione postale"),
    };
    return voci;
}

} // namespace fatturapa
