#pragma once
// The money rules of an invoice, the same wherever one is stored (the
// invoice windows of every type, the dossier's invoice tab) and what the
// electronic invoice's own checks expect: the VAT against the taxable
// amount at the type's rate, the total by the type's formula, an exempt
// amount only where the total counts it, a number unique within its
// register's year. Each refusal names the box.
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "Currency.h"
#include "NumeroSuccessivo.h"
#include "TotaliFattura.h"

namespace regolefatture {

// The amounts of an invoice as it will be stored; an empty box is nothing.
struct ImportiFattura {
    Currency imponibile, esente, iva, ritenuta, totale;
};

enum class CasellaImporto { Esente, Totale, Iva };

struct RifiutoImporto {
    CasellaImporto casella;
    QString messaggio;
};

// The first rule the amounts of an invoice of type `tipo` break, in this
// order: an ESENTE amount in a type whose total leaves it out; a total that
// is not what the type's formula makes of the other boxes; a VAT that is
// not the taxable amount at `aliquotaIva` within the euro the electronic
// invoice allows (no VAT check when the rate is empty: the type's file
// charges none). nullopt when they hold.
std::optional<RifiutoImporto> controllaImporti(const QString &tipo, const ImportiFattura &importi,
                                               const QString &aliquotaIva);

// A total that is not what `formula` ("IMPONIBILE + IVA") makes of its
// parts: the refusal with both figures (`parti` nullopt: beyond what an
// amount holds).
QString totaleNonTorna(Currency totale, const QString &formula, const std::optional<Currency> &parti);

// The VAT of a taxable amount at a rate (as typed: "22"), as the electronic
// invoice accepts it, within one euro: the message that refuses `iva`,
// naming IVA; empty when it fits. Every place that stores an invoice runs it.
QString ivaNonTorna(Currency imponibile, Currency iva, const QString &aliquota);

// The number is counted within its date's year: the message that refuses a
// year (`anno`) other than the year of the date (`data`, `testoData` as
// typed), with the boxes named as each window labels them; empty when they
// agree.
QString annoNonDellaData(const QString &anno, const QDate &data, const QString &testoData,
                         const QString &casellaAnno, const QString &casellaData);

// A numbered fiscal document names its buyer: the message that refuses an
// invoice whose addressee (`cliente`, as the window's box or boxes hold
// it) is blank, naming `casella`, where it is written; empty when it has one.
QString clienteMancante(const QString &cliente, const QString &casella);

// An invoice the dossier's own invoice tab made keeps its five line prices
// (Costo to Costo4): its taxable amount must be their sum and its total the
// taxable amount plus the VAT (none under the margin scheme). The message
// that says what disagrees; empty when lines and totals agree.
QString righeInDisaccordo(const std::array<std::optional<Currency>, 5> &costi, const CaselleTotali &totali);

// The highest invoice number.
inline constexpr qint64 kNumeroFatturaMassimo = 99999999;

// An invoice number is unique among the invoices of its register's table
// (`tabella`) dated in its year (`anno`): the numbering that proposes it and
// refuses a typed one another invoice holds.
NumeriTabella numerazioneFatture(const QString &tabella, const QString &anno);

} // namespace regolefatture
