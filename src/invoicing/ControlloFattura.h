#pragma once
// What the invoice windows check before an invoice is stored: the number,
// the year, the date and the amounts as the operator typed them. Every value
// is read and written back in the form the register keeps, so that nothing
// is stored as typed text; a refusal names the box.
#include <QDate>
#include <QString>
#include <optional>

#include "TotaliFattura.h"

namespace fatture {

enum class CasellaFattura { Numero, Anno, Data, Imponibile, Esente, Iva, Ritenuta, Totale, ImportoPagamento };

// The boxes as typed. `data` is the date box with its literals and without
// its prompt characters ("12/03/2026", "12/__/____" gives "12/"); empty when
// the box is blank.
struct TestiFattura {
    QString numero, anno, data;
    CaselleTotali totali;
    QString importoPagamento;
};

// The same invoice as the register keeps it.
struct ValoriFattura {
    qint64 numero = 0;
    QString anno;
    std::optional<QDate> data; // always set: an invoice needs its date
    CaselleTotali totali;
    QString importoPagamento;
};

struct RifiutoFattura {
    CasellaFattura casella;
    QString messaggio;
};

struct EsitoControllo {
    std::optional<RifiutoFattura> rifiuto;
    ValoriFattura valori; // meaningful only without a refusal
};

// The first box, in the order of the window, that cannot be stored.
EsitoControllo controllaFattura(const TestiFattura &testi);

// An amount box as the register keeps it: empty stays empty, an amount is
// rounded to the cent (half away from zero) and written "#,##0.00" unless it
// already reads so ("0" too); nullopt when the text is no amount or the
// amount is too large to be kept whole.
std::optional<QString> importoDaRegistrare(const QString &testo);

// An amount typed with more than two decimals, rounded to the cent as it
// will be stored; the text unchanged otherwise. The totals start from it, so
// that screen and register show the same figures.
QString importoAlCentesimo(const QString &testo);

} // namespace fatture
