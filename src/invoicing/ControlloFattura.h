#pragma once
// What the invoice windows check before an invoice is stored: the number,
// the year, the date and the amounts as the operator typed them. Every value
// is read and written back in the form the register keeps, so that nothing
// is stored as typed text; a refusal names the box.
#include <QDate>
#include <QString>
#include <optional>

#include "RegoleImporti.h"
#include "TotaliFattura.h"
#include "VerificaCaselle.h"

namespace fatture {

enum class CasellaFattura { Numero, Anno, Data, Imponibile, Esente, Iva, Ritenuta, Totale, ImportoPagamento };

// The boxes as typed. `data` is the date box with its literals and without
// its prompt characters ("12/03/2026", "12/__/____" gives "12/"); empty when
// the box is blank.
struct TestiFattura {
    QString tipo; // the type code, which says how the total is formed
    QString numero, anno, data;
    regolefatture::CaselleTotali totali;
    QString importoPagamento;
    // The VAT rate the type's electronic invoice charges its taxable amount
    // at (the parameters' ordinary or disabled buyers' rate); empty for a
    // type with no VAT in its file.
    QString aliquotaIva = {};
};

// The same invoice as the register keeps it.
struct ValoriFattura {
    qint64 numero = 0;
    QString anno;
    std::optional<QDate> data; // always set: an invoice needs its date
    regolefatture::CaselleTotali totali;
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

// The first box, in the order of the window, that cannot be stored (a
// number past the register's bound is refused as typed); a year that is not
// the year of DATA; an invoice with no amount at all, refused on TOTALE;
// then an ESENTE amount in a type whose total leaves it out (its file does
// too), refused on ESENTE; a total that is not what the type's formula makes of the other boxes
// (an empty box counts as nothing), refused on the TOTALE box with the
// formula and its figure; a VAT that is not the taxable amount at the
// type's rate (aliquotaIva), within the euro the electronic invoice allows,
// refused on IVA.
EsitoControllo controllaFattura(const TestiFattura &testi);

// What the boxes of an invoice's number and year declare (their names in the
// messages, kinds and bounds: the numbering's highest number), in the
// invoice windows and read by controllaFattura() alike.
verificacaselle::DichiarazioneCasella dichiarazioneNumero();
verificacaselle::DichiarazioneCasella dichiarazioneAnno();

// An amount box as the register keeps it: empty stays empty, an amount is
// rounded to the cent (half away from zero) and written "#,##0.00" ("0"
// too, as "0,00"); nullopt when the text is no amount or the
// amount is too large to be kept whole.
std::optional<QString> importoDaRegistrare(const QString &testo);

// An amount typed with more than two decimals, rounded to the cent as it
// will be stored; the text unchanged otherwise. The totals start from it, so
// that screen and register show the same figures.
QString importoAlCentesimo(const QString &testo);

// Why the invoice cannot carry the description whole, naming the box: more
// than the electronic invoice's line holds, or more lines than its box on
// paper; empty when it can.
QString descrizioneRifiutata(const QString &descrizione);

} // namespace fatture
